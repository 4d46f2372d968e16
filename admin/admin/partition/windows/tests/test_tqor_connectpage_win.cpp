// The wizard's connection pages and the property dialogs in the console, on two servers of the
// embedded store, driven through their real windows: a new partition's first page, the kinds
// and their properties, servers typed and logged in to, the log-ins of both sides, and a new
// partition taken all the way to both servers.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "adm_limtext.h"
#include "adm_entry.h"
#include "adm_main.h"
#include "gui_test.h"
#include "tqor_browserview.h"
#include "tqor_connectpage.h"
#include "tqor_ids.h"
#include "tqor_regionmapeditor.h"
#include "tqor_two_servers.h"
#include "tqor_wizard.h"

using objtest::settle;
using tqortest::Boxes;
using tqortest::Cp932;

namespace {

std::vector<std::string> listed(const CStringArray& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(static_cast<const char*>(list[i]));
  return out;
}

std::vector<std::string> comboEntries(HWND box) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

class ConnectPages : public DocumentOnTwoServers {
 protected:
  void TearDown() override {
    if (wizard()) {
      Boxes boxes;
      qortest::DialogWatcher watcher;
      watcher.Then([](const qortest::SeenDialog& d) {
        CheckRadioButton(d.hwnd, IDC_TQOR_CLOSE_SERVER, IDC_TQOR_CLOSE_DISCARD, IDC_TQOR_CLOSE_DISCARD);
        qortest::ClickButton(d.hwnd, IDOK);
      });
      wizard()->OnClose();
      settle();
    }
    if (g_partitionManager) SendMessageA(g_partitionManager->m_hWnd, WM_CLOSE, 0, 0);
    settle();
    DocumentOnTwoServers::TearDown();
  }

  static TQorMCubeWizard* wizard() { return static_cast<TQorMCubeWizard*>(g_partitionWizard); }
  static HWND sheet() { return wizard() ? wizard()->m_hWnd : nullptr; }
  static TQorConnectPage* connectPage() { return static_cast<TQorConnectPage*>(wizard()->Page(0)); }
  static TQorConnInfoPage* infoPage() { return static_cast<TQorConnInfoPage*>(wizard()->Page(1)); }
  static HWND page0() { return connectPage()->m_hWnd; }
  static HWND item(HWND page, int id) { return GetDlgItem(page, id); }
  static std::string text(HWND page, int id) { return qortest::GetText(item(page, id)); }

  // New in the Partition Manager on ALPHA:Retail:Brews.
  TQorMCubeWizard* newPartition() {
    HWND browser = findBrowser("ALPHA");
    EXPECT_NE(nullptr, browser);
    activate(browser);
    browse(browser, "Retail", "Brews");
    admShowPartitionManager();
    settle();
    EXPECT_NE(nullptr, g_partitionManager);
    if (!g_partitionManager) return nullptr;
    SendMessageA(g_partitionManager->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_TQOR_NEW, 0), 0);
    settle();
    return wizard();
  }

  static void press(int id) {
    qortest::ClickButton(sheet(), id);
    settle();
  }
  static void click(HWND page, int id) {
    qortest::ClickButton(page, id);
    settle();
  }
  // A choice in a combo box as the user makes it: the selection, then its notification.
  static void choose(HWND page, int id, const char* entry) {
    HWND box = item(page, id);
    const LRESULT index = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    ASSERT_NE(CB_ERR, index) << entry;
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    settle();
  }
  // A server in the box as a stored value would stand there, whole even past the field, for the page to refuse.
  static void typeServer(HWND page, int id, const char* server) {
    HWND box = item(page, id);
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    admSetStoredText(box, server);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(box));
    settle();
  }
  // Every label of a dialog shows its whole text on one line at the dialog's size.
  static void expectWholeLabels(HWND dialog) {
    int labels = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char kind[16] = "", text[256] = "";
      GetClassNameA(child, kind, sizeof kind);
      GetWindowTextA(child, text, sizeof text);
      if (lstrcmpiA(kind, "Static") != 0 || !text[0]) continue;
      ++labels;
      RECT client = {}, needed = {};
      GetClientRect(child, &client);
      HDC dc = GetDC(child);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(child, WM_GETFONT, 0, 0)));
      DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_SINGLELINE);
      SelectObject(dc, old);
      ReleaseDC(child, dc);
      EXPECT_LE(needed.right, client.right) << text;
    }
    EXPECT_GE(labels, 5);
  }

  // The log-in dialog of the client library, answered with a log-in and the names it returns.
  static void answerLogin(qortest::DialogWatcher& watcher, const char* server, const char* user,
                          const char* password, const char* application, const char* database) {
    const std::string s = server, u = user, p = password, a = application, d = database;
    watcher.Then([s, u, p, a, d](const qortest::SeenDialog& seen) {
      expectWholeLabels(seen.hwnd);
      SetDlgItemTextA(seen.hwnd, 101, s.c_str());
      SetDlgItemTextA(seen.hwnd, 102, u.c_str());
      SetDlgItemTextA(seen.hwnd, 103, p.c_str());
      SetDlgItemTextA(seen.hwnd, 105, a.c_str());
      SetDlgItemTextA(seen.hwnd, 106, d.c_str());
      qortest::ClickButton(seen.hwnd, IDOK);
    });
    // The wizard and the Partition Manager become active again after it: left alone.
    for (int i = 0; i < 3; ++i) watcher.Then([](const qortest::SeenDialog&) {});
  }
};

// What a side shows: server box text, application and database entries, selections.
struct SideShown {
  std::string server, application, database;
  std::vector<std::string> applications, databases;
};

SideShown shownSide(HWND page, bool source) {
  SideShown s;
  const int ids[2][3] = {{IDC_TQOR_CONN_TARGET_SERVER, IDC_TQOR_CONN_TARGET_APPLICATION, IDC_TQOR_CONN_TARGET_DATABASE},
                         {IDC_TQOR_CONN_SOURCE_SERVER, IDC_TQOR_CONN_SOURCE_APPLICATION, IDC_TQOR_CONN_SOURCE_DATABASE}};
  const int* id = ids[source ? 1 : 0];
  s.server = qortest::GetText(GetDlgItem(page, id[0]));
  s.application = qortest::GetText(GetDlgItem(page, id[1]));
  s.database = qortest::GetText(GetDlgItem(page, id[2]));
  s.applications = comboEntries(GetDlgItem(page, id[1]));
  s.databases = comboEntries(GetDlgItem(page, id[2]));
  return s;
}

using Names = std::vector<std::string>;

TEST_F(ConnectPages, DbChoiceListsAndIndicesFollowTheServerApplicationAndDatabase) {
  struct Row {
    const char* what;
    const char* start;  // server first set, with Retail and Brews; null for a fresh choice
    const char* server;
    const char* application;
    const char* database;
    const char* wantServer;
    Names applications, databases;
    int application_;
    const char* chosen;  // the chosen database, empty for none
  } rows[] = {
      {"empty server on a fresh choice", nullptr, "", "Retail", "Brews", "", {}, {}, -1, ""},
      {"empty server keeps the current one", "ALPHA", "", "x", "y", "ALPHA", {"Retail"}, {"Brews", "Interim"}, 0, "Brews"},
      {"a connected server", nullptr, "ALPHA", "Retail", "Interim", "ALPHA", {"Retail"}, {"Brews", "Interim"}, 0, "Interim"},
      {"the same server in other case", "ALPHA", "alpha", "Retail", "Interim", "ALPHA", {"Retail"}, {"Brews", "Interim"}, 0, "Interim"},
      {"an unknown application", nullptr, "ALPHA", "Nowhere", "Brews", "ALPHA", {"Retail"}, {}, -1, ""},
      {"an application in other case", nullptr, "ALPHA", "retail", "Brews", "ALPHA", {"Retail"}, {}, -1, ""},
      {"an unknown database", nullptr, "BETA", "Sales", "Gone", "BETA", {"Sales"}, {"Fresh", "Other", "Target"}, 0, ""},
      {"a server not connected", nullptr, "FAR", "Away", "Home", "FAR", {}, {}, -1, ""},
      {"from a connected to a disconnected server", "ALPHA", "FAR", "Away", "Home", "FAR", {}, {}, -1, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TQorDbChoice choice;
    if (r.start) choice.SetServer(r.start, "Retail", "Brews");
    choice.SetServer(r.server, r.application, r.database);
    EXPECT_EQ(r.wantServer, std::string(choice.server));
    EXPECT_EQ(r.applications, listed(choice.applications));
    Names databases = listed(choice.databases);
    std::sort(databases.begin(), databases.end());
    EXPECT_EQ(r.databases, databases);
    EXPECT_EQ(r.application_, choice.application);
    EXPECT_EQ(r.chosen, std::string(choice.ChosenDatabase()));
    EXPECT_EQ(*r.chosen == '\0', choice.database == -1);
  }
}

std::string kanjis(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Cp932("漢");
  return text;
}

// The console's refusal of a text that does not fit its field.
std::string notFitting() { return Cp932("入力した文字列が長すぎるか､正しくない文字を含んでいます｡"); }
// The module's refusal of a server that is not connected.
std::string mustConnect(const std::string& server) {
  return Cp932("警告! この操作を続行するには､ｻｰﾊﾞ ") + server + Cp932(" に接続する必要があります｡");
}

// Message boxes are answered with OK; a window that only becomes active again is left alone.
void answerBoxes(qortest::DialogWatcher& watcher, int count) {
  for (int i = 0; i < count; ++i)
    watcher.Then([](const qortest::SeenDialog& d) {
      if (d.messageBox) qortest::ClickButton(d.hwnd, IDOK);
    });
}

std::vector<std::string> boxTexts(const qortest::DialogWatcher& watcher) {
  std::vector<std::string> texts;
  for (const qortest::SeenDialog& d : watcher.Seen())
    if (d.messageBox) texts.push_back(d.text);
  return texts;
}

// Each name and log-in reaches the page or the session whole at its limit in double-byte
// characters, and one byte more is refused with the console's message while the wizard keeps
// the page. (A lone lead byte cannot be set through Wine's edit, which turns it into another
// character; the byte rule itself is tested natively with adm_text.)
TEST_F(ConnectPages, NamesAndLogInsAreTakenWholeOrRefusedWithThePageKept) {
  ASSERT_NE(nullptr, newPartition());
  HWND p = page0();
  TQorRegionMapEditor* session = wizard()->Editor();
  TQorConnectPage* page = connectPage();

  // Link properties: a user one byte over is refused and the dialog stays open; a user and a
  // password at their limits in kanji are taken whole.
  click(p, IDC_TQOR_CONN_LINKED);
  {
    qortest::DialogWatcher watcher;
    HWND shown = nullptr;
    bool openUnderMessage = false;
    watcher.Then([&](const qortest::SeenDialog& d) {
      shown = d.hwnd;
      admSetStoredDlgText(d.hwnd, IDC_TQOR_LINKP_USER, (kanjis(15) + "u").c_str());
      qortest::ClickButton(d.hwnd, IDOK);
    });
    watcher.Then([&](const qortest::SeenDialog& d) {
      openUnderMessage = IsWindow(shown) != FALSE;
      qortest::ClickButton(d.hwnd, IDOK);
      qortest::ClickButton(shown, IDCANCEL);
    });
    click(p, IDC_TQOR_CONN_PROPERTIES);
    ASSERT_GE(watcher.Seen().size(), 2u);
    EXPECT_EQ(notFitting(), watcher.Seen()[1].text);
    EXPECT_TRUE(openUnderMessage);
    EXPECT_TRUE(page->info.defaultSourceUser.IsEmpty());
  }
  {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& d) {
      SetDlgItemTextA(d.hwnd, IDC_TQOR_LINKP_USER, kanjis(15).c_str());
      // The longest password a log-in takes: 99 bytes.
      SetDlgItemTextA(d.hwnd, IDC_TQOR_LINKP_PASSWORD, (kanjis(49) + "p").c_str());
      qortest::ClickButton(d.hwnd, IDOK);
    });
    click(p, IDC_TQOR_CONN_PROPERTIES);
    EXPECT_EQ(kanjis(15), std::string(page->info.defaultSourceUser));
    EXPECT_EQ(kanjis(49) + "p", std::string(page->info.defaultSourcePassword));
  }
  click(p, IDC_TQOR_CONN_REPLICATED);

  // A paste that would take a server box past 30 bytes is refused whole by the box.
  HWND serverEdit = FindWindowExA(item(p, IDC_TQOR_CONN_TARGET_SERVER), nullptr, "Edit", nullptr);
  ASSERT_NE(nullptr, serverEdit);
  SetWindowTextA(serverEdit, "");
  qortest::EnterText(serverEdit, kanjis(16), qortest::TextRoad::ReplaceSel);
  EXPECT_EQ("", qortest::GetText(serverEdit));
  typeServer(p, IDC_TQOR_CONN_TARGET_SERVER, "BETA");

  // The log-ins: the page is left by Back only with all four whole.
  press(ID_TQOR_WIZ_NEXT);
  HWND info = infoPage()->m_hWnd;
  struct Login {
    int id;
    std::string text;
    bool refused;
  } logins[] = {
      {IDC_TQOR_CINFO_SOURCE_USER, kanjis(15), false},
      {IDC_TQOR_CINFO_SOURCE_USER, kanjis(15) + "u", true},
      {IDC_TQOR_CINFO_SOURCE_USER, "u" + kanjis(15), true},
      // A password is a log-in's: 99 bytes, well formed.
      {IDC_TQOR_CINFO_TARGET_PASSWORD, kanjis(49) + "p", false},
      {IDC_TQOR_CINFO_TARGET_PASSWORD, kanjis(50), true},
      {IDC_TQOR_CINFO_TARGET_PASSWORD, "pw\x81", true},
  };
  for (const Login& l : logins) {
    SCOPED_TRACE(std::to_string(l.id) + " " + std::to_string(l.text.size()));
    CString userBefore, passwordBefore;
    const int isSource = l.id == IDC_TQOR_CINFO_SOURCE_USER ? 1 : 0;
    session->GetSideLogin(userBefore, passwordBefore, isSource);
    admSetStoredDlgText(info, l.id, l.text.c_str());
    qortest::DialogWatcher watcher;
    answerBoxes(watcher, 4);
    press(ID_TQOR_WIZ_BACK);
    CString user, password;
    session->GetSideLogin(user, password, isSource);
    const std::string stored = static_cast<const char*>(l.id == IDC_TQOR_CINFO_SOURCE_USER ? user : password);
    if (l.refused) {
      EXPECT_EQ(std::vector<std::string>{notFitting()}, boxTexts(watcher));
      EXPECT_EQ(1, wizard()->GetActivePageIndex());
      EXPECT_EQ(std::string(userBefore), std::string(user));
      EXPECT_EQ(std::string(passwordBefore), std::string(password));
      SetDlgItemTextA(info, l.id, "");
    } else {
      EXPECT_TRUE(boxTexts(watcher).empty());
      EXPECT_EQ(0, wizard()->GetActivePageIndex());
      EXPECT_EQ(l.text, stored);
      press(ID_TQOR_WIZ_NEXT);
    }
  }
  press(ID_TQOR_WIZ_BACK);
  ASSERT_EQ(0, wizard()->GetActivePageIndex());

  // A server box: 30 bytes of kanji are kept whole (and, not being connected, named whole in
  // the refusal); one byte more is refused as not fitting. Either keeps the wizard on the
  // page, by Next and by a tab alike.
  struct Server {
    std::string text;
    std::string refusal;
  } servers[] = {{kanjis(15), mustConnect(kanjis(15))},
                 {kanjis(15) + "s", notFitting()},
                 {"s" + kanjis(15), notFitting()}};
  for (const Server& r : servers) {
    SCOPED_TRACE(r.text.size());
    typeServer(p, IDC_TQOR_CONN_TARGET_SERVER, r.text.c_str());
    EXPECT_EQ(r.text, std::string(page->target.server));
    qortest::DialogWatcher watcher;
    answerBoxes(watcher, 8);
    press(ID_TQOR_WIZ_NEXT);
    SendMessageA(sheet(), PSM_SETCURSEL, 1, 0);
    settle();
    EXPECT_EQ((std::vector<std::string>{r.refusal, r.refusal}), boxTexts(watcher));
    EXPECT_EQ(0, wizard()->GetActivePageIndex());
    EXPECT_EQ(r.text, qortest::GetText(item(p, IDC_TQOR_CONN_TARGET_SERVER)));
  }
  // Back on a connected server the wizard can close as before.
  typeServer(p, IDC_TQOR_CONN_TARGET_SERVER, "BETA");
}

TEST_F(ConnectPages, NewPartitionShowsTheCurrentDatabaseOnBothSidesReplicated) {
  ASSERT_NE(nullptr, newPartition());
  HWND p = page0();
  ASSERT_TRUE(IsWindow(p));
  for (bool source : {true, false}) {
    SCOPED_TRACE(source ? "source" : "target");
    const SideShown s = shownSide(p, source);
    EXPECT_EQ("ALPHA", s.server);
    EXPECT_EQ("Retail", s.application);
    EXPECT_EQ("Brews", s.database);
    EXPECT_EQ(Names{"Retail"}, s.applications);
    EXPECT_EQ((Names{"Brews", "Interim"}), s.databases);
    EXPECT_EQ((Names{"ALPHA", "BETA"}), comboEntries(item(p, source ? IDC_TQOR_CONN_SOURCE_SERVER : IDC_TQOR_CONN_TARGET_SERVER)));
  }
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(p, IDC_TQOR_CONN_REPLICATED));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(p, IDC_TQOR_CONN_LINKED));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(p, IDC_TQOR_CONN_OUTLINE_WITH_DATA));
  EXPECT_TRUE(IsWindowEnabled(item(p, IDC_TQOR_CONN_PROPERTIES)));
  // The Japanese captions fit their buttons.
  EXPECT_EQ(Cp932("ｱｳﾄﾗｲﾝの変更はﾃﾞｰﾀの変更と同じ方向に移動(&U)"), text(p, IDC_TQOR_CONN_OUTLINE_WITH_DATA));
}

TEST_F(ConnectPages, KindsAndTheirPropertyDialogsChangeTheRecordOnlyOnOk) {
  ASSERT_NE(nullptr, newPartition());
  HWND p = page0();
  TQorConnectPage* page = connectPage();

  click(p, IDC_TQOR_CONN_TRANSPARENT);
  EXPECT_EQ(1u, page->info.kind);
  EXPECT_FALSE(IsWindowEnabled(item(p, IDC_TQOR_CONN_PROPERTIES)));

  // Linked: Settings opens the link properties; a 31st character is refused; Cancel keeps
  // the record, OK takes both texts.
  click(p, IDC_TQOR_CONN_LINKED);
  EXPECT_EQ(3u, page->info.kind);
  EXPECT_TRUE(IsWindowEnabled(item(p, IDC_TQOR_CONN_PROPERTIES)));
  const std::string thirty(30, 'u');
  {
    qortest::DialogWatcher watcher;
    std::string typed, caption;
    watcher.Then([&](const qortest::SeenDialog& d) {
      caption = d.caption;
      HWND user = GetDlgItem(d.hwnd, IDC_TQOR_LINKP_USER);
      for (int i = 0; i < 31; ++i) SendMessageA(user, WM_CHAR, 'u', 0);
      typed = qortest::GetText(user);
      SetDlgItemTextA(d.hwnd, IDC_TQOR_LINKP_PASSWORD, "Link-Pw");
      qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    click(p, IDC_TQOR_CONN_PROPERTIES);
    EXPECT_EQ(Cp932("ﾘﾝｸ ﾌﾟﾛﾊﾟﾃｨ"), caption);
    EXPECT_EQ(thirty, typed);
    EXPECT_TRUE(page->info.defaultSourceUser.IsEmpty());
    EXPECT_TRUE(page->info.defaultSourcePassword.IsEmpty());
  }
  {
    qortest::DialogWatcher watcher;
    bool passwordStyle = false;
    watcher.Then([&](const qortest::SeenDialog& d) {
      passwordStyle = (GetWindowLongA(GetDlgItem(d.hwnd, IDC_TQOR_LINKP_PASSWORD), GWL_STYLE) & ES_PASSWORD) != 0;
      SetDlgItemTextA(d.hwnd, IDC_TQOR_LINKP_USER, thirty.c_str());
      SetDlgItemTextA(d.hwnd, IDC_TQOR_LINKP_PASSWORD, "Link-Pw");
      qortest::ClickButton(d.hwnd, IDOK);
    });
    click(p, IDC_TQOR_CONN_PROPERTIES);
    EXPECT_TRUE(passwordStyle);
    EXPECT_EQ(thirty, std::string(page->info.defaultSourceUser));
    EXPECT_EQ("Link-Pw", std::string(page->info.defaultSourcePassword));
  }

  // Replicated: the replication properties; OK sets, Cancel keeps.
  click(p, IDC_TQOR_CONN_REPLICATED);
  EXPECT_EQ(2u, page->info.kind);
  for (int round = 0; round < 2; ++round) {
    qortest::DialogWatcher watcher;
    std::string caption;
    watcher.Then([&](const qortest::SeenDialog& d) {
      caption = d.caption;
      const bool checked = IsDlgButtonChecked(d.hwnd, IDC_TQOR_REPLP_UPDATABLE) == BST_CHECKED;
      CheckDlgButton(d.hwnd, IDC_TQOR_REPLP_UPDATABLE, checked ? BST_UNCHECKED : BST_CHECKED);
      qortest::ClickButton(d.hwnd, round == 0 ? IDOK : IDCANCEL);
    });
    click(p, IDC_TQOR_CONN_PROPERTIES);
    EXPECT_EQ(Cp932("複製ﾌﾟﾛﾊﾟﾃｨ"), caption);
    EXPECT_EQ(1u, page->info.targetUpdatable) << round;
  }
  // Leaving the page hands the record to the session.
  press(ID_TQOR_WIZ_NEXT);
  TQorTypeInfo stored;
  ASSERT_EQ(1, wizard()->Editor()->GetTypeInfo(stored));
  EXPECT_EQ(2u, stored.kind);
  EXPECT_EQ(1u, stored.targetUpdatable);
}

TEST_F(ConnectPages, TypedServersAndChosenDatabasesReachTheSessionOnlyWhenChanged) {
  ASSERT_NE(nullptr, newPartition());
  HWND p = page0();
  TQorRegionMapEditor* session = wizard()->Editor();

  // Leaving unchanged keeps the validation state.
  press(ID_TQOR_WIZ_NEXT);
  session->validationState = 1;
  press(ID_TQOR_WIZ_BACK);
  press(ID_TQOR_WIZ_NEXT);
  EXPECT_EQ(1u, session->validationState);
  press(ID_TQOR_WIZ_BACK);

  // A typed server that is not connected empties that side's lists only.
  typeServer(p, IDC_TQOR_CONN_TARGET_SERVER, "FAR");
  SideShown target = shownSide(p, false);
  EXPECT_EQ("FAR", target.server);
  EXPECT_TRUE(target.applications.empty());
  EXPECT_TRUE(target.databases.empty());
  EXPECT_EQ("Brews", shownSide(p, true).database);

  // Back to a connected server, another database: the session changes and its validation
  // state is reset.
  typeServer(p, IDC_TQOR_CONN_TARGET_SERVER, "BETA");
  target = shownSide(p, false);
  EXPECT_EQ(Names{"Sales"}, target.applications);
  choose(p, IDC_TQOR_CONN_TARGET_DATABASE, "Target");
  EXPECT_EQ("Target", shownSide(p, false).database);
  press(ID_TQOR_WIZ_NEXT);
  EXPECT_EQ(0u, session->validationState);
  CString server, application, database;
  session->GetSideNames(server, application, database, 0);
  EXPECT_EQ(kTarget, std::string(server + ":" + application + ":" + database));
  EXPECT_EQ(kTarget + std::string(""), text(infoPage()->m_hWnd, IDC_TQOR_CINFO_TARGET_PATH));
  EXPECT_EQ(kBrews, text(infoPage()->m_hWnd, IDC_TQOR_CINFO_SOURCE_PATH));
}

// A server typed over a chosen entry is the one the wizard goes on with, whether typed key by
// key or set without the box's own clearing of its selection: a connected one reaches the
// session; one not connected is what the side's log-in asks for, and leaving the page is
// refused until it is connected (the session would keep the database before); one that does
// not fit is refused. Each refusal comes with a message and keeps the page.
TEST_F(ConnectPages, ATypedServerWinsOverTheEntryChosenBefore) {
  ASSERT_NE(nullptr, newPartition());
  HWND p = page0();
  TQorRegionMapEditor* session = wizard()->Editor();
  HWND box = item(p, IDC_TQOR_CONN_TARGET_SERVER);
  HWND edit = FindWindowExA(box, nullptr, "Edit", nullptr);
  ASSERT_NE(nullptr, edit);
  struct Row {
    std::string server;
    bool keyByKey;
    std::string refusal;  // empty: the wizard goes on with it
  } rows[] = {
      {"nosuchsrv", true, mustConnect("nosuchsrv")},
      {Cp932("遠いｻｰﾊﾞ"), true, mustConnect(Cp932("遠いｻｰﾊﾞ"))},
      {"nosuchsrv", false, mustConnect("nosuchsrv")},
      {Cp932("遠いｻｰﾊﾞ"), false, mustConnect(Cp932("遠いｻｰﾊﾞ"))},
      {kanjis(15) + "s", false, notFitting()},
      {"ALPHA", false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.server + (r.keyByKey ? " typed" : " set"));
    choose(p, IDC_TQOR_CONN_TARGET_SERVER, "BETA");
    ASSERT_NE(CB_ERR, SendMessageA(box, CB_GETCURSEL, 0, 0));
    if (r.keyByKey) {
      SendMessageA(edit, EM_SETSEL, 0, -1);
      qortest::EnterText(edit, r.server, qortest::TextRoad::Typed);
    } else {
      admSetStoredText(box, r.server.c_str());
      SendMessageA(p, WM_COMMAND, MAKEWPARAM(IDC_TQOR_CONN_TARGET_SERVER, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(box));
    }
    settle();
    EXPECT_EQ(r.server, qortest::GetText(box));
    EXPECT_EQ(r.server, std::string(connectPage()->target.server)) << "not the entry chosen before";
    qortest::DialogWatcher watcher;
    answerBoxes(watcher, 8);
    press(ID_TQOR_WIZ_NEXT);
    if (r.refusal.empty()) {
      EXPECT_TRUE(boxTexts(watcher).empty());
      EXPECT_EQ(1, wizard()->GetActivePageIndex());
      CString server, application, database;
      session->GetSideNames(server, application, database, 0);
      EXPECT_EQ(r.server, std::string(server));
      press(ID_TQOR_WIZ_BACK);
      continue;
    }
    EXPECT_EQ(std::vector<std::string>{r.refusal}, boxTexts(watcher));
    EXPECT_EQ(0, wizard()->GetActivePageIndex());
    EXPECT_EQ(r.server, qortest::GetText(box));
    if (r.refusal == notFitting()) continue;
    // The side's log-in asks for the typed server.
    std::string asked;
    qortest::DialogWatcher login;
    login.Then([&](const qortest::SeenDialog& d) {
      asked = qortest::GetText(GetDlgItem(d.hwnd, 101));
      qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    for (int i = 0; i < 3; ++i) login.Then([](const qortest::SeenDialog&) {});
    click(p, IDC_TQOR_CONN_TARGET_LOGIN);
    EXPECT_EQ(r.server, asked);
  }
  // Back on a connected server the wizard can close as before.
  typeServer(p, IDC_TQOR_CONN_TARGET_SERVER, "BETA");
}

TEST_F(ConnectPages, LogInsCompareUsersWithoutCaseAndPasswordsExactly) {
  ASSERT_NE(nullptr, newPartition());
  TQorRegionMapEditor* session = wizard()->Editor();
  press(ID_TQOR_WIZ_NEXT);
  HWND p = infoPage()->m_hWnd;
  ASSERT_TRUE(IsWindow(p));
  EXPECT_EQ(kBrews, text(p, IDC_TQOR_CINFO_SOURCE_PATH));
  EXPECT_EQ(kBrews, text(p, IDC_TQOR_CINFO_TARGET_PATH));
  for (int id : {IDC_TQOR_CINFO_SOURCE_PASSWORD, IDC_TQOR_CINFO_TARGET_PASSWORD})
    EXPECT_TRUE(GetWindowLongA(item(p, id), GWL_STYLE) & ES_PASSWORD) << id;
  // 30 characters for a user, for a password what a log-in takes (99).
  struct Limit {
    int id;
    int chars;
  } limits[] = {{IDC_TQOR_CINFO_SOURCE_USER, 30}, {IDC_TQOR_CINFO_TARGET_USER, 30},
                {IDC_TQOR_CINFO_SOURCE_PASSWORD, QOR_PASSWORD_MAX}, {IDC_TQOR_CINFO_TARGET_PASSWORD, QOR_PASSWORD_MAX}};
  for (const Limit& l : limits) {
    HWND edit = item(p, l.id);
    SetWindowTextA(edit, "");
    for (int i = 0; i <= l.chars; ++i) SendMessageA(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(l.chars, GetWindowTextLengthA(edit)) << l.id;
  }
  SetDlgItemTextA(p, IDC_TQOR_CINFO_SOURCE_USER, "admin");
  SetDlgItemTextA(p, IDC_TQOR_CINFO_SOURCE_PASSWORD, "Secret");
  SetDlgItemTextA(p, IDC_TQOR_CINFO_TARGET_USER, "admin");
  SetDlgItemTextA(p, IDC_TQOR_CINFO_TARGET_PASSWORD, "beta-pw");
  press(ID_TQOR_WIZ_BACK);

  struct Row {
    const char* user;
    const char* password;
    const char* wantUser;
    const char* wantPassword;
    bool changed;
  } rows[] = {
      {"ADMIN", "Secret", "admin", "Secret", false},  // the user's letter case alone
      {"admin", "secret", "admin", "secret", true},   // the password's letter case
      {"keeper", "secret", "keeper", "secret", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.user + std::string(" ") + r.password);
    press(ID_TQOR_WIZ_NEXT);
    session->validationState = 1;
    SetDlgItemTextA(p, IDC_TQOR_CINFO_SOURCE_USER, r.user);
    SetDlgItemTextA(p, IDC_TQOR_CINFO_SOURCE_PASSWORD, r.password);
    press(ID_TQOR_WIZ_BACK);
    CString u, pw;
    ASSERT_EQ(1, session->GetSideLogin(u, pw, 1));
    EXPECT_EQ(r.wantUser, std::string(u));
    EXPECT_EQ(r.wantPassword, std::string(pw));
    EXPECT_EQ(r.changed ? 0u : 1u, session->validationState);
    ASSERT_EQ(1, session->GetSideLogin(u, pw, 0));
    EXPECT_EQ("beta-pw", std::string(pw));
  }
}

TEST_F(ConnectPages, LogInOnAConnectedServerAsksBeforeReplacingTheConsolesConnection) {
  ASSERT_NE(nullptr, newPartition());
  HWND p = page0();
  const QORHCTX before = g_qorEnv.GetServerContext("ALPHA");
  ASSERT_NE(0u, static_cast<unsigned>(before != 0));
  {
    Boxes boxes;
    boxes.answers.push_back(IDNO);
    qortest::DialogWatcher watcher;
    answerLogin(watcher, "ALPHA", "admin", "sup3r-secret", "Retail", "Interim");
    click(p, IDC_TQOR_CONN_SOURCE_LOGIN);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(before, g_qorEnv.GetServerContext("ALPHA"));
    EXPECT_EQ("Brews", shownSide(p, true).database);  // No changes nothing
  }
  {
    Boxes boxes;
    boxes.answers.push_back(IDYES);
    qortest::DialogWatcher watcher;
    answerLogin(watcher, "ALPHA", "admin", "sup3r-secret", "Retail", "Interim");
    click(p, IDC_TQOR_CONN_SOURCE_LOGIN);
    settle();
    EXPECT_EQ(1u, boxes.shown.size());
    EXPECT_EQ("Interim", shownSide(p, true).database);
  }
}

// The files below a folder, at any depth, that hold the text.
void FilesHolding(const std::string& folder, const std::string& text, std::vector<std::string>* out) {
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = f.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      FilesHolding(path, text, out);
      continue;
    }
    std::string bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
      fclose(file);
    }
    if (bytes.find(text) != std::string::npos) out->push_back(path);
  } while (FindNextFileA(h, &f));
  FindClose(h);
}

TEST_F(ConnectPages, NewPartitionGoesAllTheWayToBothServers) {
  ASSERT_NE(nullptr, newPartition());
  HWND p = page0();
  // The target: the server not yet connected, through the log-in dialog.
  typeServer(p, IDC_TQOR_CONN_TARGET_SERVER, "FAR");
  {
    Boxes boxes;
    qortest::DialogWatcher watcher;
    answerLogin(watcher, "FAR", "admin", "far-pw", "Away", "Home");
    click(p, IDC_TQOR_CONN_TARGET_LOGIN);
    EXPECT_TRUE(boxes.shown.empty());
  }
  const SideShown target = shownSide(p, false);
  EXPECT_EQ("FAR", target.server);
  EXPECT_EQ("Away", target.application);
  EXPECT_EQ("Home", target.database);
  {
    qortest::DialogWatcher watcher;
    watcher.Then([](const qortest::SeenDialog& d) {
      SetDlgItemTextA(d.hwnd, IDC_TQOR_TEXT_EDIT, "from the plan");
      qortest::ClickButton(d.hwnd, IDOK);
    });
    click(p, IDC_TQOR_CONN_TARGET_NOTE);
  }
  CheckDlgButton(p, IDC_TQOR_CONN_OUTLINE_WITH_DATA, BST_UNCHECKED);
  press(ID_TQOR_WIZ_NEXT);
  HWND info = infoPage()->m_hWnd;
  EXPECT_EQ("FAR:Away:Home", text(info, IDC_TQOR_CINFO_TARGET_PATH));
  SetDlgItemTextA(info, IDC_TQOR_CINFO_SOURCE_USER, "admin");
  SetDlgItemTextA(info, IDC_TQOR_CINFO_SOURCE_PASSWORD, "sup3r-secret");
  SetDlgItemTextA(info, IDC_TQOR_CINFO_TARGET_USER, "admin");
  SetDlgItemTextA(info, IDC_TQOR_CINFO_TARGET_PASSWORD, "far-pw");
  press(ID_TQOR_WIZ_NEXT);
  // An area and a mapping through the session, as the areas and mappings pages make them.
  TQorRegionMapEditor* session = wizard()->Editor();
  ASSERT_EQ(1, session->SetAreaSpec(0, "Qtr1", 1));
  ASSERT_EQ(1, session->SetAreaSpec(0, "Qtr1", 0));
  ASSERT_EQ(1, session->SetMemberMapEntry(0, "East", 1));
  ASSERT_EQ(1, session->SetMemberMapEntry(0, "West", 0));
  {
    Boxes boxes;
    qortest::DialogWatcher watcher;
    watcher.Then([](const qortest::SeenDialog& d) {
      CheckRadioButton(d.hwnd, IDC_TQOR_CLOSE_SERVER, IDC_TQOR_CLOSE_DISCARD, IDC_TQOR_CLOSE_SERVER);
      qortest::ClickButton(d.hwnd, IDOK);
    });
    press(ID_TQOR_WIZ_CLOSE);
    settle();
  }
  ASSERT_EQ(nullptr, g_partitionWizard);
  // Both databases hold it, and every value reads back.
  std::vector<std::string> withFar;
  for (const std::string& a : active(kBrews))
    if (a.find("FAR:") != std::string::npos) withFar.push_back(a);
  EXPECT_EQ((std::vector<std::string>{"1 1 FAR:Away:Home"}), withFar);
  std::unique_ptr<TQorMCubeBrowser> doc(new TQorMCubeBrowser("ALPHA", "Retail", "Brews"));
  ASSERT_EQ(1, doc->SetCurrentDatabase(doc->GetCurrent(), 1));
  bool found = false;
  for (int i = 0; doc->GetTargetAt(i); ++i) {
    if (path(TQorCube::From(doc->GetTargetAt(i)->GetRegionCube(0))) != "FAR:Away:Home") continue;
    found = true;
    TQorRegionMapEditor read(doc->DetachTargetAt(i), doc->GetCurrent(), 0, 0, 0);
    ASSERT_EQ(1u, read.status);
    TQorTypeInfo type;
    read.GetTypeInfo(type);
    EXPECT_EQ(2u, type.kind);
    EXPECT_EQ(2u, type.outlineDirection);
    CString note, user, password, area, source, targetName;
    read.GetSideNote(note, 0);
    EXPECT_EQ("from the plan", std::string(note));
    read.GetSideLogin(user, password, 0);
    EXPECT_EQ("admin", std::string(user));
    EXPECT_EQ("far-pw", std::string(password));
    read.GetSideLogin(user, password, 1);
    EXPECT_EQ("sup3r-secret", std::string(password));
    read.GetAreaSpec(0, area, 1);
    EXPECT_EQ("Qtr1", std::string(area));
    int s = 0, t = 0;
    ASSERT_EQ(1, read.GetMemberMapEntry(0, source, targetName, &s, &t));
    EXPECT_EQ("East", std::string(source));
    EXPECT_EQ("West", std::string(targetName));
    read.Discard();
    break;
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(active("FAR:Away:Home").empty());
  // The log-in's password reads back, but no file of either server holds it in the clear
  // (the note beside it does).
  for (const char* text : {"from the plan", "sup3r-secret"}) {
    std::vector<std::string> holding;
    FilesHolding(root_.substr(0, root_.size() - 1), text, &holding);
    EXPECT_EQ(text[0] == 'f', !holding.empty()) << text;
  }
}

}  // namespace
