// The node kinds of the navigation tree as data: their resources, menus and help, the
// menu-enabling rules, sibling order keys and the confirmation-message table. No window
// handles, so the rules are tested natively too.
#ifndef RQD_NODEMODEL_H
#define RQD_NODEMODEL_H

#include <cstddef>
#include <cstdint>
#include <vector>

enum RqdNodeKind {
  RQD_NODE_SPREADSHEET,
  RQD_NODE_WORKBOOK,
  RQD_NODE_WORKSHEET,
  RQD_NODE_DIMENSIONS,
  RQD_NODE_DIMHEADER,
  RQD_NODE_DIMITEM,
  RQD_NODE_RULE,
  RQD_NODE_SUBSET,
  RQD_NODE_HELP,
  RQD_NODE_MESSAGES,
  RQD_NODE_SORT,
  RQD_NODE_SORTITEM,
  RQD_NODE_FILTHEADER,
  RQD_NODE_FILTER,
  RQD_NODE_KINDS
};

// Layout places (RQD_LOCATION_*) come with the report-script printer.
#include "rqd_query.h"

// Context-menu commands.
#define RQD_CMD_NEW_WORKBOOK 32771
#define RQD_CMD_NEW_WORKSHEET 32772
#define RQD_CMD_SELECT_ACTIVE 32773
#define RQD_CMD_CONNECT 32774
#define RQD_CMD_DISCONNECT 32775
#define RQD_CMD_NEW_QUERY 32776
#define RQD_CMD_RETRIEVE 32777
#define RQD_CMD_APPLY 32778
#define RQD_CMD_SAVE 32779
#define RQD_CMD_MOVE_PAGE 32780
#define RQD_CMD_MOVE_ROW 32781
#define RQD_CMD_MOVE_COLUMN 32782
#define RQD_CMD_MOVE_AVAILABLE 32783
#define RQD_CMD_OPEN 32813
#define RQD_CMD_SAVE_AS 32814
#define RQD_CMD_CLOSE_QUERY 32815
#define RQD_CMD_RULE_UP 32816
#define RQD_CMD_RULE_DOWN 32817
#define RQD_CMD_RULE_DELETE 32818
#define RQD_CMD_SUBSET_UP 32819
#define RQD_CMD_SUBSET_DOWN 32820
#define RQD_CMD_SUBSET_PROMOTE 32821
#define RQD_CMD_SUBSET_DEMOTE 32822
#define RQD_CMD_SUBSET_DELETE 32823
#define RQD_CMD_SORT_UP 32832
#define RQD_CMD_SORT_DOWN 32833
#define RQD_CMD_SORT_DELETE 32834
#define RQD_CMD_SORT_DELETE_ALL 32835
#define RQD_CMD_NEW_SUBSET 32836
#define RQD_CMD_NEW_SUBSET_AND 32837
#define RQD_CMD_NEW_SUBSET_OR 32838
#define RQD_CMD_RETRIEVE_ALL 32839
#define RQD_CMD_APPLY_ALL 32840
#define RQD_CMD_FILTER_UP 32841
#define RQD_CMD_FILTER_DOWN 32842
#define RQD_CMD_FILTER_PROMOTE 32843
#define RQD_CMD_FILTER_DEMOTE 32844
#define RQD_CMD_FILTER_DELETE 32845
#define RQD_CMD_NEW_FILTER_HEADER 32852
#define RQD_CMD_NEW_FILTER 32853
#define RQD_CMD_INSERT_FILTER 32854
#define RQD_CMD_NEW_SORT 32855
#define RQD_CMD_FILTER_DELETE_ALL 32856

// What every node of a kind starts with.
struct RqdKindInfo {
  const char* className;
  unsigned menu;
  unsigned helpPage;
  unsigned helpPicture;
  unsigned treeImage;
  unsigned helpContext;
  // The commands enabled without asking the node, ended by 0xFFFFFFFF.
  const unsigned* commands;
};
const RqdKindInfo& rqdKindInfo(RqdNodeKind kind);
bool rqdKindEnables(RqdNodeKind kind, unsigned command);

// Per-location pictures and help of dimension headers and items.
unsigned rqdHeaderImage(long location);
unsigned rqdHeaderHelpContext(long location);
unsigned rqdItemHelpPage(long location);
unsigned rqdItemImage(unsigned dimensionType);

// What a menu rule looks at.
struct RqdMenuContext {
  long designMode = 0;
  long grayMenuMode = 0;
  bool hasChildren = false;
  bool hasPrevious = false;
  bool hasNext = false;
  bool parentIsSubset = false;
};
enum RqdMenuState { RQD_MENU_KEEP, RQD_MENU_ENABLED, RQD_MENU_GRAYED };
// The kind's rule for one command (UpdateMenuItem).
RqdMenuState rqdMenuItemRule(RqdNodeKind kind, unsigned command, const RqdMenuContext& ctx);
// What a menu shows: a command the kind lists is enabled, any other follows its rule.
RqdMenuState rqdMenuItemState(RqdNodeKind kind, unsigned command, const RqdMenuContext& ctx);

// Order keys: the siblings that are nodes, in tree order and without the node itself, are
// renumbered 100, 200, ...; the result is the node's key behind sibling `after` (an index
// into keys), -1 for first, above all for last, -1 when the sibling is not found.
#define RQD_ORDER_FIRST (-1)
#define RQD_ORDER_LAST (-2)
#define RQD_ORDER_NOT_FOUND (-3)
int rqdOrderKey(std::vector<int>& siblingKeys, int after);

// One record of the confirmation-message table.
struct RqdMessageRecord {
  uint32_t id;
  uint32_t question;
  uint32_t label;
  uint32_t enabled;
  uint32_t fifth;
  uint32_t sixth;
};
// Records of six little-endian u32 up to the one with id 0, read only within size; a cut
// record at the end is dropped.
std::vector<RqdMessageRecord> rqdReadMessageTable(const void* data, size_t size);

#endif
