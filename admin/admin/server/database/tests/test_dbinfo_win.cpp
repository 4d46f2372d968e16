// The database information dialog and the application information and settings dialogs in
// the running console against a seeded server: the recent operations of a data load and a
// calculation, the statistics fetched at once or after one question, the tab strip's system
// keys, and the settings read, filtered, limited, written back and refused.
#include "adm_dbinfo.h"
#include "adm_dbinfo_ids.h"
#include "objects_fixture.h"

#include <functional>

#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_tabstrip.h"
#include "morvath_dbinfo_ids.h"
#include "morvath_objects_ids.h"
#include "ss32d25.h"
#include "tollrick_dbinfo_ids.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user dee 0 dee-pw
app Retail
db Retail Brews
db Retail Rates
dbtype Retail Rates 1
appaccess dee Retail 0x0111
dbaccess dee Retail Brews 0x0111
app Empty
outline Retail Brews Brews
dim Year time dense
.Qtr1
.Qtr2
dim Market standard sparse
.East
..NR
.West
end
object Retail Brews 0x800 Jan Qtr1 NR 7\nQtr2 West 8\n
object Retail Brews 0x2 CalcAll CALC ALL;
)";

const int kCalcTab = 3, kRuntimeTab = 4, kFilesTab = 5;

// The client library's calls the tests make themselves, from the library the console loads.
struct Calls {
  decltype(&::QorSetActive) setActive;
  decltype(&::QorImport) import;
  decltype(&::QorCalcFile) calcFile;
  decltype(&::QorGetProcessState) processState;
  decltype(&::QorUnloadDatabase) unloadDatabase;
  decltype(&::QorGetApplicationState) getSettings;
  decltype(&::QorSetApplicationState) setSettings;
};
const Calls& calls() {
  static Calls c;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, c.setActive, "QorSetActive");
    bindCall(m, c.import, "QorImport");
    bindCall(m, c.calcFile, "QorCalcFile");
    bindCall(m, c.processState, "QorGetProcessState");
    bindCall(m, c.unloadDatabase, "QorUnloadDatabase");
    bindCall(m, c.getSettings, "QorGetApplicationState");
    bindCall(m, c.setSettings, "QorSetApplicationState");
  }
  return c;
}

int rowCount(HWND grid) {
  static GridGetCountFn get = reinterpret_cast<GridGetCountFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_GETROWCOUNT))));
  return get ? get(grid) : -1;
}
std::string cellText(HWND grid, int column, int row) {
  static GridGetCellTextFn get = reinterpret_cast<GridGetCellTextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_GETCELLTEXT))));
  char text[512] = "";
  if (get) get(grid, column, row, text);
  return text;
}
int columnWidth(HWND grid, int column) {
  static GridGetSizeFn get = reinterpret_cast<GridGetSizeFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_GETCOLUMNWIDTH))));
  int width = 0;
  if (get) get(grid, column, &width);
  return width;
}
// Pixels the text takes in the dialog's font.
int textWidth(HWND dlg, const std::string& text) {
  HDC dc = GetDC(dlg);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(dlg, dc);
  return size.cx;
}
std::string textOf(HWND dlg, int id) {
  char text[512] = "";
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}
int boxes(const std::vector<qortest::SeenDialog>& seen) {
  int n = 0;
  for (const qortest::SeenDialog& d : seen) n += d.messageBox;
  return n;
}

class InfoDialogs : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  // Runs a command; inDialog gets its dialog, which is cancelled afterwards if still open;
  // later answers take the message boxes it raises. Every dialog and box seen.
  // With close false the dialog stays for what inDialog set up to close it.
  std::vector<qortest::SeenDialog> run(int command, const std::function<void(HWND)>& inDialog,
                                       std::vector<qortest::DialogWatcher::Answer> then = {}, bool close = true) {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& d) {
      showNow(d.hwnd);
      inDialog(d.hwnd);
      if (close && IsWindow(d.hwnd)) qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    for (auto& answer : then) watcher.Then(answer);
    qortest::SendCommand(g_hwndFrame, command);
    settle();
    return watcher.Seen();
  }
  static qortest::DialogWatcher::Answer press(int id) {
    return [id](const qortest::SeenDialog& d) { qortest::ClickButton(d.hwnd, id); };
  }

  HWND open(const char* user, const char* password, const char* application, const char* database) {
    HWND browser = logIn(user, password);
    EXPECT_NE(nullptr, browser);
    if (!browser) return nullptr;
    activate(browser);
    browse(browser, application, database);
    return browser;
  }

  // A session of the admin on Retail:Brews, for the loads and calculations of a test.
  QORHCTX activeSession() {
    QORHCTX context = adminContext();
    uint16_t access = 0;
    EXPECT_EQ(0, calls().setActive(context, "Retail", "Brews", &access));
    return context;
  }

  QORAPPSTATE storedSettings(const char* application = "Retail") {
    QORAPPSTATE s = {};
    QORAPPSTATE* got = nullptr;
    EXPECT_EQ(0, calls().getSettings(adminContext(), application, &got));
    if (got) {
      s = *got;
      lib().free(g_hApiInstance, got);
    }
    return s;
  }
  void storeSettings(const std::function<void(QORAPPSTATE&)>& change) {
    QORAPPSTATE s = storedSettings();
    change(s);
    ASSERT_EQ(0, calls().setSettings(adminContext(), "Retail", &s));
  }
};

// A data load and a calculation by the admin show in the recent operations with the user
// and their times; the statistics of a started database come without a question.
TEST_F(InfoDialogs, RecentOperationsAfterLoadAndCalculation) {
  QORHCTX session = activeSession();
  QORMBRERR* errors = nullptr;
  char app[] = "Retail", db[] = "Brews", data[] = "Jan", calc[] = "CalcAll";
  QOROBJDEF source = {session, QOR_OBJ_TXT, app, db, data};
  ASSERT_EQ(0, calls().import(session, nullptr, &source, &errors, nullptr, 0));
  ASSERT_EQ(nullptr, errors);
  ASSERT_EQ(0, calls().calcFile(session, session, "Retail", "Brews", calc, 0));
  QORPROCSTATE state = {2, 1};
  for (int i = 0; i < 200 && state.running; ++i) {
    Sleep(10);
    ASSERT_EQ(0, calls().processState(session, &state));
  }
  ASSERT_EQ(0, state.running);
  open("admin", "sup3r-secret", "Retail", "Brews");
  std::vector<std::vector<std::string>> operations;
  std::string status, stats, files;
  std::vector<std::string> cut;
  auto seen = run(206, [&](HWND dlg) {
    settle();
    HWND grid = GetDlgItem(dlg, IDC_DBI_OPERATIONS);
    for (int row = 1; row <= rowCount(grid); ++row) {
      std::vector<std::string> cells;
      for (int column = 1; column <= 5; ++column) {
        cells.push_back(cellText(grid, column, row));
        if (textWidth(dlg, cells.back()) > columnWidth(grid, column)) cut.push_back(cells.back());
      }
      operations.push_back(cells);
    }
    status = textOf(dlg, IDC_DBI_STATUS);
    tswSelectTab(IDC_DBI_FRAME, kCalcTab, 1);
    settle();
    stats = cellText(GetDlgItem(dlg, IDC_DBI_STATS), 2, 1);
    files = std::to_string(rowCount(GetDlgItem(dlg, IDC_DBI_FILES)));
  });
  EXPECT_EQ(0, boxes(seen)) << "a started database's statistics need no question";
  EXPECT_EQ(message(IDS_INFO_STATUS_2), status);
  ASSERT_EQ(2u, operations.size());
  EXPECT_TRUE(cut.empty()) << "a column too narrow for " << cut.front();
  EXPECT_EQ(message(IDS_INFO_OP_CALC), operations[0][0]);
  EXPECT_EQ(message(IDS_INFO_OP_LOAD), operations[1][0]);
  for (const auto& row : operations) {
    EXPECT_EQ("admin", row[1]);
    EXPECT_FALSE(row[2].empty());
    EXPECT_NE(message(IDS_INFO_EMPTY), row[2]) << "a real start time";
    EXPECT_NE(message(IDS_INFO_EMPTY), row[3]) << "a real end time";
  }
  EXPECT_EQ(0u, stats.find("9 ")) << "the two cells loaded and the seven their consolidation made: " << stats;
  EXPECT_EQ("2", files) << "the cells and the outline";
}

// A database that is not started asks before the statistics: No keeps the page and fetches
// nothing, Yes fetches them; afterwards neither page asks again.
TEST_F(InfoDialogs, StatisticsOfADatabaseNotStartedAskOnce) {
  QORHCTX session = adminContext();
  ASSERT_EQ(0, calls().unloadDatabase(session, "Retail", "Brews"));
  open("admin", "sup3r-secret", "Retail", "Brews");
  uint32_t afterNo = 99, afterYes = 99;
  int rowsAfterNo = -1, rowsAfterYes = -1;
  auto seen = run(
      206,
      [&](HWND dlg) {
        settle();
        tswSelectTab(IDC_DBI_FRAME, kCalcTab, 1);
        settle();
        afterNo = tswGetCurSel(IDC_DBI_FRAME);
        rowsAfterNo = rowCount(GetDlgItem(dlg, IDC_DBI_STATS));
        tswSelectTab(IDC_DBI_FRAME, kRuntimeTab, 1);
        settle();
        afterYes = tswGetCurSel(IDC_DBI_FRAME);
        rowsAfterYes = rowCount(GetDlgItem(dlg, IDC_DBI_STATS));
        tswSelectTab(IDC_DBI_FRAME, 0, 1);
        tswSelectTab(IDC_DBI_FRAME, kCalcTab, 1);
        tswSelectTab(IDC_DBI_FRAME, kRuntimeTab, 1);
        settle();
      },
      {press(IDNO), press(IDYES)});
  EXPECT_EQ(2, boxes(seen)) << "asked once per answer, never after Yes";
  EXPECT_EQ(0u, afterNo) << "No keeps the previous page";
  EXPECT_EQ(0, rowsAfterNo);
  EXPECT_EQ(static_cast<uint32_t>(kRuntimeTab), afterYes);
  EXPECT_EQ(9, rowsAfterYes);
}

// A currency database: its kind, and the link fields that do not apply stay disabled also
// when their page is shown.
TEST_F(InfoDialogs, CurrencyDatabaseKeepsItsLinkFieldsDisabled) {
  open("admin", "sup3r-secret", "Retail", "Rates");
  std::string kind;
  bool linkEnabled = true, member = false;
  run(206, [&](HWND dlg) {
    settle();
    kind = textOf(dlg, IDC_DBI_KIND);
    tswSelectTab(IDC_DBI_FRAME, 2, 1);
    settle();
    linkEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_DBI_LINKED_LABEL)) != FALSE;
    member = IsWindowVisible(GetDlgItem(dlg, IDC_DBI_MEMBER)) != FALSE;
  });
  EXPECT_EQ(message(IDS_INFO_CURRENCY_DB), kind);
  EXPECT_FALSE(linkEnabled);
  EXPECT_TRUE(member) << "the page is shown";
}

// Alt and a letter selects a tab, also when a control holds the focus (the modal loop's
// filter); every other system command is the dialog manager's, so SC_CLOSE closes it. The
// keys go through the dialog's own modal loop: a timer looks once they were handled.
struct SystemKeys {
  static inline HWND dlg = nullptr;
  static inline uint32_t byChar = 99;
  static inline bool closedBySystem = true;
  static void CALLBACK afterChar(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    byChar = tswGetCurSel(IDC_DBI_FRAME);
    PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    SetTimer(nullptr, 0, 3000, stillOpen);
  }
  static void CALLBACK stillOpen(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (!IsWindow(dlg)) return;
    closedBySystem = false;
    qortest::ClickButton(dlg, IDCANCEL);
  }
};

TEST_F(InfoDialogs, SystemKeysAndCommands) {
  open("admin", "sup3r-secret", "Retail", "Brews");
  uint32_t byKeyMenu = 99;
  run(
      206,
      [&](HWND dlg) {
        settle();
        SendMessageA(dlg, WM_SYSCOMMAND, SC_KEYMENU, 'f');
        byKeyMenu = tswGetCurSel(IDC_DBI_FRAME);
        HWND button = GetDlgItem(dlg, IDC_DBI_REFRESH);
        SetFocus(button);
        SystemKeys::dlg = dlg;
        PostMessageA(button, WM_SYSCHAR, 'o', 1 << 29);
        SetTimer(nullptr, 0, 300, SystemKeys::afterChar);
      },
      {}, false);
  settle();
  EXPECT_EQ(static_cast<uint32_t>(kFilesTab), byKeyMenu);
  EXPECT_EQ(6u, SystemKeys::byChar);
  EXPECT_TRUE(SystemKeys::closedBySystem);
  EXPECT_FALSE(IsWindow(SystemKeys::dlg));
}

// The application's information: its status, databases and settings as texts; button 114
// opens the chosen database's information and gives the browser its database back; an
// application without databases has nothing to open.
TEST_F(InfoDialogs, ApplicationInformation) {
  HWND browser = open("admin", "sup3r-secret", "Retail", "");
  std::string status, minutes, mode, flagF, shownDatabase;
  Strings databases;
  auto seen = run(
      227,
      [&](HWND dlg) {
        settle();
        status = textOf(dlg, IDC_API_STATUS);
        minutes = textOf(dlg, IDC_API_MINUTES);
        mode = textOf(dlg, IDC_API_MODE);
        flagF = textOf(dlg, IDC_API_FLAG_F);
        databases = items(GetDlgItem(dlg, IDC_API_DATABASES), false);
        qortest::ClickButton(dlg, IDC_API_DBINFO);
      },
      {[&](const qortest::SeenDialog& d) {
        showNow(d.hwnd);
        settle();
        shownDatabase = textOf(d.hwnd, IDC_DBI_DATABASE);
        qortest::ClickButton(d.hwnd, IDCANCEL);
      }});
  EXPECT_EQ(0, boxes(seen));
  EXPECT_EQ(message(IDS_INFO_STATUS_2), status);
  EXPECT_EQ("60", minutes);
  EXPECT_EQ(message(501), mode);
  EXPECT_EQ(message(IDS_INFO_CLEAR), flagF);
  EXPECT_EQ((Strings{"Brews", "Rates"}), databases);
  EXPECT_EQ("Brews", shownDatabase);
  EXPECT_STREQ("", admGetRecord(browser)->database) << "the browser's database is given back";

  browse(browser, "Empty", "");
  bool enabled = true;
  run(227, [&](HWND dlg) {
    settle();
    enabled = IsWindowEnabled(GetDlgItem(dlg, IDC_API_DBINFO)) != FALSE;
  });
  EXPECT_FALSE(enabled);
}

// The description is shown whole: a short one without a scroll bar, the longest one the
// server keeps with one, never cut at the field's edge.
TEST_F(InfoDialogs, ApplicationDescriptionIsShownWhole) {
  open("admin", "sup3r-secret", "Retail", "");
  const std::string longest(79, 'W');
  for (const std::string& description : {std::string("Plans"), longest}) {
    SCOPED_TRACE(description.size());
    storeSettings([&](QORAPPSTATE& s) { lstrcpynA(s.description, description.c_str(), sizeof s.description); });
    std::string shown;
    bool scrolls = false;
    LRESULT lines = 0;
    run(227, [&](HWND dlg) {
      settle();
      HWND field = GetDlgItem(dlg, IDC_API_DESCRIPTION);
      shown = qortest::GetText(field);
      scrolls = (GetWindowLongA(field, GWL_STYLE) & WS_VSCROLL) != 0;
      lines = SendMessageA(field, EM_GETLINECOUNT, 0, 0);
    });
    EXPECT_EQ(description, shown);
    EXPECT_EQ(lines > 2, scrolls) << lines << " lines";
  }
}

// The settings: seconds shown in whole minutes and saved as such, the designer access and
// the other fields written back as read, digits only in both boxes, the first entry of the
// number meaning none, and numbers above their limits refused with a message.
TEST_F(InfoDialogs, ApplicationSettings) {
  storeSettings([](QORAPPSTATE& s) {
    s.lockTimeout = 119;
    s.minimumAccess = 0x0137;
    s.fileLimit = 77;
    s.security = 1;
  });
  open("admin", "sup3r-secret", "Retail", "");
  std::string minutes, number, filteredMinutes, filteredNumber;
  bool designer = false;
  run(222, [&](HWND dlg) {
    settle();
    minutes = textOf(dlg, IDC_APE_MINUTES);
    number = textOf(dlg, IDC_APE_NUMBER);
    designer = IsDlgButtonChecked(dlg, IDC_APE_ACCESS_DESIGN) == BST_CHECKED;
    SetDlgItemTextA(dlg, IDC_APE_MINUTES, "1a2b");
    filteredMinutes = textOf(dlg, IDC_APE_MINUTES);
    HWND numberEdit = GetWindow(GetDlgItem(dlg, IDC_APE_NUMBER), GW_CHILD);
    SetWindowTextA(numberEdit, "");
    for (char c : std::string("3x4y")) SendMessageA(numberEdit, WM_CHAR, static_cast<WPARAM>(c), 1);
    settle();
    filteredNumber = textOf(dlg, IDC_APE_NUMBER);
    SetDlgItemTextA(dlg, IDC_APE_MINUTES, "1");
    SetDlgItemTextA(dlg, IDC_APE_NUMBER, "77");
    qortest::ClickButton(dlg, IDOK);
  });
  EXPECT_EQ("1", minutes);
  EXPECT_EQ("77", number);
  EXPECT_TRUE(designer);
  EXPECT_EQ("12", filteredMinutes);
  EXPECT_EQ("34", filteredNumber);
  QORAPPSTATE s = storedSettings();
  EXPECT_EQ(60u, s.lockTimeout);
  EXPECT_EQ(0x0137, s.minimumAccess);
  EXPECT_EQ(77u, s.fileLimit);
  EXPECT_EQ(1, s.security);

  // The first entry writes 0.
  run(222, [&](HWND dlg) {
    settle();
    SendDlgItemMessageA(dlg, IDC_APE_NUMBER, CB_SETCURSEL, 0, 0);
    qortest::ClickButton(dlg, IDOK);
  });
  EXPECT_EQ(0u, storedSettings().fileLimit);

  struct Case {
    int box;
    const char* text;
    int message;
  } limits[] = {{IDC_APE_NUMBER, "4294967296", IDS_INFO_NUMBER_LIMIT}, {IDC_APE_MINUTES, "71582789", IDS_INFO_MINUTES_LIMIT}};
  for (const Case& c : limits) {
    SCOPED_TRACE(c.text);
    bool stays = false;
    auto seen = run(
        222,
        [&](HWND dlg) {
          settle();
          SetDlgItemTextA(dlg, c.box, c.text);
          qortest::ClickButton(dlg, IDOK);
          settle();
          stays = IsWindow(dlg) != FALSE;
        },
        {press(IDOK)});
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(message(c.message), seen[1].text);
    EXPECT_TRUE(stays);
    EXPECT_EQ(60u, storedSettings().lockTimeout);
    EXPECT_EQ(0u, storedSettings().fileLimit);
  }
}

// The description holds 79 bytes: a text that fits reaches the server whole, whichever way it
// came in; one that does not is refused with a message and the server keeps what it had. A
// stored description ending in a lone lead byte is shown without it and nothing after it.
TEST_F(InfoDialogs, ApplicationDescriptionIsStoredWholeOrRefused) {
  std::string kanji39;
  for (int i = 0; i < 39; ++i) kanji39 += "\x97\x5C";  // 予
  const std::string fits = kanji39 + "A", over = kanji39 + "\x8E\x5A";
  open("admin", "sup3r-secret", "Retail", "");
  for (qortest::TextRoad road : {qortest::TextRoad::PasteMessage, qortest::TextRoad::ShiftInsert,
                                 qortest::TextRoad::CtrlV, qortest::TextRoad::Typed}) {
    SCOPED_TRACE(qortest::TextRoadName(road));
    storeSettings([](QORAPPSTATE& s) { strcpy(s.description, "before"); });
    std::string refusedPaste;
    run(222, [&](HWND dlg) {
      settle();
      HWND edit = GetDlgItem(dlg, IDC_APE_DESCRIPTION);
      SendMessageA(edit, EM_SETSEL, 0, -1);
      qortest::EnterText(edit, over, road);
      refusedPaste = textOf(dlg, IDC_APE_DESCRIPTION);
      SendMessageA(edit, EM_SETSEL, 0, -1);
      qortest::EnterText(edit, fits, road);
      qortest::ClickButton(dlg, IDOK);
    });
    if (road == qortest::TextRoad::Typed) {
      EXPECT_EQ(kanji39, refusedPaste) << "typing stops before the character that does not fit";
    } else {
      EXPECT_EQ("before", refusedPaste) << "a paste that does not fit is refused whole";
    }
    EXPECT_EQ(fits, std::string(storedSettings().description));
  }

  // A text the program sets that does not fit is refused whole and the edit keeps its text;
  // one shown whole as a stored value is refused on OK with the message.
  storeSettings([](QORAPPSTATE& s) { strcpy(s.description, "before"); });
  for (const std::string& text : {over, std::string(80, 'a')}) {
    bool stays = false, setRefused = false;
    std::string kept;
    auto seen = run(
        222,
        [&](HWND dlg) {
          settle();
          setRefused = !SetDlgItemTextA(dlg, IDC_APE_DESCRIPTION, text.c_str());
          kept = textOf(dlg, IDC_APE_DESCRIPTION);
          admSetStoredDlgText(dlg, IDC_APE_DESCRIPTION, text.c_str());
          qortest::ClickButton(dlg, IDOK);
          settle();
          stays = IsWindow(dlg) != FALSE;
        },
        {press(IDOK)});
    EXPECT_TRUE(setRefused);
    EXPECT_EQ("before", kept);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(message(IDS_TEXT_NOT_FITTING), seen[1].text);
    EXPECT_TRUE(stays);
    EXPECT_STREQ("before", storedSettings().description);
  }

  std::string shown;
  storeSettings([](QORAPPSTATE& s) {
    memset(s.description, 'y', sizeof s.description);
    s.description[78] = '\x97';
    s.description[79] = '\0';
  });
  run(227, [&](HWND dlg) {
    settle();
    shown = textOf(dlg, IDC_API_DESCRIPTION);
  });
  EXPECT_EQ(std::string(78, 'y'), shown);
}

// Stored descriptions the edit would refuse from a program, from the server (a lone lead byte
// at the end, which the edit shows as another character) and from a record that fills the
// field without its end: shown whole, refused on OK with the field's message, and the server
// keeps what it had.
struct StoredSettings {
  static inline decltype(AdmInfoApi::QorGetApplicationState) real = nullptr;
  static inline bool fill = false;
  static QORSTS QORAPI Get(QORHCTX context, const char* application, QORAPPSTATE** state) {
    QORSTS st = real(context, application, state);
    if (st == 0 && *state && fill) memset((*state)->description, 'z', sizeof (*state)->description);
    return st;
  }
};

TEST_F(InfoDialogs, StoredDescriptionsAreShownWholeAndRefusedOnOk) {
  open("admin", "sup3r-secret", "Retail", "");
  const std::string halfAtEnd = std::string(78, 'y') + "\x97";
  struct Case {
    const char* what;
    std::string stored;  // what the server keeps
    bool fill;           // the record the dialog reads fills the field without an end
    std::string shown;  // the text shown, up to the lone lead byte
  } cases[] = {
      {"a lone lead byte at the end", halfAtEnd, false, std::string(78, 'y')},
      {"the whole field without its end", "kept", true, std::string(80, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storeSettings([&](QORAPPSTATE& s) {
      memset(s.description, 0, sizeof s.description);
      memcpy(s.description, c.stored.data(), c.stored.size());
    });
    StoredSettings::real = admInfoApi().QorGetApplicationState;
    StoredSettings::fill = c.fill;
    admInfoApi().QorGetApplicationState = StoredSettings::Get;
    std::string shown;
    bool stays = false;
    auto seen = run(
        222,
        [&](HWND dlg) {
          settle();
          shown = textOf(dlg, IDC_APE_DESCRIPTION);
          qortest::ClickButton(dlg, IDOK);
          settle();
          stays = IsWindow(dlg) != FALSE;
        },
        {press(IDOK)});
    admInfoApi().QorGetApplicationState = StoredSettings::real;
    EXPECT_EQ(c.shown, shown.substr(0, c.shown.size()));
    EXPECT_GT(shown.size(), 78u) << "the lone lead byte shows";
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(message(IDS_TEXT_NOT_FITTING), seen[1].text);
    EXPECT_TRUE(stays);
    EXPECT_EQ(c.stored, std::string(storedSettings().description));
  }
}

// A user without full rights on the application reads the settings, but the server refuses
// the save: the message is the server's and the dialog stays with what was typed.
TEST_F(InfoDialogs, SettingsSaveOfANonAdministratorIsRefused) {
  open("dee", "dee-pw", "Retail", "");
  bool stays = false;
  std::string typed;
  auto seen = run(
      222,
      [&](HWND dlg) {
        settle();
        SetDlgItemTextA(dlg, IDC_APE_DESCRIPTION, "mine now");
        qortest::ClickButton(dlg, IDOK);
        settle();
        stays = IsWindow(dlg) != FALSE;
        typed = textOf(dlg, IDC_APE_DESCRIPTION);
      },
      {press(IDOK)});
  ASSERT_EQ(2u, seen.size());
  EXPECT_TRUE(seen[1].messageBox);
  EXPECT_TRUE(stays);
  EXPECT_EQ("mine now", typed);
  EXPECT_STREQ("", storedSettings().description);
}

}  // namespace
