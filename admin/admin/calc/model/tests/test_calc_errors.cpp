// The error list: order, warnings, stepping and the pane text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_util.h"

namespace {

std::vector<unsigned> ids(const ClbEditorState& s) {
  std::vector<unsigned> out;
  for (ClbErrorEntry* e = s.errorHead; e; e = e->next) {
    // The back link is checked from the successor's side, so the head's own previous pointer is
    // not covered here; the order test checks it separately.
    if (e->next) {
      EXPECT_EQ(e, e->next->previous);
    }
    out.push_back(e->messageId);
  }
  return out;
}

TEST(CalcErrors, PositionOrderKeepsArrivalForEqualPositions) {
  struct Add {
    unsigned id, position;
  };
  struct Row {
    std::vector<Add> adds;
    std::vector<unsigned> order;
  };
  // In the third row, 3 at position 5 goes behind 1 but ahead of 2 at 9, 4 at position 0 becomes
  // the new head, and 5 lands behind 2, which gives 4 1 3 2 5.
  const Row rows[] = {
      {{{1, 5}, {2, 5}, {3, 5}}, {1, 2, 3}},
      {{{1, 5}, {2, 3}}, {2, 1}},
      {{{1, 5}, {2, 9}, {3, 5}, {4, 0}, {5, 9}}, {4, 1, 3, 2, 5}},
  };
  for (const Row& row : rows) {
    TestState t;
    for (const Add& a : row.adds) EXPECT_EQ(0, clbAddError(&t.state, a.id, 1, a.position, nullptr));
    EXPECT_EQ(row.order, ids(t.state));
    EXPECT_EQ(nullptr, t.state.errorHead->previous);
    EXPECT_EQ(row.order.back(), clbLastError(&t.state)->messageId);
  }
}

TEST(CalcErrors, RemoveAndClear) {
  TestState t;
  for (unsigned id : {1u, 2u, 3u}) clbAddError(&t.state, id, 1, id, "x");
  // Taking the head and then the tail covers both ends of the list and leaves 2 as its only entry.
  clbRemoveError(&t.state, t.state.errorHead);
  EXPECT_EQ((std::vector<unsigned>{2, 3}), ids(t.state));
  clbRemoveError(&t.state, clbLastError(&t.state));
  EXPECT_EQ((std::vector<unsigned>{2}), ids(t.state));
  // The stepping state is set by hand because clearing must reset it too: errorCurrent would
  // otherwise still point at an entry that has left the list.
  t.state.errorCurrent = t.state.errorHead;
  t.state.errorStepped = 1;
  clbClearErrors(&t.state);
  EXPECT_EQ(nullptr, t.state.errorHead);
  EXPECT_EQ(nullptr, t.state.errorCurrent);
  EXPECT_EQ(0u, t.state.errorStepped);
  EXPECT_EQ(nullptr, clbLastError(&t.state));
}

TEST(CalcErrors, WarningsOnlyCountAsPassed) {
  TestState t;
  // An empty list, passed as a null head, counts as warnings only.
  EXPECT_EQ(1, clbErrorsAreWarnings(t.state.errorHead));
  clbAddError(&t.state, 51, 1, 0, nullptr);
  clbAddError(&t.state, 51, 2, 4, nullptr);
  EXPECT_EQ(1, clbErrorsAreWarnings(t.state.errorHead));
  // Position 9 puts this entry behind both warnings, so the check has to look past the head to
  // find it.
  clbAddError(&t.state, 20, 2, 9, nullptr);
  EXPECT_EQ(0, clbErrorsAreWarnings(t.state.errorHead));
}

// Steps through the list: 'n' next, 'p' previous; each step shows an id or "none".
std::string steps(ClbEditorState* s, const char* keys) {
  std::string out;
  for (const char* k = keys; *k; ++k) {
    // Any key other than 'n' steps back.
    ClbErrorEntry* e = *k == 'n' ? clbStepNextError(s) : clbStepPreviousError(s);
    out += e ? std::to_string(e->messageId) : std::string("none");
    out += ' ';
  }
  return out;
}

TEST(CalcErrors, Stepping) {
  struct Row {
    std::vector<unsigned> list;
    const char* keys;
    const char* shown;
  };
  // Stepping back from the first entry gives "none", and so does stepping back before any step
  // forward; a following 'n' then starts at the first entry.
  const Row rows[] = {
      {{}, "n", "none "},
      {{}, "p", "none "},
      {{7, 8}, "nnnn", "7 8 none none "},
      // Past the end, "previous" comes back to the last entry.
      {{7, 8}, "nnnpp", "7 8 none 8 7 "},
      {{7, 8}, "np", "7 none "},
      {{7}, "pn", "none 7 "},
  };
  for (const Row& row : rows) {
    TestState t;
    // Using the index as position keeps the list in the order of the row.
    for (unsigned i = 0; i < row.list.size(); ++i) clbAddError(&t.state, row.list[i], 1, i, nullptr);
    EXPECT_EQ(row.shown, steps(&t.state, row.keys)) << row.keys;
  }
}

TEST(CalcErrors, PaneText) {
  TestState t;
  char pane[CLB_PANE_TEXT_SIZE];
  struct Row {
    unsigned id, line;
    const char* text;
    std::string shown;
  };
  const Row rows[] = {
      {20, 3, "missing ;", "m257 m258 3: missing ;"},
      {51, 0, "just so", "m281  just so"},
      {20, 1, nullptr, "m257 m258 1: m259"},
  };
  for (const Row& row : rows) {
    // The formatter gets the entry directly, so it can live on the stack without being linked into
    // the list.
    ClbErrorEntry e{row.id, row.line, 0, const_cast<char*>(row.text), nullptr, nullptr};
    clbFormatErrorText(&t.state, &e, pane);
    EXPECT_EQ(row.shown, pane);
  }
  clbFormatErrorText(&t.state, nullptr, pane);
  EXPECT_STREQ("none", pane);
  std::string longText(500, 'x');
  ClbErrorEntry e{20, 1, 0, &longText[0], nullptr, nullptr};
  clbFormatErrorText(&t.state, &e, pane);
  // The 500 characters are cut so that the pane is filled and still has room for the terminator.
  EXPECT_EQ(CLB_PANE_TEXT_SIZE - 1, strlen(pane));
}

TEST(CalcErrors, ReportFillsThePlaceholderWithinItsLimit) {
  TestState t;
  clbReport(&t.state, 4, 2, 7, "@", 1);
  std::string longName(300, 'q');
  clbReport(&t.state, 4, 2, 8, longName.data(), longName.size());
  clbReport(&t.state, 20, 2, 9);
  ASSERT_NE(nullptr, t.state.errorHead);
  EXPECT_STREQ("bad @!", t.state.errorHead->text);
  EXPECT_EQ(79u, strlen(t.state.errorHead->next->text));
  EXPECT_STREQ("m20", clbLastError(&t.state)->text);
  // Message 4 is cut to its 79 characters; the checker's messages have 119.
  clbReport(&t.state, 8, 3, 20, longName.data(), longName.size());
  // "twice: " takes 7 of the 119 characters, which leaves 112 for the name. The rising positions
  // keep the newest report last, where clbLastError finds it.
  EXPECT_EQ("twice: " + std::string(112, 'q'), clbLastError(&t.state)->text);
  // A double-byte character that does not fit whole is left out.
  std::string wide = std::string(111, 'w') + "\x83\x5c\x83\x5c";
  // After 7 + 111 = 118 bytes only one is free, and the next character needs two.
  clbReport(&t.state, 8, 3, 21, wide.data(), wide.size());
  EXPECT_EQ("twice: " + std::string(111, 'w'), clbLastError(&t.state)->text);
  // The given length ends the name on a lead byte; 7 + 112 = 119 just fits, so that single byte is
  // kept.
  clbReport(&t.state, 8, 3, 22, wide.data(), 112);
  EXPECT_EQ("twice: " + std::string(111, 'w') + "\x83", clbLastError(&t.state)->text);
  // With a zeroed state the report still adds its entry, but the text stays null.
  ClbEditorState bare{};
  clbReport(&bare, 20, 1, 1);
  EXPECT_EQ(nullptr, bare.errorHead->text);
  // This is a plain state and not a TestState, so the test empties its list itself.
  clbClearErrors(&bare);
}

}  // namespace
