// The browser's refill chain: applications, then databases, then objects, then the object
// buttons, each step started by the selection-change notification the step before posted.
#include <cstring>
#include <string>

#include "adm_connect.h"
#include "adm_folder.h"
#include "adm_folder_cmds.h"
#include "adm_platform.h"
#include "morvath_ids.h"

namespace {

// Accepts a null list, so callers release on the failure path too, whether or not the call handed
// anything back.
void release(void* list) {
  AdmFolderApi& api = admFolderApi();
  if (list && api.QorFree) api.QorFree(g_hApiInstance, list);
}

// A name field of a client-library record, which need not end in a zero byte.
template <size_t N>
void copyName(char (&out)[N], const char* field, size_t fieldSize) {
  // Copying ends at a zero byte, at the end of the field or at N - 1 characters, whichever comes
  // first, so the terminator written at out[n] stays inside out. With the 10-byte buffers used for
  // application and database names at most 9 characters are taken.
  size_t n = 0;
  while (n < fieldSize && n + 1 < N && field[n]) ++n;
  memcpy(out, field, n);
  out[n] = '\0';
}

// Setting a selection by message raises no notification from the control, so the chain makes its
// own, packed as a control would: id in the low word, code in the high word. It is posted rather
// than sent, so the next step starts only after the current one has returned to the message loop.
void postNotification(HWND wnd, int id, int code) {
  PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(wnd, id)));
}


// The index of the item whose text is name (case counts), or -1.
LRESULT findExact(HWND ctl, bool isBox, const char* name) {
  // An error count is -1, so the loop is skipped and the result is -1. The texts are compared one
  // by one because the controls' own exact search ignores case.
  LRESULT count = SendMessageA(ctl, isBox ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if ((isBox ? admBoxText(ctl, i) : admListText(ctl, i)) == name) return i;
  return -1;
}

// The -1 that findExact returns equals LB_ERR, so its result can be passed here unchecked. The
// result is also null for an item whose data was never set, so callers test it before use.
AdmFolderDbEntry* dbEntry(HWND list, LRESULT at) {
  if (at == LB_ERR) return nullptr;
  LRESULT item = SendMessageA(list, LB_GETITEMDATA, at, 0);
  return item == LB_ERR ? nullptr : reinterpret_cast<AdmFolderDbEntry*>(item);
}

// The item data of both controls are heap blocks owned by their items, and a content reset does
// not free them. They have to go before the reset, while the items can still be read.
void freeItemData(HWND ctl, bool isBox) {
  LRESULT count = SendMessageA(ctl, isBox ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT item = SendMessageA(ctl, isBox ? CB_GETITEMDATA : LB_GETITEMDATA, i, 0);
    if (item != (isBox ? CB_ERR : LB_ERR) && item) memFree(reinterpret_cast<void*>(item), __FILE__, __LINE__);
    // The pointer is cleared as soon as its block is freed, so no item refers to freed memory
    // while the loop goes on.
    SendMessageA(ctl, isBox ? CB_SETITEMDATA : LB_SETITEMDATA, i, 0);
  }
  SendMessageA(ctl, isBox ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
}

const char* connectionUser(QORHCTX context) {
  AdmConnection* connection = admFindConnectionByContext(context);
  return connection ? connection->user : "";
}

// Fills the words that admFolderFillApplications attached to the box items, so the box must be
// filled first. An application the server does not report, or a failed call, leaves the word at 0,
// which is no access.
void storeApplicationAccess(HWND box, QORHCTX context) {
  AdmFolderApi& api = admFolderApi();
  uint16_t count = 0;
  QORAPPACCESS* list = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorGetApplicationAccess ? api.QorGetApplicationAccess(context, connectionUser(context), nullptr,
                                                                   &count, &list)
                                     : QOR_STS_NOT_DONE;
  }
  if (st == 0) {
    for (uint16_t i = 0; i < count; ++i) {
      char name[10];
      copyName(name, list[i].application, sizeof list[i].application);
      LRESULT at = findExact(box, true, name);
      // A reported application that is not in the box is skipped, as is an item below that got no
      // word.
      if (at < 0) continue;
      LRESULT word = SendMessageA(box, CB_GETITEMDATA, at, 0);
      if (word != CB_ERR && word) *reinterpret_cast<uint16_t*>(word) = list[i].maxAccess;
    }
  }
  release(list);
}

// The counterpart for the database list: it runs after all entries are added and matches them by
// name. Entries without a match keep access 0.
void storeDatabaseAccess(HWND dbs, QORHCTX context, const char* application) {
  AdmFolderApi& api = admFolderApi();
  uint16_t count = 0;
  QORDBACCESS* list = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorGetDatabaseAccess ? api.QorGetDatabaseAccess(context, connectionUser(context), application,
                                                             nullptr, &count, &list)
                                  : QOR_STS_NOT_DONE;
  }
  if (st == 0) {
    for (uint16_t i = 0; i < count; ++i) {
      char name[10];
      copyName(name, list[i].database, sizeof list[i].database);
      AdmFolderDbEntry* entry = dbEntry(dbs, findExact(dbs, false, name));
      // The application-level entry never takes a database's access word, even if its label equals
      // a database name.
      if (entry && entry->applicationLevel == 0) entry->access = list[i].maxAccess;
    }
  }
  release(list);
}

// Adds a database entry; an item whose entry cannot be allocated is dropped, so that it is
// never taken for the application level.
void addDatabase(HWND dbs, const char* text, uint32_t applicationLevel) {
  auto* entry = static_cast<AdmFolderDbEntry*>(memAlloc(sizeof(AdmFolderDbEntry), __FILE__, __LINE__));
  if (!entry) return;
  entry->applicationLevel = applicationLevel;
  entry->access = 0;
  LRESULT at = SendMessageA(dbs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // The list answers a failed add with a negative value. No item owns the entry then, so it is
  // freed here; otherwise freeItemData frees it later.
  if (at < 0) {
    memFree(entry, __FILE__, __LINE__);
    return;
  }
  SendMessageA(dbs, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(entry));
}

// Chooses in order: the database named in the record, the application-level entry, index 0. The
// record still holds the previous choice at this point, so a refresh stays on the same database if
// it is still listed.
LRESULT defaultDatabase(HWND dbs, const AdmObjectRecord* record) {
  if (record->database[0]) {
    LRESULT at = findExact(dbs, false, record->database);
    if (at >= 0) return at;
  }
  LRESULT count = SendMessageA(dbs, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    AdmFolderDbEntry* entry = dbEntry(dbs, i);
    if (entry && entry->applicationLevel == 1) return i;
  }
  return 0;
}

// The object a refill found selected and where it was listed; a refill that lists the same
// place again selects it again, so that a command after a refresh acts on the same object.
struct RefillKeep {
  // The type bit, not the type index: a report is 4 here, while its index is 3.
  uint32_t type;
  char application[9];
  // Empty when the object was listed at the application level.
  char database[9];
  char object[32];
};
const char kRefillProp[] = "QorFolderRefill";

// Removing the property hands the block to the caller, who must free it or attach it again.
RefillKeep* takeRefillKeep(HWND wnd) { return static_cast<RefillKeep*>(RemovePropA(wnd, kRefillProp)); }

// Reads the names from the controls, so it must run before a refill empties them. An older
// remembered object is dropped first, and nothing is kept unless object, application and database
// entry are all selected.
void rememberSelectedObject(HWND wnd) {
  memFree(takeRefillKeep(wnd), __FILE__, __LINE__);
  HWND objects = GetDlgItem(wnd, ADM_FOLDER_OBJECTS);
  HWND apps = GetDlgItem(wnd, ADM_FOLDER_APPLICATIONS);
  HWND dbs = GetDlgItem(wnd, ADM_FOLDER_DATABASES);
  const LRESULT object = SendMessageA(objects, LB_GETCURSEL, 0, 0);
  const LRESULT app = SendMessageA(apps, CB_GETCURSEL, 0, 0);
  const LRESULT db = SendMessageA(dbs, LB_GETCURSEL, 0, 0);
  if (object == LB_ERR || app == CB_ERR || db == LB_ERR) return;
  auto* keep = static_cast<RefillKeep*>(memAlloc(sizeof(RefillKeep), __FILE__, __LINE__));
  if (!keep) return;
  keep->type = static_cast<uint32_t>(SendMessageA(objects, LB_GETITEMDATA, object, 0));
  lstrcpynA(keep->application, admBoxText(apps, app).c_str(), sizeof keep->application);
  const AdmFolderDbEntry* entry = dbEntry(dbs, db);
  // The application level is stored as an empty name, the same form admFolderOnDatabase leaves in
  // the record, so the later comparison matches.
  lstrcpynA(keep->database, entry && entry->applicationLevel == 0 ? admListText(dbs, db).c_str() : "",
            sizeof keep->database);
  lstrcpynA(keep->object, admListText(objects, object).c_str(), sizeof keep->object);
  // The window owns the block only once the property is set; on failure it is freed at once.
  if (!SetPropA(wnd, kRefillProp, keep)) memFree(keep, __FILE__, __LINE__);
}

// Run asks the rights the menus ask (admFolderRunEnabled).
bool runEnabled(HWND wnd) {
  AdmFolderState s;
  memset(&s, 0, sizeof s);
  return g_admFolderStateFn && g_admFolderStateFn(wnd, &s) && admFolderRunEnabled(s);
}

void setButtons(HWND wnd, bool open, bool run) {
  EnableWindow(GetDlgItem(wnd, ADM_FOLDER_OPEN), open);
  EnableWindow(GetDlgItem(wnd, ADM_FOLDER_RUN), run);
}

}  // namespace

AdmFolderApi& admFolderApi() {
  static AdmFolderApi api;
  static bool bound = false;
  if (!bound) {
    // Set before binding, so binding happens once and a pointer replaced later is not overwritten
    // by the next call.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorListApplications, "QorListApplications");
    admBindCall(lib, api.QorListDatabases, "QorListDatabases");
    admBindCall(lib, api.QorListObjects, "QorListObjects");
    admBindCall(lib, api.QorGetApplicationAccess, "QorGetApplicationAccess");
    admBindCall(lib, api.QorGetDatabaseAccess, "QorGetDatabaseAccess");
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.QorCalcFile, "QorCalcFile");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

void admFolderClearLists(HWND browser) {
  // The remembered object hangs on the window as a property and is not part of either list, so it
  // is freed separately.
  memFree(takeRefillKeep(browser), __FILE__, __LINE__);
  freeItemData(GetDlgItem(browser, ADM_FOLDER_APPLICATIONS), true);
  freeItemData(GetDlgItem(browser, ADM_FOLDER_DATABASES), false);
}

void admFolderFillApplications(HWND wnd) {
  AdmFolderData* data = admFolderData(wnd);
  AdmObjectRecord* record = admGetRecord(wnd);
  if (!data || !record) return;
  AdmFolderApi& api = admFolderApi();
  HWND box = GetDlgItem(wnd, ADM_FOLDER_APPLICATIONS);
  // Must come before the box is emptied, since it reads the selected application from it.
  rememberSelectedObject(wnd);
  freeItemData(box, true);
  uint16_t count = 0;
  QORAPPNAME* list = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorListApplications ? api.QorListApplications(data->context, &count, &list) : QOR_STS_NOT_DONE;
  }
  if (st != 0) {
    release(list);
    // The chain goes on even after a failure, so that the database and object lists are cleared
    // instead of showing the former contents.
    postNotification(wnd, ADM_FOLDER_APPLICATIONS, CBN_SELCHANGE);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    char name[10];
    copyName(name, list[i].name, sizeof list[i].name);
    LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at < 0) continue;
    auto* word = static_cast<uint16_t*>(memAlloc(sizeof(uint16_t), __FILE__, __LINE__));
    // Without memory for the word the application stays listed with item data 0, which the readers
    // of the word must allow for.
    if (!word) continue;
    *word = 0;
    SendMessageA(box, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(word));
  }
  release(list);
  // Returns to the application in the record, or to the first one if it is gone. In an empty box
  // the selection message fails and nothing is selected, which the next step sees as CB_ERR.
  LRESULT at = findExact(box, true, record->application);
  SendMessageA(box, CB_SETCURSEL, at >= 0 ? at : 0, 0);
  if (record->onServer) storeApplicationAccess(box, data->context);
  postNotification(wnd, ADM_FOLDER_APPLICATIONS, CBN_SELCHANGE);
}

void admFolderOnApplication(HWND wnd) {
  AdmFolderData* data = admFolderData(wnd);
  AdmObjectRecord* record = admGetRecord(wnd);
  if (!data || !record) return;
  // Grayed while the lists are in flux; on a failed database listing they stay grayed, because
  // only the full path below turns them on.
  admSetFolderAppCommands(wnd, 0);
  HWND box = GetDlgItem(wnd, ADM_FOLDER_APPLICATIONS);
  LRESULT app = SendMessageA(box, CB_GETCURSEL, 0, 0);
  lstrcpynA(record->application, app == CB_ERR ? "" : admBoxText(box, app).c_str(), sizeof record->application);
  HWND dbs = GetDlgItem(wnd, ADM_FOLDER_DATABASES);
  freeItemData(dbs, false);
  // Added before the server is asked, so the application level can be chosen even if the databases
  // cannot be listed.
  if (app != CB_ERR) addDatabase(dbs, g_pszApplicationLevel ? g_pszApplicationLevel : "", 1);
  AdmFolderApi& api = admFolderApi();
  uint16_t count = 0;
  QORDBNAME* list = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorListDatabases ? api.QorListDatabases(data->context, record->application, &count, &list)
                              : QOR_STS_NOT_DONE;
  }
  if (st != 0) {
    release(list);
    SendMessageA(dbs, LB_SETCURSEL, 0, 0);
    postNotification(wnd, ADM_FOLDER_DATABASES, LBN_SELCHANGE);
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    char name[10];
    copyName(name, list[i].database, sizeof list[i].database);
    addDatabase(dbs, name, 0);
  }
  release(list);
  // Runs before admFolderOnDatabase clears the database name in the record, which is what the
  // default is chosen from.
  SendMessageA(dbs, LB_SETCURSEL, defaultDatabase(dbs, record), 0);
  if (record->onServer && app != CB_ERR) storeDatabaseAccess(dbs, data->context, record->application);
  // Comes after the access words are stored, because the application commands depend on the access
  // to the databases as well.
  admSetFolderAppCommands(wnd, 1);
  postNotification(wnd, ADM_FOLDER_DATABASES, LBN_SELCHANGE);
}

void admFolderOnDatabase(HWND wnd) {
  AdmFolderData* data = admFolderData(wnd);
  AdmObjectRecord* record = admGetRecord(wnd);
  if (!data || !record) return;
  admSetFolderDbCommands(wnd, 0);
  HWND objects = GetDlgItem(wnd, ADM_FOLDER_OBJECTS);
  // Object items carry a plain type number and no block, so a bare reset is enough here.
  SendMessageA(objects, LB_RESETCONTENT, 0, 0);
  record->database[0] = '\0';
  HWND dbs = GetDlgItem(wnd, ADM_FOLDER_DATABASES);
  LRESULT at = SendMessageA(dbs, LB_GETCURSEL, 0, 0);
  AdmFolderDbEntry* entry = dbEntry(dbs, at);
  // For the application level the record keeps an empty database name and the database commands
  // stay off; the objects are then listed with that empty name.
  if (entry && entry->applicationLevel == 0) {
    lstrcpynA(record->database, admListText(dbs, at).c_str(), sizeof record->database);
    admSetFolderDbCommands(wnd, 1);
  }
  const unsigned typeBit = admFolderTypeBit(data->typeIndex);
  RefillKeep* keep = takeRefillKeep(wnd);
  // The remembered object counts only for the same type, application and database. One kept with
  // type 2 is dropped if the browser now lists type 4, so a like-named object of another kind is
  // not selected by mistake.
  if (keep && (keep->type != typeBit || strcmp(keep->application, record->application) != 0 ||
               strcmp(keep->database, record->database) != 0)) {
    memFree(keep, __FILE__, __LINE__);
    keep = nullptr;
  }
  AdmFolderApi& api = admFolderApi();
  uint16_t count = 0;
  QOROBJINFO* list = nullptr;
  // Without an application there is nothing to list (a server with no applications yet).
  QORSTS st = QOR_STS_NOT_DONE;
  if (record->application[0]) {
    AdmWaitCursor wait;
    st = api.QorListObjects ? api.QorListObjects(data->context, typeBit, record->application, record->database,
                                                 &count, &list)
                            : QOR_STS_NOT_DONE;
  }
  if (st == 0) {
    for (uint16_t i = 0; i < count; ++i) {
      char name[32];
      copyName(name, list[i].name, sizeof list[i].name);
      LRESULT item = SendMessageA(objects, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      // The type bit travels with each item, and admFolderOnObject reads it from there to set the
      // buttons.
      if (item >= 0) SendMessageA(objects, LB_SETITEMDATA, item, typeBit);
    }
  }
  release(list);
  const LRESULT kept = keep ? findExact(objects, false, keep->object) : -1;
  memFree(keep, __FILE__, __LINE__);
  // Falls back to the first object when none was remembered or it is gone. An empty list stays
  // without a selection, and the posted step then disables Open and Run.
  SendMessageA(objects, LB_SETCURSEL, kept >= 0 ? kept : 0, 0);
  postNotification(wnd, ADM_FOLDER_OBJECTS, LBN_SELCHANGE);
}

void admFolderOnObject(HWND wnd) {
  AdmObjectRecord* record = admGetRecord(wnd);
  if (!admFolderData(wnd) || !record) return;
  record->object[0] = '\0';
  admSetFolderObjectCommands(wnd, 1);
  HWND objects = GetDlgItem(wnd, ADM_FOLDER_OBJECTS);
  LRESULT at = SendMessageA(objects, LB_GETCURSEL, 0, 0);
  // With nothing selected the object commands switched on above are grayed again, and the record
  // keeps an empty object name.
  if (at == LB_ERR) {
    setButtons(wnd, false, false);
    admSetFolderObjectCommands(wnd, 0);
    return;
  }
  lstrcpynA(record->object, admListText(objects, at).c_str(), sizeof record->object);
  // Decides by the item's own type rather than the current type index, which may already have
  // changed while the refill is still waiting in the queue.
  switch (SendMessageA(objects, LB_GETITEMDATA, at, 0)) {
    case QOR_OBJ_OUTLINE:
    case QOR_OBJ_RULES: setButtons(wnd, true, false); break;
    case QOR_OBJ_CALC:
    // Run also needs a database in the record, so scripts at the application level can be opened
    // but not run.
    case QOR_OBJ_REPORT: setButtons(wnd, true, record->database[0] != '\0' && runEnabled(wnd)); break;
    default: setButtons(wnd, false, false); break;
  }
}

void admFolderSelectType(HWND wnd, unsigned typeIndex) {
  AdmFolderData* data = admFolderData(wnd);
  if (!data) return;
  data->typeIndex = typeIndex;
  // Enters the chain at the database step: a new type changes only the objects, so applications
  // and databases stay as they are. The index is stored first because that step reads it.
  postNotification(wnd, ADM_FOLDER_DATABASES, LBN_SELCHANGE);
  int label = 0;
  switch (typeIndex) {
    case ADM_FOLDER_TYPE_OUTLINE: label = IDS_FOLDER_OUTLINE_LABEL; break;
    case ADM_FOLDER_TYPE_CALC: label = IDS_FOLDER_CALC_LABEL; break;
    case ADM_FOLDER_TYPE_REPORT: label = IDS_FOLDER_REPORT_LABEL; break;
    case ADM_FOLDER_TYPE_RULES: label = IDS_FOLDER_RULES_LABEL; break;
  }
  char text[128] = "";
  if (label) LoadStringA(g_hMessageLib, label, text, sizeof text);
  SetDlgItemTextA(wnd, ADM_FOLDER_OBJECT_LABEL, text);
  // New is offered for indexes 2 to 4 and not for outlines, index 1.
  EnableWindow(GetDlgItem(wnd, ADM_FOLDER_NEW),
               typeIndex >= ADM_FOLDER_TYPE_CALC && typeIndex <= ADM_FOLDER_TYPE_RULES);
}

// Makes the four grid buttons in row 1 act as one choice. Pressing column 3 while column 1 holds
// "1" sets column 1 to "0" and selects type 3.
void admFolderOnTypeButton(HWND wnd, int notification) {
  AdmFolderData* data = admFolderData(wnd);
  AdmPlatform& p = admPlatform();
  if (!data || !data->typeGrid || !p.gridGetActiveCell || !p.gridGetCellText || !p.gridSetCellText) return;
  if (notification != GRID_NOTIFY_BUTTONPRESSED && notification != GRID_NOTIFY_BUTTONRELEASED) return;
  int column = 0, row = 0;
  if (!p.gridGetActiveCell(data->typeGrid, &column, &row)) return;
  bool otherPressed = false;
  for (int other = 1; other <= 4; ++other) {
    if (other == column) continue;
    char text[GRID_CELL_TEXT_MAX + 1] = "";
    p.gridGetCellText(data->typeGrid, other, 1, text);
    if (strcmp(text, "1") != 0) continue;
    otherPressed = true;
    if (notification == GRID_NOTIFY_BUTTONPRESSED) p.gridSetCellText(data->typeGrid, other, 1, "0");
  }
  // A release while another button is pressed needs no action. If none is pressed, the user has
  // released the current choice, so it is pressed again and its objects are listed anew; one type
  // thus stays chosen.
  if (notification == GRID_NOTIFY_BUTTONRELEASED) {
    if (otherPressed) return;
    p.gridSetCellText(data->typeGrid, column, 1, "1");
  }
  admFolderSelectType(wnd, static_cast<unsigned>(column));
}
