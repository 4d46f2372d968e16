#include "tqor_maplist.h"

#include <algorithm>
#include <new>

#include "tqor_regionmap.h"

TQorMap* tqorMakeMemberMapRow(const char* source, const char* target) {
  return TQorMap::NewMemberMap(source, target);
}

TQorMap* tqorMakeAreaRow(const char* source, const char* target) { return TQorSliceMap::NewArea(source, target); }

namespace {

// Empties one side of the row at pos; removes the row when both sides are empty then. True
// when the row left the list.
bool emptySide(CPtrList& list, POSITION pos, int isSource) {
  TQorMap* row = static_cast<TQorMap*>(list.GetAt(pos));
  TQorVoid* side = isSource ? row->GetSource() : row->GetTarget();
  side->SetVoid(1);
  if (!row->GetSource()->IsVoid() || !row->GetTarget()->IsVoid()) return false;
  list.RemoveAt(pos);
  delete row;
  return true;
}

}  // namespace

int tqorSetRowText(CPtrList& list, int index, const CString& text, int isSource, TQorMakeRow make) {
  TQorVoid value;
  value.SetText(text);
  if (index < 0) return 1;
  if (index >= list.GetCount()) {
    if (value.IsVoid()) return 1;
    TQorMap* row = isSource ? make(text, "") : make("", text);
    if (!row) return 0;
    list.AddTail(row);
    return 1;
  }
  // A row being edited is mostly the last one: find it from the nearer end.
  POSITION pos = nullptr;
  if (index >= list.GetCount() / 2) {
    pos = list.GetTailPosition();
    for (int i = list.GetCount() - 1; i > index; --i) list.GetPrev(pos);
  } else {
    pos = list.FindIndex(index);
  }
  if (value.IsVoid()) {
    emptySide(list, pos, isSource);
    return 1;
  }
  TQorMap* row = static_cast<TQorMap*>(list.GetAt(pos));
  (isSource ? row->GetSource() : row->GetTarget())->SetText(text);
  return 1;
}

void tqorClearRowSides(CPtrList& list, std::vector<std::pair<uint32_t, uint32_t>> pairs) {
  // Highest index first, the first pair on ties; one walk from the tail serves them all.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b) {
                     return a.first > b.first;
                   });
  POSITION pos = list.GetTailPosition();
  int at = list.GetCount() - 1;
  bool removedAtIndex = false;
  uint32_t removedIndex = 0;
  for (const std::pair<uint32_t, uint32_t>& pair : pairs) {
    if (removedAtIndex && pair.first == removedIndex) continue;
    if (pair.first > static_cast<uint32_t>(INT32_MAX) || static_cast<int>(pair.first) > at) continue;
    const int index = static_cast<int>(pair.first);
    while (at > index) {
      list.GetPrev(pos);
      --at;
    }
    POSITION before = pos;
    list.GetPrev(before);
    if (emptySide(list, pos, pair.second != 0)) {
      removedAtIndex = true;
      removedIndex = pair.first;
      pos = before;
      --at;
    }
  }
}
