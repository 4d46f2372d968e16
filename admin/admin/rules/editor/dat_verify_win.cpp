// Verification of the rules from the editor and its modeless results dialog "DAT_VERIFY".
#include <string>

#include "adm_editor.h"
#include "adm_main.h"
#include "dat_verify.h"
#include "dat_window.h"
#include "gc_chars.h"
#include "vespane_ids.h"

namespace {

// Checks an editor's rules and shows the problems found in one modeless dialog per editor.
// datVerifyRules tests that a check can run, lets datCheckRules work on the editor's
// DatEditorState, then opens, refills or closes the dialog. The dialog stores just the editor's
// handle and looks the view up again for each message, so it reads the state's present flags.
// verifyWindow ties the two together: onInit sets it and onDestroy clears it.
constexpr size_t kLinesRoom = 2000;  // bytes of an entry's text with its NUL
constexpr size_t kLineChars = 120;
constexpr size_t kEntryChars = 50;
constexpr DWORD kHelpVerify = 49309;

HWND editorOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

DatEditorView* viewOfDialog(HWND dlg) { return datViewOf(editorOf(dlg)); }

// A string of the rules library cut to room bytes on a character boundary.
std::string loadCut(HMODULE strings, UINT id, size_t room) {
  // A string that cannot be loaded gives n = 0 and so an empty text.
  char buffer[1024];
  int n = LoadStringA(strings, id, buffer, sizeof buffer);
  std::string text(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    int step = gcCharLen(text.c_str() + i);
    // With room 120, a two-byte character starting at offset 119 would end at 121, so the text is
    // cut to 119 bytes and the character is not split.
    if (step <= 0 || i + step > room) break;
    i += step;
    end = i;
  }
  text.resize(end);
  return text;
}

void showMessage(HWND owner, HMODULE strings, UINT id, UINT captionId, UINT icon) {
  std::string text = loadCut(strings, id, 1023);
  std::string caption = captionId ? loadCut(strings, captionId, 1023) : std::string();
  MessageBoxA(owner, text.c_str(), captionId ? caption.c_str() : nullptr, MB_OK | icon);
}

void showKind(HWND dlg, const DatEditorView& v) {
  const DatEditorState* s = v.state;
  UINT kind, header, names = 0;
  if (s->checkedLoadView) {
    kind = 104;
    header = s->headerRecordNumber ? 108 : 107;
    names = s->dataLoadHeaderNumber ? 106 : 105;
  } else {
    kind = 109;
    header = s->dimBuildHeaderNumber ? 111 : 110;
  }
  SetDlgItemTextA(dlg, IDC_DATVER_KIND, loadCut(v.strings, kind, 1023).c_str());
  SetDlgItemTextA(dlg, IDC_DATVER_HEADER, loadCut(v.strings, header, 1023).c_str());
  // Zero names means no third text; the control is still written, or the one from an earlier run
  // would stay.
  SetDlgItemTextA(dlg, IDC_DATVER_NAMES, names ? loadCut(v.strings, names, 1023).c_str() : "");
}

// The message lines of one entry; a line that would pass the room is left out.
void showLines(HWND dlg, const DatEditorView& v, uint32_t entry) {
  uint32_t ids[32];
  const uint32_t n = datVerifyMessageIds(v.state, entry, ids);
  std::string text;
  for (uint32_t i = 0; i < n; ++i) {
    std::string line = loadCut(v.strings, ids[i], kLineChars) + "\r\n";
    // The strict comparison keeps a byte for the NUL. Full lines take 122 bytes with their line
    // break, so 16 fit (1952) and a 17th (2074) does not; the loop goes on because a shorter line
    // may still fit.
    if (text.size() + line.size() < kLinesRoom) text += line;
  }
  SetDlgItemTextA(dlg, IDC_DATVER_LINES, text.c_str());
}

void onSelChange(HWND dlg) {
  // Cleared before the checks, so that no lines remain when nothing is selected or the view is
  // gone.
  SetDlgItemTextA(dlg, IDC_DATVER_LINES, "");
  DatEditorView* v = viewOfDialog(dlg);
  HWND list = GetDlgItem(dlg, IDC_DATVER_ENTRIES);
  LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (!v || !v->state || index == LB_ERR) return;
  // The entry number comes from the item data, not from the list position, since entries without
  // problems are not listed.
  showLines(dlg, *v, static_cast<uint32_t>(SendMessageA(list, LB_GETITEMDATA, index, 0)));
}

void onRefill(HWND dlg) {
  DatEditorView* v = viewOfDialog(dlg);
  HWND list = GetDlgItem(dlg, IDC_DATVER_ENTRIES);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  if (!v || !v->state) return;
  showKind(dlg, *v);
  const std::string field = loadCut(v->strings, 173, kEntryChars);
  const std::string global = loadCut(v->strings, 172, kEntryChars);
  DatEditorState* s = v->state;
  // Entry 0 stands for the rules as a whole; fields are entered from 1.
  if (s->checkFlags) {
    LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(global.c_str()));
    SendMessageA(list, LB_SETITEMDATA, i, 0);
  }
  // The smaller number bounds the reads of fieldCheckFlags: with a count of 12 and a capacity of
  // 10, ten flags are read.
  const uint32_t count = s->fieldCount < s->fieldCapacity ? s->fieldCount : s->fieldCapacity;
  for (uint32_t i = 0; s->fieldCheckFlags && i < count; ++i) {
    if (!s->fieldCheckFlags[i]) continue;
    // The flag at index 4 becomes entry 5, both in the label and in the item data.
    const uint32_t entry = i + 1;
    std::string text = field + " " + std::to_string(entry);
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list, LB_SETITEMDATA, at, entry);
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so it is posted here to fill the message lines. With an
  // empty list onSelChange finds LB_ERR and leaves them blank.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATVER_ENTRIES, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
}

BOOL onInit(HWND dlg, HWND editor) {
  // Must come first: viewOfDialog finds nothing until the editor's handle is stored.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  dlgAddModeless(dlg);
  DatEditorView* v = datViewOf(editor);
  if (v) {
    v->verifyWindow = dlg;
    HICON icon = LoadIconA(v->strings, "VERIFYDLGICON");
    if (icon) SendMessageA(dlg, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  admCenterWindow(dlg);
  return TRUE;
}

void onDestroy(HWND dlg) {
  dlgRemoveModeless(dlg);
  DatEditorView* v = viewOfDialog(dlg);
  // Cleared only if it still names this dialog, so the next showResults creates a new one.
  if (v && v->verifyWindow == dlg) v->verifyWindow = nullptr;
}

// Minimised, the dialog is the desktop colour with the verification icon in its middle.
BOOL onEraseBackground(HWND dlg, HDC dc) {
  if (!IsIconic(dlg)) return FALSE;
  RECT r;
  GetClientRect(dlg, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BACKGROUND));
  // A dialog procedure's TRUE only says the message was handled; the result that reports the
  // background as erased goes through DWLP_MSGRESULT.
  SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
  return TRUE;
}

BOOL onPaint(HWND dlg) {
  if (!IsIconic(dlg)) return FALSE;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  DatEditorView* v = viewOfDialog(dlg);
  HICON icon = v ? LoadIconA(v->strings, "VERIFYDLGICON") : nullptr;
  if (icon) {
    RECT r;
    GetClientRect(dlg, &r);
    DrawIcon(dc, (r.right - GetSystemMetrics(SM_CXICON)) / 2,
             (r.bottom - GetSystemMetrics(SM_CYICON)) / 2, icon);
  }
  // Runs without an icon too, as each BeginPaint needs its EndPaint.
  EndPaint(dlg, &ps);
  return TRUE;
}

BOOL onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_DATVER_ENTRIES:
      if (code == LBN_SELCHANGE) onSelChange(dlg);
      return TRUE;
    // Posted, so this handler returns before the check runs and perhaps refills this dialog.
    case IDC_DATVER_AGAIN: PostMessageA(editorOf(dlg), WM_COMMAND, kDatCmdVerify, 0); return TRUE;
    case IDCANCEL: PostMessageA(dlg, WM_CLOSE, 0, 0); return TRUE;
    case IDC_DATVER_HELP: admShowHelp(kHelpVerify); return TRUE;
  }
  return FALSE;
}

void showResults(HWND editor, DatEditorView& v) {
  HWND dlg = v.verifyWindow;
  if (dlg && IsWindow(dlg)) {
    if (IsIconic(dlg)) ShowWindow(dlg, SW_RESTORE);
    ShowWindow(dlg, SW_SHOW);
    SetFocus(dlg);
  } else {
    if (!v.verifyProc) v.verifyProc = datVerifyDlgProc;
    dlg = CreateDialogParamA(v.strings, "DAT_VERIFY", editor, v.verifyProc,
                             reinterpret_cast<LPARAM>(editor));
    if (dlg) ShowWindow(dlg, SW_SHOW);
  }
  // Sent for a new and a reused dialog alike; creation alone leaves the list empty.
  if (dlg) SendMessageA(dlg, kDatVerifyRefill, 0, 0);
}

void closeResults(DatEditorView& v) {
  if (v.verifyWindow && IsWindow(v.verifyWindow)) PostMessageA(v.verifyWindow, WM_CLOSE, 0, 0);
}

}  // namespace

DatEditorView* datViewOf(HWND editor) {
  return editor ? reinterpret_cast<DatEditorView*>(GetWindowLongPtrA(editor, kDatViewLong)) : nullptr;
}

// A result of 0 also covers checks that did not run, for want of a state, an outline or a sample
// record.
int datVerifyRules(HWND editor, int showSuccess) {
  DatEditorView* v = datViewOf(editor);
  if (!v || !v->state) return 0;
  DatEditorState* s = v->state;
  if (!s->outline.root) {
    showMessage(editor, v->strings, 60, 0, MB_ICONEXCLAMATION);
    return 0;
  }
  // Any nonzero header number of the current view makes the first sample record necessary.
  const bool headers = s->dataLoadView ? s->headerRecordNumber || s->dataLoadHeaderNumber
                                       : s->dimBuildHeaderNumber != 0;
  if (headers && !(s->samples && s->samples[0].text)) {
    showMessage(editor, v->strings, 112, 0, MB_ICONEXCLAMATION);
    return 0;
  }
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const int found = datCheckRules(s);
  // Restored before any message box or dialog appears.
  SetCursor(old);
  if (!s->dataLoadView && !s->checkSeenField) {
    // Nothing the build would read: an open result would show entries of another run.
    closeResults(*v);
    showMessage(editor, v->strings, 140, 0, MB_ICONEXCLAMATION);
    return found;
  }
  if (found) {
    showResults(editor, *v);
    return 1;
  }
  // Nothing was found, so a dialog still open from an earlier run would list outdated entries.
  closeResults(*v);
  if (showSuccess)
    showMessage(editor, v->strings, s->dataLoadView ? 58 : 182, 59, MB_ICONINFORMATION);
  return 0;
}

INT_PTR CALLBACK datVerifyDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<HWND>(lp));
    case kDatVerifyRefill: onRefill(dlg); return TRUE;
    case WM_COMMAND: return onCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_ERASEBKGND: return onEraseBackground(dlg, reinterpret_cast<HDC>(wp));
    case WM_PAINT: return onPaint(dlg);
    // Modeless, so it is ended by DestroyWindow and not EndDialog; WM_DESTROY then does the
    // clean-up.
    case WM_CLOSE: DestroyWindow(dlg); return TRUE;
    case WM_DESTROY: onDestroy(dlg); return TRUE;
  }
  return FALSE;
}
