// Script and member-formula checks: trees, messages with their places, limits and re-entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_util.h"

namespace {

struct ParseRow {
  const char* text;
  int result;
  const char* tree;
  std::vector<Finding> findings;
};

void runTable(const std::vector<ParseRow>& rows, bool formula, const char* memberName = nullptr) {
  for (const ParseRow& row : rows) {
    TestState t;
    t.state.memberName = const_cast<char*>(memberName);
    Captured c = t.run(row.text, formula);
    EXPECT_EQ(row.result, c.result) << row.text;
    EXPECT_EQ(std::string(row.tree), c.tree) << row.text;
    EXPECT_EQ(row.findings, c.findings) << row.text;
  }
}

const char* const kSales = "VARORXMBR(MBRNAME:";

TEST(CalcScript, StatementForms) {
  (void)kSales;
  runTable({
      {"VAR a, b = 1, c = -2.5;", 0, "VAR(ID:a ID:b(ASSIGN(INTEGER:1)) ID:c(ASSIGN(FLOAT:2.5)))", {}},
      {"ARRAY x[Market], y[Year] = {1, -2, #MISSING};", 0,
       "ARRAY(ID:x(DIMNAME:Market) ID:y(DIMNAME:Year ASSIGN(INTEGER:1 INTEGER:2 MISSING)))", {}},
      {"AGG (Market, Product);", 0, "AGG(DIMNAME:Market DIMNAME:Product)", {}},
      {"CALC ALL EXCEPT DIM (Market, Year);", 0, "CALC(ALL(EXCEPT(DIM(DIMNAME:Market DIMNAME:Year))))", {}},
      {"CALC ALL EXCEPT MBR (Jan, Feb);", 0, "CALC(ALL(EXCEPT(MBR(MBRONLY(MBRNAME:Jan) MBRONLY(MBRNAME:Feb)))))", {}},
      {"CALC ALL EXCEPT MBR (@CHILDREN(Qtr1));", 0,
       "CALC(ALL(EXCEPT(MBR(FUNCTION:@CHILDREN(EXP(VARORXMBR(MBRNAME:Qtr1)))))))", {}},
      {"CALC DIM (Market);", 0, "CALC(DIM(DIMNAME:Market))", {}},
      {"Calculate TwoPass;", 0, "CALC(ID:TwoPass)", {}},
      {"CCONV Rate->Act;", 0, "CCONV(CROSSDIM(CURMBRNAME:Rate CURMBRNAME:Act))", {}},
      {"CCONV TOLOCALRATE Rate;", 0, "CCONV(TOLOCALRATE(CURMBRNAME:Rate))", {}},
      {"CLEARBLOCK DYNAMIC; clearblock noninput;", 0, "CLEARBLOCK(DYNAMIC) CLEARBLOCK(NONINPUT)", {}},
      {"CLEARDATA Actual->Jan;", 0, "CLEARDATA(XMBRONLY(CROSSDIM(MBRNAME:Actual MBRNAME:Jan)))", {}},
      {"DATACOPY Actual TO Budget;", 0, "DATACOPY(XMBRONLY(MBRNAME:Actual) XMBRONLY(MBRNAME:Budget))", {}},
      {"SET UPDATECALC OFF; SET CACHE 3; SET MSG ALL;", 0,
       "SET(ID:UPDATECALC ID:OFF) SET(ID:CACHE INTEGER:3) SET(ID:MSG ALL)", {}},
      // The FIX node's first child holds the fix items; the body's statements follow it.
      {"FIX (Jan) CALC ALL; ENDFIX", 0, "FIX(NON(MBRONLY(MBRNAME:Jan)) CALC(ALL))", {}},
      {"FIX (Jan, Feb OR Mar AND Apr, @CHILDREN(Qtr1), Jan::Dec, (Jan)) ENDFIX", 0,
       "FIX(NON(MBRONLY(MBRNAME:Jan) OR(MBRONLY(MBRNAME:Feb) AND(MBRONLY(MBRNAME:Mar) MBRONLY(MBRNAME:Apr))) "
       "FUNCTION:@CHILDREN(EXP(VARORXMBR(MBRNAME:Qtr1))) GENRANGE(MBRONLY(MBRNAME:Jan) MBRONLY(MBRNAME:Dec)) "
       "PAREN(MBRONLY(MBRNAME:Jan))))", {}},
      {"FIX () CALC ALL; ENDFIX", 0, "FIX(NON CALC(ALL))", {}},
      {"LOOP (3, Fail) CALC ALL; ENDLOOP", 0,
       "LOOP(LOOPPARMS(EXP(INTEGER:3) EXP(VARORXMBR(MBRNAME:Fail))) LOOPBLOCK(CALC(ALL)))", {}},
      {"LOOP (3) ENDLOOP", 0, "LOOP(LOOPPARMS(EXP(INTEGER:3)) LOOPBLOCK)", {}},
      {"(Sales; Jan->Actual(x = 1;))", 0,
       "GROUP(EXP(VARORXMBR(MBRNAME:Sales)) CALCMBR(XMBRONLY(CROSSDIM(MBRNAME:Jan MBRNAME:Actual)) "
       "NON(ASSIGN(VARORXMBR(MBRNAME:x) EXP(INTEGER:1)))))", {}},
      {"Sales();", 0, "CALCMBR(XMBRONLY(MBRNAME:Sales)) EXPERROR", {}},
      // One ENDIF closes the whole IF ... ELSEIF ... ELSE chain.
      {"Sales (IF (a > 1) b = 2; ELSEIF (a < 0) b = 3; ELSE b = 4; ENDIF)", 0,
       "CALCMBR(XMBRONLY(MBRNAME:Sales) NON(IF(EXP(RELOP/GT(VARORXMBR(MBRNAME:a) INTEGER:1)) "
       "NON(ASSIGN(VARORXMBR(MBRNAME:b) EXP(INTEGER:2))) ELSEIF(EXP(RELOP/LT(VARORXMBR(MBRNAME:a) INTEGER:0)) "
       "NON(ASSIGN(VARORXMBR(MBRNAME:b) EXP(INTEGER:3))) ELSE(ASSIGN(VARORXMBR(MBRNAME:b) EXP(INTEGER:4)))))))", {}},
      {"Jan:Dec; Jan::Dec;", 0,
       "LEVELRANGE(MBRONLY(MBRNAME:Jan) MBRONLY(MBRNAME:Dec)) GENRANGE(MBRONLY(MBRNAME:Jan) MBRONLY(MBRNAME:Dec))", {}},
      {"@SUM(a); (Jan); ;", 0,
       "EXP(FUNCTION:@SUM(EXP(VARORXMBR(MBRNAME:a)))) EXP(PAREN(EXP(VARORXMBR(MBRNAME:Jan)))) EXPERROR", {}},
      // A sum standing alone is a script formula only inside a member block.
      {"Sales(a + b;)", 0, "CALCMBR(XMBRONLY(MBRNAME:Sales) NON(EXP(PLUS(VARORXMBR(MBRNAME:a) VARORXMBR(MBRNAME:b)))))", {}},
  }, false);
}

TEST(CalcScript, ExpressionsBindAndGroup) {
  runTable({
      {"x = -a * b / c % d + e - f;", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(MINUS(PLUS(MULOP/PERCENT(MULOP/DIV(MULOP/MUL(UMINUS(VARORXMBR(MBRNAME:a)) "
       "VARORXMBR(MBRNAME:b)) VARORXMBR(MBRNAME:c)) VARORXMBR(MBRNAME:d)) VARORXMBR(MBRNAME:e)) VARORXMBR(MBRNAME:f))))", {}},
      {"x = a > b AND c <= d OR NOT e <> f;", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(OR(AND(RELOP/GT(VARORXMBR(MBRNAME:a) VARORXMBR(MBRNAME:b)) "
       "RELOP/LE(VARORXMBR(MBRNAME:c) VARORXMBR(MBRNAME:d))) EQOP/NE(NOT(VARORXMBR(MBRNAME:e)) VARORXMBR(MBRNAME:f)))))", {}},
      {"x = (a + b) * -c;", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(MULOP/MUL(PAREN(EXP(PLUS(VARORXMBR(MBRNAME:a) VARORXMBR(MBRNAME:b)))) "
       "UMINUS(VARORXMBR(MBRNAME:c)))))", {}},
      {"x = a->b->c;", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(VARORXMBR(CROSSDIM(CROSSDIM(MBRNAME:a MBRNAME:b) MBRNAME:c))))", {}},
      // A group of two arguments, and an empty argument between two commas.
      {"x = @F((a, b),, c);", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(FUNCTION:@F(PARENPARM(EXP(VARORXMBR(MBRNAME:a)) EXP(VARORXMBR(MBRNAME:b))) "
       "EMPTYPARM EXP(VARORXMBR(MBRNAME:c)))))", {}},
      {"x = @SUMRANGE(Sales, Jan:Mar);", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(FUNCTION:@SUMRANGE(EXP(VARORXMBR(MBRNAME:Sales)) "
       "LEVELRANGE(MBRONLY(MBRNAME:Jan) MBRONLY(MBRNAME:Mar)))))", {}},
      {"\"Seto Shi\" = \"Jan-Feb\" + Jan-Feb;", 0,
       "ASSIGN(VARORXMBR(MBRNAME:Seto Shi) EXP(MINUS(PLUS(VARORXMBR(MBRNAME:Jan-Feb) VARORXMBR(MBRNAME:Jan)) "
       "VARORXMBR(MBRNAME:Feb))))", {}},
      {"\"\" = 1;", 0, "ASSIGN(VARORXMBR(MBRNAME) EXP(INTEGER:1))", {}},
      // Comments, and a line comment at the very end that has no newline (two divisions, not a comment).
      {"x = a; // note\ny = b; /* block\n comment */ z = 1;", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(VARORXMBR(MBRNAME:a))) ASSIGN(VARORXMBR(MBRNAME:y) EXP(VARORXMBR(MBRNAME:b))) "
       "ASSIGN(VARORXMBR(MBRNAME:z) EXP(INTEGER:1))", {}},
      {"x = 1; /* open comment", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(INTEGER:1))", {}},
      {"\"Jan\" = 1; // last", 0, "ASSIGN(VARORXMBR(MBRNAME:Jan) EXP(INTEGER:1))", {{22, 1, 10}}},
      // Code page 932 names: the trail byte 0x5C is not a backslash, in quotes or not.
      {"x = \x95\x5c + \"\x83\x5c\x83\x8b\";", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(PLUS(VARORXMBR(MBRNAME:\x95\x5c) VARORXMBR(MBRNAME:\x83\x5c\x83\x8b))))", {}},
  }, false);
}

TEST(CalcScript, ErrorFormsGiveTheirMessageAndPlace) {
  runTable({
      {"Jan : )", 0, "", {{5, 1, 5}}},
      {"ARRAY ;", 0, "ARRAY EXPERROR", {{6, 1, 5}}},
      {"VAR ;", 0, "VAR EXPERROR", {{7, 1, 3}}},
      {"AGG x;", 0, "AGG EXP(VARORXMBR(MBRNAME:x))", {{9, 1, 3}}},
      {"CCONV ;", 0, "CCONV EXPERROR", {{10, 1, 5}}},
      {"CCONV TOLOCALRATE ;", 0, "CCONV EXPERROR", {{10, 1, 17}}},
      {"CLEARDATA ;", 0, "CLEARDATA EXPERROR", {{11, 1, 9}}},
      {"DATACOPY ;", 0, "DATACOPY EXPERROR", {{12, 1, 8}}},
      {"CALC ;", 0, "CALC EXPERROR", {{13, 1, 4}}},
      {"SET ;", 0, "SET EXPERROR", {{14, 1, 3}}},
      // Message 15 points at the FIX keyword's node, built once the next token was read.
      {"FIX x", 0, "FIX EXP(VARORXMBR(MBRNAME:x))", {{15, 1, 3}, {20, 1, 5}}},
      {"FIX (a) CALC ALL;", 0, "FIX(NON(MBRONLY(MBRNAME:a)) CALC(ALL))", {{16, 1, 17}}},
      {"LOOP x", 0, "LOOP EXP(VARORXMBR(MBRNAME:x))", {{17, 1, 4}, {20, 1, 6}}},
      {"LOOP (1) CALC ALL;", 0, "LOOP(LOOPPARMS(EXP(INTEGER:1)) LOOPBLOCK(CALC(ALL)))", {{18, 1, 18}}},
      {"x = a", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(VARORXMBR(MBRNAME:a)))", {{20, 1, 5}}},
      {"AGG (Market) x", 0, "AGG(DIMNAME:Market) EXP(VARORXMBR(MBRNAME:x))", {{20, 1, 12}, {20, 1, 14}}},
      {"CCONV TOLOCALRATE Rate x", 0, "CCONV(TOLOCALRATE(CURMBRNAME:Rate)) EXP(VARORXMBR(MBRNAME:x))",
       {{20, 1, 22}, {20, 1, 24}}},
      {"CLEARBLOCK UPPER x", 0, "CLEARBLOCK(UPPER) EXP(VARORXMBR(MBRNAME:x))", {{20, 1, 16}, {20, 1, 18}}},
      {"DATACOPY A TO B->Jan x", 0,
       "DATACOPY(XMBRONLY(MBRNAME:A) XMBRONLY(CROSSDIM(MBRNAME:B MBRNAME:Jan))) EXP(VARORXMBR(MBRNAME:x))",
       {{20, 1, 20}, {20, 1, 22}}},
      {"SET MSG x y", 0, "SET(ID:MSG ID:x) EXP(VARORXMBR(MBRNAME:y))", {{20, 1, 9}, {20, 1, 11}}},
      {"Sales(IF (a) ELSE y = 3; ENDIF)", 0,
       "CALCMBR(XMBRONLY(MBRNAME:Sales) NON(IF(EXP(VARORXMBR(MBRNAME:a)) ELSE(ASSIGN(VARORXMBR(MBRNAME:y) EXP(INTEGER:3))))))",
       {{20, 1, 24}}},
      // A script that starts with a token no statement can start with: an empty tree and message 22.
      {"ENDIF x;", 0, "", {{22, 1, 0}}},
      {"ARRAY a;", 0, "ARRAY(IDERROR)", {{24, 1, 7}}},
      {"ARRAY a[d;", 0, "ARRAY(IDERROR)", {{25, 1, 9}}},
      {"ARRAY a[;", 0, "ARRAY(IDERROR)", {{26, 1, 8}}},
      {"ARRAY a[d] = 1;", 0, "ARRAY(IDERROR)", {{27, 1, 12}}},
      {"Sales(IF (a) y = 1;)", 0,
       "CALCMBR(XMBRONLY(MBRNAME:Sales) NON(IF(EXP(VARORXMBR(MBRNAME:a)) NON(ASSIGN(VARORXMBR(MBRNAME:y) EXP(INTEGER:1))))))",
       {{28, 1, 19}}},
      {"Sales(IF x)", 0, "CALCMBR(XMBRONLY(MBRNAME:Sales) NON(IF EXP(VARORXMBR(MBRNAME:x))))", {{29, 1, 8}, {20, 1, 10}}},
      {"Sales(IF (a b = 1; ENDIF)", 0,
       "CALCMBR(XMBRONLY(MBRNAME:Sales) NON(IF(EXP(VARORXMBR(MBRNAME:a)) NON(ASSIGN(VARORXMBR(MBRNAME:b) EXP(INTEGER:1))))))",
       {{30, 1, 11}}},
      {"Sales(IF () b = 1; ENDIF)", 0,
       "CALCMBR(XMBRONLY(MBRNAME:Sales) NON(IF(EXPERROR NON(ASSIGN(VARORXMBR(MBRNAME:b) EXP(INTEGER:1))))))", {{31, 1, 10}}},
      {"CALC ALL x;", 0, "CALC(ALL)", {{32, 1, 8}}},
      {"CALC ALL EXCEPT x;", 0, "CALC(ALL(EXCEPT))", {{33, 1, 15}}},
      {"CALC DIM x;", 0, "CALC(DIM)", {{34, 1, 8}}},
      // An unclosed list names the missing ")", and the missing ";" after it.
      {"CALC DIM (Measures", 1, "", {{64, 1, 18}}},
      {"CALC DIM (Measures;", 0, "CALC(DIM(DIMNAME:Measures))", {{64, 1, 18}}},
      {"AGG (Market, Year;", 0, "AGG(DIMNAME:Market DIMNAME:Year)", {{64, 1, 17}}},
      {"CALC ALL EXCEPT MBR (Jan, Feb;", 0, "CALC(ALL(EXCEPT(MBR(MBRONLY(MBRNAME:Jan) MBRONLY(MBRNAME:Feb)))))",
       {{64, 1, 29}}},
      // A closed list with something it may not hold is a wrong list, not an unclosed one.
      {"CALC ALL EXCEPT MBR (Jan:Mar);", 0, "CALC(ALL(EXCEPT(MBR)))", {{35, 1, 24}}},
      {"CALC DIM (Measures Year);", 0, "CALC(DIM)", {{34, 1, 18}}},
      {"AGG (Market:Year);", 0, "AGG", {{9, 1, 11}}},
      {"CALC ALL EXCEPT MBR x;", 0, "CALC(ALL(EXCEPT(MBR)))", {{35, 1, 19}}},
      {"x = ;", 0, "ASSIGN(VARORXMBR(MBRNAME:x))", {{36, 1, 3}}},
      // An unclosed quoted name at the end is lost, and the blank the check appends is not kept.
      {"x = \"abc", 1, "", {{36, 1, 3}}},
      {"\n\n  x = ;", 0, "ASSIGN(VARORXMBR(MBRNAME:x))", {{36, 3, 7}}},
      {"x = a->;", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(VARORXMBR(CROSSDIM(MBRNAME:a))))", {{37, 1, 7}}},
      {"CCONV Rate->;", 0, "CCONV(CROSSDIM(CURMBRNAME:Rate))", {{37, 1, 12}}},
      {"x = @SUM;", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(FUNCTION:@SUM))", {{38, 1, 8}}},
      {"(Sales;", 0, "GROUP(EXP(VARORXMBR(MBRNAME:Sales)))", {{64, 1, 7}}},
      // Message 66 goes to the scanner's place, after the refused token; 22 to that token.
      {"Sales(ENDFIX)", 0, "CALCMBR(XMBRONLY(MBRNAME:Sales))", {{22, 1, 6}, {66, 1, 12}}},
      {"Sales(IF (a) y = 1; ENDIF ENDIF)", 0, "CALCMBR(XMBRONLY(MBRNAME:Sales))", {{22, 1, 25}, {66, 1, 31}}},
      {"CLEARBLOCK x;", 0, "CLEARBLOCK EXP(VARORXMBR(MBRNAME:x))", {{72, 1, 10}}},
      {"IF (a) b=1; ENDIF", 0, "IF EXP(PAREN(EXP(VARORXMBR(MBRNAME:a)))) ASSIGN(VARORXMBR(MBRNAME:b) EXP(INTEGER:1))",
       {{80, 1, 2}, {20, 1, 6}, {22, 1, 11}}},
      {"FIX (a CALC ALL; ENDFIX", 0, "FIX(NON(MBRONLY(MBRNAME:a))) CALC(ALL)", {{87, 1, 6}, {22, 1, 16}}},
      // Unquoted names with a period or an ampersand; quoted ones are left alone.
      {"x = a.b + &v + \"c.d\" + \"&e\";", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(PLUS(PLUS(PLUS(VARORXMBR(MBRNAME:a.b) VARORXMBR(MBRNAME:&v)) "
       "VARORXMBR(MBRNAME:c.d)) VARORXMBR(MBRNAME:&e))))", {{114, 1, 3}, {114, 1, 9}}},
      {"x = a.&b;", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(VARORXMBR(MBRNAME:a.&b)))", {{114, 1, 3}, {114, 1, 3}}},
      // A statement that ends in an error is checked, and its memory given back, with the next
      // statement's first token already read: that token's text and quotes outlive it.
      {"x = a\n\"b.c\" = 2; y = b\nd.e = 3; z = c\n\"\" = 4;", 0,
       "ASSIGN(VARORXMBR(MBRNAME:x) EXP(VARORXMBR(MBRNAME:a))) ASSIGN(VARORXMBR(MBRNAME:b.c) EXP(INTEGER:2)) "
       "ASSIGN(VARORXMBR(MBRNAME:y) EXP(VARORXMBR(MBRNAME:b))) ASSIGN(VARORXMBR(MBRNAME:d.e) EXP(INTEGER:3)) "
       "ASSIGN(VARORXMBR(MBRNAME:z) EXP(VARORXMBR(MBRNAME:c))) ASSIGN(VARORXMBR(MBRNAME) EXP(INTEGER:4))",
       {{20, 1, 4}, {20, 2, 21}, {114, 2, 21}, {20, 3, 36}}},
      // Chained comparisons, a doubled minus and a bare sum are syntax errors.
      {"x = a < b < c;", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(RELOP/LT(VARORXMBR(MBRNAME:a) VARORXMBR(MBRNAME:b))))",
       {{20, 1, 9}, {22, 1, 9}}},
      {"x = a == b == c;", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(EQOP/EQ(VARORXMBR(MBRNAME:a) VARORXMBR(MBRNAME:b))))",
       {{20, 1, 10}, {22, 1, 10}}},
      {"x = --a;", 0, "ASSIGN(VARORXMBR(MBRNAME:x))", {{36, 1, 5}}},
      {"a + b;", 0, "EXP(VARORXMBR(MBRNAME:a))", {{20, 1, 1}, {22, 1, 1}}},
      // Scanner messages land in the same list.
      {"x = a @ b;", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(VARORXMBR(MBRNAME:a))) EXP(VARORXMBR(MBRNAME:b))",
       {{20, 1, 5}, {4, 1, 7}}},
      // Running into the end of the text while recovering abandons the parse.
      {"CALC ALL", 1, "", {{32, 1, 8}}},
      {"Sales(IF (a) y = 1;", 1, "", {{28, 1, 19}}},
  }, false);
}

TEST(CalcScript, NothingToCheck) {
  runTable({
      {"", 0, "", {}},
      {" \t\r\n\n ", 0, "", {}},
      {"/* only a comment */", 0, "", {}},
  }, false);
}

TEST(CalcFormula, FormsAndMessages) {
  runTable({
      {"=a+b;", 0, "ASSIGN(VARORXMBR(MBRNAME:Earnings) EXP(PLUS(VARORXMBR(MBRNAME:a) VARORXMBR(MBRNAME:b))))", {}},
      {"=a; x", 0, "ASSIGN(VARORXMBR(MBRNAME:Earnings) EXP(VARORXMBR(MBRNAME:a)))", {{22, 1, 3}}},
      {"= ;", 0, "ASSIGN(VARORXMBR(MBRNAME:Earnings))", {{36, 1, 1}}},
      {"=a", 0, "ASSIGN(VARORXMBR(MBRNAME:Earnings) EXP(VARORXMBR(MBRNAME:a)))", {{20, 1, 2}}},
      {"IF (a) b = 1; ENDIF", 0, "IF(EXP(VARORXMBR(MBRNAME:a)) NON(ASSIGN(VARORXMBR(MBRNAME:b) EXP(INTEGER:1))))", {}},
      {"a = 1; b = 2;", 0, "ASSIGN(VARORXMBR(MBRNAME:a) EXP(INTEGER:1)) ASSIGN(VARORXMBR(MBRNAME:b) EXP(INTEGER:2))", {}},
      {"@SUM(a) + Jan:Dec;", 0, "EXP(PLUS(FUNCTION:@SUM(EXP(VARORXMBR(MBRNAME:a))) VARORXMBR(MBRNAME:Jan)))",
       {{20, 1, 13}, {22, 1, 13}}},
      // Script statements are not formulas.
      {"CALC ALL;", 0, "", {{5, 1, 0}}},
      // Only a period is reported here, not an ampersand.
      {"x = a&b + c.d;", 0, "ASSIGN(VARORXMBR(MBRNAME:x) EXP(PLUS(VARORXMBR(MBRNAME:a&b) VARORXMBR(MBRNAME:c.d))))",
       {{114, 1, 9}}},
      {"", 0, "", {}},
  }, true, "Earnings");
}

std::string nested(int depth) { return "x = " + std::string(depth, '(') + "a" + std::string(depth, ')') + ";"; }

// The deepest nesting that a parser takes: every "(" holds one more state on the parser stack.
int deepestNesting(bool formula) {
  TestState t;
  int lo = 1, hi = 1000;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    (t.run(nested(mid), formula).result == 0 ? lo : hi) = mid;
  }
  return lo;
}

TEST(CalcScript, ParserStackLimit) {
  TestState t;
  for (bool formula : {false, true}) {
    int deepest = deepestNesting(formula);
    // "x = ", the member below the parentheses and the states of the statement around them
    // take the 5 states left of the 300.
    EXPECT_EQ(295, deepest) << formula;
    EXPECT_EQ(0, t.run(nested(295), formula).result) << formula;
    Captured over = t.run(nested(deepest + 1), formula);
    EXPECT_EQ(1, over.result);
    EXPECT_TRUE(over.findings.empty());
  }
}

TEST(CalcScript, NulBytesDoNotEndTheText) {
  TestState t;
  std::string text("x = a;\0 y = ;", 13);
  Captured c = t.run(text, false);
  EXPECT_EQ(0, c.result);
  // The NUL is refused as a character (message 4) and the statement after it is still checked.
  ASSERT_EQ(2u, c.findings.size());
  EXPECT_EQ(4u, c.findings[0].id);
  EXPECT_EQ((Finding{36, 1, 11}), c.findings[1]);
}

TEST(CalcScript, OverlongTokenIsAnErrorNotASilentStop) {
  TestState t;
  std::string text = "x = " + std::string(250, 'a') + "; y = ;";
  Captured c = t.run(text, false);
  // The cut is reported at the token; the text after it is not read (no message 36 for "y = ;").
  EXPECT_EQ((std::vector<Finding>{{36, 1, 3}, {ClbMsg::CheckFailed, 1, 4}}), c.findings);
  Captured justFits = t.run("x = " + std::string(199, 'a') + ";", false);
  EXPECT_TRUE(justFits.findings.empty());
}

TEST(CalcScript, TreeBeyondTheWalkIsReported) {
  TestState t;
  // A long sum nests to the left: every level keeps its right operand waiting during the walk.
  std::string text = "Sales(x = a";
  for (int i = 0; i < 6000; ++i) text += " + a";
  text += ";)";
  Captured c = t.run(text, false);
  EXPECT_EQ(0, c.result);
  ASSERT_EQ(1u, c.findings.size());
  EXPECT_EQ(ClbMsg::CheckFailed, c.findings[0].id);
}

// A node check that starts another check on a second editor, as a message loop inside a check can.
struct Reentry {
  TestState inner;
  Captured innerResult;
  int calls = 0;
};
Reentry* gReentry = nullptr;

void checkInside(ClbEditorState*, ClbCheck* check, ClbNode* node) {
  if (gReentry->calls++ == 0) {
    gReentry->innerResult = gReentry->inner.run("CALC ALL; x = ;", false);
    EXPECT_EQ(0u, clbNameValue(&check->names, "inner"));
  }
  (void)node;
}

TEST(CalcScript, ChecksNestWithoutSharingState) {
  Reentry r;
  gReentry = &r;
  TestState outer;
  outer.state.checkNode = checkInside;
  Captured c = outer.run("VAR v; x = ;\n y = 1;", false);
  gReentry = nullptr;
  EXPECT_EQ(0, c.result);
  EXPECT_EQ((std::vector<Finding>{{36, 1, 10}}), c.findings);
  EXPECT_EQ((std::vector<Finding>{{36, 1, 13}}), r.innerResult.findings);
  EXPECT_EQ("CALC(ALL) ASSIGN(VARORXMBR(MBRNAME:x))", r.innerResult.tree);
  EXPECT_GT(r.calls, 5);
}

}  // namespace

namespace {

// A stand-in semantic check: a warning at every member named "bad".
void warnBad(ClbEditorState* state, ClbCheck*, ClbNode* node) {
  if (node->type == ClbTok::MBRNAME && node->text && std::string(node->text) == "bad")
    clbReport(state, ClbMsg::Warning, node->line, node->position);
}

TEST(CalcScript, SemanticFindingsJoinOnlyAParseThatEnded) {
  const ParseRow rows[] = {
      {"x = bad; y = ;", 0, "", {{51, 1, 7}, {36, 1, 12}}},
      {"y = ; x = bad;", 0, "", {{36, 1, 3}, {51, 1, 13}}},
      // At an equal position the parser's message comes first, as the walk runs after the parse.
      {"x = bad", 0, "", {{20, 1, 7}, {51, 1, 7}}},
      // A parse that ends in "no statement recognised" or is abandoned runs no semantic check.
      {"x = bad; Jan : )", 0, "", {{5, 1, 14}}},
      {"x = bad; CALC ALL", 1, "", {{32, 1, 17}}},
  };
  for (const ParseRow& row : rows) {
    TestState t;
    t.state.checkNode = warnBad;
    Captured c = t.run(row.text, false);
    EXPECT_EQ(row.result, c.result) << row.text;
    EXPECT_EQ(row.findings, c.findings) << row.text;
  }
}

}  // namespace
