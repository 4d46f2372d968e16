// SQL sources of the rules editor: the source dialog "DAT_SQL", the log-in dialog
// "DAT_GETSQLUSER" (also the outline editor's for an SQL dimension build) and the reading of
// SQL records into the model.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "dat_window.h"
#include "vespane_ids.h"

namespace {

// Lets the user pick an SQL source with its connection texts, asks for the log-in and reads sample
// records into the model. The source dialog loads the server's list, enables the edits that the
// chosen entry's need bits call for, and on OK logs in and reads before the new texts replace the
// model's. In the log-in dialog the posted kLoginFill starts a chain in which the server box fills
// the application box and that one the database box. Both dialogs keep their object in DWLP_USER.
enum : UINT { kLoginFill = 2822 };

// Connection edits of "DAT_SQL" with their labels, need bits and text slots.
struct ConnectionEdit {
  int edit, label;
  uint16_t need;
  // Index into the model's sqlTexts and into the local texts of onSourceOk.
  uint32_t slot;
};
// The C edit has a second role: for a source that needs C2 but not C it holds slot DAT_SQL_C2.
// onSourceChange and onSourceOk both apply that rule and have to agree, or a text would end up in
// the wrong slot.
const ConnectionEdit kEdits[] = {
    {IDC_DATSQL_A, IDC_DATSQL_LABEL_A, DAT_SQL_NEEDS_A, DAT_SQL_A},
    {IDC_DATSQL_B, IDC_DATSQL_LABEL_B, DAT_SQL_NEEDS_B, DAT_SQL_B},
    {IDC_DATSQL_C, IDC_DATSQL_LABEL_C, DAT_SQL_NEEDS_C, DAT_SQL_C},
    {IDC_DATSQL_D, IDC_DATSQL_LABEL_D, DAT_SQL_NEEDS_D, DAT_SQL_D},
};

std::string loadString(HMODULE module, int id) {
  // Strings are cut at 255 bytes; a null module or an unknown id gives an empty text.
  char text[256] = "";
  if (module) LoadStringA(module, static_cast<UINT>(id), text, sizeof text);
  return text;
}

// A control's text as a new heap text; none for an empty control.
char* itemText(HWND dlg, int id) {
  // The caller owns the result and releases it with datFree. Null can also mean that the
  // allocation failed.
  int length = GetWindowTextLengthA(GetDlgItem(dlg, id));
  if (length <= 0) return nullptr;
  char* text = static_cast<char*>(datAlloc(static_cast<size_t>(length) + 1));
  if (text) GetDlgItemTextA(dlg, id, text, length + 1);
  return text;
}

void wipeAndFree(char* text) {
  if (!text) return;
  // Writing through volatile keeps the optimizer from dropping stores to memory that is about to
  // be freed. The walk ends at the terminator.
  volatile char* p = text;
  while (*p) *p++ = 0;
  datFree(text);
}

DatEditorView* viewOf(HWND dlg) { return reinterpret_cast<DatEditorView*>(GetWindowLongPtrA(dlg, DWLP_USER)); }
DatSqlLogin* loginOf(HWND dlg) { return reinterpret_cast<DatSqlLogin*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

const uint8_t* sourceEntry(const DatEditorState* s, LRESULT index) {
  // An index of -1, or one equal to sqlSourceCount, gives null instead of an address outside the
  // list.
  if (index < 0 || static_cast<uint32_t>(index) >= s->sqlSourceCount) return nullptr;
  return s->sqlSourceList + static_cast<size_t>(index) * kDatSqlSourceSize;
}
// Joins two bytes, low byte first, which works at any alignment: 0x04 followed by 0x01 gives
// 0x0104.
uint16_t needsOf(const uint8_t* entry) {
  return static_cast<uint16_t>(entry[kDatSqlSourceFlags] | (entry[kDatSqlSourceFlags + 1] << 8));
}
// Uses the item data and not the list position, because a sorted list box shows entries in another
// order than sqlSourceList.
const uint8_t* selectedSource(HWND dlg, const DatEditorState* s) {
  HWND list = GetDlgItem(dlg, IDC_DATSQL_SOURCES);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return nullptr;
  return sourceEntry(s, SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// ----- "DAT_SQL" -----

// Takes the server's source list into the model (a copy the model owns).
bool loadSources(HWND dlg, DatEditorView& v) {
  DatEditorState* s = v.state;
  uint8_t* list = nullptr;
  uint16_t count = 0;
  QORHCTX context = admGetServerContext(s->sqlLogin.server);
  // Without a server context the status is 1, which takes the same path as a failed call.
  QORSTS st = context ? admUnderWaitCursor([&] { return QorSQLListDsn(context, 1, &list, &count); }) : 1;
  // The old list goes before the status is looked at, so after a failure the model has an empty
  // list and not the entries of an earlier load.
  datFree(s->sqlSourceList);
  s->sqlSourceList = nullptr;
  s->sqlSourceCount = 0;
  if (!st && count && list) {
    s->sqlSourceList = static_cast<uint8_t*>(datAlloc(static_cast<size_t>(count) * kDatSqlSourceSize));
    if (s->sqlSourceList) {
      memcpy(s->sqlSourceList, list, static_cast<size_t>(count) * kDatSqlSourceSize);
      s->sqlSourceCount = count;
    }
  }
  // The library's block is released whether or not the call succeeded; the model's copy is
  // separate datAlloc memory.
  if (list) QorFree(g_hApiInstance, list);
  if (st) return false;
  if (!s->sqlSourceCount) {
    datShowMessage(dlg, v.strings, IDS_DAT_NO_SOURCES);
    return false;
  }
  return true;
}

BOOL onSourceInit(HWND dlg, DatEditorView* v) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(v));
  // EndDialog during WM_INITDIALOG closes the dialog before it is shown.
  if (!loadSources(dlg, *v)) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  DatEditorState* s = v->state;
  HWND list = GetDlgItem(dlg, IDC_DATSQL_SOURCES);
  LRESULT chosen = -1;
  for (uint32_t i = 0; i < s->sqlSourceCount; ++i) {
    // At most 197 bytes are copied, so the zeroed last byte ends the name even if the field is
    // full.
    char name[198] = "";
    memcpy(name, sourceEntry(s, i), 197);
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    // chosen is an entry index, not a list position. If several entries match, the last one
    // counts.
    if (s->sqlSourceName && datNameCompare(name, s->sqlSourceName, 0) == 0) chosen = static_cast<LRESULT>(i);
  }
  LRESULT select = 0;
  // Positions are looked up once the list is full, because a sorted list moves earlier items: B
  // added first sits at 0, but at 1 after A arrives.
  for (LRESULT at = 0; chosen >= 0 && at < SendMessageA(list, LB_GETCOUNT, 0, 0); ++at)
    if (SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0) == chosen) select = at;
  if (chosen < 0 && s->sqlSourceName) datShowMessage(dlg, v->strings, IDS_DAT_SOURCE_MISSING);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
  // LB_SETCURSEL sends no notification, so one is posted by hand; onSourceChange then sets up the
  // connection edits.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATSQL_SOURCES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  SetDlgItemTextA(dlg, IDC_DATSQL_E, s->sqlTexts[DAT_SQL_E] ? s->sqlTexts[DAT_SQL_E] : "");
  SetDlgItemTextA(dlg, IDC_DATSQL_F, s->sqlTexts[DAT_SQL_F] ? s->sqlTexts[DAT_SQL_F] : "");
  SetDlgItemTextA(dlg, IDC_DATSQL_G, s->sqlTexts[DAT_SQL_G] ? s->sqlTexts[DAT_SQL_G] : "*");
  admCenterWindow(dlg);
  return TRUE;
}

// Sets up the connection edits for the selected source. The texts come from the model, so anything
// typed for the previous selection is replaced. Edits the source does not need are emptied and
// disabled, and onSourceOk skips disabled ones.
void onSourceChange(HWND dlg, DatEditorView& v) {
  const uint8_t* entry = selectedSource(dlg, v.state);
  uint16_t needs = entry ? needsOf(entry) : 0;
  // Restored on each change, since the loop may have left the C2 label there for the previous
  // source.
  SetDlgItemTextA(dlg, IDC_DATSQL_LABEL_C, loadString(v.strings, IDS_DAT_LABEL_C).c_str());
  for (const ConnectionEdit& e : kEdits) {
    bool on = (needs & e.need) != 0;
    uint32_t slot = e.slot;
    // C wins if both bits are set. With C2 alone, on starts false, then turns true and slot moves
    // to DAT_SQL_C2.
    if (e.edit == IDC_DATSQL_C && !on && (needs & DAT_SQL_NEEDS_C2)) {
      on = true;
      slot = DAT_SQL_C2;
      SetDlgItemTextA(dlg, IDC_DATSQL_LABEL_C, loadString(v.strings, IDS_DAT_LABEL_C2).c_str());
    }
    EnableWindow(GetDlgItem(dlg, e.edit), on);
    EnableWindow(GetDlgItem(dlg, e.label), on);
    const char* text = on ? v.state->sqlTexts[slot] : nullptr;
    SetDlgItemTextA(dlg, e.edit, text ? text : "");
  }
}

// read is true for OK and false for the keep button, which stores the choice without a log-in or a
// read. If the read fails or the log-in is cancelled, the dialog stays open and the model keeps
// its source name, flags and texts.
void onSourceOk(HWND dlg, DatEditorView& v, bool read) {
  DatEditorState* s = v.state;
  const uint8_t* entry = selectedSource(dlg, s);
  if (!entry) return;
  uint16_t needs = needsOf(entry);
  char name[198] = "";
  memcpy(name, entry, 197);
  s->sqlOldRecord = 0;
  char* texts[8] = {};
  for (const ConnectionEdit& e : kEdits) {
    if (!IsWindowEnabled(GetDlgItem(dlg, e.edit))) continue;
    uint32_t slot = e.edit == IDC_DATSQL_C && !(needs & DAT_SQL_NEEDS_C) ? DAT_SQL_C2 : e.slot;
    texts[slot] = itemText(dlg, e.edit);
  }
  texts[DAT_SQL_E] = itemText(dlg, IDC_DATSQL_E);
  texts[DAT_SQL_F] = itemText(dlg, IDC_DATSQL_F);
  texts[DAT_SQL_G] = itemText(dlg, IDC_DATSQL_G);
  if (read) {
    const char* c = texts[needs & DAT_SQL_NEEDS_C ? DAT_SQL_C : DAT_SQL_C2];
    // 1 is IDOK, and also what datGetSqlLogin returns when nothing has to be asked. With any other
    // result the && skips the read.
    bool ok = datGetSqlLogin(dlg, &s->sqlLogin, needs, 1) == 1 &&
              datReadSqlRecords(v, &s->sqlLogin, name, needs, texts[DAT_SQL_A], c, texts[DAT_SQL_B],
                                texts[DAT_SQL_D], texts[DAT_SQL_E], texts[DAT_SQL_G], texts[DAT_SQL_F]) == 0;
    if (!ok) {
      // The model has not taken these texts yet, so they are freed here.
      for (char* t : texts) datFree(t);
      return;
    }
  }
  s->modified = 1;
  // The old texts are released only after the read has succeeded, and before their pointers are
  // overwritten.
  datFreeSqlTexts(s);
  s->sqlSourceName = datStrDup(name);
  s->sqlSourceFlags = needs;
  // Ownership of the heap texts passes to the model; a slot without a text becomes null.
  for (uint32_t i = 0; i < 8; ++i) s->sqlTexts[i] = texts[i];
  EndDialog(dlg, IDOK);
}

// ----- "DAT_GETSQLUSER" -----

std::string comboText(HWND dlg, int id) {
  HWND box = GetDlgItem(dlg, id);
  LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  return at == CB_ERR ? std::string() : admBoxText(box, at);
}

// Selects the item equal to text, else the first.
void selectOrFirst(HWND box, const char* text) {
  // Searching from -1 covers the whole box, and the match ignores case. In an empty box, selecting
  // item 0 fails and leaves no selection, which is what onLoginOk tests for.
  LRESULT at = text && text[0] ? SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) : CB_ERR;
  SendMessageA(box, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
}

BOOL onLoginInit(HWND dlg, DatSqlLogin* login) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(login));
  // Value 1 asks for the user and 2 for the password. An edit that is not asked for is disabled,
  // and its stored value is not shown.
  bool user = (login->askFlags & 1) != 0, password = (login->askFlags & 2) != 0;
  EnableWindow(GetDlgItem(dlg, IDC_DATLOGIN_USER), user);
  EnableWindow(GetDlgItem(dlg, IDC_DATLOGIN_PASSWORD), password);
  if (user && login->user) SetDlgItemTextA(dlg, IDC_DATLOGIN_USER, login->user);
  if (password && login->password) SetDlgItemTextA(dlg, IDC_DATLOGIN_PASSWORD, login->password);
  // Posted, so that initialisation ends before the server list is filled.
  PostMessageA(dlg, kLoginFill, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

void onLoginFill(HWND dlg, DatSqlLogin& login) {
  HWND box = GetDlgItem(dlg, IDC_DATLOGIN_SERVER);
  admFillServerCombo(box, login.server[0] ? login.server : nullptr);
  if (login.server[0]) selectOrFirst(box, login.server);
  // Selecting by message raises no CBN_SELCHANGE, so it is posted to start the next step of the
  // chain.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATLOGIN_SERVER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

void onLoginServer(HWND dlg, DatSqlLogin& login) {
  HWND apps = GetDlgItem(dlg, IDC_DATLOGIN_APPLICATION);
  SendMessageA(apps, CB_RESETCONTENT, 0, 0);
  // Both dependent boxes are emptied before the context is checked, so names from another server
  // cannot stay selected.
  SendMessageA(GetDlgItem(dlg, IDC_DATLOGIN_DATABASE), CB_RESETCONTENT, 0, 0);
  QORHCTX context = admGetServerContext(comboText(dlg, IDC_DATLOGIN_SERVER).c_str());
  if (!context) return;
  uint16_t count = 0;
  QORAPPNAME* list = nullptr;
  if (!admUnderWaitCursor([&] { return QorListApplications(context, &count, &list); }))
    for (uint16_t i = 0; list && i < count; ++i) {
      char name[10] = "";
      // Nine bytes go into a buffer of ten, whose zeroed last byte ends a name of full length.
      memcpy(name, list[i].name, 9);
      SendMessageA(apps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  if (list) QorFree(g_hApiInstance, list);
  selectOrFirst(apps, login.application);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATLOGIN_APPLICATION, CBN_SELCHANGE), reinterpret_cast<LPARAM>(apps));
}

// Last step of the chain, so nothing more is posted. Without a context or an application the
// database box stays empty, and OK is then refused.
void onLoginApplication(HWND dlg, DatSqlLogin& login) {
  HWND dbs = GetDlgItem(dlg, IDC_DATLOGIN_DATABASE);
  SendMessageA(dbs, CB_RESETCONTENT, 0, 0);
  QORHCTX context = admGetServerContext(comboText(dlg, IDC_DATLOGIN_SERVER).c_str());
  std::string app = comboText(dlg, IDC_DATLOGIN_APPLICATION);
  if (!context || app.empty()) return;
  uint16_t count = 0;
  QORDBNAME* list = nullptr;
  if (!admUnderWaitCursor([&] { return QorListDatabases(context, app.c_str(), &count, &list); }))
    for (uint16_t i = 0; list && i < count; ++i) {
      char name[10] = "";
      memcpy(name, list[i].database, 9);
      SendMessageA(dbs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  if (list) QorFree(g_hApiInstance, list);
  selectOrFirst(dbs, login.database);
}

void onLoginOk(HWND dlg, DatSqlLogin& login) {
  // The database box is filled from the selected server and application, so a selection here
  // implies the other two.
  if (SendMessageA(GetDlgItem(dlg, IDC_DATLOGIN_DATABASE), CB_GETCURSEL, 0, 0) == CB_ERR) {
    HMODULE strings = reinterpret_cast<HMODULE>(login.resourceModule);
    datShowMessage(dlg, strings, IDS_DAT_NO_DATABASE);
    SetFocus(GetDlgItem(dlg, IDC_DATLOGIN_DATABASE));
    return;
  }
  // What was not asked for keeps its stored value; an edit that was asked for and left empty gives
  // null.
  if (login.askFlags & 1) {
    datFree(login.user);
    login.user = itemText(dlg, IDC_DATLOGIN_USER);
  }
  if (login.askFlags & 2) {
    // The old password is overwritten before its memory is released, and the edit is emptied once
    // its text has been taken.
    wipeAndFree(login.password);
    login.password = itemText(dlg, IDC_DATLOGIN_PASSWORD);
    SetDlgItemTextA(dlg, IDC_DATLOGIN_PASSWORD, "");
  }
  // strncpy writes no terminator when the text fills the space, hence the explicit one. Longer
  // names are cut to size - 1 bytes.
  auto copyInto = [](char* to, size_t size, const std::string& from) {
    strncpy(to, from.c_str(), size - 1);
    to[size - 1] = '\0';
  };
  copyInto(login.server, sizeof login.server, comboText(dlg, IDC_DATLOGIN_SERVER));
  copyInto(login.application, sizeof login.application, comboText(dlg, IDC_DATLOGIN_APPLICATION));
  copyInto(login.database, sizeof login.database, comboText(dlg, IDC_DATLOGIN_DATABASE));
  EndDialog(dlg, IDOK);
}

}  // namespace

INT_PTR CALLBACK datSqlSourceDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) return onSourceInit(dlg, reinterpret_cast<DatEditorView*>(lp));
  // Null until WM_INITDIALOG has stored the view, so earlier messages get default handling.
  DatEditorView* v = viewOf(dlg);
  if (msg != WM_COMMAND || !v) return FALSE;
  switch (LOWORD(wp)) {
    case IDC_DATSQL_SOURCES:
      if (HIWORD(wp) == LBN_SELCHANGE) onSourceChange(dlg, *v);
      return TRUE;
    case IDOK: onSourceOk(dlg, *v, true); return TRUE;
    case IDC_DATSQL_KEEP: onSourceOk(dlg, *v, false); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DATSQL_HELP: admShowHelp(49280); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK datSqlLoginDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) return onLoginInit(dlg, reinterpret_cast<DatSqlLogin*>(lp));
  DatSqlLogin* login = loginOf(dlg);
  if (!login) return FALSE;
  if (msg == kLoginFill) {
    onLoginFill(dlg, *login);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wp)) {
    case IDC_DATLOGIN_SERVER:
      if (HIWORD(wp) == CBN_SELCHANGE) onLoginServer(dlg, *login);
      return TRUE;
    case IDC_DATLOGIN_APPLICATION:
      if (HIWORD(wp) == CBN_SELCHANGE) onLoginApplication(dlg, *login);
      return TRUE;
    case IDC_DATLOGIN_LOGIN:
      if (admLogin(GetParent(dlg), nullptr, nullptr) == 0) PostMessageA(dlg, kLoginFill, 0, 0);
      return TRUE;
    case IDOK: onLoginOk(dlg, *login); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DATLOGIN_HELP: admShowHelp(49284); return TRUE;
  }
  return FALSE;
}

// Returns 1 after OK or when nothing has to be asked, 2 after Cancel, and -1 when the resource
// library cannot be loaded.
int datGetSqlLogin(HWND owner, DatSqlLogin* login, uint32_t flags, int useFlags) {
  HMODULE lib = LoadLibraryA(admPlatform().rulesLib);
  if (!lib) return -1;
  login->resourceModule = lib;
  // Without useFlags both values are asked for. With it, flags of 0x0102 ask for the password
  // alone, and 0x0100 skips the dialog and leaves the stored log-in as it is.
  login->askFlags = static_cast<uint16_t>(useFlags ? (flags & 0xFFFF) : 3);
  int result = 1;
  if (login->askFlags & 3)
    result = static_cast<int>(DialogBoxParamA(lib, "DAT_GETSQLUSER", owner, datSqlLoginDlgProc,
                                              reinterpret_cast<LPARAM>(login)));
  // The module is valid just while the dialog runs and loads its message from it, so the pointer
  // is cleared before the library is released.
  login->resourceModule = nullptr;
  FreeLibrary(lib);
  return result;
}

// Returns 0 on success, else the failing status. The texts are passed as a, c, b, d, e, g, f and
// not alphabetically; as they share one type, the compiler would not notice a swap.
int datReadSqlRecords(DatEditorView& v, DatSqlLogin* login, const char* source, uint16_t needs,
                      const char* a, const char* c, const char* b, const char* d, const char* e,
                      const char* g, const char* f) {
  QORHCTX context = admGetServerContext(login->server);
  if (!context) return DAT_NO_CONTEXT;
  uint16_t access = 0;
  // The read below names no application or database, so both are made active on the context first.
  QORSTS st = admUnderWaitCursor([&] { return QorSetActive(context, login->application, login->database, &access); });
  if (st) return st;
  DatEditorState* s = v.state;
  const char* request[12];
  datBuildSqlRequest(request, source, needs, login->user, login->password, a, c, b, d, e, g, f);
  uint16_t columnCount = 0, read = 0;
  QORSQLCOLUMN* columns = nullptr;
  char** texts = nullptr;
  st = admUnderWaitCursor([&] {
    return qORReadSQLRecords(context, static_cast<uint16_t>(s->viewCount), s->firstRecord, request, &columnCount,
                             &columns, &read, &texts);
  });
  if (st) {
    // The record strings are freed one by one with the C heap's free, before the array that holds
    // them goes back to the library.
    for (uint16_t i = 0; texts && i < read; ++i) free(texts[i]);
    if (texts) QorFree(g_hApiInstance, texts);
    if (columns) QorFree(g_hApiInstance, columns);
    return st;
  }
  // No records is reported but is not a failure: the column names are still taken and 0 is
  // returned, so the source dialog accepts the source.
  if (!read) datShowMessage(v.editor, v.strings, IDS_DAT_NO_RECORDS);
  s->sourceIsSql = 1;
  // Sized once and not grown afterwards, so the pointers into the strings stay valid for the call
  // below.
  std::vector<std::string> names(columnCount);
  std::vector<char*> pointers(columnCount);
  for (uint16_t i = 0; i < columnCount; ++i) {
    // Bounded by the field's size, for a name that fills it without a terminator.
    names[i].assign(columns[i].name, strnlen(columns[i].name, sizeof columns[i].name));
    pointers[i] = &names[i][0];
  }
  datTakeSqlColumnNames(s, columnCount, pointers.data());
  if (datTakeSqlHeaderRecords(s, read, texts) == DAT_HEADER_BAD)
    datShowMessage(v.editor, v.strings, IDS_DAT_BAD_BUILD_HEADER);
  datShowSampleRecords(v, read, texts);
  if (texts) QorFree(g_hApiInstance, texts);
  if (columns) QorFree(g_hApiInstance, columns);
  return 0;
}
