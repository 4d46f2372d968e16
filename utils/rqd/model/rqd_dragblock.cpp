// The drag payloads' layouts: names at 0, words at 81, 85 and 89.
#include "rqd_dragblock.h"

#include <cstring>

#include "adm_text.h"

namespace {

// The words start at 81, behind 80 name bytes and the NUL, so one word ends a block at 85 and
// three end it at 93.
const size_t kWords = RQD_BLOCK_NAME_MAX + 1;

// Stores the low byte first, one byte at a time, because offsets 81, 85 and 89 are not aligned for
// a 32-bit store.
void PutWord(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would shift into the sign bit.
uint32_t GetWord(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// Zeros the block, then the name up to 80 bytes without splitting a double-byte character.
void PutName(unsigned char* block, size_t size, const char* name) {
  // Clearing first supplies the NUL and leaves no stale memory behind a short name. It also wipes
  // the word area, so the words must be written after this call.
  memset(block, 0, size);
  if (!name) return;
  const size_t length = strlen(name);
  memcpy(block, name, admTextFit(name, length, RQD_BLOCK_NAME_MAX));
}

// The name when it ends by byte 80; false for a block of another size or without the NUL.
bool GetName(const void* data, size_t size, size_t want, std::string* name) {
  // The exact size match is what lets the readers fetch words at fixed offsets without further
  // bounds checks.
  if (!data || size != want) return false;
  const unsigned char* block = static_cast<const unsigned char*>(data);
  // The search stops at byte 80, so a zero inside the words cannot pass for the name's end. A full
  // 80-byte name has its NUL at index 80.
  const void* end = memchr(block, 0, kWords);
  if (!end) return false;
  name->assign(reinterpret_cast<const char*>(block), static_cast<const unsigned char*>(end) - block);
  return true;
}

}  // namespace

void rqdWriteDimensionBlock(unsigned char* block, const char* name, uint32_t location, uint32_t item,
                            uint32_t source) {
  PutName(block, RQD_DIMENSION_BLOCK_SIZE, name);
  PutWord(block + kWords, location);
  PutWord(block + kWords + 4, item);
  PutWord(block + kWords + 8, source);
}

void rqdWriteItemBlock(unsigned char* block, const char* name, uint32_t item) {
  PutName(block, RQD_ITEM_BLOCK_SIZE, name);
  PutWord(block + kWords, item);
}

void rqdWriteMemberNameBlock(unsigned char* block, const char* name, uint32_t viewMode) {
  PutName(block, RQD_MEMBER_NAME_BLOCK_SIZE, name);
  PutWord(block + kWords, viewMode);
}

// "abc" needs 5 bytes and a null text 2. Callers must provide a block of this size before writing.
size_t rqdTextBlockSize(const char* text) { return (text ? strlen(text) : 0) + 2; }

void rqdWriteTextBlock(unsigned char* block, const char* text) {
  const size_t size = rqdTextBlockSize(text);
  memset(block, 0, size);
  if (text) memcpy(block, text, size - 2);
}

bool rqdReadDimensionBlock(const void* data, size_t size, RqdDimensionBlock* out) {
  // Decoding goes into a local, so a rejected block leaves the caller's output untouched.
  RqdDimensionBlock read;
  if (!GetName(data, size, RQD_DIMENSION_BLOCK_SIZE, &read.name)) return false;
  const unsigned char* block = static_cast<const unsigned char*>(data);
  read.location = GetWord(block + kWords);
  read.item = GetWord(block + kWords + 4);
  read.source = GetWord(block + kWords + 8);
  if (read.location < 114 || read.location > 117) return false;
  *out = read;
  return true;
}

bool rqdReadItemBlock(const void* data, size_t size, RqdItemBlock* out) {
  RqdItemBlock read;
  if (!GetName(data, size, RQD_ITEM_BLOCK_SIZE, &read.name)) return false;
  // Any item value is accepted; only the size and the name can fail this block.
  read.item = GetWord(static_cast<const unsigned char*>(data) + kWords);
  *out = read;
  return true;
}

bool rqdReadMemberNameBlock(const void* data, size_t size, RqdMemberNameBlock* out) {
  RqdMemberNameBlock read;
  if (!GetName(data, size, RQD_MEMBER_NAME_BLOCK_SIZE, &read.name)) return false;
  read.viewMode = GetWord(static_cast<const unsigned char*>(data) + kWords);
  if (read.viewMode < RQD_VIEW_BY_NAME || read.viewMode > RQD_VIEW_DYNAMIC_TIME) return false;
  *out = read;
  return true;
}
