// Any bytes as a member-map file, with the default separators and with a separator set taken
// from the first byte: every line is either taken or rejected, in order; a taken field is at
// most 255 bytes without a NUL; the mappings made from it are then cleared side by side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tqor_maplist.h"
#include "tqor_membermap_import.h"
#include "tqor_regionmap.h"

namespace {

const char kNone[] = "(\xCE\xDE\xB2\xC4\xDE)";

void check(bool holds) {
  if (!holds) abort();
}

void run(const char* data, size_t size, const char* separators, int sourceFirst) {
  std::vector<TQorMemberMapLine> lines;
  std::vector<uint32_t> rejected;
  tqorParseMemberMapText(data, size, separators, &lines, &rejected);
  size_t expected = 0;
  for (size_t i = 0; i < size; ++i) expected += data[i] == '\n';
  if (size > 0 && data[size - 1] != '\n') ++expected;
  check(lines.size() + rejected.size() == expected);
  size_t r = 0, l = 0;
  for (uint32_t n = 1; n <= expected; ++n) {
    const bool taken = l < lines.size() && lines[l].number == n;
    const bool refused = r < rejected.size() && rejected[r] == n;
    check(taken != refused);
    if (taken) {
      for (const std::string* f : {&lines[l].first, &lines[l].second}) {
        check(!f->empty() && f->size() <= kTqorMemberMapFieldMax && f->find('\0') == std::string::npos);
        check(f->find('\n') == std::string::npos);
      }
      ++l;
    } else {
      ++r;
    }
  }
  CPtrList maps;
  size_t touched = 0;
  check(tqorAppendMemberMaps(lines, kNone, sourceFirst, maps, &touched) == 1);
  check(static_cast<size_t>(maps.GetCount()) <= lines.size());
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (size_t i = 0; i < lines.size(); ++i) pairs.push_back({lines[i].number % (maps.GetCount() + 2), i % 2});
  tqorClearRowSides(maps, pairs);
  TQorRegionMap::DeleteMemberMaps(maps);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const char* data = reinterpret_cast<const char*>(bytes);
  run(data, size, " \t\n", 1);
  if (size > 0) {
    const char separators[3] = {data[0] ? data[0] : ',', '\t', '\0'};
    run(data + 1, size - 1, separators, 0);
  }
  return 0;
}
