// The Find and Replace dialogs' hooks: which member texts are searched, the alias table
// chosen, and the Replace button enabled only after a successful Find Next.
#include "out_search_win.h"

#include <string.h>

#include <string>

#include "adm_platform.h"

namespace {

// The dialogs are modeless and share an OutlineSearchState with the editor, which each hook finds
// through a window property set at WM_INITDIALOG and removed on Cancel. When a button is clicked
// the hook copies the options into that state first, and only then lets the common dialog notify
// its owner. Whether Replace may be used depends on the state's found flag, which is known only
// after the search has run, so the hook posts itself a registered message and looks at the flag
// when that arrives.
UINT g_checkReplaceMsg = 0;

// Registered on first use and then kept. If registration fails the value stays 0 and the next call
// tries again.
UINT checkReplaceMessage() {
  if (!g_checkReplaceMsg) g_checkReplaceMsg = RegisterWindowMessageA(OUT_CHECK_REPLACE_MSG);
  return g_checkReplaceMsg;
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void enable(HWND dialog, int id, bool on) {
  if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on ? TRUE : FALSE);
}

bool hasFindText(HWND dialog) {
  HWND edit = GetDlgItem(dialog, OUT_SRCH_FIND_WHAT);
  return edit && GetWindowTextLengthA(edit) > 0;
}

// 105-108 follow the alias box; the table list only with "single table" chosen.
void updateAliasControls(HWND dialog) {
  const bool aliases = checked(dialog, OUT_SRCH_ALIASES);
  enable(dialog, OUT_SRCH_ALIAS_GROUP, aliases);
  enable(dialog, OUT_SRCH_ALL_TABLES, aliases);
  enable(dialog, OUT_SRCH_ONE_TABLE, aliases);
  // The table list needs both conditions, so this has to be worked out again when either the alias
  // box or a radio button changes.
  enable(dialog, OUT_SRCH_TABLE, aliases && checked(dialog, OUT_SRCH_ONE_TABLE));
}

void updateFindButtons(HWND dialog, OutlineSearchState* st, bool replace) {
  const bool text = hasFindText(dialog);
  enable(dialog, IDOK, text);
  if (!replace) return;
  enable(dialog, OUT_SRCH_REPLACE_ALL, text);
  // A null state keeps Replace disabled whatever the find text is.
  enable(dialog, OUT_SRCH_REPLACE, text && st && st->found);
}

// Gives an empty string for id 0 or a string that cannot be loaded, so callers need no check.
std::string libraryString(OutlineSearchState* st, UINT id) {
  char text[512] = "";
  HINSTANCE lib = static_cast<HINSTANCE>(st && st->doc ? st->doc->resourceLibrary : nullptr);
  if (id && LoadStringA(lib, id, text, sizeof text) <= 0) text[0] = 0;
  return text;
}

HWND ownerOf(OutlineSearchState* st) {
  return static_cast<HWND>(st->dialog ? st->dialog : st->drawWindow);
}

int askBox(OutlineSearchState* st, uint32_t stringId, uint32_t captionId) {
  HWND dialog = static_cast<HWND>(st->dialog);
  // Disabled while the question is open and enabled again by hand afterwards, so the dialog cannot
  // start another search meanwhile.
  if (dialog) EnableWindow(dialog, FALSE);
  const int answer = MessageBoxA(ownerOf(st), libraryString(st, stringId).c_str(),
                                 libraryString(st, captionId).c_str(), MB_YESNO | MB_ICONQUESTION);
  if (dialog) EnableWindow(dialog, TRUE);
  return answer == IDYES;
}

void messageBox(OutlineSearchState* st, uint32_t stringId, uint32_t captionId, uint32_t style,
                const char* argument) {
  std::string text = libraryString(st, stringId);
  // Only the first "%s" is replaced, as plain text. Percent signs in the argument or elsewhere in
  // the string are therefore never taken for formats.
  const size_t at = argument ? text.find("%s") : std::string::npos;
  if (at != std::string::npos) text.replace(at, 2, argument);
  MessageBoxA(ownerOf(st), text.c_str(), libraryString(st, captionId).c_str(), MB_OK | style);
}

void focusDialog(OutlineSearchState* st) {
  if (st->dialog) SetFocus(static_cast<HWND>(st->dialog));
}

// Both hooks: 0 lets the common dialog go on with the message.
UINT_PTR onInitDialog(HWND dialog, LPARAM lp, bool replace) {
  FINDREPLACEA* block = reinterpret_cast<FINDREPLACEA*>(lp);
  // The state travels in lCustData, where outCreateSearchDialog put it.
  OutlineSearchState* st = block ? reinterpret_cast<OutlineSearchState*>(block->lCustData) : nullptr;
  if (st) {
    st->dialog = dialog;
    // Later messages carry no FINDREPLACE block, so without this property onCommand and the
    // recheck would have no state.
    outSetSearchProp(dialog, st);
    outInitSearchOptions(dialog, st);
  }
  // Passes no state on purpose of the rule that Replace starts disabled: a found flag left from an
  // earlier search must not enable it.
  updateFindButtons(dialog, nullptr, replace);
  if (replace) {
    enable(dialog, OUT_SRCH_REPLACE, false);
    checkReplaceMessage();
  }
  // The function pointer may be null, in which case the dialog keeps its normal look.
  if (admPlatform().Ctl3dSubclassDlgEx) admPlatform().Ctl3dSubclassDlgEx(dialog, 0xFFFF);
  return TRUE;
}

UINT_PTR onCommand(HWND dialog, WPARAM wp, bool replace) {
  OutlineSearchState* st = outGetSearchProp(dialog);
  const int id = LOWORD(wp), code = HIWORD(wp);
  switch (id) {
    case IDOK:
    case OUT_SRCH_REPLACE:
    case OUT_SRCH_REPLACE_ALL:
      if (code == BN_CLICKED && st) {
        // The hook sees the click before the common dialog does, so the editor finds the current
        // options in the state when it is notified.
        outReadSearchOptions(dialog, st);
        // Checked again once the editor has run the command: after a find, and after a
        // Replace All that leaves nothing found.
        if (replace) PostMessageA(dialog, checkReplaceMessage(), 0, 0);
      }
      return 0;
    case OUT_SRCH_FIND_WHAT:
      if (code != EN_CHANGE) return 0;
      updateFindButtons(dialog, st, replace);
      return 1;  // the buttons are ours to enable: the common dialog would enable Replace too
    case OUT_SRCH_ALIASES:
    case OUT_SRCH_ALL_TABLES:
    case OUT_SRCH_ONE_TABLE:
      if (code == BN_CLICKED) updateAliasControls(dialog);
      return 0;
    case IDCANCEL:
      if (code == BN_CLICKED) {
        // Cleared only if the state still points to this dialog, so closing an old one does not
        // lose the handle of a newer one.
        if (st && st->dialog == dialog) st->dialog = nullptr;
        outRemoveSearchProp(dialog);
      }
      return 0;
  }
  return 0;
}

UINT_PTR searchHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp, bool replace) {
  // The last test matters when registration failed: the message number is then 0, and a WM_NULL
  // would otherwise pass for the recheck.
  if (replace && msg == checkReplaceMessage() && msg) {
    OutlineSearchState* st = outGetSearchProp(dialog);
    enable(dialog, OUT_SRCH_REPLACE, st && st->found && hasFindText(dialog));
    return 1;
  }
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dialog, lp, replace);
    case WM_COMMAND: return onCommand(dialog, wp, replace);
    case WM_SETFOCUS:
    case WM_ACTIVATE:
      // Coming back to the dialog rechecks Replace, as the found flag may have changed meanwhile.
      // The low word of wp is looked at only for WM_ACTIVATE; for WM_SETFOCUS wp is a window
      // handle.
      if (replace && (msg == WM_SETFOCUS || LOWORD(wp) != WA_INACTIVE))
        PostMessageA(dialog, checkReplaceMessage(), 0, 0);
      return 0;
  }
  return 0;
}

}  // namespace

void outSetSearchProp(HWND dialog, OutlineSearchState* state) { SetPropA(dialog, OUT_SEARCH_PROP, state); }

OutlineSearchState* outGetSearchProp(HWND dialog) {
  return static_cast<OutlineSearchState*>(GetPropA(dialog, OUT_SEARCH_PROP));
}

void outRemoveSearchProp(HWND dialog) { RemovePropA(dialog, OUT_SEARCH_PROP); }

void outInitSearchOptions(HWND dialog, OutlineSearchState* st) {
  CheckDlgButton(dialog, OUT_SRCH_NAMES, st->searchNames ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, OUT_SRCH_ALIASES, st->searchAliases ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dialog, OUT_SRCH_ALL_TABLES, OUT_SRCH_ONE_TABLE,
                   st->allTables ? OUT_SRCH_ALL_TABLES : OUT_SRCH_ONE_TABLE);
  CheckDlgButton(dialog, OUT_SRCH_FORMULAS, st->searchFormulas ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, OUT_SRCH_UDAS, st->searchUdas ? BST_CHECKED : BST_UNCHECKED);
  HWND combo = GetDlgItem(dialog, OUT_SRCH_TABLE);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const OutlineAliasTables* tables = st->doc ? &st->doc->aliasTables : nullptr;
  for (uint32_t i = 0; tables && tables->names && i < tables->count; i++)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tables->names[i] ? tables->names[i] : ""));
  // The table is picked in three steps: the name remembered from the last search, then the
  // document's current table, then the first row. Searching by text rather than by index works
  // whatever order the combo box keeps its rows in.
  LRESULT pick = CB_ERR;
  if (st->tableName[0])
    pick = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(st->tableName));
  if (pick == CB_ERR && tables && tables->currentTable < tables->count && tables->names[tables->currentTable])
    pick = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(tables->names[tables->currentTable]));
  SendMessageA(combo, CB_SETCURSEL, pick == CB_ERR ? 0 : pick, 0);
  // Comes last because it reads the check boxes and radio buttons set above.
  updateAliasControls(dialog);
}

void outReadSearchOptions(HWND dialog, OutlineSearchState* st) {
  st->searchNames = checked(dialog, OUT_SRCH_NAMES);
  st->searchAliases = checked(dialog, OUT_SRCH_ALIASES);
  st->searchFormulas = checked(dialog, OUT_SRCH_FORMULAS);
  st->searchUdas = checked(dialog, OUT_SRCH_UDAS);
  st->allTables = checked(dialog, OUT_SRCH_ALL_TABLES);
  // The table name is left as it was when it plays no part, so the earlier choice is offered again
  // next time.
  if (!st->searchAliases || st->allTables) return;
  HWND combo = GetDlgItem(dialog, OUT_SRCH_TABLE);
  const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return;
  const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, sel, 0);
  if (length < 0) return;
  // CB_GETLBTEXTLEN does not count the terminating null, which CB_GETLBTEXT does write, hence the
  // extra character.
  std::string name(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(&name[0]));
  // A name longer than the field is cut to fit and still ends with a null.
  lstrcpynA(st->tableName, name.c_str(), sizeof st->tableName);
}

UINT_PTR CALLBACK outFindDlgHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  return searchHook(dialog, msg, wp, lp, false);
}

UINT_PTR CALLBACK outReplaceDlgHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  return searchHook(dialog, msg, wp, lp, true);
}

// The dialog is modeless and goes on using the block, both text buffers and the state after this
// returns, so the caller must keep them alive until it closes. Each buffer must hold
// OUT_SEARCH_TEXT_SIZE characters. The result is null if the dialog could not be created.
HWND outCreateSearchDialog(FINDREPLACEA* block, HWND owner, HINSTANCE library, char* findText,
                           char* replaceText, OutlineSearchState* state, int replace) {
  // Saved before the block is wiped, so direction, whole word and match case carry over from the
  // previous dialog.
  const DWORD kept = block->Flags & (FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE);
  memset(block, 0, sizeof *block);
  block->lStructSize = sizeof *block;
  block->hwndOwner = owner;
  block->hInstance = library;
  block->Flags = kept | FR_ENABLEHOOK | FR_ENABLETEMPLATE;
  block->lpstrFindWhat = findText;
  block->wFindWhatLen = OUT_SEARCH_TEXT_SIZE;
  block->lpstrReplaceWith = replaceText;
  block->wReplaceWithLen = OUT_SEARCH_TEXT_SIZE;
  block->lCustData = reinterpret_cast<LPARAM>(state);
  block->lpfnHook = replace ? outReplaceDlgHook : outFindDlgHook;
  block->lpTemplateName = replace ? "OUT_REPLACEDLG" : "OUT_FINDDLG";
  return replace ? ReplaceTextA(block) : FindTextA(block);
}

void outUseSearchDialogHooks() {
  // Static, so the pointer handed over stays valid after this function returns.
  static const OutlineSearchHooks hooks = {askBox, messageBox, focusDialog, nullptr};
  outSetSearchHooks(&hooks);
}

int outValidateUdaName(HWND dialog, HWND drawWindow, const NameEntry* list, const char* name) {
  OutlineDocument* doc = drawWindow ? reinterpret_cast<OutlineDocument*>(GetWindowLongPtrA(drawWindow, 0)) : nullptr;
  uint32_t id = 0;
  const int result = outCheckUdaName(list, nullptr, name, doc ? static_cast<int>(doc->caseSensitive) : 0, &id);
  // A nonzero id names the message to show. The result goes back to the caller unchanged whether
  // or not a box was shown.
  if (id) {
    char text[512] = "";
    if (LoadStringA(static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr), id, text, sizeof text) <= 0) text[0] = 0;
    MessageBoxA(dialog, text, "", MB_OK | MB_ICONEXCLAMATION);
  }
  return result;
}
