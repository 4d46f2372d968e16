// What the member property sheet and its member and accounts pages read from and write to
// the selected members, without windows: the choices and the member values they stand for,
// the values the selection shares, the tabs a member may show, and the commits.
#ifndef OUT_MEMINFOMODEL_H
#define OUT_MEMINFOMODEL_H

#include <stddef.h>
#include <stdint.h>

#include "out_edit.h"
#include "out_model.h"

// Help contexts of the sheet's pages.
enum {
  OUT_HELP_MEMBER_INFO = 49379,
  OUT_HELP_DIMENSION_INFO = 49452,
  OUT_HELP_ACCOUNTS_INFO = 49380,
  OUT_HELP_ATTRIBUTE_DIMENSIONS = 49450,
  OUT_HELP_MEMBER_ATTRIBUTES = 49451,
  OUT_HELP_ALIAS_COMBINATIONS = 49382,
  OUT_HELP_USER_ATTRIBUTES = 49381
};

// The sheet's tabs in page order.
enum {
  OUT_TAB_MEMBER = 0,
  OUT_TAB_ACCOUNTS = 1,
  OUT_TAB_DIMENSION_MAP = 2,
  OUT_TAB_MEMBER_MAP = 3,
  OUT_TAB_COMBINATIONS = 4,
  OUT_TAB_USER_ATTRIBUTES = 5,
  OUT_TAB_COUNT = 6
};
#define OUT_TAB_BIT(tab) (1u << (tab))
#define OUT_ALL_TABS 0x3fu

// The name edit's joined names stop growing once this many characters are reached.
#define OUT_JOINED_NAMES_CHARS 415
#define OUT_JOINED_NAMES_SIZE 500

struct OutSelectionKinds {
  uint32_t noDimension;         // no selected member is a dimension
  uint32_t onlyDimensions;      // every selected member is one
  uint32_t attributeDimension;  // some selected member has dimension type 7
};
void outClassifySelection(const MemberRef *selection, OutSelectionKinds *kinds);
// Help of the member page: members only, or dimensions (also mixed or nothing).
uint32_t outMemberPageHelp(const OutSelectionKinds *kinds);
uint32_t outSheetPageHelp(int tab, const OutSelectionKinds *kinds);

// Radio-group indexes (-1: none chosen) and the member values they stand for.
int outStorageChoiceOf(uint32_t shareOption);
uint8_t outShareOptionOf(int storageChoice);
int outDimTypeChoiceOf(uint32_t dimensionType);
uint8_t outDimTypeOf(int dimTypeChoice, int currencyOutline);

// The selected members' names joined with "," for the name edit (out holds size bytes,
// at most OUT_JOINED_NAMES_SIZE are used); never splits a double-byte character.
void outJoinSelectedNames(const MemberRef *selection, char *out, size_t size);

// Trims the name text of spaces and, for a leaf of a numeric attribute dimension, writes a
// number in canonical form ("007.50" -> "7.5"); 1 when the number was rewritten.
int outPrepareMemberName(OutlineMember *member, char *text);
// Trims leading and trailing spaces in place.
void outTrimSpaces(char *text);

// The values all selected members share; -1 (or 2 for two-pass) where they differ.
struct OutMemberCommon {
  int twoPass;              // 0, 1, or 2 when the members differ
  int storageChoice;        // -1 when the share options differ
  int consolidationChoice;  // -1 when they differ
  int anyShared;            // some member has share option 3
  uint32_t dimensionType;   // of the members' dimensions; 0 when they differ
  uint32_t attributeType;   // of the members themselves; 0 when they differ
  uint32_t ownDimensionType;  // the members' own dimension type; 0 when they differ
};
void outReadMemberCommon(const MemberRef *selection, OutMemberCommon *common);

// Writes what every selected member takes alike: two-pass (2 leaves it), storage choice and
// consolidation choice (-1 leaves them). 1 when some member's share option changed.
int outApplyMemberCommon(MemberRef *selection, int twoPass, int storageChoice, int consolidationChoice);

// The member's name becomes name when it differs under the document's case rule. A member
// the sheet has just added (justAdded) is not logged: its add is logged with the final name.
// Otherwise the rename goes into the change log and the attribute manager. 1 when renamed.
int outRenameFromSheet(OutlineDocument *doc, OutlineMember *member, const char *name, int justAdded);
// 1 when name differs from the member's name under the document's case rule.
int outSheetNameChanged(const OutlineDocument *doc, const OutlineMember *member, const char *name);
// The add of a member the sheet made, once its name is final: change log and change count.
void outLogSheetAdd(OutlineDocument *doc, OutlineMember *member);

// The name edit 301 shows for one member: for a member at generation 3 or more of an
// attribute dimension, its full name (leaves) or name (parents); for other members the
// name of a parent and nothing for a leaf. name stands in for the stored name (null: it).
// A new string (outFree); null on no memory.
char *outMemberAttrDisplayName(OutlineDocument *doc, OutlineMember *member, const char *name);

// Tabs one current member may show, and the dimension-attribute page's message state.
struct OutSheetTabs {
  uint32_t enabled;  // OUT_TAB_BIT of every available tab
  int messageState;  // 1: the dimension-attribute page shows its message instead of lists
};
void outMemberSheetTabs(OutlineMember *member, OutSheetTabs *tabs);
// Tabs of several members: 2 to 4 never; 1 only when all lie in accounts dimensions; 5 off
// when any has dimension type 7.
void outSelectionSheetTabs(const MemberRef *selection, OutSheetTabs *tabs);

// The accounts page's choices (-1: the members differ or nothing chosen).
struct OutAccountChoices {
  int timeBalance;  // 0 none, 1 first, 2 last, 3 average
  int skip;         // 0 none, 1 missing, 2 zeros, 3 both
  int conversion;   // 0 use ancestor, 1 no conversion, 2 category
  int expense;      // 0 non-expense, 1 expense
};
// The choices all members share; *timeBalanceDiffers set when their time balances differ.
void outReadAccountChoices(const MemberRef *selection, OutAccountChoices *choices, int *timeBalanceDiffers);
// Writes the choices into one member; single: the conversion and its category (the
// currency name) are written too. A time balance of none writes skip none.
void outApplyAccountChoices(OutlineMember *member, const OutAccountChoices *choices, int single,
                            const char *category);

#endif
