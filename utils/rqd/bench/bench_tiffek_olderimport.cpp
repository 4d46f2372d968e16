// Opening a large older query into the navigation tree: 1000 restrictions and 10^4 member
// filter entries in 100 groups over ten dimensions, decoded, built as nodes and its columns
// named, over the embedded server. Prints the time of each of three imports (min, median,
// max). Goal: under two seconds. Exits non-zero when it cannot measure, the import fails or
// the goal is missed (in full mode only). --quick: one import.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "older_fixtures.h"
#include "qorapin.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_olderimport.h"
#include "rqd_tree.h"
#include "bench_quick.h"

// Builds a small outline in the embedded server, encodes one large query in the older format, and
// imports those same bytes repeatedly into one worksheet node of a real tree. Each pass clears the
// sheet before the clock starts, so it times the import and not the removal of the previous nodes.
// The import's message boxes go to a counter, which doubles as a check of the result. The login,
// the global designer and the tree must all stand before the first import.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

QORSTS QORAPI Alloc(uint32_t size, void** block) {
  *block = size ? calloc(1, size) : nullptr;
  return *block ? 0 : 1;
}
// A null block or zero size is refused, and after a failure the caller's old block is still valid.
QORSTS QORAPI Realloc(uint32_t size, void** block) {
  void* grown = *block && size ? realloc(*block, size) : nullptr;
  if (!grown) return 1;
  *block = grown;
  return 0;
}
QORSTS QORAPI Free(void* block) {
  free(block);
  return 0;
}
QORSTS QORAPI Message(void*, int32_t, int32_t, const char*, const char*) { return 0; }

// Messages raised in the current pass; set back to 0 before each import.
int g_boxes = 0;
// Takes the place of a message box and answers OK at once, so the run never waits for a user and
// no waiting enters the time.
int CountBox(const char*, UINT) {
  ++g_boxes;
  return IDOK;
}

// Ten dimensions with ten members each, D0_0 to D9_9. The outline stays small because the size
// under test lies in the query.
std::string Fixture() {
  std::string text = "server localhost\nuser admin 0xFFFF bench-pw\napp Bench\ndb Bench Older\n"
                     "outline Bench Older Older\n";
  for (int d = 0; d < 10; ++d) {
    text += "  dim D" + std::to_string(d) + " standard sparse\n";
    for (int m = 0; m < 10; ++m) text += "  .D" + std::to_string(d) + "_" + std::to_string(m) + "\n";
  }
  return text + "end\n";
}

}  // namespace

int main(int argc, char** argv) {
  // An odd count in both modes, so runs[imports / 2] is a true median: index 1 of three, or index
  // 0 of one, where min, median and max are the same value.
  const size_t imports = qorBenchInit(argc, argv) ? 1 : 3;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string root = std::string(temp) + "qorbench-older-" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(root.c_str(), nullptr);
  const std::string store = root + "server\\";
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", store.c_str());
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
  if (QorTestSeedStore(store.c_str(), Fixture().c_str()) != 0) {
    fprintf(stderr, "cannot seed the store\n");
    return 1;
  }
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  init.maxBufferSize = 0xFFFFFFFFu;
  init.allocFn = Alloc;
  init.reallocFn = Realloc;
  init.freeFn = Free;
  init.messageFn = Message;
  QORHINST inst = 0;
  QORHCTX ctx = 0;
  uint16_t access = 0;
  if (QorInit(&init, &inst) != 0 || QorLogin(inst, "localhost", "admin", "bench-pw", &access, &ctx) != 0 ||
      QorSetActive(ctx, "Bench", "Older", &access) != 0) {
    fprintf(stderr, "cannot log in to the bench database\n");
    return 1;
  }

  InitCommonControls();
  fwRegisterWndClass(RQD_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  GridDesignerObject* designer = new GridDesignerObject;
  designer->m_hQorInst = inst;
  // Made global, with its instance already set, before the frame and tree are created.
  g_rqdDesigner = designer;
  CFrameWnd* frame = new CFrameWnd;
  RECT rect = {0, 0, 400, 600};
  CRQDTreeView* tree = new CRQDTreeView;
  if (!g_rqdDesigner || !frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW, rect) ||
      !tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1)) {
    fprintf(stderr, "cannot make the tree\n");
    return 1;
  }
  tree->OnFrameCreated();
  g_rqdTreeMessage = CountBox;

  // Encoded once and outside the timed span; the passes measure only reading it.
  const std::vector<uint8_t> bytes = rqdEncodeOlderQuery(olderfix::Large());
  CRQDWorksheetNode* sheet = new CRQDWorksheetNode("Sheet1");
  tree->InsertNode(sheet, TVI_ROOT, TVI_LAST);
  // Gives the sheet the logged-in context before anything is imported into it.
  sheet->m_sheet.m_hContext = ctx;
  std::vector<double> runs;
  for (size_t run = 0; run < imports; ++run) {
    tree->RemoveQueryNodes(sheet);
    g_boxes = 0;
    const auto start = std::chrono::steady_clock::now();
    const BOOL ok = rqdImportOlderQuery(sheet, bytes.data(), bytes.size());
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    // A good import raises exactly one message. None or several is treated as a failure even if
    // the call returned true, and ends the program without figures.
    if (!ok || g_boxes != 1) {
      fprintf(stderr, "the import failed (%d messages)\n", g_boxes);
      return 1;
    }
  }
  std::sort(runs.begin(), runs.end());
  printf("older query into the tree: %zu bytes, 1000 restrictions, 10000 filter entries: min %.0f ms, median "
         "%.0f ms, max %.0f ms (goal under 2000 ms)\n",
         bytes.size(), runs[0], runs[imports / 2], runs[imports - 1]);
  // The runs are sorted, so a smallest time above zero shows that every pass was measured.
  if (runs[0] <= 0) {
    fprintf(stderr, "the clock measured nothing\n");
    return 1;
  }
  // The goal is judged by the median, so one slow pass among three does not decide the exit code.
  return qorBenchGoalStatus(runs[imports / 2] < 2000);
}
