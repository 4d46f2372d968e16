// Every road of the console to a client file, driven through the console's own message loop
// on a seeded server: a path of 259 bytes is taken whole (loaded, opened, written or
// associated) and one of 260 is refused with message 533, which names 259. The roads: the
// data-load chooser's client list and file dialog (one file, several files), dropped files,
// the load's rules and error files; File > Open and Save As from the client list and the
// file dialog, the text export; the loaders' outline chooser (rules and calc editors); the
// rules editor's data file; the outline update's data and error files; a report's output file.
// The fields where such a path is typed hold it whole and take or refuse it on OK.
#include <algorithm>
#include <fstream>
#include <functional>

#include "adm_dataload.h"
#include "adm_folder.h"
#include "adm_report.h"
#include "adm_text.h"
#include "adm_transfer.h"
#include "clb_editor.h"
#include "dat_model.h"
#include "dat_window.h"
#include "objects_fixture.h"
#include "out_dimbuild_win.h"
#include "out_open.h"
#include "out_presave.h"
#include "pics32.h"
#include "resources/wembrick_ids.h"
#include "ss32d25.h"
#include "tollrick_dataload_ids.h"
#include "tollrick_ids.h"
#include "tollrick_report_ids.h"
#include "tormaveld_ids.h"
#include "vespane_ids.h"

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
)";

bool exists(const std::string& path) {
  return GetFileAttributesW(qortest::LongPathForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void writeLong(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(qortest::LongPathForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

std::string folderOf(const std::string& path) {
  const char* last = admTextFindLastChar(path.c_str(), "\\");
  return last ? path.substr(0, static_cast<size_t>(last - path.c_str())) : std::string();
}

// The Windows file dialog as the console's files buttons show it: each call takes the next
// answer (one path, or a folder and names as a multiple selection gives them).
std::vector<std::string> g_answers;
BOOL WINAPI answerFileDialog(OPENFILENAMEA* ofn) {
  if (g_answers.empty()) return FALSE;
  const std::string answer = g_answers.front();
  g_answers.erase(g_answers.begin());
  // A buffer too small for the answer makes the dialog fail, as the real one does.
  if (answer.size() > ofn->nMaxFile) return FALSE;
  memcpy(ofn->lpstrFile, answer.data(), answer.size());
  const size_t first = strlen(answer.c_str());
  if (first + 1 < answer.size() && answer[first + 1]) {
    ofn->nFileOffset = static_cast<WORD>(first + 1);
    ofn->nFileExtension = 0;
  } else {
    ofn->nFileOffset = static_cast<WORD>(folderOf(answer.c_str()).size() + 1);
    const char* dot = strrchr(answer.c_str(), '.');
    ofn->nFileExtension = static_cast<WORD>(dot ? dot - answer.c_str() + 1 : 0);
  }
  return TRUE;
}
std::string onePath(const std::string& path) { return path + '\0'; }
std::string severalFiles(const std::string& folder, const Strings& names) {
  std::string out = folder + '\0';
  for (const std::string& n : names) out += n + '\0';
  return out + '\0';
}

// A drop of files on the frame, as the shell hands its names over.
Strings g_dropped;
UINT WINAPI droppedName(HDROP, UINT index, LPSTR buffer, UINT size) {
  if (index == 0xFFFFFFFF) return static_cast<UINT>(g_dropped.size());
  if (index >= g_dropped.size()) return 0;
  if (!buffer) return static_cast<UINT>(g_dropped[index].size());
  lstrcpynA(buffer, g_dropped[index].c_str(), static_cast<int>(size));
  return static_cast<UINT>(strlen(buffer));
}
void WINAPI dropDone(HDROP) {}

int g_rulesContext;
// Load rules over records "year,member,value", comma-delimited.
void loadRules(DatEditorState* s) {
  datAddFields(s, 3);
  datFieldAt(s, 1)->dataLoadName = datStrDup("Year");
  datFieldAt(s, 2)->dataLoadName = datStrDup("Market");
  datFieldAt(s, 3)->dataField = 1;
}
// Build rules of Market over records "parent,child", comma-delimited.
void buildRules(DatEditorState* s) {
  datAddFields(s, 2);
  for (uint32_t i = 1; i <= 2; ++i) {
    datFieldAt(s, i)->buildType = i == 1 ? 8 : 9;
    datFieldAt(s, i)->buildDimension = datStrDup("Market");
  }
}
// The bytes of comma-delimited rules that shape makes, as the rules editor saves them.
std::string rulesBytes(void (*shape)(DatEditorState*)) {
  char temp[MAX_PATH] = "", file[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  GetTempFileNameA(temp, "rul", 0, file);
  DatEditorState* s = datNewEditorState(&g_rulesContext);
  s->delimiter = ',';
  shape(s);
  datWriteRulesModel(s, file);
  datFreeEditorState(s);
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  DeleteFileA(file);
  return bytes;
}

HWND findChild(unsigned kind) {
  for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    const AdmObjectRecord* r = admGetRecord(w);
    if (r && r->kind == kind && !GetWindow(w, GW_OWNER)) return w;
  }
  return nullptr;
}

bool isObjectDialog(HWND d) { return GetDlgItem(d, IDC_OBJDLG_CLIENTSIDE) != nullptr; }

// The outline update's scan as the client library runs it, noting the error file of each run.
decltype(OutUpdateApi::qORScanObject) g_scan = nullptr;
Strings g_scanErrorFiles;
QORSTS QORAPI notedScan(QORHINST instance, const char* outline, QORHCTX rulesContext, const char* rulesApplication,
                        const char* rulesDatabase, const char* rules, QORHCTX dataContext, uint32_t dataType,
                        const char* dataApplication, const char* dataDatabase, const char* data,
                        QORMBRUNKNOWN** unknowns, const char* errorFile, const char* user, const char* password) {
  g_scanErrorFiles.push_back(errorFile ? errorFile : "");
  return g_scan(instance, outline, rulesContext, rulesApplication, rulesDatabase, rules, dataContext, dataType,
                dataApplication, dataDatabase, data, unknowns, errorFile, user, password);
}

// Whether a folder holds no file (nor folder).
bool emptyFolder(const std::string& folder) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((qortest::LongPathForm(folder) + L"\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    empty = empty && (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0);
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return empty;
}

// Selects the file type of the object dialog whose pattern is pattern.
void chooseType(HWND d, const char* pattern) {
  HWND types = GetDlgItem(d, IDC_OBJDLG_TYPES);
  const LRESULT count = SendMessageA(types, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto data = SendMessageA(types, CB_GETITEMDATA, i, 0);
    if (data && data != CB_ERR && lstrcmpiA(reinterpret_cast<const char*>(data), pattern) == 0) {
      SendMessageA(types, CB_SETCURSEL, i, 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_OBJDLG_TYPES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
      settle();
    }
  }
}

// How the object dialog is answered: the client list with names typed, or the files button.
struct Pick {
  bool fileDialog = false;
  std::string names;    // typed on the client list
  const char* pattern = nullptr;  // the file type chosen first (null: the one preset)
};

class ClientPaths : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    savedRoot_ = getenv("VAREZIVAD") ? getenv("VAREZIVAD") : "";
    LoadLibraryA(GRID_LIBRARY_NAME);
    auto picsInit = reinterpret_cast<BOOL (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("pics32.dll"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    ASSERT_TRUE(picsInit && picsInit());
    auto mlbInit = reinterpret_cast<int (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("QORMBRN.DLL"), "mlbInitialize")));
    ASSERT_TRUE(mlbInit && mlbInit() == 1);
    rulesLib_ = resourcePath("vespane.dll");
    calcLib_ = resourcePath("tormaveld.dll");
    admPlatform().rulesLib = rulesLib_.c_str();
    admPlatform().calcLib = calcLib_.c_str();
    admObjectsApi().GetOpenFileName = answerFileDialog;
    admObjectsApi().GetSaveFileName = answerFileDialog;
    savedReport_ = admReportApi();
    admReportApi().GetSaveFileName = answerFileDialog;
    savedLoad_ = admDataLoadApi();
    admDataLoadApi().DragQueryFile = droppedName;
    admDataLoadApi().DragFinish = dropDone;
    browser_ = logIn();
    ASSERT_NE(nullptr, browser_);
    activate(browser_);
    browse(browser_, "Retail", "Brews");
    const QORHCTX context = admGetServerContext("ALPHA");
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    const std::string file = std::string(temp) + "paths-brews.otl";
    ASSERT_EQ(0, lib().getObject(context, QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews", file.c_str(), 0));
    std::ifstream in(file, std::ios::binary);
    outline_.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA(file.c_str());
    rules_ = rulesBytes(loadRules);
    buildRules_ = rulesBytes(buildRules);
  }

  void TearDown() override {
    useRoot(savedRoot_);
    g_answers.clear();
    for (HWND w = g_hwndMDIClient ? GetWindow(g_hwndMDIClient, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
      SetWindowLongPtrA(w, ADM_WL_FLAGS, 0);
      if (qortest::ClassOf(w) == OUT_MDI_CLASS) outSetModified(w, 0);
      const AdmObjectRecord* r = admGetRecord(w);
      if (r && r->kind == ADM_KIND_RULES) datViewOf(w)->state->modified = 0;
    }
    admReportApi() = savedReport_;
    admDataLoadApi() = savedLoad_;
    outUpdateApi() = outUpdateDefaults();
    ConsoleOnStore::TearDown();
  }

  static void useRoot(const std::string& root) {
    SetEnvironmentVariableA("VAREZIVAD", root.c_str());
    _putenv_s("VAREZIVAD", root.c_str());
  }

  // A place of bytes bytes ending in tail under an installation root of its own, its folders
  // made; the root is what VAREZIVAD names for the client list to find the file there.
  struct Place {
    std::string root, path;
  };
  // A bytes of 0 makes the place as short as it comes.
  Place place(size_t bytes, const std::string& tail) {
    std::string root = root_ + "p" + std::to_string(++places_);
    while (root.size() + 1 + tail.size() < bytes) root += 'r';
    root += "\\";
    Place p{root, root + tail};
    if (bytes) {
      EXPECT_EQ(bytes, p.path.size());
    }
    qortest::MakeFolders(folderOf(p.path));
    return p;
  }
  // A client file of Retail's Brews named name, at bytes bytes, with its content.
  Place clientFile(size_t bytes, const std::string& name, const std::string& content) {
    Place p = place(bytes, "client\\Retail\\Brews\\" + name);
    writeLong(p.path, content);
    return p;
  }
  // A record of a value not loaded before, for the rules (commas) or without them (blanks).
  std::string loadRecord(bool rules = false) {
    const char* gap = rules ? "," : " ";
    return std::string("Qtr2") + gap + "West" + gap + std::to_string(++value_) + "\r\n";
  }
  bool cellLoaded() { return cells().find("Qtr2|West|" + std::to_string(value_) + "|I") != std::string::npos; }
  static std::string cells() { return storeCells("ALPHA", "Retail", "Brews"); }

  // Answers the object dialog d as pick says: the client side, then Retail's Brews and the
  // names typed, or the files button; a dialog that stays open after a refusal is cancelled.
  static void answerObjectDialog(HWND d, const Pick& pick) {
    showNow(d);
    SendDlgItemMessageA(d, IDC_OBJDLG_CLIENTSIDE, BM_CLICK, 0, 0);
    settle();
    if (pick.pattern) chooseType(d, pick.pattern);
    if (pick.fileDialog) {
      press(d, IDC_OBJDLG_BUTTON);
    } else if (choose(d, IDC_OBJDLG_APPLICATION, "Retail") && choose(d, IDC_OBJDLG_DATABASE, "Brews")) {
      SetDlgItemTextA(d, IDC_OBJDLG_NAME, pick.names.c_str());
      press(d, IDOK);
    }
    settle();
    if (IsWindow(d) && IsWindowVisible(d)) press(d, IDCANCEL);
  }

  // Posts command id to the frame and runs the console's loop until the command is done (the
  // loop dispatches it with every dialog it runs before it looks again): every object dialog
  // is answered by pick, every message box noted in boxes and answered (Yes where it asks),
  // and any other dialog handed to other (the watcher hands each dialog over once).
  void command(UINT id, const Pick& pick, Strings& boxes, const std::function<void(HWND)>& other = nullptr) {
    post(g_hwndFrame, WM_COMMAND, id, pick, boxes, other);
  }
  // One watcher answers every dialog of the command, those an answer opens too: its answers
  // run inside each dialog's modal loop, and each queues the next before it acts.
  void post(HWND target, UINT message, WPARAM wp, const Pick& pick, Strings& boxes,
            const std::function<void(HWND)>& other) {
    qortest::DialogWatcher watcher;
    std::function<void(const qortest::SeenDialog&)> handle = [&](const qortest::SeenDialog& d) {
      watcher.Then(handle);
      if (d.messageBox) {
        boxes.push_back(d.text);
        qortest::ClickButton(d.hwnd, GetDlgItem(d.hwnd, IDYES) ? IDYES : IDOK);
        return;
      }
      if (isObjectDialog(d.hwnd)) answerObjectDialog(d.hwnd, pick);
      else if (other) other(d.hwnd);
      else qortest::ClickButton(d.hwnd, IDCANCEL);
    };
    watcher.Then(handle);
    PostMessageA(target, message, wp, 0);
    int drains = 0;
    ConsoleLoop(app_, 30000, [&] { return ++drains > 2; });
  }
  // A click on a dialog's button, and what it does (a click comes as a posted message).
  static void press(HWND d, int id) {
    qortest::ClickButton(d, id);
    settle();
  }
  // Pastes text over the whole of a dialog's limited field, as a user does.
  static void enter(HWND d, int id, const std::string& text) {
    HWND edit = GetDlgItem(d, id);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    qortest::EnterText(edit, text, qortest::TextRoad::PasteMessage);
  }

  // The data-load dialog opened by command (or a drop): how its files are added (Add on the
  // chooser, or none for a drop), then OK when it lists any; the completion's loaded list.
  struct LoadRun {
    Strings listed, loaded;
  };
  void dataLoadDialog(HWND d, LoadRun& run, const std::function<void(HWND)>& fill) {
    showNow(d);
    if (fill) fill(d);
    settle();
    run.listed = items(GetDlgItem(d, IDC_DLOAD_FILES), false);
    press(d, run.listed.empty() ? IDCANCEL : IDOK);
    settle();
    if (IsWindow(d) && IsWindowVisible(d)) press(d, IDCANCEL);
  }
  std::function<void(HWND)> dataLoadAnswers(LoadRun& run, const std::function<void(HWND)>& fill) {
    return [this, &run, fill](HWND d) {
      // The completion dialog's lists share their ids with the data-load dialog's boxes.
      if (GetDlgItem(d, IDC_DLOAD_FILES)) {
        dataLoadDialog(d, run, fill);
      } else if (GetDlgItem(d, IDC_LDCOMPLETE_DONE)) {
        run.loaded = items(GetDlgItem(d, IDC_LDCOMPLETE_DONE), false);
        press(d, IDCANCEL);
      } else {
        press(d, IDCANCEL);
      }
    };
  }
  static void add(HWND d) { press(d, IDC_DLOAD_ADD); }

  // A new editor of kind by the File > New command id, active.
  HWND newEditor(UINT id, unsigned kind) {
    activate(browser_);
    Strings none;
    command(id, Pick{}, none);
    HWND w = findChild(kind);
    EXPECT_NE(nullptr, w);
    return w;
  }

  // Closes every editor, its changes dropped.
  void closeEditors() {
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w;) {
      HWND next = GetWindow(w, GW_HWNDNEXT);
      const AdmObjectRecord* r = admGetRecord(w);
      if (r && r->kind != ADM_KIND_FOLDER && !GetWindow(w, GW_OWNER)) {
        SetWindowLongPtrA(w, ADM_WL_FLAGS, 0);
        if (qortest::ClassOf(w) == OUT_MDI_CLASS) outSetModified(w, 0);
        if (r->kind == ADM_KIND_RULES) datViewOf(w)->state->modified = 0;
        SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
      }
      w = next;
    }
    settle();
  }
  // An outline editor of Retail's Brews, the server's outline, active.
  HWND brewsEditor() {
    closeEditors();
    Place p = clientFile(0, "Brews.otl", outline_);
    useRoot(p.root);
    Strings none;
    command(6, Pick{false, "Brews", "*.otl"}, none);
    useRoot(savedRoot_);
    return findChild(ADM_KIND_OUTLINE);
  }

  // What a field where a client path is typed showed: the text it held before OK; whether the
  // dialog stayed after OK, and then whether the field had the focus with all its text selected.
  struct Typed {
    std::string held;
    bool stayed = false, selected = false;
  };
  // Brings path over the whole of field id of dialog d by road and presses OK; a dialog that
  // stays is cancelled once its field is looked at.
  static void typeAndOk(HWND d, int id, const std::string& path, qortest::TextRoad road, Typed& typed) {
    HWND edit = GetDlgItem(d, id);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    qortest::EnterText(edit, path, road);
    typed.held = qortest::GetText(edit);
    press(d, IDOK);
    typed.stayed = IsWindow(d) && IsWindowVisible(d);
    if (!typed.stayed) return;
    DWORD start = 1, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The end in the edit's own units, characters or bytes.
    const auto whole = static_cast<DWORD>(SendMessageA(edit, EM_LINELENGTH, 0, 0));
    typed.selected = GetFocus() == edit && start == 0 && end == whole;
    press(d, IDCANCEL);
  }

  // The roads of a typed client path: each brings path into its field by road and presses OK,
  // and tells whether the path was taken (the run used it, and wrote its file there).
  // A client report script run from the client browser, to a file named in the output options.
  bool reportOutputTyped(const std::string& path, qortest::TextRoad road, Typed& typed, Strings& boxes) {
    closeEditors();
    Place p = clientFile(0, "Run.rep", "<ROW(\"Year\",\"Market\") \"Qtr1\" \"NR\" !\r\n");
    useRoot(p.root);
    activate(local_);
    admRefreshFolder(local_);
    settle();
    browse(local_, "Retail", "Brews");
    admFolderSelectType(local_, ADM_FOLDER_TYPE_REPORT);
    settle();
    if (!choose(local_, ADM_FOLDER_OBJECTS, "Run", false)) return false;
    post(local_, WM_COMMAND, ADM_FOLDER_RUN, Pick{true, "", nullptr}, boxes, [&](HWND d) {
      showNow(d);
      // The database choice first, then the output options (their ids overlap).
      if (qortest::ClassOf(GetDlgItem(d, IDC_REPOPT_FILENAME)) != "Edit") {
        choose(d, IDC_DBSEL_SERVER, "ALPHA");
        choose(d, IDC_DBSEL_APPLICATION, "Retail");
        choose(d, IDC_DBSEL_DATABASE, "Brews");
        press(d, IDOK);
        return;
      }
      CheckDlgButton(d, IDC_REPOPT_VIEWER, BST_UNCHECKED);
      CheckDlgButton(d, IDC_REPOPT_FILE, BST_CHECKED);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_REPOPT_FILE, BN_CLICKED), 0);
      typeAndOk(d, IDC_REPOPT_FILENAME, path, road, typed);
    });
    useRoot(savedRoot_);
    return exists(path);
  }
  // A data load with rules of a record it loads and one it refuses into the error file.
  bool dataLoadErrorTyped(const std::string& path, qortest::TextRoad road, Typed& typed, Strings& boxes) {
    Place rules = place(0, "rules\\load.rul");
    writeLong(rules.path, rules_);
    Place data = place(0, "data\\one.txt");
    writeLong(data.path, loadRecord(true) + "Qtr1,Nowhere,1\r\n");
    g_answers = {onePath(rules.path), onePath(data.path)};
    activate(browser_);
    command(210, Pick{true, "", nullptr}, boxes, [&](HWND d) {
      // The completion dialog's lists share their ids with the data-load dialog's boxes.
      if (!GetDlgItem(d, IDC_DLOAD_FILES)) {
        press(d, IDCANCEL);
        return;
      }
      showNow(d);
      CheckDlgButton(d, IDC_DLOAD_USE_RULES, BST_CHECKED);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_DLOAD_USE_RULES, BN_CLICKED), 0);
      press(d, IDC_DLOAD_CHOOSE_RULES);
      add(d);
      typeAndOk(d, IDC_DLOAD_ERROR_FILE, path, road, typed);
    });
    return exists(path) && cellLoaded();
  }
  // An outline update of Brews from build rules of Market and a record they build.
  bool outlineUpdateErrorTyped(const std::string& path, qortest::TextRoad road, Typed& typed, Strings& boxes) {
    if (!brewsEditor()) return false;
    Place rules = place(0, "rules\\build.rul");
    writeLong(rules.path, buildRules_);
    Place data = place(0, "data\\build.txt");
    writeLong(data.path, "West,Town" + std::to_string(++value_) + "\r\n");
    g_answers = {onePath(rules.path), onePath(data.path)};
    g_scan = outUpdateDefaults().qORScanObject;
    outUpdateApi().qORScanObject = notedScan;
    g_scanErrorFiles.clear();
    command(OUT_CMD_UPDATE_OUTLINE, Pick{true, "", nullptr}, boxes, [&](HWND d) {
      if (!GetDlgItem(d, OUT_UPD_ERROR_FILE)) {
        press(d, IDCANCEL);
        return;
      }
      showNow(d);
      press(d, OUT_UPD_FIND_RULES);
      press(d, OUT_UPD_FIND_DATA);
      typeAndOk(d, OUT_UPD_ERROR_FILE, path, road, typed);
    });
    outUpdateApi() = outUpdateDefaults();
    return g_scanErrorFiles == Strings{path};
  }

  HWND browser_ = nullptr;
  std::string savedRoot_, rulesLib_, calcLib_, outline_, rules_, buildRules_;
  int places_ = 0, value_ = 20;
  AdmReportApi savedReport_;
  AdmDataLoadApi savedLoad_;
};

}  // namespace

// The table of roads. Each takes a client path of the row's length and tells whether the file
// was taken (loaded, opened, written, associated); at 259 bytes it is, with no message; at
// 260 it is not, and message 533 naming 259 is the one word said.
TEST_F(ClientPaths, EveryRoadTakesAClientPathUpToTheLimitWholeAndRefusesALongerOneWithIt) {
  const Pick listed{false, "one", nullptr}, fileDialog{true, "", nullptr};
  const auto addFiles = [&](HWND d) { add(d); };
  // The data-load dialog on Retail's Brews; fill adds its files, after which it runs.
  auto dataLoad = [&](Strings& boxes, const Pick& pick, const std::function<void(HWND)>& fill) {
    LoadRun run;
    activate(browser_);
    command(210, pick, boxes, dataLoadAnswers(run, fill));
    return run;
  };
  auto outlineEditor = [&](const std::string& path) {
    HWND w = findChild(ADM_KIND_OUTLINE);
    const AdmObjectRecord* r = w ? admGetRecord(w) : nullptr;
    return r && r->fileName && lstrcmpiA(r->fileName, path.c_str()) == 0;
  };
  struct Row {
    const char* what;
    std::function<bool(size_t bytes, Strings& boxes)> road;
  } roads[] = {
      {"data load, the chooser's client list",
       [&](size_t bytes, Strings& boxes) {
         Place p = clientFile(bytes, "one.txt", loadRecord());
         useRoot(p.root);
         LoadRun run = dataLoad(boxes, listed, addFiles);
         return run.listed == Strings{p.path} && run.loaded == Strings{p.path} && cellLoaded();
       }},
      {"data load, the file dialog with one file",
       [&](size_t bytes, Strings& boxes) {
         Place p = place(bytes, "data\\one.txt");
         writeLong(p.path, loadRecord());
         g_answers = {onePath(p.path)};
         LoadRun run = dataLoad(boxes, fileDialog, addFiles);
         return run.listed == Strings{p.path} && run.loaded == Strings{p.path} && cellLoaded();
       }},
      {"data load, the file dialog with several files (a folder, then names)",
       [&](size_t bytes, Strings& boxes) {
         Place p = place(bytes, "data\\one.txt");
         const std::string other = folderOf(p.path) + "\\a.txt";
         writeLong(other, "Qtr1 West 7\r\n");
         writeLong(p.path, loadRecord());
         g_answers = {severalFiles(folderOf(p.path), {"a.txt", "one.txt"})};
         LoadRun run = dataLoad(boxes, fileDialog, addFiles);
         return run.listed == Strings{other, p.path} && run.loaded == Strings{other, p.path} && cellLoaded();
       }},
      {"data load, files dropped on the frame",
       [&](size_t bytes, Strings& boxes) {
         Place p = place(bytes, "data\\one.txt");
         writeLong(p.path, loadRecord());
         g_dropped = {p.path};
         LoadRun run;
         post(g_hwndFrame, WM_DROPFILES, reinterpret_cast<WPARAM>(&g_dropped), fileDialog, boxes,
              dataLoadAnswers(run, nullptr));
         return run.listed == Strings{p.path} && run.loaded == Strings{p.path} && cellLoaded();
       }},
      {"data load, the rules file from the file dialog",
       [&](size_t bytes, Strings& boxes) {
         Place p = place(bytes, "rules\\load.rul");
         writeLong(p.path, rules_);
         Place data = place(0, "data\\one.txt");
         writeLong(data.path, loadRecord(true));
         g_answers = {onePath(p.path), onePath(data.path)};
         std::string shown;
         LoadRun run = dataLoad(boxes, fileDialog, [&](HWND d) {
           CheckDlgButton(d, IDC_DLOAD_USE_RULES, BST_CHECKED);
           SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_DLOAD_USE_RULES, BN_CLICKED), 0);
           press(d, IDC_DLOAD_CHOOSE_RULES);
           shown = qortest::GetText(GetDlgItem(d, IDC_DLOAD_RULES_NAME));
           if (shown.empty()) return;  // nothing to run: the dialog is left
           add(d);
         });
         return shown == p.path && run.loaded == Strings{data.path} && cellLoaded();
       }},
      {"data load, the error file typed",
       [&](size_t bytes, Strings& boxes) {
         Place p = place(bytes, "errors\\load.err");
         Place rules = place(0, "rules\\load.rul");
         writeLong(rules.path, rules_);
         Place data = place(0, "data\\one.txt");
         writeLong(data.path, loadRecord(true) + "Qtr1,Nowhere,1\r\n");
         g_answers = {onePath(rules.path), onePath(data.path)};
         std::string typed;
         dataLoad(boxes, fileDialog, [&](HWND d) {
           CheckDlgButton(d, IDC_DLOAD_USE_RULES, BST_CHECKED);
           SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_DLOAD_USE_RULES, BN_CLICKED), 0);
           press(d, IDC_DLOAD_CHOOSE_RULES);
           enter(d, IDC_DLOAD_ERROR_FILE, p.path);
           typed = qortest::GetText(GetDlgItem(d, IDC_DLOAD_ERROR_FILE));
           if (typed == p.path) add(d);
         });
         return typed == p.path && exists(p.path) && cellLoaded();
       }},
      {"File > Open, the client list",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         Place p = clientFile(bytes, "Brews.otl", outline_);
         useRoot(p.root);
         activate(browser_);
         command(6, Pick{false, "Brews", "*.otl"}, boxes);
         return outlineEditor(p.path);
       }},
      {"File > Open, the file dialog",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         Place p = place(bytes, "outlines\\Brews.otl");
         writeLong(p.path, outline_);
         g_answers = {onePath(p.path)};
         activate(browser_);
         command(6, Pick{true, "", "*.otl"}, boxes);
         return outlineEditor(p.path);
       }},
      {"Save As, the client list",
       [&](size_t bytes, Strings& boxes) {
         if (!brewsEditor()) return false;
         Place p = place(bytes, "client\\Retail\\Brews\\Saved.otl");
         useRoot(p.root);
         command(8, Pick{false, "Saved", nullptr}, boxes);
         return exists(p.path) && outlineEditor(p.path);
       }},
      {"Save As, the file dialog",
       [&](size_t bytes, Strings& boxes) {
         if (!brewsEditor()) return false;
         Place p = place(bytes, "outlines\\Saved.otl");
         g_answers = {onePath(p.path)};
         command(8, fileDialog, boxes);
         return exists(p.path) && outlineEditor(p.path);
       }},
      {"the outline's text export, the file dialog",
       [&](size_t bytes, Strings& boxes) {
         if (!brewsEditor()) return false;
         Place p = place(bytes, "outlines\\Brews.txt");
         g_answers = {onePath(p.path)};
         command(15, fileDialog, boxes);
         return exists(p.path);
       }},
      {"the outline import, the file dialog",
       [&](size_t bytes, Strings& boxes) {
         if (!brewsEditor()) return false;
         Place p = place(bytes, "outlines\\Brews.txt");
         writeLong(p.path, "Year\r\n");
         g_answers = {onePath(p.path)};
         // What the editor is handed: the path the road took.
         static std::string handed;
         handed.clear();
         const auto savedHook = outEntryApi().openObjectFileHook;
         outEntryApi().openObjectFileHook = [](HWND, const char* path) {
           handed = path;
           return 0;
         };
         command(14, Pick{true, "", nullptr}, boxes);
         outEntryApi().openObjectFileHook = savedHook;
         return handed == p.path;
       }},
      {"the rules editor's outline association, the client list",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         HWND editor = newEditor(5, ADM_KIND_RULES);
         Place p = clientFile(bytes, "Brews.otl", outline_);
         useRoot(p.root);
         command(DAT_CMD_ASSOCIATE, Pick{false, "Brews", nullptr}, boxes);
         return editor && datViewOf(editor)->state->outline.root != nullptr;
       }},
      {"the rules editor's outline association, the file dialog",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         HWND editor = newEditor(5, ADM_KIND_RULES);
         Place p = place(bytes, "outlines\\Brews.otl");
         writeLong(p.path, outline_);
         g_answers = {onePath(p.path)};
         command(DAT_CMD_ASSOCIATE, fileDialog, boxes);
         return editor && datViewOf(editor)->state->outline.root != nullptr;
       }},
      {"the rules editor's data file, the file dialog",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         HWND editor = newEditor(5, ADM_KIND_RULES);
         Place p = place(bytes, "data\\one.txt");
         writeLong(p.path, "Qtr1,West,3\r\n");
         g_answers = {onePath(p.path)};
         command(DAT_CMD_OPENDATA, fileDialog, boxes);
         const DatEditorState* s = editor ? datViewOf(editor)->state : nullptr;
         return s && p.path == s->sourceFile && s->sampleCount > 0;
       }},
      {"the rules editor's data file, the client list",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         HWND editor = newEditor(5, ADM_KIND_RULES);
         Place p = clientFile(bytes, "one.txt", "Qtr1,West,3\r\n");
         useRoot(p.root);
         command(DAT_CMD_OPENDATA, Pick{false, "one", "*.txt"}, boxes);
         const DatEditorState* s = editor ? datViewOf(editor)->state : nullptr;
         return s && p.path == s->sourceFile && s->sampleCount > 0;
       }},
      {"the calc editor's outline, the client list",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         HWND editor = newEditor(3, ADM_KIND_CALC);
         Place p = clientFile(bytes, "Brews.otl", outline_);
         useRoot(p.root);
         command(CLB_CMD_OUTLINE, Pick{false, "Brews", nullptr}, boxes);
         return editor && clbEditorState(editor)->outlineRoot != nullptr;
       }},
      {"the outline update's data file, the file dialog",
       [&](size_t bytes, Strings& boxes) {
         if (!brewsEditor()) return false;
         Place data = place(bytes, "data\\one.txt");
         writeLong(data.path, "Qtr1,West,3\r\n");
         g_answers = {onePath(data.path)};
         std::string shown;
         command(OUT_CMD_UPDATE_OUTLINE, fileDialog, boxes, [&](HWND d) {
           showNow(d);
           press(d, OUT_UPD_FIND_DATA);
           shown = qortest::GetText(GetDlgItem(d, OUT_UPD_DATA_NAME));
           press(d, IDCANCEL);
         });
         return shown == data.path;
       }},
      {"the outline update's error file, typed",
       [&](size_t bytes, Strings& boxes) {
         Typed typed;
         return outlineUpdateErrorTyped(place(bytes, "errors\\build.err").path, qortest::TextRoad::PasteMessage,
                                        typed, boxes);
       }},
      {"a report's output file, from the file dialog",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         newEditor(4, ADM_KIND_REPORT);
         Place p = place(bytes, "reports\\browsed.txt");
         g_answers = {onePath(p.path)};
         std::string shown;
         command(IDM_REPORT_OPTIONS, fileDialog, boxes, [&](HWND d) {
           showNow(d);
           CheckDlgButton(d, IDC_REPOPT_FILE, BST_CHECKED);
           SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_REPOPT_FILE, BN_CLICKED), 0);
           press(d, IDC_REPOPT_BROWSE);
           shown = qortest::GetText(GetDlgItem(d, IDC_REPOPT_FILENAME));
           press(d, IDCANCEL);
         });
         return shown == p.path;
       }},
      {"a report's output file, typed",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         HWND editor = newEditor(4, ADM_KIND_REPORT);
         Place p = place(bytes, "reports\\typed.txt");
         command(IDM_REPORT_OPTIONS, fileDialog, boxes, [&](HWND d) {
           showNow(d);
           CheckDlgButton(d, IDC_REPOPT_FILE, BST_CHECKED);
           SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_REPOPT_FILE, BN_CLICKED), 0);
           enter(d, IDC_REPOPT_FILENAME, p.path);
           if (qortest::GetText(GetDlgItem(d, IDC_REPOPT_FILENAME)) == p.path) press(d, IDOK);
           settle();
           if (IsWindow(d) && IsWindowVisible(d)) press(d, IDCANCEL);
         });
         RepEditorState* state = editor ? admReportState(editor) : nullptr;
         return state && p.path == state->options.fileName;
       }},
      {"a client report script run from the client browser",
       [&](size_t bytes, Strings& boxes) {
         closeEditors();
         Place p = clientFile(bytes, "Run.rep", "<ROW(\"Year\",\"Market\") \"Qtr1\" \"NR\" !\r\n");
         const std::string output = place(0, "reports\\run.txt").path;
         useRoot(p.root);
         activate(local_);
         admRefreshFolder(local_);
         settle();
         browse(local_, "Retail", "Brews");
         admFolderSelectType(local_, ADM_FOLDER_TYPE_REPORT);
         settle();
         if (!choose(local_, ADM_FOLDER_OBJECTS, "Run", false)) return false;
         post(local_, WM_COMMAND, ADM_FOLDER_RUN, fileDialog, boxes, [&](HWND d) {
           showNow(d);
           // The database choice first, then the output options (their ids overlap).
           if (qortest::ClassOf(GetDlgItem(d, IDC_REPOPT_FILENAME)) != "Edit") {
             choose(d, IDC_DBSEL_SERVER, "ALPHA");
             choose(d, IDC_DBSEL_APPLICATION, "Retail");
             choose(d, IDC_DBSEL_DATABASE, "Brews");
           } else {
             CheckDlgButton(d, IDC_REPOPT_VIEWER, BST_UNCHECKED);
             CheckDlgButton(d, IDC_REPOPT_FILE, BST_CHECKED);
             SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_REPOPT_FILE, BN_CLICKED), 0);
             SetDlgItemTextA(d, IDC_REPOPT_FILENAME, output.c_str());
           }
           press(d, IDOK);
         });
         return exists(output);
       }},
  };
  for (const Row& r : roads) {
    for (size_t bytes : {size_t{ADM_CLIENT_PATH_MAX}, size_t{ADM_CLIENT_PATH_MAX} + 1}) {
      SCOPED_TRACE(std::string(r.what) + ", " + std::to_string(bytes) + " bytes");
      Strings boxes;
      const bool taken = r.road(bytes, boxes);
      useRoot(savedRoot_);
      g_answers.clear();
      if (bytes <= ADM_CLIENT_PATH_MAX) {
        EXPECT_TRUE(taken);
        EXPECT_EQ(Strings{}, boxes);
      } else {
        EXPECT_FALSE(taken);
        EXPECT_EQ(Strings{clientPathTooLong()}, boxes);
      }
    }
  }
}

// Every field where a client path is typed, through the console's own loop: the path typed or
// pasted stays whole in the field, also where a double-byte character ends it; on OK one of up
// to 259 bytes is taken whole and used (its run writes there), one of 260 is refused with
// message 533 naming 259, the field keeps the focus with its text selected, nothing runs, and
// no file is written, neither at the path nor cut short of it.
TEST_F(ClientPaths, TypedClientPathsAreHeldWholeTakenUpToTheLimitAndRefusedPastItAtOk) {
  using qortest::TextRoad;
  const struct {
    const char* what;
    std::function<bool(const std::string&, TextRoad, Typed&, Strings&)> road;
  } fields[] = {
      {"a report's output file, run from the client browser",
       [this](const std::string& path, TextRoad road, Typed& typed, Strings& boxes) {
         return reportOutputTyped(path, road, typed, boxes);
       }},
      {"the data load's error file",
       [this](const std::string& path, TextRoad road, Typed& typed, Strings& boxes) {
         return dataLoadErrorTyped(path, road, typed, boxes);
       }},
      {"the outline update's error file",
       [this](const std::string& path, TextRoad road, Typed& typed, Strings& boxes) {
         return outlineUpdateErrorTyped(path, road, typed, boxes);
       }},
  };
  const struct {
    size_t bytes;
    const char* tail;
    TextRoad road;
    const char* note;
  } paths[] = {
      {258, "out\\typed.txt", TextRoad::Typed, ""},
      {259, "out\\typed.txt", TextRoad::Typed, ""},
      {260, "out\\typed.txt", TextRoad::Typed, ""},
      {260, "out\\typed.txt", TextRoad::PasteMessage, ""},
      // 表 (its trail byte "\") last: on bytes 258 and 259, then on 259 and 260.
      {259, "out\\\x95\x5C", TextRoad::Typed, ", a double-byte character last"},
      {260, "out\\\x95\x5C", TextRoad::Typed, ", a double-byte character last"},
  };
  for (const auto& f : fields) {
    for (const auto& p : paths) {
      SCOPED_TRACE(std::string(f.what) + ", " + std::to_string(p.bytes) + " bytes " + qortest::TextRoadName(p.road) +
                   p.note);
      const std::string path = place(p.bytes, p.tail).path;
      Typed typed;
      Strings boxes;
      const bool taken = f.road(path, p.road, typed, boxes);
      useRoot(savedRoot_);
      g_answers.clear();
      EXPECT_EQ(path, typed.held) << "held whole";
      if (p.bytes <= ADM_CLIENT_PATH_MAX) {
        EXPECT_TRUE(taken);
        EXPECT_FALSE(typed.stayed);
        EXPECT_EQ(boxes.end(), std::find(boxes.begin(), boxes.end(), clientPathTooLong()));
      } else {
        EXPECT_FALSE(taken);
        EXPECT_EQ(Strings{clientPathTooLong()}, boxes);
        EXPECT_TRUE(typed.stayed && typed.selected) << "the field keeps the focus, its text selected";
        EXPECT_TRUE(emptyFolder(folderOf(path))) << "no file written";
      }
    }
  }
}
