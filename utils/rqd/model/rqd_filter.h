// Data filtering as data: a restriction's display text and script fragment, the ranking's
// display text and script texts, and the rules of the two edits the forms use (the value of
// a restriction, the counts of a ranking).
#ifndef RQD_FILTER_H
#define RQD_FILTER_H

#include <cstdint>
#include <string>
#include <vector>

// Restriction kinds: a value, the data value of another column, #Missing.
#define RQD_FILTER_VALUE 0
#define RQD_FILTER_COLUMN 1
#define RQD_FILTER_MISSING 2

// Ranking modes: none, top, bottom, both.
#define RQD_RANK_NONE 0
#define RQD_RANK_TOP 1
#define RQD_RANK_BOTTOM 2
#define RQD_RANK_BOTH 3

// The counts a ranking takes and the count the edits fall back on first.
#define RQD_RANK_COUNT_MIN 1
#define RQD_RANK_COUNT_MAX 8000
#define RQD_RANK_COUNT_DEFAULT 25

// The texts of the resource's string table data filtering prints (code page 932 at run time).
struct RqdFilterWords {
  const char* labels[8];   // operators 1 to 8: 162, 163, 166 to 171
  const char* symbols[8];  // operators 1 to 8: 184 to 191
  const char* andWord;     // 353
  const char* orWord;      // 354
  const char* missing;     // 255
  const char* filtering;   // 251
  const char* top;         // 253
  const char* bottom;      // 254
  const char* both;        // 256
};

// One restriction as its texts need it.
struct RqdRestriction {
  std::string columnLabel;
  uint32_t op = 0;
  std::string value;  // kind 0: the number; kind 1: the compared column's label
  uint32_t kind = RQD_FILTER_MISSING;
  uint32_t column = 1;
  uint32_t comparedColumn = 1;
  uint32_t connector = 0;  // 0 AND, 1 OR
};

// An operator code outside 1 to 8 reads as 1.
uint32_t rqdFilterOperatorRow(uint32_t op);
// "label operator value", behind "AND " or "OR " unless it is the first restriction.
std::string rqdRestrictionDisplayText(const RqdRestriction& r, bool first, const RqdFilterWords& words);
// "@DATACOL(n) symbol value", the value a number, "@DATACOL(m)" or "#Missing" by kind.
std::string rqdRestrictionFragment(const RqdRestriction& r, const RqdFilterWords& words);

// The operator codes the restriction form offers for a kind: {1, 2} for #Missing, 3 to 8
// otherwise; the code of an entry of such a list.
const std::vector<uint32_t>& rqdFilterOperators(uint32_t kind);
uint32_t rqdFilterOperatorAt(uint32_t kind, int index);
// Where the operator stands in the kind's list; 0 when it is not there.
int rqdFilterOperatorIndex(uint32_t kind, uint32_t op);

// One ranking as its texts need it.
struct RqdRanking {
  uint32_t mode = RQD_RANK_NONE;
  uint32_t topOn = 0;
  uint32_t topCount = 0;
  uint32_t bottomOn = 0;
  uint32_t bottomCount = 0;
  std::string dimension;
  uint32_t column = 0;
};

// The header's text by mode: "Data filtering, top 10 and bottom 5" and the like.
std::string rqdRankingDisplayText(const RqdRanking& r, const RqdFilterWords& words);
// The restriction texts of a ranking switched on: the top one before the bottom one.
std::vector<std::string> rqdRankingTexts(const RqdRanking& r);
// The mode the two switches make.
uint32_t rqdRankingMode(bool top, bool bottom);

// The value edit's rule: an optional sign first, digits and at most one point; empty is
// valid. Whether a key (a character) typed over the selection [start, end) keeps the text
// valid; backspace always goes.
bool rqdNumericTextIsValid(const std::string& text);
bool rqdNumericKeyAllowed(const std::string& text, int start, int end, char key);
// The value a restriction stores for the edit's text: "0" for an empty or invalid text and
// for any text whose number is 0 (a sign or point alone among them), the text otherwise.
std::string rqdRestrictionStoredValue(const std::string& text);

// The count edit's rule on every change. `text` becomes what the edit shows and `caret`
// where the caret goes (-1: leave it); `lastValid` is the last valid count (-1 for none).
struct RqdCountEdit {
  std::string text;
  int caret = -1;
  long lastValid = -1;
  bool changed = false;  // the text differs from what was typed
};
RqdCountEdit rqdCountEditChange(const std::string& typed, long lastValid, long low, long high);

#endif
