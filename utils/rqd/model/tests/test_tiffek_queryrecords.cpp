// The query file's records: where each field of a written query lands, writing what was read
// gives the same bytes, texts too long for their fields refuse the write, and the reader over
// damaged and foreign streams.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "rqd_queryrecords.h"

namespace {

// A query that uses each record kind the writer is checked for, including a filter with a child.
// The offset test lists the resulting eleven records in order, so adding anything here shifts its
// indexes.
RqdFileQuery Fixture() {
  RqdFileQuery q;
  q.server = "localhost";
  q.application = "Finance";
  q.database = "Plan";
  RqdFileDimension year;
  year.name = "Year";
  year.location = 116;
  year.type = 1;
  year.aliasTable = "Default";
  RqdFileRule rule;
  rule.name = "Year";
  rule.relation = 3;
  rule.kind = 1;
  RqdFileSubset filter;
  filter.method = 5;
  filter.attributeDimension = "Volume";
  filter.value = "12";
  // The child keeps method 0 and has no attribute dimension, in contrast to its parent with method
  // 5.
  filter.children.push_back(RqdFileSubset());
  filter.children.back().value = "Q1";
  rule.subsets.push_back(filter);
  year.rules.push_back(rule);
  RqdFileDimension product;
  product.name = "Product";
  product.location = 115;
  product.suppressShared = 1;
  q.dimensions = {year, product};
  q.ranking.mode = 1;
  q.ranking.topOn = 1;
  q.ranking.topCount = 10;
  q.ranking.rankDimension = "Product";
  RqdFileRestriction r;
  r.columnLabel = "Jan";
  r.kind = 0;
  r.value = "100";
  q.restrictions.push_back(r);
  q.sortDimension = "Product";
  q.sortItems.push_back(RqdFileSortItem{2, 3, "Mar"});
  return q;
}

// On a refused write the message names the text that did not fit, and the caller goes on with an
// empty result.
std::vector<uint8_t> Encode(const RqdFileQuery& q) {
  std::vector<uint8_t> out;
  std::string item;
  EXPECT_TRUE(rqdEncodeQuery(q, &out, &item)) << item;
  return out;
}

// Lowest byte first. The top byte is made unsigned before the shift, since as a plain int a value
// of 0x80 or more would run into the sign bit.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Record starts in a written stream, by walking the tags.
std::vector<size_t> Starts(const std::vector<uint8_t>& b) {
  // Each step is two tag bytes plus the payload size the library gives for that tag. One wrong
  // size sends the walk off course, which the record count and tag list in the next test then
  // reveal.
  std::vector<size_t> starts;
  for (size_t at = 0; at + 2 <= b.size();) {
    starts.push_back(at);
    at += 2 + rqdRecordPayloadSize(static_cast<uint16_t>(b[at] | b[at + 1] << 8));
  }
  return starts;
}

TEST(QueryRecords, FieldsLandAtTheirOffsets) {
  const std::vector<uint8_t> b = Encode(Fixture());
  const std::vector<size_t> s = Starts(b);
  // header, Year, its rule, two filters, Product, ranking, restriction, sort, sort item, end
  ASSERT_EQ(11u, s.size());
  const uint16_t tags[] = {1, 10, 3, 11, 11, 10, 5, 12, 7, 8, 9};
  for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(tags[i], b[s[i]] | b[s[i] + 1] << 8) << i;
  // The end record is a tag and a four-byte version, and nothing may follow it.
  EXPECT_EQ(s.back() + 6, b.size());
  EXPECT_EQ(2u, U32At(b, 2));
  EXPECT_EQ("localhost", std::string(reinterpret_cast<const char*>(&b[2 + 4])));
  // Offsets after the 2 for the tag are places in the payload. The application runs from 35 to 43,
  // which is eight characters and a terminator, because the database starts at 44.
  EXPECT_EQ("Finance", std::string(reinterpret_cast<const char*>(&b[2 + 35])));
  EXPECT_EQ("Plan", std::string(reinterpret_cast<const char*>(&b[2 + 44])));
  EXPECT_EQ(116u, U32At(b, s[1] + 2 + 85));
  EXPECT_EQ("Default", std::string(reinterpret_cast<const char*>(&b[s[1] + 2 + 95])));
  // Reads only the low byte of a 16-bit count, which is enough for a single tree.
  EXPECT_EQ(1, b[s[2] + 2 + 93]);                                   // one filter tree
  EXPECT_EQ("Volume", std::string(reinterpret_cast<const char*>(&b[s[3] + 2 + 8])));
  EXPECT_EQ(1, b[s[3] + 2 + 353]);                                  // one child
  EXPECT_EQ(0, b[s[4] + 2 + 8]);                                    // no attribute for method 0
  EXPECT_EQ(1u, U32At(b, s[5] + 2 + 91));                           // suppress shared
  EXPECT_EQ(10u, U32At(b, s[6] + 2 + 16));
  EXPECT_EQ("100", std::string(reinterpret_cast<const char*>(&b[s[7] + 2 + 276])));
  EXPECT_EQ(2u, U32At(b, s[9] + 2 + 4));
  EXPECT_EQ(3u, U32At(b, s[9] + 2 + 8));
  EXPECT_EQ(2u, U32At(b, s[10] + 2));
}

// The comparison is of whole files, so a field the reader loses returns at its default and changes
// the bytes wherever the fixture gave it another value.
TEST(QueryRecords, WhatIsReadWritesTheSameBytes) {
  const std::vector<uint8_t> b = Encode(Fixture());
  RqdFileQuery read;
  RqdDecodeNotes notes;
  ASSERT_EQ(RQD_DECODE_OK, rqdDecodeQuery(b.data(), b.size(), &read, &notes));
  EXPECT_TRUE(notes.ended);
  EXPECT_FALSE(notes.damagedFilter);
  EXPECT_EQ(b, Encode(read));
}

TEST(QueryRecords, TextTooLongForItsFieldRefusesTheWrite) {
  struct Case {
    std::function<void(RqdFileQuery&)> change;
    std::string item;
  };
  // Most of these are one character too long: 81 for a name with room for 80, and the nine of
  // "Finances1" for an application of eight. The last case sits in a nested filter, so the check
  // has to reach down into children.
  const Case cases[] = {
      {[](RqdFileQuery& q) { q.dimensions[0].name = std::string(81, 'D'); }, "dimension " + std::string(81, 'D')},
      {[](RqdFileQuery& q) { q.application = "Finances1"; }, "application Finances1"},
      {[](RqdFileQuery& q) { q.sortItems[0].label = std::string(256, 'L'); }, "sort column " + std::string(256, 'L')},
      {[](RqdFileQuery& q) { q.dimensions[0].rules[0].subsets[0].children[0].value = std::string(300, 'v'); },
       "member filter value " + std::string(300, 'v')},
  };
  for (const Case& c : cases) {
    RqdFileQuery q = Fixture();
    c.change(q);
    // Filled beforehand to show that a refused write leaves the caller's buffer as it was, with no
    // half-written query in it.
    std::vector<uint8_t> out = {1, 2, 3};
    std::string item;
    EXPECT_FALSE(rqdEncodeQuery(q, &out, &item));
    EXPECT_EQ(c.item, item);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), out);
  }
  // Exactly the field's room less the terminator fits.
  RqdFileQuery q = Fixture();
  q.dimensions[0].name = std::string(80, 'D');
  EXPECT_EQ(q.dimensions[0].name, [&] {
    RqdFileQuery back;
    RqdDecodeNotes notes;
    const std::vector<uint8_t> b = Encode(q);
    rqdDecodeQuery(b.data(), b.size(), &back, &notes);
    return back.dimensions.at(0).name;
  }());
}

// A stream built record by record for the reader table.
struct Stream {
  std::vector<uint8_t> bytes;
  // Appends a record with a zeroed payload and its version word, and returns the payload for
  // further fields. The pointer is good only until the next record is added, because the vector
  // may move its storage.
  uint8_t* Add(uint16_t tag, uint32_t version = 1) {
    const size_t at = bytes.size() + 2;
    bytes.push_back(static_cast<uint8_t>(tag));
    bytes.push_back(static_cast<uint8_t>(tag >> 8));
    // An unknown tag gets four bytes, room for the version word.
    const size_t size = rqdRecordPayloadSize(tag);
    bytes.resize(at + (size ? size : 4), 0);
    memcpy(&bytes[at], &version, 4);
    return &bytes[at];
  }
  Stream& Header() { Add(1, 2); return *this; }
  // The name is copied without its terminator; the zeros already in the payload end it. Nothing
  // limits the length here.
  Stream& Dimension(const char* name, uint32_t location) {
    uint8_t* p = Add(10, 2);
    memcpy(p + 4, name, strlen(name));
    memcpy(p + 85, &location, 4);
    return *this;
  }
  // The count is whatever the test claims and need not match the filters that follow. The damaged
  // streams are built on that.
  Stream& Rule(uint16_t children) {
    uint8_t* p = Add(3);
    memcpy(p + 4, "R", 1);
    memcpy(p + 93, &children, 2);
    return *this;
  }
  Stream& Subset(uint16_t children, uint32_t method = 0) {
    uint8_t* p = Add(11, 2);
    memcpy(p + 4, &method, 4);
    memcpy(p + 353, &children, 2);
    return *this;
  }
  Stream& SubsetV1(uint32_t method) {
    uint8_t* p = Add(4);
    memcpy(p + 4, &method, 4);
    return *this;
  }
  // Tag 6 is the older restriction record. It has one more field, the number of restrictions
  // nested in it, which follow as records of their own.
  Stream& Restriction(uint32_t kind, const char* value, uint16_t tag = 12, uint16_t nested = 0) {
    uint8_t* p = Add(tag);
    memcpy(p + 272, &kind, 4);
    memcpy(p + 276, value, strlen(value));
    if (tag == 6) memcpy(p + 532, &nested, 2);
    return *this;
  }
  Stream& SortItem() { Add(8); return *this; }
  Stream& End() { Add(9, 2); return *this; }
};

// What the reader took, in brief: dimensions with rule and filter counts, restrictions,
// sort items and the notes.
std::string Brief(const Stream& s) {
  RqdFileQuery q;
  RqdDecodeNotes n;
  if (rqdDecodeQuery(s.bytes.data(), s.bytes.size(), &q, &n) != RQD_DECODE_OK) return "not a query";
  std::string out;
  // A std::function, because the lambda has to call itself through its name to count filters at
  // all depths.
  std::function<size_t(const std::vector<RqdFileSubset>&)> count = [&](const std::vector<RqdFileSubset>& v) {
    size_t c = v.size();
    for (const RqdFileSubset& x : v) c += count(x.children);
    return c;
  };
  for (const RqdFileDimension& d : q.dimensions) {
    out += d.name + "(";
    // The counts of a dimension's rules are joined without a separator, so rules with one and two
    // filters would read "(12)".
    for (const RqdFileRule& r : d.rules) out += std::to_string(count(r.subsets));
    out += ") ";
  }
  out += "r" + std::to_string(q.restrictions.size()) + " s" + std::to_string(q.sortItems.size());
  if (n.damagedFilter) out += " damaged";
  if (n.ended) out += " ended";
  if (n.stoppedEarly) out += " stopped";
  return out;
}

TEST(QueryRecords, ReaderOverDamagedStreams) {
  Stream deep;
  deep.Header().Dimension("D", 115).Rule(1);
  // Seventy filters with one child each and a last one without make 71 levels. The whole tree is
  // dropped, giving "D(0)", unlike the older format's reader, which keeps the levels within its
  // limit. Reading still goes on to the end record.
  for (int i = 0; i < 70; ++i) deep.Subset(1);
  deep.Subset(0).End();
  Stream wide;
  // Two filters are present where 65535 are claimed. The end record falls inside the claimed count
  // and is used up in a filter's place, so the brief says damaged but not ended.
  wide.Header().Dimension("D", 115).Rule(65535).Subset(0).Subset(0).End();
  Stream noNul;
  noNul.Header();
  uint8_t* unterminated = noNul.Add(10, 2);
  // Fills all 81 bytes of the name field. The reader keeps 80 and must not run on into the
  // location behind them.
  memset(unterminated + 4, 'N', 81);
  const uint32_t row = 115;
  // Needed because a location of 0 lies outside 114 to 117, and the dimension would be dropped
  // before its name could be checked.
  memcpy(unterminated + 85, &row, 4);
  Stream cut;
  cut.Header().Dimension("D", 115);
  // The last ten bytes of the dimension's payload are missing, so the record is not taken at all
  // and reading stops there.
  cut.bytes.resize(cut.bytes.size() - 10);
  struct Case {
    const char* what;
    Stream stream;
    std::string brief;
  };
  // Reading stops at an unknown tag since its length cannot be known, so the sort item behind it
  // is not counted. A misplaced known record is different: the sort item in a filter's place is
  // used up and reading continues. A dimension with a bad location takes its rules with it. Older
  // nested restrictions come out as a flat list, four records giving four restrictions.
  const Case cases[] = {
      {"empty", Stream(), "not a query"},
      {"a first record that is no header", Stream().Dimension("D", 115).End(), "not a query"},
      {"unknown tag", [] { Stream s; s.Header().Dimension("D", 115); s.Add(99); s.SortItem(); return s; }(),
       "D() r0 s0 stopped"},
      {"truncated payload", cut, "r0 s0 stopped"},
      {"early end record", Stream().Header().End().Dimension("D", 115), "r0 s0 ended"},
      {"missing end record", Stream().Header().Dimension("D", 115).SortItem(), "D() r0 s1"},
      {"locations outside 114 to 117 and their rules", Stream().Header().Dimension("X", 113).Rule(0).Dimension("Y", 118)
                                                           .Dimension("D", 117).Rule(0).End(), "D(0) r0 s0 ended"},
      {"a count beyond the data", wide, "D(2) r0 s0 damaged"},
      {"nesting past 64", deep, "D(0) r0 s0 damaged ended"},
      {"a record of another kind as a filter", Stream().Header().Dimension("D", 115).Rule(2).Subset(0).SortItem().End(),
       "D(1) r0 s0 damaged ended"},
      {"an older filter record of method 5", Stream().Header().Dimension("D", 115).Rule(0).SubsetV1(5).SubsetV1(1).End(),
       "D(1) r0 s0 damaged ended"},
      {"restriction values that are no number", Stream().Header().Restriction(0, "-12.5").Restriction(0, "x\"<CMD")
                                                    .Restriction(1, "Feb").End(), "r2 s0 damaged ended"},
      {"older nested restrictions", Stream().Header().Restriction(0, "1", 6, 2).Restriction(0, "2", 6, 0)
                                        .Restriction(0, "3", 6, 1).Restriction(0, "4", 6, 0).End(), "r4 s0 ended"},
      {"an older restriction as the last bytes", Stream().Header().Restriction(0, "1", 6, 0), "r1 s0"},
      {"names without their terminator end in the field", noNul, std::string(80, 'N') + "() r0 s0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.brief, Brief(c.stream)) << c.what;
}

}  // namespace
