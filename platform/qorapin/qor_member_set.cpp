// Member-set texts parsed into member sets (see qor_member_set.h for the grammar).
#include "qor_member_set.h"

#include <stdlib.h>

#include <algorithm>
#include <new>

#include "gc_chars.h"
#include "otl_query.h"
#include "qor_member_walk.h"
#include "qor_messages.h"

namespace {

// Turns a comma-separated text of member names and @functions into lists of outline positions, one
// list per dimension. The lexer cuts the bytes into tokens, the parser reads one item at a time
// with a single token of lookahead, and the outline walk makes the selections, which are then
// filed under their dimensions. Faults are thrown as one exception type and become an error result
// at the entry function, so the parsing methods have no error returns to check. A running total of
// member visits, shared by all items, is charged before the walks over subtrees and whole
// dimensions.
const size_t kMaxToken = 1024;

enum TokKind { T_END, T_NAME, T_FUNCTION, T_LPAREN, T_RPAREN, T_COMMA };

struct Token {
  TokKind kind = T_END;
  std::string text;  // a name without its quotes; a function without its "@"
  bool quoted = false;
  size_t at = 0;     // byte offset from 0
};

// Carries the finished error from the point of the fault up to the catch in qorParseMemberSets.
struct Failure {
  QorMemberSetError error;
};

// Offsets inside the parser count from 0 and reported positions from 1, so a fault at the first
// byte gives position 1. The token is cut to 40 bytes, which bounds the message however long the
// name is.
[[noreturn]] void fail(size_t at, const std::string &token, const std::string &reason) {
  Failure f;
  f.error.position = at + 1;
  f.error.token = token.size() > 40 ? token.substr(0, 40) : token;
  f.error.reason = reason;
  throw f;
}

bool same(const std::string &a, const char *b) { return gcCompareText(a.c_str(), b, true) == 0; }

// A plain token stops before any of these bytes. The quote is among them, so ab"c" reads as two
// names and run() then asks for a comma between them. A zero byte ends the run here and is
// rejected by the following call of next().
bool isBreak(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '(' || c == ')' || c == ',' ||
         c == '"' || c == 0;
}

class Lexer {
 public:
  Lexer(const char *text, size_t size) : begin_(text), p_(text), end_(text + size) {}

  // At the end of the text this returns T_END with the text's size as its offset, and further
  // calls return the same, since p_ no longer moves.
  Token next() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n' || *p_ == '\f')) ++p_;
    Token t;
    t.at = (size_t)(p_ - begin_);
    if (p_ >= end_) return t;
    char c = *p_;
    if (c == '(' || c == ')' || c == ',') {
      t.kind = c == '(' ? T_LPAREN : c == ')' ? T_RPAREN : T_COMMA;
      t.text = std::string(1, c);
      ++p_;
      return t;
    }
    if (c == '"') {
      const char *start = ++p_;
      while (p_ < end_ && *p_ != '"' && *p_ != '\n' && *p_ != '\r' && *p_ != 0) p_ += step();
      // A zero byte is reported at its own offset, while the two faults below point at the start
      // of the token.
      if (p_ < end_ && *p_ == 0) fail((size_t)(p_ - begin_), "", qor::messageFor(qor::Msg::SetNul, {}));
      // start - 1 puts the opening quote back into the reported text. A line end stops the scan
      // too, so a quoted name cannot run on into the next line.
      if (p_ >= end_ || *p_ != '"') fail(t.at, std::string(start - 1, p_), qor::messageFor(qor::Msg::SetNoClosingQuote, {}));
      t.kind = T_NAME;
      t.quoted = true;
      t.text.assign(start, p_);
      ++p_;
      // The limit counts the bytes between the quotes: 1024 pass, 1025 fail.
      if (t.text.size() > kMaxToken) fail(t.at, t.text, qor::messageFor(qor::Msg::SetNameTooLong, {}));
      return t;
    }
    if (c == 0) fail(t.at, "", qor::messageFor(qor::Msg::SetNul, {}));
    const char *start = p_;
    while (p_ < end_ && !isBreak(*p_)) p_ += step();
    t.text.assign(start, p_);
    if (t.text.size() > kMaxToken) fail(t.at, t.text, qor::messageFor(qor::Msg::SetNameTooLong, {}));
    // Only an unquoted "@" starts a function. The same text in quotes has already been returned
    // above as a name, which is how a member whose name begins with "@" can be written.
    if (c == '@') {
      t.kind = T_FUNCTION;
      t.text.erase(0, 1);
    } else {
      t.kind = T_NAME;
    }
    return t;
  }

 private:
  // One character: two bytes for a double-byte character whose second byte is in the text.
  size_t step() const {
    int n = p_ + 1 < end_ ? gcCharLen(p_) : 1;
    // The result is at least 1, so the scanning loops always advance, and it never carries p_ past
    // end_.
    return (n < 1 || p_ + n > end_) ? 1 : (size_t)n;
  }

  const char *begin_;
  const char *p_;
  const char *end_;
};

// item() casts an index of kFunctions to this type, so both lists must keep the same order: index
// 12 is "ALLANCESTORS" and F_ALLANCESTORS. A new function needs an entry at the same place in each
// and a case in call().
enum Fn {
  F_ANCESTORS, F_IANCESTORS, F_CHILDREN, F_ICHILDREN, F_DESCENDANTS, F_IDESCENDANTS, F_LSIBLINGS, F_ILSIBLINGS,
  F_RSIBLINGS, F_IRSIBLINGS, F_SIBLINGS, F_ISIBLINGS, F_ALLANCESTORS, F_IALLANCESTORS, F_GENMBRS, F_LEVMBRS,
  F_MATCH, F_RELATIVE, F_UDA, F_ATTRIBUTE, F_WITHATTR, F_TODATE
};

const char *const kFunctions[] = {
    "ANCESTORS", "IANCESTORS", "CHILDREN", "ICHILDREN", "DESCENDANTS", "IDESCENDANTS", "LSIBLINGS", "ILSIBLINGS",
    "RSIBLINGS", "IRSIBLINGS", "SIBLINGS", "ISIBLINGS", "ALLANCESTORS", "IALLANCESTORS", "GENMBRS", "LEVMBRS",
    "MATCH", "RELATIVE", "UDA", "ATTRIBUTE", "WITHATTR", "TODATE"};

// Recursive descent over tok_. Each reading method expects tok_ on its first token and leaves it
// on the token after its last. The walk and its outline are held by reference and must outlive the
// parser.
class Parser {
 public:
  Parser(const QorOutlineWalk &w, const char *text, size_t size, const QorMemberSetOptions &options)
      : w_(w), o_(w.outline()), lex_(text, size), options_(options) {}

  void run(QorMemberSets &sets) {
    advance();
    if (tok_.kind == T_END) fail(tok_.at, "", qor::messageFor(qor::Msg::SetEmpty, {}));
    for (;;) {
      std::vector<uint32_t> found;
      // Reset for each item, so that the check below sees the dimension this item named and not an
      // earlier one.
      named_ = kNone;
      item(found);
      // With @CHILDREN of a leaf, found is empty but named_ holds the leaf's dimension, which is
      // entered with no members. Later items of that dimension add to the same entry.
      if (found.empty() && named_ != kNone && options_.keepEmptyDimensions) {
        if (!sets.of(named_)) sets.dimensions.push_back(QorMemberSets::Dimension{named_, {}});
      }
      add(sets, found);
      if (tok_.kind == T_END) break;
      if (tok_.kind != T_COMMA) fail(tok_.at, tok_.text, qor::messageFor(qor::Msg::SetCommaBetween, {}));
      advance();
      // Without the option, a text ending in "," goes round again and item() fails at the end of
      // the text, where it expects a member.
      if (options_.trailingSeparator && tok_.kind == T_END) break;
    }
    // Until here the lists are in selection order and may hold repeats, as in "A, A". Sorting must
    // come first, because unique() drops only neighbouring duplicates.
    for (QorMemberSets::Dimension &d : sets.dimensions) {
      std::sort(d.members.begin(), d.members.end());
      d.members.erase(std::unique(d.members.begin(), d.members.end()), d.members.end());
    }
  }

 private:
  void advance() { tok_ = lex_.next(); }
  [[noreturn]] void error(const std::string &reason) { fail(tok_.at, tok_.text, reason); }
  void expect(TokKind kind, const char *what) {
    if (tok_.kind != kind) error(qor::messageFor(qor::Msg::SetExpected, {qor::wordFor(what)}));
    advance();
  }
  Token name(const char *what) {
    if (tok_.kind != T_NAME) error(qor::messageFor(qor::Msg::SetExpected, {qor::wordFor(what)}));
    Token t = tok_;
    advance();
    return t;
  }
  // Called before a walk, so an excessive selection is refused before it runs. The total covers
  // the whole text: in a dimension of 100000 members, 500 selections of 100000 visits reach the
  // limit exactly and the next one fails.
  void spend(uint64_t visits) {
    work_ += visits;
    if (work_ > kQorMemberSetMaxWork) error(qor::messageFor(qor::Msg::SetTooMuchWork, {}));
  }

  // Looks the name up in the whole outline. The first member or dimension found in an item also
  // settles named_; later ones leave it alone.
  uint32_t member(const Token &t) {
    int64_t p = o_.find(t.text.c_str());
    if (p < 0) fail(t.at, t.text, qor::messageFor(qor::Msg::SetNoMember, {}));
    if (named_ == kNone) named_ = w_.dimensionOf((uint32_t)p);
    return (uint32_t)p;
  }
  uint32_t dimension(const Token &t) {
    const OutlineMember *d = o_.findDimension(t.text.c_str());
    if (!d) fail(t.at, t.text, qor::messageFor(qor::Msg::SetNoDimension, {}));
    if (named_ == kNone) named_ = (uint32_t)o_.positionOf(d);
    return (uint32_t)o_.positionOf(d);
  }
  uint32_t number(const Token &t, uint32_t least, const char *what) {
    char *end = nullptr;
    unsigned long n = strtoul(t.text.c_str(), &end, 10);
    // The digit test on the first character keeps out the blanks and signs that strtoul would
    // accept, and *end rejects a tail as in "3x". A number too large for strtoul comes back as its
    // maximum and fails the limit of 1000.
    if (t.text.empty() || t.text[0] < '0' || t.text[0] > '9' || !end || *end || n < least || n > 1000)
      fail(t.at, t.text, qor::messageFor(qor::Msg::SetNoNameOrNumber, {qor::wordFor(what)}));
    return (uint32_t)n;
  }

  void item(std::vector<uint32_t> &out) {
    if (tok_.kind == T_NAME) return out.push_back(member(name("a member")));
    if (tok_.kind != T_FUNCTION) error(qor::messageFor(qor::Msg::SetExpected, {qor::wordFor("a member or a member function")}));
    Token f = tok_;
    int fn = -1;
    for (int i = 0; i < (int)(sizeof kFunctions / sizeof *kFunctions); ++i)
      if (same(f.text, kFunctions[i])) fn = i;
    if (fn < 0) fail(f.at, "@" + f.text, qor::messageFor(qor::Msg::SetUnknownFunction, {}));
    // TODATE is in the table so that it gets this particular message instead of "unknown
    // function"; withAttr() reads it where it is allowed.
    if (fn == F_TODATE) fail(f.at, "@" + f.text, qor::messageFor(qor::Msg::SetToDateOutside, {}));
    advance();
    expect(T_LPAREN, "\"(\" after the function's name");
    call((Fn)fn, out);
    expect(T_RPAREN, "\")\" after the function's arguments");
  }

  // Each case reads its arguments in the order of the text, charges the visits, then selects. tok_
  // is left on the closing parenthesis for item() to check.
  void call(Fn fn, std::vector<uint32_t> &out) {
    switch (fn) {
      case F_ANCESTORS:
      case F_IANCESTORS: {
        uint32_t p = member(name("a member"));
        return w_.ancestors(p, fn == F_IANCESTORS, out);
      }
      case F_ALLANCESTORS:
      case F_IALLANCESTORS: return allAncestors(fn == F_IALLANCESTORS, out);
      case F_CHILDREN:
      case F_ICHILDREN:
      case F_DESCENDANTS:
      case F_IDESCENDANTS: {
        uint32_t p = member(name("a member"));
        // The charge is the size of the subtree: a member at 10 whose subtree ends at 25 costs 15
        // visits, even when only its children are wanted.
        spend(w_.end(p) - p);
        return w_.descendants(p, fn == F_ICHILDREN || fn == F_IDESCENDANTS, fn == F_DESCENDANTS || fn == F_IDESCENDANTS,
                              out);
      }
      case F_LSIBLINGS:
      case F_ILSIBLINGS:
      case F_RSIBLINGS:
      case F_IRSIBLINGS:
      case F_SIBLINGS:
      case F_ISIBLINGS: {
        uint32_t p = member(name("a member"));
        // Siblings lie within one dimension, so its size is an upper bound for their number.
        spend(w_.end(w_.dimensionOf(p)) - w_.dimensionOf(p));
        // Each side is switched off only by the functions for the other side, which leaves both on
        // for @SIBLINGS and @ISIBLINGS.
        bool left = fn != F_RSIBLINGS && fn != F_IRSIBLINGS, right = fn != F_LSIBLINGS && fn != F_ILSIBLINGS;
        return w_.siblings(p, left, right, fn == F_ILSIBLINGS || fn == F_IRSIBLINGS || fn == F_ISIBLINGS, out);
      }
      case F_GENMBRS:
      case F_LEVMBRS: {
        bool level = fn == F_LEVMBRS;
        uint32_t d = dimension(name("a dimension"));
        expect(T_COMMA, "\",\"");
        Token g = name(level ? "a level" : "a generation");
        uint32_t n = 0;
        // Names are tried before numbers, so a generation named "3" wins over generation 3. Levels
        // count from 0 and generations from 1.
        if (!w_.namedGenerationOrLevel(d, g.text.c_str(), level, n)) n = number(g, level ? 0 : 1, level ? "level" : "generation");
        spend(w_.end(d) - d);
        return w_.generationOrLevel(d, n, level, out);
      }
      case F_RELATIVE: return relative(out);
      case F_MATCH: {
        uint32_t p = member(name("a member or a dimension"));
        expect(T_COMMA, "\",\"");
        Token pattern = name("a pattern");
        spend(w_.end(p) - p);
        return w_.matching(p, pattern.text.c_str(), out);
      }
      case F_UDA: {
        uint32_t d = dimension(name("a dimension"));
        expect(T_COMMA, "\",\"");
        Token uda = name("a user attribute");
        spend(w_.end(d) - d);
        return w_.withUda(d, uda.text.c_str(), out);
      }
      case F_ATTRIBUTE: {
        Token t = name("an attribute member");
        uint32_t a = member(t);
        // The second test refuses the attribute dimension itself; only members below it are
        // accepted.
        if (o_.member(w_.dimensionOf(a))->dimensionType != OUT_DIM_ATTRIBUTE || a == w_.dimensionOf(a))
          fail(t.at, t.text, qor::messageFor(qor::Msg::SetNotAttributeMember, {}));
        // Every member is charged once per dimension plus one: 10000 members and 12 entries in
        // dimensions() cost 130000. The cast keeps the product in 64 bits.
        spend((uint64_t)o_.size() * (w_.dimensions().size() + 1));
        return w_.associatedWith(a, out);
      }
      case F_WITHATTR: return withAttr(out);
      // item() has already refused this function; the case completes the switch.
      case F_TODATE: break;
    }
  }

  // Goes through the dimension for every member with the same name and adds the ancestors of each.
  // Ancestors they have in common appear repeatedly in out until run() removes the duplicates.
  void allAncestors(bool self, std::vector<uint32_t> &out) {
    Token t = name("a member");
    uint32_t p = member(t);
    uint32_t d = w_.dimensionOf(p);
    spend(w_.end(d) - d);
    for (uint32_t q = d; q < w_.end(d); ++q)
      if (w_.sameName(o_.member(q)->name, o_.member(p)->name)) w_.ancestors(q, self, out);
  }

  void relative(std::vector<uint32_t> &out) {
    uint32_t p = member(name("a member"));
    expect(T_COMMA, "\",\"");
    Token g = name("a generation");
    uint32_t d = w_.dimensionOf(p), n = 0;
    if (!w_.namedGenerationOrLevel(d, g.text.c_str(), false, n)) n = number(g, 1, "generation");
    // The outline counts the root as generation 1, while the text counts the dimension as 1. A
    // member stored at generation 4 is therefore 3 here, and the comparisons below use n + 1.
    uint32_t own = o_.member(p)->generation - 1;
    if (n == own) return out.push_back(p);
    if (n > own) {
      spend(w_.end(p) - p);
      for (uint32_t q = p + 1; q < w_.end(p); ++q)
        if (o_.member(q)->generation == n + 1) out.push_back(q);
      return;
    }
    // For a higher generation the ancestors are filtered. They end at the dimension, so the root
    // is not selected.
    std::vector<uint32_t> up;
    w_.ancestors(p, false, up);
    for (uint32_t q : up)
      if (o_.member(q)->generation == n + 1) out.push_back(q);
  }

  void withAttr(std::vector<uint32_t> &out) {
    Token dt = name("an attribute dimension");
    uint32_t a = dimension(dt);
    if (o_.member(a)->dimensionType != OUT_DIM_ATTRIBUTE) fail(dt.at, dt.text, qor::messageFor(qor::Msg::SetNotAttributeDimension, {}));
    expect(T_COMMA, "\",\"");
    Token op = name("a comparison");
    if (!QorOutlineWalk::isComparison(op.text)) fail(op.at, op.text, qor::messageFor(qor::Msg::SetExpectedComparison, {}));
    expect(T_COMMA, "\",\"");
    QorOutlineWalk::AttrTest test;
    test.op = op.text;
    // A plain date is read in the outline's own order; only @TODATE below sets another.
    test.dayFirst = w_.outlineDayFirst();
    Token value = tok_;
    if (tok_.kind == T_FUNCTION && same(tok_.text, "TODATE")) {
      advance();
      expect(T_LPAREN, "\"(\" after the function's name");
      Token format = name("a date format");
      expect(T_COMMA, "\",\"");
      value = name("a date");
      expect(T_RPAREN, "\")\" after the function's arguments");
      test.dayFirst = same(format.text, "dd-mm-yyyy");
      if (!test.dayFirst && !same(format.text, "mm-dd-yyyy")) fail(format.at, format.text, qor::messageFor(qor::Msg::SetUnknownDateFormat, {}));
      // Checked here so that the error points at the date.
      if (!QorOutlineWalk::isDate(value.text, test.dayFirst)) fail(value.at, value.text, qor::messageFor(qor::Msg::SetNotDate, {}));
    } else {
      value = name("a value");
    }
    test.value = value.text;
    spend((uint64_t)o_.size() * (w_.dimensions().size() + 1));
    std::string reason;
    // The walk knows only the reason; the position and text of the value are added here.
    if (!w_.withAttribute(a, test, out, reason)) fail(value.at, value.text, reason);
  }

  void add(QorMemberSets &sets, const std::vector<uint32_t> &found) {
    for (uint32_t p : found) {
      uint32_t d = w_.dimensionOf(p);
      QorMemberSets::Dimension *into = nullptr;
      for (QorMemberSets::Dimension &e : sets.dimensions)
        if (e.dimension == d) into = &e;
      // push_back may move the entries, so the pointer is taken from the vector again afterwards.
      if (!into) {
        sets.dimensions.push_back(QorMemberSets::Dimension{d, {}});
        into = &sets.dimensions.back();
      }
      into->members.push_back(p);
    }
    // Keep repeated selections from growing the sets without bound.
    for (QorMemberSets::Dimension &e : sets.dimensions)
      if (e.members.size() > 2 * (size_t)o_.size() + 16) {
        std::sort(e.members.begin(), e.members.end());
        e.members.erase(std::unique(e.members.begin(), e.members.end()), e.members.end());
      }
  }

  const QorOutlineWalk &w_;
  const OtlOutline &o_;
  Lexer lex_;
  QorMemberSetOptions options_;
  // Cannot be a real position, since those are below the outline's size.
  static const uint32_t kNone = 0xFFFFFFFFu;
  uint32_t named_ = kNone;  // the dimension of the current item's first member or dimension
  Token tok_;
  uint64_t work_ = 0;
};

}  // namespace

std::string QorMemberSetError::message() const {
  if (token.empty()) return qor::messageFor(qor::Msg::SetPosition, {std::to_string(position), reason});
  return qor::messageFor(qor::Msg::SetPositionAt, {std::to_string(position), token, reason});
}

// The pointer goes into dimensions and is valid until that vector changes. With
// keepEmptyDimensions an empty list can come back, which differs from null: the dimension was
// named but nothing in it was selected.
const std::vector<uint32_t> *QorMemberSets::of(uint32_t dimension) const {
  for (const Dimension &d : dimensions)
    if (d.dimension == dimension) return &d.members;
  return nullptr;
}

bool qorParseMemberSets(const QorOutlineWalk &walk, const char *text, size_t size, QorMemberSets &sets,
                        QorMemberSetError &error, const QorMemberSetOptions &options) {
  sets = QorMemberSets();
  error = QorMemberSetError();
  // A null text is read as an empty one and fails in run() with the message for empty texts.
  if (!text) size = 0;
  if (size > kQorMemberSetMaxText) {
    // Names the first byte over the limit, 65537.
    error.position = kQorMemberSetMaxText + 1;
    error.reason = qor::messageFor(qor::Msg::SetTooLong, {});
    return false;
  }
  try {
    Parser p(walk, text ? text : "", size, options);
    p.run(sets);
    return true;
  } catch (const Failure &f) {
    // Items before the fault may already have filled sets, so it is emptied again.
    sets = QorMemberSets();
    error = f.error;
    return false;
  } catch (const std::bad_alloc &) {
    sets = QorMemberSets();
    error.reason = qor::messageFor(qor::Msg::SetOutOfMemory, {});
    return false;
  }
}
