// Admin-language sessions of the console over the real qoryarl and LIBYARL on a seeded store:
// servers at 6.5 and 6.4 give the same tables through both back ends, the pool, statements
// without output, failures' messages, cells beyond the output, the libraries' starts, own and
// attached log-ins, the bounds on faulty libraries, the password's wipe and the grid.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "adm_main.h"
#include "adm_yarl.h"
#include "qor_messages.h"
#include "gui_test.h"
#include "libyarl.h"
#include "qorapin.h"
#include "qorapin_yarl.h"
#include "qoryarl.h"
#include "ss32d25.h"
#include "test_qorapin_support.h"

namespace {

// The same content on a server of each generation.
const char kServers[] = R"(
server NEW
version 6.5.0
user admin 0xFFFF admin-pw
user ann 0 ann-pw
user carl 0 carl-pw
app Retail
db Retail Brews
appaccess ann Retail 0x0377
function - @GLOBAL @GLOBAL(x)
function Retail @LOCAL @LOCAL(y)
session carl FARHOST Retail Brews
server OLD
version 6.4.0
user admin 0xFFFF admin-pw
user ann 0 ann-pw
user carl 0 carl-pw
app Retail
db Retail Brews
appaccess ann Retail 0x0377
function - @GLOBAL @GLOBAL(x)
function Retail @LOCAL @LOCAL(y)
session carl FARHOST Retail Brews
)";

// How often each library was started, through recording entries of the call table.
int g_newStarts = 0, g_oldStarts = 0;
int QORAPI RecordYarLInit(YARLINIT* init) {
  ++g_newStarts;
  return YarLInit(init);
}
int QORAPI RecordYarlStart() {
  ++g_oldStarts;
  return YarlStart();
}

// A table of texts: one line a row, cells separated by "|".
std::vector<std::string> Table(TYarLSession* s) {
  std::vector<std::string> rows;
  CString text;
  std::string header;
  for (DWORD c = 0; s->GetColumnName(c, text); ++c) header += std::string(text) + "|";
  rows.push_back(header);
  for (DWORD r = 0; r < s->GetRowCount(); ++r) {
    std::string line;
    for (DWORD c = 0; c < s->GetColumnCount(); ++c) {
      EXPECT_TRUE(s->GetCellText(c, r, text));
      line += std::string(text) + "|";
    }
    rows.push_back(line);
  }
  return rows;
}

// The qoryarl form of a LIBYARL number: two decimals in place of six.
std::string TwoDecimals(std::string line) {
  for (size_t at; (at = line.find("0000|")) != std::string::npos;) line.erase(at, 4);
  return line;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

class YarlSessions : public ::testing::Test {
 protected:
  qortest::Store store{kServers};
  qortest::Library lib;
  QORHCTX newCtx = 0, oldCtx = 0;

  void SetUp() override {
    g_hApiInstance = lib.inst;
    g_hLocalContext = lib.local;
    yarlCalls().YarLInit = RecordYarLInit;
    yarlCalls().YarlStart = RecordYarlStart;
    g_newStarts = g_oldStarts = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "NEW", "admin", "admin-pw", nullptr, &newCtx));
    ASSERT_EQ(0, QorLogin(lib.inst, "OLD", "admin", "admin-pw", nullptr, &oldCtx));
  }
  void TearDown() override {
    TYarLSession::StopLibraries();
    YarLXTestEndless(0);
    YarlXTestEndless(0);
    QorLogout(newCtx);
    QorLogout(oldCtx);
  }
  // "user session kind" of every session the server lists.
  std::vector<std::string> Sessions(QORHCTX ctx) {
    std::vector<std::string> rows;
    QORXYARLOUTPUT* out = nullptr;
    EXPECT_EQ(0, QorXYarlExec(ctx, "display session all", &out));
    for (uint32_t r = 0; out && r < out->rowCount; ++r) {
      const QORXYARLCELL* row = out->cells + r * out->columnCount;
      rows.push_back(std::string(row[0].text) + " " + std::to_string((long)row[1].number) + " " + row[10].text);
    }
    if (out) QorXYarlFree(out);
    return rows;
  }
};

TEST_F(YarlSessions, BothGenerationsGiveTheSameTables) {
  TYarLSession* fresh = TYarLSession::Create(newCtx, "NEW", "admin", "");
  TYarLSession* old = TYarLSession::Create(oldCtx, "OLD", "admin", "");
  ASSERT_NE(nullptr, fresh);
  ASSERT_NE(nullptr, old);
  EXPECT_NE(nullptr, dynamic_cast<TYarLNewSession*>(fresh));
  EXPECT_NE(nullptr, dynamic_cast<TYarlOldSession*>(old));
  ASSERT_TRUE(fresh->Connect());
  ASSERT_TRUE(old->Connect());
  // One long text (300 bytes), to be taken whole by both.
  const std::string longText(300, 'x');
  const std::string create = "create or replace function 'Retail'.'@LONG' as 'a.b' comment '" + longText + "'";
  ASSERT_TRUE(fresh->Execute(create.c_str()));
  ASSERT_TRUE(old->Execute(create.c_str()));

  struct Case {
    const char* statement;
    size_t rows;
  } cases[] = {
      {"display function", 3},
      {"display function on application 'Retail'", 3},
      {"display macro", 0},
      {"DISPLAY FUNCTION ON APPLICATION 'retail'", 3},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(fresh->Query(c.statement)) << c.statement;
    ASSERT_TRUE(old->Query(c.statement)) << c.statement;
    std::vector<std::string> a = Table(fresh), b = Table(old);
    EXPECT_EQ(c.rows + 1, a.size()) << c.statement;
    for (std::string& line : b) line = TwoDecimals(line);
    EXPECT_EQ(a, b) << c.statement;
  }
  ASSERT_TRUE(fresh->Query("display function"));
  CString text;
  ASSERT_TRUE(fresh->GetCellText(7, 0, text));
  EXPECT_STREQ("2.00", text);  // seeded: loaded
  ASSERT_TRUE(old->Query("display function"));
  ASSERT_TRUE(old->GetCellText(7, 0, text));
  EXPECT_STREQ("2.000000", text);
  bool found = false;
  for (DWORD r = 0; r < old->GetRowCount(); ++r) {
    old->GetCellText(5, r, text);
    found = found || std::string(text) == longText;
  }
  EXPECT_TRUE(found) << "the long comment came through whole";

  // The session lists agree apart from the seconds.
  ASSERT_TRUE(fresh->Query(IDS_YARL_DISPLAY_SESSION));
  ASSERT_TRUE(old->Query(IDS_YARL_DISPLAY_SESSION));
  ASSERT_EQ(11u, fresh->GetColumnCount());
  ASSERT_EQ(fresh->GetRowCount(), old->GetRowCount());
  for (DWORD r = 0; r < fresh->GetRowCount(); ++r)
    for (DWORD c : {0u, 1u, 3u, 4u, 9u, 10u}) {
      CString x, y;
      fresh->GetCellText(c, r, x);
      old->GetCellText(c, r, y);
      EXPECT_EQ(std::string(x) + "|", TwoDecimals(std::string(y) + "|")) << r << "," << c;
    }
  delete fresh;
  delete old;
}

TEST_F(YarlSessions, TableOfBehaviours) {
  qortest::DialogWatcher watcher;
  for (WORD code : {650, 640}) {
    SCOPED_TRACE(code);
    const char* server = code >= 650 ? "NEW" : "OLD";
    {
      TYarLSessionPool pool;
      TYarLSession* s = pool.GetSession(code, server, "ann", "ann-pw");
      ASSERT_NE(nullptr, s);
      std::string lower = code >= 650 ? "new" : "old";
      // Server and user differing only in case share the session.
      EXPECT_EQ(s, pool.GetSession(code, lower.c_str(), "ANN", "whatever"));
      EXPECT_EQ(s, pool.current);
      EXPECT_EQ(1, pool.sessions.GetCount());
      // A wrong password gives no session, and the pool stays as it was.
      EXPECT_EQ(nullptr, pool.GetSession(code, server, "carl", "wrong"));
      EXPECT_EQ(1, pool.sessions.GetCount());

      // A statement without columns.
      ASSERT_TRUE(s->Query("create or replace function 'Retail'.'@NEW' as 'c.m'"));
      EXPECT_EQ(0u, s->GetColumnCount());
      EXPECT_EQ(0u, s->GetRowCount());
      CString text = "stale";
      EXPECT_FALSE(s->GetColumnName(0, text));
      EXPECT_STREQ("", text);

      // Cells beyond the output, after an output that had them.
      ASSERT_TRUE(s->Query("display function on application 'Retail'"));
      ASSERT_EQ(8u, s->GetColumnCount());
      ASSERT_EQ(3u, s->GetRowCount());
      struct Cell {
        DWORD column, row;
        bool inside;
      } cells[] = {{0, 0, true}, {7, 2, true}, {8, 0, false}, {0, 3, false}, {0xFFFFFFFF, 0, false}};
      for (const Cell& c : cells) {
        text = "stale";
        EXPECT_EQ(c.inside, s->GetCellText(c.column, c.row, text) != FALSE) << c.column << "," << c.row;
        if (!c.inside) {
          EXPECT_STREQ("", text);
        }
      }

      // A failure: every message, in order, each followed by a line break, in one box; the
      // previous output is gone.
      watcher.ThenPress(IDOK);
      EXPECT_FALSE(s->Query("create or replace function '@GLOBAL2' as 'c.m'"));
      EXPECT_EQ(0u, s->GetRowCount());
      const std::string expected =
          qor::messageFor(qor::Msg::YarlMayNotChangeGlobal, {"ann"}) + "\r\n" +
          qor::messageFor(qor::Msg::StatementNotDone, {}) + "\r\n";
      EXPECT_EQ(expected, std::string(s->messages));
      ASSERT_FALSE(watcher.Seen().empty());
      EXPECT_TRUE(watcher.Seen().back().messageBox);
      EXPECT_EQ(Trimmed(expected), Trimmed(watcher.Seen().back().text));
      // Without showing, the messages are still collected.
      s->SetShowMessages(FALSE);
      size_t boxes = watcher.Seen().size();
      EXPECT_FALSE(s->Execute("display nothing"));
      EXPECT_EQ(boxes, watcher.Seen().size());
      EXPECT_EQ(0, std::string(s->messages).find(qor::messageFor(qor::Msg::YarlSyntaxError, {"9", ""}))) << s->messages;
    }
    // The pool's end ended the own log-in.
    std::vector<std::string> left = Sessions(code >= 650 ? newCtx : oldCtx);
    EXPECT_EQ((std::vector<std::string>{"carl 1 " + qortest::LogIn(), "admin 2 " + qortest::LogIn()}), left);
  }
  // Each library started once, both in this run.
  EXPECT_EQ(1, g_newStarts);
  EXPECT_EQ(1, g_oldStarts);
  TYarLSession* again = TYarLSession::Create(newCtx, "NEW", "admin", "");
  delete again;
  EXPECT_EQ(1, g_newStarts);
}

TEST_F(YarlSessions, AttachedAndOwnLogInsEndWithTheSession) {
  for (QORHCTX ctx : {newCtx, oldCtx}) {
    const char* server = ctx == newCtx ? "NEW" : "OLD";
    const WORD code = TYarLSession::VersionCode(ctx);
    EXPECT_EQ(ctx == newCtx ? 650 : 640, code);
    TYarLSession* attached = TYarLSession::Create(ctx, server, "admin", "");
    ASSERT_NE(nullptr, attached);
    EXPECT_FALSE(attached->IsConnected());
    ASSERT_TRUE(attached->Connect());
    EXPECT_TRUE(attached->IsConnected());
    EXPECT_EQ((std::vector<std::string>{"carl 1 " + qortest::LogIn(), "admin 2 " + qortest::LogIn(), "admin 3 " + qortest::AdminLanguage()}),
              Sessions(ctx));
    EXPECT_TRUE(attached->Disconnect());
    EXPECT_EQ(0u, attached->context);
    delete attached;

    // A log-in of its own; reconnecting with other credentials ends it only on success.
    TYarLSession* own = TYarLSession::CreateForPool(code, server, "ann", "ann-pw", nullptr);
    ASSERT_NE(nullptr, own);
    ASSERT_TRUE(own->Connect());
    EXPECT_EQ((std::vector<std::string>{"carl 1 " + qortest::LogIn(), "admin 2 " + qortest::LogIn(), "ann 4 " + qortest::AdminLanguage()}), Sessions(ctx));
    EXPECT_FALSE(own->Connect(server, "carl", "wrong"));
    EXPECT_STREQ("ann", own->user);
    ASSERT_TRUE(own->Connect(server, "carl", "carl-pw"));
    EXPECT_TRUE(own->IsConnected());
    EXPECT_STREQ("carl", own->user);
    EXPECT_EQ((std::vector<std::string>{"carl 1 " + qortest::LogIn(), "admin 2 " + qortest::LogIn(), "carl 5 " + qortest::AdminLanguage()}),
              Sessions(ctx));
    ASSERT_TRUE(own->Query("display session all"));
    EXPECT_EQ(2u, own->GetRowCount());  // a plain user sees his own sessions: the seeded one and this
    // Disconnecting wipes the password where it was kept.
    const char* kept = own->password;
    ASSERT_EQ(0, strcmp(kept, "carl-pw"));
    EXPECT_TRUE(own->Disconnect());
    EXPECT_EQ(0, memcmp(kept, "\0\0\0\0\0\0\0", 7));
    EXPECT_FALSE(own->IsConnected());
    EXPECT_EQ((std::vector<std::string>{"carl 1 " + qortest::LogIn(), "admin 2 " + qortest::LogIn()}), Sessions(ctx));
    delete own;
  }
}

// A library that never reports the end of its rows or messages still lets the session end.
TEST_F(YarlSessions, FetchLoopsEndOnTheirBounds) {
  qortest::DialogWatcher watcher;
  for (WORD code : {650, 640}) {
    TYarLSessionPool pool;
    TYarLSession* s = pool.GetSession(code, code >= 650 ? "NEW" : "OLD", "admin", "admin-pw");
    ASSERT_NE(nullptr, s);
    YarLXTestEndless(1);
    YarlXTestEndless(1);
    ASSERT_TRUE(s->Query("display function"));
    EXPECT_EQ(2u, s->GetRowCount());
    s->SetShowMessages(FALSE);
    EXPECT_FALSE(s->Execute("display"));
    std::string text(s->messages);
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(kYarLMessageLimit, lines);
    YarLXTestEndless(0);
    YarlXTestEndless(0);
  }
}

TEST_F(YarlSessions, FillGridWritesHeaderRowsAndFonts) {
  HMODULE gridLib = LoadLibraryA(GRID_LIBRARY_NAME);
  ASSERT_NE(nullptr, gridLib);
  auto text = reinterpret_cast<GridGetCellTextFn>(
      reinterpret_cast<void*>(GetProcAddress(gridLib, MAKEINTRESOURCEA(GRID_ORD_GETCELLTEXT))));
  auto rowCount = reinterpret_cast<GridGetCountFn>(
      reinterpret_cast<void*>(GetProcAddress(gridLib, MAKEINTRESOURCEA(GRID_ORD_GETROWCOUNT))));
  HWND host = CreateWindowA("STATIC", "host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  CWnd parent;
  parent.m_hWnd = host;
  TSpread grid;
  RECT r = {0, 0, 380, 280};
  ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, r, &parent, 100));
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(90, "Arial"));

  TYarLSession* s = TYarLSession::Create(newCtx, "NEW", "admin", "");
  ASSERT_TRUE(s && s->Connect());
  ASSERT_TRUE(s->Query("display function"));
  ASSERT_TRUE(s->FillGrid(&grid, &font, TRUE, 2));
  auto cell = [&](int c, int row) {
    char buffer[128] = "";
    text(grid.m_hWnd, c, row, buffer);
    return std::string(buffer);
  };
  EXPECT_EQ(2, rowCount(grid.m_hWnd));
  EXPECT_EQ("application|name", cell(1, 0) + "|" + cell(2, 0));
  EXPECT_EQ("|@GLOBAL", cell(1, 1) + "|" + cell(2, 1));
  EXPECT_EQ("Retail|@LOCAL", cell(1, 2) + "|" + cell(2, 2));
  // A second fill of an empty output empties the grid.
  ASSERT_TRUE(s->Query("display macro"));
  ASSERT_TRUE(s->FillGrid(&grid, nullptr, FALSE, -1));
  EXPECT_EQ(0, rowCount(grid.m_hWnd));
  delete s;
  grid.DestroyWindow();
  parent.m_hWnd = nullptr;
  DestroyWindow(host);
}

}  // namespace
