// What the sample grid shows: headings by view, hidden and grey columns, cells, selection.
#include <gtest/gtest.h>

#include "rules_fixture.h"

namespace {

// Gives the heading text when there is one, else "#" and the id that datColumnHeading wrote, so
// "#177" in a table means no text and id 177. The text is copied into the string before it is
// freed.
std::string heading(const DatEditorState* s, uint32_t column) {
  uint32_t id = 0;
  char* t = datColumnHeading(s, column, &id);
  std::string out = t ? t : "#" + std::to_string(id);
  datFree(t);
  return out;
}

// The type decides what precedes the dimension. Types 1, 6 and 17 put a fixed word and the number
// there, as in "GEN2,Product"; type 16 needs an attribute text, giving "Volume0,Product", and
// without it falls back to the dimension alone, as types 15 and 99 do.
TEST(RulesGrid, BuildHeadings) {
  struct Row {
    uint32_t type, number;
    const char* attribute;
    const char* dimension;
    const char* heading;
  } rows[] = {
      {1, 2, nullptr, "Product", "GEN2,Product"},
      {6, 0, nullptr, "Market", "LEVEL0,Market"},
      {17, 1, nullptr, "Size", "ATTRPARENT1,Size"},
      {16, 0, "Volume", "Product", "Volume0,Product"},
      {15, 3, nullptr, "Year", "Year"},
      {16, 0, nullptr, "Year", "Year"},
      {99, 0, nullptr, "Year", "Year"},
  };
  for (const Row& r : rows) {
    DatField f = {};
    f.buildType = r.type;
    f.buildNumber = r.number;
    // The field only borrows these string literals, so it must not go through datFreeField; just
    // the returned heading is freed.
    f.attributeText = const_cast<char*>(r.attribute);
    f.buildDimension = const_cast<char*>(r.dimension);
    char* h = datFieldHeading(&f);
    EXPECT_STREQ(h, r.heading);
    datFree(h);
  }
}

TEST(RulesGrid, ColumnHeadingsFollowTheViewAndTheHeaderRecords) {
  DatEditorState* s = makeState(4, {"a\tb\tc\td"});
  // Column 2 is the data field and shows id 142 in the data load view, while column 3 loses its
  // name and shows 177.
  s->fields[1]->dataField = 1;
  datFree(s->fields[2]->dataLoadName);
  s->fields[2]->dataLoadName = nullptr;
  s->fields[0]->buildType = 1;
  s->fields[0]->buildNumber = 2;
  s->fields[0]->buildDimension = datStrDup("Product");
  // Only the fourth header slot is filled, so once a header number is set for the current view the
  // other columns drop to an id.
  s->headerFields[3] = datNewField(s);
  s->headerFields[3]->dataLoadName = datStrDup("FromHeader");
  s->headerFields[3]->buildType = 6;
  s->headerFields[3]->buildDimension = datStrDup("Market");
  struct Row {
    const char* what;
    uint32_t dataLoadView, dataLoadHeader, dimBuildHeader;
    const char* headings;
  } rows[] = {
      {"data load, names of the fields", 1, 0, 0, "F1|#142|#177|F4"},
      {"data load, names of the header record", 1, 5, 0, "#177|#142|#177|FromHeader"},
      {"dimension build, fields", 0, 0, 0, "GEN2,Product|#177|#177|#177"},
      {"dimension build, header record", 0, 0, 5, "#177|#177|#177|LEVEL0,Market"},
      {"header numbers of the other view change nothing", 0, 5, 0, "GEN2,Product|#177|#177|#177"},
  };
  for (const Row& r : rows) {
    // One state serves all rows, so each row sets all three values and nothing carries over from
    // the row before.
    s->dataLoadView = r.dataLoadView;
    s->dataLoadHeaderNumber = r.dataLoadHeader;
    s->dimBuildHeaderNumber = r.dimBuildHeader;
    std::string out;
    for (uint32_t c = 1; c <= 4; ++c) out += (c > 1 ? "|" : "") + heading(s, c);
    EXPECT_EQ(out, r.headings) << r.what;
  }
  datFreeEditorState(s);
}

// ignoreDataLoad counts only in the data load view: with dataLoadView 0 column 1 is neither grey
// nor hidden, whatever showIgnoredFields says. Column 2 has no flag and stays visible throughout.
TEST(RulesGrid, IgnoredFieldsAreGreyAndHiddenOnlyWhenAsked) {
  DatEditorState* s = makeState(2, {"a\tb"});
  s->fields[0]->ignoreDataLoad = 1;
  struct Row {
    uint32_t dataLoadView, showIgnored;
    int ignored, hidden;
  } rows[] = {{1, 1, 1, 0}, {1, 0, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 0}};
  for (const Row& r : rows) {
    s->dataLoadView = r.dataLoadView;
    s->showIgnoredFields = r.showIgnored;
    EXPECT_EQ(datColumnIgnored(s, 1), r.ignored);
    EXPECT_EQ(datColumnHidden(s, 1), r.hidden);
    EXPECT_EQ(datColumnHidden(s, 2), 0);
  }
  datFreeEditorState(s);
}

// In column 1 " a b " loses its outer blanks, the inner one becomes an underscore and the prefix
// goes in front: "<a_b". In column 2 the scale turns 12 into 24.
TEST(RulesGrid, CellsShowTheValuesAfterTheFieldRules) {
  DatEditorState* s = makeState(3, {" a b \t12\tx", "short"});
  s->fields[0]->prefix = datStrDup("<");
  s->fields[0]->blanksToUnderscores = 1;
  s->fields[1]->scaleSet = 1;
  s->fields[1]->scale = 2;
  datFreeField(s->fields[2]);
  s->fields[2] = nullptr;  // a slot without a field shows the token as it is
  // A null text means there is no cell: "short" has a single token, so columns 2 and 3 of row 2
  // are null, as are column 4 and row 3, which lie outside the sample.
  struct Row {
    uint32_t column, row;
    const char* text;
  } rows[] = {{1, 1, "<a_b"}, {2, 1, "24"}, {3, 1, "x"}, {1, 2, "<short"},
              {2, 2, nullptr}, {3, 2, nullptr}, {4, 1, nullptr}, {1, 3, nullptr}};
  for (const Row& r : rows) {
    char* t = datCellText(s, r.column, r.row);
    EXPECT_STREQ(t, r.text) << r.column << "," << r.row;
    datFree(t);
  }
  datFreeEditorState(s);
}

// Over-long cell texts end in the mark and never in half a double-byte character ("\x82\xA0"
// is one character of code page 932); texts that fit stay as they are.
TEST(RulesGrid, OverlongCellTextsAreCutOnACharacterWithAMark) {
  // The limit counts bytes without the terminator, and the mark takes three of them. With limit 8
  // five bytes remain; if the fifth is the first half of a character, only four are kept, giving
  // "abcd...". A limit below three leaves the text alone.
  struct Row {
    const char* what;
    const char* text;
    size_t limit;
    const char* shown;
  } rows[] = {
      {"fits", "abcdefgh", 8, "abcdefgh"},
      {"one byte over", "abcdefghi", 8, "abcde..."},
      {"a character across the cut", "abcd\x82\xA0xyz", 8, "abcd..."},
      {"a character before the cut", "abc\x82\xA0xyzw", 8, "abc\x82\xA0..."},
      {"only the mark fits", "abcdefgh", 3, "..."},
      {"no room for the mark", "abcdefgh", 2, "abcdefgh"},
  };
  for (const Row& r : rows) {
    // The text is cut in place, so it has to be a writable copy and not the literal.
    char* text = datStrDup(r.text);
    // The result is 1 exactly when the text was changed, so the row too narrow for the mark
    // expects 0.
    EXPECT_EQ(datFitCellText(text, r.limit), strcmp(r.text, r.shown) != 0 ? 1 : 0) << r.what;
    EXPECT_STREQ(text, r.shown) << r.what;
    datFree(text);
  }
  EXPECT_EQ(datFitCellText(nullptr, 8), 0);
}

// Copies the list into memory from datAlloc, because the array is handed to datSetSelection and
// the tests do not free it themselves.
DatBlock* blocks(std::initializer_list<DatBlock> list) {
  DatBlock* b = static_cast<DatBlock*>(datAlloc(sizeof(DatBlock) * list.size()));
  size_t i = 0;
  for (const DatBlock& x : list) b[i++] = x;
  return b;
}

TEST(RulesGrid, SelectionDecidesTheFieldCommands) {
  struct Row {
    const char* what;
    // The first and third numbers of a block are its first and last column, so {2, 1, 3, 50}
    // covers columns 2 and 3.
    std::vector<DatBlock> blocks;
    uint32_t dataLoadHeader;
    uint32_t multi;
    // One digit per command, in the order returned. Several columns turn off 332, 350 and 351; a
    // header record leaves only 337, 350 and 351; with both, just 337 remains.
    const char* enabled;  // 337 332 331 333 338 350 351
  } rows[] = {
      {"one column", {{3, 1, 3, 50}}, 0, 0, "1111111"},
      {"no blocks", {}, 0, 0, "1111111"},
      {"a block over two columns", {{2, 1, 3, 50}}, 0, 1, "1011100"},
      {"three separate columns", {{1, 1, 1, 50}, {3, 1, 3, 50}, {5, 1, 5, 50}}, 0, 1, "1011100"},
      {"header record set", {{3, 1, 3, 50}}, 2, 0, "1000011"},
      {"header record and several columns", {{2, 1, 4, 50}}, 2, 1, "1000000"},
  };
  for (const Row& r : rows) {
    DatEditorState* s = datNewEditorState(testContext());
    s->dataLoadHeaderNumber = r.dataLoadHeader;
    DatBlock* b = nullptr;
    if (!r.blocks.empty()) {
      b = static_cast<DatBlock*>(datAlloc(sizeof(DatBlock) * r.blocks.size()));
      for (size_t i = 0; i < r.blocks.size(); ++i) b[i] = r.blocks[i];
    }
    datSetSelection(s, b, static_cast<uint32_t>(r.blocks.size()));
    EXPECT_EQ(s->multiColumn, r.multi) << r.what;
    DatCommandState states[7];
    // A different count must stop the test here, since the loop below reads all seven entries.
    ASSERT_EQ(datFieldCommandStates(s, states), 7u);
    std::string enabled;
    for (const DatCommandState& c : states) enabled += c.enabled ? "1" : "0";
    EXPECT_EQ(enabled, r.enabled) << r.what;
    EXPECT_EQ(states[1].command, 332u);
    datFreeEditorState(s);
  }
}

TEST(RulesGrid, SelectionTextNamesTenBlocksAtMost) {
  DatEditorState* s = datNewEditorState(testContext());
  // With nothing selected the text is the column passed in.
  char* t = datSelectionText(s, 4);
  EXPECT_STREQ(t, "4");
  datFree(t);
  datSetSelection(s, blocks({{2, 1, 2, 50}, {4, 1, 6, 50}}), 2);
  t = datSelectionText(s, 4);
  EXPECT_STREQ(t, "2, 4 - 6");
  datFree(t);
  DatBlock* many = static_cast<DatBlock*>(datAlloc(sizeof(DatBlock) * 12));
  // The blocks are the odd columns 1 to 23; the tenth is 19, so the last two are shown only as
  // "...".
  for (int i = 0; i < 12; ++i) many[i] = DatBlock{2 * i + 1, 1, 2 * i + 1, 50};
  datSetSelection(s, many, 12);
  t = datSelectionText(s, 1);
  EXPECT_STREQ(t, "1, 3, 5, 7, 9, 11, 13, 15, 17, 19...");
  datFree(t);
  // Column 23 is in the twelfth block, which the text leaves out, yet it still counts as selected.
  EXPECT_TRUE(datColumnInSelection(s, 23, 1));
  EXPECT_FALSE(datColumnInSelection(s, 24, 1));
  datFreeSelection(s);
  // Once the selection is freed, the column given as the third argument stands in for it, so 24
  // now matches.
  EXPECT_TRUE(datColumnInSelection(s, 24, 24));
  datFreeEditorState(s);
}

}  // namespace
