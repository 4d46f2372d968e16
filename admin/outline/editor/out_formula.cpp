// The Formula command: a member's formula opens in the calc editor's formula window, one
// window per member; and the procedure of the editor's hidden data windows.
#include "out_cmd.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_verify.h"

void outEditMemberFormula(HWND draw, OutlineMember *member, const char *formula) {
  auto *doc = reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0));
  if (!doc || !member) return;
  HWND open = static_cast<HWND>(member->formulaEditor);
  if (open && IsWindow(open)) {
    ShowWindow(open, IsIconic(open) ? SW_RESTORE : SW_SHOW);
    SetFocus(open);
    return;
  }
  member->formulaEditor = nullptr;
  FormulaEditRequest request = {};
  request.memberName = member->name;
  request.formula = formula;
  request.caseSensitiveNames = doc->caseSensitive;
  request.aliasTableCount = doc->aliasTables.count;
  HWND outline = GetParent(draw);
  // The calc editor leaves the field null when it cannot open, so the next request tries again.
  HWND opened = nullptr;
  outCmdApi().openFormulaEditor(outline, outline, &request, &opened);
  member->formulaEditor = opened;
}

void outFormulaCommand(HWND draw, OutlineDocument *doc, UINT) {
  OutlineMember *s = doc->selection ? doc->selection->member : nullptr;
  if (s) outEditMemberFormula(draw, s, s->formula);
}

LRESULT CALLBACK outDataWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(wnd, msg, wp, lp); }
