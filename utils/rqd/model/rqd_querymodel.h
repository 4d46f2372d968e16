// The query objects tree nodes carry (rules, member filters, data restrictions, their
// header and the worksheet's query) and the holder through which a node owns one. The
// objects only know their tree item and copy themselves until their editors fill them.
#ifndef RQD_QUERYMODEL_H
#define RQD_QUERYMODEL_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "adm_text.h"
#include "rqd_filter.h"
#include "rqd_memberselect.h"
#include "rqd_query.h"
#include "rqd_queryfile.h"
#include "rqd_subset.h"

class CAttributeDimension;

// The tree item an object belongs to, kept as an opaque handle.
class CRQDTreeItemOwner {
 public:
  virtual ~CRQDTreeItemOwner() = default;
  void* m_treeItem = nullptr;
};

// One member selection rule of a dimension.
class CRQDRule : public CRQDTreeItemOwner {
 public:
  // A copy is not shown in the member form's rules tree until it puts it there.
  virtual CRQDRule* Clone() const {
    CRQDRule* copy = new CRQDRule(*this);
    copy->m_rulesTreeItem = nullptr;
    return copy;
  }
  // The rule's line as the script printer needs it.
  RqdRuleLine ScriptRule() const { return {static_cast<int>(m_kind), static_cast<int>(m_relation), m_name, m_latest}; }
  // The text the rules tree shows, kept in m_display.
  const std::string& GetDisplayText(const RqdRuleWords& words) {
    m_display = rqdRuleDisplayText(m_kind, m_relation, m_name, m_latest, words);
    return m_display;
  }

  void* m_rulesTreeItem = nullptr;  // the rules tree's item (a tree handle), null when not shown
  std::string m_display;
  std::string m_latest;       // kind 4: the latest period
  uint32_t m_relation = 0;    // RQD_RELATION_* bits
  uint32_t m_kind = RQD_RULE_MEMBER;
  std::string m_name;         // member, generation, level or period-to-date member
};

// One member filter (subset) of a rule.
class CRQDSubset : public CRQDTreeItemOwner {
 public:
  virtual CRQDSubset* Clone() const {
    CRQDSubset* copy = new CRQDSubset(*this);
    copy->m_rulesTreeItem = nullptr;
    return copy;
  }
  // Whether the value names a member with children of the attribute dimension of exactly
  // that name among the dimension's.
  bool ValueIsGroup(const std::vector<CAttributeDimension*>& attributes) const;
  // The condition as the text and fragment printers take it.
  RqdSubsetCondition Condition(const std::vector<CAttributeDimension*>& attributes) const;
  // The text both trees show, kept in m_display.
  const std::string& GetDisplayText(const RqdSubsetWords& words) {
    m_display = rqdSubsetDisplayText(Condition({}), words);
    return m_display;
  }
  // The condition's script fragment over the dimension's attribute dimensions.
  virtual std::string GetFragment(const std::vector<CAttributeDimension*>& attributes,
                                  const RqdSubsetWords& words) const {
    return rqdSubsetConditionFragment(Condition(attributes), words);
  }

  std::string m_attributeDimension;
  std::string m_dimension;
  std::string m_ruleMember;
  void* m_rulesTreeItem = nullptr;  // the rules tree's item (a tree handle), null when not shown
  std::string m_display;
  uint32_t m_method = 0;
  uint32_t m_operator = 0;
  uint32_t m_ruleKind = RQD_RULE_MEMBER;
  std::string m_value;
  uint16_t m_dateFormat = 0;
  uint16_t m_attributeType = 0;  // method 5: the attribute dimension's type as last chosen
};

// One data restriction.
class CRQDFilter : public CRQDTreeItemOwner {
 public:
  virtual CRQDFilter* Clone() const { return new CRQDFilter(*this); }
  RqdRestriction Restriction() const {
    RqdRestriction r;
    r.columnLabel = m_columnLabel;
    r.op = m_operator;
    r.value = m_value;
    r.kind = m_kind;
    r.column = m_column;
    r.comparedColumn = m_comparedColumn;
    r.connector = m_connector;
    return r;
  }
  // The restriction's script fragment; the query model puts the connector in front.
  virtual std::string GetFragment(const RqdFilterWords& words) const { return rqdRestrictionFragment(Restriction(), words); }
  // The text both lists show, kept in m_display. The first restriction joins as AND
  // whatever was stored, and names no connector.
  virtual const std::string& GetDisplayText(bool first, const RqdFilterWords& words) {
    if (first) m_connector = 0;
    m_display = rqdRestrictionDisplayText(Restriction(), first, words);
    return m_display;
  }

  std::string m_display;
  uint32_t m_listItem = 0;
  std::string m_columnLabel;
  uint32_t m_operator = 0;
  std::string m_value;          // kind 0: a number; kind 1: the compared column's label
  uint32_t m_kind = 2;          // 0 a value, 1 another column, 2 #Missing
  uint32_t m_column = 1;
  uint32_t m_comparedColumn = 1;
  uint32_t m_connector = 0;     // 0 AND, 1 OR with the restrictions before it
};

// A worksheet's ranking.
class CRQDFiltHeader : public CRQDTreeItemOwner {
 public:
  virtual CRQDFiltHeader* Clone() const {
    CRQDFiltHeader* copy = new CRQDFiltHeader(*this);
    copy->m_words[0] = copy->m_words[1] = 0;
    return copy;
  }
  RqdRanking Ranking() const {
    RqdRanking r;
    r.mode = m_mode;
    r.topOn = m_topOn;
    r.topCount = m_topCount;
    r.bottomOn = m_bottomOn;
    r.bottomCount = m_bottomCount;
    r.dimension = std::string(m_rankDimension, strnlen(m_rankDimension, sizeof m_rankDimension));
    r.column = m_column;
    return r;
  }
  // Adds the top and then the bottom restriction of the ranking, each switched on.
  virtual void AddRestrictions(CRQDQuery& query) const {
    for (const std::string& text : rqdRankingTexts(Ranking())) query.AddRestriction(text);
  }
  // The header node's text, kept in m_display.
  const std::string& GetDisplayText(const RqdFilterWords& words) {
    m_display = rqdRankingDisplayText(Ranking(), words);
    return m_display;
  }
  // The ranked dimension, cut on a character boundary to what the field holds.
  void SetRankDimension(const char* name);
  // The layout changed under the ranking: nothing ranked any more.
  void ClearRanking() {
    m_mode = m_topOn = m_topCount = m_bottomOn = m_bottomCount = m_column = 0;
  }

  std::string m_display;
  uint32_t m_words[2] = {};
  std::string m_columnLabel;
  uint32_t m_mode = 0;  // 0 none, 1 top, 2 bottom, 3 both
  uint32_t m_topOn = 0;
  uint32_t m_topCount = 0;
  uint32_t m_bottomOn = 0;
  uint32_t m_bottomCount = 0;
  char m_rankDimension[81] = {};  // the row dimension ranked
  uint32_t m_column = 0;
};

// One member of an attribute dimension: a copy of the outline library's member record.
class CAttributeDimensionMember {
 public:
  CAttributeDimensionMember() = default;
  explicit CAttributeDimensionMember(const unsigned char* record) { std::memcpy(m_record, record, sizeof m_record); }
  std::string MemberName() const { return rqdMemberRecordName(m_record); }
  uint32_t ChildCount() const { return rqdMemberRecordChildCount(m_record); }

  unsigned char m_record[RQD_MEMBER_RECORD_SIZE] = {};
};

// An attribute dimension associated with a base dimension, with its members in outline
// order (groups included); the dimension item owns it.
class CAttributeDimension {
 public:
  virtual ~CAttributeDimension() = default;

  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetName() const { return m_name; }
  void SetAttributeType(uint16_t type) { m_attributeType = type; }
  uint16_t GetAttributeType() const { return m_attributeType; }

  // Appends the dimension's members from the outline; records go back to the composer's
  // client-library instance (or the one given). A failed query leaves the members alone.
  void LoadMembers(uint32_t outline);
  void LoadMembers(uint32_t outline, uint32_t instance);
  // Whether the member of exactly that name (case counts) has children; false without one.
  bool HasGroupMember(const std::string& name) const {
    for (const CAttributeDimensionMember& m : m_members)
      if (m.MemberName() == name) return m.ChildCount() != 0;
    return false;
  }

  std::string m_name;
  uint16_t m_attributeType = 10;
  std::vector<CAttributeDimensionMember> m_members;
};

inline void CRQDFiltHeader::SetRankDimension(const char* name) {
  const char* text = name ? name : "";
  memset(m_rankDimension, 0, sizeof m_rankDimension);
  memcpy(m_rankDimension, text, admTextFit(text, strlen(text), sizeof m_rankDimension - 1));
}

inline bool CRQDSubset::ValueIsGroup(const std::vector<CAttributeDimension*>& attributes) const {
  for (const CAttributeDimension* a : attributes)
    if (a && a->GetName() == m_attributeDimension) return a->HasGroupMember(m_value);
  return false;
}

inline RqdSubsetCondition CRQDSubset::Condition(const std::vector<CAttributeDimension*>& attributes) const {
  RqdSubsetCondition c;
  c.method = m_method;
  c.op = m_operator;
  c.attributeDimension = m_attributeDimension;
  c.dimension = m_dimension;
  c.ruleMember = m_ruleMember;
  c.value = m_value;
  c.dateFormat = m_dateFormat;
  c.attributeType = m_attributeType;
  c.valueIsGroup = ValueIsGroup(attributes);
  return c;
}

// A node's model object: deleted with the node, or on replacement, only while owned; a
// copy is always owned.
template <class T>
class RqdModelRef {
 public:
  RqdModelRef() = default;
  RqdModelRef(const RqdModelRef&) = delete;
  RqdModelRef& operator=(const RqdModelRef&) = delete;
  ~RqdModelRef() { Set(nullptr, false); }

  T* Get() const { return m_object; }
  bool Owns() const { return m_owns; }
  void Set(T* object, bool owns) {
    if (m_owns && m_object != object) delete m_object;
    m_object = object;
    m_owns = object && owns;
  }
  void CopyFrom(const RqdModelRef& other) { Set(other.m_object ? other.m_object->Clone() : nullptr, true); }

 private:
  T* m_object = nullptr;
  bool m_owns = false;
};

#endif
