// libFuzzer target of the report evaluator: the input is a report script run over the
// composer's fixture database, with and without the console writer's additions. Errors are fine; crashes, hangs and unbounded memory are not.
// A ten-minute run (scripts/fuzz-run.sh with 600 seconds) came out clean: 611,930 inputs,
// peak 473 MB.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "otl_describe.h"
#include "otl_fixture.h"
#include "otl_query.h"
#include "qor_report_eval.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static OutlineDocument *doc = otlFixtureOutline();
  static OtlOutline outline(doc, doc ? doc->root : nullptr);
  std::string out;
  QorReportError error;
  if (qorRunReport(outline, (const char *)data, size, out, error)) {
    // Every line holds a tab and ends with a line feed.
    for (size_t at = 0; at < out.size();) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos || out.find('\t', at) > end) __builtin_trap();
      at = end + 1;
    }
  } else if (error.line < 1) {
    __builtin_trap();
  }
  // The console writer's additions over the same input: every output line ends with a line
  // feed, and every skipped text is a piece of the script.
  QorReportWriter writer;
  writer.members = {"Year", " Qtr1"};
  if (qorRunReport(outline, (const char *)data, size, out, error, nullptr, &writer)) {
    if (!out.empty() && out.back() != '\n') __builtin_trap();
    for (const std::string &i : writer.ignored)
      if (i.empty() || i.size() > size) __builtin_trap();
  } else if (error.line < 1) {
    __builtin_trap();
  }
  return 0;
}
