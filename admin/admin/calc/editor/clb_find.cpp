// The editor's Find and Replace: the modeless common dialogs, their hooks, and the search
// and replacement on the EDIT control's text (the search itself is clb_search).
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstring>
#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "clb_editor.h"
#include "clb_search.h"
#include "tormaveld_ids.h"

namespace {

// Window property that holds the editor's handle on the Replace dialog. The hook sets it at
// WM_INITDIALOG, the one message that brings it the record, and reads it back on later calls.
const char kEditorProp[] = "CalcbldWnd";
UINT g_checkReplaceMsg = 0;

// Registered at first use. The Replace dialog posts this message to itself to bring its Replace
// button in line with state->found.
UINT checkReplaceMessage() {
  if (!g_checkReplaceMsg) g_checkReplaceMsg = RegisterWindowMessageA("CHECKREPLACEMSG");
  return g_checkReplaceMsg;
}

FINDREPLACEA* recordOf(ClbEditorState* state) { return static_cast<FINDREPLACEA*>(state->findRecord); }

HINSTANCE messages(const ClbEditorState* state) { return static_cast<HINSTANCE>(state->resourceModule); }

// The dialogs are modeless, but with the frame and the editor disabled they act as modal ones: the
// user cannot move the selection between finding a match and replacing it. Both closing paths must
// enable the owners again, or the console stays dead.
void enableOwners(HWND editor, BOOL on) {
  if (g_hwndFrame) EnableWindow(g_hwndFrame, on);
  EnableWindow(editor, on);
}

// The text as the control's new contents, a change that cannot be undone.
void putText(HWND editor, HWND edit, const std::string& text, size_t lastEnd, size_t inserted) {
  // Setting the text clears the control's modify flag and selection, so both are set again below,
  // after it.
  SetWindowTextA(edit, text.c_str());
  SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
  // The editor's own changed mark goes with the modify flag: clbWriteScriptFile clears the two
  // together after a save.
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 1);
  // lastEnd is the offset just past the last replacement: with lastEnd 120 and 5 bytes inserted,
  // 115 to 120 becomes the selection.
  admEditSetSelection(edit, text.c_str(), lastEnd - inserted, lastEnd);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

void openDialog(HWND editor, bool replace) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return;
  // One slot serves both dialogs, so a second request of either kind brings back the one that is
  // open.
  if (HWND open = static_cast<HWND>(state->findDialog)) {
    if (IsIconic(open)) ShowWindow(open, SW_RESTORE);
    SetFocus(open);
    return;
  }
  if (!state->findRecord) {
    auto* fresh = static_cast<FINDREPLACEA*>(memAlloc(sizeof(FINDREPLACEA), "clbfind", __LINE__));
    if (!fresh) return;
    memset(fresh, 0, sizeof *fresh);
    fresh->Flags = FR_DOWN;
    state->findRecord = fresh;
  }
  FINDREPLACEA* record = recordOf(state);
  // The record outlives its dialog, so direction and case choice carry over to the next opening.
  // Event bits left from the last use, such as FR_DIALOGTERM, are dropped.
  DWORD kept = record->Flags & (FR_DOWN | FR_MATCHCASE);
  memset(record, 0, sizeof *record);
  record->lStructSize = sizeof *record;
  record->hwndOwner = editor;
  record->Flags = kept | FR_HIDEWHOLEWORD | FR_ENABLEHOOK;
  // The dialog writes into these buffers of the state, so they and the record must stay valid
  // while it is open.
  record->lpstrFindWhat = state->findText;
  record->wFindWhatLen = sizeof state->findText;
  record->lpstrReplaceWith = state->replaceText;
  record->wReplaceWithLen = sizeof state->replaceText;
  record->lpfnHook = replace ? clbReplaceDlgHook : clbFindDlgHook;
  if (replace) {
    // clbReplaceDlgHook takes the editor from lCustData. Clearing found keeps the Replace button
    // disabled until a search has selected a match.
    record->lCustData = reinterpret_cast<LPARAM>(editor);
    state->found = 0;
  }
  clbFindMessage();
  HWND dialog = replace ? ReplaceTextA(record) : FindTextA(record);
  // The owners are disabled only once the dialog exists, so a failed creation leaves the console
  // usable; the record stays for the next try.
  if (!dialog) return;
  state->findDialog = dialog;
  dlgAddModeless(dialog);
  enableOwners(editor, FALSE);
}

// IDOK is Find Next, psh1 Replace and psh2 Replace All. Replace also needs a current match,
// because clbReplaceSelection overwrites whatever is selected.
void enableReplaceButtons(HWND dialog, const ClbEditorState* state) {
  bool text = GetWindowTextLengthA(GetDlgItem(dialog, edt1)) > 0;
  EnableWindow(GetDlgItem(dialog, IDOK), text);
  EnableWindow(GetDlgItem(dialog, psh2), text);
  EnableWindow(GetDlgItem(dialog, psh1), text && state && state->found == 1);
}

// The dialog's own limit would cut a longer paste to its buffer: the texts are limited the
// console's way instead, a longer one refused whole with the message naming the limit.
void limitTexts(HWND dialog, const FINDREPLACEA* record) {
  HWND editor = record ? record->hwndOwner : nullptr;
  ClbEditorState* state = editor ? clbEditorState(editor) : nullptr;
  if (!state) return;
  auto module = static_cast<HMODULE>(state->resourceModule);
  // One less than the buffer size leaves room for the terminating null: an 80-byte buffer would
  // take 79 bytes of text.
  admLimitDlgTextNoted(dialog, edt1, record->wFindWhatLen - 1u, module, CLB_IDS_FINDTOOLONG);
  if (record->lpstrReplaceWith)
    admLimitDlgTextNoted(dialog, edt2, record->wReplaceWithLen - 1u, module, CLB_IDS_FINDTOOLONG);
}

}  // namespace

UINT clbFindMessage() {
  static UINT message = 0;
  // The common dialogs register the same string, and Windows gives one number per string, so this
  // equals the message they send to their owner.
  if (!message) message = RegisterWindowMessageA(FINDMSGSTRINGA);
  return message;
}

void clbOpenFindDialog(HWND editor) { openDialog(editor, false); }
void clbOpenReplaceDialog(HWND editor) { openDialog(editor, true); }

void clbCloseFindDialog(HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return;
  if (HWND dialog = static_cast<HWND>(state->findDialog)) {
    dlgRemoveModeless(dialog);
    state->findDialog = nullptr;
    // The owners are enabled before the dialog goes, so that Windows can give activation back to
    // them instead of to another program's window.
    enableOwners(editor, TRUE);
    DestroyWindow(dialog);
  }
  // Freed after the dialog is destroyed, since an open dialog still works on the record.
  memFree(state->findRecord, "clbfind", __LINE__);
  state->findRecord = nullptr;
}

LRESULT clbOnFindMessage(HWND editor, LPARAM lp) {
  ClbEditorState* state = clbEditorState(editor);
  auto* record = reinterpret_cast<FINDREPLACEA*>(lp);
  if (!state || !record) return 0;
  // A dialog that reports its end destroys itself, so it is only forgotten here. The record is
  // kept for its flags.
  if (record->Flags & FR_DIALOGTERM) {
    dlgRemoveModeless(static_cast<HWND>(state->findDialog));
    state->findDialog = nullptr;
    enableOwners(editor, TRUE);
  } else if (record->Flags & FR_REPLACEALL) {
    clbReplaceAll(editor, record);
  } else if (record->Flags & FR_REPLACE) {
    // Replace overwrites the match selected by the previous search, then moves on to the next one.
    clbReplaceSelection(editor);
    clbFindNext(editor, record);
  } else if (record->Flags & FR_FINDNEXT) {
    clbFindNext(editor, record);
  }
  return 0;
}

int clbSearchText(HWND edit, const char* search, int direction, int matchCase, int mode) {
  if (!search || !search[0]) return 1;
  bool outOfMemory = false;
  char* text = clbCopyEditText(edit, &outOfMemory);
  // An empty control and a failed copy both count as not found.
  if (!text) return 0;
  size_t length = strlen(text);
  size_t start = 0, end = 0;
  admEditGetSelection(edit, text, length, &start, &end);
  size_t at = 0;
  int found = clbFindText(text, length, search, direction, matchCase, mode, start, end, &at);
  // The match is as long as the search text: "Sales" found at 40 selects 40 to 45.
  if (found) admEditSetSelection(edit, text, at, at + strlen(search));
  memFree(text, "clbfind", __LINE__);
  return found;
}

void clbFindNext(HWND editor, FINDREPLACEA* record) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state || !state->findText[0]) return;
  HWND edit = clbEditControl(editor);
  HWND dialog = static_cast<HWND>(state->findDialog);
  int direction = (record->Flags & FR_DOWN) ? 1 : -1;
  int matchCase = (record->Flags & FR_MATCHCASE) ? 1 : 0;
  if (clbSearchText(edit, state->findText, direction, matchCase, CLB_SEARCH_FROM_SELECTION)) {
    state->found = 1;
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  } else {
    state->found = 0;
    // The search stops at the end of the text in its direction; going round to the other end needs
    // the user's consent. After a No, found stays 0 and Replace stays disabled.
    int question = direction > 0 ? CLB_IDS_FINDFROMTOP : CLB_IDS_FINDFROMEND;
    if (admMessageBox(dialog, messages(state), question, CLB_IDS_FINDCAPTION, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      int mode = direction > 0 ? CLB_SEARCH_FROM_START : CLB_SEARCH_FROM_END;
      if (clbSearchText(edit, state->findText, direction, matchCase, mode)) {
        state->found = 1;
      } else {
        state->found = 0;
        admMessageBox(dialog, messages(state), CLB_IDS_FINDNONE, CLB_IDS_FINDCAPTION, MB_OK | MB_ICONEXCLAMATION);
      }
    }
  }
  // Focus on the Replace dialog also makes its hook post the check message, which updates the
  // Replace button after this search.
  if (dialog) SetFocus(dialog);
}

void clbReplaceSelection(HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return;
  HWND edit = clbEditControl(editor);
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(state->replaceText));
  SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  DWORD end = 0;
  // After EM_REPLACESEL the caret stands just behind the new text, so its start is found by
  // counting back. The length is converted from bytes to the control's own units first, as
  // EM_SETSEL counts in those.
  SendMessageA(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  size_t inserted = admEditUnitsOfBytes(edit, state->replaceText, strlen(state->replaceText));
  SendMessageA(edit, EM_SETSEL, end - inserted, end);
}

// Replaces from the selection to the end, then, asked, from the top up to where it began:
// the second pass stops there so that nothing replaced is replaced again. The control's text
// is copied once for the whole command.
void clbReplaceAll(HWND editor, FINDREPLACEA* record) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state || !state->findText[0]) return;
  HWND edit = clbEditControl(editor);
  HWND dialog = static_cast<HWND>(state->findDialog);
  int matchCase = (record->Flags & FR_MATCHCASE) ? 1 : 0;
  char* copy = clbCopyEditText(edit);
  std::string text = copy ? copy : "";
  memFree(copy, "clbfind", __LINE__);
  size_t selStart = 0, start = 0;
  // start receives the end of the selection, not its beginning. With a selection of 90 to 100 in
  // 300 bytes, the first pass covers 100 to 300 and the second, if agreed to, 0 to 100.
  admEditGetSelection(edit, text.c_str(), text.size(), &selStart, &start);
  size_t inserted = strlen(state->replaceText);
  std::string next;
  size_t lastEnd = 0;
  if (clbReplaceRange(text.data(), text.size(), start, text.size(), state->findText, state->replaceText, matchCase,
                      &next, &lastEnd)) {
    putText(editor, edit, next, lastEnd, inserted);
    // The second pass must work on the replaced text. start still fits it, because the first pass
    // changed nothing before that offset.
    text.swap(next);
  }
  if (start > 0 && admMessageBox(dialog, messages(state), CLB_IDS_FINDFROMTOP, CLB_IDS_FINDCAPTION,
                                 MB_YESNO | MB_ICONQUESTION) == IDYES) {
    if (clbReplaceRange(text.data(), text.size(), 0, start, state->findText, state->replaceText, matchCase, &next,
                        &lastEnd))
      putText(editor, edit, next, lastEnd, inserted);
  }
  if (dialog) SetFocus(dialog);
}

UINT_PTR CALLBACK clbFindDlgHook(HWND dialog, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    limitTexts(dialog, reinterpret_cast<const FINDREPLACEA*>(lp));
    InvalidateRect(dialog, nullptr, TRUE);
    return TRUE;
  }
  return FALSE;
}

UINT_PTR CALLBACK clbReplaceDlgHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  HWND editor = static_cast<HWND>(GetPropA(dialog, kEditorProp));
  if (msg == WM_INITDIALOG) {
    auto* record = reinterpret_cast<FINDREPLACEA*>(lp);
    // Stored before any later message needs the editor; until then the lookup above gives null.
    SetPropA(dialog, kEditorProp, reinterpret_cast<HANDLE>(record->lCustData));
    limitTexts(dialog, record);
    EnableWindow(GetDlgItem(dialog, psh1), FALSE);
    InvalidateRect(dialog, nullptr, TRUE);
    checkReplaceMessage();
    return TRUE;
  }
  // Handled after the search has run, so found is up to date here.
  if (msg == checkReplaceMessage()) {
    ClbEditorState* state = editor ? clbEditorState(editor) : nullptr;
    EnableWindow(GetDlgItem(dialog, psh1), state && state->found == 1);
    return TRUE;
  }
  if (msg == WM_SETFOCUS) {
    PostMessageA(dialog, checkReplaceMessage(), 0, 0);
  } else if (msg == WM_COMMAND) {
    switch (LOWORD(wp)) {
      // The hook sees the click before the dialog acts on it. Posting delays the check until the
      // dialog has sent its request and clbFindNext has set found.
      case IDOK: PostMessageA(dialog, checkReplaceMessage(), 0, 0); break;
      case IDCANCEL: RemovePropA(dialog, kEditorProp); break;
      case edt1:
        if (HIWORD(wp) == EN_CHANGE) {
          enableReplaceButtons(dialog, editor ? clbEditorState(editor) : nullptr);
          // TRUE keeps the dialog's own handling away, which would enable Replace for any
          // non-empty text, match or not.
          return TRUE;
        }
        break;
    }
  }
  return FALSE;
}
