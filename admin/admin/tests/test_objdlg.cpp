// The object selection dialog from a test caller, over the real client library and a seeded
// store: the sides, the refill chain, the OK checks and their messages, what the caller's
// OPENFILENAME and AdmObjectDialogInfo receive; and rename and delete of the browser's object.
#include <algorithm>
#include <functional>

#include "objects_fixture.h"
#include "adm_limtext.h"

namespace {
using namespace objtest;

// The object lines are what the tests below look for: the number after the database is the
// object's type (1 outline, 2 calc script, 4 report, 8 rules), then come the name and its text.
// "Retail -" with a dash puts AppCalc on the application itself, outside both databases, so it
// shows up when the application level is chosen. Changing a name or a type here changes expected
// lists further down.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
object Retail Brews 1 Brews outline of Brews
object Retail Brews 2 CalcAll CALC ALL;
object Retail Brews 2 Budget CALC ALL;
object Retail Brews 4 Members {PAGELENGTH 3}
object Retail Brews 8 Load rules
object Retail - 2 AppCalc CALC ALL;
)";

// Pairs of label and pattern, each ended by a zero byte; the literal's own final zero closes the
// list, as OPENFILENAME requires. The types box shows a label up to its bracket, so "Outlines
// (*.otl)" is listed as "Outlines " with the blank kept, and "Report scripts" is listed whole.
const char kFilter[] = "Outlines (*.otl)\0*.otl\0Calc scripts (*.csc)\0*.csc\0Report scripts\0*.rep\0"
                       "Rules files (*.rul)\0*.rul\0";
// Positions in kFilter counted from 1, as nFilterIndex counts them; the order must follow the
// pairs above.
enum { kOutlines = 1, kCalcScripts = 2, kReports = 3, kRules = 4 };

// The caller's records, as the console's open and save roads fill them.
struct Caller {
  OPENFILENAMEA ofn = {};
  AdmObjectDialogInfo info = {};
  // All the text buffers start empty, so a refused dialog can be recognised by a file that is
  // still "".
  char file[4096] = "";
  char fileTitle[64] = "";
  char server[31] = "";
  char application[9] = "";
  char database[9] = "";
  char serverTitle[32] = "server side";
  char clientTitle[32] = "client side";
  char title[32] = "Save";
  char prompt[32] = "Brews";

  // The records point into this same object (file, server, info and the rest), so a Caller must
  // stay where it was built: a copy would still point at the buffers of the first one.
  Caller(uint32_t mode, uint32_t onServer, DWORD flags, int filterIndex, uint32_t infoFlags = 0) {
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = g_hwndFrame;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = filterIndex;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = sizeof fileTitle;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    // The dialog procedure is handed just the OPENFILENAME; it reaches the AdmObjectDialogInfo
    // through this field.
    ofn.lCustData = reinterpret_cast<LPARAM>(&info);
    info.onServer = onServer;
    info.flags = infoFlags;
    info.serverTitle = serverTitle;
    info.clientTitle = clientTitle;
    info.server = server;
    info.application = application;
    info.database = database;
    info.connectionList = g_connectionList;
    info.connection = g_connectionList;
    info.apiInstance = g_hApiInstance;
    info.mode = mode;
    info.promptArgument = prompt;
  }
  // The list of several names is allocated by the dialog and belongs to the caller afterwards, so
  // it is given back here with memFree. It stays null when nothing was listed.
  ~Caller() {
    if (info.multiList) memFree(info.multiList, __FILE__, __LINE__);
  }
  // Modal: this returns once the dialog has ended, so everything done to the dialog must be
  // arranged beforehand. Both templates share one procedure. In these tests 0 means a choice was
  // made and 1 means there was none.
  INT_PTR run() {
    return DialogBoxParamA(g_hDialogLib, info.mode == ADM_OBJDLG_COPY ? TOLLRICK_DLG_COPYOBJECT : TOLLRICK_DLG_FILEOPEN,
                           g_hwndFrame, admObjectDialogProc, reinterpret_cast<LPARAM>(&ofn));
  }
  Strings chosen() const {
    Strings out;
    for (uint32_t i = 0; i < info.multiCount; ++i) out.push_back(info.multiList[i].name);
    return out;
  }
};

// Logs in to the seeded store before each test and drives the modal dialog through run(). The
// login matters even where the browser is not touched, because Caller takes its connection from
// g_connectionList.
class ObjectDialog : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A failed ASSERT in the base SetUp merely returns from that function, so it has to be asked
    // for here before logging in to a store that may not be there.
    if (HasFatalFailure()) return;
    browser_ = logIn();
    ASSERT_NE(nullptr, browser_);
  }

  // Runs the dialog; inside it, answer acts (the dialog's posted refills are settled first);
  // the message boxes it raises are answered in turn by boxAnswers. What the watcher saw of
  // the message boxes goes to boxes, the dialog's result is returned.
  INT_PTR run(Caller& caller, const std::function<void(HWND)>& answer, std::vector<int> boxAnswers = {},
              Strings* boxes = nullptr) {
    // The watcher must exist before caller.run() blocks; its steps are then carried out from
    // inside the modal loop, the dialog's own step first and the message boxes after it.
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      answer(seen.hwnd);
      settle();
      // An OK that was refused leaves the dialog open, and without this Cancel caller.run() would
      // not return. This is how the refused rows come to the result 1.
      if (IsWindow(seen.hwnd)) qortest::ClickButton(seen.hwnd, IDCANCEL);
    });
    for (int id : boxAnswers) watcher.ThenPress(id);
    INT_PTR result = caller.run();
    // The watcher also records the selection dialog itself, which is left out so that boxes can be
    // compared with the expected messages one for one.
    if (boxes)
      for (const qortest::SeenDialog& s : watcher.Seen())
        if (s.messageBox) boxes->push_back(s.text);
    return result;
  }

  HWND browser_ = nullptr;
};

// What the dialog shows is copied out inside the lambda and compared after it has closed. The
// window is gone by then, so nothing may be read from its controls later.
TEST_F(ObjectDialog, TheRefillChainListsTheChosenPlaceAndTheApplicationLevelGivesAnEmptyDatabase) {
  Caller c(ADM_OBJDLG_OPEN, 1, OFN_FILEMUSTEXIST, kCalcScripts);
  lstrcpyA(c.server, "ALPHA");
  lstrcpyA(c.application, "Retail");
  lstrcpyA(c.database, "Brews");
  const std::string level = message(IDS_APPLICATION_LEVEL);
  Strings servers, apps, dbs, objects, afterLevel, types;
  std::string name, title, button;
  // Each flag starts as the opposite of what is expected, so the test fails if the lambda never
  // ran.
  bool lockShown = false, nameEnabled = false, outlineNameEnabled = true;
  INT_PTR result = run(c, [&](HWND d) {
    servers = items(GetDlgItem(d, IDC_OBJDLG_SERVER), true);
    apps = items(GetDlgItem(d, IDC_OBJDLG_APPLICATION), true);
    dbs = items(GetDlgItem(d, IDC_OBJDLG_DATABASE), true);
    types = items(GetDlgItem(d, IDC_OBJDLG_TYPES), true);
    objects = items(GetDlgItem(d, IDC_OBJDLG_LIST), false);
    name = qortest::GetText(GetDlgItem(d, IDC_OBJDLG_NAME));
    title = qortest::GetText(d);
    button = qortest::GetText(GetDlgItem(d, IDC_OBJDLG_BUTTON));
    lockShown = IsWindowVisible(GetDlgItem(d, IDC_OBJDLG_LOCK)) != FALSE;
    nameEnabled = IsWindowEnabled(GetDlgItem(d, IDC_OBJDLG_NAME)) != FALSE;
    // Goes to outlines and back: the name field is disabled for server outlines, and the return to
    // calc scripts is needed before the application level is chosen, or AppCalc would not be
    // listed.
    choose(d, IDC_OBJDLG_TYPES, "Outlines ");
    outlineNameEnabled = IsWindowEnabled(GetDlgItem(d, IDC_OBJDLG_NAME)) != FALSE;
    choose(d, IDC_OBJDLG_TYPES, "Calc scripts ");
    choose(d, IDC_OBJDLG_DATABASE, level);
    afterLevel = items(GetDlgItem(d, IDC_OBJDLG_LIST), false);
    qortest::ClickButton(d, IDOK);
  });
  EXPECT_EQ(0, result);
  EXPECT_EQ((Strings{"ALPHA"}), servers);
  // The fixture names Retail before Demo and CalcAll before Budget; the lists are expected in
  // alphabetical order, with the application level ahead of the databases.
  EXPECT_EQ((Strings{"Demo", "Retail"}), apps);
  EXPECT_EQ((Strings{level, "Brews", "Interim"}), dbs);
  EXPECT_EQ((Strings{"Outlines ", "Calc scripts ", "Report scripts", "Rules files "}), types);
  EXPECT_EQ((Strings{"Budget", "CalcAll"}), objects);
  EXPECT_EQ("Budget", name) << "the first entry is selected and copied";
  EXPECT_EQ("server side", title);
  EXPECT_EQ(message(IDS_OBJDLG_LOGIN), button);
  EXPECT_TRUE(lockShown);
  EXPECT_TRUE(nameEnabled);
  EXPECT_FALSE(outlineNameEnabled) << "server outlines come only from the list";
  EXPECT_EQ((Strings{"AppCalc"}), afterLevel);
  EXPECT_EQ(1u, c.info.onServer);
  EXPECT_STREQ("ALPHA", c.server);
  EXPECT_STREQ("Retail", c.application);
  EXPECT_STREQ("", c.database);
  // Nobody typed this name: the refill selected the single entry of the application level and
  // copied it into the name field, and OK took it from there.
  EXPECT_STREQ("AppCalc", c.file);
  EXPECT_STREQ("AppCalc", c.fileTitle);
  EXPECT_EQ(QOR_OBJ_CALC, c.info.objectType);
  // The file is a bare object name, so the name begins at 0 and the extension offset is the length
  // of "AppCalc", 7, which is the closing zero.
  EXPECT_EQ(0, c.ofn.nFileOffset);
  EXPECT_EQ(7, c.ofn.nFileExtension);
}

// Each row opens a fresh dialog on Retail/Brews with calc scripts, puts in a name, presses OK and
// compares the boxes raised, the result and the caller's records.
TEST_F(ObjectDialog, OkChecksTheNameAgainstTheFlagsAndWritesTheChoice) {
  const std::string kana = "\x83\x5c";  // a katakana whose trail byte is a backslash
  struct Row {
    const char* what;
    uint32_t mode;
    DWORD flags;
    uint32_t infoFlags;
    std::string typed;  // empty: keep what the list put there
    std::vector<int> boxAnswers;
    Strings boxes;      // message ids as texts, or "?" for the overwrite question
    INT_PTR result;
    std::string file;
    Strings multi;
    // The masked flag bit itself, not a yes or no: 2 when the lock is on. It is compared just for
    // rows that end with 0.
    uint32_t lockOut;
  } rows[] = {
      {"an existing name", ADM_OBJDLG_OPEN, OFN_FILEMUSTEXIST, ADM_OBJDLG_LOCK, "CalcAll", {}, {}, 0, "CalcAll", {}, 2},
      {"empty", ADM_OBJDLG_OPEN, 0, 0, "  ", {IDOK}, {message(IDS_EMPTY_OBJECT_NAME)}, 1, "", {}, 0},
      {"must exist", ADM_OBJDLG_OPEN, OFN_FILEMUSTEXIST, 0, "Nope", {IDOK}, {message(IDS_NAME_NOT_IN_LIST)}, 1, "", {}, 0},
      {"path characters are filtered as typed", ADM_OBJDLG_SAVEAS, 0, 0, "a.b", {}, {}, 0, "ab", {}, 0},
      {"a trail byte 0x5C is no backslash", ADM_OBJDLG_SAVEAS, 0, 0, kana + "A", {}, {}, 0, kana + "A", {}, 0},
      {"overwrite declined", ADM_OBJDLG_SAVEAS, OFN_OVERWRITEPROMPT, 0, "Budget", {IDNO}, {"?"}, 1, "", {}, 0},
      {"overwrite accepted", ADM_OBJDLG_SAVEAS, OFN_OVERWRITEPROMPT, 0, "Budget", {IDYES}, {"?"}, 0, "Budget", {}, 0},
      {"new name with overwrite prompt", ADM_OBJDLG_SAVEAS, OFN_OVERWRITEPROMPT, 0, "Fresh", {}, {}, 0, "Fresh", {}, 0},
      {"several names", ADM_OBJDLG_OPEN, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, 0, " Budget  CalcAll ", {}, {}, 0,
       "", {"Budget", "CalcAll"}, 0},
      {"several, one missing", ADM_OBJDLG_OPEN, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, 0, "Budget Nope", {IDOK},
       {message(IDS_NAME_NOT_IN_LIST)}, 1, "", {}, 0},
      {"several, one too long", ADM_OBJDLG_OPEN, OFN_ALLOWMULTISELECT, 0, "Budget NineChars", {IDOK},
       {message(IDS_NAME_TOO_LONG)}, 1, "", {}, 0},
      {"copy target keeps the lock off", ADM_OBJDLG_COPY, 0, ADM_OBJDLG_HIDE_LOCK, "Copy", {}, {}, 0, "Copy", {}, 0},
      {"eight bytes", ADM_OBJDLG_SAVEAS, 0, 0, "ABCDEFGH", {}, {}, 0, "ABCDEFGH", {}, 0},
      {"nine bytes ending in a double-byte character", ADM_OBJDLG_SAVEAS, 0, 0, "ABCDEFG" + kana, {IDOK},
       {message(IDS_NAME_TOO_LONG)}, 1, "", {}, 0},
      {"eight double-byte characters", ADM_OBJDLG_SAVEAS, 0, 0, kana + kana + kana + kana + kana + kana + kana + kana,
       {IDOK}, {message(IDS_NAME_TOO_LONG)}, 1, "", {}, 0},
      {"four double-byte characters", ADM_OBJDLG_SAVEAS, 0, 0, kana + kana + kana + kana, {}, {}, 0,
       kana + kana + kana + kana, {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The server is left blank here and is still expected back as ALPHA, the server of the
    // connection handed over.
    Caller c(r.mode, 1, r.flags, kCalcScripts, r.infoFlags);
    lstrcpyA(c.application, "Retail");
    lstrcpyA(c.database, "Brews");
    Strings boxes;
    bool lockShown = true;
    INT_PTR result = run(
        c,
        [&](HWND d) {
          lockShown = IsWindowVisible(GetDlgItem(d, IDC_OBJDLG_LOCK)) != FALSE;
          // The name goes in without being cut at the limit, so "ABCDEFG" plus a two-byte
          // character, nine bytes, reaches the OK check and is refused there. The row for an empty
          // name uses two blanks, because an empty string would leave the list's first entry in
          // the field.
          if (!r.typed.empty()) admSetStoredDlgText(d, IDC_OBJDLG_NAME, r.typed.c_str());
          qortest::ClickButton(d, IDOK);
        },
        r.boxAnswers, &boxes);
    EXPECT_EQ(r.result, result);
    // Has to be an ASSERT, as the loop below uses one index for both lists.
    ASSERT_EQ(r.boxes.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      // The overwrite question is matched by the full place of the object rather than by its whole
      // wording.
      if (r.boxes[i] == "?") {
        EXPECT_NE(std::string::npos, boxes[i].find("ALPHA:Retail:Brews:Budget")) << boxes[i];
      } else {
        EXPECT_EQ(r.boxes[i], boxes[i]);
      }
    }
    // With several names the file stays empty and the names come back in multiList, so at most one
    // of these two is filled in a row.
    EXPECT_EQ(r.file, c.file);
    EXPECT_EQ(r.multi, c.chosen());
    EXPECT_EQ(r.multi.size(), c.info.multiCount);
    if (r.multi.empty()) {
      EXPECT_EQ(nullptr, c.info.multiList) << "a refused list is freed and forgotten";
    }
    EXPECT_EQ(r.infoFlags & ADM_OBJDLG_HIDE_LOCK ? false : true, lockShown);
    if (result == 0) {
      EXPECT_EQ(r.lockOut, c.info.flags & ADM_OBJDLG_LOCK);
      EXPECT_EQ(1u, c.info.onServer);
      EXPECT_STREQ("ALPHA", c.server);
      EXPECT_STREQ("Brews", c.database);
      EXPECT_EQ(QOR_OBJ_CALC, c.info.objectType);
    }
  }
}

// No database is set and OFN_FILEMUSTEXIST is off, so the 600 names need not be in the store.
TEST_F(ObjectDialog, ALongMultipleSelectionIsTakenWhole) {
  Caller c(ADM_OBJDLG_OPEN, 1, OFN_ALLOWMULTISELECT, kCalcScripts);
  lstrcpyA(c.application, "Retail");
  std::string typed;
  Strings expected;
  for (int i = 0; i < 600; ++i) {
    char name[9];
    // Gives eight characters, the longest name allowed: 599 becomes "N0000599", which fills the
    // nine bytes of the buffer with its closing zero.
    snprintf(name, sizeof name, "N%07d", i);
    typed += std::string(name) + " ";
    expected.push_back(name);
  }
  // Guards the point of the test: 600 names of 9 bytes with their blank make 5400, more than the
  // 4096 bytes of Caller::file, so the names cannot have passed through that buffer.
  ASSERT_GT(typed.size(), 4096u);
  EXPECT_EQ(0, run(c, [&](HWND d) {
    SetDlgItemTextA(d, IDC_OBJDLG_NAME, typed.c_str());
    qortest::ClickButton(d, IDOK);
  }));
  EXPECT_EQ(expected, c.chosen());
}

TEST_F(ObjectDialog, NoApplicationIsRefusedWithMessage225) {
  Caller c(ADM_OBJDLG_SAVEAS, 0, 0, kCalcScripts);
  Strings boxes, apps;
  INT_PTR result = run(
      c,
      [&](HWND d) {
        apps = items(GetDlgItem(d, IDC_OBJDLG_APPLICATION), true);
        // A name is supplied so that the missing application, and not an empty name, is what OK
        // complains about.
        SetDlgItemTextA(d, IDC_OBJDLG_NAME, "Fresh");
        qortest::ClickButton(d, IDOK);
      },
      {IDOK}, &boxes);
  EXPECT_EQ(1, result);
  EXPECT_TRUE(apps.empty()) << "the client side has no applications";
  EXPECT_EQ((Strings{message(IDS_NO_APPLICATION_CHOSEN)}), boxes);
}

TEST_F(ObjectDialog, CopyModeKeepsAServerSourcesServerAndTheClientSideHasNoFilesButton) {
  Caller c(ADM_OBJDLG_COPY, 1, 0, kCalcScripts);
  bool serverBox = true, clientButton = true, serverButton = false;
  std::string prompt, clientTitle;
  // The result is not looked at: OK is never pressed, and run() cancels the dialog once the lambda
  // is through.
  run(c, [&](HWND d) {
    serverBox = IsWindowEnabled(GetDlgItem(d, IDC_OBJDLG_SERVER)) != FALSE;
    serverButton = IsWindowEnabled(GetDlgItem(d, IDC_OBJDLG_BUTTON)) != FALSE;
    prompt = qortest::GetText(GetDlgItem(d, IDC_OBJDLG_PROMPT));
    qortest::ClickButton(d, IDC_OBJDLG_CLIENTSIDE);
    // Changing sides posts refills; the button and the title are read after those have been
    // handled.
    settle();
    clientButton = IsWindowEnabled(GetDlgItem(d, IDC_OBJDLG_BUTTON)) != FALSE;
    clientTitle = qortest::GetText(d);
  });
  EXPECT_FALSE(serverBox);
  EXPECT_TRUE(serverButton);
  EXPECT_FALSE(clientButton);
  EXPECT_EQ("client side", clientTitle);
  // The caller's promptArgument, "Brews", must have taken the place of the "%s" in the prompt.
  EXPECT_NE(std::string::npos, prompt.find("Brews"));
  EXPECT_EQ(std::string::npos, prompt.find("%s"));
}

// Answers of the Windows file dialog for the client side's files button.
std::string g_fileAnswer;
DWORD g_fileOffset = 0;
int g_fileCalls = 0;
// An empty answer plays the user's Cancel and leaves the buffer alone. Otherwise the bytes are
// copied by size, because an answer for several files has zeros inside it; the answer must
// therefore bring its own closing zeros and fit the buffer.
BOOL WINAPI AnswerFile(OPENFILENAMEA* ofn) {
  ++g_fileCalls;
  if (g_fileAnswer.empty()) return FALSE;
  memcpy(ofn->lpstrFile, g_fileAnswer.data(), g_fileAnswer.size());
  ofn->nFileOffset = static_cast<WORD>(g_fileOffset);
  ofn->nFileExtension = 0;
  return TRUE;
}

// Paths up to the client-path limit end the dialog whole, one a byte past it is refused with
// the limit and leaves the dialog open; an entry holds a path only where it fits its name.
TEST_F(ObjectDialog, AFileChosenInTheWindowsDialogEndsTheDialogOnTheClientSide) {
  // Both entries are replaced, so neither an open nor a save can bring up the real Windows dialog
  // and wait for a user.
  admObjectsApi().GetOpenFileName = AnswerFile;
  admObjectsApi().GetSaveFileName = AnswerFile;
  const std::string longDir(250, 'd');
  // 250 bytes of directory, a backslash and 8 bytes of name make 259, the longest path taken; one
  // more "n" makes 260 and is refused.
  const std::string at259 = longDir + "\\" + std::string(8, 'n');
  struct Row {
    const char* what;
    DWORD flags;
    std::string answer;
    // Where the first file name starts. It is 8 for "C:\work\a.otl", and also 8 for several files,
    // where a zero stands in place of the last backslash; after the 250-byte directory it is 251.
    DWORD fileOffset;
    INT_PTR result;
    // An entry whose path does not fit its name is expected as "", as with the 256 bytes of the
    // long directory and "a.otl"; the whole path is then found in paths.
    Strings multi;  // the entries' names
    Strings paths;  // the whole paths the caller reads
    // Taken from the extension for one file: ".otl" gives an outline, no extension gives text. A
    // choice of several files leaves it 0.
    uint32_t type;
    Strings boxes;
  } rows[] = {
      {"cancelled", 0, "", 0, 1, {}, {}, 0, {}},
      {"one file", 0, std::string("C:\\work\\a.otl\0", 14), 8, 0, {}, {"C:\\work\\a.otl"}, QOR_OBJ_OUTLINE, {}},
      {"one file at the limit", 0, at259 + '\0', 251, 0, {}, {at259}, QOR_OBJ_TXT, {}},
      {"one file past the limit", 0, at259 + "n" + '\0', 251, 1, {}, {}, 0, {clientPathTooLong()}},
      {"several files", OFN_ALLOWMULTISELECT | OFN_EXPLORER, std::string("C:\\work\0a.otl\0b.csc\0\0", 21), 8, 0,
       {"C:\\work\\a.otl", "C:\\work\\b.csc"}, {"C:\\work\\a.otl", "C:\\work\\b.csc"}, 0, {}},
      {"several files, one at the limit", OFN_ALLOWMULTISELECT | OFN_EXPLORER,
       longDir + '\0' + "a.otl" + '\0' + std::string(8, 'n') + '\0' + '\0', 251, 0, {"", ""},
       {longDir + "\\a.otl", at259}, 0, {}},
      {"a path past the limit makes no choice", OFN_ALLOWMULTISELECT | OFN_EXPLORER,
       longDir + '\0' + "a.otl" + '\0' + std::string(9, 'n') + '\0' + '\0', 251, 1, {}, {}, 0, {clientPathTooLong()}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The lock flag, the server and the application are filled in beforehand so that the checks
    // below can see a client-side choice clear them.
    Caller c(ADM_OBJDLG_OPEN, 0, r.flags, kOutlines, ADM_OBJDLG_LOCK);
    lstrcpyA(c.server, "ALPHA");
    lstrcpyA(c.application, "Retail");
    g_fileAnswer = r.answer;
    g_fileOffset = r.fileOffset;
    g_fileCalls = 0;
    std::string button;
    Strings boxes;
    INT_PTR result = run(
        c,
        [&](HWND d) {
          button = qortest::GetText(GetDlgItem(d, IDC_OBJDLG_BUTTON));
          // OK is not pressed in this test: a file accepted in the Windows dialog ends the
          // selection dialog by itself.
          qortest::ClickButton(d, IDC_OBJDLG_BUTTON);
        },
        r.boxes.empty() ? std::vector<int>{} : std::vector<int>{IDOK}, &boxes);
    EXPECT_EQ(message(IDS_OBJDLG_FILES), button);
    EXPECT_EQ(1, g_fileCalls);
    EXPECT_EQ(r.result, result);
    EXPECT_EQ(r.boxes, boxes);
    EXPECT_EQ(r.multi, c.chosen());
    Strings paths;
    // After a cancel or a refused path this gives false and no paths, so a caller cannot take an
    // old answer for a new one.
    EXPECT_EQ(result == 0, admChosenFilePaths(c.ofn, &paths)) << "the answer stays for the caller";
    EXPECT_EQ(r.paths, paths);
    if (result == 0) {
      EXPECT_EQ(0u, c.info.onServer);
      EXPECT_STREQ("", c.server);
      EXPECT_STREQ("", c.application);
      EXPECT_STREQ("", c.database);
      EXPECT_EQ(0u, c.info.flags & ADM_OBJDLG_LOCK);
      EXPECT_EQ(r.type, c.info.objectType);
    }
  }
}

// Uses the same store and login under a suite name of its own, for commands sent to the frame
// about the object selected in the browser.
class ObjectCommands : public ObjectDialog {};

TEST_F(ObjectCommands, RenameAndDeleteTheBrowsersObjectOfEachType) {
  activate(browser_);
  struct Row {
    // The browser numbers its types by index while the store is asked by type bit, so each row
    // carries both and they must name the same type.
    unsigned typeIndex;
    uint32_t typeBit;
    const char* db;
    const char* object;
  } rows[] = {
      {ADM_FOLDER_TYPE_OUTLINE, QOR_OBJ_OUTLINE, "Brews", "Brews"},
      {ADM_FOLDER_TYPE_CALC, QOR_OBJ_CALC, "Brews", "Budget"},
      {ADM_FOLDER_TYPE_REPORT, QOR_OBJ_REPORT, "Brews", "Members"},
      {ADM_FOLDER_TYPE_RULES, QOR_OBJ_RULES, "Brews", "Load"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.object);
    browse(browser_, "Retail", r.db);
    admFolderSelectType(browser_, r.typeIndex);
    settle();
    ASSERT_TRUE(choose(browser_, ADM_FOLDER_OBJECTS, r.object, false));
    // Rename and delete work on the browser's selected object, so the record is checked before a
    // command is sent.
    ASSERT_STREQ(r.object, admGetRecord(browser_)->object);
    {
      // The block ends this watcher before the delete step sets up its own; two at once could both
      // answer the same window.
      qortest::DialogWatcher watcher;
      std::string shown;
      watcher.Then([&](const qortest::SeenDialog& seen) {
        showNow(seen.hwnd);
        shown = qortest::GetText(GetDlgItem(seen.hwnd, IDC_OBJREN_OBJECT));
        SetDlgItemTextA(seen.hwnd, IDC_OBJREN_NEWNAME, "Renamed");
        qortest::ClickButton(seen.hwnd, IDOK);
      });
      qortest::SendCommand(g_hwndFrame, 11);
      settle();
      EXPECT_EQ(r.object, shown);
    }
    // The store is asked directly, so a browser that merely redrew its list would not pass.
    Strings objects = storeObjects(r.typeBit, "Retail", r.db);
    EXPECT_NE(objects.end(), std::find(objects.begin(), objects.end(), "Renamed"));
    EXPECT_EQ(objects.end(), std::find(objects.begin(), objects.end(), r.object));
    ASSERT_TRUE(choose(browser_, ADM_FOLDER_OBJECTS, "Renamed", false));
    {
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDYES);
      qortest::SendCommand(g_hwndFrame, 12);
      settle();
      // Exactly one window, the question, is expected; the ASSERT also protects the index below.
      auto seen = watcher.Seen();
      ASSERT_EQ(1u, seen.size());
      EXPECT_NE(std::string::npos, seen[0].text.find("Renamed")) << seen[0].text;
      EXPECT_EQ(message(IDS_DELETE_CAPTION), seen[0].caption);
    }
    objects = storeObjects(r.typeBit, "Retail", r.db);
    EXPECT_EQ(objects.end(), std::find(objects.begin(), objects.end(), "Renamed"));
    Strings listed = items(GetDlgItem(browser_, ADM_FOLDER_OBJECTS), false);
    EXPECT_EQ(listed.end(), std::find(listed.begin(), listed.end(), "Renamed")) << "the browser is refreshed";
  }
}

// New object names in code page 932: typed, a character that would pass 8 bytes is not taken
// and the name shown is the one stored; put into the field whole, a name that does not fit is
// refused with message 475 and the object stays where it was.
TEST_F(ObjectCommands, RenameTakesWholeNamesOfEightBytesAtMost) {
  activate(browser_);
  browse(browser_, "Retail", "Brews");
  admFolderSelectType(browser_, ADM_FOLDER_TYPE_CALC);
  settle();
  const std::string yo = "\x97\x5C", uri = "\x94\x84";
  struct Row {
    const char* what;
    std::string text;
    // Typed rows go in character by character and meet the edit's limit; the others are put in at
    // once and meet the check made on OK.
    bool typed;
    std::string stored;  // empty: refused
  } rows[] = {
      {"nine bytes, whole", "ABCDEFG" + yo, false, ""},
      {"eight double-byte characters, whole", uri + uri + uri + uri + uri + uri + uri + uri, false, ""},
      {"nine bytes, typed", "ABCDEFG" + yo, true, "ABCDEFG"},
      {"eight double-byte characters, typed", uri + uri + uri + uri + uri + uri + uri + uri, true,
       uri + uri + uri + uri},
      {"eight bytes, typed", "Rollup12", true, "Rollup12"},
  };
  // The name the object has at this moment. Refused rows leave it alone, and a row that is stored
  // hands its new name to the next one: Budget, then ABCDEFG, then four double-byte characters,
  // then Rollup12.
  std::string current = "Budget";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(choose(browser_, ADM_FOLDER_OBJECTS, current, false));
    Strings boxes;
    {
      qortest::DialogWatcher watcher;
      watcher.Then([&](const qortest::SeenDialog& seen) {
        showNow(seen.hwnd);
        HWND edit = GetDlgItem(seen.hwnd, IDC_OBJREN_NEWNAME);
        if (r.typed) {
          SetFocus(edit);
          for (size_t i = 0; i < r.text.size();) {
            const unsigned char c = static_cast<unsigned char>(r.text[i]);
            // The two ranges are the lead bytes of code page 932. Both bytes of such a character
            // must go in one message: after "ABCDEFG" the last one would make nine bytes, is not
            // taken, and seven remain.
            const size_t n = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
            const std::string one = r.text.substr(i, n);
            SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(one.c_str()));
            i += n;
          }
        } else {
          admSetStoredText(edit, r.text.c_str());
        }
        qortest::ClickButton(seen.hwnd, IDOK);
        settle();
        // IsWindow is asked first because an accepted rename has destroyed the dialog; a refused
        // one is still open and has to be cancelled for the command to return.
        if (IsWindow(seen.hwnd) && IsWindowVisible(seen.hwnd)) qortest::ClickButton(seen.hwnd, IDCANCEL);
      });
      // Queued for every row, though just the refused ones raise a box; in the others it is left
      // unused.
      watcher.ThenPress(IDOK);
      qortest::SendCommand(g_hwndFrame, 11);
      settle();
      for (const qortest::SeenDialog& s : watcher.Seen())
        if (s.messageBox) boxes.push_back(s.text);
    }
    const Strings objects = storeObjects(QOR_OBJ_CALC, "Retail", "Brews");
    const Strings listed = items(GetDlgItem(browser_, ADM_FOLDER_OBJECTS), false);
    if (r.stored.empty()) {
      EXPECT_EQ(Strings{message(IDS_NAME_TOO_LONG)}, boxes);
    } else {
      EXPECT_TRUE(boxes.empty());
      current = r.stored;
    }
    // One check serves both outcomes: after a refusal current is still the old name, so finding it
    // shows that the object was not touched.
    EXPECT_NE(objects.end(), std::find(objects.begin(), objects.end(), current)) << "stored whole";
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), current)) << "and listed";
  }
}

TEST_F(ObjectCommands, RefusedRenameStaysOpenAndEmptyNamesAndNoQuestionYesChangeNothing) {
  activate(browser_);
  browse(browser_, "Retail", "Brews");
  admFolderSelectType(browser_, ADM_FOLDER_TYPE_CALC);
  settle();
  ASSERT_TRUE(choose(browser_, ADM_FOLDER_OBJECTS, "Budget", false));
  // The rename call keeps failing with this code until failCall(nullptr, 0) below, which must come
  // before the later steps use the library as usual.
  lib().failCall("QorRenameObject", 1052);
  bool stayedOpen = false;
  Strings boxes;
  {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      qortest::ClickButton(seen.hwnd, IDOK);  // empty name
      settle();
      SetDlgItemTextA(seen.hwnd, IDC_OBJREN_NEWNAME, "Renamed");
      qortest::ClickButton(seen.hwnd, IDOK);  // refused by the server
      settle();
      stayedOpen = IsWindowVisible(seen.hwnd) != FALSE;
      qortest::ClickButton(seen.hwnd, IDCANCEL);
    });
    // Answers the complaint about the empty name, which comes first because OK is pressed before
    // anything is typed.
    watcher.ThenPress(IDOK);
    watcher.ThenPress(IDOK);  // the server's message through the callback, if shown
    qortest::SendCommand(g_hwndFrame, 11);
    settle();
    for (const qortest::SeenDialog& s : watcher.Seen())
      if (s.messageBox) boxes.push_back(s.text);
  }
  lib().failCall(nullptr, 0);
  EXPECT_TRUE(stayedOpen);
  // Must hold before boxes[0] is read. Just the first box is compared, since the server's own
  // message may or may not follow it.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(message(IDS_EMPTY_NEW_OBJECT_NAME), boxes[0]);
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDNO);
    qortest::SendCommand(g_hwndFrame, 12);
    settle();
  }
  // Covers all three attempts at once: the empty name, the rename the server refused and the
  // delete answered No leave both calc scripts under their old names.
  EXPECT_EQ((Strings{"Budget", "CalcAll"}), storeObjects(QOR_OBJ_CALC, "Retail", "Brews"));
}
}  // namespace
