// Older queries and line lists over any bytes: the decoder, the labels applied after it, and
// line lists fed the same bytes as text (marks, tabs, lookups, box entries).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rqd_linelist.h"
#include "rqd_olderquery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RqdFileQuery query;
  RqdOlderNotes notes;
  if (rqdDecodeOlderQuery(data, size, &query, &notes) == 0)
    rqdApplyOlderColumnLabels(&query, {"a", "b", "c"});

  const std::string text(reinterpret_cast<const char*>(data), size < 4096 ? size : 4096);
  CRQDLineList list;
  list.AddTabSeparated(text.c_str(), size % 4);
  std::vector<std::string> entries;
  std::vector<int> selected;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entries.push_back(static_cast<const char*>(list.GetNextText(pos)));
    if (entries.back().size() % 2) selected.push_back(static_cast<int>(entries.size()) - 1);
  }
  list.Find(entries.empty() ? "" : entries.back().c_str());
  list.IndexOf(text.c_str());
  list.SetCurrent(static_cast<int>(size % 7) - 1);
  list.GetCurrentText();
  list.RemoveLast();
  CRQDLineList copy;
  int all = 0;
  if (!copy.TakeEntriesWithAll(entries, selected, &all)) copy.TakeEntries(entries, selected, size % 2 == 0);
  return 0;
}
