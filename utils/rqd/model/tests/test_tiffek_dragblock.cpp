// The drag payloads: where each field lies, how long names are cut, and which blocks the
// readers refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rqd_dragblock.h"

namespace {

// Builds the value lowest byte first, so the check doesn't depend on the host's own byte order.
// The top byte is widened to uint32_t before its shift, because 0xA1 shifted left by 24 as an int
// would reach the sign bit. Nothing checks the range: at + 3 must lie inside the block.
uint32_t WordAt(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(RqdDragBlock, LayoutsPutTheWordsBehindByte80) {
  const std::string name80(80, 'D');
  // The 0xCC fill exposes a byte the writer skips; in a zeroed buffer a forgotten terminator at
  // byte 80 would go unnoticed.
  std::vector<unsigned char> dim(RQD_DIMENSION_BLOCK_SIZE, 0xCC);
  rqdWriteDimensionBlock(dim.data(), name80.c_str(), 116, 0x11223344u, 0xA1B2C3D4u);
  EXPECT_EQ(0, memcmp(dim.data(), name80.data(), 80));
  EXPECT_EQ(0, dim[80]);
  EXPECT_EQ(116u, WordAt(dim, 81));
  EXPECT_EQ(0x11223344u, WordAt(dim, 85));
  EXPECT_EQ(0xA1B2C3D4u, WordAt(dim, 89));
  // Checks one raw byte without WordAt: the lowest byte of 0x11223344 has to come first.
  EXPECT_EQ(0x44, dim[85]) << "little-endian";
  RqdDimensionBlock read;
  ASSERT_TRUE(rqdReadDimensionBlock(dim.data(), dim.size(), &read));
  EXPECT_EQ(name80, read.name);
  EXPECT_EQ(116u, read.location);
  EXPECT_EQ(0x11223344u, read.item);
  EXPECT_EQ(0xA1B2C3D4u, read.source);

  std::vector<unsigned char> item(RQD_ITEM_BLOCK_SIZE, 0xCC);
  rqdWriteItemBlock(item.data(), "Qtr1", 7);
  EXPECT_EQ(std::string("Qtr1"), reinterpret_cast<const char*>(item.data()));
  // The string comparison above stops at the first NUL, so leftover 0xCC behind it would escape;
  // the name takes bytes 0 to 3 and the padding runs from 4 to 80.
  for (size_t i = 4; i < 81; ++i) EXPECT_EQ(0, item[i]) << "zeros after the name, byte " << i;
  EXPECT_EQ(7u, WordAt(item, 81));

  std::vector<unsigned char> member(RQD_MEMBER_NAME_BLOCK_SIZE, 0xCC);
  rqdWriteMemberNameBlock(member.data(), "Juice", 3);
  RqdMemberNameBlock m;
  ASSERT_TRUE(rqdReadMemberNameBlock(member.data(), member.size(), &m));
  EXPECT_EQ("Juice", m.name);
  EXPECT_EQ(3u, m.viewMode);

  // The plain text: the name, its NUL and one spare zero.
  EXPECT_EQ(7u, rqdTextBlockSize("Juice"));
  std::vector<unsigned char> text(7, 0xCC);
  rqdWriteTextBlock(text.data(), "Juice");
  EXPECT_EQ(0, memcmp(text.data(), "Juice\0\0", 7));
  // A null name counts as an empty one: no characters, the NUL and the spare zero.
  EXPECT_EQ(2u, rqdTextBlockSize(nullptr));
}

// Long names are cut at 80 bytes, one byte earlier where a double-byte character would split.
TEST(RqdDragBlock, LongNamesAreCutOnACharacterBoundary) {
  // With 79 single bytes in front, the pair would take bytes 79 and 80, and byte 80 belongs to the
  // terminator, so its lead byte goes too and 79 bytes remain. With 78 in front the pair takes 78
  // and 79 and only the y is lost.
  const struct {
    const char* what;
    std::string name;
    std::string kept;
  } rows[] = {
      {"81 single bytes", std::string(81, 'x'), std::string(80, 'x')},
      {"a double-byte character over byte 80", std::string(79, 'x') + "\x82\xA0", std::string(79, 'x')},
      {"a double-byte character ending at 80", std::string(78, 'x') + "\x82\xA0y", std::string(78, 'x') + "\x82\xA0"},
      {"empty", "", ""},
  };
  for (const auto& r : rows) {
    std::vector<unsigned char> block(RQD_ITEM_BLOCK_SIZE);
    rqdWriteItemBlock(block.data(), r.name.c_str(), 1);
    RqdItemBlock read;
    ASSERT_TRUE(rqdReadItemBlock(block.data(), block.size(), &read)) << r.what;
    EXPECT_EQ(r.kept, read.name) << r.what;
    EXPECT_EQ(0, block[80]) << r.what;
  }
  std::vector<unsigned char> block(RQD_DIMENSION_BLOCK_SIZE);
  rqdWriteDimensionBlock(block.data(), nullptr, 114, 0, 0);
  RqdDimensionBlock read;
  ASSERT_TRUE(rqdReadDimensionBlock(block.data(), block.size(), &read));
  EXPECT_EQ("", read.name);
}

TEST(RqdDragBlock, ReadersRefuseMalformedBlocks) {
  std::vector<unsigned char> good(RQD_DIMENSION_BLOCK_SIZE);
  rqdWriteDimensionBlock(good.data(), "Year", 115, 1, 2);
  struct Row {
    const char* what;
    std::vector<unsigned char> block;
  };
  // Each row spoils one thing in the good block, so a refusal can be traced to that one fault.
  std::vector<Row> rows;
  rows.push_back({"one byte short", std::vector<unsigned char>(good.begin(), good.end() - 1)});
  std::vector<unsigned char> longer = good;
  longer.push_back(0);
  rows.push_back({"one byte long", longer});
  std::vector<unsigned char> noNul = good;
  // Covers the name's 80 bytes and the terminator's place; the words from byte 81 on stay valid.
  memset(noNul.data(), 'n', 81);
  rows.push_back({"no NUL in the first 81 bytes", noNul});
  // 113 lies one below 114, a place the test above reads back. The writer lets these values
  // through, so the reader has to check them.
  for (uint32_t place : {0u, 113u, 118u, 0xFFFFFFFFu}) {
    std::vector<unsigned char> b = good;
    rqdWriteDimensionBlock(b.data(), "Year", place, 1, 2);
    rows.push_back({"a place that is none", b});
  }
  for (const Row& r : rows) {
    RqdDimensionBlock read;
    // A marker: a refused block must leave the caller's name as it was.
    read.name = "untouched";
    EXPECT_FALSE(rqdReadDimensionBlock(r.block.data(), r.block.size(), &read)) << r.what;
    EXPECT_EQ("untouched", read.name) << r.what;
  }
  RqdDimensionBlock read;
  // The size is the right one here, so only the null pointer can cause the refusal.
  EXPECT_FALSE(rqdReadDimensionBlock(nullptr, RQD_DIMENSION_BLOCK_SIZE, &read));

  // The 85-byte blocks: an item block of the dimension block's size, no NUL, view modes.
  RqdItemBlock item;
  EXPECT_FALSE(rqdReadItemBlock(good.data(), good.size(), &item));
  std::vector<unsigned char> full(RQD_ITEM_BLOCK_SIZE, 'n');
  EXPECT_FALSE(rqdReadItemBlock(full.data(), full.size(), &item));
  // Only the terminator changes. The word behind it still holds four 'n' bytes, and the item
  // reader accepts that.
  full[80] = 0;
  EXPECT_TRUE(rqdReadItemBlock(full.data(), full.size(), &item)) << "a NUL at byte 80 ends an 80-byte name";
  EXPECT_EQ(std::string(80, 'n'), item.name);
  for (uint32_t mode : {0u, 1u, 4u, 5u}) {
    std::vector<unsigned char> b(RQD_MEMBER_NAME_BLOCK_SIZE);
    rqdWriteMemberNameBlock(b.data(), "Juice", mode);
    RqdMemberNameBlock m;
    EXPECT_EQ(mode >= 1 && mode <= 4, rqdReadMemberNameBlock(b.data(), b.size(), &m)) << mode;
  }
}

}  // namespace
