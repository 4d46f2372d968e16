/*
 * Cuts calc text into tokens, one per clbLex call, with 0 for the end. Blanks and comments are
 * skipped, operators, functions and numbers are recognised by their first characters, and whatever
 * remains is taken as a name and looked up among the keywords. The offset and the line live in
 * ClbLexer between calls and must move together, or later messages get the wrong place.
 * clbLexSetInput rewinds only the offset; clbLexReset also restores the line and the saved token
 * place.
 */
#include "clb_scan.h"

#include <cstring>

#include "clb_errors.h"

using namespace ClbTok;

namespace {

struct Keyword {
  const char* word;
  unsigned token;
};

// Sorted by word; a word whose token is ID stays a plain name.
const Keyword kKeywords[] = {
    {"#MISSING", MISSING}, {"AGG", AGG}, {"ALL", ALL}, {"AND", AND}, {"ARRAY", ARRAY}, {"AVERAGE", ID},
    {"CALC", CALC}, {"CALCULATE", CALC}, {"CCONV", CCONV}, {"CLEARBLOCK", CLEARBLOCK}, {"CLEARDATA", CLEARDATA},
    {"DATACOPY", DATACOPY}, {"DIM", DIM}, {"DYNAMIC", DYNAMIC}, {"ELSE", ELSE}, {"ELSEIF", ELSEIF},
    {"ENDFIX", ENDFIX}, {"ENDIF", ENDIF}, {"ENDLOOP", ENDLOOP}, {"EXCEPT", EXCEPT}, {"FIRST", ID}, {"FIX", FIX},
    {"GEN", ID}, {"IF", IF}, {"LAST", ID}, {"LEV", ID}, {"LOOP", LOOP}, {"MBR", MBR}, {"NONINPUT", NONINPUT},
    {"NOT", NOT}, {"OR", OR}, {"SET", SET}, {"SKIPBOTH", ID}, {"SKIPMISSING", ID}, {"SKIPNONE", ID},
    {"SKIPZERO", ID}, {"TO", TO}, {"TOLOCALRATE", TOLOCALRATE}, {"UPPER", UPPER}, {"VAR", VAR},
};

inline unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Compares a text of known length with a keyword, ignoring the case of ASCII letters.
int compareWord(const char* text, size_t length, const char* word) {
  for (size_t i = 0;; ++i) {
    unsigned char w = static_cast<unsigned char>(word[i]);
    // The text ended first or together with the word: "CALC" against "CALCULATE" gives -1 at index
    // 4, against "CALC" it gives 0.
    if (i == length) return w ? -1 : 0;
    if (!w) return 1;
    unsigned char t = upper(static_cast<unsigned char>(text[i]));
    if (t != w) return t < w ? -1 : 1;
  }
}

unsigned keywordHash(const char* text, size_t length) {
  unsigned h = static_cast<unsigned>(length);
  for (size_t i = 0; i < length; ++i) h = h * 31u + upper(static_cast<unsigned char>(text[i]));
  return h & 255u;
}

// Open-addressed index of the keyword table by hash; built once, read-only afterwards.
struct KeywordIndex {
  const Keyword* slot[256] = {};
  KeywordIndex() {
    for (const Keyword& k : kKeywords) {
      // Collisions move on to the next free slot. The keywords are far fewer than the 256 slots,
      // so this loop and the one in lookupKeyword always meet an empty one.
      unsigned h = keywordHash(k.word, strlen(k.word));
      while (slot[h]) h = (h + 1) & 255u;
      slot[h] = &k;
    }
  }
};

unsigned lookupKeyword(const char* text, size_t length) {
  // The shortest keywords, such as IF, have 2 characters and the longest, SKIPMISSING and
  // TOLOCALRATE, have 11. A keyword outside these bounds needs them widened, or it is read as a
  // plain name.
  if (length < 2 || length > 11) return ID;
  unsigned char first = upper(static_cast<unsigned char>(text[0]));
  if (first != '#' && (first < 'A' || first > 'Z')) return ID;
  static const KeywordIndex index;
  for (unsigned h = keywordHash(text, length); index.slot[h]; h = (h + 1) & 255u)
    if (compareWord(text, length, index.slot[h]->word) == 0) return index.slot[h]->token;
  return ID;
}

// The 25 single-byte characters that end an unquoted name.
constexpr bool isDelimiter(unsigned char c) {
  switch (c) {
    case '\t': case '\n': case '\r': case ' ': case '!': case '"': case '%': case '(': case ')':
    case '*': case '+': case ',': case '-': case '/': case ':': case ';': case '<': case '=':
    case '>': case '@': case '[': case '\\': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

// Single-byte characters that end a name: an unquoted one at a delimiter or NUL, a quoted one at
// tab, newline, carriage return, double quote or NUL.
struct StopTable {
  bool unquoted[128];
  bool quoted[128];
  constexpr StopTable() : unquoted(), quoted() {
    for (int c = 0; c < 128; ++c) {
      unquoted[c] = c == 0 || isDelimiter(static_cast<unsigned char>(c));
      quoted[c] = c == 0 || c == '\t' || c == '\n' || c == '\r' || c == '"';
    }
  }
};
constexpr StopTable kStop;

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Scan {
  ClbLexer& lex;
  ClbTokenValue* value;

  // Gives 0 past the end, which looks the same as a NUL inside the text; more() tells the two
  // apart.
  unsigned char at(size_t i) const { return i < lex.length ? static_cast<unsigned char>(lex.text[i]) : 0; }
  bool more(size_t i) const { return i < lex.length; }

  // Two bytes only when a lead byte is followed, within the text, by a valid trail byte. A trail
  // byte can share its value with a delimiter, so names must step over the pair.
  size_t charLength(size_t i) const {
    if (clbIsLeadByte(at(i)) && more(i + 1) && clbIsTrailByte(at(i + 1))) return 2;
    return 1;
  }

  // Counts the newlines it passes. Code that sets lex.offset directly does so over spans without
  // newlines, or counts them itself as skipBlanks does.
  void advance(size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (lex.text[lex.offset + i] == '\n') ++lex.line;
    lex.offset += n;
  }

  char* keep(size_t start, size_t length) {
    return lex.tree ? clbCopyTokenText(*lex.tree, lex.text + start, length) : nullptr;
  }

  // An over-long token ends the scan; unlike a silent stop, the check is told it did not cover the text.
  int overflow(size_t start) {
    size_t saved = lex.offset;
    // Moved back for a moment so that the message carries the start of the token; the rest of the
    // text is then consumed from the saved offset.
    lex.offset = start;
    if (lex.errorTarget) clbReport(lex.errorTarget, ClbMsg::CheckFailed, lex.line, clbLexPosition(lex));
    lex.offset = saved;
    advance(lex.length - lex.offset);
    return 0;
  }

  int token(int code, size_t start, bool withText) {
    size_t n = lex.offset - start;
    if (n >= CLB_TOKEN_LIMIT) return overflow(start);
    if (withText) value->text = keep(start, n);
    return code;
  }

  void skipBlanks() {
    const char* text = lex.text;
    size_t p = lex.offset;
    while (p < lex.length) {
      char c = text[p];
      if (c == '\n')
        ++lex.line;
      else if (c != ' ' && c != '\t' && c != '\r')
        break;
      ++p;
    }
    lex.offset = p;
  }

  int op(int code, unsigned which, size_t n) {
    advance(n);
    value->op = which;
    return code;
  }

  // Returns the token of a name, 0 when a quoted name runs into the end of the text, or -1 when
  // nothing could be taken (message 4 added, scanning goes on).
  int name() {
    size_t start = lex.offset;
    bool quoted = at(start) == '"';
    size_t i = quoted ? start + 1 : start;
    size_t nameStart = i;
    const bool* stop = quoted ? kStop.quoted : kStop.unquoted;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(lex.text);
    // Bounds the work on a runaway name. A two-byte character may carry i one past the limit,
    // hence the >= in the test after the loop.
    size_t limit = lex.length < nameStart + CLB_TOKEN_LIMIT ? lex.length : nameStart + CLB_TOKEN_LIMIT;
    while (i < limit) {
      unsigned char c = text[i];
      if (c < 0x80) {
        if (stop[c]) break;
        ++i;
      } else {
        i += charLength(i);
      }
    }
    if (i - nameStart >= CLB_TOKEN_LIMIT) {
      lex.offset = i;
      return overflow(start);
    }
    size_t nameEnd = i;
    bool closed = quoted && more(i) && at(i) == '"';
    // A quoted name that runs into the end of the text is lost, with the blank a check appends.
    if (quoted && !closed && i >= lex.length) {
      lex.offset = lex.length;
      return 0;
    }
    if (closed) ++i;
    // A closed pair of quotes with nothing inside passes as an empty ID. Nothing was taken when an
    // unquoted name starts at a delimiter, or when a tab, newline or NUL directly follows an
    // opening quote.
    if (nameEnd == nameStart && !(quoted && closed)) {
      // At least one byte is always consumed, so the loop in next() makes progress after a -1.
      size_t end = quoted ? nameStart : start + charLength(start);
      lex.offset = end;
      if (lex.errorTarget)
        clbReport(lex.errorTarget, ClbMsg::BadCharacter, lex.line, clbLexPosition(lex), lex.text + start, end - start);
      return -1;
    }
    lex.offset = i;
    value->quoted = quoted;
    unsigned code = lookupKeyword(lex.text + nameStart, nameEnd - nameStart);
    if (code != ID) return static_cast<int>(code);
    value->text = keep(nameStart, nameEnd - nameStart);
    return ID;
  }

  int next() {
    for (;;) {
      size_t p = lex.offset;
      if (!more(p)) return 0;
      unsigned char c = at(p);
      switch (c) {
        case ' ': case '\t': case '\r': case '\n':
          skipBlanks();
          continue;
        case '/':
          if (at(p + 1) == '/' && more(p + 1)) {
            const void* nl = memchr(lex.text + p + 2, '\n', lex.length - (p + 2));
            if (nl) {
              advance(static_cast<const char*>(nl) - (lex.text + p) + 1);
              continue;
            }
          } else if (at(p + 1) == '*' && more(p + 1)) {
            size_t q = p + 2;
            while (more(q + 1) && !(at(q) == '*' && at(q + 1) == '/')) ++q;
            advance(more(q + 1) ? q + 2 - p : lex.length - p);
            continue;
          }
          return op(MULOP, DIV, 1);
        case '*': return op(MULOP, MUL, 1);
        case '%': return op(MULOP, PERCENT, 1);
        case '>': return at(p + 1) == '=' && more(p + 1) ? op(RELOP, GE, 2) : op(RELOP, GT, 1);
        case '<':
          if (more(p + 1) && at(p + 1) == '=') return op(RELOP, LE, 2);
          if (more(p + 1) && at(p + 1) == '>') return op(EQOP, NE, 2);
          return op(RELOP, LT, 1);
        case '=':
          if (more(p + 1) && at(p + 1) == '=') return op(EQOP, EQ, 2);
          advance(1);
          return ASSIGN;
        case '!':
          if (more(p + 1) && at(p + 1) == '=') return op(EQOP, NE, 2);
          break;
        case '-':
          advance(1);
          // p still marks the dash although the offset has moved, so p + 1 is the character after
          // it.
          if (more(p + 1) && at(p + 1) == '>') {
            advance(1);
            return CROSSDIM;
          }
          return '-';
        case ':':
          advance(1);
          if (more(p + 1) && at(p + 1) == ':') {
            advance(1);
            return GEN;
          }
          return ':';
        case '(': case ')': case '+': case ',': case ';': case '[': case ']': case '{': case '}':
          advance(1);
          return c;
        case '@':
          if (more(p + 1) && isLetter(at(p + 1))) {
            // Only ASCII letters and digits belong to the name. The token's text starts at p and
            // keeps the '@', which clbFindFunction requires.
            size_t q = p + 2;
            while (more(q) && (isLetter(at(q)) || isDigit(at(q)))) ++q;
            lex.offset = q;
            return token(FUNCTION, p, true);
          }
          break;
        default:
          if (isDigit(c) || (c == '.' && more(p + 1) && isDigit(at(p + 1)))) return number(p);
          break;
      }
      int code = name();
      if (code >= 0) return code;
    }
  }

  // "7" is an INTEGER; "12.5", "5." and ".5" are FLOAT. No delimiter is needed afterwards, so
  // "12abc" gives INTEGER 12 and then the name abc; a member name starting with a digit therefore
  // has to be quoted.
  int number(size_t p) {
    size_t q = p;
    while (more(q) && isDigit(at(q))) ++q;
    bool isFloat = more(q) && at(q) == '.';
    if (isFloat) {
      ++q;
      while (more(q) && isDigit(at(q))) ++q;
    }
    lex.offset = q;
    return token(isFloat ? FLOAT : INTEGER, p, true);
  }
};

}  // namespace

void clbLexReset(ClbLexer& lex) {
  lex.offset = 0;
  lex.line = 1;
  lex.tokenLine = 1;
  lex.tokenPosition = 0;
}

// The text is borrowed, not copied, and must outlive the scan. A null text becomes length 0, so
// the first token is the end.
void clbLexSetInput(ClbLexer& lex, const char* text, size_t length) {
  lex.text = text;
  lex.length = text ? length : 0;
  lex.offset = 0;
}

void clbLexSetErrorTarget(ClbLexer& lex, ClbEditorState* state) { lex.errorTarget = state; }

int clbLex(ClbLexer& lex, ClbTokenValue* value) {
  // Cleared for each token because the scanner sets only the fields that apply to it.
  value->text = nullptr;
  value->op = 0;
  value->quoted = false;
  Scan scan{lex, value};
  return scan.next();
}

// Indexed by code minus ClbTok::First, so the order must follow the codes exactly; a new code
// needs its name at the same place.
static const char* const kCodeNames[] = {
    "ID", "FUNCTION", "FLOAT", "MISSING", "INTEGER", "MULOP", "EQOP", "RELOP", "ARRAY", "VAR",
    "AND", "OR", "NOT", "SET", "AGG", "ASSIGN", "CALC", "CCONV", "CLEARBLOCK", "CLEARDATA",
    "DATACOPY", "ALL", "NONINPUT", "UPPER", "DYNAMIC", "EXCEPT", "DIM", "MBR", "CROSSDIM", "TO",
    "LOOP", "ENDLOOP", "FIX", "ENDFIX", "IF", "ELSE", "ELSEIF", "ENDIF", "GT", "LT",
    "GE", "LE", "EQ", "NE", "MUL", "DIV", "PERCENT", "MINUS", "PLUS", "UMINUS",
    "NON", "PAREN", "PARENPARM", "EMPTYPARM", "DIMNAME", "MBRNAME", "CURMBRNAME", "EXPERROR", "IDERROR", "CALCMBR",
    "LEVELRANGE", "GENRANGE", "EXP", "VARORXMBR", "XMBRONLY", "MBRONLY", "GEN", "GROUP", "LOOPPARMS", "LOOPBLOCK",
    "TOLOCALRATE"};

const char* clbCodeName(unsigned code) {
  if (code < ClbTok::First || code > ClbTok::Last) return "?";
  return kCodeNames[code - ClbTok::First];
}
