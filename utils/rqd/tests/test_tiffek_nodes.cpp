// Nodes held directly: kinds made by class name, copies and what they own, the
// spreadsheet's calls into a recording host (names cut and refused at 255 characters);
// and the confirmation-message manager over the library's own table and the registry.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_tree.h"

// The function-local static is built on the first call and then shared, so every caller in this
// program gets the same module object.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// A host that records the composer's calls and writes what it is told to.
class RecordingSource : public ISSGridSource {
 public:
  // One entry per call, in call order, with the argument added only where a test looks at it.
  // Tests compare the whole vector, so they clear it before the stretch they check.
  std::vector<std::string> calls;
  // Copied out byte for byte with no terminator added; a test that wants a terminated name puts
  // the '\0' into the string itself.
  std::string activeName;
  // What RequestSheetContext hands out; 0 makes the caller report that it got no context.
  long context = 0;
  // COM expects the out pointer to be null when the interface is refused.
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the host lives on the test's stack: no Release may ever delete
  // it, and its lifetime is simply the scope it is declared in.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateWorkbook() override { return Rec("CreateWorkbook"); }
  STDMETHODIMP CreateWorksheet(LPSTR book) override { return Rec("CreateWorksheet " + std::string(book)); }
  STDMETHODIMP RequestApplyQuery(ISSSheet*) override { return Rec("RequestApplyQuery"); }
  STDMETHODIMP RequestAvailableFlags(long) override { return Rec("RequestAvailableFlags"); }
  STDMETHODIMP RequestApplyQuery2(LPSTR, LONG_PTR) override { return Rec("RequestApplyQuery2"); }
  // Writes the whole name whatever the size, as a careless host might.
  STDMETHODIMP RequestActiveSheetName(LPSTR name, long size) override {
    memcpy(name, activeName.data(), activeName.size());
    return Rec("RequestActiveSheetName " + std::to_string(size));
  }
  STDMETHODIMP RequestSheetContext(LPSTR name, long force, long* out) override {
    *out = context;
    // The length is recorded instead of the name, which keeps the 255-character limit readable in
    // the expected list: "RequestSheetContext 255 1" is a 255-character name with force TRUE.
    return Rec("RequestSheetContext " + std::to_string(strlen(name)) + " " + std::to_string(force));
  }
  STDMETHODIMP RequestRetrieve(LPSTR, long) override { return Rec("RequestRetrieve"); }
  STDMETHODIMP RequestConnect(LPSTR name) override { return Rec("RequestConnect " + std::string(name)); }
  STDMETHODIMP RequestDisconnect(LPSTR name) override { return Rec("RequestDisconnect " + std::string(name)); }
  STDMETHODIMP RequestTutorialCommand(LPSTR, long) override { return Rec("RequestTutorialCommand"); }

 private:
  // Every recorded call succeeds, so a failure that a test sees was decided by the node and not by
  // the host.
  HRESULT Rec(const std::string& call) {
    calls.push_back(call);
    return S_OK;
  }
};

// The kind table is the reference: each class is created from the name in its row, and the new
// node must carry that row's menu, image and help context. A misspelt or unregistered class name
// shows as a null object.
TEST(RqdNodes, EveryKindIsMadeByItsClassName) {
  for (int k = 0; k < RQD_NODE_KINDS; ++k) {
    const RqdKindInfo& info = rqdKindInfo(static_cast<RqdNodeKind>(k));
    CObject* object = CRuntimeClass::CreateObject(info.className);
    ASSERT_NE(nullptr, object) << info.className;
    // static_cast checks nothing at run time, so this has to hold before the object is treated as
    // a node.
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CRQDNode))) << info.className;
    CRQDNode* node = static_cast<CRQDNode*>(object);
    EXPECT_EQ(k, node->Kind()) << info.className;
    EXPECT_EQ(info.menu, node->m_menu) << info.className;
    EXPECT_EQ(info.treeImage, node->m_treeImage) << info.className;
    EXPECT_EQ(info.helpContext, node->m_helpContext) << info.className;
    // The node was never inserted, so HasChildren has to answer without a tree to ask.
    EXPECT_FALSE(node->HasChildren()) << "no tree: " << info.className;
    delete node;
  }
}

TEST(RqdNodes, LocationsAndDimensionTypes) {
  // The help value is checked on the header node and the page on the item node. Locations 113 and
  // 118 expect the same image, with 0 for both help and page.
  const struct { long location; UINT image, help, page; } rows[] = {
      {114, 222, 80037, 141}, {117, 224, 80041, 147}, {113, 217, 0, 0}, {118, 217, 0, 0}};
  for (const auto& r : rows) {
    CRQDDimHeaderNode header(r.location);
    EXPECT_EQ(r.image, header.m_treeImage) << r.location;
    EXPECT_EQ(r.help, header.m_helpContext) << r.location;
    CRQDDimItemNode item("Year");
    item.SetLocation(r.location);
    EXPECT_EQ(r.page, item.m_helpPage) << r.location;
  }
  // Types 6 and 7 have images of their own, 284 and 285; type 3 stands for the remaining case and
  // gets 220.
  for (unsigned short type : {6, 7, 3}) {
    CRQDDimItemNode item("Market");
    item.SetDimensionType(type);
    EXPECT_EQ(type == 6 ? 284u : type == 7 ? 285u : 220u, item.m_treeImage) << type;
  }
}

TEST(RqdNodes, CopiesOwnTheirModelObjects) {
  CRQDRule* rule = new CRQDRule;
  CRQDRuleNode original;
  // The second argument passes ownership to the node, so the test must not delete the rule itself.
  original.SetRule(rule, true);
  original.m_name = "Rule";
  original.m_orderKey = 301;
  {
    // The copy lives in an inner scope so that its destructor has run before the original is
    // checked again. Had both shared one rule, the original would now hold a deleted pointer.
    CRQDRuleNode copy;
    copy.CopyFrom(&original);
    EXPECT_EQ("Rule", std::string(copy.m_name));
    EXPECT_EQ(301, copy.m_orderKey);
    ASSERT_NE(nullptr, copy.m_rule.Get());
    EXPECT_NE(rule, copy.m_rule.Get());
    EXPECT_TRUE(copy.m_rule.Owns());
  }
  // The copy went with its own rule; the original's is untouched and still owned.
  EXPECT_EQ(rule, original.m_rule.Get());
  EXPECT_TRUE(original.m_rule.Owns());

  // Each kind with a model object: the same.
  CRQDFilterNode filter;
  filter.SetFilter(new CRQDFilter, true);
  CRQDFilterNode filterCopy;
  filterCopy.CopyFrom(&filter);
  EXPECT_NE(filter.m_filter.Get(), filterCopy.m_filter.Get());
  CRQDSubsetNode subset;
  // Here the source does not own its subset, yet its copy must own the one it gets: ownership in
  // the copy does not depend on the flag of the source.
  subset.SetSubset(new CRQDSubset, false);
  CRQDSubsetNode subsetCopy;
  subsetCopy.CopyFrom(&subset);
  EXPECT_TRUE(subsetCopy.m_subset.Owns());
  // With ownership refused above, the test frees the subset itself, then clears the pointer so
  // that the node is not left with a deleted object.
  delete subset.m_subset.Get();
  subset.SetSubset(nullptr, false);

  // Fields of the kind come only from the same class; the base fields always.
  CRQDDimItemNode item("Measures");
  item.SetLocation(116);
  item.m_levelNames = {"Lev0"};
  item.m_aliasTable = "Default";
  CRQDDimItemNode itemCopy;
  itemCopy.CopyFrom(&item);
  EXPECT_EQ(116, itemCopy.m_location);
  EXPECT_EQ(item.m_levelNames, itemCopy.m_levelNames);
  EXPECT_EQ("Default", std::string(itemCopy.m_aliasTable));
  // A sort node copied from a dimension item: the name lies in the base and arrives, while the
  // sort node's own field stays empty because the classes differ.
  CRQDSortNode other;
  other.CopyFrom(&item);
  EXPECT_EQ("Measures", std::string(other.m_name));
  EXPECT_TRUE(other.m_sortDimension.IsEmpty());

  CRQDWorksheetNode sheet("[Book1]Sheet1");
  strcpy(sheet.m_displayName, "C:\\q\\plan.vkt");
  sheet.m_location.objectType = RQD_OBJECT_QUERY;
  sheet.m_locked = TRUE;
  CRQDWorksheetNode sheetCopy;
  sheetCopy.CopyFrom(&sheet);
  EXPECT_STREQ("C:\\q\\plan.vkt", sheetCopy.GetDisplayName());
  EXPECT_EQ(RQD_OBJECT_QUERY, sheetCopy.m_location.objectType);
  EXPECT_TRUE(sheetCopy.m_locked);
  EXPECT_NE(&sheet.m_sheet, &sheetCopy.m_sheet);
}

// The limit is 255 characters plus a terminator. It works differently in each direction: a name
// coming from the host is cut to fit, while a longer name going to the host is refused and the
// call is never made.
TEST(RqdNodes, SpreadsheetCallsCutAndRefuseOverlongNames) {
  CRQDSpreadSheetNode none("Spreadsheet");
  EXPECT_EQ("", none.RequestActiveSheetName());
  // Starts at 9 so that the 0 expected below proves the node cleared it, even without a source to
  // ask.
  unsigned long context = 9;
  EXPECT_FALSE(none.RequestSheetContext("Sheet1", TRUE, &context));
  EXPECT_EQ(0u, context);

  // Declared before the node, so it is destroyed after it and the node's source pointer stays
  // valid throughout.
  RecordingSource host;
  CRQDSpreadSheetNode node("Spreadsheet");
  node.m_source = &host;
  const struct { size_t written; size_t want; } names[] = {{5, 5}, {255, 255}, {256, 255}, {300, 255}};
  for (const auto& n : names) {
    // Names below 256 bytes carry their own terminator, so 255 fills the announced 256 exactly.
    // The 256 and 300 byte names arrive without one, and the node must end them at 255 itself.
    host.activeName = std::string(n.written, 's') + (n.written < 256 ? std::string(1, '\0') : std::string());
    EXPECT_EQ(n.want, node.RequestActiveSheetName().size()) << n.written;
  }
  // The size told to the host counts the terminator: 256 for at most 255 characters.
  EXPECT_EQ("RequestActiveSheetName 256", host.calls.back());

  host.calls.clear();
  host.context = 42;
  const std::string longest(255, 'n'), over(256, 'n');
  EXPECT_TRUE(node.RequestSheetContext(longest.c_str(), TRUE, &context));
  EXPECT_EQ(42u, context);
  // One character over the limit: the result is FALSE, the context drops from 42 to 0, and no
  // entry is recorded, as the list below shows.
  EXPECT_FALSE(node.RequestSheetContext(over.c_str(), FALSE, &context));
  EXPECT_EQ(0u, context);
  // This call gives no result to check; its refusal shows only in the missing RequestConnect
  // entry.
  node.RequestConnect(over.c_str());
  node.RequestDisconnect("Sheet1");
  node.CreateWorksheet("Book1");
  EXPECT_EQ((std::vector<std::string>{"RequestSheetContext 255 1", "RequestDisconnect Sheet1", "CreateWorksheet Book1"}),
            host.calls);

  // A worksheet hands what came back to its sheet object, also nothing.
  CRQDWorksheetNode sheet("Sheet1");
  EXPECT_TRUE(sheet.RefreshContext(&node, TRUE));
  EXPECT_EQ(42u, sheet.GetContext());
  // A host answering 0 must overwrite the 42 stored before, otherwise the sheet would go on using
  // a stale context.
  host.context = 0;
  EXPECT_FALSE(sheet.RefreshContext(&node, FALSE));
  EXPECT_EQ(0u, sheet.GetContext());
}

// The state of a command anywhere in the menu, submenus included; -1 when absent.
int MenuState(HMENU menu, UINT command) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // An entry that opens a submenu has no command ID of its own, so it is searched and never
    // compared.
    if (HMENU sub = GetSubMenu(menu, i)) {
      int state = MenuState(sub, command);
      // 0 means found and enabled, so the test is for >= 0; testing for non-zero would walk past
      // enabled commands.
      if (state >= 0) return state;
    } else if (GetMenuItemID(menu, i) == command) {
      // Masking drops checked and other state bits, leaving 0 for enabled and MF_GRAYED for
      // grayed.
      return static_cast<int>(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED);
    }
  }
  return -1;
}

// Subset nodes moved a level down and up in a real tree: the nodes keep their objects and
// travel with the items below them; a move that has nowhere to go does nothing.
TEST(RqdNodes, SubsetsDemotedAndPromotedWithTheirChildren) {
  InitCommonControls();
  // Frame and view are made with new and not deleted here: MFC frames and views delete themselves
  // when their windows are destroyed, which the last line of the test sets off.
  CFrameWnd* frame = new CFrameWnd;
  RECT rect = {0, 0, 300, 400};
  ASSERT_TRUE(frame->Create(nullptr, "nodes", WS_OVERLAPPEDWINDOW, rect));
  CRQDTreeView* tree = new CRQDTreeView;
  ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1));
  tree->OnFrameCreated();
  CRQDDimItemNode* item = new CRQDDimItemNode("Market");
  HTREEITEM market = tree->InsertNode(item, TVI_ROOT, TVI_LAST);
  // Inserting a node fills in its m_treeItem. A tree control cannot move an item, only insert it
  // anew under another handle, so the test reads m_treeItem afresh after each move. Only the
  // handle of market, which never moves, is kept.
  auto subset = [&](const char* name, HTREEITEM parent) {
    CRQDSubsetNode* node = new CRQDSubsetNode;
    node->SetName(name);
    node->SetSubset(new CRQDSubset, true);
    tree->InsertNode(node, parent, TVI_LAST);
    return node;
  };
  CRQDSubsetNode* a = subset("A", market);
  CRQDSubsetNode* b = subset("B", market);
  CRQDSubsetNode* b1 = subset("B1", b->m_treeItem);
  // Kept to show after the move that the node still holds this very object and not a clone.
  CRQDSubset* bSubset = b->m_subset.Get();
  CTreeCtrl& ctrl = tree->GetTreeCtrl();
  // Writes two levels below the parent as text: "(" opens an item's children and "+" marks a child
  // that has children of its own. "A(B+ ) " thus means B lies below A and has something below it,
  // here B1, which is not spelled out.
  auto shape = [&](HTREEITEM parent) {
    std::string text;
    for (HTREEITEM i = ctrl.GetChildItem(parent); i; i = ctrl.GetNextSiblingItem(i)) {
      text += std::string(ctrl.GetItemText(i)) + (ctrl.GetChildItem(i) ? "(" : "");
      for (HTREEITEM c = ctrl.GetChildItem(i); c; c = ctrl.GetNextSiblingItem(c))
        text += std::string(ctrl.GetItemText(c)) + (ctrl.GetChildItem(c) ? "+" : "") + " ";
      text += ctrl.GetChildItem(i) ? ") " : " ";
    }
    return text;
  };
  EXPECT_EQ("A B(B1 ) ", shape(market));

  EXPECT_FALSE(a->Demote());  // no previous sibling
  // Demoting puts the node below its previous sibling, here A, and takes B1 along.
  ASSERT_TRUE(b->Demote());
  EXPECT_EQ("A(B+ ) ", shape(market));
  // Both directions must agree after the move: the node knows its new item, and the item leads
  // back to the same node.
  EXPECT_EQ(b, tree->NodeOf(b->m_treeItem));
  EXPECT_EQ(b1, tree->NodeOf(b1->m_treeItem));
  EXPECT_EQ(b->m_treeItem, ctrl.GetParentItem(b1->m_treeItem));
  EXPECT_EQ(bSubset, b->m_subset.Get());
  EXPECT_EQ(b->m_treeItem, ctrl.GetSelectedItem());

  // Promoting undoes the step: B returns to the level of A, directly behind it, still with B1
  // below.
  ASSERT_TRUE(b->Promote());
  EXPECT_EQ("A B(B1 ) ", shape(market));
  EXPECT_EQ(b->m_treeItem, ctrl.GetParentItem(b1->m_treeItem));
  ASSERT_TRUE(b1->Promote());  // behind its former parent
  EXPECT_EQ("A B B1 ", shape(market));
  ::DestroyWindow(frame->m_hWnd);
}

TEST(RqdNodes, ContextMenusFromTheLibraryUpdatedByKind) {
  std::string dir(MAX_PATH, '\0');
  // The string first serves as a MAX_PATH buffer and is then shortened to the length returned. The
  // next line keeps the trailing backslash, so the library is looked for beside the test program.
  dir.resize(GetModuleFileNameA(nullptr, &dir[0], MAX_PATH));
  dir = dir.substr(0, dir.find_last_of("\\/") + 1);
  // Loaded as a data file, the library only supplies its resources; none of its code runs.
  HMODULE library = LoadLibraryExA((dir + "tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, library);
  // Without a tree a node has no children and no neighbours; the modes are off.
  const struct { const char* kind; UINT command; int want; } rows[] = {
      {"CRQDWorksheetNode", RQD_CMD_SAVE, MF_GRAYED},           // needs a query
      {"CRQDWorksheetNode", RQD_CMD_APPLY, MF_GRAYED},
      {"CRQDWorksheetNode", RQD_CMD_NEW_QUERY, 0},              // listed, in the New submenu
      {"CRQDWorksheetNode", RQD_CMD_NEW_WORKBOOK, 0},           // the common rule
      {"CRQDWorksheetNode", RQD_CMD_DISCONNECT, 0},
      {"CRQDDimensionsNode", RQD_CMD_SAVE, 0},                  // listed for the query's nodes
      {"CRQDSpreadSheetNode", RQD_CMD_NEW_WORKSHEET, MF_GRAYED},
      {"CRQDSpreadSheetNode", RQD_CMD_SELECT_ACTIVE, MF_GRAYED},  // no books
      {"CRQDRuleNode", RQD_CMD_RULE_UP, MF_GRAYED},
      {"CRQDRuleNode", RQD_CMD_RULE_DELETE, 0},
      {"CRQDSubsetNode", RQD_CMD_SUBSET_PROMOTE, MF_GRAYED},
      {"CRQDSortNode", RQD_CMD_SORT_DELETE_ALL, MF_GRAYED},
      {"CRQDFilterNode", RQD_CMD_FILTER_DELETE, 0},
      {"CRQDDimItemNode", RQD_CMD_MOVE_COLUMN, 0},              // in the Move To submenu
  };
  for (const auto& r : rows) {
    CRQDNode* node = static_cast<CRQDNode*>(CRuntimeClass::CreateObject(r.kind));
    ASSERT_NE(nullptr, node) << r.kind;
    HMENU menu = LoadMenuA(library, MAKEINTRESOURCEA(node->m_menu));
    ASSERT_NE(nullptr, menu) << r.kind;
    // The resource is a menu bar; the commands sit in its first popup, which is destroyed together
    // with the bar.
    HMENU popup = GetSubMenu(menu, 0);
    // Everything grayed first, so only what the node enables shows enabled.
    for (int i = 0; i < GetMenuItemCount(popup); ++i) EnableMenuItem(popup, i, MF_BYPOSITION | MF_GRAYED);
    node->UpdateMenu(popup);
    EXPECT_EQ(r.want, MenuState(popup, r.command)) << r.kind << " " << r.command;
    DestroyMenu(menu);
    delete node;
  }
  FreeLibrary(library);
}

// ---- confirmation messages over the library's own table

const char kKey[] = "Software\\QorTest\\ComposerMessages";

// RegDeleteKeyA does not delete a key that has subkeys, so the children go first. A path that does
// not exist is passed over silently, which lets SetUp call this with nothing to remove.
void DeleteTree(HKEY root, const char* path) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    char name[256];
    DWORD size = sizeof name;
    // The index stays 0 because each pass deletes the first subkey and the next one moves up;
    // counting upwards would skip keys.
    while (RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
      DeleteTree(key, name);
      // The call replaced size with the length of the name found, so the full buffer size is set
      // again.
      size = sizeof name;
    }
    RegCloseKey(key);
  }
  RegDeleteKeyA(root, path);
}

class RqdMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    dir = dir.substr(0, dir.find_last_of("\\/") + 1);
    library_ = LoadLibraryExA((dir + "tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, library_);
    // Removes what an interrupted run may have left, since stored flags would override the
    // defaults the tests expect.
    DeleteTree(HKEY_CURRENT_USER, kKey);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key_));
  }
  void TearDown() override {
    RegCloseKey(key_);
    DeleteTree(HKEY_CURRENT_USER, kKey);
    FreeLibrary(library_);
  }
  // Must run before a manager is constructed, because the constructor reads the flags. Type and
  // size are parameters so that a test can also store a value of the wrong type.
  void Store(UINT id, DWORD type, const void* data, DWORD size) {
    HKEY sub;
    std::string path = std::string("ConfirmationMessages\\") + std::to_string(id);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(key_, path.c_str(), &sub));
    RegSetValueExA(sub, "Enabled", 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(sub);
  }
  HMODULE library_ = nullptr;
  HKEY key_ = nullptr;
};

TEST_F(RqdMessages, TheTableItsDefaultsAndMissingParts) {
  CRQDMessageManager manager(library_, RQD_MESSAGES_RESOURCE, key_);
  ASSERT_EQ(8u, manager.m_messages.size());
  for (UINT id = 1; id <= 8; ++id) {
    CRQDMessage* m = manager.Find(id);
    ASSERT_NE(nullptr, m) << id;
    // Message 8 is the one that is off by default.
    EXPECT_EQ(id == 8 ? 0u : 1u, m->m_enabled) << id;
    EXPECT_FALSE(m->m_question.IsEmpty()) << id;
    EXPECT_FALSE(m->m_label.IsEmpty()) << id;
    EXPECT_EQ(1u, m->m_fifth) << id;
  }
  EXPECT_EQ(nullptr, manager.Find(9));
  // Switched off, or absent: the default answer without a box.
  EXPECT_EQ(IDNO, manager.Ask(8, IDNO, 0, MB_YESNO, -1));
  EXPECT_EQ(IDYES, manager.Ask(99, IDYES, 0, MB_YESNO, -1));

  // Each row spoils one argument: no module, an empty name, a null name, no key, and a name the
  // library does not have. Each must give an empty manager and not a failure.
  const struct { HMODULE module; const char* name; HKEY key; } empty[] = {
      {nullptr, RQD_MESSAGES_RESOURCE, key_}, {library_, "", key_}, {library_, nullptr, key_},
      {library_, RQD_MESSAGES_RESOURCE, nullptr}, {library_, "NO_SUCH_TABLE", key_}};
  for (const auto& e : empty) {
    CRQDMessageManager none(e.module, e.name, e.key);
    EXPECT_TRUE(none.m_messages.empty());
    // Message 4 is enabled in the real table and would put up a box; with no messages loaded the
    // default answer comes back at once.
    EXPECT_EQ(IDYES, none.Ask(4, IDYES, 0, MB_YESNO, -1));
  }
}

TEST_F(RqdMessages, FlagsKeptInTheRegistry) {
  DWORD off = 0, on = 1;
  Store(4, REG_DWORD, &off, sizeof off);
  Store(8, REG_DWORD, &on, sizeof on);
  // A text "0" with its terminator, 2 bytes. Read as a number it would switch message 3 off, so
  // the 1 expected below shows that the type is checked.
  Store(3, REG_SZ, "0", 2);
  {
    CRQDMessageManager manager(library_, RQD_MESSAGES_RESOURCE, key_);
    EXPECT_EQ(0u, manager.Find(4)->m_enabled);
    EXPECT_EQ(1u, manager.Find(8)->m_enabled);
    EXPECT_EQ(1u, manager.Find(3)->m_enabled) << "a text value is ignored";
    EXPECT_EQ(1u, manager.Find(1)->m_enabled) << "absent: the default";
    EXPECT_EQ(IDYES, manager.Ask(4, IDYES, 0, MB_YESNO, -1)) << "switched off asks nothing";
    // Changes the flag in memory only; SaveFlags is what writes it to the registry.
    manager.Find(1)->m_enabled = 0;
    manager.SaveFlags(manager.Key());
  }
  CRQDMessageManager again(library_, RQD_MESSAGES_RESOURCE, key_);
  for (UINT id = 1; id <= 8; ++id) {
    // Message 1 was switched off in memory and 4 in the registry. Message 8 stays at 1 although
    // its default is 0, so the saved value wins over the table.
    const UINT want = (id == 1 || id == 4) ? 0 : 1;
    EXPECT_EQ(want, again.Find(id)->m_enabled) << id;
    HKEY sub;
    std::string path = std::string("ConfirmationMessages\\") + std::to_string(id);
    // Saving writes a key for every message, including those like 2 that had none before.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key_, path.c_str(), 0, KEY_READ, &sub)) << id;
    // Starting values that match no expected result, so an output left unwritten fails. For
    // message 3 the type also shows that saving replaced the text value with a number.
    DWORD value = 7, type = 0, size = sizeof value;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(sub, "Enabled", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type) << id;
    EXPECT_EQ(want, value) << id;
    RegCloseKey(sub);
  }
}

TEST_F(RqdMessages, LoadingCreatesNoMessageKeys) {
  CRQDMessageManager manager(library_, RQD_MESSAGES_RESOURCE, key_);
  HKEY sub;
  // The key must not exist after construction alone, so reading a flag may not create it. As the
  // open is expected to fail, there is no handle to close.
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(key_, "ConfirmationMessages\\1", 0, KEY_READ, &sub));
}

}  // namespace
