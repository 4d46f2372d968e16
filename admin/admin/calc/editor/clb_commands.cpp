// The calc editor's commands, owner-drawn toolbar, status help, font choice, pane toggles and
// the per-user settings of section "Dadi Zezadiv"; error stepping and the syntax check.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adm_editor.h"
#include "adm_platform.h"
#include "adm_viewer.h"
#include "clb_editor.h"
#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_substvars.h"
#include "clb_verify.h"
#include "gc_chars.h"
#include "tormaveld_ids.h"

namespace {

// One toolbar button. Either command is set and text is null, or command is 0 and text holds what
// is inserted at the caret.
struct ToolButton {
  int id;
  int x;
  const char* icon;
  int command;       // 0: inserts its text
  const char* text;
};

// The ids run without a gap from 100 to 117, and other code relies on that: WM_CREATE loops over
// them, and the status text is found by the distance from 100. Buttons are 24 wide and 25 apart,
// with 35 between groups, as from 60 to 95.
const ToolButton kButtons[] = {
    {100, 10, "FileOpenIcon", CLB_CMD_OPEN, nullptr},
    {101, 35, "FileSaveIcon", CLB_CMD_SAVE, nullptr},
    {102, 60, "PrintIcon", CLB_CMD_PRINT, nullptr},
    {103, 95, "CutIcon", CLB_CMD_CUT, nullptr},
    {104, 120, "CopyIcon", CLB_CMD_COPY, nullptr},
    {105, 145, "PasteIcon", CLB_CMD_PASTE, nullptr},
    {106, 170, "UndoIcon", CLB_CMD_UNDO, nullptr},
    {107, 205, "EqualIcon", 0, "="},
    {108, 230, "FunctionIcon", CLB_CMD_PASTEFUNCTION, nullptr},
    {109, 255, "AddIcon", 0, "+"},
    {110, 280, "SubIcon", 0, "-"},
    {111, 305, "MultIcon", 0, "*"},
    {112, 330, "DivIcon", 0, "/"},
    {113, 355, "PercentIcon", 0, "%"},
    {114, 380, "CrossdimIcon", 0, "->"},
    {115, 405, "SemiIcon", 0, ";"},
    {116, 440, "SyntaxIcon", CLB_CMD_CHECKSYNTAX, nullptr},
    {117, 475, "OutlineIcon", CLB_CMD_OUTLINE, nullptr},
};

// Null for an id outside the table; each caller tests for it.
const ToolButton* findButton(int id) {
  for (const ToolButton& b : kButtons)
    if (b.id == id) return &b;
  return nullptr;
}

HWND editorOf(HWND toolbar) { return GetParent(toolbar); }

// Paints a button from the outside in: face, black frame, a one-pixel bevel, then the icon. A
// raised button gets white top and left edges and shadowed bottom and right ones. A pressed button
// gets only shadowed top and left edges.
void drawButton(const DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  bool pressed = (item->itemState & ODS_SELECTED) != 0;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  InflateRect(&r, -1, -1);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  // Keeps the DC's own pen so that it can be put back before the shadow pen is deleted; a pen must
  // not be deleted while it is selected.
  HGDIOBJ old = SelectObject(dc, pressed ? shadow : GetStockObject(WHITE_PEN));
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  if (!pressed) {
    SelectObject(dc, shadow);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top);
  }
  SelectObject(dc, old);
  DeleteObject(shadow);
  const ToolButton* b = findButton(static_cast<int>(item->CtlID));
  // The button's parent is the toolbar and the toolbar's parent is the editor, which holds the
  // state with the icon library.
  ClbEditorState* state = clbEditorState(editorOf(GetParent(item->hwndItem)));
  if (b && state) {
    // Loaded without LR_SHARED, so this icon belongs to the call and is destroyed after drawing.
    // Otherwise every repaint would leak one.
    HICON icon = static_cast<HICON>(LoadImageA(static_cast<HINSTANCE>(state->resourceModule), b->icon, IMAGE_ICON,
                                               16, 16, 0));
    // A 16-pixel icon at offset 4 is centred in the 24-pixel button (4 + 16 + 4). When pressed it
    // moves two pixels right and down.
    int shift = pressed ? 2 : 0;
    DrawIconEx(dc, 4 + shift, 4 + shift, icon, 16, 16, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
}

// The buttons' status text while the cursor is over one of them.
LRESULT CALLBACK buttonHelpProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Read before the message is handled, because WM_NCDESTROY removes the property and the original
  // procedure must still receive that last message.
  WNDPROC base = reinterpret_cast<WNDPROC>(GetPropA(wnd, "clbButtonProc"));
  if (msg == WM_MOUSEMOVE) {
    ClbEditorState* state = clbEditorState(editorOf(GetParent(wnd)));
    // The string number follows the button id: button 116 shows CLB_IDS_TOOLBARHELP + 16.
    if (state)
      admSetStatusText(wnd, static_cast<HINSTANCE>(state->resourceModule),
                       CLB_IDS_TOOLBARHELP + GetDlgCtrlID(wnd) - 100);
  } else if (msg == WM_NCDESTROY) {
    RemovePropA(wnd, "clbButtonProc");
  }
  return CallWindowProcA(base, wnd, msg, wp, lp);
}

void makeButton(HWND toolbar, int id) {
  const ToolButton* b = findButton(id);
  if (!b) return;
  HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b->x, 3, 24, 24, toolbar,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), admGetInstance(), nullptr);
  // The original procedure is stored before the new one is installed, since buttonHelpProc looks
  // it up on every message, starting with the first.
  SetPropA(button, "clbButtonProc", reinterpret_cast<HANDLE>(GetWindowLongPtrA(button, GWLP_WNDPROC)));
  SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buttonHelpProc));
}

// GetMenuState returns -1 for an item that is not in the menu. That has to be tested apart,
// because as a bit mask it would look like any state at all.
bool commandOffered(HMENU menu, int command) {
  if (!menu) return false;
  UINT state = GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

// With nothing selected the text goes in at the caret. The FALSE tells the control that this
// replacement cannot be undone.
void replaceSelection(HWND editor, const char* text) {
  SendMessageA(clbEditControl(editor), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

// Title and document name are neighbouring strings: 226 and 227 for a script, 228 and 229 for a
// formula.
void printText(HWND editor, ClbEditorState* state) {
  char title[41] = "", document[41] = "";
  unsigned first = state->formulaMode ? 228 : 226;
  clbLoadString(state, first, title, sizeof title);
  clbLoadString(state, first + 1, document, sizeof document);
  admPrintEditText(editor, clbEditControl(editor), title, document);
}

void chooseFont(HWND editor, ClbEditorState* state) {
  auto* chooser = static_cast<ClbFontChooser*>(state->fontChooser);
  if (!chooser) return;
  chooser->dialog.hwndOwner = editor;
  // Cancelling the dialog, or having no edit font yet, leaves both the stored settings and the
  // display as they were.
  if (!ChooseFontA(&chooser->dialog) || !state->editFont) return;
  clbWriteFontSettings(&chooser->font);
  DeleteObject(static_cast<HFONT>(state->editFont));
  state->editFont = CreateFontIndirectA(&chooser->font);
  HWND edit = clbEditControl(editor);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(state->editFont), TRUE);
  InvalidateRect(edit, nullptr, TRUE);
}

// The menu's check mark is taken as the current state. The mark, the flag in the state and the
// stored setting are then all set to its opposite, and clbLayout runs last so that it works with
// the new flag.
void togglePane(HWND editor, ClbEditorState* state, int command) {
  HMENU menu = static_cast<HMENU>(state->menu);
  bool checked = (GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND) & MF_CHECKED) != 0;
  CheckMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
  // Any command other than CLB_CMD_MEMBERPANE is taken as the toolbar; clbEditorCommand passes
  // just these two.
  uint32_t& flag = command == CLB_CMD_MEMBERPANE ? state->showMemberPane : state->showToolbar;
  flag = checked ? 0 : 1;
  clbWritePaneSettings(state);
  clbLayout(editor);
}

// An MDI child must leave unhandled messages to DefMDIChildProc, while the formula editor uses the
// ordinary default procedure.
LRESULT defaultCommand(HWND editor, const ClbEditorState* state, WPARAM wp, LPARAM lp) {
  return state->formulaMode ? DefWindowProcA(editor, WM_COMMAND, wp, lp)
                            : DefMDIChildProcA(editor, WM_COMMAND, wp, lp);
}

// The caret position in the EDIT control of a byte offset in its text.
int caretOffset(HWND edit, uint32_t position) {
  // Error positions count bytes, whereas EM_SETSEL counts the control's own units, and the two can
  // differ in multi-byte text. If the text cannot be copied, the byte offset is used unchanged.
  char* text = clbCopyEditText(edit);
  if (!text) return static_cast<int>(position);
  size_t units = admEditUnitsOfBytes(edit, text, position);
  memFree(text, "clbcommands", __LINE__);
  return static_cast<int>(units);
}

// Shared by both stepping commands. Without an entry the caret and the focus stay where they are,
// but the message pane is still filled with what clbFormatErrorText gives for null.
void showEntry(HWND editor, ClbEditorState* state, ClbErrorEntry* entry, bool scroll) {
  char text[CLB_PANE_TEXT_SIZE];
  clbFormatErrorText(state, entry, text);
  if (entry) {
    HWND edit = clbEditControl(editor);
    int at = caretOffset(edit, entry->position);
    // Equal start and end place the caret without selecting anything. EM_SETSEL does not scroll,
    // hence the separate EM_SCROLLCARET.
    SendMessageA(edit, EM_SETSEL, at, at);
    if (scroll) SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    SetFocus(edit);
  }
  clbSetMessageText(text, GetDlgItem(editor, CLB_ID_MESSAGE));
}

// Accepts a whole decimal number within low and high, both included. Empty text, trailing
// characters ("12x"), a value too large for long and one out of range all give false, and *out is
// then left untouched.
bool parseNumber(const char* text, int low, int high, int* out) {
  if (!text[0]) return false;
  char* end = nullptr;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (errno || *end || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

LRESULT CALLBACK clbToolbarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* state = static_cast<ClbEditorState*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
      for (int id = 100; id <= 116; ++id) SendMessageA(wnd, CLB_MSG_MAKE_BUTTON, static_cast<WPARAM>(id), 0);
      // The outline button exists only in a script editor, matching CLB_CMD_OUTLINE, which
      // clbEditorCommand does not carry out in formula mode.
      if (state && !state->formulaMode) SendMessageA(wnd, CLB_MSG_MAKE_BUTTON, 117, 0);
      return 0;
    }
    case CLB_MSG_MAKE_BUTTON: makeButton(wnd, static_cast<int>(wp)); return 0;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      // A change of focus alone needs no repaint, because the drawing shows no focus mark.
      if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) drawButton(item);
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) {
        HWND editor = editorOf(wnd);
        // Posted, not sent, so the button finishes its click before the command runs. The focus
        // then returns to the text, where typing goes on.
        PostMessageA(editor, CLB_MSG_TOOLBAR, LOWORD(wp), 0);
        SetFocus(clbEditControl(editor));
      }
      return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// Carries out a toolbar button by id. Text buttons insert directly; the others become the same
// WM_COMMAND that the menu would give, so the menu's state also governs the toolbar.
void clbToolbarCommand(HWND editor, int button) {
  ClbEditorState* state = clbEditorState(editor);
  const ToolButton* b = findButton(button);
  if (!state || !b) return;
  if (!b->command) {
    replaceSelection(editor, b->text);
    return;
  }
  // A command that is grayed, disabled or absent from the menu only beeps.
  if (!commandOffered(static_cast<HMENU>(state->menu), b->command)) {
    clbBeep();
    return;
  }
  // Opening, and saving a script, go two parents up, which for an MDI child is the frame above the
  // MDI client. Saving a formula takes the last branch and ends in clbApplyFormula.
  if (button == 100) {
    PostMessageA(GetParent(GetParent(editor)), WM_COMMAND, b->command, 0);
  } else if (button == 101 && !state->formulaMode) {
    PostMessageA(GetParent(GetParent(editor)), WM_COMMAND, b->command, 0);
  } else {
    PostMessageA(editor, WM_COMMAND, b->command, 0);
  }
}

// Hands the edited formula to the owner window and marks the text as unmodified. In formula mode
// the copied text travels with the message and is not freed here; otherwise it is freed at once.
void clbApplyFormula(HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  HWND edit = clbEditControl(editor);
  char* text = clbCopyEditText(edit);
  if (state && state->formulaMode) {
    // What the member holds from now on, for the check on closing.
    memFree(state->formula, "clbcommands", __LINE__);
    // A copy of its own, because the text itself is given away with the message below. A failed
    // text copy leaves the stored formula null.
    state->formula = text ? memStrDup(text, "clbcommands", __LINE__) : nullptr;
    SendMessageA(static_cast<HWND>(state->ownerWindow), CLB_MSG_FORMULA_APPLIED, reinterpret_cast<WPARAM>(editor),
                 reinterpret_cast<LPARAM>(text));
  } else {
    memFree(text, "clbcommands", __LINE__);
  }
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
}

// A case that returns 0 has handled the command; a break passes it on to defaultCommand. Commands
// that depend on the mode use this to do their work in one mode and leave the other to the default
// procedure.
LRESULT clbEditorCommand(HWND editor, WPARAM wp, LPARAM lp) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return DefMDIChildProcA(editor, WM_COMMAND, wp, lp);
  int id = LOWORD(wp);
  HWND edit = clbEditControl(editor);
  switch (id) {
    case CLB_CMD_SAVE:
      if (!state->formulaMode) break;
      clbApplyFormula(editor);
      return 0;
    case CLB_CMD_CLOSE: PostMessageA(editor, WM_CLOSE, 0, 0); return 0;
    case CLB_CMD_PRINT: printText(editor, state); return 0;
    case CLB_CMD_PRINTSETUP:
    case CLB_CMD_HELPCONTENTS:
    case CLB_CMD_HELPSUPPORT:
    case CLB_CMD_HELPFUNCTIONS:
    case CLB_CMD_HELPCALC:
    case CLB_CMD_HELPREPORT:
    case CLB_CMD_ABOUT:
      // The formula editor posts these to the frame itself, while a script editor leaves them to
      // the default handling.
      if (!state->formulaMode) break;
      PostMessageA(g_hwndFrame, WM_COMMAND, wp, lp);
      return 0;
    case CLB_CMD_DELETE:
      // The undo buffer is emptied first, so that a following undo can bring back only this
      // deletion. Cutting does the same.
      SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
      SendMessageA(edit, WM_CLEAR, 0, 0);
      return 0;
    case CLB_ID_EDIT:
      // The control ran out of memory. Its other notifications are swallowed without action.
      if (HIWORD(wp) == EN_ERRSPACE) clbBeep();
      return 0;
    case CLB_CMD_FIND: clbOpenFindDialog(editor); return 0;
    case CLB_CMD_REPLACE: clbOpenReplaceDialog(editor); return 0;
    case CLB_CMD_OUTLINE:
      if (state->formulaMode) break;
      clbLoadMemberOutline(editor);
      return 0;
    case CLB_CMD_PASTEFUNCTION: clbPasteFunction(editor); return 0;
    case CLB_CMD_SUBSTVAR: clbRunScopeDialog(editor); return 0;
    case CLB_CMD_VERIFY: clbVerifyOnServerCommand(editor); return 0;
    case CLB_CMD_FONT: chooseFont(editor, state); return 0;
    case CLB_CMD_CHECKSYNTAX: clbCheckSyntaxCommand(editor); return 0;
    case CLB_CMD_NEXTERROR: clbShowNextError(editor); return 0;
    case CLB_CMD_PREVERROR: clbShowPreviousError(editor); return 0;
    case CLB_CMD_MEMBERPANE:
    case CLB_CMD_TOOLBAR: togglePane(editor, state, id); return 0;
    case CLB_CMD_COPY: SendMessageA(edit, WM_COPY, 0, 0); return 0;
    case CLB_CMD_CUT:
      SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
      SendMessageA(edit, WM_CUT, 0, 0);
      return 0;
    case CLB_CMD_PASTE: SendMessageA(edit, WM_PASTE, 0, 0); return 0;
    case CLB_CMD_UNDO:
      if (SendMessageA(edit, EM_CANUNDO, 0, 0))
        SendMessageA(edit, EM_UNDO, 0, 0);
      else
        clbBeep();
      return 0;
  }
  return defaultCommand(editor, state, wp, lp);
}

// Chooses the status line text for the highlighted menu item. Items without a case keep 0 and are
// passed on with a null module.
void clbMenuSelect(HWND editor, WPARAM wp, LPARAM lp) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return;
  HINSTANCE lib = static_cast<HINSTANCE>(state->resourceModule);
  UINT flags = HIWORD(wp);
  int item = LOWORD(wp);
  int text = 0;
  // Flags of 0xFFFF with no menu handle mean that the menu was closed. This test has to come
  // first, since 0xFFFF also contains the MF_POPUP bit.
  if ((flags == 0xFFFF && lp == 0) || (flags & MF_SYSMENU)) {
    text = 0;
  } else if (flags & MF_POPUP) {
    // For a popup the low word is a position, not a command id. A maximized MDI child puts its
    // system menu in front and moves the others by one: position 3 then becomes 2 and shows text
    // 248.
    BOOL maximized = FALSE;
    if (!state->formulaMode) SendMessageA(GetParent(editor), WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    int position = item - (maximized ? 1 : 0);
    switch (position) {
      case 2: text = 248; break;
      case 3: text = 203; break;
      case 4: text = 205; break;
      case 5: text = 202; break;
    }
  } else {
    switch (item) {
      case CLB_CMD_DELETE: text = 223; break;
      case CLB_CMD_FIND: text = 224; break;
      case CLB_CMD_REPLACE: text = 225; break;
      case CLB_CMD_OUTLINE: text = 209; break;
      case CLB_CMD_FONT: text = 214; break;
      case CLB_CMD_PASTEFUNCTION: text = 204; break;
      case CLB_CMD_CHECKSYNTAX: text = 206; break;
      case CLB_CMD_NEXTERROR: text = 207; break;
      case CLB_CMD_PREVERROR: text = 208; break;
      case CLB_CMD_VERIFY: text = 282; break;
      case CLB_CMD_MEMBERPANE: text = 249; break;
      case CLB_CMD_TOOLBAR: text = 250; break;
      case CLB_CMD_COPY: text = 221; break;
      case CLB_CMD_CUT: text = 220; break;
      case CLB_CMD_PASTE: text = 222; break;
      case CLB_CMD_UNDO: text = 219; break;
    }
  }
  admSetStatusText(editor, text ? lib : nullptr, text);
}

void clbShowNextError(HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  if (state) showEntry(editor, state, clbStepNextError(state), true);
}

void clbShowPreviousError(HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  if (state) showEntry(editor, state, clbStepPreviousError(state), false);
}

// Returns 0 for a check that ran through, or a nonzero status. *text may be replaced by its
// expanded form, so the caller must free whatever it points to afterwards. The result appears in
// the message pane either way.
int clbCheckSyntax(HWND editor, char** text) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return 1;
  // Findings of the previous check go first; the empty list is what tells success from failure
  // below.
  clbClearErrors(state);
  int status = 1;
  if (text && *text) {
    // The check sees the text as the server will; its findings point into the text as written.
    char* written = memStrDup(*text, "clbcommands", __LINE__);
    ClbExpansionMap map;
    clbExpandVariables(editor, text, &map);
    status = state->formulaMode ? clbCheckFormula(state, *text) : clbCheckScript(state, *text);
    // Must come before anything is shown: the findings refer to the expanded text, while the caret
    // is set in the text as written.
    clbMapErrorPositions(state, map, written);
    memFree(written, "clbcommands", __LINE__);
  }
  // Both conditions are needed, because warnings can be in the list even with status 0.
  if (!state->errorHead && status == 0) {
    char success[CLB_PANE_TEXT_SIZE] = "";
    clbLoadString(state, CLB_IDS_SUCCESS, success, sizeof success);
    clbSetMessageText(success, GetDlgItem(editor, CLB_ID_MESSAGE));
    SetFocus(clbEditControl(editor));
    return status;
  }
  if (!state->errorHead) clbReport(state, ClbMsg::CheckFailed, 1, 1);
  clbShowNextError(editor);
  return status;
}

// Passes the address of its copy because the check may exchange the text, and frees the one left
// at the end.
void clbCheckSyntaxCommand(HWND editor) {
  char* text = clbCopyEditText(clbEditControl(editor));
  clbCheckSyntax(editor, &text);
  memFree(text, "clbcommands", __LINE__);
}

// ---- settings -----------------------------------------------------------------------------

int clbReadSettingString(const char* section, const char* value, const char* def, char* buffer, int size) {
  return admRegGetString(section, value, def, buffer, size);
}

// An absent value reads as empty text and so gives def, just like a malformed or out-of-range one.
// A stored "2" for "ShowToolBar" (0 to 1, default 1) yields 1.
int clbReadSettingNumber(const char* section, const char* value, int def, int low, int high) {
  char text[32] = "";
  clbReadSettingString(section, value, "", text, sizeof text);
  int number = def;
  return parseNumber(text, low, high, &number) ? number : def;
}

int clbWriteSetting(const char* section, const char* value, const char* text) {
  return admRegSetString(section, value, text);
}

void clbReadPaneSettings(ClbEditorState* state) {
  state->showToolbar = static_cast<uint32_t>(clbReadSettingNumber(kClbSettingsSection, "ShowToolBar", 1, 0, 1));
  state->showMemberPane = static_cast<uint32_t>(clbReadSettingNumber(kClbSettingsSection, "ShowMbrList", 1, 0, 1));
}

void clbWritePaneSettings(const ClbEditorState* state) {
  clbWriteSetting(kClbSettingsSection, "ShowToolBar", state->showToolbar ? "1" : "0");
  clbWriteSetting(kClbSettingsSection, "ShowMbrList", state->showMemberPane ? "1" : "0");
}

// Builds the font from the stored values, each with its own default and range. Fields without a
// setting, such as underline and strikeout, stay 0 from the memset.
void clbReadFontSettings(const ClbEditorState* state, LOGFONTA* font) {
  memset(font, 0, sizeof *font);
  char face[LF_FACESIZE] = "", charset[16] = "";
  clbLoadString(state, CLB_IDS_DEFAULTFACE, face, sizeof face);
  clbLoadString(state, CLB_IDS_DEFAULTCHARSET, charset, sizeof charset);
  // A longer face name is cut on a character boundary to fit the font record.
  char stored[256] = "";
  clbReadSettingString(kClbSettingsSection, "FontFace", face, stored, sizeof stored);
  size_t at = 0;
  while (stored[at]) {
    size_t n = gcCharLen(stored + at);
    // LF_FACESIZE is 32, so 31 bytes remain for the name. A two-byte character starting at offset
    // 30 would end at 32 and is dropped whole, leaving 30 bytes.
    if (at + n > LF_FACESIZE - 1) break;
    at += n;
  }
  memcpy(font->lfFaceName, stored, at);
  font->lfFaceName[at] = '\0';
  const char* s = kClbSettingsSection;
  // A negative height asks for the character height without internal leading, a positive one for
  // the cell height.
  font->lfHeight = clbReadSettingNumber(s, "FontHeight", -13, -1000, 1000);
  font->lfWidth = clbReadSettingNumber(s, "FontWidth", 0, 0, 1000);
  font->lfWeight = clbReadSettingNumber(s, "FontWeight", 400, 0, 1000);
  font->lfItalic = static_cast<BYTE>(clbReadSettingNumber(s, "FontItalic", 0, 0, 1));
  font->lfOutPrecision = static_cast<BYTE>(clbReadSettingNumber(s, "FontOutPrec", 3, 0, 255));
  font->lfClipPrecision = static_cast<BYTE>(clbReadSettingNumber(s, "FontClipPrec", 2, 0, 255));
  font->lfPitchAndFamily = static_cast<BYTE>(clbReadSettingNumber(s, "FontPitch", 34, 0, 255));
  int defaultCharset = 0;
  // A default character set string that is not a number from 0 to 255 counts as 0.
  if (!parseNumber(charset, 0, 255, &defaultCharset)) defaultCharset = 0;
  font->lfCharSet = static_cast<BYTE>(clbReadSettingNumber(s, "FontCharSet", defaultCharset, 0, 255));
}

// Writes the same value names that clbReadFontSettings reads. A field added to one must be added
// to the other, or it is lost on the next start.
void clbWriteFontSettings(const LOGFONTA* font) {
  const char* s = kClbSettingsSection;
  char text[16];
  // All numbers share one buffer, which works because each is written out before the next is
  // formatted. Sixteen bytes hold any 32-bit int with sign and terminator.
  auto put = [&](const char* name, int value) {
    snprintf(text, sizeof text, "%d", value);
    clbWriteSetting(s, name, text);
  };
  clbWriteSetting(s, "FontFace", font->lfFaceName);
  put("FontHeight", font->lfHeight);
  put("FontWidth", font->lfWidth);
  put("FontWeight", font->lfWeight);
  put("FontItalic", font->lfItalic);
  put("FontOutPrec", font->lfOutPrecision);
  put("FontClipPrec", font->lfClipPrecision);
  put("FontPitch", font->lfPitchAndFamily);
  put("FontCharSet", font->lfCharSet);
}
