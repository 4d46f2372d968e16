// What the partition wizard's summary page shows, from plain facts of the editing session:
// source and target database paths, the kind, the number of areas, whether the definition
// was validated in this session and whether it came from a client file.
#ifndef TQOR_SUMMARY_H
#define TQOR_SUMMARY_H

#include <string>

struct TQorSummaryFacts {
  int kind = 0;  // 1 transparent, 2 replicated, 3 linked; anything else is no kind
  bool hasSource = false;  // the side has a database
  std::string sourceServer, sourceApplication, sourceDatabase;
  bool hasTarget = false;
  std::string targetServer, targetApplication, targetDatabase;
  int areaCount = 0;
  int validationState = 2;  // 1 validated, 0 not (or changed since), 2 not asked yet
  int fromClientFile = 0;
};

struct TQorSummaryTexts {
  std::string source, target, kind, areas, validated, fromClientFile;
};

// The fallback for what is not set.
extern const char* const tqorUnspecifiedText;

// text gives the program's string of an id (the kind names 1017 to 1019, "不明" 1020,
// "はい" 1113, "いいえ" 1114).
TQorSummaryTexts tqorSummaryTexts(const TQorSummaryFacts& facts, std::string (*text)(unsigned id));

#endif
