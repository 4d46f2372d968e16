// The outline text files from the editor window: "OUT_EXPORTALIAS" and "OUT_IMPORTALIAS" driven
// as the user drives them, the import's questions and messages, and the files the console's
// entry points write. With QOR_SHOT_DIR set the two dialogs are saved there for the screenshot
// scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adm_entry.h"
#include "adm_platform.h"
#include "gui_test.h"
#include "out_presave.h"
#include "out_testgen.h"
#include "out_textfile_win.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using outtest::EditorWindows;
using outtest::resourceString;
using outtest::wembrick;
using qortest::DialogWatcher;
using qortest::SeenDialog;

const char kLong[] = "\x92\xB7\x82\xA2\x96\xBC\x91\x4F";  // 長い名前
const char kShort[] = "\x97\xAA\x8F\xCC";                  // 略称

// Market: East, West, 東京 (double-byte); tables Default, 長い名前, 略称 with aliases.
struct Outline {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *add(OutlineMember *parent, const char *name) { return addTestMember(parent, name); }
  OutlineMember *east, *west, *tokyo;
  Outline() {
    doc->resourceLibrary = wembrick();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Outline");
    OutlineMember *market = add(doc->root, "Market");
    east = add(market, "East");
    west = add(market, "West");
    tokyo = add(market, "\x93\x8C\x8B\x9E");
    // Index 0 is the default table, which the dialog lists as "Default"; the names added here are
    // 1 and 2, and the count of 3 includes the default. outStrDup gives each name memory of its
    // own.
    doc->aliasTables.names[1] = outStrDup(kLong);
    doc->aliasTables.names[2] = outStrDup(kShort);
    doc->aliasTables.count = 3;
    outSetMemberAlias(east, 1, "East Coast");
    outSetMemberAlias(tokyo, 1, "\x93\x8C\x8B\x9E\x93\x73");
    // West has a combination alias instead of a plain one. Its text contains quotes and a comma,
    // and the export must write it as it stands.
    outAddCombinationAlias(west, 1, "West East", "West,\"East\"");
  }
  ~Outline() { freeGenerated(doc); }
};

// The hook is a plain function without a context argument, so the calls it reports are collected
// in a global. Each test starts with it empty.
std::vector<std::string> g_trace;
void recordTrace(const char *call) { g_trace.push_back(call); }

void saveShot(HWND dialog, const char *file) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  // Covers an unset variable, reported as 0, and a path too long for the buffer, reported as the
  // size needed.
  if (n == 0 || n >= sizeof dir) return;
  SetForegroundWindow(dialog);
  UpdateWindow(dialog);
  qortest::PumpMessages(300);
  EXPECT_TRUE(qortest::SaveWindowBitmap(dialog, (std::string(dir) + "\\" + file).c_str()));
}

void clickOk(HWND dlg) {
  // Sent, not posted: when this returns the dialog has handled OK and any message box it raised
  // has been answered. Tests can look at the dialog or the focus on the next line.
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
}

std::string writeScratch(const char *name, const std::string &text) {
  const std::string path = scratchPath(name);
  // Binary mode keeps the line ends and double-byte characters exactly as given. The path is
  // returned even if the file could not be opened.
  FILE *f = fopen(path.c_str(), "wb");
  if (f) {
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  return path;
}

std::string readBack(const std::string &path) {
  std::string text;
  outReadTextFile(path.c_str(), text);
  return text;
}

class TextFileWin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(wembrick(), nullptr) << "wembrick.DLL did not load";
    g_trace.clear();
    admSetTraceHook(recordTrace);
  }
  // Takes the hook off so that calls made by other tests are not recorded.
  void TearDown() override { admSetTraceHook(nullptr); }
};

TEST_F(TextFileWin, ExportDialogRefusesTheDefaultTableAndHandsTheChosenOneToTheConsole) {
  Outline o;
  EditorWindows windows(o.doc);
  DialogWatcher w;
  std::vector<std::string> listed;
  w.Then([&](const SeenDialog &d) {
    HWND list = GetDlgItem(d.hwnd, OUT_EXA_TABLES);
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
      char line[100] = "";
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      listed.push_back(line);
    }
    // Selected for the picture alone; the choices that count are entry 0 and then entry 2.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    saveShot(d.hwnd, "exportalias.bmp");
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    clickOk(d.hwnd);  // string 123; the dialog stays
    EXPECT_TRUE(IsWindow(d.hwnd));
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    // A double-click on a table does what OK does, here for entry 2.
    SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(OUT_EXA_TABLES, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  });
  w.ThenPress(IDOK);
  // The console's export finds no object record on this stand-in window and refuses.
  EXPECT_EQ(6, outExportAliasDialog(windows.draw));
  EXPECT_EQ((std::vector<std::string>{"Default", kLong, kShort}), listed);
  std::vector<SeenDialog> seen = w.Seen();
  // The dialog is the first window seen and the message about the default table the second.
  ASSERT_EQ(2u, seen.size());
  EXPECT_TRUE(seen[1].messageBox);
  EXPECT_EQ(resourceString(OUT_STR_DEFAULT_NOT_EXPORTED), seen[1].text);
  // A single call, ending in the index of the table that was double-clicked. The refused OK on the
  // default table did not get as far as the console.
  EXPECT_EQ(std::vector<std::string>{"admExportObjectText 1 2"}, g_trace);

  // Cancel, and OK without a choice, export nothing.
  for (int button : {IDCANCEL, IDOK}) {
    g_trace.clear();
    w.ThenPress(button);
    EXPECT_EQ(0, outExportAliasDialog(windows.draw));
    EXPECT_TRUE(g_trace.empty());
  }
}

TEST_F(TextFileWin, TheConsolesEntryPointsWriteBothTextsOverAnExistingFile) {
  Outline o;
  EditorWindows windows(o.doc);
  // The old content is 5000 bytes, so an export that overwrote without truncating would leave a
  // tail and the comparison would fail.
  const std::string path = writeScratch("export.txt", std::string(5000, 'x'));
  ASSERT_EQ(0, outExportAliasTable(windows.child, path.c_str(), 1));
  std::string expected;
  // The expected text is made in memory by the writer itself, so comparing proves just that the
  // file holds it whole. The form of a line is pinned separately by the search for West's
  // combination.
  outWriteAliasTableText(o.doc, 1, expected);
  EXPECT_EQ(expected, readBack(path));
  EXPECT_NE(std::string::npos, expected.find("West   \"West East\" West,\"East\"\r\n"));
  ASSERT_EQ(0, outExportOutlineText(windows.child, path.c_str()));
  // Still holds the alias text, which must not end up in front of the outline text.
  expected.clear();
  outWriteStructureText(o.doc, expected);
  EXPECT_EQ(expected, readBack(path));
  // The path runs through a regular file as if it were a directory, so it cannot be opened, and
  // the result is 10.
  EXPECT_EQ(10, outExportOutlineText(windows.child, (path + "\\no\\such").c_str()));
  EXPECT_EQ(0, outOpenObjectFileHook(windows.child, path.c_str()));
  remove(path.c_str());
}

TEST_F(TextFileWin, ImportWithoutHeaderShowsTheMessageAndChangesNothing) {
  Outline o;
  EditorWindows windows(o.doc);
  // The first line is an alias and not $ALT_NAME, which makes the import give up with 9 before any
  // alias is set.
  const std::string path = writeScratch("noheader.alt", "East  E\r\n$END\r\n");
  DialogWatcher w;
  w.ThenPress(IDOK);
  EXPECT_EQ(9, outImportAliasTable(windows.child, path.c_str()));
  ASSERT_EQ(1u, w.Seen().size());
  EXPECT_EQ(resourceString(OUT_STR_NOT_ALIAS_FILE), w.Seen()[0].text);
  EXPECT_EQ(0u, outGetModified(windows.child));
  EXPECT_EQ(10, outImportAliasTable(windows.child, (path + ".missing").c_str()));
  remove(path.c_str());
}

TEST_F(TextFileWin, ImportDialogAsksForANameAndChecksIt) {
  Outline o;
  EditorWindows windows(o.doc);
  // The name between the quotes is empty, so the import has to ask for one.
  const std::string path = writeScratch("noname.alt", "$ALT_NAME  ''\r\nEast  Osten\r\n$END\r\n");
  DialogWatcher w;
  w.Then([&](const SeenDialog &d) {
    HWND edit = GetDlgItem(d.hwnd, OUT_IMA_TABLE);
    SetWindowTextA(edit, "");
    clickOk(d.hwnd);  // string 112
    // After the message the focus is back in the field that has to be corrected.
    EXPECT_EQ(edit, GetFocus());
    // Lower case still meets the table "Default", so names are compared without regard to case.
    // The question quotes the name as it was typed.
    SetWindowTextA(edit, "default");
    clickOk(d.hwnd);  // string 115, answered No: the dialog stays
    EXPECT_TRUE(IsWindow(d.hwnd));
    SetWindowTextA(edit, "\x8D\x91\x96\xBC");  // 国名
    saveShot(d.hwnd, "importalias.bmp");
    clickOk(d.hwnd);
  });
  // Answers are used in the order the windows appear: the handler above takes the dialog, OK the
  // empty name and No the existing table.
  w.ThenPress(IDOK);
  w.ThenPress(IDNO);
  EXPECT_EQ(0, outImportAliasTable(windows.child, path.c_str()));
  std::vector<SeenDialog> seen = w.Seen();
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(resourceString(OUT_STR_TABLE_NAME_EMPTY), seen[1].text);
  std::string question = resourceString(OUT_STR_TABLE_EXISTS);
  question.replace(question.find("%s"), 2, "default");
  EXPECT_EQ(question, seen[2].text);
  EXPECT_EQ(resourceString(OUT_STR_TABLE_EXISTS_CAPTION), seen[2].caption);
  // The three tables stay and the new one is appended, so its index is 3.
  ASSERT_EQ(4u, o.doc->aliasTables.count);
  EXPECT_STREQ("\x8D\x91\x96\xBC", o.doc->aliasTables.names[3]);
  EXPECT_STREQ("Osten", o.east->aliases[3].alias);
  EXPECT_EQ(1u, outGetModified(windows.child) & 1);
  remove(path.c_str());
}

TEST_F(TextFileWin, ImportOverAnExistingTableAfterTheQuestionAndCountsEachMessage) {
  Outline o;
  EditorWindows windows(o.doc);
  const std::string path = writeScratch(
      "overwrite.alt", std::string("$ALT_NAME  '") + kLong + "'\r\n" +
                           "East   =Bad\r\n"      // 111
                           "West   East\r\n"      // 145: a member's name
                           "West   Wild West\r\n" // quoted on export, here a third field: a combination
                           "\"East\"   Eastern\r\n"
                           "$END\r\n");
  // The file names its table, so no dialog appears. The three windows are the question about the
  // existing table and one message for each of the two bad lines; the import carries on after
  // both.
  DialogWatcher w;
  w.ThenPress(IDYES);
  for (int i = 0; i < 2; i++) w.ThenPress(IDOK);
  EXPECT_EQ(0, outImportAliasTable(windows.child, path.c_str()));
  std::vector<SeenDialog> seen = w.Seen();
  ASSERT_EQ(3u, seen.size());
  std::string invalid = resourceString(OUT_STR_ALIAS_INVALID), inUse = resourceString(OUT_STR_ALIAS_IN_USE);
  // The text may or may not have a place for the name, so it is filled in only when there is one.
  if (inUse.find("%s") != std::string::npos) inUse.replace(inUse.find("%s"), 2, "East");
  EXPECT_EQ(invalid, seen[1].text);
  EXPECT_EQ(inUse, seen[2].text);
  // The old aliases of the table are gone, the new ones in.
  EXPECT_STREQ("Eastern", o.east->aliases[1].alias);
  // The file does not mention this member, so its alias could go only if the table was emptied
  // first and not merged with the file.
  EXPECT_EQ(nullptr, o.tokyo->aliases[1].alias);
  ASSERT_NE(nullptr, o.west->aliases[1].combinations);
  // "West   Wild West" is read as three fields: member West, alias Wild, combination West. The
  // earlier combination "West East" is gone, so the list has one entry.
  EXPECT_STREQ("Wild", o.west->aliases[1].combinations->alias);
  EXPECT_EQ(nullptr, o.west->aliases[1].combinations->next);
  EXPECT_EQ(3u, o.doc->aliasTables.count);
  remove(path.c_str());
}

}  // namespace
