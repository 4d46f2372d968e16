/*
 * Builds the display texts of a definition's summary from plain facts, fetching translated words
 * through the caller's text function. The function is called without a null check, so it must be
 * given.
 */
#include "tqor_summary.h"

#include "tqor_report.h"

const char* const tqorUnspecifiedText = "Unspecified";

namespace {
// The ids don't follow the order of the kinds: kind 1 maps to 1019, 2 to 1017 and 3 to 1018.
enum : unsigned { kReplicated = 1017, kLinked = 1018, kTransparent = 1019, kUnknown = 1020, kYes = 1113, kNo = 1114 };

// Without a side the names are ignored.
std::string sidePath(bool has, const std::string& server, const std::string& application, const std::string& database) {
  return has ? tqorJoinPath(server, application, database) : std::string(tqorUnspecifiedText);
}
}  // namespace

TQorSummaryTexts tqorSummaryTexts(const TQorSummaryFacts& facts, std::string (*text)(unsigned id)) {
  TQorSummaryTexts out;
  out.areas = std::to_string(facts.areaCount);
  switch (facts.kind) {
    case 1: out.kind = text(kTransparent); break;
    case 2: out.kind = text(kReplicated); break;
    case 3: out.kind = text(kLinked); break;
    default: out.kind = tqorUnspecifiedText; break;
  }
  out.source = sidePath(facts.hasSource, facts.sourceServer, facts.sourceApplication, facts.sourceDatabase);
  out.target = sidePath(facts.hasTarget, facts.targetServer, facts.targetApplication, facts.targetDatabase);
  switch (facts.validationState) {
    case 1: out.validated = text(kYes); break;
    case 0: out.validated = text(kNo); break;
    // Any state but 0 and 1 counts as unknown.
    default: out.validated = text(kUnknown); break;
  }
  out.fromClientFile = text(facts.fromClientFile ? kYes : kNo);
  return out;
}
