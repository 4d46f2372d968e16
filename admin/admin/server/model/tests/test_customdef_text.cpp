// The custom definition statements and listings: the exact statement text of every field
// combination, each accepted statement run on the embedded server's interpreter and read
// back from its listing, the status texts, and the global listing's one entry per name.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstdio>

#include "adm_customdef_text.h"
#include "qor_yarl.h"

namespace {

// Checks the statements built for custom functions and macros, and the reading of their listings,
// against the interpreter behind yarlExecute. A round trip builds a statement from a record of
// fields, compares its text, runs it on an empty MemoryStore, lists the scope and parses the rows,
// so a mistake in quoting or in a column shows as a field that does not come back. Within a test
// the store carries definitions from one statement to the next. Refusals, status ids, duplicate
// names and line ends have tests of their own.
const std::string kGlobal = kAdmGlobalScope;

// Each save replaces the whole list and each load copies it out, so a test sees the effect of a
// statement only through a later run on the same store.
class MemoryStore : public qor::YarlStore {
 public:
  std::vector<qor::YarlDefinition> definitions;
  bool loadDefinitions(std::vector<qor::YarlDefinition> &out) override {
    out = definitions;
    return true;
  }
  bool saveDefinitions(const std::vector<qor::YarlDefinition> &all) override {
    definitions = all;
    return true;
  }
  // Retail is the one application that exists, in any letter case, so statements that are to
  // succeed here name it or the global scope.
  bool applicationExists(const std::string &a) override { return strcasecmp(a.c_str(), "Retail") == 0; }
  bool listSessions(std::vector<qor::YarlSession> &) override { return true; }
  // A fixed time keeps the results the same from run to run.
  int64_t now() override { return 0; }
};

qor::YarlResult run(MemoryStore &store, const std::string &statement) {
  qor::YarlCaller caller;
  caller.user = "admin";
  // Runs as a supervisor, so a failed statement points at its text and not at missing rights.
  caller.supervisor = true;
  return qor::yarlExecute(statement, caller, store);
}

// The listing's cells as the session hands them over: numbers in their printed form.
std::vector<std::vector<std::string>> rowsOf(const qor::YarlResult &r) {
  std::vector<std::vector<std::string>> rows;
  for (const auto &row : r.rows) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < row.size(); ++i) {
      // A cell beyond the described columns is taken as text, so the column list is never read
      // past its end.
      bool number = i < r.columns.size() && r.columns[i].type == qor::YARL_NUMBER;
      cells.push_back(number ? std::to_string(row[i].number) : row[i].text);
    }
    rows.push_back(cells);
  }
  return rows;
}

// Makes line ends visible, so that a failed comparison shows whether a text has \r\n or a lone \n.
std::string shown(const std::string &s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Fields in the order the editors show them; what is left out is empty.
AdmCustomFunction fn(const std::string &scope, const std::string &name, const std::string &cls = "",
                     const std::string &method = "", const std::string &spec = "",
                     const std::string &comment = "", bool runtime = false) {
  AdmCustomFunction f;
  f.scope = scope;
  f.name = name;
  f.className = cls;
  f.method = method;
  f.spec = spec;
  f.comment = comment;
  f.runtime = runtime;
  return f;
}

AdmCustomMacro mac(const std::string &scope, const std::string &name, const std::string &signature = "",
                   const std::string &expansion = "", const std::string &spec = "",
                   const std::string &comment = "") {
  AdmCustomMacro m;
  m.scope = scope;
  m.name = name;
  m.signature = signature;
  m.expansion = expansion;
  m.spec = spec;
  m.comment = comment;
  return m;
}

struct FunctionCase {
  const char *what;
  AdmCustomFunction fields;
  const char *statement;
};

// The clauses come in a fixed order: body, spec, comment, runtime property. Each starts on a new
// line and an empty one is left out with its line end, so no statement ends in a line break. Each
// quote in a value is doubled: class it's.C with method m' gives 'it''s.C.m''', where the last
// three quotes are a doubled one and the closing one.
const FunctionCase kFunctionCases[] = {
    {"global, nothing optional", fn(kGlobal, "@Twice", "com.acme.Calc", "twice", "", ""), "create or replace function '@Twice' as \r\n'com.acme.Calc.twice'"},
    {"empty scope is global too", fn("", "@Twice", "C", "m", "", ""), "create or replace function '@Twice' as \r\n'C.m'"},
    {"application, every part", fn("Retail", "@Twice", "C", "m", "@Twice(x)", "doubles x", true),
     "create or replace function 'Retail'.'@Twice' as \r\n'C.m'\r\nspec '@Twice(x)'\r\ncomment 'doubles x'\r\nwith property runtime"},
    {"usage clause without comment comes last", fn("Retail", "@F", "C", "m", "@F()", ""), "create or replace function 'Retail'.'@F' as \r\n'C.m'\r\nspec '@F()'"},
    {"runtime without spec", fn(kGlobal, "@F", "C", "m", "", "", true), "create or replace function '@F' as \r\n'C.m'\r\nwith property runtime"},
    {"quotes doubled in every value", fn("Retail", "@O'K", "it's.C", "m'", "@O'K(x)", "don't"),
     "create or replace function 'Retail'.'@O''K' as \r\n'it''s.C.m'''\r\nspec '@O''K(x)'\r\ncomment 'don''t'"},
    {"line breaks kept inside the values", fn(kGlobal, "@F", "C", "m", "line 1\r\nline 2", "a\r\nb"),
     "create or replace function '@F' as \r\n'C.m'\r\nspec 'line 1\r\nline 2'\r\ncomment 'a\r\nb'"},
    {"blanks around values removed", fn(" Retail ", "  @F\t", " C ", " m ", " s ", " \r\n c \r\n"),
     "create or replace function 'Retail'.'@F' as \r\n'C.m'\r\nspec 's'\r\ncomment 'c'"},
    {"a blank comment adds nothing", fn(kGlobal, "@F", "C", "m", "s", "   "), "create or replace function '@F' as \r\n'C.m'\r\nspec 's'"},
};

struct MacroCase {
  const char *what;
  AdmCustomMacro fields;
  const char *statement;
};

// The signature is the one part that stands outside quotes. The builder puts the parentheses
// around it, so @X becomes (@X) and a typed (@X) becomes ((@X)); without a signature there are
// none.
const MacroCase kMacroCases[] = {
    {"global with a signature", mac(kGlobal, "@Sum2", "@X, @Y", "@X + @Y", "", ""), "create or replace macro '@Sum2'(@X, @Y) as \r\n'@X + @Y'"},
    {"without a signature", mac(kGlobal, "@One", "", "1", "", ""), "create or replace macro '@One' as \r\n'1'"},
    {"typed with parentheses gets them twice", mac(kGlobal, "@M", "(@X)", "@X", "", ""), "create or replace macro '@M'((@X)) as \r\n'@X'"},
    {"application, spec and comment", mac("Retail", "@M", "@X", "@X * 2", "@M(x)", "twice"),
     "create or replace macro 'Retail'.'@M'(@X) as \r\n'@X * 2'\r\nspec '@M(x)'\r\ncomment 'twice'"},
    {"quote in expansion and name doubled", mac("Retail", "@Q'", "", "\"a\" 'b'", "", ""), "create or replace macro 'Retail'.'@Q''' as \r\n'\"a\" ''b'''"},
    {"line break in the expansion kept", mac(kGlobal, "@L", "@A", "@A +\r\n1", "", ""), "create or replace macro '@L'(@A) as \r\n'@A +\r\n1'"},
    {"blanks removed", mac(" Retail ", " @M ", " @X ", " @X ", " s ", " c "), "create or replace macro 'Retail'.'@M'(@X) as \r\n'@X'\r\nspec 's'\r\ncomment 'c'"},
};

TEST(CustomDefStatement, FunctionTextAndServerRoundTrip) {
  for (const FunctionCase &c : kFunctionCases) {
    SCOPED_TRACE(c.what);
    // The builder gets a copy it may change: it trims the fields in place, which is why the
    // listing is compared with f below and not with the case's own fields.
    AdmCustomFunction f = c.fields;
    std::string statement;
    ASSERT_EQ(ADM_CD_BUILT, admCdFunctionStatement(f, true, statement));
    EXPECT_EQ(shown(c.statement), shown(statement));

    MemoryStore store;
    qor::YarlResult r = run(store, statement);
    ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages[0]);
    // An empty scope is listed as the global one, since the statement built for it names no
    // application.
    std::string scope = admCdIsGlobal(f.scope) || f.scope.empty() ? kGlobal : f.scope;
    std::vector<AdmCustomFunction> listed =
        admCdReadFunctions(rowsOf(run(store, admCdListStatement(false, scope))), admCdIsGlobal(scope));
    // The store was empty before this statement, so anything but one entry means the listing or
    // its parsing is wrong.
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(scope, listed[0].scope);
    EXPECT_EQ(f.name, listed[0].name);
    EXPECT_EQ(f.className, listed[0].className);
    EXPECT_EQ(f.method, listed[0].method);
    EXPECT_EQ(f.spec, listed[0].spec);
    // Trimmed here because the field may still have the blanks and line ends that the statement
    // leaves out.
    EXPECT_EQ(admCdTrim(f.comment), listed[0].comment);
    EXPECT_EQ(f.runtime, listed[0].runtime);
    // A definition that was just created gets the text id that TextsShown expects for status 1.
    EXPECT_EQ(2116u, admCdStatusStringId(listed[0].status));
  }
}

TEST(CustomDefStatement, MacroTextAndServerRoundTrip) {
  for (const MacroCase &c : kMacroCases) {
    SCOPED_TRACE(c.what);
    AdmCustomMacro m = c.fields;
    std::string statement;
    ASSERT_EQ(ADM_CD_BUILT, admCdMacroStatement(m, true, statement));
    EXPECT_EQ(shown(c.statement), shown(statement));

    MemoryStore store;
    qor::YarlResult r = run(store, statement);
    ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages[0]);
    // No empty scope is handled here, because every macro case names either the global scope or
    // Retail.
    std::string scope = admCdIsGlobal(m.scope) ? kGlobal : m.scope;
    std::vector<AdmCustomMacro> listed =
        admCdReadMacros(rowsOf(run(store, admCdListStatement(true, scope))), admCdIsGlobal(scope));
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(scope, listed[0].scope);
    EXPECT_EQ(m.name, listed[0].name);
    // One pair of parentheses comes off on reading, so the case typed as (@X) must come back as
    // (@X) and not as @X.
    EXPECT_EQ(m.signature, listed[0].signature);
    EXPECT_EQ(m.expansion, listed[0].expansion);
    EXPECT_EQ(m.spec, listed[0].spec);
    EXPECT_EQ(admCdTrim(m.comment), listed[0].comment);
  }
}

// What a checked build refuses, and the one refusal that holds without checks: a signature
// goes into the statement unquoted, so a quote or a line end in it is never sent.
TEST(CustomDefStatement, Refusals) {
  struct Row {
    const char *what;
    bool macro;
    AdmCustomFunction f;
    AdmCustomMacro m;
    // The results with checks on and with checks off. A row with the same value in both is refused
    // either way.
    AdmCdBuildResult checked, unchecked;
  };
  // The length of a name is counted in characters: a single double-byte character is as short as a
  // lone @, though it takes two bytes. Each row fills only the record of its own kind, and the
  // other one stays empty.
  const Row rows[] = {
      {"\"@\" alone", false, fn(kGlobal, "@", "C", "m"), mac("", ""), ADM_CD_NAME_SHORT, ADM_CD_BUILT},
      {"\"@\" with blanks", false, fn(kGlobal, " @ ", "C", "m"), mac("", ""), ADM_CD_NAME_SHORT, ADM_CD_BUILT},
      {"one double-byte character", false, fn(kGlobal, "\x82\xa0", "C", "m"), mac("", ""), ADM_CD_NAME_SHORT, ADM_CD_BUILT},
      {"no class", false, fn(kGlobal, "@F", " ", "m"), mac("", ""), ADM_CD_CLASS_EMPTY, ADM_CD_BUILT},
      {"no method", false, fn(kGlobal, "@F", "C", ""), mac("", ""), ADM_CD_METHOD_EMPTY, ADM_CD_BUILT},
      {"macro \"@\" alone", true, fn("", ""), mac(kGlobal, "@", "", "1"), ADM_CD_NAME_SHORT, ADM_CD_BUILT},
      {"macro without expansion", true, fn("", ""), mac(kGlobal, "@M", "", " \r\n"), ADM_CD_EXPANSION_EMPTY, ADM_CD_BUILT},
      {"quote in the signature", true, fn("", ""), mac(kGlobal, "@M", "@X') as 'y", "1"), ADM_CD_SIGNATURE_BAD, ADM_CD_SIGNATURE_BAD},
      {"line break in the signature", true, fn("", ""), mac(kGlobal, "@M", "@X,\r\n@Y", "1"), ADM_CD_SIGNATURE_BAD, ADM_CD_SIGNATURE_BAD},
      {"lone line feed in the signature", true, fn("", ""), mac(kGlobal, "@M", "@X,\n@Y", "1"), ADM_CD_SIGNATURE_BAD, ADM_CD_SIGNATURE_BAD},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    for (int checks = 0; checks < 2; ++checks) {
      // The starting text shows that a refused build leaves the caller's statement as it was.
      std::string statement = "unchanged";
      // Both passes start from fresh copies, so fields trimmed in the first pass cannot affect the
      // second.
      AdmCustomFunction f = row.f;
      AdmCustomMacro m = row.m;
      AdmCdBuildResult got = row.macro ? admCdMacroStatement(m, checks != 0, statement)
                                       : admCdFunctionStatement(f, checks != 0, statement);
      EXPECT_EQ(checks ? row.checked : row.unchecked, got);
      if (got != ADM_CD_BUILT) {
        EXPECT_EQ("unchanged", statement);
      }
    }
  }
  // The preview of a new definition shows the statement of "@" before the user types on.
  AdmCustomFunction f = fn(kGlobal, "@");
  std::string statement;
  ASSERT_EQ(ADM_CD_BUILT, admCdFunctionStatement(f, false, statement));
  // The body is the dot that joins class and method, with both of them empty.
  EXPECT_EQ(shown("create or replace function '@' as \r\n'.'"), shown(statement));
}

TEST(CustomDefStatement, ListDropAndRefresh) {
  EXPECT_EQ("display function", admCdListStatement(false, kGlobal));
  EXPECT_EQ("display macro on application 'Retail'", admCdListStatement(true, "Retail"));
  EXPECT_EQ("drop function '@F'", admCdDropStatement(false, kGlobal, "@F"));
  EXPECT_EQ("drop macro 'Retail'.'@O''K'", admCdDropStatement(true, "Retail", "@O'K"));
  EXPECT_EQ("refresh custom definitions on application 'It''s'", admCdRefreshStatement("It's"));

  // A name holding a quote, as read back from the grid, drops exactly that definition.
  MemoryStore store;
  // The two names differ only in the quote. A drop that lost the quote would remove @OK and leave
  // the wrong entry behind.
  AdmCustomMacro keep = mac("Retail", "@OK", "", "1"), gone = mac("Retail", "@O'K", "", "2");
  std::string s;
  ASSERT_EQ(ADM_CD_BUILT, admCdMacroStatement(keep, true, s));
  ASSERT_TRUE(run(store, s).ok);
  ASSERT_EQ(ADM_CD_BUILT, admCdMacroStatement(gone, true, s));
  ASSERT_TRUE(run(store, s).ok);
  ASSERT_TRUE(run(store, admCdDropStatement(true, "Retail", "@O'K")).ok);
  std::vector<AdmCustomMacro> left = admCdReadMacros(rowsOf(run(store, admCdListStatement(true, "Retail"))), false);
  ASSERT_EQ(1u, left.size());
  EXPECT_EQ("@OK", left[0].name);
}

// The statuses as the server lists them, before and after a refresh of the application.
TEST(CustomDefStatus, TextsShown) {
  // Statuses 1 to 3 have ids 2116 to 2118, also when written with decimals. Other numbers, an
  // empty text and a number too large to hold give 1020, while text that is no number gives 0.
  const struct {
    const char *status;
    unsigned id;
  } rows[] = {
      {"2.00", 2117}, {"2.000000", 2117}, {"1", 2116}, {"3", 2118}, {"7", 1020},
      {"abc", 0},     {"", 1020},        {"0", 1020}, {"99999999999999999999", 1020},
  };
  for (const auto &row : rows) {
    EXPECT_EQ(row.id, admCdStatusStringId(row.status)) << '"' << row.status << '"';
  }

  MemoryStore store;
  AdmCustomFunction f = fn("Retail", "@F", "C", "m");
  std::string s;
  ASSERT_EQ(ADM_CD_BUILT, admCdFunctionStatement(f, true, s));
  ASSERT_TRUE(run(store, s).ok);
  // Lists anew at each call, so it shows the store as it is then. An empty listing gives 0, which
  // neither expectation below accepts.
  auto status = [&] {
    auto listed = admCdReadFunctions(rowsOf(run(store, admCdListStatement(false, "Retail"))), false);
    return listed.empty() ? 0u : admCdStatusStringId(listed[0].status);
  };
  EXPECT_EQ(2116u, status());
  // The refresh moves the definition from the id of status 1 to that of status 2 without creating
  // it again.
  ASSERT_TRUE(run(store, admCdRefreshStatement("Retail")).ok);
  EXPECT_EQ(2117u, status());
}

TEST(CustomDefListing, GlobalEntryTakesEachNameOnce) {
  // The cells are scope, name, signature, expansion, spec, comment and status. The last row stops
  // after the name to show that missing cells are allowed.
  const std::vector<std::vector<std::string>> rows = {
      {"", " @A ", "(@X)", "@X", "", "", "1"},
      {"Retail", "@B", "", "1", "", "", "1"},
      {"", "@A", "", "other", "", "", "2"},
      {"", "@C", "(@X", "@X", "", "", "2"},
      {"", "@D"},
  };
  std::vector<AdmCustomMacro> global = admCdReadMacros(rows, true);
  // Of five rows three remain: @B belongs to Retail, and the second @A repeats the first, whose
  // blanks are trimmed before names are compared. The first entry wins, so the expansion is @X and
  // not other.
  ASSERT_EQ(3u, global.size());
  EXPECT_EQ("@A", global[0].name);
  EXPECT_EQ("@X", global[0].expansion);
  EXPECT_EQ("@X", global[0].signature);
  EXPECT_EQ(kGlobal, global[0].scope);
  // An opening parenthesis is removed even when the closing one is missing.
  EXPECT_EQ("@X", global[1].signature);
  EXPECT_EQ("@D", global[2].name);
  EXPECT_EQ("", global[2].status);

  std::vector<AdmCustomMacro> application = admCdReadMacros(rows, false);
  // Outside the global listing nothing is filtered, so the repeated @A and the row of Retail both
  // stay.
  ASSERT_EQ(5u, application.size());
  EXPECT_EQ("Retail", application[1].scope);

  std::vector<AdmCustomFunction> functions = admCdReadFunctions(
      {{"", "@F", "C", "m", "", "", "\x82\xcd\x82\xa2", "2"}, {"", "@G", "C", "m", "", "", "no", "2"}}, true);
  ASSERT_EQ(2u, functions.size());
  // The runtime flag is read from the word in the seventh cell: the double-byte word here counts
  // as true, and no as false.
  EXPECT_TRUE(functions[0].runtime);
  EXPECT_FALSE(functions[1].runtime);
}

TEST(CustomDefText, LineEndsDisplayAndMatching) {
  // A lone \r, a lone \n and the pair \r\n each become one \r\n. The order \n\r is no pair, so the
  // two characters after d give two line ends.
  EXPECT_EQ(shown("a\r\nb\r\nc\r\nd\r\n\r\n"), shown(admNormalizeLineEnds("a\rb\nc\r\nd\n\r")));
  // Each tab, \r and \n is replaced by one blank, so \r\n leaves two blanks between b and c.
  EXPECT_EQ("a b  c d", admCdDisplayText("a\tb\r\nc\nd"));
  EXPECT_TRUE(admCdIsGlobal(kGlobal));
  EXPECT_FALSE(admCdIsGlobal("Retail"));
  // Scope and name both count: a global definition is not another application's one.
  EXPECT_TRUE(admCdSameDefinition("Retail", "@abc", "retail", "@ABC"));
  // The name alone is not enough: the same @A in two scopes makes two definitions.
  EXPECT_FALSE(admCdSameDefinition(kGlobal, "@A", "Retail", "@A"));
  // Only single-byte letters fold: a trail byte that looks like a letter does not.
  EXPECT_FALSE(admCdSameDefinition("x", "\x83\x41", "x", "\x83\x61"));
}

}  // namespace
