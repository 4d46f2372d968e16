// The report editor's text work at size: cutting a 10 MB script into send pieces, writing
// 100,000 output lines with CR LF (viewer and file), and Replace all of 10,000 matches in a
// 1 MB script (case-sensitive and with the product's case rule). Goal: each under a second
// under Wine, the server's own time aside. Exits non-zero when nothing was cut, written or
// replaced. --quick: a 1 MB script, 10,000 lines, 1,000 matches in 100 KB.
#include <chrono>
#include <cstdio>

#include "bench_quick.h"
#include <string>

#include "adm_reptext.h"

namespace {
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  std::string script;
  for (int i = 0; script.size() < (quick ? 1u << 20 : 10u << 20); ++i) script += "<ROW(Accounts) \x93\xfa\x96\x7b\x8c\xea" + std::to_string(i) + "\r\n";
  auto start = std::chrono::steady_clock::now();
  size_t pieces = 0;
  for (size_t at = 0; at < script.size(); ++pieces) at += admReportPieceLength(script.data() + at, script.size() - at, ADM_REPORT_PIECE);
  printf("send pieces of %s: %zu pieces %.3f s\n", quick ? "1 MB" : "10 MB", pieces, Seconds(start));
  if (pieces == 0) return 1;

  start = std::chrono::steady_clock::now();
  AdmCrlfState viewer = {false}, file = {false};
  std::string a, b;
  size_t bytes = 0;
  const int lines = quick ? 10000 : 100000;
  for (int i = 0; i < lines; ++i) {
    std::string line = "  Market East " + std::to_string(i) + "   12345.67\n";
    a.clear();
    b.clear();
    admAppendCrlf(&viewer, line.data(), line.size(), a);
    admAppendCrlf(&file, line.data(), line.size(), b);
    bytes += a.size() + b.size();
  }
  printf("%s output lines to viewer and file: %zu bytes %.3f s\n", quick ? "10,000" : "100,000", bytes,
         Seconds(start));
  if (bytes == 0) return 1;

  std::string text;
  const size_t textBytes = quick ? 100u << 10 : 1u << 20;
  for (int i = 0; text.size() < textBytes; ++i) text += i % 10 == 0 && i / 10 < 10000 ? "Actual " : "Budget ";
  for (int matchCase = 1; matchCase >= 0; --matchCase) {
    std::string out;
    AdmSearch search = {"Actual", 6, matchCase != 0, nullptr, nullptr};
    start = std::chrono::steady_clock::now();
    size_t count = admReportReplaceRange(search, text.data(), text.size(), 0, text.size(), "Forecast", out);
    printf("replace all in %s (%s): %zu matches %.3f s\n", quick ? "100 KB" : "1 MB", matchCase ? "case" : "no case",
           count, Seconds(start));
    if (count == 0) return 1;
  }
  return 0;
}
