// The member property sheet under Wine on a dimension of 5·10^3 members: opening the sheet
// on all of them selected and committing it with OK, then walking with Next from the first
// of them, each move committing the pages first. Goal: each under a second (a move far less).
// Wall and CPU time (user + system) are printed, never checked; a sheet that does not open
// fails the run. --quick: 200 members, 20 moves.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_quick.h"
#include "objects_fixture.h"
#include "out_membersheet.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_store_editor.h"
#include "wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";


struct Clock {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = cpuMs();
  static double cpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME &f) { return ((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
  }
  void print(const char *what, int count = 1) const {
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    std::printf("%-40s wall %9.2f ms  cpu %9.2f ms%s\n", what, wallMs / count, (cpuMs() - cpu) / count,
                count > 1 ? "  (each)" : "");
    std::fflush(stdout);
  }
};

class MemberSheetBench : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
};

TEST_F(MemberSheetBench, FiveThousandMembers) {
  qorBenchInit(::testing::internal::GetArgvs());
  const uint32_t kMembers = qorBenchSize(5000u, 200u);
  const int kMoves = qorBenchSize(200, 20);
  const std::string among = std::to_string(kMembers);
  HWND editor = nullptr, draw = nullptr;
  OutlineDocument *doc = nullptr;
  outtest::openBrewsEditor(&editor, &doc, &draw);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(editor && doc && draw) << "the editor opened";
  for (uint32_t &option : doc->confirmOptions) option = 0;
  OutlineMember *dim = outNewMember(2);
  outSetText(&dim->name, "Product");
  dim->storage = OUT_STORAGE_SPARSE;
  outAddFirstChild(doc->root, dim);
  OutlineMember *last = nullptr;
  for (uint32_t i = 0; i < kMembers; i++) {
    OutlineMember *m = outNewMember(3);
    outSetText(&m->name, ("P" + std::to_string(i)).c_str());
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(dim, m);
    last = m;
  }
  outRefreshDrawWindow(draw);
  settle();

  // All selected: open, then OK commits every member.
  outClearSelection(doc);
  for (OutlineMember *m = dim->firstChild; m; m = m->nextSibling) outAddToSelection(doc, m);
  {
    qortest::DialogWatcher watcher;
    Clock open;
    Clock *commit = nullptr;
    watcher.Then([&](const qortest::SeenDialog &seen) {
      open.print(("open on " + among + " selected members").c_str());
      commit = new Clock;
      SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(seen.hwnd, IDOK)));
    });
    SendMessageA(draw, WM_COMMAND, OUT_CMD_PROPERTIES, 0);
    EXPECT_TRUE(commit) << "the sheet opened on the selection";
    if (commit) commit->print(("OK on " + among + " selected members").c_str());
    delete commit;
    settle();
  }

  // One member: Next, each move committing the member page and reloading the next member.
  outGoToMember(draw, dim->firstChild, 1);
  {
    qortest::DialogWatcher watcher;
    bool walked = false;
    watcher.Then([&](const qortest::SeenDialog &seen) {
      walked = true;
      Clock moves;
      for (int i = 0; i < kMoves; ++i)
        SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(OUT_SHEET_NEXT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(seen.hwnd, OUT_SHEET_NEXT)));
      moves.print(("Next among " + among + " siblings").c_str(), kMoves);
      SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(seen.hwnd, IDCANCEL)));
    });
    SendMessageA(draw, WM_COMMAND, OUT_CMD_PROPERTIES, 0);
    settle();
    EXPECT_TRUE(walked) << "the sheet opened on one member";
  }
  qortest::DialogWatcher closing;
  closing.ThenPress(IDNO);
  PostMessageA(editor, WM_CLOSE, 0, 0);
  settle();
}

}  // namespace
