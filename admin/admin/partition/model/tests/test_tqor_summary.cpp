// The partition wizard's summary texts over kinds, sides set or not, the three validation
// states and the two origins.
#include <gtest/gtest.h>

#include <string>

#include "tqor_summary.h"

namespace {

// Checks the texts tqorSummaryTexts makes from a set of summary facts. The tests fill the facts
// and pass this function as the lookup from text id to words, so the expected values don't depend
// on real resources. An id outside the switch comes back as "?" and its number, which makes a
// wrong id readable in a failure.
std::string text(unsigned id) {
  switch (id) {
    case 1017: return "repl";
    case 1018: return "link";
    case 1019: return "transp";
    case 1020: return "unknown";
    case 1113: return "yes";
    case 1114: return "no";
  }
  return "?" + std::to_string(id);
}

// The fields up to fromClient are input, the texts after them the expected output. "Unspecified"
// never comes from the lookup above, so tqorSummaryTexts has to supply it itself. The row with
// kind 7 and validation 5 covers values out of range: they read "Unspecified" and "unknown".
struct Case {
  int kind;
  bool source, target;
  int areas, validation, fromClient;
  const char *sourceText, *targetText, *kindText, *areasText, *validatedText, *fromClientText;
};

TEST(TQorSummaryTexts, EveryFieldOverKindsSidesStatesAndOrigins) {
  const Case cases[] = {
      {2, true, true, 0, 2, 0, "S1:App:Src", "S2:App:Tgt", "repl", "0", "unknown", "no"},
      {1, true, true, 3, 1, 0, "S1:App:Src", "S2:App:Tgt", "transp", "3", "yes", "no"},
      {3, true, true, 12, 0, 1, "S1:App:Src", "S2:App:Tgt", "link", "12", "no", "yes"},
      {2, true, false, 1, 1, 1, "S1:App:Src", "Unspecified", "repl", "1", "yes", "yes"},
      {2, false, true, 1, 0, 0, "Unspecified", "S2:App:Tgt", "repl", "1", "no", "no"},
      {0, false, false, 0, 2, 1, "Unspecified", "Unspecified", "Unspecified", "0", "unknown", "yes"},
      {7, true, true, 100000, 5, 0, "S1:App:Src", "S2:App:Tgt", "Unspecified", "100000", "unknown", "no"},
  };
  for (const Case& c : cases) {
    TQorSummaryFacts facts;
    facts.kind = c.kind;
    // The names below are filled in even when the side is marked as not set, so the flag alone
    // must decide between the path and "Unspecified".
    facts.hasSource = c.source;
    facts.sourceServer = "S1";
    facts.sourceApplication = "App";
    facts.sourceDatabase = "Src";
    facts.hasTarget = c.target;
    facts.targetServer = "S2";
    facts.targetApplication = "App";
    facts.targetDatabase = "Tgt";
    facts.areaCount = c.areas;
    facts.validationState = c.validation;
    facts.fromClientFile = c.fromClient;
    const TQorSummaryTexts t = tqorSummaryTexts(facts, text);
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.validation) + " " + c.sourceText + " " + c.targetText);
    EXPECT_EQ(t.source, c.sourceText);
    EXPECT_EQ(t.target, c.targetText);
    EXPECT_EQ(t.kind, c.kindText);
    EXPECT_EQ(t.areas, c.areasText);
    EXPECT_EQ(t.validated, c.validatedText);
    EXPECT_EQ(t.fromClientFile, c.fromClientText);
  }
}

// A server name holding ':' (host:port) and Japanese names come through whole.
TEST(TQorSummaryTexts, PathsKeepTheirNamesWhole) {
  TQorSummaryFacts facts;
  facts.kind = 1;
  facts.hasSource = true;
  facts.sourceServer = "host:1423";
  facts.sourceApplication = "\x94\x84\x8f\xe3";
  facts.sourceDatabase = "Db";
  const TQorSummaryTexts t = tqorSummaryTexts(facts, text);
  EXPECT_EQ(t.source, "host:1423:\x94\x84\x8f\xe3:Db");
  // The target was never touched, so this also requires new facts to start without one.
  EXPECT_EQ(t.target, "Unspecified");
}

}  // namespace
