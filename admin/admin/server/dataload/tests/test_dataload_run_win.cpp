// The data-load run in the running console on a seeded server: a table of runs (files,
// stages, rules, abort on error, the go-on question and files that fail) with each row's
// load and build result, the completion lists and the questions asked; cells and members
// read back from the store; the SQL source with its log-in; the error file.
#include <algorithm>
#include <fstream>
#include <functional>

#include "adm_dataload.h"
#include "adm_main.h"
#include "adm_text.h"
#include "adm_transfer.h"
#include "dat_model.h"
#include "morvath_dataload_ids.h"
#include "objects_fixture.h"
#include "qor_messages.h"
#include "tollrick_dataload_ids.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
outline Retail Brews Brews
dim Year time dense
.Qtr1
.Qtr2
dim Market standard sparse
.East
..NR
.West
end
cell Retail Brews 5 I Qtr1 NR
sqlsource Src 3 loader s3cret-pw A,B,C,D
sqlrow Src Qtr2,West,Kumamoto,6
)";

// Calls of the run as they reach the library, forwarded to it.
struct Seen {
  int setActive = 0;
  Strings logins;  // "call user/password" of each build and import that got a log-in
  std::string firstReason;  // of the last import's refused records
};
Seen g_seen;
AdmDataLoadRunApi g_real;

QORSTS QORAPI recordSetActive(QORHCTX c, const char* a, const char* d, uint16_t* access) {
  ++g_seen.setActive;
  return g_real.QorSetActive(c, a, d, access);
}
QORSTS QORAPI recordBuild(QORHCTX c, const QOROBJDEF* r, const QOROBJDEF* d, const QORSQLLOGIN* l, const char* e) {
  if (l) g_seen.logins.push_back(std::string("build ") + l->user + "/" + l->password);
  return g_real.QorBuildDimension(c, r, d, l, e);
}
QORSTS QORAPI recordImport(QORHCTX c, const QOROBJDEF* r, const QOROBJDEF* d, QORMBRERR** m, const QORSQLLOGIN* l,
                           uint16_t abort) {
  if (l) g_seen.logins.push_back(std::string("import ") + l->user + "/" + l->password);
  // The server refuses a file named "locked" to a user without the right to write.
  const std::string name = d && d->fileName ? d->fileName : "";
  if (name.size() >= 10 && name.compare(name.size() - 10, 10, "locked.txt") == 0) return QOR_STS_ACCESS;
  const QORSTS st = g_real.QorImport(c, r, d, m, l, abort);
  g_seen.firstReason = *m && (*m)->reason ? (*m)->reason : "";
  return st;
}

int ruleContext;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Rules for both stages over records "year,parent,member,value": the parent and the member
// build Market by parent-child references; the year, the member and the value load. With
// headers the first two records are header records.
void writeRules(const std::string& path, bool sql, bool headers = false) {
  DatEditorState* s = datNewEditorState(&ruleContext);
  if (headers) {
    s->headerRecordNumber = 1;
    s->dataLoadHeaderNumber = 2;
  }
  s->delimiter = sql ? '\t' : ',';
  datAddFields(s, 4);
  datFieldAt(s, 1)->dataLoadName = datStrDup("Year");
  DatField* parent = datFieldAt(s, 2);
  parent->ignoreDataLoad = 1;
  parent->buildType = 8;
  parent->buildDimension = datStrDup("Market");
  DatField* member = datFieldAt(s, 3);
  member->dataLoadName = datStrDup("Market");
  member->buildType = 9;
  member->buildDimension = datStrDup("Market");
  datFieldAt(s, 4)->dataField = 1;
  if (sql) {
    s->sourceIsSql = 1;
    s->sqlSourceName = datStrDup("Src");
    s->sqlSourceFlags = 3;
  }
  datWriteRulesModel(s, path.c_str());
  datFreeEditorState(s);
}

struct RunRow {
  const char* what;
  Strings files;  // client files: good, grow (a new member), bad (a refused record), gone (missing)
  bool build, load, rules, abortOnError, ask;
  Strings answers;  // "yes"/"no" to each go-on question in turn
  std::vector<uint32_t> loadResults, buildResults;
  // Completion lists "done|errors|not done", names joined by commas; "" when not shown.
  const char* loadLists;
  const char* buildLists;
  int questions;
  bool unwrittenSaid;  // the run said refused records reach no error file
};

const RunRow kRuns[] = {
    {"three files, the first fails, No marks the others not done", {"gone", "good", "grow"}, false, true, true, false,
     true, {"no"}, {2, 2, 2}, {0, 0, 0}, "||gone,good,grow", "", 1, false},
    {"Yes goes on with the next file", {"gone", "good"}, false, true, true, false, true, {"yes"}, {2, 0}, {0, 0},
     "good||gone", "", 1, false},
    {"a failing last file never asks", {"good", "gone"}, false, true, true, false, true, {}, {0, 2}, {0, 0},
     "good||gone", "", 0, false},
    {"with the question off nothing asks", {"gone", "good"}, false, true, true, false, false, {}, {2, 0}, {0, 0},
     "good||gone", "", 0, false},
    {"abort on error after a loaded record lists the file as done with errors", {"latebad", "good"}, false, true,
     true, true, false, {}, {1, 0}, {0, 0}, "good|latebad|", "", 0, false},
    {"with rules refused records go to the error file: done with errors", {"bad"}, false, true, true, false, false, {},
     {1}, {0}, "|bad|", "", 0, false},
    {"without rules a file whose every record is refused is not loaded; the records are said once",
     {"plainbad", "plainbad"}, false, true, false, false, false, {}, {3, 3}, {0, 0}, "||plainbad,plainbad", "", 0,
     true},
    {"a build that grows the error file is done with errors, then the load", {"grow", "taken"}, true, true, true,
     false, false, {}, {0, 0}, {0, 1}, "grow,taken||", "grow|taken|", 0, false},
    {"without rules an unreadable file is not done", {"gone"}, false, true, false, false, false, {}, {2}, {0},
     "||gone", "", 0, false},
    {"a file the server refuses is not done, the next one loads", {"locked", "good"}, false, true, true, true, false,
     {}, {2, 0}, {0, 0}, "good||locked", "", 0, false},
    {"refused, unreadable, not loaded, loaded with errors and loaded in one run",
     {"good", "bad", "locked", "gone", "grow"}, false, true, true, false, true, {"yes", "no"}, {0, 1, 2, 2, 2},
     {0, 0, 0, 0, 0}, "good|bad|locked,gone,grow", "", 2, false},
    {"without rules a refused record beside a loaded one counts as an error", {"halfbad"}, false, true, false, false,
     false, {}, {1}, {0}, "|halfbad|", "", 0, true},
    {"abort on error at the first record lists the file as not loaded", {"bad", "good"}, false, true, true, true,
     false, {}, {3, 0}, {0, 0}, "good||bad", "", 0, false},
};

class DataLoadRun : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(nullptr, logIn());
    saved_ = admDataLoadRunApi();
    g_real = saved_;
    admDataLoadRunApi().QorSetActive = recordSetActive;
    admDataLoadRunApi().QorBuildDimension = recordBuild;
    admDataLoadRunApi().QorImport = recordImport;
    g_seen = Seen();
    client_ = root_ + "client\\";
    write("good", "Qtr1,-,NR,7\r\n");
    write("grow", "Qtr2,East,Kokura,3\r\n");
    write("bad", "Qtr1,-,Nowhere,1\r\nQtr2,-,West,2\r\n");
    write("latebad", "Qtr2,-,West,2\r\nQtr1,-,Nowhere,1\r\n");
    write("taken", "Qtr2,West,NR,4\r\n");
    write("plainbad", "Qtr1 Nowhere 1\r\n");
    write("halfbad", "Qtr1 Nowhere 1\r\nQtr2 NR 2\r\n");
    write("locked", "Qtr2,-,NR,8\r\n");
    writeRules(client_ + "load.rul", false);
    owner_ = CreateWindowExA(0, "STATIC", "run", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, g_hwndFrame, nullptr,
                             nullptr, nullptr);
    list_ = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 200, 100, owner_, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    admDataLoadRunApi() = saved_;
    for (AdmDataLoadFile* f : files_) delete f;
    if (IsWindow(owner_)) DestroyWindow(owner_);
    ConsoleOnStore::TearDown();
  }
  void write(const char* name, const char* text) {
    std::ofstream(client_ + name + ".txt", std::ios::binary) << text;
  }
  // A row of the list for a client file.
  void addFile(const std::string& name) {
    auto* f = new AdmDataLoadFile();
    lstrcpyA(f->name, (client_ + name + ".txt").c_str());
    f->type = QOR_OBJ_TXT;
    files_.push_back(f);
    LRESULT at = SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f->name));
    SendMessageA(list_, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(f));
  }
  AdmDataLoadRequest request(const RunRow& r) {
    AdmDataLoadRequest q = {};
    lstrcpyA(q.server, "ALPHA");
    lstrcpyA(q.application, "Retail");
    lstrcpyA(q.database, "Brews");
    q.buildDimensions = r.build;
    q.loadData = r.load;
    q.useRules = r.rules;
    q.abortOnError = r.abortOnError;
    q.goOnWithoutAsking = !r.ask;
    if (r.rules) {
      lstrcpyA(q.rulesFile, (client_ + "load.rul").c_str());
      q.rulesType = QOR_OBJ_RULES;
      lstrcpyA(q.errorFile, (client_ + "load.err").c_str());
    }
    return q;
  }
  // Adds client files to the data-load dialog dlg as a user does: Add, the chooser's client
  // side, Retail's Brews and the names typed. A message box on the way is noted in boxes.
  static void addClientFiles(HWND dlg, const char* names, Strings& boxes) {
    chooseOnClientSide(dlg, IDC_DLOAD_ADD, names, boxes);
  }
  // The chooser the button of dlg opens, on its client side: Retail's Brews and the names.
  static void chooseOnClientSide(HWND dlg, int button, const char* names, Strings& boxes) {
    qortest::DialogWatcher chooser;
    std::function<void(const qortest::SeenDialog&)> pick = [&](const qortest::SeenDialog& d) {
      chooser.Then(pick);
      if (d.hwnd == dlg) return;
      if (d.messageBox) {
        boxes.push_back(d.text);
        qortest::ClickButton(d.hwnd, IDOK);
        return;
      }
      showNow(d.hwnd);
      SendDlgItemMessageA(d.hwnd, IDC_OBJDLG_CLIENTSIDE, BM_CLICK, 0, 0);
      settle();
      if (choose(d.hwnd, IDC_OBJDLG_APPLICATION, "Retail") && choose(d.hwnd, IDC_OBJDLG_DATABASE, "Brews")) {
        SetDlgItemTextA(d.hwnd, IDC_OBJDLG_NAME, names);
        qortest::ClickButton(d.hwnd, IDOK);
        settle();
      }
      if (IsWindow(d.hwnd) && IsWindowVisible(d.hwnd)) qortest::ClickButton(d.hwnd, IDCANCEL);
    };
    chooser.Then(pick);
    qortest::ClickButton(dlg, button);
    settle();
  }
  // Ends the data-load dialog dlg with the button given: message boxes are noted in boxes, the
  // completion dialog is handed to completion and closed, and dlg is closed if it stays.
  static void endDialog(HWND dlg, int button, Strings& boxes, const std::function<void(HWND)>& completion) {
    qortest::DialogWatcher run;
    std::function<void(const qortest::SeenDialog&)> answer = [&](const qortest::SeenDialog& d) {
      run.Then(answer);
      if (d.hwnd == dlg) return;
      if (d.messageBox) {
        boxes.push_back(d.text);
        qortest::ClickButton(d.hwnd, IDOK);
      } else {
        completion(d.hwnd);
        qortest::ClickButton(d.hwnd, IDCANCEL);
      }
    };
    run.Then(answer);
    qortest::ClickButton(dlg, button);
    settle();
    if (IsWindow(dlg) && IsWindowVisible(dlg)) qortest::ClickButton(dlg, IDCANCEL);
  }
  // The base names in the three lists of a completion dialog, "done|errors|not done"; a
  // line's words after its path are left out.
  std::string lists(HWND dlg) {
    std::string out;
    for (int id = IDC_LDCOMPLETE_DONE; id <= IDC_LDCOMPLETE_NOT_DONE; ++id) {
      if (id != IDC_LDCOMPLETE_DONE) out += "|";
      Strings rows = items(GetDlgItem(dlg, id), false);
      for (size_t i = 0; i < rows.size(); ++i) {
        const size_t end = rows[i].find(".txt");
        std::string path = end == std::string::npos ? rows[i] : rows[i].substr(0, end + 4);
        const char* last = admTextFindLastChar(path.c_str(), "\\");
        std::string base = last ? std::string(last + 1) : path;
        out += (i ? "," : "") + base.substr(0, base.size() - 4);
      }
    }
    return out;
  }
  // ALPHA's browser, active on Retail's Brews, where the Data load command takes its
  // database; null when there is none.
  HWND activeOnBrews() {
    HWND browser = findBrowser("ALPHA");
    if (!browser) return nullptr;
    activate(browser);
    browse(browser, "Retail", "Brews");
    return browser;
  }
  std::string cells() { return storeCells("ALPHA", "Retail", "Brews"); }

  std::string client_;
  HWND owner_ = nullptr, list_ = nullptr;
  std::vector<AdmDataLoadFile*> files_;
  AdmDataLoadRunApi saved_;
};

TEST_F(DataLoadRun, TableOfRunsGivesResultsListsAndQuestions) {
  for (const RunRow& r : kRuns) {
    SCOPED_TRACE(r.what);
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    DeleteFileA((client_ + "load.err").c_str());
    for (const std::string& f : r.files) addFile(f);
    AdmDataLoadRequest q = request(r);
    std::string loadLists, buildLists;
    int questions = 0;
    bool unwritten = false;
    size_t answer = 0;
    qortest::DialogWatcher watcher;
    const std::string format = message(IDS_DLOAD_GO_ON);
    const std::string questionEnd = format.substr(format.find("%s") + 2);
    bool buildShown = false;
    std::function<void(const qortest::SeenDialog&)> handle = [&](const qortest::SeenDialog& d) {
      if (d.messageBox && d.text == message(IDS_DLOAD_REJECTS_UNWRITTEN)) {
        unwritten = true;
        qortest::ClickButton(d.hwnd, IDOK);
      } else if (d.messageBox && d.text.find(questionEnd) != std::string::npos) {
        ++questions;
        bool yes = answer < r.answers.size() && r.answers[answer++] == "yes";
        qortest::ClickButton(d.hwnd, yes ? IDYES : IDNO);
      } else if (d.messageBox) {
        qortest::ClickButton(d.hwnd, IDOK);  // the server's word on a failing file
      } else if (r.build && !buildShown) {
        buildShown = true;  // the build's list comes first
        buildLists = lists(d.hwnd);
        qortest::ClickButton(d.hwnd, IDCANCEL);
      } else {
        loadLists = lists(d.hwnd);
        qortest::ClickButton(d.hwnd, IDCANCEL);
      }
      watcher.Then(handle);
    };
    watcher.Then(handle);
    const int status = admRunDataLoad(list_, &q);
    EXPECT_EQ(status, 0);
    std::vector<uint32_t> load, build;
    for (size_t i = 0; i < r.files.size(); ++i) {
      load.push_back(files_[files_.size() - r.files.size() + i]->loadResult);
      build.push_back(files_[files_.size() - r.files.size() + i]->buildResult);
    }
    EXPECT_EQ(load, r.loadResults);
    EXPECT_EQ(build, r.buildResults);
    EXPECT_EQ(loadLists, r.loadLists);
    EXPECT_EQ(buildLists, r.buildLists);
    EXPECT_EQ(questions, r.questions);
    EXPECT_EQ(unwritten, r.unwrittenSaid);
    EXPECT_EQ(g_seen.setActive, 1);
    g_seen = Seen();
  }
}

TEST_F(DataLoadRun, LoadedCellsEqualTheFileAndABuildKeepsThemAndGrowsTheErrorFile) {
  const RunRow& both = kRuns[7];
  addFile("grow");
  addFile("good");
  AdmDataLoadRequest q = request(both);
  const std::string errorFile = client_ + "load.err";
  std::ofstream(errorFile, std::ios::binary) << "earlier\r\n";
  qortest::DialogWatcher watcher;
  EXPECT_EQ(admRunDataLoad(list_, &q), 0);
  EXPECT_EQ(cells(), "Qtr1|NR|7|I\nQtr2|Kokura|3|I\n");
  // A build of a record whose member is taken under another parent lengthens the error file.
  SendMessageA(list_, LB_RESETCONTENT, 0, 0);
  addFile("taken");
  q.loadData = 0;
  EXPECT_EQ(admRunDataLoad(list_, &q), 0);
  EXPECT_EQ(files_.back()->buildResult, 1u);
  std::ifstream in(errorFile, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("earlier\r\n", 0), 0u);
  EXPECT_NE(text.find("Qtr2,West,NR,4"), std::string::npos);
  EXPECT_EQ(cells(), "Qtr1|NR|7|I\nQtr2|Kokura|3|I\n");
}

// The client path the local context gives for any object: a file in the program's temporary
// folder. The fixture's client folder lies in the test's working folder, whose depth varies
// with the clone and could pass the 120 bytes a chooser entry holds for a path.
std::string g_clientPath;
QORSTS QORAPI shortClientPath(QORHCTX, uint32_t, const char*, const char*, const char*, uint16_t, char** path) {
  void* block = nullptr;
  if (QorAlloc(g_hApiInstance, static_cast<uint32_t>(g_clientPath.size() + 1), &block) != 0) return QOR_STS_MEMORY;
  memcpy(block, g_clientPath.c_str(), g_clientPath.size() + 1);
  *path = static_cast<char*>(block);
  return 0;
}

// The client side's list names a file by application, database and name; the chooser hands
// the run its client path, and the cells of the file are in the store.
TEST_F(DataLoadRun, AClientFileChosenFromTheClientListLoads) {
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  g_clientPath = std::string(temp) + "Retail\\Brews\\plandata.txt";
  auto savedLocalPath = admTransferApi().QorGetLocalPath;
  admTransferApi().QorGetLocalPath = shortClientPath;
  char path[MAX_PATH] = "";
  ASSERT_EQ(0, admClientObjectPath(QOR_OBJ_TXT, "Retail", "Brews", "plandata", path, sizeof path));
  // The temporary folder names the user, who may have a double-byte name.
  for (char* at = admTextFindChar(path + 3, "\\"); at; at = admTextFindChar(at + 1, "\\")) {
    *at = '\0';
    CreateDirectoryA(path, nullptr);
    *at = '\\';
  }
  std::ofstream(path, std::ios::binary) << "Qtr2,-,NR,9\r\n";
  AdmTransferApi& transfer = admTransferApi();
  auto savedDialog = transfer.objectDialog;
  transfer.objectDialog = [](OPENFILENAMEA* ofn, const char*) -> INT_PTR {
    auto* info = reinterpret_cast<AdmObjectDialogInfo*>(ofn->lCustData);
    info->onServer = 0;
    lstrcpyA(info->application, "Retail");
    lstrcpyA(info->database, "Brews");
    info->objectType = QOR_OBJ_TXT;
    info->multiCount = 1;
    info->multiList = static_cast<AdmObjectListEntry*>(memAlloc(sizeof(AdmObjectListEntry), __FILE__, __LINE__));
    memset(info->multiList, 0, sizeof(AdmObjectListEntry));
    lstrcpyA(info->multiList[0].name, "plandata");
    info->multiList[0].objectType = QOR_OBJ_TXT;
    return 0;
  };
  char server[31] = "", application[9] = "", database[9] = "";
  uint32_t count = 0;
  AdmObjectListEntry* chosen = nullptr;
  std::vector<std::string> paths;
  const int chose = admSelectDataFiles(owner_, nullptr, server, application, database, &count, &chosen, &paths);
  transfer.objectDialog = savedDialog;
  admTransferApi().QorGetLocalPath = savedLocalPath;
  ASSERT_EQ(0, chose);
  ASSERT_EQ(1u, count);
  EXPECT_STREQ("", server);
  EXPECT_STREQ(path, chosen[0].name);

  auto* f = new AdmDataLoadFile();
  lstrcpyA(f->application, application);
  lstrcpyA(f->database, database);
  lstrcpyA(f->name, chosen[0].name);
  f->type = QOR_OBJ_TXT;
  files_.push_back(f);
  admFreeObjectList(&chosen, &count);
  SendMessageA(list_, LB_SETITEMDATA, SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f->name)),
               reinterpret_cast<LPARAM>(f));
  RunRow loadOnly = kRuns[1];
  AdmDataLoadRequest q = request(loadOnly);
  std::string done;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& d) {
    if (!d.messageBox) done = lists(d.hwnd);
    qortest::ClickButton(d.hwnd, d.messageBox ? IDOK : IDCANCEL);
  });
  EXPECT_EQ(0, admRunDataLoad(list_, &q));
  EXPECT_EQ(0u, f->loadResult);
  EXPECT_EQ("plandata||", done);
  EXPECT_EQ("Qtr1|NR|5|I\nQtr2|NR|9|I\n", cells());
}

// An installation root of 200 bytes and more, as under a long profile or program folder: the
// client files chosen by name in the real chooser give paths past the 120 bytes of a chooser
// entry. The data-load dialog lists each by its whole path, the run loads them, and a file
// that went missing is named by its path alone.
TEST_F(DataLoadRun, ClientFilesUnderALongInstallationRootLoadWhole) {
  std::string longRoot = root_ + "long";
  while (longRoot.size() < 203) longRoot += 'r';
  longRoot += "\\";
  const std::string folder = longRoot + "client\\Retail\\Brews\\";
  for (const std::string& f : {longRoot, longRoot + "client\\", longRoot + "client\\Retail\\", folder})
    CreateDirectoryA(f.c_str(), nullptr);
  const Strings names = {"one", "two", "three"};
  const Strings records = {"Qtr2 NR 11\r\n", "Qtr1 West 12\r\n", "Qtr2 West 13\r\n"};
  for (size_t i = 0; i < names.size(); ++i)
    std::ofstream(folder + names[i] + ".txt", std::ios::binary) << records[i];
  ASSERT_GT(folder.size() + 3, ADM_ENTRY_NAME_MAX) << "the paths must pass a chooser entry";
  // The console reads the root through the C library's copy of the environment, the library
  // through the process's.
  const std::string savedRoot = getenv("VAREZIVAD") ? getenv("VAREZIVAD") : "";
  SetEnvironmentVariableA("VAREZIVAD", longRoot.c_str());
  _putenv_s("VAREZIVAD", longRoot.c_str());

  auto* request = static_cast<AdmDataLoadRequest*>(memAlloc(sizeof(AdmDataLoadRequest), __FILE__, __LINE__));
  lstrcpyA(request->server, "ALPHA");
  lstrcpyA(request->application, "Retail");
  lstrcpyA(request->database, "Brews");
  Strings rows, boxes;
  std::string done;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    const HWND dlg = seen.hwnd;
    showNow(dlg);
    addClientFiles(dlg, "one two three", boxes);
    rows = items(GetDlgItem(dlg, IDC_DLOAD_FILES), false);
    // The third file goes before the run: the library cannot read it.
    DeleteFileA((folder + "three.txt").c_str());
    endDialog(dlg, IDOK, boxes, [&](HWND completion) { done = lists(completion); });
  });
  DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_DATALOAD, g_hwndFrame, admDataLoadDlgProc,
                  reinterpret_cast<LPARAM>(request));
  admFreeDataLoadRequest(request);
  SetEnvironmentVariableA("VAREZIVAD", savedRoot.c_str());
  _putenv_s("VAREZIVAD", savedRoot.c_str());

  // Each path as its file is named on disk.
  Strings whole;
  for (const std::string& n : names) whole.push_back(folder + n + ".txt");
  std::sort(whole.begin(), whole.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(whole, rows) << "each chosen file listed by its whole path";
  EXPECT_EQ("one,two||three", done);
  const std::string cellText = cells();
  for (const char* cell : {"Qtr1|NR|5|I", "Qtr2|NR|11|I", "Qtr1|West|12|I"})
    EXPECT_NE(cellText.find(cell), std::string::npos) << cell << " in " << cellText;
  // The library's word on the missing file names it by its path, without application and
  // database before it.
  bool named = false;
  for (const std::string& b : boxes) {
    EXPECT_EQ(b.find("Retail:Brews:"), std::string::npos) << b;
    named = named || b.find(folder + "three.txt") != std::string::npos;
  }
  EXPECT_TRUE(named) << (boxes.empty() ? "no message" : boxes.front());
}

// A path in the form the file calls take past their usual length.
std::wstring longForm(const std::string& path) {
  const int size = static_cast<int>(path.size());
  std::wstring wide(path.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, path.data(), size, &wide[0], size)));
  return L"\\\\?\\" + wide;
}

// Client files chosen by name in the real chooser of the data-load dialog, opened by the
// console's Data load command through its own message loop, under roots that make their paths
// as long as the file calls take and longer: each is listed whole and loads, or is refused
// with the message that names the limit (the chooser's, or for a client folder too deep to
// hold its lock, the library's); none goes without a word.
TEST_F(DataLoadRun, ClientPathsAtAndPastTheFileCallsLimitLoadOrAreRefusedWithIt) {
  const std::string tail = "client\\Retail\\Brews\\one.txt";
  const std::string limitSaid = clientPathTooLong(ADM_CLIENT_PATH_MAX);
  // "ﾊﾟｽは 259 ﾊﾞｲﾄまでです｡": the sentence of the limit, the same in the library's words.
  const std::string limitSentence = limitSaid.substr(limitSaid.find('\xa1') + 1);
  struct Row {
    size_t pathBytes;
    bool loads;
    bool byLibrary;  // the client folder itself is too deep: the library refuses
  } rows[] = {
      {256, true, false},
      {259, true, false},
      {260, false, false},
      {300, false, true},
  };
  const std::string savedRoot = getenv("VAREZIVAD") ? getenv("VAREZIVAD") : "";
  ASSERT_NE(nullptr, activeOnBrews());
  int value = 20;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.pathBytes) + " bytes");
    std::string root = root_ + "p" + std::to_string(row.pathBytes);
    while (root.size() + 1 + tail.size() < row.pathBytes) root += 'r';
    root += "\\";
    const std::string path = root + tail;
    ASSERT_EQ(row.pathBytes, path.size());
    const std::string folder = path.substr(0, path.size() - 7);
    if (!row.byLibrary) {
      // Made through the long form of the names: the file at 260 bytes is listed, then refused.
      for (const std::string& f : {root, root + "client\\", root + "client\\Retail\\", folder})
        CreateDirectoryW(longForm(f).c_str(), nullptr);
      const std::string record = "Qtr2 West " + std::to_string(++value) + "\r\n";
      HANDLE h = CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(INVALID_HANDLE_VALUE, h);
      DWORD written = 0;
      WriteFile(h, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
      CloseHandle(h);
    }
    SetEnvironmentVariableA("VAREZIVAD", root.c_str());
    _putenv_s("VAREZIVAD", root.c_str());

    Strings listed, boxes;
    std::string done;
    bool closed = false;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      const HWND dlg = seen.hwnd;
      showNow(dlg);
      addClientFiles(dlg, "one", boxes);
      listed = items(GetDlgItem(dlg, IDC_DLOAD_FILES), false);
      endDialog(dlg, listed.empty() ? IDCANCEL : IDOK, boxes, [&](HWND completion) {
        const Strings loaded = items(GetDlgItem(completion, IDC_LDCOMPLETE_DONE), false);
        done = loaded.empty() ? "(none)" : loaded.front();
      });
      closed = true;
    });
    // The menu command goes through the console's loop, whose accelerators see every message.
    PostMessageA(g_hwndFrame, WM_COMMAND, 210, 0);
    ConsoleLoop(app_, 20000, [&] { return closed; });
    SetEnvironmentVariableA("VAREZIVAD", savedRoot.c_str());
    _putenv_s("VAREZIVAD", savedRoot.c_str());
    ASSERT_TRUE(closed) << "the data-load dialog opened and closed";

    if (row.loads) {
      EXPECT_EQ(Strings{path}, listed) << "listed whole, as the file is named";
      EXPECT_EQ(path, done);
      EXPECT_EQ(Strings{}, boxes);
      EXPECT_NE(cells().find("Qtr2|West|" + std::to_string(value) + "|I"), std::string::npos) << cells();
    } else {
      EXPECT_EQ(Strings{}, listed);
      bool said = false;
      for (const std::string& b : boxes) said = said || (row.byLibrary ? b.find(limitSentence) != std::string::npos
                                                                     : b == limitSaid);
      EXPECT_TRUE(said) << (boxes.empty() ? "no message" : boxes.front());
    }
  }
}

// A file whose every record is refused loaded nothing: its line in the completion list is
// under "not loaded" with the count refused and the first reason, with rules (the records
// in the error file) and without (said to reach none).
TEST_F(DataLoadRun, AFileWhoseEveryRecordIsRefusedIsNotLoadedWithCountAndFirstReason) {
  struct Row {
    const char* what;
    bool rules;
    const char* records;
  } rows[] = {
      {"without rules, the members out of the outline's order", false,
       "NR Qtr1 1\r\nNR Qtr2 2\r\nWest Qtr1 3\r\nEast Qtr2 4\r\n"},
      {"with rules, members the outline lacks", true,
       "Qtr1,-,Nowhere,1\r\nQtr2,-,Gone,2\r\nQtr1,-,Away,3\r\nQtr2,-,Lost,4\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    const std::string errorFile = client_ + "load.err";
    DeleteFileA(errorFile.c_str());
    write("refused", r.records);
    addFile("refused");
    RunRow row = kRuns[1];
    row.rules = r.rules;
    AdmDataLoadRequest q = request(row);
    Strings lines[3], boxes;
    qortest::DialogWatcher watcher;
    std::function<void(const qortest::SeenDialog&)> handle = [&](const qortest::SeenDialog& d) {
      watcher.Then(handle);
      if (d.messageBox) {
        boxes.push_back(d.text);
        qortest::ClickButton(d.hwnd, IDOK);
        return;
      }
      for (int slot = 0; slot < 3; ++slot) lines[slot] = items(GetDlgItem(d.hwnd, IDC_LDCOMPLETE_DONE + slot), false);
      qortest::ClickButton(d.hwnd, IDCANCEL);
    };
    watcher.Then(handle);
    EXPECT_EQ(0, admRunDataLoad(list_, &q));
    EXPECT_EQ(ADM_LOAD_NOTHING_LOADED, files_.back()->loadResult);
    ASSERT_FALSE(g_seen.firstReason.empty());
    char expected[1024];
    snprintf(expected, sizeof expected, message(IDS_DLOAD_NOTHING_LOADED).c_str(), files_.back()->name, 4u,
             g_seen.firstReason.c_str());
    EXPECT_EQ(Strings{}, lines[0]);
    EXPECT_EQ(Strings{}, lines[1]);
    EXPECT_EQ(Strings{expected}, lines[2]);
    std::ifstream in(errorFile, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (r.rules) {
      EXPECT_EQ(Strings{}, boxes);
      EXPECT_EQ(0u, written.find("\\\\ " + g_seen.firstReason)) << written;
      EXPECT_NE(written.find("Qtr2,-,Lost,4"), std::string::npos) << written;
    } else {
      EXPECT_EQ(Strings{message(IDS_DLOAD_REJECTS_UNWRITTEN)}, boxes);
      EXPECT_EQ("", written);
    }
    EXPECT_EQ("Qtr1|NR|5|I\n", cells()) << "the cells stay as they were";
  }
}

// A load that takes no record of its source is listed under "not loaded" with its count and
// why, and the application log gets one line for it with the same verdict; a load that takes
// some is loaded, with its errors. Each run goes through the console: the Data load command
// through its own loop, the files and the rules chosen on the chooser's client side, abort on
// error and the error file set in the dialog, OK.
TEST_F(DataLoadRun, EachLoadIsListedAndLoggedOnceWithTheSameVerdict) {
  enum Verdict { Loaded, LoadedThenStopped, NoRecords, AllRefused, StoppedFirst };
  const struct {
    const char* what;
    const char* records;
    bool rules, headers, abortOnError;
    Verdict verdict;
    uint32_t read, refused;  // data records the load read and refused
    uint32_t stopAt;         // the record a stop came at
  } rows[] = {
      {"a 0-byte source", "", false, false, false, NoRecords, 0, 0, 0},
      {"a source of header lines only", "Sales\r\nYear,Parent,Market,Data\r\n", true, true, false, NoRecords, 0, 0,
       0},
      {"abort on error and the first record refused", "Qtr1,-,Nowhere,1\r\nQtr2,-,West,2\r\n", true, false, true,
       StoppedFirst, 1, 1, 1},
      {"every record refused", "Qtr1,-,Nowhere,1\r\nQtr2,-,Gone,2\r\nQtr1,-,Away,3\r\n", true, false, false,
       AllRefused, 3, 3, 0},
      {"one record of two refused", "Qtr1,-,Nowhere,1\r\nQtr2,-,West,2\r\n", true, false, false, Loaded, 2, 1, 0},
      {"abort on error after a loaded record", "Qtr2,-,NR,3\r\nQtr1,-,Nowhere,1\r\n", true, false, true,
       LoadedThenStopped, 2, 1, 2},
  };
  const std::string folder = root_ + "client\\Retail\\Brews\\";
  CreateDirectoryA((root_ + "client\\Retail").c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  writeRules(folder + "plain.rul", false);
  writeRules(folder + "headers.rul", false, true);
  const std::string errorFile = client_ + "load.err";
  const std::string appLog = root_ + "server\\ALPHA\\app\\Retail\\Retail.log";
  ASSERT_NE(nullptr, activeOnBrews());
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string name = "source" + std::to_string(++n), path = folder + name + ".txt";
    std::ofstream(path, std::ios::binary) << r.records;
    DeleteFileA(errorFile.c_str());
    const std::string logBefore = readFile(appLog), cellsBefore = cells();
    g_seen = Seen();

    Strings lines[3], boxes;
    bool closed = false;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      const HWND dlg = seen.hwnd;
      showNow(dlg);
      addClientFiles(dlg, name.c_str(), boxes);
      if (r.rules) {
        SendDlgItemMessageA(dlg, IDC_DLOAD_USE_RULES, BM_CLICK, 0, 0);
        chooseOnClientSide(dlg, IDC_DLOAD_CHOOSE_RULES, r.headers ? "headers" : "plain", boxes);
        SetDlgItemTextA(dlg, IDC_DLOAD_ERROR_FILE, errorFile.c_str());
        if (r.abortOnError) SendDlgItemMessageA(dlg, IDC_DLOAD_ABORT_ON_ERROR, BM_CLICK, 0, 0);
      }
      settle();
      endDialog(dlg, IDOK, boxes, [&](HWND completion) {
        for (int slot = 0; slot < 3; ++slot)
          lines[slot] = items(GetDlgItem(completion, IDC_LDCOMPLETE_DONE + slot), false);
      });
      closed = true;
    });
    PostMessageA(g_hwndFrame, WM_COMMAND, 210, 0);
    ConsoleLoop(app_, 20000, [&] { return closed; });
    ASSERT_TRUE(closed) << "the data-load dialog opened and closed";

    // The completion list's line and the log line's verdict.
    const std::string reason = g_seen.firstReason, count = std::to_string(r.refused);
    const std::string stop =
        r.stopAt ? qor::messageFor(qor::Msg::LoadStoppedAt, {std::to_string(r.stopAt), reason}) : "";
    int slot = 2, listed = IDS_DLOAD_NOTHING_LOADED;
    std::string logged;
    switch (r.verdict) {
      case Loaded:
        slot = 1;
        logged = qor::messageFor(qor::Msg::LogDataLoaded, {"Brews", std::to_string(r.read), count, "0"});
        break;
      case LoadedThenStopped:
        slot = 1;
        logged = qor::messageFor(qor::Msg::LogDataLoadedStopped, {"Brews", std::to_string(r.read), count, "0", stop});
        break;
      case NoRecords:
        listed = IDS_DLOAD_NO_RECORDS;
        logged =
            qor::messageFor(qor::Msg::LogDataNotLoaded, {"Brews", qor::messageFor(qor::Msg::NoRecordsLoaded, {})});
        break;
      case AllRefused:
        logged = qor::messageFor(qor::Msg::LogDataNotLoaded,
                                 {"Brews", qor::messageFor(qor::Msg::NothingLoaded, {count, reason})});
        break;
      case StoppedFirst:
        listed = IDS_DLOAD_STOPPED_FIRST;
        logged = qor::messageFor(qor::Msg::LogDataNotLoaded, {"Brews", stop});
        break;
    }
    char line[1024];
    snprintf(line, sizeof line, message(listed).c_str(), path.c_str(), r.refused, reason.c_str());
    const std::string expected = slot == 2 ? line : path;
    for (int at = 0; at < 3; ++at) EXPECT_EQ(at == slot ? Strings{expected} : Strings{}, lines[at]) << "list " << at;
    EXPECT_EQ(r.refused > 0, !reason.empty()) << "the refused records came back";
    // A stop is said in a box; nothing else is.
    EXPECT_EQ(stop.empty() ? Strings{} : Strings{stop}, boxes);
    if (slot == 2) {
      EXPECT_EQ(cellsBefore, cells()) << "the cells stay as they were";
    }
    const std::string logAfter = readFile(appLog);
    ASSERT_EQ(0u, logAfter.rfind(logBefore, 0));
    const std::string added = logAfter.substr(logBefore.size());
    EXPECT_EQ(1, std::count(added.begin(), added.end(), '\n')) << added;
    EXPECT_NE(std::string::npos, added.find("] " + logged + "\r\n")) << added;
  }
}

TEST_F(DataLoadRun, SqlWithBothStagesActivatesOnceAndHandsTheLogInToEach) {
  writeRules(client_ + "load.rul", true);
  RunRow row = kRuns[7];
  AdmDataLoadRequest q = request(row);
  q.sqlSource = 1;
  q.sqlUser = const_cast<char*>("loader");
  q.sqlPassword = const_cast<char*>("s3cret-pw");
  std::string said;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& d) {
    said = d.text;
    qortest::ClickButton(d.hwnd, IDOK);
  });
  EXPECT_EQ(admRunDataLoad(list_, &q), 0);
  EXPECT_EQ(g_seen.setActive, 1);
  EXPECT_EQ(g_seen.logins, (Strings{"build loader/s3cret-pw", "import loader/s3cret-pw"}));
  EXPECT_EQ(said, message(IDS_DLOAD_SQL_DONE));
  EXPECT_NE(cells().find("Qtr2|Kumamoto|6|I"), std::string::npos) << cells();
  // A wrong password fails the build; the load is not tried and the failure is said.
  g_seen = Seen();
  q.sqlPassword = const_cast<char*>("xyzzy");
  Strings texts;
  qortest::DialogWatcher again;
  std::function<void(const qortest::SeenDialog&)> each = [&](const qortest::SeenDialog& d) {
    texts.push_back(d.text);
    qortest::ClickButton(d.hwnd, IDOK);
    again.Then(each);
  };
  again.Then(each);
  EXPECT_NE(admRunDataLoad(list_, &q), 0);
  EXPECT_EQ(g_seen.logins, Strings{"build loader/xyzzy"});
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), message(IDS_DLOAD_SQL_FAILED));
  for (const std::string& t : texts) EXPECT_EQ(t.find("xyzzy"), std::string::npos);
}

// An error file just under 2 GB (sparse) that the build lengthens past it still counts as
// grown: sizes are compared in 64 bits.
TEST_F(DataLoadRun, AnErrorFileGrowingPastTwoGigabytesCountsAsErrors) {
  const std::string errorFile = client_ + "load.err";
  HANDLE h = CreateFileA(errorFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER size;
  size.QuadPart = 0x7FFFFFF0LL;
  ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(h));
  CloseHandle(h);
  addFile("taken");
  RunRow row = kRuns[7];
  AdmDataLoadRequest q = request(row);
  q.loadData = 0;
  qortest::DialogWatcher watcher;
  EXPECT_EQ(admRunDataLoad(list_, &q), 0);
  EXPECT_EQ(files_.back()->buildResult, 1u);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(errorFile.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_GT(data.nFileSizeLow, 0x80000000u);
  DeleteFileA(errorFile.c_str());
}

// The go-on question takes a file's display name as its argument, cut at a whole character
// to 255 bytes: format marks in the name are shown as they are.
TEST_F(DataLoadRun, TheQuestionNamesTheFileAsABoundedArgument) {
  auto* bad = new AdmDataLoadFile();
  lstrcpyA(bad->server, "ALPHA");
  lstrcpyA(bad->application, "Retail");
  lstrcpyA(bad->database, "Brews");
  std::string name = "%s%n%p";
  for (int i = 0; i < 124; ++i) name += "\x83\x66";  // a double-byte character, 248 bytes in all
  lstrcpyA(bad->name, name.c_str());
  bad->type = QOR_OBJ_TXT;
  files_.push_back(bad);
  SendMessageA(list_, LB_SETITEMDATA, SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("bad")),
               reinterpret_cast<LPARAM>(bad));
  addFile("good");
  RunRow row = kRuns[0];
  AdmDataLoadRequest q = request(row);
  const std::string full = "Retail:Brews:" + name;
  const std::string cut = full.substr(0, admTextFit(full.c_str(), full.size(), 255));
  ASSERT_LT(cut.size(), full.size());
  ASSERT_EQ(cut.size() % 2, 1u);  // "Retail:Brews:%s%n%p" is 19 bytes: the cut keeps whole characters
  std::string question;
  qortest::DialogWatcher watcher;
  std::function<void(const qortest::SeenDialog&)> each = [&](const qortest::SeenDialog& d) {
    if (d.messageBox && d.text.find("Retail:Brews:") != std::string::npos) {
      question = d.text;
      qortest::ClickButton(d.hwnd, IDNO);
    } else {
      qortest::ClickButton(d.hwnd, d.messageBox ? IDOK : IDCANCEL);
    }
    watcher.Then(each);
  };
  watcher.Then(each);
  EXPECT_EQ(admRunDataLoad(list_, &q), 0);
  EXPECT_NE(question.find(cut), std::string::npos) << question;
  EXPECT_EQ(question.find(full), std::string::npos);
  EXPECT_EQ(files_.back()->loadResult, 2u);
}

}  // namespace
