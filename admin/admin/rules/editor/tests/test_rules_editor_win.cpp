// The rules editor window in the running console: opening new and existing rules files,
// layout, toolbar, menu help, closing and saving, the commands of its menu and the SQL
// database chooser, driven through real windows on the embedded server.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_text.h"
#include "dat_fielddlg.h"
#include "dat_window.h"
#include "morvath_editor_ids.h"
#include "objects_fixture.h"
#include "out_load_win.h"
#include "pics32.h"
#include "rules_fixture.h"
#include "ss32d25.h"
#include "vespane_ids.h"

namespace {

using namespace objtest;

// The tests lean on the differences in this store. Brews and Other have outlines with different
// dimensions, so a replaced association shows. Empty has no database, which the chooser's OK must
// refuse. Zeta has one, Z1, so choosing it fills the database list with a known entry. BETA is
// there for a second log-in. The string is raw, so each \n in the object line reaches the fixture
// reader as a backslash and an n.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Other
app Empty
app Zeta
db Zeta Z1
object Retail Brews 0x800 sales Prod	Mkt	Sales\nGEN2,Product	LEVEL0,Market	\nyuzu	east	100\ncolb	west	200\ncolc	north	300\n
outline Retail Brews Brews
  dim Product standard sparse
  .Yuzu
  dim Market standard sparse
  .East
end
outline Retail Other Other
  dim Year standard sparse
  .Jan
  dim Scenario standard sparse
  .Actual
  dim Region standard sparse
end
server BETA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
)";

// Finds a grid export by ordinal in the module already loaded: GetModuleHandleA loads nothing, so
// the LoadLibraryA in SetUp must have run first. Nothing checks Fn against the export, so the type
// and the ordinal have to be paired correctly at each use.
template <typename Fn>
Fn gridCall(int ordinal) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(GRID_LIBRARY_NAME), MAKEINTRESOURCEA(ordinal))));
}

// Counts the calls made through the window table's beep entry. SetUp sets it to zero, so a test
// can compare it with an absolute number.
int g_beeps = 0;
void countBeep() { ++g_beeps; }

// The dialogs the commands start, by template name, with an answer per name.
struct DialogScript {
  // Grows in call order until a test clears it. Tests that loop over rows clear it at the start of
  // each row, so that one row's dialogs are not compared with the next row's.
  std::vector<std::string> names;
  // Gets the template name, the owner and the dialog parameter; its result is handed back as the
  // dialog's result. While it is empty, the real dialog runs.
  std::function<INT_PTR(const std::string&, HWND, LPARAM)> answer;
};
// scriptedDialog is installed as a plain function and has no object to work on, so it reaches the
// running test's script through this pointer. SetUp sets it and TearDown clears it; scriptedDialog
// dereferences it without a check.
DialogScript* g_script = nullptr;

// Records the name before answering, so a test sees that a dialog was asked for even when no
// window was created. An answer that wants to act like the real dialog must also write the editor
// state that the dialog would have written.
INT_PTR scriptedDialog(HMODULE strings, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  g_script->names.push_back(name);
  if (g_script->answer) return g_script->answer(name, owner, param);
  return DialogBoxParamA(strings, name, owner, proc, param);
}

// The outline the association's selection hands over: a server outline copied to a file.
std::string g_outlineToPick;
// Remembers the local copy made by pickOutline, so that TearDown can delete it after the editors
// are closed.
std::string g_pickedPath;
// Takes the place of the outline selection. An empty g_outlineToPick returns 1, which the
// association test uses as a cancel; a failed copy returns 6; success returns 0 with the path and
// the server names filled in.
int pickOutline(void*, HWND, char* path, int* temporary, int* onServer, ObjectSelection* preset) {
  if (g_outlineToPick.empty()) return 1;
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  g_pickedPath = std::string(dir) + "rulesotl.otl";
  // Needs a session on ALPHA, so a test that sets g_outlineToPick calls logIn() first.
  QORHCTX context = admGetServerContext("ALPHA");
  // One name serves as both database and outline object, always in Retail. That is why the fixture
  // gives each of the two outlines the name of its database: "Brews" fetches Retail/Brews/Brews.
  if (QorGetObject(context, QOR_OBJ_OUTLINE, "Retail", g_outlineToPick.c_str(), g_outlineToPick.c_str(),
                   g_pickedPath.c_str(), 0) != 0)
    return 6;
  // The path names the local copy while preset names the server object it came from. The editor
  // reads the outline from the first, and the tests expect the names in the second to be stored in
  // the rules file.
  strcpy(path, g_pickedPath.c_str());
  *temporary = 0;
  *onServer = 0;
  strcpy(preset->server, "ALPHA");
  strcpy(preset->application, "Retail");
  strcpy(preset->database, g_outlineToPick.c_str());
  strcpy(preset->object, g_outlineToPick.c_str());
  return 0;
}

// The Windows file dialog behind the object dialog's files button: it answers one path.
std::string g_fileToPick;
// Fills the structure as the Windows dialog does after a choice. It answers FALSE when no file is
// set, or when the path with its terminator would not fit in nMaxFile characters.
BOOL WINAPI pickFile(OPENFILENAMEA* ofn) {
  if (g_fileToPick.empty() || g_fileToPick.size() >= ofn->nMaxFile) return FALSE;
  memcpy(ofn->lpstrFile, g_fileToPick.c_str(), g_fileToPick.size() + 1);
  const char* last = admTextFindLastChar(g_fileToPick.c_str(), "\\");
  // Both offsets count characters from the start of the path. For C:\a\records.txt the last
  // backslash is at 4, so the file name starts at 5; the dot is at 12, so the extension starts at
  // 13.
  ofn->nFileOffset = static_cast<WORD>(last ? last - g_fileToPick.c_str() + 1 : 0);
  // The search starts at the file name, so a dot in a folder name is not taken for an extension.
  // With no dot the extension offset is 0.
  const char* dot = strrchr(g_fileToPick.c_str() + ofn->nFileOffset, '.');
  ofn->nFileExtension = static_cast<WORD>(dot ? dot - g_fileToPick.c_str() + 1 : 0);
  return TRUE;
}

// Runs each test in the console with the beep, the dialog runner and the outline selection
// replaced by the functions above. The originals are saved in SetUp and put back in TearDown, and
// editors opened through open() are remembered so that they can be closed without questions.
class RulesEditorWin : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // Loaded before any editor opens, because gridCall looks the module up without loading it.
    LoadLibraryA(GRID_LIBRARY_NAME);
    auto picsInit = reinterpret_cast<BOOL (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("pics32.dll"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    ASSERT_TRUE(picsInit && picsInit());
    rulesLib_ = resourcePath("vespane.dll");
    admPlatform().rulesLib = rulesLib_.c_str();
    // The test's own hold on the library, used to read its strings and to create the database
    // chooser. It also keeps the library loaded when no editor is open, which the failed-open test
    // has to undo.
    strings_ = LoadLibraryA(rulesLib_.c_str());
    // The whole table is copied before two of its entries are replaced, so TearDown can restore it
    // in one assignment.
    saved_ = datWindowApi();
    datWindowApi().beep = countBeep;
    datWindowApi().runDialog = scriptedDialog;
    g_script = &script_;
    g_beeps = 0;
    savedPick_ = g_outSelectOutlineFile;
    g_outSelectOutlineFile = pickOutline;
    g_outlineToPick.clear();
    // g_traced is a static member, so the hook can append to it without capturing the fixture.
    admSetTraceHook([](const char* line) { g_traced.push_back(line); });
    g_traced.clear();
  }

  // The order matters: editors are closed while the replaced hooks and the script are still in
  // place, and only then are the hooks put back, the copied outline deleted and the library
  // released.
  void TearDown() override {
    // The list can hold windows that a test has closed itself; IsWindow skips those.
    for (HWND w : opened_)
      if (IsWindow(w)) {
        // Both marks of a change are cleared, the window's flag and the state's modified field.
        // Otherwise WM_CLOSE would ask whether to save, and no one would be there to answer.
        SetWindowLongPtrA(w, ADM_WL_FLAGS, 0);
        if (DatEditorView* v = datViewOf(w)) v->state->modified = 0;
        SendMessageA(w, WM_CLOSE, 0, 0);
      }
    settle();
    datWindowApi() = saved_;
    g_script = nullptr;
    g_outSelectOutlineFile = savedPick_;
    if (!g_pickedPath.empty()) DeleteFileA(g_pickedPath.c_str());
    FreeLibrary(strings_);
    // A test that stopped early may have left a failing allocation armed. Zero switches it off
    // before the base class cleans up.
    datTestFailAllocation(0);
    datTestFailReallocation(0);
    ConsoleOnStore::TearDown();
  }

  // Builds the heap record that datOpenEditor takes. An empty fileName becomes null, which opens a
  // new rules file. The application and database arguments count only with onServer; a client
  // record keeps its names empty from the memset. No test frees the record after passing it on,
  // not even when the open fails.
  static AdmObjectRecord* newRecord(const std::string& fileName, bool onServer = false,
                                    const char* application = "Retail", const char* database = "Brews") {
    auto* r = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_RULES;
    r->onServer = onServer ? 1 : 0;
    if (onServer) {
      strcpy(r->server, "ALPHA");
      strcpy(r->application, application);
      strcpy(r->database, database);
      strcpy(r->object, "rules");
    }
    r->fileName = fileName.empty() ? nullptr : memStrDup(fileName.c_str(), __FILE__, __LINE__);
    return r;
  }

  // Opens through the public entry point and remembers the window for TearDown. It clears *out
  // first, so a test that must see datOpenEditor clear the handle itself has to call that function
  // directly.
  int open(AdmObjectRecord* record, HWND* out) {
    *out = nullptr;
    int status = datOpenEditor(g_hwndMDIClient, record, out);
    if (*out) opened_.push_back(*out);
    settle();
    return status;
  }

  // Uses EXPECT, because a function that returns a value cannot use ASSERT. It can therefore
  // return null, and callers check the handle before they touch the view.
  HWND openNew(bool onServer = false, const char* application = "Retail", const char* database = "Brews") {
    HWND editor = nullptr;
    EXPECT_EQ(0, open(newRecord("", onServer, application, database), &editor));
    return editor;
  }

  // Valid only while the window exists and has a view, since the pointer is followed unchecked.
  // Check IsWindow first after anything that may have closed the editor.
  DatEditorView& view(HWND editor) { return *datViewOf(editor); }
  DatEditorState* state(HWND editor) { return datViewOf(editor)->state; }

  // Reads the expected text from the library itself, so comparisons do not depend on its language.
  // An id that is not there gives an empty string, because the buffer starts out empty.
  std::string vespane(int id) {
    char text[256] = "";
    LoadStringA(strings_, static_cast<UINT>(id), text, sizeof text);
    return text;
  }
  std::string status() { return qortest::GetText(GetDlgItem(g_hwndFrame, 101)); }
  // Columns count from 1. Row 0 holds the headings and sample record n is on row n, so
  // cell(editor, 1, 50) is the first field of the fiftieth record.
  std::string cell(HWND editor, int column, int row) {
    char text[512] = "";
    gridCall<GridGetCellTextFn>(GRID_ORD_GETCELLTEXT)(view(editor).grid, column, row, text);
    return text;
  }
  double width(HWND editor, int column) {
    // Starts at -1 so that a call that writes nothing cannot be mistaken for a hidden column,
    // whose width is 0.
    double w = -1;
    gridCall<GridGetWidthCharsFn>(GRID_ORD_GETCOLUMNWIDTH_CHARS)(view(editor).grid, column, &w);
    return w;
  }
  int columns(HWND editor) { return gridCall<GridGetCountFn>(GRID_ORD_GETCOLUMNCOUNT)(view(editor).grid); }
  // The id must be in the menu. GetMenuState answers a missing item with all bits set, so
  // MF_CHECKED and MF_GRAYED would both seem to be there.
  UINT menuState(HWND editor, UINT id) { return GetMenuState(view(editor).menu, id, MF_BYCOMMAND); }
  std::string menuText(HWND editor, UINT id) {
    char text[64] = "";
    GetMenuStringA(view(editor).menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  RECT childRect(HWND editor, int id) {
    RECT r = {};
    HWND c = GetDlgItem(editor, id);
    GetWindowRect(c, &r);
    // A RECT is laid out as two points, so mapping 2 points converts both corners from screen to
    // editor client coordinates.
    MapWindowPoints(nullptr, editor, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Walks the MDI client's children and counts by class name, so it also finds a window that
  // datOpenEditor created but did not report.
  int editorsOpen() {
    int n = 0;
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == kDatEditorClass) ++n;
    return n;
  }
  std::string writeLocal(const char* name, const std::string& bytes) {
    std::string path = root_ + "client\\" + name;
    // Binary mode keeps the bytes as given; text mode would turn the \n of each \r\n in the test
    // data into another \r\n. An existing file of that name is replaced.
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
  }
  // A rules file written from a state the caller shapes.
  template <typename Shape>
  std::string writeRules(const char* name, Shape shape) {
    std::string path = root_ + "client\\" + name;
    // The state starts with its defaults, so shape needs to set just the fields its test is about.
    // The local context is an integer handle and goes through uintptr_t to become the pointer the
    // function takes.
    DatEditorState* s = datNewEditorState(reinterpret_cast<void*>(static_cast<uintptr_t>(g_hLocalContext)));
    shape(s);
    EXPECT_EQ(0, datWriteRulesModel(s, path.c_str()));
    datFreeEditorState(s);
    return path;
  }

  // Posts command id to the frame, as its menu does, and runs the console's loop until it is
  // done: each message box is answered with answer, any other dialog handed to dialog (else
  // cancelled). The captions of the message boxes seen.
  Strings throughConsole(UINT id, int answer = IDCANCEL, const std::function<void(HWND)>& dialog = nullptr) {
    qortest::DialogWatcher watch;
    std::function<void(const qortest::SeenDialog&)> handle = [&](const qortest::SeenDialog& d) {
      // Armed again before the button is pressed, because the press may bring up the next dialog
      // at once. handle is a named std::function so that it can pass itself on; it and watch both
      // live until the loop below has ended.
      watch.Then(handle);
      if (d.messageBox) qortest::ClickButton(d.hwnd, answer);
      else if (dialog) dialog(d.hwnd);
      else qortest::ClickButton(d.hwnd, IDCANCEL);
    };
    watch.Then(handle);
    // Posted rather than sent, so the command starts inside ConsoleLoop and is dispatched as a
    // menu choice would be.
    PostMessageA(g_hwndFrame, WM_COMMAND, id, 0);
    int drains = 0;
    // The condition turns true on its third call, which gives messages posted by the command
    // further passes before the loop ends.
    ConsoleLoop(app_, 10000, [&] { return ++drains > 2; });
    Strings captions;
    for (const qortest::SeenDialog& d : watch.Seen())
      if (d.messageBox) captions.push_back(d.caption);
    // Dialogs that are not message boxes are answered but left out, so an empty result means that
    // nothing was asked, not that no dialog appeared.
    return captions;
  }
  // The rules file at path read back.
  DatEditorState* readBack(const std::string& path) {
    // The caller owns the returned state and releases it with datFreeEditorState. A failed read is
    // reported here, but the state is returned all the same.
    DatEditorState* read = datNewEditorState(reinterpret_cast<void*>(static_cast<uintptr_t>(g_hLocalContext)));
    EXPECT_EQ(datReadRulesFile(read, path.c_str()), 0);
    return read;
  }

  static std::vector<std::string> g_traced;
  HMODULE strings_ = nullptr;
  std::string rulesLib_;
  DatWindowApi saved_{};
  DialogScript script_;
  OutSelectOutlineFileFn savedPick_ = nullptr;
  std::vector<HWND> opened_;
};
std::vector<std::string> RulesEditorWin::g_traced;

// ---- opening, layout, toolbar, menu help --------------------------------------------------

TEST_F(RulesEditorWin, NewRulesFileOpensWithItsDefaults) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(qortest::ClassOf(editor), kDatEditorClass);
  EXPECT_EQ(qortest::ClassOf(GetDlgItem(editor, kDatToolbarId)), kDatToolbarClass);
  EXPECT_EQ(qortest::ClassOf(GetDlgItem(editor, kDatPaneId)), PICS_VIEWTEXT_CLASS);
  EXPECT_EQ(qortest::ClassOf(GetDlgItem(editor, kDatGridId)), GRID_CLASS_NAME);
  EXPECT_TRUE(IsWindowVisible(view(editor).grid));
  EXPECT_EQ(columns(editor), 20);
  // The first, a middle and the last of the twenty columns.
  for (int c : {1, 10, 20}) EXPECT_EQ(width(editor, c), 12.0) << c;
  std::string title = qortest::GetText(editor), prefix = vespane(IDS_DAT_TITLE);
  EXPECT_EQ(title.rfind(prefix, 0), 0u) << title;
  // The title must go on after the prefix, so a bare prefix fails.
  EXPECT_GT(title.size(), prefix.size());
  // The view and display items are checked as the state says; nothing to undo yet.
  for (UINT id : {DAT_CMD_DATALOADVIEW, DAT_CMD_TOOLBAR, DAT_CMD_SOURCETEXT, DAT_CMD_GRIDOPTION, DAT_CMD_SHOWIGNORED})
    EXPECT_TRUE(menuState(editor, id) & MF_CHECKED) << id;
  EXPECT_FALSE(menuState(editor, DAT_CMD_DIMBUILDVIEW) & MF_CHECKED);
  EXPECT_TRUE(menuState(editor, DAT_CMD_UNDO) & MF_GRAYED);
  EXPECT_EQ(menuText(editor, DAT_CMD_UNDO), vespane(IDS_DAT_UNDO_NOTHING));
  // Eighteen buttons of 24 x 24 at y 3, in the order and places of the table.
  HWND toolbar = GetDlgItem(editor, kDatToolbarId);
  int n = 0;
  // GetWindow walks the children in z-order, so this also checks that the order of the windows
  // matches the order of the table.
  for (HWND b = GetWindow(toolbar, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT), ++n) {
    RECT r;
    GetWindowRect(b, &r);
    MapWindowPoints(nullptr, toolbar, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(GetDlgCtrlID(b), kDatToolButtons[n].id);
    EXPECT_EQ(r.left, kDatToolButtons[n].x);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right - r.left, 24);
    EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  }
  // Checked after the loop, because the loop would pass just as well over too few buttons.
  EXPECT_EQ(n, 18);
  // The console sees the editor's menu and its record.
  HMENU menu = nullptr;
  datGetEditorMenu(editor, &menu);
  EXPECT_EQ(menu, view(editor).menu);
  EXPECT_EQ(datGetMenu(editor, nullptr), 5);
  EXPECT_EQ(admGetRecord(editor)->kind, static_cast<unsigned>(ADM_KIND_RULES));
}

// Compares the three child windows with sizes worked out from the client area, for each
// combination of toolbar and source pane and on returning to the first.
TEST_F(RulesEditorWin, LayoutFollowsTheToolbarAndTheSourcePane) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  SetWindowPos(editor, nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_NOMOVE);
  settle();
  RECT client;
  GetClientRect(editor, &client);
  const int w = client.right, h = client.bottom;
  // Each row differs from the one before in a single setting, so a wrong layout points to one
  // toggle.
  struct Row {
    bool toolbar, source;
  } rows[] = {{true, true}, {true, false}, {false, false}, {false, true}, {true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.toolbar) + std::to_string(r.source));
    // The command flips the setting, so it is sent only when the menu check differs from what the
    // row wants.
    if (bool(menuState(editor, DAT_CMD_TOOLBAR) & MF_CHECKED) != r.toolbar)
      qortest::SendCommand(editor, DAT_CMD_TOOLBAR);
    if (bool(menuState(editor, DAT_CMD_SOURCETEXT) & MF_CHECKED) != r.source)
      qortest::SendCommand(editor, DAT_CMD_SOURCETEXT);
    EXPECT_EQ(state(editor)->showToolbar, r.toolbar ? 1u : 0u);
    EXPECT_EQ(state(editor)->showSourceText, r.source ? 1u : 0u);
    // The toolbar takes 32 pixels and the source pane half of the rest, rounded down. With h = 301
    // and both shown, half is (301 - 32) / 2 = 134, so the pane runs from 32 to 166 and the grid
    // from 166 to 301, taking the odd pixel. With both hidden the grid fills the window.
    int t = r.toolbar ? 32 : 0, half = (h - t) / 2, s = r.source ? half : 0;
    RECT bar = childRect(editor, kDatToolbarId), pane = childRect(editor, kDatPaneId),
         grid = childRect(editor, kDatGridId);
    EXPECT_EQ(bar.bottom - bar.top, t);
    EXPECT_EQ(bar.right - bar.left, w);
    EXPECT_EQ(pane.top, t);
    EXPECT_EQ(pane.bottom - pane.top, s);
    EXPECT_EQ(grid.top, t + s);
    EXPECT_EQ(grid.bottom, h);
  }
}

// A button press reaches the toolbar as BN_CLICKED. The test follows it three ways: a grey command
// that ends in a beep, enabled ones that ask for an editor dialog, and two that the console's
// frame handles.
TEST_F(RulesEditorWin, ToolbarPostsEnabledCommandsAndBeepsAtGreyOnes) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  HWND toolbar = GetDlgItem(editor, kDatToolbarId);
  // A grey command (nothing to undo) beeps and posts nothing.
  SendMessageA(toolbar, WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), 0);
  settle();
  EXPECT_EQ(g_beeps, 1);
  // Enabled commands go to the editor: the settings dialogs are asked for.
  struct Row {
    int button;
    const char* dialog;
  } rows[] = {{113, "DAT_OPTGLOBAL_DLG"}, {114, "DAT_OUTUPDATE"}, {112, "DAT_FILEATTR_DLG"}};
  // Answers at once with 2, so no dialog window opens and only the name that was asked for is
  // checked.
  script_.answer = [](const std::string&, HWND, LPARAM) -> INT_PTR { return 2; };
  for (const Row& r : rows) {
    script_.names.clear();
    SendMessageA(toolbar, WM_COMMAND, MAKEWPARAM(r.button, BN_CLICKED), 0);
    settle();
    EXPECT_EQ(script_.names, Strings{r.dialog}) << r.button;
  }
  // Still the one beep from the grey command; the enabled buttons added none.
  EXPECT_EQ(g_beeps, 1);
  // Open and save go to the console's frame.
  g_traced.clear();
  {
    qortest::DialogWatcher watch;  // cancels the console's dialogs
    SendMessageA(toolbar, WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), 0);
    settle();
    SendMessageA(toolbar, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0);
    settle();
  }
  Strings frame;
  // The trace holds other lines as well, so only those that start with the two frame commands are
  // kept, in the order they came.
  for (const std::string& line : g_traced)
    if (line.rfind("admOpenCommand", 0) == 0 || line.rfind("admSaveDocument", 0) == 0) frame.push_back(line);
  EXPECT_EQ(frame, (Strings{"admOpenCommand 1", "admSaveDocument 0"}));
  EXPECT_EQ(g_beeps, 1);
}

// The colour of a toolbar button's top-left edge as the toolbar draws it.
COLORREF edgeOf(HWND toolbar, int id) {
  HWND button = GetDlgItem(toolbar, id);
  HDC screen = GetDC(toolbar);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC: a new memory DC holds a one-pixel monochrome bitmap, and a bitmap
  // compatible with that would lose the colours being compared.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 24, 24);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(id);
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = button;
  item.hDC = dc;
  item.rcItem = {0, 0, 24, 24};
  // Sends the toolbar the message a button's owner gets from Windows, but with the memory DC in
  // it. The result does not depend on the window being uncovered or already painted.
  SendMessageA(toolbar, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
  // One pixel in from the left and halfway down the 24-pixel button, where the left edge is drawn.
  COLORREF colour = GetPixel(dc, 1, 12);
  // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap that
  // is still selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(toolbar, screen);
  return colour;
}

// The two view buttons act as a pair: after each click the state, the two menu checks and the
// drawn edges must agree. Button 116 is clicked twice in a row to show that a second click keeps
// the view instead of flipping it back.
TEST_F(RulesEditorWin, ViewButtonsShowTheViewAndSwitchIt) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  HWND toolbar = GetDlgItem(editor, kDatToolbarId);
  const COLORREF raised = RGB(255, 255, 255), pressed = GetSysColor(COLOR_BTNSHADOW);
  struct Row {
    int click;  // 0: none
    uint32_t dataLoad;
    COLORREF load, build;
  } rows[] = {{0, 1, pressed, raised}, {116, 0, raised, pressed}, {116, 0, raised, pressed}, {115, 1, pressed, raised}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.click);
    if (r.click) SendMessageA(toolbar, WM_COMMAND, MAKEWPARAM(r.click, BN_CLICKED), 0);
    settle();
    EXPECT_EQ(state(editor)->dataLoadView, r.dataLoad);
    EXPECT_EQ(bool(menuState(editor, DAT_CMD_DATALOADVIEW) & MF_CHECKED), r.dataLoad == 1);
    EXPECT_EQ(bool(menuState(editor, DAT_CMD_DIMBUILDVIEW) & MF_CHECKED), r.dataLoad == 0);
    EXPECT_EQ(edgeOf(toolbar, 115), r.load);
    EXPECT_EQ(edgeOf(toolbar, 116), r.build);
    // A button outside the pair stays raised in every row, which shows that the pressed look
    // belongs to the view and not to the drawing call.
    EXPECT_EQ(edgeOf(toolbar, 117), raised);
  }
  EXPECT_EQ(g_beeps, 0);
}

// Sends WM_MENUSELECT as Windows does while a menu is browsed and reads the frame's status line.
// Pop-ups are identified by position, and a maximised MDI child puts its system menu in front, so
// positions move up by one: 3 when maximised must give the help that 2 gives otherwise, and 6 that
// of 5.
TEST_F(RulesEditorWin, MenuHelpNamesItemsAndTheEditorsPopups) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  HMENU menu = view(editor).menu;
  struct Row {
    UINT item, flags;
    bool ownMenu, maximised;
    int string;  // 0: empty
  } rows[] = {
      {DAT_CMD_SPLIT, MF_STRING, true, false, 42},      {DAT_CMD_UNDO, MF_STRING, true, false, 41},
      {DAT_CMD_OPENSQL, MF_STRING, true, false, 134},   {DAT_CMD_SHOWIGNORED, MF_STRING, true, false, 136},
      {999, MF_STRING, true, false, 0},                 {2, MF_POPUP, true, false, 130},
      {3, MF_POPUP, true, false, 131},                  {5, MF_POPUP, true, false, 132},
      {4, MF_POPUP, true, false, 0},                    {3, MF_POPUP, true, true, 130},
      {6, MF_POPUP, true, true, 132},                   {2, MF_POPUP, false, false, 0},
      {DAT_CMD_VERIFY, MF_STRING | MF_SYSMENU, true, false, 0},
  };
  // An empty menu that is not the editor's. Position 2 in it must give no help, although position
  // 2 in the editor's own menu does.
  HMENU other = CreateMenu();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.item) + (r.maximised ? " max" : ""));
    if (r.maximised != bool(IsZoomed(editor))) {
      SendMessageA(g_hwndMDIClient, r.maximised ? WM_MDIMAXIMIZE : WM_MDIRESTORE, reinterpret_cast<WPARAM>(editor), 0);
      settle();
    }
    // Set before each message, so a line that was left alone differs from one that was cleared.
    admSetStatusLine("before");
    SendMessageA(editor, WM_MENUSELECT, MAKEWPARAM(r.item, r.flags), reinterpret_cast<LPARAM>(r.ownMenu ? menu : other));
    EXPECT_EQ(status(), r.string ? vespane(r.string) : "");
  }
  DestroyMenu(other);
  // No menu at all clears the line.
  admSetStatusLine("before");
  // Flags of 0xFFFF with no menu handle are how Windows reports that the menu has closed.
  SendMessageA(editor, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(status(), "");
  // Pop-up positions for the console's help: 4 has none.
  const int positions[][2] = {{1, 0}, {2, 1}, {3, 4}, {4, 0xFFFF}, {8, 6}, {9, 7}, {10, 8}, {11, 0xFFFF}};
  for (const auto& p : positions) EXPECT_EQ(datGetMenuPosition(nullptr, p[0]), p[1]) << p[0];
}

// ---- open failures, reading, closing and saving -------------------------------------------

TEST_F(RulesEditorWin, FailedOpensLeaveNothingBehind) {
  // Makes opening fail at three different stages and checks the status for each, and that neither
  // a window nor a loaded library remains.
  struct Row {
    const char* what;
    // restore runs straight after the call, before anything is checked, so a failed expectation
    // cannot leave the console broken for the next row. The last row's restore captured the client
    // window when the table was built, before arrange set it to null.
    std::function<void()> arrange, restore;
    int status;
  } rows[] = {
      {"no memory", [] { datTestFailAllocation(1); }, [] { datTestFailAllocation(0); }, 8},
      {"no library", [] { admPlatform().rulesLib = "no-such-library.dll"; },
       [this] { admPlatform().rulesLib = rulesLib_.c_str(); }, 9},
      {"no window", [] { g_hwndMDIClient = nullptr; }, [client = g_hwndMDIClient] { g_hwndMDIClient = client; }, 10},
  };
  FreeLibrary(strings_);  // only the editor may hold the library now
  strings_ = nullptr;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A value that is not null, so the later check proves that datOpenEditor cleared the handle
    // itself. This is also why the test does not use open().
    HWND editor = reinterpret_cast<HWND>(1);
    r.arrange();
    // g_hwndMDIClient is read after arrange has run, so in the last row the call gets a null
    // parent.
    int status = datOpenEditor(g_hwndMDIClient, newRecord(""), &editor);
    r.restore();
    EXPECT_EQ(status, r.status);
    EXPECT_EQ(editor, nullptr);
    EXPECT_EQ(editorsOpen(), 0);
    // Means something only because the test gave up its own handle above; while strings_ held the
    // library this could not be null.
    EXPECT_EQ(GetModuleHandleA("vespane.dll"), nullptr);
  }
  // Taken again because TearDown frees this handle.
  strings_ = LoadLibraryA(rulesLib_.c_str());
}

// A file that is not a rules file must give one message and no editor, and the open call itself
// must report the failure.
TEST_F(RulesEditorWin, UnreadableRulesFileSaysSoAndCloses) {
  std::string path = writeLocal("broken.rul", "this is not a rules file");
  qortest::DialogWatcher watch;
  HWND editor = nullptr;
  int status = open(newRecord(path), &editor);
  settle();
  EXPECT_NE(status, 0);
  EXPECT_EQ(editor, nullptr);
  EXPECT_EQ(editorsOpen(), 0);
  auto seen = watch.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, vespane(IDS_DAT_CANNOT_READ));
}

TEST_F(RulesEditorWin, ExistingRulesFileOpensWithItsFieldsAndView) {
  // Sets values that differ from the defaults of a new file: three fields instead of twenty, one
  // wider column, the other view, and the source text and grid lines off.
  std::string path = writeRules("kept.rul", [](DatEditorState* s) {
    s->fieldCount = 3;
    for (uint32_t i = 0; i < 3; ++i) s->fields[i]->dataLoadName = datStrDup(("Name" + std::to_string(i + 1)).c_str());
    // The state counts columns from 0 and the grid from 1, so index 1 here is column 2 in the
    // width check below.
    s->columnWidths[1] = 20.0;
    s->dataLoadView = 0;
    s->showSourceText = 0;
    s->gridOption = 0;
  });
  HWND editor = nullptr;
  ASSERT_EQ(0, open(newRecord(path), &editor));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(columns(editor), 3);
  EXPECT_EQ(width(editor, 2), 20.0);
  EXPECT_FALSE(menuState(editor, DAT_CMD_DATALOADVIEW) & MF_CHECKED);
  EXPECT_TRUE(menuState(editor, DAT_CMD_DIMBUILDVIEW) & MF_CHECKED);
  EXPECT_FALSE(menuState(editor, DAT_CMD_SOURCETEXT) & MF_CHECKED);
  EXPECT_FALSE(menuState(editor, DAT_CMD_GRIDOPTION) & MF_CHECKED);
  RECT pane = childRect(editor, kDatPaneId);
  EXPECT_EQ(pane.bottom - pane.top, 0);
  // The file was stored in the dimension-build view. The data-load names are set, so the view is
  // switched before the heading in row 0 is read.
  qortest::SendCommand(editor, DAT_CMD_DATALOADVIEW);
  EXPECT_EQ(cell(editor, 1, 0), "Name1");
}

// Covers an unchanged editor, a cancelled question and an answer of No. The cancelled row leaves
// its editor open; TearDown clears its marks and closes it.
TEST_F(RulesEditorWin, ClosingAsksOnlyWhenTheRulesChanged) {
  struct Row {
    bool modified;
    int answer;  // button pressed in the console's question; 0: none expected
    bool stays;
  } rows[] = {{false, 0, false}, {true, IDCANCEL, true}, {true, IDNO, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.modified) + " " + std::to_string(r.answer));
    HWND editor = openNew();
    ASSERT_NE(editor, nullptr);
    if (r.modified) state(editor)->modified = 1;
    qortest::DialogWatcher watch;
    if (r.answer) watch.ThenPress(r.answer);
    SendMessageA(editor, WM_CLOSE, 0, 0);
    settle();
    EXPECT_EQ(watch.Seen().size(), r.answer ? 1u : 0u);
    EXPECT_EQ(bool(IsWindow(editor)), r.stays);
  }
}

TEST_F(RulesEditorWin, SavingStoresTheGridWidthsAndClearsTheFlagOnlyOnSuccess) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  // Changes the grid and not the state, so the width can reach the file only if saving reads it
  // back from the grid.
  gridCall<GridSetWidthCharsFn>(GRID_ORD_SETCOLUMNWIDTH_CHARS)(view(editor).grid, 3, 30.0);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 1);
  AdmObjectRecord target = {};
  // The folder does not exist, so the write fails and the changed flag must stay set.
  std::string missing = root_ + "client\\no-such-folder\\x.rul";
  // The record borrows the string's own buffer, so both path strings have to outlive the calls
  // that use target.
  target.fileName = &missing[0];
  EXPECT_NE(datWriteRulesFile(editor, &target), 0);
  EXPECT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 1);
  std::string path = root_ + "client\\saved.rul";
  target.fileName = &path[0];
  EXPECT_EQ(datWriteRulesFile(editor, &target), 0);
  EXPECT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 0);
  DatEditorState* read = datNewEditorState(reinterpret_cast<void*>(static_cast<uintptr_t>(g_hLocalContext)));
  ASSERT_EQ(datReadRulesFile(read, path.c_str()), 0);
  EXPECT_EQ(read->columnWidths[2], 30.0);
  datFreeEditorState(read);
}

// ---- commands -----------------------------------------------------------------------------

TEST_F(RulesEditorWin, DataFileBecomesTheSourceAndViewCountChangesReadItAgain) {
  std::string text;
  // Sixty records are more than the fifty a new editor reads, so the first read is cut by the view
  // count and the later count of 55 still finds enough.
  for (int i = 1; i <= 60; ++i) text += "r" + std::to_string(i) + "\t" + std::to_string(i) + "\r\n";
  std::string path = writeLocal("records.txt", text);
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  DatEditorState* s = state(editor);
  // The data file as the console's dialog hands it over: a client file.
  strcpy(s->sourceFile, path.c_str());
  s->sourceFileType = QOR_OBJ_TXT;
  datReadSampleRecords(view(editor), "", "", "", s->sourceFile, s->sourceFileType);
  ASSERT_EQ(s->sampleCount, 50u);
  EXPECT_EQ(cell(editor, 1, 50), "r50");

  // The rows build on each other: shrink from 50 to 10, ask for the same 10 again, fail to grow to
  // 55, then grow. After the failure the count must be back at 10; otherwise the last row would
  // see no change and would not read the file again.
  struct Row {
    uint32_t count;
    uint32_t failRealloc;
    uint32_t sampleCount, viewCount;
    bool message;
  } rows[] = {{10, 0, 10, 10, false}, {10, 0, 10, 10, false}, {55, 1, 10, 10, true}, {55, 0, 55, 55, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    // Does to the state what the dialog would do. The comparison has to come before the
    // assignment, or viewChanged would be 0 in every row.
    script_.answer = [&](const std::string& name, HWND, LPARAM) -> INT_PTR {
      EXPECT_EQ(name, "DAT_RECVIEWCOUNT_DLG");
      s->viewChanged = s->viewCount != r.count;
      s->viewCount = r.count;
      return 1;
    };
    // Armed for this one command and switched off right after it, so the failure cannot hit a
    // later allocation.
    datTestFailReallocation(r.failRealloc);
    qortest::DialogWatcher watch;
    qortest::SendCommand(editor, DAT_CMD_VIEWCOUNT);
    datTestFailReallocation(0);
    settle();
    EXPECT_EQ(s->sampleCount, r.sampleCount);
    EXPECT_EQ(s->viewCount, r.viewCount);
    EXPECT_EQ(s->viewChanged, 0u);
    EXPECT_EQ(cell(editor, 1, static_cast<int>(r.sampleCount)), "r" + std::to_string(r.sampleCount));
    // Slots past the sample count must not keep the text of records read earlier, such as those
    // from 10 up after shrinking from 50.
    for (uint32_t i = r.sampleCount; i < s->sampleSlots; ++i) EXPECT_EQ(s->samples[i].text, nullptr) << i;
    auto seen = watch.Seen();
    ASSERT_EQ(seen.size(), r.message ? 1u : 0u);
    if (r.message) {
      EXPECT_EQ(seen[0].text, vespane(IDS_DAT_VIEW_MEMORY));
    }
  }
}

TEST_F(RulesEditorWin, SplitUndoRedoKeepGridAndMenuInStep) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  std::string path = writeLocal("pairs.txt", "ab\tc\r\nde\tf\r\n");
  DatEditorState* s = state(editor);
  datReadSampleRecords(view(editor), "", "", "", path.c_str(), QOR_OBJ_TXT);
  ASSERT_EQ(cell(editor, 1, 1), "ab");
  // The split as its dialog applies it: field 1 after one character.
  ASSERT_EQ(datApplySplit(s, makeRule(5, {1, 1})), DAT_OK);
  // datApplySplit works on the state alone, so the grid and the Undo text have to be brought up to
  // date by hand before they are compared.
  datRefreshGrid(view(editor));
  datSetUndoMenuText(view(editor));
  // One command serves both directions: each use takes back the last step, so undo and redo
  // alternate. Record 1 goes from ab, c to a, b, c and back, and the menu text changes with it.
  struct Step {
    const char* what;
    int send;  // 0: look only
    std::string c1, c2, c3;
    int menuString;
  } steps[] = {{"split", 0, "a", "b", "c", 36},
               {"undo", DAT_CMD_UNDO, "ab", "c", "", 34},
               {"redo", DAT_CMD_UNDO, "a", "b", "c", 36},
               {"undo again", DAT_CMD_UNDO, "ab", "c", "", 34}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    // Cleared before each step, so the check at the end proves that this step set it.
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
    if (st.send) qortest::SendCommand(editor, st.send);
    EXPECT_EQ(cell(editor, 1, 1), st.c1);
    EXPECT_EQ(cell(editor, 2, 1), st.c2);
    EXPECT_EQ(cell(editor, 3, 1), st.c3);
    EXPECT_EQ(menuText(editor, DAT_CMD_UNDO), vespane(st.menuString));
    EXPECT_FALSE(menuState(editor, DAT_CMD_UNDO) & MF_GRAYED);
    if (st.send) {
      EXPECT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 1);
    }
  }
}

// Each command is tried twice: with the cell a new grid makes active, and after all columns are
// removed, when there is no cell to work on and no dialog may be asked for.
TEST_F(RulesEditorWin, FieldAndRecordDialogsNeedAnActiveCell) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  script_.answer = [](const std::string&, HWND, LPARAM) -> INT_PTR { return 2; };
  struct Row {
    UINT command;
    const char* dialog;
  } rows[] = {{DAT_CMD_FIELDPROP, "DAT_FIELDPROP_DLG"},
              {DAT_CMD_RECSELECT, "DAT_RECSELECT_DLG"},
              {DAT_CMD_RECREJECT, "DAT_RECREJECT_DLG"}};
  for (const Row& r : rows) {
    script_.names.clear();
    qortest::SendCommand(editor, static_cast<int>(r.command));
    EXPECT_EQ(script_.names, Strings{r.dialog});
  }
  gridCall<GridSetCountFn>(GRID_ORD_SETCOLUMNCOUNT)(view(editor).grid, 0);
  for (const Row& r : rows) {
    script_.names.clear();
    qortest::SendCommand(editor, static_cast<int>(r.command));
    EXPECT_TRUE(script_.names.empty()) << r.dialog;
  }
}

TEST_F(RulesEditorWin, DisplayTogglesFollowTheirCheckMarks) {
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  DatEditorState* s = state(editor);
  s->fieldCount = 3;
  // Index 1 is the second field, shown in grid column 2, whose width is checked below.
  s->fields[1]->ignoreDataLoad = 1;
  datRefreshGrid(view(editor));
  struct Row {
    UINT command;
    // A pointer to member lets one loop read the state field that belongs to each command.
    uint32_t DatEditorState::*member;
  } rows[] = {{DAT_CMD_TOOLBAR, &DatEditorState::showToolbar},
              {DAT_CMD_SHOWIGNORED, &DatEditorState::showIgnoredFields},
              {DAT_CMD_GRIDOPTION, &DatEditorState::gridOption},
              {DAT_CMD_SOURCETEXT, &DatEditorState::showSourceText}};
  for (const Row& r : rows) {
    // All four settings start switched on, so the first use must give 0 and the second 1.
    for (uint32_t expected : {0u, 1u}) {
      SCOPED_TRACE(std::to_string(r.command) + " " + std::to_string(expected));
      qortest::SendCommand(editor, static_cast<int>(r.command));
      EXPECT_EQ(s->*r.member, expected);
      EXPECT_EQ(bool(menuState(editor, r.command) & MF_CHECKED), expected == 1);
      if (r.command == DAT_CMD_SHOWIGNORED) {
        // An ignored field keeps its column and is hidden by a width of 0, so the other columns
        // keep their numbers.
        EXPECT_EQ(width(editor, 2), expected ? 12.0 : 0.0);
      }
    }
  }
  // The rules file keeps how the rules are shown: each toggle is a change of it.
  EXPECT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 1);
}

TEST_F(RulesEditorWin, AssociatingAnotherOutlineReplacesTheFirst) {
  logIn();
  HWND editor = openNew();
  ASSERT_NE(editor, nullptr);
  DatEditorState* s = state(editor);
  // Joins the names of the dimensions marked as belonging to the outline, in list order. Entries
  // without that mark are skipped, so names left from the first outline appear only if the mark
  // was not taken off them.
  auto dimensions = [&] {
    std::string out;
    for (DatDimension* d = s->dimensions; d; d = d->next)
      if (d->inOutline) out += std::string(out.empty() ? "" : ",") + d->name;
    return out;
  };
  g_outlineToPick.clear();  // cancelled: nothing changes
  qortest::SendCommand(editor, DAT_CMD_ASSOCIATE);
  EXPECT_EQ(s->outline.root, nullptr);
  g_outlineToPick = "Brews";
  qortest::SendCommand(editor, DAT_CMD_ASSOCIATE);
  ASSERT_NE(s->outline.root, nullptr);
  EXPECT_EQ(dimensions(), "Product,Market");
  EXPECT_STREQ(s->outlineDatabase, "Brews");
  g_outlineToPick = "Other";
  qortest::SendCommand(editor, DAT_CMD_ASSOCIATE);
  EXPECT_EQ(dimensions(), "Year,Scenario,Region");
  EXPECT_STREQ(s->outlineDatabase, "Other");
  EXPECT_STREQ(s->outline.root->firstChild->name, "Year");
}

// Options > ｱｳﾄﾗｲﾝの関連付け changes what the rules file stores: File > 終了 asks to save it
// (Cancel keeps the console and the editor); Undo still takes back the field operation made
// before, the association staying; Save stores the association, after which closing asks
// nothing.
TEST_F(RulesEditorWin, AnOutlineAssociationIsAChangeThatClosingAsksToSave) {
  logIn();
  const std::string path = writeRules("associate.rul", [](DatEditorState*) {});
  const std::string data = writeLocal("pairs.txt", "ab\tc\r\nde\tf\r\n");
  HWND editor = nullptr;
  ASSERT_EQ(0, open(newRecord(path), &editor));
  ASSERT_NE(editor, nullptr);
  DatEditorState* s = state(editor);
  // A split as its dialog applies it, then saved: nothing left to ask, the split's undo kept.
  datReadSampleRecords(view(editor), "", "", "", data.c_str(), QOR_OBJ_TXT);
  ASSERT_EQ(datApplySplit(s, makeRule(5, {1, 1})), DAT_OK);
  // Brings the window in line with the split and marks the file changed, so the save that follows
  // has something to store.
  datFieldsChanged(view(editor));
  // Command 7 saves, 9 closes the editor and 22 ends the console. An empty list means the command
  // asked no question.
  EXPECT_EQ(throughConsole(7), Strings{});
  ASSERT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 0);
  ASSERT_EQ(cell(editor, 1, 1), "a");

  g_outlineToPick = "Brews";
  EXPECT_EQ(throughConsole(DAT_CMD_ASSOCIATE), Strings{});
  ASSERT_STREQ(s->outlineDatabase, "Brews");
  // The flag was 0 after the save, so the association alone has set it.
  EXPECT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 1);
  EXPECT_EQ(menuText(editor, DAT_CMD_UNDO), vespane(36)) << "the split's undo stays";

  const std::string question = message(IDS_SAVE_CHANGES_CAPTION);
  EXPECT_EQ(throughConsole(22, IDCANCEL), Strings{question});
  ASSERT_TRUE(IsWindow(g_hwndFrame));
  ASSERT_TRUE(IsWindow(editor));

  EXPECT_EQ(throughConsole(DAT_CMD_UNDO), Strings{});
  EXPECT_EQ(cell(editor, 1, 1), "ab");
  EXPECT_STREQ(s->outlineDatabase, "Brews");
  // Undo took back the split but not the association, so there is still something to save.
  EXPECT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 1);

  EXPECT_EQ(throughConsole(7), Strings{});
  EXPECT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 0);
  EXPECT_EQ(throughConsole(9), Strings{}) << "saved: closing asks nothing";
  EXPECT_FALSE(IsWindow(editor));
  // Read from the disk into a fresh state, which proves that the association was written and not
  // just kept in the editor.
  DatEditorState* read = readBack(path);
  EXPECT_STREQ(read->outlineServer, "ALPHA");
  EXPECT_STREQ(read->outlineApplication, "Retail");
  EXPECT_STREQ(read->outlineDatabase, "Brews");
  EXPECT_STREQ(read->outlineName, "Brews");
  datFreeEditorState(read);
}

// Every other command whose result the rules file stores marks the editor changed, so that
// File > 閉じる asks to save; a command that leaves the file as it was asks nothing.
TEST_F(RulesEditorWin, CommandsThatChangeTheStoredFileMakeClosingAskToSave) {
  logIn();
  const std::string data = writeLocal("records.txt", "a\t1\r\nb\t2\r\n");
  // The object dialog's files button calls the file dialog through this table, so the test answers
  // it with a path instead of a window.
  admObjectsApi().GetOpenFileName = pickFile;
  g_fileToPick = data;
  // The object dialog of File > ﾃﾞｰﾀ ﾌｧｲﾙを開く, answered by its files button.
  auto chooseFile = [](HWND d) {
    SendDlgItemMessageA(d, IDC_OBJDLG_CLIENTSIDE, BM_CLICK, 0, 0);
    settle();
    qortest::ClickButton(d, IDC_OBJDLG_BUTTON);
    settle();
  };
  // The last two rows choose the view that is already shown: nothing changes, so closing must not
  // ask. The other rows each make one change to a newly opened file.
  struct Row {
    const char* what;
    UINT command;  // through the frame, as the menu sends it; 0: the toolbar button
    int button;
    bool changes;
  } rows[] = {
      {"ﾃﾞｰﾀ ﾌｧｲﾙを開く", DAT_CMD_OPENDATA, 0, true},
      {"ﾂｰﾙﾊﾞｰ", DAT_CMD_TOOLBAR, 0, true},
      {"ｿｰｽ ﾃｷｽﾄ", DAT_CMD_SOURCETEXT, 0, true},
      {"無視するﾌｨｰﾙﾄﾞ", DAT_CMD_SHOWIGNORED, 0, true},
      {"罫線", DAT_CMD_GRIDOPTION, 0, true},
      {"次元構築 (view)", DAT_CMD_DIMBUILDVIEW, 0, true},
      {"the toolbar's dimension-build view", 0, 116, true},
      {"ﾃﾞｰﾀ ﾛｰﾄﾞ (view), shown already", DAT_CMD_DATALOADVIEW, 0, false},
      {"the toolbar's data-load view, shown already", 0, 115, false},
  };
  const std::string question = message(IDS_SAVE_CHANGES_CAPTION);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Written afresh for each row, so every editor starts from the defaults with nothing changed.
    const std::string path = writeRules("stored.rul", [](DatEditorState*) {});
    HWND editor = nullptr;
    ASSERT_EQ(0, open(newRecord(path), &editor));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(state(editor)->dataLoadView, 1u);
    if (r.command) {
      EXPECT_EQ(throughConsole(r.command, IDCANCEL, chooseFile), Strings{});
    } else {
      SendMessageA(GetDlgItem(editor, kDatToolbarId), WM_COMMAND, MAKEWPARAM(r.button, BN_CLICKED), 0);
      settle();
    }
    if (r.command == DAT_CMD_OPENDATA) {
      EXPECT_EQ(data, state(editor)->sourceFile);
    }
    // Answers No, so the editor closes without writing and the row leaves no window behind.
    EXPECT_EQ(throughConsole(9, IDNO), r.changes ? Strings{question} : Strings{});
    EXPECT_FALSE(IsWindow(editor));
  }
}

// ---- the SQL road -------------------------------------------------------------------------

TEST_F(RulesEditorWin, SqlRoadStopsAtACancelledChooserAndAFailedActivation) {
  logIn();
  HWND editor = openNew(true);
  ASSERT_NE(editor, nullptr);
  DatEditorState* s = state(editor);
  struct Row {
    const char* what;
    INT_PTR chooser;
    const char* failCall;
    Strings dialogs;
    int message;
  } rows[] = {
      {"cancelled", 2, nullptr, {"DAT_SRVRAPPDB"}, 0},
      {"not active", 1, "QorSetActive", {"DAT_SRVRAPPDB"}, IDS_DAT_NOT_ACTIVE},
      {"active", 1, nullptr, {"DAT_SRVRAPPDB", "DAT_SQL"}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    script_.names.clear();
    script_.answer = [&](const std::string& name, HWND, LPARAM) -> INT_PTR {
      // When the chooser is to answer 1, the names are written to the login as its OK button would
      // do, since the next step works with them.
      if (name == "DAT_SRVRAPPDB" && r.chooser == 1) {
        strcpy(s->sqlLogin.server, "ALPHA");
        strcpy(s->sqlLogin.application, "Retail");
        strcpy(s->sqlLogin.database, "Brews");
      }
      return name == "DAT_SRVRAPPDB" ? r.chooser : 2;
    };
    // Makes the first call of the named library function fail; the null name after the command
    // takes that off again for the next row.
    if (r.failCall) lib().failCall(r.failCall, 1);
    qortest::DialogWatcher watch;
    qortest::SendCommand(editor, DAT_CMD_OPENSQL);
    lib().failCall(nullptr, 0);
    settle();
    EXPECT_EQ(script_.names, r.dialogs);
    auto seen = watch.Seen();
    ASSERT_EQ(seen.size(), r.message ? 1u : 0u);
    if (r.message) {
      EXPECT_EQ(seen[0].text, vespane(r.message));
    }
  }
}

class SqlChooser : public RulesEditorWin {
 protected:
  // The chooser on the editor, modeless so that the test sees its lists.
  HWND chooser(HWND editor) {
    // Uses the real template and dialog procedure, but creates the dialog directly, so the
    // scripted runner is not involved. The editor's handle is the parameter, as the procedure
    // expects. The test destroys the window itself.
    HWND dlg = CreateDialogParamA(strings_, "DAT_SRVRAPPDB", editor, datSqlDatabaseDlgProc,
                                  reinterpret_cast<LPARAM>(editor));
    settle();
    return dlg;
  }
  std::string picked(HWND dlg, int id) { return selected(GetDlgItem(dlg, id), true); }
};

// A server document preselects its own application and database, here chosen so that they differ
// from each other between rows. A client document has none, so the first entry of each list is
// expected.
TEST_F(SqlChooser, PreselectsTheShownServerObjectElseTheFirstEntries) {
  logIn();
  // Reads the first entry from the list itself, so the client row does not depend on the order in
  // which applications are listed.
  auto first = [](HWND dlg, int id) {
    HWND box = GetDlgItem(dlg, id);
    return SendMessageA(box, CB_GETCOUNT, 0, 0) > 0 ? itemText(box, true, 0) : std::string("(none)");
  };
  struct Row {
    bool onServer;
    const char *application, *database;
  } rows[] = {{true, "Zeta", "Z1"}, {true, "Retail", "Other"}, {false, nullptr, nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.onServer ? r.database : "client");
    HWND editor = openNew(r.onServer, r.onServer ? r.application : "", r.onServer ? r.database : "");
    ASSERT_NE(editor, nullptr);
    // Editors from earlier rows are still open, so this row's editor is made the active one before
    // the chooser looks at the shown object.
    activate(editor);
    HWND dlg = chooser(editor);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(picked(dlg, IDC_DATDB_SERVER), "ALPHA");
    EXPECT_EQ(picked(dlg, IDC_DATDB_APPLICATION), r.application ? r.application : first(dlg, IDC_DATDB_APPLICATION));
    EXPECT_EQ(picked(dlg, IDC_DATDB_DATABASE), r.database ? r.database : first(dlg, IDC_DATDB_DATABASE));
    DestroyWindow(dlg);
  }
}

TEST_F(SqlChooser, OkStoresTheChoiceAndNeedsADatabase) {
  logIn();
  HWND editor = openNew(true);
  ASSERT_NE(editor, nullptr);
  HWND dlg = chooser(editor);
  ASSERT_NE(dlg, nullptr);
  // A reference into the editor's state, so it shows what OK has stored without being fetched
  // again.
  DatSqlLogin& login = state(editor)->sqlLogin;
  {
    // Empty has no databases, so OK must show its message and leave the login untouched.
    ASSERT_TRUE(choose(dlg, IDC_DATDB_APPLICATION, "Empty"));
    qortest::DialogWatcher watch;
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    settle();
    std::vector<qortest::SeenDialog> seen;
    for (const auto& d : watch.Seen())
      if (d.messageBox) seen.push_back(d);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, vespane(IDS_DAT_NO_DATABASE));
    EXPECT_STREQ(login.database, "");
  }
  ASSERT_TRUE(choose(dlg, IDC_DATDB_APPLICATION, "Zeta"));
  // Nothing was chosen in the database list; picking the application filled it and selected its
  // entry.
  EXPECT_EQ(picked(dlg, IDC_DATDB_DATABASE), "Z1");
  SendMessageA(dlg, WM_COMMAND, IDOK, 0);
  EXPECT_STREQ(login.server, "ALPHA");
  EXPECT_STREQ(login.application, "Zeta");
  EXPECT_STREQ(login.database, "Z1");
  DestroyWindow(dlg);
}

// The log-in dialog of the client library, answered for server BETA.
QORSTS QORAPI logInToBeta(QORHINST instance, char* server, char* user, char* password, char*, char*,
                          uint16_t, uint16_t* access, QORHCTX* context) {
  // Fills the caller's buffers as the log-in dialog would and then performs the log-in, so the
  // caller gets a session context for BETA.
  strcpy(server, "BETA");
  strcpy(user, "admin");
  strcpy(password, "sup3r-secret");
  return lib().login(instance, server, user, password, access, context);
}

TEST_F(SqlChooser, LogInToAnotherServerKeepsTheChosenOne) {
  logIn();
  HWND editor = openNew(true, "Zeta", "Z1");
  ASSERT_NE(editor, nullptr);
  HWND dlg = chooser(editor);
  ASSERT_NE(dlg, nullptr);
  auto saved = admConnectApi().QorAutoLogin;
  // Replaced for this one command and put back before the checks.
  admConnectApi().QorAutoLogin = logInToBeta;
  SendMessageA(dlg, WM_COMMAND, IDC_DATDB_LOGIN, 0);
  settle();
  admConnectApi().QorAutoLogin = saved;
  // Both servers must be listed, while the selection stays on the server that was chosen before
  // the log-in.
  EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATDB_SERVER), true).size(), 2u);
  EXPECT_EQ(picked(dlg, IDC_DATDB_SERVER), "ALPHA");
  DestroyWindow(dlg);
}

TEST(RulesSqlLogin, NamesAreCutToTheirFieldsAndTerminated) {
  // size counts the terminator, so 9 leaves room for 8 bytes. The row with seven digits and a
  // two-byte character needs 9 bytes; cutting at 8 would leave half a character, so all of it is
  // dropped and 7 remain. Four two-byte characters fill the 8 exactly and are kept.
  struct Row {
    const char* text;
    size_t size;
    const char* expected;
  } rows[] = {
      {"Retail", 9, "Retail"},
      {"Abcdefgh", 9, "Abcdefgh"},
      {"Abcdefghijk", 9, "Abcdefgh"},
      {"", 9, ""},
      {nullptr, 9, ""},
      {"1234567\x93\xfa", 9, "1234567"},  // a double-byte character never split
      {"\x93\xfa\x96\x7b\x8c\xea\x93\xfa", 9, "\x93\xfa\x96\x7b\x8c\xea\x93\xfa"},
      {"a-very-long-server-name-beyond-thirty-bytes", 31, "a-very-long-server-name-beyond"},
  };
  for (const Row& r : rows) {
    char field[31];
    // The fill makes two things visible: the rest of the field must be zeroed, not just ended with
    // one terminator, and the byte after the field must still be X.
    memset(field, 'X', sizeof field);
    datCopyLoginName(field, r.size, r.text);
    EXPECT_STREQ(field, r.expected) << (r.text ? r.text : "(null)");
    for (size_t i = strlen(field); i < r.size; ++i) EXPECT_EQ(field[i], '\0') << i;
    // For the size of 31 the field fills the whole array and there is no byte behind it to look
    // at.
    if (r.size < sizeof field) {
      EXPECT_EQ(field[r.size], 'X');
    }
  }
}

// The dialogs' shared helpers on real controls: a page shown and hidden by its id range, and the
// dimension lists filled, selected and widened.
TEST(RulesDialogHelpers, PagesAndDimensionLists) {
  // A plain window serves as the parent, because the helpers need no more than child controls with
  // ids. The ids 201 and 202 are passed in the menu argument, as Windows expects for a child
  // window.
  HWND dlg = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                              60, 100, dlg, reinterpret_cast<HMENU>(201), nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 0, 0, 100, 100, dlg,
                               reinterpret_cast<HMENU>(202), nullptr, nullptr);
  datHideControls(dlg, 201, 202);
  EXPECT_FALSE(IsWindowEnabled(list));
  // The style bit is tested because the parent is never shown: IsWindowVisible would be false for
  // both controls whatever the helper did.
  EXPECT_FALSE(GetWindowLongA(combo, GWL_STYLE) & WS_VISIBLE);
  datShowControls(dlg, 201, 201);
  EXPECT_TRUE(IsWindowEnabled(list) && (GetWindowLongA(list, GWL_STYLE) & WS_VISIBLE));
  EXPECT_FALSE(IsWindowEnabled(combo));

  DatDimension* dims = nullptr;
  for (const char* n : {"Market", "ColourOfTheProductPackaging", "Scenario"}) datAppendDimension(&dims, datNewDimension(n));
  OutlineMember standard{};
  // Three kinds of entry: Market is in the outline, the second is defined in the rules and has a
  // textI of Product, and Scenario is defined in the rules without one. The standard list must
  // take the first and third, the attribute list the second.
  dims->inOutline = 1, dims->outlineMember = &standard;
  dims->next->definedInRules = 1, dims->next->textI = datStrDup("Product");
  dims->next->next->definedInRules = 1;
  // An old entry that the fill must remove; with it the count below would be 3 instead of 2.
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("stale"));
  datFillStandardDimensions(list, dims, 1, 1);
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
  // The item data is the dimension itself, so a dialog can get from the selected line to its
  // entry. This also shows that the second dimension was skipped.
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), reinterpret_cast<LRESULT>(dims->next->next));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  LRESULT narrow = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_GT(narrow, 0);
  // Attribute dimensions are added after what the list holds, with item data 16.
  datFillAttributeDimensions(list, dims, 0, 1);
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 16);
  // The long name was added last, so the extent must grow for it; the width set for the first two
  // would cut it off when scrolling.
  EXPECT_GT(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), narrow);

  datFillDimensionList(combo, dims, 0, 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  // A null list is valid input: it empties the combo box and leaves nothing selected.
  datFillDimensionList(combo, nullptr, 0, 1);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  // The first entry points to standard, which lives on the stack. The pointers are cleared before
  // the list is freed, so that freeing cannot follow them.
  for (DatDimension* d = dims; d; d = d->next) d->outlineMember = nullptr;
  datFreeDimensionList(&dims);
  DestroyWindow(dlg);
}

}  // namespace
