// The report editor's runs and Replace all in the windows under Wine, the server's own time
// left out (its calls answer at once): a 10 MB script sent in pieces, 100,000 output lines
// collected to the report viewer and a file, and Replace all of 10,000 matches in a 1 MB script
// in the editor. Goal: each under a second. The viewer holds the first 32,767 lines and says
// so in a message box, which the benchmark answers at once; the EDIT control's own share of
// Replace all (the new text set in one call) is shown beside it, for a script of one line and
// one of lines. Wine's control measures each line it takes with a full text analysis (about
// 0.5 to 1 microsecond a character, plus a device context and the font selected per line), and
// keeps no analysis of a line too long for it, so on the one-line script each caret move
// measures the whole megabyte again. Exits non-zero when a step does not do its work. --quick: a 1 MB script, 10,000 lines, 1,000 matches in
// 100 KB.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_report.h"
#include "adm_viewer.h"
#include "gui_test.h"
#include "bench_quick.h"

namespace {
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The process's processor time, which a busy machine does not inflate as it does elapsed time.
double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

size_t g_sentBytes = 0, g_sentPieces = 0;
QORSTS QORAPI CountSend(QORHCTX, const char* text) {
  g_sentBytes += strlen(text);
  ++g_sentPieces;
  return 0;
}

// The output as the server hands it over: pieces of up to 4,000 bytes of whole lines.
std::string g_output;
size_t g_outputAt = 0;
std::string g_piece;
QORSTS QORAPI NextPiece(QORHCTX, char** text) {
  *text = nullptr;
  if (g_outputAt >= g_output.size()) return 0;
  size_t n = g_output.size() - g_outputAt < 4000 ? g_output.size() - g_outputAt : 4000;
  size_t cut = g_output.rfind('\n', g_outputAt + n - 1);
  if (cut != std::string::npos && cut >= g_outputAt) n = cut + 1 - g_outputAt;
  g_piece.assign(g_output, g_outputAt, n);
  g_outputAt += n;
  *text = &g_piece[0];
  return 0;
}
QORSTS QORAPI KeepPiece(QORHINST, void*) { return 0; }

LRESULT CALLBACK FrameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return DefFrameProcA(w, g_hwndMDIClient, msg, wp, lp);
}

void RegisterWindows() {
  g_hInstance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.hInstance = g_hInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "BenchReportFrame";
  RegisterClassA(&wc);
  wc.cbWndExtra = ADM_WL_CHILD_BYTES;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpfnWndProc = admReportWndProc;
  wc.lpszClassName = ADM_REPORT_CLASS;
  RegisterClassA(&wc);
  wc.lpfnWndProc = admLogViewerWndProc;
  wc.lpszClassName = ADM_VIEWER_CLASS;
  RegisterClassA(&wc);
  g_hwndFrame = CreateWindowA("BenchReportFrame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                              nullptr, g_hInstance, nullptr);
  CLIENTCREATESTRUCT ccs = {};
  g_hwndMDIClient = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 1000, 700, g_hwndFrame, nullptr,
                                  g_hInstance, &ccs);
}
}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const size_t scriptBytes = quick ? 1u << 20 : 10u << 20, replaceBytes = quick ? 100u << 10 : 1u << 20;
  const int outputLines = quick ? 10000 : 100000, matches = quick ? 1000 : 10000;
  bool measured = true;
  g_hDialogLib = LoadLibraryA("tollrick.dll");
  g_hMessageLib = LoadLibraryA("morvath.dll");
  HMODULE pics = LoadLibraryA("PICS32.DLL");
  auto init = pics ? reinterpret_cast<BOOL (*)(void)>(reinterpret_cast<void*>(GetProcAddress(pics, MAKEINTRESOURCEA(187))))
                   : nullptr;
  if (!g_hDialogLib || !g_hMessageLib || !init || !init()) {
    fprintf(stderr, "tollrick.dll, morvath.dll and PICS32.DLL must lie beside the benchmark\n");
    return 1;
  }
  RegisterWindows();
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  AdmReportApi& api = admReportApi();
  api.QorSendString = CountSend;
  api.QorGetString = NextPiece;
  api.QorFree = KeepPiece;
  bool met = true;

  std::string script;
  for (int i = 0; script.size() < scriptBytes; ++i)
    script += "<ROW(Accounts) \x93\xfa\x96\x7b\x8c\xea" + std::to_string(i) + "\r\n";
  auto start = std::chrono::steady_clock::now();
  QORSTS sent = admSendReportText(7, script.c_str());
  double sendTime = Seconds(start);
  printf("send %s: %zu bytes in %zu pieces, status %d, %.3f s\n", quick ? "1 MB" : "10 MB", g_sentBytes, g_sentPieces, static_cast<int>(sent),
         sendTime);
  measured = measured && sent == 0 && g_sentBytes == script.size();
  met = met && sendTime < 1;

  for (int i = 0; i < outputLines; ++i) g_output += "  Market East " + std::to_string(i) + "   12345.67\n";
  RepOutputOptions options = {};
  options.destinations = 1 | 4;
  snprintf(options.fileName, sizeof options.fileName, "%sbench_report_out.txt", temp);
  HWND viewer = nullptr;
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  start = std::chrono::steady_clock::now();
  admCollectReportOutput(g_hwndFrame, 7, &options, "ALPHA", "Retail", "Brews", "Summary", &viewer);
  double collectTime = Seconds(start);
  WIN32_FILE_ATTRIBUTE_DATA file = {};
  GetFileAttributesExA(options.fileName, GetFileExInfoStandard, &file);
  printf("collect %s lines to viewer and file: %lu bytes in the file, viewer %s, %zu message, %.3f s\n",
         quick ? "10,000" : "100,000", file.nFileSizeLow, viewer ? "open" : "missing", watcher.Seen().size(), collectTime);
  measured = measured && viewer && file.nFileSizeLow > 0;
  met = met && collectTime < 1;
  if (viewer) SendMessageA(viewer, WM_CLOSE, 0, 0);
  DeleteFileA(options.fileName);

  HWND editor = nullptr;
  admOpenReportEditor(g_hwndMDIClient, nullptr, &editor);
  if (!editor) {
    fprintf(stderr, "no report editor\n");
    return 1;
  }
  HWND edit = GetDlgItem(editor, ADM_REPORT_EDIT_ID);
  RepEditorState* state = admReportState(editor);
  strcpy(state->findText, "Actual");
  strcpy(state->replaceText, "Forecast");
  // Replace all from the top of the text, and the same new text set again in one call.
  auto replaceAll = [&](const std::string& text, const char* what) {
    SetWindowTextA(edit, text.c_str());
    SendMessageA(edit, EM_SETSEL, 0, 0);
    FINDREPLACEA request = {};
    request.lStructSize = sizeof request;
    request.Flags = FR_REPLACEALL | FR_DOWN | FR_MATCHCASE;
    auto start = std::chrono::steady_clock::now();
    double cpu = CpuSeconds();
    admReportFindMessage(editor, &request);
    double replaceTime = Seconds(start), replaceCpu = CpuSeconds() - cpu;
    int length = GetWindowTextLengthA(edit);
    std::string replaced(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(edit, &replaced[0], length + 1);
    replaced.resize(static_cast<size_t>(length));
    start = std::chrono::steady_clock::now();
    cpu = CpuSeconds();
    SetWindowTextA(edit, replaced.c_str());
    double setTime = Seconds(start), setCpu = CpuSeconds() - cpu;
    const bool whole = replaced.size() == text.size() + static_cast<size_t>(matches) * 2;
    printf("replace all in %s %s: %s, %.3f s, cpu %.3f s (the EDIT control taking the new text: %.3f s, cpu %.3f s)\n",
           quick ? "100 KB" : "1 MB", what, whole ? (quick ? "1,000 matches replaced" : "10,000 matches replaced") : "wrong text", replaceTime, replaceCpu, setTime, setCpu);
    measured = measured && whole;
    met = met && replaceTime < 1;
  };
  // One line of words: the control measures that line again whenever the caret moves on it.
  std::string text;
  for (int i = 0; text.size() < replaceBytes; ++i) text += i % 10 == 0 && i / 10 < matches ? "Actual " : "Budget ";
  replaceAll(text, "on one line");
  // A script's shape: lines of some 70 characters.
  text.clear();
  for (int i = 0; text.size() < replaceBytes; ++i)
    text += i < matches ? "<ROW (Actual, Budget) \"Market\" East West <SKIP 2 <PAGE(Year)  ! \r\n"
                      : "<ROW (Budget, Budget) \"Market\" East West <SKIP 2 <PAGE(Year)  ! \r\n";
  replaceAll(text, "in lines");
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  printf("goal (each under 1 s): %s\n", met ? "met" : "missed");
  if (!measured) {
    fprintf(stderr, "a step did not do its work: nothing measured\n");
    return 1;
  }
  return 0;
}
