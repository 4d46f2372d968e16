// Line lists in list boxes and combo boxes: filling them from a list and reading them back.
#include <windows.h>

#include <string>
#include <vector>

#include "framework.h"
#include "rqd_linelist.h"

namespace {

// Copies the entries in box order, so an index here is also the box's index. A count of LB_ERR
// (-1) never enters the loop and gives an empty list.
std::vector<std::string> Entries(const CListBox& box) {
  std::vector<std::string> entries;
  const int count = box.GetCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    box.GetText(i, text);
    entries.emplace_back(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
  }
  return entries;
}

// Gives ascending indices. A single-selection box yields one index or none; in a
// multiple-selection box GetSel is tested for more than 0 because its error value, -1, is nonzero
// too.
std::vector<int> Selected(const CListBox& box, bool multiple) {
  std::vector<int> selected;
  if (!multiple) {
    const int at = box.GetCurSel();
    if (at >= 0) selected.push_back(at);
    return selected;
  }
  const int count = box.GetCount();
  for (int i = 0; i < count; ++i)
    if (box.GetSel(i) > 0) selected.push_back(i);
  return selected;
}

// The widest entry in the box's own font, in pixels.
int WidestEntry(const CListBox& box) {
  HWND wnd = box.GetSafeHwnd();
  HDC dc = ::GetDC(wnd);
  if (!dc) return 0;
  // A fresh DC does not carry the box's font, so it is selected before measuring. A null answer
  // means the box uses the system font, which the DC already has.
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(wnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  int widest = 0;
  for (const std::string& e : Entries(box)) {
    SIZE size = {0, 0};
    if (::GetTextExtentPoint32A(dc, e.c_str(), static_cast<int>(e.size()), &size) && size.cx > widest)
      widest = size.cx;
  }
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(wnd, dc);
  return widest;
}

}  // namespace

void CRQDLineList::FillListBox(CListBox& box) {
  box.ResetContent();
  for (POSITION pos = GetHeadPosition(); pos;) box.AddString(GetNextText(pos));
  // A list box does not work out its scroll width from its entries, so it is set again after every
  // filling.
  box.SetHorizontalExtent(WidestEntry(box));
  const bool multiple = box.IsMultipleSelection() != FALSE;
  if (m_hasMarks && multiple)
    for (int m : m_marks) box.SetSel(m, TRUE);
  // In a multiple-selection box the current line takes the caret, so that the selection
  // stays exactly the marked lines.
  if (multiple) box.SetCaretIndex(m_currentIndex >= 0 ? m_currentIndex : 0);
  else box.SetCurSel(m_currentIndex);
}

void CRQDLineList::FillComboBox(CComboBox& box) {
  box.ResetContent();
  for (POSITION pos = GetHeadPosition(); pos;) box.AddString(GetNextText(pos));
  // An index of -1 leaves the combo box without a selection.
  box.SetCurSel(m_currentIndex);
}

// Appends without clearing, so a caller that wants only these lines must reset the box first, as
// ReadListBoxWithAll does.
void CRQDLineList::FillListBoxAllSelected(CListBox& box) {
  for (POSITION pos = GetHeadPosition(); pos;) box.AddString(GetNextText(pos));
  if (box.IsMultipleSelection()) {
    // Index -1 applies the selection to every entry at once.
    box.SetSel(-1, TRUE);
    box.SetCaretIndex(0);
  } else {
    box.SetCurSel(0);
  }
}

// Compares whole texts, case included, and takes the first equal entry for each line. Entries
// already selected in a multiple-selection box stay so; in a single-selection box the last
// matching line wins: with entries A, B, C and lines C, A the selection ends on A.
void CRQDLineList::SelectMatching(CListBox& box, bool multiple) {
  const std::vector<std::string> entries = Entries(box);
  for (POSITION pos = GetHeadPosition(); pos;) {
    const CString text = GetNextText(pos);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i] != static_cast<const char*>(text)) continue;
      if (multiple) box.SetSel(static_cast<int>(i), TRUE);
      else box.SetCurSel(static_cast<int>(i));
      break;
    }
  }
}

// Entries and selection are read from the same unchanged box, so the indices in the second list
// fit the first.
void CRQDLineList::ReadListBox(CListBox& box) {
  const bool multiple = box.IsMultipleSelection() != FALSE;
  TakeEntries(Entries(box), Selected(box, multiple), multiple);
}

void CRQDLineList::ReadComboBox(CComboBox& box) {
  std::vector<std::string> entries;
  const int count = box.GetCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    box.GetLBText(i, text);  // asks the entry's length first, whatever its size
    entries.emplace_back(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
  }
  const int at = box.GetCurSel();
  // CB_ERR becomes an empty selection, and a combo box is always read as single-selection.
  TakeEntries(entries, at >= 0 ? std::vector<int>{at} : std::vector<int>(), false);
}

// When TakeEntriesWithAll returns false, the box is rebuilt from this list with everything
// selected, or with the first entry in a single-selection box. The reset comes first because the
// fill only appends.
void CRQDLineList::ReadListBoxWithAll(CListBox& box, int* all) {
  const bool multiple = box.IsMultipleSelection() != FALSE;
  if (TakeEntriesWithAll(Entries(box), Selected(box, multiple), all)) return;
  box.ResetContent();
  FillListBoxAllSelected(box);
}
