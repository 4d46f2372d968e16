// The selection's member combination and formulas handed back by a formula editor.
#include "out_editmsg.h"

#include "out_edit.h"
#include "out_walk.h"

// Turns the selection into a member combination, finds the member a formula editor window belongs
// to, and stores the text such an editor hands back.
std::string outSelectedCombination(OutlineDocument *doc) {
  std::string out;
  if (!doc || !doc->root) return out;
  for (OutlineMember *dim = doc->root->firstChild; dim; dim = dim->nextSibling) {
    bool first = true;
    for (MemberRef *ref = doc->selection; ref; ref = ref->next) {
      OutlineMember *m = ref->member;
      if (!m || !m->name || !m->name[0] || outGetDimension(m) != dim) continue;
      // Jan and Feb selected in one dimension and Sales in the next give Jan,Feb->Sales.
      if (!out.empty()) out += first ? "->" : ",";
      out += m->name;
      first = false;
    }
  }
  return out;
}

OutlineMember *outFindFormulaEditorMember(OutlineMember *root, void *formulaEditor) {
  if (!root || !formulaEditor) return nullptr;
  for (OutlineMember *m = root; m; m = outWalkSubtree(m, root))
    if (m->formulaEditor == formulaEditor) return m;
  return nullptr;
}

void outApplyEditedFormula(OutlineMember *member, char *text) {
  if (!member) {
    outFree(text);
    return;
  }
  // The old formula is freed first, so text must be a separate block, never member->formula
  // itself.
  outFree(member->formula);
  member->formula = nullptr;
  bool blank = true;
  for (const char *p = text; p && *p && blank; ++p)
    blank = *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n';
  // Null text also counts as blank, so it just clears the formula.
  if (blank) outFree(text);
  else member->formula = text;
}
