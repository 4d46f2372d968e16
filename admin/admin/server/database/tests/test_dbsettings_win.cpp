// The database settings sheet in the running console against a seeded server, opened with
// command 202 on the database selected in the browser: values round-trip through the pages
// and the server, volumes are set and deleted, refusals keep the sheet open and the stored
// record as it was, and the server's version decides which controls take part.
#include "adm_dbsettings.h"
#include "adm_dbsettings_ids.h"
#include "adm_dbsettings_model.h"
#include "morvath_objects_ids.h"
#include "objects_fixture.h"

#include <functional>

#include "adm_limtext.h"
#include "adm_main.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Rates
db Retail Yen
dbtype Retail Rates 1
dbtype Retail Yen 1
currency Retail Brews Rates
)";

const int kGeneral = 0, kStorage = 1, kTransaction = 2, kCurrency = 3;

std::string consoleText(int id) {
  char text[512] = "";
  LoadStringA(g_hInstance, id, text, sizeof text);
  return text;
}

std::string textOf(HWND page, int id) {
  char text[512] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

void setText(HWND page, int id, const char* text) { SetDlgItemTextA(page, id, text); }

// Types into an editable combo box: its list selection goes, the text stays.
void typeInto(HWND page, int id, const char* text) {
  SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemTextA(page, id, text);
}

HWND showPage(HWND sheet, int index) {
  SendMessageA(sheet, PSM_SETCURSEL, index, 0);
  settle();
  return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

int rowCount(HWND grid) {
  static GridGetCountFn get = reinterpret_cast<GridGetCountFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_GETROWCOUNT))));
  return get ? get(grid) : -1;
}
std::string cellText(HWND grid, int column, int row) {
  static GridGetCellTextFn get = reinterpret_cast<GridGetCellTextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_GETCELLTEXT))));
  char text[512] = "";
  if (get) get(grid, column, row, text);
  return text;
}
void activateRow(HWND grid, int row) {
  static GridSetActiveCellFn set = reinterpret_cast<GridSetActiveCellFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_SETACTIVECELL))));
  if (set) set(grid, 1, row);
  SendMessageA(GetParent(grid), GRID_MSG_ROWCHANGE, GetDlgCtrlID(grid), 0);
  settle();
}

// Sets one volume through the Storage page's fields and its Set button.
void setVolume(HWND page, const char* name, const char* partition, int partitionUnit, const char* file,
               int fileUnit, int type = 2) {
  setText(page, IDC_DBS_VOLUME, name);
  if (partition) {
    typeInto(page, IDC_DBS_PARTITION_SIZE, partition);
  } else {
    SendDlgItemMessageA(page, IDC_DBS_PARTITION_SIZE, CB_SETCURSEL, 0, 0);
  }
  SendDlgItemMessageA(page, IDC_DBS_PARTITION_UNIT, CB_SETCURSEL, partitionUnit, 0);
  if (file) {
    typeInto(page, IDC_DBS_FILE_SIZE, file);
  } else {
    SendDlgItemMessageA(page, IDC_DBS_FILE_SIZE, CB_SETCURSEL, 0, 0);
  }
  SendDlgItemMessageA(page, IDC_DBS_FILE_UNIT, CB_SETCURSEL, fileUnit, 0);
  SendDlgItemMessageA(page, IDC_DBS_FILE_TYPE, CB_SETCURSEL, type, 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DBS_SET_VOLUME, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_DBS_SET_VOLUME)));
  settle();
}

// Presses the sheet's OK and lets what it shows be closed.
void pressOk(HWND sheet) {
  qortest::ClickButton(sheet, IDOK);
  settle();
}

class DbSettings : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    saved_ = admDbSettingsApi();
    browser_ = logIn();
    ASSERT_NE(nullptr, browser_);
    browse(browser_, "Retail", "Brews");
  }
  void TearDown() override {
    admDbSettingsApi() = saved_;
    ConsoleOnStore::TearDown();
  }
  QORHCTX context() const { return admFolderData(browser_)->context; }

  // The stored record of Retail:Brews as bytes.
  std::string stored() {
    AdmDbSettingsApi& api = admDbSettingsApi();
    QORDBSTATE* s = nullptr;
    if (api.QorGetDatabaseState(context(), "Retail", "Brews", &s) != 0) return std::string();
    std::string bytes(reinterpret_cast<const char*>(s), QOR_DBSTATE_SIZE(s->volumeCount));
    api.QorFree(g_hApiInstance, s);
    return bytes;
  }
  QORDBSTATE storedFixed() {
    QORDBSTATE s = {};
    std::string bytes = stored();
    if (bytes.size() >= sizeof s) memcpy(&s, bytes.data(), sizeof s);
    return s;
  }
  // Changes the stored fixed part (without volumes) on the server.
  void store(const std::function<void(QORDBSTATE&)>& change) {
    QORDBSTATE s = storedFixed();
    s.volumeCount = 0;
    change(s);
    ASSERT_EQ(0, admDbSettingsApi().QorSetDatabaseState(context(), "Retail", "Brews", &s));
  }

  // Runs command 202; inSheet gets the sheet, which is cancelled afterwards if still open.
  // Returns every dialog and message box seen.
  std::vector<qortest::SeenDialog> runSheet(const std::function<void(HWND)>& inSheet) {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& d) {
      showNow(d.hwnd);
      inSheet(d.hwnd);
      if (IsWindow(d.hwnd)) qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    qortest::SendCommand(g_hwndFrame, 202);
    settle();
    return watcher.Seen();
  }
  static std::vector<std::string> boxTexts(const std::vector<qortest::SeenDialog>& seen) {
    std::vector<std::string> texts;
    for (const qortest::SeenDialog& d : seen)
      if (d.messageBox) texts.push_back(d.text);
    return texts;
  }

  HWND browser_ = nullptr;
  AdmDbSettingsApi saved_;
};

struct VersionStandIn {
  static inline uint16_t major = 6, minor = 5;
  static QORSTS QORAPI Version(QORHCTX, uint16_t* ma, uint16_t* mi, uint16_t* pa) {
    *ma = major, *mi = minor, *pa = 0;
    return 0;
  }
};

struct SetStandIn {
  static inline decltype(AdmDbSettingsApi::QorSetDatabaseState) real = nullptr;
  // Sends the record with a count that disagrees with its size.
  static QORSTS QORAPI WrongCount(QORHCTX context, const char* app, const char* db, const QORDBSTATE* state) {
    const_cast<QORDBSTATE*>(state)->volumeCount += 1;
    QORSTS st = real(context, app, db, state);
    const_cast<QORDBSTATE*>(state)->volumeCount -= 1;
    return st;
  }
};

}  // namespace

// The caption, the pages in order, and every page's values as the server keeps them.
TEST_F(DbSettings, PagesShowTheStoredRecord) {
  store([](QORDBSTATE& s) {
    strcpy(s.description, "Plan");
    s.minimumAccess = 0x0113;
    s.noMissingAggregation = 1;
    s.dataCacheSize = 0xFFFFFFFFu;
    s.lockWait = 0xFFFFFFFFu;
    s.currencyConversion = 1;
    strcpy(s.currencyDatabase, "Rates");
    strcpy(s.currencyTypeMember, "Act");
  });
  std::string description, buffer, dataCache, indexPage, wait, currency, member;
  BOOL write = FALSE, aggregate = TRUE, multiply = FALSE;
  std::vector<std::string> currencies;
  std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
    HWND general = showPage(sheet, kGeneral);
    description = textOf(general, IDC_DBS_DESCRIPTION);
    write = IsDlgButtonChecked(general, IDC_DBS_ACCESS_WRITE);
    aggregate = IsDlgButtonChecked(general, IDC_DBS_AGGREGATE_MISSING);
    buffer = textOf(general, IDC_DBS_RETRIEVAL_BUFFER);
    HWND storage = showPage(sheet, kStorage);
    dataCache = textOf(storage, IDC_DBS_DATA_CACHE);
    indexPage = textOf(storage, IDC_DBS_INDEX_PAGE);
    wait = textOf(showPage(sheet, kTransaction), IDC_DBS_WAIT);
    HWND page = showPage(sheet, kCurrency);
    currencies = items(GetDlgItem(page, IDC_DBS_CURRENCY_DB), true);
    currency = selected(GetDlgItem(page, IDC_DBS_CURRENCY_DB), true);
    multiply = IsDlgButtonChecked(page, IDC_DBS_MULTIPLY);
    member = textOf(page, IDC_DBS_TYPE_MEMBER);
  });
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(consoleText(IDS_DBS_CAPTION) + "ALPHA:Retail:Brews", seen[0].caption);
  EXPECT_EQ("Plan", description);
  EXPECT_TRUE(write);
  EXPECT_FALSE(aggregate);
  EXPECT_EQ("10", buffer);
  EXPECT_EQ("4194304", dataCache);
  EXPECT_EQ("8", indexPage);
  EXPECT_EQ(consoleText(IDS_DBS_WAIT_FOREVER), wait);
  EXPECT_EQ((Strings{consoleText(IDS_DBS_NO_CURRENCY_DB), "Rates", "Yen"}), currencies);
  EXPECT_EQ("Rates", currency);
  EXPECT_TRUE(multiply);
  EXPECT_EQ("Act", member);
}

// Values written through the pages as the server then keeps them.
TEST_F(DbSettings, ValuesRoundTripThroughTheServer) {
  store([](QORDBSTATE& s) { s.dataCacheSize = 0xFFFFFFFFu; });
  std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
    HWND storage = showPage(sheet, kStorage);
    setText(storage, IDC_DBS_INDEX_CACHE, "4194304");  // typed: the unlimited value too
    setText(storage, IDC_DBS_FILE_CACHE, "16384");
    HWND tx = showPage(sheet, kTransaction);
    typeInto(tx, IDC_DBS_WAIT, "2147483");
    HWND general = showPage(sheet, kGeneral);
    setText(general, IDC_DBS_DESCRIPTION, "Budget");
    pressOk(sheet);
  });
  EXPECT_TRUE(boxTexts(seen).empty());
  QORDBSTATE s = storedFixed();
  EXPECT_STREQ("Budget", s.description);
  EXPECT_EQ(0xFFFFFFFFu, s.dataCacheSize) << "shown as 4194304 KB and written back unlimited";
  EXPECT_EQ(0xFFFFFFFFu, s.indexCacheSize);
  EXPECT_EQ(16384u * 1024, s.dataFileCacheSize);
  EXPECT_EQ(2147483u, s.lockWait);
  EXPECT_STREQ("Rates", s.currencyDatabase) << "the Currency page was never opened";
}

// The description holds 79 bytes: 50 kanji set by the program are refused by the edit;
// shown whole as a stored value they are refused on OK with the message, the sheet stays and
// the server keeps its record; 39 kanji and a letter are stored whole.
TEST_F(DbSettings, DescriptionIsStoredWholeOrRefused) {
  std::string kanji39, kanji50;
  for (int i = 0; i < 39; ++i) kanji39 += "\x97\x5C";  // 予
  for (int i = 0; i < 50; ++i) kanji50 += "\x97\x5C";
  const std::string before = stored();
  bool open = false, setRefused = false;
  std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
    HWND general = showPage(sheet, kGeneral);
    setRefused = !SetDlgItemTextA(general, IDC_DBS_DESCRIPTION, kanji50.c_str());
    admSetStoredDlgText(general, IDC_DBS_DESCRIPTION, kanji50.c_str());
    pressOk(sheet);
    open = IsWindow(sheet) != FALSE;
  });
  EXPECT_TRUE(setRefused);
  EXPECT_TRUE(open);
  EXPECT_EQ(std::vector<std::string>{message(IDS_TEXT_NOT_FITTING)}, boxTexts(seen));
  EXPECT_EQ(before, stored());
  seen = runSheet([&](HWND sheet) {
    setText(showPage(sheet, kGeneral), IDC_DBS_DESCRIPTION, (kanji39 + "A").c_str());
    pressOk(sheet);
  });
  EXPECT_TRUE(boxTexts(seen).empty());
  EXPECT_EQ(kanji39 + "A", std::string(storedFixed().description));
}

// Stored texts the edits would refuse from a program: one ending in a lone lead byte (as the
// server may keep it; the edit shows that byte as another character) and one filling its
// field without an end (as a record may hold it). Each is shown whole, refused on OK with the
// field's message on its page, and the server keeps its record.
struct StoredState {
  static inline decltype(AdmDbSettingsApi::QorGetDatabaseState) real = nullptr;
  static inline std::function<void(QORDBSTATE&)> change;
  static QORSTS QORAPI Get(QORHCTX context, const char* app, const char* db, QORDBSTATE** state) {
    QORSTS st = real(context, app, db, state);
    if (st == 0 && *state && change) change(**state);
    return st;
  }
};

TEST_F(DbSettings, StoredTextsAreShownWholeAndRefusedOnOk) {
  const std::string half = "Plan\x97", member = "Act\x97";
  struct Case {
    const char* what;
    int page, id;
    std::function<void(QORDBSTATE&)> stored;  // kept by the server
    std::function<void(QORDBSTATE&)> read;    // changed in the record the sheet reads
    std::string shown;  // the text shown, up to the lone lead byte
  } cases[] = {
      {"description ending in a lone lead byte", kGeneral, IDC_DBS_DESCRIPTION,
       [&](QORDBSTATE& s) { strcpy(s.description, half.c_str()); }, nullptr, "Plan"},
      {"description filling its field", kGeneral, IDC_DBS_DESCRIPTION, nullptr,
       [](QORDBSTATE& s) { memset(s.description, 'x', sizeof s.description); }, std::string(80, 'x')},
      {"currency type member ending in a lone lead byte", kCurrency, IDC_DBS_TYPE_MEMBER,
       [&](QORDBSTATE& s) { strcpy(s.currencyTypeMember, member.c_str()); }, nullptr, "Act"},
      {"currency type member filling its field", kCurrency, IDC_DBS_TYPE_MEMBER, nullptr,
       [](QORDBSTATE& s) { memset(s.currencyTypeMember, 'y', sizeof s.currencyTypeMember); },
       std::string(80, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store([&](QORDBSTATE& s) {
      strcpy(s.description, "Plan");
      strcpy(s.currencyTypeMember, "Act");
      if (c.stored) c.stored(s);
    });
    const std::string before = stored();
    StoredState::real = admDbSettingsApi().QorGetDatabaseState;
    StoredState::change = c.read;
    admDbSettingsApi().QorGetDatabaseState = StoredState::Get;
    std::string shown;
    bool open = false;
    int focus = 0;
    std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
      HWND page = showPage(sheet, c.page);
      shown = textOf(page, c.id);
      if (c.page != kGeneral) showPage(sheet, kGeneral);
      pressOk(sheet);
      open = IsWindow(sheet) != FALSE;
      focus = GetDlgCtrlID(GetFocus());
    });
    admDbSettingsApi().QorGetDatabaseState = StoredState::real;
    StoredState::change = nullptr;
    EXPECT_EQ(c.shown, shown.substr(0, c.shown.size()));
    EXPECT_GT(shown.size(), 3u) << "the lone lead byte shows";
    EXPECT_TRUE(open);
    EXPECT_EQ(c.id, focus);
    EXPECT_EQ(std::vector<std::string>{message(IDS_TEXT_NOT_FITTING)}, boxTexts(seen));
    EXPECT_EQ(before, stored());
  }
}

// Waits above the limit and texts that are no number keep the sheet open and change nothing.
TEST_F(DbSettings, WaitsOutOfRangeAreRefused) {
  const std::string before = stored();
  for (const char* wait : {"2147484", "abc", "-1"}) {
    SCOPED_TRACE(wait);
    bool open = false;
    std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
      typeInto(showPage(sheet, kTransaction), IDC_DBS_WAIT, wait);
      pressOk(sheet);
      open = IsWindow(sheet) != FALSE;
    });
    EXPECT_TRUE(open);
    ASSERT_EQ(1u, boxTexts(seen).size());
    EXPECT_NE(std::string::npos, boxTexts(seen)[0].find("2147483"));
    EXPECT_EQ(before, stored());
  }
}

// Volumes set with units, set again in other letter case, refused sizes, and deleted.
TEST_F(DbSettings, VolumesAreSetUpdatedAndDeleted) {
  int rows = 0;
  std::string partitionCell;
  std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
    HWND page = showPage(sheet, kStorage);
    setVolume(page, "Q:", "8", ADM_DB_M, "2", ADM_DB_G);
    setVolume(page, "R:", nullptr, 0, nullptr, 0);
    setVolume(page, "q:", "16384", ADM_DB_K, "8", ADM_DB_M, 0);  // the same volume
    rows = rowCount(GetDlgItem(page, IDC_DBS_GRID));
    partitionCell = cellText(GetDlgItem(page, IDC_DBS_GRID), 2, 1);
    pressOk(sheet);
  });
  EXPECT_TRUE(boxTexts(seen).empty());
  EXPECT_EQ(2, rows);
  EXPECT_EQ("16384. K", partitionCell);
  std::string bytes = stored();
  ASSERT_EQ(QOR_DBSTATE_SIZE(2), bytes.size());
  const QORDBVOLUME* v = reinterpret_cast<const QORDBVOLUME*>(bytes.data() + sizeof(QORDBSTATE));
  EXPECT_STREQ("Q:", v[0].name);
  EXPECT_EQ(16384.0, v[0].partitionSize);
  EXPECT_EQ(8192u, v[0].fileSize);
  EXPECT_EQ(1, v[0].fileType);
  EXPECT_STREQ("R:", v[1].name);
  EXPECT_EQ(0.0, v[1].partitionSize);
  EXPECT_EQ(2097152u, v[1].fileSize);
  EXPECT_EQ(3, v[1].fileType);

  // Sizes out of range: the message names the bounds in the unit; nothing is added.
  struct Case {
    const char* partition;
    int partitionUnit;
    const char* file;
    int fileUnit;
    const char* bounds;
  };
  const Case refused[] = {{nullptr, 0, "3", ADM_DB_G, " 0 "},
                          {nullptr, 0, "4097", ADM_DB_G, " 2."},
                          {"1024", ADM_DB_K, nullptr, 0, " 8192 "},
                          {"7", ADM_DB_M, nullptr, 0, " 8 "}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.bounds);
    int before = 0, after = 0;
    seen = runSheet([&](HWND sheet) {
      HWND page = showPage(sheet, kStorage);
      before = rowCount(GetDlgItem(page, IDC_DBS_GRID));
      setVolume(page, "S:", c.partition, c.partitionUnit, c.file, c.fileUnit);
      after = rowCount(GetDlgItem(page, IDC_DBS_GRID));
    });
    EXPECT_EQ(before, after);
    ASSERT_EQ(1u, boxTexts(seen).size());
    EXPECT_NE(std::string::npos, boxTexts(seen)[0].find(c.bounds)) << boxTexts(seen)[0];
  }

  // Deleting every volume writes the fixed record alone.
  rows = -1;
  std::string shown;
  runSheet([&](HWND sheet) {
    HWND page = showPage(sheet, kStorage);
    HWND grid = GetDlgItem(page, IDC_DBS_GRID);
    activateRow(grid, 2);
    shown = textOf(page, IDC_DBS_VOLUME);
    for (int i = 0; i < 2; ++i) {
      activateRow(grid, 1);
      SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DBS_DELETE_VOLUME, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_DBS_DELETE_VOLUME)));
      settle();
    }
    rows = rowCount(grid);
    pressOk(sheet);
  });
  EXPECT_EQ("R:", shown);
  EXPECT_EQ(0, rows);
  bytes = stored();
  EXPECT_EQ(280u, bytes.size());
  EXPECT_EQ(0u, storedFixed().volumeCount);
}

// The currency link: the "no currency database" item stores an empty name.
TEST_F(DbSettings, NoCurrencyDatabaseStoresAnEmptyName) {
  runSheet([&](HWND sheet) {
    HWND page = showPage(sheet, kCurrency);
    ASSERT_TRUE(choose(page, IDC_DBS_CURRENCY_DB, "Yen"));
    pressOk(sheet);
  });
  EXPECT_STREQ("Yen", storedFixed().currencyDatabase);
  runSheet([&](HWND sheet) {
    HWND page = showPage(sheet, kCurrency);
    ASSERT_TRUE(choose(page, IDC_DBS_CURRENCY_DB, consoleText(IDS_DBS_NO_CURRENCY_DB)));
    pressOk(sheet);
  });
  QORDBSTATE s = storedFixed();
  EXPECT_STREQ("", s.currencyDatabase);
  EXPECT_EQ(0, s.currencyTypeMember[0]);
}

// A record the server refuses, and a record that cannot be allocated, keep the sheet open
// and the stored record unchanged.
TEST_F(DbSettings, RefusedAndUnallocatedRecordsKeepTheSheetOpen) {
  const std::string before = stored();
  SetStandIn::real = saved_.QorSetDatabaseState;
  admDbSettingsApi().QorSetDatabaseState = SetStandIn::WrongCount;
  bool open = false;
  std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
    setText(showPage(sheet, kGeneral), IDC_DBS_DESCRIPTION, "Changed");
    pressOk(sheet);
    open = IsWindow(sheet) != FALSE;
  });
  EXPECT_TRUE(open);
  // The server's own message comes first, through the console's message callback.
  ASSERT_FALSE(boxTexts(seen).empty());
  EXPECT_EQ(consoleText(IDS_DBS_REFUSED), boxTexts(seen).back());
  EXPECT_EQ(before, stored());
  admDbSettingsApi().QorSetDatabaseState = saved_.QorSetDatabaseState;

  open = false;
  seen = runSheet([&](HWND sheet) {
    setVolume(showPage(sheet, kStorage), "Q:", nullptr, 0, nullptr, 0);
    lib().failCall("QorAlloc", QOR_STS_MEMORY);
    pressOk(sheet);
    lib().failCall("QorAlloc", 0);
    open = IsWindow(sheet) != FALSE;
  });
  EXPECT_TRUE(open);
  ASSERT_FALSE(boxTexts(seen).empty());
  EXPECT_EQ(consoleText(IDS_DBS_NO_MEMORY), boxTexts(seen).back());
  EXPECT_EQ(before, stored());
}

// Below version 6.5 the access mode list is disabled, from 6.5 the index page edit; a
// disabled control is neither checked nor written, so the server's value comes back.
TEST_F(DbSettings, TheVersionDecidesWhichControlsTakePart) {
  store([](QORDBSTATE& s) {
    s.ioAccessMode = s.ioAccessModeCopy = 2;
    s.indexPageSize = 4096;
  });
  const std::string before = stored();
  admDbSettingsApi().QorGetVersion = VersionStandIn::Version;
  struct Case {
    uint16_t major, minor;
    bool ioMode, indexPage;
  };
  const Case cases[] = {{6, 0, false, true}, {6, 5, true, false}, {7, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major * 10 + c.minor);
    VersionStandIn::major = c.major;
    VersionStandIn::minor = c.minor;
    BOOL ioMode = FALSE, indexPage = FALSE;
    std::string shownPage;
    std::vector<qortest::SeenDialog> seen = runSheet([&](HWND sheet) {
      HWND page = showPage(sheet, kStorage);
      ioMode = IsWindowEnabled(GetDlgItem(page, IDC_DBS_IO_MODE));
      indexPage = IsWindowEnabled(GetDlgItem(page, IDC_DBS_INDEX_PAGE));
      shownPage = textOf(page, IDC_DBS_INDEX_PAGE);
      // A disabled field with a value out of its range blocks nothing.
      if (!indexPage) { setText(page, IDC_DBS_INDEX_PAGE, "99"); }
      if (!ioMode) { SendDlgItemMessageA(page, IDC_DBS_IO_MODE, CB_SETCURSEL, 0, 0); }
      pressOk(sheet);
    });
    EXPECT_EQ(c.ioMode, ioMode != FALSE);
    EXPECT_EQ(c.indexPage, indexPage != FALSE);
    EXPECT_EQ("4", shownPage);
    EXPECT_TRUE(boxTexts(seen).empty());
    EXPECT_EQ(before, stored()) << "values written back unchanged";
  }
}
