// The scanner alone: token codes, values, names, comments, code page 932 text and limits.
#include <gtest/gtest.h>

#include <string>

#include "calc_test_util.h"
#include "clb_scan.h"

namespace {

// Tokens as "CODE:text" / "CODE/op" / the character itself, separated by blanks.
std::string scanAll(const std::string& text, ClbEditorState* state = nullptr) {
  ClbTree tree;
  ClbLexer lex;
  lex.tree = &tree;
  clbLexReset(lex);
  clbLexSetInput(lex, text.data(), text.size());
  clbLexSetErrorTarget(lex, state);
  std::string out;
  for (int guard = 0; guard < 1000; ++guard) {
    ClbTokenValue v;
    int code = clbLex(lex, &v);
    if (code == 0) break;
    if (!out.empty()) out += ' ';
    if (code < 256) {
      out += static_cast<char>(code);
      continue;
    }
    out += clbCodeName(code);
    if (v.quoted && code == static_cast<int>(ClbTok::ID)) out += '"';
    if (v.text) out += std::string(":") + v.text;
    if (v.op) out += std::string("/") + clbCodeName(v.op);
  }
  return out;
}

struct ScanRow {
  const char* text;
  const char* tokens;
};

TEST(CalcScan, Tokens) {
  const ScanRow rows[] = {
      {"ElseIf elseif Average", "ELSEIF ELSEIF ID:Average"},
      {"calculate Calc #missing SKIPNONE tolocalrate", "CALC CALC MISSING ID:SKIPNONE TOLOCALRATE"},
      // Every keyword in lower case, then near misses that stay names.
      {"#missing agg all and array average calc calculate cconv clearblock cleardata datacopy dim dynamic else "
       "elseif endfix endif endloop except first fix gen if last lev loop mbr noninput not or set skipboth "
       "skipmissing skipnone skipzero to tolocalrate upper var",
       "MISSING AGG ALL AND ARRAY ID:average CALC CALC CCONV CLEARBLOCK CLEARDATA DATACOPY DIM DYNAMIC ELSE "
       "ELSEIF ENDFIX ENDIF ENDLOOP EXCEPT ID:first FIX ID:gen IF ID:last ID:lev LOOP MBR NONINPUT NOT OR SET "
       "ID:skipboth ID:skipmissing ID:skipnone ID:skipzero TO TOLOCALRATE UPPER VAR"},
      {"ALLx CAL ENDFIXX I #MISSIN tolocalrates", "ID:ALLx ID:CAL ID:ENDFIXX ID:I ID:#MISSIN ID:tolocalrates"},
      // A quoted keyword stays the keyword.
      {"\"IF\" \"Seto Shi\"", "IF ID\":Seto Shi"},
      {"&Var a&b", "ID:&Var ID:a&b"},
      {"a.5 5.a .5 12 3.", "ID:a.5 FLOAT:5. ID:a FLOAT:.5 INTEGER:12 FLOAT:3."},
      {"1Qtr", "INTEGER:1 ID:Qtr"},
      {"Jan-Feb \"Jan-Feb\"", "ID:Jan - ID:Feb ID\":Jan-Feb"},
      {"@SUM(a) @x1y2", "FUNCTION:@SUM ( ID:a ) FUNCTION:@x1y2"},
      {"a::b a:b", "ID:a GEN ID:b ID:a : ID:b"},
      {"> >= < <= <> == != =", "RELOP/GT RELOP/GE RELOP/LT RELOP/LE EQOP/NE EQOP/EQ EQOP/NE ASSIGN"},
      {"* / % -> - + , ; [ ] { }", "MULOP/MUL MULOP/DIV MULOP/PERCENT CROSSDIM - + , ; [ ] { }"},
      {"a // to the end\nb /* x\ny */ c", "ID:a ID:b ID:c"},
      // A last line comment without a newline is two divisions and names.
      {"a // b", "ID:a MULOP/DIV MULOP/DIV ID:b"},
      {"a /* never closed", "ID:a"},
      {"\"two words\" \"broken\nname\"", "ID\":two words ID\":broken ID:name"},
      {"\"\"", "ID\""},
      // A quoted name that runs into the end of the text is lost.
      {"a \"abc", "ID:a"},
      {"a \"abc ", "ID:a"},
      // Code page 932: a trail byte is never a delimiter, in a name or in quotes.
      {"\x95\x5c\x8e\xa6 \"\x83\x5c\x83\x8b\"(", "ID:\x95\x5c\x8e\xa6 ID\":\x83\x5c\x83\x8b ("},
      {"\x81\x7c-x", "ID:\x81\x7c - ID:x"},
      // Half-width katakana and a lead byte without a trail byte are single-byte name characters.
      {"\xb1\xb2 a\x81", "ID:\xb1\xb2 ID:a\x81"},
  };
  for (const ScanRow& row : rows) EXPECT_EQ(row.tokens, scanAll(row.text)) << row.text;
}

TEST(CalcScan, CharactersThatCannotStartANameAreReported) {
  struct Row {
    std::string text;
    std::string tokens;
    std::vector<Finding> findings;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"a @ b", "ID:a ID:b", {{4, 1, 3}}, {"bad @!"}},
      {"a\\b", "ID:a ID:b", {{4, 1, 2}}, {"bad \\!"}},
      {"x !y", "ID:x ID:y", {{4, 1, 3}}, {"bad !!"}},
      {std::string("a\0b", 3), "ID:a ID:b", {{4, 1, 2}}, {"bad !"}},
      // Standing on a newline, the position moves back over it.
      {"a\n\"\nb", "ID:a ID:b", {{4, 2, 2}}, {"bad \"!"}},
  };
  for (const Row& row : rows) {
    TestState t;
    EXPECT_EQ(row.tokens, scanAll(row.text, &t.state)) << row.text;
    std::vector<Finding> findings;
    std::vector<std::string> texts;
    for (ClbErrorEntry* e = t.state.errorHead; e; e = e->next) {
      findings.push_back({e->messageId, e->line, e->position});
      texts.push_back(e->text);
    }
    EXPECT_EQ(row.findings, findings) << row.text;
    EXPECT_EQ(row.texts, texts) << row.text;
  }
}

TEST(CalcScan, LinesAndPositions) {
  const std::string text = "a\n\n  bb\n";
  ClbLexer lex;
  clbLexReset(lex);
  clbLexSetInput(lex, text.data(), text.size());
  ClbTokenValue v;
  clbLexMarkToken(lex);
  EXPECT_EQ(1u, clbLexTokenLine(lex));
  ASSERT_EQ(ClbTok::ID, static_cast<unsigned>(clbLex(lex, &v)));
  // Standing on a newline, the position moves back over it.
  EXPECT_EQ(1u, clbLexLine(lex));
  EXPECT_EQ(0u, clbLexPosition(lex));
  ASSERT_EQ(ClbTok::ID, static_cast<unsigned>(clbLex(lex, &v)));
  EXPECT_EQ(3u, clbLexLine(lex));
  EXPECT_EQ(6u, clbLexPosition(lex));
  EXPECT_EQ(0, clbLex(lex, &v));
  EXPECT_EQ(4u, clbLexLine(lex));
  EXPECT_EQ(8u, clbLexPosition(lex));
}

TEST(CalcScan, TokenLimit) {
  struct Row {
    std::string text;
    std::string tokens;
    size_t failures;
  };
  const std::string n199(199, 'n'), n200(200, 'n'), d200(200, '7');
  const Row rows[] = {
      {n199 + " x", "ID:" + n199 + " ID:x", 0},
      {n200 + " x", "", 1},
      {"a " + d200 + " x", "ID:a", 1},
      {"\"" + n200 + "\" x", "", 1},
      {"@" + n200 + " x", "", 1},
  };
  for (const Row& row : rows) {
    TestState t;
    EXPECT_EQ(row.tokens, scanAll(row.text, &t.state)) << row.text.size();
    size_t failures = 0;
    for (ClbErrorEntry* e = t.state.errorHead; e; e = e->next) failures += e->messageId == ClbMsg::CheckFailed;
    EXPECT_EQ(row.failures, failures) << row.text.size();
  }
}

}  // namespace
