// Scanner of the calc language. One ClbLexer per check, so checks may nest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clb_state.h"
#include "clb_tree.h"

struct ClbTokenValue {
  char* text;      // ID, INTEGER, FLOAT, FUNCTION: owned by the tree, null for an empty text
  uint32_t op;     // RELOP, EQOP, MULOP: GT .. PERCENT
  bool quoted;     // ID written between double quotes
};

// Longest token the scanner takes; a longer one ends the scan with "check failed".
const size_t CLB_TOKEN_LIMIT = 200;

struct ClbLexer {
  const char* text = nullptr;
  size_t length = 0;
  size_t offset = 0;
  uint32_t line = 1;
  uint32_t tokenLine = 1;
  uint32_t tokenPosition = 0;
  ClbEditorState* errorTarget = nullptr;
  ClbTree* tree = nullptr;  // receives the token texts; when null, texts are not kept
};

void clbLexReset(ClbLexer& lex);
// The text may hold NUL bytes; they are scanned like any other character.
void clbLexSetInput(ClbLexer& lex, const char* text, size_t length);
void clbLexSetErrorTarget(ClbLexer& lex, ClbEditorState* state);
// Next token code (a ClbTok code or a single character), 0 at the end of the text.
int clbLex(ClbLexer& lex, ClbTokenValue* value);
inline uint32_t clbLexTokenLine(const ClbLexer& lex) { return lex.tokenLine; }
inline uint32_t clbLexTokenPosition(const ClbLexer& lex) { return lex.tokenPosition; }
inline uint32_t clbLexLine(const ClbLexer& lex) { return lex.line; }
// The scanner's place, moved back over line feeds it stands on (inside the text).
inline uint32_t clbLexPosition(const ClbLexer& lex) {
  size_t pos = lex.offset;
  if (pos < lex.length)
    while (pos > 0 && lex.text[pos] == '\n') --pos;
  return static_cast<uint32_t>(pos);
}
inline void clbLexMarkToken(ClbLexer& lex) {
  lex.tokenLine = lex.line;
  lex.tokenPosition = clbLexPosition(lex);
}

// Code page 932: a lead byte takes the next byte as its trail byte when that byte is one.
inline bool clbIsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool clbIsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
