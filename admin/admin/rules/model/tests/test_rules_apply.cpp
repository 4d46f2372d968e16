// Record splitting and field operations on token lists, as the client library does them.
#include <gtest/gtest.h>

#include "rules_fixture.h"

namespace {

// Splits records into token lists, applies single rules to them and compares the result as one
// string. Each row goes through qORApplyDelim, in two of the tests then through qORApplyRule,
// which edits the list through a pointer to its head, and joined flattens what is left with a bar
// between fields. Rows share nothing: each one makes and frees its own tokens and rule.
std::string joined(const QORTOKEN* t) {
  std::string out;
  // The first token gets no bar, so "a", "" and "b" give "a||b". A null list and a single empty
  // field both give an empty string, which is why the splitting test checks the count too.
  for (const QORTOKEN* first = t; t; t = t->next) out += (t == first ? "" : "|") + std::string(t->text);
  return out;
}

// With width 2, the bytes 82 A0 61 82 A0 give three fields: the second stops after one byte
// because two would cut the last character in half. In 95 5C 5C 78 the first 5C is the second half
// of a character, so only the next one splits.
TEST(RulesApply, SplitRecordsIntoFields) {
  struct Row {
    const char* what;
    const char* text;
    uint32_t width;
    uint8_t delimiter;
    const char* fields;
    uint32_t count;
  } rows[] = {
      {"tabs with an empty field", "a\tb\t\tc", 0, 9, "a|b||c", 4},
      {"line end dropped", "a,b\r\n", 0, ',', "a|b", 2},
      {"empty record", "", 0, 9, "", 1},
      {"trailing delimiter", "a,", 0, ',', "a|", 2},
      {"fixed width", "abcde", 2, 0, "ab|cd|e", 3},
      {"fixed width never cuts a double-byte character", "\x82\xa0" "a\x82\xa0", 2, 0,
       "\x82\xa0|a|\x82\xa0", 3},
      {"delimiter byte inside a double-byte character", "\x95\x5c\\x", 0, '\\', "\x95\x5c|x", 2},
      {"no delimiter and no width", "a\tb", 0, 0, "a\tb", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    QORTOKEN* tokens = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(qORApplyDelim(testContext(), r.text, &tokens, r.width, r.delimiter, &count, 0), 0);
    EXPECT_EQ(joined(tokens), r.fields);
    EXPECT_EQ(count, r.count);
    for (QORTOKEN* t = tokens; t && t->next; t = t->next) EXPECT_EQ(t->next->previous, t);
    qORFreeTokens(testContext(), tokens);
  }
}

TEST(RulesApply, FieldOperationsOnShortAndDoubleByteRecords) {
  struct Row {
    const char* what;
    const char* record;
    uint32_t subtype;
    // Layout by subtype: 5 is field and position, 6 is a count and then the fields, 7 is the
    // target, a count and then the fields, 22 is from and to. So {3, 1, 2, 5} joins three fields,
    // and the missing field 5 adds nothing.
    std::vector<uint16_t> data;
    const char* fields;
  } rows[] = {
      {"split inside a double-byte character", "\x82\xa0\x82\xa2", 5, {1, 1}, "\x82\xa0|\x82\xa2"},
      {"split beyond the text", "ab,c", 5, {1, 9}, "ab||c"},
      {"split a field the record lacks", "a", 5, {3, 1}, "a"},
      {"join with a missing field", "a,b", 6, {3, 1, 2, 5}, "ab"},
      {"create past the end pads", "a", 7, {3, 1, 1}, "a||a"},
      {"move past the end pads", "a,b", 22, {1, 4}, "b|||a"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    QORTOKEN* tokens = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(qORApplyDelim(testContext(), r.record, &tokens, 0, ',', &count, 0), 0);
    DatRule* rule = makeRule(r.subtype, r.data);
    // Takes the address of the head, because a rule may put another token first.
    EXPECT_EQ(qORApplyRule(testContext(), &tokens, rule), 0);
    EXPECT_EQ(joined(tokens), r.fields);
    qORFreeRule(testContext(), rule);
    qORFreeTokens(testContext(), tokens);
  }
}

// Operations that reach only part of a record: the fields after it keep their order and both
// links, the record's first field may change, and a move goes both ways, to and from the ends.
TEST(RulesApply, FieldOperationsInsideLongerRecordsKeepEveryLink) {
  // Moving 2 to 7 leaves a, c, d, e, pads fields 5 and 6 and puts b in 7. Moving 7 to 2 first
  // needs fields 6 and 7; the empty 7 goes to 2 and the other empty one stays last. A join lands
  // where its first source stood, so {2, 1, 5} gives "ae" in field 1.
  struct Row {
    const char* what;
    uint32_t subtype;
    std::vector<uint16_t> data;
    const char* fields;
  } rows[] = {
      {"move forward", 22, {1, 3}, "b|c|a|d|e"},
      {"move backward", 22, {4, 2}, "a|d|b|c|e"},
      {"move the last to the front", 22, {5, 1}, "e|a|b|c|d"},
      {"move the first to the end", 22, {1, 5}, "b|c|d|e|a"},
      {"move onto itself", 22, {3, 3}, "a|b|c|d|e"},
      {"move past the end pads", 22, {2, 7}, "a|c|d|e|||b"},
      {"move of two missing fields", 22, {6, 7}, "a|b|c|d|e"},
      {"move from past the end", 22, {7, 2}, "a||b|c|d|e|"},
      {"split the second", 5, {2, 0}, "a||b|c|d|e"},
      {"join the second and third", 6, {2, 2, 3}, "a|bc|d|e"},
      {"join the first and last", 6, {2, 1, 5}, "ae|b|c|d"},
      {"create at the second from the fourth", 7, {2, 1, 4}, "a|d|b|c|d|e"},
      {"create at the front", 7, {1, 1, 2}, "b|a|b|c|d|e"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    QORTOKEN* tokens = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(qORApplyDelim(testContext(), "a,b,c,d,e", &tokens, 0, ',', &count, 0), 0);
    DatRule* rule = makeRule(r.subtype, r.data);
    EXPECT_EQ(qORApplyRule(testContext(), &tokens, rule), 0);
    EXPECT_EQ(joined(tokens), r.fields);
    ASSERT_NE(tokens, nullptr);
    // A move can make a former inner token the head, and its old back link must then be cleared.
    EXPECT_EQ(tokens->previous, nullptr);
    const QORTOKEN* last = tokens;
    for (; last->next; last = last->next) EXPECT_EQ(last->next->previous, last);
    std::string backward;
    // Walks from the tail and inserts at the front, with a bar after every text but the last: "e",
    // then "d|e". An equal string shows that the back links give the same order as the forward
    // ones.
    for (const QORTOKEN* t = last; t; t = t->previous) backward.insert(0, std::string(t->text) + (t == last ? "" : "|"));
    EXPECT_EQ(backward, r.fields);
    qORFreeRule(testContext(), rule);
    qORFreeTokens(testContext(), tokens);
  }
}

}  // namespace
