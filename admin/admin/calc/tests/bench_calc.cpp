// Parses generated scripts of 1 MB and 10 MB; prints MB/s of the whole check and of the scanner alone.
#include <chrono>
#include <cstdio>
#include <string>

#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_scan.h"

namespace {

// The size is tested only before a block is added, so the text ends with a whole block and
// slightly exceeds the requested bytes. The counter in the names keeps the blocks from being
// identical.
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

// Drives the lexer without parser or editor state. Any result of zero or below ends the loop, so
// the printed token count shows how far the scan came.
size_t scanOnly(const std::string& text) {
  ClbLexer lex;
  clbLexReset(lex);
  clbLexSetInput(lex, text.data(), text.size());
  ClbTokenValue v;
  size_t tokens = 0;
  while (clbLex(lex, &v) > 0) ++tokens;
  return tokens;
}

}  // namespace

int main() {
  for (size_t megabytes : {1u, 10u}) {
    std::string text = generate(megabytes << 20);
    // Uses the real length, since the generated text overshoots the round figure.
    double mb = text.size() / 1048576.0;
    const int rounds = megabytes == 1 ? 10 : 3;
    auto t0 = std::chrono::steady_clock::now();
    size_t tokens = 0;
    for (int r = 0; r < rounds; ++r) tokens = scanOnly(text);
    double scan = seconds(std::chrono::steady_clock::now() - t0) / rounds;
    // A zeroed state holds no outline, so the timing covers a check without one.
    ClbEditorState state{};
    int result = 0;
    t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      // Keeps errors from piling up over the rounds; its cost is part of the measured time.
      clbClearErrors(&state);
      result |= clbCheckScript(&state, text.data(), text.size());
    }
    double parse = seconds(std::chrono::steady_clock::now() - t0) / rounds;
    // result gathers the failures of every round, while the error list holds only what the last
    // round reported.
    bool clean = result == 0 && state.errorHead == nullptr;
    clbClearErrors(&state);
    printf("calc script %5.1f MB, %zu tokens: parse %7.1f MB/s, scanner alone %7.1f MB/s, parse/scan time %.2f%s\n",
           mb, tokens, mb / parse, mb / scan, parse / scan, clean ? "" : "  (check reported errors)");
  }
  return 0;
}
