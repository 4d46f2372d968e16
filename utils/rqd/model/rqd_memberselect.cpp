/*
 * Holds the decisions behind choosing members: rule texts, reading outline records, menu item
 * states, view modes and collecting preview names. Nearly all are functions of their arguments
 * alone; RqdMemberPreviewScan is the exception, carrying its last name, line count and names from
 * one piece to the next. The two menu functions return states for a caller to apply, and the rules
 * menu takes its relation items from rqdRelationOfCommand.
 */
#include "rqd_memberselect.h"

#include <cstring>

#include "adm_text.h"
#include "rqd_query.h"

std::string rqdRuleDisplayText(uint32_t kind, uint32_t relation, const std::string& name, const std::string& latest,
                               const RqdRuleWords& words) {
  // Tested first, so the relation has no effect on this kind: name Month and latest Mar give
  // Month("Mar").
  if (kind == RQD_RULE_LATEST) return name + "(\"" + latest + "\")";
  const char* tail = nullptr;
  // Whole combinations are matched, not single bits. The member alone, or a combination not
  // listed, shows just the name without a separator.
  switch (relation) {
    case RQD_RELATION_DESCENDANTS | RQD_RELATION_SELF: tail = words.descendantsAndMember; break;
    case RQD_RELATION_CHILDREN | RQD_RELATION_SELF: tail = words.childrenAndMember; break;
    case RQD_RELATION_CHILDREN: tail = words.children; break;
    case RQD_RELATION_DESCENDANTS: tail = words.descendants; break;
    default: return name;
  }
  std::string text = name;
  text += words.separator ? words.separator : "";
  text += tail ? tail : "";
  return text;
}

static std::string fixedText(const unsigned char* field, size_t size, size_t limit) {
  const char* text = reinterpret_cast<const char*>(field);
  const void* end = memchr(text, 0, size);
  if (end) return std::string(text, static_cast<const char*>(end) - text);
  return std::string(text, admTextFit(text, size, limit));
}

std::string rqdMemberRecordName(const unsigned char* record) {
  return fixedText(record, RQD_MEMBER_NAME_MAX + 1, RQD_MEMBER_NAME_MAX);
}

uint32_t rqdMemberRecordChildCount(const unsigned char* record) {
  const unsigned char* p = record + RQD_MEMBER_RECORD_CHILDREN;
  // Widened before shifting, since a top byte of 0x80 or more shifted by 24 would not fit a signed
  // int. Bytes 2, 1, 0, 0 give 258.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The table count is the little-endian word at offset 4 and the names start at offset 6. The count
// is limited by the maximum and by the buffer, so a buffer with room for two names yields two even
// when the count says 5, and a name cut off by the end is left out.
std::vector<std::string> rqdOutlineAliasTables(const unsigned char* info, size_t size) {
  std::vector<std::string> tables;
  if (!info || size < 6) return tables;
  size_t count = static_cast<size_t>(info[4]) | static_cast<size_t>(info[5]) << 8;
  if (count > RQD_ALIAS_TABLES_MAX) count = RQD_ALIAS_TABLES_MAX;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + i * RQD_ALIAS_NAME_SIZE;
    if (at + RQD_ALIAS_NAME_SIZE > size) break;
    tables.push_back(fixedText(info + at, RQD_ALIAS_NAME_SIZE, RQD_ALIAS_NAME_SIZE - 1));
  }
  return tables;
}

// The -1 for no choice or an unknown table fits aliasIndex in the menu context, where a negative
// value checks the RQD_MSL_ALIAS_NONE item.
int rqdAliasTableIndex(const std::vector<std::string>& tables, const std::string& chosen) {
  if (chosen.empty()) return -1;
  for (size_t i = 0; i < tables.size(); ++i)
    if (tables[i] == chosen) return static_cast<int>(i);
  return -1;
}

// Expects ancestors ordered from the member's parent upwards. For {Qtr1, Half1, Year} with just
// Year in the tree, the result is Year, Half1, Qtr1, the order in which children can be loaded. It
// is empty when no ancestor is in the tree.
std::vector<std::string> rqdFindLoadChain(const std::vector<std::string>& ancestors,
                                          const std::function<bool(const std::string&)>& inTree) {
  std::vector<std::string> chain;
  for (size_t i = 0; i < ancestors.size(); ++i) {
    if (!inTree(ancestors[i])) continue;
    // The deepest loaded ancestor first, then each one nearer the member.
    for (size_t j = i + 1; j-- > 0;) chain.push_back(ancestors[j]);
    break;
  }
  return chain;
}

uint32_t rqdRelationOfCommand(uint32_t id) {
  switch (id) {
    case RQD_MSL_RELATION_MEMBER: return RQD_RELATION_SELF;
    case RQD_MSL_RELATION_CHILDREN: return RQD_RELATION_CHILDREN;
    case RQD_MSL_RELATION_DESCENDANTS: return RQD_RELATION_DESCENDANTS;
    case RQD_MSL_RELATION_CHILDREN_MEMBER: return RQD_RELATION_CHILDREN | RQD_RELATION_SELF;
    case RQD_MSL_RELATION_DESCENDANTS_MEMBER: return RQD_RELATION_DESCENDANTS | RQD_RELATION_SELF;
    // Zero means the command sets no relation; rqdRulesMenuState relies on that to go on to its
    // other items.
    default: return 0;
  }
}

static RqdMenuItemState menuItem(bool present, bool enabled, bool checked = false) {
  RqdMenuItemState state;
  state.present = present;
  // An absent item is also reported as disabled and unchecked, so callers can't see a mixed state.
  state.enabled = present && enabled;
  state.checked = present && checked;
  return state;
}

RqdMenuItemState rqdMemberMenuState(uint32_t id, const RqdMemberMenuContext& c) {
  const bool page = c.location == RQD_LOCATION_PAGE;
  // On a page with a rule already in the tree, the replace item takes the place of the add item;
  // exactly one of the two is present.
  const bool replacing = page && c.rulesTreeHasItems;
  switch (id) {
    case RQD_MSL_ADD_RULE: return menuItem(!replacing, c.hasSelection);
    case RQD_MSL_REPLACE_RULE: return menuItem(replacing, c.hasSelection);
    case RQD_MSL_VIEW_NAME: return menuItem(true, true, c.viewMode == 1);
    case RQD_MSL_VIEW_GENERATION: return menuItem(true, !page, c.viewMode == 2);
    case RQD_MSL_VIEW_LEVEL: return menuItem(true, !page, c.viewMode == 3);
    case RQD_MSL_VIEW_TIME: return menuItem(true, c.dimensionType == 3, c.viewMode == 4);
    case RQD_MSL_MEMBER_INFO: return menuItem(true, c.viewMode == 1 && c.hasSelection);
    case RQD_MSL_FIND: return menuItem(true, c.viewMode == 1);
    case RQD_MSL_SUPPRESS_SHARED:
      return menuItem(true, c.viewMode == 2 || c.viewMode == 3, c.suppressShared);
    case RQD_MSL_EXPAND:
    case RQD_MSL_EXPAND_ALL: return menuItem(true, c.hasSelection && c.selectionHasChildren);
    case RQD_MSL_ALIAS_NONE: return menuItem(true, true, c.aliasIndex < 0);
    default: break;
  }
  if (id >= RQD_MSL_ALIAS_FIRST && id <= RQD_MSL_ALIAS_LAST) {
    const int index = static_cast<int>(id - RQD_MSL_ALIAS_FIRST);
    // Alias items are present just for the tables that exist: with aliasCount 3, indexes 0 to 2.
    return menuItem(index < c.aliasCount, true, index == c.aliasIndex);
  }
  return menuItem(true, false);
}

RqdMenuItemState rqdRulesMenuState(uint32_t id, const RqdRulesMenuContext& c) {
  const bool page = c.location == RQD_LOCATION_PAGE;
  const bool rule = c.selected == RQD_SELECTED_RULE;
  const bool filter = c.selected == RQD_SELECTED_FILTER;
  if (const uint32_t relation = rqdRelationOfCommand(id))
    return menuItem(true, rule && c.ruleKind == RQD_RULE_MEMBER && !page, rule && c.ruleRelation == relation);
  switch (id) {
    case RQD_MSL_NEW_FILTER: return menuItem(rule && c.ruleKind != RQD_RULE_LATEST, !page);
    case RQD_MSL_NEW_FILTER_AND:
    case RQD_MSL_NEW_FILTER_OR:
    case RQD_MSL_DELETE_FILTER: return menuItem(filter, true);
    case RQD_MSL_LATEST: return menuItem(true, rule && c.ruleKind == RQD_RULE_LATEST);
    case RQD_MSL_PREVIEW: return menuItem(true, true);
    case RQD_MSL_DELETE_RULE: return menuItem(rule, true);
    case RQD_MSL_DELETE_ALL: return menuItem(true, c.treeHasItems && !page);
    default: return menuItem(true, false);
  }
}

// Mode 4 needs dimension type 3, the same condition that enables RQD_MSL_VIEW_TIME; otherwise the
// view falls back to mode 1.
uint32_t rqdEffectiveViewMode(uint32_t requested, uint32_t dimensionType) {
  if (requested < 1 || requested > 4) return 1;
  if (requested == 4 && dimensionType != 3) return 1;
  return requested;
}

// Written out because isspace is undefined for negative char values, which double-byte text can
// contain.
static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Takes the trimmed text before the first tab of each line as a name and skips lines without a
// tab. "Sales\t10\n\t20\n" gives Sales twice, since a blank name repeats the previous one, even
// from an earlier piece. The end of a piece ends its last line, so pieces need to break between
// lines.
void RqdMemberPreviewScan::Piece(const char* piece, size_t size) {
  size_t at = 0;
  while (at < size) {
    const char* line = piece + at;
    const void* feed = memchr(line, '\n', size - at);
    const size_t length = feed ? static_cast<size_t>(static_cast<const char*>(feed) - line) : size - at;
    if (const void* tab = memchr(line, '\t', length)) {
      size_t begin = 0, end = static_cast<size_t>(static_cast<const char*>(tab) - line);
      while (begin < end && isBlank(line[begin])) ++begin;
      while (end > begin && isBlank(line[end - 1])) --end;
      if (end > begin) m_previous.assign(line + begin, end - begin);
      // Counted even after the names are full, so the total can exceed the number of names kept.
      ++m_lines;
      if (m_names.size() < m_maximum) m_names.push_back(m_previous);
    }
    if (!feed) break;
    at += length + 1;
  }
}
