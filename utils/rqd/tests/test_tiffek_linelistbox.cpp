// Line lists in real list boxes and combo boxes: marks as the selection, the current line,
// the horizontal extent, entries read back whole whatever their length, and the box whose
// first entry stands for all.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework.h"
#include "gui_test.h"
#include "rqd_linelist.h"

namespace {

// Moves lines from a CRQDLineList into real Win32 boxes and back, and checks what the controls
// then hold. SetUp makes the three boxes as children of one hidden popup, and each test fills them
// itself. Selection and Entries read the result from the controls, not from the list.
class LineListBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    m_parent = ::CreateWindowExA(0, "STATIC", "boxes", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_parent, nullptr);
    // Only this box takes several selections, so it can show marks; the other two hold one
    // selection and show the current line. WS_HSCROLL lets a list box use its horizontal extent.
    m_multi.SubclassWindow(Box("LISTBOX", LBS_EXTENDEDSEL | WS_HSCROLL, 1));
    m_single.SubclassWindow(Box("LISTBOX", WS_HSCROLL, 2));
    m_combo.SubclassWindow(Box("COMBOBOX", CBS_DROPDOWNLIST, 3));
    ::SendMessageA(m_multi, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
  }
  // The boxes are children of this window, so destroying it destroys them too.
  void TearDown() override { ::DestroyWindow(m_parent); }

  HWND Box(const char* cls, DWORD style, int id) {
    return ::CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 0, 0, 200, 150, m_parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }

  std::vector<int> Selection(CListBox& box) {
    std::vector<int> s;
    for (int i = 0; i < box.GetCount(); ++i)
      if (box.GetSel(i) > 0) s.push_back(i);
    return s;
  }
  std::string Entries(CListBox& box) {
    std::string out;
    for (int i = 0; i < box.GetCount(); ++i) {
      CString t;
      box.GetText(i, t);
      out += (i ? "|" : "") + std::string(t);
    }
    return out;
  }

  HWND m_parent = nullptr;
  CListBox m_multi, m_single;
  CComboBox m_combo;
};

TEST_F(LineListBoxes, FillingShowsMarksCurrentLineAndWidestText) {
  CRQDLineList list;
  list.AddLine("East");
  list.AddLine("+West");
  list.AddLine("A much longer line than the others");
  list.AddLine("+North");
  // Left over from before the fill: it must be gone from the entries below, and must not shift the
  // selected indexes.
  m_multi.AddString("stale");
  list.SetCurrent(2);
  list.FillListBox(m_multi);
  EXPECT_EQ(Entries(m_multi), "East|West|A much longer line than the others|North");
  EXPECT_EQ(Selection(m_multi), (std::vector<int>{1, 3})) << "exactly the marked lines";

  // Measured with the font SetUp gave the box; the DC starts with another font, whose widths need
  // not match the extent.
  HDC dc = ::GetDC(m_multi);
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE wide;
  const char* longest = "A much longer line than the others";
  ::GetTextExtentPoint32A(dc, longest, static_cast<int>(strlen(longest)), &wide);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_multi, dc);
  EXPECT_EQ(m_multi.GetHorizontalExtent(), wide.cx);

  list.FillListBox(m_single);
  EXPECT_EQ(m_single.GetCurSel(), 2);
  list.SetCurrent(4);  // the count: no line
  list.FillComboBox(m_combo);
  EXPECT_EQ(m_combo.GetCount(), 4);
  EXPECT_EQ(m_combo.GetCurSel(), -1);
}

TEST_F(LineListBoxes, ReadingBack) {
  const std::string longEntry(700, 'x');  // past any fixed buffer
  m_combo.AddString("-12");
  m_combo.AddString(longEntry.c_str());
  m_combo.SetCurSel(1);
  CRQDLineList list;
  list.ReadComboBox(m_combo);
  EXPECT_EQ(std::string(list.GetText(1)), longEntry);
  EXPECT_STREQ(list.GetText(0), "-12") << "an entry's leading sign is text";
  EXPECT_EQ(list.CurrentIndex(), 1);

  for (const char* e : {"East", "West", "North"}) m_multi.AddString(e);
  m_multi.SetSel(0, TRUE);
  m_multi.SetSel(2, TRUE);
  list.ReadListBox(m_multi);
  EXPECT_EQ(list.Marks(), (std::vector<int>{0, 2}));
  m_single.AddString("a");
  m_single.AddString("b");
  m_single.SetCurSel(1);
  // The same list object, which still holds marks 0 and 2 from the box before: this read has to
  // drop them.
  list.ReadListBox(m_single);
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_FALSE(list.HasMarks());

  // Exact matches only: "east" is not "East".
  m_multi.SetSel(-1, FALSE);
  CRQDLineList wanted;
  wanted.AddLine("east");
  wanted.AddLine("North");
  wanted.SelectMatching(m_multi, true);
  EXPECT_EQ(Selection(m_multi), (std::vector<int>{2}));
}

TEST_F(LineListBoxes, FirstEntryStandsForAll) {
  struct Row {
    const char* note;
    std::vector<int> select;
    int all;
    std::string entries, lines;
    std::vector<int> selection;
  };
  const Row rows[] = {
      {"the all entry with others: all", {0, 2}, 1, "Jan|Feb", "Jan|Feb", {0, 1}},
      {"nothing selected: all", {}, 1, "Jan|Feb", "Jan|Feb", {0, 1}},
      {"entries chosen: lines and marks", {2}, 0, "(all)|Mar|Apr", "Mar|Apr", {2}},
  };
  for (const Row& r : rows) {
    m_multi.ResetContent();
    for (const char* e : {"(all)", "Mar", "Apr"}) m_multi.AddString(e);
    for (int s : r.select) m_multi.SetSel(s, TRUE);
    CRQDLineList list;
    list.AddLine("Jan");
    list.AddLine("Feb");
    // Neither expected value, so a call that leaves the flag alone fails the row.
    int all = -1;
    // With the flag set, the list's own lines replace the box's entries and are all selected.
    // Without it, the entries after the first become the lines: choosing entry 2 gives Mar|Apr,
    // with the box unchanged.
    list.ReadListBoxWithAll(m_multi, &all);
    EXPECT_EQ(all, r.all) << r.note;
    EXPECT_EQ(Entries(m_multi), r.entries) << r.note;
    std::string lines;
    for (int i = 0; i < list.GetCount(); ++i) lines += (i ? "|" : "") + std::string(list.GetText(i));
    EXPECT_EQ(lines, r.lines) << r.note;
    EXPECT_EQ(Selection(m_multi), r.selection) << r.note;
  }
}

}  // namespace
