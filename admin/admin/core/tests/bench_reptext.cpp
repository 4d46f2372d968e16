// The report editor's text work at size: cutting a 10 MB script into send pieces, writing
// 100,000 output lines with CR LF (viewer and file), and Replace all of 10,000 matches in a
// 1 MB script (case-sensitive and with the product's case rule). Goal: each under a second
// under Wine, the server's own time aside.
#include <chrono>
#include <cstdio>
#include <string>

#include "adm_reptext.h"

namespace {
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

int main() {
  std::string script;
  for (int i = 0; script.size() < (10u << 20); ++i) script += "<ROW(Accounts) \x93\xfa\x96\x7b\x8c\xea" + std::to_string(i) + "\r\n";
  auto start = std::chrono::steady_clock::now();
  size_t pieces = 0;
  for (size_t at = 0; at < script.size(); ++pieces) at += admReportPieceLength(script.data() + at, script.size() - at, ADM_REPORT_PIECE);
  printf("send pieces of 10 MB: %zu pieces %.3f s\n", pieces, Seconds(start));

  start = std::chrono::steady_clock::now();
  AdmCrlfState viewer = {false}, file = {false};
  std::string a, b;
  size_t bytes = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string line = "  Market East " + std::to_string(i) + "   12345.67\n";
    a.clear();
    b.clear();
    admAppendCrlf(&viewer, line.data(), line.size(), a);
    admAppendCrlf(&file, line.data(), line.size(), b);
    bytes += a.size() + b.size();
  }
  printf("100,000 output lines to viewer and file: %zu bytes %.3f s\n", bytes, Seconds(start));

  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) text += i % 10 == 0 && i / 10 < 10000 ? "Actual " : "Budget ";
  for (int matchCase = 1; matchCase >= 0; --matchCase) {
    std::string out;
    AdmSearch search = {"Actual", 6, matchCase != 0, nullptr, nullptr};
    start = std::chrono::steady_clock::now();
    size_t count = admReportReplaceRange(search, text.data(), text.size(), 0, text.size(), "Forecast", out);
    printf("replace all in 1 MB (%s): %zu matches %.3f s\n", matchCase ? "case" : "no case", count, Seconds(start));
  }
  return 0;
}
