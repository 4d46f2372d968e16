// "qORMDIOutline": the outline editor's MDI child around its draw window (and, when they land,
// toolbar and property bar); it answers the messages other editors send an outline.
#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_platform.h"
#include "out_clip_win.h"
#include "out_edit.h"
#include "out_editmsg.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_verify_win.h"
#include "out_walk.h"
#include "resources/wembrick_ids.h"

namespace {

// Bar height is in pixels. The popup number is a zero-based position in the outline's menu, used
// to find the Window menu.
const int kBarHeight = 32, kWindowPopup = 6, kCurrencyText = 248, kRenameStatusText = 8;
const int kOutlinePopupText = 65, kOptionsPopupText = 155;

OutlineDocument *docOf(HWND wnd) { return outGetEditorDocument(wnd); }
HWND drawOf(HWND wnd) { return GetDlgItem(wnd, OUT_DRAW_WINDOW_ID); }
HINSTANCE libOf(OutlineDocument *doc) { return doc ? static_cast<HINSTANCE>(doc->resourceLibrary) : nullptr; }

// Commands the draw window carries out; the others get the default MDI handling.
bool isDrawCommand(UINT id) {
  // Both ends of a range are included. Id 314 lies between 310-313 and 315-317, so it goes to the
  // default MDI procedure. A new draw command has to be added here, or its menu item never reaches
  // the draw window.
  static const struct {
    UINT first, last;
  } kRanges[] = {{16, 16},   {27, 29},   {300, 302}, {310, 313}, {315, 317}, {330, 337},     {350, 352},
                 {355, 357}, {360, 371}, {374, 376}, {401, 408}, {500, 501}, {57634, 57635}, {57637, 57637},
                 {57643, 57643}};
  for (const auto &r : kRanges)
    if (id >= r.first && id <= r.last) return true;
  return false;
}

int statusTextOf(UINT id) {
  // An id without an entry yields 0, which clears the status bar. Commands 375 and 401, for
  // example, are draw commands without a text.
  static const struct {
    UINT id;
    int text;
  } kTexts[] = {{27, 153},    {28, 158},    {29, 159},   {300, 129},   {301, 128}, {302, 167}, {310, 49},
                {311, 50},    {312, 47},    {313, 48},   {315, 46},    {316, 51},  {317, 225}, {330, 52},
                {331, 53},    {332, 54},    {333, 55},   {334, 56},    {335, 130}, {336, 131}, {337, 346},
                {350, 63},    {351, 64},    {355, 192},  {356, 157},   {357, 360}, {360, 57},  {361, 58},
                {362, 59},    {363, 60},    {364, 132},  {365, 134},   {366, 135}, {367, 137}, {368, 136},
                {369, 133},   {370, 61},    {371, 62},   {374, 230},   {376, 347}, {57634, 152},
                {57635, 151}, {57637, 45},  {57643, 154}};
  for (const auto &t : kTexts)
    if (t.id == id) return t.text;
  return 0;
}

void setAccelerators(OutlineDocument *doc) {
  // Edit mode 3 means the in-place box is open. Its keystrokes must arrive as typed text, so no
  // accelerator table may turn them into commands.
  if (doc && doc->editMode == 3) admSetAccelerator(nullptr);
  else admSetAccelerator(LoadAcceleratorsA(libOf(doc), "OUTLINEACCELERATORS"));
}

LRESULT onCreate(HWND wnd, const CREATESTRUCTA *create) {
  // For an MDI child the create parameter points to an MDICREATESTRUCT, and its lParam carries the
  // document passed in by the opener.
  const auto *mdi = static_cast<const MDICREATESTRUCTA *>(create->lpCreateParams);
  auto *doc = reinterpret_cast<OutlineDocument *>(mdi ? mdi->lParam : 0);
  HINSTANCE inst = create->hInstance;
  HWND draw = CreateWindowExA(0, OUT_DRAW_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                              0, 0, 0, 0, wnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(OUT_DRAW_WINDOW_ID)), inst, doc);
  // Returning -1 makes Windows abandon the creation, and the opener sees no frame. The window
  // enters the open table below this point, so a failed one is never listed.
  if (!draw) return -1;
  CreateWindowExA(0, OUT_TOOLBAR_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, 0, 0, wnd,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(OUT_TOOLBAR_ID)), inst, nullptr);
  CreateWindowExA(0, OUT_ATTRBAR_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, 0, 0, wnd,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(OUT_ATTRBAR_ID)), inst, nullptr);
  // The editing hooks find the frame through this field for message boxes and the modified mark.
  if (doc && doc->editor) doc->editor->frame = wnd;
  outEditorOpened(wnd);
  return 0;
}

// Toolbar, property bar and the draw window top-down over the client width.
void outLayoutChildren(HWND wnd) {
  OutlineDocument *doc = docOf(wnd);
  RECT rc;
  GetClientRect(wnd, &rc);
  // A bar that is switched off gets height 0 instead of being hidden, so the rest of the layout
  // needs no special case.
  int toolbar = doc && doc->viewOptions[0] ? kBarHeight : 0, attrbar = doc && doc->viewOptions[1] ? kBarHeight : 0;
  MoveWindow(GetDlgItem(wnd, OUT_TOOLBAR_ID), 0, 0, rc.right, toolbar, TRUE);
  MoveWindow(GetDlgItem(wnd, OUT_ATTRBAR_ID), 0, toolbar, rc.right, attrbar, TRUE);
  // With both bars shown and a client height of 600 the draw window starts at 64 and is 536 high.
  // At a height of 40 the remainder would be -24, so it is set to 0.
  MoveWindow(drawOf(wnd), 0, toolbar + attrbar, rc.right, rc.bottom - toolbar - attrbar > 0 ? rc.bottom - toolbar - attrbar : 0, TRUE);
}

void onSetFocus(HWND wnd) {
  OutlineDocument *doc = docOf(wnd);
  if (!doc) return;
  if (HMENU menu = static_cast<HMENU>(doc->menu)) {
    // Pasting needs clipboard data and one member to paste at; never beside the root.
    bool one = outCanPaste() && doc->selectionCount == 1 && doc->selection;
    EnableMenuItem(menu, OUT_CMD_PASTE_CHILD, MF_BYCOMMAND | (one ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, OUT_CMD_PASTE_SIBLING,
                   MF_BYCOMMAND | (one && doc->selection->member != doc->root ? MF_ENABLED : MF_GRAYED));
  }
  setAccelerators(doc);
  // While a name is being edited the focus goes back to the edit box, so typing can continue after
  // a switch to another window.
  if (doc->editMode == 3 && doc->editor && doc->editor->editBox) SetFocus(doc->editor->editBox);
  else SetFocus(drawOf(wnd));
}

void onActivate(HWND wnd, HWND activated) {
  OutlineDocument *doc = docOf(wnd);
  // Windows sends WM_MDIACTIVATE to the child losing activation first and then to the one gaining
  // it. When changing between two outlines, the initial menu set by the first is therefore
  // replaced by the second's own menu.
  if (activated == wnd && doc && doc->menu) {
    HMENU menu = static_cast<HMENU>(doc->menu);
    SendMessageA(GetParent(wnd), WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                 reinterpret_cast<LPARAM>(GetSubMenu(menu, kWindowPopup)));
    setAccelerators(doc);
    // A menu set through WM_MDISETMENU is not drawn until the menu bar is redrawn.
    DrawMenuBar(g_hwndFrame);
  } else if (activated != wnd) {
    admSetInitialMenu(wnd);
    admSetAccelerator(nullptr);
  }
}

// Every open formula editor of the tree, depth-first: a non-zero answer keeps the outline.
bool formulaEditorsKeepOpen(HWND wnd, OutlineDocument *doc) {
  // The walk stops at the first refusal, so later formula editors are not asked. IsWindow skips
  // handles whose window is already gone.
  for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root))
    if (m->formulaEditor && IsWindow(static_cast<HWND>(m->formulaEditor)) &&
        SendMessageA(static_cast<HWND>(m->formulaEditor), OUTM_QUERYCLOSE, reinterpret_cast<WPARAM>(wnd), 0) != 0)
      return true;
  return false;
}

LRESULT onClose(HWND wnd, UINT msg) {
  OutlineDocument *doc = docOf(wnd);
  if (doc) {
    // The open name box is cancelled first, which also takes out a new member not yet named, so
    // the save question below concerns a settled tree.
    if (doc->editMode == 3) SendMessageA(drawOf(wnd), OUTM_CANCELEDIT, 0, 0);
    // Formula editors are asked before the question about saving. Returning 0 keeps the window on
    // WM_CLOSE and refuses the end of the session on WM_QUERYENDSESSION.
    if (formulaEditorsKeepOpen(wnd, doc)) return 0;
    if (admQuerySaveChanges(wnd) != 0) return 0;
  }
  // The session may still be kept alive by another program, so the window agrees here but is not
  // closed.
  if (msg == WM_QUERYENDSESSION) return 1;
  admCloseMdiChild(wnd);
  return 0;
}

void onDestroy(HWND wnd) {
  AdmWaitCursor wait;
  OutlineDocument *doc = docOf(wnd);
  // The frame must not keep a menu the draw window is about to destroy.
  if (doc && doc->menu && g_hwndFrame && GetMenu(g_hwndFrame) == static_cast<HMENU>(doc->menu)) {
    admSetInitialMenu(wnd);
    admSetAccelerator(nullptr);
  }
  // The document goes away with the draw window, so the menu test comes before this and the bars
  // are destroyed ahead of it. The open table is updated last, which keeps the editing hooks
  // installed while the children are torn down.
  DestroyWindow(GetDlgItem(wnd, OUT_TOOLBAR_ID));
  DestroyWindow(GetDlgItem(wnd, OUT_ATTRBAR_ID));
  DestroyWindow(drawOf(wnd));
  outEditorClosed(wnd);
}

void onMenuSelect(HWND wnd, WPARAM wp, LPARAM lp) {
  OutlineDocument *doc = docOf(wnd);
  if (!doc) return;
  UINT item = LOWORD(wp), flags = HIWORD(wp);
  int text = 0;
  // Flags of 0xFFFF with a null menu handle are how Windows reports that the menu was closed; the
  // status text is then cleared.
  if (flags == 0xFFFF && !lp) text = 0;
  else if (flags & MF_POPUP) {
    // For a popup the item is a position, not an id. A maximized child puts its system menu in
    // front of the frame's menu, so the outline popup moves from position 3 to 4 and the options
    // popup from 4 to 5.
    int shift = IsZoomed(wnd) ? 1 : 0;
    if ((int)item == 3 + shift) text = kOutlinePopupText;
    else if ((int)item == 4 + shift) text = kOptionsPopupText;
  } else {
    text = statusTextOf(item);
  }
  admSetStatusText(nullptr, text ? libOf(doc) : nullptr, text);
}

void onCurrencyOutline(HWND wnd, WPARAM caseFlag, OutlineMember *root) {
  OutlineDocument *doc = docOf(wnd);
  if (!doc || !root) return;
  // The selection points at members of the old tree, so it is emptied before they are freed. From
  // here on the document owns the new root.
  outClearSelection(doc);
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = root;
  doc->outlineType = 1;
  doc->caseSensitive = caseFlag ? 1 : 0;
  if (doc->menu)
    CheckMenuItem(static_cast<HMENU>(doc->menu), OUT_CMD_CASE_SENSITIVE,
                  MF_BYCOMMAND | (doc->caseSensitive ? MF_CHECKED : MF_UNCHECKED));
  // An undo record taken from the old tree would refer to members that no longer exist.
  outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
  outRefreshDrawWindow(drawOf(wnd));
  char title[400] = "";
  GetWindowTextA(wnd, title, sizeof title);
  char currency[100] = "";
  LoadStringA(libOf(doc), kCurrencyText, currency, sizeof currency);
  // Adds the same suffix string that the opener puts in the title of an outline of type 1.
  std::string text = std::string(title) + currency;
  SetWindowTextA(wnd, text.c_str());
}

void onFormulaClosed(HWND wnd, HWND formulaEditor) {
  OutlineDocument *doc = docOf(wnd);
  if (!doc) return;
  // Clearing the link keeps the member from pointing at a closed window, which the close query and
  // the formula lookups would otherwise still find.
  if (OutlineMember *m = outFindFormulaEditorMember(doc->root, formulaEditor)) m->formulaEditor = nullptr;
  setAccelerators(doc);
}

void onFormulaApplied(HWND wnd, HWND formulaEditor, char *text) {
  OutlineDocument *doc = docOf(wnd);
  // The sender's buffer comes from memAlloc, while outline texts use outStrDup and outFree. The
  // text is copied into outline memory and the original released at once, whichever way the
  // function ends.
  char *copy = text ? outStrDup(text) : nullptr;
  memFree(text, "outmdi", __LINE__);
  OutlineMember *m = doc ? outFindFormulaEditorMember(doc->root, formulaEditor) : nullptr;
  // No member has this formula editor, so the copy has no owner and is dropped without marking the
  // outline as modified.
  if (!m) {
    outFree(copy);
    return;
  }
  outSetModified(wnd, OUT_MODIFIED_PROPERTY);
  outApplyEditedFormula(m, copy);
  InvalidateRect(drawOf(wnd), nullptr, TRUE);
}

// A text of at least the fixed size, longer when the combination needs it.
LRESULT onGetCombination(HWND wnd) {
  std::string text = outSelectedCombination(docOf(wnd));
  // Room for the terminating null is counted: a text of 100 characters gets the fixed 32000 bytes,
  // one of 40000 characters gets 40001.
  size_t size = text.size() + 1 > (size_t)OUT_COMBINATION_BUFFER ? text.size() + 1 : (size_t)OUT_COMBINATION_BUFFER;
  char *buffer = static_cast<char *>(memAlloc(size, "outmdi", __LINE__));
  // A result of 0 tells the sender that there is no buffer to read or free.
  if (!buffer) return 0;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return reinterpret_cast<LRESULT>(buffer);
}

void onGetMinMaxInfo(MINMAXINFO *info) {
  // Sets the minimum height alone; the minimum width keeps the value Windows filled in.
  info->ptMinTrackSize.y = GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYCAPTION) + 33;
}

}  // namespace

const char *outGetEditedFormula(HWND editor, HWND formulaEditor) {
  OutlineDocument *doc = docOf(editor);
  OutlineMember *m = doc ? outFindFormulaEditorMember(doc->root, formulaEditor) : nullptr;
  // This is the member's own text, not a copy, so the caller must not free it or keep it beyond
  // the next change of the formula.
  return m ? m->formula : nullptr;
}

int outFillAliasTableCombo(OutlineDocument *doc, HWND combo) {
  if (!doc) return 1;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The names are added in table order because listTable is used below as the combo index. That
  // holds as long as the combo box does not sort its entries. A listTable of -1 leaves nothing
  // selected.
  for (uint32_t t = 0; t < doc->aliasTables.count; t++)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(doc->aliasTables.names[t]));
  if (doc->aliasTables.listTable != -1) SendMessageA(combo, CB_SETCURSEL, doc->aliasTables.listTable, 0);
  return 0;
}

LRESULT CALLBACK outMdiWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return onCreate(wnd, reinterpret_cast<const CREATESTRUCTA *>(lp));
    case WM_SIZE:
      // Minimizing and WM_SIZE with SIZE_MAXHIDE leave the children as they are. The message goes
      // on to DefMDIChildProcA in every case, since the MDI system relies on it to track maximized
      // children.
      if (wp != SIZE_MINIMIZED && wp != SIZE_MAXHIDE) outLayoutChildren(wnd);
      break;
    case WM_SETFOCUS: onSetFocus(wnd); return 0;
    case WM_MDIACTIVATE: onActivate(wnd, reinterpret_cast<HWND>(lp)); return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION: return onClose(wnd, msg);
    case WM_DESTROY: onDestroy(wnd); break;
    // Reports the background as erased; the children fill the client area, and erasing beneath
    // them would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      // Pointer movement over the window refreshes the status bar: the rename hint while a name is
      // edited, otherwise nothing.
      if (OutlineDocument *doc = docOf(wnd))
        admSetStatusText(nullptr, doc->editMode == 3 ? libOf(doc) : nullptr, doc->editMode == 3 ? (int)kRenameStatusText : 0);
      break;
    case WM_GETMINMAXINFO: onGetMinMaxInfo(reinterpret_cast<MINMAXINFO *>(lp)); return 0;
    case WM_CHAR: PostMessageA(drawOf(wnd), msg, wp, lp); return 0;
    case WM_COMMAND:
      if (isDrawCommand(LOWORD(wp))) {
        // Posted, so the command runs after the menu or toolbar has finished handling the click.
        // Notifications from the bars carry their ids 100 and 101, which lie outside the command
        // ranges and take the default path.
        PostMessageA(drawOf(wnd), msg, wp, lp);
        return 0;
      }
      break;
    case WM_MENUSELECT: onMenuSelect(wnd, wp, lp); break;
    case OUTM_CURRENCYOUTLINE: onCurrencyOutline(wnd, wp, reinterpret_cast<OutlineMember *>(lp)); return 0;
    case OUTM_FORMULACLOSED: onFormulaClosed(wnd, reinterpret_cast<HWND>(wp)); return 0;
    case OUTM_FORMULAAPPLIED: onFormulaApplied(wnd, reinterpret_cast<HWND>(wp), reinterpret_cast<char *>(lp)); return 0;
    case OUTM_GETCOMBINATION: return onGetCombination(wnd);
  }
  return DefMDIChildProcA(wnd, msg, wp, lp);
}
