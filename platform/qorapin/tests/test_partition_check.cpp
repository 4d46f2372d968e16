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
#include "qor_partition_check.h"
#include "qorapin_partition.h"

namespace {

// One side's record built from texts that it points into.
struct Side {
  Side(std::vector<std::string> a, std::vector<std::pair<std::string, std::string>> m, uint16_t role)
      : areas(std::move(a)), maps(std::move(m)), outlineRole(role) {}
  std::vector<std::string> areas;
  std::vector<std::pair<std::string, std::string>> maps;  // source, target ("" for a void side)
  uint16_t outlineRole = 1;

  std::vector<char *> areaPtrs, sourcePtrs, targetPtrs;
  PartitionDefRecord record;
  const PartitionDefRecord *build(uint16_t role) {
    memset(&record, 0, sizeof record);
    areaPtrs.clear();
    sourcePtrs.clear();
    targetPtrs.clear();
    for (std::string &a : areas) areaPtrs.push_back(&a[0]);
    for (auto &m : maps) {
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
    Side &mine = role == 2 ? target : source, &theirs = role == 2 ? source : target;
    in.mine = mine.build(role);
    in.theirs = partnerRecord ? theirs.build(role == 2 ? 1 : 2) : nullptr;
    in.role = role;
    in.myOutline = walk_;
    in.theirOutline = walk_;
    std::vector<QorPartFinding> out;
    qorPartCheck(in, out);
    std::string text;
    for (const QorPartFinding &f : out) {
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
  for (Row &r : rows) {
    EXPECT_EQ(r.onTarget, check(r.target, r.source, 2)) << r.what << " (target)";
    EXPECT_EQ(r.onSource, check(r.target, r.source, 1)) << r.what << " (source)";
  }
}

TEST_F(PartitionCheck, TextsNameWhatIsWrongInJapaneseWithinTheRecord) {
  std::string longName(300, 'x');
  Side target{{"Jan", "@CHILDREN(Qtr1)"}, {{"Jan", longName}}, 2};
  Side source{{"Jan", "Qtr1"}, {{"Jan", longName}}, 1};
  std::vector<QorPartFinding> findings;
  EXPECT_EQ("2:1:0 4:1:2 6:2:0", check(target, source, 2, true, &findings));
  // "マッピング 1: メンバー xxx... がアウトラインにありません": the long name cut visibly.
  EXPECT_EQ(0u, findings[0].text.find("\x83}\x83\x62\x83s\x83\x93\x83O 1: "));
  EXPECT_NE(std::string::npos, findings[0].text.find(std::string(57, 'x') + "... "));
  // "領域 1 と領域 2 のセルが重なっています"
  EXPECT_EQ("\x97\xcc\x88\xe6 1 \x82\xc6\x97\xcc\x88\xe6 2 \x82\xcc\x83Z\x83\x8b\x82\xaa\x8f\x64\x82\xc8\x82\xc1\x82\xc4"
            "\x82\xa2\x82\xdc\x82\xb7",
            findings[1].text);
  // "領域 2 のセル数がソース (7722) とターゲット (23166) で違います"
  EXPECT_EQ(std::string("\x97\xcc\x88\xe6 2 \x82\xcc\x83Z\x83\x8b\x90\x94\x82\xaa\x83\x5c\x81[\x83X (7722) \x82\xc6") +
                "\x83^\x81[\x83Q\x83\x62\x83g (23166) \x82\xc5\x88\xe1\x82\xa2\x82\xdc\x82\xb7",
            findings[2].text);
}

TEST_F(PartitionCheck, AMissingPartnerRecordLeavesOnlyThisSidesChecks) {
  Side target{{"Jan", "Jan, Actual", "Jam"}, {{"Jan", "Feb"}}, 2};
  Side source{{"Jan"}, {}, 1};
  EXPECT_EQ("3:3:0 4:1:2", check(target, source, 2, false));
}

}  // namespace
