/*
 * Exercises the console's text filters, its database selection dialog and its HTML documentation
 * launcher through table-driven Google Tests. The filter tests call the functions on plain buffers
 * and then on real edit and combo controls. The dialog tests run the real dialog templates, but
 * the listing calls go to fakes that read g_apps and count the lists handed out, so a list that is
 * not returned fails in TearDown. The documentation test replaces the shell, message box and file
 * dialog calls with fakes that append to one log, which lets a row check the order of calls as
 * well as their content. The global state that these tests replace is saved first and put back at
 * the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adm_services.h"
#include "console_harness.h"
#include "morvath_ids.h"
#include "tollrick_ids.h"

namespace {
using Calls = std::vector<std::string>;

// --- Entry filters ----------------------------------------------------------------------

struct StripRow {
  // Printed through SCOPED_TRACE when a row fails, so it has to identify the row by itself.
  const char* comment;
  const char* text;
  // Read by the name filter test only; the digit filter takes no such flag, and its rows just fill
  // the field with FALSE.
  BOOL allowBlanks;
  const char* expected;
  // The filter's return value, which counts bytes taken out: "a::b" becomes "ab" and gives 2.
  int removed;
};

// The hard cases are two-byte characters whose second byte equals a forbidden ASCII character. In
// 83 5C 5C 78 the first 5C belongs to the character begun by 83 and stays, while the second is a
// real backslash and goes, leaving 83 5C 78 and a count of 1. A byte-by-byte search would damage
// the character.
TEST(ConsoleFilters, NameFilterRemovesForbiddenSingleBytesButKeepsDoubleByteCharacters) {
  const StripRow rows[] = {
      {"pasted colons", "a::b", FALSE, "ab", 2},
      {"every forbidden character", ":;.,=+*?/[]|<>\"'\\", FALSE, "", 17},
      {"blank removed", "my app", FALSE, "myapp", 1},
      {"blank allowed", "my app", TRUE, "my app", 0},
      {"trail byte is a backslash", "\x95\x5C", FALSE, "\x95\x5C", 0},
      {"trail byte backslash, then a real one", "\x83\x5C\\x", FALSE, "\x83\x5Cx", 1},
      {"trail bytes [ and |", "\x81\x5B[\x83\x7C|", FALSE, "\x81\x5B\x83\x7C", 2},
      {"trail byte ] between forbidden chars", "]\x83\x5D]", FALSE, "\x83\x5D", 2},
      {"half-width katakana is single-byte and allowed", "\xB1\xB2", FALSE, "\xB1\xB2", 0},
      {"lone lead byte at the end stays", "ab\x95", FALSE, "ab\x95", 0},
      {"empty", "", FALSE, "", 0},
  };
  for (const StripRow& row : rows) {
    SCOPED_TRACE(row.comment);
    // The filter edits the text in place, so each literal is copied to a writable buffer first. A
    // new row must fit in 63 bytes plus the terminator.
    char text[64];
    strcpy(text, row.text);
    EXPECT_EQ(admStripNameChars(text, row.allowBlanks), row.removed);
    EXPECT_STREQ(text, row.expected);
  }
}

TEST(ConsoleFilters, DigitFilterKeepsOnlyDigits) {
  // The literal for the double-byte row is split before the 1 because a hex escape takes every hex
  // digit that follows it; written together, the 1 would become part of the escape. Unlike the
  // name filter, this one drops both bytes of the character, hence a count of 2.
  const StripRow rows[] = {
      {"letters between digits", "12a3", FALSE, "123", 1},
      {"sign and blanks", " -4 5", FALSE, "45", 3},
      {"double-byte characters go byte by byte", "\x95\x5C" "1", FALSE, "1", 2},
      {"only digits", "0123456789", FALSE, "0123456789", 0},
  };
  for (const StripRow& row : rows) {
    SCOPED_TRACE(row.comment);
    char text[64];
    strcpy(text, row.text);
    EXPECT_EQ(admStripNonDigits(text), row.removed);
    EXPECT_STREQ(text, row.expected);
  }
}

// The expected value is 1 when the text is within the limit and 0 when it is above. A plain string
// comparison would get "99" against "255" wrong, since 9 sorts after 2, and leading zeros must not
// count as length: "0099" passes and "000256" does not. Blanks around the number are ignored and
// an empty text passes. Of the negative numbers tried, -1 is accepted while -5 and -10 are
// refused.
TEST(ConsoleFilters, NumberLimitComparesDecimalTexts) {
  const struct {
    const char* text;
    const char* limit;
    int expected;
  } rows[] = {
      {"254", "255", 1}, {"255", "255", 1}, {"256", "255", 0}, {"1000", "255", 0},
      {"99", "255", 1},  {"-1", "255", 1},  {"-5", "255", 0},  {" 12 ", "255", 1},
      {"-10", "255", 0}, {"", "", 1},       {"300", "2147483647", 1},
      {"0099", "255", 1}, {"000256", "255", 0}, {"0255", "255", 1}, {"0", "255", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("'") + row.text + "' against " + row.limit);
    EXPECT_EQ(admNumberWithinLimit(row.text, row.limit), row.expected);
  }
}

// A top-level window with an edit control and an editable combo box, id 100 and 200.
struct FieldHost {
  HWND wnd = nullptr;
  // The controls are created with the ANSI calls, matching the byte strings the tests put into
  // them. They are found again by id through GetDlgItem, which works on any parent window, not
  // just dialogs.
  FieldHost() {
    wnd = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 5, 5, 200, 20, wnd,
                  reinterpret_cast<HMENU>(100), nullptr, nullptr);
    CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, 5, 40, 200, 100, wnd,
                  reinterpret_cast<HMENU>(200), nullptr, nullptr);
  }
  // Destroying the parent also destroys both child controls, so they need no handles of their own
  // here.
  ~FieldHost() { DestroyWindow(wnd); }
};

// Rewriting a control's text would normally send the caret back to the start, so the filter has to
// set it again. With "ab:c" and the caret at 3, one character before the caret disappears and the
// caret must end at 2, still between b and c.
TEST(ConsoleFilters, FilteredFieldKeepsTheCaretBesideTheRemovedCharacter) {
  FieldHost host;
  HWND edit = GetDlgItem(host.wnd, 100);
  SetWindowTextA(edit, "ab:c");
  SendMessageA(edit, EM_SETSEL, 3, 3);  // just after the colon, as typed
  admFilterNameChars(host.wnd, 100, TRUE, FALSE);
  EXPECT_EQ(qortest::GetText(edit), "abc");
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 2u);

  // The combo box needs its own selection messages, CB_SETEDITSEL and CB_GETEDITSEL, where the
  // edit control uses EM_SETSEL and EM_GETSEL. The blank is removed and the two-byte character
  // before it survives, so the caret goes from 3 to 2.
  HWND combo = GetDlgItem(host.wnd, 200);
  SetWindowTextA(combo, "\x83\x5C x");
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(3, 3));
  admFilterNameChars(host.wnd, 200, FALSE, FALSE);
  EXPECT_EQ(qortest::GetText(combo), "\x83\x5Cx");
  LRESULT sel = SendMessageA(combo, CB_GETEDITSEL, 0, 0);
  EXPECT_EQ(LOWORD(sel), 2);

  SetWindowTextA(edit, "1x2");
  admFilterDigits(host.wnd, 100);
  EXPECT_EQ(qortest::GetText(edit), "12");

  // The control version reads the window text and follows the same rules as the text version: the
  // leading blank does not hide that 256 is above 255, and -1 is accepted.
  SetWindowTextA(edit, " 256");
  EXPECT_EQ(admCheckNumberLimit(edit, "255"), 0);
  SetWindowTextA(edit, "-1");
  EXPECT_EQ(admCheckNumberLimit(edit, "255"), 1);
}

// --- Database selection -----------------------------------------------------------------

// What the fake server has: applications of context 11 and 12, databases per application.
struct FakeApp {
  // Part of the lookup key together with the application name, because the same application may
  // exist on both servers with different databases.
  QORHCTX context;
  const char* application;
  std::vector<const char*> databases;
};
std::vector<FakeApp> g_apps;
// Lists handed out and not yet given back. SetUp sets it to zero and TearDown expects zero again.
int g_listsOut = 0;

// An empty result still gets a block of one entry, so the caller has something to release even
// when the count is 0. The zero fill matters as well: the fakes copy at most 8 characters into
// 9-byte fields and rely on the ninth byte being the terminator.
char* newList(size_t entries, size_t width) {
  ++g_listsOut;
  return static_cast<char*>(calloc(entries ? entries : 1, width));
}

// Names are returned in the order of g_apps, not sorted. For context 12 that is Demo, Retail,
// Empty, while the tests expect the box to show Demo, Empty, Retail, so the sorting is left to the
// dialog.
QORSTS QORAPI FakeListApplications(QORHCTX context, uint16_t* count, char** list) {
  std::vector<const char*> names;
  for (const FakeApp& a : g_apps)
    if (a.context == context) names.push_back(a.application);
  *list = newList(names.size(), 9);
  for (size_t i = 0; i < names.size(); ++i) strncpy(*list + i * 9, names[i], 8);
  *count = static_cast<uint16_t>(names.size());
  return 0;
}

// Each 18-byte entry holds two terminated names, the application at offset 0 and the database at
// offset 9. An unknown application gives an error, a null list and a count of 0 without touching
// g_listsOut, whereas a known application with no databases succeeds with an empty list that must
// still be released.
QORSTS QORAPI FakeListDatabases(QORHCTX context, const char* application, uint16_t* count, char** list) {
  for (const FakeApp& a : g_apps) {
    if (a.context != context || strcmp(a.application, application) != 0) continue;
    *list = newList(a.databases.size(), 18);
    for (size_t i = 0; i < a.databases.size(); ++i) {
      strncpy(*list + i * 18, application, 8);
      strncpy(*list + i * 18 + 9, a.databases[i], 8);
    }
    *count = static_cast<uint16_t>(a.databases.size());
    return 0;
  }
  *list = nullptr;
  *count = 0;
  return 1051;  // no such application
}

// Counts down without looking at the block, so releasing a list twice or releasing the null list
// of a failed call also upsets the balance checked in TearDown.
QORSTS QORAPI FakeFree(QORHINST, void* block) {
  --g_listsOut;
  free(block);
  return 0;
}

// An MDI child that carries a record of the given kind, as a server browser does.
HWND OpenServerChild(unsigned kind) {
  AdmObjectRecord fields = {};
  fields.kind = kind;
  fields.onServer = 1;
  // Naming srvB, the second connection, makes a fallback to the browser's server distinguishable
  // from a fallback to the first entry of the connection list.
  lstrcpyA(fields.server, "srvB");
  return OpenRecordChild(fields);
}

std::string ResourcePath(const char* name) { return qortest::BinPath(name); }

// A started console with two connections, srvA (context 11) and srvB (context 12), the
// product's dialog and message libraries, and the listing calls answered by the fake server.
class DatabaseSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = new ConsoleRun();
    ASSERT_TRUE(run_->started);
    dialogs_ = LoadLibraryA(ResourcePath("tollrick.dll").c_str());
    messages_ = LoadLibraryA(ResourcePath("morvath.dll").c_str());
    ASSERT_NE(dialogs_, nullptr);
    ASSERT_NE(messages_, nullptr);
    // Kept so that TearDown can put the console's own handle back before the library loaded here
    // is freed.
    savedMessages_ = g_hMessageLib;
    g_hMessageLib = messages_;
    conn_[0] = AdmConnection();
    conn_[1] = AdmConnection();
    lstrcpyA(conn_[0].server, "srvA");
    conn_[0].context = 11;
    lstrcpyA(conn_[1].server, "srvB");
    conn_[1].context = 12;
    // The list order is srvA, then srvB. The entries are members of the fixture and not heap
    // blocks, so the list must be unhooked before the fixture goes away.
    conn_[0].next = &conn_[1];
    g_connectionList = &conn_[0];
    AdmListApi& api = admListApi();
    savedApi_ = api;
    api.QorListApplications = FakeListApplications;
    api.QorListDatabases = FakeListDatabases;
    api.QorFree = FakeFree;
    // Retail exists on both servers with different databases, so a lookup that ignored the context
    // would show the wrong list. Empty has no databases and serves the disabled OK button.
    g_apps = {{11, "Retail", {"Brews", "Overseas"}}, {12, "Demo", {"Brews"}}, {12, "Retail", {"Exchange", "Brews"}},
              {12, "Empty", {}}};
    g_listsOut = 0;
  }
  void TearDown() override {
    // Both globals may point into conn_, so they are cleared before the console is shut down and
    // the fixture is destroyed.
    g_connectionList = nullptr;
    g_currentConnection = nullptr;
    admListApi() = savedApi_;
    g_hMessageLib = savedMessages_;
    delete run_;
    FreeLibrary(messages_);
    FreeLibrary(dialogs_);
    EXPECT_EQ(g_listsOut, 0) << "every list is given back";
  }
  // Blocks until the dialog ends, because the dialog is modal. Anything that should act on the
  // dialog must therefore be handed to a DialogWatcher before this call. The selection is passed
  // as the init parameter and is both input and result.
  INT_PTR Run(AdmDatabaseSelection* selection) {
    return DialogBoxParamA(dialogs_, TOLLRICK_DLG_DBSELECT, g_hwndFrame, admSelectDatabaseDlgProc,
                           reinterpret_cast<LPARAM>(selection));
  }
  static AdmDatabaseSelection Selection(const char* server, const char* application, const char* database,
                                        uint32_t purpose) {
    // Zeroed first, so context and onServer start at 0 and later checks for 11, 12 or 1 prove that
    // the dialog filled them in.
    AdmDatabaseSelection s = {};
    lstrcpyA(s.server, server);
    lstrcpyA(s.application, application);
    lstrcpyA(s.database, database);
    s.purpose = purpose;
    return s;
  }
  ConsoleRun* run_ = nullptr;
  HMODULE dialogs_ = nullptr;
  HMODULE messages_ = nullptr;
  HINSTANCE savedMessages_ = nullptr;
  AdmListApi savedApi_;
  AdmConnection conn_[2];
};

// Flattens a box into one string with entries separated by blanks and a star before the selected
// one, for example "srvA *srvB". With no selection the index is -1, which matches no entry, so no
// star appears. Names must not contain blanks, or the callers that split the string would cut them
// short.
std::string ListText(HWND dlg, int id, bool isList) {
  std::string all;
  HWND control = GetDlgItem(dlg, id);
  LRESULT n = SendMessageA(control, isList ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  LRESULT sel = SendMessageA(control, isList ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[64] = "";
    SendMessageA(control, isList ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    all += (all.empty() ? "" : " ") + std::string(i == sel ? "*" : "") + text;
  }
  return all;
}

// Waits inside the dialog until the database list has been filled by the posted changes.
void Settle(HWND dlg) {
  // One database in the list is the sign that the chain from server to application to database has
  // run; the extra pumping afterwards lets remaining messages arrive. It does not suit an
  // application without databases, where the count never rises above 0.
  qortest::WaitFor([dlg] { return SendDlgItemMessageA(dlg, IDC_DBSEL_DATABASE, LB_GETCOUNT, 0, 0) > 0; }, 2000);
  qortest::PumpMessages(50);
}

// The rows step through the fallbacks. A missing database selects the first entry of the sorted
// list, so "Gone" becomes Brews even though the server lists Exchange first. An unknown server
// gives way to the one of the active browser, srvB, and there the unknown application gives way to
// Demo, the first in sorted order.
TEST_F(DatabaseSelection, PreselectsTheCallersNamesAndReturnsTheChoice) {
  struct Row {
    const char* comment;
    const char* server;
    const char* application;
    const char* database;
    uint32_t purpose;
    const char* servers;       // the server box, * marks the selection
    const char* applications;  // after the preselection
    const char* databases;
    int promptId;
  } rows[] = {
      {"all three found", "srvA", "Retail", "Overseas", 2, "*srvA srvB", "*Retail", "Brews *Overseas", IDS_DBSELECT_CALC},
      {"other server, database missing", "srvB", "Retail", "Gone", 4, "srvA *srvB", "Demo Empty *Retail",
       "*Brews Exchange", IDS_DBSELECT_REPORT},
      {"unknown server: the browser's server", "srvX", "Nope", "", 4, "srvA *srvB", "*Demo Empty Retail", "*Brews",
       IDS_DBSELECT_REPORT},
  };
  OpenServerChild(ADM_KIND_FOLDER);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.comment);
    AdmDatabaseSelection selection = Selection(row.server, row.application, row.database, row.purpose);
    qortest::DialogWatcher watcher;
    std::string servers, applications, databases, prompt;
    // Starts as true so that the check below fails if the watcher's step never ran.
    bool clientEnabled = true;
    // Runs while Run is blocked in the dialog. The texts are copied out here because the controls
    // no longer exist once OK has closed it.
    watcher.Then([&](const qortest::SeenDialog& seen) {
      Settle(seen.hwnd);
      servers = ListText(seen.hwnd, IDC_DBSEL_SERVER, false);
      applications = ListText(seen.hwnd, IDC_DBSEL_APPLICATION, false);
      databases = ListText(seen.hwnd, IDC_DBSEL_DATABASE, true);
      prompt = qortest::GetText(GetDlgItem(seen.hwnd, IDC_DBSEL_PROMPT));
      clientEnabled = IsWindowEnabled(GetDlgItem(seen.hwnd, IDC_DBSEL_CLIENTSIDE)) != FALSE;
      qortest::ClickButton(seen.hwnd, IDOK);
    });
    ASSERT_EQ(Run(&selection), IDOK);
    EXPECT_EQ(servers, row.servers);
    EXPECT_EQ(applications, row.applications);
    EXPECT_EQ(databases, row.databases);
    EXPECT_FALSE(clientEnabled);
    char expected[64] = "";
    LoadStringA(messages_, row.promptId, expected, sizeof expected);
    // An empty string is found in any text, so without this check a failed LoadStringA would let
    // the prompt test pass.
    ASSERT_NE(expected[0], '\0');
    EXPECT_NE(prompt.find(expected), std::string::npos) << prompt;
    // No placeholder may be left in the prompt, which shows that the message was formatted and not
    // just copied.
    EXPECT_EQ(prompt.find("%s"), std::string::npos);

    // Takes the name between the star and the next blank, so "Brews *Overseas" gives Overseas. The
    // result record is thus compared with what the dialog showed, not with a second table.
    std::string chosenDb = databases.substr(databases.find('*') + 1);
    chosenDb = chosenDb.substr(0, chosenDb.find(' '));
    std::string chosenApp = applications.substr(applications.find('*') + 1);
    chosenApp = chosenApp.substr(0, chosenApp.find(' '));
    EXPECT_EQ(selection.onServer, 1u);
    std::string chosenServer = servers.substr(servers.find('*') + 1);
    EXPECT_EQ(selection.server, chosenServer.substr(0, chosenServer.find(' ')));
    EXPECT_EQ(selection.context, std::string(selection.server) == "srvA" ? 11u : 12u);
    EXPECT_EQ(selection.application, chosenApp);
    EXPECT_EQ(selection.database, chosenDb);
  }
}

TEST_F(DatabaseSelection, ChangingServerAndApplicationRelistsAndOkFollowsTheDatabaseList) {
  OpenServerChild(ADM_KIND_FOLDER);
  AdmDatabaseSelection selection = Selection("srvB", "Empty", "", 2);
  qortest::DialogWatcher watcher;
  bool okWithEmptyList = true;
  std::string afterServerChange;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    HWND dlg = seen.hwnd;
    // Waits for the applications and not for the databases, since Empty never gets any and Settle
    // would only run into its time limit.
    qortest::WaitFor([dlg] { return SendDlgItemMessageA(dlg, IDC_DBSEL_APPLICATION, CB_GETCOUNT, 0, 0) > 0; });
    qortest::PumpMessages(50);
    okWithEmptyList = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
    HWND servers = GetDlgItem(dlg, IDC_DBSEL_SERVER);
    SendMessageA(servers, CB_SETCURSEL, 0, 0);  // srvA
    // CB_SETCURSEL does not send CBN_SELCHANGE, so the notification a user's choice would cause is
    // sent by hand; the dialog relists only in response to it.
    qortest::SendCommand(dlg, IDC_DBSEL_SERVER, CBN_SELCHANGE, servers);
    // The database list was empty until now, so the first entry to appear must come from the new
    // server.
    Settle(dlg);
    afterServerChange = ListText(dlg, IDC_DBSEL_APPLICATION, false) + " / " + ListText(dlg, IDC_DBSEL_DATABASE, true);
    qortest::ClickButton(dlg, IDOK);
  });
  ASSERT_EQ(Run(&selection), IDOK);
  EXPECT_FALSE(okWithEmptyList) << "an application without databases leaves OK disabled";
  EXPECT_EQ(afterServerChange, "*Retail / *Brews Overseas");
  EXPECT_STREQ(selection.server, "srvA");
  EXPECT_EQ(selection.context, 11u);
  EXPECT_STREQ(selection.application, "Retail");
  EXPECT_STREQ(selection.database, "Brews");
}

// The names passed in exist on srvA, so the refusal can only come from the active child: either
// there is none, or it is of a kind that is not a server browser. No button is pressed in this
// test.
TEST_F(DatabaseSelection, EndsWithCancelWithoutAnActiveServerBrowser) {
  const unsigned kinds[] = {0, ADM_KIND_CALC};  // 0: no child at all
  for (unsigned kind : kinds) {
    SCOPED_TRACE(kind);
    HWND child = kind ? OpenServerChild(kind) : nullptr;
    AdmDatabaseSelection selection = Selection("srvA", "Retail", "Brews", 2);
    qortest::DialogWatcher watcher;
    EXPECT_EQ(Run(&selection), IDCANCEL);
    EXPECT_STREQ(selection.database, "Brews") << "the record is left as it was";
    if (child) admCloseMdiChild(child);
  }
}

// The return value is the index of the selected entry in the sorted box. After "alpha" joins, the
// order is alpha, srvA, srvB, so the kept srvA moves from 0 to 1; keeping the old index instead of
// the name would select alpha.
TEST_F(DatabaseSelection, ServerComboKeepsItsSelectionAcrossARefill) {
  HWND box = CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 100, g_hwndFrame,
                           nullptr, nullptr, nullptr);
  EXPECT_EQ(admFillServerCombo(box, "srvA"), 0);
  AdmConnection later = {};
  lstrcpyA(later.server, "alpha");  // sorts first: the kept entry moves down
  AdmConnection unnamed = {};
  conn_[1].next = &later;
  later.next = &unnamed;
  EXPECT_EQ(admFillServerCombo(box, nullptr), 1) << "srvA stays selected at its new place";
  char text[32] = "";
  SendMessageA(box, CB_GETLBTEXT, SendMessageA(box, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "srvA");
  EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 3) << "a connection without a server name is left out";
  // Takes the two local entries out of the chain again, since they live only as long as this test
  // body.
  conn_[1].next = nullptr;
  g_connectionList = nullptr;
  // An empty connection list leaves nothing to select, even with a preferred name. It also clears
  // the kept selection, which the next call needs in order to show that the preferred server is
  // used.
  EXPECT_EQ(admFillServerCombo(box, "srvA"), CB_ERR);
  g_connectionList = &conn_[0];
  EXPECT_EQ(admFillServerCombo(box, "srvB"), 1) << "with nothing kept, the preferred server";
  DestroyWindow(box);
}

// --- HTML documentation -----------------------------------------------------------------

Calls g_htmlCalls;
// Results for successive shell calls, taken from the front. Once the queue is empty, the fake
// reports 42, a success.
std::vector<INT_PTR> g_shellResults;
int g_questionAnswer = IDNO;
// The path the user picks in the file dialog; null stands for cancelling it.
const char* g_browsed = nullptr;

HINSTANCE WINAPI FakeShellExecute(HWND, const char* verb, const char* file, const char* params, const char*, INT show) {
  // The launcher is expected to pass no verb, no parameters and SW_SHOW. Any difference is written
  // into the log entry, so the row's comparison fails without a separate check.
  g_htmlCalls.push_back(std::string("open ") + file + (verb || params || show != SW_SHOW ? " (odd arguments)" : ""));
  INT_PTR result = 42;
  if (!g_shellResults.empty()) {
    result = g_shellResults.front();
    g_shellResults.erase(g_shellResults.begin());
  }
  return reinterpret_cast<HINSTANCE>(result);
}

int WINAPI FakeMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  g_htmlCalls.push_back(std::string("box ") + caption + ": " + text + (owner && owner == g_hwndFrame ? "" : " (no owner)"));
  // Only a yes/no box gets the row's answer; plain notices are closed with OK.
  return (style & MB_YESNO) == MB_YESNO ? g_questionAnswer : IDOK;
}

// Behaves like the system dialog at its boundary: FALSE on cancel with the buffer untouched,
// otherwise the path cut to fit nMaxFile including the terminator.
BOOL WINAPI FakeOpenFile(OPENFILENAMEA* ofn) {
  g_htmlCalls.push_back(std::string("browse ") + ofn->lpstrTitle +
                        (ofn->hwndOwner && ofn->hwndOwner == g_hwndFrame ? "" : " (no owner)"));
  if (!g_browsed) return FALSE;
  lstrcpynA(ofn->lpstrFile, g_browsed, ofn->nMaxFile);
  return TRUE;
}

const char kPelwick[] = "SOFTWARE\\Stavrola\\Qorvane\\Pelwick";

// A missing value reads as an empty string, which is how the rows express that nothing was stored.
std::string StoredPath(const char* value) {
  char text[600] = "";
  admRegGetString("Pelwick", value, "", text, sizeof text);
  return text;
}

void DeleteStored(const char* value) {
  HKEY key;
  // If the key cannot be opened, there is no value to remove, so this simply returns and the first
  // run on a clean profile works.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kPelwick, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, value);
  RegCloseKey(key);
}

const char kQuestion[] =
    "box Pelwick: Cannot find or launch the HTML documentation.  Do you want to locate these files from the file "
    "system?";

// ShellExecute reports success with values above 32, so 33 is the lowest ordinary success; 13 is
// accepted as well. Only a page that opened is remembered: the default path is stored after a
// successful first use, but not after result 5, and a located page that fails with 8 is not stored
// either. Results 2 and 31 each bring their own box before the question, other failures just the
// question.
TEST(ConsoleHtmlDoc, OpensTheRememberedOrDefaultPageAndOffersToLocateIt) {
  struct Row {
    const char* comment;
    int id;
    const char* root;    // VAREZIVAD, null: not set
    const char* stored;  // the remembered location, null: none
    std::vector<INT_PTR> shell;
    int answer;
    const char* browsed;
    Calls calls;
    const char* storedAfter;
  } rows[] = {
      {"first use: root with a trailing backslash", 49162, "C:\\qor\\", nullptr, {42}, IDNO, nullptr,
       {"open C:\\qor\\docs\\Techref\\trcmds\\funclist.htm"}, "C:\\qor\\docs\\Techref\\trcmds\\funclist.htm"},
      {"first use: root without one", 49167, "C:\\qor", nullptr, {33}, IDNO, nullptr,
       {"open C:\\qor\\docs\\Techref\\yarl\\language.htm"}, "C:\\qor\\docs\\Techref\\yarl\\language.htm"},
      {"remembered page opens", 49163, "C:\\qor", "D:\\web\\calc.htm", {42}, IDNO, nullptr,
       {"open D:\\web\\calc.htm"}, "D:\\web\\calc.htm"},
      {"results 12 and 13 count as opened", 49164, "C:\\qor", "D:\\r.htm", {13}, IDNO, nullptr, {"open D:\\r.htm"},
       "D:\\r.htm"},
      {"root not set: straight to the question", 49166, nullptr, nullptr, {}, IDNO, nullptr, {kQuestion}, ""},
      {"missing page: its box, the question, a located page is stored", 49162, "C:\\qor", "D:\\old.htm", {2, 42}, IDYES,
       "E:\\new.htm",
       {"open D:\\old.htm", "box Pelwick: Help file D:\\old.htm does not exist.", kQuestion,
        "browse Select the help document", "open E:\\new.htm"},
       "E:\\new.htm"},
      {"no association: its box; No keeps the stored path", 49162, "C:\\qor", "D:\\old.htm", {31}, IDNO, nullptr,
       {"open D:\\old.htm", "box Pelwick: There is no association with the file type Htm", kQuestion}, "D:\\old.htm"},
      {"other failure: no box of its own; browsing cancelled", 49163, "C:\\qor", nullptr, {5}, IDYES, nullptr,
       {"open C:\\qor\\docs\\Techref\\trcmds\\calclist.htm", kQuestion, "browse Select the help document"}, ""},
      {"located page that fails is not stored", 49163, nullptr, nullptr, {8}, IDYES, "E:\\bad.htm",
       {kQuestion, "browse Select the help document", "open E:\\bad.htm"}, ""},
      {"an id without a page does nothing", 49165, "C:\\qor", nullptr, {}, IDYES, nullptr, {}, ""},
  };
  const char* values[] = {"FuncMacroHtml", "CalcScriptHtml", "ReportScriptHtml", "QORCMDHtml", "YarLHtml"};
  // Parallel to values, entry by entry. 49165 is left out on purpose because it has no page.
  const int ids[] = {49162, 49163, 49164, 49166, 49167};
  AdmHtmlDocApi saved = admHtmlDocApi();
  admHtmlDocApi().ShellExecute = FakeShellExecute;
  admHtmlDocApi().MessageBox = FakeMessageBox;
  admHtmlDocApi().GetOpenFileName = FakeOpenFile;
  char savedRoot[600] = "";
  bool hadRoot = GetEnvironmentVariableA("VAREZIVAD", savedRoot, sizeof savedRoot) > 0;
  // Every box and the file dialog belong to the console's frame.
  HWND savedFrame = g_hwndFrame;
  // The fakes mark a box whose owner is null or not the frame, so a real window is needed here;
  // this test starts no console that would provide one.
  g_hwndFrame = CreateWindowA("STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.comment);
    // All values are cleared before each row, because several rows share an id and a path stored
    // by one would otherwise be the remembered page of the next.
    for (const char* value : values) DeleteStored(value);
    const char* value = nullptr;
    for (size_t i = 0; i < 5; ++i)
      if (ids[i] == row.id) value = values[i];
    // A row with a stored path must use an id from the table above, as value is null for others.
    if (row.stored) admRegSetString("Pelwick", value, row.stored);
    // A null root removes the variable, which is the "root not set" case.
    SetEnvironmentVariableA("VAREZIVAD", row.root);
    g_htmlCalls.clear();
    g_shellResults = row.shell;
    g_questionAnswer = row.answer;
    g_browsed = row.browsed;
    admShowHtmlDocPage(row.id);
    EXPECT_EQ(g_htmlCalls, row.calls);
    if (value) {
      EXPECT_EQ(StoredPath(value), row.storedAfter);
    }
  }
  for (const char* value : values) DeleteStored(value);
  DestroyWindow(g_hwndFrame);
  g_hwndFrame = savedFrame;
  // If the variable was not set before, passing null deletes it again instead of leaving the last
  // row's root behind.
  SetEnvironmentVariableA("VAREZIVAD", hadRoot ? savedRoot : nullptr);
  admHtmlDocApi() = saved;
}

}  // namespace
