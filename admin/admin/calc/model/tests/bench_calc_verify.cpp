// Expands 1 MB with 10,000 references over 1,000 variables; tokenizes, wraps and joins 10 MB
// against an outline of 10^5 members (looked up through the outline's name index and by the
// tree walk); wraps a 64 KB formula as one verification does, name index built included.
// Prints seconds and MB/s. --quick: 10^5 bytes against 10^4 members.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_quick.h"
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "calc_test_outline.h"
#include "clb_substvars.h"
#include "clb_verifytokens.h"
#include "out_lookup.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

ClbOutlineMembers g_members{};
ClbOutlineMembers g_walked{};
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

// Seconds for one tokenize, wrap and join of text; negative when a step failed.
double verifyOnce(const std::string& text, void* members, bool buildIndex) {
  auto start = std::chrono::steady_clock::now();
  ClbOutlineMembers own = *static_cast<ClbOutlineMembers*>(members);
  if (buildIndex) own.index = outBuildNameIndex(own.root, own.aliasTableCount);
  ClbTokenArena* arena = nullptr;
  clbMakeTokenArena(nullptr, &arena);
  ClbToken* list = nullptr;
  char* joined = nullptr;
  int status = clbTokenize(arena, text.c_str(), 0, &list);
  if (!status) status = clbWrapMembers(arena, &own, clbIsIndexedMember, &list);
  if (!status) status = clbJoinTokens(arena, list, &joined);
  clbFreeTokenArena(arena);
  if (buildIndex) outFreeNameIndex(const_cast<OutlineNameIndex*>(own.index));
  double s = seconds(std::chrono::steady_clock::now() - start);
  return status ? -1.0 : s;
}

// A heap for the arena over one block taken and touched up front: a run over it measures the
// tokenizer's own work without the operating system's cost of handing out fresh pages.
struct TouchedPool {
  char* base = nullptr;
  size_t size = 0, used = 0;
} g_pool;
void* poolAlloc(size_t n) {
  n = (n + 15) & ~static_cast<size_t>(15);
  if (n > g_pool.size - g_pool.used) return nullptr;
  void* p = g_pool.base + g_pool.used;
  g_pool.used += n;
  return p;
}
void poolFree(void*) {}

// malloc and free, counting the bytes the arena takes.
size_t g_taken = 0;
void* countingAlloc(size_t n) {
  g_taken += n;
  return malloc(n);
}

// Seconds a plain memset takes to write bytes of fresh pages: what the operating system charges
// for handing out that much memory, whoever writes it.
double freshPages(size_t bytes) {
  char* block = static_cast<char*>(malloc(bytes));
  if (!block) return -1.0;
  auto start = std::chrono::steady_clock::now();
  memset(block, 1, bytes);
  double s = seconds(std::chrono::steady_clock::now() - start);
  // Read back, so the writes cannot be left out.
  unsigned sum = 0;
  for (size_t i = 0; i < bytes; i += 4096) sum += static_cast<unsigned char>(block[i]);
  free(block);
  return sum ? s : -1.0;
}

struct Timing {
  int status;
  double tokenize, wrap, join;
  double total() const { return tokenize + wrap + join; }
};

Timing tokenizeWrapJoin(const std::string& text, void* members, bool pooled) {
  auto start = std::chrono::steady_clock::now();
  ClbTokenArena* arena = nullptr;
  g_taken = 0;
  clbMakeTokenArena(nullptr, &arena, pooled ? poolAlloc : countingAlloc, pooled ? poolFree : free);
  ClbToken* list = nullptr;
  char* joined = nullptr;
  int status = arena ? clbTokenize(arena, text.c_str(), 0, &list) : CLB_TS_NOMEMORY;
  auto tokenized = std::chrono::steady_clock::now();
  if (!status) status = clbWrapMembers(arena, members, clbIsIndexedMember, &list);
  auto wrapped = std::chrono::steady_clock::now();
  if (!status) status = clbJoinTokens(arena, list, &joined);
  if (!status && strlen(joined) < text.size()) status = -1;
  auto end = std::chrono::steady_clock::now();
  clbFreeTokenArena(arena);
  return {status, seconds(tokenized - start), seconds(wrapped - tokenized), seconds(end - wrapped)};
}

std::string scriptOf(size_t bytes) {
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i)
    text += "M" + std::to_string(i % 100000) + " = Sales->Actual * 1.05 + @SUM(Jan, Feb); /* c */ \"Q\"\n";
  return text;
}

void report(const char* what, size_t bytes, const Timing& t) {
  printf("tokenize, wrap and join %.2f MB (%s): status %d, %.3f s, %.1f MB/s (goal 50 MB/s); tokenize %.3f s, wrap "
         "%.3f s, join %.3f s\n",
         bytes / 1e6, what, t.status, t.total(), bytes / 1e6 / t.total(), t.tokenize, t.wrap, t.join);
  if (t.status) exit(1);
}

void tokenizing(void* members, const char* how, size_t bytes) {
  std::string text = scriptOf(bytes);
  report(how, bytes, tokenizeWrapJoin(text, members, false));
}

// Pages the process was handed since it started (0 where the system does not say).
size_t pagesFaulted() {
#ifndef _WIN32
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) return static_cast<size_t>(usage.ru_minflt);
#endif
  return 0;
}

// The run over fresh memory, then a memset over as many fresh pages as that run touched (as
// many as it took from the heap where the system does not count them): the bound this machine
// sets on the run, whatever the tokenizer does.
void tokenizingFresh(void* members, size_t bytes) {
  std::string text = scriptOf(bytes);
  const size_t before = pagesFaulted();
  Timing t = tokenizeWrapJoin(text, members, false);
  const size_t faulted = pagesFaulted() - before;
  report("name index", bytes, t);
  const size_t fresh = faulted ? faulted * 4096 : g_taken;
  double pages = freshPages(fresh);
  if (pages <= 0) {
    printf("fresh pages could not be measured\n");
    exit(1);
  }
  printf("  fresh pages: the run took %.1f MB from the heap and touched %.1f MB of fresh pages; a memset over as "
         "many fresh pages takes %.3f s (%.1f ms per MB), which alone holds a run over fresh memory to %.1f MB/s\n",
         g_taken / 1e6, fresh / 1e6, pages, pages * 1e3 / (fresh / 1e6), bytes / 1e6 / pages);
}

// The same text over memory the arena used before: a first run touches the pool, the second is
// measured.
void tokenizingTouched(void* members, size_t bytes) {
  std::string text = scriptOf(bytes);
  g_pool.size = bytes * 40 + (64u << 20);
  g_pool.base = static_cast<char*>(malloc(g_pool.size));
  if (!g_pool.base) {
    printf("no memory for the touched pool\n");
    exit(1);
  }
  Timing first = tokenizeWrapJoin(text, members, true);
  if (first.status) report("touched pool, first run", bytes, first);
  g_pool.used = 0;
  report("name index, memory touched before", bytes, tokenizeWrapJoin(text, members, true));
  free(g_pool.base);
  g_pool = TouchedPool{};
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  setvbuf(stdout, nullptr, _IONBF, 0);
  expansion();
  CalcOutline outline(calcGeneratedOutline(quick ? 10000 : 100000));
  g_members = ClbOutlineMembers{outline.root, outBuildNameIndex(outline.root, 2), 0, 2};
  g_walked = ClbOutlineMembers{outline.root, nullptr, 0, 2};
  if (!g_members.index) {
    printf("the name index could not be built\n");
    return 1;
  }
  const size_t bytes = quick ? 100000 : 10000000;
  tokenizingFresh(&g_members, bytes);
  tokenizingTouched(&g_members, bytes);
  tokenizing(&g_walked, "tree walk", quick ? 2000 : 20000);
  // What the editor does for one verification: the index built, then the text wrapped.
  std::string formula;
  for (size_t i = 0; formula.size() < 64 * 1024; ++i)
    formula += "M" + std::to_string((i * 7919) % 100000) + " * 1.05 + Nowhere" + std::to_string(i) + " +\n";
  formula += "1;";
  double s = verifyOnce(formula, &g_walked, true);
  if (s < 0) {
    printf("the 64 KB formula could not be wrapped\n");
    return 1;
  }
  printf("verify a 64 KB formula over %s members, index built per verification: %.3f s (goal under 0.1 s)\n",
         quick ? "10^4" : "10^5", s);
  outFreeNameIndex(const_cast<OutlineNameIndex*>(g_members.index));
  return 0;
}
