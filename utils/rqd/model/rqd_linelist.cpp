// Line lists and member filter chains: the parts without window handles.
#include "rqd_linelist.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CRQDLine, CObject)
IMPLEMENT_DYNAMIC(CRQDLineList, CObList)
IMPLEMENT_DYNAMIC(CRQDFilterEntry, CObject)
IMPLEMENT_DYNAMIC(CRQDFilterChainList, CObList)

CRQDLine::~CRQDLine() { delete m_nested; }

// Common path for every added line. With marks on, "+Sales" is stored as "Sales" and marked, and
// "-East" as "East" unmarked, yet both set m_hasMarks. Just one character is taken off, so "++A"
// becomes "+A". A null text is stored as an empty line.
POSITION CRQDLineList::Append(const char* text, bool marks) {
  if (!text) text = "";
  bool marked = false;
  if (marks && (text[0] == '+' || text[0] == '-')) {
    marked = text[0] == '+';
    m_hasMarks = true;
    ++text;
  }
  CRQDLine* line = new CRQDLine;
  line->m_text = text;
  m_lastAdded = AddTail(line);
  // Has to follow AddTail: only then is count - 1 the new line's index.
  if (marked) AddMark(GetCount() - 1);
  return m_lastAdded;
}

POSITION CRQDLineList::AddLine(const char* text) { return Append(text, true); }

// The line takes ownership of nested and deletes it in its destructor, so the caller must not free
// it or give it to a second line.
POSITION CRQDLineList::AddLine(const char* text, CRQDLineList* nested) {
  POSITION pos = Append(text, true);
  LineAt(pos)->m_nested = nested;
  return pos;
}

POSITION CRQDLineList::AddLineWithFields(const char* text, int32_t column, uint32_t op, int32_t kind,
                                         const char* value, uint32_t d, uint32_t e, uint32_t f) {
  POSITION pos = Append(text, true);
  CRQDLine* line = LineAt(pos);
  line->m_column = column;
  line->m_operator = op;
  line->m_kind = kind;
  line->m_value = value ? value : "";
  line->m_fieldD = d;
  line->m_fieldE = e;
  line->m_fieldF = f;
  return pos;
}

// Searches with IndexOf, not Find, because Find would move the current line.
POSITION CRQDLineList::AddUnique(const char* text) {
  const int at = IndexOf(text);
  return at >= 0 ? FindIndex(at) : AddLine(text);
}

// "a\tb" with indent 2 becomes the lines "  a" and "  b". The end of the text closes a piece as a
// tab does, so a trailing tab adds one more line holding just the indent. With an indent of 0 a
// piece's leading "+" or "-" is read as its mark; behind spaces it stays text.
void CRQDLineList::AddTabSeparated(const char* text, int indent) {
  if (!text) return;
  const std::string pad(indent > 0 ? static_cast<size_t>(indent) : 0, ' ');
  const char* start = text;
  for (const char* p = text;; ++p) {
    if (*p == '\t' || *p == '\0') {
      AddLine((pad + std::string(start, static_cast<size_t>(p - start))).c_str());
      if (*p == '\0') break;
      start = p + 1;
    }
  }
}

void CRQDLineList::AddMark(int index) {
  // The marked array grows in steps of 50 entries.
  if (m_marks.size() == m_marks.capacity()) m_marks.reserve(m_marks.size() + 50);
  m_marks.push_back(index);
}

// The base list holds plain pointers, so the lines are deleted here before the nodes are dropped.
// Deleting a line also deletes its nested list, and so on down. The stored positions are cleared
// because they would point to freed nodes.
void CRQDLineList::RemoveAll() {
  for (POSITION pos = GetHeadPosition(); pos;) delete static_cast<CRQDLine*>(GetNext(pos));
  CObList::RemoveAll();
  m_marks.clear();
  m_marks.shrink_to_fit();
  m_hasMarks = false;
  m_currentIndex = -1;
  m_currentPos = nullptr;
  m_lastAdded = nullptr;
}

void CRQDLineList::RemoveLast() {
  if (IsEmpty()) return;
  POSITION last = GetTailPosition();
  // Positions that refer to the tail are dropped before its node goes; a current line elsewhere
  // keeps its index, since removing the tail shifts no other line.
  if (m_currentPos == last) {
    m_currentPos = nullptr;
    m_currentIndex = -1;
  }
  if (m_lastAdded == last) m_lastAdded = nullptr;
  delete static_cast<CRQDLine*>(RemoveTail());
}

POSITION CRQDLineList::Find(const char* text) {
  m_currentPos = GetHeadPosition();
  m_currentIndex = m_currentPos ? 0 : -1;
  if (!text || !*text) return m_currentPos;
  int index = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++index) {
    // GetNext moves pos on, so the position of the line being compared is kept first.
    POSITION at = pos;
    // Byte equality is exact equality of double-byte texts too.
    if (strcmp(static_cast<CRQDLine*>(GetNext(pos))->m_text, text) == 0) {
      m_currentPos = at;
      m_currentIndex = index;
      return at;
    }
  }
  return nullptr;
}

int CRQDLineList::IndexOf(const char* text) const {
  if (!text || !*text) return -1;
  int index = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++index)
    if (strcmp(static_cast<CRQDLine*>(GetNext(pos))->m_text, text) == 0) return index;
  return -1;
}

POSITION CRQDLineList::SetCurrent(int index) {
  m_currentPos = FindIndex(index);
  m_currentIndex = m_currentPos ? index : -1;
  return m_currentPos;
}

CRQDLine* CRQDLineList::LineAt(int index) const { return LineAt(FindIndex(index)); }

CString CRQDLineList::GetText(int index) const { return GetText(FindIndex(index)); }

CString CRQDLineList::GetText(POSITION pos) const {
  CRQDLine* line = LineAt(pos);
  return line ? line->m_text : CString();
}

CString CRQDLineList::GetNextText(POSITION& pos) const {
  if (!pos) return CString();
  return static_cast<CRQDLine*>(GetNext(pos))->m_text;
}

CString CRQDLineList::GetCurrentText() const { return GetText(m_currentPos); }

// Moves the current line as Find does. An empty text therefore returns the first line's text,
// while a text not found returns an empty string and leaves the first line current.
CString CRQDLineList::GetTextOf(const char* text) { return GetText(Find(text)); }

CRQDLineList* CRQDLineList::GetNested(int index) const { return GetNested(FindIndex(index)); }

CRQDLineList* CRQDLineList::GetNested(POSITION pos) const {
  CRQDLine* line = LineAt(pos);
  return line ? line->m_nested : nullptr;
}

CRQDLineList* CRQDLineList::GetCurrentNested() const { return GetNested(m_currentPos); }

CRQDLineList* CRQDLineList::GetNestedOf(const char* text) { return GetNested(Find(text)); }

bool CRQDLineList::IsMarked(int index) const {
  for (int m : m_marks)
    if (m == index) return true;
  return false;
}

// Replaces the whole list. Lines are added in entry order, so an entry's index is also its line's
// index and the selection needs no conversion.
void CRQDLineList::TakeEntries(const std::vector<std::string>& entries, const std::vector<int>& selected,
                               bool multiple) {
  RemoveAll();
  for (const std::string& e : entries) Append(e.c_str(), false);
  if (multiple) {
    // Set even when nothing is selected, so HasMarks tells a multiple selection with no choice
    // from a list without marks.
    m_hasMarks = true;
    for (int s : selected) AddMark(s);
  } else {
    SetCurrent(selected.empty() ? -1 : selected.front());
  }
}

// With entries All, East, West and selection {2}, the lines become East and West, West is marked
// as index 1, and the result is true. With selection {0, 2} the result is false and *all is 1. On
// false the list keeps its old lines, which the caller can then show.
bool CRQDLineList::TakeEntriesWithAll(const std::vector<std::string>& entries, const std::vector<int>& selected,
                                      int* all) {
  bool allChosen = selected.empty() || entries.size() == 1;
  for (int s : selected) allChosen = allChosen || s == 0;
  if (allChosen) {
    if (all) *all = entries.size() == 1 ? 0 : 1;
    return false;
  }
  if (all) *all = 0;
  RemoveAll();
  for (size_t i = 1; i < entries.size(); ++i) Append(entries[i].c_str(), false);
  m_hasMarks = true;
  // Entry 0 has no line, so marks move down by one; a selection outside the entries is ignored.
  for (int s : selected)
    if (s >= 1 && static_cast<size_t>(s) < entries.size()) AddMark(s - 1);
  return true;
}

// ---- member filter chains

CRQDFilterEntry::CRQDFilterEntry(const RqdFilterItem& item)
    : m_kind(item.kind),
      m_text(item.text, static_cast<int>(strnlen(item.text, sizeof item.text))),
      m_hasValue(item.value != nullptr),
      m_value(item.value ? *item.value : 0),
      m_role(item.role),
      m_negation(item.negation),
      m_kept1(item.kept1),
      m_kept2(item.kept2) {}

CRQDFilterEntry::CRQDFilterEntry(const CRQDFilterEntry& other)
    : CObject(),
      m_kind(other.m_kind),
      m_text(other.m_text),
      m_hasValue(other.m_hasValue),
      m_value(other.m_value),
      m_role(other.m_role),
      m_negation(other.m_negation),
      m_kept1(other.m_kept1),
      m_kept2(other.m_kept2) {
  // Copied link by link: a long group never recurses.
  CRQDFilterEntry* tail = this;
  for (const CRQDFilterEntry* e = other.m_next; e; e = e->m_next) {
    // Built empty and filled field by field, because the copy constructor would copy the rest of
    // the chain again for each link.
    CRQDFilterEntry* copy = new CRQDFilterEntry;
    copy->m_kind = e->m_kind;
    copy->m_text = e->m_text;
    copy->m_hasValue = e->m_hasValue;
    copy->m_value = e->m_value;
    copy->m_role = e->m_role;
    copy->m_negation = e->m_negation;
    copy->m_kept1 = e->m_kept1;
    copy->m_kept2 = e->m_kept2;
    copy->m_prev = tail;
    tail->m_next = copy;
    tail = copy;
  }
}

// Each following entry is cut from its successor before it is deleted, so its own destructor finds
// nothing behind it and a long group uses no deep recursion. Delete a group through its first
// entry: the link from an entry before this one is not reset.
CRQDFilterEntry::~CRQDFilterEntry() {
  CRQDFilterEntry* e = m_next;
  while (e) {
    CRQDFilterEntry* next = e->m_next;
    e->m_next = nullptr;
    delete e;
    e = next;
  }
}

void CRQDFilterChainList::RemoveAll() {
  // Deleting a group's first entry frees the entries behind it as well.
  for (POSITION pos = GetHeadPosition(); pos;) delete static_cast<CRQDFilterEntry*>(GetNext(pos));
  CObList::RemoveAll();
}

// Groups follow nextGroup and the entries within a group follow next. For A linked to B, with
// nextGroup C, the list gets two elements: A with B behind it, and C. The entries are copies, so
// the items stay with their reader; a null first leaves the list empty.
void CRQDFilterChainList::BuildFrom(const RqdFilterItem* first) {
  RemoveAll();
  for (const RqdFilterItem* head = first; head; head = head->nextGroup) {
    CRQDFilterEntry* entry = new CRQDFilterEntry(*head);
    CRQDFilterEntry* tail = entry;
    for (const RqdFilterItem* i = head->next; i; i = i->next) {
      CRQDFilterEntry* e = new CRQDFilterEntry(*i);
      e->m_prev = tail;
      tail->m_next = e;
      tail = e;
    }
    AddTail(entry);
  }
}
