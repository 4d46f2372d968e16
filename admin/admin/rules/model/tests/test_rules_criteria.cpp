// Selection and rejection criteria: the working list, its lines and what OK stores.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "dat_criteria.h"
#include "rules_fixture.h"

namespace {

// Exercises criteria in their two forms: a linked working list that is edited, and the counted
// array that a field stores. Nodes made here are appended to a list, datStoreCriteria turns the
// list into the select or reject array of a field, and datCopyFieldCriteria goes the other way.
// The two forms own their texts separately, so a list can be freed or stored again after a store.
// The helpers values and stored print each form as a string for comparison.
DatCriterionNode* node(uint16_t op, uint32_t valueType, const char* text) {
  auto* n = static_cast<DatCriterionNode*>(datAlloc(sizeof(DatCriterionNode)));
  n->criterion = datNewCriterion(op, valueType, text);
  n->next = nullptr;
  return n;
}

// Every value ends with a semicolon, so an empty list ("") differs from a list holding one empty
// value (";").
std::string values(const DatCriterionNode* list) {
  std::string out;
  for (; list; list = list->next) out += std::string(list->criterion->value) + ";";
  return out;
}

// Prints operator, value type and value of each entry. Any mode other than DAT_CRITERIA_SELECT
// reads the reject side, and each value must be non-null because it is added to a string.
std::string stored(const DatField* f, uint32_t mode) {
  const DatCriterion* c = mode == DAT_CRITERIA_SELECT ? f->selectCriteria : f->rejectCriteria;
  uint16_t n = mode == DAT_CRITERIA_SELECT ? f->selectCount : f->rejectCount;
  std::string out;
  for (uint16_t i = 0; i < n; ++i)
    out += std::to_string(c[i].op) + "," + std::to_string(c[i].valueType) + "," + c[i].value + ";";
  return out;
}

// A line is value, tab, operator sign, tab, then Y or N. Operators 1 to 8 have their own signs; 0
// and 9 lie outside that range and show as "=". Only value type 1 gives Y: type 2 shows N just as
// type 0 does.
TEST(RulesCriteria, Lines) {
  struct Case {
    uint16_t op;
    uint32_t valueType;
    const char* value;
    const char* line;
  } cases[] = {
      {5, 1, "100", "100\t>=\tY"}, {1, 0, "a", "a\t=\tN"},  {2, 2, "b", "b\t<>\tN"},
      {3, 1, "", "\t>\tY"},        {4, 0, "c", "c\t<\tN"},  {6, 0, "d", "d\t<=\tN"},
      {7, 1, "e", "e\t{}\tY"},     {8, 1, "f", "f\t-{}\tY"}, {0, 0, "g", "g\t=\tN"}, {9, 0, "h", "h\t=\tN"},
  };
  for (const Case& c : cases) {
    DatCriterion* criterion = datNewCriterion(c.op, c.valueType, c.value);
    char line[128];
    datFormatCriterionLine(criterion, line, sizeof line);
    EXPECT_STREQ(line, c.line);
    datFreeCriterion(criterion);
  }
}

TEST(RulesCriteria, WorkingListAddFindRemove) {
  DatCriterionNode* list = nullptr;
  DatCriterionNode* a = node(1, 0, "a");
  DatCriterionNode* b = node(2, 0, "b");
  DatCriterionNode* c = node(3, 0, "c");
  datAppendCriterionNode(&list, a);
  datAppendCriterionNode(&list, b);
  datAppendCriterionNode(&list, c);
  EXPECT_EQ(values(list), "a;b;c;");
  EXPECT_EQ(datFindCriterionNode(list, b->criterion), b);
  // A null criterion matches no node, even in a filled list.
  EXPECT_EQ(datFindCriterionNode(list, nullptr), nullptr);
  datRemoveCriterionNode(&list, b);
  EXPECT_EQ(values(list), "a;c;");
  // Removing the first node has to move the list pointer itself, which is why the address of the
  // list is passed.
  datRemoveCriterionNode(&list, a);
  EXPECT_EQ(values(list), "c;");
  EXPECT_EQ(datCountCriterionNodes(list), 1u);
  datFreeCriterionList(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(RulesCriteria, OkStoresTheListEntryByEntry) {
  DatField* f = datNewField(nullptr);
  DatCriterionNode* list = nullptr;
  datAppendCriterionNode(&list, node(5, 1, "100"));
  datAppendCriterionNode(&list, node(7, 0, "x"));
  // The last two arguments are the kind and the join, here 2 and 1, so a swap of them would fail
  // the checks below.
  ASSERT_EQ(datStoreCriteria(f, DAT_CRITERIA_REJECT, list, 2, 1), DAT_OK);
  EXPECT_EQ(f->rejectSet, 1u);
  EXPECT_EQ(f->rejectKind, 2u);
  EXPECT_EQ(f->rejectJoin, 1u);
  EXPECT_EQ(stored(f, DAT_CRITERIA_REJECT), "5,1,100;7,0,x;");
  // Storing one mode must leave the other alone.
  EXPECT_EQ(f->selectSet, 0u);
  // The array owns its texts: the working list can go.
  datFreeCriterionList(&list);
  EXPECT_EQ(stored(f, DAT_CRITERIA_REJECT), "5,1,100;7,0,x;");

  // Copying back gives the same criteria; an emptied list clears the set and frees them.
  ASSERT_TRUE(datCopyFieldCriteria(f, DAT_CRITERIA_REJECT, &list));
  EXPECT_EQ(values(list), "100;x;");
  datFreeCriterionList(&list);
  // A null list stands for an emptied dialog: the kind and join passed with it don't turn the set
  // on.
  ASSERT_EQ(datStoreCriteria(f, DAT_CRITERIA_REJECT, nullptr, 1, 1), DAT_OK);
  EXPECT_EQ(f->rejectSet, 0u);
  EXPECT_EQ(f->rejectCount, 0u);
  EXPECT_EQ(f->rejectCriteria, nullptr);
  datFreeField(f);
}

TEST(RulesCriteria, WithoutMemoryTheFieldKeepsItsCriteria) {
  DatField* f = datNewField(nullptr);
  DatCriterionNode* list = nullptr;
  datAppendCriterionNode(&list, node(1, 0, "old"));
  ASSERT_EQ(datStoreCriteria(f, DAT_CRITERIA_SELECT, list, 1, 2), DAT_OK);
  datFreeCriterionList(&list);
  datAppendCriterionNode(&list, node(2, 0, "n1"));
  datAppendCriterionNode(&list, node(3, 0, "n2"));
  // 1 arms a failing allocation and 0 disarms it. It is armed only after both nodes exist, so that
  // the failure falls inside datStoreCriteria.
  datTestFailAllocation(1);
  EXPECT_EQ(datStoreCriteria(f, DAT_CRITERIA_SELECT, list, 2, 1), DAT_NO_MEMORY);
  datTestFailAllocation(0);
  EXPECT_EQ(stored(f, DAT_CRITERIA_SELECT), "1,0,old;");
  // The failed call asked for join 1; the 2 of the first store shows that nothing was changed
  // before the memory was there.
  EXPECT_EQ(f->selectJoin, 2u);
  datFreeCriterionList(&list);
  datFreeField(f);
}

TEST(RulesCriteria, SurviveASaveAndReopen) {
  DatEditorState* s = makeState(2, {});
  DatCriterionNode* list = nullptr;
  datAppendCriterionNode(&list, node(5, 1, "100"));
  datAppendCriterionNode(&list, node(8, 0, "Jan"));
  // The same list is stored on both sides with different kinds, so a difference after the
  // reopening comes from the kind and not from the input. The "100" keeps value type 1 under kind
  // 1 and comes back with 0 under kind 2.
  ASSERT_EQ(datStoreCriteria(s->fields[1], DAT_CRITERIA_SELECT, list, 1, 2), DAT_OK);
  ASSERT_EQ(datStoreCriteria(s->fields[1], DAT_CRITERIA_REJECT, list, 2, 1), DAT_OK);
  datFreeCriterionList(&list);
  const std::string file = testing::TempDir() + "rules_test_criteria.rul";
  const char* path = file.c_str();
  ASSERT_EQ(datWriteRulesModel(s, path), DAT_OK);
  DatEditorState* back = datNewEditorState(testContext());
  ASSERT_EQ(datReadRulesFile(back, path), DAT_OK);
  const DatField* f = back->fields[1];
  // Stops the test here, since the checks below read through this pointer.
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->selectSet, 1u);
  EXPECT_EQ(f->selectKind, 1u);
  EXPECT_EQ(f->selectJoin, 2u);
  EXPECT_EQ(stored(f, DAT_CRITERIA_SELECT), "5,1,100;8,0,Jan;");
  EXPECT_EQ(f->rejectSet, 1u);
  EXPECT_EQ(f->rejectKind, 2u);
  EXPECT_EQ(f->rejectJoin, 1u);
  // Kind-2 criteria keep no value type in the file.
  EXPECT_EQ(stored(f, DAT_CRITERIA_REJECT), "5,0,100;8,0,Jan;");
  remove(path);
  datFreeEditorState(back);
  datFreeEditorState(s);
}

}  // namespace
