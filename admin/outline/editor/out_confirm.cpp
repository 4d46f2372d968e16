// The outline editor's questions before destructive or structural changes and the greying
// of its menus while a name is edited in place.
#include "out_confirm.h"

#include "adm_main.h"
#include "out_attr.h"
#include "out_attrtest.h"
#include "out_model.h"
#include "out_open.h"

namespace {

// Puts Yes/No questions before changes to the outline, greys the menus during a name edit and
// turns toolbar presses into commands. Most questions pass through confirm, which looks at the
// option, and then ask, which loads the texts from the document's resource library, shows the box
// and restores the focus. Rename and the attribute order check make their own tests and call ask
// directly. The functions take the document from the draw window's extra bytes or from the caller.
enum { kAsk, kAlways };
// These values index the document's confirmOptions, so they must follow the order of that array.
enum { kConfirmRename = 0, kConfirmDelete = 1, kConfirmAdd = 2, kConfirmMove = 3 };

OutlineDocument *docOf(HWND draw) {
  return draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)) : nullptr;
}

// Yes/No over owner with the texts of the resource library; the focus goes back to the edit
// box while it is open (it is kept, hidden, between edits), else to the draw window.
int ask(HWND draw, HWND owner, OutlineDocument *doc, UINT text, UINT caption) {
  HINSTANCE lib = static_cast<HINSTANCE>(doc->resourceLibrary);
  // Longer texts are cut to 100 and 30 characters; a string the library lacks shows as empty text.
  char body[101] = "", title[31] = "";
  LoadStringA(lib, text, body, sizeof body);
  LoadStringA(lib, caption, title, sizeof title);
  int answer = MessageBoxA(owner, body, title, MB_YESNO | MB_ICONQUESTION);
  HWND box = doc->editor ? doc->editor->editBox : nullptr;
  SetFocus(box && IsWindowVisible(box) ? box : draw);
  // A box that could not be shown returns 0, which counts as No.
  return answer == IDYES;
}

// option: the confirm option that switches the question off, or -1 for always asked.
int confirm(HWND draw, int option, UINT text, UINT caption) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return 1;
  // outConfirmDelete passes 1 and is silenced by that entry; a caller passing -1 skips the lookup
  // and always reaches the question.
  if (option >= 0 && !doc->confirmOptions[option]) return 1;
  return ask(draw, draw, doc, text, caption);
}

const char *libraryString(uint32_t id, void *context) {
  // One buffer serves every call, so a caller must use or copy the text before asking for the
  // next. A null library gives an empty string.
  static char text[256];
  text[0] = 0;
  if (context) LoadStringA(static_cast<HINSTANCE>(context), id, text, sizeof text);
  return text;
}

}  // namespace

int outConfirmDelete(HWND draw) { return confirm(draw, kConfirmDelete, 33, 34); }
int outConfirmDeleteAssociations(HWND draw) { return confirm(draw, -1, 400, 34); }
// Cut shares the delete option: switching off that question silences this one too.
int outConfirmCut(HWND draw) { return confirm(draw, kConfirmDelete, 41, 42); }
int outConfirmCutAssociations(HWND draw) { return confirm(draw, -1, 399, 42); }
int outConfirmAdd(HWND draw) { return confirm(draw, kConfirmAdd, 37, 38); }
int outConfirmMove(HWND draw) { return confirm(draw, kConfirmMove, 39, 40); }
int outConfirmMoveAssociations(HWND draw) { return confirm(draw, -1, 401, 40); }
int outConfirmAttrTypeChange(HWND draw) { return confirm(draw, -1, 372, 370); }

int outConfirmRename(HWND draw, HWND owner, const char *oldName, const char *newName) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->confirmOptions[kConfirmRename]) return 1;
  // Null names compare as empty ones, and an unchanged name is accepted without a question.
  if (outCompareNames(oldName ? oldName : "", newName ? newName : "", (int)doc->caseSensitive) == 0) return 1;
  return ask(draw, owner ? owner : draw, doc, 35, 36);
}

int outConfirmDimTypeChange(HWND draw, uint32_t oldType, uint32_t newType) {
  const uint32_t attribute = OUT_DIM_ATTRIBUTE;
  if (oldType == newType || (oldType != attribute && newType != attribute)) return 1;
  // Text 369 is for leaving the attribute type, 371 for entering it.
  return confirm(draw, -1, oldType == attribute ? 369 : 371, 370);
}

void outEnableEditorMenus(HWND draw, int enable) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return;
  HWND frame = doc->editor ? doc->editor->frame : GetParent(draw);
  if (HMENU menu = static_cast<HMENU>(doc->menu)) {
    // With 8 items, greying under a maximized frame covers positions 1 to 6, while enabling covers
    // 0 to 7 and so reaches whatever was greyed. An empty menu gives last -1 and no pass.
    int count = GetMenuItemCount(menu), first = 0, last = count - 1;
    // A maximized child puts its system menu first and its buttons last: those stay usable.
    if (!enable && frame && IsZoomed(frame)) first = 1, last = count - 2;
    for (int i = first; i <= last; i++) EnableMenuItem(menu, i, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
    // Changes to top-level items do not show until the bar is redrawn.
    if (g_hwndFrame) DrawMenuBar(g_hwndFrame);
  }
  if (frame)
    if (HWND toolbar = GetDlgItem(frame, OUT_TOOLBAR_ID)) EnableWindow(toolbar, enable ? TRUE : FALSE);
}

void outInitAttrNamingStrings(OutlineDocument *doc) {
  if (doc) outInitAttrNamingStringsFrom(doc, libraryString, doc->resourceLibrary);
}

int outEnsureBooleanMembers(OutlineMember *dimension, OutlineDocument *doc) {
  return doc ? outEnsureBooleanMembers(dimension, doc, libraryString, doc->resourceLibrary) : OUT_ATTR_ERR_SEMANTIC;
}

int outCheckAttrDimOrder(HWND draw, OutlineDocument *doc) {
  // Tested before asking, so an outline already in order brings up no question.
  if (!doc || !outAttrDimensionBeforeStandard(doc->root)) return 0;
  if (!ask(draw, draw, doc, 404, 405)) return 0;
  outMoveAttrDimensionsLast(doc);
  outRefreshDrawWindow(draw);
  return 1;
}

void outRunToolButton(HWND draw, UINT button) {
  static const UINT kCommands[17] = {6,     7,     57635, 57634, 57637, 315, 27,  57643, 312,
                                     313,   316,   317,   310,   311,   370, 371, 16};
  OutlineDocument *doc = docOf(draw);
  // The range check also guards the 17-entry table: button 102 reads entry 2, command 57635, and
  // 116 reads entry 16, command 16.
  if (!doc || button < 100 || button > 116) return;
  const UINT id = kCommands[button - 100];
  if (button <= 101) {
    if (g_hwndFrame) PostMessageA(g_hwndFrame, WM_COMMAND, id, 0);
    return;
  }
  HMENU menu = static_cast<HMENU>(doc->menu);
  // Zero means enabled and unchecked. A greyed or checked item gives other bits and a missing one
  // gives -1, so these all beep.
  if (!menu || GetMenuState(menu, id, MF_BYCOMMAND) != 0) {
    MessageBeep(0);
    return;
  }
  PostMessageA(draw, WM_COMMAND, id, 0);
}
