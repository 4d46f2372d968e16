// The node kinds' table, their menu rules, order keys and the message table reader.
#include "rqd_nodemodel.h"

namespace {

// Answers what a navigation tree node shows and which menu commands it allows, from constant
// tables and switches that keep no state between calls. The menu path starts at rqdMenuItemState:
// it searches the command list in the kind's row of kKinds, then asks the kind's own rule, and
// rqdCommonRule has the last word for kinds that fall through to it. Lookups by layout location or
// dimension type stand beside that path, as do a helper for sibling order keys and a reader that
// takes the message table out of raw bytes. kEnd closes the command lists, so it can't serve as a
// command id.
const unsigned kEnd = 0xFFFFFFFFu;
const unsigned kNone[] = {kEnd};
const unsigned kWorkbook[] = {32772, 32773, 32774, 32775, 32839, 32840, kEnd};
const unsigned kWorksheet[] = {32772, 32773, 32776, 32813, 32774, 32775, kEnd};
const unsigned kDimensions[] = {32813, 32779, 32815, 32772, 32773, 32776, kEnd};
const unsigned kDimHeader[] = {32813, 32779, 32772, 32773, 32776, 32815, kEnd};
const unsigned kDimItem[] = {32813, 32779, 32772, 32773, 32776, 32815, 32780, 32781, 32782, 32783, kEnd};
const unsigned kRule[] = {32813, 32779, 32772, 32773, 32776, 32815, 32818, 32836, kEnd};
const unsigned kSubset[] = {32813, 32779, 32772, 32773, 32776, 32815, 32823, 32837, 32838, kEnd};
const unsigned kSort[] = {32813, 32779, 32772, 32855, 32773, 32776, 32815, kEnd};
const unsigned kSortItem[] = {32813, 32779, 32772, 32855, 32773, 32776, 32815, 32834, kEnd};
const unsigned kFiltHeader[] = {32813, 32779, 32815, 32772, 32852, 32773, 32776, kEnd};
const unsigned kFilter[] = {32813, 32779, 32772, 32853, 32854, 32773, 32776, 32815, 32845, kEnd};

// RqdNodeKind is used as a plain index here, so the rows must keep the enum's order. A kind added
// to the enum without a row would get a zeroed one, and rqdKindEnables would follow its null
// command list.
const RqdKindInfo kKinds[RQD_NODE_KINDS] = {
    {"CRQDSpreadSheetNode", 203, 136, 278, 286, 80033, kNone},
    {"CRQDWorkbookNode", 204, 137, 278, 219, 80034, kWorkbook},
    {"CRQDWorksheetNode", 205, 138, 266, 218, 80035, kWorksheet},
    {"CRQDDimensionsNode", 206, 139, 266, 220, 80036, kDimensions},
    {"CRQDDimHeaderNode", 209, 140, 266, 224, 80041, kDimHeader},
    {"CRQDDimItemNode", 210, 147, 270, 220, 80036, kDimItem},
    {"CRQDRuleNode", 211, 146, 270, 225, 80040, kRule},
    {"CRQDSubsetNode", 212, 146, 268, 226, 80042, kSubset},
    {"CRQDHelpNode", 0, 152, 276, 216, 80048, kNone},
    {"CRQDMessagesNode", 0, 151, 272, 282, 80047, kNone},
    {"CRQDSortNode", 213, 150, 274, 281, 80043, kSort},
    {"CRQDSortItemNode", 214, 150, 274, 249, 80044, kSortItem},
    {"CRQDFiltHeaderNode", 215, 148, 264, 280, 80045, kFiltHeader},
    {"CRQDFilterNode", 216, 149, 262, 283, 80046, kFilter},
};

RqdMenuState rqdOnlyWhen(bool enabled) { return enabled ? RQD_MENU_ENABLED : RQD_MENU_GRAYED; }

// New workbook, retrieve and save-as follow the gray-menu mode, apply the design mode.
RqdMenuState rqdCommonRule(unsigned command, const RqdMenuContext& ctx) {
  switch (command) {
    case RQD_CMD_NEW_WORKBOOK:
    case RQD_CMD_RETRIEVE:
    case RQD_CMD_SAVE_AS:
      return rqdOnlyWhen(ctx.grayMenuMode == 0);
    case RQD_CMD_APPLY:
      return rqdOnlyWhen(ctx.designMode == 0);
  }
  return RQD_MENU_KEEP;
}

// Puts the value together byte by byte, so neither the alignment of p nor the host's byte order
// matters.
uint32_t rqdLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

const RqdKindInfo& rqdKindInfo(RqdNodeKind kind) { return kKinds[kind]; }

bool rqdKindEnables(RqdNodeKind kind, unsigned command) {
  // The walk has no length and stops only at kEnd, so each list needs that mark. kNone holds
  // nothing else and enables no command.
  for (const unsigned* c = kKinds[kind].commands; *c != kEnd; ++c)
    if (*c == command) return true;
  return false;
}

unsigned rqdHeaderImage(long location) {
  switch (location) {
    case RQD_LOCATION_PAGE: return 222;
    case RQD_LOCATION_ROW: return 221;
    case RQD_LOCATION_COLUMN: return 223;
    case RQD_LOCATION_AVAILABLE: return 224;
  }
  return 217;
}

unsigned rqdHeaderHelpContext(long location) {
  switch (location) {
    case RQD_LOCATION_PAGE: return 80037;
    case RQD_LOCATION_ROW: return 80038;
    case RQD_LOCATION_COLUMN: return 80039;
    case RQD_LOCATION_AVAILABLE: return 80041;
  }
  return 0;
}

unsigned rqdItemHelpPage(long location) {
  switch (location) {
    case RQD_LOCATION_PAGE: return 141;
    case RQD_LOCATION_ROW: return 143;
    case RQD_LOCATION_COLUMN: return 145;
    case RQD_LOCATION_AVAILABLE: return 147;
  }
  return 0;
}

unsigned rqdItemImage(unsigned dimensionType) {
  if (dimensionType == 6) return 284;
  if (dimensionType == 7) return 285;
  // The same image as in the dimension item row of kKinds, so only types 6 and 7 depart from it.
  return 220;
}

// A return settles the command, a break hands it to rqdCommonRule. A kind that narrows a common
// rule must therefore return first: APPLY on a worksheet needs designMode 0 and children, while on
// a rule node designMode 0 is enough.
RqdMenuState rqdMenuItemRule(RqdNodeKind kind, unsigned command, const RqdMenuContext& ctx) {
  switch (kind) {
    case RQD_NODE_SPREADSHEET:
      if (command == RQD_CMD_NEW_WORKSHEET) return RQD_MENU_GRAYED;
      if (command == RQD_CMD_SELECT_ACTIVE) return rqdOnlyWhen(ctx.hasChildren);
      break;
    case RQD_NODE_WORKBOOK:
      if (command == RQD_CMD_NEW_WORKBOOK) return rqdOnlyWhen(ctx.grayMenuMode == 0);
      // Returning instead of breaking keeps the common rule away from workbooks: RETRIEVE, SAVE_AS
      // and APPLY stay KEEP whatever the modes are.
      return RQD_MENU_KEEP;
    case RQD_NODE_WORKSHEET:
      if (command == RQD_CMD_APPLY) return rqdOnlyWhen(ctx.designMode == 0 && ctx.hasChildren);
      if (command == RQD_CMD_SAVE || command == RQD_CMD_CLOSE_QUERY) return rqdOnlyWhen(ctx.hasChildren);
      if (command == RQD_CMD_SAVE_AS) return rqdOnlyWhen(ctx.grayMenuMode == 0 && ctx.hasChildren);
      break;
    case RQD_NODE_RULE:
      if (command == RQD_CMD_RULE_UP) return rqdOnlyWhen(ctx.hasPrevious);
      if (command == RQD_CMD_RULE_DOWN) return rqdOnlyWhen(ctx.hasNext);
      break;
    case RQD_NODE_SUBSET:
      if (command == RQD_CMD_SUBSET_UP) return rqdOnlyWhen(ctx.hasPrevious);
      if (command == RQD_CMD_SUBSET_DOWN) return rqdOnlyWhen(ctx.hasNext);
      if (command == RQD_CMD_SUBSET_PROMOTE) return rqdOnlyWhen(ctx.parentIsSubset);
      if (command == RQD_CMD_SUBSET_DEMOTE) return rqdOnlyWhen(ctx.hasPrevious);
      break;
    case RQD_NODE_SORT:
      if (command == RQD_CMD_SORT_DELETE_ALL) return rqdOnlyWhen(ctx.hasChildren);
      break;
    case RQD_NODE_SORTITEM:
      if (command == RQD_CMD_SORT_UP) return rqdOnlyWhen(ctx.hasPrevious);
      if (command == RQD_CMD_SORT_DOWN) return rqdOnlyWhen(ctx.hasNext);
      break;
    case RQD_NODE_FILTHEADER:
      if (command == RQD_CMD_FILTER_DELETE_ALL) return rqdOnlyWhen(ctx.hasChildren);
      break;
    case RQD_NODE_FILTER:
      if (command == RQD_CMD_FILTER_UP) return rqdOnlyWhen(ctx.hasPrevious);
      if (command == RQD_CMD_FILTER_DOWN) return rqdOnlyWhen(ctx.hasNext);
      break;
    case RQD_NODE_HELP:
    case RQD_NODE_MESSAGES:
      return RQD_MENU_GRAYED;
    default:
      break;
  }
  return rqdCommonRule(command, ctx);
}

RqdMenuState rqdMenuItemState(RqdNodeKind kind, unsigned command, const RqdMenuContext& ctx) {
  // The list wins over the rule. SAVE is listed for a rule node and stays enabled there; a
  // worksheet doesn't list it, so its rule grays it when there are no children.
  if (rqdKindEnables(kind, command)) return RQD_MENU_ENABLED;
  return rqdMenuItemRule(kind, command, ctx);
}

int rqdOrderKey(std::vector<int>& siblingKeys, int after) {
  // Renumbering comes before the position is looked at, so the caller's keys change even when the
  // result is -1. The steps of 100 leave room for the new key: with three siblings, after = 1
  // gives 201, between 200 and 300.
  for (size_t i = 0; i < siblingKeys.size(); ++i) siblingKeys[i] = static_cast<int>(i + 1) * 100;
  if (after == RQD_ORDER_FIRST || after == RQD_ORDER_NOT_FOUND) return -1;
  // An index outside the siblings counts as last: three siblings give 400, none give 100.
  if (after == RQD_ORDER_LAST || after < 0 || static_cast<size_t>(after) >= siblingKeys.size())
    return static_cast<int>(siblingKeys.size() + 1) * 100;
  return siblingKeys[static_cast<size_t>(after)] + 1;
}

std::vector<RqdMessageRecord> rqdReadMessageTable(const void* data, size_t size) {
  std::vector<RqdMessageRecord> records;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  const size_t recordSize = 6 * 4;
  // A record must fit whole before its bytes are read: 60 bytes give two records of 24, and the
  // last 12 are dropped. A null pointer gives an empty result whatever the size.
  for (size_t at = 0; p && at + recordSize <= size; at += recordSize) {
    RqdMessageRecord r = {rqdLe32(p + at),      rqdLe32(p + at + 4),  rqdLe32(p + at + 8),
                          rqdLe32(p + at + 12), rqdLe32(p + at + 16), rqdLe32(p + at + 20)};
    if (r.id == 0) break;
    records.push_back(r);
  }
  return records;
}
