// Substitution-variable expansion: delimiters, case, quotes and comments, growing and
// shrinking values, the order of scopes, leftovers, self references and mapped positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clb_substvars.h"

namespace {

std::vector<ClbSubstRecord> vars(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  std::vector<ClbSubstRecord> out;
  for (auto& p : pairs) out.push_back({"srv", "", "", p.first, p.second});
  return out;
}

std::string expandOnce(std::string text, const std::vector<ClbSubstRecord>& list) {
  size_t budget = CLB_MAX_REPLACEMENTS;
  clbExpandPass(text, list, nullptr, &budget);
  return text;
}

TEST(CalcSubstVars, OnePass) {
  auto month = vars({{"CurMonth", "Jan"}});
  struct Row {
    const char* text;
    const char* expected;
  } rows[] = {
      {"FIX(&CurMonth)", "FIX(Jan)"},
      {"FIX(&curmonth)", "FIX(Jan)"},
      {"FIX(&CurMonthX)", "FIX(&CurMonthX)"},
      {"&CurMonth\tx", "&CurMonth\tx"},
      {"x = &CurMonth", "x = Jan"},
      {"&CurMonth;&CurMonth,&CurMonth\n&CurMonth\r&CurMonth ", "Jan;Jan,Jan\nJan\rJan "},
      {"\"&CurMonth\" &CurMonth", "\"&CurMonth\" Jan"},
      {"\"a\" &CurMonth", "\"a\" Jan"},
      {"/* &CurMonth */", "/* Jan */"},
      {"&&CurMonth", "&Jan"},
      {"&", "&"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.expected, expandOnce(r.text, month)) << r.text;
  EXPECT_EQ("x = January2026 + y;", expandOnce("x = &M + y;", vars({{"M", "January2026"}})));
  EXPECT_EQ("x = 1 + y;", expandOnce("x = &LongName + y;", vars({{"LongName", "1"}})));
  // Double-byte names compare as whole characters; full-width letters fold too.
  EXPECT_EQ("v=1", expandOnce("v=&\x8c\x8e\x82\x60", vars({{"\x8c\x8e\x82\x81", "1"}})));
  // The first variable of the list that matches wins.
  EXPECT_EQ("2", expandOnce("&a", vars({{"b", "1"}, {"A", "2"}, {"a", "3"}})));
}

TEST(CalcSubstVars, ValuesNamingVariablesEnd) {
  // A value naming itself or another variable is not expanded again in the same pass.
  EXPECT_EQ("x&A+y&B", expandOnce("&A+&B", vars({{"A", "x&A"}, {"B", "y&B"}})));
  EXPECT_EQ("&B", expandOnce("&A", vars({{"A", "&B"}, {"B", "&A"}})));
  // Across passes the replacements stop at the bound.
  std::string text = "&A";
  auto self = vars({{"A", "&A;&A"}});
  size_t budget = 100, total = 0;
  for (int i = 0; i < 40; ++i) total += clbExpandPass(text, self, nullptr, &budget);
  EXPECT_EQ(100u, total);
  EXPECT_EQ(0u, budget);
  EXPECT_LT(text.size(), 100u * 6u);
}

TEST(CalcSubstVars, PositionsMapBack) {
  ClbExpansionMap map;
  std::string text = "&A + &Long + zz";
  size_t budget = CLB_MAX_REPLACEMENTS;
  clbExpandPass(text, vars({{"A", "12345"}, {"Long", "b"}}), &map, &budget);
  ASSERT_EQ("12345 + b + zz", text);
  struct Row {
    size_t expanded, written;
  } rows[] = {{0, 0}, {3, 0}, {5, 2}, {8, 5}, {9, 10}, {12, 13}, {14, 15}};
  for (const Row& r : rows) EXPECT_EQ(r.written, clbMapPosition(map, r.expanded)) << r.expanded;
  // A second pass over a value of the first maps to the first reference.
  text = "q &X r";
  map = ClbExpansionMap();
  clbExpandPass(text, vars({{"X", "&Y+&Y"}}), &map, &budget);
  clbExpandPass(text, vars({{"Y", "abcdef"}}), &map, &budget);
  ASSERT_EQ("q abcdef+abcdef r", text);
  EXPECT_EQ(2u, clbMapPosition(map, 10));
  EXPECT_EQ(5u, clbMapPosition(map, 16));
  EXPECT_EQ(1u, clbMapPosition(map, 1));
}

TEST(CalcSubstVars, QuotesAndComments) {
  EXPECT_TRUE(clbInsideQuotes("a \"b c", 4));
  EXPECT_FALSE(clbInsideQuotes("a \"b\" c", 6));
  EXPECT_TRUE(clbInsideComment("a /* b */ c", 5));
  EXPECT_FALSE(clbInsideComment("a /* b */ c", 10));
  EXPECT_TRUE(clbInsideComment("a /* b */ /* c", 13));
  EXPECT_FALSE(clbInsideComment("a */ b", 5));
  EXPECT_EQ(std::string::npos, clbFindLeftover("\"&a\" /* &b */", 0));
  EXPECT_EQ(14u, clbFindLeftover("\"&a\" /* &b */ &c", 0));
}

// A server with variables at every level, counting its listings and questions.
struct Server {
  std::vector<ClbSubstRecord> records;
  std::vector<ClbSubstScope> listed;
  bool fails = false;
  int questions = 0;
  std::vector<ClbSubstScope> answers;  // popped in order; none left: No
};

bool listVariables(void* user, const ClbSubstScope& scope, std::vector<ClbSubstRecord>* out) {
  auto* server = static_cast<Server*>(user);
  server->listed.push_back(scope);
  if (server->fails) return false;
  // Like the server, a listing also returns the levels above the scope.
  for (const ClbSubstRecord& r : server->records)
    if (r.server == scope.server && (r.application.empty() || r.application == scope.application) &&
        (r.database.empty() || r.database == scope.database))
      out->push_back(r);
  return true;
}

bool choose(void* user, ClbSubstScope* scope) {
  auto* server = static_cast<Server*>(user);
  ++server->questions;
  if (server->answers.empty()) return false;
  *scope = server->answers.front();
  server->answers.erase(server->answers.begin());
  return true;
}

std::string expand(Server& server, std::string text, ClbSubstScope* scope = nullptr) {
  ClbSubstScope own;
  ClbSubstServices services;
  services.list = listVariables;
  services.chooseScope = choose;
  services.user = &server;
  clbExpandText(text, "App", "Db", "srv", scope ? scope : &own, services, nullptr);
  return text;
}

TEST(CalcSubstVars, ScopesAndLeftovers) {
  Server server;
  server.records = {{"srv", "", "", "V", "server"},
                    {"srv", "App", "", "V", "app"},
                    {"srv", "App", "Db", "V", "db"},
                    {"srv", "App", "", "W", "appW"},
                    {"srv", "", "", "S", "serverS"},
                    {"other", "", "", "O", "otherO"}};
  EXPECT_EQ("db appW serverS", expand(server, "&V &W &S"));
  ASSERT_EQ(3u, server.listed.size());
  EXPECT_EQ("Db", server.listed[0].database);
  EXPECT_EQ("", server.listed[1].database);
  EXPECT_EQ("App", server.listed[1].application);
  EXPECT_EQ("", server.listed[2].application);
  EXPECT_EQ(0, server.questions);
  // The scope is left with its server only.
  ClbSubstScope scope;
  expand(server, "&V", &scope);
  EXPECT_EQ("srv", scope.server);
  EXPECT_EQ("", scope.application);
  EXPECT_EQ("", scope.database);

  // A leftover asks; No leaves it; a chosen scope of another server expands it.
  server.questions = 0;
  EXPECT_EQ("&O", expand(server, "&O"));
  EXPECT_EQ(1, server.questions);
  server.questions = 0;
  server.answers = {{"other", "", ""}};
  server.listed.clear();
  EXPECT_EQ("otherO", expand(server, "&O"));
  EXPECT_EQ(1, server.questions);
  EXPECT_EQ("other", server.listed.back().server);
  // Leftovers in quotes or comments ask nothing.
  server.questions = 0;
  EXPECT_EQ("\"&O\" /* &O */", expand(server, "\"&O\" /* &O */"));
  EXPECT_EQ(0, server.questions);
  // No ampersand: nothing is listed.
  server.listed.clear();
  EXPECT_EQ("x", expand(server, "x"));
  EXPECT_TRUE(server.listed.empty());
  // A failing or empty listing leaves the text.
  server.fails = true;
  EXPECT_EQ("&V", expand(server, "&V"));
  Server empty;
  EXPECT_EQ("&V", expand(empty, "&V"));
}

TEST(CalcSubstVars, MutualReferencesEndAcrossPasses) {
  Server server;
  server.records = {{"srv", "App", "Db", "A", "&B&B"}, {"srv", "App", "", "B", "&A&A"}, {"srv", "", "", "A", "&A&B"}};
  // The user keeps choosing the database scope: the bound ends it.
  for (int i = 0; i < 100; ++i) server.answers.push_back({"srv", "App", "Db"});
  std::string out = expand(server, "&A");
  EXPECT_LE(out.size(), CLB_MAX_REPLACEMENTS * 4 + 2);
  EXPECT_LE(server.questions, 101);
}

}  // namespace
