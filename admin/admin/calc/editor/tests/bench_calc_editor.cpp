// Opening and saving calc scripts of 64 KB, 1 MB and 10 MB in the editor window under Wine.
// Goal: a 1 MB script opened and saved in under a second. Nearly all of the opening is the EDIT
// control taking the text: Wine's control measures every line with a full text analysis (about
// 0.5 to 1 microsecond a character), a device context and the editor's font selected per line.
// --quick: the script of 64 KB.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_calc_window.h"
#include "clb_editor.h"
#include "bench_quick.h"

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  benchCreateConsoleFrame();
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string in = std::string(temp) + "bench_calc_in.csc", out = std::string(temp) + "bench_calc_out.csc";
  const std::string line = "FIX (\"Budget\", @CHILDREN(\"Qtr1\"))  \"Sales\" = \"Sales\" * 1.05; ENDFIX\r\n";
  std::printf("%-10s %12s %10s %10s %10s %10s %10s\n", "script", "bytes", "open s", "open cpu", "settext s",
              "settext cpu", "save s");
  for (size_t size : {size_t(64) << 10, size_t(1) << 20, size_t(10) << 20}) {
    if (quick && size > (size_t(64) << 10)) break;
    std::string text;
    while (text.size() + line.size() <= size) text += line;
    HANDLE f = CreateFileA(in.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool stored = f != INVALID_HANDLE_VALUE &&
                        WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                        written == text.size();
    CloseHandle(f);
    if (!stored) {
      std::printf("cannot write %s\n", in.c_str());
      return 1;
    }
    auto start = std::chrono::steady_clock::now();
    double cpu = benchCpuSeconds();
    HWND editor = nullptr;
    int status = clbOpenEditor(g_hwndMDIClient, benchScriptRecord(in), &editor);
    double opened = benchSeconds(start), openedCpu = benchCpuSeconds() - cpu;
    if (status != 0) {
      std::printf("open failed: %d\n", status);
      return 1;
    }
    // The EDIT control's own share of the opening: the same text set again in one call.
    HWND edit = GetDlgItem(editor, CLB_ID_EDIT);
    start = std::chrono::steady_clock::now();
    cpu = benchCpuSeconds();
    SetWindowTextA(edit, text.c_str());
    double settext = benchSeconds(start), settextCpu = benchCpuSeconds() - cpu;
    AdmObjectRecord* target = benchScriptRecord(out);
    start = std::chrono::steady_clock::now();
    status = clbWriteScriptFile(editor, target);
    double saved = benchSeconds(start);
    if (status != 0) {
      std::printf("save failed: %d\n", status);
      return 1;
    }
    std::printf("%-10s %12zu %10.3f %10.3f %10.3f %10.3f %10.3f\n", size >= (1u << 20) ? (std::to_string(size >> 20) + " MB").c_str()
                                                                 : (std::to_string(size >> 10) + " KB").c_str(),
                text.size(), opened, openedCpu, settext, settextCpu, saved);
    memFree(target->fileName, __FILE__, __LINE__);
    memFree(target, __FILE__, __LINE__);
    SendMessageA(editor, WM_CLOSE, 0, 0);
  }
  DeleteFileA(in.c_str());
  DeleteFileA(out.c_str());
  return 0;
}
