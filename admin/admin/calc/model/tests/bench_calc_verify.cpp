// Expands 1 MB with 10,000 references over 1,000 variables; tokenizes, wraps and joins 10 MB
// against an outline of 10^5 members (looked up through the outline's name index and by the
// tree walk the editor uses). Prints seconds and MB/s.
#include <chrono>
#include <cstdio>
#include <string>

#include "calc_test_outline.h"
#include "clb_substvars.h"
#include "clb_verifytokens.h"
#include "out_lookup.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

const OutlineNameIndex* g_index = nullptr;
OutlineMember* g_root = nullptr;
int indexedMember(const char* name, const ClbEditorState*) {
  OutlineMemberInfo info{};
  return outQueryMemberIndexed(g_root, g_index, name, 0, 1, 2, &info) == 0;
}
int walkedMember(const char* name, const ClbEditorState*) {
  OutlineMemberInfo info{};
  return outQueryMemberInTree(g_root, name, 0, 1, 2, &info) == 0;
}

void expansion() {
  std::vector<ClbSubstRecord> vars;
  for (int i = 0; i < 1000; ++i) vars.push_back({"srv", "", "", "Var" + std::to_string(i), "Value" + std::to_string(i)});
  std::string text;
  for (int i = 0; text.size() < 1000000; ++i) {
    text += i < 10000 ? "x = &Var" + std::to_string(i % 1000) + " + " : "";
    text += "Sales * 1.05; /* filler text of the script */\n";
  }
  auto start = std::chrono::steady_clock::now();
  size_t budget = CLB_MAX_REPLACEMENTS;
  ClbExpansionMap map;
  size_t made = clbExpandPass(text, vars, &map, &budget);
  double s = seconds(std::chrono::steady_clock::now() - start);
  printf("expand 1 MB, %zu references over 1,000 variables: %.3f s (goal under 0.2 s)\n", made, s);
}

void tokenizing(int (*test)(const char*, const ClbEditorState*), const char* how, size_t bytes) {
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i)
    text += "M" + std::to_string(i % 100000) + " = Sales->Actual * 1.05 + @SUM(Jan, Feb); /* c */ \"Q\"\n";
  auto start = std::chrono::steady_clock::now();
  ClbTokenArena* arena = nullptr;
  clbMakeTokenArena(nullptr, &arena);
  ClbToken* list = nullptr;
  char* joined = nullptr;
  int status = clbTokenize(arena, text.c_str(), 0, &list);
  if (!status) status = clbWrapMembers(arena, nullptr, test, &list);
  if (!status) status = clbJoinTokens(arena, list, &joined);
  double s = seconds(std::chrono::steady_clock::now() - start);
  printf("tokenize, wrap and join %.0f MB (%s): status %d, %.3f s, %.1f MB/s (goal 50 MB/s)\n", bytes / 1e6, how,
         status, s, bytes / 1e6 / s);
  clbFreeTokenArena(arena);
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  expansion();
  CalcOutline outline(calcGeneratedOutline(100000));
  g_root = outline.root;
  g_index = outBuildNameIndex(outline.root, 2);
  tokenizing(indexedMember, "name index", 10000000);
  tokenizing(walkedMember, "tree walk", 20000);
  outFreeNameIndex(const_cast<OutlineNameIndex*>(g_index));
  return 0;
}
