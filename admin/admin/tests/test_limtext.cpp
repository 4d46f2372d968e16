// The limited-text helper on real edits: every road text comes in by, the program's
// WM_SETTEXT too, against a limit in bytes and one in characters, with texts at the limit in
// double-byte characters, one character over it, an ASCII paste over it and malformed text;
// and the copy of a dialog's text into a fixed field, which takes a text whole or refuses it
// with a message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adm_limtext.h"
#include "adm_text.h"
#include "gui_test.h"

namespace {

using qortest::TextRoad;

std::string limtextTimes(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

const std::string kLimtextKanji = "\x97\x5C";  // 予, its trail byte is "\"
const std::string kLimtextKana = "\x83\x5C";   // ソ

// EN_MAXTEXT notifications the edits' parent was sent.
int g_limtextRefusalsTold = 0;
LRESULT CALLBACK limtextParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && HIWORD(wp) == EN_MAXTEXT && LOWORD(wp) == 101) ++g_limtextRefusalsTold;
  return DefWindowProcA(hwnd, msg, wp, lp);
}
const char* limtextParentClass() {
  static const char* name = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = limtextParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QorLimtextParent";
    RegisterClassA(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

struct LimtextEdit {
  HWND parent = nullptr, edit = nullptr;
  LimtextEdit(size_t limit, bool chars, const std::string& start = "") {
    parent = CreateWindowA(limtextParentClass(), "", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
    edit = CreateWindowA("EDIT", start.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 380, 24, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)), nullptr, nullptr);
    if (chars) {
      admLimitTextChars(edit, limit);
    } else {
      admLimitText(edit, limit);
    }
    SendMessageA(edit, EM_SETSEL, 0, -1);
  }
  ~LimtextEdit() { DestroyWindow(parent); }
};

struct LimtextRoadCase {
  const char* what;
  size_t limit;
  bool chars;
  std::string text;
  bool taken;  // whole, or not at all
};

TEST(LimitedText, EveryRoadTakesATextWholeOrRefusesIt) {
  const LimtextRoadCase cases[] = {
      {"8 bytes, 4 double-byte characters", 8, false, limtextTimes(kLimtextKanji, 4), true},
      {"8 bytes, 5 double-byte characters", 8, false, limtextTimes(kLimtextKanji, 5), false},
      {"8 bytes, double-byte across the limit", 8, false, "ABCDEFG" + kLimtextKana, false},
      {"8 bytes, ASCII one over", 8, false, "ABCDEFGHI", false},
      {"80 characters, all double-byte", 80, true, limtextTimes(kLimtextKanji, 80), true},
      {"80 characters, one over", 80, true, limtextTimes(kLimtextKanji, 80) + "A", false},
      {"80 characters, ASCII one over", 80, true, std::string(81, 'a'), false},
      {"79 bytes, description at the limit", 79, false, "A" + limtextTimes(kLimtextKanji, 39), true},
      {"79 bytes, description one over", 79, false, limtextTimes(kLimtextKanji, 40), false},
  };
  for (TextRoad road : {TextRoad::Typed, TextRoad::CtrlV, TextRoad::ShiftInsert, TextRoad::PasteMessage,
                        TextRoad::ReplaceSel, TextRoad::ContextMenu, TextRoad::SetText}) {
    for (const LimtextRoadCase& c : cases) {
      SCOPED_TRACE(std::string(qortest::TextRoadName(road)) + ": " + c.what);
      LimtextEdit box(c.limit, c.chars);
      g_limtextRefusalsTold = 0;
      qortest::EnterText(box.edit, c.text, road);
      const std::string got = admGetText(box.edit);
      // The user's refusals are told the parent as EN_MAXTEXT; the program's own text is not.
      EXPECT_EQ(!c.taken && road != TextRoad::SetText, g_limtextRefusalsTold > 0);
      if (road != TextRoad::Typed) {
        EXPECT_LE(g_limtextRefusalsTold, 1);
      }
      if (c.taken) {
        EXPECT_EQ(c.text, got);
      } else if (road == TextRoad::Typed) {
        // Typing stops at the last character that fits: what is there is a start of the text.
        EXPECT_EQ(0u, c.text.find(got));
        EXPECT_LT(got.size(), c.text.size());
      } else {
        EXPECT_EQ("", got) << "a paste that does not fit is refused whole, never cut";
      }
      EXPECT_TRUE(admTextIsValid(got.data(), got.size()));
    }
  }
}

// A placeholder gives way to the user's first change by every road; a change refused leaves
// the field empty, a key that changes nothing leaves the placeholder, and the program's text
// replaces it as any text.
TEST(LimitedText, APlaceholderGivesWayToTheFirstChange) {
  const std::string placeholder(10, '\x01');
  struct Case {
    const char* what;
    std::string text;
    std::string after;
  } cases[] = {
      {"a text that fits replaces it", "abc", "abc"},
      {"a text at the limit replaces it", "0123456789", "0123456789"},
      {"a text past the limit empties the field", "0123456789A", ""},
  };
  for (TextRoad road : {TextRoad::Typed, TextRoad::CtrlV, TextRoad::ShiftInsert, TextRoad::PasteMessage,
                        TextRoad::ReplaceSel, TextRoad::ContextMenu, TextRoad::SetText}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(qortest::TextRoadName(road)) + ": " + c.what);
      LimtextEdit box(10, false);
      admSetPlaceholderText(box.edit, placeholder.c_str());
      ASSERT_EQ(placeholder, admGetText(box.edit));
      SendMessageA(box.edit, EM_SETSEL, 10, 10);
      qortest::EnterText(box.edit, c.text, road);
      // Typing stops at the last character that fits, as it does without a placeholder.
      const std::string after = road == TextRoad::Typed && c.after.empty() ? "0123456789" : c.after;
      EXPECT_EQ(road == TextRoad::SetText && c.after.empty() ? placeholder : after, admGetText(box.edit));
      if (road != TextRoad::SetText) {
        EXPECT_TRUE(SendMessageA(box.edit, EM_GETMODIFY, 0, 0));
      }
    }
  }
  LimtextEdit box(10, false);
  admSetPlaceholderText(box.edit, placeholder.c_str());
  for (UINT key : {VK_END, VK_LEFT, VK_HOME}) SendMessageA(box.edit, WM_KEYDOWN, key, 0);
  EXPECT_EQ(placeholder, admGetText(box.edit)) << "caret keys change nothing";
  EXPECT_FALSE(SendMessageA(box.edit, EM_GETMODIFY, 0, 0));
  SendMessageA(box.edit, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ("", admGetText(box.edit)) << "Delete erases it whole";
  SendMessageA(box.edit, WM_CHAR, 'x', 0);
  EXPECT_EQ("x", admGetText(box.edit)) << "then the field is an ordinary one";
}

struct LimtextSetCase {
  const char* what;
  size_t limit;
  bool chars;
  std::string text;
  bool taken;
};

// The program's own road: a text is set whole, or refused whole and the old text stays.
TEST(LimitedText, ASetTextIsTakenWholeOrLeavesTheOldText) {
  const LimtextSetCase cases[] = {
      {"at the limit in double-byte characters", 8, false, limtextTimes(kLimtextKanji, 4), true},
      {"one byte over", 8, false, limtextTimes(kLimtextKanji, 4) + "A", false},
      {"ends in a lone lead byte", 8, false, "ABC\x97", false},
      {"a lead byte before a space", 8, false, "AB\x97 C", false},
      {"control characters that fit (a password's placeholder)", 8, false, std::string(8, '\x01'), true},
      {"80 characters, all double-byte", 80, true, limtextTimes(kLimtextKanji, 80), true},
      {"80 characters, one over", 80, true, limtextTimes(kLimtextKanji, 81), false},
      {"empty", 8, false, "", true},
  };
  for (const LimtextSetCase& c : cases) {
    SCOPED_TRACE(c.what);
    LimtextEdit box(c.limit, c.chars, "old");
    const LRESULT result = SendMessageA(box.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text.c_str()));
    EXPECT_EQ(c.taken, result != FALSE);
    EXPECT_EQ(c.taken ? c.text : std::string("old"), admGetText(box.edit));
    SetDlgItemTextA(box.parent, 101, c.text.c_str());
    EXPECT_EQ(c.taken ? c.text : std::string("old"), admGetText(box.edit)) << "SetDlgItemText";
  }
}

// A paste over a selection may replace a longer text; a text set by the program is kept.
TEST(LimitedText, ReplacingASelectionCountsWhatStays) {
  LimtextEdit box(8, false, "ABCDEFGH");
  SendMessageA(box.edit, EM_SETSEL, 4, 8);
  qortest::EnterText(box.edit, kLimtextKanji + kLimtextKana, TextRoad::PasteMessage);
  EXPECT_EQ("ABCD" + kLimtextKanji + kLimtextKana, admGetText(box.edit));
  SendMessageA(box.edit, EM_SETSEL, 8, 8);
  qortest::EnterText(box.edit, "x", TextRoad::ShiftInsert);
  EXPECT_EQ("ABCD" + kLimtextKanji + kLimtextKana, admGetText(box.edit));
}

struct LimtextFieldCase {
  const char* what;
  std::string text;
  bool copied;
};

TEST(LimitedText, DialogTextIntoAFixedField) {
  const LimtextFieldCase cases[] = {
      {"4 double-byte characters in 9 bytes", limtextTimes(kLimtextKanji, 4), true},
      {"5 double-byte characters", limtextTimes(kLimtextKanji, 5), false},
      {"8 ASCII", "ABCDEFGH", true},
      {"9 ASCII", "ABCDEFGHI", false},
  };
  for (const LimtextFieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    LimtextEdit box(100, false, c.text);
    char field[9 + 1];
    memset(field, '#', sizeof field);
    qortest::DialogWatcher watcher;
    if (!c.copied) watcher.ThenPress(IDOK);
    const bool copied = admReadDlgField(box.parent, 101, field, 9);
    EXPECT_EQ(c.copied, copied);
    EXPECT_EQ('#', field[9]) << "nothing past the field";
    if (c.copied) {
      EXPECT_EQ(c.text, std::string(field));
      EXPECT_EQ(0u, watcher.Seen().size());
    } else {
      EXPECT_EQ('#', field[0]) << "the field keeps what it held";
      ASSERT_EQ(1u, watcher.Seen().size());
      EXPECT_TRUE(watcher.Seen()[0].messageBox);
    }
  }
}

// A stored value the edit cannot hold as stored (a lone lead byte comes back as another
// character) is refused on read while the user leaves it, and taken once the user changed
// it; a stored value the edit holds as it is reads as usual.
TEST(LimitedText, AStoredValueShownAlteredIsRefusedUntilTheUserChangesIt) {
  struct Case {
    const char* what;
    std::string stored;
    bool edited;
    bool read;
  } cases[] = {
      {"held as stored", "ABC" + kLimtextKanji, false, true},
      {"a lone lead byte, left as shown", "ABC\x97", false, false},
      {"a lone lead byte, then typed over", "ABC\x97", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LimtextEdit box(40, false);
    admSetStoredText(box.edit, c.stored.c_str());
    if (c.edited) {
      SendMessageA(box.edit, EM_SETSEL, 0, -1);
      qortest::EnterText(box.edit, "ABC", TextRoad::Typed);
    }
    EXPECT_EQ(!c.read, admStoredTextAltered(box.edit));
    qortest::DialogWatcher watcher;
    if (!c.read) watcher.ThenPress(IDOK);
    std::string out;
    EXPECT_EQ(c.read, admReadLimitedText(box.parent, 101, 40, nullptr, 0, &out));
    EXPECT_EQ(c.read ? 0u : 1u, watcher.Seen().size());
    if (c.read) {
      EXPECT_EQ(c.edited ? std::string("ABC") : c.stored, out);
    }
  }
}

}  // namespace
