// The framework's collections: linked lists walked by position, and arrays indexed from 0.
// Lists allocate their nodes in blocks and reuse freed ones; arrays grow geometrically.
#ifndef QOR_FW_COLL_H
#define QOR_FW_COLL_H

#include <vector>

#include "fw_object.h"
#include "fw_string.h"

struct FW_POSITION_TAG {};
typedef FW_POSITION_TAG* POSITION;

// The list behind CPtrList and CObList: a doubly linked list of T with a node pool.
template <class T>
class CFwList : public CObject {
 public:
  explicit CFwList(int blockSize = 10) : m_nBlockSize(blockSize > 0 ? blockSize : 10) {}
  ~CFwList() override { FreeBlocks(); }
  CFwList(const CFwList&) = delete;
  CFwList& operator=(const CFwList&) = delete;

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  T& GetHead() { return m_pNodeHead->data; }
  T GetHead() const { return m_pNodeHead->data; }
  T& GetTail() { return m_pNodeTail->data; }
  T GetTail() const { return m_pNodeTail->data; }

  // Both take the element off a non-empty list and return it.
  T RemoveHead() {
    Node* node = m_pNodeHead;
    T value = node->data;
    Unlink(node);
    return value;
  }
  T RemoveTail() {
    Node* node = m_pNodeTail;
    T value = node->data;
    Unlink(node);
    return value;
  }

  POSITION AddHead(T value) { return InsertBefore(GetHeadPosition(), value); }
  POSITION AddTail(T value) { return InsertAfter(GetTailPosition(), value); }
  void AddHead(const CFwList* other) {
    for (Node* n = other->m_pNodeTail; n; n = n->prev) AddHead(n->data);
  }
  void AddTail(const CFwList* other) {
    for (Node* n = other->m_pNodeHead; n; n = n->next) AddTail(n->data);
  }
  void RemoveAll() {
    FreeBlocks();
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  // The element at pos; pos moves on to the next (previous) one, null after the last.
  T& GetNext(POSITION& pos) {
    Node* node = At(pos);
    pos = Pos(node->next);
    return node->data;
  }
  T GetNext(POSITION& pos) const {
    Node* node = At(pos);
    pos = Pos(node->next);
    return node->data;
  }
  T& GetPrev(POSITION& pos) {
    Node* node = At(pos);
    pos = Pos(node->prev);
    return node->data;
  }
  T GetPrev(POSITION& pos) const {
    Node* node = At(pos);
    pos = Pos(node->prev);
    return node->data;
  }
  T& GetAt(POSITION pos) { return At(pos)->data; }
  T GetAt(POSITION pos) const { return At(pos)->data; }
  void SetAt(POSITION pos, T value) { At(pos)->data = value; }
  void RemoveAt(POSITION pos) { Unlink(At(pos)); }

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, T value) {
    Node* next = pos ? At(pos) : m_pNodeHead;
    return Pos(NewNode(next ? next->prev : nullptr, next, value));
  }
  POSITION InsertAfter(POSITION pos, T value) {
    Node* prev = pos ? At(pos) : m_pNodeTail;
    return Pos(NewNode(prev, prev ? prev->next : nullptr, value));
  }

  // The first element equal to value after startAfter (from the head when null), or null.
  POSITION Find(T value, POSITION startAfter = nullptr) const {
    for (Node* n = startAfter ? At(startAfter)->next : m_pNodeHead; n; n = n->next)
      if (n->data == value) return Pos(n);
    return nullptr;
  }
  // The position of element number index from the head, or null when out of range.
  POSITION FindIndex(int index) const {
    if (index < 0 || index >= m_nCount) return nullptr;
    Node* n = m_pNodeHead;
    while (index-- > 0) n = n->next;
    return Pos(n);
  }

 private:
  struct Node {
    Node* next;
    Node* prev;
    T data;
  };
  struct Block {
    Block* next;
  };

  static POSITION Pos(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* At(POSITION pos) { return reinterpret_cast<Node*>(pos); }

  Node* NewNode(Node* prev, Node* next, T value) {
    if (!m_pNodeFree) {
      // One block holds its link and m_nBlockSize nodes, all pushed on the free list.
      char* raw = new char[sizeof(Node) * (m_nBlockSize + 1)];
      Block* block = reinterpret_cast<Block*>(raw);
      block->next = m_pBlocks;
      m_pBlocks = block;
      Node* nodes = reinterpret_cast<Node*>(raw + sizeof(Node));
      for (int i = m_nBlockSize - 1; i >= 0; --i) {
        nodes[i].next = m_pNodeFree;
        m_pNodeFree = &nodes[i];
      }
    }
    Node* node = m_pNodeFree;
    m_pNodeFree = node->next;
    node->prev = prev;
    node->next = next;
    node->data = value;
    (prev ? prev->next : m_pNodeHead) = node;
    (next ? next->prev : m_pNodeTail) = node;
    ++m_nCount;
    return node;
  }

  void Unlink(Node* node) {
    (node->prev ? node->prev->next : m_pNodeHead) = node->next;
    (node->next ? node->next->prev : m_pNodeTail) = node->prev;
    node->next = m_pNodeFree;
    m_pNodeFree = node;
    // An emptied list gives its blocks back.
    if (--m_nCount == 0) RemoveAll();
  }

  void FreeBlocks() {
    while (m_pBlocks) {
      Block* next = m_pBlocks->next;
      delete[] reinterpret_cast<char*>(m_pBlocks);
      m_pBlocks = next;
    }
  }

  Node* m_pNodeHead = nullptr;
  Node* m_pNodeTail = nullptr;
  Node* m_pNodeFree = nullptr;
  Block* m_pBlocks = nullptr;
  int m_nCount = 0;
  int m_nBlockSize;
};

class CPtrList : public CFwList<void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(int blockSize = 10) : CFwList<void*>(blockSize) {}
};

// The list does not own its objects: RemoveAll and the destructor leave them alone.
class CObList : public CFwList<CObject*> {
  DECLARE_DYNAMIC(CObList)
 public:
  explicit CObList(int blockSize = 10) : CFwList<CObject*>(blockSize) {}
};

// A list of strings walked by position; each node owns its string. Find compares exactly.
class CStringList : public CObject {
  DECLARE_DYNAMIC(CStringList)
 public:
  explicit CStringList(int blockSize = 10) { (void)blockSize; }
  ~CStringList() override { RemoveAll(); }
  CStringList(const CStringList&) = delete;
  CStringList& operator=(const CStringList&) = delete;

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  CString& GetHead() { return m_pNodeHead->data; }
  const CString& GetHead() const { return m_pNodeHead->data; }
  CString& GetTail() { return m_pNodeTail->data; }
  const CString& GetTail() const { return m_pNodeTail->data; }
  // Both take the string off a non-empty list and return it.
  CString RemoveHead();
  CString RemoveTail();

  POSITION AddHead(const char* value) { return InsertBefore(nullptr, value); }
  POSITION AddTail(const char* value) { return InsertAfter(nullptr, value); }
  void RemoveAll();

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  CString& GetNext(POSITION& pos) {
    Node* node = At(pos);
    pos = Pos(node->next);
    return node->data;
  }
  const CString& GetNext(POSITION& pos) const {
    Node* node = At(pos);
    pos = Pos(node->next);
    return node->data;
  }
  CString& GetPrev(POSITION& pos) {
    Node* node = At(pos);
    pos = Pos(node->prev);
    return node->data;
  }
  const CString& GetPrev(POSITION& pos) const {
    Node* node = At(pos);
    pos = Pos(node->prev);
    return node->data;
  }
  CString& GetAt(POSITION pos) { return At(pos)->data; }
  const CString& GetAt(POSITION pos) const { return At(pos)->data; }
  void SetAt(POSITION pos, const char* value) { At(pos)->data = value; }
  void RemoveAt(POSITION pos);

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, const char* value);
  POSITION InsertAfter(POSITION pos, const char* value);

  // The first string equal to value, byte for byte, after startAfter (from the head when
  // null), or null.
  POSITION Find(const char* value, POSITION startAfter = nullptr) const;
  POSITION FindIndex(int index) const;

 private:
  struct Node {
    Node* next;
    Node* prev;
    CString data;
  };
  static POSITION Pos(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* At(POSITION pos) { return reinterpret_cast<Node*>(pos); }
  POSITION Link(Node* prev, Node* next, const char* value);

  Node* m_pNodeHead = nullptr;
  Node* m_pNodeTail = nullptr;
  int m_nCount = 0;
};

// The array behind CObArray, CPtrArray, CDWordArray, CUIntArray and CStringArray.
template <class T>
class CFwArray : public CObject {
 public:
  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_data.empty(); }
  // growBy is accepted for the callers; growth is geometric whatever they ask.
  void SetSize(int newSize, int growBy = -1) {
    (void)growBy;
    m_data.resize(newSize > 0 ? newSize : 0);
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { std::vector<T>().swap(m_data); }

  const T& GetAt(int index) const { return m_data[index]; }
  void SetAt(int index, const T& value) { m_data[index] = value; }
  T& ElementAt(int index) { return m_data[index]; }
  T& operator[](int index) { return m_data[index]; }
  const T& operator[](int index) const { return m_data[index]; }
  const T* GetData() const { return m_data.data(); }
  T* GetData() { return m_data.data(); }

  // Sets an element, growing the array to reach it.
  void SetAtGrow(int index, const T& value) {
    if (index >= GetSize()) m_data.resize(index + 1);
    m_data[index] = value;
  }
  int Add(const T& value) {
    m_data.push_back(value);
    return GetUpperBound();
  }
  int Append(const CFwArray& other) {
    const int first = GetSize();
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    return first;
  }
  void Copy(const CFwArray& other) { m_data = other.m_data; }
  // Inserting at or past the end grows the array (the gap gets default values).
  void InsertAt(int index, const T& value, int count = 1) {
    if (count <= 0 || index < 0) return;
    if (index > GetSize()) m_data.resize(index);
    m_data.insert(m_data.begin() + index, count, value);
  }
  // Removes up to count elements from index; a range past the end is cut short.
  void RemoveAt(int index, int count = 1) {
    if (index < 0 || index >= GetSize() || count <= 0) return;
    if (count > GetSize() - index) count = GetSize() - index;
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

 private:
  std::vector<T> m_data;
};

class CObArray : public CFwArray<CObject*> {
  DECLARE_DYNAMIC(CObArray)
};
class CPtrArray : public CFwArray<void*> {
  DECLARE_DYNAMIC(CPtrArray)
};
class CDWordArray : public CFwArray<DWORD> {
  DECLARE_DYNAMIC(CDWordArray)
};
class CUIntArray : public CFwArray<UINT> {
  DECLARE_DYNAMIC(CUIntArray)
};
class CStringArray : public CFwArray<CString> {
  DECLARE_DYNAMIC(CStringArray)
};

#endif
