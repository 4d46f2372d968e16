/*
 * Provides the memory of the parse tree, the walk that checks its nodes, and a hash table of
 * names. Nodes and token texts are cut from linked chunks and are never freed singly: a reset
 * makes chunks reusable, and release or the destructor returns them. The walk goes from parent to
 * child to sibling, keeping postponed siblings on a fixed stack. The name table is separate from
 * the chunks and owns its entries through malloc, so it needs its own clbNameFree.
 */
#include "clb_tree.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "clb_errors.h"
#include "clb_sem.h"

// Header in front of a chunk's usable bytes; size counts those bytes without the header.
struct ClbTree::Chunk {
  Chunk* next;
  size_t size;
};

// Each check takes a chunk and gives it back. A block of 64 KB made the Windows heap under
// Wine give its pages back to the system and take them again on every check of a large
// process (a map call and a flush of every processor's address cache each time: 12 s
// instead of 1 s for 150,000 formulas); chunks of 16 KB stay in the heap.
static const size_t kChunkSize = 16 * 1024;
static const size_t kAlign = ClbTree::kAlign;

ClbTree::~ClbTree() { release(); }

// Rounded up so that the first usable byte is aligned: a header of 8 bytes with an alignment of 16
// takes 16.
static const size_t kHeader = (sizeof(void*) * 2 + kAlign - 1) & ~(kAlign - 1);

void ClbTree::release() {
  while (chunks_) {
    Chunk* next = chunks_->next;
    free(chunks_);
    chunks_ = next;
  }
  current_ = nullptr;
  cursor_ = nullptr;
  left_ = 0;
}

// Later chunks stay linked for allocateSlowly to reuse. A mark must not be used after release,
// since its chunk is gone; a mark of an empty tree holds null and restarts at the first chunk.
void ClbTree::reset(const Mark& m) {
  current_ = static_cast<Chunk*>(m.chunk);
  cursor_ = m.cursor;
  left_ = m.left;
}

void* ClbTree::allocateSlowly(size_t size) {
  if (size > budget) throw ClbOutOfMemory();
  if (budget != SIZE_MAX) budget -= size;
  // With a budget set, allocate sends even requests that fit here, so room must be tested again.
  if (size > left_) {
    // Chunks left behind by a reset are used again before new ones are taken.
    Chunk* chunk = current_ ? current_->next : chunks_;
    while (chunk && chunk->size < size) chunk = chunk->next;
    if (chunk == nullptr) {
      size_t body = size > kChunkSize ? size : kChunkSize;
      chunk = static_cast<Chunk*>(malloc(kHeader + body));
      if (chunk == nullptr) throw ClbOutOfMemory();
      chunk->size = body;
      // The new chunk goes directly behind the current one, so chunks skipped as too small stay
      // reachable after it.
      Chunk** link = current_ ? &current_->next : &chunks_;
      chunk->next = *link;
      *link = chunk;
    }
    current_ = chunk;
    cursor_ = reinterpret_cast<char*>(chunk) + kHeader;
    left_ = chunk->size;
  }
  void* p = cursor_;
  cursor_ += size;
  left_ -= size;
  return p;
}

char* clbCopyTokenText(ClbTree& tree, const char* text, size_t length) {
  if (length == 0) return nullptr;
  char* copy = static_cast<char*>(tree.allocate(length + 1));
  memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

bool clbWalkTree(ClbEditorState* state, ClbCheck* check, ClbNode* root) {
  if (root == nullptr) return true;
  ClbNode** pending = static_cast<ClbNode**>(malloc(CLB_WALK_STACK * sizeof(ClbNode*)));
  if (pending == nullptr) {
    clbReport(state, ClbMsg::CheckFailed, root->line, root->position);
    return false;
  }
  bool complete = clbWalkTree(state, check, root, pending);
  free(pending);
  return complete;
}

bool clbWalkTree(ClbEditorState* state, ClbCheck* check, ClbNode* root, ClbNode** pending) {
  const ClbNodeCheckFn checkNode = state->checkNode ? state->checkNode : clbCheckNode;
  // The checker's own walk calls only the nodes it looks at.
  const bool byType = checkNode == clbCheckNode && check != nullptr;
  if (check) check->newWalk();
  size_t depth = 0;
  ClbNode* node = root;
  bool complete = true;
  while (node) {
    if (!byType)
      checkNode(state, check, node);
    else if (ClbNodeCheckFn f = clbNodeCheck(node->type))
      f(state, check, node);
    // The links are read after the check has run, so the walk follows what the check left in them.
    if (node->child) {
      if (node->next) {
        if (depth == CLB_WALK_STACK) {
          clbReport(state, ClbMsg::CheckFailed, node->line, node->position);
          complete = false;
          break;
        }
        // Only a node with both a child and a sibling takes an entry, so depth grows with nesting
        // and a long flat list needs none.
        pending[depth++] = node->next;
      }
      node = node->child;
    } else if (node->next) {
      node = node->next;
    } else {
      node = depth ? pending[--depth] : nullptr;
    }
  }
  return complete;
}

struct ClbNameEntry {
  char* name;
  uint32_t value;
  ClbNameEntry* next;
};

unsigned clbNameHash(const char* name) {
  uint32_t h = 0;
  // The cast through signed char gives bytes above 127 the same hash whether or not plain char is
  // signed. "AB" gives 65 * 31 + 66 = 2081, which is bucket 61.
  for (const char* p = name; *p; ++p) h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return h % ClbNameTable::Buckets;
}

void clbNameClear(ClbNameTable* table) { clbNameFree(table); }

// The value should be nonzero: a name stored with 0 reads as absent and could be added again.
uint32_t clbNameAdd(ClbNameTable* table, const char* name, uint32_t value) {
  if (name == nullptr || clbNameValue(table, name) != 0) return 0;
  ClbNameEntry* entry = static_cast<ClbNameEntry*>(malloc(sizeof(ClbNameEntry)));
  if (entry == nullptr) return 0;
  size_t n = strlen(name) + 1;
  entry->name = static_cast<char*>(malloc(n));
  if (entry->name == nullptr) {
    free(entry);
    return 0;
  }
  memcpy(entry->name, name, n);
  entry->value = value;
  table->firstBytes |= uint64_t{1} << (static_cast<unsigned char>(name[0]) & 63);
  unsigned b = clbNameHash(name);
  entry->next = table->bucket[b];
  table->bucket[b] = entry;
  return value;
}

uint32_t clbNameValue(const ClbNameTable* table, const char* name) {
  // A clear bit proves the name absent, while a set bit may come from another first byte, since 1,
  // 65 and 129 share bit 1.
  if (name == nullptr || !(table->firstBytes >> (static_cast<unsigned char>(name[0]) & 63) & 1)) return 0;
  for (const ClbNameEntry* e = table->bucket[clbNameHash(name)]; e; e = e->next)
    if (strcmp(e->name, name) == 0) return e->value;
  return 0;
}

// Leaves an empty table that can be filled again, which is why clbNameClear can simply call it.
void clbNameFree(ClbNameTable* table) {
  table->firstBytes = 0;
  for (unsigned b = 0; b < ClbNameTable::Buckets; ++b) {
    while (table->bucket[b]) {
      ClbNameEntry* next = table->bucket[b]->next;
      free(table->bucket[b]->name);
      free(table->bucket[b]);
      table->bucket[b] = next;
    }
  }
}
