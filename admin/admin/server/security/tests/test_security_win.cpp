// The security layer in the running console against a seeded server: a user's and a group's
// access loaded, changed and stored, then read back with the client library; the same as a
// supervisor, an administrator with rights on one application and a plain user, where every
// refusal leaves the lists alone and shows the server's message once; external authentication;
// and the filter editor's outline fetch, which leaves no temporary file behind.
#include <functional>
#include <sstream>

#include "objects_fixture.h"
#include "quillane_ids.h"
#include "sec_state.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user boss 0x1000 boss-pw
user ann 0 ann-pw
user bob 0 bob-pw
group Planners 0 ann
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
appaccess boss Retail 0x0377
appaccess ann Retail 0x0100
dbaccess ann Retail Brews 0x0117
dbaccess ann Demo Main 0x0111
object Retail Brews 2 CalcAll CALC ALL;
object Retail Brews 2 Rollup CALC DIM(Year);
calclist ann Retail Brews 0 CalcAll
filter Retail Brews EastOnly
outline Retail Brews Brews
  dim Measures accounts
  .Sales
  dim Year time
  .Qtr1
end
)";

std::string hex(unsigned v) {
  std::ostringstream o;
  o << std::hex << v;
  return o.str();
}

std::string field(const char* p, size_t width) { return std::string(p, strnlen(p, width)); }

// Seen dialogs that are message boxes.
size_t boxes(const std::vector<qortest::SeenDialog>& seen) {
  size_t n = 0;
  for (const auto& d : seen) n += d.messageBox;
  return n;
}

class SecurityLayer : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void TearDown() override {
    secFreeAppList(apps_);
    secFreeNameList(names_);
    apps_ = nullptr;
    names_ = nullptr;
    ConsoleOnStore::TearDown();
  }

  // The console logged in as a user; the context of that connection.
  QORHCTX as(const char* user, const char* password) {
    logIn(user, password);
    AdmConnection* c = admFindConnectionByServer("ALPHA");
    return c ? c->context : 0;
  }

  // What the server holds for a principal, read through a session of its own.
  std::string stored(const char* principal) {
    Quiet quiet;
    SecClient& c = secConsoleClient();
    QORHCTX ctx = adminContext();
    std::string out;
    uint16_t n = 0;
    QORAPPACCESS* apps = nullptr;
    if (c.QorGetApplicationAccess(ctx, principal, nullptr, &n, &apps) == 0)
      for (uint16_t i = 0; i < n; ++i)
        if (apps[i].access) out += field(apps[i].application, 9) + "=" + hex(apps[i].access) + " ";
    c.QorFree(g_hApiInstance, apps);
    QORDBACCESS* dbs = nullptr;
    if (c.QorGetDatabaseAccess(ctx, principal, nullptr, nullptr, &n, &dbs) == 0)
      for (uint16_t i = 0; i < n; ++i) {
        if (!dbs[i].access && !dbs[i].filter[0]) continue;
        out += field(dbs[i].application, 9) + "/" + field(dbs[i].database, 9) + "=" + hex(dbs[i].access);
        if (dbs[i].filter[0]) out += "(" + field(dbs[i].filter, 31) + ")";
        out += " ";
      }
    c.QorFree(g_hApiInstance, dbs);
    uint8_t all = 0;
    QORCALCNAME* calcs = nullptr;
    if (c.QorGetCalcList(ctx, principal, "Retail", "Brews", &all, &n, &calcs) == 0) {
      out += "calc" + std::to_string(all) + ":";
      for (uint16_t i = 0; i < n; ++i) out += " " + field(calcs[i].name, 9);
    }
    c.QorFree(g_hApiInstance, calcs);
    QORGROUPNAME* groups = nullptr;
    if (c.QorGetGroupList(ctx, principal, &n, &groups) == 0) {
      out += " | groups:";
      for (uint16_t i = 0; i < n; ++i) out += " " + field(groups[i].name, 31);
    }
    c.QorFree(g_hApiInstance, groups);
    return out;
  }

  int loadAll(QORHCTX ctx, const char* principal) {
    int st = secLoadUserAppAccess(ctx, principal, &apps_);
    if (st == 0) st = secLoadUserDbAccess(ctx, principal, apps_);
    if (st == 0) st = secLoadUserCalcLists(ctx, principal, apps_);
    if (st == 0) st = secLoadMembership(ctx, principal, &names_);
    return st;
  }

  SecAppNode* apps_ = nullptr;
  SecNameNode* names_ = nullptr;
};

TEST_F(SecurityLayer, LoadThenStoreRoundTripsAUserAndAGroup) {
  QORHCTX ctx = as("admin", "sup3r-secret");
  // The user: every application and database changed, a filter and a second calc script.
  ASSERT_EQ(0, loadAll(ctx, "ann"));
  EXPECT_STREQ("Planners", names_ ? names_->name : "(none)");
  secFindAppNode(apps_, "Demo")->access = 0x0377;
  SecDbNode* brews = secFindAppDbNode(apps_, "Retail", "Brews");
  ASSERT_NE(nullptr, brews);
  EXPECT_EQ(0xFFFF, brews->maxAccess) << "a supervisor's maximum";
  ASSERT_NE(nullptr, brews->calcs) << "the calc list was loaded for 0x0117";
  secAppendCalcNode(&brews->calcs, secNewCalcNode("Rollup"));
  brews->hasFilter = 1;
  strcpy(brews->filter, "EastOnly");
  secFindAppDbNode(apps_, "Retail", "Interim")->access = 0x0113;
  secFreeNameList(names_);
  names_ = nullptr;
  ASSERT_EQ(0, secStoreUserAppAccess(ctx, "ann", apps_));
  ASSERT_EQ(0, secStoreUserDbAccess(ctx, "ann", apps_));
  ASSERT_EQ(0, secStoreUserCalcLists(ctx, "ann", apps_));
  ASSERT_EQ(0, secStoreMembership(ctx, "ann", names_)) << "an empty membership: count 0";
  EXPECT_EQ("Demo=377 Retail=100 Demo/Main=111 Retail/Brews=117(EastOnly) Retail/Interim=113 "
            "calc0: CalcAll Rollup | groups:",
            stored("ann"));

  // The group: access and members, seen from the member's side too.
  secFreeAppList(apps_);
  apps_ = nullptr;
  ASSERT_EQ(0, loadAll(ctx, "Planners"));
  EXPECT_EQ(nullptr, names_) << "ann left the group above";
  secFindAppNode(apps_, "Retail")->access = 0x0100;
  secFindAppDbNode(apps_, "Retail", "Brews")->access = 0x0111;
  secAppendNameNode(&names_, secNewNameNode("bob"));
  secAppendNameNode(&names_, secNewNameNode("ann"));
  ASSERT_EQ(0, secStoreUserAppAccess(ctx, "Planners", apps_));
  ASSERT_EQ(0, secStoreUserDbAccess(ctx, "Planners", apps_));
  ASSERT_EQ(0, secStoreMembership(ctx, "Planners", names_));
  EXPECT_EQ("Retail=100 Retail/Brews=111 calc1: | groups: bob ann", stored("Planners"));
  EXPECT_NE(std::string::npos, stored("bob").find("groups: Planners"));
}

// Each role loads ann's access, changes everything in memory and stores it: what the server
// ends with, what each call answered and how many messages the user saw.
TEST_F(SecurityLayer, SupervisorAdministratorAndPlainUser) {
  struct Row {
    const char* what;
    const char* user;
    const char* password;
    const char* principal;  // whose access is loaded
    int load;               // 0, or non-zero for a refusal
    std::string after;      // ann's access on the server afterwards
    bool membershipRefused;
  } rows[] = {
      {"supervisor: everything goes out", "admin", "sup3r-secret", "ann", 0,
       "Demo=377 Retail=377 Demo/Main=113 Retail/Brews=113 Retail/Interim=113 calc0: CalcAll | groups:", false},
      {"administrator with rights on Retail: Demo stays as it was", "boss", "boss-pw", "ann", 0,
       "Retail=377 Demo/Main=111 Retail/Brews=113 Retail/Interim=113 calc0: CalcAll | groups:", false},
      {"plain user on their own access: nothing may go out", "ann", "ann-pw", "ann", 0,
       "Retail=100 Demo/Main=111 Retail/Brews=117 calc0: CalcAll | groups: Planners", true},
      {"plain user on another's access: refused", "ann", "ann-pw", "bob", 1, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    admin_ = 0;
    SetUp();
    QORHCTX ctx = as(row.user, row.password);
    ASSERT_NE(0u, ctx);
    // Something in the lists already, to see that a refusal leaves it.
    apps_ = secNewAppNode("Before");
    names_ = secNewNameNode("Someone");
    qortest::DialogWatcher watcher;
    int st = loadAll(ctx, row.principal);
    settle();
    if (row.load) {
      EXPECT_NE(0, st);
      EXPECT_STREQ("Before", apps_->name);
      EXPECT_EQ(nullptr, apps_->next);
      EXPECT_STREQ("Someone", names_->name);
      EXPECT_EQ(1u, boxes(watcher.Seen())) << "the server's message, once";
      continue;
    }
    ASSERT_EQ(0, st);
    EXPECT_EQ(0u, boxes(watcher.Seen()));
    for (SecAppNode* a = apps_->next; a; a = a->next) {
      a->access = 0x0377;
      for (SecDbNode* d = a->databases; d; d = d->next) d->access = 0x0113;
    }
    EXPECT_EQ(0, secStoreUserAppAccess(ctx, row.principal, apps_));
    EXPECT_EQ(0, secStoreUserDbAccess(ctx, row.principal, apps_));
    EXPECT_EQ(0, secStoreUserCalcLists(ctx, row.principal, apps_));
    settle();
    EXPECT_EQ(0u, boxes(watcher.Seen())) << "nothing went out that the server refuses";
    SecNameNode* before = names_;
    int member = secStoreMembership(ctx, row.principal, nullptr);
    settle();
    EXPECT_EQ(row.membershipRefused, member != 0);
    EXPECT_EQ(row.membershipRefused ? 1u : 0u, boxes(watcher.Seen()));
    EXPECT_EQ(before, names_);
    EXPECT_EQ(row.after, stored("ann"));
  }
}

// The filter editor's outline: every answer and failure, and what stays in TEMP.
TEST_F(SecurityLayer, TheOutlineFetchLeavesNoTemporaryFile) {
  QORHCTX ctx = as("admin", "sup3r-secret");
  ASSERT_NE(0u, ctx);
  const std::string temp = root_ + "temp";
  CreateDirectoryA(temp.c_str(), nullptr);
  SetEnvironmentVariableA("TEMP", temp.c_str());
  auto filesInTemp = [&] {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((temp + "\\*").c_str(), &found);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE) return 0;
    do n += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
  };
  SecStateApi saved = secStateApi();
  // The question comes from the security dialogs' library.
  HINSTANCE testLib = g_hSecurityLib;
  HMODULE quillane = LoadLibraryA(resourcePath("quillane.dll").c_str());
  ASSERT_NE(nullptr, quillane);
  g_hSecurityLib = quillane;
  char text[256] = "";
  LoadStringA(quillane, IDS_SEC_OUTLINE_QUESTION, text, sizeof text);
  const std::string question = text;
  ASSERT_FALSE(question.empty());
  // A fetch that writes bytes no outline reader accepts, and leaves the file read-only.
  struct Junk {
    static QORSTS QORAPI Fetch(QORHCTX, uint32_t, const char*, const char*, const char*, const char* path, uint16_t) {
      HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD put = 0;
      WriteFile(h, "not an outline", 14, &put, nullptr);
      CloseHandle(h);
      SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY);
      return 0;
    }
  };
  struct Row {
    const char* what;
    int answer;
    std::function<void()> arrange;
    int result;
    bool outline;
  } rows[] = {
      {"No: nothing fetched", IDNO, [] {}, 0, false},
      {"the fetch fails", IDYES, [] { lib().failCall("QorGetObject", 1051001); }, 6, false},
      {"an unreadable file", IDYES, [] { secStateApi().QorGetObject = Junk::Fetch; }, -1, false},
      {"Yes: the outline is read", IDYES, [] {}, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SecDialogState* state = secNewDialogState(SEC_MODE_EDIT_FILTER, admFindConnectionByServer("ALPHA"));
    ASSERT_NE(nullptr, state);
    strcpy(state->application, "Retail");
    strcpy(state->database, "Brews");
    row.arrange();
    qortest::DialogWatcher watcher;
    watcher.ThenPress(row.answer);
    int result = secLoadStateOutline(g_hwndFrame, state);
    secStateApi() = saved;
    lib().failCall(nullptr, 0);
    if (row.result >= 0) {
      EXPECT_EQ(row.result, result);
    } else {
      EXPECT_NE(0, result);
    }
    EXPECT_EQ(row.outline, state->outline != nullptr);
    EXPECT_EQ(0, filesInTemp());
    std::vector<qortest::SeenDialog> seen = watcher.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(question, seen[0].text);
    if (row.outline) {
      EXPECT_NE(nullptr, state->outlineRoot);
      // A second call asks nothing.
      qortest::DialogWatcher again;
      EXPECT_EQ(0, secLoadStateOutline(g_hwndFrame, state));
      EXPECT_TRUE(again.Seen().empty());
    }
    secFreeDialogState(state);
  }
  g_hSecurityLib = testLib;
  FreeLibrary(quillane);
}

// Two list boxes on a window; each row moves the selected entry of the first to the second.
TEST(SecMoveListEntry, MovesTextAndDataAndSelectsTheNeighbour) {
  struct Row {
    const char* what;
    Strings source;
    int selected;  // -1 none
    Strings sourceAfter, targetAfter;
    std::string sourceSelection, targetSelection;  // "(none)" without
  } rows[] = {
      {"a middle entry: the next one is selected", {"ann", "bob", "carl"}, 1, {"ann", "carl"}, {"bob"}, "carl", "bob"},
      {"the last entry: the new last one is selected", {"ann", "bob"}, 1, {"ann"}, {"bob"}, "ann", "bob"},
      {"the only entry: no selection stays", {"ann"}, 0, {}, {"ann"}, "(none)", "ann"},
      {"no selection: nothing moves", {"ann"}, -1, {"ann"}, {}, "(none)", "(none)"},
      {"an empty entry: nothing moves", {""}, 0, {""}, {}, "", "(none)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HWND wnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    HWND from = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 90, 90, wnd, reinterpret_cast<HMENU>(101), nullptr, nullptr);
    HWND to = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 100, 0, 90, 90, wnd, reinterpret_cast<HMENU>(102), nullptr, nullptr);
    for (size_t i = 0; i < row.source.size(); ++i) {
      SendMessageA(from, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.source[i].c_str()));
      SendMessageA(from, LB_SETITEMDATA, i, 1000 + i);
    }
    SendMessageA(from, LB_SETCURSEL, row.selected, 0);
    secMoveListEntry(wnd, 101, 102);
    EXPECT_EQ(row.sourceAfter, items(from, false));
    EXPECT_EQ(row.targetAfter, items(to, false));
    EXPECT_EQ(row.sourceSelection, selected(from, false));
    EXPECT_EQ(row.targetSelection, selected(to, false));
    if (!row.targetAfter.empty()) {
      EXPECT_EQ(1000 + row.selected, SendMessageA(to, LB_GETITEMDATA, 0, 0));
    }
    // Both lists are told of their change, the target first.
    Strings posted;
    MSG msg;
    while (PeekMessageA(&msg, wnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      posted.push_back(std::to_string(LOWORD(msg.wParam)) + ":" + std::to_string(HIWORD(msg.wParam)));
    EXPECT_EQ(row.targetAfter.empty() ? Strings{} : Strings({"102:1", "101:1"}), posted);
    DestroyWindow(wnd);
  }
}

}  // namespace
