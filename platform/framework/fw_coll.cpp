/*
 * Supplies the runtime class data of the collections and the larger methods of CStringList, a
 * doubly linked list with one heap allocation per node. Insertions go through Link and single
 * removals through RemoveAt, which keep head, tail and count in step.
 */
#include "fw_coll.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)

CString CStringList::RemoveHead() {
  // The string is copied out first because RemoveAt deletes the node that holds it.
  CString value = m_pNodeHead->data;
  RemoveAt(Pos(m_pNodeHead));
  return value;
}

CString CStringList::RemoveTail() {
  CString value = m_pNodeTail->data;
  RemoveAt(Pos(m_pNodeTail));
  return value;
}

void CStringList::RemoveAll() {
  while (m_pNodeHead) {
    Node* next = m_pNodeHead->next;
    delete m_pNodeHead;
    m_pNodeHead = next;
  }
  m_pNodeTail = nullptr;
  m_nCount = 0;
}

void CStringList::RemoveAt(POSITION pos) {
  // A missing neighbour means the node is at an end, so the head or tail pointer is updated
  // instead; removing the sole node sets both to null.
  Node* node = At(pos);
  (node->prev ? node->prev->next : m_pNodeHead) = node->next;
  (node->next ? node->next->prev : m_pNodeTail) = node->prev;
  delete node;
  --m_nCount;
}

POSITION CStringList::Link(Node* prev, Node* next, const char* value) {
  Node* node = new Node{next, prev, CString(value)};
  (prev ? prev->next : m_pNodeHead) = node;
  (next ? next->prev : m_pNodeTail) = node;
  ++m_nCount;
  return Pos(node);
}

POSITION CStringList::InsertBefore(POSITION pos, const char* value) {
  // On an empty list next stays null, and Link then makes the new node both head and tail.
  Node* next = pos ? At(pos) : m_pNodeHead;
  return Link(next ? next->prev : nullptr, next, value);
}

POSITION CStringList::InsertAfter(POSITION pos, const char* value) {
  Node* prev = pos ? At(pos) : m_pNodeTail;
  return Link(prev, prev ? prev->next : nullptr, value);
}

POSITION CStringList::Find(const char* value, POSITION startAfter) const {
  // A null value searches for the empty string. Passing the last hit as startAfter finds the next
  // duplicate.
  const std::string wanted = value ? value : "";
  for (Node* n = startAfter ? At(startAfter)->next : m_pNodeHead; n; n = n->next)
    if (wanted == static_cast<const char*>(n->data)) return Pos(n);
  return nullptr;
}

POSITION CStringList::FindIndex(int index) const {
  if (index < 0 || index >= m_nCount) return nullptr;
  Node* n = m_pNodeHead;
  while (index-- > 0) n = n->next;
  return Pos(n);
}
