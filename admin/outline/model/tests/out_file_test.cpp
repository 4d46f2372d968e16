// Writer and reader of the binary outline file: round trips and the pinned layout.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "out_testgen.h"
#include "out_walk.h"

namespace {

// Writes outlines to scratch files and checks them in two ways: by reading them back through
// ReadBack and comparing members or a second writing, and by decoding bytes at known offsets with
// le16 and le32. The writer stores each member's file offset in recordPosition, so tests that look
// into or patch single records must write first and use the positions before the document is
// freed. Byte comparison catches differences between two writings, while the hand-made offsets and
// flag words catch mistakes that writer and reader share.
uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
  // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted
  // by 24 would not fit a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}
uint16_t le16(const std::vector<uint8_t> &b, size_t at) { return (uint16_t)(b[at] | (b[at + 1] << 8)); }

// Counts in preorder through the parent links instead of by recursion, so a chain of over a
// thousand generations costs no stack. The root itself is counted and a null root gives 0. The
// root must have no parent and no sibling, or the climb would go on past it.
uint32_t countMembers(OutlineMember *root) {
  uint32_t n = 0;
  for (OutlineMember *m = root; m;) {
    n++;
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && !m->nextSibling) m = m->parent;
    // After the climb, m is either an ancestor with a sibling still to visit or null, which means
    // the whole tree is done and ends the loop.
    m = m ? m->nextSibling : 0;
  }
  return n;
}

// Reads a file on construction and owns the resulting document until the end of the scope. Callers
// check status before touching doc, which may stay null when the read fails; the destructor allows
// for that.
struct ReadBack {
  OutlineDocument *doc = 0;
  int status = -1;
  ReadBack(const std::string &path, int changeLog = 1) {
    OutlineMember *root = 0;
    status = outReadOutlineFile(&doc, path.c_str(), &root, 0, 0, 0, changeLog);
    // The reader hands the root back separately. It is attached here so that the tests can reach
    // the tree through doc and freeGenerated gets both together.
    if (doc) doc->root = root;
  }
  ~ReadBack() {
    if (doc) freeGenerated(doc);
  }
};

TEST(OutlineFile, WriteReadWriteGivesTheSameBytes) {
  struct Row {
    uint32_t seed, tables;
    uint16_t nameSource;
    bool doubleByte;
  } rows[] = {
      {1, 1, 0, false}, {2, 1, 1, true},  {3, 2, 2, true},  {4, 3, 3, true},
      {5, 5, 4, true},  {6, 10, 1, true}, {7, 10, 0, true}, {8, 4, 3, false},
  };
  // The rows vary name source, number of alias tables and double-byte text together, and the
  // outline grows with the seed: seed 1 asks for 100 members, seed 8 for 240.
  for (const Row &r : rows) {
    GenOptions opt;
    opt.seed = r.seed;
    opt.aliasTables = r.tables;
    opt.nameSource = r.nameSource;
    opt.doubleByte = r.doubleByte;
    opt.members = 80 + r.seed * 20;
    OutlineDocument *doc = generateOutline(opt);
    std::string first = scratchPath("rt-first"), second = scratchPath("rt-second");
    ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, first.c_str())) << "seed " << r.seed;
    ReadBack back(first);
    ASSERT_EQ(0, back.status) << "seed " << r.seed;
    EXPECT_EQ(countMembers(doc->root), countMembers(back.doc->root)) << "seed " << r.seed;
    EXPECT_EQ(r.tables, back.doc->aliasTables.count);
    EXPECT_EQ(outCountChanges(doc), outCountChanges(back.doc)) << "seed " << r.seed;
    ASSERT_EQ(0, outWriteOutlineFile(back.doc, back.doc->root, second.c_str()));
    std::vector<uint8_t> a = readFileBytes(first), b = readFileBytes(second);
    // Two empty vectors would compare equal, so this keeps files that could not be read from
    // passing the comparison below.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "seed " << r.seed << ": " << a.size() << " vs " << b.size() << " bytes";
    freeGenerated(doc);
    remove(first.c_str());
    remove(second.c_str());
  }
}

// Whatever depth the editor builds is written and read back: a chain of 1,200 generations.
TEST(OutlineFile, DeepChainRoundTrips) {
  GenOptions opt;
  opt.attributes = false;
  opt.members = 20;
  OutlineDocument *doc = generateOutline(opt);
  OutlineMember *m = doc->root->firstChild;
  const uint32_t top = m->generation;
  // Each new member becomes the parent of the next, so m ends as Deep1199, 1,200 generations below
  // the first dimension.
  for (uint32_t g = 0; g < 1200; g++) m = addTestMember(m, ("Deep" + std::to_string(g)).c_str());
  m->generation = 0;  // set again by the walk below
  // The walk reaches a parent before its children, so each generation is worked out from one that
  // is already right. Clearing the deepest value first proves that the walk got all the way down.
  for (OutlineMember *d = doc->root; d; d = outWalkSubtree(d, doc->root))
    if (d->parent) d->generation = d->parent->generation + 1;
  ASSERT_EQ(top + 1200, m->generation);
  const std::string path = scratchPath("deep-chain");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  ReadBack back(path);
  ASSERT_EQ(0, back.status);
  EXPECT_EQ(countMembers(doc->root), countMembers(back.doc->root));
  OutlineMember *deepest = nullptr;
  for (OutlineMember *d = back.doc->root; d; d = outWalkSubtree(d, back.doc->root))
    if (d->name && strcmp(d->name, "Deep1199") == 0) deepest = d;
  ASSERT_NE(nullptr, deepest);
  EXPECT_EQ(top + 1200, deepest->generation);
  // Climbing from the deepest member by parent links until a name lacks the prefix shows that the
  // reader kept the chain whole, not just that the last member exists.
  uint32_t chain = 0;
  for (OutlineMember *d = deepest; d && d->name && strncmp(d->name, "Deep", 4) == 0; d = d->parent) chain++;
  EXPECT_EQ(1200u, chain);
  freeGenerated(doc);
  remove(path.c_str());
}

TEST(OutlineFile, RootCommentAndAttributeDataSurviveARoundTrip) {
  GenOptions opt;
  opt.seed = 11;
  opt.nameSource = 1;
  OutlineDocument *doc = generateOutline(opt);
  std::string path = scratchPath("rt-details");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  ReadBack back(path);
  ASSERT_EQ(0, back.status);
  ASSERT_NE(nullptr, back.doc->root->comment);
  EXPECT_STREQ("root comment", back.doc->root->comment);
  ASSERT_NE(nullptr, back.doc->calcDimension);
  EXPECT_EQ(OUT_ROLE_ATTRIBUTE_CALC, back.doc->calcDimension->attributeRole);
  EXPECT_EQ(nullptr, back.doc->calcDimension->nextSibling) << "the calculations dimension comes last";
  int attributeDims = 0, withValue = 0;
  for (OutlineMember *d = back.doc->root->firstChild; d; d = d->nextSibling) {
    if (d->dimensionType != OUT_DIM_ATTRIBUTE) continue;
    attributeDims++;
    EXPECT_EQ(1, d->hasAttributeMembers);
    // Only leaves under the first child of each attribute dimension are looked at, so the 8
    // expected below is the count for those groups, not for whole dimensions.
    for (OutlineMember *leaf = d->firstChild->firstChild; leaf; leaf = leaf->nextSibling)
      if (leaf->attributeValue) withValue++;
  }
  EXPECT_EQ(4, attributeDims);
  EXPECT_EQ(8, withValue);
  EXPECT_EQ(0u, back.doc->changeCount) << "records read from a file are not counted";
  freeGenerated(doc);
  remove(path.c_str());
}

// One dimension D with one child a: every offset below is worked out by hand.
TEST(OutlineFile, SmallFileLayout) {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *root = outNewMember(1), *dim = outNewMember(0), *a = outNewMember(0);
  root->name = outStrDup("db");
  dim->name = outStrDup("D");
  a->name = outStrDup("a");
  a->consolidation = OUT_CONS_SUBTRACT;
  outAddFirstChild(root, dim);
  outAddFirstChild(dim, a);
  std::string path = scratchPath("layout");
  ASSERT_EQ(0, outWriteOutlineFile(doc, root, path.c_str()));
  std::vector<uint8_t> f = readFileBytes(path);
  // The sections add up to this size. The first starts at 96, after 12 bytes and the 84 of header
  // payload, and each has 8 bytes of code and length before its payload: 104 + 8 + 76 = 188, then
  // 188 + 8 + 25 = 221. The last starts at 685 and has no payload, which gives 693.
  ASSERT_EQ(693u, f.size());
  EXPECT_EQ(84u, le32(f, 8)) << "header payload";
  EXPECT_EQ(1500, le16(f, 96));
  EXPECT_EQ(1530, le16(f, 104));
  EXPECT_EQ(76u, le32(f, 108)) << "summary: 52 + 2 x 4 + 16";
  EXPECT_EQ(1u, le32(f, 112)) << "dimensionCount";
  EXPECT_EQ(2u, le32(f, 112 + 8)) << "memberTotal";
  EXPECT_EQ(1u, le32(f, 112 + 12)) << "storedTotal: D shares a";
  EXPECT_EQ(2u, le32(f, 112 + 16)) << "dataTotal";
  // The larger of the two records, 42 for D against 38 for a.
  EXPECT_EQ(42u, le32(f, 112 + 28)) << "largestRecord, from the second pass";
  EXPECT_EQ(1u, le32(f, 112 + 36)) << "aliasTableCount";
  EXPECT_EQ(1u, le32(f, 172)) << "storedCount of D";
  EXPECT_EQ(2u, le32(f, 176)) << "memberCount of D";
  EXPECT_EQ(1u, le32(f, 180)) << "kind";
  EXPECT_EQ(261u, le32(f, 184)) << "record position of D in this file";
  EXPECT_EQ(1535, le16(f, 188));
  EXPECT_EQ(25u, le32(f, 192));
  EXPECT_EQ(1505, le16(f, 221));
  EXPECT_EQ(6, le16(f, 223));
  // Section header and both records: 32 + 42 + 38 = 112, so the next section starts at 229 + 112 =
  // 341.
  EXPECT_EQ(112u, le32(f, 225));
  // Counted texts hold a 16-bit count that includes the terminator, then the characters:
  // \"Default\" takes 2 + 8 = 10 bytes, and 22 + 10 = 32.
  EXPECT_EQ(32u, le32(f, 229)) << "section header: 22 + counted \"Default\"";
  EXPECT_EQ(1, le16(f, 229 + 16)) << "dimensions";
  EXPECT_EQ(1, le16(f, 229 + 18)) << "alias tables";
  // Record of D at 261.
  EXPECT_EQ(42u, le32(f, 261));
  EXPECT_EQ(1, le16(f, 265)) << "kind dimension";
  EXPECT_EQ(1u, le32(f, 267)) << "children";
  EXPECT_EQ(0u, le32(f, 271)) << "no next sibling";
  EXPECT_EQ(2, le16(f, 275)) << "flags 1: sparse, no dimension type";
  // The count for the name D is 2, one letter and its terminator.
  EXPECT_EQ(2, le16(f, 281));
  EXPECT_EQ('D', f[283]);
  // Record of a at 303.
  EXPECT_EQ(38u, le32(f, 303));
  EXPECT_EQ(2, le16(f, 307));
  EXPECT_EQ(2, le16(f, 317)) << "flags 1: consolidation minus";
  EXPECT_EQ(1510, le16(f, 341));
  EXPECT_EQ(1515, le16(f, 353));
  // Made up of the 8 bytes of the inner end record, a 4-byte count and the 288 bytes it announces,
  // so the section ends at 361 + 300 = 661.
  EXPECT_EQ(300u, le32(f, 357));
  EXPECT_EQ(1950, le16(f, 361)) << "end record inside the time series";
  EXPECT_EQ(288u, le32(f, 369));
  EXPECT_EQ(1520, le16(f, 661));
  EXPECT_EQ(1525, le16(f, 673));
  EXPECT_EQ(1950, le16(f, 685));
  // Writing leaves the offsets in the members themselves: D follows the section header, and a
  // follows D at 261 + 42 = 303.
  EXPECT_EQ(261u, dim->recordPosition);
  EXPECT_EQ(303u, a->recordPosition);
  // The root was never attached to doc in this test, so tree and document are freed one by one.
  outFreeMemberTree(root, 1);
  outFreeOutlineDocument(doc);
  remove(path.c_str());
}

// The low bits of flags 1 mean different things by generation. In generation 2 they describe the
// dimension, with the category in the top four bits (3 gives 0x3000, 11 gives 0xB000); below that
// they hold the consolidation. So 0x0002 is a dimension without a type here, but a minus sign on
// the member in the layout test. An attribute dimension is written like one without a type, its
// category left out, and an unknown consolidation such as 9 falls back to 0x0001.
TEST(OutlineFile, FlagEncodings) {
  struct Row {
    const char *what;
    uint32_t generation, dimensionType, storage, category, consolidation;
    uint16_t flags1;
  } rows[] = {
      {"dense accounts, category 3", 2, OUT_DIM_ACCOUNTS, OUT_STORAGE_DENSE, 3, 1, 0x3005},
      {"sparse time", 2, OUT_DIM_TIME, OUT_STORAGE_SPARSE, 0, 1, 0x0008},
      {"currency partition", 2, OUT_DIM_CURRENCY_PARTITION, OUT_STORAGE_SPARSE, 11, 1, 0xB040},
      {"attribute dimension", 2, OUT_DIM_ATTRIBUTE, OUT_STORAGE_SPARSE, 12, 1, 0x0002},
      {"member excluded", 3, OUT_DIM_NONE, OUT_STORAGE_SPARSE, 0, OUT_CONS_IGNORE, 0x0020},
      {"member percent", 4, OUT_DIM_NONE, OUT_STORAGE_SPARSE, 0, OUT_CONS_PERCENT, 0x0010},
      {"member out of range", 3, OUT_DIM_NONE, OUT_STORAGE_SPARSE, 0, 9, 0x0001},
  };
  for (const Row &r : rows) {
    // A zeroed member on the stack is enough, as the encoder gets everything it needs from the
    // fields set below; nothing is allocated, so nothing is freed.
    OutlineMember m = {};
    m.generation = r.generation;
    m.dimensionType = r.dimensionType;
    m.storage = r.storage;
    m.category = r.category;
    m.consolidation = r.consolidation;
    EXPECT_EQ(r.flags1, outEncodeMemberFlags1(&m)) << r.what;
  }
}

TEST(OutlineFile, RecordLargerThanTheBufferSetsLargestRecord) {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *root = outNewMember(1), *dim = outNewMember(0), *big = outNewMember(0);
  dim->name = outStrDup("D");
  big->name = outStrDup("big");
  big->formula = outStrDup(std::string(5000, 'x').c_str());
  outAddFirstChild(root, dim);
  outAddFirstChild(dim, big);
  doc->root = root;
  std::string path = scratchPath("big");
  ASSERT_EQ(0, outWriteOutlineFile(doc, root, path.c_str()));
  uint32_t size = outMemberRecordSize(doc, big);
  // Against the 38-byte record of a in the layout test, the name \"big\" adds 2 bytes and the
  // formula 5,001 with its terminator: 38 + 2 + 5,001 = 5,041.
  EXPECT_EQ(5041u, size);
  std::vector<uint8_t> f = readFileBytes(path);
  EXPECT_EQ(size, le32(f, 112 + 28));
  ReadBack back(path);
  ASSERT_EQ(0, back.status);
  EXPECT_EQ(5000u, strlen(back.doc->root->firstChild->firstChild->formula));
  big->formula[0] = 0;
  outSetText(&big->formula, std::string(70000, 'y').c_str());
  EXPECT_EQ(OUT_ERR_WRITE_DATA, outWriteOutlineFile(doc, root, path.c_str()))
      << "a text of 64 KB or more cannot be counted in 16 bits";
  freeGenerated(doc);
  remove(path.c_str());
}

// With prefix or suffix naming, an attribute leaf whose value gives no name keeps the full
// name its file stored; saving writes that name back as it is, never with a second prefix.
TEST(OutlineFile, AttributeNamesTheReaderKeepsAreWrittenBackUnchanged) {
  struct Row {
    const char *what;
    uint16_t type;
    double number;
    uint32_t other;  // boolean byte or date
    const char *trueName;
    uint16_t dateOrder;
    const char *nameRead;
  } rows[] = {
      {"boolean byte 2", OUT_ATTR_BOOLEAN, 0, 2, "Yes", 0, "Flag_Odd"},
      {"true without a true name", OUT_ATTR_BOOLEAN, 0, 1, 0, 0, "Flag_Odd"},
      {"NaN", OUT_ATTR_NUMERIC, NAN, 0, "Yes", 0, "Flag_Odd"},
      {"infinity", OUT_ATTR_NUMERIC, INFINITY, 0, "Yes", 0, "Flag_Odd"},
      {"a number of over 80 characters", OUT_ATTR_NUMERIC, 1e300, 0, "Yes", 0, "Flag_Odd"},
      {"a date order above 1", OUT_ATTR_DATE, 0, 86400u * 10000, "Yes", 2, "Flag_Odd"},
      {"a value that names the leaf", OUT_ATTR_BOOLEAN, 0, 1, "Yes", 0, "Yes"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    OutlineDocument *doc = outNewOutlineDocument();
    doc->attributeSettings.nameSource = 1;
    doc->attributeSettings.dateOrder = r.dateOrder;
    outSetText(&doc->trueName, r.trueName);
    outSetText(&doc->falseName, "No");
    OutlineMember *root = outNewMember(1), *dim = outNewMember(0), *leaf = outNewMember(0);
    root->name = outStrDup("db");
    dim->name = outStrDup("Flag");
    leaf->name = outStrDup("Flag_Odd");  // as a file written elsewhere stores it
    for (OutlineMember *m : {dim, leaf}) {
      m->attributeRole = OUT_ROLE_ATTRIBUTE;
      m->dimensionType = OUT_DIM_ATTRIBUTE;
      m->attributeType = r.type;
    }
    AttributeValue *v = (AttributeValue *)outAlloc(sizeof(AttributeValue));
    v->type = r.type;
    // Only the field that matches the type is set; the row's other value columns are ignored.
    if (r.type == OUT_ATTR_BOOLEAN) v->v.boolean = (uint8_t)r.other;
    if (r.type == OUT_ATTR_NUMERIC) v->v.numeric = r.number;
    if (r.type == OUT_ATTR_DATE) v->v.date = r.other;
    leaf->attributeValue = v;
    outAddFirstChild(root, dim);
    outAddFirstChild(dim, leaf);
    doc->root = root;
    std::string first = scratchPath("names-1"), second = scratchPath("names-2"), third = scratchPath("names-3");
    ASSERT_EQ(0, outWriteOutlineFile(doc, root, first.c_str()));
    ReadBack once(first);
    ASSERT_EQ(0, once.status);
    // Row by row, the reader either keeps the stored Flag_Odd or, when the value does yield a name
    // as in the last row, replaces it with Yes.
    EXPECT_STREQ(r.nameRead, once.doc->root->firstChild->firstChild->name);
    ASSERT_EQ(0, outWriteOutlineFile(once.doc, once.doc->root, second.c_str()));
    ReadBack twice(second);
    ASSERT_EQ(0, twice.status);
    EXPECT_STREQ(r.nameRead, twice.doc->root->firstChild->firstChild->name);
    ASSERT_EQ(0, outWriteOutlineFile(twice.doc, twice.doc->root, third.c_str()));
    // The first file is left out of the comparison because its leaf name was put in by hand and
    // the reader may replace it. From the second file on the name has settled, so another read and
    // write must change nothing.
    EXPECT_TRUE(readFileBytes(second) == readFileBytes(third));
    freeGenerated(doc);
    for (const std::string &p : {first, second, third}) remove(p.c_str());
  }
}

TEST(OutlineFile, EmptyFileIsANewOutlineAndMissingFileCannotBeOpened) {
  std::string path = scratchPath("empty");
  ASSERT_TRUE(writeFileBytes(path, {}));
  OutlineDocument *doc = 0;
  // A junk pointer to start with, so that the null checked below must have been stored by the
  // reader.
  OutlineMember *root = (OutlineMember *)1;
  EXPECT_EQ(0, outReadOutlineFile(&doc, path.c_str(), &root, 0, 0, 0, 1));
  EXPECT_EQ(nullptr, root);
  ASSERT_NE(nullptr, doc);
  outFreeOutlineDocument(doc);
  remove(path.c_str());
  EXPECT_EQ(OUT_ERR_OPEN, outReadOutlineFile(&doc, "no-such-dir/none.otl", &root, 0, 0, 0, 1));
  // doc still held the address of the freed document before this call, so the null shows that the
  // reader resets its output when the file cannot be opened.
  EXPECT_EQ(nullptr, doc);
  // The file is already removed, yet the error is the one for a missing root pointer: the
  // arguments are checked before the file is opened.
  EXPECT_EQ(OUT_ERR_NO_OUTPUT, outReadOutlineFile(&doc, path.c_str(), 0, 0, 0, 0, 1));
}

TEST(OutlineFile, AliasNameBlockHoldsTheTableNamesBackToBack) {
  GenOptions opt;
  opt.aliasTables = 3;
  opt.doubleByte = false;
  OutlineDocument *doc = generateOutline(opt);
  std::string path = scratchPath("names");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  OutlineDocument *back = 0;
  OutlineMember *root = 0;
  // The 9 is a value the reader has to overwrite for the comparison with caseSensitive to hold.
  uint32_t tables = 0, caseFlag = 9;
  char *block = 0;
  ASSERT_EQ(0, outReadOutlineFile(&back, path.c_str(), &root, &caseFlag, &tables, &block, 0));
  EXPECT_EQ(3u, tables);
  EXPECT_EQ(doc->caseSensitive, caseFlag);
  ASSERT_NE(nullptr, block);
  // The length is given outright because the block contains terminators. The 10 is 8 bytes for
  // \"Default\" with its terminator plus one terminator for each of the other two names.
  std::string joined(block, strlen(doc->aliasTables.names[1]) + strlen(doc->aliasTables.names[2]) + 10);
  EXPECT_EQ(std::string("Default\0", 8) + doc->aliasTables.names[1] + '\0' + doc->aliasTables.names[2] + '\0',
            joined);
  EXPECT_EQ(nullptr, back->changeHead) << "change log not asked for";
  outFreeAliasNameBlock(block);
  // This test calls the reader directly, so it must attach the root itself before the document is
  // freed with its members.
  back->root = root;
  freeGenerated(back);
  freeGenerated(doc);
  remove(path.c_str());
}

}  // namespace

namespace {

// A document with one dimension "D" and a chain of `depth` generations below the root.
OutlineDocument *chainOutline(uint32_t depth) {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *root = outNewMember(1);
  root->name = outStrDup("db");
  doc->root = root;
  OutlineMember *parent = root;
  // The root counts as generation 1, so a depth of 3 gives db, D and g3, two members below the
  // root.
  for (uint32_t g = 2; g <= depth; g++) {
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(g == 2 ? "D" : ("g" + std::to_string(g)).c_str());
    outAddFirstChild(parent, m);
    parent = m;
  }
  return doc;
}

// Seeds for the reader's fuzz target near its limits: nesting around the deepest generation
// read, texts near 64 KB, and counts near 65,535 (what the file says, not always what it holds).
TEST(OutlineFile, WritesLimitSeedsWhenAsked) {
  const char *dir = getenv("OUTLINE_WRITE_CORPUS");
  if (!dir) GTEST_SKIP() << "set OUTLINE_WRITE_CORPUS to a folder to refresh the fuzz corpus";
  auto path = [dir](const std::string &name) { return std::string(dir) + "/" + name + ".otl"; };
  for (uint32_t depth : {998u, 999u, 1000u, 1001u}) {
    OutlineDocument *doc = chainOutline(depth);
    ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path("depth-" + std::to_string(depth)).c_str()));
    freeGenerated(doc);
  }
  OutlineDocument *doc = chainOutline(3);
  OutlineMember *m = doc->root->firstChild->firstChild;
  // With its terminator the text counts 65,535, the largest value a 16-bit count can hold.
  std::string longest(0xFFFE, 'x');
  m->formula = outStrDup(longest.c_str());
  doc->root->comment = outStrDup(longest.c_str());
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path("text-65534").c_str()));
  free(m->formula);
  // The pointer is cleared as well as freed, so that the next write does not read the old text and
  // freeGenerated does not free it twice.
  m->formula = 0;
  free(doc->root->comment);
  doc->root->comment = 0;
  // Keeping the address of the last link lets each append start at the end of the list; starting
  // from the head each time could mean walking up to 65,534 entries.
  NameEntry **tail = &m->udaList;
  for (uint32_t i = 0; i < 0xFFFF; i++) {
    NameEntry *e;
    ASSERT_EQ(OUT_OK, outAppendNameEntry(tail, "", &e));
    tail = &e->next;
  }
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path("udas-65535").c_str()));
  freeGenerated(doc);
  // Counts that promise more than the file holds: children, dimensions and change records.
  doc = chainOutline(3);
  std::string small = path("counts-source");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, small.c_str()));
  std::vector<uint8_t> bytes = readFileBytes(small);
  remove(small.c_str());
  // Taken now because the members, and their record positions with them, are gone once the
  // document is freed below.
  uint32_t dimRecord = doc->root->firstChild->recordPosition;
  size_t header = 0;
  // Steps from section to section: 16-bit code at the start, 32-bit payload length at offset 4,
  // payload from offset 8. In the layout test this leads from 104 to 188 and then 221. A header
  // still at 0 afterwards means the member section was not found.
  for (size_t at = 96; at + 8 <= bytes.size(); at += 8 + le32(bytes, at + 4))
    if (le16(bytes, at) == OUT_OP_MEMBERS) header = at + 8;
  ASSERT_NE(0u, header);
  freeGenerated(doc);
  for (uint32_t count : {0xFFFEu, 0xFFFFu, 0x10000u}) {
    std::vector<uint8_t> b = bytes;
    // The count of children is a 32-bit field at offset 6 of the record. Its top byte is left
    // alone, as it is already 0 and the largest count here, 0x10000, needs only three bytes.
    b[dimRecord + 6] = (uint8_t)count;
    b[dimRecord + 7] = (uint8_t)(count >> 8);
    b[dimRecord + 8] = (uint8_t)(count >> 16);
    ASSERT_TRUE(writeFileBytes(path("children-" + std::to_string(count)), b));
    // The count of dimensions has just 16 bits, so 0x10000 cannot be put there.
    if (count > 0xFFFF) continue;
    // Starts again from the unpatched bytes, so each seed file has exactly one false count.
    b = bytes;
    b[header + 16] = (uint8_t)count;
    b[header + 17] = (uint8_t)(count >> 8);
    ASSERT_TRUE(writeFileBytes(path("dimensions-" + std::to_string(count)), b));
  }
}

}  // namespace

namespace {

// One member of the accounts dimension with the fields that flags 2 and 3 carry, and the two
// words worked out by hand from the bit tables of the file format.
struct FlagRow {
  const char *what;
  uint32_t shareOption, twoPass, hybridAnalysis, expenseReporting, timeBalance, skip, conversion;
  uint16_t flags2, flags3;
};

// Each value of a field has its own bit, and a word is the sum of them. In flags 3, time balance
// last is 0x04 and skip missing 0x10, together 0x14; conversion 2 with expense reporting is 0x0200
// + 0x0001. In flags 2 the share options step over 0x08, which belongs to two-pass, so option 3 is
// 0x04 and option 4 is 0x10.
const FlagRow kFlagRows[] = {
    {"store", 0, 0, 0, 0, 0, 0, 0, 0x0000, 0x0000},
    {"never share", 1, 0, 0, 0, 0, 0, 0, 0x0001, 0x0000},
    {"label only", 2, 0, 0, 0, 0, 0, 0, 0x0002, 0x0000},
    {"shared member", 3, 0, 0, 0, 0, 0, 0, 0x0004, 0x0000},
    {"dynamic calc and store", 4, 0, 0, 0, 0, 0, 0, 0x0010, 0x0000},
    {"dynamic calc", 5, 0, 0, 0, 0, 0, 0, 0x0020, 0x0000},
    {"two-pass", 0, 1, 0, 0, 0, 0, 0, 0x0008, 0x0000},
    {"hybrid analysis, label only", 2, 0, 1, 0, 0, 0, 0, 0x0042, 0x0000},
    {"expense reporting", 0, 0, 0, 1, 0, 0, 0, 0x0000, 0x0001},
    {"time balance first", 0, 0, 0, 0, 1, 0, 0, 0x0000, 0x0002},
    {"time balance last, skip missing", 0, 0, 0, 0, 2, 1, 0, 0x0000, 0x0014},
    {"time balance average, skip zeros", 0, 0, 0, 0, 3, 2, 0, 0x0000, 0x0028},
    {"time balance first, skip both", 0, 0, 0, 0, 1, 3, 0, 0x0000, 0x0042},
    {"skip without time balance", 0, 0, 0, 0, 0, 0, 0, 0x0000, 0x0000},
    {"conversion 1", 0, 0, 0, 0, 0, 0, 1, 0x0000, 0x0100},
    {"conversion 2, expense, two-pass", 0, 1, 0, 1, 0, 0, 2, 0x0008, 0x0201},
};

// Accounts dimension with one leaf per row (flag fields set when `set`), and a plain dimension
// whose member carries time balance settings that its flags 3 must not show.
OutlineDocument *flagOutline(bool set) {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *root = outNewMember(1), *accounts = outNewMember(0), *other = outNewMember(0);
  root->name = outStrDup("db");
  accounts->name = outStrDup("Accounts");
  accounts->dimensionType = OUT_DIM_ACCOUNTS;
  other->name = outStrDup("Other");
  outAddFirstChild(root, accounts);
  outInsertAfter(accounts, other);
  // Appending after the last leaf keeps the leaves in table order, which the tests rely on when
  // they pair the i-th leaf with row i. Adding each as first child would reverse them.
  OutlineMember *last = 0;
  for (const FlagRow &r : kFlagRows) {
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(r.what);
    // With set false the fields keep their defaults, so the flag words in the file come only from
    // what the test patches in.
    if (set) {
      m->shareOption = r.shareOption;
      m->twoPass = r.twoPass;
      m->hybridAnalysis = r.hybridAnalysis;
      m->expenseReporting = r.expenseReporting;
      m->timeBalance = r.timeBalance;
      m->skip = r.skip;
    }
    m->currencyConversion = r.conversion;  // decides whether the record holds a currency name
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(accounts, m);
    last = m;
  }
  OutlineMember *plain = outNewMember(0);
  plain->name = outStrDup("plain");
  plain->timeBalance = 2;
  plain->skip = 1;
  plain->expenseReporting = 1;
  outAddFirstChild(other, plain);
  doc->root = root;
  return doc;
}

// Flags 2 and 3 are written and read by the bit tables of the format, checked against words
// made by hand: a swap made alike in reader and writer would pass a round trip, not this.
TEST(OutlineFile, FlagWordsFollowTheBitTables) {
  OutlineDocument *doc = flagOutline(true);
  OutlineMember *accounts = doc->root->firstChild;
  accounts->hybridDimension = 1;
  accounts->hasHybridMembers = 1;
  std::string path = scratchPath("flag-words");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  std::vector<uint8_t> f = readFileBytes(path);
  // Flags 2 lies at offset 16 of a record and flags 3 at 18, both little-endian.
  EXPECT_EQ(0x0080, le16(f, accounts->recordPosition + 16)) << "hybrid dimension";
  size_t i = 0;
  for (OutlineMember *m = accounts->firstChild; m; m = m->nextSibling, i++) {
    EXPECT_EQ(kFlagRows[i].flags2, le16(f, m->recordPosition + 16)) << kFlagRows[i].what;
    EXPECT_EQ(kFlagRows[i].flags3, le16(f, m->recordPosition + 18)) << kFlagRows[i].what;
  }
  OutlineMember *plain = accounts->nextSibling->firstChild;
  EXPECT_EQ(0, le16(f, plain->recordPosition + 18)) << "flags 3 only in the accounts dimension";
  freeGenerated(doc);

  // The words made by hand, put into the records of plain members, read back as the fields.
  doc = flagOutline(false);
  // Writing again is needed even though the path is the same: it gives the new members their
  // record positions and replaces the bytes to be patched.
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  f = readFileBytes(path);
  i = 0;
  for (OutlineMember *m = doc->root->firstChild->firstChild; m; m = m->nextSibling, i++) {
    uint32_t at = m->recordPosition;
    f[at + 16] = (uint8_t)kFlagRows[i].flags2;
    f[at + 17] = (uint8_t)(kFlagRows[i].flags2 >> 8);
    f[at + 18] = (uint8_t)kFlagRows[i].flags3;
    f[at + 19] = (uint8_t)(kFlagRows[i].flags3 >> 8);
  }
  uint32_t dimAt = doc->root->firstChild->recordPosition;
  f[dimAt + 16] = 0x80;
  freeGenerated(doc);
  ASSERT_TRUE(writeFileBytes(path, f));
  ReadBack back(path);
  ASSERT_EQ(0, back.status);
  EXPECT_EQ(1u, back.doc->root->firstChild->hybridDimension);
  i = 0;
  for (OutlineMember *m = back.doc->root->firstChild->firstChild; m; m = m->nextSibling, i++) {
    const FlagRow &r = kFlagRows[i];
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.shareOption, m->shareOption);
    EXPECT_EQ(r.twoPass, m->twoPass);
    EXPECT_EQ(r.hybridAnalysis, m->hybridAnalysis);
    EXPECT_EQ(r.expenseReporting, m->expenseReporting);
    EXPECT_EQ(r.timeBalance, m->timeBalance);
    EXPECT_EQ(r.skip, m->skip);
    EXPECT_EQ(r.conversion, m->currencyConversion);
  }
  // Comparing end positions makes sure that every row was met by a leaf; a list cut short by the
  // reader would otherwise pass the loop unnoticed.
  EXPECT_EQ(kFlagRows + sizeof kFlagRows / sizeof *kFlagRows, kFlagRows + i);
  remove(path.c_str());
}

}  // namespace

namespace {

// The writer's output pinned to what it wrote before its sections were streamed through its
// buffer: comments and second texts of several megabytes (several buffers) on an outline
// built here, the same in every build.
TEST(OutlineFile, WriterKeepsItsBytesForLongTexts) {
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  outSetText(&doc->root->name, "Outline");
  for (int d = 0; d < 4; d++) {
    OutlineMember *dim = addTestMember(doc->root, ("Dim" + std::to_string(d)).c_str());
    for (int g = 0; g < 10; g++) {
      OutlineMember *group = addTestMember(dim, ("G" + std::to_string(d) + "_" + std::to_string(g)).c_str());
      for (int l = 0; l < 50; l++) {
        std::string name = "L" + std::to_string(d) + "_" + std::to_string(g) + "_" + std::to_string(l);
        OutlineMember *leaf = addTestMember(group, name.c_str());
        outSetMemberAlias(leaf, 0, ("alias " + name).c_str());
      }
    }
  }
  uint32_t i = 0;
  size_t textBytes = 0;
  for (OutlineMember *m = doc->root->firstChild; m; m = outWalkSubtree(m, doc->root), i++) {
    // Lengths run from 200 to 1,999 and letters repeat every 26 members, so neighbours differ and
    // misplaced text changes the hash. Member 49, for example, gets 200 + 1,813 % 1,800 = 213
    // times the letter x.
    std::string text(200 + (i * 37) % 1800, (char)('a' + i % 26));
    textBytes += 2 * text.size();
    outSetText(&m->comment, text.c_str());
    // The added mark makes the second text differ from the comment, so swapping the two would
    // show.
    outSetText(&m->secondText, (text + "!").c_str());
  }
  ASSERT_GT(textBytes, (size_t)(4 << 20));
  std::string path = scratchPath("long-texts.otl");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  std::vector<uint8_t> bytes = readFileBytes(path);
  // Size and hash hold for exactly this outline: a change to the names, the text formula or the
  // file format changes what they must be. The size on its own tells a change of length from a
  // change of content.
  EXPECT_EQ(4673849u, bytes.size());
  EXPECT_EQ(436515651318924743ull, bytesHash(bytes));
  freeGenerated(doc);
  remove(path.c_str());
}

// Records of a member section of several buffers: those whose subtrees end buffers later
// (chains 200 generations deep, a parent of thousands of children) get their counts of
// children and next siblings' positions wherever their bytes went; sizes agree with
// outMemberRecordSize and each record starts where the one before it ends.
TEST(OutlineFile, RecordsSpanningBuffersGetTheirLinksFilledIn) {
  GenOptions opt;
  opt.seed = 11;
  opt.members = 40000;
  opt.aliasTables = 3;
  opt.wideChildren = 6000;
  opt.deepMembers = 3000;
  OutlineDocument *doc = generateOutline(opt);
  std::string path = scratchPath("large-members.otl"), again = scratchPath("large-members-again.otl");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  std::vector<uint8_t> bytes = readFileBytes(path);
  ASSERT_GT(bytes.size(), (size_t)(3 << 20));
  // Faults are tallied by kind and checked once after the walk, so one mistake does not print a
  // message for each of thousands of records.
  uint32_t badSize = 0, badChildren = 0, badNext = 0, gaps = 0;
  OutlineMember *previous = 0;
  for (OutlineMember *m = doc->root->firstChild; m; m = outWalkSubtree(m, doc->root)) {
    const uint32_t at = m->recordPosition;
    if (outMemberRecordSize(doc, m) != le32(bytes, at)) badSize++;
    if (outCountDirectChildren(m) != le32(bytes, at + 6)) badChildren++;
    // Offset 10 holds the file position of the next sibling, or 0 for the last child. That
    // position depends on the size of the whole subtree in between.
    if ((m->nextSibling ? m->nextSibling->recordPosition : 0) != le32(bytes, at + 10)) badNext++;
    // Records lie in the order of the walk, so each must begin at the previous position plus the
    // previous size, as 261 + 42 = 303 in the layout test.
    if (previous && previous->recordPosition + le32(bytes, previous->recordPosition) != at) gaps++;
    previous = m;
  }
  EXPECT_EQ(0u, badSize);
  EXPECT_EQ(0u, badChildren);
  EXPECT_EQ(0u, badNext);
  EXPECT_EQ(0u, gaps);
  ReadBack back(path);
  ASSERT_EQ(0, back.status);
  ASSERT_EQ(0, outWriteOutlineFile(back.doc, back.doc->root, again.c_str()));
  EXPECT_TRUE(bytes == readFileBytes(again));
  freeGenerated(doc);
  remove(path.c_str());
  remove(again.c_str());
}

}  // namespace
