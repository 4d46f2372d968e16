#include "console_harness.h"


FakeAnswers ConsoleHarness::answers;
const char* ConsoleHarness::kDialogLib = "test_tollrick.dll";
const char* ConsoleHarness::kMessageLib = "test_morvath.dll";
const char* ConsoleHarness::kSecurityLib = "test_quillane.dll";

namespace {
qortest::Journal g_journal;

// The stores these tests seed hash their passwords with few iterations: log-ins stay quick,
// and the full count is the server library's own tests' concern.
const bool g_quickHashes = [] {
  // Without a buffer the call returns the size needed, which is 0 only if the variable is missing;
  // even an empty value needs 1 byte. A count set from outside is therefore kept.
  if (!GetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", nullptr, 0))
    SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
  return true;
}();

void Trace(const char* call) { g_journal.Add(call); }

int FakeGCInit(const char* folder, long, long, long, long) {
  g_journal.Add(std::string("GCInit ") + folder);
  return ConsoleHarness::answers.gcInit;
}
int FakeGCTerm(long) { g_journal.Add("GCTerm"); return 0; }
QORSTS QORAPI FakeSetLocale() { g_journal.Add("qORSetLocale"); return ConsoleHarness::answers.setLocale; }
// A prepared error is returned first and leaves the handle untouched. Otherwise a matching version
// yields handle 7, and a null init or another version yields handle 0 with status 1.
QORSTS QORAPI FakeQorInit(const QORINIT* init, QORHINST* instance) {
  g_journal.Add("QorInit");
  if (ConsoleHarness::answers.qorInit) return ConsoleHarness::answers.qorInit;
  *instance = init && init->version == QOR_API_VERSION ? 7 : 0;
  return *instance ? 0 : 1;
}
QORSTS QORAPI FakeQorTerm(QORHINST instance) {
  g_journal.Add("QorTerm " + std::to_string(instance));
  return 0;
}
QORSTS QORAPI FakeCreateContext(QORHINST, const char*, const char*, QORHCTX* context) {
  g_journal.Add("QorCreateLocalContext");
  if (ConsoleHarness::answers.createContext) return ConsoleHarness::answers.createContext;
  *context = 3;
  return 0;
}
QORSTS QORAPI FakeDeleteContext(QORHINST, QORHCTX context) {
  g_journal.Add("QorDeleteLocalContext " + std::to_string(context));
  return 0;
}
BOOL FakeCtl3dRegister(HINSTANCE) { g_journal.Add("Ctl3dRegister"); return TRUE; }
BOOL FakeCtl3dAuto(HINSTANCE) { g_journal.Add("Ctl3dAutoSubclass"); return TRUE; }
BOOL FakeCtl3dUnregister(HINSTANCE) { g_journal.Add("Ctl3dUnregister"); return TRUE; }
int FakeMlb() { g_journal.Add("mlbInitialize"); return 1; }
int FakeVt() { g_journal.Add("vtInitialize"); return 1; }
BOOL FakePics() { g_journal.Add("pics32 #187"); return TRUE; }
// Journals the file name without its folder, so "C:\help\admin.hlp" with command 1 and data 0
// becomes "WinHelp admin.hlp 1 0". With no backslash, npos + 1 wraps to 0 and the whole name is
// kept.
BOOL WINAPI FakeWinHelp(HWND, const char* file, UINT command, ULONG_PTR data) {
  std::string name = file ? file : "";
  name = name.substr(name.find_last_of('\\') + 1);
  g_journal.Add("WinHelp " + name + " " + std::to_string(command) + " " + std::to_string(data));
  return TRUE;
}
BOOL WINAPI FakeSetMessageQueue(int) { return ConsoleHarness::answers.queueFails ? FALSE : TRUE; }

}  // namespace

void ConsoleHarness::Install(const FakeAnswers& a) {
  answers = a;
  AdmPlatform& p = admPlatform();
  // Starts from a default table, so nothing an earlier test put there carries over.
  p = AdmPlatform();
  p.dialogLib = kDialogLib;
  p.messageLib = kMessageLib;
  p.securityLib = kSecurityLib;
  p.GCInit = FakeGCInit;
  p.GCTerm = FakeGCTerm;
  p.qORSetLocale = FakeSetLocale;
  p.QorInit = FakeQorInit;
  p.QorTerm = FakeQorTerm;
  p.QorCreateLocalContext = FakeCreateContext;
  p.QorDeleteLocalContext = FakeDeleteContext;
  p.Ctl3dRegister = FakeCtl3dRegister;
  p.Ctl3dAutoSubclass = FakeCtl3dAuto;
  p.Ctl3dUnregister = FakeCtl3dUnregister;
  p.mlbInitialize = FakeMlb;
  p.vtInitialize = FakeVt;
  p.picsInit187 = FakePics;
  p.WinHelp = FakeWinHelp;
  p.SetMessageQueue = FakeSetMessageQueue;
  p.splashSeconds = 0;
  g_qorEnvInitResult = a.envInit;
  admSetTraceHook(Trace);
  // The result is dropped: the call is there to empty the journal, so a test sees only entries
  // made after the installation.
  g_journal.Take();
}

std::vector<std::string> ConsoleHarness::Take() { return g_journal.Take(); }
void ConsoleHarness::Add(const std::string& entry) { g_journal.Add(entry); }

ConsoleRun::ConsoleRun(const FakeAnswers& answers) {
  ConsoleHarness::Install(answers);
  app.m_hInstance = GetModuleHandleA(nullptr);
  app.m_nCmdShow = SW_SHOW;
  started = app.InitInstance();
}

// down_ is set before any message is sent, so a second call, including the one from the
// destructor, does nothing.
void ConsoleRun::Shutdown() {
  if (down_) return;
  down_ = true;
  if (g_hwndFrame && IsWindow(g_hwndFrame)) SendMessageA(g_hwndFrame, WM_CLOSE, 0, 0);
  // The frame may have refused WM_CLOSE or may already be gone, hence the second IsWindow check
  // before it is destroyed by force.
  if (g_hwndFrame && IsWindow(g_hwndFrame)) DestroyWindow(g_hwndFrame);
  qortest::PumpMessages();
  g_hwndFrame = nullptr;
  g_hwndMDIClient = nullptr;
  app.ExitInstance();
}

ConsoleRun::~ConsoleRun() { Shutdown(); }

bool ConsoleLoop(CAdminApp& app, DWORD ms, const std::function<bool()>& done) {
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms. The queue is emptied at least once even for 0 ms, and without a done function the loop
  // runs its full time and returns false.
  const DWORD start = GetTickCount();
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (app.PreTranslateMessage(&m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (done && done()) return true;
    Sleep(1);
  } while (GetTickCount() - start < ms);
  return done && done();
}

std::string LoadTestString(int id) {
  HMODULE lib = GetModuleHandleA(ConsoleHarness::kMessageLib);
  // Loaded only if the process does not have the library yet, and then kept loaded. An unknown id
  // gives an empty string.
  if (!lib) lib = LoadLibraryA(ConsoleHarness::kMessageLib);
  char text[300] = "";
  LoadStringA(lib, id, text, sizeof text);
  return text;
}

HWND OpenRecordChild(const AdmObjectRecord& fields, bool maximized, WNDPROC proc) {
  // One window class per procedure a test asks for.
  static std::vector<std::pair<WNDPROC, std::string>> classes;
  std::string className;
  for (const auto& c : classes)
    if (c.first == proc) className = c.second;
  if (className.empty()) {
    // The number of classes so far makes the name unique: ConsoleRecordChild0, then
    // ConsoleRecordChild1. The list is static because a registered class outlives the call.
    className = "ConsoleRecordChild" + std::to_string(classes.size());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = ADM_WL_CHILD_BYTES;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className.c_str();
    RegisterClassA(&wc);
    classes.emplace_back(proc, className);
  }
  MDICREATESTRUCTA mcs = {};
  mcs.szClass = className.c_str();
  mcs.szTitle = "probe";
  mcs.hOwner = GetModuleHandleA(nullptr);
  mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
  mcs.style = maximized ? WS_MAXIMIZE : 0;
  // Needs a live MDI client, so a ConsoleRun must have started. The window procedure already
  // receives its creation messages here, while the record slot is still 0.
  HWND child = reinterpret_cast<HWND>(SendMessageA(g_hwndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  // The window gets its own record from memAlloc. Pointers in it, such as fileName, still refer to
  // what the caller's fields point to.
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  *record = fields;
  SetWindowLongPtrA(child, ADM_WL_RECORD, reinterpret_cast<LONG_PTR>(record));
  return child;
}
