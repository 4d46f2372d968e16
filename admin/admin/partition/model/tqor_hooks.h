// What the partition module's portable code takes from its surroundings: the client
// library's allocator for the blocks of definition records, the error reporter, the
// environment's lookup of a database by its names, and a trace of calls into parts that come
// later. The defaults (heap blocks, silent reports, no databases) serve native builds; the
// program installs its own (tqorInstallModelHooks in tqor_api.h) before any definition is made.
#ifndef TQOR_HOOKS_H
#define TQOR_HOOKS_H

#include <cstdint>

class TQorCubeBase;

struct TQorModelHooks {
  // A zeroed block of size bytes, or null.
  void* (*alloc)(uint32_t size);
  // 1 when freed (a null block is allowed), 0 when the allocator refused.
  int (*release)(void* block);
  void (*report)(int code, const char* className, const char* methodName, const char* detail);
  // The database of these names, found or made; null when there is none.
  TQorCubeBase* (*findDatabase)(const char* server, const char* application, const char* database);
  void (*trace)(const char* call);
};

TQorModelHooks& tqorModelHooks();
// The defaults, for restoring after a test.
TQorModelHooks tqorDefaultModelHooks();

// Shorthands over the hooks.
void* tqorAlloc(uint32_t size);
int tqorRelease(void* block);
void tqorReport(int code, const char* className, const char* methodName, const char* detail);

#endif
