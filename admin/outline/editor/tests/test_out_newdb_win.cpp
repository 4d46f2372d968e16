// A database made from the console's menus on the embedded server has its outline: listed in
// the browser, opened as an outline holding only its root, saved with a new dimension, and
// carried by the database's copy and rename.
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "objects_fixture.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_store_editor.h"

namespace {

using namespace objtest;

const char kEmptyServer[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

class NewDatabaseOutline : public outtest::OutlineOnStore {
 protected:
  const char *fixture() const override { return kEmptyServer; }

  // Runs a menu command of the frame whose dialog gets the name (and the target application).
  static void nameDialog(int command, int field, const char *name, const char *targetApplication = nullptr) {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog &seen) {
      showNow(seen.hwnd);
      if (targetApplication) choose(seen.hwnd, IDC_COPY_TARGETAPP, targetApplication);
      SetDlgItemTextA(seen.hwnd, field, name);
      qortest::ClickButton(seen.hwnd, IDOK);
      settle();
      if (IsWindow(seen.hwnd) && IsWindowVisible(seen.hwnd)) qortest::ClickButton(seen.hwnd, IDCANCEL);
    });
    qortest::SendCommand(g_hwndFrame, command);
    settle();
  }

  // The names in the browser's object list (outlines are what it shows first).
  static Strings browserObjects(HWND browser) { return items(GetDlgItem(browser, ADM_FOLDER_OBJECTS), false); }

  // The dimensions of the server's outline object of the database ("" for the root alone),
  // "(none)" when it cannot be fetched; the file keeps no name for the root.
  std::string serverOutline(const char *application, const char *database) {
    std::string bytes = storeContent(QOR_OBJ_OUTLINE, application, database, database);
    if (bytes == "(none)") return bytes;
    const std::string path = root_ + "outline.tmp";
    if (FILE *f = fopen(path.c_str(), "wb")) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    OutlineDocument *doc = nullptr;
    OutlineMember *top = nullptr;
    uint32_t caseFlag = 0, tables = 0;
    int sts = outReadOutlineFile(&doc, path.c_str(), &top, &caseFlag, &tables, nullptr, 0);
    DeleteFileA(path.c_str());
    if (sts != 0 || !top) return "(unreadable " + std::to_string(sts) + ")";
    std::string text;
    for (OutlineMember *m = top->firstChild; m; m = m->nextSibling) text += (text.empty() ? "" : " ") + std::string(m->name);
    outFreeMemberTree(top, doc->aliasTables.count);
    outFreeOutlineDocument(doc);
    return text;
  }

  // The outline opened with the browser's Open button on the database's outline object.
  static HWND openOutline(HWND browser, const char *application, const char *database) {
    browse(browser, application, database);
    HWND objects = GetDlgItem(browser, ADM_FOLDER_OBJECTS);
    LRESULT at = SendMessageA(objects, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(database));
    if (at < 0) return nullptr;
    SendMessageA(objects, LB_SETCURSEL, at, 0);
    SendMessageA(browser, WM_COMMAND, ADM_FOLDER_OPEN, 0);
    settle();
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == OUT_MDI_CLASS) return w;
    return nullptr;
  }
};

TEST_F(NewDatabaseOutline, IsListedOpensWithItsRootTakesADimensionAndFollowsCopyAndRename) {
  HWND browser = logIn();
  ASSERT_TRUE(browser);
  activate(browser);
  nameDialog(1, IDC_APPNEW_NAME, "Sales");
  ASSERT_EQ(Strings{"Sales"}, storeApplications());
  browse(browser, "Sales", "");
  nameDialog(2, IDC_DBNEW_NAME, "Plan");
  ASSERT_EQ(Strings{"Plan"}, storeDatabases("Sales"));

  // The new database's outline object is named as the database, in the store and the browser.
  EXPECT_EQ(Strings{"Plan"}, storeObjects(QOR_OBJ_OUTLINE, "Sales", "Plan"));
  EXPECT_EQ("", serverOutline("Sales", "Plan")) << "the root alone";
  browse(browser, "Sales", "Plan");
  Strings listed = browserObjects(browser);
  ASSERT_EQ(1u, listed.size());
  EXPECT_EQ(0u, listed[0].rfind("Plan", 0)) << listed[0];

  // Opened from the browser it is an outline read from the server: the root and nothing else.
  HWND editor = openOutline(browser, "Sales", "Plan");
  ASSERT_TRUE(editor) << "the browser opened the outline";
  OutlineDocument *doc = outGetEditorDocument(editor);
  ASSERT_TRUE(doc && doc->root);
  EXPECT_EQ(1u, doc->changeTracking) << "read from the server's file, not made up as a new outline";
  EXPECT_EQ(nullptr, doc->root->firstChild);
  const std::string root = doc->root->name;
  EXPECT_TRUE(root.size() > 4 && root.compare(root.size() - 4, 4, "Plan") == 0) << "named after the database: " << root;
  EXPECT_EQ("admin", storeLockOwner(QOR_OBJ_OUTLINE, "Sales", "Plan", "Plan")) << "opened with its lock";

  // A dimension with a member, File > Save: the server's outline holds it.
  OutlineMember *measures = outNewMember(2);
  outSetText(&measures->name, "Measures");
  outAddFirstChild(doc->root, measures);
  outLogAddMember(doc, measures, doc->root, nullptr);
  OutlineMember *sales = outNewMember(3);
  outSetText(&sales->name, "Sales");
  outAddFirstChild(measures, sales);
  outLogAddMember(doc, sales, measures, nullptr);
  outSetModified(editor, OUT_MODIFIED_STRUCTURE);
  {
    SendMessageA(g_hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(editor), 0);
    qortest::DialogWatcher watcher;
    for (int i = 0; i < 4; ++i)
      watcher.Then([](const qortest::SeenDialog &seen) { qortest::ClickButton(seen.hwnd, seen.messageBox ? IDCANCEL : IDOK); });
    SendMessageA(g_hwndFrame, WM_COMMAND, 7, 0);
    settle();
  }
  EXPECT_EQ(0u, outGetModified(editor)) << "saved";
  EXPECT_EQ("Measures", serverOutline("Sales", "Plan"));
  SendMessageA(editor, WM_CLOSE, 0, 0);
  settle();
  EXPECT_EQ("-", storeLockOwner(QOR_OBJ_OUTLINE, "Sales", "Plan", "Plan")) << "closing let the lock go";

  // Database > Copy and Database > Rename from the menus: the outline goes along and takes
  // the new name.
  browse(browser, "Sales", "Plan");
  nameDialog(203, IDC_COPY_NEWDB, "Copy", "Sales");
  browse(browser, "Sales", "Plan");
  nameDialog(204, IDC_RENAME_NEWNAME, "Budget");
  EXPECT_EQ((Strings{"Budget", "Copy"}), storeDatabases("Sales"));
  struct Row {
    const char *database;
    std::string outline;
  } rows[] = {{"Copy", "Measures"}, {"Budget", "Measures"}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.database);
    EXPECT_EQ(Strings{r.database}, storeObjects(QOR_OBJ_OUTLINE, "Sales", r.database));
    EXPECT_EQ(r.outline, serverOutline("Sales", r.database));
  }
}

}  // namespace
