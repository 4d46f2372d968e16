// The application information dialog "ADM_APPINFO" (what the server reports about the
// browser's application, its databases, and the database information of one of them) and the
// application settings dialog "ADM_APPEDIT" (the application's settings, sent back whole).
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "adm_dbinfo.h"
#include "adm_dbinfo_text.h"
#include "adm_editor.h"
#include "adm_folder.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_services.h"
#include "morvath_dbinfo_ids.h"
#include "morvath_ids.h"
#include "tollrick_dbinfo_ids.h"

namespace {

// The description field shows its scroll bar only when the text needs more lines than it shows.
void appInfoFitDescription(HWND field) {
  if (!field) return;
  // The bar is hidden before anything is measured because a visible one narrows the text area,
  // which can wrap the description onto more lines and raise the count compared at the end.
  ShowScrollBar(field, SB_VERT, FALSE);
  RECT client;
  GetClientRect(field, &client);
  HDC dc = GetDC(field);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  // Only whole lines count: a client height of 60 with a 16-pixel font gives 3, so a fourth line
  // brings the bar back. A font height of 0 falls back to one line, which also avoids dividing by
  // zero.
  const LRESULT shown = metrics.tmHeight > 0 ? client.bottom / metrics.tmHeight : 1;
  ShowScrollBar(field, SB_VERT, SendMessageA(field, EM_GETLINECOUNT, 0, 0) > shown);
}

const DWORD kInfoHelp = 0xC066, kSettingsHelp = 0xC067;
// 71582788 x 60 is 4294967280, just under the 32-bit maximum of 4294967295; one more minute would
// wrap around when the value is stored as seconds.
const uint64_t kMaxMinutes = 71582788;  // x 60 still fits 32 bits
// The index into this table is what admInfoAccessRadio returns and admInfoAccessOfRadio takes, so
// the order here must follow those two functions.
const int kAccessRadios[5] = {IDC_APE_ACCESS_NONE, IDC_APE_ACCESS_READ, IDC_APE_ACCESS_WRITE, IDC_APE_ACCESS_CALC,
                              IDC_APE_ACCESS_DESIGN};
// Flags A to F of the settings dialog's check boxes.
const int kFlagBoxes[6] = {IDC_APE_FLAG_A, IDC_APE_FLAG_B, IDC_APE_FLAG_C, IDC_APE_FLAG_D, IDC_APE_FLAG_E,
                           IDC_APE_FLAG_F};

// Takes a record's length from the heap, since the calls that return records give no size; null
// counts as 0 bytes. _msize needs the start of a heap block, so a pointer into the middle of a
// record must not be passed.
size_t blockSize(const void* block) { return block ? _msize(const_cast<void*>(block)) : 0; }

// Records from the QorGet calls go back through the same API's QorFree. Null is skipped, so
// failure paths can call this without knowing which record was fetched.
void freeRecord(void* record) {
  AdmInfoApi& api = admInfoApi();
  if (record && api.QorFree) api.QorFree(g_hApiInstance, record);
}

// The buffer starts empty, so an id that has no string gives empty text rather than garbage; a
// string longer than 255 characters is cut.
std::string messageText(int id) {
  char text[256] = "";
  LoadStringA(g_hMessageLib, static_cast<UINT>(id), text, sizeof text);
  return text;
}

void setMessage(HWND dlg, int control, int id) { SetDlgItemTextA(dlg, control, messageText(id).c_str()); }

std::string number(unsigned long long v) {
  char text[24];
  snprintf(text, sizeof text, "%llu", v);
  return text;
}

QORHCTX contextOf(HWND browser) { return admFolderData(browser)->context; }

// ----- Information -----

HWND browserOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// The browser window is stored first because OnInfoLoad reads it back. The load is posted instead
// of called, so it runs after WM_INITDIALOG has returned and can close the dialog if the server
// does not answer.
BOOL OnInfoInit(HWND dlg, HWND browser) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(browser));
  PostMessageA(dlg, ADM_INFO_LOAD, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

// Fetches two records, reads them into views, frees them and only then fills the controls. Any
// failure closes the dialog as cancelled, so it never stays open half filled.
void OnInfoLoad(HWND dlg) {
  HWND browser = browserOf(dlg);
  AdmObjectRecord* rec = admGetRecord(browser);
  AdmInfoApi& api = admInfoApi();
  QORAPPINFO* info = nullptr;
  QORAPPSTATE* state = nullptr;
  QORSTS st = admUnderWaitCursor([&]() -> QORSTS {
    if (!api.QorGetApplicationInfo || !api.QorGetApplicationState) return QOR_STS_NOT_DONE;
    QORSTS s = api.QorGetApplicationInfo(contextOf(browser), rec->application, &info);
    // The state is requested only after the information has arrived. If the first call fails,
    // state is still null and freeRecord passes over it.
    if (s == 0) s = api.QorGetApplicationState(contextOf(browser), rec->application, &state);
    return s;
  });
  AdmAppInfoView view;
  AdmAppStateView settings;
  bool read = st == 0 && admAppReadInfo(info, blockSize(info), view) && admAppReadState(state, blockSize(state), settings);
  // Both records are released before the result is tested, so success and failure share one
  // cleanup; from here on only the views and the browser's record are used.
  freeRecord(info);
  freeRecord(state);
  if (!read) {
    EndDialog(dlg, IDCANCEL);
    return;
  }
  SetDlgItemTextA(dlg, IDC_API_APPLICATION, view.name.c_str());
  SetDlgItemTextA(dlg, IDC_API_SERVER, rec->server);
  SetDlgItemTextA(dlg, IDC_API_DESCRIPTION, settings.description.c_str());
  appInfoFitDescription(GetDlgItem(dlg, IDC_API_DESCRIPTION));
  SetDlgItemTextA(dlg, IDC_API_COUNT, view.count.c_str());
  // Whole minutes only: 150 seconds shows as 2.
  SetDlgItemTextA(dlg, IDC_API_MINUTES, number(settings.seconds / 60).c_str());
  const int flagTexts[5] = {IDC_API_FLAG_A, IDC_API_FLAG_B, IDC_API_FLAG_C, IDC_API_FLAG_D, IDC_API_FLAG_E};
  // The first five flags read as yes or no; the sixth has its own pair of words and is set
  // separately below.
  for (int i = 0; i < 5; ++i) setMessage(dlg, flagTexts[i], settings.flags[i] ? IDS_INFO_YES : IDS_INFO_NO);
  setMessage(dlg, IDC_API_FLAG_F, settings.flags[5] ? IDS_INFO_SET : IDS_INFO_CLEAR);
  setMessage(dlg, IDC_API_MODE, view.modeId);
  setMessage(dlg, IDC_API_ACCESS, admInfoAccessId(settings.access));
  QORTIMEELAPSED e = {};
  // A start time of 0, a missing entry point or a failing call all end in the same placeholder
  // text instead of an elapsed time.
  bool elapsed = view.startTime && api.QorGetTimeElapsed && api.QorGetTimeElapsed(view.startTime, &e) == 0;
  SetDlgItemTextA(dlg, IDC_API_ELAPSED,
                  elapsed ? admInfoElapsed(e.days, e.hours, e.minutes, e.seconds).c_str() : messageText(IDS_INFO_EMPTY).c_str());
  setMessage(dlg, IDC_API_STATUS, view.statusId);
  HWND list = GetDlgItem(dlg, IDC_API_DATABASES);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : view.databases) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // With no databases the selection above does not take hold either, so the button is disabled
  // rather than left to act on nothing.
  EnableWindow(GetDlgItem(dlg, IDC_API_DBINFO), !view.databases.empty());
}

// admRunDatabaseInfo is given no database name, so the picked one is lent to it through the
// browser's record and the former name is put back afterwards.
void admAppInfoDatabaseInfo(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_API_DATABASES);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // LB_GETTEXT writes the whole text plus its end without knowing the buffer size. Names of up to
  // 8 characters fit the 9 bytes below; longer ones are not opened at all.
  if (sel == LB_ERR || SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) >= 9) return;
  char name[9] = "";
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
  HWND browser = browserOf(dlg);
  AdmObjectRecord* rec = admGetRecord(browser);
  // The whole field is saved, not just the text up to its end, so it is restored byte for byte.
  // The field must hold at least the 9 bytes copied into it next.
  char kept[sizeof rec->database];
  memcpy(kept, rec->database, sizeof kept);
  memcpy(rec->database, name, sizeof name);
  admRunDatabaseInfo(dlg, browser);
  memcpy(rec->database, kept, sizeof kept);
}

BOOL OnInfoCommand(HWND dlg, int id) {
  switch (id) {
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_API_DBINFO: admAppInfoDatabaseInfo(dlg); return TRUE;
    case IDC_API_HELP: admShowHelp(kInfoHelp); return TRUE;
  }
  return FALSE;
}

// ----- Settings -----

AdmAppSettingsBlock* settingsOf(HWND dlg) {
  return reinterpret_cast<AdmAppSettingsBlock*>(GetWindowLongPtrA(dlg, DWLP_USER));
}

// Clearing the pointer makes repeated calls harmless: a load frees what an earlier load left, and
// WM_DESTROY frees whatever remains. A null block is accepted because WM_DESTROY passes on
// whatever the dialog has stored.
void freeSettings(AdmAppSettingsBlock* block) {
  if (block && block->state) {
    freeRecord(block->state);
    block->state = nullptr;
  }
}

BOOL OnSettingsInit(HWND dlg, AdmAppSettingsBlock* block) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(block));
  PostMessageA(dlg, ADM_INFO_LOAD, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

// Unlike the information dialog, this one keeps the raw record after filling the controls, because
// admSaveAppSettings edits that same block and sends it back.
void OnSettingsLoad(HWND dlg) {
  AdmAppSettingsBlock* block = settingsOf(dlg);
  AdmObjectRecord* rec = admGetRecord(block->browser);
  AdmInfoApi& api = admInfoApi();
  freeSettings(block);
  QORAPPSTATE* state = nullptr;
  QORSTS st = api.QorGetApplicationState ? admUnderWaitCursor([&] {
    return api.QorGetApplicationState(contextOf(block->browser), rec->application, &state);
  }) : QOR_STS_NOT_DONE;
  AdmAppStateView view;
  if (st != 0 || !admAppReadState(state, blockSize(state), view)) {
    // The block does not own the new record yet, so WM_DESTROY would not release it; it has to be
    // freed here.
    freeRecord(state);
    EndDialog(dlg, IDCANCEL);
    return;
  }
  SetDlgItemTextA(dlg, IDC_APE_APPLICATION, rec->application);
  SetDlgItemTextA(dlg, IDC_APE_SERVER, rec->server);
  admLimitDlgText(dlg, IDC_APE_DESCRIPTION, ADM_APP_DESCRIPTION_BYTES);
  // Shown whole as the server keeps it, even past the field or cut inside a character: OK
  // refuses it with the field's message rather than storing another text.
  admSetStoredDlgText(dlg, IDC_APE_DESCRIPTION,
                      std::string(state->description, strnlen(state->description, sizeof state->description)).c_str());
  admLimitDlgText(dlg, IDC_APE_MINUTES, 10);
  SetDlgItemTextA(dlg, IDC_APE_MINUTES, number(view.seconds / 60).c_str());
  HWND combo = GetDlgItem(dlg, IDC_APE_NUMBER);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Ten characters are enough for the largest 32-bit number, 4294967295. Larger ten-digit values
  // can still be typed and are refused on OK.
  admLimitText(combo, 10);
  char none[30] = "";
  LoadStringA(g_hMessageLib, IDS_INFO_NUMBER_NONE, none, sizeof none);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
  // Entry 0 stays selected when the application has no number.
  LRESULT selected = 0;
  if (view.number) {
    std::string text = number(view.number);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The entry is looked up by its text instead of assuming a position, which holds even if the
    // combo box sorts its entries.
    LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (at != CB_ERR) selected = at;
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  for (int i = 0; i < 6; ++i) CheckDlgButton(dlg, kFlagBoxes[i], view.flags[i] ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dlg, IDC_APE_ACCESS_NONE, IDC_APE_ACCESS_DESIGN, kAccessRadios[admInfoAccessRadio(view.access)]);
  // Ownership passes to the dialog only once every control is filled. While this pointer is null,
  // OK does nothing.
  block->state = state;
}

// A typed number above its limit: the message, the focus on the box, and no write.
bool refuseLimit(HWND dlg, int box, int message) {
  admMessageBox(dlg, g_hMessageLib, message, IDS_FRAME_TITLE, MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(dlg, box));
  return false;
}

// Overwrites the view with what the controls hold. It stops at the first refused field and returns
// false, leaving the view partly changed, so a caller must drop it then.
bool readSettings(HWND dlg, AdmAppStateView& view) {
  uint64_t minutes = 0;
  std::string text = admGetDlgText(dlg, IDC_APE_MINUTES);
  // Only a result of 2 refuses the entry. With any other result the code goes on with minutes,
  // which is 0 unless the call stored a number.
  int minutesRead = admInfoReadNumber(text, kMaxMinutes, &minutes);
  if (minutesRead == 2) return refuseLimit(dlg, IDC_APE_MINUTES, IDS_INFO_MINUTES_LIMIT);
  view.seconds = static_cast<uint32_t>(minutes * 60);

  // The number: none for the first entry or an empty box; a number above 32 bits is refused.
  text = admGetDlgText(dlg, IDC_APE_NUMBER);
  uint64_t value = 0;
  if (text.empty() || text == messageText(IDS_INFO_NUMBER_NONE)) {
    view.number = 0;
  } else if (admInfoReadNumber(text, 0xFFFFFFFFu, &value) == 2) {
    return refuseLimit(dlg, IDC_APE_NUMBER, IDS_INFO_NUMBER_LIMIT);
  } else {
    view.number = static_cast<uint32_t>(value);
  }
  if (!admReadLimitedText(dlg, IDC_APE_DESCRIPTION, ADM_APP_DESCRIPTION_BYTES, nullptr, 0, &view.description)) return false;
  for (int i = 0; i < 6; ++i) view.flags[i] = IsDlgButtonChecked(dlg, kFlagBoxes[i]) == BST_CHECKED ? 1 : 0;
  // With no radio button checked, the access stays 0.
  view.access = 0;
  for (int i = 0; i < 5; ++i)
    if (IsDlgButtonChecked(dlg, kAccessRadios[i]) == BST_CHECKED) view.access = admInfoAccessOfRadio(i);
  return true;
}

// The view is first read from the kept record and then overlaid with the controls, so anything the
// dialog does not show keeps the server's value. The merged view is written back into the same
// block, which is sent whole.
void admSaveAppSettings(HWND dlg) {
  AdmAppSettingsBlock* block = settingsOf(dlg);
  if (!block || !block->state) return;
  AdmAppStateView view;
  if (!admAppReadState(block->state, blockSize(block->state), view) || !readSettings(dlg, view)) return;
  if (!admAppWriteState(view, block->state, blockSize(block->state))) return;
  AdmObjectRecord* rec = admGetRecord(block->browser);
  AdmInfoApi& api = admInfoApi();
  QORSTS st = api.QorSetApplicationState ? admUnderWaitCursor([&] {
    return api.QorSetApplicationState(contextOf(block->browser), rec->application, block->state);
  }) : QOR_STS_NOT_DONE;
  // A failed write leaves the dialog open with its entries, and a further OK reads the controls
  // again.
  if (st == 0) EndDialog(dlg, IDOK);
}

BOOL OnSettingsCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: admSaveAppSettings(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_APE_HELP: admShowHelp(kSettingsHelp); return TRUE;
    case IDC_APE_MINUTES:
      // EN_UPDATE, like CBN_EDITUPDATE below, arrives before the changed text is drawn, so a
      // refused character is removed before it shows.
      if (code == EN_UPDATE) admFilterDigits(dlg, id);
      return TRUE;
    case IDC_APE_NUMBER:
      if (code == CBN_EDITUPDATE) admFilterComboDigits(dlg, id);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// The caret stays after the digits before it, so that typing on after a refused character
// goes on where it was (selecting the whole text would let the next digit replace it).
void admFilterComboDigits(HWND dlg, int comboId) {
  HWND combo = GetDlgItem(dlg, comboId);
  int length = GetWindowTextLengthA(combo);
  if (length <= 0) return;
  // One extra character makes room for the terminating zero; the resize then trims the string to
  // the length really copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(combo, &text[0], length + 1)));
  size_t caret = LOWORD(SendMessageA(combo, CB_GETEDITSEL, 0, 0));
  // The text before the caret is filtered on its own to find the new caret position. With "12a3"
  // and the caret after the "a", it shrinks to "12" while the whole text becomes "123", so the
  // caret lands at 2.
  std::string before = text.substr(0, caret < text.size() ? caret : text.size());
  admInfoKeepDigits(before);
  // Nothing was dropped, so the box is left untouched, without a beep.
  if (!admInfoKeepDigits(text)) return;
  MessageBeep(0);
  SetWindowTextA(combo, text.c_str());
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(before.size(), before.size()));
}

INT_PTR CALLBACK admAppInfoDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInfoInit(dlg, reinterpret_cast<HWND>(lp));
    case ADM_INFO_LOAD: OnInfoLoad(dlg); return TRUE;
    case WM_COMMAND: return OnInfoCommand(dlg, LOWORD(wp));
  }
  return FALSE;
}

INT_PTR CALLBACK admAppSettingsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnSettingsInit(dlg, reinterpret_cast<AdmAppSettingsBlock*>(lp));
    case ADM_INFO_LOAD: OnSettingsLoad(dlg); return TRUE;
    case WM_COMMAND: return OnSettingsCommand(dlg, LOWORD(wp), HIWORD(wp));
    // Destruction is the one point passed after OK, Cancel and a failed load alike, so the kept
    // record is released here and not in each command.
    case WM_DESTROY: freeSettings(settingsOf(dlg)); return FALSE;
  }
  return FALSE;
}
