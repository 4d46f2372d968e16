// Lists walked by position and arrays indexed from 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw_coll.h"

namespace {

// The list's values from head to tail, and checked against a walk from the tail.
std::vector<int> Walk(const CPtrList& list) {
  std::vector<int> forward, backward;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    forward.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetNext(pos))));
  for (POSITION pos = list.GetTailPosition(); pos;)
    backward.insert(backward.begin(), static_cast<int>(reinterpret_cast<intptr_t>(list.GetPrev(pos))));
  EXPECT_EQ(forward, backward) << "links disagree";
  EXPECT_EQ(static_cast<int>(forward.size()), list.GetCount());
  return forward;
}
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

TEST(Lists, EmptyListHasNoPositions) {
  CPtrList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.GetTailPosition(), nullptr);
  EXPECT_EQ(list.FindIndex(0), nullptr);
  EXPECT_EQ(list.Find(P(1)), nullptr);
  // Emptying by removal gives the same state, and the list works again afterwards.
  list.AddTail(P(1));
  list.RemoveHead();
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.GetTailPosition(), nullptr);
  list.AddHead(P(2));
  EXPECT_EQ(Walk(list), (std::vector<int>{2}));
}

TEST(Lists, BothEnds) {
  CPtrList list(2);  // small blocks, so that the walk crosses several of them
  list.AddTail(P(2));
  list.AddHead(P(1));
  list.AddTail(P(3));
  list.InsertBefore(nullptr, P(0));  // null: at the head
  list.InsertAfter(nullptr, P(4));   // null: at the tail
  EXPECT_EQ(Walk(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list.RemoveTail(), P(4));
  EXPECT_EQ(list.RemoveHead(), P(0));
  EXPECT_EQ(list.GetHead(), P(1));
  EXPECT_EQ(list.GetTail(), P(3));
  CPtrList other;
  other.AddTail(P(8));
  other.AddTail(P(9));
  list.AddHead(&other);
  list.AddTail(&other);
  EXPECT_EQ(Walk(list), (std::vector<int>{8, 9, 1, 2, 3, 8, 9}));
  EXPECT_EQ(list.Find(P(8), list.GetHeadPosition()), list.FindIndex(5)) << "search starts after the position";
}

TEST(Lists, PositionsStayValidAfterRemovals) {
  CPtrList list(3);
  std::vector<POSITION> at;
  for (int i = 0; i < 10; ++i) at.push_back(list.AddTail(P(i)));
  // Remove every other element, from the middle, the head and the tail.
  for (int i : {5, 0, 9, 3, 7}) list.RemoveAt(at[i]);
  EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 4, 6, 8}));
  for (int i : {1, 2, 4, 6, 8}) EXPECT_EQ(list.GetAt(at[i]), P(i)) << i;
  // Freed nodes are reused without disturbing the survivors.
  list.InsertAfter(at[4], P(5));
  list.InsertBefore(at[1], P(0));
  list.SetAt(at[8], P(80));
  EXPECT_EQ(Walk(list), (std::vector<int>{0, 1, 2, 4, 5, 6, 80}));
  POSITION pos = at[6];
  list.GetNext(pos);
  EXPECT_EQ(list.GetAt(pos), P(80));
  EXPECT_EQ(list.FindIndex(6), at[8]);
  EXPECT_EQ(list.FindIndex(7), nullptr);
}

TEST(Lists, ObjectListLeavesItsObjectsAlone) {
  struct TItem : CObject {
    explicit TItem(int* alive) : alive_(alive) { ++*alive_; }
    ~TItem() override { --*alive_; }
    int* alive_;
  };
  int alive = 0;
  TItem a(&alive), b(&alive);
  {
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    EXPECT_EQ(list.GetTail(), &b);
    list.RemoveAll();
    list.AddHead(&a);
  }
  EXPECT_EQ(alive, 2);
}

TEST(Arrays, EndsGrowthAndRemovalRanges) {
  CDWordArray words;
  EXPECT_EQ(words.GetUpperBound(), -1);
  words.RemoveAt(0);  // nothing there: no effect
  EXPECT_EQ(words.Add(7), 0);
  words.InsertAt(0, 5);
  words.InsertAt(4, 9);  // past the end: the gap is filled with zeros
  EXPECT_EQ(std::vector<DWORD>(words.GetData(), words.GetData() + words.GetSize()),
            (std::vector<DWORD>{5, 7, 0, 0, 9}));
  words.RemoveAt(3, 100);  // cut short at the end
  EXPECT_EQ(words.GetSize(), 3);
  words.SetAtGrow(4, 1);
  EXPECT_EQ(words.GetSize(), 5);
  EXPECT_EQ(words[4], 1u);

  CStringArray texts;
  texts.Add("b");
  texts.InsertAt(0, "a", 2);
  texts.RemoveAt(texts.GetUpperBound());
  ASSERT_EQ(texts.GetSize(), 2);
  EXPECT_STREQ(texts[0], "a");
  EXPECT_STREQ(texts[1], "a");
  CObArray objects;
  objects.SetSize(3);
  EXPECT_EQ(objects[2], nullptr);
  objects.RemoveAll();
  EXPECT_TRUE(objects.IsEmpty());
}

}  // namespace

namespace {
std::vector<std::string> Strings(const CStringList& list) {
  std::vector<std::string> out, back;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<const char*>(list.GetNext(pos)));
  for (POSITION pos = list.GetTailPosition(); pos;) back.insert(back.begin(), static_cast<const char*>(list.GetPrev(pos)));
  EXPECT_EQ(out, back) << "links disagree";
  EXPECT_EQ(static_cast<int>(out.size()), list.GetCount());
  return out;
}
}  // namespace

// The list owns copies of its strings: changing the caller's text afterwards changes nothing,
// and Find compares byte for byte (letter case counts).
TEST(StringLists, OwnsCopiesAndFindsExactly) {
  CStringList list;
  char text[8] = "SRV";
  list.AddTail(text);
  text[0] = 's';
  list.AddTail(text);
  list.AddHead("first");
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"first", "SRV", "sRV"}));
  EXPECT_EQ(list.Find("SRV"), list.FindIndex(1));
  EXPECT_EQ(list.Find("srv"), nullptr);
  EXPECT_EQ(list.Find("sRV", list.FindIndex(2)), nullptr) << "search starts after the position";
  list.InsertAfter(list.FindIndex(0), "between");
  list.RemoveAt(list.FindIndex(2));
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"first", "between", "sRV"}));
  EXPECT_EQ(std::string(list.RemoveTail()), "sRV");
  EXPECT_EQ(std::string(list.RemoveHead()), "first");
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  list.AddTail("again");
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"again"}));
}
