/*
 * Drives the console's start-up and exit steps against fake answers and checks what the user sees
 * and which calls are made. A test installs the answers in the harness, adjusts the platform table
 * if it has to, runs InitInstance on a fresh app object, and then reads the recorded calls with
 * ConsoleHarness::Take and the dialogs from a watcher. The platform table, the window handles and
 * the environment are shared between tests, so overrides come after Install, and the tests that
 * call InitInstance themselves and get a frame destroy it before ExitInstance.
 */
#include <gtest/gtest.h>

#include "console_harness.h"

namespace {
using Calls = std::vector<std::string>;

const char kGCInitText[] =
    "Failed in GCInit().  Please contact your database administrator for more information.";
const char kLocaleText[] =
    "Failed in GCSetLocale().  Please contact your database administrator for more information.";
const char kInstalledText[] = "Qorvane was installed incorrectly";

// The message boxes among the dialogs seen (the splash is a dialog too).
std::vector<qortest::SeenDialog> Boxes(const qortest::DialogWatcher& watcher) {
  std::vector<qortest::SeenDialog> out;
  for (const auto& d : watcher.Seen())
    if (d.messageBox) out.push_back(d);
  return out;
}

// Calls after the start-up gave up: the exit steps, in their order.
Calls ExitCalls(const Calls& all) {
  Calls out;
  // Once set, this stays set, so everything from the first TQorEnv::CleanUpApp on is kept and the
  // start-up calls before it are dropped. Without that call the result is empty.
  bool on = false;
  for (const std::string& c : all) {
    if (c == "TQorEnv::CleanUpApp") on = true;
    if (on) out.push_back(c);
  }
  return out;
}

struct FailureRow {
  const char* what;
  FakeAnswers answers;
  const char* dialogLib;  // null: the test library
  const char* messageLib;
  const char* boxText;    // null: message 101 of the message library; "" no box
  Calls exitCalls;
};

const Calls kExitWithoutLibs = {"TQorEnv::CleanUpApp", "admTermMain", "admCloseAllConnections",
                                "GCTerm"};

// The pointer to member lets a table row change one answer by name while the others keep their
// defaults.
FakeAnswers With(int FakeAnswers::*field, int value) {
  FakeAnswers a;
  a.*field = value;
  return a;
}

// The rows follow the order of the start-up steps, so a later failure has more to undo: the
// message library row adds one FreeLibrary, the local context row adds QorTerm, and the last row
// adds QorDeleteLocalContext. GCTerm closes each list.
TEST(ConsoleStartup, EachFailureShowsItsMessageAndStillShutsDownInOrder) {
  const FailureRow rows[] = {
      {"locale library answers 3", With(&FakeAnswers::gcInit, 3), nullptr, nullptr, kGCInitText,
       kExitWithoutLibs},
      {"client locale fails", With(&FakeAnswers::setLocale, 3), nullptr, nullptr, kLocaleText,
       kExitWithoutLibs},
      {"dialog library missing", FakeAnswers(), "no_such_tollrick.dll", nullptr, kInstalledText,
       kExitWithoutLibs},
      {"message library missing", FakeAnswers(), nullptr, "no_such_morvath.dll", kInstalledText,
       {"TQorEnv::CleanUpApp", "admTermMain", "admCloseAllConnections",
        "FreeLibrary test_tollrick.dll", "GCTerm"}},
      {"client library init fails", With(&FakeAnswers::qorInit, 5), nullptr, nullptr, nullptr,
       {"TQorEnv::CleanUpApp", "admTermMain", "admFreePrintDefaults", "admCloseAllConnections",
        "FreeLibrary test_tollrick.dll", "FreeLibrary test_quillane.dll",
        "FreeLibrary test_morvath.dll", "Ctl3dUnregister", "GCTerm"}},
      {"local context fails", With(&FakeAnswers::createContext, 5), nullptr, nullptr, nullptr,
       {"TQorEnv::CleanUpApp", "admTermMain", "admFreePrintDefaults", "admCloseAllConnections",
        "QorTerm 7", "FreeLibrary test_tollrick.dll", "FreeLibrary test_quillane.dll",
        "FreeLibrary test_morvath.dll", "Ctl3dUnregister", "GCTerm"}},
      {"partition module answers 0", With(&FakeAnswers::envInit, 0), nullptr, nullptr, "",
       {"TQorEnv::CleanUpApp", "admTermMain", "admFreePrintDefaults", "admCloseAllConnections",
        "QorDeleteLocalContext 3", "QorTerm 7", "FreeLibrary test_tollrick.dll",
        "FreeLibrary test_quillane.dll", "FreeLibrary test_morvath.dll", "Ctl3dUnregister",
        "GCTerm"}},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.what);
    // The watcher has to exist before InitInstance runs, and a new one per row keeps the boxes of
    // earlier rows out of the count.
    qortest::DialogWatcher watcher;
    ConsoleHarness::Install(row.answers);
    // A null name leaves what Install set up. The rows after an override expect the test library
    // again, so they rely on Install to put its name back.
    if (row.dialogLib) admPlatform().dialogLib = row.dialogLib;
    if (row.messageLib) admPlatform().messageLib = row.messageLib;
    CAdminApp app;
    app.m_hInstance = GetModuleHandleA(nullptr);
    EXPECT_FALSE(app.InitInstance());
    // Null and "" differ here: null asks for string 101, while "" stays empty and means that no
    // box may appear.
    std::string expected = row.boxText ? row.boxText : LoadTestString(101);
    auto seen = Boxes(watcher);
    if (expected.empty()) {
      EXPECT_TRUE(seen.empty());
    } else {
      // An assertion, because the next line reads seen[0].
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].text, expected);
    }
    EXPECT_EQ(qortest::FindTopWindow("#32770", nullptr), nullptr) << "splash left behind";
    // ExitInstance is run although start-up failed, and the log is taken only afterwards so that
    // it holds the complete exit sequence.
    app.ExitInstance();
    EXPECT_EQ(ExitCalls(ConsoleHarness::Take()), row.exitCalls);
  }
}

TEST(ConsoleStartup, LocaleAnswerTenCountsAsSuccessAndDefaultRootDoublesTheBackslash) {
  // The Windows environment and the C runtime's copy are separate, so the variable is removed from
  // both and counts as unset whichever one is read.
  SetEnvironmentVariableA("VAREZIVAD", nullptr);
  _putenv("VAREZIVAD=");
  ConsoleRun run(With(&FakeAnswers::gcInit, 10));
  ASSERT_TRUE(run.started);
  Calls calls = ConsoleHarness::Take();
  ASSERT_FALSE(calls.empty());
  // Without the C++ escapes the path is \KELMO\\locale, with two backslashes before the last part.
  // The root C:\root in the next test gives only one.
  EXPECT_EQ(calls[0], "GCInit \\KELMO\\\\locale");
}

TEST(ConsoleStartup, StepsRunInOrderAndTheFrameComesUp) {
  _putenv("VAREZIVAD=C:\\root");
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  // The whole log is compared, so an extra, missing or swapped call fails the test as well.
  Calls expected = {"GCInit C:\\root\\locale", "qORSetLocale", "Ctl3dRegister", "Ctl3dAutoSubclass",
                    "QorInit", "QorCreateLocalContext", "mlbInitialize", "vtInitialize",
                    "RegisterOctoGridClass", "pics32 #187", "TQorEnv::Init", "admOpenLocalFolder"};
  EXPECT_EQ(ConsoleHarness::Take(), expected);
  HWND frame = qortest::FindTopWindow("qorMDIqORvane");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame, g_hwndFrame);
  EXPECT_EQ(qortest::GetText(frame), LoadTestString(67));
  EXPECT_NE(GetMenu(frame), nullptr);
  // 101 is a child window id here, not the message string 101 used in the failure table.
  EXPECT_EQ(qortest::ClassOf(GetDlgItem(frame, 101)), "ADM_WC_STATUSBAR");
  EXPECT_EQ(qortest::ClassOf(g_hwndMDIClient), "MDIClient");
  EXPECT_STREQ(g_szDataLoadText1, LoadTestString(436).c_str());
  _putenv("VAREZIVAD=");
}

// The splash stays until the clock's second count has moved on by two.
TEST(ConsoleStartup, SplashWaitsForTheSecondToMoveOnByTwo) {
  // Static, so that the lambdas below can use them without a capture. They are therefore set back
  // by hand at each run of the test.
  static int ticks;
  static time_t frameSecond;
  ticks = 0;
  frameSecond = 0;
  ConsoleHarness::Install();
  admPlatform().splashSeconds = 2;
  admPlatform().Now = [](time_t* out) -> time_t {
    // Time moves only when it is read, three reads to a second: reads 0 to 2 give 1000, 3 to 5
    // give 1001, and read 6 is the first to give 1002.
    time_t now = 1000 + ticks++ / 3;
    if (out) *out = now;
    return now;
  };
  admSetTraceHook([](const char* call) {
    // Opening the local folder is the last step in the expected start-up list, so this notes the
    // second at which the splash wait was over, without using up a tick.
    if (std::string(call) == "admOpenLocalFolder") frameSecond = 1000 + ticks / 3;
  });
  CAdminApp app;
  app.m_hInstance = GetModuleHandleA(nullptr);
  ASSERT_TRUE(app.InitInstance());
  // After the first read of 1002 the counter is 7, and 7 / 3 = 2 gives 1002. The upper bound
  // leaves room for a few more reads, up to a counter of 11.
  EXPECT_GE(frameSecond, 1002);
  EXPECT_LE(frameSecond, 1003);
  // The frame goes first and its messages are drained; the handles are then cleared so that no
  // later test meets a dead window.
  DestroyWindow(g_hwndFrame);
  qortest::PumpMessages();
  g_hwndFrame = g_hwndMDIClient = nullptr;
  app.ExitInstance();
  admPlatform().Now = ::time;
}

TEST(ConsoleStartup, QueueThatCannotBeSetEndsStartUp) {
  qortest::DialogWatcher watcher;
  FakeAnswers answers;
  answers.queueFails = true;
  ConsoleHarness::Install(answers);
  CAdminApp app;
  app.m_hInstance = GetModuleHandleA(nullptr);
  EXPECT_FALSE(app.InitInstance());
  auto seen = Boxes(watcher);
  // Guards the access to seen[0] below.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Error initializing Windows");
  app.ExitInstance();
}

QORINIT g_seenInit;
QORSTS QORAPI RecordingQorInit(const QORINIT* init, QORHINST* instance) {
  // A copy, so the fields can be checked after start-up has returned. The pointers in it, such as
  // initEx and helpFile, are copied as pointers and must still be valid then.
  g_seenInit = *init;
  *instance = 9;
  // Zero counts as success and lets start-up go on, unlike the 5 in the failure table.
  return 0;
}

TEST(ConsoleStartup, ClientLibraryGetsTheConsoleCallbacks) {
  const QORINIT& seen = g_seenInit;
  ConsoleHarness::Install();
  admPlatform().QorInit = RecordingQorInit;
  CAdminApp app;
  app.m_hInstance = GetModuleHandleA(nullptr);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(seen.version, QOR_API_VERSION);
  EXPECT_EQ(seen.maxBufferSize, 0xFFFFFFFFu);
  EXPECT_EQ(seen.userContext, &g_admMessageContext);
  EXPECT_EQ(seen.allocFn, &admApiAlloc);
  EXPECT_EQ(seen.messageFn, &admApiMessageCallback);
  ASSERT_NE(seen.initEx, nullptr);
  EXPECT_EQ(seen.initEx->size, 14u);
  // Only the file name is compared, as the folder depends on the machine. With no backslash
  // find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is taken.
  EXPECT_EQ(std::string(seen.helpFile).substr(std::string(seen.helpFile).find_last_of('\\') + 1),
            "pelwick.hlp");
  DestroyWindow(g_hwndFrame);
  qortest::PumpMessages();
  g_hwndFrame = g_hwndMDIClient = nullptr;
  app.ExitInstance();
}
}  // namespace
