// The model's memory pool: slots reused and zeroed, texts of every length, blocks of the
// pool and of the heap freed either way, and misuse stopped rather than corrupting lists.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "out_model.h"

namespace {

class PoolOn : public ::testing::Test {
 protected:
  void SetUp() override { was_ = outPoolSetEnabled(1); }
  void TearDown() override { outPoolSetEnabled(was_); }
  int was_ = 0;
};

TEST_F(PoolOn, RecordsComeBackZeroedAndDistinct) {
  std::vector<unsigned char *> blocks;
  for (size_t size = 1; size < 1000; size += 7) {
    unsigned char *b = (unsigned char *)outAlloc(size);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(0u, (uintptr_t)b % 8) << size;
    for (size_t i = 0; i < size; i++) ASSERT_EQ(0, b[i]);
    memset(b, 0xA5, size);
    blocks.push_back(b);
  }
  for (unsigned char *b : blocks) outFree(b);
  // The same sizes again reuse the freed slots, zeroed.
  for (size_t size = 1; size < 1000; size += 7) {
    unsigned char *b = (unsigned char *)outAlloc(size);
    for (size_t i = 0; i < size; i++) ASSERT_EQ(0, b[i]) << size;
    outFree(b);
  }
}

TEST_F(PoolOn, TextsOfEveryLengthAndShortenedInPlace) {
  std::vector<char *> texts;
  for (size_t n = 0; n < 400; n++) {
    std::string s(n, (char)('a' + n % 26));
    char *t = outStrDup(s.c_str());
    ASSERT_EQ(s, t);
    texts.push_back(t);
  }
  for (size_t n = 0; n < texts.size(); n++) {
    EXPECT_EQ(std::string(n, (char)('a' + n % 26)), texts[n]);
    texts[n][0] = 0;  // a text cut short is still freed into its own slot size
    outFree(texts[n]);
  }
  EXPECT_EQ(nullptr, outStrDup(nullptr));
}

TEST_F(PoolOn, BlocksFromEitherModeFreeEitherWay) {
  outPoolSetEnabled(0);
  void *heapRecord = outAlloc(40);
  char *heapText = outStrDup("heap");
  outPoolSetEnabled(1);
  void *poolRecord = outAlloc(40);
  char *poolText = outStrDup("pool");
  outFree(heapRecord);
  outFree(heapText);
  outPoolSetEnabled(0);
  outFree(poolRecord);
  outFree(poolText);
}

TEST_F(PoolOn, DoubleFreeStops) {
  EXPECT_DEATH(
      {
        void *b = outAlloc(64);
        outFree(b);
        outFree(b);
      },
      "freed twice");
  EXPECT_DEATH(
      {
        char *t = outStrDup("twice");
        outFree(t);
        outFree(t);
      },
      "freed twice");
}

// Three members below each member down to depth levels, linked through the model's own
// calls; out receives the members in pre-order.
OutlineMember *buildTree(int levels, std::vector<OutlineMember *> *out, uint32_t generation = 2) {
  OutlineMember *m = outNewMember(generation);
  out->push_back(m);
  OutlineMember *last = 0;
  for (int i = 0; levels > 1 && i < 3; i++) {
    OutlineMember *child = buildTree(levels - 1, out, generation + 1);
    if (last) outInsertAfter(last, child);
    else outAddFirstChild(m, child);
    last = child;
  }
  return m;
}

// Freeing a tree hands its slots back so that the next tree made takes them in its own
// pre-order: reading or copying an outline after closing one keeps its walks sequential.
TEST_F(PoolOn, FreedTreeSlotsReturnInPreOrder) {
  std::vector<OutlineMember *> before;
  OutlineMember *root = buildTree(4, &before);
  ASSERT_EQ(40u, before.size());
  outFreeMemberTree(root, 0);
  std::vector<OutlineMember *> after;
  for (size_t i = 0; i < before.size(); i++) after.push_back(outNewMember(2));
  EXPECT_EQ(before, after);
  for (OutlineMember *m : after) outFreeMember(m, 0);
}

// Only the forward links need be right, and freeing from a later sibling leaves the
// earlier ones and their subtrees whole.
TEST_F(PoolOn, FreeingAChainTailNeedsOnlyForwardLinks) {
  size_t empty = outPoolBytesInUse();
  std::vector<OutlineMember *> members;
  OutlineMember *a = buildTree(3, &members), *b = buildTree(3, &members), *c = buildTree(2, &members);
  a->nextSibling = b;
  b->nextSibling = c;
  for (OutlineMember *m : members) m->previousSibling = 0;
  size_t whole = outPoolBytesInUse();
  outFreeSiblingChain(b, 0);
  size_t perMember = (whole - empty) / members.size();
  EXPECT_EQ(whole - 17 * perMember, outPoolBytesInUse());  // b's 13 and c's 4
  a->nextSibling = 0;
  ASSERT_NE(nullptr, a->firstChild);
  EXPECT_NE(nullptr, a->firstChild->nextSibling->nextSibling->firstChild);
  outFreeMemberTree(a, 0);
  EXPECT_EQ(empty, outPoolBytesInUse());
}

}  // namespace
