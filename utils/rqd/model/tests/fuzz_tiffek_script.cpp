// Arbitrary names and values through the checks and the printer: a script that is printed
// holds, inside every inserted text, no double quote and no control character; a refused
// query prints nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "rqd_query.h"

namespace {

// Zero-separated texts from the input; the first byte of each steers where it goes.
std::vector<std::string> Split(const uint8_t* data, size_t size) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) out.emplace_back();
    else out.back() += static_cast<char>(data[i]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> texts = Split(data, size);
  CRQDQuery q;
  bool allSafe = true, sortSafe = true;
  std::string filter;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    int steer = t.empty() ? 0 : static_cast<unsigned char>(t[0]) % 8;
    int location = RQD_LOCATION_PAGE + static_cast<int>(i % 4);
    switch (steer) {
      case 0: q.AddDimension(location, t); allSafe &= rqdScriptTextIsSafe(t) || location == RQD_LOCATION_AVAILABLE; break;
      case 1: {
        RqdDimensionLines d{location, "D", t, (i & 1) != 0, true};
        if (rqdDimensionHead(q, d)) {
          allSafe &= rqdScriptTextIsSafe(t);
          rqdDimensionTail(q, d);
        }
        break;
      }
      case 2:
      case 3: {
        int kind = 1 + static_cast<int>(i % 4);
        q.AddMemberLine(location, rqdRuleLine(q, {kind, static_cast<int>(i % 8), t, "L"}, "D", filter));
        allSafe &= rqdScriptTextIsSafe(t);
        break;
      }
      case 4:  // the sort dimension is checked when printed, so only the last one counts
        q.m_sortDimension = t;
        q.AddOrderByItem(static_cast<int>(i), static_cast<int>(i % 3));
        sortSafe = rqdScriptTextIsSafe(t);
        break;
      case 5: if (q.CheckItem(RQD_ITEM_FILTER_VALUE, t)) rqdJoinOr(filter, "<MATCH(\"D\", \"" + t + "\")"); else allSafe = false; break;
      case 6: if (!q.CheckItem(RQD_ITEM_RESTRICTION_VALUE, t)) allSafe = false; break;
      default: rqdJoinOr(filter, rqdSubsetFragment("A", t.empty() ? "" : "K")); break;
    }
  }
  bool printed = q.GenerateScript("");
  if (printed != !q.Refused()) abort();
  if (!printed) {
    if (!q.m_script.empty()) abort();
    return 0;
  }
  if (!allSafe || !sortSafe) abort();
  // Every quoted literal closes on the same line: an odd number of quotes on a line, or a
  // control character other than the line feed, would mean an inserted text broke out.
  size_t quotes = 0;
  for (char c : q.m_script) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n') {
      if (quotes % 2) abort();
      quotes = 0;
    } else if (c == '"') {
      ++quotes;
    } else if (u < 0x20 || u == 0x7f) {
      abort();
    }
  }
  if (quotes % 2) abort();
  return 0;
}
