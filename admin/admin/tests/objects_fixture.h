// The console started on the real client library and a seeded store, with an administrator
// logged in to ALPHA: the fixture of the object dialog and application and database tests.
#ifndef OBJECTS_FIXTURE_H
#define OBJECTS_FIXTURE_H

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adm_folder.h"
#include "adm_objects.h"
#include "console_harness.h"
#include "morvath_ids.h"
#include "morvath_objects_ids.h"
#include "morvath_transfer_ids.h"
#include "tollrick_ids.h"
#include "tollrick_objects_ids.h"

namespace objtest {
using Strings = std::vector<std::string>;

// The client library's calls the tests make themselves, from the library the console loads.
struct Library {
  decltype(&::QorTestSeedStore) seed;
  decltype(&::QorTestFailCall) failCall;
  decltype(&::QorLogin) login;
  decltype(&::QorLogout) logout;
  decltype(&::QorListDatabases) listDatabases;
  decltype(&::QorListApplications) listApplications;
  decltype(&::QorListObjects) listObjects;
  decltype(&::QorGetLocalPath) localPath;
  decltype(&::QorGetObjectInfo) objectInfo;
  decltype(&::QorGetObject) getObject;
  decltype(&::QorFree) free;
};

template <typename Fn>
void bindCall(HMODULE lib, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

inline const Library& lib() {
  static Library l;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, l.seed, "QorTestSeedStore");
    bindCall(m, l.failCall, "QorTestFailCall");
    bindCall(m, l.login, "QorLogin");
    bindCall(m, l.logout, "QorLogout");
    bindCall(m, l.listDatabases, "QorListDatabases");
    bindCall(m, l.listApplications, "QorListApplications");
    bindCall(m, l.listObjects, "QorListObjects");
    bindCall(m, l.localPath, "QorGetLocalPath");
    bindCall(m, l.objectInfo, "QorGetObjectInfo");
    bindCall(m, l.getObject, "QorGetObject");
    bindCall(m, l.free, "QorFree");
  }
  return l;
}

inline std::string resourcePath(const char* name) { return qortest::BinPath(name); }

inline std::string message(int id) {
  char text[256] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  return text;
}

// The refusal of a client path past the client-path limit (message 533 naming it), or past limit.
inline std::string clientPathTooLong(size_t limit = ADM_CLIENT_PATH_MAX) {
  char text[300] = "";
  snprintf(text, sizeof text, message(IDS_CLIENT_PATH_TOO_LONG).c_str(), static_cast<unsigned>(limit));
  return text;
}

// The cells a database of the store holds, one "members|value|flag" line each, as the
// library's test call gives them; "unreadable" when it cannot.
inline std::string storeCells(const char* server, const char* application, const char* database) {
  static auto read = reinterpret_cast<decltype(&::QorTestReadCells)>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("QORAPIN.dll"), "QorTestReadCells")));
  char text[4096] = "";
  uint32_t needed = 0;
  if (!read || read(server, application, database, text, sizeof text, &needed)) return "unreadable";
  return text;
}

// An entry's whole text, however long (a client path may pass 200 bytes).
inline std::string itemText(HWND ctl, bool isBox, LRESULT at) {
  const LRESULT length = SendMessageA(ctl, isBox ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, at, 0);
  if (length < 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(ctl, isBox ? CB_GETLBTEXT : LB_GETTEXT, at, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(strlen(text.c_str()));
  return text;
}

inline Strings items(HWND ctl, bool isBox) {
  Strings out;
  LRESULT count = SendMessageA(ctl, isBox ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) out.push_back(itemText(ctl, isBox, i));
  return out;
}

inline std::string selected(HWND ctl, bool isBox) {
  LRESULT at = SendMessageA(ctl, isBox ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  return at < 0 ? "(none)" : itemText(ctl, isBox, at);
}

// Chooses the entry text of a combo box or list box and sends the change notification.
inline bool choose(HWND dlg, int id, const std::string& text, bool isBox = true) {
  HWND ctl = GetDlgItem(dlg, id);
  LRESULT at = SendMessageA(ctl, isBox ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(text.c_str()));
  if (at < 0) return false;
  SendMessageA(ctl, isBox ? CB_SETCURSEL : LB_SETCURSEL, at, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, isBox ? CBN_SELCHANGE : LBN_SELCHANGE), reinterpret_cast<LPARAM>(ctl));
  qortest::PumpMessages(20);
  return true;
}

inline void settle() { qortest::PumpMessages(30); }

// A modal dialog shows itself only once its queue is idle; an answer may come first.
inline void showNow(HWND dlg) {
  ShowWindow(dlg, SW_SHOWNA);
  settle();
}

class ConsoleOnStore : public ::testing::Test {
 protected:
  // The store every test starts from.
  virtual const char* fixture() const = 0;

  void SetUp() override {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = t->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a case of a parameterised test
    root_ = std::string(cwd) + "\\objects-" + name + "\\";
    qortest::RemoveTree(root_.substr(0, root_.size() - 1));
    CreateDirectoryA(root_.c_str(), nullptr);
    SetEnvironmentVariableA("VAREZIVAD", root_.c_str());
    SetEnvironmentVariableA("QORSTORE", (root_ + "server\\").c_str());
    ASSERT_EQ(0, lib().seed((root_ + "server\\").c_str(), fixture()));
    CreateDirectoryA((root_ + "client").c_str(), nullptr);

    ConsoleHarness::Install();
    AdmPlatform& p = admPlatform();
    p.QorInit = nullptr;
    p.QorTerm = nullptr;
    p.QorCreateLocalContext = nullptr;
    p.QorDeleteLocalContext = nullptr;
    dialogLib_ = resourcePath("tollrick.dll");
    messageLib_ = resourcePath("morvath.dll");
    p.dialogLib = dialogLib_.c_str();
    p.messageLib = messageLib_.c_str();
    admBindPlatform();
    savedApi_ = admObjectsApi();
    app_.m_hInstance = GetModuleHandleA(nullptr);
    app_.m_nCmdShow = SW_SHOW;
    ASSERT_TRUE(app_.InitInstance());
    started_ = true;
    settle();
    local_ = findBrowser("");
  }

  void TearDown() override {
    admObjectsApi() = savedApi_;
    closeConsole();
    admSetTraceHook(nullptr);
    lib().failCall(nullptr, 0);
  }

  // Closes the frame the way its Close command does, then ends the application.
  void closeConsole() {
    if (!started_) return;
    started_ = false;
    if (IsWindow(g_hwndFrame)) SendMessageA(g_hwndFrame, WM_CLOSE, 0, 0);
    if (IsWindow(g_hwndFrame)) DestroyWindow(g_hwndFrame);
    qortest::PumpMessages();
    g_hwndFrame = nullptr;
    g_hwndMDIClient = nullptr;
    app_.ExitInstance();
  }

  // The browser window of a server, or of the client side for "".
  static HWND findBrowser(const std::string& server) {
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      AdmObjectRecord* record = admGetRecord(w);
      if (qortest::ClassOf(w) == ADM_FOLDER_CLASS && record && server == record->server) return w;
    }
    return nullptr;
  }

  // Logs a user in to ALPHA the way the log-in command does after the library's dialog.
  HWND logIn(const char* user = "admin", const char* password = "sup3r-secret") {
    uint16_t access = 0;
    QORHCTX context = 0;
    EXPECT_EQ(0, lib().login(g_hApiInstance, "ALPHA", user, password, &access, &context));
    EXPECT_EQ(0, admRegisterConnection(context, g_hwndFrame, "ALPHA", user, password, FALSE));
    HWND browser = findBrowser("ALPHA");
    settle();
    return browser;
  }

  static void activate(HWND browser) {
    if (IsIconic(browser)) SendMessageA(g_hwndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(browser), 0);
    SendMessageA(g_hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(browser), 0);
    settle();
  }

  // Chooses application and database (empty: the application level) in a browser.
  static void browse(HWND browser, const char* application, const char* database) {
    HWND apps = GetDlgItem(browser, ADM_FOLDER_APPLICATIONS);
    LRESULT at = SendMessageA(apps, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(application));
    ASSERT_GE(at, 0) << application;
    SendMessageA(apps, CB_SETCURSEL, at, 0);
    SendMessageA(browser, WM_COMMAND, MAKEWPARAM(ADM_FOLDER_APPLICATIONS, CBN_SELCHANGE), reinterpret_cast<LPARAM>(apps));
    settle();
    HWND dbs = GetDlgItem(browser, ADM_FOLDER_DATABASES);
    std::string db = database[0] ? database : message(IDS_APPLICATION_LEVEL);
    at = SendMessageA(dbs, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(db.c_str()));
    ASSERT_GE(at, 0) << db;
    SendMessageA(dbs, LB_SETCURSEL, at, 0);
    SendMessageA(browser, WM_COMMAND, MAKEWPARAM(ADM_FOLDER_DATABASES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(dbs));
    settle();
  }

  static std::string recordText(HWND browser) {
    AdmObjectRecord* r = admGetRecord(browser);
    return std::string(r->server) + "/" + r->application + "/" + r->database;
  }

  // Names the store holds at a place, through a session of its own.
  Strings storeDatabases(const char* application) {
    QORHCTX context = adminContext();
    uint16_t count = 0;
    QORDBNAME* list = nullptr;
    Strings out;
    if (lib().listDatabases(context, application, &count, &list) == 0)
      for (uint16_t i = 0; i < count; ++i) out.push_back(std::string(list[i].database, strnlen(list[i].database, 9)));
    if (list) lib().free(g_hApiInstance, list);
    return out;
  }
  Strings storeApplications() {
    QORHCTX context = adminContext();
    uint16_t count = 0;
    QORAPPNAME* list = nullptr;
    Strings out;
    if (lib().listApplications(context, &count, &list) == 0)
      for (uint16_t i = 0; i < count; ++i) out.push_back(std::string(list[i].name, strnlen(list[i].name, 9)));
    if (list) lib().free(g_hApiInstance, list);
    return out;
  }
  Strings storeObjects(uint32_t type, const char* application, const char* database) {
    QORHCTX context = adminContext();
    uint16_t count = 0;
    QOROBJINFO* list = nullptr;
    Strings out;
    if (lib().listObjects(context, type, application, database, &count, &list) == 0)
      for (uint16_t i = 0; i < count; ++i) out.push_back(std::string(list[i].name, strnlen(list[i].name, 31)));
    if (list) lib().free(g_hApiInstance, list);
    return out;
  }
  // The console shows the library's errors in message boxes; a look at the store is silent,
  // so that an absent object reads as "(none)" instead of a box nobody answers.
  struct Quiet {
    Quiet() : previous(admSetApiMessageHook(Swallow)) {}
    ~Quiet() { admSetApiMessageHook(previous); }
    static QORSTS QORAPI Swallow(void*, int32_t, int32_t, const char*, const char*) { return 1; }
    QORMESSAGEFN previous;
  };

  // "-" when the object stands unlocked, "(none)" when it does not exist, else the owner; on
  // ALPHA unless another server's session is given.
  std::string storeLockOwner(uint32_t type, const char* application, const char* database, const char* object,
                             QORHCTX on = 0) {
    Quiet quiet;
    QOROBJINFO* info = nullptr;
    if (lib().objectInfo(on ? on : adminContext(), type, application, database, object, &info) != 0 || !info)
      return "(none)";
    std::string owner = info->locked ? std::string(info->user, strnlen(info->user, 31)) : "-";
    lib().free(g_hApiInstance, info);
    return owner;
  }
  // The object's bytes, or "(none)".
  std::string storeContent(uint32_t type, const char* application, const char* database, const char* object,
                           QORHCTX on = 0) {
    Quiet quiet;
    const std::string path = root_ + "fetched.tmp";
    if (lib().getObject(on ? on : adminContext(), type, application, database, object, path.c_str(), 0) != 0)
      return "(none)";
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
      fclose(f);
    }
    DeleteFileA(path.c_str());
    return text;
  }

  QORHCTX adminContext() {
    if (!admin_) {
      uint16_t access = 0;
      EXPECT_EQ(0, lib().login(g_hApiInstance, "ALPHA", "admin", "sup3r-secret", &access, &admin_));
    }
    return admin_;
  }

  CAdminApp app_;
  bool started_ = false;
  std::string root_, dialogLib_, messageLib_;
  HWND local_ = nullptr;
  QORHCTX admin_ = 0;
  AdmObjectsApi savedApi_;
};

}  // namespace objtest

#endif
