// Member-map import from files of 10,000, 50,000 and 100,000 lines (goal: 100,000 lines under
// 1 s), and clearing 10,000 chosen sides of a list of 100,000 mappings, half of them the
// mapping's last side (goal: under 100 ms). Prints min, median and max of the runs; exits
// non-zero when it cannot measure. --quick: files of 1,000 to 10,000 lines, 1,000 of 10,000
// mappings cleared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tqor_maplist.h"
#include "tqor_membermap_import.h"
#include "tqor_regionmap.h"
#include "bench_quick.h"

namespace {

using Clock = std::chrono::steady_clock;
// makeFile writes these bytes as a source field and importOnce hands the same bytes to
// tqorAppendMemberMaps, so both must keep using this one constant.
const char kNone[] = "(\xCE\xDE\xB2\xC4\xDE)";

double ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Lines of double-byte and quoted names, a non-member side now and then, and a bad line in
// every hundred.
std::string makeFile(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const std::string n = std::to_string(i);
    // Hits i = 99, 199 and so on, which is lines / 100 lines for any count (100 of 10,000).
    // importOnce expects exactly that many rejections, so a change here must be matched there.
    if (i % 100 == 99)
      text += "solo" + n + "\r\n";
    else if (i % 10 == 3)
      text += std::string(kNone) + "\t\"\x93\x8C\x8B\x9E " + n + "\"\r\n";
    else
      text += "Member" + n + " \"\x91\xE5\x8D\xE3 Target " + n + "\"\r\n";
  }
  return text;
}

bool importOnce(const std::string& path, int lines, double* took) {
  // The measured time covers reading the file, parsing it and building the mappings; the check and
  // the freeing come after the clock is read.
  const auto start = Clock::now();
  std::string data;
  if (!tqorReadMemberMapFile(path.c_str(), &data)) return false;
  std::vector<TQorMemberMapLine> taken;
  std::vector<uint32_t> rejected;
  tqorParseMemberMapText(data.data(), data.size(), " \t\n", &taken, &rejected);
  CPtrList maps;
  size_t touched = 0;
  const int ok = tqorAppendMemberMaps(taken, kNone, 1, maps, &touched);
  *took = ms(start);
  // Each accepted line must give its own mapping: 10,000 lines leave 9,900 mappings and 100
  // rejected lines.
  const bool right = ok && maps.GetCount() == lines - lines / 100 && rejected.size() == static_cast<size_t>(lines / 100);
  TQorRegionMap::DeleteMemberMaps(maps);
  return right;
}

bool clearOnce(double* took, uint32_t mappings) {
  const uint32_t chosen = mappings / 10;
  CPtrList maps;
  for (int i = 0; i < static_cast<int>(mappings); ++i) {
    const std::string n = std::to_string(i);
    // Every twentieth mapping gets an empty target, so its source is the only side it has.
    TQorMap* map = TQorMap::NewMemberMap(("S" + n).c_str(), i % 20 ? ("T" + n).c_str() : "");
    if (!map) return false;
    maps.AddTail(map);
  }
  // Every tenth row's source, chosen in scattered order.
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  // 7919 shares no factor with 10,000 or 1,000, so each chosen row comes up exactly once. With
  // 10,000 chosen, i = 1 gives row 79,190. Another mapping count needs the same check.
  for (uint32_t i = 0; i < chosen; ++i) pairs.push_back({(i * 7919u) % chosen * 10u, 1});
  const auto start = Clock::now();
  tqorClearRowSides(maps, pairs);
  *took = ms(start);
  // Chosen rows are multiples of 10, and the multiples of 20 among them lose their last side and
  // leave the list: 100,000 - 5,000 = 95,000.
  const bool right = maps.GetCount() == static_cast<int>(mappings - chosen / 2);
  TQorRegionMap::DeleteMemberMaps(maps);
  return right;
}

void report(const char* what, std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  std::printf("%s: min %.1f median %.1f max %.1f ms\n", what, runs[0], runs[runs.size() / 2], runs.back());
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const std::string path = "bench_membermap.txt";
  bool met = true;
  for (int lines : {10000, 50000, 100000}) {
    if (quick) lines /= 10;
    FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = makeFile(lines);
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 2;
    }
    // Closing flushes the buffered text, so it must come before importOnce opens the same path.
    std::fclose(f);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
      double took = 0;
      if (!importOnce(path, lines, &took)) {
        std::fprintf(stderr, "%d lines: could not measure\n", lines);
        return 2;
      }
      runs.push_back(took);
    }
    const std::string what = "import " + std::to_string(lines) + " lines";
    report(what.c_str(), runs);
    // report sorted its own copy, so the runs are sorted again before the median, index 2 of 5, is
    // taken.
    std::sort(runs.begin(), runs.end());
    if (lines == 100000 && runs[runs.size() / 2] >= 1000.0) met = false;
  }
  std::remove(path.c_str());
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    double took = 0;
    if (!clearOnce(&took, quick ? 10000 : 100000)) {
      std::fprintf(stderr, "clear: could not measure\n");
      return 2;
    }
    runs.push_back(took);
  }
  report(quick ? "clear 1,000 of 10,000 mappings" : "clear 10,000 of 100,000 mappings", runs);
  std::sort(runs.begin(), runs.end());
  // Unlike the import goal, which is judged only at 100,000 lines, this limit also applies to a
  // quick run.
  if (runs[runs.size() / 2] >= 100.0) met = false;
  std::printf(met ? "goals met (100,000 lines under 1 s, clear under 100 ms)\n" : "goal missed\n");
  return 0;
}
