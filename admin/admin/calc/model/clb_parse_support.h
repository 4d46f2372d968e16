// What the generated parsers share: the per-check context and the helpers their actions call.
#pragma once

#include <cstdint>

#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_scan.h"
#include "clb_sem.h"
#include "clb_tree.h"

struct ClbParse {
  ClbEditorState* state = nullptr;
  ClbLexer lex;
  ClbTree tree;
  ClbCheck check;
  bool atEnd = false;
  bool formula = false;
  unsigned long tokensRead = 0;
  // The token the last syntax error was found at (0 the end of the text) and its place.
  int errorToken = 0;
  uint32_t errorLine = 0, errorPosition = 0;
  // Findings of the semantic walk of finished statements; they join the list when the parse ends well.
  ClbErrorEntry* semanticHead = nullptr;
  ClbErrorEntry* semanticTail = nullptr;
  ClbTree::Mark statementStart{};
  ClbNode** walkStack = nullptr;
  ~ClbParse();
};

// A token's value on the parser's stack, one word: its text, with bit 0 set for a name written
// between double quotes (texts come from the tree aligned, so the bit is free), or the
// operator code of RELOP, EQOP and MULOP. One word copies and stacks as one store.
typedef uintptr_t ClbTokenWord;
static_assert(ClbTree::kAlign >= 2, "token texts leave bit 0 of their address free");
inline char* clbWordText(ClbTokenWord w) { return reinterpret_cast<char*>(w & ~static_cast<ClbTokenWord>(1)); }
inline bool clbWordQuoted(ClbTokenWord w) { return (w & 1) != 0; }
inline uint32_t clbWordOp(ClbTokenWord w) { return static_cast<uint32_t>(w); }
// Names, functions and numbers carry a text; RELOP, EQOP and MULOP their operator code.
inline bool clbTokenHasText(int code) {
  return code == ClbTok::ID || code == ClbTok::FUNCTION || code == ClbTok::FLOAT || code == ClbTok::INTEGER;
}

// Node at the scanner's current place.
inline ClbNode* clbHere(ClbParse* p, uint32_t type, char* text = nullptr, uint32_t op = 0) {
  return clbNewNode(p->tree, type, text, op, clbLexLine(p->lex), clbLexPosition(p->lex));
}
// Node at the place saved for the token requested last.
inline ClbNode* clbAtToken(ClbParse* p, uint32_t type) {
  return clbNewNode(p->tree, type, nullptr, 0, clbLexTokenLine(p->lex), clbLexTokenPosition(p->lex));
}
inline void clbMsg(ClbParse* p, uint32_t id) {
  clbReport(p->state, id, clbLexTokenLine(p->lex), clbLexTokenPosition(p->lex));
}
inline void clbMsgHere(ClbParse* p, uint32_t id) {
  clbReport(p->state, id, clbLexLine(p->lex), clbLexPosition(p->lex));
}
inline void clbMsgAt(ClbParse* p, uint32_t id, const ClbNode* node) {
  clbReport(p->state, id, node ? node->line : clbLexTokenLine(p->lex), node ? node->position : clbLexTokenPosition(p->lex));
}

// The MBRNAME node of a member written in the text, with the warnings about its characters.
ClbNode* clbMemberName(ClbParse* p, ClbTokenWord name);
// End of a parse that reached its last statement: text left over, then the semantic walk of the
// statements not walked yet, and the findings of all walks joined to the list.
void clbParseEnd(ClbParse* p, ClbNode* list);
// Walks one finished top-level statement and gives its memory back; the text of the waiting
// token (the lookahead, code 0 or less when there is none) is kept.
void clbTopStatement(ClbParse* p, ClbNode* statement, int waitingCode, ClbTokenWord* waiting);
// Reads one token when none is waiting, so the end test knows whether text follows.
void clbPeekEnd(ClbParse* p, bool tokenWaiting);
// The next token's code (0 at the end of the text) with its word.
inline int clbNextToken(ClbParse* p, ClbTokenWord* word) {
  clbLexMarkToken(p->lex);
  ++p->tokensRead;
  ClbTokenValue value;
  int code = clbLex(p->lex, &value);
  *word = value.text ? reinterpret_cast<ClbTokenWord>(value.text) | (value.quoted ? 1 : 0)
                     : static_cast<ClbTokenWord>(value.op) | (value.quoted ? 1 : 0);
  if (code <= 0) {
    p->atEnd = true;
    return 0;
  }
  return code;
}

int clbScriptparse(ClbParse* p);
int clbFormulaparse(ClbParse* p);
