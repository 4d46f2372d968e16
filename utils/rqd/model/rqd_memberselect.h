// The member-selection form's plain parts: a rule's display text, a member's name from the
// outline library's member record, the chain of ancestors Find loads, the two context menus'
// availability and the member preview's output scanner. No window handles.
#ifndef RQD_MEMBERSELECT_H
#define RQD_MEMBERSELECT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The words a rule's display text is made of (the composer's resource strings).
struct RqdRuleWords {
  const char* children;              // "すべての子"
  const char* childrenAndMember;     // "すべての子およびﾒﾝﾊﾞ"
  const char* descendants;           // "すべての子孫"
  const char* descendantsAndMember;  // "すべての子孫およびﾒﾝﾊﾞ"
  const char* separator;             // ", "
};

// Kind 4: name("latest"); otherwise the name, with the relation's words for relations 1, 2,
// 5 and 6. Relations 0 and 4 (and any other value) show the name alone.
std::string rqdRuleDisplayText(uint32_t kind, uint32_t relation, const std::string& name, const std::string& latest,
                               const RqdRuleWords& words);

// The member information record of the outline library, as far as the form reads it.
#define RQD_MEMBER_RECORD_SIZE 538
#define RQD_MEMBER_NAME_MAX 80
#define RQD_MEMBER_RECORD_CHILDREN 440
// The name at the record's start: up to its NUL within the first 81 bytes; a name without
// one there is cut to 80 bytes on a character boundary.
std::string rqdMemberRecordName(const unsigned char* record);
uint32_t rqdMemberRecordChildCount(const unsigned char* record);

// The alias-table names of the outline information record: the count as a 16-bit word at
// byte 4, then the names from byte 6, 31 bytes each (a name without its NUL is cut to 30
// bytes). At most ten tables are read, and none beyond `size`.
#define RQD_ALIAS_TABLES_MAX 10
#define RQD_ALIAS_NAME_SIZE 31
std::vector<std::string> rqdOutlineAliasTables(const unsigned char* info, size_t size);
// The chosen table's position among the names, -1 for an empty name or no exact match.
int rqdAliasTableIndex(const std::vector<std::string>& tables, const std::string& chosen);

// Find: the members whose children must be loaded so that the sought member appears, given
// its ancestors nearest first. From the deepest ancestor already in the tree down to the
// nearest one; empty when none of them is in the tree.
std::vector<std::string> rqdFindLoadChain(const std::vector<std::string>& ancestors,
                                          const std::function<bool(const std::string&)>& inTree);

// Context menu commands of the member tree (menu 207) and of the rules tree (menu 208).
enum : uint32_t {
  RQD_MSL_ADD_RULE = 32784,
  RQD_MSL_VIEW_NAME = 32785,
  RQD_MSL_VIEW_GENERATION = 32786,
  RQD_MSL_VIEW_LEVEL = 32787,
  RQD_MSL_VIEW_TIME = 32788,
  RQD_MSL_ALIAS_NONE = 32789,
  RQD_MSL_ALIAS_FIRST = 32790,
  RQD_MSL_ALIAS_LAST = 32799,
  RQD_MSL_NEW_FILTER = 32800,
  RQD_MSL_RELATION_MEMBER = 32803,
  RQD_MSL_RELATION_CHILDREN = 32804,
  RQD_MSL_RELATION_DESCENDANTS = 32805,
  RQD_MSL_DELETE_RULE = 32806,
  RQD_MSL_RELATION_CHILDREN_MEMBER = 32808,
  RQD_MSL_RELATION_DESCENDANTS_MEMBER = 32810,
  RQD_MSL_LATEST = 32811,
  RQD_MSL_REPLACE_RULE = 32812,
  RQD_MSL_NEW_FILTER_AND = 32824,
  RQD_MSL_NEW_FILTER_OR = 32825,
  RQD_MSL_PREVIEW = 32826,
  RQD_MSL_DELETE_FILTER = 32827,
  RQD_MSL_MEMBER_INFO = 32828,
  RQD_MSL_FIND = 32829,
  RQD_MSL_SUPPRESS_SHARED = 32830,
  RQD_MSL_DELETE_ALL = 32831,
  RQD_MSL_EXPAND_ALL = 32850,
  RQD_MSL_EXPAND = 32851,
};

// The relation a relation command sets; 0 for any other command.
uint32_t rqdRelationOfCommand(uint32_t id);

struct RqdMenuItemState {
  bool present = true;
  bool enabled = false;
  bool checked = false;
};

struct RqdMemberMenuContext {
  uint32_t location = 114;
  bool rulesTreeHasItems = false;
  bool hasSelection = false;
  bool selectionHasChildren = false;
  uint32_t viewMode = 1;
  uint32_t dimensionType = 0;
  bool suppressShared = false;
  int aliasCount = 0;   // tables of the outline
  int aliasIndex = -1;  // the chosen one, -1 member names
};
RqdMenuItemState rqdMemberMenuState(uint32_t id, const RqdMemberMenuContext& context);

enum RqdRulesSelection { RQD_SELECTED_NONE, RQD_SELECTED_RULE, RQD_SELECTED_FILTER };
struct RqdRulesMenuContext {
  uint32_t location = 114;
  RqdRulesSelection selected = RQD_SELECTED_NONE;
  uint32_t ruleKind = 1;      // of the selected rule
  uint32_t ruleRelation = 0;  // of the selected rule
  bool treeHasItems = false;
};
RqdMenuItemState rqdRulesMenuState(uint32_t id, const RqdRulesMenuContext& context);

// The view mode a member tree shows: mode 4 only for a dimension of type 3, anything else
// outside 1 to 4 by name.
uint32_t rqdEffectiveViewMode(uint32_t requested, uint32_t dimensionType);

// The member preview's output, read piece by piece. Per line: a line holding a tab gives a
// member, the text before the tab with white space trimmed (empty: the previous member's
// name); a line without a tab is not a member line. A last line without its line feed is
// read the same way and ends the piece. The first `maximum` names are kept; every member line counts.
class RqdMemberPreviewScan {
 public:
  explicit RqdMemberPreviewScan(size_t maximum) : m_maximum(maximum) {}
  void Piece(const char* piece, size_t size);
  const std::vector<std::string>& Names() const { return m_names; }
  size_t Lines() const { return m_lines; }
  bool Truncated() const { return m_lines > m_maximum; }

 private:
  size_t m_maximum;
  size_t m_lines = 0;
  std::string m_previous;
  std::vector<std::string> m_names;
};

#endif
