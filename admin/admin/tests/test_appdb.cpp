// Application and database create, copy, rename and delete from the console's menus, over the
// real client library and a seeded store: what each changes on the server, in the browser's
// record, the connection's cache, command 244 and the partition notifications, and in order.
#include <algorithm>
#include <functional>

#include "objects_fixture.h"
#include "adm_limtext.h"

namespace {
using namespace objtest;

// The store every test here starts from. The expected name lists are compared whole and in order,
// so a change to these applications or databases has to be carried into them.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
appaccess ann Retail 0x0377
appaccess ann Demo 0x0377
object Retail Brews 2 CalcAll CALC ALL;
)";

// Each partition notification with what the browser's record and the connection's cache held
// when it came.
Strings g_events;
// The trace hook is a plain function without a context argument, so it finds the browser and the
// connection through these two; SetUp fills them before it installs the hook.
HWND g_browser = nullptr;
AdmConnection* g_connection = nullptr;
void onTrace(const char* call) {
  // Keeps the partition notifications but not those about servers, and cuts out the second word:
  // "admNotifyDatabaseCreated X Retail NewDb" becomes "admNotifyDatabaseCreated Retail NewDb". A
  // kept line must hold two spaces, since substr from npos would throw.
  std::string line = call;
  if (line.rfind("admNotify", 0) != 0 || line.rfind("admNotifyServer", 0) == 0) return;
  line = line.substr(0, line.find(' ')) + line.substr(line.find(' ', line.find(' ') + 1));
  AdmObjectRecord* r = admGetRecord(g_browser);
  // The state is read while the notification is being made, which is what lets a test tell whether
  // the record and the cache changed before or after it, as in "Retail/NewDb dropped".
  g_events.push_back(line + " | " + (r ? std::string(r->application) + "/" + r->database : "-") +
                     (g_connection && g_connection->appCache ? " cached" : " dropped"));
}

// 0xFFFF stands for "no create call seen"; no row expects it as a type.
uint16_t g_createdType = 0xFFFF;
decltype(AdmObjectsApi::QorCreateStorageTypedApplication) g_realCreate = nullptr;
// Notes the storage type and passes the call on, so the application is really created in the
// store.
QORSTS QORAPI RecordCreate(QORHCTX context, const char* name, uint16_t type) {
  g_createdType = type;
  return g_realCreate(context, name, type);
}

// The fake answer lives in static memory and is rewritten for each row; with g_noTypes set the
// call fails and hands out null instead.
QORSTORAGETYPES g_types;
bool g_noTypes = false;
QORSTS QORAPI FakeAllowedTypes(QORHCTX, QORSTORAGETYPES** out) {
  *out = g_noTypes ? nullptr : &g_types;
  return g_noTypes ? 1 : 0;
}
// The static record did not come from the library's allocator, so it must not reach the library's
// free; every other block is passed on.
QORSTS QORAPI KeepStaticRecord(QORHINST instance, void* block) {
  return block == &g_types ? 0 : lib().free(instance, block);
}

class AppDbCommands : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  // A failed ASSERT in the base SetUp only leaves that function, hence the check before going on.
  // The hook goes in last so that the log-in and activation leave no events; the base TearDown
  // removes it.
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    browser_ = logIn();
    ASSERT_NE(nullptr, browser_);
    activate(browser_);
    g_browser = browser_;
    g_connection = admFindConnectionByServer("ALPHA");
    g_events.clear();
    admSetTraceHook(onTrace);
  }

  // A cache entry, so that the test sees when the command drops the connection's cache.
  static void fillCache() {
    // Allocated with memAlloc because the console itself frees the entry when it drops the cache,
    // and zeroed so that it has no successor or contents. An earlier cache is freed first, as the
    // pointer is overwritten.
    auto* entry = static_cast<AdmAppCacheEntry*>(memAlloc(sizeof(AdmAppCacheEntry), __FILE__, __LINE__));
    memset(entry, 0, sizeof *entry);
    admFreeAppCache(g_connection);
    g_connection->appCache = entry;
  }

  // Runs a menu command whose dialog the answer fills; returns what was seen.
  std::vector<qortest::SeenDialog> command(int id, std::function<void(HWND)> answer, int extraPress = 0) {
    // The watcher is set up before the command is sent, because a modal dialog holds that call
    // until it is closed. Actions are used up in order: the answer takes the dialog, the extra
    // press the message box that OK brings up meanwhile.
    qortest::DialogWatcher watcher;
    if (answer)
      watcher.Then([&](const qortest::SeenDialog& seen) {
        showNow(seen.hwnd);
        answer(seen.hwnd);
        settle();
        // A dialog that refused its input is still open here; without this Cancel the command
        // would not return.
        if (IsWindow(seen.hwnd)) qortest::ClickButton(seen.hwnd, IDCANCEL);
      });
    if (extraPress) watcher.ThenPress(extraPress);
    qortest::SendCommand(g_hwndFrame, id);
    settle();
    return watcher.Seen();
  }

  static void typeAndOk(HWND dlg, int field, const char* name) {
    SetDlgItemTextA(dlg, field, name);
    qortest::ClickButton(dlg, IDOK);
  }

  // Both menus must have the item enabled. GetMenuState gives all bits set for an item that is not
  // there, so a missing item counts as disabled.
  static bool menu244Enabled() {
    return !(GetMenuState(g_hMenuFolder, 244, MF_BYCOMMAND) & MF_GRAYED) &&
           !(GetMenuState(g_hMenuInit, 244, MF_BYCOMMAND) & MF_GRAYED);
  }

  HWND browser_ = nullptr;
};

// The rows run in order on one store and build on each other: Demo2 and Later are made by the
// renames and removed by the deletes, and Copy1 from the first row is in the later application
// lists. Moving or dropping a row changes the results expected after it.
TEST_F(AppDbCommands, EachOperationChangesTheServerThenRecordCacheAndPartitionModuleInOrder) {
  struct Row {
    const char* what;
    const char* app;
    const char* db;
    int id;
    std::function<void(HWND)> answer;
    // Rows with an answer function leave this at 0, as they have a dialog to fill instead of a
    // question.
    int question;  // the delete question's answer
    // "cached" or "dropped" at the end fixes the order of the steps: a new database is announced
    // after the cache was dropped, a database copy before it. The part in between does the same
    // for the record.
    Strings events;
    std::string record;
    std::function<void()> check;
  } rows[] = {
      {"application copy: one notification per database", "Retail", "", 223,
       [](HWND d) { typeAndOk(d, IDC_COPY_NEWAPP, "Copy1"); }, 0,
       {"admNotifyDatabaseCreated Copy1 Brews | Copy1/ cached", "admNotifyDatabaseCreated Copy1 Interim | Copy1/ cached"},
       "ALPHA/Copy1/", [&] { EXPECT_EQ((Strings{"Brews", "Interim"}), storeDatabases("Copy1")); }},
      {"new database", "Retail", "Brews", 2, [](HWND d) { typeAndOk(d, IDC_DBNEW_NAME, "NewDb"); }, 0,
       {"admNotifyDatabaseCreated Retail NewDb | Retail/NewDb dropped"}, "ALPHA/Retail/NewDb",
       [&] { EXPECT_EQ((Strings{"Brews", "Interim", "NewDb"}), storeDatabases("Retail")); }},
      {"database copy to another application", "Retail", "Brews", 203,
       [](HWND d) {
         choose(d, IDC_COPY_TARGETAPP, "Demo");
         typeAndOk(d, IDC_COPY_NEWDB, "Copy2");
       },
       0, {"admNotifyDatabaseCreated Demo Copy2 | Demo/Copy2 cached"}, "ALPHA/Demo/Copy2",
       [&] { EXPECT_EQ((Strings{"Copy2", "Main"}), storeDatabases("Demo")); }},
      {"application rename: notified before the record changes", "Demo", "", 224,
       [](HWND d) { typeAndOk(d, IDC_RENAME_NEWNAME, "Demo2"); }, 0,
       {"admNotifyApplicationRenamed Demo Demo2 | Demo/ cached"}, "ALPHA/Demo2/",
       [&] { EXPECT_EQ((Strings{"Copy1", "Demo2", "Retail"}), storeApplications()); }},
      {"database rename: notified before the record changes", "Retail", "Interim", 204,
       [](HWND d) { typeAndOk(d, IDC_RENAME_NEWNAME, "Later"); }, 0,
       {"admNotifyDatabaseRenamed Retail Interim Later | Retail/Interim cached"}, "ALPHA/Retail/Later",
       [&] { EXPECT_EQ((Strings{"Brews", "Later", "NewDb"}), storeDatabases("Retail")); }},
      {"database delete", "Retail", "Later", 205, nullptr, IDYES,
       {"admNotifyDatabaseDeleted Retail Later | Retail/Later dropped"}, "ALPHA/Retail/",
       [&] { EXPECT_EQ((Strings{"Brews", "NewDb"}), storeDatabases("Retail")); }},
      {"application delete", "Demo2", "", 225, nullptr, IDYES,
       {"admNotifyApplicationDeleted Demo2 | Demo2/ dropped"}, "ALPHA/Copy1/",
       [&] { EXPECT_EQ((Strings{"Copy1", "Retail"}), storeApplications()); }},
      {"new application: no notification", "Retail", "", 1,
       [](HWND d) { typeAndOk(d, IDC_APPNEW_NAME, "Fresh"); }, 0, {}, "ALPHA/Fresh/",
       [&] { EXPECT_EQ((Strings{"Copy1", "Fresh", "Retail"}), storeApplications()); }},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Browsing comes first, so that the planted cache entry and the empty event list are what the
    // command itself starts from.
    browse(browser_, r.app, r.db);
    fillCache();
    g_events.clear();
    qortest::DialogWatcher watcher;
    if (r.answer) {
      watcher.Then([&](const qortest::SeenDialog& seen) {
        showNow(seen.hwnd);
        r.answer(seen.hwnd);
        settle();
        // Ending a modal dialog hides it at once, but its handle stays valid until its loop
        // returns, so visibility is the test and not IsWindow.
        EXPECT_FALSE(IsWindowVisible(seen.hwnd)) << "the dialog ends after a success";
      });
    } else {
      watcher.ThenPress(r.question);
    }
    qortest::SendCommand(g_hwndFrame, r.id);
    settle();
    EXPECT_EQ(r.events, g_events);
    EXPECT_EQ(r.record, recordText(browser_));
    // This holds for every row, also where the notification still saw the cache; there the drop
    // comes later in the command.
    EXPECT_EQ(nullptr, g_connection->appCache) << "the cache is dropped";
    r.check();
  }
}

TEST_F(AppDbCommands, RefusedOperationsKeepTheDialogOpenAndChangeNothingButADatabaseDeleteRefreshes) {
  struct Row {
    const char* what;
    // The library call that is made to fail while the row's command runs.
    const char* failing;
    const char* db;
    int id;
    std::function<void(HWND)> answer;
    // Only the database delete drops the cache even though the server refused it.
    bool cacheDropped;
  } rows[] = {
      {"new database", "QorCreateDatabase", "Brews", 2, [](HWND d) { typeAndOk(d, IDC_DBNEW_NAME, "NewDb"); }, false},
      {"application copy", "QorCopyApplication", "", 223, [](HWND d) { typeAndOk(d, IDC_COPY_NEWAPP, "Copy1"); }, false},
      {"database copy", "QorCopyDatabase", "Brews", 203, [](HWND d) { typeAndOk(d, IDC_COPY_NEWDB, "Copy2"); }, false},
      {"application rename", "QorRenameApplication", "", 224, [](HWND d) { typeAndOk(d, IDC_RENAME_NEWNAME, "X"); },
       false},
      {"database rename", "QorRenameDatabase", "Brews", 204, [](HWND d) { typeAndOk(d, IDC_RENAME_NEWNAME, "X"); },
       false},
      {"new application", "QorCreateStorageTypedApplication", "", 1,
       [](HWND d) { typeAndOk(d, IDC_APPNEW_NAME, "Fresh"); }, false},
      {"application delete", "QorDeleteApplication", "", 225, nullptr, false},
      {"database delete", "QorDeleteDatabase", "Brews", 205, nullptr, true},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.what);
    browse(browser_, "Retail", r.db);
    const std::string before = recordText(browser_);
    fillCache();
    g_events.clear();
    // Armed after browsing and disarmed before the store is read, so that just the command meets
    // the error.
    lib().failCall(r.failing, 1052);
    bool stayedOpen = false;
    qortest::DialogWatcher watcher;
    if (r.answer) {
      watcher.Then([&](const qortest::SeenDialog& seen) {
        showNow(seen.hwnd);
        r.answer(seen.hwnd);
        settle();
        stayedOpen = IsWindowVisible(seen.hwnd) != FALSE;
        // The refused dialog has to be cancelled here, or the command would never come back.
        if (stayedOpen) qortest::ClickButton(seen.hwnd, IDCANCEL);
      });
    } else {
      watcher.ThenPress(IDYES);
    }
    qortest::SendCommand(g_hwndFrame, r.id);
    settle();
    lib().failCall(nullptr, 0);
    if (r.answer) {
      EXPECT_TRUE(stayedOpen);
    }
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(g_events.empty()) << g_events.front();
    EXPECT_EQ(before, recordText(browser_));
    EXPECT_EQ(r.cacheDropped, g_connection->appCache == nullptr);
    // The store must still equal the fixture after each row, which is why these rows, unlike those
    // of the test before, do not depend on their order.
    EXPECT_EQ((Strings{"Demo", "Retail"}), storeApplications());
    EXPECT_EQ((Strings{"Brews", "Interim"}), storeDatabases("Retail"));
  }
}

TEST_F(AppDbCommands, EmptyNamesAndAMissingServerAreRefusedWithTheirMessages) {
  browse(browser_, "Retail", "Brews");
  struct Row {
    const char* what;
    int id;
    std::function<void(HWND)> answer;
    int message;
  } rows[] = {
      {"new application without a name", 1, [](HWND d) { typeAndOk(d, IDC_APPNEW_NAME, ""); }, IDS_EMPTY_APPLICATION_NAME},
      {"new application without a server", 1,
       [](HWND d) {
         // Index -1 clears the selection. CB_SETCURSEL sends no change notification, so the dialog
         // meets the missing server only when OK is handled; the name is valid, which leaves the
         // server as the reason for refusal.
         SendDlgItemMessageA(d, IDC_APPNEW_SERVER, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
         typeAndOk(d, IDC_APPNEW_NAME, "Fresh");
       },
       IDS_NO_SERVER_CHOSEN},
      {"new database without a name", 2, [](HWND d) { typeAndOk(d, IDC_DBNEW_NAME, ""); }, IDS_EMPTY_DATABASE_NAME},
      {"application copy without a name", 223, [](HWND d) { typeAndOk(d, IDC_COPY_NEWAPP, ""); },
       IDS_EMPTY_APPLICATION_NAME},
      {"database copy without a name", 203, [](HWND d) { typeAndOk(d, IDC_COPY_NEWDB, ""); }, IDS_EMPTY_DATABASE_NAME},
      {"database copy without a target", 203,
       [](HWND d) {
         // With no target chosen the message is the one for an empty application name, although
         // the new database name is filled in.
         SendDlgItemMessageA(d, IDC_COPY_TARGETAPP, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
         typeAndOk(d, IDC_COPY_NEWDB, "Copy2");
       },
       IDS_EMPTY_APPLICATION_NAME},
      {"application rename without a name", 224, [](HWND d) { typeAndOk(d, IDC_RENAME_NEWNAME, ""); },
       IDS_EMPTY_APPLICATION_NAME},
      {"database rename without a name", 204, [](HWND d) { typeAndOk(d, IDC_RENAME_NEWNAME, ""); },
       IDS_EMPTY_DATABASE_NAME},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Two windows are expected: the dialog, then the message box that IDOK closes. The dialog
    // stays open behind the box and is cancelled by command().
    auto seen = command(r.id, r.answer, IDOK);
    ASSERT_EQ(2u, seen.size());
    EXPECT_TRUE(seen[1].messageBox);
    EXPECT_EQ(message(r.message), seen[1].text);
  }
  EXPECT_TRUE(g_events.empty());
}

// Whether the browser lists the application and, when given, the database under it.
bool listedInBrowser(HWND browser, const std::string& application, const std::string& database) {
  HWND apps = GetDlgItem(browser, ADM_FOLDER_APPLICATIONS);
  LRESULT at = SendMessageA(apps, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(application.c_str()));
  if (at < 0) return false;
  if (database.empty()) return true;
  // The database list follows the chosen application, and setting the selection in code notifies
  // nobody, so the notification is sent by hand. This leaves the browser on another place; callers
  // have to browse again before their next command.
  SendMessageA(apps, CB_SETCURSEL, at, 0);
  SendMessageA(browser, WM_COMMAND, MAKEWPARAM(ADM_FOLDER_APPLICATIONS, CBN_SELCHANGE), reinterpret_cast<LPARAM>(apps));
  settle();
  return SendDlgItemMessageA(browser, ADM_FOLDER_DATABASES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(database.c_str())) >= 0;
}

// Types a text into an edit one character (one or two bytes) at a time, as the keyboard does.
void typeChars(HWND edit, const std::string& text) {
  SetFocus(edit);
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // In code page 932 the bytes 0x81 to 0x9F and 0xE0 to 0xFC open a two-byte character. Both
    // bytes must go in together, or the field would be judged on half a character; a lead byte at
    // the very end goes in alone.
    const size_t n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size() ? 2 : 1;
    const std::string one = text.substr(i, n);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(one.c_str()));
    i += n;
  }
}

std::string times(const std::string& text, int n) {
  std::string out;
  while (n-- > 0) out += text;
  return out;
}

// Names in code page 932 typed into every name dialog: a character that would pass 8 bytes is
// not taken, so what the field shows is stored whole; a text put into the field whole that
// does not fit is refused with message 475 and changes nothing. Every stored name is listed.
TEST_F(AppDbCommands, NamesInCodePage932AreStoredWholeOrRefused) {
  const std::string yo = "\x97\x5C";  // a double-byte character whose second byte is "\"
  // Each dialog has its own letter and wide character, so the names it stores do not collide with
  // those stored by the dialogs before it.
  struct Dialog {
    const char* what;
    int id, field;
    std::string letter, wide;  // what its names are made of
    bool database;             // the name is a database's (of Retail)
    bool rename;               // renames the last name it stored
  } dialogs[] = {
      {"new application", 1, IDC_APPNEW_NAME, "A", "\x94\x84", false, false},
      {"new database", 2, IDC_DBNEW_NAME, "B", "\x8F\xE3", true, false},
      {"application copy", 223, IDC_COPY_NEWAPP, "C", "\x8E\x5A", false, false},
      {"database copy", 203, IDC_COPY_NEWDB, "D", "\x8C\x76", true, false},
      {"application rename", 224, IDC_RENAME_NEWNAME, "E", "\x89\xE6", false, true},
      {"database rename", 204, IDC_RENAME_NEWNAME, "F", "\x8A\x4A", true, true},
  };
  for (const Dialog& d : dialogs) {
    // The renames start from Demo or Interim; the other dialogs start from Retail, with Interim
    // chosen when the name is a database's.
    std::string app = d.rename && !d.database ? "Demo" : "Retail", db = d.database ? "Interim" : "";
    // The limit is 8 bytes. A letter with "BCDEFGH" fills it exactly; a letter with "BCDEFG" is 7,
    // so a typed two-byte character would make 9 and is left out. Eight wide characters are 16
    // bytes, of which typing keeps four. Put in whole, the 9 and 16 byte texts are refused.
    struct Input {
      std::string text;
      bool typed;
      std::string stored;  // empty: refused with message 475
    } inputs[] = {
        {d.letter + "BCDEFGH", true, d.letter + "BCDEFGH"},
        {d.letter + "BCDEFG" + yo, true, d.letter + "BCDEFG"},
        {times(d.wide, 8), true, times(d.wide, 4)},
        {d.letter + "BCDEFG" + yo, false, ""},
        {times(d.wide, 8), false, ""},
    };
    for (const Input& in : inputs) {
      SCOPED_TRACE(std::string(d.what) + (in.typed ? " typed " : " whole ") + in.text);
      // Taken before each input, so that a refusal can be compared with the store as the earlier
      // inputs left it.
      const Strings appsBefore = storeApplications(), dbsBefore = storeDatabases("Retail");
      browse(browser_, app.c_str(), db.c_str());
      bool stayedOpen = false;
      auto seen = command(d.id, [&](HWND dlg) {
        if (in.typed)
          typeChars(GetDlgItem(dlg, d.field), in.text);
        else  // whole, as a stored value is shown
          admSetStoredDlgText(dlg, d.field, in.text.c_str());
        qortest::ClickButton(dlg, IDOK);
        settle();
        // Has to be read inside the answer, since command() cancels a dialog that is still open
        // right after it.
        stayedOpen = IsWindowVisible(dlg) != FALSE;
      }, in.stored.empty() ? IDOK : 0);
      if (in.stored.empty()) {
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(2u, seen.size());
        EXPECT_EQ(message(IDS_NAME_TOO_LONG), seen[1].text);
        EXPECT_EQ(appsBefore, storeApplications());
        EXPECT_EQ(dbsBefore, storeDatabases("Retail"));
        continue;
      }
      EXPECT_FALSE(stayedOpen);
      const Strings names = d.database ? storeDatabases("Retail") : storeApplications();
      EXPECT_NE(names.end(), std::find(names.begin(), names.end(), in.stored)) << "stored whole";
      EXPECT_TRUE(listedInBrowser(browser_, d.database ? "Retail" : in.stored, d.database ? in.stored : ""));
      // After a rename the old name is gone, so the next input has to start from the new one:
      // Demo, then "EBCDEFGH", then "EBCDEFG".
      if (d.rename) (d.database ? db : app) = in.stored;
    }
  }
}

TEST_F(AppDbCommands, WithoutAnActiveBrowserTheCommandsDoNothing) {
  // The child names a real server and application but is of the report kind, so filled names alone
  // must not be enough for the commands to act.
  AdmObjectRecord fields = {};
  fields.kind = ADM_KIND_REPORT;
  fields.onServer = 1;
  lstrcpyA(fields.server, "ALPHA");
  lstrcpyA(fields.application, "Retail");
  OpenRecordChild(fields);
  settle();
  // Copy ends at once, the deletes ask nothing, rename's OK does nothing.
  for (int id : {203, 223, 205, 225}) {
    qortest::DialogWatcher watcher;
    qortest::SendCommand(g_hwndFrame, id);
    settle();
    for (const qortest::SeenDialog& s : watcher.Seen()) EXPECT_FALSE(s.messageBox) << id;
  }
  bool stayedOpen = false;
  std::string oldName;
  // The old name is expected empty although the active child's record says Retail, and OK must
  // leave the dialog open without renaming anything.
  command(224, [&](HWND d) {
    oldName = qortest::GetText(GetDlgItem(d, IDC_RENAME_OLDNAME));
    typeAndOk(d, IDC_RENAME_NEWNAME, "X");
    stayedOpen = IsWindowVisible(d) != FALSE;
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ("", oldName);
  // A new database on another kind of child runs with context 0, which the library refuses.
  command(2, [&](HWND d) {
    typeAndOk(d, IDC_DBNEW_NAME, "NewDb");
    stayedOpen = IsWindowVisible(d) != FALSE;
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ((Strings{"Demo", "Retail"}), storeApplications());
  EXPECT_EQ((Strings{"Brews", "Interim"}), storeDatabases("Retail"));
}

TEST_F(AppDbCommands, StorageTypesOfferedByTheServerAndTheTypeCreated) {
  const std::string t0 = message(IDS_STORAGE_TYPE_0), t1 = message(IDS_STORAGE_TYPE_1),
                    t2 = message(IDS_STORAGE_TYPE_2);
  // Type 0 is offered in every row. The first flag adds type 1 and the third adds type 2, while
  // the second adds no entry. The box and its label are hidden only for "100"; "110" offers the
  // same two entries but shows them.
  struct Row {
    const char* flags;  // bytes 2, 3 and 4; "none" for no record
    Strings entries;
    bool shown;
    const char* pick;  // entry chosen before OK
    uint16_t created;
  } rows[] = {
      {"000", {t0}, true, nullptr, 0},
      {"100", {t0, t1}, false, nullptr, 0},
      {"010", {t0}, true, nullptr, 0},
      {"001", {t0, t2}, true, "2", 2},
      {"110", {t0, t1}, true, "1", 1},
      {"101", {t0, t1, t2}, true, "2", 2},
      {"011", {t0, t2}, true, "2", 2},
      {"111", {t0, t1, t2}, true, "1", 1},
      {"none", {t0}, true, nullptr, 0},
  };
  // This is the table the console calls through, so the fakes act at once; the base TearDown puts
  // the saved table back.
  AdmObjectsApi& api = admObjectsApi();
  api.QorGetAllowedStorageTypes = FakeAllowedTypes;
  api.QorFree = KeepStaticRecord;
  // Must be read before the entry is replaced, or RecordCreate would end up calling itself.
  g_realCreate = api.QorCreateStorageTypedApplication;
  api.QorCreateStorageTypedApplication = RecordCreate;
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags);
    g_noTypes = std::string(r.flags) == "none";
    memset(&g_types, 0, sizeof g_types);
    // Turns the digits into bytes, so "101" gives 1, 0, 1. The "none" row is skipped, as its
    // letters are not flags.
    for (int i = 0; i < 3 && !g_noTypes; ++i) g_types.allowed[i] = static_cast<uint8_t>(r.flags[i] - '0');
    // Reset for each row, so that a create call that never came cannot pass on the type of the row
    // before.
    g_createdType = 0xFFFF;
    Strings entries;
    bool shown = false, labelShown = false;
    // The applications stay in the store from row to row, so each row needs a name of its own,
    // New1 to New9.
    const std::string name = "New" + std::to_string(++n);
    command(1, [&](HWND d) {
      // The controls are gone once the dialog ends, so their state is copied out while it is open.
      entries = items(GetDlgItem(d, IDC_APPNEW_STORAGE), true);
      shown = IsWindowVisible(GetDlgItem(d, IDC_APPNEW_STORAGE)) != FALSE;
      labelShown = IsWindowVisible(GetDlgItem(d, IDC_APPNEW_STORAGELABEL)) != FALSE;
      if (r.pick) choose(d, IDC_APPNEW_STORAGE, r.pick[0] == '1' ? t1 : t2);
      typeAndOk(d, IDC_APPNEW_NAME, name.c_str());
    });
    EXPECT_EQ(r.entries, entries);
    EXPECT_EQ(r.shown, shown);
    EXPECT_EQ(r.shown, labelShown);
    EXPECT_EQ(r.created, g_createdType);
  }
}

TEST_F(AppDbCommands, CreatingAnApplicationOnTheClientSideLeavesTheServerFlagsAlone) {
  // The flag and both menu items are first forced off. The client-side create must leave them so,
  // and the server-side create at the end must turn them on, which shows that the check can tell
  // the difference.
  g_connection->yarlAllowed = FALSE;
  EnableMenuItem(g_hMenuFolder, 244, MF_BYCOMMAND | MF_GRAYED);
  EnableMenuItem(g_hMenuInit, 244, MF_BYCOMMAND | MF_GRAYED);
  auto seen = command(1, [&](HWND d) {
    // CheckRadioButton only sets the marks and sends no notification; the click is what lets the
    // dialog react and disable the server list.
    CheckRadioButton(d, IDC_APPNEW_SERVERSIDE, IDC_APPNEW_CLIENTSIDE, IDC_APPNEW_CLIENTSIDE);
    qortest::ClickButton(d, IDC_APPNEW_CLIENTSIDE);
    settle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_APPNEW_SERVER)));
    typeAndOk(d, IDC_APPNEW_NAME, "Local1");
  });
  EXPECT_EQ(1u, seen.size()) << "no progress dialog on the client side";
  EXPECT_FALSE(g_connection->yarlAllowed);
  EXPECT_FALSE(menu244Enabled());
  EXPECT_STREQ("Local1", admGetRecord(local_)->application);
  uint16_t count = 0;
  QORAPPNAME* list = nullptr;
  // Read through the local context, because the new application belongs on the client side and not
  // in ALPHA's store.
  ASSERT_EQ(0, lib().listApplications(g_hLocalContext, &count, &list));
  ASSERT_EQ(1, count);
  EXPECT_STREQ("Local1", list[0].name);
  lib().free(g_hApiInstance, list);

  command(1, [&](HWND d) { typeAndOk(d, IDC_APPNEW_NAME, "OnServer"); });
  EXPECT_TRUE(g_connection->yarlAllowed);
  EXPECT_TRUE(menu244Enabled());
  EXPECT_STREQ("OnServer", admGetRecord(browser_)->application);
}

QORAPPACCESS g_access;
// Reports exactly one access record, whatever user or application is asked for; the test sets its
// maxAccess for each row.
QORSTS QORAPI FakeAccess(QORHCTX, const char*, const char*, uint16_t* count, QORAPPACCESS** list) {
  *count = 1;
  *list = &g_access;
  return 0;
}
// Keeps the static access record away from the library's free, as KeepStaticRecord does for the
// storage types.
QORSTS QORAPI KeepStaticAccess(QORHINST instance, void* block) {
  return block == &g_access ? 0 : lib().free(instance, block);
}

TEST_F(AppDbCommands, DeletingAnApplicationComputesTheAdminLanguageFlagAfresh) {
  // An administrator, not a supervisor: the flag comes from the access the server reports.
  g_connection->access = 0x1000;
  // The base TearDown restores only the objects table, so this one is saved here and put back at
  // the end of the test.
  AdmConnectApi saved = admConnectApi();
  admConnectApi().QorGetApplicationAccess = FakeAccess;
  admConnectApi().QorFree = KeepStaticAccess;
  struct Row {
    const char* app;
    uint16_t maxAccess;
    bool allowed;
  } rows[] = {{"Demo", 0x0177, false}, {"Retail", 0x0377, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.app);
    // The flag starts as TRUE in both rows, so the first has to clear it. That leaves item 244
    // grayed, and the second row then shows that the command enables it again.
    g_connection->yarlAllowed = TRUE;
    memset(&g_access, 0, sizeof g_access);
    g_access.maxAccess = r.maxAccess;
    browse(browser_, r.app, "");
    command(225, nullptr, IDYES);
    EXPECT_EQ(r.allowed, g_connection->yarlAllowed != FALSE);
    EXPECT_EQ(r.allowed, menu244Enabled());
  }
  admConnectApi() = saved;
  // The rows deleted both applications of the fixture, so the deletes went through to the store
  // even though the access answers were faked.
  EXPECT_TRUE(storeApplications().empty());
}
}  // namespace
