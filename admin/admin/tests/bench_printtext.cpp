// Report output of 10,000 and 100,000 lines printed to a recording stand-in of the printer,
// fed in 4,000-byte strings that cut lines: the time per line stays the same (one line
// buffer, nothing that grows with the output). --quick: 1,000 and 10,000 lines.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "adm_viewer.h"
#include "bench_quick.h"

namespace {
// Counts page ends, document ends and text output alike. main saves and clears it between the two
// runs.
long g_calls = 0;
// The comma operator stores the handle and still returns 0 for success. The memory DC is a real
// one, so FakeDeleteDC has to delete it.
int FakeCreateDC(HDC* out) { return *out = CreateCompatibleDC(nullptr), 0; }
int WINAPI Count(HDC) { return ++g_calls, 1; }
int WINAPI FakeSetAbortProc(HDC, ABORTPROC) { return 1; }
int WINAPI FakeStartDoc(HDC, const DOCINFOA*) { return 1; }
BOOL WINAPI FakeDeleteDC(HDC dc) { return DeleteDC(dc); }
BOOL WINAPI FakeMetrics(HDC, TEXTMETRICA* tm) {
  *tm = TEXTMETRICA();
  tm->tmHeight = 10;
  tm->tmAveCharWidth = 6;
  return TRUE;
}
// A height of 600 with the 10-unit text height above leaves room for 60 line heights on a page.
int WINAPI FakeCaps(HDC, int index) { return index == VERTRES ? 600 : 500; }
HGDIOBJ WINAPI FakeSelect(HDC, HGDIOBJ) { return nullptr; }
BOOL WINAPI FakeTextOut(HDC, int, int, const char*, int) { return ++g_calls, TRUE; }

// Returns milliseconds, or -1 if the job cannot start. The text is built before the clock starts,
// so only printing is timed.
double printLines(int lines) {
  std::string output;
  for (int i = 0; i < lines; ++i) output += "Product " + std::to_string(i) + "\t\t1234.50\t\t5678.25\r\n";
  auto start = std::chrono::steady_clock::now();
  ReportPrintJob job;
  RepOutputOptions options = {};
  if (admReportPrintStart(nullptr, &job, &options) != 0) return -1;
  // The first cut falls in the line of product 132: it begins at byte 3,982, so the piece ends
  // after "1234." and the next one starts with "50". substr shortens the last piece by itself.
  for (size_t at = 0; at < output.size(); at += 4000) {
    std::string piece = output.substr(at, 4000);
    admReportPrintText(job.dc, piece.c_str(), &job, nullptr);
  }
  admReportPrintEnd(&job);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const int smallLines = quick ? 1000 : 10000, largeLines = quick ? 10000 : 100000;
  AdmPrintApi& api = admPrintApi();
  api.CreatePrinterDC = FakeCreateDC;
  api.SetAbortProc = FakeSetAbortProc;
  api.StartDoc = FakeStartDoc;
  api.StartPage = Count;
  api.EndPage = Count;
  api.EndDoc = Count;
  api.AbortDoc = Count;
  api.DeleteDC = FakeDeleteDC;
  api.GetTextMetrics = FakeMetrics;
  api.GetDeviceCaps = FakeCaps;
  api.SelectObject = FakeSelect;
  api.TextOut = FakeTextOut;
  double small = printLines(smallLines);
  long smallCalls = g_calls;
  g_calls = 0;
  double large = printLines(largeLines);
  printf("bench_printtext: %s lines %.1f ms (%ld calls), %s lines %.1f ms (%ld calls), per line %.2f us vs %.2f us\n",
         quick ? "1,000" : "10,000", small, smallCalls, quick ? "10,000" : "100,000", large, g_calls, small * 1000.0 / smallLines,
         large * 1000.0 / largeLines);
  // The times are only printed; the exit code asks just whether both runs reached the counted
  // calls.
  return smallCalls > 0 && g_calls > 0 ? 0 : 1;
}
