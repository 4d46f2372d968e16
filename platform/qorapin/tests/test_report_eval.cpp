// The report evaluator over the composer's fixture database: every command and selection
// form with its members in order, aliases, shared members, several reports, the full
// script's commands, and errors that name their line and token.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "otl_describe.h"
#include "otl_fixture.h"
#include "otl_query.h"
#include "qor_report_eval.h"

namespace {

// The outline is built once and shared by all tests of the suite, which only hand it to the
// evaluator. Each call of run starts with a fresh output and error, so tests do not depend on
// their order.
class ReportEval : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    doc_ = otlFixtureOutline();
    // A fatal failure returns from here, so doc_->root is not read through a null pointer.
    ASSERT_NE(nullptr, doc_);
    outline_ = new OtlOutline(doc_, doc_->root);
  }
  static void TearDownTestSuite() {
    // The outline was built on the document's root, so it goes before the document is freed.
    delete outline_;
    otlFreeDescribed(doc_);
  }

  // A failure comes back as text starting with "ERROR ", which lets a table compare output and
  // failure in the same way. Whatever was written to out before the failure is dropped. The error
  // is also copied out when the caller wants its line, token or reason.
  static std::string run(const std::string &script, QorReportError *error = nullptr) {
    std::string out;
    QorReportError e;
    bool ok = qorRunReport(*outline_, script.data(), script.size(), out, e);
    if (error) *error = e;
    return ok ? out : "ERROR " + e.message();
  }
  // The composer's member preview of one rule line: the first field of every line, joined.
  static std::string preview(const std::string &dimension, const std::string &lines) {
    // The dimension is the only row dimension, so its member is the first field of each line and
    // ends at the tab that the loop below looks for.
    std::string script = "{SUPHEADING} {NOINDENTGEN} {TABDELIM}\r\n<PREVIEW\r\n<ROW(\"" + dimension +
                         "\")\n\n// Column Members\n\n// Selection rules and output options for dimension: " +
                         dimension + "\n" + lines + "\r\n!";
    std::string out = run(script), names;
    // The error text is returned whole, so a failing table row shows the evaluator's message
    // instead of a broken name list.
    if (out.compare(0, 5, "ERROR") == 0) return out;
    for (size_t at = 0; at < out.size();) {
      size_t tab = out.find('\t', at), end = out.find('\n', at);
      // A line without a tab would otherwise borrow the tab of a later line; tab > end catches
      // that. A last line without a line end is reported as well.
      if (tab == std::string::npos || end == std::string::npos || tab > end) return "BAD LINE " + out.substr(at);
      if (!names.empty()) names += ",";
      names += out.substr(at, tab - at);
      at = end + 1;
    }
    return names;
  }

  static OutlineDocument *doc_;
  static OtlOutline *outline_;
};
// Static members declared in the class need a definition outside it. Both stay null until
// SetUpTestSuite has run.
OutlineDocument *ReportEval::doc_ = nullptr;
OtlOutline *ReportEval::outline_ = nullptr;

TEST_F(ReportEval, SelectionFormsGiveTheirMembersInOrder) {
  struct Row {
    const char *dimension, *lines, *expected;
  };
  // DESC leaves out the named member and IDESC puts it first. A shared member is listed at each
  // place it is reached, so the Hoji* match gives Hojicha and HojiLatte twice, and once between
  // SUPSHARE and SUPSHAREOFF. NOT picks the complement within the other operand: MatchaLatte meets
  // the Volume condition, so its negation under Latte leaves HojiLatte. Two NOTs cancel out. The
  // two ToDate rows read day and month in opposite order, as their format says.
  const Row rows[] = {
      {"Year", "{OUTMBRNAMES}\n<Link (<CHILD(\"Year\"))", "Qtr1,Qtr2,Qtr3,Qtr4"},
      {"Year", "<Link (<DESC(\"Qtr1\"))", "Jan,Feb,Mar"},
      {"Year", "<Link (<IDESC(\"Qtr1\"))", "Qtr1,Jan,Feb,Mar"},
      {"Product", "<Link (<ICHILD(\"Tea\"))", "Tea,Sencha,Hojicha,Genmaicha,Matcha"},
      {"Measures", "\"Sales\"", "Sales"},
      {"Measures", "\"Sales\"\n\"Earnings\"", "Sales,Earnings"},
      {"Year", "\"Month\"", "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"},
      {"Year", "\"Quarters\"", "Qtr1,Qtr2,Qtr3,Qtr4"},
      {"Year", "<Link ((<MATCH(\"Year\", \"J*\")) AND ( <GEN(\"Year\",\"Month\")))", "Jan,Jun,Jul"},
      {"Measures", "<Link ((<UDA(\"Measures\", \"Expense\")) AND ( <IDESC(\"Earnings\")))", "Leaf,Bottling,Haulage"},
      {"Measures", "<Link (( NOT <UDA(\"Measures\", \"Expense\")) AND ( <DESC(\"Takings\")))", "Sales,Refills"},
      {"Market", "<Link (((<UDA(\"Market\", \"Coastal\")) OR (<UDA(\"Market\", \"Major\"))) AND ( <IDESC(\"Market\")))",
       "Kyushu,Fukuoka,Miyazaki,Chugoku,Onomichi,Shizuoka,Atami"},
      {"Market", "<Link ((<GEN(\"Market\", \"City\")) AND ( <IDESC(\"Kyushu\")))", "Minamiku,Hakozaki"},
      {"Market", "<Link ((<LEV(\"Market\", \"0\")) AND ( <IDESC(\"Fukuoka\")))", "Ohashi,Takamiya,Hakozaki"},
      {"Market", "<Link ((<LEVEL(\"Market\",\"1\")) AND ( <IDESC(\"Kyushu\")))", "Minamiku"},
      {"Product", "<Link ((<MATCH(\"Tea\", \"Hoji*\")) AND ( <IDESC(\"Product\")))", "Hojicha,HojiLatte,Hojicha,HojiLatte"},
      {"Product", "<SUPSHARE\n<Link ((<MATCH(\"Tea\", \"Hoji*\")) AND ( <IDESC(\"Product\")))\n<SUPSHAREOFF",
       "Hojicha,HojiLatte"},
      {"Product", "<Link ((<WithAttr(\"Volume\", >=, \"500\")) AND ( <IDESC(\"Product\")))", "Sencha,Hojicha,Genmaicha,Hojicha"},
      {"Product", "<Link ((<WithAttr(\"Unsweetened\", =, \"True\")) AND ( <IDESC(\"Product\")))", "Sencha,Hojicha,Genmaicha,Matcha,Hojicha"},
      {"Product", "<Link ((<WithAttr(\"Packing\", !=, \"Carton\")) AND ( <IDESC(\"Tea\")))", "Matcha"},
      {"Product",
       "<Link ((<WithAttr(\"LaunchDay\", <, <ToDate(\"mm-dd-yyyy\", \"06-01-2015\"))) AND ( <IDESC(\"Product\")))",
       "Sencha,Yuzu"},
      {"Product",
       "<Link ((<WithAttr(\"LaunchDay\", >, <ToDate(\"dd-mm-yyyy\", \"15-09-2022\"))) AND ( <IDESC(\"Product\")))",
       "Amanatsu,HojiLatte,HojiLatte"},
      {"Product", "<SUPSHARE\n<Link ((<WithAttr(\"Volume\", \x8a\xdc\x82\xde, \"Small\")) AND ( <IDESC(\"Product\")))",
       "Matcha,Yuzu,Dekopon,MatchaLatte"},
      {"Product", "<Link (( NOT <WithAttr(\"Volume\", \x8a\xdc\x82\xde, \"Small\")) AND ( <DESC(\"Latte\")))",
       "HojiLatte"},
      {"Market", "<Link ((<WithAttr(\"Households\", >, \"300000\")) AND ( <IDESC(\"Market\")))",
       "Fukuoka,Miyazaki,Kumamoto,Shizuoka"},
      {"Year", "\"Q-T-D\" (\"May\")", "Q-T-D(May)"},
      {"Year", "<Link (\"H-T-D\" (\"Dec\"))", "H-T-D(Dec)"},
      {"Measures", "<Link (NOT NOT <CHILD(\"Rates\"))", "PerLitre,LeafShare"},
      {"Market", "<Link (<CHILD(\"\x93\x8c\x8b\x9e\"))", "\x89\xa1\x95\x6c"},
  };
  // The selection text is printed with a mismatch, because the rows carry no other name. EXPECT
  // lets the remaining rows run.
  for (const Row &r : rows) EXPECT_EQ(r.expected, preview(r.dimension, r.lines)) << r.lines;
}

TEST_F(ReportEval, AliasesReplaceNamesWhileAsked) {
  struct Row {
    const char *lines, *expected;
  };
  // A hex escape takes in all hex digits that follow it, so a plain digit after one would change
  // the byte. That is why digits inside the byte strings are written as escapes too.
  const Row rows[] = {
      {"{OUTALTNAMES}\n<OUTALT\n<OUTALTSELECT \"Default\"\n<Link (<CHILD(\"Year\"))\n<OUTALTRESET",
       "Quarter 1,Quarter 2,Quarter 3,Quarter 4"},
      // Members without an alias in the table keep their names.
      {"{OUTALTNAMES}\n<OUTALT\n<OUTALTSELECT \"Long\"\n<Link (<CHILD(\"Year\"))\n<OUTALTRESET",
       "First quarter,Second quarter,Qtr3,Qtr4"},
      {"{OUTALTNAMES}\n<OUTALT\n<OUTALTSELECT \"\x93\xfa\x96\x7b\x8c\xea\"\n<Link (<IDESC(\"Qtr1\"))\n<OUTALTRESET",
       "\x91\xe6\x31\x8e\x6c\x94\xbc\x8a\xfa,\x31\x8c\x8e,Feb,Mar"},
      // The reset returns to names for the lines after it.
      {"{OUTALTNAMES}\n<OUTALT\n<OUTALTSELECT \"Long\"\n\"Qtr1\"\n<OUTALTRESET\n\"Qtr1\"", "First quarter,Qtr1"},
      {"{OUTMBRNAMES}\n\"Qtr1\"", "Qtr1"},
  };
  for (const Row &r : rows) EXPECT_EQ(r.expected, preview("Year", r.lines)) << r.lines;
}

TEST_F(ReportEval, RowsCombineWithTheFirstDimensionSlowest) {
  // The last row dimension changes fastest: Actual is paired with both products before Budget
  // starts. The evaluator gets an outline and no cell values, so the value column reads #Missing.
  EXPECT_EQ("Actual\tSencha\t#Missing\nActual\tHojicha\t#Missing\nBudget\tSencha\t#Missing\nBudget\tHojicha\t#Missing\n",
            run("<PREVIEW <ROW(\"Scenario\",\"Product\") \"Actual\" \"Budget\" \"Sencha\" \"Hojicha\" !"));
  // A row dimension without selections prints itself; page and column dimensions print nothing.
  EXPECT_EQ("Scenario\tJan\t#Missing\n", run("<PAGE(\"Market\") <COLUMN(\"Measures\") <ROW(\"Scenario\") \"Kyushu\" "
                                             "\"Sales\" \"Jan\" !"));
  // Two reports in one text, each with its own settings.
  EXPECT_EQ("Quarter 1\t#Missing\nQtr1\t#Missing\n",
            run("{OUTALTNAMES} <OUTALT \"Qtr1\" !\n\"Qtr1\" !\n\n// End of Report"));
  // An empty text counts as success: a failure would have come back as a text starting with "ERROR
  // ".
  EXPECT_EQ("", run("")) << "no report, no lines";
}

// The full script the composer hands over is checked and accepted.
TEST_F(ReportEval, FullScriptCommandsAreAccepted) {
  const char script[] =
      "// This Report Script was generated by the Qorvane Fennlow\n\n"
      "\n<SETUP { TabDelimit } { decimal 13 } { IndentGen -5 } <ACCON <SYM <QUOTE <END\n\n"
      "<PAGE(\"Market\")\n<COLUMN(\"Year\")\n<ROW(\"Product\")\n"
      "\n// Page Members\n\n// Selection rules and output options for dimension: Market\n{OUTMBRNAMES}\n\"Kyushu\""
      "\n// Column Members\n\n// Selection rules and output options for dimension: Year\n{OUTALTNAMES}\n<OUTALT\n"
      "<OUTALTSELECT \"Default\"\n<Link (<CHILD(\"Year\"))\n<OUTALTRESET"
      "\n// Row Members\n\n// Selection rules and output options for dimension: Product\n<SUPSHARE\n{OUTMBRNAMES}\n"
      "<Link (<IDESC(\"Tea\"))\n<SUPSHAREOFF"
      "\n// Top Restrictions\n<TOP(\"Product\", 10, @DATACOL(1))\n\n"
      "// Restrictions\n<RESTRICT (@DATACOL(2) > 1000 AND @DATACOL(1) >= @DATACOL(3) OR (@DATACOL(1) = #Missing))\n"
      "\n<ORDERBY(\"Product\",@DATACOL(1) DESC, @DATACOL(2) ASC)\n!\n\n// End of Report";
  // Only the row dimension prints, so neither Kyushu nor the quarters' aliases appear. TOP,
  // RESTRICT and ORDERBY must parse, but they leave the five members as IDESC lists them, Tea
  // first.
  EXPECT_EQ("Tea\t#Missing\nSencha\t#Missing\nHojicha\t#Missing\nGenmaicha\t#Missing\nMatcha\t#Missing\n", run(script));
}

TEST_F(ReportEval, ErrorsNameTheirLineAndToken) {
  struct Row {
    const char *script;
    int line;
    // Names are given without their quotes, but an unclosed quote keeps its opening one, as in
    // "Jan. The token is empty when the text ends before a "!".
    const char *token;
  };
  const Row rows[] = {
      {"<PREVIEW\n<Link (<CHILD(\"Nope\"))\n!", 2, "Nope"},
      {"<PREVIEW\n<FROB\n!", 2, "FROB"},
      {"<PREVIEW\n\"Jan\"", 2, ""},
      {"\"Jan\n\" !", 1, "\"Jan"},
      {"{TABDELIM\n!", 2, "!"},
      {"{ FANCY } !", 1, "FANCY"},
      {"<OUTALTSELECT \"Nope\" !", 1, "Nope"},
      {"<ROW(\"Jan\") !", 1, "Jan"},
      {"<Link ((<CHILD(\"Year\")) AND\n(<CHILD(\"Qtr1\")) !", 2, "!"},
      {"<Link (<WithAttr(\"Volume\", ~, \"190\")) !", 1, "~"},
      {"<Link (<WithAttr(\"Volume\", =, \"twelve\")) !", 1, "twelve"},
      {"<Link (<WithAttr(\"Product\", =, \"1\")) !", 1, "Product"},
      {"<Link (<WithAttr(\"LaunchDay\", =, <ToDate(\"yyyy\", \"2016\"))) !", 1, "yyyy"},
      {"\"Q-T-D\" (\"Sales\") !", 1, "Sales"},
      {"\"M-T-D\" (\"Jan\") !", 1, "M-T-D"},
      {"<Link (<GEN(\"Year\", \"Decade\")) !", 1, "Decade"},
      {"<ORDERBY(\"Product\", @DATACOL(0) DESC) !", 1, "0"},
      {"<RESTRICT (@DATACOL(1) ~ 3) !", 1, "~"},
      {"<TOP(\"Product\", ten, @DATACOL(1)) !", 1, "ten"},
  };
  for (const Row &r : rows) {
    QorReportError e;
    std::string out = run(r.script, &e);
    // find must return 0, so the text has to begin with ERROR; a report that merely contained the
    // word would not pass.
    EXPECT_EQ(0u, out.find("ERROR")) << r.script << " gave " << out;
    EXPECT_EQ(r.line, e.line) << r.script;
    EXPECT_EQ(r.token, e.token) << r.script;
    // The message is built for people and the line field for callers; both have to give the same
    // number.
    EXPECT_NE(std::string::npos, e.message().find("line " + std::to_string(r.line))) << e.message();
  }
}

// The console's writer: a quoted text that names no selection is a heading where it stands,
// <MEMBERS> prints the given lines, and what the subset lacks is skipped and named by its
// text; the composer's subset alone refuses the same scripts. Selections still work.
TEST_F(ReportEval, TheWritersAdditionsPrintHeadingsAndSkipWhatTheSubsetLacks) {
  struct Row {
    // The skipped texts are joined with "|" in the order they were met, exactly as written, blanks
    // inside the braces included.
    const char *script, *output, *ignored;
    long pageLength;
  };
  // A skipped command takes its arguments along: <ICHILDREN("Year", 2) is one entry, and the "Jan"
  // after it still prints. A brace group with something unknown in it is named as a whole, yet its
  // page length still counts: {TABDELIM PAGELENGTH 3 TEXT "a"} sets 3.
  const Row rows[] = {
      {"\"Title\" <ROW(\"Year\") \"Qtr1\" !", "Title\nQtr1\t#Missing\n", "", 0},
      // A dynamic-time-series member with its latest period is a selection, not a heading.
      {"\"Q-T-D\" (\"May\") !", "Q-T-D(May)\t#Missing\n", "", 0},
      {"\"\x93\xfa\x96\x7b\x8c\xea\" <MEMBERS> !", "\x93\xfa\x96\x7b\x8c\xea\nYear\n Qtr1\n", "", 0},
      {"{PAGELENGTH 7} <ICHILDREN(\"Year\", 2) \"Jan\" !", "Jan\t#Missing\n", "<ICHILDREN(\"Year\", 2)", 7},
      {"{ SUPPRESS } {WIDTH 10} <WIDTH> x !", "", "{ SUPPRESS }|{WIDTH 10}|<WIDTH>|x", 0},
      {"{TABDELIM PAGELENGTH 3 TEXT \"a\"} !", "", "{TABDELIM PAGELENGTH 3 TEXT \"a\"}", 3},
  };
  for (const Row &r : rows) {
    QorReportWriter writer;
    // <MEMBERS> prints these lines as they stand, so the blank before Qtr1 must show up in the
    // output.
    writer.members = {"Year", " Qtr1"};
    std::string out;
    QorReportError e;
    // Fatal, because output, skipped texts and page length say nothing about a script that was
    // refused.
    ASSERT_TRUE(qorRunReport(*outline_, r.script, strlen(r.script), out, e, nullptr, &writer))
        << r.script << ": " << e.message();
    EXPECT_EQ(r.output, out) << r.script;
    std::string ignored;
    for (const std::string &i : writer.ignored) ignored += (ignored.empty() ? "" : "|") + i;
    EXPECT_EQ(r.ignored, ignored) << r.script;
    EXPECT_EQ(r.pageLength, writer.pageLength) << r.script;
    // This is the one script in the table that is valid without a writer, so it is left out of the
    // check below. strcmp is needed because == would compare the pointers, not the texts.
    if (strcmp(r.script, "\"Q-T-D\" (\"May\") !") != 0) {
      // run passes no writer, so the same script has to fail here. That shows the leniency comes
      // from the writer and has not leaked into the plain evaluator.
      EXPECT_EQ(0u, run(r.script).find("ERROR")) << "the subset alone refuses " << r.script;
    }
  }
  // Real errors stay errors; a report still ends with "!".
  for (const char *bad : {"<ROW(\"Nope\") !", "<Link (<CHILD(\"Nope\")) !", "\"Title\""}) {
    QorReportWriter writer;
    std::string out;
    QorReportError e;
    EXPECT_FALSE(qorRunReport(*outline_, bad, strlen(bad), out, e, nullptr, &writer)) << bad;
    // The third script has already met a heading when its end is reached without a "!"; even so,
    // nothing of it may stay in the output.
    EXPECT_EQ("", out) << bad;
  }
}

// Hostile scripts end in an error, never in deep recursion or unbounded memory.
TEST_F(ReportEval, HostileScriptsAreBounded) {
  QorReportError e;
  std::string out;
  // The brackets are balanced, so only the depth can be the objection, and the reason must say so.
  std::string deep = "<Link " + std::string(100000, '(') + "\"Jan\"" + std::string(100000, ')') + " !";
  EXPECT_EQ(0u, run(deep, &e).find("ERROR"));
  EXPECT_NE(std::string::npos, e.reason.find("nested")) << e.reason;
  // A chain of NOTs nests without any further brackets, so it has to count against the same kind
  // of bound.
  std::string nots = "<Link (";
  for (int i = 0; i < 100000; ++i) nots += "NOT ";
  EXPECT_EQ(0u, run(nots + "\"Jan\") !", &e).find("ERROR"));
  EXPECT_NE(std::string::npos, e.reason.find("nested")) << e.reason;
  // RESTRICT takes a bracketed expression of its own, so its depth is tried separately.
  std::string restrict = "<RESTRICT " + std::string(100000, '(') + " !";
  EXPECT_EQ(0u, run(restrict, &e).find("ERROR"));
  // One byte over the limit and nothing but blanks: the length is the only thing that can be
  // refused.
  std::string big(kQorReportMaxScript + 1, ' ');
  EXPECT_EQ(0u, run(big, &e).find("ERROR"));
  EXPECT_NE(std::string::npos, e.reason.find("too long")) << e.reason;
  EXPECT_EQ(0u, run("\"" + std::string(5000, 'x') + "\" !", &e).find("ERROR"));
  // Combinations past the line bound.
  std::string wide = "<ROW(\"Year\",\"Measures\",\"Product\",\"Market\")";
  for (const char *d : {"Year", "Measures", "Product", "Market"}) wide += std::string(" <Link (<IDESC(\"") + d + "\"))";
  // The number of lines is the product of the four selections' sizes, so lengthening the Market
  // selection multiplies the whole until the bound is passed.
  for (int i = 0; i < 40; ++i) wide += " <Link (<IDESC(\"Market\"))";
  EXPECT_EQ(0u, run(wide + " !", &e).find("ERROR"));
  EXPECT_NE(std::string::npos, e.reason.find("too large")) << e.reason;
  // A text cut after the lead byte of a double-byte character is never read past its end.
  std::vector<char> cut = {'{', 'S', 'U', 'P', '\x8f'};
  // The vector has no terminating zero, unlike a std::string, so a read of a second byte after the
  // last one would leave the buffer.
  EXPECT_FALSE(qorRunReport(*outline_, cut.data(), cut.size(), out, e));
  // Nesting just inside the bound still works.
  std::string fine = "<Link " + std::string(30, '(') + "\"Jan\"" + std::string(30, ')') + " !";
  // Guards the bound from the other side: thirty levels of brackets must still give Jan.
  EXPECT_EQ("Jan\t#Missing\n", run(fine));
}

}  // namespace
