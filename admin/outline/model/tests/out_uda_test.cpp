// User-defined attributes: common attributes of several members, the usage list, lookups and
// the refresh of the enabled time series.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "out_genlevel.h"
#include "out_search.h"
#include "out_uda.h"
#include "out_testgen.h"

namespace {

// An outline with members directly below the root, each with its own attribute names. The
// destructor frees the document and with it the members, so the vector just borrows the pointers.
struct Members {
  OutlineDocument *doc = outNewOutlineDocument();
  std::vector<OutlineMember *> members;
  Members() {
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Outline");
  }
  ~Members() { freeGenerated(doc); }
  // Members are named M0, M1 and so on by position. The attributes keep the order given, which the
  // expected lists depend on.
  OutlineMember *add(std::vector<const char *> udas) {
    OutlineMember *m = addTestMember(doc->root, ("M" + std::to_string(members.size())).c_str());
    for (const char *u : udas) outAppendNameEntry(&m->udaList, u, nullptr);
    members.push_back(m);
    return m;
  }
};

// Joins the names with commas in list order, so comparing the text checks the order too; a null
// list gives an empty text.
std::string names(const NameEntry *list) {
  std::string s;
  for (; list; list = list->next) s += std::string(s.empty() ? "" : ",") + list->name;
  return s;
}

// A selection list built on a vector. The entries point at each other inside it, so the vector
// gets its full size first and must not grow afterwards. A copy of this object would still point
// into the original.
struct RefList {
  std::vector<MemberRef> refs;
  explicit RefList(const std::vector<OutlineMember *> &members) : refs(members.size()) {
    for (size_t i = 0; i < members.size(); i++) refs[i] = {members[i], i + 1 < members.size() ? &refs[i + 1] : nullptr};
  }
  const MemberRef *head() const { return refs.empty() ? nullptr : &refs[0]; }
};

// Buckets: "ab" 61, "A" and "AF" 65, "B" 66; a name entered later goes to its bucket's head.
TEST(CommonUdas, Table) {
  // Counting occurrences is not enough. With A twice in the first member, C in the second and A in
  // the third, A occurs three times among three members and is still not common. Names that match
  // without regard to case are given in the first member's spelling, so Red and RED yield Red.
  struct Case {
    const char *name;
    int caseSensitive;
    std::vector<std::vector<const char *>> members;
    const char *common;
  } cases[] = {
      {"one member: all of its attributes in bucket order", 0, {{"B", "A", "ab"}}, "ab,A,B"},
      {"a bucket read from its head", 0, {{"A", "AF"}}, "AF,A"},
      {"no members", 0, {}, ""},
      {"a name twice in one member counts once", 0, {{"A", "B", "A"}, {"B", "C"}}, "B"},
      {"a name twice in one member among three", 0, {{"A", "A"}, {"C"}, {"A"}}, ""},
      {"names differing in case, case-insensitive", 0, {{"Red", "Big"}, {"RED", "small"}}, "Red"},
      {"names differing in case, case-sensitive", 1, {{"Red", "Big"}, {"RED", "Big"}}, "Big"},
      {"full-width letters differing in case", 0, {{"\x82\x60"}, {"\x82\x81"}}, "\x82\x60"},
      {"a member without attributes", 0, {{"A"}, {}}, ""},
      {"names only later members share are not taken", 0, {{"A"}, {"A", "B"}, {"A", "B"}}, "A"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Members o;
    o.doc->caseSensitive = c.caseSensitive;
    for (const auto &udas : c.members) o.add(udas);
    RefList refs(o.members);
    // The pointer starts with a value that is not null and not usable, so the rows expecting
    // nothing pass only if the call stores null, even for an empty selection.
    NameEntry *common = reinterpret_cast<NameEntry *>(1);
    EXPECT_EQ(0, outCommonUdas(o.doc, &common, refs.head()));
    EXPECT_EQ(c.common, names(common));
    // The result owns copies of the names.
    if (common && !o.members.empty()) {
      // A common name is on the first member too, so its list cannot be empty here.
      EXPECT_NE(o.members[0]->udaList->name, common->name);
    }
    outFreeNameEntries(common);
  }
}

TEST(CommonUdas, BucketsOfTheHash) {
  struct Case {
    const char *name;
    // The values agree with h = 31 * h + c, taken modulo 101, over upper-cased characters: "ab"
    // gives 31 * 65 + 66 = 2081, and 2081 % 101 = 61; "AF" gives 2085 and 65. The byte B1 counts
    // as a signed -79 wrapped to 32 bits, which gives 90; read as unsigned 177 it would give 76.
    uint32_t bucket;
  } cases[] = {{"", 0}, {"A", 65}, {"a", 65}, {"ab", 61}, {"AF", 65}, {"\xB1", (uint32_t)((4294967296ull - 79) % 101)}};
  for (const Case &c : cases) EXPECT_EQ(c.bucket, outUdaBucket(c.name, 0)) << c.name;
}

TEST(UdaUsage, CollectCountAndRelease) {
  Members o;
  o.add({"Red", "Big"});
  OutlineMember *second = o.add({"red", "Small"});
  // The child sits one level deeper, so its Big is counted only if the collection goes below the
  // top members.
  outAppendNameEntry(&addTestMember(second, "child")->udaList, "Big", nullptr);
  UdaUsage *list = nullptr;
  ASSERT_EQ(0, outCollectUdaUsage(o.doc, o.doc->root, &list));
  auto text = [&] {
    std::string s;
    for (UdaUsage *u = list; u; u = u->next) s += std::string(s.empty() ? "" : ",") + u->name + ":" + std::to_string(u->count);
    return s;
  };
  // Entries stand in the order the names were first met and keep that spelling: red adds to Red.
  EXPECT_EQ("Red:2,Big:2,Small:1", text());
  // A second collection adds to the counts already there.
  ASSERT_EQ(0, outCollectUdaUsage(o.doc, second, &list));
  EXPECT_EQ("Red:3,Big:3,Small:2", text());

  UdaUsage *entry = nullptr;
  // This call raises the count as well as looking it up: Small goes from 2 to 3. A name that is
  // not in the list returns 0, sets the entry to null and adds nothing.
  EXPECT_EQ(1, outCountUdaUse(o.doc, list, "SMALL", &entry));
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(3u, entry->count);
  EXPECT_EQ(0, outCountUdaUse(o.doc, list, "None", &entry));
  EXPECT_EQ(nullptr, entry);
  EXPECT_EQ(0, outCountUdaUse(o.doc, list, nullptr, nullptr));
  // Two releases take Small from 3 to 1 and keep the entry. The next one would reach 0 and removes
  // it, so a further release finds nothing and returns 0.
  for (int i = 0; i < 2; i++) EXPECT_EQ(1, outReleaseUdaUse(o.doc, &list, "small"));
  EXPECT_EQ("Red:3,Big:3,Small:1", text());
  EXPECT_EQ(1, outReleaseUdaUse(o.doc, &list, "Small"));
  EXPECT_EQ("Red:3,Big:3", text());
  EXPECT_EQ(0, outReleaseUdaUse(o.doc, &list, "Small"));
  EXPECT_EQ(1, outFindUdaUsage(o.doc, list, "big", &entry));
  EXPECT_EQ(3u, entry->count);

  // An empty name is refused with its own return value, 2, and a null entry. A new name goes to
  // the end of the list with a count of 1.
  EXPECT_EQ(2, outAddUdaUsage(&list, "", &entry));
  EXPECT_EQ(nullptr, entry);
  EXPECT_EQ(0, outAddUdaUsage(&list, "New", &entry));
  EXPECT_EQ("Red:3,Big:3,New:1", text());
  outFreeUdaUsageList(list);
}

TEST(UdaUsage, CaseSensitiveOutlineKeepsNamesApart) {
  Members o;
  o.doc->caseSensitive = 1;
  o.add({"Red", "red"});
  o.add({"red"});
  UdaUsage *list = nullptr;
  ASSERT_EQ(0, outCollectUdaUsage(o.doc, o.doc->root, &list));
  // There must be exactly two entries, Red and red. The second member adds to red only, which
  // gives 1 and 2.
  ASSERT_TRUE(list && list->next && !list->next->next);
  EXPECT_EQ(1u, list->count);
  EXPECT_EQ(2u, list->next->count);
  EXPECT_EQ(0, outFindUdaUsage(o.doc, list, "RED", nullptr));
  outFreeUdaUsageList(list);
}

TEST(UdaList, FindCountCopyRemove) {
  Members o;
  OutlineMember *m = o.add({"Red", "Big", "Small"});
  NameEntry *e = nullptr;
  EXPECT_EQ(1, outFindUda(o.doc, m->udaList, "BIG", &e));
  ASSERT_NE(nullptr, e);
  EXPECT_STREQ("Big", e->name);
  o.doc->caseSensitive = 1;
  // A failed search has to clear the entry left over from the search before it.
  EXPECT_EQ(0, outFindUda(o.doc, m->udaList, "BIG", &e));
  EXPECT_EQ(nullptr, e);
  EXPECT_EQ(0, outFindUda(o.doc, m->udaList, nullptr, nullptr));
  EXPECT_EQ(3u, outCountUdas(m->udaList));
  NameEntry *copy = nullptr;
  ASSERT_EQ(0, outCopyUdaList(&copy, m->udaList));
  EXPECT_EQ("Red,Big,Small", names(copy));
  // Big is removed from the middle, then Red from the head. The list is passed by address because
  // removing the head changes where it starts.
  outRemoveUda(&copy, copy->next);
  outRemoveUda(&copy, m->udaList);  // not in this list: left alone
  EXPECT_EQ("Red,Small", names(copy));
  outRemoveUda(&copy, copy);
  EXPECT_EQ("Small", names(copy));
  outFreeNameEntries(copy);
  EXPECT_EQ(0u, outCountUdas(nullptr));
}

// RED clashes with Red only when case is ignored. A null name gets the same message as an empty
// one.
TEST(UdaList, NameChecksShowOneMessage) {
  Members o;
  OutlineMember *m = o.add({"Red"});
  struct Case {
    const char *name;
    int caseSensitive;
    uint32_t message;
  } cases[] = {{"", 0, OUT_STR_UDA_EMPTY},      {nullptr, 0, OUT_STR_UDA_EMPTY}, {"RED", 0, OUT_STR_UDA_IN_LIST},
               {"RED", 1, 0},                   {"Blue", 0, 0},                  {"Bad\"name", 0, OUT_STR_UDA_INVALID}};
  for (const Case &c : cases) {
    // The starting value 99 is none of the expected ones, so a valid name must set the message to
    // 0 and not leave it untouched.
    uint32_t id = 99;
    EXPECT_EQ(c.message ? 1 : 0, outCheckUdaName(m->udaList, nullptr, c.name, c.caseSensitive, &id)) << c.name;
    EXPECT_EQ(c.message, id) << (c.name ? c.name : "null");
  }
}

TEST(TimeSeriesRefresh, EachSeriesCountsOnce) {
  Members o;
  OutlineMember *year = addTestMember(o.doc->root, "Year");
  OutlineMember *period = addTestMember(o.doc->root, "Period");
  // All series start enabled, so the refresh must also switch off those whose name no longer
  // occurs.
  for (OutlineTimeSeries *ts : o.doc->timeSeries) ts->enabled = 1;
  // Series 0 is "History", series 4 "Quarter"; Quarter matches in both dimensions.
  outAddGenLevelName(&year->generationNames, 2, "Quarter");
  outAddGenLevelName(&period->levelNames, 1, "QUARTER");
  outAddGenLevelName(&period->generationNames, 3, "history");
  outRefreshTimeSeriesEnabled(o.doc);
  std::string enabled;
  for (OutlineTimeSeries *ts : o.doc->timeSeries) enabled += ts->enabled ? '1' : '0';
  // One digit per series, so series 0 and 4 are on. Quarter occurs in Year's generation names and
  // in Period's level names but adds one to the count, giving 2 and not 3.
  EXPECT_EQ("10001000", enabled);
  EXPECT_EQ(2u, o.doc->enabledTimeSeries);
  o.doc->caseSensitive = 1;
  outRefreshTimeSeriesEnabled(o.doc);
  // The name history no longer matches History. Quarter still does through Year, even though
  // Period's QUARTER drops out.
  EXPECT_EQ(1u, o.doc->enabledTimeSeries);
  EXPECT_EQ(0u, o.doc->timeSeries[0]->enabled);
}

}  // namespace
