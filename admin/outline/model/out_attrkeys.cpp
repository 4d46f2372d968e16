// Key table of attribute leaves, and the manager's trace and failure reporting.
#include <string.h>

#include "out_attrmgr.h"

#ifdef _WIN32
// Hands out consecutive keys to attribute leaves and keeps one slot for each in fixed-size pages;
// it also holds the trace sink and the throw through which the manager's code reports. Add assigns
// a key, Slot turns a key back into the address of its slot, and Reregister and Clear go through
// Slot to refill or empty it. The key count only grows, so a cleared slot stays reserved for its
// key.
extern "C" __declspec(dllimport) void __stdcall OutputDebugStringA(const char *text);
#endif

namespace {

#ifdef _WIN32
void debuggerTrace(const char *line) { OutputDebugStringA(line); }
OutAttrTraceFn g_trace = debuggerTrace;
#else
OutAttrTraceFn g_trace = 0;
#endif

}  // namespace

void outSetAttrTrace(OutAttrTraceFn trace) { g_trace = trace; }

void outAttrTrace(const char *line) {
  if (g_trace) g_trace(line);
}

void outAttrThrow(int code) { throw code; }

AttrKeyTable::~AttrKeyTable() {
  for (uint32_t p = 0; p < pageCount_; p++) outFree(pages_[p]);
  outFree(pages_);
}

void AttrKeyTable::Add(OutlineMember *leaf) {
  if (!leaf) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
  uint32_t page = keyCount_ / PageSize;
  if (page >= pageCount_) {
    if (pageCount_ == pageCapacity_) {
      uint32_t capacity = pageCapacity_ ? pageCapacity_ * 2 : 8;
      // Growing (8, 16, 32 and so on) reallocates just the directory of page pointers; the pages
      // stay put, so slot addresses already handed out remain valid.
      AttrSlot **bigger = (AttrSlot **)outAlloc(sizeof(AttrSlot *) * capacity);
      if (!bigger) outAttrThrow(OUT_ATTR_ERR_MEMORY);
      if (pageCount_) memcpy(bigger, pages_, sizeof(AttrSlot *) * pageCount_);
      outFree(pages_);
      pages_ = bigger;
      pageCapacity_ = capacity;
    }
    AttrSlot *slots = (AttrSlot *)outAlloc(sizeof(AttrSlot) * PageSize);
    if (!slots) outAttrThrow(OUT_ATTR_ERR_MEMORY);
    pages_[pageCount_++] = slots;
  }
  if (leaf->dimensionType == OUT_DIM_ATTRIBUTE) pages_[page][keyCount_ % PageSize] = leaf;
  else outAttrTrace("Qorvane outline error mbr of Attr dim \nfound without attr flag set \n   ");
  leaf->attributeKey = keyCount_++;
}

AttrSlot *AttrKeyTable::Slot(uint32_t key, bool strict) {
  if (key >= keyCount_) {
    outAttrTrace("Invalid Key Detected \n");
    if (strict) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    return 0;
  }
  // With 500 slots a page, key 1203 is slot 203 of page 2.
  uint32_t page = key / PageSize;
  if (page >= pageCount_) {
    outAttrTrace("Invalid A2 Address Detected \n");
    if (strict) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    return 0;
  }
  return &pages_[page][key % PageSize];
}

void AttrKeyTable::Reregister(OutlineMember *leaf) {
  AttrSlot *slot = leaf ? Slot(leaf->attributeKey, false) : 0;
  if (slot) *slot = leaf;
}

void AttrKeyTable::Clear(OutlineMember *leaf) {
  if (!leaf || leaf->attributeKey >= keyCount_) return;
  AttrSlot *slot = Slot(leaf->attributeKey, false);
  // Emptied only while it still holds this leaf, so a stale key cannot wipe out another leaf's
  // entry.
  if (slot && *slot == leaf) *slot = 0;
}
