// The semantic checker against a fixture outline and its currency outline: one table of
// texts with the messages they give, and the function look-up with the server's functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_outline.h"
#include "calc_test_util.h"
#include "clb_sem.h"
#include "clb_semrules.h"

namespace {

using O = CalcOutlines;

struct SemanticRow {
  const char* text;
  O outlines;
  std::vector<Finding> findings;
  bool formula = false;
};

struct Fixture {
  CalcOutline main{calcFixtureOutline()};
  CalcOutline currency{calcCurrencyOutline()};
};

std::string show(const std::vector<Finding>& findings) {
  std::string s;
  for (const Finding& f : findings)
    s += "{" + std::to_string(f.id) + ", " + std::to_string(f.line) + ", " + std::to_string(f.position) + "}, ";
  return s;
}

Captured runChecked(Fixture& f, const SemanticRow& row, char* memberName = nullptr) {
  TestState t;
  t.state.checkNode = nullptr;
  t.state.memberName = memberName;
  t.state.formulaMode = row.formula ? 1 : 0;
  calcUseOutlines(t.state, row.outlines, f.main, f.currency);
  return t.run(row.text, row.formula);
}

void runTable(const std::vector<SemanticRow>& rows) {
  Fixture f;
  char member[] = "Sales";
  for (const SemanticRow& row : rows) {
    Captured c = runChecked(f, row, member);
    EXPECT_EQ(0, c.result) << row.text;
    EXPECT_EQ(row.findings, c.findings) << row.text << "\n  got " << show(c.findings);
  }
}

TEST(CalcSemantic, Declarations) {
  runTable({
      {"VAR a, b; VAR a;", O::Main, {{8, 1, 15}}},
      {"VAR Sales, January, x;", O::Main, {{46, 1, 9}, {46, 1, 18}}},
      // Without an outline a member's name is a plain variable.
      {"VAR Sales;", O::None, {}},
      // Year holds 8 members with itself.
      {"ARRAY q[Year] = {1, 2, 3, 4, 5, 6, 7, 8};", O::Main, {}},
      {"ARRAY q[Time] = {1, 2, 3, 4, 5, 6, 7, 8, 9};", O::Main, {{45, 1, 43}}},
      {"ARRAY q[Market] = {1}; VAR q;", O::Main, {{8, 1, 28}}},
      {"ARRAY q[Nowhere] = {1, 2};", O::Main, {{39, 1, 15}}},
  });
}

TEST(CalcSemantic, SetOptions) {
  runTable({
      {"SET AGGMISSG ON; SET UpToLocal off; SET CALCHASHTBL On; SET FRMLBOTTOMUP OFF; SET UPDATECALC ON;", O::None, {}},
      {"SET MSG SUMMARY; SET MSG Detail; SET MSG none; SET NOTICE HIGH; SET LOCKBLOCK low;", O::None, {}},
      {"SET CLEARUPDATESTATUS AFTER; SET CLEARUPDATESTATUS only; SET CACHE ALL; SET CACHE off;", O::None, {}},
      {"SET CALCPARALLEL 0; SET CALCPARALLEL 3; SET CALCTASKDIMS 2;", O::None, {}},
      {"SET CALCTASKDIMS 0;", O::None, {{14, 1, 16}}},
      {"SET CALCTASKDIMS ALL;", O::None, {{14, 1, 16}}},
      {"SET CACHE ON;", O::None, {{14, 1, 9}}},
      {"SET MSG ALL;", O::None, {{14, 1, 7}}},
      {"SET AGGMISSG 1;", O::None, {{14, 1, 12}}},
      {"SET FASTER ON;", O::None, {{14, 1, 10}}},
  });
}

TEST(CalcSemantic, StatementChecks) {
  runTable({
      {"CALC FIRST; CALC TwoPass; calc average; CALC Last;", O::None, {}},
      {"CALC Second;", O::None, {{13, 1, 11}}},
      {"AGG (Market, Year, market, Year);", O::Main, {{42, 1, 25}}},
      {"AGG (Markets, Year);", O::Main, {{39, 1, 12}}},
      {"CALC DIM (Time, Accounts);", O::Main, {}},
      {"LOOP (3, Sales) ENDLOOP", O::None, {{74, 1, 15}}},
      {"VAR n; LOOP (2, n) ENDLOOP", O::None, {}},
      {"LOOP (-3) ENDLOOP", O::None, {{17, 1, 9}}},
      // A variable inside a longer parameter is no parameter of its own.
      {"VAR n; LOOP (2, n + 1) ENDLOOP", O::None, {{65, 1, 19}, {17, 1, 22}}},
      {"VAR n; LOOP (1, n, n) ENDLOOP", O::None, {{73, 1, 21}}},
      // The second parameter is one name: a chain of members, with or without a variable in
      // it, or an empty name is none.
      {"VAR n; LOOP (2, n->Sales) ENDLOOP", O::None, {{17, 1, 25}}},
      {"LOOP (2, Sales->Jan) ENDLOOP", O::Main, {{17, 1, 20}}},
      {"LOOP (2, \"\") ENDLOOP", O::None, {{17, 1, 12}}},
      {"FIX () CALC ALL; ENDFIX", O::None, {{61, 1, 3}}},
      {"FIX (@CHILDREN(Qtr1), @UDA(Market, x) AND Jan) ENDFIX", O::None, {}},
      {"FIX (@SUM(Jan), (Jan OR @PARENT(Jan))) ENDFIX", O::None, {{60, 1, 9}, {112, 1, 31}}},
  });
}

TEST(CalcSemantic, MemberReferences) {
  runTable({
      {"Sales = January + Enero + \"Seto Shi\" + revenue;", O::Main, {}},
      {"Sales = Salez;", O::Main, {{41, 1, 14}}},
      {"Sales = Salez;", O::None, {}},
      {"Salez = Sales;", O::Main, {{41, 1, 7}}},
      // A variable assigned outside a member block, and inside one.
      {"VAR v; v = 1;", O::Main, {{65, 1, 10}}},
      {"VAR v; Sales (v = 1; Sales = v;)", O::Main, {}},
      {"VAR v; Sales = v + 1;", O::Main, {}},
      {"VAR v; @SUM(v);", O::Main, {{65, 1, 14}}},
      // Keywords stand where their function takes them, and nowhere else.
      {"Sales = @AVG(skipnone, Jan, Feb) + @ISACCTYPE(expense) + @CALCMODE(block);", O::Main, {}},
      {"Sales = @AVG(Jan, skipnone);", O::Main, {{67, 1, 17}, {41, 1, 27}}},
      {"Sales = skipnone;", O::Main, {{41, 1, 17}}},
      {"Sales = @SUMRANGE(Sales, @CURRMBRRANGE(Year, lev, 0, -1, 0)) + @ALLOCATE(Sales, Jan, Sales, , SkipZero, share);",
       O::Main, {}},
      // Functions that test their own arguments are left to them.
      {"Sales = @ISUDA(Market, big) + @RDESCENDANTS(Year, Month);", O::Main, {}},
  });
}

TEST(CalcSemantic, AssignmentTargets) {
  runTable({
      {"Litres = 1;", O::Main, {{71, 1, 6}}},
      {"Litres (Sales = 1;)", O::Main, {{71, 1, 6}}},
      {"Takings = 1; Rates = 2; Sales = Takings;", O::Main, {{89, 1, 7}, {89, 1, 18}}},
      // The implied assignment of a member formula may name a dynamic member.
      {"= Takings + Rates;", O::Main, {}, true},
      {"DATACOPY Takings TO Sales; DATACOPY Sales TO Takings;", O::Main, {{88, 1, 52}}},
      {"DATACOPY Jan->Actual TO Jan->Rates;", O::Main, {{88, 1, 34}}},
  });
}

TEST(CalcSemantic, CrossDimensionalAndRanges) {
  runTable({
      {"Sales = Sales->Jan->Actual;", O::Main, {}},
      // Two members of one dimension: once, at the second name.
      {"Sales = Jan->Feb;", O::Main, {{44, 1, 16}}},
      // Names are paired as mk, ..., m3, m1, m2: Mar before Jan.
      {"Sales = Jan->Sales->Mar;", O::Main, {{44, 1, 11}}},
      {"Sales = Jan->Nothing;", O::Main, {{40, 1, 20}}},
      {"Sales = Jan->Nothing;", O::None, {}},
      {"CLEARDATA Jan->Feb; CLEARDATA Nobody;", O::Main, {{44, 1, 18}, {40, 1, 36}}},
      {"FIX (Jan:Mar, Qtr1::Qtr2, Jan:Qtr1, Jan::Qtr1, Jan:Sales) ENDFIX", O::Main,
       {{49, 1, 34}, {50, 1, 45}, {48, 1, 56}}},
      {"FIX (Jan:Nobody) ENDFIX", O::Main, {{40, 1, 15}}},
  });
}

TEST(CalcSemantic, CrossDimensionalChainsAreCheckedWithTheirFirst1400Names) {
  // Names are taken from the outermost end: the innermost Jan->Feb lies beyond the 1400.
  std::string text = "Sales = Jan->Feb";
  for (int i = 0; i < 1499; ++i) text += "->Nobody";
  text += ";";
  Fixture f;
  Captured c = runChecked(f, {text.c_str(), O::Main, {}});
  size_t notMembers = 0, sameDimension = 0;
  for (const Finding& x : c.findings) {
    notMembers += x.id == 40;
    sameDimension += x.id == 44;
  }
  EXPECT_EQ(CLB_CROSSDIM_NAMES, notMembers);
  EXPECT_EQ(0u, sameDimension);
  EXPECT_EQ(notMembers, c.findings.size());
}

TEST(CalcSemantic, CurrencyRules) {
  runTable({
      {"CCONV USD; CCONV ActRate->CAD; CCONV TOLOCALRATE ActRate;", O::Both, {}},
      {"CCONV Canada;", O::Both, {}},
      {"CCONV ActRate; CCONV TOLOCALRATE USD;", O::Both, {{75, 1, 14}, {86, 1, 37}}},
      {"CCONV Euro;", O::Both, {{77, 1, 10}, {75, 1, 11}}},
      {"CCONV Euro;", O::Main, {}},
      {"CCONV USD->CAD;", O::Both, {{44, 1, 14}}},
      {"FIX (Actual) CCONV USD; ENDFIX", O::Both, {}},
      {"FIX (Jan) CCONV USD; ENDFIX", O::Both, {{76, 1, 8}}},
      {"FIX (Actual, Budget) CCONV USD; ENDFIX", O::Both, {{76, 1, 3}}},
      {"FIX (@CHILDREN(Scenario)) CCONV USD; ENDFIX", O::Both, {{76, 1, 14}}},
      {"DATACOPY Actual TO Budget;", O::Both, {}},
      {"DATACOPY Jan TO Budget; DATACOPY Actual->Jan TO Budget; DATACOPY Nobody TO Budget;", O::Both,
       {{78, 1, 15}, {78, 1, 47}, {40, 1, 74}}},
      {"DATACOPY Jan TO Budget;", O::Main, {}},
  });
}

// A node check that starts a check of another editor halfway, as a message loop inside a
// check can: the two keep their names, outlines and findings apart.
struct NestedCheck {
  TestState inner;
  Captured innerResult;
  bool started = false;
};
NestedCheck* gNested = nullptr;

void checkThenNest(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  clbCheckNode(state, check, node);
  if (!gNested->started && node->type == ClbTok::ASSIGN) {
    gNested->started = true;
    gNested->inner.state.checkNode = nullptr;
    gNested->innerResult = gNested->inner.run("VAR w; VAR w; Salez = w;", false);
  }
}

TEST(CalcSemantic, NestedChecksShareNothing) {
  Fixture f;
  NestedCheck nested;
  gNested = &nested;
  TestState outer;
  outer.state.checkNode = checkThenNest;
  calcUseOutlines(outer.state, O::Main, f.main, f.currency);
  Captured c = outer.run("VAR v; v = 1; VAR w; Sales = Salez + w;", false);
  gNested = nullptr;
  EXPECT_EQ((std::vector<Finding>{{65, 1, 10}, {41, 1, 36}}), c.findings);
  // The inner check has no outline: only its own declarations count.
  EXPECT_EQ((std::vector<Finding>{{8, 1, 12}}), nested.innerResult.findings);
}

TEST(CalcSemantic, FunctionTable) {
  EXPECT_EQ(std::string("@ISACCTYPE"), clbFunctionTable[0].name);
  EXPECT_EQ(std::string("@CORRELATION"), clbFunctionTable[CLB_FUNCTION_COUNT - 1].name);
  for (const ClbFunctionEntry& e : clbFunctionTable) {
    std::string lower = e.name;
    for (char& c : lower) c = static_cast<char>(tolower(c));
    EXPECT_EQ(&e, clbFindFunction(lower.c_str())) << e.name;
    EXPECT_NE(nullptr, e.check) << e.name;
  }
  EXPECT_EQ(nullptr, clbFindFunction("@SUMS"));
  EXPECT_EQ(nullptr, clbFindFunction("SUM"));
  // Names with bytes beyond ASCII (a full-width letter, a double-byte character) name none.
  for (const char* none : {"@SU", "@", "@\x82\x72UM", "@SUM\x82\x60", "@S\x83\x55M"})
    EXPECT_EQ(nullptr, clbFindFunction(none)) << none;
}

TEST(CalcSemantic, SameWordFoldsLettersButNotTrailBytes) {
  struct Row {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {
      {"@SUM", "@sum", true},
      {"@SUM", "@SUMS", false},
      {"", "", true},
      {"\x82\x60" "b", "\x82\x81" "B", true},   // full-width A and a fold like ASCII letters
      {"A", "\x82\x60", false},             // an ASCII letter is not its full-width form
      {"x\x83\x41", "X\x83\x61", false},  // trail bytes are not letters
      {"x\x83\x41", "X\x83\x41", true},
  };
  for (const Row& r : rows) EXPECT_EQ(r.same, clbSameWord(r.a, r.b)) << r.a << " / " << r.b;
  EXPECT_FALSE(clbSameWord(nullptr, "a"));
}

}  // namespace

namespace {

// The console and the server as the function look-up meets them, with a journal of calls.
struct FakeServer {
  std::vector<std::string> journal;
  std::vector<std::string> functions;  // what the next fetch returns
  long activation = 0;                 // status of QorSetActive
  std::vector<std::vector<char>> blocks;

  static FakeServer& of(void* user) { return *static_cast<FakeServer*>(user); }
  static uint32_t context(void* user, const char* server) {
    of(user).journal.push_back(std::string("context ") + server);
    return std::string(server) == "Alpha" ? 7 : std::string(server) == "Beta" ? 9 : 0;
  }
  static long setActive(void* user, uint32_t context, const char* app, const char* db) {
    of(user).journal.push_back("active " + std::to_string(context) + " " + app + "/" + db);
    return of(user).activation;
  }
  static long fetch(void* user, uint32_t context, uint16_t* count, void** list) {
    FakeServer& f = of(user);
    f.journal.push_back("fetch " + std::to_string(context));
    f.blocks.emplace_back(f.functions.size() * CLB_UDF_ENTRY_SIZE + 1, 'x');
    std::vector<char>& block = f.blocks.back();
    for (size_t i = 0; i < f.functions.size(); ++i) {
      // Names fill their 128 bytes without a terminator when they are that long.
      std::string name = f.functions[i].substr(0, CLB_UDF_NAME_SIZE);
      memcpy(block.data() + i * CLB_UDF_ENTRY_SIZE, name.c_str(), name.size());
      if (name.size() < CLB_UDF_NAME_SIZE) block[i * CLB_UDF_ENTRY_SIZE + name.size()] = '\0';
    }
    *count = static_cast<uint16_t>(f.functions.size());
    *list = f.functions.empty() ? nullptr : block.data();
    return 0;
  }
  static void freeBlock(void* user, void*) { of(user).journal.push_back("free"); }
  static void wait(void* user, bool on) { of(user).journal.push_back(on ? "wait" : "unwait"); }

  ClbActivation services() {
    ClbActivation a{};
    a.setActive = setActive;
    a.user = this;
    a.serverContext = context;
    a.getFunctionList = fetch;
    a.freeBlock = freeBlock;
    a.showWait = wait;
    return a;
  }
};

struct UdfEditor {
  FakeServer server;
  ClbActivation services = server.services();
  TestState t;
  char serverName[8] = "Alpha", app[8] = "Retail", db[8] = "Brews";
  UdfEditor() {
    t.state.checkNode = nullptr;
    t.state.services = &services;
    t.state.server = serverName;
    t.state.application = app;
    t.state.database = db;
  }
  ~UdfEditor() { clbFreeFunctionList(&t.state); }
  std::vector<Finding> check(const char* text) { return t.run(text, false).findings; }
};

const std::vector<std::string> kFetch = {"context Alpha", "wait", "active 7 Retail/Brews", "fetch 7", "unwait"};

TEST(CalcFunctions, ServerFunctionsAreFetchedOncePerEditor) {
  UdfEditor e;
  e.server.functions = {"@MYRATE", "@OTHER"};
  // Table functions in any case never reach the server.
  EXPECT_TRUE(e.check("Sales = @sum(Jan) + @Abs(Feb);").empty());
  EXPECT_TRUE(e.server.journal.empty());
  EXPECT_EQ((std::vector<Finding>{{51, 1, 46}}), e.check("Sales = @myrate(Jan) + @MYRATE(Feb); x = @NOPE(1);"));
  EXPECT_EQ(kFetch, e.server.journal);
  // The list is kept: the next check asks nothing.
  EXPECT_TRUE(e.check("x = @Other(1);").empty());
  EXPECT_EQ(kFetch, e.server.journal);
  EXPECT_EQ(2u, e.t.state.udfCount);
  clbFreeFunctionList(&e.t.state);
  EXPECT_EQ("free", e.server.journal.back());
  EXPECT_EQ(nullptr, e.t.state.udfList);
}

TEST(CalcFunctions, EmptyOrFailedFetchIsAskedOncePerCheck) {
  UdfEditor e;
  std::vector<Finding> two = {{51, 1, 8}, {51, 1, 21}};
  EXPECT_EQ(two, e.check("x = @ONE(1); y = @TWO(2);"));
  EXPECT_EQ(kFetch, e.server.journal);
  // Empty: asked again at the next check, once.
  e.server.journal.clear();
  e.server.functions = {"@ONE"};
  EXPECT_EQ((std::vector<Finding>{{51, 1, 21}}), e.check("x = @ONE(1); y = @TWO(2);"));
  EXPECT_EQ(kFetch, e.server.journal);

  UdfEditor failing;
  failing.server.activation = 1051;
  failing.server.functions = {"@ONE"};
  for (int round = 0; round < 2; ++round) {
    failing.server.journal.clear();
    EXPECT_EQ(two, failing.check("x = @ONE(1); y = @TWO(2);"));
    EXPECT_EQ((std::vector<std::string>{"context Alpha", "wait", "active 7 Retail/Brews", "unwait"}),
              failing.server.journal);
  }
}

TEST(CalcFunctions, NoServerNoCall) {
  struct Row {
    const char* server;
    std::vector<std::string> journal;
  };
  const Row rows[] = {{nullptr, {}}, {"", {}}, {"Gamma", {"context Gamma"}}};
  for (const Row& row : rows) {
    UdfEditor e;
    e.server.functions = {"@ONE"};
    e.t.state.server = const_cast<char*>(row.server);
    EXPECT_EQ((std::vector<Finding>{{51, 1, 8}}), e.check("x = @ONE(1);"));
    EXPECT_EQ(row.journal, e.server.journal);
  }
  // The editor's own server decides the connection.
  UdfEditor beta;
  char name[] = "Beta";
  beta.t.state.server = name;
  beta.server.functions = {"@ONE"};
  EXPECT_TRUE(beta.check("x = @ONE(1);").empty());
  EXPECT_EQ((std::vector<std::string>{"context Beta", "wait", "active 9 Retail/Brews", "fetch 9", "unwait"}),
            beta.server.journal);
}

TEST(CalcFunctions, AbandonedParseNeverReachesTheServer) {
  UdfEditor e;
  e.server.functions = {"@ONE"};
  Captured c = e.t.run("x = @NEW(1); CALC ALL", false);
  EXPECT_EQ(1, c.result);
  EXPECT_TRUE(e.server.journal.empty());
  // A parse that ends in "no statement recognised" does not either.
  e.t.run("x = @NEW(1); Jan : )", false);
  EXPECT_TRUE(e.server.journal.empty());
}

TEST(CalcFunctions, ServerNamesAreReadWithinTheirField) {
  UdfEditor e;
  std::string full(CLB_UDF_NAME_SIZE, 'F');
  full[0] = '@';
  e.server.functions = {full, "@TWO"};
  char name[CLB_UDF_NAME_SIZE + 1];
  e.check("x = @X(1);");
  clbReadUdfName(e.t.state.udfList, 0, name);
  EXPECT_EQ(full, name);
  clbReadUdfName(e.t.state.udfList, 1, name);
  EXPECT_STREQ("@TWO", name);
  // A double-byte character cut by the field's end is dropped whole.
  std::vector<char> entry(CLB_UDF_ENTRY_SIZE, 'A');
  entry[CLB_UDF_NAME_SIZE - 1] = '\x83';
  clbReadUdfName(entry.data(), 0, name);
  EXPECT_EQ(std::string(CLB_UDF_NAME_SIZE - 1, 'A'), name);
}

}  // namespace
