// Currency outlines: the refusals before generation, the generated outline, the collection
// of currency names and the four-dimension limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "out_testgen.h"
#include "out_currency.h"
#include "out_edit.h"

namespace {

// A main outline: Measures (accounts), Year (time), Market (country), each dimension added
// only when its type is asked for.
struct MainOutline {
  OutlineDocument *doc = outNewOutlineDocument();
  // Dimensions are linked in the order of the list, so a test controls their sequence under the
  // root as well as which types exist. A type listed twice would give two dimensions of the same
  // name.
  explicit MainOutline(std::vector<int> types = {OUT_DIM_ACCOUNTS, OUT_DIM_TIME, OUT_DIM_COUNTRY}) {
    outUseRecordingEditorHooks();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Main");
    for (int t : types) {
      if (t == OUT_DIM_ACCOUNTS) {
        OutlineMember *d = dim("Measures", t);
        // The inner add returns Sales, so Net becomes its child. C1 and c1 differ only in case and
        // sit on two levels, which lets the generation test see both the merging and the descent
        // below the first level.
        add(add(d, "Sales", "C1"), "Net", "c1");
        add(d, "Cost", "C2");
        add(d, "Units");
      } else if (t == OUT_DIM_TIME) {
        OutlineMember *d = dim("Year", t);
        OutlineMember *q1 = add(d, "Q1");
        add(q1, "Jan");
        add(q1, "Feb");
        add(d, "Q2");
      } else if (t == OUT_DIM_COUNTRY) {
        OutlineMember *d = dim("Market", t);
        add(add(d, "East", "USD"), "Kokura", "usd");
        add(d, "Japan", "JPY");
      } else {
        dim("Other", t);
      }
    }
    // Whatever the hooks recorded while the tree was built is dropped, so a test starts from an
    // empty record.
    outClearRecordedCalls();
  }
  ~MainOutline() {
    // The tree goes first and the root is cleared, so the document is freed without pointing at
    // released members.
    outFreeMemberTree(doc->root, 0);
    doc->root = 0;
    outFreeOutlineDocument(doc);
  }
  OutlineMember *dim(const char *name, int type) {
    OutlineMember *d = add(doc->root, name);
    d->dimensionType = (uint8_t)type;
    return d;
  }
  // Members are appended last, so sibling order follows call order; the expected strings depend on
  // that. The new member is returned so that calls can be nested.
  static OutlineMember *add(OutlineMember *parent, const char *name, const char *currency = 0) {
    OutlineMember *m = outNewMember(0);
    outSetText(&m->name, name);
    outSetText(&m->currencyName, currency);
    linkLastChild(parent, m);
    return m;
  }
};

// Direct children only, joined by commas; a null parent or one without children gives an empty
// string.
std::string children(const OutlineMember *parent) {
  std::string s;
  for (const OutlineMember *c = parent ? parent->firstChild : 0; c; c = c->nextSibling)
    s += std::string(s.empty() ? "" : ",") + c->name;
  return s;
}

// The tree as name(children) text, with the dimension type and storage of each dimension.
std::string shape(const OutlineMember *m) {
  std::string s = m->name;
  // Generation 2 is a dimension, directly below the generation 1 root. A time dimension with
  // storage 1 prints as Year[3/1].
  if (m->generation == 2) s += "[" + std::to_string(m->dimensionType) + "/" + std::to_string(m->storage) + "]";
  // A member without children gets no parentheses, so CurType ends at its bracket while Q1 becomes
  // Q1(Jan,Feb).
  if (m->firstChild) {
    s += "(";
    for (const OutlineMember *c = m->firstChild; c; c = c->nextSibling) s += (c == m->firstChild ? "" : ",") + shape(c);
    s += ")";
  }
  return s;
}

// String 0 means generation may go ahead, 101 that the outline is a currency outline already, and
// 100 that dimension types are missing. With 100 the missing list names them: 257 and 258 for
// accounts and time, 259 for country.
TEST(CurrencyOutline, Refusals) {
  const struct {
    const char *name;
    std::vector<int> types;
    uint32_t outlineType;
    uint32_t string;
    std::vector<uint32_t> missing;
  } rows[] = {
      {"all three types: no refusal", {OUT_DIM_ACCOUNTS, OUT_DIM_TIME, OUT_DIM_COUNTRY}, 0, 0, {}},
      {"already a currency outline", {OUT_DIM_ACCOUNTS, OUT_DIM_TIME, OUT_DIM_COUNTRY}, 1, 101, {}},
      {"no country dimension: only its name", {OUT_DIM_ACCOUNTS, OUT_DIM_TIME}, 0, 100, {259}},
      {"nothing typed: all three in message order", {OUT_DIM_NONE, OUT_DIM_CURRENCY_TYPE}, 0, 100, {257, 258, 259}},
      {"no accounts and no time", {OUT_DIM_COUNTRY}, 0, 100, {257, 258}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    MainOutline main(row.types);
    // Set after construction, so the row expecting 101 has all three dimensions and differs from
    // the accepted row only in this field.
    main.doc->outlineType = row.outlineType;
    OutCurrencySources sources = {};
    OutCurrencyRefusal r = outCheckCurrencySources(main.doc, &sources);
    EXPECT_EQ(row.string, r.stringId);
    // Only the first missingCount entries are compared; what the array holds beyond them is not
    // part of the result.
    EXPECT_EQ(row.missing, std::vector<uint32_t>(r.missing, r.missing + r.missingCount));
  }
}

TEST(CurrencyOutline, GeneratedOutlineHasTheFourDimensions) {
  MainOutline main;
  OutCurrencySources sources = {};
  // The check also fills sources with the dimensions found, so it has to run before the build that
  // reads them.
  ASSERT_EQ(0u, outCheckCurrencySources(main.doc, &sources).stringId);
  OutlineMember *root = outBuildCurrencyOutline(sources, "DB: Rates");
  ASSERT_NE(nullptr, root);
  // USD and usd give one child with the first spelling; C1 and c1 one category.
  EXPECT_EQ("DB: Rates(Year[3/1](Q1(Jan,Feb),Q2),CurCategory[2/1](C1,C2),CurName[4/1](USD,JPY),CurType[5/2])",
            shape(root));
  // The time dimension is a copy: the main outline keeps its own members.
  EXPECT_NE(sources.time, root->firstChild);
  EXPECT_EQ("Q1,Q2", children(sources.time));
  // The copied members must hang under the new time dimension, not point back to the one in the
  // main outline, and keep generations that fit their new place.
  for (const OutlineMember *m = root->firstChild->firstChild; m; m = m->nextSibling) {
    EXPECT_EQ(3u, m->generation);
    EXPECT_EQ(root->firstChild, m->parent);
  }
  EXPECT_EQ(4u, root->firstChild->firstChild->firstChild->generation);
  // Freed apart from the main tree, which the fixture releases later; a member shared by both
  // would be freed twice.
  outFreeMemberTree(root, 0);
}

// In the double-byte row the two names differ only in their trail bytes, 0x41 and 0x61, which as
// single bytes are A and a. Folding case byte by byte would merge them, so both must appear in the
// result.
TEST(CurrencyOutline, CollectionCases) {
  const struct {
    const char *name;
    std::vector<std::pair<const char *, const char *>> members;  // first is the dimension
    const char *existing;                                        // a child the target has
    const char *expected;
  } rows[] = {
      {"case variants keep the first spelling", {{"M", 0}, {"a", "usd"}, {"b", "USD"}, {"c", "Usd"}}, 0, "usd"},
      {"the dimension's own currency counts", {{"M", "EUR"}, {"a", "JPY"}}, 0, "EUR,JPY"},
      {"empty and missing names are skipped", {{"M", 0}, {"a", ""}, {"b", 0}, {"c", "GBP"}}, 0, "GBP"},
      {"a child the target has already is not added twice", {{"M", 0}, {"a", "jpy"}, {"b", "CHF"}}, "JPY", "JPY,CHF"},
      {"double-byte names compare whole", {{"M", 0}, {"a", "\x83\x41"}, {"b", "\x83\x61"}}, 0, "\x83\x41,\x83\x61"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    // The dimension gets a root of its own, which puts it at generation 2 as in a real outline;
    // freeing dim->parent below releases both.
    OutlineMember *dim = MainOutline::add(outNewMember(1), row.members[0].first, row.members[0].second);
    for (size_t i = 1; i < row.members.size(); i++) MainOutline::add(dim, row.members[i].first, row.members[i].second);
    OutlineMember *target = outNewMember(2);
    if (row.existing) MainOutline::add(target, row.existing);
    EXPECT_EQ(0, outCollectCurrencyNames(dim, target));
    EXPECT_EQ(row.expected, children(target));
    outFreeMemberTree(dim->parent, 0);
    outFreeMemberTree(target, 0);
  }
}

// Market has USD and JPY, Region has EUR and eur, and Tail, the next sibling, has XAU. The
// expected single EUR shows that the later country dimension replaces the earlier one and that the
// walk stops at the end of Region.
TEST(CurrencyOutline, OnlyTheLaterCountryDimensionAndNoFollowingDimension) {
  MainOutline main({OUT_DIM_ACCOUNTS, OUT_DIM_COUNTRY, OUT_DIM_TIME});
  OutlineMember *second = main.dim("Region", OUT_DIM_COUNTRY);
  MainOutline::add(second, "France", "EUR");
  MainOutline::add(second, "Spain", "eur");
  OutlineMember *after = main.dim("Tail", OUT_DIM_NONE);
  MainOutline::add(after, "X", "XAU");
  OutCurrencySources sources = {};
  ASSERT_EQ(0u, outCheckCurrencySources(main.doc, &sources).stringId);
  EXPECT_EQ(second, sources.country);
  OutlineMember *root = outBuildCurrencyOutline(sources, "R");
  ASSERT_NE(nullptr, root);
  // The third dimension of the generated outline is CurName, after the time copy and CurCategory.
  EXPECT_EQ("EUR", children(root->firstChild->nextSibling->nextSibling));
  outFreeMemberTree(root, 0);
}

// Case is ignored for full-width letters too: 0x8260 matches 0x8281. A prefix such as US does not
// match USD, and a null name matches nothing.
TEST(CurrencyOutline, HasChildNamed) {
  OutlineMember *parent = outNewMember(1);
  MainOutline::add(parent, "USD");
  MainOutline::add(parent, "\x82\x60");  // full-width A
  EXPECT_EQ(1, outHasChildNamed("usd", parent));
  EXPECT_EQ(1, outHasChildNamed("\x82\x81", parent));  // full-width a
  EXPECT_EQ(0, outHasChildNamed("US", parent));
  EXPECT_EQ(0, outHasChildNamed(nullptr, parent));
  outFreeMemberTree(parent, 0);
}

TEST(CurrencyOutline, FourDimensionLimit) {
  MainOutline main;
  OutCurrencySources sources = {};
  outCheckCurrencySources(main.doc, &sources);
  OutlineMember *generated = outBuildCurrencyOutline(sources, "R");
  ASSERT_NE(nullptr, generated);
  // The generated tree moves into a document of its own and is freed through it, while main keeps
  // its separate tree.
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = generated;
  doc->outlineType = 1;
  // Relies on the generated order: time, CurCategory, CurName, CurType.
  OutlineMember *time = generated->firstChild, *names = time->nextSibling->nextSibling, *type = names->nextSibling;
  const struct {
    const char *name;
    uint32_t outlineType;
    OutlineMember *member;
    int mode;
    int refused;
  } rows[] = {
      {"a sibling of CurType", 1, type, OUT_PLACE_SIBLING, 1},
      {"a child of the root", 1, generated, OUT_PLACE_CHILD, 1},
      {"a child of CurName", 1, names, OUT_PLACE_CHILD, 0},
      {"a sibling of a member below CurName", 1, names->firstChild, OUT_PLACE_SIBLING, 0},
      {"a child of a time member", 1, time->firstChild, OUT_PLACE_CHILD, 0},
      {"not a currency outline: a sibling of a dimension", 0, type, OUT_PLACE_SIBLING, 0},
      {"not a currency outline: a child of the root", 0, generated, OUT_PLACE_CHILD, 0},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    doc->outlineType = row.outlineType;
    // Cleared for each row, so the boxes collected below come from this one check.
    outClearRecordedCalls();
    EXPECT_EQ(row.refused, outCheckCurrencyDimLimit(doc, row.member, row.mode));
    std::vector<uint32_t> boxes;
    for (uint32_t i = 0; i < outRecordedCallCount(); i++)
      if (outRecordedCall(i)->kind == OutlineEditorCall::MessageBox) boxes.push_back(outRecordedCall(i)->value);
    // A refusal shows message 99 exactly once, and an allowed placement shows no box at all.
    EXPECT_EQ(row.refused ? std::vector<uint32_t>{99} : std::vector<uint32_t>{}, boxes);
  }
  // With three dimensions a currency outline may get its fourth.
  doc->outlineType = 1;
  OutlineMember *removed = type;
  // Once unlinked, CurType is no longer reached from the root, so it is freed separately. A
  // sibling of CurName would now be the fourth dimension, which is still allowed.
  outUnlinkMember(removed);
  EXPECT_EQ(0, outCheckCurrencyDimLimit(doc, names, OUT_PLACE_SIBLING));
  outFreeMemberTree(removed, 0);
  outFreeMemberTree(doc->root, 0);
  doc->root = 0;
  outFreeOutlineDocument(doc);
}

}  // namespace
