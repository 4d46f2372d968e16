// The member information sheet's texts over records: storage by share option, lines of
// aliases and attributes, the record's fields cut on character boundaries, and user-defined
// attribute lists believed only as far as they reach.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rqd_memberinfo.h"
#include "rqd_memberselect.h"

namespace {

struct Record {
  unsigned char bytes[RQD_MEMBER_RECORD_SIZE] = {};
  Record(const char* name, const char* dimension, const char* comment = "") {
    std::memcpy(bytes, name, std::strlen(name));
    std::memcpy(bytes + RQD_MEMBER_RECORD_DIMENSION, dimension, std::strlen(dimension));
    std::memcpy(bytes + RQD_MEMBER_RECORD_COMMENT, comment, std::strlen(comment));
  }
};

TEST(MemberInfoText, StorageStringByShareOption) {
  const struct {
    uint32_t share;
    unsigned id;
  } cases[] = {{0, 198}, {1, 199}, {2, 200}, {3, 201}, {4, 202}, {5, 203}, {6, 0}, {0xffff, 0}, {0xffffffffu, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.id, rqdStorageStringId(c.share)) << c.share;
}

TEST(MemberInfoText, AliasesInTableOrderSkippingTablesWithout) {
  const std::vector<std::string> tables = {"Default", "Long", "\x93\xfa\x96\x7b\x8c\xea"};
  const struct {
    std::vector<std::string> aliases;
    const char* text;
  } cases[] = {
      {{"Sencha", "Sencha, first flush", ""}, "Default: Sencha\r\nLong: Sencha, first flush"},
      {{"", "", "\x83\x86\x83\x59\x92\x83"}, "\x93\xfa\x96\x7b\x8c\xea: \x83\x86\x83\x59\x92\x83"},
      {{"", "", ""}, ""},
      {{}, ""},
      // more aliases than tables: only the tables' count
      {{"a", "b", "c", "d"}, "Default: a\r\nLong: b\r\n\x93\xfa\x96\x7b\x8c\xea: c"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, rqdAliasesText(tables, c.aliases, ": "));
}

TEST(MemberInfoText, AttributeLinesFromRecords) {
  Record volume("190", "Volume"), pkg("Jar", "Packing");
  std::vector<std::pair<std::string, std::string>> lines = {rqdAttributePair(volume.bytes), rqdAttributePair(pkg.bytes)};
  EXPECT_EQ("Volume: 190\r\nPacking: Jar", rqdInfoLines(lines, ": "));
  EXPECT_EQ("", rqdInfoLines({}, ": "));
  // an empty first pair still takes its line
  EXPECT_EQ(": \r\nA: b", rqdInfoLines({{"", ""}, {"A", "b"}}, ": "));
}

TEST(MemberInfoText, RecordFieldsWithoutTerminatorCutOnCharacterBoundary) {
  Record r("Ohashi", "Market", "Head office");
  EXPECT_EQ("Market", rqdMemberRecordDimension(r.bytes));
  EXPECT_EQ("Head office", rqdMemberRecordComment(r.bytes));
  // a comment filling its 256 bytes with double-byte characters: one byte short of the field
  // the last character would be split, so it goes whole
  for (int i = 0; i < RQD_MEMBER_RECORD_COMMENT_SIZE; i += 2) {
    r.bytes[RQD_MEMBER_RECORD_COMMENT + i] = 0x93;
    r.bytes[RQD_MEMBER_RECORD_COMMENT + i + 1] = 0xfa;
  }
  const std::string comment = rqdMemberRecordComment(r.bytes);
  EXPECT_EQ(254u, comment.size());
  EXPECT_EQ('\xfa', comment.back());
  std::memset(r.bytes + RQD_MEMBER_RECORD_DIMENSION, 'D', RQD_MEMBER_NAME_MAX + 1);
  EXPECT_EQ(std::string(RQD_MEMBER_NAME_MAX, 'D'), rqdMemberRecordDimension(r.bytes));
  r.bytes[RQD_MEMBER_RECORD_SHARE] = 3;
  r.bytes[RQD_MEMBER_RECORD_DIMTYPE] = 6;
  EXPECT_EQ(3, rqdMemberRecordWord(r.bytes, RQD_MEMBER_RECORD_SHARE));
  EXPECT_FALSE(rqdMemberTakesAttributes(rqdMemberRecordWord(r.bytes, RQD_MEMBER_RECORD_DIMTYPE)));
}

TEST(MemberInfoText, AttributesAskedUnlessAttributeDimensionTypes) {
  for (uint16_t type = 0; type < 12; ++type) EXPECT_EQ(type != 6 && type != 7, rqdMemberTakesAttributes(type)) << type;
}

TEST(MemberInfoText, UdaListBelievedOnlyAsFarAsItReaches) {
  std::vector<unsigned char> list(3 * RQD_UDA_NAME_SIZE, 0);
  std::memcpy(&list[0], "Expense", 7);
  std::memcpy(&list[RQD_UDA_NAME_SIZE], "Fixed", 5);
  std::memset(&list[2 * RQD_UDA_NAME_SIZE], 'U', RQD_UDA_NAME_SIZE);  // no terminator
  const std::string full = "Expense\r\nFixed\r\n" + std::string(80, 'U');
  const struct {
    const unsigned char* list;
    size_t size;
    size_t count;
    std::string text;
  } cases[] = {
      {list.data(), list.size(), 2, "Expense\r\nFixed"},
      {list.data(), list.size(), 3, full},
      {list.data(), list.size(), 65535, full},  // a count beyond the list
      {list.data(), RQD_UDA_NAME_SIZE + 10, 2, "Expense"},  // a part name is not read
      {list.data(), list.size(), 0, ""},
      {nullptr, 0, 4, ""},  // no list: none, whatever the count
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, rqdUdaText(c.list, c.size, c.count)) << c.count << " " << c.size;
}

}  // namespace
