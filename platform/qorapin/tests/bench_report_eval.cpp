// Benchmark of the report evaluator: a member preview of 10^5 members, and the column
// combinations' previews of three column dimensions of 2000 members each. Prints lines per
// second. Goal: 10^5 member lines in under a second natively. --quick: 10^4 members, column
// dimensions of 200.
#include <stdio.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "otl_describe.h"
#include "otl_query.h"
#include "qor_report_eval.h"

namespace {

// The steady clock never steps back, so a change of the system time during a run cannot distort
// the figure.
double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Counts line feeds, so a line ended by CR LF counts once and a last line without a line feed is
// not counted.
size_t lineCount(const std::string &text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  std::vector<std::string> lines;
  lines.push_back("dim Big standard");
  // Each parent brings itself and 999 children, 1,000 members in all: 100 parents make the 10^5
  // members, 10 make the quick run's 10^4.
  for (int p = 0; p < (quick ? 10 : 100); ++p) {
    lines.push_back(".P" + std::to_string(p));
    for (int c = 0; c < 999; ++c) lines.push_back("..M" + std::to_string(p) + "_" + std::to_string(c));
  }
  // These dimensions are flat, so the CHILD selection below asks for a dimension's whole member
  // list. The dimension's number in each name keeps names distinct across the three.
  for (int d = 1; d <= 3; ++d) {
    lines.push_back("dim Col" + std::to_string(d) + " standard");
    for (int m = 0; m < (quick ? 200 : 2000); ++m) lines.push_back(".C" + std::to_string(d) + "_" + std::to_string(m));
  }
  OutlineDocument *doc = nullptr;
  std::string why;
  if (!otlDescribeOutline(lines, "Bench", &doc, &why)) {
    fprintf(stderr, "outline: %s\n", why.c_str());
    return 1;
  }
  // The outline is built on doc and its root, so doc is freed only after the last report has run.
  OtlOutline outline(doc, doc->root);

  std::string out;
  QorReportError error;
  const std::string preview =
      "{SUPHEADING} {NOINDENTGEN} {TABDELIM}\r\n<PREVIEW\r\n<ROW(\"Big\")\n{OUTMBRNAMES}\n"
      "<Link ((<MATCH(\"Big\", \"*\")) AND ( <IDESC(\"Big\")))\r\n!";
  auto start = std::chrono::steady_clock::now();
  if (!qorRunReport(outline, preview.data(), preview.size(), out, error)) {
    fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  // Taken before the lines are counted, so this figure holds the evaluator's run alone.
  double t = seconds(start);
  size_t n = lineCount(out);
  printf("member preview: %zu lines in %.3f s, %.0f lines/s\n", n, t, n / t);

  start = std::chrono::steady_clock::now();
  size_t total = 0;
  for (int d = 1; d <= 3; ++d) {
    std::string dim = "Col" + std::to_string(d);
    std::string script = "{SUPHEADING} {NOINDENTGEN} {TABDELIM}\r\n<PREVIEW\r\n<ROW(\"" + dim +
                         "\")\n{OUTMBRNAMES}\n<Link (<CHILD(\"" + dim + "\"))\r\n!";
    if (!qorRunReport(outline, script.data(), script.size(), out, error)) {
      fprintf(stderr, "%s\n", error.message().c_str());
      return 1;
    }
    // Counted inside the timed stretch, as is the building of each script, unlike in the member
    // preview above.
    total += lineCount(out);
  }
  t = seconds(start);
  printf("column dimensions: %zu lines in %.3f s, %.0f lines/s\n", total, t, total / t);
  otlFreeDescribed(doc);
  // A report can succeed and still print nothing; its rate would then mean nothing, so the run
  // fails. Speed is only printed: missing the goal does not change the exit code.
  if (n == 0 || total == 0) {
    fprintf(stderr, "a preview gave no lines\n");
    return 1;
  }
  return 0;
}
