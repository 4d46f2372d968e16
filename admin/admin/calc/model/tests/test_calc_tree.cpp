// Parse-tree helpers, the tree walk and the declared-name table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_util.h"

namespace {

// Builds a sibling list of ID nodes in the order of names. Prepending leaves the list backwards
// (c, b, a for a, b, c), so the closing reverse is what restores source order.
ClbNode* chain(ClbTree& tree, const std::vector<const char*>& names) {
  ClbNode* list = nullptr;
  for (const char* n : names) list = clbPrepend(list, clbNewNode(tree, ClbTok::ID, const_cast<char*>(n), 0, 1, 0));
  return clbReverseList(list);
}

std::string dump(const ClbNode* n) {
  std::string s;
  dumpChain(n, s);
  return s;
}

// Covers the edges of the list helpers: a null list reverses to null, and copying a text of length
// zero yields null, not an empty string.
TEST(CalcTree, ListsKeepSourceOrder) {
  ClbTree tree;
  EXPECT_EQ(nullptr, clbReverseList(nullptr));
  EXPECT_EQ("ID:a", dump(chain(tree, {"a"})));
  EXPECT_EQ("ID:a ID:b ID:c", dump(chain(tree, {"a", "b", "c"})));
  ClbNode* parent = clbNewNode(tree, ClbTok::FIX, nullptr, 0, 1, 0);
  clbAddChildren(parent, chain(tree, {"a"}));
  // A second call must append behind the children already there, and all three must end up
  // pointing back to the parent.
  clbAddChildren(parent, chain(tree, {"b", "c"}));
  EXPECT_EQ("FIX(ID:a ID:b ID:c)", dump(parent));
  for (ClbNode* c = parent->child; c; c = c->next) EXPECT_EQ(parent, c->parent);
  EXPECT_EQ(nullptr, clbCopyTokenText(tree, "x", 0));
}

// The visit callback carries no user pointer, so the test passes its vector through this global.
// It points at a local of the test and is reset once the walks are over.
std::vector<std::string>* gVisited = nullptr;
void recordVisit(ClbEditorState*, ClbCheck*, ClbNode* node) { gVisited->push_back(node->text ? node->text : "-"); }

TEST(CalcTree, WalkIsPreOrder) {
  ClbTree tree;
  ClbNode* a = clbNewNode(tree, ClbTok::ID, const_cast<char*>("a"), 0, 1, 0);
  clbAddChildren(a, chain(tree, {"b", "c"}));
  // a->child is b, so d lands under b, while e becomes a sibling of the starting node. The walk
  // has to take d before c, and go on to e after everything below a.
  clbAddChildren(a->child, chain(tree, {"d"}));
  a->next = chain(tree, {"e"});
  std::vector<std::string> visited;
  gVisited = &visited;
  ClbEditorState state{};
  state.checkNode = recordVisit;
  EXPECT_TRUE(clbWalkTree(&state, nullptr, a));
  // An empty tree counts as a complete walk and adds no visit.
  EXPECT_TRUE(clbWalkTree(&state, nullptr, nullptr));
  gVisited = nullptr;
  EXPECT_EQ((std::vector<std::string>{"a", "b", "d", "c", "e"}), visited);
  EXPECT_EQ(nullptr, state.errorHead);
}

// A left-nested tree whose every level leaves one sibling waiting.
ClbNode* leftNested(ClbTree& tree, size_t levels) {
  ClbNode* node = clbNewNode(tree, ClbTok::ID, nullptr, 0, 1, 0);
  for (size_t i = 0; i < levels; ++i) {
    ClbNode* right = clbNewNode(tree, ClbTok::ID, nullptr, 0, 1, 0);
    // The sibling is linked before the pair is handed over, so both become children of the new
    // PLUS. Two levels give PLUS(PLUS(ID ID) ID).
    node->next = right;
    node = clbAddChildren(clbNewNode(tree, ClbTok::PLUS, nullptr, 0, 2, static_cast<uint32_t>(i)), node);
  }
  return node;
}

// Going down the left side, the walk must keep the right sibling of each left child for later.
// CLB_WALK_STACK + 1 levels keep exactly CLB_WALK_STACK of them and still fit; one level more must
// return false and leave a CheckFailed error.
TEST(CalcTree, WalkPastItsStackReportsInsteadOfStoppingSilently) {
  struct Row {
    size_t levels;
    bool complete;
  };
  // n levels leave n - 1 siblings waiting: the root has none.
  const Row rows[] = {{CLB_WALK_STACK, true}, {CLB_WALK_STACK + 1, true}, {CLB_WALK_STACK + 2, false}, {15000, false}};
  for (const Row& row : rows) {
    size_t levels = row.levels;
    ClbTree tree;
    ClbEditorState state{};
    // The zeroed state has no checkNode callback, so the walk must also run without a visitor.
    bool complete = clbWalkTree(&state, nullptr, leftNested(tree, levels));
    EXPECT_EQ(row.complete, complete) << levels;
    EXPECT_EQ(complete, state.errorHead == nullptr) << levels;
    if (state.errorHead) {
      EXPECT_EQ(ClbMsg::CheckFailed, state.errorHead->messageId);
    }
    clbClearErrors(&state);
  }
}

TEST(CalcTree, OutOfMemoryEndsTheAllocation) {
  ClbTree tree;
  // Room for three nodes: the first allocation must succeed, and one of the next ten must throw.
  // The test does not pin down which.
  tree.budget = 3 * sizeof(ClbNode);
  EXPECT_NO_THROW(clbNewNode(tree, ClbTok::ID, nullptr, 0, 1, 0));
  EXPECT_THROW(
      for (int i = 0; i < 10; ++i) clbNewNode(tree, ClbTok::ID, nullptr, 0, 1, 0), ClbOutOfMemory);
}

// Adding returns the stored value for a new name and 0 for one already held. Lookup also uses 0
// for "not held", so the values used here are nonzero.
TEST(CalcNames, DeclaredNames) {
  ClbNameTable table;
  EXPECT_EQ(1u, clbNameAdd(&table, "Var1", 1));
  EXPECT_EQ(0u, clbNameAdd(&table, "Var1", 1));  // declared twice
  EXPECT_EQ(1u, clbNameAdd(&table, "var1", 1));  // case counts
  EXPECT_EQ(1u, clbNameValue(&table, "Var1"));
  EXPECT_EQ(0u, clbNameValue(&table, "VAR1"));
  // A name not held whose first byte falls on a held name's filter bit ('V' and 0x96 share
  // theirs), double-byte and empty names.
  EXPECT_EQ(0u, clbNameValue(&table, "\x96\x40r1"));
  EXPECT_EQ(2u, clbNameAdd(&table, "\x96\x40r1", 2));
  EXPECT_EQ(2u, clbNameValue(&table, "\x96\x40r1"));
  EXPECT_EQ(0u, clbNameValue(&table, ""));
  EXPECT_EQ(3u, clbNameAdd(&table, "", 3));
  EXPECT_EQ(3u, clbNameValue(&table, ""));
  // Many names sharing buckets stay apart.
  for (int i = 0; i < 500; ++i) EXPECT_EQ(7u, clbNameAdd(&table, ("n" + std::to_string(i)).c_str(), 7));
  // With 101 buckets, 500 names put about five in each, so lookup has to compare the names
  // themselves and not just the bucket.
  for (int i = 0; i < 500; ++i) EXPECT_EQ(7u, clbNameValue(&table, ("n" + std::to_string(i)).c_str()));
  clbNameClear(&table);
  EXPECT_EQ(0u, clbNameValue(&table, "Var1"));
  // A cleared table must accept a name it held before as new.
  EXPECT_EQ(1u, clbNameAdd(&table, "Var1", 1));
  clbNameFree(&table);
}

TEST(CalcNames, BucketTakesBytesAsSigned) {
  struct Row {
    const char* name;
    unsigned bucket;
  };
  // Each step multiplies by 31 and adds the next byte, modulo 101 at the end: "ab" gives 3105 %
  // 101 = 75. The signed 0xE9 lands in bucket 45; taken as unsigned 233 it would be 31.
  const Row rows[] = {
      {"", 0},
      {"a", 97},
      {"ab", (97 * 31 + 98) % 101},
      // 0xE9 counts as -23: (2^32 - 23) mod 101.
      {"\xE9", static_cast<unsigned>((4294967296ull - 23) % 101)},
  };
  for (const Row& row : rows) EXPECT_EQ(row.bucket, clbNameHash(row.name)) << row.name;
}

}  // namespace
