// The verification tokenizer and member wrapping (see clb_verifytokens.h).
#include "clb_verifytokens.h"

#include <cstdlib>
#include <cstring>

#include <string>

#include "gc_chars.h"
#include "out_lookup.h"

namespace {

const char* const kKeywords[] = {"AND",   "BEGIN",    "DOUBLE",   "DYNAMIC",     "ELSE",     "ELSEIF",
                                 "END",   "ENDIF",    "FUNCTION", "IF",          "MACRO",    "MBR",
                                 "MEMBER", "NOT",     "OR",       "RANGE",       "STRING",   "THEN",
                                 "RETURN", "SKIPBOTH", "SKIPMISSING", "SKIPNONE", "SKIPZERO", "#MISSING"};
const char* const kTwoCharOperators[] = {">=", "<>", "<=", "!=", "==", "->", "::"};

// The classes of a character, looked up by its first byte for single-byte characters (a lone
// lead byte at the end of the text is one of them); a double-byte character is a letter when
// the character-type rule says so.
enum : uint8_t { kLetter = 1, kDigit = 2, kSpace = 4, kDelimiter = 8, kIdentStart = 16, kIdentChar = 32 };

struct ClassTable {
  uint8_t of[256];
  ClassTable() : of() {
    for (int c = 1; c < 256; ++c) {
      const char one[2] = {static_cast<char>(c), 0};
      const unsigned type = gcCharType(one);
      uint8_t k = 0;
      if (type & 0x1) k |= kLetter | kIdentStart | kIdentChar;
      if (type & 0x8) k |= kDigit | kIdentChar;
      if (c < 0x80 && strchr(" \t\n\r", c)) k |= kSpace;
      if (c < 0x80 && strchr(")(,;=+-*/%:{}[]\"", c)) k |= kDelimiter;
      if (c < 0x80 && strchr("_@\"$#", c)) k |= kIdentStart;
      if (c < 0x80 && strchr("_@$#", c)) k |= kIdentChar;
      of[c] = k;
    }
  }
};
const ClassTable kClasses;

inline unsigned classOf(const char* p) {
  const unsigned char c = static_cast<unsigned char>(*p);
  if (gcIsLead(c) && p[1]) return (gcCharType(p) & 0x1) ? kLetter | kIdentStart | kIdentChar : 0;
  return kClasses.of[c];
}

inline bool isDigit(const char* p) { return (classOf(p) & kDigit) != 0; }
inline bool isIdentStart(const char* p) { return (classOf(p) & kIdentStart) != 0; }
inline bool isIdentChar(const char* p) { return (classOf(p) & kIdentChar) != 0; }
inline bool isSpace(const char* p) { return (kClasses.of[static_cast<unsigned char>(*p)] & kSpace) != 0; }

struct Keyword {
  const char* text;
  size_t length;
};
struct KeywordTable {
  Keyword of[sizeof kKeywords / sizeof kKeywords[0]];
  KeywordTable() : of() {
    for (size_t i = 0; i < sizeof kKeywords / sizeof kKeywords[0]; ++i) of[i] = {kKeywords[i], strlen(kKeywords[i])};
  }
};
const KeywordTable kKeywordTable;

// The keywords are ASCII, so folding ASCII letters is the whole of the case rule for them.
bool isKeyword(const char* text, size_t length) {
  if (length < 2 || length > 11) return false;
  for (const Keyword& k : kKeywordTable.of) {
    if (k.length != length) continue;
    size_t i = 0;
    while (i < length) {
      unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(k.text[i]);
      if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
      if (a != b) break;
      ++i;
    }
    if (i == length) return true;
  }
  return false;
}

// Appends tokens to the list under construction. Token records and their texts come from
// slabs taken from the arena, sized from the length of text still to cut, so the heap is asked
// once per many thousand tokens rather than once per chunk's worth of small requests.
struct Builder {
  ClbTokenArena* arena;
  ClbToken* head = nullptr;
  ClbToken* tail = nullptr;
  ClbToken* nodes = nullptr;  // free token records of the current slab
  size_t nodesLeft = 0;
  char* texts = nullptr;  // free bytes of the current text slab
  size_t textsLeft = 0;

  // Room for count more records; false without memory.
  bool reserveNodes(size_t count) {
    if (count > SIZE_MAX / sizeof(ClbToken)) return false;
    nodes = static_cast<ClbToken*>(clbArenaTake(arena, count * sizeof(ClbToken)));
    nodesLeft = nodes ? count : 0;
    return nodes != nullptr;
  }
  bool reserveTexts(size_t bytes) {
    texts = static_cast<char*>(clbArenaTake(arena, bytes));
    textsLeft = texts ? bytes : 0;
    return texts != nullptr;
  }
  // A record for the token, its text already placed; rest is the length of the text not yet
  // cut (it bounds the records still to come: every token holds a byte at least).
  ClbToken* node(char* text, uint32_t line, uint32_t kind, size_t rest) {
    if (!nodesLeft && !reserveNodes(rest / 2 + 16)) return nullptr;
    ClbToken* token = nodes++;
    --nodesLeft;
    token->text = text;
    token->line = line;
    token->kind = kind;
    token->next = nullptr;
    return token;
  }
  // A copy of length bytes with its terminating zero; rest as for node.
  char* copy(const char* text, size_t length, size_t rest) {
    if (textsLeft < length + 1) {
      // Every token left takes its bytes and one zero, so twice the rest always suffices.
      if (rest > (SIZE_MAX - 2) / 2 || !reserveTexts(2 * rest + 2)) return nullptr;
    }
    char* out = texts;
    memcpy(out, text, length);
    out[length] = '\0';
    texts += length + 1;
    textsLeft -= length + 1;
    return out;
  }
  void append(ClbToken* token) {
    if (tail)
      tail->next = token;
    else
      head = token;
    tail = token;
  }
};

uint32_t countLines(const char* from, const char* to) {
  uint32_t n = 0;
  for (const char* p = from; p < to; ++p)
    if (*p == '\n') ++n;
  return n;
}

// The end of a number token that starts at p, or null for a malformed one.
const char* scanNumber(const char* p) {
  p += gcCharLen(p);
  bool point = false, exponent = false;
  while (*p) {
    if (isDigit(p)) {
      ++p;
    } else if (*p == '.') {
      if (point || exponent) return nullptr;
      point = true;
      ++p;
    } else if (*p == 'e' || *p == 'E') {
      if (exponent) return nullptr;
      exponent = true;
      ++p;
      while (*p == '+' || *p == '-') ++p;
    } else if (classOf(p) & (kSpace | kDelimiter)) {
      break;
    } else {
      return nullptr;
    }
  }
  return p;
}

// The end of an operator or other-character token that starts at p.
const char* scanOther(const char* p) {
  for (const char* op : kTwoCharOperators)
    if (p[0] == op[0] && p[1] == op[1]) return p + 2;
  if (clbTokIsDelimiter(p)) return p + 1;
  const char* q = p + gcCharLen(p);
  while (*q && !clbTokIsLetter(q) && !isDigit(q) && !clbTokIsSpace(q) && !clbTokIsDelimiter(q) && !isIdentStart(q) &&
         *q != '.')
    q += gcCharLen(q);
  return q;
}

}  // namespace

bool clbTokIsLetter(const char* p) { return (classOf(p) & kLetter) != 0; }
bool clbTokIsSpace(const char* p) { return (classOf(p) & kSpace) != 0; }
bool clbTokIsDelimiter(const char* p) { return (classOf(p) & kDelimiter) != 0; }

int clbMakeTokenArena(void* locale, ClbTokenArena** out, void* (*alloc)(size_t), void (*release)(void*)) {
  if (!out) return CLB_TS_NOMEMORY;
  *out = nullptr;
  if (!alloc) alloc = malloc;
  if (!release) release = free;
  auto* arena = static_cast<ClbTokenArena*>(alloc(sizeof(ClbTokenArena)));
  if (!arena) return CLB_TS_NOMEMORY;
  memset(arena, 0, sizeof *arena);
  arena->locale = locale;
  arena->alloc = alloc;
  arena->release = release;
  *out = arena;
  return 0;
}

void clbFreeTokenArena(ClbTokenArena* arena) {
  if (!arena) return;
  for (ClbArenaBlock* block = arena->blocks; block;) {
    ClbArenaBlock* next = block->next;
    for (unsigned i = 0; i < block->used; ++i) arena->release(block->chunks[i]);
    arena->release(block);
    block = next;
  }
  arena->release(arena);
}

void* clbArenaTake(ClbTokenArena* arena, size_t size) {
  if (!arena) return nullptr;
  size = (size + 7) & ~static_cast<size_t>(7);
  if (size >= arena->left) {
    size_t chunk = size >= CLB_ARENA_CHUNK ? size + CLB_ARENA_CHUNK : CLB_ARENA_CHUNK;
    if (chunk < size) return nullptr;
    ClbArenaBlock* block = arena->blocks;
    if (!block || block->used == CLB_ARENA_BLOCK) {
      block = static_cast<ClbArenaBlock*>(arena->alloc(sizeof(ClbArenaBlock)));
      if (!block) return nullptr;
      block->used = 0;
      block->next = arena->blocks;
      arena->blocks = block;
    }
    char* memory = static_cast<char*>(arena->alloc(chunk));
    if (!memory) return nullptr;
    block->chunks[block->used++] = memory;
    arena->current = memory;
    arena->left = chunk;
  }
  char* taken = arena->current;
  arena->current += size;
  arena->left -= size;
  return taken;
}

size_t clbArenaChunkCount(const ClbTokenArena* arena) {
  size_t n = 0;
  for (const ClbArenaBlock* block = arena ? arena->blocks : nullptr; block; block = block->next) n += block->used;
  return n;
}

int clbTokenize(ClbTokenArena* arena, const char* text, uint32_t lineOffset, ClbToken** out) {
  if (!out) return CLB_TS_NOMEMORY;
  *out = nullptr;
  if (!arena) return CLB_TS_NOARENA;
  const char* p = text;
  while (p && *p && isSpace(p)) ++p;
  if (!p || !*p) return CLB_TS_EMPTY;
  const size_t length = strlen(text);
  Builder list{arena};
  // Most scripts need about one and a half times their length for the token texts and a token
  // per three bytes; what does not fit takes further slabs.
  if (!list.reserveTexts(length + length / 2 + 64) || !list.reserveNodes(length / 3 + 16)) return CLB_TS_NOMEMORY;
  uint32_t line = lineOffset + 1;
  p = text;
  const char* const textEnd = text + length;
  while (*p) {
    const char* start = p;
    uint32_t kind;
    if (isSpace(p)) {
      while (isSpace(p)) ++p;
      kind = CLB_TK_SPACE;
    } else if (*p == '"') {
      if (!p[1]) return CLB_TS_LONEQUOTE;
      const char* q = p + 1;
      while (*q && *q != '"') q += gcCharLen(q);
      if (!*q) return CLB_TS_OPENQUOTE;
      p = q + 1;
      kind = CLB_TK_NAME;
    } else if (isIdentStart(p)) {
      p += gcCharLen(p);
      while (*p && isIdentChar(p)) p += gcCharLen(p);
      kind = CLB_TK_NAME;
    } else if (isDigit(p) || *p == '.') {
      p = scanNumber(p);
      if (!p) return CLB_TS_BADNUMBER;
      kind = CLB_TK_NUMBER;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* close = strstr(p + 1, "*/");
      if (!close) return CLB_TS_OPENCOMMENT;
      p = close + 2;
      kind = CLB_TK_COMMENT;
    } else if (p[0] == '/' && p[1] == '/') {
      const char* end = strchr(p, '\n');
      p = end ? end : textEnd;
      kind = CLB_TK_COMMENT;
    } else {
      p = scanOther(p);
      kind = CLB_TK_OPERATOR;
    }
    const size_t size = static_cast<size_t>(p - start), rest = static_cast<size_t>(textEnd - start);
    if (kind == CLB_TK_NAME && *start != '"' && (*start == '@' || isKeyword(start, size))) kind = CLB_TK_KEYWORD;
    char* copy = list.copy(start, size, rest);
    ClbToken* token = copy ? list.node(copy, line, kind, rest) : nullptr;
    if (!token) return CLB_TS_NOMEMORY;
    list.append(token);
    // Only white space, comments, quoted names and other-character runs can hold line feeds.
    const bool plainWord = kind == CLB_TK_NUMBER || ((kind == CLB_TK_NAME || kind == CLB_TK_KEYWORD) && *start != '"');
    if (!plainWord) line += countLines(start, p);
  }
  *out = list.head;
  return 0;
}

int clbWrapMembers(ClbTokenArena* arena, void* user, ClbMemberTest isMember, ClbToken** list) {
  if (!list) return CLB_TS_NOMEMORY;
  if (!arena) return CLB_TS_NOARENA;
  Builder wrap{arena};
  // The wrappers' texts are the same for every member: one copy each serves them all.
  char* const words = static_cast<char*>(clbArenaTake(arena, 12));
  if (!words) return CLB_TS_NOMEMORY;
  memcpy(words, "@MEMBER\0(\0)", 12);
  char* const open = words + 8;
  char* const close = words + 10;
  size_t slab = 64;
  // Scripts name the same members again and again: the answers for recent names are kept in a
  // small table keyed by the text, so most names are asked of the member test once.
  struct Answer {
    const char* text;
    int member;
  };
  const unsigned kAnswers = 1024;
  Answer* answers = static_cast<Answer*>(clbArenaTake(arena, kAnswers * sizeof(Answer)));
  if (!answers) return CLB_TS_NOMEMORY;
  memset(answers, 0, kAnswers * sizeof(Answer));
  auto isWrapped = [&](const char* text) {
    if (!isMember) return false;
    uint32_t h = 2166136261u;
    for (const char* c = text; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    Answer& a = answers[h % kAnswers];
    if (!a.text || strcmp(a.text, text) != 0) a = Answer{text, isMember(text, user) ? 1 : 0};
    return a.member != 0;
  };
  ClbToken** slot = list;
  while (*slot) {
    ClbToken* token = *slot;
    if (token->kind != CLB_TK_NAME || !isWrapped(token->text)) {
      slot = &token->next;
      continue;
    }
    // Three records per member, from slabs that grow with the members found so far.
    if (wrap.nodesLeft < 3) {
      if (!wrap.reserveNodes(3 * slab)) return CLB_TS_NOMEMORY;
      if (slab < 65536) slab *= 2;
    }
    ClbToken* parts[4] = {wrap.node(words, token->line, CLB_TK_KEYWORD, 0),
                          wrap.node(open, token->line, CLB_TK_KEYWORD, 0), token,
                          wrap.node(close, token->line, CLB_TK_KEYWORD, 0)};
    ClbToken* after = token->next;
    for (int i = 0; i < 3; ++i) parts[i]->next = parts[i + 1];
    parts[3]->next = after;
    *slot = parts[0];
    slot = &parts[3]->next;
  }
  return 0;
}

int clbJoinTokens(ClbTokenArena* arena, const ClbToken* list, char** out) {
  if (!out) return CLB_TS_NOMEMORY;
  *out = nullptr;
  if (!arena) return CLB_TS_NOARENA;
  size_t total = 0;
  for (const ClbToken* t = list; t; t = t->next) total += strlen(t->text);
  char* text = static_cast<char*>(clbArenaTake(arena, total + 2));
  if (!text) return CLB_TS_NOMEMORY;
  char* at = text;
  for (const ClbToken* t = list; t; t = t->next)
    for (const char* from = t->text; *from;) *at++ = *from++;
  *at = '\0';
  *out = text;
  return 0;
}

int clbIsIndexedMember(const char* name, void* members) {
  const auto* m = static_cast<const ClbOutlineMembers*>(members);
  if (!m || !m->root || !name) return 0;
  const size_t length = strlen(name);
  char small[256];
  std::string large;
  const char* plain = name;
  if (length >= 2 && name[0] == '"' && name[length - 1] == '"') {
    if (length - 2 < sizeof small) {
      memcpy(small, name + 1, length - 2);
      small[length - 2] = '\0';
      plain = small;
    } else {
      large.assign(name + 1, length - 2);
      plain = large.c_str();
    }
  }
  if (m->index)
    return outIndexFindByName(m->index, plain, m->caseSensitive) ||
                   outIndexFindByAlias(m->index, plain, m->caseSensitive, m->aliasTableCount)
               ? 1
               : 0;
  OutlineMemberInfo info{};
  return outQueryMemberInTree(m->root, plain, m->caseSensitive, 1, m->aliasTableCount, &info) == 0 ? 1 : 0;
}
