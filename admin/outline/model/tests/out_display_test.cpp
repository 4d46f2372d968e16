// The editor's display: the walk in display order, row counts and indexes, the page under
// the scroll position, row texts over every annotation and the tree lines of a row.
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "out_display.h"
#include "out_edit_fixture.h"

namespace {

// Checks what the outline editor shows: which members have rows, which of them are on the page,
// the text pieces of a row and the lines drawn beside it. Small helpers turn walks, pages and rows
// into text, so that one string states a whole expected result. Most tests take a fresh
// EditFixture, reshape its 15-member tree and compare the display functions with each other or
// with tables. The paging test keeps one OutlineDisplay through many scrolls, and must tell it
// when members collapse or expand.
std::string walkText(OutlineMember *root) {
  std::string s;
  for (OutlineMember *m = root; m; m = outDisplayNext(m)) s += std::string(s.empty() ? "" : ",") + m->name;
  return s;
}

// Runs forward to the last shown row first, then steps back to the root. root must not be null.
std::string backText(OutlineMember *root) {
  OutlineMember *m = root;
  while (outDisplayNext(m)) m = outDisplayNext(m);
  std::string s;
  for (; m; m = outDisplayPrev(m)) s += std::string(s.empty() ? "" : ",") + m->name;
  return s;
}

std::string pageText(const OutlineDisplay &d) {
  std::string s;
  for (uint32_t i = 0; i < d.rowCount; i++) s += std::string(s.empty() ? "" : ",") + d.rows[i]->name;
  return s;
}

struct ShapeCase {
  const char *name;
  // Applied to a fixture made anew for each case, so changes do not carry over.
  std::function<void(EditFixture &)> shape;
  const char *walk;
  const char *rowOf;  // member whose row is checked
  uint32_t row;       // 0: not shown
};

TEST(OutlineDisplay, WalkCountAndRowsOverCollapsedAndHiddenMembers) {
  const ShapeCase cases[] = {
      {"all expanded", [](EditFixture &) {},
       "Outline,Year,Q1,Jan,Feb,Q2,Apr,Product,P1,P2,P21,P22,Market,East,West", "West", 15},
      {"a collapsed dimension shows itself only",
       [](EditFixture &f) { f["Year"]->expandState = OUT_EXPAND_COLLAPSED; },
       "Outline,Year,Product,P1,P2,P21,P22,Market,East,West", "Jan", 0},
      {"collapsed member inside an expanded one",
       [](EditFixture &f) { f["P2"]->expandState = OUT_EXPAND_COLLAPSED; },
       "Outline,Year,Q1,Jan,Feb,Q2,Apr,Product,P1,P2,Market,East,West", "East", 12},
      {"a role-4 dimension and everything under it are never shown",
       [](EditFixture &f) { f["Product"]->attributeRole = OUT_ROLE_ATTRIBUTE_CALC; },
       "Outline,Year,Q1,Jan,Feb,Q2,Apr,Market,East,West", "Market", 8},
      {"a role-4 last child leaves its parent's walk to the next dimension",
       [](EditFixture &f) { f["Q2"]->attributeRole = OUT_ROLE_ATTRIBUTE_CALC; },
       "Outline,Year,Q1,Jan,Feb,Product,P1,P2,P21,P22,Market,East,West", "Apr", 0},
      {"a role-4 first child",
       [](EditFixture &f) { f["P1"]->attributeRole = OUT_ROLE_ATTRIBUTE_CALC; },
       "Outline,Year,Q1,Jan,Feb,Q2,Apr,Product,P2,P21,P22,Market,East,West", "P21", 10},
      {"a collapsed root", [](EditFixture &f) { f["Outline"]->expandState = OUT_EXPAND_COLLAPSED; },
       "Outline", "Outline", 1},
  };
  for (const ShapeCase &c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f;
    c.shape(f);
    std::string walk = walkText(f.doc->root);
    EXPECT_EQ(c.walk, walk);
    // Backwards gives the same rows in reverse.
    std::string back = backText(f.doc->root), expectBack;
    // Reverses the comma-separated names from the end. For "A,B" the comma at 1 gives "B" and
    // moves end to 1; then no comma is left, "A" is taken and end becomes npos, which stops the
    // loop.
    for (size_t end = walk.size(); end != std::string::npos && end > 0;) {
      size_t comma = walk.rfind(',', end - 1);
      size_t start = comma == std::string::npos ? 0 : comma + 1;
      expectBack += std::string(expectBack.empty() ? "" : ",") + walk.substr(start, end - start);
      end = comma == std::string::npos ? std::string::npos : comma;
    }
    EXPECT_EQ(expectBack, back);
    uint32_t rows = (uint32_t)std::count(walk.begin(), walk.end(), ',') + 1;
    EXPECT_EQ(rows, outCountShownRows(f.doc->root));
    // Row indexes count from 1, so West, the last of 15, is row 15 and 0 is free to mean not
    // shown.
    EXPECT_EQ(c.row, outRowIndexOfMember(f.doc->root, f[c.rowOf]));
    EXPECT_EQ(c.row != 0, outIsMemberShown(f.doc->root, f[c.rowOf]) != 0);
  }
}

TEST(OutlineDisplay, ShownBelowIsWhatExpandingAdds) {
  EditFixture f;
  EXPECT_EQ(5u, outCountShownBelow(f["Year"]));
  EXPECT_EQ(0u, outCountShownBelow(f["Jan"]));
  f["Q1"]->expandState = OUT_EXPAND_COLLAPSED;
  // Collapsing Q1 hides Jan and Feb, so Year goes from 5 to 3 and the root from 14 to 12.
  EXPECT_EQ(3u, outCountShownBelow(f["Year"]));
  EXPECT_EQ(12u, outCountShownBelow(f["Outline"]));
}

// A chain of 10^5 generations: walks, counts and rows never recurse.
TEST(OutlineDisplay, DeepChainIsWalkedWithoutRecursion) {
  EditFixture f;
  OutlineMember *m = f["West"];
  const uint32_t depth = 100000;
  for (uint32_t i = 0; i < depth; i++) {
    OutlineMember *c = outNewMember(0);
    c->name = outStrDup("d");
    // West is the last shown row, so the chain simply continues the list: its deepest member is
    // row 15 + 100,000 = 100,015.
    outAddFirstChild(m, c);
    m = c;
  }
  EXPECT_EQ(15u + depth, outCountShownRows(f.doc->root));
  EXPECT_EQ(15u + depth, outRowIndexOfMember(f.doc->root, m));
  // One step back from the first link gives West; going down again and back once more must give
  // West a second time.
  EXPECT_EQ(f["West"], outDisplayPrev(outDisplayPrev(f["West"]->firstChild)->firstChild));
  EXPECT_EQ(depth, outCountShownBelow(f["West"]));
  OutlineDisplay d = {};
  // topRow counts from 0, so this page starts at the row that outLocateRow would number 101.
  d.topRow = 100;
  ASSERT_EQ(0, outBuildPage(&d, f.doc->root, 10));
  EXPECT_EQ(10u, d.rowCount);
  EXPECT_EQ(15u + depth, outLocateRow(&d, f.doc->root, m));
  // Scrolling to the top steps back through the whole chain from the page.
  outScrollDisplay(&d, f.doc->root, 0, 10);
  ASSERT_EQ(0, outBuildPage(&d, f.doc->root, 10));
  EXPECT_EQ("Outline,Year,Q1,Jan,Feb,Q2,Apr,Product,P1,P2", pageText(d));
  outFreeDisplay(&d);
}

// A window far taller than 128 rows gets all its rows; every scroll, by whatever step, gives
// the page that a walk from the root gives.
TEST(OutlineDisplay, PageFollowsScrollingAndHoldsTallWindows) {
  EditFixture f;
  OutlineMember *wide = f["Market"];
  // Each new member goes in front of the ones before, so the order under Market is m399 down to
  // m0, then East and West. m399 has index 13 from 0, which puts m113 at index 299.
  for (int i = 0; i < 400; i++) {
    OutlineMember *c = outNewMember(0);
    c->name = outStrDup(("m" + std::to_string(i)).c_str());
    outAddFirstChild(wide, c);
  }
  const uint32_t total = outCountShownRows(f.doc->root);
  ASSERT_EQ(415u, total);
  OutlineDisplay d = {};
  ASSERT_EQ(0, outBuildPage(&d, f.doc->root, 300));
  EXPECT_EQ(300u, d.rowCount);
  EXPECT_STREQ("m113", d.rows[299]->name);
  // The steps move by one row, by a page, far away and out of range. With 415 rows and 20 visible
  // the last top is 415 - 20 = 395, so 500 becomes 395, and -3 becomes 0.
  struct Step {
    int32_t top;
    uint32_t visible;
    int32_t expectTop;
  } steps[] = {{1, 20, 1}, {21, 20, 21}, {20, 20, 20}, {2, 20, 2}, {395, 20, 395}, {500, 20, 395},
               {-3, 20, 0}, {200, 20, 200}, {3, 20, 3}, {414, 1, 414}, {0, 500, 0}};
  for (const Step &s : steps) {
    SCOPED_TRACE(s.top);
    outScrollDisplay(&d, f.doc->root, s.top, s.visible);
    EXPECT_EQ(s.expectTop, d.topRow);
    // Asks for one row more than is visible. At top 395 there are just 20 rows left, so 20 come
    // back and not 21.
    ASSERT_EQ(0, outBuildPage(&d, f.doc->root, s.visible + 1));
    OutlineMember *m = f.doc->root;
    // Finds the expected top member by walking from the root, which owes nothing to the state kept
    // in d.
    for (int32_t i = 0; i < s.expectTop; i++) m = outDisplayNext(m);
    ASSERT_GT(d.rowCount, 0u);
    EXPECT_EQ(m, d.rows[0]);
    EXPECT_EQ(std::min<uint32_t>(s.visible + 1, total - (uint32_t)s.expectTop), d.rowCount);
    EXPECT_EQ((uint32_t)s.expectTop + 1, outLocateRow(&d, f.doc->root, d.rows[0]));
  }
  // Rows located from the page outward match the count from the root, above and below it.
  outScrollDisplay(&d, f.doc->root, 200, 20);
  outBuildPage(&d, f.doc->root, 21);
  for (OutlineMember *m = f.doc->root; m; m = outDisplayNext(m))
    ASSERT_EQ(outRowIndexOfMember(f.doc->root, m), outLocateRow(&d, f.doc->root, m)) << m->name;
  f["Year"]->expandState = OUT_EXPAND_COLLAPSED;
  EXPECT_EQ(0u, outLocateRow(&d, f.doc->root, f["Jan"]));
  // A collapse above the page: the change forgets the top member and the count.
  outDisplayChanged(&d);
  // Year hides its 5 members, 415 - 5 = 410. The top row stays 200, but the member there is a
  // different one, so the page has to be built again.
  EXPECT_EQ(410u, outDisplayRows(&d, f.doc->root));
  ASSERT_EQ(0, outBuildPage(&d, f.doc->root, 21));
  EXPECT_EQ(200 + 1u, outRowIndexOfMember(f.doc->root, d.rows[0]));
  // Expanding below the top adjusts the count without a walk.
  f["Year"]->expandState = OUT_EXPAND_EXPANDED;
  // The count must be taken after expandState is set, as it covers what is now shown: 5 rows,
  // which bring 410 back to 415.
  outDisplayExpanded(&d, (int32_t)outCountShownBelow(f["Year"]));
  EXPECT_EQ(415u, d.shownRows);
  outFreeDisplay(&d);
  // An empty outline has no page.
  OutlineDisplay e = {};
  // A top row left from an earlier outline must fall back to 0 when there is nothing to show.
  e.topRow = 5;
  EXPECT_EQ(0, outBuildPage(&e, nullptr, 10));
  EXPECT_EQ(0u, e.rowCount);
  EXPECT_EQ(0, e.topRow);
  outFreeDisplay(&e);
}

const char *testString(uint32_t id, void *) {
  // Each call overwrites this one string, so a returned pointer is good only until the next call.
  // Texts such as "S301 S305 S306" thus need each string to be used before the next is fetched.
  static std::string s;
  s = "S" + std::to_string(id);
  return s.c_str();
}

std::string rowText(OutlineDocument *doc, OutlineMember *m) {
  OutlineRowStrings strings = {testString, nullptr};
  std::string s;
  // Pieces are joined with "|" and marked N for the name or R, G, B for the colour; any other
  // colour gives "?".
  for (const OutlineRowPiece &p : outBuildRowText(doc, m, strings)) {
    if (!s.empty()) s += "|";
    if (p.isName) s += "N:";
    else s += p.colour == OUT_COLOUR_RED ? "R:" : p.colour == OUT_COLOUR_GREEN ? "G:" : p.colour == OUT_COLOUR_BLUE ? "B:" : "?:";
    s += p.text;
  }
  return s;
}

struct RowCase {
  const char *name;
  std::vector<int> views;  // view options switched on
  std::function<void(EditFixture &)> setup;
  const char *member;
  std::string expect;
};

TEST(OutlineDisplay, RowTextsOverEveryAnnotation) {
  const RowCase cases[] = {
      {"a plain member without options", {}, [](EditFixture &) {}, "Jan", "N:Jan"},
      {"an empty name shows nothing", {OUT_VIEW_FORMULAS, OUT_VIEW_CONSOLIDATION},
       [](EditFixture &f) { f["Jan"]->name[0] = 0; }, "Jan", ""},
      {"role 4 is hidden", {OUT_VIEW_CONSOLIDATION},
       [](EditFixture &f) { f["Jan"]->attributeRole = OUT_ROLE_ATTRIBUTE_CALC; }, "Jan", ""},
      {"the root with aliases: the table's name", {OUT_VIEW_ALIASES}, [](EditFixture &) {}, "Outline",
       "N:Outline|G: (S249 Default)"},
      {"dimension tags, accounts", {OUT_VIEW_DIMENSION_TAGS},
       [](EditFixture &f) { f["Product"]->dimensionType = OUT_DIM_ACCOUNTS; }, "Product", "N:Product|R: S290"},
      {"dimension tag, attribute, with its type", {OUT_VIEW_DIMENSION_TAGS, OUT_VIEW_ATTRIBUTE_TYPES},
       [](EditFixture &f) {
         f["Market"]->dimensionType = OUT_DIM_ATTRIBUTE;
         f["Market"]->attributeType = OUT_ATTR_DATE;
       },
       "Market", "N:Market|R: S355|B: (Type: Date)"},
      {"time series only with tags on", {OUT_VIEW_DIMENSION_TAGS},
       [](EditFixture &f) {
         // The type is set on the dimension itself. Slots 1 and 3 are switched on, and their names
         // must appear in slot order with nothing for the slot between.
         f["Year"]->dimensionType = OUT_DIM_TIME;
         f.doc->timeSeries[1]->enabled = 1;
         f.doc->timeSeries[3]->enabled = 1;
         strcpy(f.doc->timeSeries[1]->memberName, "Y-T-D");
         strcpy(f.doc->timeSeries[3]->memberName, "Q-T-D");
       },
       "Year", "N:Year|R: S291|G: (S342 Y-T-D, Q-T-D)"},
      {"time series with tags off: nothing", {OUT_VIEW_ALIASES},
       [](EditFixture &f) {
         f["Year"]->dimensionType = OUT_DIM_TIME;
         f.doc->timeSeries[1]->enabled = 1;
       },
       "Year", "N:Year"},
      {"hybrid dimension", {},
       [](EditFixture &f) {
         f["Year"]->hasHybridMembers = 1;
         f["Year"]->hybridDimension = 1;
       },
       "Year", "N:Year|B:S421"},
      {"consolidation operators from generation 3", {OUT_VIEW_CONSOLIDATION}, [](EditFixture &) {}, "Feb",
       "N:Feb|B: (*)"},
      {"no operator on a dimension", {OUT_VIEW_CONSOLIDATION}, [](EditFixture &) {}, "Year", "N:Year"},
      {"alias of the current table", {OUT_VIEW_ALIASES},
       [](EditFixture &f) { strcpy(f.doc->aliasLabel, " (Alias: "); }, "Jan", "N:Jan|G: (Alias: January)"},
      {"alias of another table not shown", {OUT_VIEW_ALIASES},
       [](EditFixture &f) { strcpy(f.doc->aliasLabel, " (A: "); }, "Q1", "N:Q1"},
      {"properties: share, two-pass", {OUT_VIEW_PROPERTIES}, [](EditFixture &) {}, "Feb", "N:Feb|G: S299"},
      {"properties: accounts time balance, skip, expense, conversion", {OUT_VIEW_PROPERTIES},
       [](EditFixture &f) {
         // The accounts type goes on the dimension, two levels above Apr. S301, S305 and S306 are
         // not set up here and come from what the fixture gives Apr; the currency name directly
         // follows S308.
         f["Year"]->dimensionType = OUT_DIM_ACCOUNTS;
         f["Apr"]->currencyConversion = 1;
         f["Apr"]->currencyName = outStrDup("USD");
       },
       "Apr", "N:Apr|G: S301 S305 S306 S308USD)"},
      {"properties: country currency", {OUT_VIEW_PROPERTIES},
       [](EditFixture &f) {
         f["Market"]->dimensionType = OUT_DIM_COUNTRY;
         f["East"]->currencyName = outStrDup("JPY");
         f["East"]->shareOption = OUT_SHARE_NEVER;
       },
       "East", "N:East|G: S298 S309JPY)"},
      {"properties: UDAs", {OUT_VIEW_PROPERTIES},
       [](EditFixture &f) {
         // UDAs appear in the order they were appended, with a comma and no space between.
         outAppendNameEntry(&f["P1"]->udaList, "Big", nullptr);
         outAppendNameEntry(&f["P1"]->udaList, "New", nullptr);
       },
       "P1", "N:P1|G: S310Big,New)"},
      {"formula: line breaks as spaces", {OUT_VIEW_FORMULAS},
       [](EditFixture &f) { f["Q1"]->formula = outStrDup("a\r\nb\tc;"); }, "Q1", "N:Q1|B: a  b c;"},
      {"formula not shown for attribute members", {OUT_VIEW_FORMULAS},
       [](EditFixture &f) {
         // The attribute type is set on the member itself, and this is enough to hide its formula.
         f["Q1"]->formula = outStrDup("x");
         f["Q1"]->dimensionType = OUT_DIM_ATTRIBUTE;
       },
       "Q1", "N:Q1"},
      {"comment", {OUT_VIEW_COMMENTS}, [](EditFixture &f) { f["P2"]->comment = outStrDup("note"); }, "P2",
       "N:P2|G: /* note */"},
      {"comment with options off", {OUT_VIEW_FORMULAS},
       [](EditFixture &f) { f["P2"]->comment = outStrDup("note"); }, "P2", "N:P2"},
  };
  for (const RowCase &c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f;
    for (int v : c.views) f.doc->viewOptions[v] = 1;
    c.setup(f);
    EXPECT_EQ(c.expect, rowText(f.doc, f[c.member]));
  }
}

// Long texts: UDAs stop before 4,090 bytes, a formula after 499 characters, a comment after
// 255, double-byte characters never split.
TEST(OutlineDisplay, LongRowTextsAreCutAtCharacterBoundaries) {
  EditFixture f;
  f.doc->viewOptions[OUT_VIEW_PROPERTIES] = f.doc->viewOptions[OUT_VIEW_FORMULAS] = 1;
  f.doc->viewOptions[OUT_VIEW_COMMENTS] = 1;
  OutlineMember *m = f["P1"];
  // Each entry takes 8 bytes with its comma, "uda1000,", so 600 of them need 4,800 bytes and
  // cannot all fit. The list is cut after a whole entry and closed with " ...)".
  for (int i = 0; i < 600; i++) outAppendNameEntry(&m->udaList, ("uda" + std::to_string(1000 + i)).c_str(), nullptr);
  std::string dbcs;  // "あ" in code page 932, 600 times
  for (int i = 0; i < 600; i++) dbcs += "\x82\xa0";
  m->formula = outStrDup(("x" + dbcs).c_str());
  m->comment = outStrDup(dbcs.c_str());
  OutlineRowStrings strings = {testString, nullptr};
  std::vector<OutlineRowPiece> row = outBuildRowText(f.doc, m, strings);
  ASSERT_EQ(4u, row.size());
  const std::string &props = row[1].text;
  EXPECT_LT(props.size(), (size_t)OUT_ROW_PROPERTIES_BYTES);
  // The cut may fall short of 4,090 bytes by at most one entry of 8 bytes.
  EXPECT_GE(props.size(), 4090u - 8);
  EXPECT_EQ(" ...)", props.substr(props.size() - 5));
  EXPECT_EQ(0u, props.find(" S310uda1000,uda1001,"));
  // The 499 characters are the single-byte x and 498 double-byte ones, 1 + 996 = 997 bytes after
  // the leading space. The comment below keeps 255 characters, 510 bytes, and gets dots; the
  // formula gets none.
  EXPECT_EQ(" x" + dbcs.substr(0, 498 * 2), row[2].text);
  EXPECT_EQ(" /* " + dbcs.substr(0, 255 * 2) + "... */", row[3].text);
}

struct LineCase {
  const char *name;
  const char *member;
  int row;
  std::vector<OutlineSegment> expect;
};

TEST(OutlineDisplay, TreeLinesOfFirstMiddleAndLastChildren) {
  // Line height 16, indent 20, bitmap 10, no horizontal scroll: a member of generation g has
  // its bitmap at (g-1)*20 and its stem at that minus 15.
  const OutlineRowGeometry g = {16, 20, 10, 0};
  // Segments come as the line to the bitmap, the stem up, the stem down if a sibling follows, then
  // the ancestors from the inside out. Feb in row 4 has generation 4: bitmap at 60, stem at 45,
  // middle at 4 * 16 + 5 = 69. Its stem rises 12, to 57, while a first child such as Jan rises 11.
  // The lines of Q1 and Year, at 25 and 5, run from 58 to 80, the bottom of the row.
  const LineCase cases[] = {
      {"the root: no lines", "Outline", 0, {}},
      {"first child with a sibling (Year, row 1)", "Year", 1,
       {{15, 21, 5, 21}, {5, 21, 5, 10}, {5, 21, 5, 33}}},
      {"last dimension (Market, row 12): no line below", "Market", 12, {{15, 197, 5, 197}, {5, 197, 5, 185}}},
      {"last child whose parent and grandparent have siblings (Feb, row 4)", "Feb", 4,
       {{55, 69, 45, 69}, {45, 69, 45, 57}, {25, 58, 25, 80}, {5, 58, 5, 80}}},
      {"first child with a sibling, parent has one too (Jan, row 3)", "Jan", 3,
       {{55, 53, 45, 53}, {45, 53, 45, 42}, {45, 53, 45, 65}, {25, 42, 25, 64}, {5, 42, 5, 64}}},
      {"an ancestor without a next sibling draws nothing at its level (West, row 14)", "West", 14,
       {{35, 229, 25, 229}, {25, 229, 25, 217}}},
  };
  EditFixture f;
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OutlineSegment> got = outRowTreeLines(f[c.member], c.row, g);
    // The sizes must match before the loop below may index got.
    ASSERT_EQ(c.expect.size(), got.size());
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(c.expect[i].x1, got[i].x1) << i;
      EXPECT_EQ(c.expect[i].y1, got[i].y1) << i;
      EXPECT_EQ(c.expect[i].x2, got[i].x2) << i;
      EXPECT_EQ(c.expect[i].y2, got[i].y2) << i;
    }
  }
  // A following sibling of role 4 counts as none.
  f["Market"]->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;
  // Product now counts as the last child, so its stem down is gone and two segments remain.
  EXPECT_EQ(2u, outRowTreeLines(f["Product"], 7, g).size());
  // Q1 has generation 3, so its bitmap starts at 40; the text follows after the bitmap's 10 and a
  // gap of 2. Scrolling by 1 moves the bitmap one indent left, to 20.
  EXPECT_EQ(40 + 10 + 2, outRowTextX(f["Q1"], g));
  EXPECT_EQ(20, outRowBitmapX(f["Q1"], {16, 20, 10, 1}));
}

bool sameSegments(const std::vector<OutlineSegment> &a, const std::vector<OutlineSegment> &b) {
  // Order counts too: the same segments in another order are not equal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 || a[i].x2 != b[i].x2 || a[i].y2 != b[i].y2) return false;
  return true;
}

// A paint's rows share their ancestors: every row of the walk gets the lines it gets alone,
// in a wide window, scrolled or not, and also after generations went out of step.
TEST(OutlineDisplay, PageTreeLinesMatchTheRowsAlone) {
  EditFixture f;
  for (int hpos : {0, 1, 2}) {
    for (bool broken : {false, true}) {
      SCOPED_TRACE(std::to_string(hpos) + (broken ? " broken" : ""));
      // Its parent Q1 has generation 3, so 4 would be in step.
      if (broken) f["Feb"]->generation = 7;  // out of step with its parent
      const OutlineRowGeometry g = {16, 20, 10, hpos};
      // One path serves all rows of a walk and is passed from row to row, so lines kept for one
      // row must not leak into the next.
      OutlineLinePath path;
      int row = 0;
      for (OutlineMember *m = f.doc->root; m; m = outDisplayNext(m), row++) {
        EXPECT_TRUE(sameSegments(outRowTreeLines(m, row, g), outPageRowTreeLines(&path, m, row, g, INT_MAX)))
            << m->name;
      }
      // The fixture is shared by all rounds, so Feb must be put back in step for the next scroll
      // position.
      if (broken) f["Feb"]->generation = f["Feb"]->parent->generation + 1;
    }
  }
}

// A chain deeper than the window is wide: only the levels inside the window are looked at,
// and the lines are those of the levels there.
TEST(OutlineDisplay, PageTreeLinesOfADeepChainStayInsideTheWindow) {
  OutlineMember *root = outNewMember(1);
  OutlineMember *at = root;
  std::vector<OutlineMember *> chain;
  // Builds 1,999 nested members below the root, so the last one lies at about x 39,980, far to the
  // right of the window.
  for (uint32_t gen = 2; gen <= 2000; gen++) {
    OutlineMember *m = outNewMember(gen);
    outAddFirstChild(at, m);
    // Every member of the chain has a sibling after it, so every level draws a line.
    OutlineMember *sibling = outNewMember(gen);
    outInsertAfter(m, sibling);
    chain.push_back(m);
    at = m;
  }
  const OutlineRowGeometry g = {16, 20, 10, 0};
  const int width = 400;
  OutlineLinePath path;
  std::vector<OutlineSegment> lines = outPageRowTreeLines(&path, chain.back(), 0, g, width);
  std::vector<OutlineSegment> wanted;
  // The row is 0, so ancestor lines start at y -6 and the member's own stem at 5; y1 < 0 therefore
  // keeps just the ancestors. Of those, wanted holds the ones with x from 0 to 399.
  for (const OutlineSegment &s : outRowTreeLines(chain.back(), 0, g))
    if (std::max(s.x1, s.x2) >= 0 && std::min(s.x1, s.x2) < width && s.x1 == s.x2 && s.y1 < 0) wanted.push_back(s);
  std::vector<OutlineSegment> vertical;
  for (const OutlineSegment &s : lines)
    if (s.x1 == s.x2 && s.y1 < 0) vertical.push_back(s);
  EXPECT_EQ(20u, vertical.size());  // generations 2 to 21 have x 5 to 385
  // Generation 22 would have its line at 21 * 20 - 15 = 405, outside the width of 400, so the page
  // version must stop at generation 21.
  EXPECT_TRUE(sameSegments(wanted, vertical));
  for (const OutlineSegment &s : vertical) EXPECT_LT(s.x1, width);
  outFreeMemberTree(root, 1);
}

}  // namespace
