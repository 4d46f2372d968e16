// The security dialogs' in-memory lists: one principal's application, database and calc-script
// access and its group membership, with the access words and levels the console tests.
// Plain data without window handles: built into the console and natively for its tests.
#ifndef SEC_LISTS_H
#define SEC_LISTS_H

#include <cstddef>
#include <cstdint>
#include <string>

// Server-level access word.
enum : uint16_t {
  SEC_SERVER_SUPERVISOR = 0xFFFF,  // every check passes
  SEC_SERVER_USERS = 0x1000,       // may administer users and groups
  SEC_SERVER_EXTRA = 0x0400,       // granted only by a holder of both 0x0400 and 0x1000
};

// Application access levels and the bit that lets the console user change them.
enum : uint16_t {
  SEC_APP_NONE = 0x0000,
  SEC_APP_BY_DATABASE = 0x0100,
  SEC_APP_FULL = 0x0377,
  SEC_APP_ADMIN_BIT = 0x0200,
};

// Database access levels in ascending order, and the bits tested to show them.
enum : uint16_t {
  SEC_DB_NONE = 0x0000,
  SEC_DB_0110 = 0x0110,
  SEC_DB_READ = 0x0111,
  SEC_DB_WRITE = 0x0113,
  SEC_DB_CALC = 0x0117,
  SEC_DB_DESIGN = 0x0137,
  SEC_DB_CALC_BIT = 0x0004,   // calc-script lists apply with this bit and without 0x0020
  SEC_DB_ADMIN_BIT = 0x0020,  // the console user needs it to edit a database's access
};

// The level a stored word shows as: 0x0200 full, else 0x0100 by database, else none.
uint16_t secAppLevel(uint16_t access);
// Bits tested in the order 0x0020, 0x0004, 0x0002, 0x0001, 0x0010.
uint16_t secDbLevel(uint16_t access);
// Whether a calc-script list is edited and sent for a database word.
bool secDbTakesCalcList(uint16_t access);

struct SecCalcNode {
  char name[9];
  SecCalcNode* next;
};

struct SecDbNode {
  char name[9];
  uint16_t access;     // the value being edited
  uint16_t maxAccess;  // the console user's own maximum on this database
  uint32_t hasFilter;
  char filter[31];
  uint32_t allCalcs;  // only the low byte counts
  SecCalcNode* calcs;
  uint32_t calcListChanged;
  uint16_t accessAsRead;  // as the server reported it when the list was built
  SecDbNode* next;
};

struct SecAppNode {
  char name[9];
  uint16_t access;
  uint16_t maxAccess;  // the console user's own maximum on this application
  SecDbNode* databases;
  SecAppNode* next;
};

// A name of a user or group; the node owns its heap string.
struct SecNameNode {
  char* name;
  SecNameNode* next;
};

// Nodes come zero-filled from secNew*; null when memory is exhausted. A node holds nothing
// until it is linked into a list, whose free releases it.
SecAppNode* secNewAppNode(const char* name);
SecDbNode* secNewDbNode(const char* name);
SecCalcNode* secNewCalcNode(const char* name);
SecNameNode* secNewNameNode(const char* name);

// Append at the end (the head becomes the node of an empty list); null arguments do nothing.
void secAppendAppNode(SecAppNode** head, SecAppNode* node);
void secAppendDbNode(SecDbNode** head, SecDbNode* node);
void secAppendCalcNode(SecCalcNode** head, SecCalcNode* node);
void secAppendNameNode(SecNameNode** head, SecNameNode* node);

// Appends to the target deep copies of every source node; the copies share nothing with
// their sources. A node whose copy cannot be allocated is left out.
void secCopyAppList(SecAppNode** target, const SecAppNode* source);
void secCopyDbList(SecDbNode** target, const SecDbNode* source);
void secCopyCalcList(SecCalcNode** target, const SecCalcNode* source);

// First node whose name equals the name without regard to case; null if none.
SecAppNode* secFindAppNode(SecAppNode* list, const char* application);
SecDbNode* secFindDbNode(SecDbNode* list, const char* database);
SecDbNode* secFindAppDbNode(SecAppNode* list, const char* application, const char* database);
SecCalcNode* secFindCalcNode(SecCalcNode* list, const char* name);
SecNameNode* secFindNameNode(const char* name, SecNameNode* list);

// Unlink the node when it is in the list, then free it with all it owns; 0.
int secRemoveAppNode(SecAppNode** head, SecAppNode* node);
int secRemoveDbNode(SecDbNode** head, SecDbNode* node);
int secRemoveCalcNode(SecCalcNode** head, SecCalcNode* node);

// Free every node and what it owns; 0.
int secFreeAppList(SecAppNode* list);
int secFreeDbList(SecDbNode* list);
int secFreeCalcList(SecCalcNode* list);
int secFreeNameList(SecNameNode* list);

// A key under which two names are the same exactly when the lists' finds, ignoring case, find
// them equal; for hashed indexes of names.
std::string secNameKey(const char* name);

// Copies a name out of a fixed field of a server reply into a buffer of size bytes: never
// reads past the field, never cuts a double-byte character, always terminates.
void secCopyName(char* out, size_t size, const char* field, size_t fieldWidth);

// Appends in constant time while a list is built: the tail is found once, then kept.
template <typename Node>
class SecListTail {
 public:
  explicit SecListTail(Node** head) : head_(head), tail_(*head) {
    while (tail_ && tail_->next) tail_ = tail_->next;
  }
  void append(Node* node) {
    if (!node) return;
    node->next = nullptr;
    if (tail_) tail_->next = node;
    else *head_ = node;
    tail_ = node;
  }

 private:
  Node** head_;
  Node* tail_;
};

// Allocation of the list nodes; a test may make it fail (returns the previous hook).
typedef void* (*SecAllocFn)(size_t size);
SecAllocFn secSetAllocHook(SecAllocFn hook);
void* secAlloc(size_t size);
void secFree(void* block);

#endif
