/*
 * Builds, copies, searches and frees singly linked lists that form a tree: applications own
 * databases, databases own calc scripts, and name lists stand apart. Node memory comes zero-filled
 * from secAlloc and goes back through secFree, so fresh links and child lists start out null. The
 * copy functions descend the tree level by level, and the free functions release children before
 * their parent. Removal detaches one node and hands it to the matching list free. Access words are
 * reduced to display levels by testing single bits, not by comparing whole words.
 */
#include "sec_lists.h"

#include <cstdlib>
#include <cstring>

#include "adm_text.h"
#include "gc_chars.h"

namespace {

SecAllocFn g_allocHook = nullptr;

bool sameName(const char* a, const char* b) { return gcCompareText(a, b, true) == 0; }

// Clears the node's next first, so only single nodes can be appended: a chain passed here would
// lose everything after its first node. The walk makes each call linear in the list's length;
// SecListTail avoids that for bulk building.
template <typename Node>
void appendWalking(Node** head, Node* node) {
  if (!head || !node) return;
  node->next = nullptr;
  Node** at = head;
  while (*at) at = &(*at)->next;
  *at = node;
}

template <typename Node>
bool unlink(Node** head, Node* node) {
  if (!head || !node) return false;
  for (Node** at = head; *at; at = &(*at)->next) {
    if (*at == node) {
      *at = node->next;
      // The remove functions pass this node to a list free, which follows next; without the reset,
      // every node after it would be freed too.
      node->next = nullptr;
      return true;
    }
  }
  return false;
}

template <typename Node>
Node* newNamed(const char* name) {
  auto* node = static_cast<Node*>(secAlloc(sizeof(Node)));
  // Passing the field's own size as the read width caps the stored name at 8 bytes plus
  // terminator.
  if (node && name) secCopyName(node->name, sizeof node->name, name, sizeof node->name);
  return node;
}

}  // namespace

uint16_t secAppLevel(uint16_t access) {
  if (access & SEC_APP_ADMIN_BIT) return SEC_APP_FULL;
  if (access & SEC_APP_BY_DATABASE) return SEC_APP_BY_DATABASE;
  return SEC_APP_NONE;
}

// The highest level must be tested first because the larger words contain the lower bits: 0x0117
// has 0x0004, 0x0002, 0x0001 and 0x0010 set and shows as SEC_DB_CALC. 0x0100 alone matches no test
// and gives SEC_DB_NONE.
uint16_t secDbLevel(uint16_t access) {
  if (access & 0x0020) return SEC_DB_DESIGN;
  if (access & 0x0004) return SEC_DB_CALC;
  if (access & 0x0002) return SEC_DB_WRITE;
  if (access & 0x0001) return SEC_DB_READ;
  if (access & 0x0010) return SEC_DB_0110;
  return SEC_DB_NONE;
}

// True for 0x0117, false for 0x0137, where 0x0020 is set as well.
bool secDbTakesCalcList(uint16_t access) {
  return (access & SEC_DB_CALC_BIT) && !(access & SEC_DB_ADMIN_BIT);
}

SecAllocFn secSetAllocHook(SecAllocFn hook) {
  SecAllocFn previous = g_allocHook;
  g_allocHook = hook;
  return previous;
}

void* secAlloc(size_t size) {
  if (size == 0) return nullptr;
  // Blocks from a hook are released by free() like the others, so a hook has to return memory from
  // the malloc family, or null to simulate exhaustion.
  if (g_allocHook) {
    void* block = g_allocHook(size);
    if (block) memset(block, 0, size);
    return block;
  }
  return calloc(1, size);
}

void secFree(void* block) { free(block); }

void secCopyName(char* out, size_t size, const char* field, size_t fieldWidth) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!field) return;
  size_t length = 0;
  while (length < fieldWidth && field[length]) ++length;
  // One byte of the buffer is held back for the terminator written below.
  length = admTextFit(field, length, size - 1);
  memcpy(out, field, length);
  out[length] = 0;
}

SecAppNode* secNewAppNode(const char* name) { return newNamed<SecAppNode>(name); }
SecDbNode* secNewDbNode(const char* name) { return newNamed<SecDbNode>(name); }
SecCalcNode* secNewCalcNode(const char* name) { return newNamed<SecCalcNode>(name); }

SecNameNode* secNewNameNode(const char* name) {
  if (!name) return nullptr;
  auto* node = static_cast<SecNameNode*>(secAlloc(sizeof(SecNameNode)));
  if (!node) return nullptr;
  const size_t size = strlen(name) + 1;
  node->name = static_cast<char*>(secAlloc(size));
  // The half-built node is released here, so callers get either a complete node or null.
  if (!node->name) {
    secFree(node);
    return nullptr;
  }
  memcpy(node->name, name, size);
  return node;
}

void secAppendAppNode(SecAppNode** head, SecAppNode* node) { appendWalking(head, node); }
void secAppendDbNode(SecDbNode** head, SecDbNode* node) { appendWalking(head, node); }
void secAppendCalcNode(SecCalcNode** head, SecCalcNode* node) { appendWalking(head, node); }
void secAppendNameNode(SecNameNode** head, SecNameNode* node) { appendWalking(head, node); }

void secCopyCalcList(SecCalcNode** target, const SecCalcNode* source) {
  if (!target) return;
  SecListTail<SecCalcNode> tail(target);
  // A failed allocation yields null, which append ignores, so the copy continues with the next
  // script.
  for (; source; source = source->next) tail.append(secNewCalcNode(source->name));
}

void secCopyDbList(SecDbNode** target, const SecDbNode* source) {
  if (!target) return;
  SecListTail<SecDbNode> tail(target);
  for (; source; source = source->next) {
    auto* copy = static_cast<SecDbNode*>(secAlloc(sizeof(SecDbNode)));
    if (!copy) continue;
    *copy = *source;
    // The struct assignment also copied the source's pointer. Left in place, the tail would attach
    // to the source's own list, and the loop would keep appending to the list it is reading.
    copy->calcs = nullptr;
    copy->next = nullptr;
    secCopyCalcList(&copy->calcs, source->calcs);
    tail.append(copy);
  }
}

void secCopyAppList(SecAppNode** target, const SecAppNode* source) {
  if (!target) return;
  SecListTail<SecAppNode> tail(target);
  for (; source; source = source->next) {
    auto* copy = static_cast<SecAppNode*>(secAlloc(sizeof(SecAppNode)));
    if (!copy) continue;
    *copy = *source;
    copy->databases = nullptr;
    copy->next = nullptr;
    secCopyDbList(&copy->databases, source->databases);
    tail.append(copy);
  }
}

SecAppNode* secFindAppNode(SecAppNode* list, const char* application) {
  if (!application) return nullptr;
  for (; list; list = list->next)
    if (sameName(list->name, application)) return list;
  return nullptr;
}

SecDbNode* secFindDbNode(SecDbNode* list, const char* database) {
  if (!database) return nullptr;
  for (; list; list = list->next)
    if (sameName(list->name, database)) return list;
  return nullptr;
}

SecDbNode* secFindAppDbNode(SecAppNode* list, const char* application, const char* database) {
  SecAppNode* app = secFindAppNode(list, application);
  return app ? secFindDbNode(app->databases, database) : nullptr;
}

SecCalcNode* secFindCalcNode(SecCalcNode* list, const char* name) {
  if (!name) return nullptr;
  for (; list; list = list->next)
    if (sameName(list->name, name)) return list;
  return nullptr;
}

SecNameNode* secFindNameNode(const char* name, SecNameNode* list) {
  if (!name) return nullptr;
  // A node without a string is skipped, not compared.
  for (; list; list = list->next)
    if (list->name && sameName(list->name, name)) return list;
  return nullptr;
}

// A node not found in the list is left untouched and still belongs to the caller; the result is 0
// either way.
int secRemoveAppNode(SecAppNode** head, SecAppNode* node) {
  if (unlink(head, node)) secFreeAppList(node);
  return 0;
}

int secRemoveDbNode(SecDbNode** head, SecDbNode* node) {
  if (unlink(head, node)) secFreeDbList(node);
  return 0;
}

int secRemoveCalcNode(SecCalcNode** head, SecCalcNode* node) {
  if (unlink(head, node)) secFreeCalcList(node);
  return 0;
}

int secFreeCalcList(SecCalcNode* list) {
  while (list) {
    SecCalcNode* next = list->next;
    secFree(list);
    list = next;
  }
  return 0;
}

int secFreeDbList(SecDbNode* list) {
  while (list) {
    SecDbNode* next = list->next;
    secFreeCalcList(list->calcs);
    secFree(list);
    list = next;
  }
  return 0;
}

int secFreeAppList(SecAppNode* list) {
  while (list) {
    SecAppNode* next = list->next;
    secFreeDbList(list->databases);
    secFree(list);
    list = next;
  }
  return 0;
}

int secFreeNameList(SecNameNode* list) {
  while (list) {
    SecNameNode* next = list->next;
    secFree(list->name);
    secFree(list);
    list = next;
  }
  return 0;
}

// Every character folded to lower case, at its own width.
std::string secNameKey(const char* name) {
  std::string key;
  for (const char* p = name; *p;) {
    const int length = gcCharLen(p);
    const unsigned int code = gcFoldLower(gcCharCode(p));
    // Double-byte characters are written high byte first, so a folded code of 0x8140 adds 0x81,
    // then 0x40.
    if (length == 2) key += static_cast<char>(code >> 8);
    key += static_cast<char>(code & 0xFF);
    p += length;
  }
  return key;
}
