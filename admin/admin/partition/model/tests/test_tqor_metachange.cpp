// The outline change set on change records built in memory: its rows, summary and detailed
// texts, toggling, reads and applies through the target database, references and descriptions.
// Texts come from a table that marks each string by its number ("[1077]") and keeps the
// directives of the formatted ones, so a row shows which strings it joined and in which order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tqor_ids.h"
#include "tqor_metachange.h"
#include "tqor_model_support.h"
#include "tqor_otl_fixture.h"

using tqormodel::Hooks;
using tqormodel::OtlFixture;

namespace {

// An id without an entry in the table comes back as its number in brackets. The temporary string
// lives until the return value has been built, and CString takes its own copy of the characters.
CString MarkedText(unsigned id) {
  // The directives of an entry must agree in number and type with the arguments the change set
  // passes for that id. Entry 1146 has a lone percent sign and is expected in the result exactly
  // as it stands, so it must not be run through a formatter.
  static const std::map<unsigned, const char*> formats = {
      {1118, "[1118 %s]"},     {1119, "[1119 %s]"},      {1126, "[1126 %s/%s/%s]"}, {1127, "[1127 %s]"},
      {1128, "[1128 %s>%s]"},  {1129, "[1129 %s/%s/%s]"}, {1130, "[1130 %s]"},      {1139, "[1139 %s@%s]"},
      {1140, "[1140 %s@%s]"},  {1141, "[1141 %s@%s]"},   {1146, "[1146 (%)]"},      {1160, "[1160 %s]"},
      {1161, "[1161 %s]"},     {1162, "[1162 %s]"},      {1163, "[1163 %s]"},       {1164, "[1164 %s]"},
      {1165, "[1165 %d]"},     {1166, "[1166 %d]"},      {1017, "R"},               {1018, "L"},
      {1019, "T"}};
  auto it = formats.find(id);
  if (it != formats.end()) return it->second;
  return ("[" + std::to_string(id) + "]").c_str();
}

// The text table for the life of a test.
struct MarkedTexts {
  // The text source belongs to no object and is shared by the whole process. Keeping the former
  // one and setting it back in the destructor stops the marked texts from reaching other tests,
  // even when an assertion ends this one early.
  MarkedTexts() : saved(tqorChangeTextSource()) { tqorSetChangeTextSource(MarkedText); }
  ~MarkedTexts() { tqorSetChangeTextSource(saved); }
  TQorTextSource saved;
};

// A database that records what the change set asks of its connection.
class RecordingCube : public TQorCubeBase {
 public:
  RecordingCube(const char* server, const char* application, const char* database)
      : TQorCubeBase(1, server, application, database) {}
  // The call is logged before the success switch is looked at, so a failed read shows up in the
  // log too. Block and handle are written only on success, as a caller must not count on them
  // after a 0.
  int ReadOtlChangeFile(const CString& file, uint32_t time, uint32_t dims, uint32_t members, uint32_t props,
                        PartitionOtlChangeBlock* block, uint32_t* handle) override {
    calls.push_back("read " + std::string(file) + " " + std::to_string(time) + " " + std::to_string(dims) + " " +
                    std::to_string(members) + " " + std::to_string(props));
    if (!readSucceeds) return 0;
    *block = records;
    *handle = 77;
    return 1;
  }
  int FreeOtlChanges() override {
    calls.push_back("free");
    return 1;
  }
  // The handle and the dimension count go into the log to show that the apply gets what the read
  // handed out: handle 77 and a block with the same count.
  int ApplyOtlChangeRecs(const CString& file, const PartitionOtlChangeBlock* block, uint32_t handle) override {
    calls.push_back("apply " + std::string(file) + " " + std::to_string(handle) + " " +
                    std::to_string(block->dimensionCount));
    return 1;
  }
  bool readSucceeds = true;
  PartitionOtlChangeBlock records = {};
  std::vector<std::string> calls;
};

// The prefix shows the apply output, "+" for a row that will be applied and "-" for one switched
// off, so one string checks both the text and the state.
std::vector<std::string> SummaryRows(TQorMetaChange& set) {
  std::vector<std::string> rows;
  for (int r = 0; r < set.GetChangeRowCount(); ++r) {
    CString text;
    int apply = -1;
    EXPECT_EQ(1, set.GetChangeText(r, text, &apply, 0)) << "row " << r;
    rows.push_back(std::string(apply ? "+" : "-") + static_cast<const char*>(text));
  }
  return rows;
}

std::string Detailed(TQorMetaChange& set, int row) {
  CString text;
  int apply = -1;
  EXPECT_EQ(1, set.GetChangeText(row, text, &apply, 1));
  return static_cast<const char*>(text);
}

// Builds a set without database or mapping, for tests that need no connection. The caller owns the
// result. The set works on the fixture's own change records, as the toggling test sees through its
// pointers, so the fixture has to outlive it; the tests declare it first for that reason.
TQorMetaChange* NewSet(const PartitionOtlChangeBlock& block) {
  auto* set = new TQorMetaChange(nullptr, nullptr, "f", 0, 0x3F, 0x1F, 0x7FF);
  set->SetRecords(block);
  return set;
}

}  // namespace

TEST(TQorMetaChange, RowsPerDimensionThenAliasTables) {
  MarkedTexts texts;
  struct Case {
    const char* what;
    void (*build)(OtlFixture&);
    std::vector<std::string> rows;
  } cases[] = {
      {"member changes only: a row per member",
       [](OtlFixture& f) {
         // The flag 0x20 gives the dimension no line of its own, so the rows here begin with its
         // members.
         f.Dimension(0x20, "Market");
         f.Member(0x01, "East");
         f.Member(0x02, "West");
       },
       {"+[1084]East", "+[1085]West"}},
      {"added with members: the first member record is the dimension's own line",
       [](OtlFixture& f) {
         f.Dimension(0x01, "Channel");
         // This record is taken up by the line of the added dimension and makes no row. Three
         // member records therefore give one dimension row and two member rows.
         f.Member(0x01, "Channel");
         f.Member(0x01, "Retail");
         f.Member(0x01, "Web");
       },
       {"+[1077]Channel", "+[1084]Retail", "+[1084]Web"}},
      {"added with no member record keeps its line",
       [](OtlFixture& f) { f.Dimension(0x01, "Scenario"); },
       {"+[1077]Scenario"}},
      {"renamed: the line, then the members after the first",
       [](OtlFixture& f) {
         f.Dimension(0x10, "Product", "Item");
         // The first member record of a renamed dimension repeats the rename, so it is left out of
         // the rows as it is for an added one.
         f.Member(0x04, "Item", nullptr, nullptr, "Product");
         f.Member(0x01, "Yuzu");
       },
       {"+[1082]Product[1083]Item", "+[1084]Yuzu"}},
      {"updated and moved: its line and every member",
       [](OtlFixture& f) {
         PartitionDimChange* d = f.Dimension(0x0C, "Year");
         f.Move(d, "Year", "Measures");
         // With neither the added nor the renamed flag set, the first member record is an ordinary
         // change and keeps its row.
         f.Member(0x10, "Qtr1", nullptr, nullptr, "Qtr1");
       },
       {"+[1079]Year ;[1080]Year[1081]Measures", "+[1086]Qtr1"}},
      {"two dimensions, then the alias tables",
       [](OtlFixture& f) {
         f.Dimension(0x02, "Old");
         f.Dimension(0x20, "Market");
         f.Member(0x01, "North");
         f.AliasTable(1, "Long names");
         // A kind of 102 is kind 2 with 100 added, which marks the table as switched off. The row
         // keeps the text of kind 2 but reports no apply, hence "-[1118 Codes]".
         f.AliasTable(102, "Codes");
       },
       {"+[1078]Old", "+[1084]North", "+[1119 Long names]", "-[1118 Codes]"}},
      {"nothing changed: no rows", [](OtlFixture&) {}, {}},
  };
  for (const Case& c : cases) {
    OtlFixture f;
    c.build(f);
    std::unique_ptr<TQorMetaChange> set(NewSet(f.Block()));
    EXPECT_EQ(static_cast<int>(c.rows.size()), set->GetChangeRowCount()) << c.what;
    EXPECT_EQ(c.rows, SummaryRows(*set)) << c.what;
    CString text;
    // A row number out of range must leave the apply output alone. The 5 is a value no valid row
    // reports, so a write would show.
    int apply = 5;
    EXPECT_EQ(0, set->GetChangeText(set->GetChangeRowCount(), text, &apply, 0)) << c.what;
    EXPECT_EQ(0, set->GetChangeText(-1, text, &apply, 1)) << c.what;
    EXPECT_EQ(5, apply) << c.what;
  }
}

TEST(TQorMetaChange, DimensionLinesJoinTheirPhrasesInFlagOrder) {
  MarkedTexts texts;
  const std::string dense = "\r\n[1168]";
  struct Case {
    // Storage and type reach the text only in the detailed form, and only for the flags 0x01 and
    // 0x04. Storage 0 gives [1168] and storage 1 gives [1169]. A known type adds its own mark,
    // such as 1 for [1171], while type 9 adds nothing and leaves the storage line alone.
    uint16_t flags, storage, type;
    const char* summary;
    std::string detailed;
  } cases[] = {
      {0x01, 0, 1, "[1077]First", "[1077]First" + dense + "[1171]"},
      {0x02, 1, 2, "[1078]Dim", "[1078]Dim"},
      {0x04, 1, 2, "[1079]Dim", "[1079]Dim\r\n[1169][1173]"},
      {0x04, 0, 3, "[1079]Dim", "[1079]Dim" + dense + "[1172]"},
      {0x04, 0, 4, "[1079]Dim", "[1079]Dim" + dense + "[1174]"},
      {0x04, 0, 5, "[1079]Dim", "[1079]Dim" + dense + "[1175]"},
      {0x04, 0, 6, "[1079]Dim", "[1079]Dim" + dense + "[1189]"},
      {0x04, 0, 0, "[1079]Dim", "[1079]Dim" + dense + "[1170]"},
      {0x04, 0, 9, "[1079]Dim", "[1079]Dim" + dense},
      {0x08, 0, 0, "[1080]Moved[1081]Left", "[1080]Moved[1081]Left"},
      {0x10, 0, 0, "[1082]Dim[1083]New", "[1082]Dim[1083]New"},
      {0x1F, 0, 1, "[1077]First ;[1078]Dim ;[1079]Dim ;[1080]Moved[1081]Left ;[1082]Dim[1083]New",
       "[1077]First" + dense + "[1171] ;[1078]Dim ;[1079]Dim" + dense +
           "[1171] ;[1080]Moved[1081]Left ;[1082]Dim[1083]New"},
  };
  for (const Case& c : cases) {
    OtlFixture f;
    PartitionDimChange* d = f.Dimension(c.flags, "Dim", "New");
    d->storage = c.storage;
    d->dimensionType = c.type;
    f.Move(d, "Moved", "Left");
    // The added phrase takes its name from the first member record and not from the dimension.
    // With the flags 0x1F the text therefore starts with "[1077]First" while the next phrase says
    // "[1078]Dim".
    f.Member(0x01, "First");
    EXPECT_EQ(c.summary, std::string(tqorDimensionText(d, 0))) << "flags " << c.flags << " type " << c.type;
    EXPECT_EQ(c.detailed, std::string(tqorDimensionText(d, 1))) << "flags " << c.flags << " type " << c.type;
  }
}

// The phrases do not follow the order of the bits: 0x08 comes before 0x04, so 0x0C reads
// "[1088]Old; [1087]Old[1083]New". Members are joined by "; ", whereas dimension lines use " ;".
TEST(TQorMetaChange, MemberSummariesListMovedBeforeRenamed) {
  MarkedTexts texts;
  struct Case {
    uint8_t flags;
    const char* text;
  } cases[] = {
      {0x01, "[1084]New"},
      {0x02, "[1085]New"},
      {0x04, "[1087]Old[1083]New"},
      {0x08, "[1088]Old"},
      {0x10, "[1086]Old"},
      {0x1F, "[1084]New; [1085]New; [1088]Old; [1087]Old[1083]New; [1086]Old"},
      {0x0C, "[1088]Old; [1087]Old[1083]New"},
  };
  for (const Case& c : cases) {
    OtlFixture f;
    f.Dimension(0x20, "D");
    // New and old name differ so that the text shows which one a phrase uses. The flags 0x01 and
    // 0x02 show the new name, 0x08 and 0x10 the old one, and 0x04 shows both.
    PartitionMemberChange* m = f.Member(c.flags, "New", "Parent", "Left", "Old");
    EXPECT_EQ(c.text, std::string(tqorMemberSummary(m))) << "flags " << int(c.flags);
  }
}

TEST(TQorMetaChange, MemberDetailsWithTheirPropertyLines) {
  MarkedTexts texts;
  OtlFixture f;
  f.Dimension(0x20, "D");
  PartitionMemberChange* added = f.Member(0x01, "Yuzu", "Drinks", "Water");
  PartitionMemberProps* p = f.Props(added);
  // Seven bits are set, and the expected text has seven marks for them, 1132 to 1138.
  p->share = 0x7F;
  // A negative level must come out signed, as [1165 -1].
  p->level = -1;
  p->generation = 3;
  p->formula = f.Text("Sales * 2");
  // Value 4 gives the text with the percent sign. In the table below, 5 gives [1147] and 6 gives
  // no line at all.
  p->consolidation = 4;
  // The value is 0x4000 plus eight low bits. The high part gives [1149] and the low bits give 1151
  // to 1158 in turn, which is why 0x8002 in the table below reads [1150][1152]. When both high
  // bits are set, as in 0xC000, only [1149] appears.
  p->account = 0x40FF;
  p->currencyMember = f.Text("Yen");
  f.Alias(p, 0x01, "Long", "Yuzu drink");
  // A record with two bits set still makes one line: 0x06 gives [1140] here, and 0x03 gives [1161]
  // for the last UDA. The alias with no bit set is not shown.
  f.Alias(p, 0x06, "Short", "CD");
  f.Alias(p, 0x00, "None", "x");
  f.Uda(p, 0x04, "Seasonal");
  f.Uda(p, 0x03, "Core");
  EXPECT_EQ(
      "[1126 Yuzu/Drinks/Water][1132][1133][1134][1135][1136][1137][1138]"
      "[1139 Yuzu drink@Long][1140 CD@Short][1146 (%)][1149][1151][1152][1153][1154][1155][1156][1157][1158]"
      "[1160 Yen][1163 Seasonal][1161 Core][1164 Sales * 2][1165 -1][1166 3]",
      std::string(tqorMemberDetails(added)));

  struct Case {
    uint8_t flags;
    // The mask counts only with the flag 0x10. The rows with 0x02, 0x04, 0x08 and 0x06 set all of
    // 0x7FF and still show no property line. With 0x10, each property needs its bit: 0x300 brings
    // just level and generation, even though both are 0.
    uint32_t mask;
    uint16_t account, consolidation;
    uint8_t noConversion;
    const char* text;
  } cases[] = {
      {0x02, 0x7FF, 0, 0, 0, "[1127 Yuzu]"},
      {0x04, 0x7FF, 0, 0, 0, "[1128 Old>Yuzu]"},
      {0x08, 0x7FF, 0, 0, 0, "[1129 Old/Drinks/]"},
      {0x10, 0x08, 0, 0, 0, "[1130 Old][1148]"},
      {0x10, 0x08, 0x8002, 0, 0, "[1130 Old][1150][1152]"},
      {0x10, 0x08, 0xC000, 0, 0, "[1130 Old][1149]"},
      {0x10, 0x14, 0, 5, 1, "[1130 Old][1147][1159]"},
      {0x10, 0x14, 0, 6, 0, "[1130 Old]"},
      {0x10, 0x20, 0, 0, 0, "[1130 Old]"},
      {0x10, 0x300, 0, 0, 0, "[1130 Old][1165 0][1166 0]"},
      {0x06, 0x7FF, 0, 0, 0, "[1127 Yuzu][1128 Old>Yuzu]"},
  };
  for (const Case& c : cases) {
    OtlFixture g;
    g.Dimension(0x20, "D");
    // The missing neighbour prints as an empty text, so the moved line ends in "/]".
    PartitionMemberChange* m = g.Member(c.flags, "Yuzu", "Drinks", nullptr, "Old");
    m->propertyMask = c.mask;
    PartitionMemberProps* q = g.Props(m);
    q->account = c.account;
    q->consolidation = c.consolidation;
    q->noCurrencyConversion = c.noConversion;
    EXPECT_EQ(c.text, std::string(tqorMemberDetails(m))) << "flags " << int(c.flags) << " mask " << c.mask;
  }
}

// Names and formulas are data, not format strings. Directives inside them must come out as typed,
// since reading them as a format would fetch arguments that were never passed, and "%n" would even
// write to memory. The lengths rule out a buffer of fixed size that cuts the text.
TEST(TQorMetaChange, TextsOfAnyLengthAndContentAreShownWhole) {
  MarkedTexts texts;
  OtlFixture f;
  f.Dimension(0x20, "D");
  const std::string longName(20000, 'N');
  const std::string formula = "\"%s%n%d\" + " + std::string(5000, 'x');
  PartitionMemberChange* m = f.Member(0x11, longName.c_str(), "%s", "%d", "%n");
  // The mask limits only the part for the updated member. The added part before it lists its
  // properties regardless, so the expected text holds the formula twice but level and generation
  // once.
  m->propertyMask = QOR_OTL_PROP_FORMULA;
  f.Props(m)->formula = f.Text(formula.c_str());
  f.AliasTable(2, longName.c_str());
  std::unique_ptr<TQorMetaChange> set(NewSet(f.Block()));
  EXPECT_EQ("[1126 " + longName + "/%s/%d][1142][1148][1164 " + formula + "][1165 0][1166 0][1130 %n][1164 " + formula +
                "]",
            Detailed(*set, 0));
  EXPECT_EQ("+[1084]" + longName + "; [1086]%n", SummaryRows(*set)[0]);
  EXPECT_EQ("+[1118 " + longName + "]", SummaryRows(*set)[1]);
}

TEST(TQorMetaChange, ChainsAndCountsThatDisagreeAndMissingNames) {
  MarkedTexts texts;
  OtlFixture f;
  PartitionDimChange* a = f.Dimension(0x01, nullptr);
  f.Member(0x11, nullptr);
  f.Member(0x01, nullptr);
  a->memberCount = 5;  // two in the chain
  PartitionDimChange* b = f.Dimension(0x08, nullptr);  // moved without a move record
  f.Member(0x0C, nullptr);
  f.Member(0x01, "Hidden");
  b->memberCount = 1;  // two in the chain
  f.AliasTable(1, nullptr);
  // Both counts are larger than their chains here, four against one alias table and seven against
  // two dimensions. A walk has to stop at the null link or at the count, whichever comes first.
  // The second dimension shows the other case: its count of 1 ends the walk before "Hidden".
  f.Block().aliasTableCount = 4;
  f.Block().dimensionCount = 7;
  std::unique_ptr<TQorMetaChange> set(NewSet(f.Block()));
  // Null names print as empty texts, leaving just the marks. The first dimension uses up its first
  // member record, so its two records give one member row, and the set has five rows in all.
  EXPECT_EQ((std::vector<std::string>{"+[1077]", "+[1084]", "+[1080][1081]", "+[1088]; [1087][1083]",
                                      "+[1119 ]"}),
            SummaryRows(*set));
  EXPECT_EQ("[1126 //]", Detailed(*set, 1));
  // The detailed text keeps the order of the bits, renamed before moved, unlike the summary of the
  // same row above.
  EXPECT_EQ("[1128 >][1129 //]", Detailed(*set, 3));
  for (int r = 0; r < set->GetChangeRowCount(); ++r) EXPECT_EQ(1, set->ToggleChange(r)) << r;
  EXPECT_EQ(0, set->ToggleChange(5));
}

TEST(TQorMetaChange, TogglingSwitchesSkipFlagsAndAliasKinds) {
  MarkedTexts texts;
  OtlFixture f;
  PartitionDimChange* added = f.Dimension(0x01, "Channel");
  PartitionMemberChange* own = f.Member(0x01, "Channel");
  // The second record of the added dimension has a row of its own, so switching the dimension must
  // not touch it.
  PartitionMemberChange* retail = f.Member(0x01, "Retail");
  PartitionDimChange* lonely = f.Dimension(0x10, "Old", "New");
  PartitionDimChange* updated = f.Dimension(0x04, "Year");
  PartitionMemberChange* first = f.Member(0x10, "Jan", nullptr, nullptr, "Jan");
  PartitionAliasTableChange* t1 = f.AliasTable(1, "A");
  PartitionAliasTableChange* t2 = f.AliasTable(2, "B");
  PartitionAliasTableChange* t7 = f.AliasTable(7, "C");
  std::unique_ptr<TQorMetaChange> set(NewSet(f.Block()));
  ASSERT_EQ(8, set->GetChangeRowCount());
  // rows: 0 Channel, 1 Retail, 2 Old, 3 Year, 4 Jan, 5 A, 6 B, 7 C
  EXPECT_EQ(1, set->ToggleChange(0));
  // The row of an added dimension stands for two records, the dimension and its own first member.
  // Both have to switch together, or the apply would treat the two halves of one change
  // differently.
  EXPECT_EQ(1, int(added->skip));
  EXPECT_EQ(1, int(own->skip));
  EXPECT_EQ(0, int(retail->skip));
  EXPECT_EQ(1, set->ToggleChange(1));
  EXPECT_EQ(1, int(retail->skip));
  EXPECT_EQ(1, set->ToggleChange(2));
  EXPECT_EQ(1, int(lonely->skip));
  EXPECT_EQ(1, set->ToggleChange(4));
  EXPECT_EQ(1, int(first->skip));
  // The dimension was only updated, so its first member has a separate row and switching that row
  // leaves the dimension as it was.
  EXPECT_EQ(0, int(updated->skip));
  EXPECT_EQ(1, set->ToggleChange(5));
  EXPECT_EQ(1, set->ToggleChange(6));
  // Kind 7 is neither 1 nor 2 nor one of these with 100 added, so it cannot be switched. The call
  // returns 0 and the kind stays 7.
  EXPECT_EQ(0, set->ToggleChange(7));
  // Alias tables have no skip flag in use here. Their kind carries the state: 1 becomes 101 and 2
  // becomes 102, and a second toggle takes the 100 off again.
  EXPECT_EQ(101, int(t1->kind));
  EXPECT_EQ(102, int(t2->kind));
  EXPECT_EQ(7, int(t7->kind));
  const char* const expected[] = {"-[1077]Channel", "-[1084]Retail", "-[1082]Old[1083]New", "+[1079]Year",
                                  "-[1086]Jan",     "-[1119 A]",     "-[1118 B]"};
  CString text;
  int apply = 9;
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(1, set->GetChangeText(r, text, &apply, 0));
    EXPECT_EQ(expected[r], std::string(apply ? "+" : "-") + static_cast<const char*>(text)) << r;
  }
  apply = 9;
  // The table of unknown kind counts as a row but has no text, so a caller that walks all rows
  // must expect a 0 here. The apply output stays untouched.
  EXPECT_EQ(0, set->GetChangeText(7, text, &apply, 0));
  EXPECT_EQ(9, apply);
  // The detailed text of a member row leaves the apply output alone.
  EXPECT_EQ(1, set->GetChangeText(4, text, &apply, 1));
  EXPECT_EQ(9, apply);

  // Toggling the same rows once more has to bring back the starting state. Rows 3 and 7 are left
  // out, as the first was never switched and the second cannot be.
  for (int r : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(1, set->ToggleChange(r)) << r;
  EXPECT_EQ(0, int(added->skip) | int(own->skip) | int(retail->skip) | int(lonely->skip) | int(first->skip));
  EXPECT_EQ(1, int(t1->kind));
  EXPECT_EQ(2, int(t2->kind));
  // There are eight rows, numbered 0 to 7, so 8 is the first number past the end.
  EXPECT_EQ(0, set->ToggleChange(8));
  EXPECT_EQ(0, set->ToggleChange(-1));
}

TEST(TQorMetaChange, ReadsApplyAndFreesOnlyItsOwnRecords) {
  MarkedTexts texts;
  Hooks hooks;
  OtlFixture f;
  f.Dimension(0x02, "Gone");
  RecordingCube target("s1", "App", "Tgt");
  TQorCubeBase* source = hooks.AddDatabase("s2", "App", "Src");
  std::unique_ptr<TQorRegionMap> map(TQorRegionMap::FactoryRegionMap(source, &target, TQOR_KIND_REPLICATED));
  ASSERT_TRUE(map);
  // The mapping takes no reference on the target, so the count is still the 1 it was created with.
  // The counts of 2 below therefore come from the change set alone.
  ASSERT_EQ(1u, target.GetRefCount());
  target.records = f.Block();
  {
    TQorMetaChange failed(&target, map.get(), "chg1", 500, 0x3F, 0x1F, 0x7FF);
    // The set holds a reference on its own database and on the other side of the mapping, and
    // gives both back when it goes, as the counts after this block show.
    EXPECT_EQ(2u, target.GetRefCount());
    EXPECT_EQ(2u, source->GetRefCount());
    target.readSucceeds = false;
    EXPECT_EQ(0, failed.ReadChanges());
    EXPECT_EQ(0, failed.GetChangeRowCount());
  }
  // The log has no "free" because the read failed and nothing was there to give back. The masks
  // appear in decimal: 0x3F is 63, 0x1F is 31 and 0x7FF is 2047.
  EXPECT_EQ((std::vector<std::string>{"read chg1 500 63 31 2047"}), target.calls);
  EXPECT_EQ(1u, target.GetRefCount());
  EXPECT_EQ(1u, source->GetRefCount());

  target.calls.clear();
  target.readSucceeds = true;
  {
    TQorMetaChange set(&target, map.get(), "chg2", 600, 1, 2, 4);
    EXPECT_EQ(1, set.ReadChanges());
    EXPECT_EQ(1, set.GetChangeRowCount());
    EXPECT_EQ(1, set.ApplyChanges());
    EXPECT_EQ(1, set.ReadChanges());  // a second read gives back the first
  }
  // The first "free" comes from the second read, which releases the old records before it asks for
  // new ones. The last one comes from the destructor, so two successful reads are matched by two
  // frees.
  EXPECT_EQ((std::vector<std::string>{"read chg2 600 1 2 4", "apply chg2 77 1", "free", "read chg2 600 1 2 4",
                                      "free"}),
            target.calls);
}

TEST(TQorMetaChange, DescriptionsNameTheKindAndTheOtherSide) {
  MarkedTexts texts;
  Hooks hooks;
  TQorCubeBase* a = hooks.AddDatabase("s1", "App", "Tgt");
  TQorCubeBase* b = hooks.AddDatabase("s2", "App", "Src");
  struct Case {
    int kind;
    bool onTarget;
    const char* text;
  } cases[] = {
      {TQOR_KIND_TRANSPARENT, true, "T data source: s2:App:Src"},
      {TQOR_KIND_REPLICATED, true, "R data source: s2:App:Src"},
      {TQOR_KIND_LINKED, true, "L data source: s2:App:Src"},
      {TQOR_KIND_REPLICATED, false, "R data target: s1:App:Tgt"},
  };
  for (const Case& c : cases) {
    // The source is the first argument, so b is the source and a the target in each case. A set on
    // the target describes the source, and a set on the source describes the target.
    std::unique_ptr<TQorRegionMap> map(TQorRegionMap::FactoryRegionMap(b, a, c.kind));
    TQorMetaChange set(c.onTarget ? a : b, map.get(), "f", 0, 0, 0, 0);
    EXPECT_EQ(c.text, std::string(set.GetDescription()));
    EXPECT_EQ(c.onTarget ? "s1:App:Tgt" : "s2:App:Src", std::string(set.GetCubeName()));
  }
  TQorMetaChange none(a, nullptr, "f", 0, 0, 0, 0);
  // Without a mapping there is neither a kind nor another side. Both stay empty, which leaves the
  // leading blank and nothing after the colon.
  EXPECT_EQ(" data target: ", std::string(none.GetDescription()));
}

TEST(TQorMetaChange, SelectedMasksTakeOnlyPulledBits) {
  // The three masks differ so that a mix-up between them would show. 0x04 lies within 0x05 and can
  // be selected, while 0x02 does not.
  TQorMetaChange set(nullptr, nullptr, "f", 0, 0x05, 0x01, 0x100);
  EXPECT_EQ(1, set.SelectDimensionChange(0x04, 0));
  EXPECT_EQ(0, set.SelectDimensionChange(0x02, 1));
  EXPECT_EQ(1, set.SelectMemberChange(0x01, 1));
  EXPECT_EQ(0, set.SelectPropertyChange(0x200, 1));
  // 0x300 overlaps the pulled 0x100 but also asks for 0x200, so it is refused: all the bits asked
  // for must have been pulled.
  EXPECT_EQ(0, set.SelectPropertyChange(0x300, 1));
}
