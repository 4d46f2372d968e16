// The test program's heap fills every block it frees, so that a window or dialog that
// keeps using a released node reads garbage pointers and faults at once.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void* tiffekPoisonAlloc(size_t size) {
  void* block = malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void tiffekPoisonFree(void* block) {
  if (!block) return;
  memset(block, 0xDD, _msize(block));
  free(block);
}

}  // namespace

void* operator new(size_t size) { return tiffekPoisonAlloc(size); }
void* operator new[](size_t size) { return tiffekPoisonAlloc(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void operator delete(void* block) noexcept { tiffekPoisonFree(block); }
void operator delete[](void* block) noexcept { tiffekPoisonFree(block); }
void operator delete(void* block, size_t) noexcept { tiffekPoisonFree(block); }
void operator delete[](void* block, size_t) noexcept { tiffekPoisonFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { tiffekPoisonFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { tiffekPoisonFree(block); }
