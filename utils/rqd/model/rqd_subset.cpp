/*
 * Turns one member filter condition into the text shown for it and into its script fragment, and
 * works out which methods and operators can be chosen. Both texts pass the operator through the
 * same range check before using it as a table index, so a stored value out of range still yields a
 * valid row. Missing words are read as empty strings. Nothing is kept between calls; the pattern
 * history belongs to the caller.
 */
#include "rqd_subset.h"

#include <algorithm>

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// Rows count from 1 and callers index with the row minus 1, so an operator of 0 would wrap to a
// huge index if it were not replaced here.
uint32_t rqdSubsetOperatorRow(uint32_t op) { return op >= 1 && op <= RQD_OP_COUNT ? op : RQD_OP_IS; }

std::string rqdSubsetMethodLabel(uint32_t method, const std::string& attributeDimension, const RqdSubsetWords& words) {
  switch (method) {
    case RQD_METHOD_GENERATION: return orEmpty(words.generation);
    case RQD_METHOD_LEVEL: return orEmpty(words.level);
    case RQD_METHOD_PATTERN: return orEmpty(words.pattern);
    case RQD_METHOD_ATTRIBUTE: return attributeDimension;
    default: return orEmpty(words.uda);
  }
}

std::string rqdSubsetDisplayText(const RqdSubsetCondition& c, const RqdSubsetWords& words) {
  std::string text = rqdSubsetMethodLabel(c.method, c.attributeDimension, words);
  text += ' ';
  text += orEmpty(words.labels[rqdSubsetOperatorRow(c.op) - 1]);
  text += ' ';
  text += c.value;
  return text;
}

std::string rqdSubsetConditionFragment(const RqdSubsetCondition& c, const RqdSubsetWords& words) {
  const uint32_t op = rqdSubsetOperatorRow(c.op);
  const bool attribute = c.method == RQD_METHOD_ATTRIBUTE;
  // "Does not contain" is the negated "contains" for any value: without the prefix the
  // script would select what the analyst meant to leave out.
  const bool negated = (op == RQD_OP_IS_NOT && !attribute) || (op == RQD_OP_NOT_CONTAINS && attribute);
  // Without an attribute, the operator shows only in this prefix: "is not" on level 0 of Product
  // gives NOT <LEV("Product", "0"). An attribute's "is not" is left to the symbol written between
  // its arguments, so it gets no prefix.
  std::string text = negated ? " NOT " : "";
  switch (c.method) {
    case RQD_METHOD_UDA: text += "<UDA("; break;
    case RQD_METHOD_GENERATION: text += "<GEN("; break;
    case RQD_METHOD_LEVEL: text += "<LEV("; break;
    case RQD_METHOD_ATTRIBUTE: text += "<WithAttr("; break;
    default: text += "<MATCH("; break;
  }
  switch (c.method) {
    case RQD_METHOD_UDA:
    case RQD_METHOD_GENERATION:
    case RQD_METHOD_LEVEL:
      text += quoted(c.dimension) + ", " + quoted(c.value);
      break;
    case RQD_METHOD_ATTRIBUTE:
      // The operator symbol is the middle argument. A date value is wrapped in <ToDate with its
      // format first: format 0 takes the month-first word, any other the day-first one.
      text += quoted(c.attributeDimension) + ", " + orEmpty(words.symbols[op - 1]) + ",";
      if (c.attributeType == RQD_ATTRIBUTE_DATE)
        text += " <ToDate(" + quoted(orEmpty(c.dateFormat == 0 ? words.monthFirst : words.dayFirst)) + ", " +
                quoted(c.value) + ")";
      else
        text += " " + quoted(c.value);
      break;
    default:
      // A pattern is matched against the rule's member, not the dimension that the generation,
      // level and UDA forms name.
      text += quoted(c.ruleMember) + ", " + quoted(c.value);
      break;
  }
  text += ')';
  return text;
}

const std::vector<uint32_t>& rqdSubsetOperatorList(int list) {
  // The lists are static, so the returned reference stays valid after the call. The empty entry 0
  // also answers any number outside 1 to 4.
  static const std::vector<uint32_t> lists[5] = {
      {},
      {RQD_OP_IS, RQD_OP_IS_NOT, RQD_OP_LESS, RQD_OP_GREATER, RQD_OP_LESS_EQUAL, RQD_OP_GREATER_EQUAL},
      {RQD_OP_EQUAL, RQD_OP_NOT_EQUAL, RQD_OP_LESS, RQD_OP_GREATER, RQD_OP_LESS_EQUAL, RQD_OP_GREATER_EQUAL},
      {RQD_OP_IS, RQD_OP_IS_NOT},
      {RQD_OP_CONTAINS, RQD_OP_NOT_CONTAINS},
  };
  return list >= 1 && list <= 4 ? lists[list] : lists[0];
}

int rqdSubsetOperatorListFor(uint32_t method, uint16_t attributeType, bool valueIsGroup) {
  if (method != RQD_METHOD_ATTRIBUTE) return RQD_OPLIST_IS;
  // The group test comes before the type tests, so a numeric or date attribute whose value is a
  // group gets the group operators, not the comparisons.
  if (valueIsGroup) return RQD_OPLIST_GROUP;
  if (attributeType == RQD_ATTRIBUTE_NUMERIC || attributeType == RQD_ATTRIBUTE_DATE) return RQD_OPLIST_COMPARE;
  if (attributeType == RQD_ATTRIBUTE_BOOLEAN) return RQD_OPLIST_IS;
  return RQD_OPLIST_ATTRIBUTE;
}

std::vector<RqdSubsetMethodEntry> rqdSubsetMethods(const std::vector<std::string>& attributeDimensions,
                                                   uint32_t ruleKind, unsigned dimensionType,
                                                   const RqdSubsetWords& words) {
  std::vector<RqdSubsetMethodEntry> methods;
  for (const std::string& name : attributeDimensions) methods.push_back({name, RQD_METHOD_ATTRIBUTE});
  // Rule kinds 2 and 3 offer no generation or level, and the attribute dimension types 6 and 7
  // offer no UDA. The pattern method is added unconditionally, so the result is never empty.
  if (ruleKind != 2 && ruleKind != 3) {
    methods.push_back({orEmpty(words.generation), RQD_METHOD_GENERATION});
    methods.push_back({orEmpty(words.level), RQD_METHOD_LEVEL});
  }
  methods.push_back({orEmpty(words.pattern), RQD_METHOD_PATTERN});
  if (dimensionType != 6 && dimensionType != 7) methods.push_back({orEmpty(words.uda), RQD_METHOD_UDA});
  return methods;
}

bool rqdRememberPattern(std::vector<std::string>& history, const std::string& text) {
  if (text.empty()) return false;
  // Removing the equal entry first moves a repeated pattern to the front instead of listing it
  // twice: A, B, C with C becomes C, A, B. The oldest entries fall off the end.
  history.erase(std::remove(history.begin(), history.end(), text), history.end());
  history.insert(history.begin(), text);
  if (history.size() > RQD_PATTERN_HISTORY_MAX) history.resize(RQD_PATTERN_HISTORY_MAX);
  return true;
}
