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
  // Findings of the semantic walk of finished statements; they join the list when the parse ends well.
  ClbErrorEntry* semanticHead = nullptr;
  ClbErrorEntry* semanticTail = nullptr;
  ClbTree::Mark statementStart{};
  ClbNode** walkStack = nullptr;
  ~ClbParse();
};

struct ClbTokenText {
  char* s;
  bool quoted;
};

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
ClbNode* clbMemberName(ClbParse* p, ClbTokenText name);
// End of a parse that reached its last statement: text left over, then the semantic walk of the
// statements not walked yet, and the findings of all walks joined to the list.
void clbParseEnd(ClbParse* p, ClbNode* list);
// Walks one finished top-level statement and gives its memory back; a waiting token's text is kept.
void clbTopStatement(ClbParse* p, ClbNode* statement, ClbTokenText* waiting);
// Reads one token when none is waiting, so the end test knows whether text follows.
void clbPeekEnd(ClbParse* p, bool tokenWaiting);
int clbNextToken(ClbParse* p, ClbTokenText* text, uint32_t* op);

int clbScriptparse(ClbParse* p);
int clbFormulaparse(ClbParse* p);
