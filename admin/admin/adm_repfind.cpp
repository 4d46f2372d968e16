// Find and replace in the report editor through the common Find and Replace dialogs: search
// by whole characters (a match never starts on a trail byte), Replace only after a find, and
// Replace all building the new text once, its wrap pass stopping where it started.
#include <cstring>
#include <string>

#include "adm_editor.h"
#include "adm_platform.h"
#include "adm_report.h"
#include "adm_reptext.h"
#include "gc_chars.h"
#include "morvath_report_ids.h"

namespace {
const char kEditorProp[] = "ReportWnd";
enum : int { kFindNext = 1, kCancel = 2, kReplace = 1024, kReplaceAll = 1025, kFindWhat = 1152 };

UINT checkReplaceMessage() {
  static UINT id = RegisterWindowMessageA("CHECKREPLACEMSG");
  return id;
}

int compareNoCase(const char* candidate, const char* pattern, void*) {
  AdmReportApi& api = admReportApi();
  return api.GCStrcmp ? api.GCStrcmp(candidate, pattern, 0x80000040UL) : gcCompareText(candidate, pattern, true);
}

std::string editText(HWND edit) {
  int length = GetWindowTextLengthA(edit);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowTextA(edit, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

void setEditText(HWND edit, const std::string& text) {
  SetWindowTextA(edit, text.c_str());
  SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
}

AdmSearch searchOf(const char* pattern, bool matchCase) {
  return AdmSearch{pattern, strlen(pattern), matchCase, compareNoCase, nullptr};
}

void subclass3d(HWND dlg) {
  if (admPlatform().Ctl3dSubclassDlgEx) admPlatform().Ctl3dSubclassDlgEx(dlg, 0xFFFF);
  InvalidateRect(dlg, nullptr, TRUE);
}

UINT_PTR CALLBACK findHook(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    subclass3d(dlg);
    return TRUE;
  }
  return FALSE;
}

bool hasFindText(HWND dlg) {
  char text[2] = "";
  GetDlgItemTextA(dlg, kFindWhat, text, sizeof text);
  return text[0] != '\0';
}

void enableReplace(HWND dlg) {
  RepEditorState* state = admReportState(static_cast<HWND>(GetPropA(dlg, kEditorProp)));
  EnableWindow(GetDlgItem(dlg, kReplace), state && state->lastFound && hasFindText(dlg));
}

UINT_PTR CALLBACK replaceHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    const auto* request = reinterpret_cast<const FINDREPLACEA*>(lp);
    SetPropA(dlg, kEditorProp, reinterpret_cast<HANDLE>(request->lCustData));
    EnableWindow(GetDlgItem(dlg, kReplace), FALSE);
    subclass3d(dlg);
    checkReplaceMessage();
    return TRUE;
  }
  if (msg == checkReplaceMessage()) {
    enableReplace(dlg);
    return TRUE;
  }
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) PostMessageA(dlg, checkReplaceMessage(), 0, 0);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wp) == kFindNext) {
        PostMessageA(dlg, checkReplaceMessage(), 0, 0);
      } else if (LOWORD(wp) == kFindWhat && HIWORD(wp) == EN_CHANGE) {
        bool any = hasFindText(dlg);
        EnableWindow(GetDlgItem(dlg, kFindNext), any);
        EnableWindow(GetDlgItem(dlg, kReplaceAll), any);
        enableReplace(dlg);
      } else if (LOWORD(wp) == kCancel) {
        RemovePropA(dlg, kEditorProp);
      }
      return FALSE;
    case WM_DESTROY: RemovePropA(dlg, kEditorProp); return FALSE;
  }
  return FALSE;
}

int ask(HWND owner, int textId, UINT style) { return admMessageBox(owner, g_hMessageLib, textId, IDS_FIND_CAPTION, style); }

void findNext(HWND editor, RepEditorState* state, const FINDREPLACEA* request) {
  HWND edit = GetDlgItem(editor, ADM_REPORT_EDIT_ID);
  int direction = request->Flags & FR_DOWN ? 1 : -1;
  bool matchCase = (request->Flags & FR_MATCHCASE) != 0;
  HWND owner = state->findDialog ? state->findDialog : editor;
  if (admReportSearch(edit, state->findText, direction, matchCase, 3)) {
    state->lastFound = 1;
  } else {
    state->lastFound = 0;
    if (ask(owner, direction > 0 ? IDS_FIND_FROM_TOP : IDS_FIND_FROM_END, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      if (admReportSearch(edit, state->findText, direction, matchCase, direction > 0 ? 1 : 2))
        state->lastFound = 1;
      else
        ask(owner, IDS_FIND_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
    }
  }
  if (state->findDialog) SetFocus(state->findDialog);
}

// Replaces the selection when it is a match of the pattern, selecting the inserted text.
void replaceSelection(HWND editor, RepEditorState* state, const FINDREPLACEA* request) {
  HWND edit = GetDlgItem(editor, ADM_REPORT_EDIT_ID);
  std::string text = editText(edit);
  size_t first = 0, last = 0;
  admEditGetSelection(edit, text.c_str(), text.size(), &first, &last);
  AdmSearch search = searchOf(state->findText, (request->Flags & FR_MATCHCASE) != 0);
  if (last - first != search.patternLength || !admReportMatchAt(search, text.data(), text.size(), first)) return;
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(state->replaceText));
  text = editText(edit);
  admEditSetSelection(edit, text.c_str(), first, first + strlen(state->replaceText));
}

void replaceAll(HWND editor, RepEditorState* state, const FINDREPLACEA* request) {
  HWND edit = GetDlgItem(editor, ADM_REPORT_EDIT_ID);
  AdmSearch search = searchOf(state->findText, (request->Flags & FR_MATCHCASE) != 0);
  if (search.patternLength == 0) return;
  std::string text = editText(edit), replaced;
  size_t first = 0, last = 0;
  admEditGetSelection(edit, text.c_str(), text.size(), &first, &last);
  size_t start = admReportCharStart(text.data(), text.size(), first);
  {
    AdmWaitCursor wait;
    if (admReportReplaceRange(search, text.data(), text.size(), start, text.size(), state->replaceText, replaced)) {
      setEditText(edit, replaced);
      text.swap(replaced);
    }
  }
  // The pass from the top ends where the first began: what it inserted is not searched again.
  HWND owner = state->findDialog ? state->findDialog : editor;
  if (start > 0 && ask(owner, IDS_FIND_FROM_TOP, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    AdmWaitCursor wait;
    if (admReportReplaceRange(search, text.data(), text.size(), 0, start, state->replaceText, replaced))
      setEditText(edit, replaced);
  }
  SendMessageA(edit, EM_SETSEL, 0, 0);
  if (state->findDialog) SetFocus(state->findDialog);
}
}  // namespace

int admReportSearch(HWND edit, const char* pattern, int direction, bool matchCase, int start) {
  if (!pattern || !pattern[0]) return 1;
  std::string text = editText(edit);
  size_t first = 0, last = 0;
  admEditGetSelection(edit, text.c_str(), text.size(), &first, &last);
  size_t from = start == 1 ? 0 : start == 2 ? text.size() : direction > 0 ? last : first;
  from = admReportCharStart(text.data(), text.size(), from);
  AdmSearch search = searchOf(pattern, matchCase);
  long at = admReportFind(search, text.data(), text.size(), from, direction);
  if (at < 0) return 0;
  admEditSetSelection(edit, text.c_str(), static_cast<size_t>(at), static_cast<size_t>(at) + search.patternLength);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  return 1;
}

void admOpenReportFind(HWND editor, bool replace) {
  RepEditorState* state = admReportState(editor);
  if (!state || !state->findReplace) return;
  if (state->findDialog) {
    ShowWindow(state->findDialog, IsIconic(state->findDialog) ? SW_RESTORE : SW_SHOW);
    SetFocus(state->findDialog);
    return;
  }
  FINDREPLACEA* request = state->findReplace;
  DWORD kept = request->Flags & (FR_DOWN | FR_MATCHCASE);
  memset(request, 0, sizeof *request);
  request->lStructSize = sizeof *request;
  request->hwndOwner = editor;
  request->Flags = kept | FR_ENABLEHOOK | FR_HIDEWHOLEWORD;
  request->lpstrFindWhat = state->findText;
  request->wFindWhatLen = sizeof state->findText;
  state->findHook = findHook;
  state->replaceHook = replaceHook;
  if (replace) {
    request->lpstrReplaceWith = state->replaceText;
    request->wReplaceWithLen = sizeof state->replaceText;
    request->lCustData = reinterpret_cast<LPARAM>(editor);
    request->lpfnHook = replaceHook;
    state->lastFound = 0;
  } else {
    request->lpfnHook = findHook;
  }
  RegisterWindowMessageA(FINDMSGSTRINGA);
  HWND dlg = replace ? ReplaceTextA(request) : FindTextA(request);
  if (!dlg) return;
  state->findDialog = dlg;
  dlgAddModeless(dlg);
  EnableWindow(g_hwndFrame, FALSE);
}

LRESULT admReportFindMessage(HWND editor, FINDREPLACEA* request) {
  RepEditorState* state = admReportState(editor);
  if (!state || !request) return 0;
  if (request->Flags & FR_DIALOGTERM) {
    dlgRemoveModeless(state->findDialog);
    state->findDialog = nullptr;
    EnableWindow(g_hwndFrame, TRUE);
  } else if (request->Flags & FR_REPLACEALL) {
    replaceAll(editor, state, request);
  } else if (request->Flags & FR_REPLACE) {
    replaceSelection(editor, state, request);
    findNext(editor, state, request);
  } else if (request->Flags & FR_FINDNEXT) {
    findNext(editor, state, request);
  }
  return 0;
}
