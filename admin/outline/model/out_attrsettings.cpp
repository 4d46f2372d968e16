/*
 * Previews, checks and stores the outline-wide naming settings of attribute dimensions, working on
 * the caller's OutlineDocument and keeping no state of its own. The check functions change nothing
 * and the apply functions do not call them, so a caller runs outCheckAttrCalcNames or
 * outAttrBooleanNamesUsable first and applies only names that passed. Both apply functions write
 * through replaceText, which swaps a document string only when the text differs and so gathers the
 * changed flag. The sample formatter needs no document and works from the texts handed to it.
 */
#include "out_attrsettings.h"

#include <string.h>

#include <string>

#include "out_verify.h"
#include "out_walk.h"

namespace {

// Null counts as empty. Spaces and tabs go from both ends but stay inside, so " Not set\t" gives
// "Not set" and a text of blanks alone gives "".
std::string trimmed(const char *text) {
  std::string s = text ? text : "";
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool bearsName(const OutlineMember *m, const char *name, const OutlineDocument *doc) {
  const int cs = (int)doc->caseSensitive;
  if (m->name && outCompareNames(m->name, name, cs) == 0) return true;
  // The clamp keeps the index into aliases below OUT_MAX_ALIAS_TABLES, whatever count the document
  // carries.
  const uint32_t tables = doc->aliasTables.count > OUT_MAX_ALIAS_TABLES ? OUT_MAX_ALIAS_TABLES : doc->aliasTables.count;
  for (uint32_t t = 0; t < tables; t++) {
    if (m->aliases[t].alias && outCompareNames(m->aliases[t].alias, name, cs) == 0) return true;
    for (const CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
      if (c->alias && outCompareNames(c->alias, name, cs) == 0) return true;
  }
  return false;
}

// Whether a member outside the calculation dimension bears the name.
bool nameInUseOutsideCalc(const OutlineDocument *doc, const char *name) {
  const OutlineMember *root = doc->root;
  if (!root) return false;
  for (const OutlineMember *m = root; m;) {
    const bool calc = m == doc->calcDimension;
    // The calculation dimension is left out because its members are the ones being renamed: a name
    // kept unchanged must not clash with itself.
    if (!calc && m->shareOption != OUT_SHARE_SHARED && bearsName(m, name, doc)) return true;
    // Passing false at the calculation dimension makes the walk step over its children as well.
    m = outWalkSubtree(m, root, !calc);
  }
  return false;
}

// Both texts must be non-null. The copy is made before the old string is freed, so a failed
// allocation leaves the slot as it was; *changed is only ever set, which lets one flag serve a run
// of calls.
int replaceText(char **slot, const char *text, int *changed) {
  if (*slot && strcmp(*slot, text) == 0) return 0;
  char *copy = outStrDup(text);
  if (!copy) return OUT_ERR_MEMORY;
  outFree(*slot);
  *slot = copy;
  *changed = 1;
  return 0;
}

}  // namespace

void outFormatAttrNameSample(char *out, size_t size, uint16_t source, uint8_t separator, uint16_t position,
                             const OutAttrSampleParts *parts) {
  if (!out || !size) return;
  const std::string value = parts->value ? parts->value : "";
  // A separator setting above 2 or a null separator text joins the parts with nothing between
  // them.
  const std::string s = separator < 3 && parts->separators[separator] ? parts->separators[separator] : "";
  const std::string dimension = parts->dimension ? parts->dimension : "";
  const std::string parent = parts->parent ? parts->parent : "";
  // Position 0 puts the added part before the value, any other position after it. With source 3,
  // dimension "Size", parent "Large", value "12" and separator "_", position 0 gives
  // "Size_Large_12" and position 1 gives "12_Large_Size".
  const bool prefix = position == 0;
  std::string part;
  switch (source) {
    case 1: part = parent; break;
    case 2: part = dimension; break;
    case 3: part = prefix ? dimension + s + parent : parent + s + dimension; break;
    case 4: part = dimension; break;
  }
  std::string sample = source == 0 || source > 4 ? value : prefix ? part + s + value : value + s + part;
  // Cuts to size - 1 bytes so that the terminator copied below still fits.
  if (sample.size() >= size) sample.resize(size - 1);
  memcpy(out, sample.c_str(), sample.size() + 1);
}

int outCheckAttrCalcNames(OutlineDocument *doc, const char *const names[OUT_CALC_NAME_COUNT], int *index,
                          uint32_t *stringId) {
  for (int i = 0; i < OUT_CALC_NAME_COUNT; i++) {
    const char *name = names[i];
    int result = 0;
    uint32_t id = 0;
    if (!name || !*name) {
      result = 1, id = OUT_STR_NAME_EMPTY;
    } else if (!outIsValidMemberName(name)) {
      result = 2, id = OUT_STR_NAME_INVALID;
    } else {
      // Earlier names are known to be non-empty here, since the loop returns at the first bad one.
      // If names[2] repeats names[0], the result is 3 with *index 2, the later of the pair.
      for (int j = 0; j < i && !result; j++)
        if (outCompareNames(names[j], name, doc ? (int)doc->caseSensitive : 0) == 0) result = 3;
      if (!result && doc && nameInUseOutsideCalc(doc, name)) result = 3;
      if (result) id = OUT_STR_NAME_IN_USE;
    }
    if (result) {
      if (index) *index = i;
      if (stringId) *stringId = id;
      return result;
    }
  }
  return 0;
}

int outApplyAttrCalcNames(OutlineDocument *doc, const char *const names[OUT_CALC_NAME_COUNT], int *changed) {
  int any = 0;
  // This order must match both the names array and the order of the dimension's children, as one
  // index and one member pointer advance together.
  char **texts[OUT_CALC_NAME_COUNT] = {&doc->calcDimensionName, &doc->sumName, &doc->countName,
                                       &doc->avgName, &doc->minName, &doc->maxName};
  OutlineMember *member = doc->calcDimension;
  for (int i = 0; i < OUT_CALC_NAME_COUNT; i++) {
    // The document's text is stored even when the dimension is absent or has fewer children than
    // names.
    if (replaceText(texts[i], names[i], &any)) return OUT_ERR_MEMORY;
    if (!member) continue;
    if (replaceText(&member->name, names[i], &any)) return OUT_ERR_MEMORY;
    // The dimension, then its children as far as it has them.
    member = i == 0 ? member->firstChild : member->nextSibling;
  }
  if (changed) *changed = any;
  return 0;
}

int outAttrBooleanNamesUsable(const char *trueName, const char *falseName) {
  const std::string t = trimmed(trueName), f = trimmed(falseName);
  return !t.empty() && !f.empty() && outCompareIgnoreCase(t.c_str(), f.c_str()) != 0;
}

int outApplyAttrBooleanNames(OutlineDocument *doc, const char *trueName, const char *falseName,
                             uint16_t dateOrder, int *changed) {
  int any = 0;
  const std::string t = trimmed(trueName), f = trimmed(falseName);
  // The names are stored first because the member loop below compares against the document's
  // copies.
  if (replaceText(&doc->trueName, t.c_str(), &any) || replaceText(&doc->falseName, f.c_str(), &any))
    return OUT_ERR_MEMORY;
  if (doc->attributeSettings.dateOrder != dateOrder) {
    doc->attributeSettings.dateOrder = dateOrder;
    any = 1;
  }
  for (OutlineMember *dim = doc->root ? doc->root->firstChild : 0; dim; dim = dim->nextSibling) {
    if (dim->attributeRole != OUT_ROLE_ATTRIBUTE || dim->attributeType != OUT_ATTR_BOOLEAN) continue;
    for (OutlineMember *m = dim->firstChild; m; m = m->nextSibling) {
      AttributeValue *v = static_cast<AttributeValue *>(m->attributeValue);
      if (!v || !m->name) continue;
      int value = -1;
      if (outCompareIgnoreCase(m->name, doc->trueName) == 0) value = 1;
      else if (outCompareIgnoreCase(m->name, doc->falseName) == 0) value = 0;
      // A member that bears neither name keeps its value, and one already holding the right value
      // does not count as a change.
      if (value < 0 || (v->type == OUT_ATTR_BOOLEAN && v->v.boolean == value)) continue;
      v->type = OUT_ATTR_BOOLEAN;
      v->v.boolean = (uint8_t)value;
      any = 1;
    }
  }
  if (changed) *changed = any;
  return 0;
}
