// Parse tree of the calc language and the table of names a script declares.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clb_state.h"
#include "clb_tokens.h"

struct ClbNode {
  uint32_t type;      // a code of ClbTok
  uint32_t op;        // RELOP, EQOP, MULOP: the operator code (GT .. PERCENT)
  uint32_t line;
  uint32_t position;  // where messages about this node point
  char* text;         // ID, FUNCTION, FLOAT, INTEGER, DIMNAME, MBRNAME, CURMBRNAME: the text, may be null
  ClbNode* child;
  ClbNode* next;
  ClbNode* parent;
};

// Thrown when the tree cannot get memory; the check that builds the tree catches it.
struct ClbOutOfMemory {
  const char* what() const { return "Out of Memory"; }
};

// All nodes and token texts of one check. Nodes dropped by error recovery go with it.
class ClbTree {
 public:
  ClbTree() = default;
  ~ClbTree();
  ClbTree(const ClbTree&) = delete;
  ClbTree& operator=(const ClbTree&) = delete;
  void* allocate(size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > left_ || budget != SIZE_MAX) return allocateSlowly(size);
    void* p = cursor_;
    cursor_ += size;
    left_ -= size;
    return p;
  }
  void release();
  // A place in the tree's memory; going back to it reuses everything allocated since.
  struct Mark {
    void* chunk;
    char* cursor;
    size_t left;
  };
  Mark mark() const { return Mark{current_, cursor_, left_}; }
  void reset(const Mark& m);
  // Test hook: allocations fail after this many more bytes (SIZE_MAX: never).
  size_t budget = SIZE_MAX;
  static const size_t kAlign = alignof(ClbNode) > alignof(max_align_t) ? alignof(ClbNode) : alignof(max_align_t);

 private:
  // An allocation that needs a new chunk or counts against the test budget; size is aligned.
  void* allocateSlowly(size_t size);
  struct Chunk;
  Chunk* chunks_ = nullptr;   // in allocation order
  Chunk* current_ = nullptr;
  char* cursor_ = nullptr;
  size_t left_ = 0;
};

inline ClbNode* clbNewNode(ClbTree& tree, uint32_t type, char* text, uint32_t op, uint32_t line, uint32_t position) {
  ClbNode* node = static_cast<ClbNode*>(tree.allocate(sizeof(ClbNode)));
  node->type = type;
  node->op = op;
  node->line = line;
  node->position = position;
  node->text = text;
  node->child = node->next = node->parent = nullptr;
  return node;
}
// A copy of a token's text owned by the tree; null for an empty text.
char* clbCopyTokenText(ClbTree& tree, const char* text, size_t length);
// The list operations every rule of the parsers calls; inline, since a parse makes millions.
inline ClbNode* clbReverseList(ClbNode* first) {
  ClbNode* reversed = nullptr;
  while (first) {
    ClbNode* next = first->next;
    first->next = reversed;
    reversed = first;
    first = next;
  }
  return reversed;
}

inline ClbNode* clbLastOf(ClbNode* chain) {
  while (chain->next) chain = chain->next;
  return chain;
}

// Appends a sibling chain to the parent's children; returns the parent.
inline ClbNode* clbAddChildren(ClbNode* parent, ClbNode* chain) {
  if (parent == nullptr) return nullptr;
  for (ClbNode* c = chain; c; c = c->next) c->parent = parent;
  if (parent->child == nullptr)
    parent->child = chain;
  else if (chain)
    clbLastOf(parent->child)->next = chain;
  return parent;
}

// b's chain after a's chain; either may be null.
inline ClbNode* clbConcat(ClbNode* a, ClbNode* b) {
  if (a == nullptr) return b;
  if (b) clbLastOf(a)->next = b;
  return a;
}

// Puts an item chain in front of a list that is built in reverse.
inline ClbNode* clbPrepend(ClbNode* list, ClbNode* item) {
  if (item == nullptr) return list;
  if (item->next == nullptr) {
    item->next = list;
    return item;
  }
  // An item chain keeps its order inside the reversed list.
  return clbConcat(clbReverseList(item), list);
}

const size_t CLB_WALK_STACK = 5000;

// Visits every node in pre-order with the state's node check (clbCheckNode when it has none). Returns false when the walk could not
// cover the whole tree (more pending siblings than the walk's stack holds, or no memory); the
// message "check failed" then points at the node where it stopped.
bool clbWalkTree(ClbEditorState* state, ClbCheck* check, ClbNode* root);
// The same with the caller's stack of CLB_WALK_STACK entries.
bool clbWalkTree(ClbEditorState* state, ClbCheck* check, ClbNode* root, ClbNode** pending);

struct ClbNameEntry;
struct ClbNameTable {
  static const unsigned Buckets = 101;
  ClbNameEntry* bucket[Buckets] = {};
  // Bit (b & 63) for the first byte b of every name held: most names asked for are not held,
  // and their first byte tells so without hashing them.
  uint64_t firstBytes = 0;
};

unsigned clbNameHash(const char* name);
void clbNameClear(ClbNameTable* table);
// The value when added; 0 when the name is present already or memory ran out.
uint32_t clbNameAdd(ClbNameTable* table, const char* name, uint32_t value);
uint32_t clbNameValue(const ClbNameTable* table, const char* name);
void clbNameFree(ClbNameTable* table);
