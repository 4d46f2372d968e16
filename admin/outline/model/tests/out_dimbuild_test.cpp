// Members added by name for the data-load dialog and taken out again.
#include <gtest/gtest.h>

#include "out_dimbuild.h"
#include "out_edit_check.h"
#include "out_testgen.h"

namespace {

// Adds a member by name to a small outline, takes it out again and compares the tree and the
// change log with texts saved before. Each row of kAdds runs the same test with another target,
// mode and tracking setting. The held state carries the document and its alias table count into
// the add and remove calls, so it is filled before the first of them.
struct AddCase {
  const char* what;
  const char* target;
  int mode;
  bool tracking;
  const char* parentAfter;  // where the new member hangs
};

const AddCase kAdds[] = {
    {"child of a leaf", "East", OUT_ADD_AS_CHILD, true, "East"},
    {"first child of a parent with children", "Market", OUT_ADD_AS_CHILD, true, "Market"},
    {"right after a member", "East", OUT_ADD_AFTER, true, "Market"},
    {"without change tracking", "Market", OUT_ADD_AS_CHILD, false, "Market"},
};

class AddNamed : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddNamed, AddThenRemoveLeavesTreeAndLogAsTheyWere) {
  const AddCase& c = GetParam();
  OutlineDocument* doc = outNewOutlineDocument();
  OutlineMember* root = outNewMember(1);
  root->name = outStrDup("Retail");
  root->expandState = OUT_EXPAND_NONE;
  doc->root = root;
  OutlineMember* market = addTestMember(root, "Market");
  OutlineMember* east = addTestMember(market, "East");
  addTestMember(market, "West");
  doc->changeTracking = c.tracking;
  outLogRenameMember(doc, east, "Oest");  // a record of the holder's own, kept throughout
  // Saved after the rename, so its record must survive the removal below.
  std::string tree = outTreeText(doc), log = outLogText(doc);

  OutlineHeldState state{};
  state.document = doc;
  state.aliasTableCount = doc->aliasTables.count;
  OutlineMember* target = std::string(c.target) == "East" ? east : market;
  OutlineMember* m = outAddMemberNamed(nullptr, "New", target, c.mode, &state);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->parent->name, c.parentAfter);
  EXPECT_TRUE(outTreeIsSound(doc));
  // With tracking the log holds the rename and the add, 2 records, while changeCount is 1: the two
  // are different counts.
  EXPECT_EQ(outCountChanges(doc), c.tracking ? 2u : 0u);
  EXPECT_EQ(doc->changeCount, c.tracking ? 1u : 0u);

  outRemoveAddedMember(m, &state);
  EXPECT_EQ(outTreeText(doc), tree);
  EXPECT_EQ(outLogText(doc), log);
  EXPECT_TRUE(outTreeIsSound(doc));

  OutlineMember* child = outAddChildNamed(east, "Kokura", &state);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(east->firstChild, child);
  EXPECT_EQ(child->generation, 4u);
  // The root takes no sibling, and a missing name adds nothing.
  EXPECT_EQ(outAddMemberNamed(nullptr, "X", root, OUT_ADD_AFTER, &state), nullptr);
  EXPECT_EQ(outAddMemberNamed(nullptr, nullptr, root, OUT_ADD_AS_CHILD, &state), nullptr);
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  // The tree is already freed, so the document must not keep pointing at it when it is freed in
  // turn.
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(Table, AddNamed, ::testing::ValuesIn(kAdds),
                         [](const ::testing::TestParamInfo<AddCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // index is used and not the text in what.
                           return "case" + std::to_string(info.index);
                         });

}  // namespace
