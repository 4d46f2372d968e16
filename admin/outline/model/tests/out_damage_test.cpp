// Damaged, truncated and crafted outline files: the reader answers with a status, never a
// crash, an overrun or a runaway recursion.
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "out_testgen.h"

namespace {

// Writes outline files byte by byte, sound or damaged, and checks the status and tree that
// outReadOutlineFile gives for them. The builders nest: a tail goes into a record, records follow
// a member header inside a section, and buildFile puts the framed sections on disk. readPath reads
// the file back and checkTree walks the links of the result. Two tests start from a generated file
// instead, cutting it short or changing one byte at a time. Each test frees the documents it gets
// and removes its scratch file.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes &u8(uint32_t v) {
    b.push_back((uint8_t)v);
    return *this;
  }
  // Low byte first, and u8 drops higher bits, so 0x1234 goes out as 34 12. u32 and f64 rest on
  // this order.
  Bytes &u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Bytes &u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes &f64(double d) {
    uint64_t bits;
    memcpy(&bits, &d, 8);
    return u32((uint32_t)bits).u32((uint32_t)(bits >> 32));
  }
  Bytes &text(const char *s) {
    // A null string is the bare count 0; an empty one is the count 1 and its NUL. The count
    // includes the NUL, so "m" becomes 02 00 6D 00.
    if (!s) return u16(0);
    u16((uint32_t)strlen(s) + 1);
    for (const char *p = s; *p; p++) u8((uint8_t)*p);
    return u8(0);
  }
  Bytes &raw(const std::vector<uint8_t> &more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
};

// Fields after the name of a plain member record with one alias table, version 6.
Bytes plainTail(bool dimension, uint16_t role = 0, uint16_t mask = 0) {
  // Everything is absent or zero: 14 bytes for a member, 18 for a dimension, whose two extra
  // counts are its level and generation name lists. Role and mask come last, so a test can append
  // an attribute extension straight to the result.
  Bytes t;
  t.text(0).text(0).u16(0);
  if (dimension) t.u16(0).u16(0);
  t.text(0).u16(0);
  return t.u16(role).u16(mask);
}

Bytes record(uint16_t kind, uint32_t children, const char *name, const Bytes &tail, uint16_t f1 = 1) {
  Bytes body;
  body.u16(kind).u32(children).u32(0).u16(f1).u16(0).u16(0).text(name).raw(tail.b);
  Bytes r;
  // The length counts its own 4 bytes. An absent name gives the least length, 4 + 16 fixed bytes +
  // 2 = 22; member "m" with a plain tail takes 4 + 16 + 4 + 14 = 38.
  r.u32((uint32_t)body.b.size() + 4).raw(body.b);
  return r;
}

Bytes memberHeader(uint16_t dimensions, uint16_t tables = 1, uint16_t version = 6) {
  Bytes names;
  for (uint16_t t = 0; t < tables; t++) names.text(t ? "T" : "Default");
  Bytes h;
  h.u16(0);
  // Version 1 headers have four more 16-bit fields, three here and one further on. Without them
  // dimensions and tables would sit at the wrong offsets.
  if (version == 1) h.u16(0).u16(0).u16(0);
  h.u16(0);
  if (version == 1) h.u16(0);
  h.u16(0).u16(0).u16(0).u16(0).u16(dimensions).u16(tables).raw(names.b).u16(0);
  Bytes out;
  out.u32((uint32_t)h.b.size() + 4).raw(h.b);
  return out;
}

struct Section {
  uint16_t opcode, version;
  Bytes content;
};

// A framed outline file with the given sections and, unless told otherwise, the end record.
std::string buildFile(const std::string &name, const std::vector<Section> &sections, bool end = true,
                      uint32_t type = 300) {
  std::string path = scratchPath(name);
  QORHFILE f = 0;
  EXPECT_EQ(0, qORCreateFile(0, &f, path.c_str()));
  uint8_t header[QOR_FILE_HEADER_SIZE] = {0};
  qORWriteHeader(0, f, type, header);
  for (const Section &s : sections) {
    // The pos handed back here goes to qOREndOpcode once the content is written, so the two calls
    // must stay paired around the write.
    uint32_t pos;
    qORBeginOpcode(0, f, s.opcode, s.version, &pos);
    qORWrite(0, f, s.content.b.data(), (uint32_t)s.content.b.size());
    qOREndOpcode(0, f, pos);
  }
  if (end) qORWriteOpcode(0, f, OUT_OP_END, 2);
  qORCloseFile(0, f);
  return path;
}

// One dimension "D" with one member whose record ends with the given tail.
Section oneMember(const Bytes &memberTail, uint16_t version = 6) {
  // The counts agree: the header claims one dimension, D one child and m none. A refusal therefore
  // comes from memberTail or from what the test puts around this section.
  Section s{OUT_OP_MEMBERS, version, {}};
  s.content.raw(memberHeader(1, 1, version).b)
      .raw(record(1, 1, "D", plainTail(true)).b)
      .raw(record(2, 0, "m", memberTail).b);
  return s;
}

struct Result {
  int status;
  OutlineDocument *doc;
};

// The root comes back through its own pointer and is hung on the document here, so callers reach
// the tree through doc alone.
Result readPath(const std::string &path) {
  OutlineDocument *doc = 0;
  OutlineMember *root = 0;
  int sts = outReadOutlineFile(&doc, path.c_str(), &root, 0, 0, 0, 1);
  if (doc) doc->root = root;
  return {sts, doc};
}

// The tree of a successful read keeps its links and generations straight.
void checkTree(OutlineMember *root) {
  if (!root) return;
  // Walks without recursion: to the first child, else the next sibling, else up until an ancestor
  // has one. After the last member the climb passes the root and m becomes null.
  for (OutlineMember *m = root; m;) {
    for (OutlineMember *c = m->firstChild; c; c = c->nextSibling) {
      ASSERT_EQ(m, c->parent);
      ASSERT_EQ(m->generation + 1, c->generation);
      if (c->nextSibling) {
        ASSERT_EQ(c, c->nextSibling->previousSibling);
      }
    }
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && !m->nextSibling) m = m->parent;
    m = m ? m->nextSibling : 0;
  }
}

std::vector<uint8_t> smallOutlineFile() {
  GenOptions opt;
  opt.seed = 21;
  opt.members = 16;
  opt.aliasTables = 2;
  OutlineDocument *doc = generateOutline(opt);
  std::string path = scratchPath("damage-source");
  EXPECT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  freeGenerated(doc);
  std::vector<uint8_t> bytes = readFileBytes(path);
  remove(path.c_str());
  return bytes;
}

TEST(OutlineDamage, EveryTruncationIsAReadError) {
  std::vector<uint8_t> whole = smallOutlineFile();
  ASSERT_GT(whole.size(), 500u);
  std::string path = scratchPath("truncated");
  // Neither the empty nor the complete file is tried. Even the last cut, which loses a single
  // byte, must give OUT_ERR_READ and no document.
  for (size_t n = 1; n < whole.size(); n++) {
    ASSERT_TRUE(writeFileBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + n)));
    Result r = readPath(path);
    EXPECT_EQ(OUT_ERR_READ, r.status) << "cut at " << n;
    EXPECT_EQ(nullptr, r.doc);
    if (r.doc) freeGenerated(r.doc);
  }
  remove(path.c_str());
}

TEST(OutlineDamage, FlippedBytesGiveAStatusAndASoundTree) {
  std::vector<uint8_t> whole = smallOutlineFile();
  std::string path = scratchPath("flipped");
  for (size_t i = 0; i < whole.size(); i++) {
    std::vector<uint8_t> bytes = whole;
    // Odd offsets have all bits inverted, even ones just the top bit: 05 becomes FA at offset 7
    // and 85 at offset 8.
    bytes[i] ^= (uint8_t)(i % 2 ? 0xFF : 0x80);
    ASSERT_TRUE(writeFileBytes(path, bytes));
    Result r = readPath(path);
    // Status 0 is allowed because a changed byte may fall in a name or value and leave a readable
    // file. The tree is then checked all the same.
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2 || r.status == 9)
        << "byte " << i << " status " << r.status;
    if (r.doc) {
      checkTree(r.doc->root);
      freeGenerated(r.doc);
    }
  }
  remove(path.c_str());
}

TEST(OutlineDamage, CraftedFiles) {
  Bytes attrDim;  // role 1, mask bit 8 and 2: an attribute dimension
  Bytes longAlias, okAlias;
  // The two alias sections differ in one name: record 3, first table, has 31 or 30 characters.
  // That record is 2 + (2 + 32) + 9 * 4 = 72 bytes long against 71, and the pair pins the limit
  // between 30 and 31.
  longAlias.u32(0);
  okAlias.u32(0);
  for (int i = 0; i < 8; i++) {
    Bytes rec, good;
    rec.u16(1);
    good.u16(1);
    for (int t = 0; t < 10; t++) {
      rec.text(i == 3 && t == 0 ? std::string(31, 'a').c_str() : "x");
      good.text(i == 3 && t == 0 ? std::string(30, 'a').c_str() : "x");
    }
    // This length, unlike that of a member record, leaves out its own 4 bytes.
    longAlias.u32((uint32_t)rec.b.size()).raw(rec.b);
    okAlias.u32((uint32_t)good.b.size()).raw(good.b);
  }
  Bytes innerEnd;
  // An end record inside the section's own content. The 30-byte case must read with status 0, so
  // it may not be taken for damage.
  innerEnd.u16(OUT_OP_END).u16(2).u32(0);
  Section tsLong{OUT_OP_TIME_SERIES, 2, Bytes().raw(innerEnd.b).raw(longAlias.b)};
  Section tsOk{OUT_OP_TIME_SERIES, 2, Bytes().raw(innerEnd.b).raw(okAlias.b)};

  // In these records a mask other than 0 goes with an extension: tagged items, then a 0 byte. Here
  // just the tag is wrong.
  Bytes badTag = plainTail(false, 1, 4);
  badTag.u8(3).u8(0);
  Bytes hugeAssociations = plainTail(false, 0, 1);
  hugeAssociations.u8(1).u16(0xFFFF).u8(0);
  Bytes hugeBitmap = plainTail(false, 1, 2);
  // Claims 4,294,967,295 words with one byte left; times 4 that wraps to 4,294,967,292 in 32 bits.
  hugeBitmap.u8(4).u32(0xFFFFFFFF).u8(0);
  Bytes bitmapOnBase = plainTail(false, 0, 2);
  // The bitmap is complete, one word holding 7, so role 0 is the reason for refusal. The next
  // record is the reverse, whole associations with role 1.
  bitmapOnBase.u8(4).u32(1).u32(7).u8(0);
  Bytes associationsOnAttribute = plainTail(false, 1, 1);
  associationsOnAttribute.u8(1).u16(1).u32(1).u16(0).u8(0);
  Bytes hugeSkip = plainTail(false, 0, 1);
  hugeSkip.u8(2).u32(0x7FFFFFFF).u8(0);
  Bytes noEndByte = plainTail(false, 1, 8);
  noEndByte.u8(16).u16(1);
  Bytes stringPastRecord;
  stringPastRecord.u16(500);

  Bytes fileIsTooShort;
  Section tooManyTables{OUT_OP_MEMBERS, 6, Bytes().raw(memberHeader(0, 11).b)};
  Section childCountHuge{OUT_OP_MEMBERS, 6,
                         Bytes().raw(memberHeader(1).b).raw(record(1, 0xFFFFFFFF, "D", plainTail(true)).b)};
  Section dimensionsHuge{OUT_OP_MEMBERS, 6, Bytes().raw(memberHeader(0xFFFF).b)};
  Bytes shortRecord;
  // Built without record() so that the length can be too small: 4 + 2 + 4 + 4 + 3 * 2 + 1 = 21,
  // which leaves half of the name's count.
  shortRecord.u32(21).u16(1).u32(0).u32(0).u16(0).u16(0).u16(0).u8(0);
  Section recordTooShort{OUT_OP_MEMBERS, 6, Bytes().raw(memberHeader(1).b).raw(shortRecord.b)};

  Bytes changeNoNul;
  // The name block is 3 bytes: "a" with its NUL, then "b" with none, so the last name would run
  // past the block.
  changeNoNul.u32(1).u8('R').u16(1).u16(0).u16(3).u8('a').u8(0).u8('b');
  Bytes changeCountHuge;
  changeCountHuge.u32(0x10000000);
  Bytes summaryHuge;
  // The eighth and tenth of these thirteen fields are huge. summaryBigRecord keeps the eighth,
  // clears the tenth and must read with status 0, so the refusal here hangs on the tenth.
  summaryHuge.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0xFFFFFFF0).u32(0).u32(0xFFFFFFFF).u32(0).u32(0).u32(0);
  Bytes summaryBigRecord;
  summaryBigRecord.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0xFFFFFFF0).u32(0).u32(0).u32(0).u32(0).u32(0);
  Bytes textsPastEnd;
  // The record claims 100 bytes, but 12 follow its length field. Its true length would be 16, the
  // field itself included.
  textsPastEnd.u32(1).u32(100).u32(1).u32(1).u16(5).u8('a').u8(0);
  Bytes textsNoMember;
  textsNoMember.u32(2).u32(16).u32(9).u32(9).u16(2).u8('x').u8(0).u32(16).u32(1).u32(2).u16(2).u8('y').u8(0);
  Section unknown{1234, 1, Bytes().u32(77).u32(88)};

  struct Row {
    const char *what;
    std::vector<Section> sections;
    bool end;
    uint32_t type;
    int status;
  } rows[] = {
      {"a good small file", {oneMember(plainTail(false))}, true, 300, 0},
      {"no member section", {Section{OUT_OP_START, 1, {}}}, true, 300, 9},
      {"two member sections", {oneMember(plainTail(false)), oneMember(plainTail(false))}, true, 300, 9},
      {"no end record", {oneMember(plainTail(false))}, false, 300, 9},
      {"header of a rules file", {oneMember(plainTail(false))}, true, 900, 9},
      {"unknown section is skipped", {unknown, oneMember(plainTail(false)), unknown}, true, 300, 0},
      {"eleven alias tables", {tooManyTables}, true, 300, 9},
      {"child count 2^32-1", {childCountHuge}, true, 300, 9},
      {"65535 dimensions in a short section", {dimensionsHuge}, true, 300, 9},
      {"record length below 22", {recordTooShort}, true, 300, 9},
      {"attribute tag 3", {oneMember(badTag)}, true, 300, 9},
      {"association count past the record", {oneMember(hugeAssociations)}, true, 300, 9},
      {"bitmap words past the record", {oneMember(hugeBitmap)}, true, 300, 9},
      {"bitmap on a base member", {oneMember(bitmapOnBase)}, true, 300, 9},
      {"associations on an attribute member", {oneMember(associationsOnAttribute)}, true, 300, 9},
      {"tag 2 skipping past the record", {oneMember(hugeSkip)}, true, 300, 9},
      {"extension without its end byte", {oneMember(noEndByte)}, true, 300, 9},
      {"counted string past the record", {oneMember(stringPastRecord)}, true, 300, 9},
      {"change name without NUL", {oneMember(plainTail(false)), {OUT_OP_CHANGES, 1, changeNoNul}}, true, 300, 9},
      {"change count past the section", {oneMember(plainTail(false)), {OUT_OP_CHANGES, 1, changeCountHuge}}, true, 300, 9},
      {"time-series alias of 31 bytes", {oneMember(plainTail(false)), tsLong}, true, 300, 9},
      {"time-series alias of 30 bytes", {oneMember(plainTail(false)), tsOk}, true, 300, 0},
      {"summary arrays past the section", {{OUT_OP_SUMMARY, 1, summaryHuge}, oneMember(plainTail(false))}, true, 300, 9},
      {"largestRecord past the file is ignored", {{OUT_OP_SUMMARY, 1, summaryBigRecord}, oneMember(plainTail(false))}, true, 300, 0},
      {"comment record past the section", {oneMember(plainTail(false)), {OUT_OP_COMMENTS, 2, textsPastEnd}}, true, 300, 9},
      {"comment keys of no member are skipped", {oneMember(plainTail(false)), {OUT_OP_COMMENTS, 2, textsNoMember}}, true, 300, 0},
  };
  for (const Row &r : rows) {
    std::string path = buildFile("crafted", r.sections, r.end, r.type);
    Result res = readPath(path);
    EXPECT_EQ(r.status, res.status) << r.what;
    if (res.doc) {
      checkTree(res.doc->root);
      freeGenerated(res.doc);
    }
    remove(path.c_str());
  }
}

TEST(OutlineDamage, CommentOfAnUnknownMemberDoesNotStopTheOthers) {
  Bytes texts;
  // Two records of 16 bytes: "x" for keys 9, 9, which match nothing, then "y" for 1, 1. The second
  // is found only if the first is stepped over whole.
  texts.u32(2).u32(16).u32(9).u32(9).u16(2).u8('x').u8(0).u32(16).u32(1).u32(1).u16(2).u8('y').u8(0);
  std::string path = buildFile("texts", {oneMember(plainTail(false)), {OUT_OP_COMMENTS, 2, texts}});
  Result r = readPath(path);
  ASSERT_EQ(0, r.status);
  EXPECT_STREQ("y", r.doc->root->firstChild->firstChild->comment) << "member 1 of dimension 1";
  freeGenerated(r.doc);
  remove(path.c_str());
}

TEST(OutlineDamage, ChangeRecordsWithLongNamesAreReadWhole) {
  std::string longName(80, 'n');
  std::string dbcs;
  for (int i = 0; i < 80; i++) dbcs += "\x83\x41";
  Bytes names;
  const std::string all[6] = {dbcs, longName, "", dbcs, longName, dbcs};
  // These names carry no count, just a NUL, so the empty one is a single 0 byte. The block is 3 *
  // 160 + 2 * 80 + 6 = 646 bytes.
  for (const std::string &n : all) names.raw(std::vector<uint8_t>(n.begin(), n.end())).u8(0);
  Bytes log;
  log.u32(2).u8('M').u16(3).u16(2).u16((uint32_t)names.b.size()).raw(names.b);
  log.u8('X').u16(0).u16(0).u16(2).u8('q').u8(0);
  std::string path = buildFile("moves", {oneMember(plainTail(false)), {OUT_OP_CHANGES, 1, log}});
  Result r = readPath(path);
  ASSERT_EQ(0, r.status);
  ASSERT_EQ(1u, outCountChanges(r.doc)) << "the unknown letter is skipped";
  OutlineChange *rec = r.doc->changeHead;
  EXPECT_EQ(OUT_CHANGE_MOVE, rec->kind);
  for (int s = 0; s < 6; s++) EXPECT_EQ(all[s], rec->names[s]) << "name " << s;
  freeGenerated(r.doc);
  remove(path.c_str());
}

TEST(OutlineDamage, AttributeValuesTheRuntimeCannotNameKeepTheirStoredName) {
  struct Row {
    const char *what;
    uint16_t type;
    double number;
    uint32_t date;
    const char *expected;
  } rows[] = {
      {"minus 2.5", OUT_ATTR_NUMERIC, -2.5, 0, "2.5-"},
      {"many decimals", OUT_ATTR_NUMERIC, 1.23456789, 0, "1.23456789"},
      {"1e308 is too long a name", OUT_ATTR_NUMERIC, 1e308, 0, "m"},
      {"NaN", OUT_ATTR_NUMERIC, NAN, 0, "m"},
      {"infinity", OUT_ATTR_NUMERIC, -INFINITY, 0, "m"},
      {"minus zero", OUT_ATTR_NUMERIC, -0.0, 0, "0"},
  };
  for (const Row &r : rows) {
    Bytes tail = plainTail(false, 1, 4);
    // Tag 8 is followed by the value's type and the value, whose width goes with the type: 8 bytes
    // here, 4 for a date, 1 for a Boolean.
    tail.u8(8).u16(r.type).f64(r.number).u8(0);
    Bytes naming;
    naming.u16(0).u16(1).u8(0).u16(0).u16(0);
    for (int i = 0; i < 8; i++) naming.text(0);
    std::string path = buildFile("values", {{OUT_OP_ATTR_NAMING, 1, naming}, oneMember(tail)});
    Result res = readPath(path);
    ASSERT_EQ(0, res.status) << r.what;
    // The record stores the name "m", and a value that can be named replaces it. 1e308 would need
    // 309 digits and NaN has none, so there "m" stays.
    EXPECT_STREQ(r.expected ? r.expected : "", res.doc->root->firstChild->firstChild->name) << r.what;
    freeGenerated(res.doc);
    remove(path.c_str());
  }
  for (uint32_t date : {0xFFFFFFFFu, 0x80000000u, 0u}) {
    Bytes tail = plainTail(false, 1, 4);
    tail.u8(8).u16(OUT_ATTR_DATE).u32(date).u8(0);
    Bytes naming;
    naming.u16(0).u16(1).u8(0).u16(0).u16(0);
    for (int i = 0; i < 8; i++) naming.text(0);
    std::string path = buildFile("dates", {{OUT_OP_ATTR_NAMING, 1, naming}, oneMember(tail)});
    Result res = readPath(path);
    EXPECT_EQ(0, res.status) << date;
    if (res.doc) freeGenerated(res.doc);
    remove(path.c_str());
  }
}

// The naming settings name the attribute leaves wherever their section lies in the file.
TEST(OutlineDamage, NamingSettingsAfterTheMembersStillNameTheLeaves) {
  Bytes tail = plainTail(false, 1, 4);
  tail.u8(8).u16(OUT_ATTR_BOOLEAN).u8(1).u8(0);
  Bytes naming;
  naming.u16(0).u16(1).u8(0).u16(0).u16(0).text("Yes");
  for (int i = 0; i < 7; i++) naming.text(0);
  for (bool settingsFirst : {true, false}) {
    Section settings{OUT_OP_ATTR_NAMING, 1, naming};
    std::vector<Section> sections = {oneMember(tail)};
    sections.insert(settingsFirst ? sections.begin() : sections.end(), settings);
    std::string path = buildFile("naming-order", sections);
    Result r = readPath(path);
    ASSERT_EQ(0, r.status);
    EXPECT_STREQ("Yes", r.doc->root->firstChild->firstChild->name) << settingsFirst;
    freeGenerated(r.doc);
    remove(path.c_str());
  }
}

// Any depth the records hold is read, without recursion; a chain that claims a child the
// section has no room for is refused.
TEST(OutlineDamage, NestingIsBoundedBySizeNotDepth) {
  for (uint32_t depth : {998u, 1005u, 100000u}) {
    Bytes chain = memberHeader(1);
    // Writes depth - 1 records that each claim one child; the last one is added below, once for
    // each ending. The first is a dimension, with the longer tail. Depth 100,000 takes 42 + 99,999
    // * 38 = 3,800,004 bytes.
    for (uint32_t g = 0; g + 1 < depth; g++) chain.raw(record(g == 0 ? 1 : 2, 1, "x", plainTail(g == 0)).b);
    for (bool cut : {false, true}) {
      Bytes content = chain;
      content.raw(record(2, cut ? 1 : 0, "x", plainTail(false)).b);
      std::string path = buildFile("deep", {{OUT_OP_MEMBERS, 6, content}});
      Result r = readPath(path);
      EXPECT_EQ(cut ? OUT_ERR_READ : 0, r.status) << "depth " << depth;
      if (!cut && r.status == 0) {
        OutlineMember *m = r.doc->root;
        while (m->firstChild) m = m->firstChild;
        // The root is generation 1 and the dimension 2, so depth 998 ends at generation 999.
        EXPECT_EQ(depth + 1, m->generation);
      }
      if (r.doc) freeGenerated(r.doc);
      remove(path.c_str());
    }
  }
}

TEST(OutlineDamage, OlderMemberSectionsAreRead) {
  // Version 1 and 2 records: no UDA and name lists in version 1, no attribute extension before 6.
  Bytes v2tail;
  // Both older tails have no count before the alias and stop before role and mask, so the 0
  // expected for attributeRole is not in the file.
  v2tail.text("f").text(0).text("alias").u16(0);
  Bytes v1tail;
  v1tail.text(0).text(0).text("alias").u16(0);
  for (uint16_t version : {1, 2}) {
    Bytes dimTail;
    dimTail.text(0).text(0);
    if (version >= 3) dimTail.u16(0).u16(0).u16(0);
    dimTail.text(0).u16(0);
    Section s{OUT_OP_MEMBERS, version, {}};
    s.content.raw(memberHeader(1, 1, version).b)
        .raw(record(1, 1, "D", dimTail).b)
        .raw(record(2, 0, "m", version == 1 ? v1tail : v2tail).b);
    std::string path = buildFile("old", {s});
    Result r = readPath(path);
    ASSERT_EQ(0, r.status) << "version " << version;
    OutlineMember *m = r.doc->root->firstChild->firstChild;
    EXPECT_STREQ("m", m->name);
    EXPECT_STREQ("alias", m->aliases[0].alias);
    EXPECT_EQ(0, m->attributeRole);
    EXPECT_EQ(version, r.doc->memberSectionVersion);
    freeGenerated(r.doc);
    remove(path.c_str());
  }
}

}  // namespace

namespace {

TEST(OutlineDamage, NameListsReadInTheOrderInsertionGives) {
  Bytes dimTail;
  dimTail.text(0).text(0).u16(0);
  // Four level names, then two generation names. Taken in file order the levels grow as 3a; 1b 3a;
  // 1b 3c 3a; 1b 2 3c 3a: a later name with an equal number goes in front of the earlier one.
  dimTail.u16(4).u16(3).text("a").u16(1).text("b").u16(3).text("c").u16(2).text(0);
  dimTail.u16(2).u16(5).text(0).u16(4).text("g");
  dimTail.text(0).u16(0).u16(0).u16(0);
  Section s{OUT_OP_MEMBERS, 6, {}};
  s.content.raw(memberHeader(1).b).raw(record(1, 0, "D", dimTail).b);
  std::string path = buildFile("lists", {s});
  Result r = readPath(path);
  ASSERT_EQ(0, r.status);
  std::string levels, generations;
  for (GenLevelName *e = r.doc->root->firstChild->levelNames; e; e = e->next)
    levels += std::to_string(e->number) + e->name + ";";
  for (GenLevelName *e = r.doc->root->firstChild->generationNames; e; e = e->next)
    generations += std::to_string(e->number) + e->name + ";";
  EXPECT_EQ("1b;2;3c;3a;", levels) << "an absent level name is kept as empty";
  EXPECT_EQ("4g;", generations) << "an absent generation name is dropped";
  freeGenerated(r.doc);
  remove(path.c_str());
}

}  // namespace
