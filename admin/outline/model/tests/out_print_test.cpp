// The printed outline's layout on a recording output: which members print, where names,
// labels and detail texts land, page breaks and numbers, tree lines, wrapping, cancel, depth.
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "gc_chars.h"
#include "out_edit_fixture.h"
#include "out_print.h"

namespace {

// Character width and line height in output units. With both fixed, positions can be worked out by
// hand: a text of n characters is 6n wide and line r starts at y = 12r.
const int kCw = 6, kL = 12;

struct Call {
  char kind;  // T text out, D drawn text, L line, E end page, S start page
  int x1, y1, x2, y2;
  std::string text;
};

// Stands in for the printer and keeps every output call in order. Widths depend only on the byte
// count, so a double-byte character is two widths wide.
class Recorder : public OutPrintOutput {
 public:
  std::vector<Call> calls;
  int cancelAtPage = 0;  // the end of this page finds the user cancelled
  int pagesEnded = 0;
  void textOut(int x, int y, const char *t, size_t n) override { calls.push_back({'T', x, y, 0, 0, std::string(t, n)}); }
  // Returns the width drawn, the same figure textWidth gives, so measuring and drawing agree.
  int drawText(int x, int y, const char *t, size_t n) override {
    calls.push_back({'D', x, y, 0, 0, std::string(t, n)});
    return textWidth(t, n);
  }
  int textWidth(const char *, size_t n) override { return (int)n * kCw; }
  void line(int x1, int y1, int x2, int y2) override { calls.push_back({'L', x1, y1, x2, y2, ""}); }
  int endPage() override {
    calls.push_back({'E', 0, 0, 0, 0, ""});
    // pagesEnded is raised before the comparison, so cancelAtPage = 1 fails the first page end.
    // With cancelAtPage at 0 the comparison cannot match and each page end succeeds.
    return ++pagesEnded == cancelAtPage ? -1 : 1;
  }
  void startPage() override { calls.push_back({'S', 0, 0, 0, 0, ""}); }
  // Once reached, the cancel stays in force for the rest of the run.
  bool cancelled() override { return cancelAtPage && pagesEnded >= cancelAtPage; }

  std::vector<Call> of(char kind) const {
    std::vector<Call> v;
    for (const Call &c : calls)
      if (c.kind == kind) v.push_back(c);
    return v;
  }
  // Names in print order, comma separated.
  std::string names() const {
    // Page numbers also go through textOut, so they appear in this list among the names when
    // numbering is on.
    std::string s;
    for (const Call &c : of('T')) s += (s.empty() ? "" : ",") + c.text;
    return s;
  }
};

const char *label(uint32_t id, void *) {
  // The text lives in one static string, so a returned pointer is good only until the next label
  // is asked for.
  static std::string s;
  s = "<" + std::to_string(id) + ">";
  return s.c_str();
}

// Bundles what one print run needs. The context points at the options, page and recorder inside
// this same object, so a copied or moved Printer would still refer to the first one's members.
struct Printer {
  PrintOptions options;
  OutPrintPage page = {};
  Recorder out;
  OutPrintContext c;
  explicit Printer(OutlineDocument *doc, std::function<void(PrintOptions &)> set = nullptr, int vertical = 1200,
                   int horizontal = 6000) {
    outInitPrintOptions(&options, nullptr);
    // The caller's changes must come after the defaults, which would overwrite them, and before
    // the metrics, which depend on pageNumbers. The default page is 100 lines of 1000 characters.
    if (set) set(options);
    EXPECT_EQ(outSetPrintMetrics(&options, &page, kCw, kL, vertical, horizontal), OUT_OK);
    c = {doc, &options, &page, &out, {label, nullptr}};
  }
  int print() { return outPrintSubtree(&c, c.doc->root); }
  // Texts drawn right of the label on each printed line of the detail, as "line:text".
  std::string detailLines() const {
    // Labels from label() begin with '<' and are left out. The line number is y / 12, so text
    // drawn at y = 24 is listed as "2:".
    std::string s;
    for (const Call &d : out.of('D'))
      if (d.text[0] != '<') s += (s.empty() ? "" : "|") + std::to_string(d.y1 / kL) + ":" + d.text;
    return s;
  }
};

TEST(OutlinePrint, MembersPrintedFollowTheOptionsAndStopAtRoleFour) {
  struct Case {
    const char *name;
    uint32_t allMembers;
    std::function<void(EditFixture &)> shape;
    const char *printed;
  };
  // In the role-4 case only Product is changed, yet Market and its children vanish too, because
  // the walk gives up the rest of the sibling chain. Year comes before Product and prints with its
  // whole subtree.
  const Case cases[] = {
      {"all expanded, shown only", 0, [](EditFixture &) {},
       "Outline,Year,Q1,Jan,Feb,Q2,Apr,Product,P1,P2,P21,P22,Market,East,West"},
      {"collapsed members hide their subtrees", 0,
       [](EditFixture &f) {
         f["P2"]->expandState = OUT_EXPAND_COLLAPSED;
         f["Year"]->expandState = OUT_EXPAND_COLLAPSED;
       },
       "Outline,Year,Product,P1,P2,Market,East,West"},
      {"every member whatever the window shows", 1,
       [](EditFixture &f) {
         f["P2"]->expandState = OUT_EXPAND_COLLAPSED;
         f["Year"]->expandState = OUT_EXPAND_COLLAPSED;
       },
       "Outline,Year,Q1,Jan,Feb,Q2,Apr,Product,P1,P2,P21,P22,Market,East,West"},
      {"a chain stops at its first role-4 member", 1,
       [](EditFixture &f) { f["Product"]->attributeRole = OUT_ROLE_ATTRIBUTE_CALC; }, "Outline,Year,Q1,Jan,Feb,Q2,Apr"},
      {"a member without a name prints ??", 0, [](EditFixture &f) { outSetText(&f["Feb"]->name, nullptr); },
       "Outline,Year,Q1,Jan,??,Q2,Apr,Product,P1,P2,P21,P22,Market,East,West"},
  };
  for (const Case &k : cases) {
    EditFixture f;
    k.shape(f);
    Printer p(f.doc, [&](PrintOptions &o) { o.allMembers = k.allMembers; });
    EXPECT_EQ(p.print(), 0) << k.name;
    EXPECT_EQ(p.out.names(), k.printed) << k.name;
  }
}

TEST(OutlinePrint, PagesBreakAndNumbersCentreNearTheBottom) {
  // 120 units: ten lines a page, line 0 the margin.
  struct Case {
    uint32_t pageNumbers;
    std::vector<int> perPage;  // member lines on each page
  };
  for (const Case &k : {Case{0, {9, 6}}, Case{1, {7, 7, 1}}}) {
    EditFixture f;  // 15 members, no details
    Printer p(f.doc, [&](PrintOptions &o) { o.pageNumbers = k.pageNumbers; }, 120, 600);
    EXPECT_EQ(p.print(), 0);
    int page = 0, onPage = 0;
    std::vector<int> perPage;
    std::vector<std::string> numbers;
    for (const Call &c : p.out.calls) {
      // No member of the fixture has a name starting with a digit, so a leading digit marks a page
      // number.
      if (c.kind == 'T' && isdigit((unsigned char)c.text[0])) {
        EXPECT_EQ(c.y1, kL * 9);
        EXPECT_EQ(c.x1, 300) << "centred on the page width";
        numbers.push_back(c.text);
      } else if (c.kind == 'T') {
        EXPECT_EQ(c.y1, (onPage + 1) * kL) << "page " << page;
        onPage++;
      } else if (c.kind == 'E') {
        perPage.push_back(onPage);
        onPage = 0;
        page++;
      }
    }
    // The last page has no end call in the recording, so its count is added here.
    perPage.push_back(onPage);
    EXPECT_EQ(perPage, k.perPage) << k.pageNumbers;
    // The third page is still open and its number has not been printed, hence only two.
    if (k.pageNumbers) EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"}));
    else EXPECT_TRUE(numbers.empty());
    // The walk leaves the last page open for the printing loop to end.
    EXPECT_EQ(p.page.page, k.pageNumbers ? 3u : 1u);
  }
}

TEST(OutlinePrint, MetricsThatLeaveNoLineOnAPageAreRefused) {
  struct Case {
    int lineHeight, vertical;
    uint32_t pageNumbers;
    int result;
  };
  // Without numbers a page needs two lines, the margin and one member, so 24 units pass and 12 do
  // not. With numbers it needs four, adding the blank line and the number, so 48 pass and 36 do
  // not.
  const Case cases[] = {{0, 1000, 0, OUT_ERR_ARGUMENT}, {-3, 1000, 0, OUT_ERR_ARGUMENT}, {12, 12, 0, OUT_ERR_ARGUMENT},
                        {12, 24, 0, OUT_OK},           {12, 36, 1, OUT_ERR_ARGUMENT},  {12, 48, 1, OUT_OK},
                        {12, 0, 0, OUT_ERR_ARGUMENT}};
  for (const Case &k : cases) {
    PrintOptions o;
    outInitPrintOptions(&o, nullptr);
    o.pageNumbers = k.pageNumbers;
    OutPrintPage page = {};
    EXPECT_EQ(outSetPrintMetrics(&o, &page, kCw, k.lineHeight, k.vertical, 600), k.result)
        << k.lineHeight << " " << k.vertical << " " << k.pageNumbers;
  }
}

TEST(OutlinePrint, NamesIndentByGenerationAndIndentZeroKeepsThemTwoCharactersIn) {
  for (uint32_t indent : {0u, 5u, 25u}) {
    EditFixture f;
    Printer p(f.doc, [&](PrintOptions &o) { o.indent = indent; });
    p.print();
    for (const Call &c : p.out.of('T')) {
      OutlineMember *m = f[c.text];
      // Jan is in generation 4, so indent 5 puts it at (3 * 5 + 2) * 6 = 102. With indent 0 the
      // generation drops out and each name starts at 12.
      EXPECT_EQ(c.x1, (int)(((m->generation - 1) * indent + 2) * kCw)) << c.text << " indent " << indent;
    }
  }
}

TEST(OutlinePrint, AliasModesPrintTheirTablesWithCombinationAliases) {
  struct Case {
    uint32_t mode;
    const char *jan, *p1;
  };
  const Case cases[] = {
      {OUT_PRINT_ALIAS_NONE, "", ""},
      {OUT_PRINT_ALIAS_DEFAULT, "2:(Default) : January", "9:(Default) : P1a (Jan->P1)|10:(Default) : P1b (Feb->P1)"},
      {OUT_PRINT_ALIAS_ALL, "2:(Default) : January",
       "9:(Default) : P1a (Jan->P1)|10:(Default) : P1b (Feb->P1)|11:(Long) : JanP1 (Jan->P1)"},
  };
  for (const Case &k : cases) {
    EditFixture f;
    f["Year"]->expandState = OUT_EXPAND_COLLAPSED;
    outSetText(&f.doc->aliasTables.names[0], "Default");
    outAddCombinationAlias(f["P1"], 0, "P1a", "Jan->P1");
    outAddCombinationAlias(f["P1"], 0, "P1b", "Feb->P1");
    f.setAlias("Year", 2, "Y");  // collapsed: not printed
    {
      Printer p(f.doc, [&](PrintOptions &o) { o.aliasMode = k.mode; });
      // Only the subtree of Jan's parent, starting on line 1.
      OutlineMember *jan = f["Jan"];
      // Printing a member directly ignores the collapsed Year above it, and only this member's own
      // lines come out.
      outPrintMember(&p.c, jan);
      EXPECT_EQ(p.detailLines(), std::string(k.jan).empty() ? "" : std::string(k.jan)) << k.mode;
    }
    Printer p(f.doc, [&](PrintOptions &o) { o.aliasMode = k.mode; });
    p.page.line = 8;
    outPrintMember(&p.c, f["P1"]);
    EXPECT_EQ(p.detailLines(), k.p1) << k.mode;
    for (const Call &d : p.out.of('D')) {
      if (d.text[0] == '<') {
        EXPECT_EQ(d.text, "<89>");
      }
      // P1 is in generation 3, so its name starts at 2 * 5 + 2 characters. The label sits one
      // character further in, at 13 * 6 = 78, and the text follows the four characters of "<89>"
      // at 102.
      EXPECT_EQ(d.x1, d.text[0] == '<' ? 2 * 5 * kCw + 3 * kCw : 2 * 5 * kCw + 3 * kCw + 4 * kCw) << d.text;
    }
  }
}

TEST(OutlinePrint, FormulaLinesContinueUnderTheFirstCharacterAndLongTextsWrap) {
  struct Case {
    const char *name;
    const char *formula;
    int width;  // page width
    const char *lines;
    uint32_t linesUsed;  // printed lines of the member, its name included
  };
  // Jan's text starts at (3 * 5 + 2 + 1 + 4) * 6 = 132: "<90>" is four characters.
  const Case cases[] = {
      {"line feeds and carriage returns", "a;\r\nbb;\ncc", 6000, "2:a;|3:bb;|4:cc", 4},
      {"a closing line feed ends the line once", "a;\n", 6000, "2:a;", 2},
      {"line feeds in a row leave empty lines", "a\n\nb", 6000, "2:a|4:b", 4},
      {"a long line wraps at the right edge", "abcdefghij", 132 + 4 * kCw, "2:abcd|3:efgh|4:ij", 4},
      {"a page too narrow for the label still moves on", "abc", 100, "2:a|3:b|4:c", 4},
  };
  for (const Case &k : cases) {
    EditFixture f;
    outSetText(&f["Jan"]->formula, k.formula);
    Printer p(f.doc, [](PrintOptions &o) { o.formula = 1; }, 1200, k.width);
    EXPECT_EQ(outPrintMember(&p.c, f["Jan"]), 0);
    EXPECT_EQ(p.detailLines(), k.lines) << k.name;
    EXPECT_EQ(p.page.line, 1 + k.linesUsed) << k.name;
    for (const Call &d : p.out.of('D')) {
      if (d.text[0] != '<' && k.width > 132) {
        EXPECT_EQ(d.x1, 132) << k.name;
      }
    }
  }
}

TEST(OutlinePrint, DoubleByteCharactersAreNeverSplit) {
  // Kana and kanji whose trail bytes look like ASCII ('\\', '|', '@').
  const std::string text = "\x83\x5c\x83\x7c\x95\x40" "ab" "\x83\x5c\x83\x7c\x95\x40\x83\x5c";
  // Room for four, five and seven bytes. At five, the fifth byte of the text is a lead byte, so
  // the first piece has to stop after four.
  for (int width : {132 + 4 * kCw, 132 + 5 * kCw, 132 + 7 * kCw}) {
    EditFixture f;
    outSetText(&f["Jan"]->formula, text.c_str());
    Printer p(f.doc, [](PrintOptions &o) { o.formula = 1; }, 1200, width);
    EXPECT_EQ(outPrintMember(&p.c, f["Jan"]), 0);
    std::string joined;
    for (const Call &d : p.out.of('D')) {
      if (d.text[0] == '<') continue;
      joined += d.text;
      // Walks whole characters. If a piece ended in a lead byte, its last step would reach past
      // the end of the piece.
      for (const char *q = d.text.c_str(); *q; q += gcCharLen(q))
        ASSERT_LE(q + gcCharLen(q), d.text.c_str() + d.text.size()) << "a lead byte ends a piece at width " << width;
      EXPECT_LE(132 + (int)d.text.size() * kCw, width) << d.text;
    }
    // The pieces put together must give back the formula, so no byte is dropped or repeated at a
    // break.
    EXPECT_EQ(joined, text) << width;
  }
}

TEST(OutlinePrint, DetailLinesOfEveryOptionInOrder) {
  EditFixture f;
  OutlineMember *year = f["Year"], *apr = f["Apr"], *feb = f["Feb"];
  year->dimensionType = OUT_DIM_ACCOUNTS;
  year->storage = 1;
  // The list nodes are locals and only their names come from outStrDup, which decides how they are
  // released at the end.
  GenLevelName g1 = {1, outStrDup("Years"), nullptr}, g2 = {2, outStrDup("Quarters"), nullptr};
  g1.next = &g2;
  year->generationNames = &g1;
  GenLevelName l0 = {0, outStrDup("Months"), nullptr};
  year->levelNames = &l0;
  apr->currencyConversion = 1;
  outSetText(&apr->currencyName, "USD");
  NameEntry u2 = {outStrDup("Big"), nullptr}, u1 = {outStrDup("Red"), &u2};
  apr->udaList = &u1;
  Printer p(f.doc, [](PrintOptions &o) {
    o.storage = o.category = o.names = o.consolidation = o.properties = o.formula = o.associations = 1;
  });
  auto detail = [&](OutlineMember *m) {
    // One Printer serves all four members, so earlier calls are cleared or their texts would be
    // joined in too.
    p.out.calls.clear();
    outPrintMember(&p.c, m);
    std::string s;
    for (const Call &d : p.out.of('D')) s += d.text;
    return s;
  };
  EXPECT_EQ(detail(year),
            "<91><254><92><257><236><263> 1 - Years, <263> 2 - Quarters<237><262> 0 - Months"
            "<95><275> <276><96><256><97>");
  EXPECT_EQ(detail(apr),
            "<93><264><95><276><96><278><170><282><97><284> = USD<235>Red,Big");
  EXPECT_EQ(detail(feb), "<93><266><160><270><95><275> <276><96><256><97>");
  EXPECT_EQ(detail(f["P22"]), "<93><264><161><274>") << "no accounts lines outside that dimension";
  // The lists are unlinked while the fixture still lives, so that the outline keeps no pointers to
  // these locals. Then just the duplicated names are freed.
  year->generationNames = nullptr;
  year->levelNames = nullptr;
  apr->udaList = nullptr;
  for (void *t : {(void *)g1.name, (void *)g2.name, (void *)l0.name, (void *)u1.name, (void *)u2.name}) outFree(t);
}

TEST(OutlinePrint, LongListsGoOnOverTheNextLinesWithinThePage) {
  EditFixture f;
  // Sized up front: the next pointers refer to elements of this vector, and growing it later could
  // move them.
  std::vector<NameEntry> udas(200);
  std::string all;
  for (size_t i = 0; i < udas.size(); i++) {
    udas[i].name = outStrDup(("uda" + std::to_string(i)).c_str());
    udas[i].next = i + 1 < udas.size() ? &udas[i + 1] : nullptr;
    all += (i ? "," : "") + std::string(udas[i].name);
  }
  f["East"]->udaList = &udas[0];
  Printer p(f.doc, [](PrintOptions &o) { o.properties = 1; }, 1200, 600);
  EXPECT_EQ(outPrintMember(&p.c, f["East"]), 0);
  std::string joined;
  int lines = 0;
  for (const Call &d : p.out.of('D')) {
    if (d.text[0] == '<') continue;
    joined += d.text;
    lines++;
    EXPECT_LE(d.x1 + (int)d.text.size() * kCw, 600);
  }
  EXPECT_EQ(joined, all) << "nothing cut off";
  // The names and commas come to 1289 characters. Even a full 100 characters a line would need 13
  // lines.
  EXPECT_GT(lines, 10);
  f["East"]->udaList = nullptr;
  for (NameEntry &e : udas) outFree(e.name);
}

// Tree lines of a line at row r (y = r * L), connector x given.
TEST(OutlinePrint, TreeLinesOfFirstMiddleLastChildrenAndDetailLines) {
  EditFixture f;
  // With these numbers the line spans y = 60 to 72 with its middle at 66, and one indent step is
  // 30 units.
  const int L = kL, r = 5, y = r * L, c = 5 * kCw;
  struct Case {
    const char *member;
    int memberLine;
    std::vector<std::vector<int>> lines;  // x1, y1, x2, y2 with connector x 100
  };
  // A first child's line rises from 66 to the top of its own line at 60, a later child's to the
  // middle of the line above at 54. A line down to the next sibling ends at 73, one unit into the
  // next line. For Feb, 70 carries Q1's line on to Q2 and 40 carries Year's on to Product. Apr's
  // parent Q2 is a last child, so only 40 remains.
  const Case cases[] = {
      {"Year", 1, {{100, y + L / 2, 100, y}, {100, y + L / 2, 100, (r + 1) * L + 1}}},
      {"Product", 1, {{100, y + L / 2, 100, (r - 1) * L + L / 2}, {100, y + L / 2, 100, (r + 1) * L + 1}}},
      {"Market", 1, {{100, y + L / 2, 100, (r - 1) * L + L / 2}}},
      // Q1 first with a next sibling, Year's sibling goes on beside it.
      {"Q1", 1, {{100, y + L / 2, 100, y}, {100, y + L / 2, 100, (r + 1) * L + 1}, {100 - c, y, 100 - c, (r + 1) * L}}},
      // Feb: last child; Q1 has Q2 after it, Year has Product.
      {"Feb", 1,
       {{100, y + L / 2, 100, (r - 1) * L + L / 2}, {100 - c, y, 100 - c, (r + 1) * L},
        {100 - 2 * c, y, 100 - 2 * c, (r + 1) * L}}},
      // Detail of Q1: sibling line through, and down to its children.
      {"Q1", 0,
       {{100, y + L / 2, 100, (r - 1) * L + L / 2}, {100, y + L / 2, 100, (r + 1) * L + 1},
        {100 + c, y, 100 + c, (r + 1) * L}, {100 - c, y, 100 - c, (r + 1) * L}}},
      // Detail of Apr: last child without children draws only the ancestors' lines.
      {"Apr", 0, {{100 - 2 * c, y, 100 - 2 * c, (r + 1) * L}}},
      {"Outline", 0, {}},
  };
  for (const Case &k : cases) {
    Printer p(f.doc);
    // The row is set directly because the lines are placed from page.line, with no member printed
    // first.
    p.page.line = r;
    outPrintTreeLines(&p.c, f[k.member], 100, k.memberLine);
    std::vector<std::vector<int>> got;
    for (const Call &l : p.out.of('L')) got.push_back({l.x1, l.y1, l.x2, l.y2});
    EXPECT_EQ(got, k.lines) << k.member << (k.memberLine ? " member line" : " detail line");
  }
  // A collapsed member's detail line has no line down to children that are not printed.
  f["Q1"]->expandState = OUT_EXPAND_COLLAPSED;
  Printer p(f.doc);
  p.page.line = r;
  outPrintTreeLines(&p.c, f["Q1"], 100, 0);
  // x = 130 is where the children's connector would stand, one indent step right of Q1's own.
  for (const Call &l : p.out.of('L')) EXPECT_NE(l.x1, 100 + c);
}

TEST(OutlinePrint, CancelStopsAtTheNextPageBreak) {
  EditFixture f;
  Printer p(f.doc, [](PrintOptions &o) { o.pageNumbers = 1; }, 120, 600);  // 7 members a page
  p.out.cancelAtPage = 1;
  EXPECT_NE(p.print(), 0);
  // The closing 1 is the page number, printed before the page end that reports the cancel.
  EXPECT_EQ(p.out.names(), "Outline,Year,Q1,Jan,Feb,Q2,Apr,1");
  EXPECT_EQ(p.out.calls.back().kind, 'E') << "no page is started after the cancel";
}

TEST(OutlinePrint, AnEndPageFailureEndsTheWalk) {
  EditFixture f;
  struct Failing : Recorder {
    // Records the page end, then reports 0. cancelled() stays false here, so the return value
    // alone must stop the walk, and 0 counts as failure just as -1 does.
    int endPage() override { return Recorder::endPage(), 0; }
  };
  PrintOptions o;
  outInitPrintOptions(&o, nullptr);
  OutPrintPage page = {};
  ASSERT_EQ(outSetPrintMetrics(&o, &page, kCw, kL, 60, 600), OUT_OK);  // four members a page
  Failing out;
  // Built by hand because Printer holds a plain Recorder and could not take this output.
  OutPrintContext c = {f.doc, &o, &page, &out, {label, nullptr}};
  EXPECT_EQ(outPrintSubtree(&c, f.doc->root), OUT_PRINT_ABORTED);
  EXPECT_EQ(out.names(), "Outline,Year,Q1,Jan");
}

TEST(OutlinePrint, AVeryDeepOutlinePrints) {
  EditFixture f;
  OutlineMember *m = f["West"];
  const int depth = 20000;  // recursing this deep overflows a Windows thread's stack
  for (int i = 0; i < depth; i++) m = addTestMember(m, "d");
  // The page is tall enough for all 20015 lines at 12 units each, so no page break comes in.
  // Indent 0 keeps the deepest names at x = 12 instead of far beyond the page width.
  Printer p(f.doc, [](PrintOptions &o) { o.indent = 0; }, 1 << 30, 600);
  EXPECT_EQ(p.print(), 0);
  // 15 fixture members plus the added chain, one name each.
  EXPECT_EQ(p.out.of('T').size(), 15u + depth);
}

}  // namespace
