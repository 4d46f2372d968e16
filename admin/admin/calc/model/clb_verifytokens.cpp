// The verification tokenizer and member wrapping (see clb_verifytokens.h).
#include "clb_verifytokens.h"

#include <cstdlib>
#include <cstring>

#include "gc_chars.h"

namespace {

const char* const kKeywords[] = {"AND",   "BEGIN",    "DOUBLE",   "DYNAMIC",     "ELSE",     "ELSEIF",
                                 "END",   "ENDIF",    "FUNCTION", "IF",          "MACRO",    "MBR",
                                 "MEMBER", "NOT",     "OR",       "RANGE",       "STRING",   "THEN",
                                 "RETURN", "SKIPBOTH", "SKIPMISSING", "SKIPNONE", "SKIPZERO", "#MISSING"};
const char* const kTwoCharOperators[] = {">=", "<>", "<=", "!=", "==", "->", "::"};

bool singleByteOneOf(const char* p, const char* set) {
  return (gcCharType(p) & 0x200) && *p && strchr(set, *p) != nullptr;
}

bool isDigit(const char* p) { return (gcCharType(p) & 0x8) != 0; }
bool isIdentStart(const char* p) { return clbTokIsLetter(p) || singleByteOneOf(p, "_@\"$#"); }
bool isIdentChar(const char* p) { return clbTokIsLetter(p) || isDigit(p) || singleByteOneOf(p, "_@$#"); }

bool isKeyword(const char* text) {
  for (const char* k : kKeywords)
    if (gcCompareText(text, k, true) == 0) return true;
  return false;
}

// Appends tokens to the list under construction.
struct Builder {
  ClbTokenArena* arena;
  ClbToken* head = nullptr;
  ClbToken* tail = nullptr;

  ClbToken* make(const char* text, size_t length, uint32_t line, uint32_t kind) {
    auto* token = static_cast<ClbToken*>(clbArenaTake(arena, sizeof(ClbToken)));
    char* copy = token ? static_cast<char*>(clbArenaTake(arena, length + 1)) : nullptr;
    if (!copy) return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    token->text = copy;
    token->line = line;
    token->kind = kind;
    token->next = nullptr;
    return token;
  }
  bool add(const char* text, size_t length, uint32_t line, uint32_t kind) {
    ClbToken* token = make(text, length, line, kind);
    if (!token) return false;
    if (tail)
      tail->next = token;
    else
      head = token;
    tail = token;
    return true;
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
    } else if (clbTokIsSpace(p) || clbTokIsDelimiter(p)) {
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

bool clbTokIsLetter(const char* p) { return (gcCharType(p) & 0x1) != 0; }
bool clbTokIsSpace(const char* p) { return singleByteOneOf(p, " \t\n\r"); }
bool clbTokIsDelimiter(const char* p) { return singleByteOneOf(p, ")(,;=+-*/%:{}[]\""); }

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
  while (p && *p && clbTokIsSpace(p)) ++p;
  if (!p || !*p) return CLB_TS_EMPTY;
  Builder list{arena};
  uint32_t line = lineOffset + 1;
  p = text;
  while (*p) {
    const char* start = p;
    uint32_t kind;
    if (clbTokIsSpace(p)) {
      while (*p && clbTokIsSpace(p)) ++p;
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
      p = end ? end : p + strlen(p);
      kind = CLB_TK_COMMENT;
    } else {
      p = scanOther(p);
      kind = CLB_TK_OPERATOR;
    }
    if (!list.add(start, static_cast<size_t>(p - start), line, kind)) return CLB_TS_NOMEMORY;
    if (kind == CLB_TK_NAME && *start != '"' && (*start == '@' || isKeyword(list.tail->text)))
      list.tail->kind = CLB_TK_KEYWORD;
    line += countLines(start, p);
  }
  *out = list.head;
  return 0;
}

int clbWrapMembers(ClbTokenArena* arena, const ClbEditorState* state, ClbMemberTest isMember, ClbToken** list) {
  if (!list) return CLB_TS_NOMEMORY;
  if (!arena) return CLB_TS_NOARENA;
  Builder wrap{arena};
  ClbToken** slot = list;
  while (*slot) {
    ClbToken* token = *slot;
    if (token->kind != CLB_TK_NAME || !isMember || !isMember(token->text, state)) {
      slot = &token->next;
      continue;
    }
    ClbToken* parts[4] = {wrap.make("@MEMBER", 7, token->line, CLB_TK_KEYWORD),
                          wrap.make("(", 1, token->line, CLB_TK_KEYWORD), token,
                          wrap.make(")", 1, token->line, CLB_TK_KEYWORD)};
    if (!parts[0] || !parts[1] || !parts[3]) return CLB_TS_NOMEMORY;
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
  for (const ClbToken* t = list; t; t = t->next) {
    size_t n = strlen(t->text);
    memcpy(at, t->text, n);
    at += n;
  }
  *at = '\0';
  *out = text;
  return 0;
}
