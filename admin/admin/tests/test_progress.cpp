/*
 * Checks how the console follows a long server operation, either in a waiting dialog that blocks
 * its caller or in a background dialog polled by the frame's timer. The code under test reaches
 * the server through a table of two calls, state and cancel, which the fixture points at a
 * scripted operation and some tests redirect to the real client library. A waiting test starts an
 * operation and lets the wait poll to its end; a background test registers a connection first,
 * because the dialog, context and poll interval are kept there. The last part covers the menu that
 * is greyed meanwhile. Table, library handles and connections are global, so each test has to put
 * them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adm_progress.h"
#include "console_harness.h"
#include "morvath_ids.h"

namespace {

std::string BinPath(const char* name) { return qortest::BinPath(name); }

// --- A scripted server operation behind the call table ---------------------------------

struct FakeOperation {
  // Each poll that answers "running" uses one up, so n here means n + 1 polls until the end is
  // reported.
  int runningPolls = 0;    // polls that still answer "running"
  QORSTS endStatus = 0;    // the status of the poll that ends it
  // Zero makes the cancel succeed and ends the script; any other value leaves the operation
  // running.
  QORSTS cancelStatus = 0;
  int polls = 0;
  int cancels = 0;
  int cancelAtPoll = 0;    // posts a click on the waiting dialog's Cancel at this poll
  HWND dialog = nullptr;
};
// The fakes ignore the context they get and share this one script. Assign a new FakeOperation
// before each scenario, or the counts of the last one carry over.
FakeOperation g_op;

// With runningPolls = 4, polls one to four report running and return 0; the fifth reports the end
// and returns endStatus. Polls after that repeat the same answer.
QORSTS QORAPI FakeGetProcessState(QORHCTX, QORPROCSTATE* state) {
  ++g_op.polls;
  // The count is raised before this test, so 1 means the first poll and the default 0 never
  // matches. The click waits in the queue until the code under test handles messages again.
  if (g_op.cancelAtPoll == g_op.polls && g_op.dialog) qortest::ClickButton(g_op.dialog, IDCANCEL);
  state->action = 1;
  state->running = g_op.runningPolls > 0 ? 1 : 0;
  if (g_op.runningPolls > 0) {
    --g_op.runningPolls;
    return 0;
  }
  return g_op.endStatus;
}

QORSTS QORAPI FakeCancelProcess(QORHCTX) {
  ++g_op.cancels;
  // After a successful cancel the next poll reports the end, as a server that stopped the
  // operation would.
  if (g_op.cancelStatus == 0) g_op.runningPolls = 0;
  return g_op.cancelStatus;
}

// --- The client library itself, loaded from the build, on a seeded store ----------------

QORSTS QORAPI LibAlloc(uint32_t size, void** block) {
  *block = size ? calloc(1, size) : nullptr;
  // Status 0 is success. A size of 0 gives a null block and counts as failure; other blocks come
  // zeroed from calloc.
  return *block ? 0 : 1;
}
QORSTS QORAPI LibRealloc(uint32_t size, void** block) {
  void* grown = realloc(*block, size);
  // The caller's pointer is left as it was, since a failed realloc keeps the old block alive and
  // it still has to be freed.
  if (!grown) return 1;
  *block = grown;
  return 0;
}
QORSTS QORAPI LibFree(void* block) {
  free(block);
  return 0;
}
// Accepts each message and shows nothing, so the library can't stop a test with a box of its own.
QORSTS QORAPI LibMessage(void*, int32_t, int32_t, const char*, const char*) { return 0; }

// The login, the active database and the connections named ALPHA in the tests rely on these names
// and this password; change them together.
const char kStore[] = R"(
server ALPHA
user admin 0xFFFF progress-pw
app Retail
db Retail Brews
)";

template <typename Fn>
Fn Proc(HMODULE lib, const char* name) {
  // Callers pass decltype of the declared function, so each pointer has the type from the
  // library's header. A missing export gives null.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

// A logged-in context on database Retail.Brews of the library's embedded server.
class RealLibrary {
 public:
  // Runs the steps in the order the library needs: store, seed, init, login, active database. The
  // first failure returns and leaves ready false, which is why tests assert ready before anything
  // else.
  RealLibrary() {
    lib_ = LoadLibraryA(BinPath("QORAPIN.dll").c_str());
    if (!lib_) return;
    getState = Proc<decltype(&QorGetProcessState)>(lib_, "QorGetProcessState");
    cancel = Proc<decltype(&QorCancelProcess)>(lib_, "QorCancelProcess");
    setProcess = Proc<decltype(&QorTestSetProcess)>(lib_, "QorTestSetProcess");
    restructure = Proc<decltype(&qORRestructure)>(lib_, "qORRestructure");
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A store named after the test keeps tests from seeing each other's data; what an earlier run
    // left there is removed before seeding.
    std::string store = std::string(cwd) + "\\progress-store-" + test->name();
    qortest::RemoveTree(store);
    store += "\\";
    // The old value must be read before the next line overwrites it; the destructor puts it back.
    SaveEnv("QORSTORE", savedStore_);
    SetEnvironmentVariableA("QORSTORE", store.c_str());
    if (Proc<decltype(&QorTestSeedStore)>(lib_, "QorTestSeedStore")(store.c_str(), kStore) != 0) return;
    // Static, so the pointer placed in init stays valid after the constructor has returned.
    static QORINITEX ex = {QOR_INITEX_TAG, QOR_INITEX_SIZE, 0, QOR_INITEX_OPTIONS};
    QORINIT init = {};
    init.version = QOR_API_VERSION;
    init.maxBufferSize = 0xFFFFFFFFu;
    init.allocFn = LibAlloc;
    init.reallocFn = LibRealloc;
    init.freeFn = LibFree;
    init.messageFn = LibMessage;
    init.initEx = &ex;
    if (Proc<decltype(&QorInit)>(lib_, "QorInit")(&init, &inst_) != 0) return;
    uint16_t access = 0;
    if (Proc<decltype(&QorLogin)>(lib_, "QorLogin")(inst_, "ALPHA", "admin", "progress-pw", &access, &context))
      return;
    ready = Proc<decltype(&QorSetActive)>(lib_, "QorSetActive")(context, "Retail", "Brews", &access) == 0;
  }
  // Undoes the constructor backwards: log out, end the instance, then unload, since the first two
  // call into the library. It also runs after a constructor that stopped early, hence the checks.
  // The process setting goes back to its default first.
  ~RealLibrary() {
    if (!lib_) return;
    if (setProcess) setProcess(QOR_PROCESS_DEFAULT, 0);
    if (context) Proc<decltype(&QorLogout)>(lib_, "QorLogout")(context);
    if (inst_) Proc<decltype(&QorTerm)>(lib_, "QorTerm")(inst_);
    // An empty saved value is taken as "was not set", and the variable is removed.
    SetEnvironmentVariableA("QORSTORE", savedStore_.empty() ? nullptr : savedStore_.c_str());
    FreeLibrary(lib_);
  }
  // Starts a restructure that runs ms milliseconds (and then fails when failing is set).
  bool Start(uint32_t ms, bool failing = false) {
    // Length and outcome must be set before the restructure starts, as that call takes no such
    // arguments. It returns while the operation is still running, and true means only that it was
    // started.
    setProcess(ms, failing ? 1 : 0);
    return restructure(context, 0, 1) == 0;
  }
  bool Running() {
    QORPROCSTATE state = {0, 0};
    // A failed query counts as not running.
    return getState(context, &state) == 0 && state.running != 0;
  }
  bool ready = false;
  QORHCTX context = 0;
  decltype(&QorGetProcessState) getState = nullptr;
  decltype(&QorCancelProcess) cancel = nullptr;

 private:
  static void SaveEnv(const char* name, std::string& out) {
    char text[MAX_PATH] = "";
    // An unset variable leaves the text empty. For a value that doesn't fit, the call returns the
    // size needed, which fails this test and leaves out untouched.
    if (GetEnvironmentVariableA(name, text, sizeof text) < sizeof text) out = text;
  }
  HMODULE lib_ = nullptr;
  QORHINST inst_ = 0;
  std::string savedStore_;
  decltype(&QorTestSetProcess) setProcess = nullptr;
  decltype(&qORRestructure) restructure = nullptr;
};

// --- Fixture: a started console with the product's dialogs and strings ------------------

class Progress : public ::testing::Test {
 protected:
  // Saves the global table and handles, starts the console and installs the scripted fakes as the
  // default. Tests that want the real library call UseLibrary afterwards.
  void SetUp() override {
    savedApi_ = admProgressApi();  // binds the defaults before the library can be loaded
    run_ = new ConsoleRun();
    ASSERT_TRUE(run_->started);
    dialogs_ = LoadLibraryA(BinPath("tollrick.dll").c_str());
    messages_ = LoadLibraryA(BinPath("morvath.dll").c_str());
    ASSERT_NE(dialogs_, nullptr);
    ASSERT_NE(messages_, nullptr);
    savedDialogs_ = g_hDialogLib;
    savedMessages_ = g_hMessageLib;
    g_hDialogLib = dialogs_;
    g_hMessageLib = messages_;
    g_op = FakeOperation();
    admProgressApi().QorGetProcessState = FakeGetProcessState;
    admProgressApi().QorCancelProcess = FakeCancelProcess;
  }
  // Connections go first, while the frame still exists, because removing one also closes its
  // background dialog and stops its timer. The resource libraries are freed last, after the
  // console that uses them and after the old handles are back.
  void TearDown() override {
    while (g_connectionList) admRemoveConnection(g_connectionList);
    g_hDialogLib = savedDialogs_;
    g_hMessageLib = savedMessages_;
    delete run_;
    admProgressApi() = savedApi_;
    FreeLibrary(messages_);
    FreeLibrary(dialogs_);
  }
  void UseLibrary(RealLibrary& lib) {
    admProgressApi().QorGetProcessState = lib.getState;
    admProgressApi().QorCancelProcess = lib.cancel;
  }
  // Builds a zeroed connection, so that no background dialog is recorded yet, and hands it to the
  // global list; it leaves the list through admRemoveConnection. The context is the key by which
  // admStartBackgroundStatus finds it.
  AdmConnection* Connect(const char* server, QORHCTX context) {
    auto* c = static_cast<AdmConnection*>(memAlloc(sizeof(AdmConnection), __FILE__, __LINE__));
    memset(c, 0, sizeof *c);
    lstrcpyA(c->server, server);
    lstrcpyA(c->user, "admin");
    c->context = context;
    admAddConnection(c);
    return c;
  }
  static std::string Text(HWND dlg, int id) { return qortest::GetText(GetDlgItem(dlg, id)); }
  static bool CancelShown(HWND dlg) {
    // Reads the control's own style bit; IsWindowVisible would also depend on whether the dialog
    // itself is shown.
    return (GetWindowLongPtrA(GetDlgItem(dlg, IDCANCEL), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  static std::string String(int id) {
    char text[300] = "";
    LoadStringA(g_hMessageLib, id, text, sizeof text);
    return text;
  }
  // Delivers the timer message the frame would get, with the dialog's handle as timer id. The poll
  // is done on return, so tests count polls without waiting for real time.
  static LRESULT Tick(HWND dlg) {
    return SendMessageA(g_hwndFrame, WM_TIMER, reinterpret_cast<WPARAM>(dlg), 0);
  }

  ConsoleRun* run_ = nullptr;
  HMODULE dialogs_ = nullptr;
  HMODULE messages_ = nullptr;
  HINSTANCE savedDialogs_ = nullptr;
  HINSTANCE savedMessages_ = nullptr;
  AdmProgressApi savedApi_;
};

// --- Waiting dialog ---------------------------------------------------------------------

TEST_F(Progress, WaitingDialogFollowsARealOperationToItsEnd) {
  RealLibrary lib;
  ASSERT_TRUE(lib.ready);
  UseLibrary(lib);
  // Creating the dialog disables its owner, and closing it below enables the owner again.
  HWND dlg = admCreateProgressDialog(g_hwndFrame);
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(IsWindowEnabled(g_hwndFrame)) << "the owner waits";
  ASSERT_TRUE(lib.Start(400));
  // Polls until the 400 milliseconds are over and returns the final status. The last argument is
  // the phase, whose text the dialog then shows.
  EXPECT_EQ(admWaitForServerProcess(lib.context, dlg, 1), 0);
  EXPECT_FALSE(lib.Running()) << "the wait ends only with the operation";
  EXPECT_EQ(Text(dlg, 101), String(IDS_PROGRESS_RESTRUCTURE).substr(0, String(IDS_PROGRESS_RESTRUCTURE).find('\n')));
  admCloseProgressDialog(g_hwndFrame, dlg);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
}

TEST_F(Progress, WaitingDialogReturnsTheStatusOfAFailedOperation) {
  RealLibrary lib;
  ASSERT_TRUE(lib.ready);
  UseLibrary(lib);
  HWND dlg = admCreateProgressDialog(g_hwndFrame);
  // Accepted at the start, so the failure is first seen in a poll; the wait must pass that status
  // on instead of returning 0.
  ASSERT_TRUE(lib.Start(50, true));
  EXPECT_EQ(admWaitForServerProcess(lib.context, dlg, 2), static_cast<QORSTS>(QOR_STS_PROCESS));
  admCloseProgressDialog(g_hwndFrame, dlg);
}

// Wraps the dialog procedure to see its user word around WM_DESTROY.
int g_blocksReleased = 0;
int g_destroys = 0;
// Passes each message on. At WM_DESTROY it compares the user word before and after: nonzero
// turning to zero means the block was released, so a destroy without a block isn't counted.
INT_PTR CALLBACK WatchedProgressProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_DESTROY) return admProgressDlgProc(dlg, msg, wp, lp);
  ++g_destroys;
  bool had = GetWindowLongPtrA(dlg, DWLP_USER) != 0;
  INT_PTR result = admProgressDlgProc(dlg, msg, wp, lp);
  if (had && GetWindowLongPtrA(dlg, DWLP_USER) == 0) ++g_blocksReleased;
  return result;
}

TEST_F(Progress, CancelInTheWaitingDialogStopsTheOperationAndReturnsOne) {
  RealLibrary lib;
  ASSERT_TRUE(lib.ready);
  UseLibrary(lib);
  g_blocksReleased = g_destroys = 0;
  // Created from the template by hand, because admCreateProgressDialog leaves no place for the
  // watching procedure. The owner must then be disabled here as well.
  HWND dlg = CreateDialogParamA(g_hDialogLib, "ADM_HALFASYNC", g_hwndFrame, WatchedProgressProc, 0);
  ASSERT_NE(dlg, nullptr);
  EnableWindow(g_hwndFrame, FALSE);
  // A minute long, so an early return can only come from the cancel.
  ASSERT_TRUE(lib.Start(60000));
  // The click is already queued when the wait begins, and the wait has to handle messages for it
  // to arrive.
  qortest::ClickButton(dlg, IDCANCEL);
  // 1 tells a cancelled operation from a finished one, which gives 0.
  EXPECT_EQ(admWaitForServerProcess(lib.context, dlg, 1), 1);
  EXPECT_FALSE(IsWindow(dlg)) << "a successful cancel closes the dialog";
  EXPECT_FALSE(lib.Running()) << "the operation was stopped on the server";
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
  EXPECT_TRUE(IsWindowEnabled(g_hwndMDIClient));
  EXPECT_EQ(g_destroys, 1);
  EXPECT_EQ(g_blocksReleased, 1) << "the dialog's block is released with it, once";
  // The caller still closes its (now dead) dialog; a window that took the handle over stays.
  HWND other = CreateWindowA("STATIC", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The handle is dead by now, so this close must do nothing.
  admCloseProgressDialog(g_hwndFrame, dlg);
  admCloseProgressDialog(nullptr, other);
  EXPECT_TRUE(IsWindow(other)) << "only live waiting dialogs are closed";
  DestroyWindow(other);
}

TEST_F(Progress, AFailedCancelHidesCancelAndExplainsWhenNothingCanBeCancelled) {
  struct Row {
    const char* comment;
    QORSTS cancelStatus;
    bool message;
  } rows[] = {
      {"the server cannot cancel", QOR_STS_CANNOT_CANCEL, true},
      {"another failure", QOR_STS_CONTEXT, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.comment);
    qortest::DialogWatcher watcher;
    // The watcher sees any dialog, so the first step is spent on the waiting dialog and the second
    // is left for the message box.
    watcher.ThenPress(IDOK);  // the waiting dialog itself, which ignores it
    watcher.ThenPress(IDOK);
    HWND dlg = admCreateProgressDialog(g_hwndFrame);
    ASSERT_NE(dlg, nullptr);
    // Set up after the dialog exists, as the script needs its handle for the click.
    g_op = FakeOperation();
    g_op.runningPolls = 4;
    g_op.cancelStatus = row.cancelStatus;
    g_op.cancelAtPoll = 1;
    g_op.dialog = dlg;
    // The context 7 is arbitrary, as the fakes ignore it. Despite the failed cancel the wait goes
    // through four running polls and the fifth that ends it, then returns 0 and leaves the dialog
    // open.
    EXPECT_EQ(admWaitForServerProcess(7, dlg, 1), 0) << "the operation runs on to its end";
    EXPECT_EQ(g_op.cancels, 1);
    EXPECT_EQ(g_op.polls, 5);
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_FALSE(CancelShown(dlg));
    // The waiting dialog is in the watcher's list too, so only the message boxes are compared.
    std::vector<qortest::SeenDialog> boxes;
    for (const qortest::SeenDialog& seen : watcher.Seen())
      if (seen.messageBox) boxes.push_back(seen);
    if (row.message) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, String(IDS_PROGRESS_CANNOT_CANCEL));
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    admCloseProgressDialog(g_hwndFrame, dlg);
  }
}

TEST_F(Progress, WaitWithoutAWindowStillFollowsTheOperation) {
  // Made and closed again to get the handle of a window that no longer exists.
  HWND gone = admCreateProgressDialog(nullptr);
  ASSERT_NE(gone, nullptr);
  admCloseProgressDialog(nullptr, gone);
  struct Row {
    const char* comment;
    HWND dialog;
    int runningPolls;
    QORSTS endStatus;
    QORSTS expected;
  } rows[] = {
      {"no dialog", nullptr, 5, 0, 0},
      {"a destroyed dialog", gone, 3, 0, 0},
      {"no dialog, the operation fails", nullptr, 2, QOR_STS_PROCESS, QOR_STS_PROCESS},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.comment);
    g_op = FakeOperation();
    g_op.runningPolls = row.runningPolls;
    g_op.endStatus = row.endStatus;
    // A null or dead window must not shorten the wait: callers rely on the operation being over,
    // and still get its failure status.
    EXPECT_EQ(admWaitForServerProcess(7, row.dialog, 1), row.expected);
    EXPECT_EQ(g_op.polls, row.runningPolls + 1) << "polled until the operation ended";
  }
}

TEST_F(Progress, PhaseShowsItsTextAndCancelOnlyWhereItCanBeUsed) {
  // Phase n shows strings[n - 1]: phase 7 is 147 but phase 8 is 186, so the ids can't be computed
  // from the phase.
  const int strings[] = {141, 142, 143, 144, 145, 146, 147, 186, 190, 191, 192, 193, 194, 195, 228, 229, 457, 458};
  HWND dlg = admCreateProgressDialog(g_hwndFrame);
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(CancelShown(dlg)) << "hidden until a phase allows it";
  for (int phase = 1; phase <= 18; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    admSetProgressPhase(dlg, phase);
    std::string text = String(strings[phase - 1]);
    // An empty string would mean a wrong id or library and make the comparisons below say nothing.
    ASSERT_FALSE(text.empty());
    size_t lf = text.find('\n');
    EXPECT_EQ(Text(dlg, 101), text.substr(0, lf));
    EXPECT_EQ(Text(dlg, 102), lf == std::string::npos ? "" : text.substr(lf + 1));
    // One dialog runs through all phases, so Cancel must also be hidden again, as when phase 2
    // follows 1 or phase 8 follows 7.
    EXPECT_EQ(CancelShown(dlg), phase == 1 || phase == 7 || phase == 17 || phase == 18);
  }
  admCloseProgressDialog(g_hwndFrame, dlg);
}

// Only the first line feed splits; later ones stay in the second text. A null text acts like an
// empty one and clears both lines.
TEST_F(Progress, TextIsSplitAtItsFirstLineFeed) {
  struct Row {
    const char* text;
    const char* line1;
    const char* line2;
  } rows[] = {
      {"one\ntwo\nthree", "one", "two\nthree"},
      {"single line", "single line", ""},
      {"\nonly second", "", "only second"},
      {"ends with a feed\n", "ends with a feed", ""},
      {"", "", ""},
      {nullptr, "", ""},
  };
  HWND dlg = admCreateProgressDialog(nullptr);
  ASSERT_NE(dlg, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text ? row.text : "(null)");
    // Fills both lines first, so a row with an empty part passes only if the old text is really
    // removed.
    admSetProgressText(dlg, "stale\nstale");
    admSetProgressText(dlg, row.text);
    EXPECT_EQ(Text(dlg, 101), row.line1);
    EXPECT_EQ(Text(dlg, 102), row.line2);
  }
  admCloseProgressDialog(nullptr, dlg);
}

// --- Background status dialog -----------------------------------------------------------

TEST_F(Progress, BackgroundPollingBacksOffAndTurnsTheIndicator) {
  // The number 21 links connection and operation: the start below is given the context, not the
  // connection.
  AdmConnection* c = Connect("srvA", 21);
  // Outlasts the 22 ticks checked one by one; poll 26 is the one that ends it.
  g_op.runningPolls = 25;
  ASSERT_EQ(admStartBackgroundStatus(5, 21, TRUE), 0);
  HWND dlg = c->asyncDialog;
  ASSERT_TRUE(IsWindow(dlg));
  EXPECT_EQ(c->asyncContext, 21u);
  // The first interval, before any tick. Each poll that finds the operation running adds 10, up to
  // 200.
  EXPECT_EQ(c->asyncInterval, 10u);
  EXPECT_FALSE(IsWindowEnabled(g_hwndMDIClient));
  EXPECT_EQ(Text(dlg, 101), String(IDS_PROGRESS_CALCULATION));
  EXPECT_TRUE(CancelShown(dlg));
  // Four signs that repeat; the first tick shows the backslash and the fifth shows it again.
  const char* indicator[] = {"\\", "|", "/", "--", "\\", "|", "/", "--", "\\"};
  std::vector<UINT> intervals;
  for (int tick = 0; tick < 22; ++tick) {
    Tick(dlg);
    intervals.push_back(c->asyncInterval);
    if (tick < 9) {
      EXPECT_EQ(Text(dlg, 102), indicator[tick]) << "tick " << tick;
    }
  }
  std::vector<UINT> expected;
  // Counts 20, 30 and so on to 200, which is 19 values; the last three of the 22 ticks stay at
  // 200.
  for (UINT ms = 20; ms <= 200; ms += 10) expected.push_back(ms);
  while (expected.size() < 22) expected.push_back(200);
  EXPECT_EQ(intervals, expected);
  EXPECT_TRUE(IsWindow(dlg));
  EXPECT_EQ(g_op.polls, 22);
  while (IsWindow(dlg) && g_op.polls < 40) Tick(dlg);
  EXPECT_EQ(g_op.polls, 26) << "the poll that reports the end closes the dialog";
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(c->asyncDialog, nullptr);
  EXPECT_EQ(c->asyncContext, 0u);
  EXPECT_TRUE(IsWindowEnabled(g_hwndMDIClient));
  // KillTimer fails when no timer has this id, so a false result shows that the timer was already
  // stopped.
  EXPECT_FALSE(KillTimer(g_hwndFrame, reinterpret_cast<UINT_PTR>(dlg))) << "no timer left";
}

TEST_F(Progress, BackgroundOperationFinishedBeforeTheFirstTickClosesOnIt) {
  RealLibrary lib;
  ASSERT_TRUE(lib.ready);
  UseLibrary(lib);
  AdmConnection* c = Connect("ALPHA", lib.context);
  // Zero milliseconds: the operation is over before the dialog is opened.
  ASSERT_TRUE(lib.Start(0));
  ASSERT_EQ(admStartBackgroundStatus(8, lib.context, FALSE), 0);
  HWND dlg = c->asyncDialog;
  ASSERT_TRUE(IsWindow(dlg));
  EXPECT_FALSE(CancelShown(dlg));
  // Still true although the server is done, because the end isn't noticed until the first tick.
  EXPECT_TRUE(admBackgroundOperationRuns());
  Tick(dlg);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_FALSE(admBackgroundOperationRuns());
  EXPECT_TRUE(IsWindowEnabled(g_hwndMDIClient));
}

TEST_F(Progress, RealBackgroundOperationIsFollowedByTheFrameTimer) {
  RealLibrary lib;
  ASSERT_TRUE(lib.ready);
  UseLibrary(lib);
  AdmConnection* c = Connect("ALPHA", lib.context);
  // Long enough to be polled more than once on a busy machine.
  ASSERT_TRUE(lib.Start(1500));
  ASSERT_EQ(admStartBackgroundStatus(5, lib.context, TRUE), 0);
  HWND dlg = c->asyncDialog;
  // No Tick here: the frame's own timer has to do the polling and close the dialog. The 20 seconds
  // are only a limit for a slow machine.
  EXPECT_TRUE(qortest::WaitFor([dlg] { return !IsWindow(dlg); }, 20000));
  EXPECT_FALSE(lib.Running());
  // The interval remains readable after the dialog is gone. Above 10 means that at least one poll
  // still found the operation running.
  EXPECT_GT(c->asyncInterval, 10u) << "it was polled more than once";
}

TEST_F(Progress, OneBackgroundOperationPerConnection) {
  AdmConnection* a = Connect("srvA", 21);
  Connect("srvB", 22);
  g_op.runningPolls = 100;
  ASSERT_EQ(admStartBackgroundStatus(5, 21, TRUE), 0);
  HWND first = a->asyncDialog;
  // The refused start leaves the dialog of the first one in place.
  EXPECT_EQ(admStartBackgroundStatus(9, 21, TRUE), 1) << "one already runs for srvA";
  EXPECT_EQ(a->asyncDialog, first);
  EXPECT_EQ(admStartBackgroundStatus(5, 99, TRUE), 1) << "no connection has context 99";
  // The limit is per connection, so a second dialog opens while the first still runs. TearDown
  // removes both with their connections.
  EXPECT_EQ(admStartBackgroundStatus(10, 22, FALSE), 0) << "srvB has none yet";
}

TEST_F(Progress, CancelInTheBackgroundDialog) {
  struct Row {
    const char* comment;
    QORSTS cancelStatus;
    bool closed;
  } rows[] = {
      {"cancelled on the server", 0, true},
      {"the server refuses", QOR_STS_CANNOT_CANCEL, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.comment);
    AdmConnection* c = Connect("srvA", 21);
    g_op = FakeOperation();
    g_op.runningPolls = 100;
    g_op.cancelStatus = row.cancelStatus;
    ASSERT_EQ(admStartBackgroundStatus(5, 21, TRUE), 0);
    HWND dlg = c->asyncDialog;
    // Sent with the button's id, code and handle like a real click, and handled on return, so no
    // message loop is needed before the checks.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
    EXPECT_EQ(g_op.cancels, 1);
    EXPECT_EQ(IsWindow(dlg) == FALSE, row.closed);
    EXPECT_EQ(IsWindowEnabled(g_hwndMDIClient) != FALSE, row.closed);
    if (row.closed) {
      EXPECT_FALSE(KillTimer(g_hwndFrame, reinterpret_cast<UINT_PTR>(dlg))) << "its timer is gone";
      Tick(dlg);
      // No tick came before the cancel, so the count is still 0 here.
      EXPECT_EQ(g_op.polls, 0) << "a late tick polls nothing";
    } else {
      // After a refusal the operation goes on, and the button that can't help is hidden.
      EXPECT_FALSE(CancelShown(dlg));
    }
    // The next row connects with context 21 again, and the old connection would be found for it.
    admRemoveConnection(c);
  }
}

TEST_F(Progress, RemovingTheConnectionStopsItsBackgroundTimer) {
  AdmConnection* c = Connect("srvA", 21);
  g_op.runningPolls = 100;
  ASSERT_EQ(admStartBackgroundStatus(5, 21, TRUE), 0);
  HWND dlg = c->asyncDialog;
  Tick(dlg);
  // One real poll first, so the unchanged count after the removal means something.
  ASSERT_EQ(g_op.polls, 1);
  admRemoveConnection(c);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_FALSE(KillTimer(g_hwndFrame, reinterpret_cast<UINT_PTR>(dlg))) << "no timer fires for it";
  Tick(dlg);
  EXPECT_EQ(g_op.polls, 1) << "a tick already queued finds nothing to poll";
  EXPECT_TRUE(IsWindowEnabled(g_hwndMDIClient));
  EXPECT_FALSE(admBackgroundOperationRuns());
}

// --- Menu of the server browser ---------------------------------------------------------

HWND OpenChild(unsigned kind, bool maximized) {
  AdmObjectRecord fields = {};
  fields.kind = kind;
  HWND child = OpenRecordChild(fields, maximized);
  // The MDI client doesn't redraw the menu bar after this message, so DrawMenuBar has to follow.
  SendMessageA(g_hwndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(g_hMenuFolder), 0);
  DrawMenuBar(g_hwndFrame);
  return child;
}

void CloseChild(HWND child) {
  // Fetched before the window is destroyed, since afterwards it can't be asked for its record. The
  // record is freed here by the test.
  AdmObjectRecord* record = admGetRecord(child);
  SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
  memFree(record, __FILE__, __LINE__);
}

std::vector<bool> GrayedItems() {
  std::vector<bool> grayed;
  int count = GetMenuItemCount(g_hMenuFolder);
  for (int i = 0; i < count; ++i)
    grayed.push_back((GetMenuState(g_hMenuFolder, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
  return grayed;
}

TEST_F(Progress, BackgroundGreysTheBrowserMenuOnlyWhenABrowserIsActive) {
  ASSERT_NE(g_hMenuFolder, nullptr);
  struct Row {
    const char* comment;
    unsigned kind;
    bool maximized;
  } rows[] = {
      {"server browser", ADM_KIND_FOLDER, false},
      {"maximized server browser", ADM_KIND_FOLDER, true},
      {"another kind of window", ADM_KIND_OUTLINE, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.comment);
    HWND child = OpenChild(row.kind, row.maximized);
    std::vector<bool> before = GrayedItems();
    // A maximized child adds an entry at each end, so three are needed to have one of the
    // browser's own between them.
    ASSERT_GE(before.size(), 3u);
    admDisableForBackground();
    EXPECT_FALSE(IsWindowEnabled(g_hwndMDIClient));
    std::vector<bool> during = GrayedItems();
    for (size_t i = 0; i < during.size(); ++i) {
      // For a maximized child, Windows puts its system menu first and its window buttons last in
      // the frame's menu. These two belong to the child and keep their state.
      bool childsOwn = row.maximized && (i == 0 || i + 1 == during.size());
      // With a browser active its own items must be grey; with another kind of window the menu
      // must look as it did before.
      bool expected = row.kind == ADM_KIND_FOLDER && !childsOwn ? true : before[i];
      EXPECT_EQ(during[i], expected) << "item " << i;
    }
    admEnableAfterBackground();
    EXPECT_TRUE(IsWindowEnabled(g_hwndMDIClient));
    if (row.kind == ADM_KIND_FOLDER) {
      // Nothing may stay grey afterwards, the maximized child's two entries included.
      for (bool grayed : GrayedItems()) EXPECT_FALSE(grayed);
    }
    CloseChild(child);
  }
}

}  // namespace
