// The server information sheet, the server settings dialog and the about box in the running
// console against seeded servers, opened from the console's commands: the pages of one
// server, a server switched in one page's combo, refresh, damaged or empty replies through
// stand-in calls, what a user without access sees, the settings record written back whole,
// and the about box laid out around its picture.
#include "adm_about.h"
#include "adm_serverinfo.h"
#include "adm_serverinfo_ids.h"
#include "adm_svrsettings.h"
#include "morvath_server_ids.h"
#include "morvath_serverinfo_ids.h"
#include "objects_fixture.h"
#include "tollrick_ids.h"
#include "tollrick_serverinfo_ids.h"

#include <algorithm>
#include <functional>

#include "adm_main.h"

namespace {
using namespace objtest;

// admin: supervisor; dee reads Retail Brews only; Demo is unloaded.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user dee 0 dee-pw
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
dbaccess dee Retail Brews 0x0111
appstate Demo 3
loadstate Demo Main 3
loadstate Retail Interim 0
globalstate 5 90 60 30 45
server BETA
user admin 0xFFFF sup3r-secret
app Other
db Other One
)";

const int kConfig = 0, kSystem = 1, kDrives = 2, kApplications = 3;

// The grid's cell texts, read through the grid library.
std::string cellText(HWND grid, int column, int row) {
  static GridGetCellTextFn get = reinterpret_cast<GridGetCellTextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_GETCELLTEXT))));
  char text[512] = "";
  if (get) get(grid, column, row, text);
  return text;
}
int rowCount(HWND grid) {
  static GridGetCountFn get = reinterpret_cast<GridGetCountFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_GETROWCOUNT))));
  return get ? get(grid) : -1;
}
// Rows of a grid as "c1|c2|...".
Strings gridRows(HWND grid, int columns) {
  Strings rows;
  for (int r = 1; r <= rowCount(grid); ++r) {
    std::string line;
    for (int c = 1; c <= columns; ++c) line += (c > 1 ? "|" : "") + cellText(grid, c, r);
    rows.push_back(line);
  }
  return rows;
}

std::string textOf(HWND page, int id) {
  char text[512] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

// Shows a page of the sheet and gives its window.
HWND showPage(HWND sheet, int index) {
  SendMessageA(sheet, PSM_SETCURSEL, index, 0);
  settle();
  return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The page windows that exist, in tab order (null for a page never shown).
HWND pageWindow(HWND sheet, int index) {
  return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_INDEXTOHWND, index, 0));
}

// Stand-in records, allocated as the client library allocates for the console.
template <typename T>
T* block(size_t size) {
  return static_cast<T*>(memAlloc(size, __FILE__, __LINE__));
}

struct StandIn {
  static inline int osCalls = 0;
  static inline std::function<QOROSRESOURCES*()> os;
  static inline std::vector<QORDBSTATUSENTRY> statuses;
  static inline QORTIMEELAPSED elapsed = {1, 2, 3, 4};
  static inline decltype(AdmServerInfoApi::QorGetOSResources) realOs = nullptr;

  static QORSTS QORAPI OsResources(QORHCTX context, QOROSRESOURCES** record) {
    ++osCalls;
    if (!os) return realOs(context, record);
    *record = os();
    return *record ? 0 : 1;
  }
  static QORSTS QORAPI DatabaseStatus(QORHCTX, const char*, const char*, uint16_t* count, QORDBSTATUSENTRY** list) {
    *count = (uint16_t)statuses.size();
    *list = block<QORDBSTATUSENTRY>(statuses.size() * sizeof(QORDBSTATUSENTRY));
    if (*list) memcpy(*list, statuses.data(), statuses.size() * sizeof(QORDBSTATUSENTRY));
    return 0;
  }
  static QORSTS QORAPI TimeElapsed(uint32_t, QORTIMEELAPSED* out) {
    *out = elapsed;
    return 0;
  }
};

// An OS resources record with the given drives and flags; count as the record states it.
QOROSRESOURCES* osRecord(const Strings& drives, uint32_t count, uint8_t flags = 0) {
  const size_t size = sizeof(QOROSRESOURCES) + drives.size() * sizeof(QORDRIVEINFO);
  QOROSRESOURCES* os = block<QOROSRESOURCES>(size);
  strcpy(os->osName, "Windows NT");
  strcpy(os->osVersion, "6.1");
  os->flags = flags;
  os->driveCount = count;
  QORDRIVEINFO* d = reinterpret_cast<QORDRIVEINFO*>(os + 1);
  for (size_t i = 0; i < drives.size(); ++i) {
    strcpy(d[i].name, drives[i].c_str());
    strcpy(d[i].fileSystem, ("FS" + drives[i].substr(0, 1)).c_str());
    d[i].totalMB = 100 * (uint32_t)(i + 1);
  }
  return os;
}

class ServerInfo : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    saved_ = admServerInfoApi();
    StandIn::osCalls = 0;
    StandIn::os = nullptr;
    StandIn::realOs = saved_.QorGetOSResources;
    admServerInfoApi().QorGetOSResources = StandIn::OsResources;
  }
  void TearDown() override {
    admServerInfoApi() = saved_;
    StandIn::os = nullptr;
    ConsoleOnStore::TearDown();
  }
  // Runs command 32; the sheet goes to inSheet, then closes with its first button.
  std::vector<qortest::SeenDialog> runSheet(std::function<void(HWND)> inSheet,
                                            std::function<void(HWND)> inChooser = nullptr) {
    qortest::DialogWatcher watcher;
    if (inChooser) watcher.Then([&](const qortest::SeenDialog& d) {
        showNow(d.hwnd);
        inChooser(d.hwnd);
      });
    watcher.Then([&](const qortest::SeenDialog& d) {
      showNow(d.hwnd);
      inSheet(d.hwnd);
      if (IsWindow(d.hwnd)) qortest::ClickButton(d.hwnd, IDOK);
    });
    qortest::SendCommand(g_hwndFrame, 32);
    settle();
    return watcher.Seen();
  }
  HWND logInTo(const char* server, const char* user, const char* password) {
    uint16_t access = 0;
    QORHCTX context = 0;
    EXPECT_EQ(0, lib().login(g_hApiInstance, server, user, password, &access, &context));
    EXPECT_EQ(0, admRegisterConnection(context, g_hwndFrame, server, user, password, FALSE));
    settle();
    return findBrowser(server);
  }
  AdmServerInfoApi saved_;
};

// With one connection the sheet opens on it at once: its caption and buttons, and every page
// showing that server's reports.
TEST_F(ServerInfo, OneConnectionOpensTheSheetWithoutTheChooser) {
  ASSERT_NE(nullptr, logIn());
  std::string combo, platform, drives, driveType, version, button1, button2;
  Strings apps, values;
  POINT centre = {-1, -1};
  std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
    RECT placed;
    GetWindowRect(sheet, &placed);
    centre = {(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
    button1 = textOf(sheet, IDOK);
    button2 = textOf(sheet, IDCANCEL);
    HWND config = showPage(sheet, kConfig);
    combo = selected(GetDlgItem(config, IDC_SI_SERVER), true);
    version = textOf(config, IDC_SI_CFG_SERVER) + " " + textOf(config, IDC_SI_CFG_VERSION);
    values = gridRows(GetDlgItem(config, IDC_SI_CFG_VALUES), 2);
    platform = textOf(showPage(sheet, kSystem), IDC_SI_SYS_PLATFORM);
    HWND drivesPage = showPage(sheet, kDrives);
    drives = textOf(drivesPage, IDC_SI_DRV_COUNT);
    driveType = textOf(drivesPage, IDC_SI_DRV_TYPE);
    apps = gridRows(GetDlgItem(showPage(sheet, kApplications), IDC_SI_APP_GRID), 4);
  });
  ASSERT_EQ(1u, seen.size()) << "no chooser for one connection";
  // Centred on the console, never at the screen's corner.
  RECT frame;
  GetWindowRect(g_hwndFrame, &frame);
  EXPECT_NEAR((frame.left + frame.right) / 2, centre.x, 2);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, centre.y, 2);
  EXPECT_EQ(message(IDS_SI_CAPTION), seen[0].caption);
  EXPECT_EQ(message(IDS_SI_CLOSE), button1);
  EXPECT_EQ(message(IDS_SI_REFRESH), button2);
  EXPECT_EQ("ALPHA", combo);
  EXPECT_EQ("ALPHA 6.5.0", version);
  EXPECT_TRUE(std::find(values.begin(), values.end(), "global.idleLogoff|90") != values.end());
  EXPECT_EQ(0u, platform.find("Windows"));
  EXPECT_NE("", drives);
  EXPECT_NE("0", drives);
  EXPECT_NE("", driveType) << "the first drive is selected and shown";
  const std::string loaded = message(IDS_SI_STATUS_LOADED), notLoaded = message(IDS_SI_STATUS_NOT_LOADED),
                    unloading = message(IDS_SI_STATUS_UNLOADING);
  EXPECT_EQ((Strings{"Demo|" + unloading + "|Main|" + unloading, "Retail|" + loaded + "|Brews|" + loaded,
                     "Retail|" + loaded + "|Interim|" + notLoaded}),
            apps);
  EXPECT_EQ(1, StandIn::osCalls);
}

// A user sees only what they have access to; no connection opens nothing.
TEST_F(ServerInfo, ApplicationsFollowTheUsersAccess) {
  std::vector<qortest::SeenDialog> none = runSheet([](HWND) {});
  EXPECT_TRUE(none.empty()) << "no connection, no sheet";
  ASSERT_NE(nullptr, logIn("dee", "dee-pw"));
  Strings apps;
  runSheet([&](HWND sheet) { apps = gridRows(GetDlgItem(showPage(sheet, kApplications), IDC_SI_APP_GRID), 4); });
  const std::string loaded = message(IDS_SI_STATUS_LOADED);
  EXPECT_EQ((Strings{"Retail|" + loaded + "|Brews|" + loaded}), apps) << "Demo does not exist for dee";
}

// Status values 0 to 3 have their texts; 4 and above an empty cell.
TEST_F(ServerInfo, StatusTextsOfEveryValue) {
  ASSERT_NE(nullptr, logIn());
  StandIn::statuses.clear();
  const uint16_t values[6] = {0, 1, 2, 3, 4, 0xFFFF};
  for (uint16_t v : values) {
    QORDBSTATUSENTRY e = {};
    strcpy(e.application, "A");
    strcpy(e.database, "D");
    e.applicationStatus = v;
    e.databaseStatus = v;
    StandIn::statuses.push_back(e);
  }
  admServerInfoApi().QorGetDatabaseStatus = StandIn::DatabaseStatus;
  Strings apps;
  runSheet([&](HWND sheet) { apps = gridRows(GetDlgItem(showPage(sheet, kApplications), IDC_SI_APP_GRID), 4); });
  const int ids[4] = {IDS_SI_STATUS_NOT_LOADED, IDS_SI_STATUS_LOADING, IDS_SI_STATUS_LOADED, IDS_SI_STATUS_UNLOADING};
  ASSERT_EQ(6u, apps.size());
  for (int i = 0; i < 6; ++i) {
    const std::string text = i < 4 ? message(ids[i]) : std::string();
    EXPECT_EQ("A|" + text + "|D|" + text, apps[i]) << values[i];
  }
}

// A server chosen in the Drives page's combo refreshes every page already shown and sets
// their combos; a page shown later opens on that server too.
TEST_F(ServerInfo, ServerChosenInOnePageSwitchesTheSheet) {
  ASSERT_NE(nullptr, logIn());
  ASSERT_NE(nullptr, logInTo("BETA", "admin", "sup3r-secret"));
  std::string before, configServer, systemCombo, drivesCombo, configCombo, appsCombo;
  bool appsBeforeSwitch = true;
  Strings apps;
  std::vector<qortest::SeenDialog> seen = runSheet(
      [&](HWND sheet) {
        HWND config = showPage(sheet, kConfig);
        before = textOf(config, IDC_SI_CFG_SERVER);
        showPage(sheet, kSystem);
        HWND drives = showPage(sheet, kDrives);
        appsBeforeSwitch = pageWindow(sheet, kApplications) != nullptr;
        const int osCallsBefore = StandIn::osCalls;
        choose(drives, IDC_SI_SERVER, "BETA");
        settle();
        EXPECT_EQ(osCallsBefore + 1, StandIn::osCalls) << "one re-read for all pages";
        configServer = textOf(config, IDC_SI_CFG_SERVER);
        configCombo = selected(GetDlgItem(config, IDC_SI_SERVER), true);
        systemCombo = selected(GetDlgItem(pageWindow(sheet, kSystem), IDC_SI_SERVER), true);
        drivesCombo = selected(GetDlgItem(drives, IDC_SI_SERVER), true);
        HWND appsPage = showPage(sheet, kApplications);
        appsCombo = selected(GetDlgItem(appsPage, IDC_SI_SERVER), true);
        apps = gridRows(GetDlgItem(appsPage, IDC_SI_APP_GRID), 4);
      },
      [](HWND chooser) {
        choose(chooser, 101, "ALPHA", false);
        qortest::ClickButton(chooser, IDOK);
      });
  ASSERT_EQ(2u, seen.size()) << "the chooser, then the sheet";
  EXPECT_EQ("ALPHA", before);
  EXPECT_FALSE(appsBeforeSwitch) << "the Applications page had no window before it was shown";
  EXPECT_EQ("BETA", configServer);
  EXPECT_EQ("BETA|BETA|BETA|BETA", configCombo + "|" + systemCombo + "|" + drivesCombo + "|" + appsCombo);
  const std::string loaded = message(IDS_SI_STATUS_LOADED);
  EXPECT_EQ((Strings{"Other|" + loaded + "|One|" + loaded}), apps);
}

// Button 2 re-reads the server and the sheet stays open; the first button closes it.
TEST_F(ServerInfo, RefreshRereadsAndKeepsTheSheetOpen) {
  ASSERT_NE(nullptr, logIn());
  bool open = false;
  std::string elapsed;
  admServerInfoApi().QorGetTimeElapsed = StandIn::TimeElapsed;
  std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
    elapsed = textOf(showPage(sheet, kSystem), IDC_SI_ELAPSED);
    qortest::ClickButton(sheet, IDCANCEL);
    settle();
    open = IsWindow(sheet) != FALSE;
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(2, StandIn::osCalls) << "read when opened and on refresh";
  // The window's Close closes the sheet (button 2 does not).
  bool closed = false;
  runSheet([&](HWND sheet) {
    SendMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    settle();
    closed = !IsWindow(sheet);
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ("26:03:04", elapsed) << "days counted in the hours";
  EXPECT_EQ(1u, seen.size());
}

// Drives: the selection shows an entry's details; a reply with no drives selects nothing
// and leaves the details as they were; a count beyond the record shows the entries it holds.
// The flags byte 0x05 names the first and third flags.
TEST_F(ServerInfo, DrivesAndFlagsFromDamagedOrEmptyReplies) {
  ASSERT_NE(nullptr, logIn());
  int reply = 0;
  StandIn::os = [&]() -> QOROSRESOURCES* {
    switch (reply++) {
      case 0: return osRecord({"C:\\", "D:\\"}, 7, 0x05);  // says 7, holds 2
      default: return osRecord({}, 0);
    }
  };
  Strings listed;
  std::string count, firstFs, secondFs, total, keptFs, emptyCount, flags;
  LRESULT emptySelection = 0;
  runSheet([&](HWND sheet) {
    flags = textOf(showPage(sheet, kSystem), IDC_SI_SYS_FLAGS);
    HWND drives = showPage(sheet, kDrives);
    HWND list = GetDlgItem(drives, IDC_SI_DRV_LIST);
    listed = items(list, false);
    count = textOf(drives, IDC_SI_DRV_COUNT);
    firstFs = textOf(drives, IDC_SI_DRV_FILESYSTEM);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(drives, WM_COMMAND, MAKEWPARAM(IDC_SI_DRV_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    secondFs = textOf(drives, IDC_SI_DRV_FILESYSTEM);
    total = textOf(drives, IDC_SI_DRV_TOTAL);
    qortest::ClickButton(sheet, IDCANCEL);  // refresh: no drives now
    settle();
    keptFs = textOf(drives, IDC_SI_DRV_FILESYSTEM);
    emptyCount = textOf(drives, IDC_SI_DRV_COUNT);
    emptySelection = SendMessageA(list, LB_GETCOUNT, 0, 0);
  });
  EXPECT_EQ((Strings{"C:\\", "D:\\"}), listed);
  EXPECT_EQ("2", count);
  EXPECT_EQ("FSC", firstFs);
  EXPECT_EQ("FSD", secondFs);
  EXPECT_EQ("200", total);
  EXPECT_EQ("0", emptyCount);
  EXPECT_EQ(0, emptySelection);
  EXPECT_EQ("FSD", keptFs) << "no drive selected: the details stay";
  EXPECT_EQ(message(IDS_SI_FLAG_MULTIPROCESSOR) + ", " + message(IDS_SI_FLAG_MOUSE), flags);
}

// A failed OS resources read still opens the sheet; the pages that need it stay as they are
// and the Applications page fills regardless.
TEST_F(ServerInfo, FailedOsResourcesStillOpenTheSheet) {
  ASSERT_NE(nullptr, logIn());
  StandIn::os = []() -> QOROSRESOURCES* { return nullptr; };
  std::string platform, drives;
  size_t apps = 0;
  std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
    platform = textOf(showPage(sheet, kSystem), IDC_SI_SYS_PLATFORM);
    drives = textOf(showPage(sheet, kDrives), IDC_SI_DRV_COUNT);
    apps = gridRows(GetDlgItem(showPage(sheet, kApplications), IDC_SI_APP_GRID), 4).size();
  });
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ("", platform);
  EXPECT_EQ("", drives);
  EXPECT_EQ(3u, apps);
}

// ----- Server settings -----

struct SettingsStandIn {
  static inline QORGLOBALSTATE sent = {};
  static inline bool called = false;
  static QORSTS QORAPI Get(QORHCTX, QORGLOBALSTATE** state) {
    *state = block<QORGLOBALSTATE>(sizeof(QORGLOBALSTATE));
    for (size_t i = 0; i < sizeof(QORGLOBALSTATE); ++i) reinterpret_cast<uint8_t*>(*state)[i] = (uint8_t)(0xA0 + i);
    (*state)->idleLogoff = 90;
    (*state)->idleCheck = 0;
    (*state)->loginAttempts = 3;
    (*state)->passwordDays = 30;
    (*state)->inactiveDays = 7;
    return 0;
  }
  static QORSTS QORAPI Set(QORHCTX, const QORGLOBALSTATE* state) {
    sent = *state;
    called = true;
    return 0;
  }
};

// Saved unchanged, the record goes back with every byte the dialog does not edit as read,
// and the 90 seconds as 60.
TEST_F(ServerInfo, SettingsWriteTheUntouchedBytesBackAsRead) {
  ASSERT_NE(nullptr, logIn());
  AdmSvrSettingsApi saved = admSvrSettingsApi();
  admSvrSettingsApi().QorGetGlobalState = SettingsStandIn::Get;
  admSvrSettingsApi().QorSetGlobalState = SettingsStandIn::Set;
  SettingsStandIn::called = false;
  qortest::DialogWatcher watcher;
  watcher.Then([](const qortest::SeenDialog& d) {
    showNow(d.hwnd);
    qortest::ClickButton(d.hwnd, IDOK);
  });
  qortest::SendCommand(g_hwndFrame, 33);
  settle();
  admSvrSettingsApi() = saved;
  ASSERT_TRUE(SettingsStandIn::called);
  QORGLOBALSTATE* read = nullptr;
  SettingsStandIn::Get(0, &read);
  read->idleLogoff = 60;
  EXPECT_EQ(0, memcmp(read, &SettingsStandIn::sent, sizeof *read)) << "only the minutes rounding changes";
  memFree(read, __FILE__, __LINE__);
}

// A user who is not a supervisor gets no settings even when the dialog is opened directly:
// the server refuses the read and the dialog closes with Cancel.
TEST_F(ServerInfo, SettingsForcedOpenForANonSupervisorAreRefusedByTheServer) {
  ASSERT_NE(nullptr, logIn("dee", "dee-pw"));
  AdmConnection* dee = g_connectionList;
  ASSERT_NE(nullptr, dee);
  qortest::DialogWatcher watcher;
  // The settings dialog is left to load; the server's message is answered with Cancel.
  watcher.Then([](const qortest::SeenDialog& d) {
    if (d.messageBox) qortest::ClickButton(d.hwnd, IDOK);
    else showNow(d.hwnd);
  });
  AdmSvrSettingsBlock block = {dee, nullptr};
  INT_PTR result = DialogBoxParamA(g_hDialogLib, "ADM_SVRSETTINGS", g_hwndFrame, admServerSettingsDlgProc,
                                   reinterpret_cast<LPARAM>(&block));
  settle();
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(nullptr, block.state);
  bool refusal = false;
  for (const qortest::SeenDialog& d : watcher.Seen()) refusal = refusal || d.messageBox;
  EXPECT_TRUE(refusal) << "the server's refusal";
  QORGLOBALSTATE* state = nullptr;
  EXPECT_NE(0, admSvrSettingsApi().QorGetGlobalState(dee->context, &state));
  EXPECT_EQ(nullptr, state);
}

// ----- About box -----

// The client area is as wide as the picture, OK centred beneath it, the text hidden.
TEST_F(ServerInfo, AboutBoxFitsItsPicture) {
  HBITMAP picture = LoadBitmapA(g_hDialogLib, TOLLRICK_BITMAP_STARTUP);
  ASSERT_NE(nullptr, picture);
  BITMAP bm = {};
  GetObjectA(picture, sizeof bm, &bm);
  DeleteObject(picture);
  RECT client = {}, ok = {}, frame = {};
  bool textShown = true;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& d) {
    showNow(d.hwnd);
    GetClientRect(d.hwnd, &client);
    GetWindowRect(GetDlgItem(d.hwnd, IDOK), &ok);
    MapWindowPoints(nullptr, d.hwnd, reinterpret_cast<POINT*>(&ok), 2);
    GetWindowRect(GetDlgItem(d.hwnd, IDC_ABOUT_PICTURE), &frame);
    MapWindowPoints(nullptr, d.hwnd, reinterpret_cast<POINT*>(&frame), 2);
    textShown = IsWindowVisible(GetDlgItem(d.hwnd, IDC_ABOUT_TEXT)) != FALSE;
    qortest::ClickButton(d.hwnd, IDOK);
  });
  qortest::SendCommand(g_hwndFrame, 43);
  settle();
  ASSERT_EQ(1u, watcher.Seen().size());
  EXPECT_EQ(bm.bmWidth, client.right);
  EXPECT_LE(abs((ok.left + ok.right) - bm.bmWidth), 1) << "OK centred";
  EXPECT_GT(ok.top, bm.bmHeight);
  EXPECT_LT(ok.bottom, client.bottom);
  EXPECT_EQ((RECT{0, 0, bm.bmWidth, bm.bmHeight}).right, frame.right);
  EXPECT_EQ(bm.bmHeight, frame.bottom);
  EXPECT_FALSE(textShown);
}

// The label is centred in the right three fifths of the picture whatever its width.
TEST(AboutLabel, CentredInTheRightThreeFifths) {
  for (int w : {400, 401, 487}) {
    for (int t : {0, 40, 77, 200}) {
      const int x = admAboutLabelX(w, t);
      const int middle2 = 2 * x + t;  // twice the label's middle
      const int want2 = 2 * (2 * w / 5) + 3 * w / 5;
      EXPECT_LE(abs(middle2 - want2), 2) << w << " " << t;
    }
  }
}

}  // namespace
