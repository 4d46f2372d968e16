#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "adm_folder_cmds.h"
#include "adm_main.h"

namespace {

using Ids = std::set<UINT>;

AdmFolderState serverState() {
  AdmFolderState s = {};
  s.serverBrowser = true;
  s.typeBit = 2;
  s.appCount = 3;
  return s;
}

AdmFolderState clientState() {
  AdmFolderState s = {};
  s.serverBrowser = false;
  s.typeBit = 2;
  s.appCount = 3;
  return s;
}

AdmFolderState withDb(AdmFolderState s, unsigned short access, bool appLevel = false) {
  s.hasDb = true;
  s.dbAccess = access;
  s.dbAppLevel = appLevel;
  return s;
}

AdmFolderState withApp(AdmFolderState s, unsigned short access) {
  s.hasApp = true;
  s.appAccess = access;
  return s;
}

std::string describe(const AdmFolderCmdList& list) {
  std::string text;
  for (int i = 0; i < list.count; ++i)
    text += std::to_string(list.items[i].id) + (list.items[i].enabled ? "+ " : "- ");
  return text;
}

// Every listed id appears once, and exactly the expected ones are enabled.
void expectStates(const char* name, const AdmFolderCmdList& list, const Ids& all,
                  const Ids& enabled) {
  SCOPED_TRACE(name);
  Ids seen, on;
  for (int i = 0; i < list.count; ++i) {
    EXPECT_TRUE(seen.insert(list.items[i].id).second) << "twice: " << list.items[i].id;
    if (list.items[i].enabled) on.insert(list.items[i].id);
  }
  EXPECT_EQ(seen, all) << describe(list);
  EXPECT_EQ(on, enabled) << describe(list);
}

struct Row {
  const char* name;
  AdmFolderState state;
  int on;
  Ids enabled;
};

TEST(FolderCommands, ObjectGroup) {
  AdmFolderState outline = withDb(serverState(), 0x20);
  outline.typeBit = 1;
  AdmFolderState clientOutline = clientState();
  clientOutline.typeBit = 1;
  const Row rows[] = {
      {"client browser, nothing selected", clientState(), 1, {10, 11, 12}},
      {"client browser, outline type", clientOutline, 1, {}},
      {"server, no database", withApp(serverState(), 0xFFFF), 1, {}},
      {"server, database with 0x20", withDb(serverState(), 0x20), 1, {10, 11, 12, 13}},
      {"server, outline type keeps 13", outline, 1, {13}},
      {"server, database read only", withDb(serverState(), 0x1F), 1, {}},
      {"app level, application 0x200", withApp(withDb(serverState(), 0, true), 0x200), 1,
       {10, 11, 12, 13}},
      {"app level, application without 0x200", withApp(withDb(serverState(), 0, true), 0x1FF),
       1, {}},
      {"app level, no application", withDb(serverState(), 0, true), 1, {}},
      {"not app level, application 0x200", withApp(withDb(serverState(), 0), 0x200), 1, {}},
      {"off", withDb(serverState(), 0x20), 0, {}},
  };
  for (const Row& row : rows) {
    AdmFolderCmdList list;
    admFolderObjectCmdStates(row.state, row.on, &list);
    expectStates(row.name, list, {10, 11, 12, 13}, row.enabled);
    EXPECT_FALSE(list.hasPopupItem) << row.name;
  }
}

const Ids kDbAll = {203, 204, 205, 246, 230, 231, 232, 233, 219, 202, 217, 218, 206,
                    242, 243, 214, 207, 208, 209, 212, 213, 210, 211, 215, 216, 234};
const Ids kDbFull = {203, 204, 205, 231, 232, 233, 219, 202, 217, 218, 206, 242, 243,
                     214, 207, 208, 209, 212, 213, 210, 211, 215, 216, 234, 230};

Ids plus(Ids a, const Ids& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(FolderCommands, DatabaseGroup) {
  AdmFolderState supervisor = serverState();
  supervisor.connAccess = 0xFFFF;
  AdmFolderState clientSuper = clientState();
  clientSuper.connAccess = 0xFFFF;
  AdmFolderState almostSuper = withDb(serverState(), 0);
  almostSuper.connAccess = 0xFFFE;
  struct DbRow {
    Row row;
    bool popup;
  };
  const DbRow rows[] = {
      {{"client browser", clientState(), 1, {203, 204, 205, 230}}, false},
      {{"client browser, supervisor word is not used", clientSuper, 1,
        {203, 204, 205, 230}}, false},
      {{"client browser, off", clientState(), 0, {230}}, false},
      {{"server, supervisor, no database", supervisor, 1, plus(kDbFull, {246})}, true},
      {{"server, supervisor, off", supervisor, 0, {230}}, false},
      {{"server, 0xFFFE is not supervisor", almostSuper, 1, {230}}, false},
      {{"server, nothing selected", serverState(), 1, {230}}, false},
      {{"server, database 0x20", withDb(serverState(), 0x20), 1, kDbFull}, true},
      {{"server, database 0x4", withDb(serverState(), 0x4), 1,
        {230, 214, 207, 208, 209, 212, 213, 210, 206}}, true},
      {{"server, database 0x2", withDb(serverState(), 0x2), 1,
        {230, 207, 208, 209, 212, 213, 210, 206}}, true},
      {{"server, database 0x1", withDb(serverState(), 0x1), 1, {230, 212, 213, 206}}, false},
      {{"server, database 0x10", withDb(serverState(), 0x10), 1, {230}}, false},
      {{"server, database other bits", withDb(serverState(), 0xFFC8), 1, {230}}, false},
      {{"server, database 0x20, off", withDb(serverState(), 0x20), 0, {230}}, false},
  };
  for (const DbRow& r : rows) {
    AdmFolderCmdList list;
    admFolderDbCmdStates(r.row.state, r.row.on, &list);
    expectStates(r.row.name, list, kDbAll, r.row.enabled);
    EXPECT_TRUE(list.hasPopupItem) << r.row.name;
    EXPECT_EQ(list.popupPos, 3) << r.row.name;
    EXPECT_EQ(list.popupItemPos, 6) << r.row.name;
    EXPECT_EQ(list.popupItemEnabled, r.popup) << r.row.name;
  }
  AdmFolderState maximized = withDb(serverState(), 0x2);
  maximized.childMaximized = true;
  AdmFolderCmdList list;
  admFolderDbCmdStates(maximized, 1, &list);
  EXPECT_EQ(list.popupPos, 4);
  EXPECT_TRUE(list.popupItemEnabled);
}

const Ids kAppAll = {2, 223, 224, 225, 227, 222, 229, 241, 226, 228, 32772, 32773};

// The five kinds of user as the server grants them, on a database of an application: every
// command of the three groups enabled exactly when the server lets that user do it.
TEST(FolderCommands, FiveKindsOfUser) {
  struct Kind {
    const char* name;
    unsigned short conn, app, db;
    Ids enabled;
  };
  const Ids read = {230, 212, 213, 206};
  const Ids write = plus(read, {207, 208, 209, 210});
  const Ids calc = plus(write, {214});
  const Ids design = plus(calc, {10, 11, 12, 13, 231, 232, 233, 219, 202, 217, 218, 242, 243, 211, 215, 216, 234,
                                 203, 204, 205, 228});
  const Ids supervisor = plus(design, {246, 2, 223, 224, 225, 227, 222, 229, 241, 226, 32772, 32773});
  const Kind kinds[] = {
      {"read", 0, 0x0100, 0x0111, read},
      {"write", 0, 0x0100, 0x0113, write},
      {"calc", 0, 0x0100, 0x0117, calc},
      {"design", 0, 0x0100, 0x0137, design},
      {"supervisor", 0xFFFF, 0x0377, 0x0137, supervisor},
  };
  for (const Kind& k : kinds) {
    AdmFolderState s = withApp(withDb(serverState(), k.db), k.app);
    s.connAccess = k.conn;
    s.allDbAccess = k.db;
    Ids on;
    for (auto states : {admFolderObjectCmdStates, admFolderDbCmdStates, admFolderAppCmdStates}) {
      AdmFolderCmdList list;
      states(s, 1, &list);
      for (int i = 0; i < list.count; ++i)
        if (list.items[i].enabled) on.insert(list.items[i].id);
    }
    EXPECT_EQ(on, k.enabled) << k.name;
  }
}



TEST(FolderCommands, ApplicationGroup) {
  AdmFolderState managerConn = withApp(serverState(), 0x200);
  managerConn.connAccess = 0x400;
  AdmFolderState emptyBox = clientState();
  emptyBox.appCount = 0;
  AdmFolderState errorBox = clientState();
  errorBox.appCount = CB_ERR;
  AdmFolderState emptyServer = managerConn;
  emptyServer.appCount = 0;
  AdmFolderState dbFull = withApp(serverState(), 0);
  dbFull.allDbAccess = 0x21;
  AdmFolderState dbFullNoApp = serverState();
  dbFullNoApp.allDbAccess = 0x20;
  AdmFolderState connOnly = withApp(serverState(), 0x1FF);
  connOnly.connAccess = 0xFFFF;
  const Row rows[] = {
      {"client browser", clientState(), 1, {2, 223, 224, 225}},
      {"client browser, empty box", emptyBox, 1, {}},
      {"client browser, box error", errorBox, 1, {}},
      {"server, application 0x200, connection 0x400", managerConn, 1,
       {2, 223, 224, 225, 227, 222, 229, 241, 226, 228, 32772, 32773}},
      {"server, application 0x200 only", withApp(serverState(), 0x200), 1,
       {2, 227, 222, 229, 241, 226, 228, 32772, 32773}},
      {"server, empty box", emptyServer, 1, {227, 222, 229, 241, 226, 228, 32772, 32773}},
      {"server, application 0x100", withApp(serverState(), 0x100), 1, {}},
      {"server, all databases 0x20", dbFull, 1, {228}},
      {"server, all databases 0x20 but no application", dbFullNoApp, 1, {}},
      {"server, application without 0x200, supervisor connection", connOnly, 1, {}},
      {"server, no application", serverState(), 1, {}},
      {"server, everything, off", managerConn, 0, {}},
  };
  for (const Row& row : rows) {
    AdmFolderCmdList list;
    admFolderAppCmdStates(row.state, row.on, &list);
    expectStates(row.name, list, kAppAll, row.enabled);
    EXPECT_FALSE(list.hasPopupItem) << row.name;
  }
}

// --- The window wrappers on a real menu -------------------------------------------------

AdmFolderState g_fakeState;
bool g_fakeHasData;

bool readFakeState(HWND, AdmFolderState* out) {
  if (!g_fakeHasData) return false;
  *out = g_fakeState;
  return true;
}

bool grayed(HMENU menu, UINT item, UINT how) {
  return (GetMenuState(menu, item, how) & MF_GRAYED) != 0;
}

struct MenuFixture {
  HMENU menu;
  HMENU popups[5];
  MenuFixture() {
    menu = CreateMenu();
    for (int p = 0; p < 5; ++p) {
      popups[p] = CreatePopupMenu();
      for (int i = 0; i < 8; ++i)
        AppendMenuA(popups[p], MF_STRING | MF_GRAYED, 9000 + p * 10 + i, "x");
      AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popups[p]), "p");
    }
    const UINT ids[] = {2,   10,  11,  12,  13,  202, 203, 204, 205, 206, 207, 208,
                        209, 210, 211, 212, 213, 214, 217, 218, 219, 222, 223, 224,
                        225, 226, 227, 228, 229, 230, 231, 232, 233, 241, 242, 243, 246,
                        215, 216, 234, 32772, 32773};
    for (UINT id : ids) AppendMenuA(popups[0], MF_STRING | MF_GRAYED, id, "c");
  }
  ~MenuFixture() { DestroyMenu(menu); }
};

TEST(FolderCommands, WrappersSetTheFolderMenu) {
  MenuFixture m;
  HMENU savedMenu = g_hMenuFolder;
  AdmFolderStateFn savedFn = g_admFolderStateFn;
  g_hMenuFolder = m.menu;
  g_admFolderStateFn = readFakeState;

  g_fakeHasData = true;
  g_fakeState = withApp(withDb(serverState(), 0x2), 0x200);
  admSetFolderObjectCommands(nullptr, 1);
  admSetFolderDbCommands(nullptr, 1);
  admSetFolderAppCommands(nullptr, 1);
  EXPECT_TRUE(grayed(m.menu, 10, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.menu, 13, MF_BYCOMMAND));
  EXPECT_FALSE(grayed(m.menu, 207, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.menu, 214, MF_BYCOMMAND));
  EXPECT_FALSE(grayed(m.menu, 230, MF_BYCOMMAND));
  EXPECT_FALSE(grayed(m.menu, 227, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.menu, 223, MF_BYCOMMAND));
  EXPECT_FALSE(grayed(m.popups[3], 6, MF_BYPOSITION));
  EXPECT_TRUE(grayed(m.popups[4], 6, MF_BYPOSITION));
  EXPECT_TRUE(grayed(m.popups[3], 5, MF_BYPOSITION));

  // Maximized child: the popup moves one to the right.
  g_fakeState.childMaximized = true;
  admSetFolderDbCommands(nullptr, 1);
  EXPECT_FALSE(grayed(m.popups[4], 6, MF_BYPOSITION));

  // Graying everything.
  admSetFolderDbCommands(nullptr, 0);
  admSetFolderAppCommands(nullptr, 0);
  EXPECT_TRUE(grayed(m.menu, 207, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.menu, 227, MF_BYCOMMAND));
  EXPECT_TRUE(grayed(m.popups[4], 6, MF_BYPOSITION));
  EXPECT_FALSE(grayed(m.popups[3], 6, MF_BYPOSITION));

  // Without browser data nothing changes.
  g_fakeHasData = false;
  admSetFolderAppCommands(nullptr, 1);
  EXPECT_TRUE(grayed(m.menu, 227, MF_BYCOMMAND));
  g_fakeHasData = true;
  g_admFolderStateFn = nullptr;
  admSetFolderAppCommands(nullptr, 1);
  EXPECT_TRUE(grayed(m.menu, 227, MF_BYCOMMAND));

  g_hMenuFolder = savedMenu;
  g_admFolderStateFn = savedFn;
}

}  // namespace
