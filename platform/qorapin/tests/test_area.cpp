// Partition areas over the composer's fixture database: the member sets a text names per
// dimension, the dimensions it leaves to all their stored members, its cell count, and texts
// that fail with their position.
#include <gtest/gtest.h>

#include <string>

#include "otl_describe.h"
#include "otl_fixture.h"
#include "otl_query.h"
#include "qor_area.h"
#include "qor_member_walk.h"

namespace {

// Stored members of the fixture's dimensions: shared, label-only and dynamic members hold
// no cells of their own.
const double kYear = 17, kMeasures = 14, kProduct = 13, kMarket = 19, kScenario = 4;
const double kAll = kYear * kMeasures * kProduct * kMarket * kScenario;

const char kTokyo[] = "\x93\x8c\x8b\x9e";
const char kYokohama[] = "\x89\xa1\x95\x6c";

class Area : public ::testing::Test {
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

  static bool parse(const std::string &text, QorArea &area, std::string &why) {
    QorMemberSetError error;
    if (qorParseArea(*walk_, text.data(), text.size(), area, error)) return true;
    why = std::to_string(error.position) + ": " + error.reason;
    return false;
  }
  // The named dimensions' members: "Year: Jan,Feb | Market: Kyushu".
  static std::string named(const QorArea &area) {
    std::string out;
    for (const QorArea::Dimension &d : area.dimensions) {
      if (d.all) continue;
      if (!out.empty()) out += " | ";
      out += std::string(outline_->member(d.dimension)->name) + ":";
      for (size_t i = 0; i < d.members.size(); ++i)
        out += (i ? "," : " ") + std::string(outline_->member(d.members[i])->name);
    }
    return out;
  }

  static OutlineDocument *doc_;
  static OtlOutline *outline_;
  static QorOutlineWalk *walk_;
};
OutlineDocument *Area::doc_ = nullptr;
OtlOutline *Area::outline_ = nullptr;
QorOutlineWalk *Area::walk_ = nullptr;

TEST_F(Area, TextsGiveTheirMembersAndCellCounts) {
  struct Row {
    std::string text, members;
    double cells;
  } rows[] = {
      {"Jan", "Year: Jan", kAll / kYear},
      {"Jan, ", "Year: Jan", kAll / kYear},  // the separator the member-selection dialog ends with
      {"@CHILDREN(Qtr1), Actual, ", "Year: Jan,Feb,Mar | Scenario: Actual", 3 * kAll / kYear / kScenario},
      {"@ICHILDREN(Qtr1), ", "Year: Qtr1,Jan,Feb,Mar", 4 * kAll / kYear},
      {"@DESCENDANTS(Kyushu)", "Market: Fukuoka,Minamiku,Ohashi,Takamiya,Hakozaki,Miyazaki,Kumamoto",
       7 * kAll / kMarket},
      {"@IDESCENDANTS(Tea), ", "Product: Tea,Sencha,Hojicha,Genmaicha,Matcha", 5 * kAll / kProduct},
      {"@GENMBRS(Year, 2), ", "Year: Qtr1,Qtr2,Qtr3,Qtr4", 4 * kAll / kYear},
      {"@GENMBRS(Year, Month)", "Year: Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec", 12 * kAll / kYear},
      {"@LEVMBRS(Scenario, 0), ", "Scenario: Actual,Budget,Target,Reached", kAll},  // Target: no cells, but named
      {"@LEVMBRS(Year, Quarters)", "Year: Qtr1,Qtr2,Qtr3,Qtr4", 4 * kAll / kYear},
      // Double-byte names, plain and quoted; texts joined without a separator still read.
      {std::string("\"") + kTokyo + "\", " + "@CHILDREN(" + kTokyo + "), Jan, Feb, ",
       std::string("Year: Jan,Feb | Market: ") + kTokyo + "," + kYokohama, 2 * 2 * kAll / kYear / kMarket},
      {"Jan, Feb, Actual, ", "Year: Jan,Feb | Scenario: Actual", 2 * kAll / kYear / kScenario},
      // A function that finds nothing still names its dimension: no cell at all.
      {"@CHILDREN(Jan), ", "Year:", 0},
      {"@SIBLINGS(Year), Actual", "Year: | Scenario: Actual", 0},
      // Attribute selections give base members; a shared member counts as its stored one.
      {"@ATTRIBUTE(Jar), ", "Product: Yuzu,Dekopon,Amanatsu", 3 * kAll / kProduct},
      {"@CHILDREN(Winter), Dekopon", "Product: Hojicha,Dekopon,HojiLatte", 3 * kAll / kProduct},
      {"jan, JAN, Jan, ", "Year: Jan", kAll / kYear},
  };
  for (const Row &r : rows) {
    QorArea area;
    std::string why;
    ASSERT_TRUE(parse(r.text, area, why)) << r.text << ": " << why;
    EXPECT_EQ(r.members, named(area)) << r.text;
    EXPECT_DOUBLE_EQ(r.cells, area.cells) << r.text;
    EXPECT_EQ(r.cells == 0, area.empty) << r.text;
  }
}

TEST_F(Area, FaultyTextsFailWithTheirPosition) {
  struct Row {
    std::string text, expected;
  } rows[] = {
      {"", "1: the member set is empty"},
      {" \t\r\n", "5: the member set is empty"},
      {",", "1: expected a member or a member function"},
      {"Jan,,", "5: expected a member or a member function"},
      {"Jam, ", "1: no member of that name"},
      {std::string("Jan, \"") + kTokyo + "x\"", "6: no member of that name"},
      {"@CHILDREN(Qtr1", "15: expected \")\" after the function's arguments"},
      {"@CHILDREN Qtr1), ", "11: expected \"(\" after the function's name"},
      {"Jan)", "4: expected \",\" between members"},
      {"\"Jan, ", "1: a quoted name has no closing quote"},
      {"@GENMBRS(Year, 0)", "16: no generation of that name or number"},
      {"Jar", "1: members of an attribute dimension hold no cells: name base members, for example with @ATTRIBUTE"},
  };
  for (const Row &r : rows) {
    QorArea area;
    std::string why;
    EXPECT_FALSE(parse(r.text, area, why)) << r.text;
    EXPECT_EQ(r.expected, why) << r.text;
    EXPECT_TRUE(area.empty && area.dimensions.empty()) << r.text;
  }
}

TEST_F(Area, AreasOverlapOnlyWhenTheyMeetInEveryDimension) {
  struct Row {
    const char *a, *b;
    bool overlap;
  } rows[] = {
      {"Jan", "Jan, Actual", true},            // Jan's area holds every scenario
      {"Jan", "Feb", false},
      {"@CHILDREN(Qtr1), Actual", "Mar, @DESCENDANTS(Kyushu)", true},
      {"@CHILDREN(Qtr1), Actual", "Mar, Budget", false},
      {"Jan", "@CHILDREN(Jan), Actual", false},  // an area without cells meets none
      {"Yuzu", "@ATTRIBUTE(Jar)", true},
      {"Sales", "Leaf", false},
  };
  for (const Row &r : rows) {
    QorArea a, b;
    std::string why;
    ASSERT_TRUE(parse(r.a, a, why)) << why;
    ASSERT_TRUE(parse(r.b, b, why)) << why;
    EXPECT_EQ(r.overlap, qorAreasOverlap(a, b)) << r.a << " / " << r.b;
    EXPECT_EQ(r.overlap, qorAreasOverlap(b, a)) << r.b << " / " << r.a;
  }
}

}  // namespace
