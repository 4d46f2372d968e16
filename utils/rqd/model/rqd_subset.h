// Member filters as data: a condition's display text and report-script fragment, the
// operator lists the filter form offers, its method list and the pattern history's order.
#ifndef RQD_SUBSET_H
#define RQD_SUBSET_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Method codes; 0 (none chosen yet) prints as a pattern match.
#define RQD_METHOD_NONE 0
#define RQD_METHOD_UDA 1
#define RQD_METHOD_GENERATION 2
#define RQD_METHOD_LEVEL 3
#define RQD_METHOD_PATTERN 4
#define RQD_METHOD_ATTRIBUTE 5

// Operator codes 1 to 10; any other code reads as 1.
#define RQD_OP_IS 1
#define RQD_OP_IS_NOT 2
#define RQD_OP_EQUAL 3
#define RQD_OP_NOT_EQUAL 4
#define RQD_OP_LESS 5
#define RQD_OP_GREATER 6
#define RQD_OP_LESS_EQUAL 7
#define RQD_OP_GREATER_EQUAL 8
#define RQD_OP_CONTAINS 9
#define RQD_OP_NOT_CONTAINS 10
#define RQD_OP_COUNT 10

// The operator lists: 1 general attributes, 2 attribute types 8 and 11, 3 is / is not,
// 4 contains / does not contain (a value with children).
#define RQD_OPLIST_ATTRIBUTE 1
#define RQD_OPLIST_COMPARE 2
#define RQD_OPLIST_IS 3
#define RQD_OPLIST_GROUP 4

// Attribute types with lists or forms of their own.
#define RQD_ATTRIBUTE_NUMERIC 8
#define RQD_ATTRIBUTE_BOOLEAN 9
#define RQD_ATTRIBUTE_DATE 11

// The longest pattern history.
#define RQD_PATTERN_HISTORY_MAX 25

// The texts of the resource's string table the filters print (code page 932 at run time).
struct RqdSubsetWords {
  const char* generation;            // 158
  const char* level;                 // 159
  const char* uda;                   // 160
  const char* pattern;               // 161
  const char* labels[RQD_OP_COUNT];  // operators 1 to 10: 162, 163, 166 to 171, 164, 165
  const char* symbols[RQD_OP_COUNT]; // operators 1 to 10: 184 to 191, 192, 192
  const char* monthFirst;            // 193
  const char* dayFirst;              // 194
};

// One condition as the filter's text and fragment need it.
struct RqdSubsetCondition {
  uint32_t method = RQD_METHOD_NONE;
  uint32_t op = 0;
  std::string attributeDimension;
  std::string dimension;
  std::string ruleMember;
  std::string value;
  uint16_t dateFormat = 0;     // 0 month first, other day first
  uint16_t attributeType = 0;
  bool valueIsGroup = false;   // the value names an attribute member with children
};

// An operator code outside 1 to 10 reads as 1.
uint32_t rqdSubsetOperatorRow(uint32_t op);
// The method's label: the attribute dimension's name for method 5, "UDA" for 1 and codes
// without a label of their own.
std::string rqdSubsetMethodLabel(uint32_t method, const std::string& attributeDimension, const RqdSubsetWords& words);
// "method operator value".
std::string rqdSubsetDisplayText(const RqdSubsetCondition& c, const RqdSubsetWords& words);
// The condition's fragment, e.g. ` NOT <GEN("Item", "Family")`. "Does not contain" is
// negated whether or not the value has children.
std::string rqdSubsetConditionFragment(const RqdSubsetCondition& c, const RqdSubsetWords& words);

// The operator codes of a list (1 to 4), in the order shown; empty for another number.
const std::vector<uint32_t>& rqdSubsetOperatorList(int list);
// The list for a method: 3 for methods 1 to 4; for attributes 4 when the value has children,
// else by the attribute type.
int rqdSubsetOperatorListFor(uint32_t method, uint16_t attributeType, bool valueIsGroup);

// One entry of the form's method list.
struct RqdSubsetMethodEntry {
  std::string label;
  uint32_t method;
};
// The attribute dimensions (method 5), then generation and level names unless the rule is
// of kind 2 or 3, the pattern match, then UDA unless the dimension is of type 6 or 7.
std::vector<RqdSubsetMethodEntry> rqdSubsetMethods(const std::vector<std::string>& attributeDimensions,
                                                   uint32_t ruleKind, unsigned dimensionType,
                                                   const RqdSubsetWords& words);

// A pattern entered: an equal entry leaves its place, the text goes first, and the list keeps
// at most 25 entries. An empty text changes nothing (false).
bool rqdRememberPattern(std::vector<std::string>& history, const std::string& text);

#endif
