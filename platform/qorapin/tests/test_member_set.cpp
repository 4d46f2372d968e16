// The member-set parser over the composer's fixture database: every member function with its
// members in outline order, names quoted, plain and double-byte, several dimensions in one
// text, and faults that name their position.
#include <gtest/gtest.h>

#include <string>

#include "otl_describe.h"
#include "otl_fixture.h"
#include "otl_query.h"
#include "qor_member_set.h"
#include "qor_member_walk.h"

namespace {

// Parses member set texts against one outline and compares the outcome as plain strings. The suite
// builds the fixture document, the outline over it and the walk over that outline once, and its
// tests share them. parse() hands a text to qorParseMemberSets and turns either the sets or the
// error into a string, so a test row is just a text and what it should give. The tests cover
// selections, then faults with their positions, then the size limit.
class MemberSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    doc_ = otlFixtureOutline();
    ASSERT_NE(nullptr, doc_);
    // Each object is made from the one before it: the outline from doc_, the walk from the
    // outline. Keep this order.
    outline_ = new OtlOutline(doc_, doc_->root);
    walk_ = new QorOutlineWalk(*outline_);
  }
  static void TearDownTestSuite() {
    // Taken down in the reverse order of SetUpTestSuite, so nothing goes while an object built on
    // it is still there.
    delete walk_;
    delete outline_;
    otlFreeDescribed(doc_);
  }

  // "Dim: a,b | Dim2: c" or "ERROR position: reason".
  static std::string parse(const std::string &text) {
    QorMemberSets sets;
    QorMemberSetError error;
    // The length goes along with the pointer, so a NUL inside the text reaches the parser instead
    // of ending the text early.
    if (!qorParseMemberSets(*walk_, text.data(), text.size(), sets, error))
      return "ERROR " + std::to_string(error.position) + ": " + error.reason;
    std::string out;
    // Dimensions come in the order the text first names them, members within one in outline order:
    // "Jan, Actual, @CHILDREN(Qtr2)" gives Year with Jan,Apr,May,Jun and then Scenario. A valid
    // text that selects nothing leaves out empty, as @SIBLINGS(Year) does.
    for (const QorMemberSets::Dimension &d : sets.dimensions) {
      if (!out.empty()) out += " | ";
      out += std::string(outline_->member(d.dimension)->name) + ":";
      // The sets hold member ids, which the outline turns into names. Two different members with
      // the same name therefore both appear.
      for (size_t i = 0; i < d.members.size(); ++i)
        out += (i ? "," : " ") + std::string(outline_->member(d.members[i])->name);
    }
    return out;
  }

  // Static because SetUpTestSuite runs before any test object exists.
  static OutlineDocument *doc_;
  static OtlOutline *outline_;
  static QorOutlineWalk *walk_;
};
OutlineDocument *MemberSet::doc_ = nullptr;
OtlOutline *MemberSet::outline_ = nullptr;
QorOutlineWalk *MemberSet::walk_ = nullptr;

// Written as byte escapes so the encoding of the source file plays no part; each character takes
// two bytes.
const char kTokyo[] = "\x93\x8c\x8b\x9e";
// The last byte, 0x6c, is also the ASCII letter l: the second byte of a character cannot be told
// from a plain letter by its value alone.
const char kYokohama[] = "\x89\xa1\x95\x6c";

TEST_F(MemberSet, FunctionsAndNamesSelectTheirMembersInOutlineOrder) {
  struct Row {
    std::string text, expected;
  } rows[] = {
      {"Jan", "Year: Jan"},
      {" \"Feb\" ,\r\n Qtr1 ", "Year: Qtr1,Feb"},  // blanks and line ends between tokens; outline order
      {"jan, @children(qtr1)", "Year: Jan,Feb,Mar"},  // case is ignored; repeats are kept once
      {"@ICHILDREN(Qtr1)", "Year: Qtr1,Jan,Feb,Mar"},
      {"@DESCENDANTS(Kyushu)", "Market: Fukuoka,Minamiku,Ohashi,Takamiya,Hakozaki,Miyazaki,Kumamoto"},
      {"@IDESCENDANTS(Tea)", "Product: Tea,Sencha,Hojicha,Genmaicha,Matcha"},
      {"@ANCESTORS(Ohashi)", "Market: Market,Kyushu,Fukuoka,Minamiku"},
      {"@IANCESTORS(Jan)", "Year: Year,Qtr1,Jan"},
      {"@ALLANCESTORS(Dekopon)", "Product: Product,Juice,Winter"},  // of the shared member too
      {"@LSIBLINGS(Mar)", "Year: Jan,Feb"},
      {"@ILSIBLINGS(Feb)", "Year: Jan,Feb"},
      {"@RSIBLINGS(Jan)", "Year: Feb,Mar"},
      {"@IRSIBLINGS(Mar)", "Year: Mar"},
      {"@SIBLINGS(Feb)", "Year: Jan,Mar"},
      {"@ISIBLINGS(Feb)", "Year: Jan,Feb,Mar"},
      {"@SIBLINGS(Year)", ""},  // other dimensions are no siblings
      {"@GENMBRS(Year, Quarter)", "Year: Qtr1,Qtr2,Qtr3,Qtr4"},
      {"@GENMBRS(Scenario, 2)", "Scenario: Actual,Budget,Target,Reached"},
      {"@LEVMBRS(Year, Quarters)", "Year: Qtr1,Qtr2,Qtr3,Qtr4"},
      {"@LEVMBRS(Market, 0), @RELATIVE(Japan, 4)", std::string("Market: Ohashi,Takamiya,Hakozaki,Miyazaki,Kumamoto,"
                                                               "Onomichi,Tottori,Shizuoka,Atami,") +
                                                       kYokohama + "," + "\x91\xe5\x8d\xe3"},
      {"@RELATIVE(Kyushu, 3)", "Market: Fukuoka,Miyazaki,Kumamoto"},
      {"@RELATIVE(Ohashi, Region)", "Market: Kyushu"},
      {"@MATCH(Market, \"M*\")", "Market: Market,Minamiku,Miyazaki"},
      {"@MATCH(Kyushu, *a?i)", "Market: Hakozaki,Miyazaki"},  // only below the member: not Atami
      {"@UDA(Measures, Expense)", "Measures: Leaf,Bottling,Haulage"},
      {"@ATTRIBUTE(Jar)", "Product: Yuzu,Dekopon,Amanatsu,Dekopon"},
      {"@WITHATTR(Volume, \">\", 400)", "Product: Sencha,Hojicha,Genmaicha,Hojicha"},
      {"@WITHATTR(LaunchDay, \"<\", @TODATE(\"mm-dd-yyyy\", \"01-01-2016\"))", "Product: Sencha,Yuzu"},
      {"@WITHATTR(Packing, IN, Carton)", "Product: Sencha,Hojicha,Genmaicha,MatchaLatte,Hojicha"},
      {"Jan, Actual, @CHILDREN(Qtr2)", "Year: Jan,Apr,May,Jun | Scenario: Actual"},
      {std::string("\"") + kTokyo + "\", @CHILDREN(" + kTokyo + ")",
       std::string("Market: ") + kTokyo + "," + kYokohama},  // double-byte names, quoted and plain
  };
  // EXPECT lets the remaining rows run after a failure, and the streamed text tells which row it
  // was.
  for (const Row &r : rows) EXPECT_EQ(r.expected, parse(r.text)) << r.text;
}

TEST_F(MemberSet, FaultsNameTheirPositionAndReason) {
  // Positions count bytes from 1. In "Jan, Fab" the F is byte 6; for something missing at the end,
  // the position is one past the last byte, so "Jan," gives 5. An unclosed quote is reported at
  // its opening quote. Inside a nested function the count still runs over the whole text: the bad
  // format in @TODATE is at 35, where its opening quote stands.
  struct Row {
    // A row with a NUL in it needs the std::string constructor with a length: as a plain literal,
    // the ten bytes of Jan, "J\0n" would end after the J.
    std::string text, expected;
  } rows[] = {
      {"", "ERROR 1: the member set is empty"},
      {"  \r\n", "ERROR 5: the member set is empty"},
      {"Jam", "ERROR 1: no member of that name"},
      {"Jan, Fab", "ERROR 6: no member of that name"},
      {"Jan Feb", "ERROR 5: expected \",\" between members"},
      {"Jan,", "ERROR 5: expected a member or a member function"},
      {"\"Jan", "ERROR 1: a quoted name has no closing quote"},
      {"\"Jan\nFeb\"", "ERROR 1: a quoted name has no closing quote"},  // quotes do not span lines
      {std::string("Jan, \"J\0n\"", 10), "ERROR 8: a NUL character in the text"},
      {"@KIDS(Jan)", "ERROR 1: unknown member function"},
      {"@CHILDREN Jan", "ERROR 11: expected \"(\" after the function's name"},
      {"@CHILDREN(Jan", "ERROR 14: expected \")\" after the function's arguments"},
      {"@CHILDREN(Jan, Feb)", "ERROR 14: expected \")\" after the function's arguments"},
      {"@CHILDREN()", "ERROR 11: expected a member"},
      {"@GENMBRS(Nowhere, 1)", "ERROR 10: no dimension of that name"},
      {"@GENMBRS(Year, 0)", "ERROR 16: no generation of that name or number"},
      {"@LEVMBRS(Year, -1)", "ERROR 16: no level of that name or number"},
      {"@GENMBRS(Year)", "ERROR 14: expected \",\""},
      {"@TODATE(\"mm-dd-yyyy\", \"01-01-2016\")", "ERROR 1: @TODATE gives a date, not members: use it in @WITHATTR"},
      {"@WITHATTR(Year, \"=\", 190)", "ERROR 11: not an attribute dimension"},
      {"@WITHATTR(Volume, \"~\", 190)", "ERROR 19: expected a comparison: = != <> < > <= >= IN"},
      {"@WITHATTR(Volume, \"<\", big)", "ERROR 24: not a number"},
      {"@WITHATTR(LaunchDay, \"<\", @TODATE(\"yyyy\", \"2016\"))", "ERROR 35: unknown date format"},
      {"@WITHATTR(Packing, IN, Tin)", "ERROR 24: no attribute member of that name"},
      {"@ATTRIBUTE(Jan)", "ERROR 12: not a member of an attribute dimension"},
      {"Jan, \x93", "ERROR 6: no member of that name"},  // a lead byte at the very end
      {"\"\x93\"", "ERROR 1: a quoted name has no closing quote"},  // the quote is the lead byte's partner
  };
  for (const Row &r : rows) EXPECT_EQ(r.expected, parse(r.text)) << r.text;
}

TEST_F(MemberSet, TextsOfMoreThan64KBAreRefusedWhole) {
  std::string text = "Jan";
  while (text.size() < kQorMemberSetMaxText) text += ", Jan";
  // Cuts the text to exactly the limit. "Jan" and 13107 times ", Jan" make 65538 bytes, so the cut
  // leaves a lone J at the end.
  text.resize(kQorMemberSetMaxText);
  while (text.back() == ' ' || text.back() == ',') text.pop_back();
  // Dropping everything from the last comma removes the cut name. What is left is thousands of
  // whole Jans, which must come back as one member.
  EXPECT_EQ("Year: Jan", parse(text.substr(0, text.rfind(','))));
  // Filled up with blanks to one byte over the limit. The length counts even if the excess is
  // blank, and the error points at byte 65537, the first one too many.
  std::string longer = text + std::string(kQorMemberSetMaxText + 1 - text.size(), ' ');
  EXPECT_EQ("ERROR 65537: the member set is longer than 65536 bytes", parse(longer));
  QorMemberSets sets;
  QorMemberSetError error;
  EXPECT_FALSE(qorParseMemberSets(*walk_, "Jan, Fab", 8, sets, error));
  // message() adds the text found at the position to the number and the reason.
  EXPECT_EQ("position 6 at \"Fab\": no member of that name", error.message());
}

}  // namespace
