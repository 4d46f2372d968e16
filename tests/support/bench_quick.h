// Quick mode of a benchmark: the smallest sizes that still time something real, so that the
// test command runs every benchmark as a test. Selected by `--quick` on the command line or
// QOR_BENCH_QUICK=1 in the environment. Goals are checked only in full mode; a benchmark that
// cannot measure (a failed setup, an error status, nothing timed) fails in both modes.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace bench_quick {
inline bool &flag() {
  static bool quick = [] {
    const char *env = getenv("QOR_BENCH_QUICK");
    return env && *env && strcmp(env, "0") != 0;
  }();
  return quick;
}
}  // namespace bench_quick

// Reads `--quick` from the command line and takes it out of the arguments, so that a
// benchmark's own arguments stay where they were; call first in main. Returns whether quick
// mode is on.
inline bool qorBenchInit(int &argc, char **argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--quick") == 0) bench_quick::flag() = true;
    else argv[kept++] = argv[i];
  }
  if (kept < argc) argv[kept] = nullptr;
  argc = kept;
  return bench_quick::flag();
}

// The same for a benchmark whose main is the test framework's (its argument list).
inline bool qorBenchInit(const std::vector<std::string> &args) {
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--quick") bench_quick::flag() = true;
  return bench_quick::flag();
}

inline bool qorBenchQuick() { return bench_quick::flag(); }

// The full size, or the quick one in quick mode.
template <typename T>
inline T qorBenchSize(T full, T quick) {
  return qorBenchQuick() ? quick : full;
}

// The exit status for a goal met or missed: a missed goal fails only in full mode.
inline int qorBenchGoalStatus(bool met) {
  if (met) return 0;
  if (qorBenchQuick()) {
    printf("goal missed (not checked in quick mode)\n");
    return 0;
  }
  return 1;
}
