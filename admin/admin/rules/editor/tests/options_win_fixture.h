// The rules editor on the embedded server with an outline to associate, for the tests of the
// settings dialogs: the dialogs run on real templates of vespane.
#ifndef OPTIONS_WIN_FIXTURE_H
#define OPTIONS_WIN_FIXTURE_H

#include <cstdio>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_tabstrip.h"
#include "dat_optdlg.h"
#include "dat_window.h"
#include "objects_fixture.h"
#include "out_load_win.h"
#include "pics32.h"
#include "qormbrn.h"
#include "rules_fixture.h"
#include "ss32d25.h"
#include "vespane_ids.h"
#include "vespane_options_ids.h"

namespace optwin {

using namespace objtest;

// Runs settings dialogs modeless on a real editor window, against a server filled from the text
// below. pickOutline takes the place of the outline picker and fetches the outline named in
// g_outlineToPick, so that name must be set before an associate command is sent. SetUp saves the
// hooks it replaces; TearDown removes the dialogs, then the editor, and only then puts the hooks
// back. Helpers such as press and setText act as a user would and call settle before the test
// looks at the result.
inline const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Other
outline Retail Brews Brews
  dim Product standard sparse
  .Yuzu
  .2002
  dim Market standard sparse
  .East
end
outline Retail Other Other
  dim Year standard sparse
  .Jan
  dim Scenario standard sparse
end
)";

// One name serves as both database and outline, as in the fixture's Brews and Other. Empty means
// that nothing is picked.
inline std::string g_outlineToPick;
inline std::string g_pickedPath;
// Returns 1 when nothing is picked, 6 when the outline cannot be fetched, and 0 with path and
// preset filled. path names a local copy while preset names its place on the server. Every pick
// writes to the same file, so a later one replaces the earlier copy.
inline int pickOutline(void*, HWND, char* path, int* temporary, int* onServer, ObjectSelection* preset) {
  if (g_outlineToPick.empty()) return 1;
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  g_pickedPath = std::string(dir) + "rulesopt.otl";
  QORHCTX context = admGetServerContext("ALPHA");
  if (QorGetObject(context, QOR_OBJ_OUTLINE, "Retail", g_outlineToPick.c_str(), g_outlineToPick.c_str(),
                   g_pickedPath.c_str(), 0) != 0)
    return 6;
  strcpy(path, g_pickedPath.c_str());
  *temporary = 0;
  *onServer = 0;
  strcpy(preset->server, "ALPHA");
  strcpy(preset->application, "Retail");
  strcpy(preset->database, g_outlineToPick.c_str());
  strcpy(preset->object, g_outlineToPick.c_str());
  return 0;
}

class SettingsWin : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // The handle is not kept, so the library stays loaded for the rest of the process.
    LoadLibraryA(GRID_LIBRARY_NAME);
    auto picsInit = reinterpret_cast<BOOL (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("pics32.dll"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    // A missing export fails the test here instead of calling through a null pointer.
    ASSERT_TRUE(picsInit && picsInit());
    // The harness fakes the member-list library's start-up; these dialogs need its class.
    auto mlbInit = reinterpret_cast<int (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("QORMBRN.DLL"), "mlbInitialize")));
    ASSERT_TRUE(mlbInit && mlbInit());
    rulesLib_ = resourcePath("vespane.dll");
    // The platform record gets a bare pointer into rulesLib_, so the string must not change or go
    // away while the record is in use.
    admPlatform().rulesLib = rulesLib_.c_str();
    strings_ = LoadLibraryA(rulesLib_.c_str());
    // The whole table is copied, so a derived fixture may replace any entry after SetUp, as with
    // runDialog, and TearDown still restores it.
    saved_ = datWindowApi();
    savedPick_ = g_outSelectOutlineFile;
    g_outSelectOutlineFile = pickOutline;
    g_outlineToPick.clear();
  }

  void TearDown() override {
    // A test may have destroyed some of these already, hence the IsWindow check.
    for (HWND w : dialogs_)
      if (IsWindow(w)) DestroyWindow(w);
    if (editor_ && IsWindow(editor_)) {
      // Both change marks are cleared so that WM_CLOSE finds nothing unsaved.
      SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
      if (DatEditorView* v = datViewOf(editor_)) v->state->modified = 0;
      SendMessageA(editor_, WM_CLOSE, 0, 0);
    }
    settle();
    datWindowApi() = saved_;
    g_outSelectOutlineFile = savedPick_;
    if (!g_pickedPath.empty()) DeleteFileA(g_pickedPath.c_str());
    FreeLibrary(strings_);
    // Turns off an allocation failure that a test left armed when it ended early.
    datTestFailAllocation(0);
    ConsoleOnStore::TearDown();
  }

  // A new rules file in the editor, with outline Brews associated unless none.
  HWND openEditor(const char* outline = "Brews") {
    // Comes first because pickOutline asks for the context of ALPHA while the associate command
    // runs.
    logIn();
    auto* r = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_RULES;
    EXPECT_EQ(0, datOpenEditor(g_hwndMDIClient, r, &editor_));
    settle();
    if (outline && editor_) {
      g_outlineToPick = outline;
      qortest::SendCommand(editor_, DAT_CMD_ASSOCIATE);
      settle();
      // Unmarked, as a rules file saved with its association opens.
      SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
      state()->modified = 0;
    }
    return editor_;
  }

  // Valid only while the editor is open; the view is not checked for null.
  DatEditorState* state() { return datViewOf(editor_)->state; }

  // A dialog of vespane run modeless on the editor, shown so that its tab strip starts.
  HWND dialog(const char* name, DLGPROC proc, LPARAM param) {
    // param is often the address of a parameter block, which the test must keep alive as long as
    // the dialog.
    HWND dlg = CreateDialogParamA(strings_, name, editor_, proc, param);
    if (dlg) {
      dialogs_.push_back(dlg);
      showNow(dlg);
    }
    return dlg;
  }

  // Selects a tab the way a click does.
  static void page(HWND dlg, uint32_t key, uint32_t index) {
    // tswSelectTab is given a key and no window, so the dialog is made the active one first.
    SetActiveWindow(dlg);
    tswSelectTab(key, index, 0);
    settle();
  }

  static bool shown(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    // IsWindowVisible also requires visible parents, so this is false for every control of a
    // hidden dialog, and for an id the dialog lacks.
    return IsWindowVisible(c) && IsWindowEnabled(c);
  }
  static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
  static std::string text(HWND dlg, int id) { return qortest::GetText(GetDlgItem(dlg, id)); }
  static void setText(HWND dlg, int id, const char* value) {
    SetDlgItemTextA(dlg, id, value);  // the edit tells its owner EN_CHANGE
    settle();
  }
  static void press(HWND dlg, int id) {
    // Goes straight to the dialog and leaves the button's own state alone; use click for radio
    // buttons and check boxes.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
    settle();
  }
  static void click(HWND dlg, int id) {
    // BM_CLICK makes the button act itself, so an automatic radio button or check box changes its
    // mark before the dialog is notified.
    SendDlgItemMessageA(dlg, id, BM_CLICK, 0, 0);
    settle();
  }
  static void selectRow(HWND dlg, int id, LRESULT row) {
    SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
    settle();
  }

  // Chooses a member by name in a member list, expanding its dimension's row first.
  static bool chooseMember(HWND dlg, int id, const char* name) {
    HWND list = GetDlgItem(dlg, id);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, MLBN_EXPAND), 0);
    settle();
    // The count is read after the expansion, so the rows it added are searched too. Names must
    // match exactly, including case.
    for (LRESULT row = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); row < n; ++row) {
      auto* m = reinterpret_cast<OutlineMember*>(SendMessageA(list, MLB_GETMEMBER, static_cast<WPARAM>(row), 0));
      if (!m || strcmp(m->name, name) != 0) continue;
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, MLBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      settle();
      return true;
    }
    return false;
  }

  std::string vespane(int id) {
    // Starts empty, so an id without a string gives an empty result; longer strings are cut at 255
    // characters.
    char buffer[256] = "";
    LoadStringA(strings_, static_cast<UINT>(id), buffer, sizeof buffer);
    return buffer;
  }
  // The message boxes seen by a watcher.
  static std::vector<std::string> boxes(const qortest::DialogWatcher& watch) {
    std::vector<std::string> out;
    for (const auto& d : watch.Seen())
      if (d.messageBox) out.push_back(d.text);
    return out;
  }

  HMODULE strings_ = nullptr;
  std::string rulesLib_;
  DatWindowApi saved_{};
  OutSelectOutlineFileFn savedPick_ = nullptr;
  HWND editor_ = nullptr;
  std::vector<HWND> dialogs_;
};

}  // namespace optwin

#endif
