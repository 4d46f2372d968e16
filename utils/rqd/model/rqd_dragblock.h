// The payloads of the composer's drags: fixed-size blocks of unaligned little-endian 32-bit
// words behind a name of at most 80 bytes and its NUL. Written and read here without window
// handles; the words that name items and windows are only ever compared by the readers'
// callers, never used as handles.
#ifndef RQD_DRAGBLOCK_H
#define RQD_DRAGBLOCK_H

#include <cstddef>
#include <cstdint>
#include <string>

#define RQD_BLOCK_NAME_MAX 80
#define RQD_DIMENSION_BLOCK_SIZE 93
#define RQD_ITEM_BLOCK_SIZE 85
#define RQD_MEMBER_NAME_BLOCK_SIZE 85

// The member tree's view modes a member-name block may carry.
#define RQD_VIEW_BY_NAME 1
#define RQD_VIEW_DYNAMIC_TIME 4

struct RqdDimensionBlock {
  std::string name;
  uint32_t location = 0;  // 114 page, 115 row, 116 column, 117 available
  uint32_t item = 0;
  uint32_t source = 0;
};

struct RqdItemBlock {
  std::string name;
  uint32_t item = 0;
};

struct RqdMemberNameBlock {
  std::string name;
  uint32_t viewMode = 0;
};

// Each writer fills its whole block: the name cut to 80 bytes on a character boundary, zeros
// up to and including byte 80, then the words. A null name is empty.
void rqdWriteDimensionBlock(unsigned char* block, const char* name, uint32_t location, uint32_t item,
                            uint32_t source);
void rqdWriteItemBlock(unsigned char* block, const char* name, uint32_t item);
void rqdWriteMemberNameBlock(unsigned char* block, const char* name, uint32_t viewMode);
// The plain-text form of a dragged name: its bytes, a NUL and one spare zero.
size_t rqdTextBlockSize(const char* text);
void rqdWriteTextBlock(unsigned char* block, const char* text);

// Each reader takes a block of exactly its size whose name ends within its first 81 bytes,
// with words in range (a place 114 to 117, a view mode 1 to 4); false for anything else.
bool rqdReadDimensionBlock(const void* data, size_t size, RqdDimensionBlock* out);
bool rqdReadItemBlock(const void* data, size_t size, RqdItemBlock* out);
bool rqdReadMemberNameBlock(const void* data, size_t size, RqdMemberNameBlock* out);

#endif
