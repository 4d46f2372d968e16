// Parses generated scripts of 1 MB and 10 MB; prints MB/s of the whole check and of the scanner alone.
// Then checks a 1 MB script of member references against outlines of 10^4 and 10^5 members,
// and scripts of 1 MB and 10 MB dense in function calls (lists of up to 10,000 members).
// --quick: scripts of 64 KB, one round each, outlines of 10^4 members.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench_quick.h"
#include <string>

#include "calc_test_outline.h"
#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_scan.h"

namespace {

std::string generate(size_t bytes) {
  std::string s = "/* generated calculation script */\nVAR total = 0, rate;\nARRAY q[Year] = {1, 2, #MISSING};\n";
  for (unsigned i = 0; s.size() < bytes; ++i) {
    std::string n = std::to_string(i);
    s += "FIX (@CHILDREN(\"Market " + n + "\"), Jan:Dec, Actual OR Budget)\n";
    s += "  \"\x94\x84\x8f\xe3" + n + "\" = Sales->Actual * 1.05 + @SUM(Jan, Feb, Mar) / 3;  // uplift\n";
    s += "  Margin" + n + " (IF (Sales > 0 AND Cost <> #MISSING) Margin" + n +
         " = (Sales - Cost) % Sales; ELSEIF (Sales == 0) Margin = 0; ELSE Margin = -1; ENDIF)\n";
    s += "  CALC DIM (Measures, Product);\nENDFIX\nDATACOPY Actual->Jan TO Budget->Jan;\n";
  }
  return s;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The scanner alone; with a tree it keeps the token texts as a parse does, giving the
// memory back now and then as a parse does after each statement.
size_t scanOnly(const std::string& text, ClbTree* tree = nullptr) {
  ClbLexer lex;
  clbLexReset(lex);
  clbLexSetInput(lex, text.data(), text.size());
  lex.tree = tree;
  ClbTree::Mark start{};
  if (tree) start = tree->mark();
  ClbTokenValue v;
  size_t tokens = 0;
  while (clbLex(lex, &v) > 0)
    if (++tokens % 64 == 0 && tree) tree->reset(start);
  return tokens;
}

void noCheck(ClbEditorState*, ClbCheck*, ClbNode*) {}

// Seconds of one call of fn.
template <typename Fn>
double timed(Fn fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return seconds(std::chrono::steady_clock::now() - t0);
}

// Member references, cross-dimensional chains, FIX, SET and calls, naming members spread over
// the whole generated outline.
std::string generateChecked(size_t bytes, size_t members) {
  std::string s = "SET UPDATECALC OFF;\nSET CACHE HIGH;\nVAR total = 0;\n";
  for (size_t i = 0; s.size() < bytes; ++i) {
    std::string a = "M" + std::to_string((i * 7919) % members), b = "M" + std::to_string((i * 104729 + 13) % members);
    s += "FIX (" + a + ", @CHILDREN(G" + std::to_string(i % (members / 49)) + "), Jan:Mar)\n";
    s += "  Sales (Sales = " + a + "->Actual->Jan + @SUM(" + b + "->Budget, Feb) * 1.05;\n";
    s += "    Cost = @ROUND(" + b + "->Sales->Actual, 2) - " + a + "; total = total + Sales;)\n";
    s += "  SET MSG SUMMARY;\nENDFIX\nDATACOPY Actual->" + a + " TO Budget->" + a + ";\n";
  }
  return s;
}

// A script's size in quick mode, where a size of 1 MB or more stands for 64 KB.
size_t calcBenchBytes(size_t megabytes) { return qorBenchQuick() ? 64u << 10 : megabytes << 20; }

void benchChecked() {
  for (size_t members : {10000u, 100000u}) {
    if (qorBenchQuick() && members > 10000u) break;
    CalcOutline outline(calcGeneratedOutline(members));
    std::string text = generateChecked(calcBenchBytes(1), members);
    double mb = text.size() / 1048576.0;
    ClbEditorState state{};
    state.outlineRoot = outline.root;
    const int rounds = qorBenchSize(5, 1);
    int result = 0;
    size_t findings = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      clbClearErrors(&state);
      result |= clbCheckScript(&state, text.data(), text.size());
    }
    double check = seconds(std::chrono::steady_clock::now() - t0) / rounds;
    for (ClbErrorEntry* e = state.errorHead; e; e = e->next) ++findings;
    unsigned first = state.errorHead ? state.errorHead->messageId : 0;
    clbClearErrors(&state);
    printf("checked script %4.1f MB against %6zu members: %6.3f s, %7.1f MB/s, %zu findings (first %u)%s\n", mb,
           members, check, mb / check, findings, first, result ? "  (parse abandoned)" : "");
  }
}

// Calls of many functions with short argument lists, and now and then a list of up to
// 10,000 members, all of one dimension of the generated outline.
std::string generateCalls(size_t bytes, size_t members) {
  std::string s = "VAR total = 0;\n";
  for (size_t i = 0; s.size() < bytes; ++i) {
    std::string a = "M" + std::to_string((i * 7919) % members), b = "M" + std::to_string((i * 104729 + 13) % members);
    s += "Sales = @SUMRANGE(Sales, Jan:Mar) + @AVG(skipnone, " + a + ", " + b + ") + @ROUND(" + a + ", 2)";
    s += " + @PRIOR(Sales, 1, Jan:Mar) + @ANCESTVAL(Product, 2, " + a + ") + @ISMBR(" + a + ", " + b + ");\n";
    s += "Cost = @MDALLOCATE(Sales, 1, @CHILDREN(G" + std::to_string(i % (members / 49)) + "), Sales, , share)";
    s += " + @MAX(" + a + ", " + b + ", Jan) + @ISANCEST(" + b + ");\n";
    if (i % 40 == 0) {
      const size_t items = 1 + (i * 2654435761u) % 10000;
      s += "Sales (IF (@ISMBR(";
      for (size_t k = 0; k < items; ++k) s += (k ? ", M" : "M") + std::to_string((i + k * 13) % members);
      s += ")) total = total + 1; ENDIF)\n";
    }
  }
  return s;
}

void benchCalls() {
  const size_t members = qorBenchSize<size_t>(100000, 10000);
  CalcOutline outline(calcGeneratedOutline(members));
  for (size_t megabytes : {1u, 10u}) {
    if (qorBenchQuick() && megabytes > 1u) break;
    std::string text = generateCalls(calcBenchBytes(megabytes), members);
    double mb = text.size() / 1048576.0;
    ClbEditorState state{};
    state.outlineRoot = outline.root;
    const int rounds = qorBenchQuick() ? 1 : megabytes == 1 ? 5 : 2;
    int result = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      clbClearErrors(&state);
      result |= clbCheckScript(&state, text.data(), text.size());
    }
    double check = seconds(std::chrono::steady_clock::now() - t0) / rounds;
    size_t findings = 0;
    for (ClbErrorEntry* e = state.errorHead; e; e = e->next) ++findings;
    unsigned first = state.errorHead ? state.errorHead->messageId : 0;
    clbClearErrors(&state);
    printf("function calls %5.1f MB against %6zu members: %6.3f s, %7.1f MB/s, %zu findings (first %u)%s\n", mb,
           members, check, mb / check, findings, first, result ? "  (parse abandoned)" : "");
  }
}

}  // namespace

// "bench_calc parse" measures only the parse of the generated scripts (for profiling).
int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const bool parseOnly = argc > 1 && std::string(argv[1]) == "parse";
  // Each figure is the best of its rounds, and the rounds take turns, so a machine shared with
  // other work slows all four alike; the split shows where a parse spends its time: the
  // scanner, the scanner keeping the texts, the parser building its tree with no node checks,
  // and the whole parse with the checker.
  for (size_t megabytes : {1u, 10u}) {
    if (quick && megabytes > 1u) break;
    std::string text = generate(calcBenchBytes(megabytes));
    double mb = text.size() / 1048576.0;
    const int rounds = quick ? 2 : megabytes == 1 ? 10 : 5;
    size_t tokens = 0;
    double scan = 1e30, scanKeep = 1e30, tree = 1e30, parse = 1e30;
    ClbEditorState state{};
    int result = 0;
    for (int r = 0; r < rounds; ++r) {
      scan = std::min(scan, timed([&] { tokens = scanOnly(text); }));
      scanKeep = std::min(scanKeep, timed([&] {
        ClbTree keep;
        scanOnly(text, &keep);
      }));
      state.checkNode = noCheck;
      tree = std::min(tree, timed([&] {
        clbClearErrors(&state);
        result |= clbCheckScript(&state, text.data(), text.size());
      }));
      state.checkNode = nullptr;
      parse = std::min(parse, timed([&] {
        clbClearErrors(&state);
        result |= clbCheckScript(&state, text.data(), text.size());
      }));
    }
    bool clean = result == 0 && state.errorHead == nullptr;
    clbClearErrors(&state);
    printf("calc script %5.1f MB, %zu tokens: parse %7.1f MB/s, scanner alone %7.1f MB/s, parse/scan time %.2f%s\n",
           mb, tokens, mb / parse, mb / scan, parse / scan, clean ? "" : "  (check reported errors)");
    printf("  split: scan %.1f ms, scan keeping texts %.1f ms, parse without node checks %.1f ms, whole parse %.1f ms\n",
           scan * 1e3, scanKeep * 1e3, tree * 1e3, parse * 1e3);
    // A script the parse refuses measures nothing.
    if (!clean) return 1;
  }
  if (parseOnly) return 0;
  benchChecked();
  benchCalls();
  return 0;
}
