/*
 * Checks one script or formula: clbCheck sets up a ClbParse on the stack, feeds its lexer and runs
 * the matching parser. clbTopStatement walks a statement's tree and then gives its memory back,
 * while clbParseEnd walks what is left and resolves the deferred functions. Findings of the walks
 * gather in a list of the parse's own, because the state's list pointers are swapped for the
 * duration of each walk. clbParseEnd finally merges them into the state's error list.
 */
#include <cstdlib>
#include <cstring>
#include <new>

#include "clb_parse.h"
#include "clb_parse_support.h"

// Quoted names skip the character check. Each kind of character is reported once however often it
// occurs: a.b&c gives message 114 twice in a script but once in a formula, where the ampersand is
// allowed. The node is made in either case.
ClbNode* clbMemberName(ClbParse* p, ClbTokenWord name) {
  char* text = clbWordText(name);
  if (!clbWordQuoted(name) && text) {
    // One pass over the name for both characters (neither is ever a trail byte).
    bool dot = false, ampersand = false;
    for (const char* c = text; *c; ++c) {
      dot |= *c == '.';
      ampersand |= *c == '&';
    }
    if (dot) clbMsg(p, 114);
    if (!p->formula && ampersand) clbMsg(p, 114);
  }
  return clbHere(p, ClbTok::MBRNAME, text);
}

// The list is empty after a completed join, since the state then owns the entries; this loop frees
// findings left by a parse that stopped earlier.
ClbParse::~ClbParse() {
  free(walkStack);
  while (semanticHead) {
    ClbErrorEntry* next = semanticHead->next;
    free(semanticHead->text);
    free(semanticHead);
    semanticHead = next;
  }
}

// Runs the semantic walk with its findings going to the parse's own list.
static void clbSemanticWalk(ClbParse* p, ClbNode* root) {
  if (root == nullptr) return;
  ClbEditorState* s = p->state;
  // Allocated at the first walk and reused for later statements; the destructor frees it.
  if (p->walkStack == nullptr) {
    p->walkStack = static_cast<ClbNode**>(malloc(CLB_WALK_STACK * sizeof(ClbNode*)));
    if (p->walkStack == nullptr) {
      clbReport(s, ClbMsg::CheckFailed, root->line, root->position);
      return;
    }
  }
  // Error reporting writes to whatever list the state points at, so the parse's own list is put in
  // its place during the walk and the saved pointers return afterwards.
  ClbErrorEntry* head = s->errorHead;
  ClbErrorEntry* tail = s->errorTail;
  ClbErrorEntry* current = s->errorCurrent;
  s->errorHead = p->semanticHead;
  s->errorTail = p->semanticTail;
  s->errorCurrent = nullptr;
  clbWalkTree(s, &p->check, root, p->walkStack);
  p->semanticHead = s->errorHead;
  p->semanticTail = s->errorTail;
  s->errorHead = head;
  s->errorTail = tail;
  s->errorCurrent = current;
}

// Moves the walk's findings into the list; at equal positions they follow the parser's messages.
static void clbJoinSemanticFindings(ClbParse* p) {
  ClbEditorState* s = p->state;
  ClbErrorEntry* after = nullptr;
  ClbErrorEntry* candidate = s->errorHead;
  p->semanticTail = nullptr;
  while (ClbErrorEntry* e = p->semanticHead) {
    p->semanticHead = e->next;
    while (candidate && candidate->position <= e->position) {
      after = candidate;
      candidate = candidate->next;
    }
    e->previous = after;
    e->next = candidate;
    if (candidate)
      candidate->previous = e;
    else
      s->errorTail = e;
    if (after)
      after->next = e;
    else
      s->errorHead = e;
    // The next finding is never at a smaller position, so the search goes on behind this one and
    // findings at equal positions keep their order.
    after = e;
  }
}

// The checks that may reach the server run only now that the parse has ended.
static void clbResolveDeferred(ClbParse* p) {
  if (p->check.pendingFunctions.empty()) return;
  ClbEditorState* s = p->state;
  ClbErrorEntry* head = s->errorHead;
  ClbErrorEntry* tail = s->errorTail;
  ClbErrorEntry* current = s->errorCurrent;
  s->errorHead = p->semanticHead;
  s->errorTail = p->semanticTail;
  s->errorCurrent = nullptr;
  clbResolvePendingFunctions(s, &p->check);
  p->semanticHead = s->errorHead;
  p->semanticTail = s->errorTail;
  s->errorHead = head;
  s->errorTail = tail;
  s->errorCurrent = current;
}

// The join must come last: it hands over only what the list holds by then, and the destructor
// would free later findings.
void clbParseEnd(ClbParse* p, ClbNode* list) {
  if (!p->atEnd) clbMsg(p, 22);
  clbSemanticWalk(p, list);
  clbResolveDeferred(p);
  clbJoinSemanticFindings(p);
}

void clbTopStatement(ClbParse* p, ClbNode* statement, int waitingCode, ClbTokenWord* waiting) {
  clbSemanticWalk(p, statement);
  char keep[CLB_TOKEN_LIMIT + 1];
  size_t length = 0;
  // The token already read ahead may have its text in the tree memory that the reset gives back,
  // so the text is saved first and copied in again afterwards. It must fit in CLB_TOKEN_LIMIT
  // characters.
  const bool hasText = clbTokenHasText(waitingCode) && clbWordText(*waiting);
  if (hasText) {
    length = strlen(clbWordText(*waiting));
    memcpy(keep, clbWordText(*waiting), length + 1);
  }
  p->tree.reset(p->statementStart);
  // The lowest bit of the word is a flag stored beside the pointer, so it is carried over to the
  // new address.
  if (hasText)
    *waiting = reinterpret_cast<ClbTokenWord>(clbCopyTokenText(p->tree, keep, length)) | (*waiting & 1);
}

void clbPeekEnd(ClbParse* p, bool tokenWaiting) {
  if (tokenWaiting || p->atEnd) return;
  ClbTokenWord word;
  clbNextToken(p, &word);
}

static bool clbEndsWithSeparator(char c) { return c == '\n' || c == ';' || c == ' ' || c == '\r' || c == '\t'; }

static bool clbOnlyWhiteSpace(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')) return false;
  }
  return true;
}

static int clbCheck(ClbEditorState* state, const char* text, size_t length, bool formula) {
  if (text == nullptr || length == 0) return 0;
  char* copy = nullptr;
  // Text without a closing separator is copied with a space added: for abc, 5 bytes are allocated,
  // the space goes to index 3 and the terminator to index 4.
  if (!clbEndsWithSeparator(text[length - 1])) {
    copy = static_cast<char*>(malloc(length + 2));
    if (copy == nullptr) return 1;
    memcpy(copy, text, length);
    copy[length++] = ' ';
    copy[length] = '\0';
    text = copy;
  }
  int result = 0;
  if (!clbOnlyWhiteSpace(text, length)) {
    // The parse lives only in this block, so it is destroyed before the copy its lexer reads from
    // is freed.
    ClbParse p;
    p.state = state;
    p.formula = formula;
    p.lex.tree = &p.tree;
    clbLexReset(p.lex);
    clbLexSetInput(p.lex, text, length);
    clbLexSetErrorTarget(p.lex, state);
    clbNameClear(&p.check.names);
    p.check.begin(state);
    // Marked before parsing starts, as clbTopStatement rewinds the tree to this point after a
    // statement.
    p.statementStart = p.tree.mark();
    // Running out of memory becomes result 1 here, so the names and the copy are still freed
    // below.
    try {
      result = formula ? clbFormulaparse(&p) : clbScriptparse(&p);
    } catch (const ClbOutOfMemory&) {
      result = 1;
    } catch (const std::bad_alloc&) {
      result = 1;
    }
    clbNameFree(&p.check.names);
    if (result != 0) result = 1;
  }
  free(copy);
  return result;
}

int clbCheckScript(ClbEditorState* state, const char* text, size_t length) {
  return clbCheck(state, text, length, false);
}

int clbCheckFormula(ClbEditorState* state, const char* text, size_t length) {
  return clbCheck(state, text, length, true);
}

int clbCheckScript(ClbEditorState* state, const char* text) {
  return clbCheck(state, text, text ? strlen(text) : 0, false);
}

int clbCheckFormula(ClbEditorState* state, const char* text) {
  return clbCheck(state, text, text ? strlen(text) : 0, true);
}
