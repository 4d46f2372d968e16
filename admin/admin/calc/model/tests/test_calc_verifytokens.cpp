// The verification tokenizer: token kinds and statuses, member wrapping, joining, code page
// 932 character classes and tokens across the arena's chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "clb_verifytokens.h"
#include "gc_chars.h"

namespace {

struct Arena {
  ClbTokenArena* arena = nullptr;
  Arena() { EXPECT_EQ(0, clbMakeTokenArena(nullptr, &arena)); }
  ~Arena() { clbFreeTokenArena(arena); }
};

// Tokens as "kind:text" joined by "|"; or "#status".
std::string tokens(const char* text) {
  Arena a;
  ClbToken* list = nullptr;
  int status = clbTokenize(a.arena, text, 0, &list);
  if (status) return "#" + std::to_string(status);
  std::string out;
  for (ClbToken* t = list; t; t = t->next) {
    if (!out.empty()) out += '|';
    out += std::to_string(t->kind) + ":" + t->text;
  }
  return out;
}

std::set<std::string> g_members;
int fixtureMember(const char* name, void*) { return g_members.count(name) ? 1 : 0; }

std::string wrapped(const char* text) {
  Arena a;
  ClbToken* list = nullptr;
  int status = clbTokenize(a.arena, text, 0, &list);
  if (status) return "#" + std::to_string(status);
  char* joined = nullptr;
  EXPECT_EQ(0, clbWrapMembers(a.arena, nullptr, fixtureMember, &list));
  EXPECT_EQ(0, clbJoinTokens(a.arena, list, &joined));
  return joined;
}

TEST(CalcVerifyTokens, KindsAndStatuses) {
  struct Row {
    const char* text;
    const char* expected;
  } rows[] = {
      {"Sales = Sales * 1.1;", "3:Sales|0: |4:=|0: |3:Sales|0: |4:*|0: |2:1.1|4:;"},
      {"  a", "0:  |3:a"},
      {"IF if ENDIF @SUM #MISSING #missing", "5:IF|0: |5:if|0: |5:ENDIF|0: |5:@SUM|0: |5:#MISSING|0: |5:#missing"},
      {"\"IF\" \"Seto Shi\"", "3:\"IF\"|0: |3:\"Seto Shi\""},
      {"1.5e-3", "2:1.5e-3"},
      {"1E+-5", "2:1E+-5"},
      {".5+2", "2:.5|4:+|2:2"},
      {"1+2", "2:1|4:+|2:2"},
      {"1.5.3", "#1003"},
      {"12abc", "#1003"},
      {"1e5e3", "#1003"},
      {"1e5.3", "#1003"},
      {"1e5+3", "2:1e5|4:+|2:3"},
      {"a->b", "3:a|4:->|3:b"},
      {"x>=y<>z!=w", "3:x|4:>=|3:y|4:<>|3:z|4:!=|3:w"},
      {"a<b", "3:a|4:<|3:b"},
      {"a!&b", "3:a|4:!&|3:b"},
      {"a\t\r\nb", "3:a|0:\t\r\n|3:b"},
      {"\"", "#1001"},
      {"a \"", "#1001"},
      {"\"abc", "#1004"},
      {"/* open", "#1002"},
      {"/*/", "1:/*/"},
      {"/* Sales */x", "1:/* Sales */|3:x"},
      {"a // note\nb", "3:a|0: |1:// note|0:\n|3:b"},
      {"a//", "3:a|1://"},
      {"", "#1005"},
      {" \n \r\n\t", "#1005"},
      {"$var_1@x#", "3:$var_1@x#"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.expected, tokens(r.text)) << r.text;
  Arena a;
  ClbToken* list = nullptr;
  EXPECT_EQ(1005, clbTokenize(a.arena, nullptr, 0, &list));
  EXPECT_EQ(500, clbTokenize(nullptr, "a", 0, &list));
}

TEST(CalcVerifyTokens, DoubleByteNamesAndClasses) {
  // "売上" (sales), full-width letters, a katakana name and a double-byte punctuation run.
  const char* uriage = "\x94\x84\x8f\xe3";
  EXPECT_EQ(std::string("3:") + uriage + "|4:=|2:1", tokens((std::string(uriage) + "=1").c_str()));
  // A trail byte 0x7C ("|" as a single byte) or 0x5C does not end the name.
  EXPECT_EQ("3:\x83\x7C\x83\x5C", tokens("\x83\x7C\x83\x5C"));
  // The ideographic blank is not white space here; double-byte punctuation is an other-character run.
  EXPECT_EQ("3:a|4:\x81\x40|3:b", tokens("a\x81\x40" "b"));
  EXPECT_EQ("3:a|4:\x81\x44\x81\x45|3:b", tokens("a\x81\x44\x81\x45" "b"));
  // Half-width kana are letters.
  EXPECT_EQ("3:\xB1\xB2", tokens("\xB1\xB2"));
  // The classes are globlc32's: letter bit, single-byte white space and delimiters only.
  for (unsigned c = 1; c < 0x100; ++c) {
    if (gcIsLead(static_cast<unsigned char>(c))) continue;
    char s[2] = {static_cast<char>(c), 0};
    EXPECT_EQ((gcCharType(s) & 0x1) != 0, clbTokIsLetter(s)) << c;
    EXPECT_EQ(c == ' ' || c == '\t' || c == '\n' || c == '\r', clbTokIsSpace(s)) << c;
    EXPECT_EQ(c < 0x80 && strchr(")(,;=+-*/%:{}[]\"", static_cast<int>(c)) != nullptr, clbTokIsDelimiter(s)) << c;
  }
  EXPECT_FALSE(clbTokIsDelimiter("\x81\x69"));
  EXPECT_TRUE(clbTokIsLetter("\x88\x9f"));
}

TEST(CalcVerifyTokens, WrapsOnlyMemberNames) {
  g_members = {"Sales", "\"Seto Shi\"", "IF", "@SUM", "#MISSING"};
  struct Row {
    const char* text;
    const char* expected;
  } rows[] = {
      {"Sales = Sales * 1.1;", "@MEMBER(Sales) = @MEMBER(Sales) * 1.1;"},
      {"\"Seto Shi\"=1;", "@MEMBER(\"Seto Shi\")=1;"},
      {"IF(Sales) ENDIF @SUM(x) #MISSING", "IF(@MEMBER(Sales)) ENDIF @SUM(x) #MISSING"},
      {"/* Sales */ Sales", "/* Sales */ @MEMBER(Sales)"},
      {"SalesX sales", "SalesX sales"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.expected, wrapped(r.text)) << r.text;
  g_members.clear();
}

// A name written again is asked of the member test once; names that differ are each asked.
int g_asked = 0;
int countingMember(const char* name, void*) {
  ++g_asked;
  return name[0] == 'S' ? 1 : 0;
}

TEST(CalcVerifyTokens, RepeatedNamesAskTheMemberTestOnce) {
  Arena a;
  ClbToken* list = nullptr;
  ASSERT_EQ(0, clbTokenize(a.arena, "Sales = Sales + Cost * Cost; \"Sales\" = Sale + Sales;", 0, &list));
  g_asked = 0;
  ASSERT_EQ(0, clbWrapMembers(a.arena, nullptr, countingMember, &list));
  char* joined = nullptr;
  ASSERT_EQ(0, clbJoinTokens(a.arena, list, &joined));
  EXPECT_STREQ("@MEMBER(Sales) = @MEMBER(Sales) + Cost * Cost; \"Sales\" = @MEMBER(Sale) + @MEMBER(Sales);", joined);
  EXPECT_EQ(4, g_asked);  // Sales, Cost, "Sales", Sale
}

TEST(CalcVerifyTokens, LinesCountFromTheOffset) {
  Arena a;
  ClbToken* list = nullptr;
  ASSERT_EQ(0, clbTokenize(a.arena, "a\n/* x\ny */b\n\"p\nq\" c", 4, &list));
  std::string lines;
  for (ClbToken* t = list; t; t = t->next) lines += std::to_string(t->line) + ",";
  EXPECT_EQ("5,5,6,7,7,8,9,9,", lines);
}

TEST(CalcVerifyTokens, TokensAcrossArenaChunks) {
  for (size_t length : {size_t{4095}, size_t{4096}, size_t{4097}, size_t{12000}}) {
    std::string name(length, 'm');
    std::string text = "x = " + name + " + " + name + ";\n// " + std::string(length, 'c');
    g_members = {name};
    Arena a;
    ClbToken* list = nullptr;
    ASSERT_EQ(0, clbTokenize(a.arena, text.c_str(), 0, &list)) << length;
    ASSERT_EQ(0, clbWrapMembers(a.arena, nullptr, fixtureMember, &list));
    char* joined = nullptr;
    ASSERT_EQ(0, clbJoinTokens(a.arena, list, &joined));
    EXPECT_EQ("x = @MEMBER(" + name + ") + @MEMBER(" + name + ");\n// " + std::string(length, 'c'),
              std::string(joined))
        << length;
    EXPECT_GE(clbArenaChunkCount(a.arena), 4u);
  }
  g_members.clear();
}

// Counts the arena's heap blocks and fails the n-th.
int g_allocs = 0, g_failAt = -1, g_live = 0;
void* countingAlloc(size_t n) {
  if (g_allocs++ == g_failAt) return nullptr;
  ++g_live;
  return malloc(n);
}
void countingFree(void* p) {
  --g_live;
  free(p);
}

TEST(CalcVerifyTokens, ArenaChunksBlocksAndNoMemory) {
  // Eleven chunks take two blocks of ten; every block and chunk goes back.
  g_allocs = 0, g_failAt = -1, g_live = 0;
  ClbTokenArena* arena = nullptr;
  ASSERT_EQ(0, clbMakeTokenArena(nullptr, &arena, countingAlloc, countingFree));
  for (int i = 0; i < 11; ++i) ASSERT_NE(nullptr, clbArenaTake(arena, 3000));
  EXPECT_EQ(11u, clbArenaChunkCount(arena));
  ASSERT_NE(nullptr, arena->blocks->next);
  EXPECT_EQ(1u, arena->blocks->used);
  // A request of a chunk or more gets its own chunk of request plus a chunk.
  ASSERT_NE(nullptr, clbArenaTake(arena, 5000));
  EXPECT_EQ(5000u + 4096u - 5000u, arena->left);
  clbFreeTokenArena(arena);
  EXPECT_EQ(0, g_live);
  // Every failing allocation ends the tokenizing with 501 and leaks nothing.
  std::string text = "a = b + " + std::string(5000, 'n') + ";";
  for (int failAt = 0; failAt < 4; ++failAt) {
    g_allocs = 0, g_failAt = failAt, g_live = 0;
    int status = clbMakeTokenArena(nullptr, &arena, countingAlloc, countingFree);
    if (status == 0) {
      ClbToken* list = nullptr;
      status = clbTokenize(arena, text.c_str(), 0, &list);
      clbFreeTokenArena(arena);
    }
    EXPECT_EQ(501, status) << failAt;
    EXPECT_EQ(0, g_live) << failAt;
  }
  // The arena, its block, the first chunk and the long name's own chunk: four in all.
  g_allocs = 0, g_failAt = -1, g_live = 0;
  ASSERT_EQ(0, clbMakeTokenArena(nullptr, &arena, countingAlloc, countingFree));
  ClbToken* list = nullptr;
  EXPECT_EQ(0, clbTokenize(arena, text.c_str(), 0, &list));
  EXPECT_EQ(4, g_allocs);
  clbFreeTokenArena(arena);
}

}  // namespace
