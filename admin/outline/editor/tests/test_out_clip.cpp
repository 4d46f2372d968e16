// The outline clipboard under Wine: the editor's Copy, Cut and Paste commands on a real draw
// window and the real clipboard, text put there by another program, and a second process
// pasting what this one copied.
#include <string.h>

#include <string>
#include <vector>

#include "objects_fixture.h"
#include "out_store_editor.h"
#include "out_testgen.h"
#include "out_win_test.h"
#include "out_clip.h"
#include "out_clip_win.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_walk.h"
#include "resources/wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";
const char kPeerVariable[] = "QOR_CLIP_PEER_OUTPUT";

// Puts bytes on the clipboard as one format alone, the way another program does.
void putClipboard(UINT format, const void *bytes, size_t size) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  memcpy(GlobalLock(h), bytes, size);
  GlobalUnlock(h);
  SetClipboardData(format, h);
  CloseClipboard();
}

std::string clipboardText() {
  std::string s;
  if (!OpenClipboard(nullptr)) return "(not opened)";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    s = static_cast<const char *>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return s;
}

// The tree below a member: one line per member, indented, with its default alias.
std::string treeBelow(const OutlineMember *top) {
  std::string s;
  for (const OutlineMember *m = top->firstChild; m; m = outWalkChain(m, top)) {
    s += std::string(2 * (m->generation - top->generation - 1), ' ') + m->name;
    if (m->aliases[0].alias) s += std::string(" =") + m->aliases[0].alias;
    s += "\n";
  }
  return s;
}

class OutlineClipboard : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    outOpenApi() = outOpenDefaults();
    outEntryApi() = outEntryDefaults();
    outtest::openBrewsEditor(&editor_, &doc_, &draw_);
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    if (IsWindow(editor_)) {
      outSetModified(editor_, 0);  // closes without the save question
      SendMessageA(editor_, WM_CLOSE, 0, 0);
      settle();
    }
    outOpenApi() = outOpenDefaults();
    ConsoleOnStore::TearDown();
  }
  OutlineMember *add(OutlineMember *parent, const char *name, const char *alias = nullptr) {
    OutlineMember *m = addTestMember(parent, name);
    if (alias) outSetMemberAlias(m, 0, alias);
    return m;
  }
  // Year (Q1 (Jan, Feb), Q2), Market (East)
  void grow() {
    year_ = add(doc_->root, "Year");
    q1_ = add(year_, "Q1", "First");
    add(q1_, "Jan", "January");
    add(q1_, "Feb");
    q2_ = add(year_, "Q2");
    market_ = add(doc_->root, "Market");
    east_ = add(market_, "East");
    outRefreshDrawWindow(draw_);
    settle();
  }
  void select(OutlineMember *m) {
    outClearSelection(doc_);
    outAddToSelection(doc_, m);
  }

  HWND editor_ = nullptr, draw_ = nullptr;
  OutlineDocument *doc_ = nullptr;
  OutlineMember *year_ = nullptr, *q1_ = nullptr, *q2_ = nullptr, *market_ = nullptr, *east_ = nullptr;
};

TEST_F(OutlineClipboard, CopyCutAndPasteCommandsMoveSubtreesThroughTheClipboard) {
  grow();
  select(q1_);
  qortest::SendCommand(draw_, OUT_CMD_COPY);
  EXPECT_TRUE(IsClipboardFormatAvailable(outClipFormat()));
  EXPECT_EQ("Q1\r\n\tJan\r\n\tFeb\r\n", clipboardText());
  EXPECT_EQ(1, outCanPaste());

  select(east_);
  qortest::SendCommand(draw_, OUT_CMD_PASTE_CHILD);
  EXPECT_EQ("Q1 =First\n  Jan =January\n  Feb\n", treeBelow(east_));
  EXPECT_EQ(OUT_UNDO_PASTE, doc_->undo.kind);
  // The target becomes the current member.
  ASSERT_EQ(1u, doc_->selectionCount);
  EXPECT_EQ(east_, doc_->selection->member);

  // Cut asks when the confirm-delete option is on; No keeps everything.
  doc_->confirmOptions[1] = 1;
  select(q2_);
  {
    qortest::DialogWatcher dialogs;
    dialogs.ThenPress(IDNO);
    qortest::SendCommand(draw_, OUT_CMD_CUT);
    settle();
    ASSERT_EQ(1u, dialogs.Seen().size());
    EXPECT_EQ(outtest::resourceString(41), dialogs.Seen()[0].text);
  }
  EXPECT_EQ(q2_, q1_->nextSibling);
  EXPECT_EQ("Q1\r\n\tJan\r\n\tFeb\r\n", clipboardText());
  {
    qortest::DialogWatcher dialogs;
    dialogs.ThenPress(IDYES);
    qortest::SendCommand(draw_, OUT_CMD_CUT);
    settle();
  }
  EXPECT_EQ(nullptr, q1_->nextSibling);
  EXPECT_EQ("Q2\r\n", clipboardText());

  select(year_);
  qortest::SendCommand(draw_, OUT_CMD_PASTE_SIBLING);
  ASSERT_TRUE(year_->nextSibling);
  EXPECT_STREQ("Q2", year_->nextSibling->name);
  EXPECT_EQ(market_, year_->nextSibling->nextSibling);
  qortest::SendCommand(draw_, OUT_CMD_UNDO);
  EXPECT_EQ(market_, year_->nextSibling);
}

// Cut asks the association question for a subtree that carries associations, and deletes
// nothing when the copy fails.
TEST_F(OutlineClipboard, CutAsksForAssociationsAndKeepsMembersWhenTheCopyFails) {
  grow();
  doc_->confirmOptions[1] = 0;
  // East of Market carries associations.
  east_->attributeRole = OUT_ROLE_BASE;
  select(market_);
  {
    qortest::DialogWatcher dialogs;
    dialogs.ThenPress(IDNO);
    qortest::SendCommand(draw_, OUT_CMD_CUT);
    settle();
    ASSERT_EQ(1u, dialogs.Seen().size());
    EXPECT_EQ(outtest::resourceString(399), dialogs.Seen()[0].text);
  }
  EXPECT_EQ(market_, year_->nextSibling) << "No keeps the members";
  east_->attributeRole = 0;

  // A subtree past the block limit: the memory message, and the members stay.
  std::string formula(60000, 'f');
  for (int i = 0; i < 18; i++) outSetText(&add(q2_, ("W" + std::to_string(i)).c_str())->formula, formula.c_str());
  select(year_);
  {
    qortest::DialogWatcher dialogs;
    dialogs.ThenPress(IDOK);
    qortest::SendCommand(draw_, OUT_CMD_CUT);
    settle();
    ASSERT_EQ(1u, dialogs.Seen().size());
    EXPECT_EQ(outtest::resourceString(OUT_CLIP_NO_MEMORY_TEXT), dialogs.Seen()[0].text);
  }
  EXPECT_EQ(year_, doc_->root->firstChild);
  EXPECT_EQ(q2_, q1_->nextSibling);
}

TEST_F(OutlineClipboard, PasteItemsFollowTheClipboardAndTheSelection) {
  grow();
  HMENU menu = static_cast<HMENU>(doc_->menu);
  ASSERT_TRUE(menu);
  auto enabled = [&](UINT id) { return !(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED); };
  struct Case {
    const char *what;
    bool clipboard;
    OutlineMember *selected;
    bool child, sibling;
  } cases[] = {
      {"empty clipboard", false, q1_, false, false},
      {"one member", true, q1_, true, true},
      {"the root", true, doc_->root, true, false},
      {"no selection", true, nullptr, false, false},
  };
  for (const Case &c : cases) {
    if (c.clipboard) putClipboard(CF_TEXT, "A", 2);
    else if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    outClearSelection(doc_);
    if (c.selected) outAddToSelection(doc_, c.selected);
    SendMessageA(editor_, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(c.child, enabled(OUT_CMD_PASTE_CHILD)) << c.what;
    EXPECT_EQ(c.sibling, enabled(OUT_CMD_PASTE_SIBLING)) << c.what;
  }
  // A copy of one member leaves both enabled.
  select(q2_);
  ASSERT_EQ(0, outCopySelection(draw_));
  EXPECT_TRUE(enabled(OUT_CMD_PASTE_CHILD));
  EXPECT_TRUE(enabled(OUT_CMD_PASTE_SIBLING));
}

TEST_F(OutlineClipboard, TextFromAnotherProgramIsReadWithoutTouchingTheClipboard) {
  grow();
  // The paste reads a copy: the clipboard's bytes stay as they were. (Text without a
  // terminator is the native tests' case: the clipboard here hands text back terminated.)
  const char text[] = "A\r\n\tB\r\n\t\tC\r\nD";
  putClipboard(CF_TEXT, text, sizeof text);
  EXPECT_EQ(1, outCanPaste());
  auto clipboardBytes = [] {
    std::string bytes;
    if (OpenClipboard(nullptr)) {
      if (HANDLE h = GetClipboardData(CF_TEXT)) {
        bytes.assign(static_cast<const char *>(GlobalLock(h)), GlobalSize(h));
        GlobalUnlock(h);
      }
      CloseClipboard();
    }
    return bytes;
  };
  std::string before = clipboardBytes();
  ASSERT_FALSE(before.empty());
  select(east_);
  qortest::SendCommand(draw_, OUT_CMD_PASTE_CHILD);
  EXPECT_EQ("A\n  B\n    C\nD\n", treeBelow(east_));
  EXPECT_EQ(OUT_EXPAND_COLLAPSED, east_->firstChild->expandState);
  EXPECT_EQ(before, clipboardBytes());

  // Only the root selected: Copy leaves the clipboard as it was.
  putClipboard(CF_TEXT, "kept", 5);
  select(doc_->root);
  EXPECT_EQ(0, outCopySelection(draw_));
  EXPECT_EQ("kept", clipboardText());
  EXPECT_FALSE(IsClipboardFormatAvailable(outClipFormat()));
}

TEST_F(OutlineClipboard, CopyPastTheBlockLimitShowsTheMemoryMessage) {
  grow();
  std::string formula(60000, 'f');
  for (int i = 0; i < 18; i++) outSetText(&add(east_, ("W" + std::to_string(i)).c_str())->formula, formula.c_str());
  putClipboard(CF_TEXT, "kept", 5);
  select(market_);
  qortest::DialogWatcher dialogs;
  dialogs.ThenPress(IDOK);
  EXPECT_EQ(1, outCopySelection(draw_));
  settle();
  ASSERT_EQ(1u, dialogs.Seen().size());
  EXPECT_EQ(outtest::resourceString(OUT_CLIP_NO_MEMORY_TEXT), dialogs.Seen()[0].text);
  EXPECT_EQ("kept", clipboardText());
}

// Run by the next test as a second process: pastes what is on the clipboard under the root of
// its own editor and writes the tree to the file the variable names.
TEST_F(OutlineClipboard, PeerPastesUnderItsRoot) {
  char output[MAX_PATH] = "";
  if (!GetEnvironmentVariableA(kPeerVariable, output, sizeof output)) GTEST_SKIP() << "run by the two-process test";
  outPaste(draw_, doc_->root, OUT_LINK_FIRST_CHILD);
  std::string tree = treeBelow(doc_->root);
  FILE *f = fopen(output, "wb");
  ASSERT_TRUE(f);
  fwrite(tree.data(), 1, tree.size(), f);
  fclose(f);
}

std::string runPeer() {
  char exe[MAX_PATH], dir[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  GetCurrentDirectoryA(sizeof dir, dir);
  std::string output = std::string(dir) + "\\clip-peer.txt";
  DeleteFileA(output.c_str());
  SetEnvironmentVariableA(kPeerVariable, output.c_str());
  qortest::UnshardChildren();
  std::string command = std::string("\"") + exe + "\" --gtest_filter=OutlineClipboard.PeerPastesUnderItsRoot";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(command.begin(), command.end());
  line.push_back(0);
  BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA(kPeerVariable, nullptr);
  if (!started) return "(not started)";
  // The peer's clipboard requests are answered by this thread's windows.
  while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 120000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
    qortest::PumpMessages(0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::string tree;
  if (FILE *f = fopen(output.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) tree.append(buf, n);
    fclose(f);
  }
  return tree;
}

TEST_F(OutlineClipboard, AnotherConsolePastesWhatThisOneCopiedInBothFormats) {
  char peer[8];
  if (GetEnvironmentVariableA(kPeerVariable, peer, sizeof peer)) GTEST_SKIP();
  grow();
  select(q1_);
  ASSERT_EQ(0, outCopySelection(draw_));
  // The outline format carries the aliases.
  EXPECT_EQ("Q1 =First\n  Jan =January\n  Feb\n", runPeer());

  const char text[] = "Europe\r\n\tFrance\r\n\tItaly\r\n";
  putClipboard(CF_TEXT, text, sizeof text);
  EXPECT_EQ("Europe\n  France\n  Italy\n", runPeer());
}

}  // namespace
