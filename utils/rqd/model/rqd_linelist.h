// Line lists: an ordered list of text lines with a current line, selection marks and a few
// numbers per line, and the chains of member filter entries read from older queries. The
// lists themselves hold no window handle; the functions that fill list boxes and combo boxes
// from them and read them back are built on Windows only (rqd_linelist_win.cpp).
#ifndef RQD_LINELIST_H
#define RQD_LINELIST_H

#include <cstdint>
#include <string>
#include <vector>

#include "fw_coll.h"

class CListBox;
class CComboBox;
class CRQDLineList;

class CRQDLine : public CObject {
  DECLARE_DYNAMIC(CRQDLine)
 public:
  CRQDLine() = default;
  ~CRQDLine() override;
  CRQDLine(const CRQDLine&) = delete;
  CRQDLine& operator=(const CRQDLine&) = delete;

  CString m_text;             // without its mark character
  int32_t m_column = -1;      // -1 when not given
  uint32_t m_operator = 0;
  int32_t m_kind = -1;        // -1 when not given
  CString m_value;
  uint32_t m_fieldD = 0;
  uint32_t m_fieldE = 0;
  uint32_t m_fieldF = 0;
  CRQDLineList* m_nested = nullptr;  // owned
};

// The list owns its lines. Indexes count from 0; "none" is a null position or index -1.
class CRQDLineList : public CObList {
  DECLARE_DYNAMIC(CRQDLineList)
 public:
  CRQDLineList() = default;
  ~CRQDLineList() override { RemoveAll(); }

  // A leading "+" or "-" is taken off and gives the list marks; "+" also marks the line.
  POSITION AddLine(const char* text);
  POSITION AddLine(const char* text, CRQDLineList* nested);
  POSITION AddLineWithFields(const char* text, int32_t column, uint32_t op, int32_t kind, const char* value,
                             uint32_t d, uint32_t e, uint32_t f);
  // Adds the line only when no line has that text; the line's position either way.
  POSITION AddUnique(const char* text);
  // Every piece between tabs becomes a line of its own, behind `indent` spaces.
  void AddTabSeparated(const char* text, int indent);
  void AddMark(int index);
  void RemoveAll();
  void RemoveLast();

  // The first line with exactly that text becomes current; an empty text makes the first
  // line current. Not found: the first line is current (index 0) and the result is null.
  POSITION Find(const char* text);
  // -1 when no line has the text or the text is empty.
  int IndexOf(const char* text) const;
  // Null, with no current line, for an empty list or an index outside 0 to count - 1.
  POSITION SetCurrent(int index);

  CRQDLine* LineAt(int index) const;
  CRQDLine* LineAt(POSITION pos) const { return pos ? static_cast<CRQDLine*>(GetAt(pos)) : nullptr; }
  CString GetText(int index) const;
  CString GetText(POSITION pos) const;
  CString GetNextText(POSITION& pos) const;
  CString GetCurrentText() const;
  CString GetTextOf(const char* text);  // the text of the line Find gives, empty when none
  CRQDLineList* GetNested(int index) const;
  CRQDLineList* GetNested(POSITION pos) const;
  CRQDLineList* GetCurrentNested() const;
  CRQDLineList* GetNestedOf(const char* text);

  int CurrentIndex() const { return m_currentIndex; }
  POSITION CurrentPosition() const { return m_currentPos; }
  POSITION LastAdded() const { return m_lastAdded; }
  bool HasMarks() const { return m_hasMarks; }
  const std::vector<int>& Marks() const { return m_marks; }
  bool IsMarked(int index) const;

  // What the box functions do with the entries they read, apart from the box itself.
  // Lines become the entries as they stand (a leading "+" or "-" is text here); a
  // single-selection box gives its selection as current index, a multiple-selection box its
  // selected entries as marks.
  void TakeEntries(const std::vector<std::string>& entries, const std::vector<int>& selected, bool multiple);
  // A box whose first entry stands for all: false when the box is to show the list's lines
  // all selected (the first entry chosen, nothing chosen, or one entry), with `*all` 1 (0 for
  // a one-entry box); otherwise the lines become entries 1 to n-1, marked where selected.
  bool TakeEntriesWithAll(const std::vector<std::string>& entries, const std::vector<int>& selected, int* all);

  // Windows only.
  void FillListBox(CListBox& box);
  void FillComboBox(CComboBox& box);
  void FillListBoxAllSelected(CListBox& box);
  void SelectMatching(CListBox& box, bool multiple);
  void ReadListBox(CListBox& box);
  void ReadComboBox(CComboBox& box);
  void ReadListBoxWithAll(CListBox& box, int* all);

 private:
  POSITION Append(const char* text, bool marks);

  int m_currentIndex = -1;
  POSITION m_currentPos = nullptr;
  POSITION m_lastAdded = nullptr;
  std::vector<int> m_marks;
  bool m_hasMarks = false;
};

// One member filter entry of an older query as read from its file, linked into its group and
// its group into the next. The reader owns these; the chain list copies them.
struct RqdFilterItem {
  uint32_t kind;
  char text[81];
  uint32_t* value;  // kind 4 only: the relation of a member rule
  uint16_t role;    // 1 selection rule, 3 joined to the previous by AND, 4 by OR
  uint8_t negation;
  uint32_t kept1;
  uint32_t kept2;
  RqdFilterItem* next;       // within the group
  RqdFilterItem* prev;
  RqdFilterItem* nextGroup;  // on a group's first entry: the next group's first entry
};

class CRQDFilterEntry : public CObject {
  DECLARE_DYNAMIC(CRQDFilterEntry)
 public:
  CRQDFilterEntry() = default;
  explicit CRQDFilterEntry(const RqdFilterItem& item);
  // Copies the entry and the whole chain behind it.
  CRQDFilterEntry(const CRQDFilterEntry& other);
  CRQDFilterEntry& operator=(const CRQDFilterEntry&) = delete;
  ~CRQDFilterEntry() override;

  uint32_t m_kind = 0;
  CString m_text;
  bool m_hasValue = false;  // kind 4
  uint32_t m_value = 0;
  uint16_t m_role = 0;
  uint8_t m_negation = 0;
  uint32_t m_kept1 = 0;
  uint32_t m_kept2 = 0;
  CRQDFilterEntry* m_next = nullptr;  // owned: the rest of the group
  CRQDFilterEntry* m_prev = nullptr;
};

// The member filters of one dimension: one entry per group, the group behind it.
class CRQDFilterChainList : public CObList {
  DECLARE_DYNAMIC(CRQDFilterChainList)
 public:
  CRQDFilterChainList() = default;
  ~CRQDFilterChainList() override { RemoveAll(); }
  void RemoveAll();
  void BuildFrom(const RqdFilterItem* first);
  CRQDFilterEntry* GroupAt(POSITION pos) const { return static_cast<CRQDFilterEntry*>(GetAt(pos)); }
};

#endif
