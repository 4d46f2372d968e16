// The verification tokenizer: cuts a calc text into tokens (white space and comments
// included), wraps outline member names in "@MEMBER" ( ... ) and joins the tokens again, all
// from one arena per verification.
#pragma once

#include <cstddef>
#include <cstdint>

struct ClbEditorState;

struct ClbToken {
  char* text;
  uint32_t line;
  uint32_t kind;  // ClbTokenKind
  ClbToken* next;
};

enum ClbTokenKind : uint32_t {
  CLB_TK_SPACE = 0,
  CLB_TK_COMMENT = 1,
  CLB_TK_NUMBER = 2,
  CLB_TK_NAME = 3,
  CLB_TK_OPERATOR = 4,
  CLB_TK_KEYWORD = 5,
};

enum ClbTokenStatus : int {
  CLB_TS_NOARENA = 500,
  CLB_TS_NOMEMORY = 501,
  CLB_TS_LONEQUOTE = 1001,
  CLB_TS_OPENCOMMENT = 1002,
  CLB_TS_BADNUMBER = 1003,
  CLB_TS_OPENQUOTE = 1004,
  CLB_TS_EMPTY = 1005,
};

const size_t CLB_ARENA_CHUNK = 4096;
const unsigned CLB_ARENA_BLOCK = 10;

struct ClbArenaBlock {
  void* chunks[CLB_ARENA_BLOCK];
  unsigned used;
  ClbArenaBlock* next;
};

struct ClbTokenArena {
  void* locale;
  ClbArenaBlock* blocks;  // newest first
  char* current;          // free part of the newest chunk
  size_t left;
  void* (*alloc)(size_t);
  void (*release)(void*);
};

// 0 or 501. Null allocator functions take malloc and free.
int clbMakeTokenArena(void* locale, ClbTokenArena** out, void* (*alloc)(size_t) = nullptr,
                      void (*release)(void*) = nullptr);
void clbFreeTokenArena(ClbTokenArena* arena);
// size bytes from the arena (8-byte aligned); null without memory.
void* clbArenaTake(ClbTokenArena* arena, size_t size);
// The chunks the arena holds (for the arena's tests and the benchmark).
size_t clbArenaChunkCount(const ClbTokenArena* arena);

// The token list of text, first line numbered lineOffset + 1; 0 or a ClbTokenStatus.
int clbTokenize(ClbTokenArena* arena, const char* text, uint32_t lineOffset, ClbToken** out);

// 1 when name (a token's text) is an outline member; user is what the caller handed to the wrap.
typedef int (*ClbMemberTest)(const char* name, void* user);
// Puts "@MEMBER" "(" name ")" in place of every name token the test accepts.
int clbWrapMembers(ClbTokenArena* arena, void* user, ClbMemberTest isMember, ClbToken** list);
// The outline a verification wraps members of, with its name index built once for the whole
// text (null index: every lookup walks the tree).
struct OutlineMember;
struct OutlineNameIndex;
struct ClbOutlineMembers {
  OutlineMember* root;
  const OutlineNameIndex* index;
  int caseSensitive;
  uint32_t aliasTableCount;
};
// The member test over a ClbOutlineMembers: a name in double quotes is looked up without them;
// names and aliases count.
int clbIsIndexedMember(const char* name, void* members);

// All token texts in order as one text from the arena.
int clbJoinTokens(ClbTokenArena* arena, const ClbToken* list, char** out);

// The character classes of the tokenizer, over code page 932 characters.
bool clbTokIsLetter(const char* p);
bool clbTokIsSpace(const char* p);
bool clbTokIsDelimiter(const char* p);
