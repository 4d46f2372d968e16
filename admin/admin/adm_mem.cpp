/*
 * Supplies the console's heap: zeroed C-runtime blocks counted for the test hooks, and movable
 * global blocks that stay locked while in use. The two families must not be mixed, since each
 * release function expects its own kind of block. The counters have no locking of their own.
 */
#include <cstdlib>
#include <cstring>

#include "adm_main.h"

namespace {
uint32_t g_failAllocation = 0;
long g_liveBlocks = 0;
void (*g_freeObserver)(const void* block) = nullptr;
}  // namespace

void memTestFailAllocation(uint32_t n) { g_failAllocation = n; }
long memTestLiveBlocks() { return g_liveBlocks; }
void memTestObserveFree(void (*observer)(const void* block)) { g_freeObserver = observer; }

void* memAlloc(size_t size, const char*, int) {
  if (size == 0) return nullptr;
  // With n = 3 two calls succeed and the third fails; the counter is then 0 and later calls are
  // unaffected. Requests of size 0 do not count.
  if (g_failAllocation && --g_failAllocation == 0) return nullptr;
  void* block = calloc(1, size);
  if (block) ++g_liveBlocks;
  return block;
}

void* memRealloc(void* block, size_t size, const char*, int) {
  // A null block is not allocated here, and size 0 frees nothing; both return the block as it
  // came.
  if (!block || size == 0) return block;
  return realloc(block, size);
}

int memFree(void* block, const char*, int) {
  if (block) {
    if (g_freeObserver) g_freeObserver(block);
    --g_liveBlocks;
  }
  free(block);
  return 0;
}

// NULL for an empty text: callers test the result for NULL only.
char* memStrDup(const char* text, const char* file, int line) {
  if (!text || !*text) return nullptr;
  size_t size = strlen(text) + 1;
  char* copy = static_cast<char*>(memAlloc(size, file, line));
  if (copy) memcpy(copy, text, size);
  return copy;
}

void* memGlobalAlloc(size_t size, const char*, int) {
  if (size == 0) return nullptr;
  HGLOBAL handle = GlobalAlloc(GHND, size);
  if (!handle) return nullptr;
  void* p = GlobalLock(handle);
  if (!p) GlobalFree(handle);
  return p;
}

void* memGlobalRealloc(void* block, size_t size, const char*, int) {
  if (!block || size == 0) return block;
  HGLOBAL handle = GlobalHandle(block);
  if (!handle) return nullptr;
  // A movable block can change its address only while unlocked, so callers must use the returned
  // pointer.
  GlobalUnlock(handle);
  HGLOBAL resized = GlobalReAlloc(handle, size, GHND);
  if (!resized) {
    // The old block stays valid and locked for its owner.
    GlobalLock(handle);
    return nullptr;
  }
  return GlobalLock(resized);
}

int memGlobalFree(void* block, const char*, int) {
  if (!block) return 1;
  HGLOBAL handle = GlobalHandle(block);
  if (!handle) return 1;
  GlobalUnlock(handle);
  GlobalFree(handle);
  return 0;
}
