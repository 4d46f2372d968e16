// What the editor window does for the messages other editors send it, apart from the
// window: the member combination of the selection and a formula handed back.
#ifndef OUT_EDITMSG_H
#define OUT_EDITMSG_H

#include <string>

#include "out_model.h"

// For each dimension in order, its selected members with a name in selection order: "->"
// before a dimension's first member and "," before the others, nothing at the start. As
// long as it needs to be.
std::string outSelectedCombination(OutlineDocument *doc);
// The member whose formula editor is that window, or null.
OutlineMember *outFindFormulaEditorMember(OutlineMember *root, void *formulaEditor);
// Takes text (ownership passes, an outAllocText or outStrDup block) as the member's formula;
// a text of only blanks, tabs and line ends clears it.
void outApplyEditedFormula(OutlineMember *member, char *text);

#endif
