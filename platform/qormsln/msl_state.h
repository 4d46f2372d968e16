// Private state of qormsln: one selection per handle, with its outline open for the dialog.
#ifndef MSL_STATE_H
#define MSL_STATE_H

#include <string>
#include <vector>

#include "qormsln.h"
#include "qorotln.h"

// One chosen item: a member with the relation it was taken with.
struct MslItem {
  std::string member;
  int relation = MSL_REL_MEMBER;
  uint16_t generation = 0, level = 0;  // the member's, for the generation and level relations
};

struct MslDimension {
  std::string name;
  uint32_t number = 0;  // from 1 in outline order
  std::vector<MslItem> items;
};

struct MslSelection {
  QORHINST instance = 0;
  QORHCTX context = 0;
  QOROTLHANDLE outline = 0;
  std::string place;  // application:database
  bool savePrompt = true, allowNot = true, multiple = true;
  std::vector<MslDimension> dimensions;  // those with items, in outline order
};

// A name as the member-set language reads it: quoted when it holds a separator, a blank or
// a parenthesis, or starts with "@".
std::string mslQuoted(const std::string &name);
// One item's text ("Jan", "@CHILDREN(Qtr1)", "@GENMBRS(Year, 2)").
std::string mslItemText(const std::string &dimension, const MslItem &item);
// The dimension's text: its items each followed by ", "; with single selection the one
// member's name.
std::string mslDimensionText(const MslDimension &d, bool multiple);

// Shows the dialog; true with the new dimensions when the user chose OK.
bool mslRunDialog(MslSelection &s, HWND owner, std::vector<MslDimension> &chosen, bool &shown);

extern HINSTANCE g_mslModule;

#endif
