// The query location dialog over an application with 5000 query objects: the time from
// showing the open dialog until it stands with every object listed, three runs, printed in
// milliseconds (min, median, max). The goal under Wine is under a second. Exits non-zero
// when the store cannot be seeded, the library cannot log in or the list is not complete.
// --quick: 200 objects.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rqd_module.h"
#include "rqd_querydialog.h"
#include "tiffek_res.h"
#include "bench_quick.h"

// Seeds an application full of query objects, logs in, and opens the real location dialog modally
// three times. The dialog subclass ends itself from its own initialisation, leaving the time and
// the row count in its fields for main to read once DoModal returns. Resources come from
// tiffek.dll, which must be loaded and set as the resource source before the first dialog. A run
// counts only if every object was listed, and the summary needs all three runs.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

int kObjects = 5000;

// Builds a path beside the executable, keeping the trailing separator. If the path held no
// separator, find_last_of gives npos, npos + 1 wraps to 0, and the bare name is returned.
std::string BinPath(const char* name) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + name;
}

QORSTS QORAPI benchAlloc(uint32_t size, void** block) {
  *block = size ? calloc(1, size) : nullptr;
  return *block ? 0 : 1;
}
// Accepts a null block, for which realloc acts as malloc. When it fails, *block still points to
// the old memory.
QORSTS QORAPI benchRealloc(uint32_t size, void** block) {
  void* grown = realloc(*block, size);
  if (!grown) return 1;
  *block = grown;
  return 0;
}
QORSTS QORAPI benchFree(void* block) {
  free(block);
  return 0;
}
QORSTS QORAPI benchMessage(void*, int32_t, int32_t, const char*, const char*) { return 0; }

// Closes itself once its lists stand, noting the time and the objects listed.
class TimedDialog : public CQueryObjectDialog {
 public:
  using CQueryObjectDialog::CQueryObjectDialog;
  // Stays at the clock's epoch unless the dialog was initialised; main reads it only after the row
  // count has matched.
  std::chrono::steady_clock::time_point shown;
  long listed = 0;
  // The base call comes first because it fills the lists. The time is taken next, before the rows
  // are counted, so the counting is left out of it.
  BOOL OnInitDialog() override {
    CQueryObjectDialog::OnInitDialog();
    shown = std::chrono::steady_clock::now();
    listed = static_cast<long>(SendMessageA(GetDlgItem(IDC_RQD_QL_OBJECTS), LB_GETCOUNT, 0, 0));
    // Ending the dialog here lets DoModal return without a user. Its result is not looked at; the
    // number of rows listed decides whether the run worked.
    EndDialog(IDCANCEL);
    return TRUE;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) kObjects = 200;
  InitCommonControls();
  // Loaded as data only, for its dialog resources: none of the library's code runs from this
  // mapping.
  HMODULE library = LoadLibraryExA(BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) {
    fprintf(stderr, "tiffek.dll not found beside the benchmark\n");
    return 1;
  }
  fwSetResourceHandle(library);
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  // Lies under the current directory with a fixed name, so successive runs from the same place use
  // the same root.
  const std::string root = std::string(cwd) + "\\qorroot-bench-querydialog\\";
  const std::string store = root + "server\\";
  CreateDirectoryA(root.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", store.c_str());
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
  std::string fixture = "server ALPHA\nuser admin 0xFFFF secret\napp Big\ndb Big Main\n";
  // One line per object, Q0 to Q4999 in full mode, all in the database Main of Big that the dialog
  // is opened on.
  for (int i = 0; i < kObjects; ++i) fixture += "object Big Main 0x10000000 Q" + std::to_string(i) + " q\n";
  if (QorTestSeedStore(store.c_str(), fixture.c_str()) != 0) {
    fprintf(stderr, "the store could not be seeded\n");
    return 1;
  }
  static QORINITEX ex = {QOR_INITEX_TAG, QOR_INITEX_SIZE, 0, QOR_INITEX_OPTIONS};
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  init.maxBufferSize = 0xFFFFFFFFu;
  init.allocFn = benchAlloc;
  init.reallocFn = benchRealloc;
  init.freeFn = benchFree;
  init.messageFn = benchMessage;
  init.initEx = &ex;
  QORHINST instance = 0;
  QORHCTX context = 0;
  uint16_t access = 0;
  if (QorInit(&init, &instance) != 0 || QorLogin(instance, "ALPHA", "admin", "secret", &access, &context) != 0) {
    fprintf(stderr, "no log-in to the embedded server\n");
    return 1;
  }
  std::vector<double> times;
  int failed = 0;
  for (int run = 0; run < 3; ++run) {
    QueryLocation location = {};
    location.context = static_cast<uint32_t>(context);
    location.objectType = RQD_OBJECT_QUERY;
    UINT lock = 1;
    char name[RQD_QUERY_NAME_SIZE] = "";
    // A new dialog, location and name buffer for each run, so nothing carries over from the last.
    // Construction lies outside the timed span.
    TimedDialog dialog(&location, 1, &lock, "Big", "Main", "ALPHA", "admin", static_cast<UINT>(context), name,
                       nullptr, 0);
    dialog.m_instance = instance;
    const auto start = std::chrono::steady_clock::now();
    dialog.DoModal();
    // A short list drops this run's time but lets the others go on, so each faulty run is
    // reported. If the dialog was never initialised, listed is still 0 and is caught here.
    if (dialog.listed != kObjects) {
      fprintf(stderr, "run %d listed %ld of %d objects\n", run + 1, dialog.listed, kObjects);
      failed = 1;
      continue;
    }
    times.push_back(std::chrono::duration<double, std::milli>(dialog.shown - start).count());
    printf("run %d: %d objects listed in %.1f ms\n", run + 1, kObjects, times.back());
  }
  QorLogout(context);
  QorTerm(instance);
  // Guards the fixed indexes 0 to 2 below, which need exactly three times. The goal is only
  // printed and does not affect the exit code.
  if (failed || times.size() != 3) return 1;
  std::sort(times.begin(), times.end());
  printf("listing %d query objects: min %.1f ms, median %.1f ms, max %.1f ms (goal: under 1000 ms)\n", kObjects,
         times[0], times[1], times[2]);
  return 0;
}
