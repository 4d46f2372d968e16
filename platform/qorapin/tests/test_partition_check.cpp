// The checks of one side of a partition definition over the composer's fixture database (both
// sides read the same outline): crafted pairs of records give their findings with category,
// rows and text.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "otl_describe.h"
#include "otl_fixture.h"
#include "otl_query.h"
#include "qor_member_walk.h"
#include "qor_messages.h"
#include "qor_partition_check.h"
#include "qorapin_partition.h"

namespace {

// One side's record built from texts that it points into.
struct Side {
  // Copies made before build are fine, because the pointers into the texts are set only there. The
  // outline role is given apart from the data role so that a case can make the two sides disagree
  // on it.
  Side(std::vector<std::string> a, std::vector<std::pair<std::string, std::string>> m, uint16_t role)
      : areas(std::move(a)), maps(std::move(m)), outlineRole(role) {}
  std::vector<std::string> areas;
  std::vector<std::pair<std::string, std::string>> maps;  // source, target ("" for a void side)
  uint16_t outlineRole = 1;

  std::vector<char *> areaPtrs, sourcePtrs, targetPtrs;
  PartitionDefRecord record;
  // Fills the record anew on each call, so one Side can serve as the checked side and then as the
  // partner. The record points into this object's strings and vectors and is valid only while they
  // stay unchanged.
  const PartitionDefRecord *build(uint16_t role) {
    // Fields that are not set below, such as the log-ins, stay zero.
    memset(&record, 0, sizeof record);
    areaPtrs.clear();
    sourcePtrs.clear();
    targetPtrs.clear();
    for (std::string &a : areas) areaPtrs.push_back(&a[0]);
    for (auto &m : maps) {
      // An empty name becomes a null pointer, which is how a void side of a mapping is given.
      sourcePtrs.push_back(m.first.empty() ? nullptr : &m.first[0]);
      targetPtrs.push_back(m.second.empty() ? nullptr : &m.second[0]);
    }
    record.partitionType = QOR_PARTITION_REPLICATED;
    record.dataRole = role;
    record.outlineRole = outlineRole;
    record.shape.areaCount = (uint16_t)areas.size();
    record.shape.areas = areaPtrs.empty() ? nullptr : areaPtrs.data();
    record.memberMaps.count = (uint32_t)maps.size();
    record.memberMaps.sourceNames = sourcePtrs.empty() ? nullptr : sourcePtrs.data();
    record.memberMaps.targetNames = targetPtrs.empty() ? nullptr : targetPtrs.data();
    return &record;
  }
};

class PartitionCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    doc_ = otlFixtureOutline();
    ASSERT_NE(nullptr, doc_);
    // Each object is built on the one before it, so the teardown deletes them in reverse order.
    // All tests of the suite share them.
    outline_ = new OtlOutline(doc_, doc_->root);
    walk_ = new QorOutlineWalk(*outline_);
  }
  static void TearDownTestSuite() {
    delete walk_;
    delete outline_;
    otlFreeDescribed(doc_);
  }

  // "category:row:secondRow" per finding, joined by blanks.
  static std::string check(Side &target, Side &source, uint16_t role, bool partnerRecord = true,
                           std::vector<QorPartFinding> *findings = nullptr) {
    QorPartCheckInput in;
    // Role 2 is the target and 1 the source. The side with the given role is the one checked, and
    // the other is built with the opposite role as its partner.
    Side &mine = role == 2 ? target : source, &theirs = role == 2 ? source : target;
    in.mine = mine.build(role);
    in.theirs = partnerRecord ? theirs.build(role == 2 ? 1 : 2) : nullptr;
    in.role = role;
    // Both sides walk the same outline, so findings that differ between them come from the records
    // and the role alone.
    in.myOutline = walk_;
    in.theirOutline = walk_;
    std::vector<QorPartFinding> out;
    qorPartCheck(in, out);
    std::string text;
    for (const QorPartFinding &f : out) {
      // Checked here for each finding of every case: the text stays under 256 bytes and has no NUL
      // inside.
      EXPECT_LT(f.text.size(), 256u);
      EXPECT_TRUE(f.text.find('\0') == std::string::npos);
      text += (text.empty() ? "" : " ") + std::to_string(f.category) + ":" + std::to_string(f.row) + ":" +
              std::to_string(f.secondRow);
    }
    if (findings) *findings = out;
    return text;
  }

  static OutlineDocument *doc_;
  static OtlOutline *outline_;
  static QorOutlineWalk *walk_;
};
OutlineDocument *PartitionCheck::doc_ = nullptr;
OtlOutline *PartitionCheck::outline_ = nullptr;
QorOutlineWalk *PartitionCheck::walk_ = nullptr;

TEST_F(PartitionCheck, CraftedDefinitionsGiveTheirFindingsOnEachSide) {
  // Rows count from 1, and 0 means none. The categories are 2 a mapped member not in the outline,
  // 3 a bad area, 4 overlapping areas, 5 definitions that disagree, 6 cell counts that differ. In
  // the overlap case the target's area 2 shares Jan with area 1 and Feb with area 3, giving 4:1:2
  // and 4:2:3. The source's areas Jan, Mar and Feb do not overlap, so it reports just the count of
  // area 2, 6:2:0.
  struct Row {
    const char *what;
    Side target, source;
    std::string onTarget, onSource;
  } rows[] = {
      {"sound", {{"Jan, ", "Feb, Actual, "}, {{"Jan", "Jan"}, {"", "Feb"}}, 2},
       {{"Jan, ", "Feb, Actual, "}, {{"Jan", "Jan"}, {"", "Feb"}}, 1}, "", ""},
      {"a mapped member missing on the target only", {{"Jan"}, {{"Jan", "Jam"}, {"Feb", "Feb"}}, 2},
       {{"Jan"}, {{"Jan", "Jam"}, {"Feb", "Feb"}}, 1}, "2:1:0", ""},
      {"an area that does not parse, on the source", {{"Jan", "Feb"}, {}, 2}, {{"Jan", "@CHILDREN(Qtr1"}, {}, 1},
       "", "3:2:0"},
      {"overlapping areas", {{"Jan", "@CHILDREN(Qtr1), Actual", "Feb"}, {}, 2},
       {{"Jan", "Mar, Actual", "Feb"}, {}, 1}, "4:1:2 4:2:3 6:2:0", "6:2:0"},
      {"cell counts that differ", {{"@CHILDREN(Qtr1)"}, {}, 2}, {{"Qtr1"}, {}, 1}, "6:1:0", "6:1:0"},
      {"area counts that differ", {{"Jan", "Feb"}, {}, 2}, {{"Jan"}, {}, 1}, "5:0:0", "5:0:0"},
      {"mappings that differ", {{"Jan"}, {{"Jan", "Jan"}}, 2}, {{"Jan"}, {{"Feb", "Jan"}}, 1}, "5:1:0", "5:1:0"},
      {"both sides send outline changes", {{"Jan"}, {}, 1}, {{"Jan"}, {}, 1}, "5:0:0", "5:0:0"},
  };
  // Not const, because build writes into the sides. The same pair is checked from both ends.
  for (Row &r : rows) {
    EXPECT_EQ(r.onTarget, check(r.target, r.source, 2)) << r.what << " (target)";
    EXPECT_EQ(r.onSource, check(r.target, r.source, 1)) << r.what << " (source)";
  }
}

// The language of the findings, fixed for one scope.
struct Language {
  // The destructor resets the language even when a failed ASSERT leaves the test early, so later
  // tests are not affected.
  explicit Language(int japanese) { qor::setMessageLanguage(japanese); }
  ~Language() { qor::setMessageLanguage(-1); }
};

// Each finding reads in the console's language, with its rows and names in their places, and a
// long name cut visibly within the record.
TEST_F(PartitionCheck, TextsNameWhatIsWrongInTheConsolesLanguageWithinTheRecord) {
  // The 300 characters are cut to 57 and three dots, 60 in all.
  const std::string longName(300, 'x'), cut = std::string(57, 'x') + "...";
  struct Row {
    int japanese;
    // The target's area 2 takes the children of Qtr1 and the source's takes Qtr1 alone, one
    // member: 41496 is three times 13832.
    std::string mapping, overlap, cells, areaCount;
  } rows[] = {
      {0, "Mapping 1: member " + cut + " is not in the outline", "The cells of area 1 and area 2 overlap",
       "Area 2 covers 13832 cells at the source and 41496 at the target",
       "The two definition files disagree: the counts of areas differ (2, 1)"},
      // ﾏｯﾋﾟﾝｸﾞ 1: ﾒﾝﾊﾞ xxx... がｱｳﾄﾗｲﾝにありません｡ / 領域 1 と領域 2 のｾﾙが重なっています｡ /
      // 領域 2 のｾﾙ数がｿｰｽ (13832) とﾀｰｹﾞｯﾄ (41496) で違います｡ /
      // 2 つの定義ﾌｧｲﾙが一致しません: 領域の数が違います (2, 1)｡
      {1, "\xcf\xaf\xcb\xdf\xdd\xb8\xde 1: \xd2\xdd\xca\xde " + cut +
              " \x82\xaa\xb1\xb3\xc4\xd7\xb2\xdd\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\xa1",
       "\x97\xcc\x88\xe6 1 \x82\xc6\x97\xcc\x88\xe6 2 \x82\xcc\xbe\xd9\x82\xaa\x8f\x64\x82\xc8\x82\xc1\x82\xc4\x82\xa2"
       "\x82\xdc\x82\xb7\xa1",
       "\x97\xcc\x88\xe6 2 \x82\xcc\xbe\xd9\x90\x94\x82\xaa\xbf\xb0\xbd (13832) \x82\xc6\xc0\xb0\xb9\xde\xaf\xc4 (41496) "
       "\x82\xc5\x88\xe1\x82\xa2\x82\xdc\x82\xb7\xa1",
       "2 \x82\xc2\x82\xcc\x92\xe8\x8b`\xcc\xa7\xb2\xd9\x82\xaa\x88\xea\x92v\x82\xb5\x82\xdc\x82\xb9\x82\xf1: "
       "\x97\xcc\x88\xe6\x82\xcc\x90\x94\x82\xaa\x88\xe1\x82\xa2\x82\xdc\x82\xb7 (2, 1)\xa1"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.japanese ? "Japanese" : "English");
    Language language(r.japanese);
    Side target{{"Jan", "@CHILDREN(Qtr1)"}, {{"Jan", longName}}, 2};
    // The mapping is the same as the target's, so no disagreement is added to the three findings
    // expected.
    Side source{{"Jan", "Qtr1"}, {{"Jan", longName}}, 1};
    std::vector<QorPartFinding> findings;
    EXPECT_EQ("2:1:0 4:1:2 6:2:0", check(target, source, 2, true, &findings));
    // Must stop the test on a wrong count, since the lines below index the findings.
    ASSERT_EQ(3u, findings.size());
    EXPECT_EQ(r.mapping, findings[0].text);
    EXPECT_EQ(r.overlap, findings[1].text);
    EXPECT_EQ(r.cells, findings[2].text);
    // Needs its own pair, because the sides above have two areas each and their counts agree.
    Side two{{"Jan", "Feb"}, {}, 2}, one{{"Jan"}, {}, 1};
    EXPECT_EQ("5:0:0", check(two, one, 2, true, &findings));
    ASSERT_EQ(1u, findings.size());
    EXPECT_EQ(r.areaCount, findings[0].text);
  }
}

TEST_F(PartitionCheck, AMissingPartnerRecordLeavesOnlyThisSidesChecks) {
  Side target{{"Jan", "Jan, Actual", "Jam"}, {{"Jan", "Feb"}}, 2};
  Side source{{"Jan"}, {}, 1};
  // With a partner, three areas against one would give a finding of category 5; without one it is
  // left out. Area 3 names Jam, which the outline lacks, and area 1 holds the cells of area 2.
  EXPECT_EQ("3:3:0 4:1:2", check(target, source, 2, false));
}

}  // namespace
