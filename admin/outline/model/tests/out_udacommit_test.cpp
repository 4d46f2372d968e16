// The UDA page's commit: one member takes the edited list, several members take the names
// removed and added, and the outline's usage counts follow either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "out_search.h"
#include "out_testgen.h"
#include "out_uda.h"
#include "out_udacommit.h"

namespace {

// Joins the names with commas in list order, so a comparison also checks where an added name went.
std::string names(const NameEntry *list) {
  std::string s;
  for (; list; list = list->next) s += std::string(s.empty() ? "" : ",") + list->name;
  return s;
}

// Members below the root with their attributes, the usage list collected from them, and the
// page's two lists as it reads them (the common attributes of the selection).
struct Selection {
  OutlineDocument *doc = outNewOutlineDocument();
  std::vector<OutlineMember *> members;
  std::vector<MemberRef> refs;
  // The first list is the one edited, the second what it held before the edits. The difference
  // between them tells the commit which names were removed and which were added.
  NameEntry *work = nullptr, *read = nullptr;

  Selection(std::vector<std::vector<const char *>> udas, int caseSensitive = 0) {
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Outline");
    doc->caseSensitive = caseSensitive;
    for (size_t i = 0; i < udas.size(); i++) {
      OutlineMember *m = addTestMember(doc->root, ("M" + std::to_string(i)).c_str());
      for (const char *u : udas[i]) outAppendNameEntry(&m->udaList, u, nullptr);
      members.push_back(m);
    }
    // The entries hold pointers to each other, so the vector gets its full size before any address
    // is taken.
    refs.resize(members.size());
    for (size_t i = 0; i < members.size(); i++) refs[i] = {members[i], i + 1 < members.size() ? &refs[i + 1] : nullptr};
    // The counts cover all members, selected or not, because a name's entry may go only when no
    // member uses it any more.
    UdaUsage *usage = nullptr;
    outCollectUdaUsage(doc, doc->root, &usage);
    doc->udaUsage = usage;
  }
  // A successful commit leaves both lists null, so nothing is freed twice here; after a failed one
  // they are still released.
  ~Selection() {
    outFreeNameEntries(work);
    outFreeNameEntries(read);
    outFreeUdaUsageList(static_cast<UdaUsage *>(doc->udaUsage));
    freeGenerated(doc);
  }
  // Only some of the members selected: the first `count`.
  void select(size_t count) {
    // Cutting the chain after the last selected member keeps the others out of the commit while
    // they stay in the outline.
    if (count) refs[count - 1].next = nullptr;
    // A single member shows its own list in its own order. Several show their common names, in the
    // order outCommonUdas gives them.
    if (count == 1)
      outCopyUdaList(&work, members[0]->udaList);
    else
      outCommonUdas(doc, &work, &refs[0]);
    outCopyUdaList(&read, work);
  }
  void remove(const char *name) {
    NameEntry *e = nullptr;
    // The fatal check returns from this helper before a null entry could be passed on for removal.
    ASSERT_TRUE(outFindUda(doc, work, name, &e)) << name;
    outRemoveUda(&work, e);
  }
  void add(const char *name) { outAppendNameEntry(&work, name, nullptr); }
  // The lists go in by address because the commit takes them over and sets both pointers to null.
  int commit(uint32_t count) { return outCommitUdaLists(doc, &refs[0], count, &work, &read); }
  std::string usage() const {
    std::string s;
    for (const UdaUsage *u = static_cast<UdaUsage *>(doc->udaUsage); u; u = u->next)
      s += std::string(s.empty() ? "" : ",") + u->name + ":" + std::to_string(u->count);
    return s;
  }
  std::string member(size_t i) const { return names(members[i]->udaList); }
};

// One step on the page: true appends the name to the edited list, false removes it. Steps run in
// the order listed.
struct Edit {
  bool add;
  const char *name;
};

// In the second row a is used twice and falls to 1, while c rises from 1 to 2. When a is removed
// and added again, the member takes the new order b,a but the usage stays a:1,b:1. Dropping a's
// entry and adding it anew would have put it behind b.
TEST(UdaCommit, OneMemberTakesTheEditedListAndTheUsageFollows) {
  struct Case {
    const char *what;
    std::vector<std::vector<const char *>> outline;  // member 0 is the one edited
    std::vector<Edit> edits;
    const char *member, *usage;
  } cases[] = {
      {"remove a, add c: a's entry goes, c is added", {{"a", "b"}}, {{false, "a"}, {true, "c"}}, "b,c", "b:1,c:1"},
      {"a used elsewhere falls by one, c counted", {{"a", "b"}, {"a", "c"}}, {{false, "a"}, {true, "c"}}, "b,c",
       "a:1,b:1,c:2"},
      {"nothing changed", {{"a", "b"}}, {}, "a,b", "a:1,b:1"},
      {"removed and added again", {{"a", "b"}}, {{false, "a"}, {true, "a"}}, "b,a", "a:1,b:1"},
      {"every attribute removed", {{"a", "b"}, {"b"}}, {{false, "a"}, {false, "b"}}, "", "b:1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Selection s(c.outline);
    s.select(1);
    for (const Edit &e : c.edits) e.add ? s.add(e.name) : s.remove(e.name);
    EXPECT_EQ(0, s.commit(1));
    EXPECT_EQ(c.member, s.member(0));
    EXPECT_EQ(c.usage, s.usage());
    // Both pointers must be null after the commit, or the destructor would free the lists again.
    EXPECT_EQ(nullptr, s.work);
    EXPECT_EQ(nullptr, s.read);
  }
}

// Unlike a single member, several keep their own lists and order, and just the differences are
// applied. Removing x and adding it again is therefore no change: the first member stays x,y and
// does not become y,x. With BIG added, a member that has Big is skipped when case is ignored, so
// Big rises by one for the other member alone.
TEST(UdaCommit, SeveralMembersTakeOnlyTheNamesRemovedAndAdded) {
  struct Case {
    const char *what;
    int caseSensitive;
    std::vector<std::vector<const char *>> outline;
    size_t selected;
    const char *listed;  // what the page shows: the common attributes
    std::vector<Edit> edits;
    std::vector<const char *> members;
    const char *usage;
  } cases[] = {
      {"z added to all three", 0, {{"x", "y"}, {"y", "x"}, {"x"}}, 3, "x", {{true, "z"}},
       {"x,y,z", "y,x,z", "x,z"}, "x:3,y:2,z:3"},
      {"x removed from all three, y untouched", 0, {{"x", "y"}, {"y", "x"}, {"x"}}, 3, "x", {{false, "x"}},
       {"y", "y", ""}, "y:2"},
      {"x removed and added again: as it was", 0, {{"x", "y"}, {"y", "x"}, {"x"}}, 3, "x",
       {{false, "x"}, {true, "x"}}, {"x,y", "y,x", "x"}, "x:3,y:2"},
      {"an unselected member keeps its x", 0, {{"x"}, {"x"}, {"x", "w"}}, 2, "x", {{false, "x"}, {true, "w"}},
       {"w", "w", "x,w"}, "x:1,w:3"},
      {"an added name a member has in another case is not doubled", 0, {{"a", "Big"}, {"a"}}, 2, "a",
       {{true, "BIG"}}, {"a,Big", "a,BIG"}, "a:2,Big:2"},
      {"case-sensitive: Big and BIG stay apart", 1, {{"a", "Big"}, {"a"}}, 2, "a", {{true, "BIG"}},
       {"a,Big,BIG", "a,BIG"}, "a:2,Big:1,BIG:2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Selection s(c.outline, c.caseSensitive);
    s.select(c.selected);
    // Only the common names are listed. Names such as y, which some of the selected members lack,
    // are not shown and so must survive the commit.
    EXPECT_EQ(c.listed, names(s.work));
    for (const Edit &e : c.edits) e.add ? s.add(e.name) : s.remove(e.name);
    EXPECT_EQ(0, s.commit(static_cast<uint32_t>(c.selected)));
    // The unselected members are compared too: in the fourth row the third one keeps x,w, and x
    // falls from 3 to 1.
    for (size_t i = 0; i < c.members.size(); i++) EXPECT_EQ(c.members[i], s.member(i)) << i;
    EXPECT_EQ(c.usage, s.usage());
    EXPECT_EQ(nullptr, s.work);
    EXPECT_EQ(nullptr, s.read);
  }
}

TEST(UdaCommit, ANameAnotherSelectedMemberCarriesIsFound) {
  Selection s({{"x", "y"}, {"x"}, {"x", "q"}});
  s.select(2);
  // Refused for a change: y is on the first member; q only on an unselected one.
  EXPECT_EQ(1, outSelectionHasUda(s.doc, &s.refs[0], "Y"));
  EXPECT_EQ(0, outSelectionHasUda(s.doc, &s.refs[0], "q"));
  EXPECT_EQ(0, outSelectionHasUda(s.doc, &s.refs[0], nullptr));
  // With case respected, Y no longer matches the first member's y.
  s.doc->caseSensitive = 1;
  EXPECT_EQ(0, outSelectionHasUda(s.doc, &s.refs[0], "Y"));
}

}  // namespace
