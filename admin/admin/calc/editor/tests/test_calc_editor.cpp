// The calc script editor window under Wine: opening and saving scripts, formula mode, layout,
// toolbar, commands and settings, driven through the running console's real windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adm_scripttext.h"
#include "clb_editor.h"
#include "clb_errors.h"
#include "console_harness.h"
#include "out_verify.h"
#include "tormaveld_ids.h"

namespace {

using qortest::DialogWatcher;
using qortest::SeenDialog;

// Expected texts come from the resource library instead of literals, so the tests hold whatever
// wording it carries. The string is copied into the local buffer before the library is released;
// an id without a string gives "".
std::string calcString(int id) {
  HMODULE lib = LoadLibraryA("tormaveld.dll");
  char text[300] = "";
  LoadStringA(lib, id, text, sizeof text);
  FreeLibrary(lib);
  return text;
}

// Binary mode keeps CR LF and bare LF apart, which the byte comparisons depend on. A file that
// cannot be opened reads as "".
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held; binary mode stops the stream from turning LF into CR LF.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lists plain files only, so "." and ".." do not count. The save tests use the number of names to
// notice a temporary file left in the folder.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

// The length the control reports may exceed what it then copies when the text is double-byte, so
// the string is sized by the first number plus the terminator and cut to the second.
std::string editText(HWND editor) {
  HWND edit = clbEditControl(editor);
  int n = GetWindowTextLengthA(edit);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(edit, &text[0], n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

// Counts the beeps the editor asks for through its window API; SetUp sets it back to zero, so the
// expected numbers are per test.
int g_beeps = 0;
void countBeep() { ++g_beeps; }

// Runs before and after each test, so that defaults are really defaults and a choice stored by one
// test does not reach the next.
void deleteSettings() { RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\Stavrola\\Qorvane\\Dadi Zezadiv"); }

// The "(none)" default tells a value that was never written from one that was stored.
std::string setting(const char* name) {
  char text[300] = "";
  admRegGetString("Dadi Zezadiv", name, "(none)", text, sizeof text);
  return text;
}

// Gives each test a running console, a folder of its own and a replaceable window API. Editors
// opened through open() are remembered and closed at the end, so a test may stop at any failed
// assertion without leaving windows behind.
class CalcEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    deleteSettings();
    ASSERT_TRUE(run_.started);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process id keeps two test runs at the same time out of each other's folder; what an
    // earlier process with the same id left is removed first.
    folder_ = std::string(temp) + "clbeditor" + std::to_string(GetCurrentProcessId());
    qortest::RemoveTree(folder_);
    CreateDirectoryA(folder_.c_str(), nullptr);
    // The whole table is kept, so tests can replace any entry and put everything back with one
    // assignment.
    saved_ = clbWindowApi();
    clbWindowApi().beep = countBeep;
    g_beeps = 0;
  }
  // The saved API comes back first, so that the closing below does not run into a failing read,
  // write or allocation that a test arranged.
  void TearDown() override {
    clbWindowApi() = saved_;
    for (HWND w : opened_)
      if (IsWindow(w)) {
        // A modified script asks before it closes, and no watcher is there to answer now; clearing
        // both marks lets the window go silently.
        SendMessageA(clbEditControl(w), EM_SETMODIFY, FALSE, 0);
        SetWindowLongPtrA(w, ADM_WL_FLAGS, 0);
        SendMessageA(w, WM_CLOSE, 0, 0);
      }
    qortest::PumpMessages();
    qortest::RemoveTree(folder_);
    deleteSettings();
  }

  std::string path(const char* name) const { return folder_ + "\\" + name; }

  // An empty name becomes a null fileName, which opens a new script. The opener takes the record
  // over, whereas a record given to clbWriteScriptFile stays the test's and is freed there
  // together with its name.
  static AdmObjectRecord* newRecord(const std::string& fileName) {
    auto* r = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_CALC;
    r->fileName = fileName.empty() ? nullptr : memStrDup(fileName.c_str(), __FILE__, __LINE__);
    return r;
  }

  // A script editor on the file (none: a new script); its status.
  int open(const std::string& fileName, HWND* out) {
    *out = nullptr;
    int status = clbOpenEditor(g_hwndMDIClient, newRecord(fileName), out);
    // Kept whatever the status is, so a window that comes back with an error is closed too.
    if (*out) opened_.push_back(*out);
    return status;
  }

  // Every call overwrites the same script.csc. A failed open is reported but does not stop the
  // test, so callers check the handle before they use it.
  HWND openScript(const std::string& text) {
    writeBytes(path("script.csc"), text);
    HWND editor = nullptr;
    EXPECT_EQ(0, open(path("script.csc"), &editor));
    return editor;
  }

  // The MDI client holds the console's other children as well, so only windows of the editor's
  // class are counted.
  int editorsOpen() const {
    int n = 0;
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == kClbEditorClass) ++n;
    return n;
  }

  // As a member it is constructed before SetUp runs and destroyed after TearDown, so the console's
  // windows exist for the whole of both.
  ConsoleRun run_;
  std::string folder_;
  ClbWindowApi saved_;
  std::vector<HWND> opened_;
};

// ---- reading and writing scripts ----------------------------------------------------------

TEST_F(CalcEditor, ScriptsRoundTripByteForByte) {
  // The trail bytes 0x76 and 0x5a are also the ASCII letters "v" and "Z", so the large script also
  // covers double-byte characters repeated over its full length.
  std::string big;
  while (big.size() < (1u << 20)) big += "\"Sales\" = \"Sales\" * 1.05; /* \x8c\x76\x8e\x5a */\r\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"crlf", "FIX (Jan)\r\nCALC DIM (Product);\r\nENDFIX\r\n"},
      {"bare lf", "VAR x;\nx = 1;\n"},
      {"double-byte", "/* \x8c\x76\x8e\x5a\x83\x58\x83\x4e\x83\x8a\x83\x76\x83\x67 */\r\nCALC ALL;"},
      {"1 MB", big},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND editor = openScript(c.text);
    ASSERT_TRUE(editor);
    EXPECT_EQ(c.text, editText(editor));
    // Filling the control on load must not count as an edit, or an untouched script would ask on
    // closing.
    EXPECT_FALSE(SendMessageA(clbEditControl(editor), EM_GETMODIFY, 0, 0));
    AdmObjectRecord* target = newRecord(path("out.csc"));
    // Old contents of another length show that the save replaces the file and does not write over
    // its beginning only.
    writeBytes(path("out.csc"), "old contents");
    // Set by hand so that the zero expected after the save proves that the save itself cleared it.
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 1);
    EXPECT_EQ(0, clbWriteScriptFile(editor, target));
    EXPECT_EQ(c.text, readBytes(path("out.csc")));
    EXPECT_EQ(0, GetWindowLongPtrA(editor, ADM_WL_FLAGS));
    EXPECT_EQ(2u, filesIn(folder_).size());  // no temporary file left behind
    memFree(target->fileName, __FILE__, __LINE__);
    memFree(target, __FILE__, __LINE__);
    SendMessageA(editor, CLB_MSG_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(editor));
  }
}

// Delivers at most half of the bytes asked for and still reports success: a request for 27 bytes
// gets 13. The loss shows only in the count, which the reader has to compare.
BOOL WINAPI shortRead(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED* o) {
  BOOL ok = ::ReadFile(file, buffer, size / 2, read, o);
  return ok;
}
// Stands in for the text allocation and refuses every size.
void* noMemory(size_t) { return nullptr; }
// Refuses only the script's text, so that the editor itself opens.
void* noMemoryForText(size_t size) { return size > 4000 ? nullptr : memAlloc(size, __FILE__, __LINE__); }

// Each failure must show exactly one message, return its own status and leave no editor window.
// The second case uses 5,009 bytes because noMemoryForText refuses only sizes above 4,000. The
// last one passes the length 19 explicitly; without it the string would end at the NUL, after 9
// bytes, and there would be nothing to detect.
TEST_F(CalcEditor, ScriptsThatCannotBeReadWholeCloseTheEditorAfterTheirMessage) {
  const struct {
    const char* name;
    std::string bytes;  // "-": no file
    int message;
    int status;
    void (*arrange)();
  } cases[] = {
      {"missing file", "-", CLB_IDS_READOPEN, 7, [] {}},
      {"no memory", std::string(5000, ' ') + "CALC ALL;", CLB_IDS_READMEMORY, 8,
       [] { clbWindowApi().allocText = noMemoryForText; }},
      {"short read", "CALC ALL;\r\nCALC DIM (Year);", CLB_IDS_READSHORT, 6, [] { clbWindowApi().ReadFile = shortRead; }},
      {"NUL byte", std::string("CALC ALL;\0 the rest", 19), CLB_IDS_READNUL, 6, [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from the real calls, since the previous one may have replaced a different
    // entry; the beep counter has to be installed again after that.
    clbWindowApi() = saved_;
    clbWindowApi().beep = countBeep;
    std::string file = path("bad.csc");
    // The "-" case needs the file to be absent, and the other cases leave theirs behind.
    DeleteFileA(file.c_str());
    if (c.bytes != "-") writeBytes(file, c.bytes);
    c.arrange();
    // The message is modal and appears inside open(), so the watcher and its answer must be in
    // place before the call.
    DialogWatcher watcher;
    watcher.ThenPress(IDOK);
    HWND editor = nullptr;
    EXPECT_EQ(c.status, open(file, &editor));
    clbWindowApi() = saved_;
    EXPECT_EQ(nullptr, editor);
    EXPECT_EQ(0, editorsOpen());
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(calcString(c.message), watcher.Seen()[0].text);
  }
}

// A string with "%u" replaced by the number, as the editor shows it.
std::string withLine(int id, size_t line) {
  // Replaces the first "%u" only; a string without one comes back unchanged.
  std::string text = calcString(id);
  size_t at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(line));
  return text;
}

// Bytes that form no character come back changed from the edit control: an unedited script
// saves its own bytes; an edited one is written as shown only after the user agrees.
TEST_F(CalcEditor, BytesThatAreNotTextSurviveUntilTheUserAgreesToChangeThem) {
  const struct {
    const char* name;
    std::string bytes;
    size_t line;  // of the first byte that is not text
  } cases[] = {
      {"lone lead byte at the end", "CALC ALL;\r\nCALC DIM (Year);\r\n\x97", 3},
      {"lead byte before CR LF", "CALC ALL;\r\n/* \x83\r\n */ CALC DIM (Year);", 2},
      {"lone trail byte", "/* \x80 */\r\nCALC ALL;", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path("script.csc"), c.bytes);
    HWND editor = nullptr;
    {
      DialogWatcher watcher;
      watcher.ThenPress(IDOK);
      ASSERT_EQ(0, open(path("script.csc"), &editor));
      ASSERT_EQ(1u, watcher.Seen().size());
      EXPECT_EQ(withLine(CLB_IDS_READINVALID, c.line), watcher.Seen()[0].text);
    }
    // The control's text already differs from the file here, but that change came from loading and
    // does not count as the user's edit.
    EXPECT_FALSE(SendMessageA(clbEditControl(editor), EM_GETMODIFY, 0, 0));
    AdmObjectRecord* target = newRecord(path("out.csc"));
    {
      // Unedited: the bytes read, with no question.
      DialogWatcher watcher;
      EXPECT_EQ(0, clbWriteScriptFile(editor, target));
      EXPECT_EQ(c.bytes, readBytes(path("out.csc")));
      EXPECT_TRUE(watcher.Seen().empty());
    }
    HWND edit = clbEditControl(editor);
    // The insertion goes to the very start, away from the bad byte, so the script is edited while
    // the byte in question is untouched.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("VAR v;\r\n"));
    {
      // Edited, the user says No: nothing is written.
      writeBytes(path("out.csc"), "old contents");
      DialogWatcher watcher;
      watcher.ThenPress(IDNO);
      EXPECT_EQ(ADM_SAVE_DECLINED, clbWriteScriptFile(editor, target));
      ASSERT_EQ(1u, watcher.Seen().size());
      // The inserted line has moved the text down by one, yet the expected number is still the
      // line in the file as it was read.
      EXPECT_EQ(withLine(CLB_IDS_SAVEINVALID, c.line), watcher.Seen()[0].text);
      EXPECT_EQ("old contents", readBytes(path("out.csc")));
      // The script and the target: a declined save leaves no temporary file either.
      EXPECT_EQ(2u, filesIn(folder_).size());
    }
    {
      // Yes: what the user sees, and no question on the next save.
      DialogWatcher watcher;
      watcher.ThenPress(IDYES);
      EXPECT_EQ(0, clbWriteScriptFile(editor, target));
      EXPECT_EQ(1u, watcher.Seen().size());
      // After the Yes the file matches the control's text, no longer the bytes read at opening.
      EXPECT_EQ(editText(editor), readBytes(path("out.csc")));
      EXPECT_EQ(0u, readBytes(path("out.csc")).find("VAR v;\r\n"));
      // A further edit makes the next save a real one; the watcher's count must stay at 1, because
      // the user's agreement still holds.
      SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" "));
      EXPECT_EQ(0, clbWriteScriptFile(editor, target));
      EXPECT_EQ(1u, watcher.Seen().size());
    }
    memFree(target->fileName, __FILE__, __LINE__);
    memFree(target, __FILE__, __LINE__);
    // The last save did write the text, but both marks are cleared anyway so that the close
    // request cannot bring up a question.
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
    SendMessageA(editor, CLB_MSG_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(editor));
  }
}

// Writes no more than 4 bytes of a request and reports success, as shortRead does for reading;
// only the written count gives the failure away.
BOOL WINAPI diskFull(HANDLE file, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* o) {
  return ::WriteFile(file, buffer, size > 4 ? 4 : size, written, o);
}

// A save that fails at any step must keep the target's old bytes, leave no extra file and keep the
// window's flag at 1, so the script still counts as unsaved. The third case aims at a folder that
// does not exist, and kept.csc must be untouched there too.
TEST_F(CalcEditor, FailedSavesLeaveTheTargetIntact) {
  HWND editor = openScript("CALC ALL;\r\n");
  ASSERT_TRUE(editor);
  // The text in the control now differs from the file that was opened, so the save has new
  // contents to write.
  SetWindowTextA(clbEditControl(editor), "CALC DIM (Year);\r\n");
  const struct {
    const char* name;
    std::string target;
    int status;
    void (*arrange)();
  } cases[] = {
      {"disk full", path("kept.csc"), 6, [] { clbWindowApi().WriteFile = diskFull; }},
      {"no memory", path("kept.csc"), 8, [] { clbWindowApi().allocText = noMemory; }},
      {"no folder", path("missing\\kept.csc"), 7, [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path("kept.csc"), "the user's script");
    c.arrange();
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 1);
    AdmObjectRecord* target = newRecord(c.target);
    EXPECT_EQ(c.status, clbWriteScriptFile(editor, target));
    // Restored before the checks, so the arranged failure ends with the one call it is meant for.
    clbWindowApi() = saved_;
    EXPECT_EQ("the user's script", readBytes(path("kept.csc")));
    EXPECT_EQ(2u, filesIn(folder_).size());
    EXPECT_EQ(1, GetWindowLongPtrA(editor, ADM_WL_FLAGS));
    memFree(target->fileName, __FILE__, __LINE__);
    memFree(target, __FILE__, __LINE__);
  }
}

TEST_F(CalcEditor, OpensUntitledWithTitleMenuAndOneClassRegistration) {
  HWND first = nullptr, second = nullptr;
  ASSERT_EQ(0, open("", &first));
  ASSERT_EQ(0, open("", &second));
  // Two editors are open, but the window class is registered once and shared.
  EXPECT_EQ(1, clbClassRegistrations());
  EXPECT_EQ("", editText(first));
  EXPECT_EQ(0u, qortest::GetText(first).find(calcString(CLB_IDS_TITLE)));
  HMENU menu = nullptr;
  EXPECT_EQ(0, clbGetMenu(first, &menu));
  EXPECT_NE(nullptr, menu);
  // A null result pointer is refused with 5, while a null window is accepted: it returns 0 and
  // sets the menu to null.
  EXPECT_EQ(5, clbGetMenu(first, nullptr));
  EXPECT_EQ(0, clbGetMenu(nullptr, &menu));
  EXPECT_EQ(nullptr, menu);
  // The window menu is the seventh popup, where the console's menu positions point.
  clbGetMenu(first, &menu);
  EXPECT_EQ(6, clbGetMenuPosition(nullptr, 8));
  EXPECT_EQ(CLB_CMD_CASCADE, static_cast<int>(GetMenuItemID(GetSubMenu(menu, 6), 1)));
  // An unmodified script closes on the close request and answers 0.
  EXPECT_EQ(0, SendMessageA(second, CLB_MSG_CLOSE, 0, 0));
  EXPECT_FALSE(IsWindow(second));
}

TEST_F(CalcEditor, ModifiedScriptAsksAndStaysOpenOnCancel) {
  HWND editor = openScript("CALC ALL;");
  ASSERT_TRUE(editor);
  // EM_REPLACESEL is used because it sets the control's modified mark, as typing does; setting the
  // whole window text would clear it.
  SendMessageA(clbEditControl(editor), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
  DialogWatcher watcher;
  watcher.ThenPress(IDCANCEL);
  // A nonzero answer tells the sender that the user kept the window open, so closing the whole
  // console can stop there.
  EXPECT_NE(0, SendMessageA(editor, CLB_MSG_CLOSE, 0, 0));
  EXPECT_TRUE(IsWindow(editor));
  EXPECT_EQ(1u, watcher.Seen().size());
  EXPECT_TRUE(SendMessageA(clbEditControl(editor), EM_GETMODIFY, 0, 0));
  watcher.ThenPress(IDCANCEL);
  // Zero refuses the end of the Windows session, the opposite sense to the close request above.
  EXPECT_EQ(0, SendMessageA(editor, WM_QUERYENDSESSION, 0, 0));
}

// ---- layout ------------------------------------------------------------------------------

TEST_F(CalcEditor, LayoutFollowsThePanesAndCapsTheMemberPane) {
  HWND editor = nullptr;
  ASSERT_EQ(0, open("", &editor));
  ClbEditorState* state = clbEditorState(editor);
  // A maximized child takes its size from the MDI client, so the sizes set below need a restored
  // window.
  SendMessageA(g_hwndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(editor), 0);
  // The message line is as high as a window caption, so the expected rectangles follow the
  // system's metric instead of a fixed number.
  const int c = GetSystemMetrics(SM_CYCAPTION);
  const struct {
    int height;
    bool toolbar, members;
  } cases[] = {{300, true, true}, {700, true, true}, {300, false, false}, {300, true, false}, {300, false, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.height) + (k.toolbar ? " toolbar" : "") + (k.members ? " members" : ""));
    state->showToolbar = k.toolbar;
    state->showMemberPane = k.members;
    RECT frame = {0, 0, 400, k.height};
    // The case's height is meant for the client area; this adds the borders and caption to get the
    // outer size that SetWindowPos takes.
    AdjustWindowRectEx(&frame, GetWindowLongA(editor, GWL_STYLE), FALSE, GetWindowLongA(editor, GWL_EXSTYLE));
    SetWindowPos(editor, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
    clbLayout(editor);
    RECT client;
    GetClientRect(editor, &client);
    const int w = client.right, h = client.bottom;
    // The member pane gets half of what the message line leaves, up to 175. With a caption of 19,
    // a height of 300 gives (300 - 19) / 2 = 140 and the edit control 300 - 140 - 32 - 19 = 109; a
    // height of 700 would give 340 and is capped. Hidden panes keep their window with a height of
    // zero.
    int members = k.members ? std::min((h - c) / 2, 175) : 0;
    int toolbar = k.toolbar ? 32 : 0;
    // GetWindowRect answers in screen coordinates; mapping both corners makes them relative to the
    // editor's client area, and the result is left, top, width and height.
    auto rectOf = [&](int id) {
      RECT r;
      GetWindowRect(GetDlgItem(editor, id), &r);
      MapWindowPoints(nullptr, editor, reinterpret_cast<POINT*>(&r), 2);
      return std::vector<long>{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    EXPECT_EQ((std::vector<long>{0, 0, w, toolbar}), rectOf(CLB_ID_TOOLBAR));
    EXPECT_EQ((std::vector<long>{0, toolbar, w, h - members - toolbar - c}), rectOf(CLB_ID_EDIT));
    EXPECT_EQ((std::vector<long>{0, h - members - c, w, members}), rectOf(CLB_ID_MEMBERS));
    EXPECT_EQ((std::vector<long>{0, h - c, w, c}), rectOf(CLB_ID_MESSAGE));
    // Makes sure that the tall case really reaches the cap, so the limit does not go untested if
    // the sizes change.
    if (k.height == 700) {
      EXPECT_EQ(175, members);
    }
  }
}

// ---- toolbar and edit commands ------------------------------------------------------------

int buttons(HWND editor) {
  // Counts the toolbar's direct child windows; script mode has 18 and formula mode 17.
  int n = 0;
  for (HWND b = GetWindow(GetDlgItem(editor, CLB_ID_TOOLBAR), GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) ++n;
  return n;
}

TEST_F(CalcEditor, ToolbarInsertsOperatorsAndRefusesGreyCommands) {
  HWND editor = nullptr;
  ASSERT_EQ(0, open("", &editor));
  EXPECT_EQ(18, buttons(editor));
  HWND edit = clbEditControl(editor);
  const struct {
    int button;
    const char* text;
  } operators[] = {{107, "="}, {109, "+"}, {110, "-"}, {111, "*"}, {112, "/"}, {113, "%"}, {114, "->"}, {115, ";"}};
  std::string expected;
  for (const auto& o : operators) {
    clbToolbarCommand(editor, o.button);
    expected += o.text;
  }
  EXPECT_EQ(expected, editText(editor));
  // Cut is greyed in the editor's menu: the button beeps and the text stays.
  HMENU menu = nullptr;
  clbGetMenu(editor, &menu);
  EnableMenuItem(menu, CLB_CMD_CUT, MF_BYCOMMAND | MF_GRAYED);
  // Everything is selected, so a cut that got through would visibly empty the control.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  clbToolbarCommand(editor, 103);
  qortest::PumpMessages();
  EXPECT_EQ(1, g_beeps);
  EXPECT_EQ(expected, editText(editor));
  // Syntax check through its button runs the check.
  clbToolbarCommand(editor, 116);
  // The count is still 1: the check ran without a second beep.
  qortest::PumpMessages();
  EXPECT_EQ(1, g_beeps);
  EXPECT_NE("", qortest::GetText(GetDlgItem(editor, CLB_ID_MESSAGE)));
}

TEST_F(CalcEditor, CutAndDeleteEmptyTheUndoBufferPasteKeepsIt) {
  HWND editor = nullptr;
  ASSERT_EQ(0, open("", &editor));
  HWND edit = clbEditControl(editor);
  // Cut and delete leave only their own change to undo; a paste keeps the typing before it
  // (the control joins the two insertions into one step).
  const struct {
    // The text starts as "CALC" and gets " ALL;" inserted, which makes 9 characters; positions 4
    // to 9 select that insertion. Cutting it leaves "CALC", and undo brings back only the cut
    // part. The paste puts the copy at position 9, and its undo removes both insertions.
    int command;
    const char* text;
    const char* undone;
  } cases[] = {{CLB_CMD_CUT, "CALC", "CALC ALL;"},
               {CLB_CMD_DELETE, "CALC", "CALC ALL;"},
               {CLB_CMD_PASTE, "CALC ALL; ALL;", "CALC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Setting the window text also empties the undo buffer, so each case starts without the
    // previous one's steps.
    SetWindowTextA(edit, "CALC");
    SendMessageA(edit, EM_SETSEL, 4, 4);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" ALL;"));
    ASSERT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    SendMessageA(edit, EM_SETSEL, 4, 9);
    if (c.command == CLB_CMD_PASTE) {
      qortest::SendCommand(editor, CLB_CMD_COPY);
      SendMessageA(edit, EM_SETSEL, 9, 9);
    }
    qortest::SendCommand(editor, c.command);
    EXPECT_EQ(c.text, editText(editor));
    ASSERT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    qortest::SendCommand(editor, CLB_CMD_UNDO);
    EXPECT_EQ(c.undone, editText(editor));
  }
  SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  qortest::SendCommand(editor, CLB_CMD_UNDO);
  // Only this last undo had nothing to take back; the one beep also shows that the undos in the
  // loop went through.
  EXPECT_EQ(1, g_beeps);
}

// ---- settings ----------------------------------------------------------------------------

TEST_F(CalcEditor, SettingsDefaultsTogglesAndBadValues) {
  HWND editor = nullptr;
  ASSERT_EQ(0, open("", &editor));
  ClbEditorState* state = clbEditorState(editor);
  EXPECT_EQ(1u, state->showToolbar);
  EXPECT_EQ(1u, state->showMemberPane);
  // The settings key was deleted in SetUp, so these values are the built-in defaults, with the
  // face and character set taken from the resource strings.
  LOGFONTA font;
  clbReadFontSettings(state, &font);
  EXPECT_EQ(calcString(CLB_IDS_DEFAULTFACE), font.lfFaceName);
  EXPECT_EQ(-13, font.lfHeight);
  EXPECT_EQ(400, font.lfWeight);
  EXPECT_EQ(atoi(calcString(CLB_IDS_DEFAULTCHARSET).c_str()), font.lfCharSet);

  qortest::SendCommand(editor, CLB_CMD_MEMBERPANE);
  EXPECT_EQ("0", setting("ShowMbrList"));
  // Only the member pane was toggled, yet the toolbar's value is stored as well; an absent one
  // would read as "(none)".
  EXPECT_EQ("1", setting("ShowToolBar"));
  EXPECT_EQ(0u, state->showMemberPane);
  RECT r;
  GetWindowRect(GetDlgItem(editor, CLB_ID_MEMBERS), &r);
  EXPECT_EQ(0, r.bottom - r.top);
  qortest::SendCommand(editor, CLB_CMD_MEMBERPANE);
  EXPECT_EQ("1", setting("ShowMbrList"));
  qortest::SendCommand(editor, CLB_CMD_TOOLBAR);
  EXPECT_EQ("0", setting("ShowToolBar"));

  const struct {
    const char* value;
    const char* text;
  } bad[] = {{"FontHeight", "tall"}, {"FontWeight", "99999"}, {"FontItalic", "2"}, {"FontCharSet", "-1"},
             {"ShowMbrList", "yes"}, {"FontWidth", ""}};
  // Text that is no number, numbers out of range and an empty string must each fall back to that
  // setting's own default without disturbing the others.
  for (const auto& b : bad) admRegSetString("Dadi Zezadiv", b.value, b.text);
  // The name has 45 bytes, but LOGFONT holds 31 and a terminator. The cut falls among the F's, so
  // it does not split one of the double-byte characters at the front.
  std::string longFace = "\x82\x6c\x82\x72 " + std::string(40, 'F');
  admRegSetString("Dadi Zezadiv", "FontFace", longFace.c_str());
  clbReadFontSettings(state, &font);
  EXPECT_EQ(-13, font.lfHeight);
  EXPECT_EQ(400, font.lfWeight);
  EXPECT_EQ(0, font.lfItalic);
  EXPECT_EQ(0, font.lfWidth);
  EXPECT_EQ(atoi(calcString(CLB_IDS_DEFAULTCHARSET).c_str()), font.lfCharSet);
  EXPECT_EQ(longFace.substr(0, 31), font.lfFaceName);
  clbReadPaneSettings(state);
  // "yes" is not a valid value and gives the default 1, while the toolbar keeps the 0 that the
  // toggle stored.
  EXPECT_EQ(1u, state->showMemberPane);
  EXPECT_EQ(0u, state->showToolbar);
}

TEST_F(CalcEditor, FontDialogOffersUpToEighteenPointsAndKeepsTheChoice) {
  HWND editor = nullptr;
  ASSERT_EQ(0, open("", &editor));
  ClbEditorState* state = clbEditorState(editor);
  auto* chooser = static_cast<ClbFontChooser*>(state->fontChooser);
  ASSERT_TRUE(chooser);
  EXPECT_EQ(0, chooser->dialog.nSizeMin);
  EXPECT_EQ(18, chooser->dialog.nSizeMax);
  const DWORD flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST;
  EXPECT_EQ(flags, chooser->dialog.Flags & flags);
  // Remembered to tell the two outcomes apart: Cancel must keep this very font and OK must put
  // another in its place.
  void* before = state->editFont;
  DialogWatcher watcher;
  watcher.ThenPress(IDCANCEL);
  qortest::SendCommand(editor, CLB_CMD_FONT);
  EXPECT_EQ(1u, watcher.Seen().size());
  EXPECT_EQ(before, state->editFont);
  // Cancel must not write to the registry, not even the current font.
  EXPECT_EQ("(none)", setting("FontHeight"));
  watcher.ThenPress(IDOK);
  qortest::SendCommand(editor, CLB_CMD_FONT);
  EXPECT_EQ(2u, watcher.Seen().size());
  EXPECT_NE(before, state->editFont);
  // The control has to use the new font too; storing it in the state alone would not change what
  // is displayed.
  EXPECT_EQ(reinterpret_cast<LRESULT>(state->editFont), SendMessageA(clbEditControl(editor), WM_GETFONT, 0, 0));
  EXPECT_EQ(std::to_string(chooser->font.lfHeight), setting("FontHeight"));
  EXPECT_EQ(std::string(chooser->font.lfFaceName), setting("FontFace"));
}

// ---- formula mode ------------------------------------------------------------------------

std::vector<std::pair<UINT, std::string>> g_outlineMessages;

// Plays the outline window that a formula editor reports to and records its messages in order. The
// text of an applied formula arrives as a heap block that the receiver owns, so it is freed here
// after the copy; a null pointer, meaning no formula, is recorded as "(none)".
LRESULT CALLBACK outlineProbe(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == CLB_MSG_FORMULA_GONE) g_outlineMessages.push_back({msg, ""});
  if (msg == CLB_MSG_FORMULA_APPLIED) {
    char* text = reinterpret_cast<char*>(lp);
    g_outlineMessages.push_back({msg, text ? text : "(none)"});
    memFree(text, __FILE__, __LINE__);
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// Adds an outline window as the formula editor's owner. These editors are not in the base
// fixture's list, so this class keeps the last one and destroys it itself.
class FormulaEditor : public CalcEditor {
 protected:
  void SetUp() override {
    CalcEditor::SetUp();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = outlineProbe;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ClbOutlineProbe";
    RegisterClassA(&wc);
    outline_ = CreateWindowA("ClbOutlineProbe", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    g_outlineMessages.clear();
  }
  // The editor sends its last message to the outline while it is being destroyed, so the outline
  // window has to go after it.
  void TearDown() override {
    CalcEditor::TearDown();
    if (editor_ && IsWindow(editor_)) DestroyWindow(editor_);
    DestroyWindow(outline_);
  }
  HWND openFormula(const char* member, const char* formula) {
    // The request ends with this function while the editor lives on, so the tests also cover an
    // editor whose request is gone.
    FormulaEditRequest request = {};
    request.memberName = member;
    request.formula = formula;
    editor_ = nullptr;
    EXPECT_EQ(0, clbOpenFormulaEditor(outline_, outline_, &request, &editor_));
    return editor_;
  }
  HWND outline_ = nullptr;
  HWND editor_ = nullptr;
};

TEST_F(FormulaEditor, ApplySendsAHeapCopyAndDestroyTellsTheOutline) {
  HWND editor = openFormula("Takings", "Sales + Refills;");
  ASSERT_TRUE(editor);
  EXPECT_EQ(17, buttons(editor));
  EXPECT_EQ(calcString(CLB_IDS_FORMULATITLE) + "Takings", qortest::GetText(editor));
  EXPECT_EQ("Sales + Refills;", editText(editor));
  EXPECT_EQ(GetMenu(editor), static_cast<HMENU>(clbEditorState(editor)->menu));
  // Verification on the server is for scripts, so its command is greyed in formula mode.
  EXPECT_EQ(MF_GRAYED, GetMenuState(GetMenu(editor), CLB_CMD_VERIFY, MF_BYCOMMAND) & MF_GRAYED);
  // The formula editor's picture until the outline editor's formula command gives it a scene.
  if (const char* shot = getenv("QOR_CALC_FORMULA_SHOT")) {
    SetWindowPos(editor, HWND_TOP, 0, 0, 760, 520, SWP_SHOWWINDOW);
    SetWindowTextA(clbEditControl(editor), "IF (@ISMBR(\"Budget\"))\r\n  \"Sales\" + \"Refills\";\r\nELSE\r\n  \"Sales\" * ;\r\nENDIF;");
    qortest::SendCommand(editor, CLB_CMD_CHECKSYNTAX);
    qortest::PumpMessages(300);
    qortest::SaveWindowBitmap(editor, shot);
  }
  SetWindowTextA(clbEditControl(editor), "Sales * 2;");
  clbToolbarCommand(editor, 101);
  qortest::PumpMessages();
  // Saving an empty text must send a null pointer and not an empty string, which is the "(none)"
  // in the expected list.
  SetWindowTextA(clbEditControl(editor), "");
  qortest::SendCommand(editor, CLB_CMD_SAVE);
  EXPECT_FALSE(SendMessageA(clbEditControl(editor), EM_GETMODIFY, 0, 0));
  DestroyWindow(editor);
  // The toolbar button and the menu command each apply once, and the notice that the editor is
  // gone comes last. The message numbers are written out, so changing the constants fails here.
  const std::vector<std::pair<UINT, std::string>> expected = {
      {1795u, "Sales * 2;"}, {1795u, "(none)"}, {1793u, ""}};
  EXPECT_EQ(expected, g_outlineMessages);
}

TEST_F(FormulaEditor, ClosingAsksByWhatTheMemberHolds) {
  // A clean formula closes without a question. An unedited one is judged by its check, with
  // different questions for warnings and for errors, and an edited one is asked about saving
  // instead. "closes" is both the window's fate and, inverted, the answer to the close request.
  const struct {
    const char* name;
    const char* formula;
    bool edited;
    std::vector<int> answers;
    std::vector<int> asked;  // string ids of the questions, in order
    bool closes;
  } cases[] = {
      {"clean", "Sales + Refills;", false, {}, {}, true},
      {"warnings only", "@NOSUCHFN(Sales);", false, {IDNO}, {CLB_IDS_FORMULAWARNINGS}, false},
      {"warnings, yes", "@NOSUCHFN(Sales);", false, {IDYES}, {CLB_IDS_FORMULAWARNINGS}, true},
      {"errors", "Sales = ;", false, {IDYES}, {CLB_IDS_FORMULAERRORS}, true},
      {"edited, cancel", "Sales;", true, {IDCANCEL}, {CLB_IDS_SAVEFORMULA}, false},
      {"edited, no", "Sales;", true, {IDNO}, {CLB_IDS_SAVEFORMULA}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_outlineMessages.clear();
    HWND editor = openFormula("Takings", c.formula);
    ASSERT_TRUE(editor);
    if (c.edited) SendMessageA(clbEditControl(editor), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
    DialogWatcher watcher;
    for (int a : c.answers) watcher.ThenPress(a);
    LRESULT stays = SendMessageA(editor, CLB_MSG_CLOSE, 0, 0);
    EXPECT_EQ(!c.closes, IsWindow(editor) != 0);
    EXPECT_EQ(!c.closes, stays != 0);
    std::vector<SeenDialog> seen = watcher.Seen();
    ASSERT_EQ(c.asked.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      std::string format = calcString(c.asked[i]);
      // Builds the expected question by putting the member's name in place of "%s", so it also
      // checks that the name is shown.
      EXPECT_EQ(format.substr(0, format.find("%s")) + "Takings" + format.substr(format.find("%s") + 2), seen[i].text);
    }
    // Cases that stay open are destroyed here, so the last recorded message is the gone notice in
    // every case.
    if (IsWindow(editor)) DestroyWindow(editor);
    ASSERT_FALSE(g_outlineMessages.empty());
    EXPECT_EQ(1793u, g_outlineMessages.back().first);
  }
}

TEST_F(FormulaEditor, SessionEndAsksInsteadOfRefusing) {
  HWND editor = openFormula("Takings", "Sales;");
  ASSERT_TRUE(editor);
  // No watcher exists yet, so an unedited formula has to agree to the session's end without a
  // dialog.
  EXPECT_EQ(1, SendMessageA(editor, WM_QUERYENDSESSION, 0, 0));
  SendMessageA(clbEditControl(editor), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
  DialogWatcher watcher;
  watcher.ThenPress(IDCANCEL);
  EXPECT_EQ(0, SendMessageA(editor, WM_QUERYENDSESSION, 0, 0));
  watcher.ThenPress(IDNO);
  // Answering No gives up the edit and lets the session end; answering Cancel above refused it.
  EXPECT_EQ(1, SendMessageA(editor, WM_QUERYENDSESSION, 0, 0));
  EXPECT_EQ(2u, watcher.Seen().size());
}

// Runs the check without an editor window. Warnings alone and a missing formula count as success.
// The 400 nested parentheses make the parser give up, which is reported as 2, apart from the 6 for
// ordinary errors.
TEST_F(CalcEditor, VerifyFormulaResults) {
  std::string deep(400, '(');
  deep += "1";
  const struct {
    const char* name;
    const char* formula;
    bool request;
    const char* library;
    int result;
  } cases[] = {
      {"clean", "Sales + Refills;", true, "tormaveld.dll", 0},
      {"warnings only", "@NOSUCHFN(Sales);", true, "tormaveld.dll", 0},
      {"no formula", nullptr, true, "tormaveld.dll", 0},
      {"abandoned parse", deep.c_str(), true, "tormaveld.dll", 2},
      {"no request", "Sales;", false, "tormaveld.dll", 5},
      {"errors", "Sales = ;", true, "tormaveld.dll", 6},
      {"no resource library", "Sales;", true, "nosuch.dll", 9},
      {"no memory", "Sales;", true, "tormaveld.dll", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    admPlatform().calcLib = c.library;
    // The expected result 8 also selects the arrangement, so the allocation fails in that case
    // only.
    if (c.result == 8) clbWindowApi().allocText = noMemory;
    FormulaEditRequest request = {};
    request.memberName = "Takings";
    request.formula = c.formula;
    EXPECT_EQ(c.result, clbVerifyFormula(nullptr, c.request ? &request : nullptr, 0));
    clbWindowApi().allocText = saved_.allocText;
  }
  // The library name is not part of the API table that TearDown restores, so it has to be put back
  // here for the tests that follow.
  admPlatform().calcLib = "tormaveld.dll";
}

// ---- checking and stepping through messages -----------------------------------------------

TEST_F(CalcEditor, CheckSyntaxShowsSuccessTheFirstWarningOrEntryThree) {
  HWND editor = nullptr;
  ASSERT_EQ(0, open("", &editor));
  ClbEditorState* state = clbEditorState(editor);
  HWND pane = GetDlgItem(editor, CLB_ID_MESSAGE);
  // An empty script is not a success: it yields the single entry with message 3.
  qortest::SendCommand(editor, CLB_CMD_CHECKSYNTAX);
  ASSERT_TRUE(state->errorHead);
  EXPECT_EQ(3u, state->errorHead->messageId);
  EXPECT_EQ(nullptr, state->errorHead->next);
  EXPECT_NE(std::string::npos, qortest::GetText(pane).find(calcString(CLB_IDS_CHECKFAILED)));

  SetWindowTextA(clbEditControl(editor), "CALC ALL;\r\n");
  qortest::SendCommand(editor, CLB_CMD_CHECKSYNTAX);
  // The successful check also removes the entry that the previous one left.
  EXPECT_EQ(nullptr, state->errorHead);
  EXPECT_EQ(calcString(CLB_IDS_SUCCESS), qortest::GetText(pane));

  // Two unknown functions give two warnings; the pane must show the first one, after the heading
  // from string 281.
  SetWindowTextA(clbEditControl(editor), "\"Sales\" (@NOSUCHFN(1); @OTHERFN(2);)\r\n");
  qortest::SendCommand(editor, CLB_CMD_CHECKSYNTAX);
  ASSERT_TRUE(state->errorHead);
  EXPECT_EQ(51u, state->errorHead->messageId);
  EXPECT_EQ(0u, qortest::GetText(pane).find(calcString(281)));
  EXPECT_NE(std::string::npos, qortest::GetText(pane).find(calcString(51)));
}

TEST_F(CalcEditor, SteppingPutsTheCaretOnTheReportedCharacterOfDoubleByteText) {
  HWND editor = nullptr;
  ASSERT_EQ(0, open("", &editor));
  ClbEditorState* state = clbEditorState(editor);
  HWND edit = clbEditControl(editor);
  // "計算 = 売上;" with the reported places on "=" (byte 5) and on "上" (byte 9).
  const std::string text = "\x8c\x76\x8e\x5a = \x94\x84\x8f\xe3;";
  SetWindowTextA(edit, text.c_str());
  // Added out of order on purpose: stepping has to go by position, first byte 5 and then byte 9.
  clbAddError(state, 40, 1, 9, "second");
  clbAddError(state, 36, 1, 5, "first");
  // Whether the control counts characters (Wine) or bytes.
  DWORD whole = 0;
  // Selecting everything reveals the control's unit: the text has 12 bytes but only 8 characters.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&whole));
  const bool countsCharacters = whole != text.size();
  // Brings the caret to a byte offset in either case. Where the control counts characters, the
  // text before the caret is converted to code page 932 and measured: caret 6 stands after two
  // double-byte characters, three single ones and a third double-byte one, 4 + 3 + 2 = 9 bytes.
  auto caretBytes = [&] {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
    if (!countsCharacters) return static_cast<int>(start);
    int n = GetWindowTextLengthW(edit);
    std::wstring wide(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(edit, &wide[0], n + 1);
    return WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(start), nullptr, 0, nullptr, nullptr);
  };
  qortest::SendCommand(editor, CLB_CMD_NEXTERROR);
  EXPECT_EQ(5, caretBytes());
  qortest::SendCommand(editor, CLB_CMD_NEXTERROR);
  EXPECT_EQ(9, caretBytes());
  EXPECT_NE(std::string::npos, qortest::GetText(GetDlgItem(editor, CLB_ID_MESSAGE)).find("second"));
  qortest::SendCommand(editor, CLB_CMD_NEXTERROR);
  EXPECT_EQ(calcString(CLB_IDS_NOFURTHER), qortest::GetText(GetDlgItem(editor, CLB_ID_MESSAGE)));
  // The step past the end showed only the message, so going back lands on the last entry again and
  // not on the one before it.
  qortest::SendCommand(editor, CLB_CMD_PREVERROR);
  EXPECT_EQ(9, caretBytes());
  qortest::SendCommand(editor, CLB_CMD_PREVERROR);
  EXPECT_EQ(5, caretBytes());
}

}  // namespace
