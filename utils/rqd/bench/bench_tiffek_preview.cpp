// The member preview at size: the dialog filled through SetMembers with 10^3, 10^4 and 10^5
// names, timed from the call until the dialog stands with a row for every name and the
// count set. Prints the time of each size and the time per name; the goal under Wine is
// linear growth and 10^5 names shown in under a second. Exits non-zero when the dialog
// could not be made or did not show every name. --quick: 10^2 to 10^4 names.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rqd_module.h"
#include "rqd_panes.h"
#include "bench_quick.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

std::string BinPath(const char* name) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + name;
}

// Closes itself once it stands: the time is taken when every name has its row.
class TimedPreview : public CMemberPreviewDialog {
 public:
  std::chrono::steady_clock::time_point shown;
  int rows = 0;
  BOOL OnInitDialog() override {
    CMemberPreviewDialog::OnInitDialog();
    shown = std::chrono::steady_clock::now();
    rows = static_cast<int>(SendMessageA(GetDlgItem(IDC_PREVIEW_MEMBERS_ID), LB_GETCOUNT, 0, 0));
    EndDialog(IDOK);
    return TRUE;
  }
  static const int IDC_PREVIEW_MEMBERS_ID = 228;
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  InitCommonControls();
  HMODULE library = LoadLibraryExA(BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) {
    fprintf(stderr, "tiffek.dll not found beside the benchmark\n");
    return 1;
  }
  fwSetResourceHandle(library);
  int failed = 0;
  double perName[3] = {};
  int k = 0;
  for (int n : {1000, 10000, 100000}) {
    if (quick) n /= 10;
    std::vector<std::string> names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
      names.push_back("Member " + std::to_string(i) + " of the preview");
    }
    TimedPreview dialog;
    dialog.m_total = static_cast<unsigned long>(n);
    const auto start = std::chrono::steady_clock::now();
    dialog.SetMembers(names);
    if (dialog.DoModal() != IDOK || dialog.rows != n) {
      fprintf(stderr, "%d names: the preview did not show them (%d rows)\n", n, dialog.rows);
      ++failed;
      continue;
    }
    const double seconds = std::chrono::duration<double>(dialog.shown - start).count();
    perName[k++] = seconds / n;
    printf("preview of %6d names: %.3f s (%.2f us a name)\n", n, seconds, 1e6 * seconds / n);
  }
  if (k == 3) printf("growth per name from %s: x%.2f\n", quick ? "10^2 to 10^4" : "10^3 to 10^5", perName[2] / perName[0]);
  fwSetResourceHandle(nullptr);
  FreeLibrary(library);
  return failed ? 1 : 0;
}
