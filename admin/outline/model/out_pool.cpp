// Memory of the outline model. One heap call per record and text made large outlines slow
// (most of all under Wine's heap), so records come from size-class blocks with free lists and
// texts from byte arenas with free lists of their own.
//
// Every block carries a tag in the byte before it: the size class, or a mark for a block
// that came from the heap directly (large ones, and all of them in sanitizer builds, where
// the heap's own checks then see every leak, double free and use after free). Free slots are
// poisoned for AddressSanitizer when the pool runs under it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "out_model.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OUT_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(OUT_POOL_ASAN)
#define OUT_POOL_ASAN 1
#endif

#ifdef OUT_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Records: slots of 16-byte steps with an 8-byte head whose last byte is the tag.
const size_t kRecordHead = 8;
const unsigned kRecordClasses = 48;  // slots up to 768 bytes
// Texts: slots of 8-byte steps, a 1-byte tag in front of the characters; a free slot keeps
// its link (unaligned) after the tag, so the smallest slot holds a tag and a pointer.
const unsigned kTextClasses = 32;  // slots up to 256 bytes
const unsigned kTextMinClass = (unsigned)((1 + sizeof(void *) + 7) / 8) - 1;
const unsigned char kTextBase = 64;
// A freed slot keeps its class with this bit, so that a second free shows.
const unsigned char kFreeBit = 0x80;
const unsigned char kLargeRecord = 0xFE, kLargeText = 0xFF;
const size_t kChunk = 4 * 1024 * 1024;

struct Arena {
  char *next = 0;
  char *end = 0;
};

struct Pool {
  char *records[kRecordClasses] = {};  // free record payloads, linked through their start
  char *texts[kTextClasses] = {};      // free text slots, linked after their tag
  Arena recordArena, textArena;
  std::atomic_flag lock = ATOMIC_FLAG_INIT;
  int enabled = -1;  // -1: not decided yet
  std::atomic<size_t> inUse{0};  // bytes of live blocks, heads and rounding included
};

Pool pool;

class Guard {
 public:
  Guard() {
    while (pool.lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Guard() { pool.lock.clear(std::memory_order_release); }
};

bool poolEnabled() {
  if (pool.enabled < 0) {
    // No setting is read: a shipped file honours no test aid. Benchmarks and tests choose
    // with outPoolSetEnabled.
#ifdef OUT_POOL_ASAN
    pool.enabled = 0;
#else
    pool.enabled = 1;
#endif
  }
  return pool.enabled == 1;
}

char *getLink(const char *at) {
  char *next;
  memcpy(&next, at, sizeof next);
  return next;
}

void setLink(char *at, char *next) { memcpy(at, &next, sizeof next); }

// A chunk for an arena. On Linux in huge pages where the kernel gives them on request: the
// first touch of fresh memory, page by page, was most of the cost of building a large tree.
char *newChunk() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const size_t huge = 2 * 1024 * 1024;
  void *map = mmap(0, kChunk + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return 0;
  char *chunk = (char *)(((uintptr_t)map + huge - 1) & ~(uintptr_t)(huge - 1));
  madvise(chunk, kChunk, MADV_HUGEPAGE);
  return chunk;
#else
  return (char *)malloc(kChunk);
#endif
}

// A new slot from an arena; chunks are never returned to the heap.
char *carve(Arena &arena, size_t size) {
  if (!arena.next || size > (size_t)(arena.end - arena.next)) {
    char *chunk = newChunk();
    if (!chunk) return 0;
    POISON(chunk, kChunk);
    arena.next = chunk;
    arena.end = chunk + kChunk;
  }
  char *at = arena.next;
  arena.next += size;
  UNPOISON(at, size);
  return at;
}

[[noreturn]] void misuse(const char *what, const void *block) {
  fprintf(stderr, "outline memory: %s at %p\n", what, block);
  abort();
}

// A block from the heap keeps its size in its head, for the count of bytes in use.
const size_t kTextHead = 1 + sizeof(uint32_t);

void *largeRecord(size_t size) {
  char *base = (char *)calloc(1, kRecordHead + size);
  if (!base) return 0;
  uint32_t bytes = (uint32_t)(kRecordHead + size);
  memcpy(base, &bytes, sizeof bytes);
  base[kRecordHead - 1] = (char)kLargeRecord;
  pool.inUse += bytes;
  return base + kRecordHead;
}

char *largeText(size_t bytes) {
  char *base = (char *)malloc(bytes + kTextHead);
  if (!base) return 0;
  uint32_t total = (uint32_t)(bytes + kTextHead);
  memcpy(base, &total, sizeof total);
  base[kTextHead - 1] = (char)kLargeText;
  pool.inUse += total;
  return base + kTextHead;
}

uint32_t heldSize(const char *head) {
  uint32_t bytes;
  memcpy(&bytes, head, sizeof bytes);
  return bytes;
}

}  // namespace

namespace {
// Tests of the no-memory paths: the allocations left before one fails (-1: none fails).
std::atomic<long> failCountdown{-1};
bool failThisAllocation() {
  if (failCountdown.load(std::memory_order_relaxed) < 0) return false;
  return failCountdown.fetch_sub(1) == 0;
}
}  // namespace

void outPoolFailAfter(long allocations) { failCountdown.store(allocations); }

void *outAlloc(size_t size) {
  if (failThisAllocation()) return 0;
  if (!size) size = 1;
  const size_t classes = (size + kRecordHead + 15) / 16;
  if (!poolEnabled() || classes > kRecordClasses) return largeRecord(size);
  const unsigned cls = (unsigned)classes - 1;
  const size_t slot = 16 * (cls + 1);
  char *payload;
  {
    Guard g;
    payload = pool.records[cls];
    if (payload) {
      UNPOISON(payload - kRecordHead, slot);
      pool.records[cls] = getLink(payload);
    } else {
      char *at = carve(pool.recordArena, slot);
      if (!at) return 0;
      payload = at + kRecordHead;
    }
  }
  memset(payload, 0, slot - kRecordHead);
  payload[-1] = (char)cls;
  pool.inUse += slot;
  return payload;
}

char *outAllocText(size_t bytes) {
  if (failThisAllocation()) return 0;
  if (!bytes) bytes = 1;
  const size_t classes = (bytes + 1 + 7) / 8;
  if (!poolEnabled() || classes > kTextClasses) return largeText(bytes);
  unsigned cls = (unsigned)classes - 1;
  if (cls < kTextMinClass) cls = kTextMinClass;
  const size_t slot = 8 * (cls + 1);
  char *at;
  {
    Guard g;
    at = pool.texts[cls];
    if (at) {
      UNPOISON(at, slot);
      pool.texts[cls] = getLink(at + 1);
    } else if (!(at = carve(pool.textArena, slot))) {
      return 0;
    }
  }
  at[0] = (char)(kTextBase + cls);
  pool.inUse += slot;
  return at + 1;
}

char *outStrDup(const char *text) {
  if (!text) return 0;
  size_t n = strlen(text) + 1;
  char *copy = outAllocText(n);
  if (copy) memcpy(copy, text, n);
  return copy;
}

void outFree(void *block) {
  if (!block) return;
  char *p = (char *)block;
  const unsigned char tag = (unsigned char)p[-1];
  if (tag == kLargeRecord) {
    pool.inUse -= heldSize(p - kRecordHead);
    free(p - kRecordHead);
  } else if (tag == kLargeText) {
    pool.inUse -= heldSize(p - kTextHead);
    free(p - kTextHead);
  } else if (tag < kRecordClasses) {
    const size_t slot = 16 * (tag + 1);
    pool.inUse -= slot;
    Guard g;
    setLink(p, pool.records[tag]);
    pool.records[tag] = p;
    p[-1] = (char)(tag | kFreeBit);
    POISON(p + sizeof(char *), slot - kRecordHead - sizeof(char *));
  } else if (tag >= kTextBase && tag < kTextBase + kTextClasses) {
    const unsigned cls = tag - kTextBase;
    char *at = p - 1;
    pool.inUse -= 8 * (cls + 1);
    Guard g;
    setLink(p, pool.texts[cls]);
    pool.texts[cls] = at;
    at[0] = (char)(tag | kFreeBit);
    POISON(p + sizeof(char *), 8 * (cls + 1) - 1 - sizeof(char *));
  } else {
    misuse((tag & kFreeBit) ? "block freed twice" : "free of a block the model did not allocate", block);
  }
}

int outPoolSetEnabled(int enabled) {
  int was = poolEnabled() ? 1 : 0;
  pool.enabled = enabled ? 1 : 0;
  return was;
}

size_t outPoolBytesInUse() { return pool.inUse.load(); }
