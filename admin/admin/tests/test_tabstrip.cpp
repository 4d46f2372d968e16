// The tab strip driven on a test dialog whose procedure answers the owner protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adm_tabstrip.h"
#include "gui_test.h"

namespace {

// Control ids of the test dialog. kFrame is also the key under which the selection functions find
// a strip. kBefore is where the focus is parked, while kMiddle and kAfter are where Tab and
// Shift+Tab are expected to land.
enum { kStrip = 100, kFrame = 1000, kBefore = 10, kAfter = 11, kMiddle = 13 };

// What the test dialog answers and what it was told.
struct Owner {
  // By default one row, no style flags and tab 0 selected, so a test sets only what it is about.
  TSWDESC desc = {1, 0, 0, kFrame};
  std::vector<std::string> labels;
  std::vector<LRESULT> answers;  // per tab (2: there, disabled); 1 when missing
  bool fullBlockLabel = false;   // tab 0 fills the whole text block without a NUL
  std::vector<std::string> events;
};

INT_PTR CALLBACK OwnerProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the pointer. The strip's own messages use it unchecked and
  // so may only come after that.
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      return TRUE;
    case TSWM_INIT:
      // The strip gets a copy, so a later change to desc takes effect only with another
      // TSWM_RESET.
      memcpy(reinterpret_cast<void*>(lp), &owner->desc, sizeof owner->desc);
      return TRUE;
    case TSWM_GETTABTEXT: {
      auto* request = reinterpret_cast<TSWTEXTREQ*>(lp);
      // Answering 0 for the first index past the labels is how the strip learns the number of
      // tabs. With no labels at all the reset fails.
      if (request->index >= owner->labels.size()) return 0;
      const std::string& label = owner->labels[request->index];
      // Leaves the block without a terminator, so a reader that trusts the text to end would run
      // past it.
      if (owner->fullBlockLabel && request->index == 0)
        memset(request->text, 'x', sizeof request->text);
      else
        tswMoveBytes(request->text, label.c_str(), static_cast<uint32_t>(label.size() + 1));
      return request->index < owner->answers.size() ? owner->answers[request->index] : 1;
    }
    case TSWM_SELCHANGE: {
      char text[32];
      // The high word is the new tab and the low word the old one, so moving from tab 0 to tab 1
      // is logged as "1<-0".
      snprintf(text, sizeof text, "%u<-%u", HIWORD(lp), LOWORD(lp));
      owner->events.push_back(text);
      return TRUE;
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off before
      // the comparison.
      if ((wp & 0xFFF0) != SC_KEYMENU) return FALSE;
      tswSelectByMnemonic(dlg, LOWORD(lp));
      // A dialog procedure passes its result through DWLP_MSGRESULT and returns TRUE. It is set
      // last because messages handled during the selection could overwrite it.
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// The test dialog with its strip sized to width x height, reset once shown.
class StripDialog {
 public:
  // The dialog keeps a plain pointer to the owner, so the owner must outlive it; the tests declare
  // it first. With reset false the caller sends TSWM_RESET itself and resetResult stays 0.
  StripDialog(Owner* owner, int width, int height, bool reset = true) : owner_(owner) {
    tswRegisterClasses(GetModuleHandleA(nullptr));
    dlg_ = CreateDialogParamA(GetModuleHandleA(nullptr), "TSW_TEST", nullptr, OwnerProc,
                              reinterpret_cast<LPARAM>(owner));
    // The size is set before the reset because the layout is worked out from it. The z-order is
    // left alone, as it decides the order in which Tab visits the controls.
    SetWindowPos(strip(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(dlg_, SW_SHOW);
    SetForegroundWindow(dlg_);
    // The focus starts outside the strip, so a test can tell whether an input moved it there.
    SetFocus(GetDlgItem(dlg_, kBefore));
    if (reset) resetResult = SendMessageA(strip(), TSWM_RESET, 0, 0);
    qortest::PumpMessages();
  }
  ~StripDialog() { Destroy(); }
  void Destroy() {
    // Clearing the handle makes a second call harmless, which matters when a test destroys the
    // dialog before the destructor does.
    if (dlg_) DestroyWindow(dlg_);
    dlg_ = nullptr;
  }
  HWND dialog() const { return dlg_; }
  HWND strip() const { return GetDlgItem(dlg_, kStrip); }
  TswGeometry layout() const {
    TswGeometry g;
    // If the layout cannot be read, the caller gets zeros besides the reported failure, not stray
    // values.
    memset(&g, 0, sizeof g);
    EXPECT_TRUE(tswGetLayout(strip(), &g));
    return g;
  }
  LRESULT resetResult = 0;

 private:
  Owner* owner_;
  HWND dlg_ = nullptr;
};

// The entries run from the top row to the front row, each giving the first tab of its row; only
// the first rowCount entries count. The last one belongs to the row with the selected tab.
std::vector<uint32_t> Starts(const TswGeometry& g) { return std::vector<uint32_t>(g.rowStart, g.rowStart + g.rowCount); }

// With a null block pointer HeapValidate checks the whole process heap, so a write past a block
// made earlier in the test can still show up here.
bool HeapIsSound() { return HeapValidate(GetProcessHeap(), 0, nullptr) != FALSE; }

// ---- layout ---------------------------------------------------------------------------------

TEST(TabStrip, LayoutByTabsRowsAndSize) {
  // The numbers in the table fit two sums. Tab height is (height - 3) / rows, as in (63 - 3) / 2 =
  // 30. Tab width is the strip width less 10 for each further row, divided by the slots per row
  // and rounded down: (300 - 10) / 3 = 96 for two rows and (300 - 30) / 2 = 135 for four. Slots
  // per row are the tabs divided by the rows, rounded up, but two tabs in one row still get three
  // slots.
  struct Case {
    const char* what;
    int tabs, rows, width, height;
    uint32_t selected;
    int32_t tabHeight, tabWidth;
    uint32_t perRow;
    std::vector<uint32_t> starts;
  } cases[] = {
      {"one row, two tabs: three slots", 2, 1, 300, 33, 0, 30, 100, 3, {0}},
      {"one row, four tabs", 4, 1, 300, 33, 0, 30, 75, 4, {0}},
      {"two rows", 5, 2, 300, 63, 0, 30, 96, 3, {3, 0}},
      {"three rows, selection in the front row", 7, 3, 300, 93, 6, 30, 93, 3, {0, 3, 6}},
      {"three rows, selection in the top row rotates", 7, 3, 300, 93, 1, 30, 93, 3, {3, 6, 0}},
      {"four rows", 8, 4, 300, 123, 7, 30, 135, 2, {0, 2, 4, 6}},
      {"rows 0 becomes one", 3, 0, 300, 33, 0, 30, 100, 3, {0}},
      {"rows -2 becomes one", 3, -2, 300, 33, 0, 30, 100, 3, {0}},
      {"rows 5 becomes four", 8, 5, 300, 123, 7, 30, 135, 2, {0, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner;
    owner.desc.rows = c.rows;
    owner.desc.selected = c.selected;
    // The labels also set the tab count, since the owner answers 0 after the last one.
    for (int i = 0; i < c.tabs; ++i) owner.labels.push_back("Tab " + std::to_string(i));
    StripDialog d(&owner, c.width, c.height);
    ASSERT_EQ(1, d.resetResult);
    const TswGeometry g = d.layout();
    EXPECT_EQ(c.tabHeight, g.tabHeight);
    EXPECT_EQ(c.tabWidth, g.tabWidth);
    EXPECT_EQ(c.perRow, g.tabsPerRow);
    EXPECT_EQ(c.starts, Starts(g));
  }
}

TEST(TabStrip, AutomaticRowsUseABandAtTheBottom) {
  Owner owner;
  owner.desc.rows = -1;
  owner.labels = {"One", "Two", "Three", "Four"};
  StripDialog d(&owner, 300, 100);
  ASSERT_EQ(1, d.resetResult);
  // The band depends on the font, so the expected values come from the measured ascent. With an
  // ascent of 13, for example, the band would start at 100 - 26 = 74 and the tabs would be 26 - 3
  // = 23 high.
  HDC dc = GetDC(d.strip());
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  ReleaseDC(d.strip(), dc);
  const TswGeometry g = d.layout();
  EXPECT_EQ(1u, g.rowCount);
  EXPECT_EQ(100 - 2 * tm.tmAscent, g.top);
  EXPECT_EQ(2 * tm.tmAscent - 3, g.tabHeight);
  // A click above the band hits nothing; inside it, the tab under the pointer.
  SendMessageA(d.strip(), WM_LBUTTONDOWN, 0, MAKELPARAM(100, g.top - 2));
  EXPECT_EQ(0u, tswGetCurSel(kFrame));
  // The x is the same as in the first click, so only the height decides. Four tabs share 300
  // pixels, which puts x = 100 in tab 1.
  SendMessageA(d.strip(), WM_LBUTTONDOWN, 0, MAKELPARAM(100, g.top + 2));
  EXPECT_EQ(1u, tswGetCurSel(kFrame));
}

// ---- input ----------------------------------------------------------------------------------

enum InputKind { kClick, kKeyDown, kKeyPress, kChar, kAltLetter, kSetState };
// One step of user input; which meaning a and b have depends on the kind, and the modifiers are
// held for this step only.
struct Input {
  InputKind kind;
  int a = 0, b = 0;  // point, key or character, tab and state
  bool ctrl = false, shift = false;
};
Input Click(int x, int y) { return {kClick, x, y}; }
// Sends the press alone, where Press adds the release. The difference counts: arrows and Ctrl+Tab
// act on the release, but plain Tab moves the focus on the press.
Input Down(int vk, bool ctrl = false, bool shift = false) { return {kKeyDown, vk, 0, ctrl, shift}; }
Input Press(int vk, bool ctrl = false, bool shift = false) { return {kKeyPress, vk, 0, ctrl, shift}; }
Input Char(int c) { return {kChar, c}; }
Input Alt(int c) { return {kAltLetter, c}; }
Input SetState(int tab, int state) { return {kSetState, tab, state}; }

// Key messages sent by hand do not change the thread's key table, which GetKeyState reads, so the
// table is written directly. The bit 0x80 marks a key as down.
void SetModifiers(bool ctrl, bool shift) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
}

void Apply(const StripDialog& d, const Input& in) {
  // Except for kAltLetter the messages go straight to the strip, whether or not it has the focus.
  HWND strip = d.strip();
  SetModifiers(in.ctrl, in.shift);
  switch (in.kind) {
    case kClick: SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(in.a, in.b)); break;
    case kKeyDown: SendMessageA(strip, WM_KEYDOWN, in.a, 1); break;
    case kKeyPress:
      SendMessageA(strip, WM_KEYDOWN, in.a, 1);
      // The top two bits say that the key was down and is now being released, as in a real
      // WM_KEYUP; the low word is the repeat count 1.
      SendMessageA(strip, WM_KEYUP, in.a, 0xC0000001);
      break;
    case kChar: SendMessageA(strip, WM_CHAR, in.a, 1); break;
    // This one goes to the dialog, as Windows does with an Alt+letter that no control took.
    // OwnerProc then hands the letter to tswSelectByMnemonic.
    case kAltLetter: SendMessageA(d.dialog(), WM_SYSCOMMAND, SC_KEYMENU, in.a); break;
    case kSetState: SendMessageA(strip, TSWM_SETTABSTATE, in.a, in.b); break;
  }
  // The keys are let go before the queue is drained, so that messages handled there and the next
  // input do not see them held.
  SetModifiers(false, false);
  qortest::PumpMessages();
}

// Runs the dialog's messages the way a dialog's own loop does, keyboard hooks included.
void PumpDialog(HWND dlg) {
  // Several short rounds also catch messages that arrive late, while the fixed count keeps the
  // test from waiting for ever for one that does not come.
  for (int round = 0; round < 20; ++round) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message that IsDialogMessage has taken is already dealt with and must not be dispatched
      // a second time.
      if (IsDialogMessageA(dlg, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(1);
  }
}

// Alt+letter, as it arrives from the keyboard, selects a tab while an edit of the dialog has
// the focus; a letter that a button of the dialog shows as its own mnemonic stays the button's.
TEST(TabStrip, AltLetterSelectsATabWhateverControlHasTheFocus) {
  Owner owner;
  owner.labels = {"&First", "&Second", "&Options"};
  owner.desc.style = TSWS_MNEMONICS;
  StripDialog d(&owner, 300, 30);
  ASSERT_EQ(d.resetResult, 1);
  // Stands to the right of the 300 pixel strip and goes away with its parent dialog.
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 330, 60, 60, 20,
                              d.dialog(), reinterpret_cast<HMENU>(20), GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  // Gives the button the same letter as the third tab, which sets up the conflict in the second
  // case.
  SetWindowTextA(GetDlgItem(d.dialog(), kMiddle), "&Options");
  // The cases share one dialog, so each starts from the tab the last one left: 0 to 1, twice
  // unchanged at 1, then back to 0. Their order matters.
  struct Case {
    const char* what;
    char letter;
    uint32_t selected;
    std::vector<std::string> events;
  } cases[] = {
      {"a tab's letter selects it", 's', 1, {"1<-0"}},
      {"a button's letter stays the button's", 'o', 1, {}},
      {"a letter nobody has changes nothing", 'z', 1, {}},
      {"upper case too", 'F', 0, {"0<-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Choosing a tab can move the focus to the strip, so the edit gets it back before each letter.
    SetFocus(edit);
    ASSERT_EQ(GetFocus(), edit);
    owner.events.clear();
    // Posted, not sent, so that it passes through the message loop where dialog keys are looked
    // at. Bit 29 of the last argument says that Alt is down.
    PostMessageA(edit, WM_SYSCHAR, static_cast<WPARAM>(c.letter), 0x20000001);
    PumpDialog(d.dialog());
    EXPECT_EQ(tswGetCurSel(kFrame), c.selected);
    EXPECT_EQ(owner.events, c.events);
  }
}

TEST(TabStrip, InputSelectsAndTellsTheOwner) {
  const std::vector<std::string> three = {"&First", "&Second", "&Third"};
  // Each case gets a fresh dialog and plays its inputs in turn. With TSWS_MNEMONICS the marked
  // character is compared in upper case, so "&general" answers to G. Without it only the typed
  // letter is raised: 'a' becomes 'A', which passes over "alpha" and finds "Able".
  struct Case {
    const char* what;
    std::vector<std::string> labels;
    uint32_t style, selected;
    int rows;
    // An empty list means that all tabs are enabled; {1, 2, 1} disables the middle one.
    std::vector<LRESULT> answers;
    std::vector<Input> inputs;
    uint32_t expected;
    // Whether the strip has the focus at the end. Picking a tab brings it there, even when the tab
    // was already selected, but an input that finds no tab leaves it where it was.
    bool focused;
    // Stays empty when the selection does not change. Three presses of g from tab 0 log each step:
    // to 1, to 2 and round to 0.
    std::vector<std::string> events;
  } cases[] = {
      {"a doubled ampersand marks nothing", {"Save && Load", "&General"}, TSWS_MNEMONICS, 1, 1, {}, {Char('s'), Char('&')}, 1, false, {}},
      {"the mnemonic is upper-cased", {"Save && Load", "&general"}, TSWS_MNEMONICS, 0, 1, {}, {Char('G')}, 1, true, {"1<-0"}},
      {"of two ampersands the first marks", {"A&b&c", "&Cat"}, TSWS_MNEMONICS, 1, 1, {}, {Char('b')}, 0, true, {"0<-1"}},
      {"the later ampersand marks nothing", {"A&b&c", "&Dog", "&Cat"}, TSWS_MNEMONICS, 1, 1, {}, {Char('c')}, 2, true, {"2<-1"}},
      {"a lower-case first letter cannot be typed", {"alpha", "Beta", "Able"}, 0, 1, 1, {}, {Char('a')}, 2, true, {"2<-1"}},
      {"typing the selected tab's letter changes nothing", {"alpha", "Beta"}, 0, 1, 1, {}, {Char('b')}, 1, true, {}},
      {"repeated presses cycle", {"&Go", "&Get", "&Grab"}, TSWS_MNEMONICS, 0, 1, {}, {Char('g'), Char('g'), Char('g')}, 0, true, {"1<-0", "2<-1", "0<-2"}},
      {"a disabled tab is not typed", {"&Go", "&Get", "&Grab"}, TSWS_MNEMONICS, 0, 1, {1, 2, 1}, {Char('g')}, 2, true, {"2<-0"}},
      {"Alt+letter from the dialog", three, TSWS_MNEMONICS, 0, 1, {}, {Alt('t')}, 2, true, {"2<-0"}},
      {"Alt+letter no tab has", three, TSWS_MNEMONICS, 0, 1, {}, {Alt('z')}, 0, false, {}},
      {"Ctrl+Tab pressed does nothing yet", three, 0, 0, 1, {}, {Down(VK_TAB, true)}, 0, false, {}},
      {"Ctrl+Tab released moves right", three, 0, 0, 1, {}, {Press(VK_TAB, true)}, 1, true, {"1<-0"}},
      {"Ctrl+Shift+Tab moves left and wraps", three, 0, 0, 1, {}, {Press(VK_TAB, true, true)}, 2, true, {"2<-0"}},
      {"Tab alone selects nothing", three, 0, 0, 1, {}, {Press(VK_TAB), Char('\t')}, 0, false, {}},
      {"an arrow pressed does nothing yet", three, 0, 0, 1, {}, {Down(VK_RIGHT)}, 0, false, {}},
      {"an arrow released moves", three, 0, 0, 1, {}, {Press(VK_RIGHT)}, 1, true, {"1<-0"}},
      {"left wraps over the empty slot", {"One", "Two"}, 0, 0, 1, {}, {Press(VK_LEFT)}, 1, true, {"1<-0"}},
      {"right skips a disabled tab", three, 0, 0, 1, {1, 2, 1}, {Press(VK_RIGHT)}, 2, true, {"2<-0"}},
      {"no enabled tab: the move ends", three, 0, 0, 1, {2, 2, 2}, {Press(VK_RIGHT), Press(VK_UP)}, 0, false, {}},
      {"up reaches the back row", {"A", "B", "C", "D", "E", "F"}, 0, 4, 2, {}, {Press(VK_UP)}, 1, true, {"1<-4"}},
      {"a click on another tab", three, 0, 0, 1, {}, {Click(150, 15)}, 1, true, {"1<-0"}},
      {"a click on a disabled tab", three, 0, 0, 1, {1, 2, 1}, {Click(150, 15)}, 0, false, {}},
      {"a click on an empty slot", {"One", "Two"}, 0, 0, 1, {}, {Click(250, 15)}, 0, false, {}},
      {"a click on the selected tab only focuses", three, 0, 0, 1, {}, {Click(50, 15)}, 0, true, {}},
      {"a click on a back-row tab", {"A", "B", "C", "D", "E", "F"}, 0, 4, 2, {}, {Click(15, 10)}, 0, true, {"0<-4"}},
      {"only the selected tab starts enabled", three, TSWS_ONLYSELECTED, 1, 1, {}, {Press(VK_RIGHT), Click(250, 15)}, 1, true, {}},
      {"a tab enabled later can be chosen", three, TSWS_ONLYSELECTED, 1, 1, {}, {SetState(2, 1), Press(VK_RIGHT)}, 2, true, {"2<-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner;
    owner.labels = c.labels;
    owner.answers = c.answers;
    owner.desc.rows = c.rows;
    owner.desc.style = c.style;
    owner.desc.selected = c.selected;
    // Both heights give tabs 30 pixels high, so the click points in the table fit. In the two-row
    // cases y = 10 lies in the top row with tabs 0 to 2, and Up goes from tab 4 to 4 - 3 = 1.
    StripDialog d(&owner, 300, c.rows == 2 ? 63 : 33);
    ASSERT_EQ(1, d.resetResult);
    for (const Input& in : c.inputs) Apply(d, in);
    EXPECT_EQ(c.expected, tswGetCurSel(kFrame));
    EXPECT_EQ(c.focused, GetFocus() == d.strip());
    EXPECT_EQ(c.events, owner.events);
  }
}

TEST(TabStrip, BackRowSelectionRotatesTheRows) {
  Owner owner;
  owner.desc.rows = 3;
  owner.desc.selected = 7;
  for (int i = 0; i < 9; ++i) owner.labels.push_back(std::string(1, static_cast<char>('A' + i)));
  StripDialog d(&owner, 300, 93);
  EXPECT_EQ((std::vector<uint32_t>{0, 3, 6}), Starts(d.layout()));
  // Tab 1 is in the row that starts at 0. That row comes to the front and the others keep their
  // cyclic order, so {0, 3, 6} becomes {3, 6, 0}. Choosing tab 4 next brings the row starting at 3
  // forward, giving {6, 0, 3}.
  tswSelectTab(kFrame, 1, FALSE);
  EXPECT_EQ((std::vector<uint32_t>{3, 6, 0}), Starts(d.layout()));
  tswSelectTab(kFrame, 4, FALSE);
  EXPECT_EQ((std::vector<uint32_t>{6, 0, 3}), Starts(d.layout()));
  EXPECT_EQ((std::vector<std::string>{"1<-7", "4<-1"}), owner.events);
}

TEST(TabStrip, TabLeavesForTheNextOrLastTabStop) {
  Owner owner;
  owner.labels = {"One", "Two"};
  StripDialog d(&owner, 300, 33);
  // The focus is put back on the strip before each key, as the step before has moved it away.
  SetFocus(d.strip());
  Apply(d, Down(VK_TAB));
  EXPECT_EQ(GetDlgItem(d.dialog(), kMiddle), GetFocus());
  SetFocus(d.strip());
  // Backwards the focus is expected at kAfter, not at kBefore.
  Apply(d, Down(VK_TAB, false, true));
  EXPECT_EQ(GetDlgItem(d.dialog(), kAfter), GetFocus());
  SetFocus(d.strip());
  // With Ctrl held the key belongs to the tabs, so the press must not move the focus.
  Apply(d, Down(VK_TAB, true));
  EXPECT_EQ(d.strip(), GetFocus());
}

TEST(TabStrip, InitialNotificationComesWithTheFirstPaint) {
  Owner owner;
  owner.labels = {"One", "Two", "Three"};
  owner.desc.selected = 2;
  owner.desc.style = TSWS_NOTIFYFIRST;
  // The constructor must not do the reset here: it drains the queue, and the paint that follows
  // would bring the notification before the test could look.
  StripDialog d(&owner, 300, 33, false);
  ASSERT_EQ(1, SendMessageA(d.strip(), TSWM_RESET, 0, 0));
  EXPECT_TRUE(owner.events.empty());
  // UpdateWindow paints only if part of the window is invalid, so this also needs the reset to
  // have invalidated the strip.
  UpdateWindow(d.strip());
  // There is no earlier selection to name, so the first notification carries the initial tab as
  // both new and old.
  EXPECT_EQ((std::vector<std::string>{"2<-2"}), owner.events);
  // Forces a second paint, which must not notify the owner again.
  InvalidateRect(d.strip(), nullptr, FALSE);
  UpdateWindow(d.strip());
  EXPECT_EQ(1u, owner.events.size());
}

// ---- the picture ----------------------------------------------------------------------------

// The strip's picture as 0xRRGGBB pixels, drawn through WM_PRINTCLIENT.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // There is no range check, so callers must keep x and y inside the picture.
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture Capture(HWND strip) {
  Picture p;
  RECT client;
  GetClientRect(strip, &client);
  p.width = client.right;
  p.height = client.bottom;
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  // A negative height asks for a bitmap stored from the top down, so that pixel (x, y) is at y *
  // width + x. With 32 bits to a pixel the rows have no padding.
  info.bmiHeader.biHeight = -p.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(strip, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  // GDI may hold drawing calls back in a batch; they have to be carried out before the bits are
  // read directly.
  GdiFlush();
  const auto* words = static_cast<const uint32_t*>(bits);
  p.pixels.assign(words, words + static_cast<size_t>(p.width) * p.height);
  // The top byte carries no colour, so it is cleared to let pixels be compared as plain 0xRRGGBB
  // values.
  for (uint32_t& px : p.pixels) px &= 0xFFFFFF;
  // A bitmap must be out of the device context before it can be deleted, hence the old one goes
  // back in first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return p;
}

// A COLORREF keeps red in the low byte and the picture keeps it in the high one, so RGB(255, 0,
// 0), which is 0x0000FF, becomes 0xFF0000.
uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
uint32_t Sys(int index) { return Rgb(GetSysColor(index)); }

// Lies outside the 24 colour bits, so it can never be mistaken for a real pixel.
const uint32_t kAny = 0xFFFFFFFF;

// The expected picture, drawn from the line table: axis-parallel and 45-degree segments
// exactly (a polyline's last point left out), any other segment's box left open.
struct Expected {
  int width, height;
  std::vector<uint32_t> pixels;
  // The whole picture starts as background, so anything the strip draws beyond the expected lines
  // counts as a miss too.
  Expected(int w, int h, uint32_t background) : width(w), height(h), pixels(static_cast<size_t>(w) * h, background) {}
  // Points outside are dropped, which lets the line tables run past the edge, such as down to y =
  // 41 in a picture 40 high.
  void set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
  }
  void line(uint32_t colour, std::vector<POINT> pts) {
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      POINT a = pts[i], b = pts[i + 1];
      // The step along each axis is -1, 0 or 1, which is exact for straight and 45-degree
      // segments.
      const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
      // The pixels of other slopes are left to GDI. A segment that goes 1 across and 3 down, for
      // example, opens a box of 2 by 4 pixels.
      if (a.x != b.x && a.y != b.y && std::abs(b.x - a.x) != std::abs(b.y - a.y)) {
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
          for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) set(x, y, kAny);
        continue;
      }
      // The end point is left out, as GDI does, and is drawn by the next segment if there is one.
      for (POINT p = a; p.x != b.x || p.y != b.y; p.x += dx, p.y += dy) set(p.x, p.y, colour);
    }
  }
  void box(int x, int y, int w, int h, uint32_t colour) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) set(i, j, colour);
  }
};

// One tab slot from the table of outlines; the label's middle is left open.
void ExpectTab(Expected* e, int x1, int y1, int x2, int y2, bool selected, bool threeD) {
  // x2 and y2 lie just outside the slot. For a slot from 0,0 to 100,37 the frame climbs from (0,
  // 36) to (0, 4), cuts the corner to (4, 0), runs to (95, 0), and drops by way of (99, 4) to (99,
  // 36).
  const uint32_t frame = Sys(COLOR_WINDOWFRAME), light = Sys(COLOR_BTNHIGHLIGHT), dark = Sys(COLOR_BTNSHADOW);
  e->line(frame, {{x1, y2 - 1}, {x1, y1 + 4}, {x1 + 4, y1}, {x2 - 5, y1}, {x2 - 1, y1 + 4}, {x2 - 1, y2}});
  // The order of the calls matters where lines meet, because a later one overwrites the pixels of
  // an earlier one.
  if (threeD) {
    e->line(light, {{x1 + 1, y2 - 1}, {x1 + 1, y1 + 4}, {x1 + 4, y1 + 1}, {x2 - 4, y1 + 1}});
    e->line(dark, {{x2 - 4, y1 + 2}, {x2 - 2, y1 + 4}, {x2 - 2, y2}});
    if (selected) {
      e->line(light, {{x1 + 2, y2 - 1}, {x1 + 2, y1 + 4}, {x1 + 4, y1 + 2}, {x2 - 4, y1 + 2}});
      e->line(light, {{x1 + 2, y1 + 5}, {x1 + 5, y1 + 2}});
      e->line(dark, {{x2 - 4, y1 + 2}, {x2 - 3, y1 + 5}, {x2 - 3, y2}});
      e->line(dark, {{x2 - 5, y1 + 2}, {x2 - 4, y1 + 5}});
    }
  }
  // Leaves the text area unchecked, since its pixels depend on the font. In the slot above that is
  // x from 6 to 93 and y from 6 to 36.
  e->box(x1 + 6, y1 + 6, x2 - x1 - 12, y2 - y1 - 6, kAny);
}

// Compares rows [0, rows) of the picture with the expectation; reports the first misses.
void Compare(const Picture& p, const Expected& e, int rows) {
  int misses = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint32_t want = e.pixels[static_cast<size_t>(y) * e.width + x];
      if (want == kAny || want == p.at(x, y)) continue;
      // All misses are counted but only five are printed, so a shifted picture does not flood the
      // log.
      if (++misses <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << p.at(x, y) << " not " << want;
    }
  }
  EXPECT_EQ(0, misses);
}

TEST(TabStrip, FlatPictureFollowsTheOutlineTable) {
  Owner owner;
  owner.labels = {"One", "Two", "Three"};
  owner.desc.selected = 1;
  StripDialog d(&owner, 300, 40);  // tabWidth 100, tabHeight 37, picture 40 high
  const Picture p = Capture(d.strip());
  const uint32_t bg = Sys(COLOR_WINDOW), frame = Sys(COLOR_WINDOWFRAME);
  Expected e(p.width, p.height, bg);
  // Slots advance by 99, one less than their width, so neighbours share a border column: slot 0
  // covers 0 to 99 and slot 1 covers 99 to 198.
  for (int j = 0; j < 3; ++j) ExpectTab(&e, j * 99, 0, j * 99 + 100, 37, j == 1, false);
  // The base line with its sides down to the bottom, cut open under the selected tab.
  e.line(frame, {{0, 40}, {0, 37}, {297, 37}, {297, 41}});
  // Drawn after the base line to erase it from x = 100 to 197, which keeps the border columns 99
  // and 198 of the selected tab.
  e.box(99 + 1, 37, 98, 3, bg);
  Compare(p, e, p.height);
  // The outline's cut corner is background; the label is drawn inside.
  EXPECT_EQ(bg, p.at(0, 0));
  // The corner runs diagonally from (0, 4) to (4, 0) and so passes through (1, 3).
  EXPECT_EQ(frame, p.at(1, 3));
}

TEST(TabStrip, ThreeDimensionalPictureFollowsTheOutlineTable) {
  Owner owner;
  owner.labels = {"One", "Two", "Three"};
  owner.desc.style = TSWS_3D;
  StripDialog d(&owner, 300, 40);
  const Picture p = Capture(d.strip());
  const uint32_t bg = Sys(COLOR_BTNFACE), frame = Sys(COLOR_WINDOWFRAME);
  Expected e(p.width, p.height, bg);
  for (int j = 0; j < 3; ++j) ExpectTab(&e, j * 99, 0, j * 99 + 100, 37, j == 0, true);
  // Only the 37 rows of the tabs are compared in full; the rows below are checked at single
  // points.
  Compare(p, e, 37);
  // The base line is frame-coloured but open under the selected tab's middle.
  EXPECT_EQ(frame, p.at(150, 37));
  EXPECT_EQ(frame, p.at(297, 38));
  // Tab 0 is selected, so the base line must be open from x = 3 to 96 and closed again at its
  // right border, column 99.
  for (int x = 3; x < 3 + 94; ++x) ASSERT_EQ(bg, p.at(x, 37)) << x;
  EXPECT_EQ(frame, p.at(99, 37));
}

// The pixels of two pictures that differ.
std::vector<POINT> Differences(const Picture& a, const Picture& b) {
  // Filled row by row from left to right, an order the mnemonic test relies on. Both pictures must
  // have the same size.
  std::vector<POINT> out;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y)) out.push_back({x, y});
  return out;
}

TEST(TabStrip, MnemonicBarUnderlinesTheMarkedCharacter) {
  Picture plain, marked;
  for (int pass = 0; pass < 2; ++pass) {
    Owner owner;
    owner.labels = {pass ? "&Go" : "Go", "Other"};
    owner.desc.style = pass ? TSWS_MNEMONICS : 0;
    // The other tab is selected, so that slot 0 is drawn as a plain unselected tab in both passes.
    owner.desc.selected = 1;
    StripDialog d(&owner, 300, 33);
    (pass ? marked : plain) = Capture(d.strip());
  }
  // The only difference: one bar, one pixel high, in the text colour, under the "G".
  const std::vector<POINT> bar = Differences(plain, marked);
  ASSERT_FALSE(bar.empty());
  for (const POINT& pt : bar) {
    EXPECT_EQ(bar[0].y, pt.y);
    EXPECT_EQ(Sys(COLOR_BTNTEXT), marked.at(pt.x, pt.y));
    EXPECT_LT(pt.x, 60);  // under the first character of the label centred in slot 0
  }
  // All pixels are in one row and sorted by x, so the count less one equals the distance between
  // the ends only if there is no gap: 7 pixels from 40 to 46 give 6 on both sides.
  EXPECT_EQ(static_cast<long>(bar.size()) - 1, bar.back().x - bar.front().x);  // contiguous
  EXPECT_GE(bar.size(), 3u);
}

TEST(TabStrip, DisabledLabelsAreGrey) {
  Owner owner;
  owner.labels = {"Enabled", "Disabled"};
  owner.answers = {1, 2};
  StripDialog d(&owner, 300, 33);
  const Picture p = Capture(d.strip());
  const uint32_t text = Sys(COLOR_BTNTEXT), bg = Sys(COLOR_WINDOW);
  int textInFirst = 0, textInSecond = 0, inkInSecond = 0;
  // The ranges stay inside the outlines. The second slot starts at 99, so its label area starts at
  // 99 + 6 = 105.
  for (int y = 6; y < 30; ++y) {
    for (int x = 6; x < 93; ++x) textInFirst += p.at(x, y) == text;
    for (int x = 105; x < 192; ++x) {
      textInSecond += p.at(x, y) == text;
      inkInSecond += p.at(x, y) != bg;
    }
  }
  EXPECT_GT(textInFirst, 0);
  EXPECT_EQ(0, textInSecond);
  // Without this an empty slot would pass the check above; the label has to be drawn in some other
  // colour.
  EXPECT_GT(inkInSecond, 0);
}

// Where neither the grey text colour nor mid-grey shows on the background, the system's
// grey-string drawing draws the label.
TEST(TabStrip, DisabledLabelsFallBackToGreyStrings) {
  // Making the background and the grey text the same mid-grey rules out both usual ways to draw
  // the label.
  const int items[] = {COLOR_WINDOW, COLOR_GRAYTEXT};
  const COLORREF saved[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_GRAYTEXT)};
  const COLORREF grey[] = {RGB(128, 128, 128), RGB(128, 128, 128)};
  ASSERT_TRUE(SetSysColors(2, items, grey));
  Picture p;
  {
    Owner owner;
    owner.labels = {"Enabled", "Disabled"};
    owner.answers = {1, 2};
    StripDialog d(&owner, 300, 33);
    p = Capture(d.strip());
  }
  // These colours apply to the whole desktop, so they are put back as soon as the picture is taken
  // and the dialog is gone, before any check.
  SetSysColors(2, items, saved);
  int ink = 0;
  for (int y = 6; y < 30; ++y)
    for (int x = 105; x < 192; ++x) ink += p.at(x, y) != 0x808080;
  EXPECT_GT(ink, 0);
  EXPECT_TRUE(HeapIsSound());
}

// The focus frame: the pixels that change when the strip gets the focus.
struct FocusFrame {
  // Starts inside out, so the first changed pixel sets all four sides. Right and bottom are
  // themselves part of the frame here, unlike in an ordinary RECT. If nothing changed the box
  // means nothing, so look at changed first.
  RECT box = {10000, 10000, -1, -1};
  std::vector<POINT> changed;
};

FocusFrame FindFocusFrame(StripDialog& d) {
  SetFocus(GetDlgItem(d.dialog(), kBefore));
  const Picture without = Capture(d.strip());
  SetFocus(d.strip());
  const Picture with = Capture(d.strip());
  FocusFrame f;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      if (with.at(x, y) == without.at(x, y)) continue;
      // The frame is expected to invert what lies beneath it, so each changed pixel is the exact
      // complement of its old value.
      EXPECT_EQ(without.at(x, y) ^ 0xFFFFFF, with.at(x, y)) << "inverted at " << x << "," << y;
      f.changed.push_back({x, y});
      f.box.left = std::min<LONG>(f.box.left, x);
      f.box.top = std::min<LONG>(f.box.top, y);
      f.box.right = std::max<LONG>(f.box.right, x);
      f.box.bottom = std::max<LONG>(f.box.bottom, y);
    }
  }
  return f;
}

TEST(TabStrip, FocusFrameDotsLineUpOnEvenAndOddTops) {
  int tops[2] = {0, 0};
  for (int heightIndex = 0; heightIndex < 2; ++heightIndex) {
    Owner owner;
    owner.labels = {"Selected", "Other"};
    // Heights of 33 and 35 give tabs 30 and 32 high, which moves the centred label, and the frame
    // around it, by one pixel.
    StripDialog d(&owner, 300, heightIndex == 0 ? 33 : 35);
    const FocusFrame f = FindFocusFrame(d);
    ASSERT_FALSE(f.changed.empty());
    tops[heightIndex] = f.box.top;
    // One pixel wide around the label of the selected tab (slot 0, 100 wide).
    EXPECT_LT(f.box.right, 100);
    for (const POINT& pt : f.changed) {
      const bool onBorder = pt.x == f.box.left || pt.x == f.box.right || pt.y == f.box.top || pt.y == f.box.bottom;
      EXPECT_TRUE(onBorder) << pt.x << "," << pt.y;
    }
    // Every other pixel of the top line is inverted, always on odd columns.
    int onTop = 0;
    for (const POINT& pt : f.changed) {
      if (pt.y != f.box.top) continue;
      ++onTop;
      // The column decides which dots are set, whether the top line falls on an even or an odd
      // row.
      EXPECT_EQ(1, pt.x & 1) << "top " << f.box.top << " column " << pt.x;
    }
    EXPECT_GE(onTop, (f.box.right - f.box.left) / 2);
  }
  // Makes sure that the two heights really gave one even and one odd top; otherwise the loop would
  // have tried only one case.
  EXPECT_NE(tops[0] & 1, tops[1] & 1);
}

TEST(TabStrip, PageFrameStepsUnderTheBackRows) {
  Owner owner;
  owner.desc.rows = 3;
  for (int i = 0; i < 9; ++i) owner.labels.push_back(std::string(1, static_cast<char>('A' + i)));
  StripDialog d(&owner, 300, 93);  // tabWidth 93: the page's right side at 92 * 3 = 276
  HWND frame = GetDlgItem(d.dialog(), kFrame);
  SetWindowPos(frame, nullptr, 0, 0, 320, 80, SWP_NOMOVE | SWP_NOZORDER);
  const Picture p = Capture(frame);
  const uint32_t bg = Sys(COLOR_WINDOW), line = Sys(COLOR_WINDOWFRAME);
  Expected e(p.width, p.height, bg);
  // The page is 80 high, so its bottom line is at 79. Each further row shows 10 pixels more to the
  // right and ends 10 higher, hence 276 and 79, 286 and 69, 296 and 59. The lines end at y = -1 so
  // that row 0 is still drawn.
  e.line(line, {{0, 0}, {0, 79}, {276, 79}, {276, -1}});
  e.line(line, {{276, 69}, {286, 69}, {286, -1}});
  e.line(line, {{286, 59}, {296, 59}, {296, -1}});
  Compare(p, e, p.height);
}

// ---- bad answers and two strips at once -------------------------------------------------------

TEST(TabStrip, BadDescriptionsAreMended) {
  {
    SCOPED_TRACE("no tabs: the reset fails and the strip stays inert");
    Owner owner;
    StripDialog d(&owner, 300, 33);
    EXPECT_EQ(0, d.resetResult);
    TswGeometry g;
    EXPECT_FALSE(tswGetLayout(d.strip(), &g));
    // Keys and clicks must also be survived by a strip that has no layout.
    Apply(d, Press(VK_RIGHT));
    Apply(d, Click(10, 10));
  }
  {
    SCOPED_TRACE("automatic rows, nothing to measure");
    Owner owner;
    owner.desc.rows = -1;
    owner.labels = {"", "", ""};
    StripDialog d(&owner, 300, 60);
    EXPECT_EQ(1, d.resetResult);
    EXPECT_EQ(1u, d.layout().rowCount);
    UpdateWindow(d.strip());
  }
  {
    SCOPED_TRACE("an initial selection past the tabs becomes 0, and is the one enabled");
    Owner owner;
    owner.labels = {"One", "Two", "Three"};
    owner.desc.selected = 9;
    owner.desc.style = TSWS_ONLYSELECTED;
    StripDialog d(&owner, 300, 33);
    EXPECT_EQ(0u, tswGetCurSel(kFrame));
    // Only tab 0 is enabled, so the move to the right finds nowhere to go.
    Apply(d, Press(VK_RIGHT));
    EXPECT_EQ(0u, tswGetCurSel(kFrame));
    // Index 3 is the first one past the three tabs, and the huge one would show up an index that
    // is scaled before it is checked.
    EXPECT_EQ(0, SendMessageA(d.strip(), TSWM_SETTABSTATE, 3, 1));
    EXPECT_EQ(0, SendMessageA(d.strip(), TSWM_SETTABSTATE, 0x7FFFFFFF, 1));
    tswSelectTab(kFrame, 3, TRUE);
    tswSelectTab(kFrame, 0xFFFFFFFF, FALSE);
    EXPECT_EQ(0u, tswGetCurSel(kFrame));
    EXPECT_TRUE(owner.events.empty());
  }
  {
    SCOPED_TRACE("a label filling its block without a NUL");
    Owner owner;
    owner.labels = {"", "&Next"};
    owner.fullBlockLabel = true;
    owner.desc.style = TSWS_MNEMONICS;
    StripDialog d(&owner, 300, 33);
    EXPECT_EQ(1, d.resetResult);
    UpdateWindow(d.strip());
    // The unterminated label is all x but has no ampersand, so x must select nothing, while n
    // still finds the second tab.
    Apply(d, Char('x'));
    Apply(d, Char('n'));
    EXPECT_EQ(1u, tswGetCurSel(kFrame));
  }
  {
    SCOPED_TRACE("an owner that never runs out of tabs");
    Owner owner;
    for (int i = 0; i < 1000; ++i) owner.labels.push_back("T");
    StripDialog d(&owner, 300, 33);
    EXPECT_EQ(1, d.resetResult);
    // The strip stops asking at 256 tabs, well before the owner's 1000 run out, and with one row
    // they all count as slots of that row.
    EXPECT_EQ(256u, d.layout().tabsPerRow);
  }
  {
    SCOPED_TRACE("a strip whose parent is no dialog asks nobody");
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    HWND strip = CreateWindowExA(0, "TSWCTRL", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 33, parent,
                                 reinterpret_cast<HMENU>(kStrip), GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(strip != nullptr);
    EXPECT_EQ(0, SendMessageA(strip, TSWM_RESET, 0, 0));
    // Takes the strip with it, as a child window is destroyed with its parent.
    DestroyWindow(parent);
  }
  EXPECT_TRUE(HeapIsSound());
}

TEST(TabStrip, StripsAreToldApartByTheirDialog) {
  Owner a, b, failed;
  a.labels = {"A0", "A1", "A2"};
  b.labels = {"B0", "B1"};
  // Held by pointer so that the dialogs can be closed in a chosen order while the second one stays
  // open.
  auto first = std::make_unique<StripDialog>(&a, 300, 33);
  auto broken = std::make_unique<StripDialog>(&failed, 300, 33);
  EXPECT_EQ(0, broken->resetResult);
  // Created last, which makes it the active dialog. All three use the same kFrame key.
  StripDialog second(&b, 300, 33);
  // The active dialog's strip answers for the shared key.
  tswSelectTab(kFrame, 1, FALSE);
  EXPECT_EQ((std::vector<std::string>{"1<-0"}), b.events);
  EXPECT_TRUE(a.events.empty());
  // Closing the dialog whose reset failed, then the first, leaves the second's strip alone.
  broken.reset();
  first.reset();
  TswGeometry g;
  ASSERT_TRUE(tswGetLayout(second.strip(), &g));
  // Two tabs still get three slots.
  EXPECT_EQ(3u, g.tabsPerRow);
  UpdateWindow(second.strip());
  Apply(second, Press(VK_LEFT));
  EXPECT_EQ(0u, tswGetCurSel(kFrame));
  // A second reset replaces the strip instead of leaving the old one in the list.
  b.labels = {"B0", "B1", "B2", "B3"};
  b.desc.selected = 2;
  ASSERT_EQ(1, SendMessageA(second.strip(), TSWM_RESET, 0, 0));
  // Drops what was logged so far, so that only the selection after the reset is compared.
  b.events.clear();
  tswSelectTab(kFrame, 0, FALSE);
  // The old tab is 2, the selection given to the second reset, which shows that the new strip
  // answered and not the one it replaced.
  EXPECT_EQ((std::vector<std::string>{"0<-2"}), b.events);
  second.Destroy();
  // With no strip left under the key the answer is 0.
  EXPECT_EQ(0u, tswGetCurSel(kFrame));
  EXPECT_TRUE(HeapIsSound());
}

TEST(TabStrip, OwnerProcedureIsTheDialogsOwn) {
  Owner owner;
  owner.labels = {"One"};
  StripDialog d(&owner, 300, 33);
  // The strip must talk to the owner without putting a procedure of its own in the dialog's place.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&OwnerProc), GetWindowLongPtrA(d.dialog(), DWLP_DLGPROC));
}

}  // namespace
