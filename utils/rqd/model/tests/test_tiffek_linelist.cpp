// Line lists: marks, the current line, lookups, tab-separated input and what the box readers
// make of a box's entries; member filter chains grouped and copied.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rqd_linelist.h"

namespace {

// Pins down how a line list turns raw strings into lines, marks and a current line, and how linked
// filter items become chains of entries. The table-driven tests build a fresh list for each row
// and flatten it into one string, texts joined with a bar and mark indexes with commas, so a whole
// list is compared at once. The lookup test instead works through a single list, where each step
// starts from the current line the step before it left. The filter tests link plain items by hand
// and then follow the links of the entries built from them.
std::string Texts(const CRQDLineList& list) {
  std::string out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // An empty first line adds no separator, so the lines "" and "a" flatten to just a, while
    // empty lines further on do show, as in a||b|.
    if (!out.empty()) out += "|";
    out += static_cast<const char*>(list.GetNextText(pos));
  }
  return out;
}

std::string Marks(const CRQDLineList& list) {
  std::string out;
  for (int m : list.Marks()) out += (out.empty() ? "" : ",") + std::to_string(m);
  return out;
}

TEST(LineList, AddingLines) {
  struct Row {
    const char* note;
    std::vector<const char*> lines;
    std::string texts, marks;
    // Kept apart from marks because a minus sign sets it without marking a line: -East gives no
    // mark index, yet the list has marks.
    bool hasMarks;
  };
  const Row rows[] = {
      {"plain lines carry no marks", {"East", "West"}, "East|West", "", false},
      {"a plus sign marks its line and is taken off", {"East", "+West"}, "East|West", "1", true},
      {"a minus sign is taken off, marks nothing, but the list has marks", {"-East", "West"}, "East|West", "", true},
      {"only the first character is a mark", {"+-East", "--"}, "-East|-", "0", true},
      {"a mark alone leaves an empty line", {"+"}, "", "0", true},
      {"double-byte text after a mark stays whole", {"+\x93\x8c\x8b\x9e"}, "\x93\x8c\x8b\x9e", "0", true},
  };
  for (const Row& r : rows) {
    CRQDLineList list;
    for (const char* l : r.lines) {
      POSITION pos = list.AddLine(l);
      // Compared after each line, so LastAdded has to follow every addition, also the empty line
      // that a lone plus sign leaves.
      EXPECT_EQ(pos, list.LastAdded()) << r.note;
    }
    EXPECT_EQ(Texts(list), r.texts) << r.note;
    EXPECT_EQ(Marks(list), r.marks) << r.note;
    EXPECT_EQ(list.HasMarks(), r.hasMarks) << r.note;
  }
}

TEST(LineList, TabSeparatedAndUnique) {
  struct Row {
    const char* note;
    const char* text;
    int indent;
    std::string texts;
  };
  const Row rows[] = {
      {"each piece a line behind the indent", "Qtr1\tQtr2\tQtr3", 2, "  Qtr1|  Qtr2|  Qtr3"},
      {"empty pieces stay lines", "a\t\tb\t", 0, "a||b|"},
      {"no tab: one line", "Year", 1, " Year"},
      {"a negative indent is none", "x\ty", -3, "x|y"},
      {"a piece's mark counts as for any line", "+a\t-b", 0, "a|b"},
  };
  for (const Row& r : rows) {
    CRQDLineList list;
    list.AddTabSeparated(r.text, r.indent);
    EXPECT_EQ(Texts(list), r.texts) << r.note;
  }
  CRQDLineList list;
  POSITION first = list.AddUnique("Sales");
  // Adding a text that is already there returns the position of the existing line, so three calls
  // leave two lines.
  EXPECT_EQ(list.AddUnique("Sales"), first);
  list.AddUnique("Cost");
  EXPECT_EQ(Texts(list), "Sales|Cost");
}

TEST(LineList, CurrentLineAndLookups) {
  CRQDLineList list;
  list.AddLine("Jan");
  // The nested list is handed over together with its line; nothing in this test deletes it.
  list.AddLine("Feb", new CRQDLineList);
  list.AddLine("\x8c\x8e");  // double-byte "month"
  list.GetNested(1)->AddLine("inner");

  struct Row {
    const char* note;
    const char* find;
    bool found;
    int index;
    const char* current;
  };
  const Row finds[] = {
      {"exact text", "Feb", true, 1, "Feb"},
      {"an empty text makes the first line current", "", true, 0, "Jan"},
      {"not found: the first line, no position", "Mar", false, 0, "Jan"},
      {"no prefix match", "Fe", false, 0, "Jan"},
      {"double-byte texts compare whole", "\x8c\x8e", true, 2, "\x8c\x8e"},
      {"a trail byte alone matches nothing", "\x8e", false, 0, "Jan"},
  };
  for (const Row& r : finds) {
    // Find moves the current line even on a miss, so only the returned position tells the two
    // apart: "" and Mar both leave Jan current, but Mar gives no position.
    POSITION pos = list.Find(r.find);
    EXPECT_EQ(pos != nullptr, r.found) << r.note;
    EXPECT_EQ(list.CurrentIndex(), r.index) << r.note;
    EXPECT_STREQ(list.GetCurrentText(), r.current) << r.note;
  }

  // IndexOf is stricter than Find: an empty text gives -1 instead of the first line. Case counts,
  // so jan does not match Jan.
  const struct {
    const char* text;
    int index;
  } indexes[] = {{"Jan", 0}, {"\x8c\x8e", 2}, {"", -1}, {"jan", -1}};
  for (const auto& r : indexes) EXPECT_EQ(list.IndexOf(r.text), r.index) << r.text;

  // With three lines the last valid index is 2. Index 3, one past the end, is refused just like 4
  // and -1, and each of them clears the current line.
  const struct {
    int index;
    const char* current;
  } sets[] = {{0, "Jan"}, {2, "\x8c\x8e"}, {3, ""}, {4, ""}, {-1, ""}};
  for (const auto& r : sets) {
    POSITION pos = list.SetCurrent(r.index);
    // The expected text doubles as the flag for a valid index, which works because no line of this
    // list is empty.
    EXPECT_EQ(pos != nullptr, *r.current != '\0') << "index " << r.index;
    EXPECT_STREQ(list.GetCurrentText(), r.current) << "index " << r.index;
  }
  EXPECT_EQ(list.CurrentIndex(), -1);

  EXPECT_STREQ(list.GetNestedOf("Feb")->GetText(0), "inner");
  EXPECT_EQ(list.GetNested(0), nullptr);
  EXPECT_EQ(list.GetNested(7), nullptr);
  EXPECT_STREQ(list.GetText(9), "");
  EXPECT_STREQ(list.GetTextOf("none"), "");

  // The line about to be removed is made current first, so that the check after RemoveLast shows
  // the list letting go of a position whose line is gone.
  list.SetCurrent(2);
  list.RemoveLast();
  EXPECT_EQ(list.CurrentPosition(), nullptr);
  EXPECT_EQ(list.GetCount(), 2);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.HasMarks());
  list.RemoveLast();  // nothing to remove
}

TEST(LineList, FieldsKeptPerLine) {
  CRQDLineList list;
  list.AddLineWithFields("+Sales, Jan", 3, 5, 1, "100", 7, 8, 9);
  list.AddLine("Cost");
  const CRQDLine* a = list.LineAt(0);
  const CRQDLine* b = list.LineAt(1);
  EXPECT_STREQ(a->m_text, "Sales, Jan");
  EXPECT_EQ(a->m_column, 3);
  EXPECT_EQ(a->m_operator, 5u);
  EXPECT_EQ(a->m_kind, 1);
  EXPECT_STREQ(a->m_value, "100");
  // The last three arguments together: 7 + 8 + 9 = 24.
  EXPECT_EQ(a->m_fieldD + a->m_fieldE + a->m_fieldF, 24u);
  // A line added by text alone holds -1 for column and kind.
  EXPECT_EQ(b->m_column, -1);
  EXPECT_EQ(b->m_kind, -1);
  EXPECT_TRUE(list.IsMarked(0));
}

// What a box's entries and selection become: a single-selection box, a multiple-selection
// box, and one whose first entry stands for all.
TEST(LineList, ReadingBoxEntries) {
  const std::vector<std::string> entries = {"(all)", "East", "+West", "North"};
  struct Row {
    const char* note;
    std::vector<int> selected;
    bool taken;
    int all;
    std::string texts, marks;
  };
  const Row rows[] = {
      {"the all entry chosen ignores the others", {0, 2}, false, 1, "Old", ""},
      {"nothing chosen means all", {}, false, 1, "Old", ""},
      {"entries after the first, marked where chosen", {1, 3}, true, 0, "East|+West|North", "0,2"},
      {"a leading plus in an entry is text", {2}, true, 0, "East|+West|North", "1"},
  };
  for (const Row& r : rows) {
    CRQDLineList list;
    // Shows whether the list was touched: it must survive when the all entry wins and be replaced
    // when entries are taken.
    list.AddLine("Old");
    int all = -1;
    EXPECT_EQ(list.TakeEntriesWithAll(entries, r.selected, &all), r.taken) << r.note;
    EXPECT_EQ(all, r.all) << r.note;
    EXPECT_EQ(Texts(list), r.texts) << r.note;
    EXPECT_EQ(Marks(list), r.marks) << r.note;
  }
  CRQDLineList one;
  int all = -1;
  // An empty selection gives 0 here, though the same selection on the four-entry box gives 1.
  EXPECT_FALSE(one.TakeEntriesWithAll({"(all)"}, {}, &all));
  EXPECT_EQ(all, 0) << "a one-entry box";

  CRQDLineList single;
  // For a single selection the chosen index becomes the current line and nothing is marked. The
  // entry -1 keeps its minus sign, as entries are not read for marks.
  single.TakeEntries({"-1", "b"}, {1}, false);
  EXPECT_EQ(Texts(single), "-1|b");
  EXPECT_EQ(single.CurrentIndex(), 1);
  EXPECT_FALSE(single.HasMarks());
  CRQDLineList multiple;
  multiple.TakeEntries({"a", "b", "c"}, {0, 2}, true);
  EXPECT_EQ(Marks(multiple), "0,2");
  EXPECT_TRUE(multiple.HasMarks());
  // Run on the list that still holds a, b and c: an empty selection leaves no current line.
  multiple.TakeEntries({"a"}, {}, false);
  EXPECT_EQ(multiple.CurrentIndex(), -1);
}

// Zeroing leaves the links and the value null, so a test sets only the pointers it needs; snprintf
// cuts a long text to the field and ends it with a NUL.
RqdFilterItem Item(uint32_t kind, const char* text, uint16_t role) {
  RqdFilterItem i = {};
  i.kind = kind;
  snprintf(i.text, sizeof i.text, "%s", text);
  i.role = role;
  return i;
}

TEST(FilterChainList, OneEntryPerGroupWithItsChain) {
  uint32_t relation = 3;
  RqdFilterItem a = Item(4, "Market", 1), b = Item(6, "Major", 3), c = Item(7, "Q-T-D", 1), d = Item(8, "May", 3);
  a.value = &relation;
  // Two kinds of link: next runs inside a group, nextGroup from the first item of one group to the
  // first of the following one. The five items thus form three groups: a with b, c with d, and
  // full alone.
  a.next = &b;
  b.prev = &a;
  a.nextGroup = &c;
  c.next = &d;
  d.prev = &c;
  // A text that fills its field without a terminator ends with the field.
  RqdFilterItem full = Item(5, "", 1);
  memset(full.text, 'x', sizeof full.text);
  c.nextGroup = &full;

  CRQDFilterChainList chains;
  chains.AddTail(new CRQDFilterEntry);  // emptied by BuildFrom
  chains.BuildFrom(&a);
  ASSERT_EQ(chains.GetCount(), 3);
  POSITION pos = chains.GetHeadPosition();
  const CRQDFilterEntry* g1 = chains.GroupAt(pos);
  chains.GetNext(pos);
  const CRQDFilterEntry* g2 = chains.GroupAt(pos);
  chains.GetNext(pos);
  const CRQDFilterEntry* g3 = chains.GroupAt(pos);
  EXPECT_TRUE(g1->m_hasValue);
  EXPECT_EQ(g1->m_value, 3u);
  ASSERT_NE(g1->m_next, nullptr);
  EXPECT_STREQ(g1->m_next->m_text, "Major");
  EXPECT_EQ(g1->m_next->m_prev, g1);
  EXPECT_EQ(g1->m_next->m_next, nullptr) << "a group ends at its own last entry";
  EXPECT_FALSE(g2->m_hasValue);
  EXPECT_STREQ(g2->m_next->m_text, "May");
  // All 81 bytes of the field hold an x, so this length shows that reading stopped at the field's
  // end.
  EXPECT_EQ(g3->m_text.GetLength(), 81);

  CRQDFilterEntry copy(*g1);
  ASSERT_NE(copy.m_next, nullptr);
  EXPECT_NE(copy.m_next, g1->m_next) << "the copy owns its own chain";
  EXPECT_STREQ(copy.m_next->m_text, "Major");
  // The back link has to lead to the copy; one that still led to g1 would dangle as soon as the
  // original went away.
  EXPECT_EQ(copy.m_next->m_prev, &copy);

  chains.BuildFrom(nullptr);
  EXPECT_TRUE(chains.IsEmpty());
}

TEST(FilterChainList, LongGroupsCopyAndFreeWithoutRecursion) {
  // One group of 200000 entries, long enough that copying or freeing it with a nested call per
  // entry could exhaust the stack. Only next is linked; prev stays null.
  std::vector<RqdFilterItem> items(200000, Item(6, "u", 3));
  for (size_t i = 0; i + 1 < items.size(); ++i) items[i].next = &items[i + 1];
  CRQDFilterChainList chains;
  chains.BuildFrom(&items[0]);
  CRQDFilterEntry copy(*chains.GroupAt(chains.GetHeadPosition()));
  size_t n = 0;
  for (const CRQDFilterEntry* e = &copy; e; e = e->m_next) ++n;
  // Freeing is tested without a check of its own: both chains are destroyed when the test's scope
  // ends.
  EXPECT_EQ(n, items.size());
}

}  // namespace
