// What the partition module's portable code takes from its surroundings: the client
// library's allocator for the blocks of definition records, the error reporter, the
// environment's lookup of a database by its names, and a trace of calls into parts that come
// later. The defaults (heap blocks, silent reports, no databases) serve native builds; the
// program installs its own (tqorInstallModelHooks in tqor_api.h) before any definition is made.
#ifndef TQOR_HOOKS_H
#define TQOR_HOOKS_H

#include <cstdint>

class TQorCubeBase;
class TQorRegionMap;

struct TQorModelHooks {
  // A zeroed block of size bytes, or null.
  void* (*alloc)(uint32_t size);
  // 1 when freed (a null block is allowed), 0 when the allocator refused.
  int (*release)(void* block);
  void (*report)(int code, const char* className, const char* methodName, const char* detail);
  // The database of these names, found or made; null when there is none.
  TQorCubeBase* (*findDatabase)(const char* server, const char* application, const char* database);
  void (*trace)(const char* call);
  // The server side of a definition's load and of its synchronisation times; null where there
  // is no server (the call is traced and fails).
  int (*loadFromServer)(TQorRegionMap* map, int sourceLock, int targetLock, int create, int* created);
  int (*syncStatus)(TQorRegionMap* map, uint32_t* sourceDataTime, uint32_t* targetDataTime,
                    uint32_t* sourceOutlineTime, uint32_t* targetOutlineTime, int* sourceFound, int* targetFound);
};

TQorModelHooks& tqorModelHooks();
// The defaults, for restoring after a test.
TQorModelHooks tqorDefaultModelHooks();

// Shorthands over the hooks.
void* tqorAlloc(uint32_t size);
int tqorRelease(void* block);
void tqorReport(int code, const char* className, const char* methodName, const char* detail);

#endif
