// The report evaluator over a read outline (see qor_report_eval.h for the subset).
#include "qor_report_eval.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "gc_chars.h"
#include "otl_query.h"
#include "qor_member_walk.h"
#include "qor_messages.h"

namespace {

// Longest quoted text or command name, in bytes. Plain words share the limit unless a writer is
// attached, and error messages show just the first 40 bytes of a text that breaks it.
const size_t kMaxToken = 1024;

enum TokKind { T_END, T_QUOTED, T_COMMAND, T_WORD, T_LPAREN, T_RPAREN, T_LBRACE, T_RBRACE, T_COMMA, T_BANG };

// begin and end point into the caller's script, so the script must outlive the token. For quoted
// text they take in both quotes, while text holds what lies between them.
struct Token {
  TokKind kind = T_END;
  std::string text;  // quoted: without quotes; command: without "<"
  int line = 1;
  const char *begin = nullptr, *end = nullptr;  // the token's bytes in the script
};

// Thrown by Lexer::fail from any depth of the parse and turned into a false return by
// qorRunReport, so the parsing methods need no error results of their own.
struct Failure {
  QorReportError error;
};

bool same(const std::string &a, const char *b) { return gcCompareText(a.c_str(), b, true) == 0; }

class Lexer {
 public:
  Lexer(const char *text, size_t size, bool writer) : p_(text), end_(text + size), writer_(writer) {}

  // Spaces and comments are skipped before begin is noted, so a token's span starts at its own
  // first byte.
  Token next() {
    skip();
    const char *begin = p_;
    Token t = token();
    t.begin = begin;
    t.end = p_;
    return t;
  }

  // True when the token after the one just read is "(" (the lexer stays where it is).
  bool nextIsParen() {
    // skip() moves both the position and the line count. Both are put back, otherwise the
    // following next() would start past skipped newlines or count them twice.
    const char *p = p_;
    int line = line_;
    skip();
    bool paren = p_ < end_ && *p_ == '(';
    p_ = p;
    line_ = line;
    return paren;
  }

  [[noreturn]] static void fail(int line, const std::string &token, const std::string &reason) {
    Failure f;
    f.error.line = line;
    f.error.token = token;
    f.error.reason = reason;
    throw f;
  }

 private:
  Token token() {
    Token t;
    t.line = line_;
    // At the end of the text the default token, T_END, is returned without moving, so repeated
    // calls keep giving T_END.
    if (p_ >= end_) return t;
    char c = *p_;
    auto single = [&](TokKind k) {
      t.kind = k;
      t.text = std::string(1, c);
      ++p_;
      return t;
    };
    switch (c) {
      case '(': return single(T_LPAREN);
      case ')': return single(T_RPAREN);
      case '{': return single(T_LBRACE);
      case '}': return single(T_RBRACE);
      case ',': return single(T_COMMA);
      default: break;
    }
    // "!" ends a report, but "!=" has to stay whole as a comparison and falls through to the word
    // branch. The test applies at the start of a token; inside a word "!" is an ordinary
    // character.
    if (c == '!' && !(p_ + 1 < end_ && p_[1] == '=')) return single(T_BANG);
    // A quoted text has no escapes and may not cross a line end. This keeps the line count right,
    // since newlines are counted in skip() alone.
    if (c == '"') {
      const char *start = ++p_;
      while (p_ < end_ && *p_ != '"' && *p_ != '\n' && *p_ != '\r' && *p_ != 0) ++p_;
      if (p_ >= end_ || *p_ != '"') fail(line_, std::string(start - 1, p_), qor::messageFor(qor::Msg::RepNoClosingQuote, {}));
      t.kind = T_QUOTED;
      t.text.assign(start, p_);
      ++p_;
      if (t.text.size() > kMaxToken) fail(t.line, t.text.substr(0, 40), qor::messageFor(qor::Msg::RepNameTooLong, {}));
      return t;
    }
    // "<" starts a command when a letter follows, so "<DESC(" gives the command DESC and then "(".
    // "<", "<=" and "<>" become words and can serve as comparisons.
    if (c == '<' && p_ + 1 < end_ && isAlpha(p_[1])) {
      const char *start = ++p_;
      while (p_ < end_ && isAlpha(*p_)) ++p_;
      t.kind = T_COMMAND;
      t.text.assign(start, p_);
      if (t.text.size() > kMaxToken) fail(t.line, t.text.substr(0, 40), qor::messageFor(qor::Msg::RepCommandTooLong, {}));
      if (writer_ && p_ < end_ && *p_ == '>') ++p_;  // the writer's own spelling, "<MEMBERS>"
      return t;
    }
    const char *start = p_;
    while (p_ < end_ && !isBreak(*p_)) {
      // A "<" inside a word ends it, so "ASC<ROW" splits into a word and a command. At the start
      // of a word it is kept, which lets "<=" through.
      if (*p_ == '<' && p_ != start) break;
      // The character rule looks at the next byte too: never past the end of the text.
      int n = p_ + 1 < end_ ? gcCharLen(p_) : 1;
      // Steps over a whole multi-byte character so that a later byte of it is not taken for a
      // break. A length below one or past the end counts as one byte, which keeps the loop moving
      // and inside the text.
      p_ += (n < 1 || p_ + n > end_) ? 1 : n;
    }
    if (p_ == start) ++p_;  // a lone character that breaks words, such as a NUL
    t.kind = T_WORD;
    t.text.assign(start, p_);
    // The writer skips words, however long (the script's size bounds them).
    if (!writer_ && t.text.size() > kMaxToken) fail(t.line, t.text.substr(0, 40), qor::messageFor(qor::Msg::RepWordTooLong, {}));
    return t;
  }

  static bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool isBreak(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')' || c == '{' || c == '}' ||
           c == ',' || c == '"' || c == 0;
  }
  // The comment branch stops in front of the newline and leaves it to the first branch to count.
  // "//" is recognised between tokens, not in the middle of a word.
  void skip() {
    while (p_ < end_) {
      if (*p_ == '\n') {
        ++line_;
        ++p_;
      } else if (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\f') {
        ++p_;
      } else if (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/') {
        while (p_ < end_ && *p_ != '\n') ++p_;
      } else {
        break;
      }
    }
  }

  const char *p_;
  const char *end_;
  bool writer_;
  int line_ = 1;
};

// A selection: outline positions in outline order, and dynamic-time-series texts.
struct Set {
  // The order matters: union and intersection merge two sorted lists, and NOT finds the gaps in
  // one pass.
  std::vector<uint32_t> positions;  // sorted, unique
  std::vector<std::string> texts;
};

// The number must take up the whole text: "1.5" passes, "1.5x" and an empty text do not.
bool parseNumber(const std::string &text, double &value) {
  if (text.empty()) return false;
  char *end = nullptr;
  value = strtod(text.c_str(), &end);
  return end && *end == 0;
}

// A recursive-descent parser with one token of look-ahead in tok_. Each item either changes the
// settings of the current report or adds lines per dimension to lines_; "!" makes flush() print
// every combination of them and start a new report. Without a writer, unknown input is an error;
// with one, it is printed as text or recorded as ignored.
class Evaluator {
 public:
  // The outline is held by reference and must outlive the evaluator. Both pointers may be null:
  // without cells every value prints as "#Missing", and without a writer the strict rules apply.
  Evaluator(const OtlOutline &o, const QorReportCells *cells, QorReportWriter *writer)
      : o_(o), w_(o), cells_(cells), writer_(writer) {
    resetReport();
  }

  void run(const char *text, size_t size) {
    Lexer lex(text, size, writer_ != nullptr);
    lex_ = &lex;
    advance();
    // True while items have been read that no "!" has ended yet. An empty script therefore
    // succeeds with no output, while a trailing item without its "!" fails below.
    bool pending = false;
    while (tok_.kind != T_END) {
      if (tok_.kind == T_BANG) {
        flush();
        pending = false;
        advance();
        continue;
      }
      item();
      pending = true;
    }
    if (pending) Lexer::fail(tok_.line, "", qor::messageFor(qor::Msg::RepNoEnd, {}));
  }

  std::string output;

 private:
  // The two lists run in parallel: names[i] is what is printed and members[i] is what the cell
  // lookup uses, so both must grow together.
  struct DimLines {
    uint32_t dimension;
    std::vector<std::string> names;
    std::vector<std::string> members;  // the names as stored ("" for a time-series text)
  };

  // Settings last for one report. The output and the work count are left alone, so their limits
  // hold for the script as a whole.
  void resetReport() {
    rows_.clear();
    pageCols_.clear();
    lines_.clear();
    aliases_ = false;
    table_ = 0;
    supShare_ = false;
  }

  // consumed_ takes the end of the token being left, not of the look-ahead, so that ignore() can
  // end its span at the last token really taken.
  void advance() {
    consumed_ = tok_.end;
    tok_ = lex_->next();
  }
  [[noreturn]] void error(const std::string &reason) { Lexer::fail(tok_.line, tok_.text, reason); }
  void expect(TokKind kind, const char *what) {
    if (tok_.kind != kind) error(qor::messageFor(qor::Msg::SetExpected, {qor::wordFor(what)}));
    advance();
  }
  std::string quoted() {
    if (tok_.kind != T_QUOTED) error(qor::messageFor(qor::Msg::RepExpectedQuoted, {}));
    std::string s = tok_.text;
    advance();
    return s;
  }
  uint32_t number() {
    char *end = nullptr;
    unsigned long v = tok_.kind == T_WORD ? strtoul(tok_.text.c_str(), &end, 10) : 0;
    // strtoul accepts a minus sign and wraps the value, hence the separate test for "-". A value
    // too large for it comes back as the largest unsigned long, which the upper bound refuses.
    if (tok_.kind != T_WORD || !end || *end || tok_.text[0] == '-' || v > 1000000) error(qor::messageFor(qor::Msg::RepExpectedNumber, {}));
    advance();
    return (uint32_t)v;
  }
  // Called with the size of a walk before the walk starts, so one that would exceed the budget is
  // not begun.
  void spend(uint64_t visits) {
    work_ += visits;
    if (work_ > kQorReportMaxWork) error(qor::messageFor(qor::Msg::RepTooMuchWork, {}));
  }
  // Bounds the recursion of nested brackets and runs of NOT. Callers lower depth_ themselves on
  // the way out; after an error it stays raised, which is harmless because the error ends the run.
  void enter() {
    if (++depth_ > kQorReportMaxDepth) error(qor::messageFor(qor::Msg::RepNestedTooDeeply, {}));
  }

  // The line is passed in because the name's token has already been left by the time the lookup
  // fails.
  uint32_t dimension(const std::string &name, int line) {
    const OutlineMember *d = o_.findDimension(name.c_str());
    if (!d) Lexer::fail(line, name, qor::messageFor(qor::Msg::RepNoDimension, {}));
    return (uint32_t)o_.positionOf(d);
  }

  // Handles one command, format block or selection. The order of the tests matters: settings come
  // first, then the writer's additions, and what is left must be a selection.
  void item() {
    if (tok_.kind == T_LBRACE) return formats();
    if (tok_.kind == T_COMMAND) {
      std::string c = tok_.text;
      int line = tok_.line;
      // Accepted so that scripts using them run; they change nothing here.
      if (same(c, "PREVIEW") || same(c, "SETUP") || same(c, "ACCON") || same(c, "SYM") || same(c, "QUOTE") ||
          same(c, "END"))
        return advance();
      if (same(c, "OUTALT")) {
        aliases_ = true;
        return advance();
      }
      if (same(c, "OUTALTRESET")) {
        aliases_ = false;
        table_ = 0;
        return advance();
      }
      if (same(c, "SUPSHARE") || same(c, "SUPSHAREOFF")) {
        supShare_ = same(c, "SUPSHARE");
        return advance();
      }
      if (same(c, "OUTALTSELECT")) {
        advance();
        int l = tok_.line;
        std::string t = quoted();
        // Chooses the table but does not switch aliases on; that takes OUTALT or OUTALTNAMES.
        table_ = o_.aliasTable(t.c_str());
        if (table_ < 0 || t.empty()) Lexer::fail(l, t, qor::messageFor(qor::Msg::RepNoAliasTable, {}));
        return;
      }
      // PAGE and COLUMN share one list, which flush() uses to leave those dimensions out of the
      // printed columns. ROW dimensions are kept apart because they set the column order.
      if (same(c, "PAGE") || same(c, "COLUMN") || same(c, "ROW")) return layout(same(c, "ROW"));
      if (same(c, "ORDERBY")) return orderBy();
      if (same(c, "RESTRICT")) {
        advance();
        expect(T_LPAREN, "\"(\"");
        restriction();
        expect(T_RPAREN, "\")\"");
        depth_ = 0;
        return;
      }
      // Like ORDERBY and RESTRICT, this is checked for form and for a known dimension, and leaves
      // the collected lines as they are.
      if (same(c, "TOP") || same(c, "BOTTOM")) {
        advance();
        expect(T_LPAREN, "\"(\"");
        int l = tok_.line;
        dimension(quoted(), l);
        expect(T_COMMA, "\",\"");
        number();
        expect(T_COMMA, "\",\"");
        column();
        expect(T_RPAREN, "\")\"");
        return;
      }
      if (same(c, "Link")) {
        advance();
        expect(T_LPAREN, "\"(\"");
        depth_ = 0;
        Set s = expr();
        expect(T_RPAREN, "\")\"");
        return add(s);
      }
      (void)line;
      if (writer_ && same(c, "MEMBERS")) {
        advance();
        // Written to the output at once, so these lines come before the rows of the report they
        // stand in, which are printed at its "!".
        for (const std::string &m : writer_->members) print(m);
        return;
      }
      // Selection commands go on to selector() even with a writer, so mistakes in their arguments
      // are still errors.
      if (writer_ && !selectorCommand(c)) return skipCommand();
    }
    if (writer_ && tok_.kind == T_QUOTED && !namesSelection(tok_.text)) {
      print(tok_.text);
      return advance();
    }
    if (tok_.kind == T_QUOTED || tok_.kind == T_COMMAND) {
      depth_ = 0;
      Set s = selector();
      return add(s);
    }
    if (writer_) {
      const char *begin = tok_.begin;
      // Taken before ignore() is called, as the recorded span ends at the last token taken.
      advance();
      return ignore(begin);
    }
    error(qor::messageFor(qor::Msg::RepUnknownCommand, {}));
  }

  // ----- the console writer's additions -----

  static bool selectorCommand(const std::string &c) {
    // Must match the branches in selector(). A name added here without a branch there would be
    // parsed as WithAttr, the final else.
    static const char *kinds[] = {"DESC", "IDESC", "CHILD", "ICHILD", "GEN", "LEVEL", "LEV", "UDA", "MATCH", "WithAttr"};
    for (const char *k : kinds)
      if (same(c, k)) return true;
    return false;
  }
  // A quoted text the selections take: a member, a generation or level name, or a
  // dynamic-time-series member with its latest period.
  bool namesSelection(const std::string &name) {
    if (o_.find(name.c_str()) >= 0) return true;
    uint32_t number = 0;
    for (uint32_t d : w_.dimensions())
      for (int levels = 0; levels < 2; ++levels)
        if (w_.namedGenerationOrLevel(d, name.c_str(), levels != 0, number)) return true;
    // A name followed by "(" is taken as a time-series selection even if unknown, so that
    // latestPeriod() reports it instead of the text being printed.
    return lex_->nextIsParen();
  }
  void print(const std::string &line) {
    // The extra one is for the newline. The test comes before the append, so the limit is not
    // overrun.
    if (output.size() + line.size() + 1 > kQorReportMaxOutput) error(qor::messageFor(qor::Msg::RepOutputTooLarge, {}));
    output += line;
    output += '\n';
  }
  // A command outside the subset and its parenthesised arguments; a "!" ends them.
  void skipCommand() {
    const char *begin = tok_.begin;
    advance();
    if (tok_.kind == T_LPAREN)
      for (int open = 0; tok_.kind != T_END && tok_.kind != T_BANG;) {
        // Counts open brackets: for "(a(b))" the count goes 1, 2, 1, 0. The closing bracket is
        // taken before the loop ends, so it belongs to the ignored span; a "!" is left for run()
        // to act on.
        open += tok_.kind == T_LPAREN ? 1 : tok_.kind == T_RPAREN ? -1 : 0;
        advance();
        if (open == 0) break;
      }
    ignore(begin);
  }
  void ignore(const char *begin) { writer_->ignored.emplace_back(begin, consumed_); }

  // Formats act as they are read, so the known ones in a block still apply when an unknown one
  // makes the writer record the whole block as ignored. An empty block is an error without a
  // writer and ignored with one.
  void formats() {
    const char *begin = tok_.begin;
    advance();
    bool any = false, unknown = false;
    // The writer skips a block with a format it does not know, whatever the block holds.
    while (tok_.kind == T_WORD || (writer_ && tok_.kind != T_RBRACE && tok_.kind != T_END)) {
      std::string w = tok_.text;
      bool word = tok_.kind == T_WORD;
      advance();
      any = true;
      long n = 0;
      if (!word) unknown = true;
      else if (same(w, "OUTMBRNAMES")) aliases_ = false;
      else if (same(w, "OUTALTNAMES")) aliases_ = true;
      else if (same(w, "DECIMAL") || same(w, "INDENTGEN") || same(w, "PAGELENGTH")) {
        // All three need a whole number, which may be negative. Of the three, just PAGELENGTH is
        // kept, and then for the writer alone.
        if (tok_.kind != T_WORD || !parseNumberToken(n)) error(qor::messageFor(qor::Msg::RepExpectedNumber, {}));
        if (writer_ && same(w, "PAGELENGTH")) writer_->pageLength = n;
      } else if (!(same(w, "SUPHEADING") || same(w, "NOINDENTGEN") || same(w, "TABDELIM") || same(w, "TABDELIMIT"))) {
        if (!writer_) Lexer::fail(tok_.line, w, qor::messageFor(qor::Msg::RepUnknownFormat, {}));
        unknown = true;
      }
    }
    if (!any && !writer_) error(qor::messageFor(qor::Msg::RepExpectedFormat, {}));
    expect(T_RBRACE, "\"}\"");
    if (unknown || !any) ignore(begin);
  }
  // Moves on only after success, so that on failure the caller's error names the offending token.
  bool parseNumberToken(long &value) {
    char *end = nullptr;
    value = strtol(tok_.text.c_str(), &end, 10);
    if (!end || *end || tok_.text.empty()) return false;
    advance();
    return true;
  }

  void layout(bool row) {
    advance();
    expect(T_LPAREN, "\"(\"");
    for (;;) {
      int l = tok_.line;
      uint32_t d = dimension(quoted(), l);
      std::vector<uint32_t> &list = row ? rows_ : pageCols_;
      // Repeats are dropped and the first mention fixes the place. Several ROW commands in one
      // report add to the same list.
      if (std::find(list.begin(), list.end(), d) == list.end()) list.push_back(d);
      if (tok_.kind != T_COMMA) break;
      advance();
    }
    expect(T_RPAREN, "\")\"");
  }

  void column() {
    if (tok_.kind != T_WORD || !same(tok_.text, "@DATACOL")) error(qor::messageFor(qor::Msg::RepExpectedDatacol, {}));
    advance();
    expect(T_LPAREN, "\"(\"");
    if (number() == 0) Lexer::fail(tok_.line, "0", qor::messageFor(qor::Msg::RepColumnsFromOne, {}));
    expect(T_RPAREN, "\")\"");
  }

  void orderBy() {
    advance();
    expect(T_LPAREN, "\"(\"");
    int l = tok_.line;
    dimension(quoted(), l);
    while (tok_.kind == T_COMMA) {
      advance();
      column();
      // ASC and DESC are plain words here; "<DESC" would be the selection command and is not
      // accepted.
      if (tok_.kind == T_WORD && (same(tok_.text, "ASC") || same(tok_.text, "DESC"))) advance();
    }
    expect(T_RPAREN, "\")\"");
  }

  // AND and OR are handled alike, since the conditions are checked for form and not evaluated.
  // depth_ drops after each condition, so a long chain costs no depth, only nesting does.
  void restriction() {
    for (;;) {
      enter();
      if (tok_.kind == T_LPAREN) {
        advance();
        restriction();
        expect(T_RPAREN, "\")\"");
      } else {
        column();
        static const char *ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        bool known = false;
        // The whole word must equal an operator, so it has to stand apart from its value: "> 5" is
        // accepted, while ">5" reads as one word and is refused.
        for (const char *op : ops) known = known || (tok_.kind == T_WORD && tok_.text == op);
        if (!known) error(qor::messageFor(qor::Msg::RepExpectedComparison, {}));
        advance();
        double v;
        if (tok_.kind == T_WORD && same(tok_.text, "#Missing")) advance();
        else if (tok_.kind == T_WORD && same(tok_.text, "@DATACOL")) column();
        else if (tok_.kind == T_WORD && parseNumber(tok_.text, v)) advance();
        else error(qor::messageFor(qor::Msg::RepExpectedValue, {}));
      }
      --depth_;
      if (tok_.kind == T_WORD && (same(tok_.text, "AND") || same(tok_.text, "OR"))) {
        advance();
        continue;
      }
      return;
    }
  }

  // ----- selections -----

  Set expr() {
    // OR binds loosest, then AND, then NOT: "A OR B AND NOT C" selects A together with those of B
    // that are not in C.
    enter();
    Set s = conj();
    while (tok_.kind == T_WORD && same(tok_.text, "OR")) {
      advance();
      Set r = conj();
      Set u;
      std::set_union(s.positions.begin(), s.positions.end(), r.positions.begin(), r.positions.end(),
                     std::back_inserter(u.positions));
      u.texts = s.texts;
      // Time-series texts have no outline position, so they are merged by exact spelling, in the
      // order first met.
      for (const std::string &t : r.texts)
        if (std::find(u.texts.begin(), u.texts.end(), t) == u.texts.end()) u.texts.push_back(t);
      s = std::move(u);
    }
    --depth_;
    return s;
  }

  Set conj() {
    Set s = term();
    while (tok_.kind == T_WORD && same(tok_.text, "AND")) {
      advance();
      Set r = term();
      Set x;
      std::set_intersection(s.positions.begin(), s.positions.end(), r.positions.begin(), r.positions.end(),
                            std::back_inserter(x.positions));
      for (const std::string &t : s.texts)
        if (std::find(r.texts.begin(), r.texts.end(), t) != r.texts.end()) x.texts.push_back(t);
      s = std::move(x);
    }
    return s;
  }

  Set term() {
    // NOTs are counted in a loop instead of by recursion, and an even number cancels out. Each
    // still counts towards the depth limit until the operand has been read.
    int nots = 0;
    while (tok_.kind == T_WORD && same(tok_.text, "NOT")) {
      enter();
      ++nots;
      advance();
    }
    Set s = primary();
    depth_ -= nots;
    if (nots % 2) {
      spend(o_.size());
      Set c;
      size_t at = 0;
      // Takes the complement over the whole outline, not just the operand's dimension: with 5
      // members, {1, 3} gives {0, 2, 4}. The texts of the operand are dropped.
      for (uint32_t p = 0; p < o_.size(); ++p) {
        if (at < s.positions.size() && s.positions[at] == p) {
          ++at;
          continue;
        }
        c.positions.push_back(p);
      }
      s = std::move(c);
    }
    return s;
  }

  Set primary() {
    if (tok_.kind == T_LPAREN) {
      advance();
      Set s = expr();
      expect(T_RPAREN, "\")\"");
      return s;
    }
    return selector();
  }

  Set selector() {
    Set s;
    // Kept now because errors about a name are raised after its token has been left.
    int line = tok_.line;
    if (tok_.kind == T_QUOTED) {
      std::string name = quoted();
      if (tok_.kind == T_LPAREN) {
        advance();
        std::string latest = quoted();
        expect(T_RPAREN, "\")\"");
        latestPeriod(name, latest, line, s);
        return s;
      }
      named(name, line, s);
      return s;
    }
    if (tok_.kind != T_COMMAND) error(qor::messageFor(qor::Msg::RepExpectedSelection, {}));
    std::string c = tok_.text;
    if (!selectorCommand(c)) error(qor::messageFor(qor::Msg::RepUnknownCommand, {}));
    advance();
    expect(T_LPAREN, "\"(\"");
    if (same(c, "DESC") || same(c, "IDESC") || same(c, "CHILD") || same(c, "ICHILD")) {
      uint32_t p = member(quoted(), line);
      spend(w_.end(p) - p);
      w_.descendants(p, same(c, "IDESC") || same(c, "ICHILD"), same(c, "DESC") || same(c, "IDESC"), s.positions);
    } else if (same(c, "GEN") || same(c, "LEVEL") || same(c, "LEV")) {
      uint32_t d = dimension(quoted(), line);
      expect(T_COMMA, "\",\"");
      int l = tok_.line;
      std::string name = quoted();
      genLevel(d, name, !same(c, "GEN"), l, s);
    } else if (same(c, "UDA")) {
      uint32_t d = dimension(quoted(), line);
      expect(T_COMMA, "\",\"");
      std::string uda = quoted();
      spend(w_.end(d) - d);
      w_.withUda(d, uda.c_str(), s.positions);
    } else if (same(c, "MATCH")) {
      // Any member will do here; the pattern is matched over the whole dimension that member
      // belongs to.
      uint32_t d = w_.dimensionOf(member(quoted(), line));
      expect(T_COMMA, "\",\"");
      std::string pattern = quoted();
      spend(w_.end(d) - d);
      w_.matching(d, pattern.c_str(), s.positions);
    } else {
      withAttr(line, s);
    }
    expect(T_RPAREN, "\")\"");
    return s;
  }

  uint32_t member(const std::string &name, int line) {
    // Position 0 is a valid member, so absence is a negative result, and the wider signed type
    // holds both.
    int64_t p = o_.find(name.c_str());
    if (p < 0) Lexer::fail(line, name, qor::messageFor(qor::Msg::RepNoMember, {}));
    return (uint32_t)p;
  }

  void named(const std::string &name, int line, Set &s) {
    // A member wins over a generation or level of the same name. After that, dimensions are tried
    // in turn, generations before levels, and the first match is used.
    int64_t p = o_.find(name.c_str());
    if (p >= 0) {
      s.positions.push_back((uint32_t)p);
      return;
    }
    // A generation or level name selects its members.
    uint32_t number = 0;
    for (uint32_t d : w_.dimensions())
      for (int levels = 0; levels < 2; ++levels)
        if (w_.namedGenerationOrLevel(d, name.c_str(), levels != 0, number)) return select(d, number, levels != 0, s);
    Lexer::fail(line, name, qor::messageFor(qor::Msg::RepNoMemberGenLevel, {}));
  }

  void genLevel(uint32_t d, const std::string &name, bool levels, int line, Set &s) {
    uint32_t number = 0;
    // Names are tried before numbers, so a generation named "2" would win over generation number
    // 2. As a number, "-1" wraps to a huge value and fails the bound of 1000.
    if (w_.namedGenerationOrLevel(d, name.c_str(), levels, number)) return select(d, number, levels, s);
    char *end = nullptr;
    unsigned long n = strtoul(name.c_str(), &end, 10);
    if (name.empty() || !end || *end || n > 1000) Lexer::fail(line, name, qor::messageFor(qor::Msg::RepNoGenLevel, {}));
    select(d, (uint32_t)n, levels, s);
  }

  void select(uint32_t d, uint32_t number, bool level, Set &s) {
    spend(w_.end(d) - d);
    w_.generationOrLevel(d, number, level, s.positions);
  }

  void latestPeriod(const std::string &name, const std::string &latest, int line, Set &s) {
    bool enabled = false;
    for (const QORDTSMEMBER &e : o_.enabledTimeSeries())
      enabled = enabled || gcCompareText(e.name, name.c_str(), true) == 0;
    if (!enabled) Lexer::fail(line, name, qor::messageFor(qor::Msg::RepNoDts, {}));
    uint32_t p = member(latest, line);
    const OutlineMember *d = o_.member(w_.dimensionOf(p));
    if (d->dimensionType != OUT_DIM_TIME) Lexer::fail(line, latest, qor::messageFor(qor::Msg::RepLatestNotTime, {}));
    // The result is a text, not a position: the series name as written in the script, then the
    // stored name of the period, as in "Q-T-D(Mar)".
    s.texts.push_back(name + "(" + o_.member(p)->name + ")");
  }

  void withAttr(int line, Set &s) {
    uint32_t a = dimension(quoted(), line);
    const OutlineMember *ad = o_.member(a);
    if (ad->dimensionType != OUT_DIM_ATTRIBUTE) Lexer::fail(line, ad->name, qor::messageFor(qor::Msg::RepNotAttributeDimension, {}));
    expect(T_COMMA, "\",\"");
    QorOutlineWalk::AttrTest test;
    test.op = tok_.kind == T_WORD ? tok_.text : "";
    if (!QorOutlineWalk::isComparison(test.op)) error(qor::messageFor(qor::Msg::RepExpectedComparisonSymbol, {}));
    advance();
    expect(T_COMMA, "\",\"");
    int vline = tok_.line;
    // The outline's date order is the default; the format given to ToDate replaces it for this
    // test.
    test.dayFirst = w_.outlineDayFirst();
    if (tok_.kind == T_COMMAND && same(tok_.text, "ToDate")) {
      advance();
      expect(T_LPAREN, "\"(\"");
      std::string format = quoted();
      expect(T_COMMA, "\",\"");
      vline = tok_.line;
      test.value = quoted();
      expect(T_RPAREN, "\")\"");
      test.dayFirst = same(format, "dd-mm-yyyy");
      if (!test.dayFirst && !same(format, "mm-dd-yyyy")) Lexer::fail(vline, format, qor::messageFor(qor::Msg::RepUnknownDateFormat, {}));
      if (!QorOutlineWalk::isDate(test.value, test.dayFirst)) Lexer::fail(vline, test.value, qor::messageFor(qor::Msg::RepNotDate, {}));
    } else {
      test.value = quoted();
    }
    // Charged as the outline size times one more than the number of dimensions: 1000 members and 9
    // dimensions cost 10000.
    spend((uint64_t)o_.size() * (w_.dimensions().size() + 1));
    std::string reason;
    if (!w_.withAttribute(a, test, s.positions, reason)) Lexer::fail(vline, test.value, reason);
  }

  // ----- output -----

  std::string display(uint32_t p) const {
    // Called when a selection is added, so switching aliases affects later selections and not
    // those already collected. A member without an alias falls back to its name.
    if (aliases_) {
      const char *a = o_.alias(p, table_);
      if (a) return a;
    }
    return o_.member(p)->name ? o_.member(p)->name : "";
  }

  DimLines &linesOf(uint32_t d) {
    for (DimLines &l : lines_)
      if (l.dimension == d) return l;
    // Adding an entry can move the others, so a reference from an earlier call must not be kept.
    // The order of first use here becomes the default column order.
    lines_.push_back(DimLines{d, {}, {}});
    return lines_.back();
  }

  void add(const Set &s) {
    size_t total = 0;
    for (const DimLines &l : lines_) total += l.names.size();
    // A member selected by two separate items gets two lines; duplicates are removed only within
    // one selection.
    for (uint32_t p : s.positions) {
      if (supShare_ && o_.member(p)->shareOption == OUT_SHARE_SHARED) continue;
      if (++total > kQorReportMaxLines) error(qor::messageFor(qor::Msg::RepTooManyMembers, {}));
      DimLines &l = linesOf(w_.dimensionOf(p));
      l.names.push_back(display(p));
      l.members.push_back(o_.member(p)->name ? o_.member(p)->name : "");
    }
    for (const std::string &t : s.texts) {
      uint32_t time = 0;
      for (uint32_t d : w_.dimensions())
        if (o_.member(d)->dimensionType == OUT_DIM_TIME) time = d;
      DimLines &l = linesOf(time);
      l.names.push_back(t);
      // The empty member name marks a line with no stored cell, which valueText() answers with
      // "#Missing".
      l.members.push_back(std::string());
    }
  }

  // The stored value of a line's cell, "#Missing" where none is (or a member is a text).
  std::string valueText(const std::vector<std::pair<std::string, std::string>> &cell) const {
    double v = 0;
    for (const auto &c : cell)
      if (c.second.empty()) return "#Missing";
    if (!cells_ || !cells_->value(cell, &v)) return "#Missing";
    char text[64];
    snprintf(text, sizeof text, "%.15g", v);
    return text;
  }

  void flush() {
    // ROW dimensions come first, then the other selected dimensions in order of first use. With
    // ROW on Market and selections from Product, then Market, the columns are Market, Product.
    std::vector<uint32_t> order = rows_;
    for (const DimLines &l : lines_)
      if (std::find(order.begin(), order.end(), l.dimension) == order.end() &&
          std::find(pageCols_.begin(), pageCols_.end(), l.dimension) == pageCols_.end())
        order.push_back(l.dimension);
    std::vector<const std::vector<std::string> *> lists, stored;
    std::vector<std::vector<std::string>> own;
    // lists and stored keep pointers to elements of own, which would dangle if it grew. At most
    // one entry is added per dimension in order, so this reserve is enough.
    own.reserve(order.size());
    for (uint32_t d : order) {
      const DimLines *found = nullptr;
      for (const DimLines &l : lines_)
        if (l.dimension == d) found = &l;
      if (!found || found->names.empty()) {
        // A ROW dimension with nothing selected still gets its column, filled with the dimension's
        // own name.
        own.push_back({o_.member(d)->name});
        lists.push_back(&own.back());
        stored.push_back(&own.back());
      } else {
        lists.push_back(&found->names);
        stored.push_back(&found->members);
      }
    }
    // The cell of a line: its members, every other dimension at its top.
    std::vector<std::pair<std::string, std::string>> cell;
    // The first entries follow order, so cell[i] belongs to lists[i], and the loop below fills
    // them for each line. The remaining dimensions are fixed once.
    for (uint32_t d : order) cell.emplace_back(o_.member(d)->name, std::string());
    for (uint32_t d : w_.dimensions())
      if (std::find(order.begin(), order.end(), d) == order.end())
        cell.emplace_back(o_.member(d)->name, o_.member(d)->name);
    if (!lists.empty()) {
      // Bound the product before building it.
      size_t lines = 1, width = 40;  // room for the value
      for (const auto *l : lists) {
        // Dividing before multiplying keeps the product from overflowing. Lists of 3 and 4 names
        // make 12 lines.
        if (l->empty() || lines > kQorReportMaxLines / l->size()) error(qor::messageFor(qor::Msg::RepOutputTooLarge, {}));
        lines *= l->size();
        size_t w = 0;
        for (const std::string &n : *l) w = std::max(w, n.size());
        width += w + 1;
      }
      // The division comes first, so lines * width in the second test cannot overflow.
      if (lines > kQorReportMaxOutput / width || output.size() + lines * width > kQorReportMaxOutput)
        error(qor::messageFor(qor::Msg::RepOutputTooLarge, {}));
      std::vector<size_t> at(lists.size(), 0);
      for (size_t n = 0; n < lines; ++n) {
        for (size_t i = 0; i < lists.size(); ++i) {
          output += (*lists[i])[at[i]];
          output += '\t';
        }
        for (size_t i = 0; i < lists.size(); ++i) cell[i].second = (*stored[i])[at[i]];
        output += valueText(cell);
        output += '\n';
        // Counts like an odometer with the last column fastest: for lists of 2 and 3 names, at
        // runs 00, 01, 02, 10, 11, 12.
        for (size_t i = lists.size(); i-- > 0;) {
          if (++at[i] < lists[i]->size()) break;
          at[i] = 0;
        }
      }
    }
    resetReport();
  }

  const OtlOutline &o_;
  QorOutlineWalk w_;
  const QorReportCells *cells_;
  QorReportWriter *writer_;
  Lexer *lex_ = nullptr;
  Token tok_;
  const char *consumed_ = nullptr;  // the end of the last token taken
  int depth_ = 0;
  uint64_t work_ = 0;
  std::vector<uint32_t> rows_, pageCols_;
  std::vector<DimLines> lines_;
  bool aliases_ = false;
  int table_ = 0;
  bool supShare_ = false;
};

}  // namespace

std::string QorReportError::message() const {
  return qor::messageFor(qor::Msg::RepError, {std::to_string(line), token, reason});
}

// The output is filled only on success; after a failure it is empty, though the writer may already
// have received ignored pieces or a page length.
bool qorRunReport(const OtlOutline &outline, const char *script, size_t size, std::string &output,
                  QorReportError &error, const QorReportCells *cells, QorReportWriter *writer) {
  output.clear();
  error = QorReportError();
  // A null script is run as an empty one and succeeds with no output.
  if (!script) size = 0;
  if (size > kQorReportMaxScript) {
    error.line = 1;
    error.reason = qor::messageFor(qor::Msg::RepScriptTooLong, {});
    return false;
  }
  try {
    // Built inside the try so that running out of memory at any point of the evaluation is also
    // reported as an error.
    Evaluator e(outline, cells, writer);
    e.run(script ? script : "", size);
    output.swap(e.output);
    return true;
  } catch (const Failure &f) {
    error = f.error;
    return false;
  } catch (const std::bad_alloc &) {
    error.reason = qor::messageFor(qor::Msg::RepOutOfMemory, {});
    return false;
  }
}
