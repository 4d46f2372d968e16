/*
 * Holds the one table of hooks that the shorthands call through, starting with heap-backed
 * defaults so the code runs before any others are installed.
 */
#include "tqor_hooks.h"

#include <cstdlib>

namespace {

// A request for 0 bytes still gets a block, because calloc may answer it with null, which callers
// read as out of memory.
void* heapAlloc(uint32_t size) { return calloc(1, size ? size : 1); }
int heapRelease(void* block) {
  free(block);
  return 1;
}
void noReport(int, const char*, const char*, const char*) {}
TQorCubeBase* noDatabase(const char*, const char*, const char*) { return nullptr; }
void noTrace(const char*) {}

}  // namespace

TQorModelHooks tqorDefaultModelHooks() { return {heapAlloc, heapRelease, noReport, noDatabase, noTrace, nullptr, nullptr}; }

TQorModelHooks& tqorModelHooks() {
  static TQorModelHooks hooks = tqorDefaultModelHooks();
  return hooks;
}

void* tqorAlloc(uint32_t size) { return tqorModelHooks().alloc(size); }
int tqorRelease(void* block) { return block ? tqorModelHooks().release(block) : 1; }
void tqorReport(int code, const char* className, const char* methodName, const char* detail) {
  tqorModelHooks().report(code, className, methodName, detail ? detail : "");
}
