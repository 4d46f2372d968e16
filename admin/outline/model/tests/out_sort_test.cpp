// Sorting: the engine on crafted and random orders, the comparators, names as numbers and
// dates, the sort of a member's children with undo; generation and level name lists.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "out_attr.h"
#include "out_edit_fixture.h"
#include "out_genlevel.h"
#include "out_sort.h"
#include "out_timezone_test.h"

namespace {

using Call = OutlineEditorCall;

using outtest::setTimeZone;

// Joins the names with commas, putting one before every entry except the first. With n of 0 the
// result is empty. Taking a pointer to the first element lets plain arrays and any position inside
// a vector be passed alike.
std::string namesOf(OutlineMember *const *a, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; i++) s += std::string(i ? "," : "") + a[i]->name;
  return s;
}

// Children of parent named in order, appended to whatever it has.
std::vector<OutlineMember *> addChildren(EditFixture &f, const char *parent,
                                         std::initializer_list<const char *> names) {
  // The parent is looked up by name in the fixture, so that name must already lead to a member.
  // The returned pointers keep the order of the names, which is also the order in which the
  // children were added.
  std::vector<OutlineMember *> v;
  for (const char *n : names) v.push_back(f.add(f[parent], n));
  return v;
}

// An attribute dimension "Attr" of the type with leaves under one parent "Values".
OutlineMember *attributeDimension(EditFixture &f, uint16_t type, std::initializer_list<const char *> leaves) {
  // Returns the "Values" member rather than the dimension itself, because the leaves are its
  // children and a sort of leaves has to start there. The role is set on the dimension only, while
  // type and attribute type are set on each level.
  OutlineMember *dim = f.add(f.doc->root, "Attr");
  dim->dimensionType = OUT_DIM_ATTRIBUTE;
  dim->attributeType = type;
  dim->attributeRole = OUT_ROLE_ATTRIBUTE;
  OutlineMember *values = f.add(dim, "Values");
  values->dimensionType = OUT_DIM_ATTRIBUTE;
  values->attributeType = type;
  for (const char *n : leaves) {
    OutlineMember *m = f.add(values, n);
    m->dimensionType = OUT_DIM_ATTRIBUTE;
    m->attributeType = type;
  }
  return values;
}

// Each case gives one starting order and the two results expected from it. The comma-joined names
// are compared as a whole, so a missing or doubled child fails as well as a wrong order.
TEST(SortChildren, NamesNumbersAndDatesInBothDirections) {
  struct Case {
    const char *what;
    uint16_t attributeType;  // 0: a regular dimension
    uint16_t dateOrder;
    std::initializer_list<const char *> names;
    const char *ascending, *descending;
  } cases[] = {
      {"names without case", 0, 0, {"b", "A", "c"}, "A,b,c", "c,b,A"},
      {"double-byte names", 0, 0, {"\x83\x43", "\x83\x41", "\x82\x60"}, "\x82\x60,\x83\x41,\x83\x43",
       "\x83\x43,\x83\x41,\x82\x60"},
      {"numbers", OUT_ATTR_NUMERIC, 0, {"10", "9", "2.5-"}, "2.5-,9,10", "10,9,2.5-"},
      {"dates month first", OUT_ATTR_DATE, 0, {"12-31-1999", "1-1-1970"}, "1-1-1970,12-31-1999",
       "12-31-1999,1-1-1970"},
      {"dates day first", OUT_ATTR_DATE, 1, {"02-01-2000", "31-12-1999", "01-02-2000"},
       "31-12-1999,02-01-2000,01-02-2000", "01-02-2000,02-01-2000,31-12-1999"},
      // Text attribute dimensions sort by name.
      {"text attributes", OUT_ATTR_TEXT, 0, {"10", "9", "2"}, "10,2,9", "9,2,10"},
  };
  // The same digits sort differently by attribute type. As numbers 2.5- is minus 2.5 and comes
  // before 9 and 10, while as text 10 comes before 2 because '1' is less than '2'. With day first,
  // 02-01-2000 is 2 January and so lies before 01-02-2000, which is 1 February.
  for (const Case &c : cases) {
    for (int descending = 0; descending < 2; descending++) {
      // A new fixture for each direction makes both sorts start from the order in the case. It
      // also keeps the counts of editor calls below limited to a single sort.
      EditFixture f;
      f.doc->attributeSettings.dateOrder = c.dateOrder;
      OutlineMember *parent;
      if (c.attributeType) {
        parent = attributeDimension(f, c.attributeType, c.names);
      } else {
        parent = f.add(f.doc->root, "Dim");
        // Makes the key lead to this member, since addChildren finds its parent by that name.
        f["Dim"] = parent;
        addChildren(f, "Dim", c.names);
      }
      // Built when the tree is complete and right before the sort, so that the sort is the only
      // operation between this point and verify.
      OutOperationCheck check(f.doc);
      ASSERT_EQ(0, outSortChildren(f.doc, parent, descending)) << c.what;
      std::string got;
      for (OutlineMember *m = parent->firstChild; m; m = m->nextSibling)
        got += std::string(got.empty() ? "" : ",") + m->name;
      EXPECT_EQ(descending ? c.descending : c.ascending, got) << c.what;
      EXPECT_TRUE(check.verify(OUT_UNDO_SORT)) << c.what;
      // One sort has to report exactly one structural change and one refresh, however many
      // children it moved.
      EXPECT_EQ(std::vector<uint32_t>{OUT_MODIFIED_STRUCTURE}, f.calls(Call::Modified)) << c.what;
      EXPECT_EQ(1u, f.calls(Call::Refresh).size()) << c.what;
    }
  }
}

// With case respected the byte values decide: A is 0x41, B 0x42, a 0x61 and b 0x62, so both
// capitals come before both small letters. Without case the two letters A would stand next to each
// other.
TEST(SortChildren, CaseSensitiveOutlineOrdersByBytes) {
  EditFixture f;
  f.doc->caseSensitive = 1;
  OutlineMember *dim = f.add(f.doc->root, "Dim");
  f["Dim"] = dim;
  addChildren(f, "Dim", {"b", "A", "a", "B"});
  ASSERT_EQ(0, outSortChildren(f.doc, dim, 0));
  EXPECT_EQ("A,B,a,b", f.children("Dim"));
}

// Sorting changes the order of the children but must not touch the parent's expand state. Both
// states are tried, because a sort that forced either one would pass with the other.
TEST(SortChildren, CollapsedStaysCollapsedAndUndoRestoresTheOrder) {
  EditFixture f;
  OutlineMember *market = f["Market"];
  addChildren(f, "Market", {"North", "Central"});
  market->expandState = OUT_EXPAND_COLLAPSED;
  // The text is taken after the children are added and the state is set, so undo is measured
  // against the tree as it stood just before the sort.
  std::string before = outTreeText(f.doc);
  ASSERT_EQ(0, outSortChildren(f.doc, market, 0));
  EXPECT_EQ("Central,East,North,West", f.children("Market"));
  EXPECT_EQ((uint32_t)OUT_EXPAND_COLLAPSED, market->expandState);
  outUndo(f.doc);
  EXPECT_EQ(before, outTreeText(f.doc));
  EXPECT_TRUE(outTreeIsSound(f.doc));
  // An expanded member stays expanded.
  market->expandState = OUT_EXPAND_EXPANDED;
  // This sort starts from the order that undo brought back, so it also shows that the relinked
  // children can be sorted again.
  ASSERT_EQ(0, outSortChildren(f.doc, market, 1));
  EXPECT_EQ("West,North,East,Central", f.children("Market"));
  EXPECT_EQ((uint32_t)OUT_EXPAND_EXPANDED, market->expandState);
}

TEST(SortChildren, AttributeCalculationsDimensionStaysLast) {
  EditFixture f;
  OutlineMember *calc = f.add(f.doc->root, "AttrCalc");
  calc->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;
  f.add(calc, "Sum");
  // Ascending is the telling direction. By name alone AttrCalc would come first, before Market,
  // whereas in descending order it would end up last even without a special rule.
  ASSERT_EQ(0, outSortChildren(f.doc, f.doc->root, 0));
  EXPECT_EQ("Market,Product,Year,AttrCalc", f.children("Outline"));
  ASSERT_EQ(0, outSortChildren(f.doc, f.doc->root, 1));
  EXPECT_EQ("Year,Product,Market,AttrCalc", f.children("Outline"));
  EXPECT_TRUE(outTreeIsSound(f.doc));
  // A single undo takes back the descending sort only, so the expected order is the result of the
  // first sort and not the order the fixture started with.
  outUndo(f.doc);
  EXPECT_EQ("Market,Product,Year,AttrCalc", f.children("Outline"));
}

// Two kinds of refusal are told apart: a member with nothing to sort returns 0, a failed
// allocation returns 1. In both the tree, the pending undo and the editor stay untouched.
TEST(SortChildren, LeavesAloneWhatItMustNotSort) {
  // A Boolean attribute dimension, a leaf, and a member with no memory for the array.
  EditFixture f;
  OutlineMember *flag = f.add(f.doc->root, "Flag");
  flag->dimensionType = OUT_DIM_ATTRIBUTE;
  flag->attributeType = OUT_ATTR_BOOLEAN;
  f["Flag"] = flag;
  addChildren(f, "Flag", {"True", "False"});
  std::string before = outTreeText(f.doc);
  // The payload pointer is kept to show that a sort which does nothing leaves the earlier undo in
  // place instead of replacing it with an empty one.
  void *undo = f.doc->undo.payload;
  EXPECT_EQ(0, outSortChildren(f.doc, flag, 0));
  EXPECT_EQ(0, outSortChildren(f.doc, f["Jan"], 0));
  // An allocator that fails on every request. Its release function can be empty because nothing is
  // ever handed out.
  OutSortMemory none = {[](size_t) -> void * { return nullptr; }, [](void *) {}};
  // The allocator is set for the sort as a whole, not for one outline, so it has to be reset
  // before other sorts run. The check in between is an EXPECT, since a failing ASSERT would leave
  // the test before the reset.
  outSetSortMemory(&none);
  EXPECT_EQ(1, outSortChildren(f.doc, f["Market"], 1));
  outSetSortMemory(nullptr);
  EXPECT_EQ(before, outTreeText(f.doc));
  EXPECT_EQ(undo, f.doc->undo.payload);
  EXPECT_EQ(0u, outRecordedCallCount());
}

TEST(SortEngine, OrdersEveryInputInFewComparisons) {
  // Crafted orders against a middle pivot, and random orders with many repeats: the result
  // is sorted and the number of comparisons stays near n log n.
  static int comparisons;
  // The lambda captures nothing, which is why the counter is static. The key is the first word of
  // a record and is copied out with memcpy, as the engine hands over untyped pointers.
  auto cmp = [](const void *a, const void *b, int, int, void *) {
    comparisons++;
    int32_t x, y;
    memcpy(&x, a, 4);
    memcpy(&y, b, 4);
    return x < y ? -1 : x > y;
  };
  // 16384 is 2 to the power 14, so the logarithm in the limit below is exactly 14.
  const uint32_t n = 1 << 14;
  std::vector<std::vector<int32_t>> inputs;
  std::vector<int32_t> v(n);
  for (uint32_t i = 0; i < n; i++) v[i] = (int32_t)i;
  inputs.push_back(v);
  std::reverse(v.begin(), v.end());
  inputs.push_back(v);
  // Organ pipe and a pivot-killing order for median-of-three.
  for (uint32_t i = 0; i < n; i++) v[i] = (int32_t)(i < n / 2 ? i : n - i);
  inputs.push_back(v);
  // Even places hold their own index and odd places the index plus 8192: 0, 8193, 2, 8195 and so
  // on. Small and large keys alternate over the whole array.
  for (uint32_t i = 0; i < n; i++) v[i] = (int32_t)(i % 2 ? n / 2 + i : i);
  inputs.push_back(v);
  // The fixed seed gives the same keys on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Only five different keys for 16384 records, which is hard on a partition that puts all keys
  // equal to the pivot on one side.
  for (auto &x : v) x = (int32_t)(rng() % 5);
  inputs.push_back(v);
  for (auto &x : v) x = (int32_t)rng();
  inputs.push_back(v);
  for (auto &input : inputs) {
    // Records of 4 words, the first the key.
    std::vector<int32_t> records(4 * n);
    // The second word carries the starting place as ballast. Only the keys are compared
    // afterwards, so the test demands no particular order among records with equal keys.
    for (uint32_t i = 0; i < n; i++) records[4 * i] = input[i], records[4 * i + 1] = (int32_t)i;
    comparisons = 0;
    // The count passed is the number of records, n, although the vector holds 4n words.
    ASSERT_EQ(0, outQuickSortNodes(records.data(), n, 0, 0, cmp, nullptr));
    std::vector<int32_t> expected = input;
    std::sort(expected.begin(), expected.end());
    std::vector<int32_t> keys(n);
    for (uint32_t i = 0; i < n; i++) keys[i] = records[4 * i];
    EXPECT_EQ(expected, keys);
    // The limit is four times n log n: 4 x 14 x 16384 = 917504. A quadratic sort would need a
    // number in the order of 16384 squared, about 268 million.
    EXPECT_LT(comparisons, 4 * 14 * (int)n);
  }
}

// An adversary that decides the order only as the sort asks (values stay "gas" until they
// must be frozen), driving any plain quicksort to n^2 comparisons.
struct Adversary {
  // Indexed by the number stored as a record's key, not by the record's place, so an item keeps
  // its value while the sort moves it about.
  static std::vector<int32_t> value;
  // gas is greater than every frozen value, solid is the next value to freeze, and candidate is
  // the unfrozen item met last, which is probably the pivot.
  static int32_t gas, solid, candidate, comparisons;
  static int compare(const void *a, const void *b, int, int, void *) {
    comparisons++;
    int32_t x, y;
    memcpy(&x, a, 4);
    memcpy(&y, b, 4);
    // Two undecided items cannot be ordered, so one is frozen at the smallest value still free.
    // With solid at 0 and candidate at 0, comparing 3 with 7 freezes 7 at 0 and makes 3 the
    // candidate; comparing 3 with 9 then freezes 3 at 1. Earlier answers stay true, because an
    // unfrozen item always counted as greater than a frozen one.
    if (value[x] == gas && value[y] == gas) value[x == candidate ? x : y] = solid++;
    if (value[x] == gas) candidate = x;
    else if (value[y] == gas) candidate = y;
    return value[x] < value[y] ? -1 : value[x] > value[y];
  }
};
// These are shared by all calls of compare, so a test has to set every one of them before it
// sorts.
std::vector<int32_t> Adversary::value;
int32_t Adversary::gas, Adversary::solid, Adversary::candidate, Adversary::comparisons;

TEST(SortEngine, AdversaryCannotMakeItQuadratic) {
  const int32_t n = 1 << 14;
  // All items start undecided with value n. Each freeze uses up one item, so the frozen values run
  // from 0 to n - 1 at most and stay below gas.
  Adversary::value.assign(n, n);
  Adversary::gas = n;
  Adversary::solid = Adversary::candidate = Adversary::comparisons = 0;
  std::vector<int32_t> records(4 * n);
  for (int32_t i = 0; i < n; i++) records[4 * i] = i;
  ASSERT_EQ(0, outQuickSortNodes(records.data(), (uint32_t)n, 0, 0, Adversary::compare, nullptr));
  EXPECT_LT(Adversary::comparisons, 4 * 14 * n);
  // The order is judged by the values the adversary ended with. Items never frozen all still have
  // the value n and count as equal, so neighbours may be equal.
  for (int32_t i = 1; i < n; i++)
    ASSERT_LE(Adversary::value[records[4 * (i - 1)]], Adversary::value[records[4 * i]]) << i;
}

TEST(SortEngine, NameSortAgreesWithTheCaseRuleOnRandomNames) {
  // Mixed case, full-width and half-width letters, double-byte characters, shared prefixes
  // longer than the part of a name the sort looks at first.
  const char *pieces[] = {"a", "A", "b", "Z", "_", "1", "\x82\x60", "\x82\x81", "\xb1", "\x83\x41",
                          "\x83\x61", "\x81"};
  std::mt19937 rng(11);
  EditFixture f;
  std::vector<OutlineMember *> members;
  for (int i = 0; i < 3000; i++) {
    // About one name in three gets the 23-byte prefix, and up to 19 pieces follow. With no pieces
    // a name is empty or the bare prefix, so empty names and duplicates can occur too.
    std::string name = rng() % 3 ? "" : "SharedPrefixOfSeventeen";
    for (int n = (int)(rng() % 20); n > 0; n--) name += pieces[rng() % 12];
    // These members are never linked into the outline, so the test has to free them itself at the
    // end.
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(name.c_str());
    members.push_back(m);
  }
  for (int cs = 0; cs < 2; cs++) {
    for (int descending = 0; descending < 2; descending++) {
      // The array is still sorted from the pass before, so it is shuffled to give each of the four
      // passes a random start.
      std::shuffle(members.begin(), members.end(), rng);
      ASSERT_EQ(0, outQuickSortNodes(members.data(), (uint32_t)members.size(), cs, descending,
                                     outCompareMemberNames, nullptr));
      for (size_t i = 1; i < members.size(); i++) {
        // Each neighbouring pair is checked against the plain name comparison under the same case
        // rule. The sign is turned for descending order, and equal names are allowed side by side.
        int r = outCompareNames(members[i - 1]->name, members[i]->name, cs);
        ASSERT_LE(descending ? -r : r, 0) << i << " cs " << cs;
      }
    }
  }
  for (OutlineMember *m : members) outFreeMember(m, OUT_MAX_ALIAS_TABLES);
}

// The answers have no relation to the records, so there is no right order to check. What counts is
// that the sort ends and reports success: a scan that relied on the pivot to stop it could run
// past either end.
TEST(SortEngine, InconsistentComparatorStaysInsideTheArray) {
  std::vector<int32_t> records(4 * 1000, 0);
  auto random = [](const void *, const void *, int, int, void *) { return (rand() % 3) - 1; };
  EXPECT_EQ(0, outQuickSortNodes(records.data(), 1000, 0, 0, random, nullptr));
}

TEST(SortEngine, VerificationComparatorsPutSharedMembersFirst) {
  EditFixture f;
  // Names equal without case; the shared one comes first whatever the input order.
  OutlineMember *stored = f["P21"];
  OutlineMember *shared = f["P22"];
  outSetText(&shared->name, "p21");
  // The stored member stands before the shared one, so the expected result needs the two to change
  // places and cannot come from leaving equal names alone.
  OutlineMember *members[] = {stored, f["Jan"], shared, f["Apr"]};
  ASSERT_EQ(0, outQuickSortNodes(members, 4, 0, 0, outCompareVerifyNames, f.doc));
  EXPECT_EQ("Apr,Jan,p21,P21", namesOf(members, 4));
  // Pairs of names and aliases.
  OutSortPair pairs[] = {{stored, "x"}, {f["Jan"], "A"}, {shared, "X"}, {f["Apr"], nullptr}};
  ASSERT_EQ(0, outQuickSortNodes(pairs, 4, 0, 0, outCompareTextPairs, nullptr));
  EXPECT_EQ(f["Apr"], pairs[0].member);
  EXPECT_EQ(f["Jan"], pairs[1].member);
  EXPECT_EQ(shared, pairs[2].member);
  EXPECT_EQ(stored, pairs[3].member);
  // Doubles, greatest first.
  struct Rec {
    double value;
    uint32_t rest[6];
  } recs[] = {{1.5, {}}, {-2, {}}, {7, {}}, {1.5, {}}};
  static_assert(sizeof(Rec) == OUT_SORT_RECORD8_BYTES, "record of 8 words");
  // Expected is 7, 1.5, 1.5, -2. Only the ends are checked, since the two equal records may stand
  // in either order.
  ASSERT_EQ(0, outQuickSortNodes(recs, 4, 0, 0, outCompareDoublesDescending, nullptr));
  EXPECT_EQ(7, recs[0].value);
  EXPECT_EQ(-2, recs[3].value);
}

TEST(SortEngine, AttributeLeavesCompareByFullName) {
  EditFixture f;
  // With these settings a leaf's full name is made from its parent's name and its own, the parent
  // first.
  f.doc->attributeSettings.nameSource = 1;  // parent
  f.doc->attributeSettings.namePosition = 0;
  OutlineMember *small = attributeDimension(f, OUT_ATTR_NUMERIC, {"5"});
  outSetText(&small->name, "Small");
  OutlineMember *large = f.add(f["Attr"], "Large");
  large->dimensionType = OUT_DIM_ATTRIBUTE;
  OutlineMember *five = f.add(large, "5");
  five->dimensionType = OUT_DIM_ATTRIBUTE;
  five->attributeType = OUT_ATTR_NUMERIC;
  OutlineMember *members[] = {small->firstChild, five};
  // By plain name the two leaves are equal; full names tell Large_5 before Small_5.
  EXPECT_EQ(0, outCompareMemberNames(&members[0], &members[1], 0, 0, nullptr));
  EXPECT_GT(outCompareAttrFullNames(&members[0], &members[1], 0, 0, f.doc), 0);
  // The leaves go in as Small_5, Large_5 and must change places. As their plain names are equal,
  // this shows that the verification order uses full names for attribute leaves.
  ASSERT_EQ(0, outQuickSortNodes(members, 2, 0, 0, outCompareVerifyNames, f.doc));
  EXPECT_EQ(five, members[0]);
}

TEST(SortNames, NumbersAndDates) {
  struct Number {
    const char *name;
    double value;
  } numbers[] = {{"10", 10}, {"2.5-", -2.5}, {"0.25", 0.25}, {"", 0}, {"-", 0}, {"1e3", 0},
                 {"12a", 0}, {"-5", 0}, {"007", 7}};
  // The minus sign belongs at the end: 2.5- is minus 2.5, while -5 is no number. Text that is not
  // a number gives 0 rather than an error, as do an exponent and a lone sign. Exact comparison
  // works because these values have exact binary forms.
  for (const Number &n : numbers) EXPECT_EQ(n.value, outNameToNumber(n.name)) << n.name;
  EXPECT_EQ(-1, outCompareNumberNames("2.5-", "1"));
  EXPECT_EQ(0, outCompareNumberNames("1.0", "1"));

  struct Date {
    const char *name;
    uint16_t order;
    bool valid;
  } dates[] = {{"1-1-1970", 0, true},   {"2-29-2000", 0, true},  {"2-29-1900", 0, false},
               {"13-1-2000", 0, false}, {"2-30-2000", 0, false}, {"1-1-1969", 0, false},
               {"4-31-2000", 0, false}, {"31-12-1999", 1, true}, {"12-31-1999", 1, false},
               {"1-1-2000", 2, false},  {"1-1-2106", 0, true},   {"1-1-2107", 0, false},
               // Three integers as "%d" reads them, separated by hyphens and nothing else.
               {"1/1/2000", 0, false},  {"1-1/2000", 0, false},  {"01-01-02000", 0, true},
               {"+1-1-2000", 0, true},  {" 1- 1- 2000", 0, true}, {"1 -1-2000", 0, false},
               {"1-1-2000x", 0, false}, {"1-1-", 0, false},      {"-1-1-2000", 0, false},
               {"1-1-0", 0, false},     {"99999999999-1-2000", 0, false}, {"", 0, false}};
  // Order 0 is month first and 1 is day first; 2 is refused. Years run from 1970 to 2106, where 1
  // January, at 4291747200 seconds, still fits in 32 unsigned bits. 31-12-1999 is valid only with
  // day first, since there is no month 31.
  for (const Date &d : dates) {
    uint32_t seconds = 0;
    EXPECT_EQ(d.valid, outParseDate(d.name, d.order, &seconds) != 0) << d.name;
  }
  // Starts at 1 so that the 0 expected below proves that the parser wrote the result.
  uint32_t epoch = 1;
  ASSERT_TRUE(outParseDate("1-1-1970", 0, &epoch));
  EXPECT_EQ(0u, epoch);
  // A date that cannot be parsed compares as 0 seconds, which makes 30 February equal to 1 January
  // 1970.
  EXPECT_EQ(0, outCompareDateNames("2-30-2000", "1-1-1970", 0));
  EXPECT_EQ(1, outCompareDateNames("12-31-1999", "1-1-1970", 0));

  // The same value west and east of UTC.
  uint32_t zone[2];
  const char *zones[] = {"PST8PDT", "JST-9"};
  for (int i = 0; i < 2; i++) {
    setTimeZone(zones[i]);
    ASSERT_TRUE(outParseDate("2-29-2000", 0, &zone[i]));
  }
  setTimeZone(nullptr);
  EXPECT_EQ(zone[0], zone[1]);
  // Midnight UTC: 10957 days to the start of 2000, then 31 and 28 more, make 11016 days of 86400
  // seconds.
  EXPECT_EQ(951782400u, zone[0]);
}

TEST(SortFlatten, TreeAndNamesWithAliasesInPreOrder) {
  EditFixture f;
  std::vector<OutlineMember *> all(64);
  // Starting at 1 separates the two results: the return value counts the members written, 5, while
  // the index moves on to the next free place, 6.
  uint32_t index = 1;
  EXPECT_EQ(5u, outFlattenTree(all.data(), &index, f["Year"]->firstChild));
  EXPECT_EQ(6u, index);
  EXPECT_EQ("Q1,Jan,Feb,Q2,Apr", namesOf(all.data() + 1, 5));
  // Capacity bounds the writes.
  index = 0;
  // The walk would yield more members than this, but it stops after the two the capacity allows
  // and returns the number written.
  EXPECT_EQ(2u, outFlattenTree(all.data(), &index, f["Year"], 2));

  // The walk takes in the siblings after Q1 as well. The entries are Q1, Jan, January, Feb, Q2 and
  // Apr, so an alias comes directly after its member's name and shares its member pointer.
  uint32_t n = outCountNamesAndAliases(f["Q1"], 0);
  EXPECT_EQ(6u, n);  // five names and January
  std::vector<OutSortPair> pairs(n);
  index = 0;
  EXPECT_EQ(n, outFlattenNamesAndAliases(pairs.data(), &index, f["Q1"], 0));
  EXPECT_STREQ("Jan", pairs[1].text);
  EXPECT_STREQ("January", pairs[2].text);
  EXPECT_EQ(f["Jan"], pairs[2].member);
  EXPECT_STREQ("Apr", pairs[5].text);
  // Combination aliases of the table follow the member's alias.
  index = 0;
  OutSortPair p1[3];
  EXPECT_EQ(3u, outFlattenNamesAndAliases(p1, &index, f["P1"], 1, 3));
  EXPECT_STREQ("JanP1", p1[1].text);
  EXPECT_STREQ("P2", p1[2].text);
}

TEST(GenLevelNames, ListQueriesAndChecks) {
  EditFixture f;
  // A reference to the dimension's own list pointer, so that the checks below see the new head
  // when an entry is inserted in front.
  GenLevelName *&gens = f["Year"]->generationNames;
  ASSERT_EQ(0, outAddGenLevelName(&gens, 3, "Months"));
  ASSERT_EQ(0, outAddGenLevelName(&gens, 2, "Quarters"));
  ASSERT_EQ(0, outAddGenLevelName(&f["Market"]->levelNames, 0, "Cities"));
  EXPECT_EQ(2u, outCountNameList(gens));
  EXPECT_EQ(2u, gens->number);  // kept in number order
  EXPECT_EQ(1, outIsNameInList("months", gens, 0));
  EXPECT_EQ(0, outIsNameInList("months", gens, 1));
  EXPECT_EQ(3u, outNumberOfName("MONTHS", gens, 0));
  EXPECT_EQ(0u, outNumberOfName("MONTHS", gens, 1));
  // One test accepts either match, the other needs both in the same entry. Here x with 2 matches
  // by number, but quarters with 3 fails the strict test although both exist, because 3 belongs to
  // Months.
  EXPECT_EQ(1, outListHasNumberOrName("x", 2, gens));
  EXPECT_EQ(1, outListHasNumberOrName("QUARTERS", 9, gens));
  EXPECT_EQ(1, outListHasEntry("quarters", 2, gens));
  EXPECT_EQ(0, outListHasEntry("quarters", 3, gens));

  struct Case {
    int generation;
    const char *number, *name;
    int caseSensitive;
    uint32_t expected;
  } cases[] = {
      {1, "0", "Top", 0, OUT_STR_GL_GENERATION_NUMBER},
      {1, "", "Top", 0, OUT_STR_GL_GENERATION_NUMBER},
      {1, "65536", "Top", 0, OUT_STR_GL_GENERATION_NUMBER},
      {1, "4294967297", "Top", 0, OUT_STR_GL_GENERATION_NUMBER},
      {1, "-1", "Top", 0, OUT_STR_GL_GENERATION_NUMBER},
      {0, "", "Top", 0, OUT_STR_GL_LEVEL_NUMBER},
      {0, "4294967296", "Top", 0, OUT_STR_GL_LEVEL_NUMBER},
      {0, "0", "Top", 0, 0},
      {1, "65535", "Top", 0, 0},
      {1, " 4 ", "Top", 0, 0},
      {1, "2", "Top", 0, OUT_STR_GL_IN_LIST},
      {1, "4", "MONTHS", 1, OUT_STR_GL_IN_LIST},
      {1, "4", "cities", 0, OUT_STR_GL_NAME_USED},
      {1, "4", "cities", 1, 0},
      {1, "4", "Cities", 1, OUT_STR_GL_NAME_USED},
      {1, "4", "east", 0, OUT_STR_GL_MEMBER_NAME},
      {1, "4", "east", 1, 0},
      {1, "4", "january", 0, OUT_STR_GL_ALIAS},
      {1, "4", "First quarter", 1, OUT_STR_GL_ALIAS},
  };
  // Generations start at 1 and levels at 0, both read without wrapping: 4294967297 must not turn
  // into generation 1. Names in the same list clash without regard to case even in a
  // case-sensitive outline, as MONTHS shows, while names elsewhere follow the outline's setting,
  // as cities shows.
  for (const Case &c : cases) {
    f.doc->caseSensitive = (uint32_t)c.caseSensitive;
    uint32_t number = 12345;
    EXPECT_EQ(c.expected, outCheckGenLevelName(f.doc, gens, c.generation, c.number, c.name, &number))
        << c.number << " " << c.name << " cs " << c.caseSensitive;
  }
}

TEST(GenLevelNames, SavedCopiesRestoreEveryList) {
  EditFixture f;
  outAddGenLevelName(&f["Year"]->generationNames, 2, "Quarters");
  outAddGenLevelName(&f["Market"]->levelNames, 0, "Cities");
  OutGenLevelSaved saved;
  ASSERT_EQ(0, outSaveGenLevelNames(f.doc, &saved));
  // One entry for each of the three dimensions, including Product, which has no names yet. That
  // entry is what lets the restore empty a list filled later.
  EXPECT_EQ(3u, saved.count);
  // Three different changes follow: a list grows, a list loses its only name, and an empty list
  // gets its first one.
  outAddGenLevelName(&f["Year"]->generationNames, 3, "Months");
  outRemoveGenLevelName(&f["Market"]->levelNames, "Cities");
  outAddGenLevelName(&f["Product"]->levelNames, 1, "Lines");
  outRestoreGenLevelNames(&saved);
  // The copies are released before the lists are read, so the checks also show that the restored
  // lists do not depend on them.
  outFreeSavedGenLevelNames(&saved);
  EXPECT_EQ(1u, outCountNameList(f["Year"]->generationNames));
  ASSERT_EQ(1u, outCountNameList(f["Market"]->levelNames));
  EXPECT_STREQ("Cities", f["Market"]->levelNames->name);
  EXPECT_EQ(nullptr, f["Product"]->levelNames);
}

}  // namespace
