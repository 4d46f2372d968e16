// The data-load dialog in the running console on a seeded store: opened by the database
// command and by files dropped on the frame, the cascading server, application and database
// boxes, the checks of OK in their order, the error file, the SQL log-in and the paths where
// memory runs out.
#include <shlobj.h>

#include <fstream>
#include <functional>

#include "adm_connect.h"
#include "adm_dataload.h"
#include "adm_transfer.h"
#include "morvath_dataload_ids.h"
#include "morvath_objects_ids.h"
#include "objects_fixture.h"
#include "adm_limtext.h"
#include "tollrick_dataload_ids.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
server BETA
user admin 0xFFFF sup3r-secret
app Other
db Other First
)";

// A double-byte folder name (code page 932) in a client path.
const char kDoubleBytePath[] = "C:\\\x83\x66\x81\x5B\x83\x5E\\\x94\x84\x8F\xE3.txt";

// The rows of a list box, each read in full.
Strings listRows(HWND list) {
  Strings out;
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string text(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(strlen(text.c_str()));
    out.push_back(text);
  }
  return out;
}

// What the run was handed, copied while the dialog still holds it.
struct RunSeen {
  int calls = 0;
  std::string server, application, database, errorFile, sqlUser, sqlPassword;
  uint32_t sqlSource = 0, useRules = 0, goOnWithoutAsking = 0, buildDimensions = 0, loadData = 0, abortOnError = 0;
  Strings rows;
  const void* passwordBlock = nullptr;
};
RunSeen g_run;
int g_runResult = 0;

int recordRun(HWND list, AdmDataLoadRequest* r) {
  ++g_run.calls;
  g_run.server = r->server;
  g_run.application = r->application;
  g_run.database = r->database;
  g_run.errorFile = r->errorFile;
  g_run.sqlUser = r->sqlUser ? r->sqlUser : "(null)";
  g_run.sqlPassword = r->sqlPassword ? r->sqlPassword : "(null)";
  g_run.passwordBlock = r->sqlPassword;
  g_run.sqlSource = r->sqlSource;
  g_run.useRules = r->useRules;
  g_run.goOnWithoutAsking = r->goOnWithoutAsking;
  g_run.buildDimensions = r->buildDimensions;
  g_run.loadData = r->loadData;
  g_run.abortOnError = r->abortOnError;
  g_run.rows = listRows(list);
  return g_runResult;
}

// A drop played from a table of names; every release is counted.
Strings g_dropNames;
int g_dropReleases = 0;
UINT WINAPI fakeDragQueryFile(HDROP, UINT index, LPSTR buffer, UINT size) {
  if (index == 0xFFFFFFFF) return static_cast<UINT>(g_dropNames.size());
  if (index >= g_dropNames.size()) return 0;
  const std::string& name = g_dropNames[index];
  if (!buffer) return static_cast<UINT>(name.size());
  lstrcpynA(buffer, name.c_str(), static_cast<int>(size));
  return static_cast<UINT>(strlen(buffer));
}
void WINAPI countDragFinish(HDROP drop) {
  ++g_dropReleases;
  ::DragFinish(drop);
}

// A drop handle of its own, the way the shell hands one over.
HDROP makeDrop(const char* name) {
  const size_t length = strlen(name) + 2;
  HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + length);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), name, length - 1);
  GlobalUnlock(drop);
  return static_cast<HDROP>(drop);
}

// Blocks handed to memFree while a block of interest is being watched for: its first byte.
const void* g_watchedBlock = nullptr;
int g_watchedFirstByte = -1;
void watchFree(const void* block) {
  if (block && block == g_watchedBlock) g_watchedFirstByte = *static_cast<const unsigned char*>(block);
}

class DataLoad : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    saved_ = admDataLoadApi();
    admDataLoadApi().run = recordRun;
    g_run = RunSeen();
    g_runResult = 0;
    g_dropReleases = 0;
    browser_ = logIn();
    ASSERT_NE(nullptr, browser_);
    activate(browser_);
    browse(browser_, "Retail", "Brews");
  }
  void TearDown() override {
    memTestFailAllocation(0);
    memTestObserveFree(nullptr);
    admDataLoadApi() = saved_;
    ConsoleOnStore::TearDown();
  }

  // Opens the dialog the way a drop of these names does (no names: the way the command
  // does), runs answer inside it and gives back the dialog's result.
  INT_PTR openWith(const Strings& names, const std::function<void(HWND)>& answer,
                   const std::function<void(AdmDataLoadRequest*)>& prepare = nullptr) {
    auto* request = static_cast<AdmDataLoadRequest*>(memAlloc(sizeof(AdmDataLoadRequest), __FILE__, __LINE__));
    lstrcpyA(request->server, "ALPHA");
    lstrcpyA(request->application, "Retail");
    lstrcpyA(request->database, "Brews");
    if (!names.empty()) {
      request->fileCount = static_cast<uint32_t>(names.size());
      request->fileNames = static_cast<char**>(memAlloc(names.size() * sizeof(char*), __FILE__, __LINE__));
      for (size_t i = 0; i < names.size(); ++i) request->fileNames[i] = memStrDup(names[i].c_str(), __FILE__, __LINE__);
    }
    if (prepare) prepare(request);
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      // Active, as under the user's hand: a message box gives the focus back to it.
      SetForegroundWindow(seen.hwnd);
      SetActiveWindow(seen.hwnd);
      settle();
      answer(seen.hwnd);
      // A dialog that ended is hidden until its loop returns.
      if (IsWindowVisible(seen.hwnd)) qortest::ClickButton(seen.hwnd, IDCANCEL);
    });
    INT_PTR result = DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_DATALOAD, g_hwndFrame, admDataLoadDlgProc,
                                     reinterpret_cast<LPARAM>(request));
    seen_ = watcher.Seen();
    admFreeDataLoadRequest(request);
    return result;
  }

  // Presses OK; a message box that comes up is answered with answerBox and its text kept.
  static std::string pressOk(HWND dlg, int answerBox = IDOK) {
    std::string text;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& box) {
      text = box.text;
      qortest::ClickButton(box.hwnd, answerBox);
    });
    // The dialog is seen again as it becomes active after the box: it stays.
    watcher.Then([](const qortest::SeenDialog&) {});
    qortest::ClickButton(dlg, IDOK);
    settle();
    return text;
  }

  static void click(HWND dlg, int id, bool on) {
    HWND button = GetDlgItem(dlg, id);
    SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    settle();
  }
  static void chooseSql(HWND dlg, bool sql) {
    click(dlg, IDC_DLOAD_SQL, sql);
    click(dlg, IDC_DLOAD_DATA_FILES, !sql);
  }
  // Rules in use with a rules file chosen.
  static void useRules(HWND dlg) {
    click(dlg, IDC_DLOAD_USE_RULES, true);
    auto* request = reinterpret_cast<AdmDataLoadRequest*>(GetWindowLongPtrA(dlg, DWLP_USER));
    lstrcpyA(request->rulesFile, "Rules");
  }
  static int focusId() { return GetDlgCtrlID(GetFocus()); }

  HWND browser_ = nullptr;
  AdmDataLoadApi saved_;
  std::vector<qortest::SeenDialog> seen_;
};

const char kText[] = "C:\\data\\a.txt";
const char kCalc[] = "C:\\data\\b.csc";

struct CheckRow {
  const char* what;
  Strings names;
  std::function<void(HWND)> change;
  int message;  // 0: accepted, the run is called
  int focus;
  int row;      // selected row after the refusal, -1 not checked
};

// Each check failing alone, then pairs whose earlier check is the one shown.
TEST_F(DataLoad, OkRefusesWithTheFirstFailingCheck) {
  const Strings two = {kText, kCalc};
  const Strings one = {kText};
  auto noDatabase = [](HWND d) { SendDlgItemMessageA(d, IDC_DLOAD_DATABASE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0); };
  auto noErrorFile = [](HWND d) {
    useRules(d);
    click(d, IDC_DLOAD_ASK_GO_ON, false);
    SetDlgItemTextA(d, IDC_DLOAD_ERROR_FILE, "   ");
  };
  const CheckRow rows[] = {
      {"everything fits", one, [](HWND) {}, 0, 0, -1},
      {"1 no database", one, noDatabase, IDS_DLOAD_NO_DATABASE, IDC_DLOAD_DATABASE, -1},
      {"2 no data files", {}, [](HWND) {}, IDS_DLOAD_NO_FILES, IDC_DLOAD_ADD, -1},
      {"3 a calc script", two, [](HWND) {}, IDS_DLOAD_BAD_FILE_TYPE, IDC_DLOAD_FILES, 1},
      {"4 rules on, none chosen", one, [](HWND d) { click(d, IDC_DLOAD_USE_RULES, true); }, IDS_DLOAD_NO_RULES,
       IDC_DLOAD_CHOOSE_RULES, -1},
      {"5 build without rules", one, [](HWND d) { click(d, IDC_DLOAD_BUILD, true); }, IDS_DLOAD_BUILD_NEEDS_RULES,
       IDC_DLOAD_USE_RULES, -1},
      {"6 SQL without rules", one, [](HWND d) { chooseSql(d, true); }, IDS_DLOAD_SQL_NEEDS_RULES, IDC_DLOAD_USE_RULES,
       -1},
      {"7 go on without asking, blank error file", one, noErrorFile, IDS_DLOAD_NEED_ERROR_FILE, IDC_DLOAD_ERROR_FILE,
       -1},
      // Without rules the run writes no error file, whatever the field holds.
      {"7 go on without asking, no rules", one, [](HWND d) { click(d, IDC_DLOAD_ASK_GO_ON, false); },
       IDS_DLOAD_NEED_ERROR_FILE, IDC_DLOAD_USE_RULES, -1},
      {"8 neither build nor load", one, [](HWND d) { click(d, IDC_DLOAD_LOAD, false); }, IDS_DLOAD_NOTHING_TO_DO,
       IDC_DLOAD_LOAD, -1},
      {"1 before 2", {}, noDatabase, IDS_DLOAD_NO_DATABASE, IDC_DLOAD_DATABASE, -1},
      {"3 before 4", two, [](HWND d) { click(d, IDC_DLOAD_USE_RULES, true); }, IDS_DLOAD_BAD_FILE_TYPE,
       IDC_DLOAD_FILES, 1},
      {"5 before 6", one,
       [](HWND d) {
         click(d, IDC_DLOAD_BUILD, true);
         chooseSql(d, true);
       },
       IDS_DLOAD_BUILD_NEEDS_RULES, IDC_DLOAD_USE_RULES, -1},
      {"7 before 8", one,
       [&](HWND d) {
         noErrorFile(d);
         click(d, IDC_DLOAD_LOAD, false);
       },
       IDS_DLOAD_NEED_ERROR_FILE, IDC_DLOAD_ERROR_FILE, -1},
      // The error-file check reads the field: a path typed there is enough, whatever the
      // request held before.
      {"7 passes on a typed path", one,
       [](HWND d) {
         useRules(d);
         click(d, IDC_DLOAD_ASK_GO_ON, false);
         reinterpret_cast<AdmDataLoadRequest*>(GetWindowLongPtrA(d, DWLP_USER))->errorFile[0] = '\0';
         SetDlgItemTextA(d, IDC_DLOAD_ERROR_FILE, "C:\\typed.err");
       },
       0, 0, -1},
  };
  for (const CheckRow& r : rows) {
    SCOPED_TRACE(r.what);
    g_run = RunSeen();
    std::string shown;
    int focus = 0, row = -2;
    openWith(r.names, [&](HWND dlg) {
      r.change(dlg);
      shown = pressOk(dlg);
      focus = focusId();
      row = static_cast<int>(SendDlgItemMessageA(dlg, IDC_DLOAD_FILES, LB_GETCURSEL, 0, 0));
    });
    if (r.message) {
      EXPECT_EQ(shown, message(r.message));
      EXPECT_EQ(focus, r.focus);
      if (r.row >= 0) {
        EXPECT_EQ(row, r.row);
      }
      EXPECT_EQ(g_run.calls, 0);
    } else {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(g_run.calls, 1);
    }
  }
}

// The request as OK fills it for a run of data files with rules and an error file.
TEST_F(DataLoad, OkFillsTheRequestAndARunOfZeroClosesTheDialog) {
  const std::string errorFile = root_ + "load.err";
  INT_PTR result = openWith({kText}, [&](HWND dlg) {
    useRules(dlg);
    click(dlg, IDC_DLOAD_BUILD, true);
    click(dlg, IDC_DLOAD_ASK_GO_ON, false);
    click(dlg, IDC_DLOAD_ABORT_ON_ERROR, true);
    SetDlgItemTextA(dlg, IDC_DLOAD_ERROR_FILE, ("  " + errorFile + "  ").c_str());
    choose(dlg, IDC_DLOAD_DATABASE, "Interim");
    EXPECT_EQ(pressOk(dlg), "");
  });
  EXPECT_EQ(result, 1);
  ASSERT_EQ(g_run.calls, 1);
  EXPECT_EQ(g_run.server + "/" + g_run.application + "/" + g_run.database, "ALPHA/Retail/Interim");
  EXPECT_EQ(g_run.errorFile, errorFile);
  EXPECT_EQ(g_run.useRules, 1u);
  EXPECT_EQ(g_run.buildDimensions, 1u);
  EXPECT_EQ(g_run.loadData, 1u);
  EXPECT_EQ(g_run.goOnWithoutAsking, 1u);
  EXPECT_EQ(g_run.abortOnError, 1u);
  EXPECT_EQ(g_run.sqlSource, 0u);
  EXPECT_EQ(g_run.rows, Strings{kText});

  // A run that does not finish keeps the dialog open: here the database cannot be made
  // active, so no file is touched and no completion list is shown.
  admDataLoadApi() = saved_;
  lib().failCall("QorSetActive", QOR_STS_NO_DB);
  result = openWith({kText}, [&](HWND dlg) {
    pressOk(dlg);
    EXPECT_TRUE(IsWindow(dlg));
  });
  lib().failCall(nullptr, 0);
  EXPECT_EQ(result, 2);
}

struct ErrorFileRow {
  const char* what;
  std::string field;
  bool exists;
  int answer;        // to the existence question
  int message;       // refusal shown, 0 none
  bool asked;
  bool runs;
  bool keptFile;
};

TEST_F(DataLoad, ErrorFileIsCheckedAndAnExistingOneDeletedOrKept) {
  const std::string path = root_ + "client\\dataload.err";
  const ErrorFileRow rows[] = {
      {"empty field: no error file, no question", "", false, 0, 0, false, true, false},
      {"name that cannot be created", root_ + "no\\such\\folder\\e.err", false, 0, IDS_DLOAD_BAD_ERROR_FILE, false,
       false, false},
      {"a folder", root_ + "client", false, 0, IDS_DLOAD_BAD_ERROR_FILE, false, false, true},
      {"new file", path, false, 0, 0, false, true, false},
      {"existing file, Yes deletes it", path, true, IDYES, 0, true, true, false},
      {"existing file, No keeps it", path, true, IDNO, 0, true, true, true},
      {"existing file, Cancel stays", path, true, IDCANCEL, 0, true, false, true},
  };
  for (const ErrorFileRow& r : rows) {
    SCOPED_TRACE(r.what);
    DeleteFileA(path.c_str());
    if (r.exists) std::ofstream(path) << "old errors\n";
    g_run = RunSeen();
    std::string shown;
    int focus = 0;
    openWith({kText}, [&](HWND dlg) {
      useRules(dlg);
      SetDlgItemTextA(dlg, IDC_DLOAD_ERROR_FILE, r.field.c_str());
      shown = pressOk(dlg, r.answer ? r.answer : IDOK);
      focus = focusId();
    });
    const std::string expected =
        r.message ? message(r.message) : r.asked ? message(IDS_DLOAD_ERROR_FILE_EXISTS) : std::string();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(g_run.calls, r.runs ? 1 : 0);
    if (r.runs) {
      EXPECT_EQ(g_run.errorFile, r.field);
    } else {
      EXPECT_EQ(focus, IDC_DLOAD_ERROR_FILE);
    }
    if (r.field == path) {
      EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, r.keptFile);
    }
  }
}

// The error file's default comes from the installation root; a root too long for the request
// leaves the field empty.
TEST_F(DataLoad, DefaultErrorFileOnlyWhenItFits) {
  std::string field;
  char client[MAX_PATH] = "";
  ASSERT_EQ(admGetClientPath(client, sizeof client), 0);
  openWith({kText}, [&](HWND dlg) { field = qortest::GetText(GetDlgItem(dlg, IDC_DLOAD_ERROR_FILE)); });
  EXPECT_EQ(field, std::string(client) + "\\dataload.err");
  const std::string longRoot = "C:\\" + std::string(300, 'r');
  // The console reads the root through the C library's copy of the environment.
  const std::string savedRoot = getenv("VAREZIVAD") ? getenv("VAREZIVAD") : "";
  _putenv_s("VAREZIVAD", longRoot.c_str());
  openWith({kText}, [&](HWND dlg) { field = qortest::GetText(GetDlgItem(dlg, IDC_DLOAD_ERROR_FILE)); });
  _putenv_s("VAREZIVAD", savedRoot.c_str());
  EXPECT_EQ(field, "");
}

// The SQL source shows its log-in in place of the file list; the copies the request keeps
// are replaced at each OK and wiped before they are freed.
TEST_F(DataLoad, SqlLogInIsTakenAtEachOkAndWipedBeforeItIsFreed) {
  memTestObserveFree(watchFree);
  g_runResult = 1;
  openWith({}, [&](HWND dlg) {
    chooseSql(dlg, true);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_DLOAD_FILES)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_DLOAD_SQL_PASSWORD)));
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(dlg, IDC_DLOAD_SQL_PASSWORD), GWL_STYLE) & ES_PASSWORD);
    useRules(dlg);
    SetDlgItemTextA(dlg, IDC_DLOAD_SQL_USER, "loader");
    SetDlgItemTextA(dlg, IDC_DLOAD_SQL_PASSWORD, "first-secret");
    pressOk(dlg);
    EXPECT_EQ(g_run.sqlSource, 1u);
    EXPECT_EQ(g_run.sqlUser, "loader");
    EXPECT_EQ(g_run.sqlPassword, "first-secret");
    g_watchedBlock = g_run.passwordBlock;
    SetDlgItemTextA(dlg, IDC_DLOAD_SQL_PASSWORD, "");
    pressOk(dlg);
    EXPECT_EQ(g_watchedFirstByte, 0) << "the first password was wiped before it was freed";
    EXPECT_EQ(g_run.sqlPassword, "(null)");
    SetDlgItemTextA(dlg, IDC_DLOAD_SQL_PASSWORD, "second-secret");
    pressOk(dlg);
    g_watchedBlock = g_run.passwordBlock;
    g_watchedFirstByte = -1;
    chooseSql(dlg, false);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_DLOAD_FILES)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_DLOAD_SQL_PASSWORD)));
  });
  EXPECT_EQ(g_watchedFirstByte, 0) << "the request's password was wiped when the request was freed";
  EXPECT_EQ(g_run.calls, 3);
}

// The SQL log-in holds 255 bytes each and the error file a client path of 259: a longer text
// is refused with its message (476; 533 naming 259 for the path) and the focus on its field,
// and nothing runs; texts of exactly the limit, in double-byte characters, are taken whole.
TEST_F(DataLoad, LongErrorFileAndSqlLogInAreRefusedNeverCut) {
  g_runResult = 1;
  std::string kanji127;
  for (int i = 0; i < 127; ++i) kanji127 += "\x97\x5C";  // 予
  const std::string fits = kanji127 + "A", over = kanji127 + "\x8E\x5A";
  // A folder that makes the error file's path end one byte before the limit, and a name whose
  // last character is double-byte: 259 bytes, one more straddles the limit.
  std::string folder = root_ + "errors";
  folder += std::string(ADM_CLIENT_PATH_MAX - 3 - folder.size(), 'f');
  qortest::MakeFolders(folder);
  const std::string pathFits = folder + "\\\x97\x5C", pathOver = folder + "\\A\x97\x5C";
  ASSERT_EQ(ADM_CLIENT_PATH_MAX, pathFits.size());
  openWith({}, [&](HWND dlg) {
    chooseSql(dlg, true);
    useRules(dlg);
    const struct {
      int id;
      std::string text;
      std::string refusal;
    } rows[] = {
        {IDC_DLOAD_ERROR_FILE, pathOver, clientPathTooLong()},
        {IDC_DLOAD_SQL_USER, over, message(IDS_TEXT_NOT_FITTING)},
        {IDC_DLOAD_SQL_PASSWORD, over, message(IDS_TEXT_NOT_FITTING)},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(r.id);
      SetDlgItemTextA(dlg, IDC_DLOAD_ERROR_FILE, "");
      SetDlgItemTextA(dlg, IDC_DLOAD_SQL_USER, "loader");
      SetDlgItemTextA(dlg, IDC_DLOAD_SQL_PASSWORD, "pw");
      admSetStoredDlgText(dlg, r.id, r.text.c_str());  // whole, as a stored value is shown
      const int calls = g_run.calls;
      EXPECT_EQ(r.refusal, pressOk(dlg));
      EXPECT_EQ(calls, g_run.calls) << "nothing runs";
      EXPECT_EQ(r.id, focusId());
    }
    SetDlgItemTextA(dlg, IDC_DLOAD_ERROR_FILE, pathFits.c_str());
    SetDlgItemTextA(dlg, IDC_DLOAD_SQL_USER, fits.c_str());
    SetDlgItemTextA(dlg, IDC_DLOAD_SQL_PASSWORD, fits.c_str());
    pressOk(dlg);
    EXPECT_EQ(pathFits, g_run.errorFile);
    EXPECT_EQ(fits, g_run.sqlUser);
    EXPECT_EQ(fits, g_run.sqlPassword);
  });
}

// Connect's log-in dialog, answered with the second server's administrator.
QORSTS WINAPI loginToBeta(QORHINST instance, char* server, char* user, char*, char*, char*, uint16_t,
                          uint16_t* access, QORHCTX* context) {
  lstrcpyA(server, "BETA");
  lstrcpyA(user, "admin");
  return lib().login(instance, "BETA", "admin", "sup3r-secret", access, context);
}

// The boxes cascade: the request's names are preselected where they exist, a change of
// server lists its applications and a change of application its databases; Connect adds a
// server and selects it.
TEST_F(DataLoad, ServerApplicationAndDatabaseCascade) {
  openWith({kText}, [&](HWND dlg) {
    HWND servers = GetDlgItem(dlg, IDC_DLOAD_SERVER), apps = GetDlgItem(dlg, IDC_DLOAD_APPLICATION),
         dbs = GetDlgItem(dlg, IDC_DLOAD_DATABASE);
    EXPECT_EQ(items(servers, true), Strings{"ALPHA"});
    EXPECT_EQ(items(apps, true), (Strings{"Demo", "Retail"}));
    EXPECT_EQ(selected(apps, true), "Retail");
    EXPECT_EQ(items(dbs, true), (Strings{"Brews", "Interim"}));
    EXPECT_EQ(selected(dbs, true), "Brews");
    choose(dlg, IDC_DLOAD_APPLICATION, "Demo");
    settle();
    EXPECT_EQ(items(dbs, true), Strings{"Main"});
    EXPECT_EQ(selected(dbs, true), "Main");

    AdmConnectApi& connect = admConnectApi();
    auto savedLogin = connect.QorAutoLogin;
    connect.QorAutoLogin = loginToBeta;
    qortest::ClickButton(dlg, IDC_DLOAD_CONNECT);
    settle();
    connect.QorAutoLogin = savedLogin;
    EXPECT_EQ(items(servers, true), (Strings{"ALPHA", "BETA"}));
    EXPECT_EQ(selected(servers, true), "BETA");
    EXPECT_EQ(items(apps, true), Strings{"Other"});
    EXPECT_EQ(selected(dbs, true), "First") << "names the server lacks fall back to the first entry";
    EXPECT_EQ(pressOk(dlg), "");
  });
  EXPECT_EQ(g_run.server + "/" + g_run.application + "/" + g_run.database, "BETA/Other/First");
}

// Add lists the chooser's objects with their place, Remove takes the selected row away.
TEST_F(DataLoad, AddListsChosenObjectsAndRemoveTakesOneAway) {
  AdmTransferApi& transfer = admTransferApi();
  auto savedDialog = transfer.objectDialog;
  transfer.objectDialog = [](OPENFILENAMEA* ofn, const char*) -> INT_PTR {
    auto* info = reinterpret_cast<AdmObjectDialogInfo*>(ofn->lCustData);
    info->onServer = 1;
    lstrcpyA(info->server, "ALPHA");
    lstrcpyA(info->application, "Retail");
    lstrcpyA(info->database, "Brews");
    info->multiCount = 2;
    info->multiList = static_cast<AdmObjectListEntry*>(memAlloc(2 * sizeof(AdmObjectListEntry), __FILE__, __LINE__));
    lstrcpyA(info->multiList[0].name, "Jan");
    lstrcpyA(info->multiList[1].name, "Feb");
    info->multiList[0].objectType = info->multiList[1].objectType = QOR_OBJ_TXT;
    return 0;
  };
  openWith({kText}, [&](HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_DLOAD_FILES);
    qortest::ClickButton(dlg, IDC_DLOAD_ADD);
    settle();
    EXPECT_EQ(listRows(list), (Strings{kText, "ALPHA:Retail:Brews:Jan", "ALPHA:Retail:Brews:Feb"}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the first added row is selected";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_DLOAD_REMOVE)));
    auto* jan = reinterpret_cast<AdmDataLoadFile*>(SendMessageA(list, LB_GETITEMDATA, 1, 0));
    EXPECT_EQ(std::string(jan->server) + "/" + jan->application + "/" + jan->database + "/" + jan->name,
              "ALPHA/Retail/Brews/Jan");
    EXPECT_EQ(jan->type, QOR_OBJ_TXT);
    qortest::ClickButton(dlg, IDC_DLOAD_REMOVE);
    settle();
    EXPECT_EQ(listRows(list), (Strings{kText, "ALPHA:Retail:Brews:Feb"}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  });
  transfer.objectDialog = savedDialog;
}

// A drop through the frame: three names, one of them empty, open the dialog with the other
// two in drop order on the last log-in's server and its browser's selection; the calc
// script is refused at OK; the drop is released once.
TEST_F(DataLoad, DropOpensTheDialogWithTheDroppedFiles) {
  browse(browser_, "Retail", "Interim");
  admDataLoadApi().DragQueryFile = fakeDragQueryFile;
  admDataLoadApi().DragFinish = countDragFinish;
  g_dropNames = {kDoubleBytePath, "", "C:\\data\\calc.CSC"};
  Strings rows;
  std::string server, application, database, shown;
  int row = -1;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    HWND dlg = seen.hwnd;
    rows = listRows(GetDlgItem(dlg, IDC_DLOAD_FILES));
    server = selected(GetDlgItem(dlg, IDC_DLOAD_SERVER), true);
    application = selected(GetDlgItem(dlg, IDC_DLOAD_APPLICATION), true);
    database = selected(GetDlgItem(dlg, IDC_DLOAD_DATABASE), true);
    shown = pressOk(dlg);
    row = static_cast<int>(SendDlgItemMessageA(dlg, IDC_DLOAD_FILES, LB_GETCURSEL, 0, 0));
    qortest::ClickButton(dlg, IDCANCEL);
  });
  SendMessageA(g_hwndFrame, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop("C:\\x.txt")), 0);
  EXPECT_EQ(rows, (Strings{kDoubleBytePath, "C:\\data\\calc.CSC"}));
  EXPECT_EQ(server + "/" + application + "/" + database, "ALPHA/Retail/Interim");
  EXPECT_EQ(shown, message(IDS_DLOAD_BAD_FILE_TYPE));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(g_dropReleases, 1);
  EXPECT_EQ(g_run.calls, 0);
}

// Names of any length: one longer than the file calls take (and a row holds) is refused as a
// whole with the message that names the limit, the others are listed; a drop of only empty
// names opens nothing. The drop is released once on every path.
TEST_F(DataLoad, DroppedNamesTooLongAreRefusedNotCut) {
  admDataLoadApi().DragQueryFile = fakeDragQueryFile;
  admDataLoadApi().DragFinish = countDragFinish;
  const std::string longest = "C:\\" + std::string(256, 'n');  // 259 bytes: fits
  const std::string tooLong = "C:\\" + std::string(257, 'n');
  const std::string farTooLong = "C:\\" + std::string(297, 'n');  // 300 bytes
  g_dropNames = {tooLong, longest, kText, farTooLong};
  Strings rows;
  std::vector<qortest::SeenDialog> seen;
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDOK);  // the refusal, shown as the dialog starts
    watcher.Then([&](const qortest::SeenDialog& d) {
      rows = listRows(GetDlgItem(d.hwnd, IDC_DLOAD_FILES));
      qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    SendMessageA(g_hwndFrame, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop("C:\\x.txt")), 0);
    seen = watcher.Seen();
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].text, clientPathTooLong(ADM_CLIENT_PATH_MAX));
  EXPECT_EQ(rows, (Strings{longest, kText}));
  g_dropNames = {"", ""};
  {
    qortest::DialogWatcher watcher;
    SendMessageA(g_hwndFrame, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop("C:\\x.txt")), 0);
    EXPECT_TRUE(watcher.Seen().empty());
  }
  EXPECT_EQ(g_dropReleases, 2);
}

// Out of memory: while a drop is read, the console's text is shown, nothing opens and
// nothing stays allocated; as the dialog starts, the text is shown and it ends with 2.
TEST_F(DataLoad, OutOfMemoryShowsTheConsolesTextAndFreesEverything) {
  admDataLoadApi().DragQueryFile = fakeDragQueryFile;
  admDataLoadApi().DragFinish = countDragFinish;
  g_dropNames = {kText, kCalc, kDoubleBytePath};
  // Allocations of a drop: the name array, each name, the request.
  for (uint32_t failing : {1u, 3u, 5u}) {
    SCOPED_TRACE(failing);
    const long live = memTestLiveBlocks();
    qortest::DialogWatcher watcher;
    memTestFailAllocation(failing);
    SendMessageA(g_hwndFrame, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop("C:\\x.txt")), 0);
    memTestFailAllocation(0);
    std::vector<qortest::SeenDialog> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].messageBox);
    EXPECT_EQ(seen[0].text, g_szDataLoadText2);
    EXPECT_EQ(memTestLiveBlocks(), live);
  }
  EXPECT_EQ(g_dropReleases, 3);

  // The dialog's first allocation is the record of the first row.
  std::vector<qortest::SeenDialog> seen;
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDOK);
    auto* request = static_cast<AdmDataLoadRequest*>(memAlloc(sizeof(AdmDataLoadRequest), __FILE__, __LINE__));
    request->fileCount = 1;
    request->fileNames = static_cast<char**>(memAlloc(sizeof(char*), __FILE__, __LINE__));
    request->fileNames[0] = memStrDup(kText, __FILE__, __LINE__);
    const long live = memTestLiveBlocks();
    memTestFailAllocation(1);
    INT_PTR result = DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_DATALOAD, g_hwndFrame, admDataLoadDlgProc,
                                     reinterpret_cast<LPARAM>(request));
    memTestFailAllocation(0);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(memTestLiveBlocks(), live);
    admFreeDataLoadRequest(request);
    seen = watcher.Seen();
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].text, g_szDataLoadText2);
}

// The database menu's command opens the dialog on the browser's selection, with the start
// state: data files, load on, asking on, rules off.
TEST_F(DataLoad, CommandOpensTheDialogOnTheBrowsersDatabase) {
  browse(browser_, "Demo", "Main");
  std::string where;
  bool asking = false, load = false, files = false, rulesOff = false, removeOff = false, abortOff = false;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    HWND d = seen.hwnd;
    where = selected(GetDlgItem(d, IDC_DLOAD_SERVER), true) + "/" + selected(GetDlgItem(d, IDC_DLOAD_APPLICATION), true) +
            "/" + selected(GetDlgItem(d, IDC_DLOAD_DATABASE), true);
    asking = IsDlgButtonChecked(d, IDC_DLOAD_ASK_GO_ON) == BST_CHECKED;
    load = IsDlgButtonChecked(d, IDC_DLOAD_LOAD) == BST_CHECKED;
    files = IsDlgButtonChecked(d, IDC_DLOAD_DATA_FILES) == BST_CHECKED && IsWindowVisible(GetDlgItem(d, IDC_DLOAD_FILES));
    rulesOff = !IsWindowEnabled(GetDlgItem(d, IDC_DLOAD_CHOOSE_RULES)) && !IsWindowEnabled(GetDlgItem(d, IDC_DLOAD_ERROR_FILE));
    removeOff = !IsWindowEnabled(GetDlgItem(d, IDC_DLOAD_REMOVE));
    abortOff = !IsWindowEnabled(GetDlgItem(d, IDC_DLOAD_ABORT_ON_ERROR));
    qortest::ClickButton(d, IDCANCEL);
  });
  qortest::SendCommand(g_hwndFrame, 210);
  EXPECT_EQ(where, "ALPHA/Demo/Main");
  EXPECT_TRUE(asking && load && files && rulesOff && removeOff && abortOff);
}

}  // namespace
