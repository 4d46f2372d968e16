// A refresh of the sessions dialog over 5,000 listed sessions against 5,000 connection
// records: the own session found among them and the rows chosen, with each row's number and
// three durations made. Goal: under one second. Exits non-zero when the rows chosen are wrong,
// or in full mode when the goal is missed. --quick: the same sizes.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "adm_sessions_text.h"
#include "bench_quick.h"

int main(int argc, char **argv) {
  qorBenchInit(argc, argv);
  const size_t count = 5000;
  std::vector<std::string> numbers;
  std::vector<uint32_t> connections;
  for (size_t i = 0; i < count; ++i) {
    numbers.push_back(std::to_string(i + 1) + ".00");
    if (i + 1 != count) connections.push_back((uint32_t)(i + 1));  // the last one is the own
  }
  connections.push_back((uint32_t)(count + 10));
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    std::vector<size_t> shown = admSessionRowsShown(numbers, 0, connections);
    size_t cells = 0;
    for (size_t i : shown)
      for (int c = 0; c < 3; ++c) cells += admSessionDuration(numbers[i]).size() + admSessionNumberText(numbers[i]).size();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (shown.size() != count - 1 || shown.back() != count - 2 || cells == 0) {
      fprintf(stderr, "bench_sessions: %zu rows shown, expected %zu\n", shown.size(), count - 1);
      return 1;
    }
    if (seconds < best) best = seconds;
  }
  printf("bench_sessions: refresh of %zu sessions against %zu connections: %.4f s (goal < 1 s)\n", count,
         connections.size(), best);
  return qorBenchGoalStatus(best < 1.0);
}
