// Older queries imported into a real tree over the embedded server's fixture database: the
// imported trees (columns named from the column combinations of the rules imported), the
// mixed AND/OR message, damaged files refused with nothing built, and every filter item the
// client library handed out given back.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "gui_test.h"
#include "older_fixtures.h"
#include "otl_fixture.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_olderimport.h"
#include "rqd_tree.h"
#include "test_qorapin_support.h"
#include "tiffek_res.h"
#include "tiffek_test.h"

// Gives each test a log-in to the embedded server and a tree holding one spreadsheet, workbook and
// worksheet, then feeds that worksheet encoded older queries. A test describes a query as an
// RqdOlderFile, whose encoded bytes go to rqdImportOlderQuery; the outcome is read back from the
// tree's item texts, the sheet's flags, the recorded message boxes and the count of live library
// blocks. The boxes collect in g_boxes, so it is emptied before each import whose messages are
// compared. The loops also remove the sheet's query nodes first, so one row's tree cannot leak
// into the next.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

class TestFrame : public CFrameWnd {
 public:
  CRQDMessageManager* manager = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // WM_NOTIFY carries a pointer that starts with an NMHDR, so the code can be read first; the
    // pointer is taken for the larger request only once that code matches.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == RQD_NOTIFY_MESSAGE_MANAGER) {
      reinterpret_cast<RQDManagerRequest*>(lParam)->manager = manager;
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

std::vector<std::string> g_boxes;
// MB_ICONEXCLAMATION is made of two bits that the stop and question icons each share, so the
// masked value is compared whole; a plain non-zero test would mark those icons too. Returning IDOK
// at once keeps a test from waiting on a modal box.
int RecordBox(const char* text, UINT type) {
  g_boxes.push_back(std::string(text) + ((type & MB_ICONEXCLAMATION) == MB_ICONEXCLAMATION ? " (!)" : ""));
  return IDOK;
}

class RqdOlderImport : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Mapped as data, the library gives its strings and other resources without its start-up code
    // being run.
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    fwRegisterWndClass(RQD_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  static void TearDownTestSuite() {
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
  }
  static HMODULE library;

  // The order matters: the log-in yields the context that the host and the sheet are given, the
  // frame must exist before the tree is created as its child, and the workbook must be in the tree
  // before its sheet is added to it.
  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    g_boxes.clear();
    savedSteps = g_rqdFormSteps;
    g_rqdTreeMessage = RecordBox;
    uint16_t access = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &context));
    ASSERT_EQ(0, QorSetActive(context, "Finance", "Plan", &access));
    host.context = static_cast<long>(context);
    designer = new GridDesignerObject;
    designer->m_hQorInst = lib.inst;
    g_rqdDesigner = designer;
    RegCreateKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerOlder", &key);
    frame = new TestFrame;
    // TearDown deletes the frame itself after destroying its window, so the frame must not also
    // delete itself.
    frame->m_bAutoDelete = FALSE;
    frame->manager = new CRQDMessageManager(library, RQD_MESSAGES_RESOURCE, key);
    RECT rect = {0, 0, 400, 600};
    ASSERT_TRUE(frame->Create(nullptr, "older", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    tree = new CRQDTreeView;
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1));
    tree->OnFrameCreated();
    ASSERT_TRUE(tree->InsertSpreadsheet("Sp", &host));
    tree->AddWorkbook("Book1");
    CRQDWorkbookNode* book = tree->FindWorkbook("Book1");
    tree->AddWorksheet(&book->m_book, "Sheet1");
    sheet = tree->FindWorksheet("Sheet1");
    ASSERT_NE(sheet, nullptr);
    sheet->m_sheet.SetContext(static_cast<long>(context));
    // Drops the calls made by the set-up, so a search of the journal sees just what the test
    // caused.
    QorTestClearJournal();
  }
  // The window goes while the message manager and the designer still exist, and the manager goes
  // before the registry key it was given is closed. A failure still set by a test is cleared
  // before the log-out, which would otherwise run with it.
  void TearDown() override {
    ::DestroyWindow(frame->m_hWnd);
    delete frame->manager;
    delete frame;
    RegCloseKey(key);
    tiffektest::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerOlder");
    g_rqdDesigner = nullptr;
    delete designer;
    g_rqdFormSteps = savedSteps;
    QorTestFailCall(nullptr, 0);
    QorLogout(context);
  }

  // Walks depth first and writes one line per item, indented two spaces a level; the starting item
  // itself is left out. A sheet without children gives "", which is how the tests see that nothing
  // was built.
  std::string Children(HTREEITEM item, int depth = 0) {
    std::string out;
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (HTREEITEM i = t.GetChildItem(item); i; i = t.GetNextSiblingItem(i)) {
      out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::string(t.GetItemText(i)) + "\n";
      out += Children(i, depth + 1);
    }
    return out;
  }
  BOOL Import(const RqdOlderFile& f) {
    const std::vector<uint8_t> bytes = rqdEncodeOlderQuery(f);
    return rqdImportOlderQuery(sheet, bytes.data(), bytes.size());
  }
  static std::string Loaded(UINT id) {
    char text[512] = {};
    LoadStringA(library, id, text, sizeof text);
    return text;
  }

  // Declared before lib, so it is built before the library object and destroyed after it.
  qortest::Store store{otlFixtureText("admin-pw", "reader-pw").c_str()};
  qortest::Library lib;
  QORHCTX context = 0;
  tiffektest::QuietHost host;
  RqdFormSteps savedSteps = {};
  GridDesignerObject* designer = nullptr;
  HKEY key = nullptr;
  TestFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
};

HMODULE RqdOlderImport::library = nullptr;

TEST_F(RqdOlderImport, ImportedTrees) {
  RqdOlderFile plain = olderfix::Host(4);
  // The removed entry is the one shown as the N* line in the mixed tree, so the last row expects
  // that same tree without the line, and no message.
  plain.dimensions[1].groups[0].pop_back();  // no mixed group
  struct Row {
    const char* note;
    RqdOlderFile file;
    std::string tree;
    bool mixed;
  };
  // The sort and filter columns show how names are found. In version 0 Year has no rule below it,
  // so the first condition is on Year and the later columns have empty names, as in "AND  <= ". In
  // version 4 the rule on Qtr1 gives Jan, Feb and Mar, so the second condition reads "Feb <= Mar".
  const Row rows[] = {
      // Dimensions, places, rules and member filters, restrictions and sort items with their
      // columns named: version 0 keeps no member filters.
      {"version 0", olderfix::Host(0),
       "\x8E\x9F\x8C\xB3\n"
       "  \xCD\xDF\xB0\xBC\xDE\n"
       "    Scenario\n"
       "  \x8Ds\n"
       "    Market\n"
       "  \x97\xF1\n"
       "    Year\n"
       "  \x8Eg\x97p\x89\xC2\x94\\\x82\xC8\x8E\x9F\x8C\xB3\n"
       "\xC3\xDE\xB0\xC0\x82\xCC\xCC\xA8\xD9\xC0\x8F\x88\x97\x9D\n"
       "  Year > -12.5\n"
       "  AND  <= \n"
       "  AND  is not #missing\n"
       "\xC3\xDE\xB0\xC0\x82\xCC\xBF\xB0\xC4\n"
       "  \x8D~\x8F\x87, Year\n"
       "  \x8F\xB8\x8F\x87, \n",
       false},
      {"version 4 with a mixed group", olderfix::Host(4),
       "\x8E\x9F\x8C\xB3\n"
       "  \xCD\xDF\xB0\xBC\xDE\n"
       "    Scenario\n"
       "  \x8Ds\n"
       "    Market\n"
       "      Kyushu, \x82\xB7\x82\xD7\x82\xC4\x82\xCC\x8Eq\x91\xB7\x82\xA8\x82\xE6\x82\xD1\xD2\xDD\xCA\xDE\n"
       "        UDA is Major\n"
       "          \x90\xA2\x91\xE3\x96\xBC is not Area\n"
       "          \xCA\xDF\xC0\xB0\xDD\x8F\xC6\x8D\x87 is N*\n"
       "  \x97\xF1\n"
       "    Year\n"
       "      Qtr1, \x82\xB7\x82\xD7\x82\xC4\x82\xCC\x8Eq\n"
       "  \x8Eg\x97p\x89\xC2\x94\\\x82\xC8\x8E\x9F\x8C\xB3\n"
       "\xC3\xDE\xB0\xC0\x82\xCC\xCC\xA8\xD9\xC0\x8F\x88\x97\x9D\n"
       "  Jan > -12.5\n"
       "  AND Feb <= Mar\n"
       "  AND Mar is not #missing\n"
       "\xC3\xDE\xB0\xC0\x82\xCC\xBF\xB0\xC4\n"
       "  \x8D~\x8F\x87, Jan\n"
       "  \x8F\xB8\x8F\x87, Feb\n",
       true},
      {"version 4", plain,
       "\x8E\x9F\x8C\xB3\n"
       "  \xCD\xDF\xB0\xBC\xDE\n"
       "    Scenario\n"
       "  \x8Ds\n"
       "    Market\n"
       "      Kyushu, \x82\xB7\x82\xD7\x82\xC4\x82\xCC\x8Eq\x91\xB7\x82\xA8\x82\xE6\x82\xD1\xD2\xDD\xCA\xDE\n"
       "        UDA is Major\n"
       "          \x90\xA2\x91\xE3\x96\xBC is not Area\n"
       "  \x97\xF1\n"
       "    Year\n"
       "      Qtr1, \x82\xB7\x82\xD7\x82\xC4\x82\xCC\x8Eq\n"
       "  \x8Eg\x97p\x89\xC2\x94\\\x82\xC8\x8E\x9F\x8C\xB3\n"
       "\xC3\xDE\xB0\xC0\x82\xCC\xCC\xA8\xD9\xC0\x8F\x88\x97\x9D\n"
       "  Jan > -12.5\n"
       "  AND Feb <= Mar\n"
       "  AND Mar is not #missing\n"
       "\xC3\xDE\xB0\xC0\x82\xCC\xBF\xB0\xC4\n"
       "  \x8D~\x8F\x87, Jan\n"
       "  \x8F\xB8\x8F\x87, Feb\n",
       false},
  };
  for (const Row& r : rows) {
    tree->RemoveQueryNodes(sheet);
    g_boxes.clear();
    EXPECT_TRUE(Import(r.file)) << r.note;
    EXPECT_EQ(Children(sheet->m_treeItem), r.tree) << r.note;
    // An import without mixed groups must raise no box at all, so the whole list is compared, not
    // searched.
    const std::vector<std::string> boxes =
        r.mixed ? std::vector<std::string>{Loaded(IDS_RQD_MIXED_FILTERS) + " (!)"} : std::vector<std::string>();
    EXPECT_EQ(g_boxes, boxes) << r.note;
    EXPECT_EQ(sheet->m_mixedFilter, r.mixed ? TRUE : FALSE) << r.note;
    // Counted while the imported nodes still stand in the tree, so they may not hold on to library
    // blocks either.
    EXPECT_EQ(0, qortest::liveBlocks()) << r.note << ": every filter item went back";
  }
  EXPECT_EQ(std::string::npos, qortest::journal().find("QorUnlockObject")) << "nothing is unlocked";
}

// Entries that cannot be carried over are told after the mixed groups, each message once.
TEST_F(RqdOlderImport, MessagesAfterTheImport) {
  // The entry that makes this query mixed is taken out first, so that the dropped entry is the
  // sole cause of a message. The added group then begins with its filter on Major, ahead of the
  // rule on Chugoku.
  RqdOlderFile damaged = olderfix::Host(4);
  damaged.dimensions[1].groups[0].pop_back();
  damaged.dimensions[1].groups.push_back({olderfix::E(6, "Major", 3), olderfix::E(4, "Chugoku", 1, 1)});
  // Keeps the mixed group and adds an entry that cannot be carried over, so both messages are due
  // and their order is checked.
  RqdOlderFile both = olderfix::Host(4);
  both.dimensions[1].groups[0].push_back(olderfix::E(12, "?", 3));
  const std::string mixed = Loaded(IDS_RQD_MIXED_FILTERS) + " (!)", dropped = Loaded(IDS_RQD_DAMAGED_FILTER) + " (!)";
  const struct {
    const char* note;
    RqdOlderFile file;
    std::vector<std::string> boxes;
  } rows[] = {
      {"a filter before its group's rule is dropped", damaged, {dropped}},
      {"mixed groups, then drops", both, {mixed, dropped}},
  };
  for (const auto& r : rows) {
    tree->RemoveQueryNodes(sheet);
    g_boxes.clear();
    // Dropping an entry is not a failure: the import still succeeds, and the sheet's flag records
    // the loss.
    EXPECT_TRUE(Import(r.file)) << r.note;
    EXPECT_EQ(g_boxes, r.boxes) << r.note;
    EXPECT_TRUE(sheet->m_damagedFilter) << r.note;
  }
}

TEST_F(RqdOlderImport, DamagedQueriesBuildNothing) {
  std::vector<uint8_t> bytes = rqdEncodeOlderQuery(olderfix::Fixture(4));
  bytes.resize(bytes.size() - 30);  // the last block cut short
  QorTestClearJournal();
  EXPECT_FALSE(rqdImportOlderQuery(sheet, bytes.data(), bytes.size()));
  EXPECT_EQ(g_boxes, std::vector<std::string>{Loaded(IDS_RQD_INVALID_QUERY) + " (!)"});
  EXPECT_EQ(Children(sheet->m_treeItem), "");
  EXPECT_EQ(0, qortest::liveBlocks());

  // The client library refusing a filter item fails the import the same way.
  g_boxes.clear();
  // The query is undamaged this time, so the refused allocation is the one reason left for the
  // import to fail.
  QorTestFailCall("QorAlloc", 1051001);
  const std::vector<uint8_t> whole = rqdEncodeOlderQuery(olderfix::Fixture(4));
  EXPECT_FALSE(rqdImportOlderQuery(sheet, whole.data(), whole.size()));
  QorTestFailCall(nullptr, 0);
  EXPECT_EQ(g_boxes, std::vector<std::string>{Loaded(IDS_RQD_INVALID_QUERY) + " (!)"});
  // The sheet must have no children at all, not even those built before the failure.
  EXPECT_EQ(Children(sheet->m_treeItem), "");
  EXPECT_EQ(0, qortest::liveBlocks());
}

}  // namespace
