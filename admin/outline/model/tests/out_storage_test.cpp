// The storage recommendation: stored members, formula weights, scores worked out by hand and
// the kept list.
#include <gtest/gtest.h>
#include <math.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "out_testgen.h"
#include "out_storage.h"

namespace {

// A root with dimensions built child by child; freed with the document.
struct Outline {
  // Initialized before the constructor body runs, so the root can be attached there.
  OutlineDocument *doc = outNewOutlineDocument();
  Outline() {
    doc->root = outNewMember(1);
    doc->root->name = outStrDup("Outline");
  }
  ~Outline() {
    // The members go first, because freeing them needs the number of alias tables from the
    // document. The root is then cleared so that freeing the document does not meet the tree
    // again.
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
  OutlineMember *add(OutlineMember *parent, const char *name) {
    // The generation follows from the parent: the root has 1, a dimension 2 and its leaves 3.
    OutlineMember *m = outNewMember(parent->generation + 1);
    m->name = outStrDup(name);
    linkLastChild(parent, m);
    return m;
  }
  // A dimension with leaves named after it.
  OutlineMember *dimension(const char *name, int leaves) {
    // Leaves are called A0, A1 and so on. With two or more plain leaves the dimension counts
    // leaves + 1 stored members, and with none it counts 1.
    OutlineMember *d = add(doc->root, name);
    for (int i = 0; i < leaves; ++i) add(d, (std::string(name) + std::to_string(i)).c_str());
    return d;
  }
  OutlineMember *root() { return doc->root; }
};

struct Result {
  // Starts at a value other than success, so a recommendation that never ran is not taken for a
  // good one.
  int status = -1;
  uint32_t count = 0;
  StorageConfig *list = nullptr;
  // The result owns its list, so the pointers from nodes() are good only while it lives.
  ~Result() { outFreeStorageConfigs(list); }
  std::vector<const StorageConfig *> nodes() const {
    std::vector<const StorageConfig *> out;
    for (const StorageConfig *c = list; c; c = c->next) out.push_back(c);
    return out;
  }
};

void recommend(OutlineMember *root, Result &r, const StorageWeights &w = outDefaultStorageWeights()) {
  // The list pointer is overwritten without freeing what it held, so every recommendation needs a
  // fresh Result.
  r.status = outRecommendStorageWith(root, w, &r.count, &r.list);
}

// "DDS" style text of a configuration's storage.
std::string pattern(const StorageConfig *c, uint32_t n) {
  // One letter for each dimension in outline order. The entries carry no length of their own, so n
  // must be the count returned with the list.
  std::string s;
  for (uint32_t i = 0; i < n; ++i) s += c->entries[i].storage == OUT_STORAGE_DENSE ? 'D' : 'S';
  return s;
}

struct Expected {
  const char *pattern;
  // sparseProduct multiplies the stored members of the sparse dimensions, and blockBytes is 8
  // times the product for the dense ones. With 3 dense and 10 sparse members that is 10 and 24.
  double score, sparseProduct, blockBytes;
};

void expectList(const Result &r, std::initializer_list<Expected> expected) {
  std::vector<const StorageConfig *> nodes = r.nodes();
  // A wrong length ends this helper before the loop can index past the nodes, but the calling test
  // goes on.
  ASSERT_EQ(expected.size(), nodes.size());
  size_t i = 0;
  for (const Expected &e : expected) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e.pattern, pattern(nodes[i], r.count));
    // Scores may contain thirds and get a tolerance. Products and byte counts are whole numbers
    // and must match exactly.
    EXPECT_NEAR(e.score, nodes[i]->score, 1e-9);
    EXPECT_EQ(e.sparseProduct, nodes[i]->sparseProduct);
    EXPECT_EQ(e.blockBytes, nodes[i]->blockBytes);
    ++i;
  }
}

}  // namespace

TEST(OutlineStorage, StoredMembers) {
  struct Case {
    const char *what;
    uint8_t share;
    std::vector<uint8_t> children;  // consolidation of each child
    bool formula;
    int stored;
  } cases[] = {
      {"leaf", OUT_SHARE_STORE, {}, false, 1},
      {"dynamic-store leaf", OUT_SHARE_DYNAMIC_STORE, {}, false, 1},
      {"label only", OUT_SHARE_LABEL_ONLY, {OUT_CONS_ADD, OUT_CONS_ADD}, false, 0},
      {"label only leaf", OUT_SHARE_LABEL_ONLY, {}, false, 0},
      {"shared", OUT_SHARE_SHARED, {}, false, 0},
      {"dynamic calc", OUT_SHARE_DYNAMIC, {}, true, 0},
      {"never share over one child", OUT_SHARE_NEVER, {OUT_CONS_ADD}, false, 1},
      {"implied share: one + child", OUT_SHARE_STORE, {OUT_CONS_ADD}, false, 0},
      {"implied share: one + among ~", OUT_SHARE_DYNAMIC_STORE, {OUT_CONS_IGNORE, OUT_CONS_ADD, OUT_CONS_IGNORE}, false, 0},
      {"children all ~", OUT_SHARE_STORE, {OUT_CONS_IGNORE, OUT_CONS_IGNORE}, false, 1},
      {"one - child", OUT_SHARE_STORE, {OUT_CONS_SUBTRACT}, false, 1},
      {"two + children", OUT_SHARE_STORE, {OUT_CONS_ADD, OUT_CONS_ADD}, false, 1},
      {"one + child and a formula", OUT_SHARE_STORE, {OUT_CONS_ADD}, true, 1},
  };
  // A parent is left out as an implied share when exactly one child consolidates into it and does
  // so with +. Children marked ~ do not count, while a - child, a second + child, a formula or the
  // never-share option keeps the parent stored.
  for (const Case &c : cases) {
    Outline o;
    OutlineMember *m = o.add(o.root(), "M");
    m->shareOption = c.share;
    if (c.formula) m->formula = outStrDup("A+B");
    for (uint8_t cons : c.children) o.add(m, "c")->consolidation = cons;
    EXPECT_EQ(c.stored, outIsStoredMember(m)) << c.what;
  }
}

TEST(OutlineStorage, StoredCountAndFormulaWeightOfADimension) {
  Outline o;
  OutlineMember *d = o.dimension("D", 0);
  OutlineMember *q1 = o.add(d, "Q1");  // implied share of Jan: not stored
  o.add(q1, "Jan")->formula = outStrDup("A + B");
  OutlineMember *q2 = o.add(d, "Q2");
  o.add(q2, "Apr");
  o.add(q2, "May")->shareOption = OUT_SHARE_SHARED;
  o.add(d, "Var")->shareOption = OUT_SHARE_DYNAMIC;
  d->formula = outStrDup("\"x-y\"-z;");
  // D, Jan, Q2 and Apr: Q2's children are + and + (shared May still consolidates).
  EXPECT_EQ(4u, outCountStoredMembers(d));
  // The walk starts at Q1, so the formula of D itself stays out. The 1 is the single operator in
  // Jan's formula, found one level further down.
  EXPECT_EQ(1u, outFormulaWeight(d->firstChild));
  EXPECT_EQ(0u, outFormulaWeight(nullptr));
}

TEST(OutlineStorage, BlockSizeBands) {
  const StorageWeights w = outDefaultStorageWeights();
  // The cases stand on both sides of each limit, because the limits differ in kind: 100 and 200
  // still belong to the lower band, while 32000 and 64000 already belong to the next. The gain
  // peaks at 4 between 201 and 31999 bytes and falls away on both sides.
  struct Case {
    double bytes, gain;
  } cases[] = {
      {0, -25},          {8, -25},          {49.9, -25},      {50, 0},          {51, 1},
      {100, 1},          {101, 2},          {200, 2},         {201, 4},         {31999, 4},
      {32000, 2},        {63999, 2},        {64000, 1},       {127999, 1},      {128000, 0},
      {256000, 0},       {256001, -2},      {512000, -2},     {512001, -4},     {1024000, -4},
      {1024001, -25},    {10000000, -25},   {10000001, -500}, {2147483647, -500}, {2147483648.0, -1000},
  };
  for (const Case &c : cases) EXPECT_EQ(c.gain, outStorageBlockSizeGain(c.bytes, w)) << c.bytes;
}

TEST(OutlineStorage, OneDimensionPrefersDense) {
  Outline o;
  o.dimension("A", 2);  // A and both leaves stored: 3
  Result r;
  recommend(o.root(), r);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(1u, r.count);
  // Dense: 1000, 24 bytes worst; only the best of one dimension's two is kept.
  expectList(r, {{"D", 975, 1, 24}});
}

TEST(OutlineStorage, TwoDimensionsByHand) {
  Outline o;
  o.dimension("A", 2)->dimensionType = OUT_DIM_TIME;  // 3 stored
  o.dimension("B", 9)->category = 5;                  // 10 stored
  Result r;
  recommend(o.root(), r);
  ASSERT_EQ(2u, r.count);
  // Stored counts are 3 and 10. Both dense give 3 x 10 x 8 = 240 bytes and a gain of 4; with only
  // B dense the block has 80 bytes and gains 1. Two dimensions have four combinations, and twice
  // two are kept, so the full ranking is visible.
  expectList(r, {
                    {"DD", 8 + 4, 1, 240},           // time dense, best block
                    {"SD", 1, 3, 80},                // fair block
                    {"DS", 8 + 0.5 - 25, 10, 24},    // sparse category 5 adds 1/2
                    {"SS", 0.5 - 25, 30, 8},
                });
}

TEST(OutlineStorage, ThreeDimensionsByHandWithAttributeAndFormulas) {
  Outline o;
  OutlineMember *a = o.dimension("A", 3);  // 4 stored, formula weight 4
  a->dimensionType = OUT_DIM_ACCOUNTS;
  a->firstChild->formula = outStrDup("a+b-c*d/e");
  o.dimension("B", 2)->dimensionType = OUT_DIM_COUNTRY;  // 3 stored
  OutlineMember *c = o.dimension("C", 2);                 // 3 stored, no part of the sparse product
  c->attributeRole = OUT_ROLE_ATTRIBUTE;
  c->dimensionType = OUT_DIM_ATTRIBUTE;
  c->category = OUT_CATEGORY_ATTRIBUTE;
  Result r;
  recommend(o.root(), r);
  ASSERT_EQ(3u, r.count);
  const double third = 2.0 / 3;
  // A dense: accounts good 4 + formulas 1 x 8; sparse: 1 x -8. B and C sparse: 2/3 each.
  // The attribute dimension C shows sparse in every configuration; equal scores keep
  // combination order (DSD before DDS as combinations 2 and 4).
  expectList(r, {
                    {"DDS", 12 + 4, 1, 288},
                    {"DSS", 12 + third + 1, 3, 96},
                    {"DDS", 12 + third + 1, 1, 96},
                    {"SDS", -8 + 1, 4, 72},
                    {"DSS", 12 + 2 * third - 25, 3, 32},
                    {"SSS", -8 + 2 * third - 25, 12, 8},
                });
}

TEST(OutlineStorage, AssociatedDimensionsAreAlwaysSparse) {
  Outline o;
  o.dimension("A", 2);
  o.dimension("B", 2)->associationCount = 1;
  Result r;
  recommend(o.root(), r);
  // The rule has to hold in every configuration kept, not just in the best one.
  for (const StorageConfig *c : r.nodes()) EXPECT_EQ(OUT_STORAGE_SPARSE, c->entries[1].storage);
}

TEST(OutlineStorage, DimensionWithNothingStoredGivesAnEmptyBlock) {
  Outline o;
  OutlineMember *d = o.dimension("D", 2);
  d->shareOption = OUT_SHARE_LABEL_ONLY;
  d->firstChild->shareOption = OUT_SHARE_DYNAMIC;
  d->firstChild->nextSibling->shareOption = OUT_SHARE_LABEL_ONLY;
  ASSERT_EQ(0u, outCountStoredMembers(d));
  Result r;
  recommend(o.root(), r);
  // No stored members make the block 0 bytes, which falls in the lowest band and costs 25.
  expectList(r, {{"D", 1000 - 25, 1, 0}});

  // With formulas the weight is taken against one member, dense and sparse alike.
  d->firstChild->formula = outStrDup("x+y");
  Result f;
  recommend(o.root(), f);
  expectList(f, {{"D", 1000 + 8 - 25, 1, 0}});
  o.dimension("E", 0);  // a second dimension so that the sparse side is kept too
  Result g;
  recommend(o.root(), g);
  std::vector<const StorageConfig *> nodes = g.nodes();
  ASSERT_EQ(4u, nodes.size());
  // The all-sparse combination is the worst of the four: 8 points off for the formula and 25 for
  // its 8-byte block make -33.
  EXPECT_EQ("SS", pattern(nodes[3], 2));
  EXPECT_NEAR(-8 - 25, nodes[3]->score, 1e-9);
}

TEST(OutlineStorage, KeepsTheBestTwiceNInCombinationOrderOnTies) {
  Outline o;
  for (const char *name : {"A", "B", "C", "D"}) o.dimension(name, 0);  // every score -25
  Result r;
  recommend(o.root(), r);
  std::vector<const StorageConfig *> nodes = r.nodes();
  ASSERT_EQ(8u, nodes.size());
  // The first dimension changes fastest, as if it were the lowest bit of the combination number
  // with S as 1. Of the 16 equal combinations, numbers 0 to 7 stay, so D is dense in each of them.
  const char *order[] = {"DDDD", "SDDD", "DSDD", "SSDD", "DDSD", "SDSD", "DSSD", "SSSD"};
  for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(order[i], pattern(nodes[i], 4)) << i;
}

TEST(OutlineStorage, NothingToConfigureAndTooManyDimensions) {
  Outline empty;
  Result none;
  recommend(empty.root(), none);
  EXPECT_EQ(0, none.status);
  EXPECT_EQ(0u, none.count);
  EXPECT_EQ(nullptr, none.list);

  Outline calcOnly;  // the attribute-calculations dimension takes no part
  // Here the dimension is recognized by its role, and in the outline with many dimensions below by
  // its type, so both marks are covered.
  calcOnly.dimension("Calc", 2)->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;
  Result calc;
  recommend(calcOnly.root(), calc);
  EXPECT_EQ(0u, calc.count);
  EXPECT_EQ(nullptr, calc.list);

  Outline many;
  for (int i = 0; i < 26; ++i) many.dimension(("D" + std::to_string(i)).c_str(), 0);
  // Brings the outline to 27 dimensions, yet the count reported is 26. The count is set even when
  // the recommendation is refused and no list is returned.
  many.dimension("Calc", 0)->dimensionType = OUT_DIM_ATTRIBUTE_CALC;
  Result r;
  recommend(many.root(), r);
  EXPECT_EQ(OUT_STORAGE_TOO_MANY, r.status);
  EXPECT_EQ(26u, r.count);
  EXPECT_EQ(nullptr, r.list);
}

TEST(OutlineStorage, WeightsThatAreNoNumbersTakeTheirDefaults) {
  StorageWeights bad = outDefaultStorageWeights();
  bad.time = NAN;
  bad.eqDense = INFINITY;
  bad.blocksizeWorst = -INFINITY;
  bad.sparse = 7;  // a finite weight stays
  // Each weight is replaced by itself, so one bad value does not throw away the good ones beside
  // it.
  const StorageWeights sane = outSaneStorageWeights(bad);
  EXPECT_EQ(8, sane.time);
  EXPECT_EQ(8, sane.eqDense);
  EXPECT_EQ(-25, sane.blocksizeWorst);
  EXPECT_EQ(7, sane.sparse);

  Outline o;
  OutlineMember *a = o.dimension("A", 2);
  a->dimensionType = OUT_DIM_TIME;
  a->firstChild->formula = outStrDup("x+y+z");
  Result r;
  // The raw weights are passed on purpose, so the recommendation has to replace the bad ones
  // itself.
  recommend(o.root(), r, bad);
  // Dense time adds its default of 8. Two operators over 3 stored members come to less than one
  // and add nothing, which leaves 1000 + 8 - 25 = 983.
  expectList(r, {{"D", 1000 + 8 + 0 - 25, 1, 24}});
}

TEST(OutlineStorage, LinesOfAnyLength) {
  Outline o;
  std::vector<StorageConfigEntry> entries;
  for (int i = 0; i < 25; ++i) {
    std::string name(80, static_cast<char>('a' + i % 26));
    // Every third entry from the first is dense, 9 in all, and the other 16 are sparse. With 25
    // entries each name has a letter of its own, so it can be found in the line without doubt.
    entries.push_back({o.dimension(name.c_str(), 0), i % 3 ? OUT_STORAGE_SPARSE : OUT_STORAGE_DENSE});
  }
  // The configuration only points into the vector, so the vector must not grow while it is in use.
  StorageConfig config = {entries.data(), 0, 0, 0, nullptr};
  const std::string line = outStorageConfigLine(&config, 25, "Dense", "Sparse");
  // Each name takes 82 characters, 80 letters and a comma with a space, so the line has 7 + 8 +
  // 2050 = 2065.
  EXPECT_EQ(strlen("Dense: ") + strlen("Sparse: ") + 25 * 82, line.size());
  EXPECT_EQ(0u, line.find("Dense: " + std::string(80, 'a') + ", " + std::string(80, 'd') + ", "));
  const size_t sparse = line.find("Sparse: ");
  ASSERT_NE(std::string::npos, sparse);
  EXPECT_EQ(sparse + 8, line.find(std::string(80, 'b') + ", " + std::string(80, 'c') + ", "));
  // The separator follows every name, including the last, so the line ends with one.
  EXPECT_EQ(", ", line.substr(line.size() - 2));

  outApplyStorageConfig(&config, 25);
  EXPECT_EQ(1, outStorageConfigMatches(&config, 25));
  // Entry 4 is sparse in the configuration, as 4 is not a multiple of 3. Making that one dimension
  // dense is enough to end the match.
  entries[4].dimension->storage = OUT_STORAGE_DENSE;
  EXPECT_EQ(0, outStorageConfigMatches(&config, 25));
}
