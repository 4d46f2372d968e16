// Query files through a real navigation tree: a query written to a ".vkt" file against the
// golden file and read back into the tree, the locks of query objects on the embedded
// server with two users and shared between sheets, failed saves that leave the saved query
// alone, damaged files read into the tree, names from the host, and the host releasing a
// sheet, its book or the composer while a dialog or question of the sheet is up (the
// program's heap poisons what it frees, so a road that used a released node would fault).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_queryfile.h"
#include "rqd_queryrecords.h"
#include "rqd_querytree.h"
#include "rqd_olderquery.h"
#include "rqd_tree.h"
#include "test_qorapin_support.h"
#include "tiffek_res.h"
#include "tiffek_test.h"

// A function-local static is constructed at the first call, so code running during static
// initialisation may ask for the module without depending on link order, and each caller gets the
// same object.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// ---- recorders of the tree's seams

std::vector<std::string> g_messages;
// Answers are taken from the front. An empty queue means IDOK, so a test that expects no question
// also has to look at g_messages.
std::deque<int> g_answers;
// Runs once, inside the next question or location dialog, before it answers.
std::function<void()> g_underDialog;
// Called by both recorders, RecordMessage and Choose, after they have noted the call and before
// they read their answer, so the callback can still change what the answer will be.
void RunUnderDialog() {
  if (!g_underDialog) return;
  std::function<void()> run;
  // The swap empties the global before the callback runs. Closing a sheet from the callback can
  // ask a question of its own, which comes back through RecordMessage; that inner call then finds
  // nothing to run instead of recursing.
  run.swap(g_underDialog);
  run();
}
// The answer is read only after RunUnderDialog, so nested questions are answered first. With IDYES
// queued for the outer question and IDNO pushed to the front by the callback, the inner question
// pops IDNO and the outer one then pops IDYES.
int RecordMessage(const char* text, UINT) {
  g_messages.push_back(text);
  RunUnderDialog();
  if (g_answers.empty()) return IDOK;
  int answer = g_answers.front();
  g_answers.pop_front();
  return answer;
}

// The location the dialog would give, or IDCANCEL when none is set.
struct Choice {
  // While this is false the dialog counts as cancelled, whatever the other fields hold. SetUp puts
  // a fresh Choice here, so a test that sets nothing gets IDCANCEL.
  bool given = false;
  QueryLocation at = {};
  UINT lock = 1;
  std::vector<UINT> modes;
} g_choice;
// Stands in for the location dialog. The node parameter is left unnamed and unused: the callback
// may have released the node, so nothing here reads it afterwards. On IDCANCEL the caller's output
// arguments stay untouched.
INT_PTR Choose(CRQDWorksheetNode*, UINT mode, QueryLocation* at, UINT* lock, char* name) {
  g_choice.modes.push_back(mode);
  RunUnderDialog();
  if (!g_choice.given) return IDCANCEL;
  *at = g_choice.at;
  *lock = g_choice.lock;
  // Copies the whole name array, not just the text, so the caller's buffer has to be at least as
  // large as QueryLocation's name field.
  memcpy(name, g_choice.at.name, sizeof g_choice.at.name);
  return IDOK;
}

// Writes fail from the Nth on (0: never).
int g_failWriteFrom = 0;
// Moves only while g_failWriteFrom is set, because the && in CountedWrite stops before the
// increment. A test that arms a failure a second time has to reset this count too.
int g_writes = 0;
// Passes writes on to the real file until the chosen one. With g_failWriteFrom at 2, the first
// call counts to 1 and is written, the second counts to 2 and fails, and so do the ones after it.
BOOL CountedWrite(HANDLE file, const void* data, DWORD size) {
  if (g_failWriteFrom && ++g_writes >= g_failWriteFrom) return FALSE;
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// A status other than 0 makes FakeOutlineOpen refuse with that value and leave the handle unset.
// It stays in force until a test or SetUp changes it.
QORSTS g_outlineStatus = 0;
// The handle 7 is only a nonzero token: FakeOutlineClose accepts whatever it is given, so no
// outline has to exist for these tests.
QORSTS QORAPI FakeOutlineOpen(QORHCTX, const QOROTLOBJECT*, QOROTLHANDLE* outline) {
  if (g_outlineStatus) return g_outlineStatus;
  *outline = 7;
  return 0;
}
QORSTS QORAPI FakeOutlineClose(QOROTLHANDLE) { return 0; }

// Names in the order in which the tree adds its layout tiles, so a test can check the order as
// well as the set.
std::vector<std::string> g_tiles;
void RecordTile(CRQDTreeView*, CRQDDimItemNode* item) { g_tiles.push_back(static_cast<const char*>(item->m_name)); }

// A file that is missing reads as an empty string, the same as an empty file, so a caller that
// needs the file to exist has to check for that. Binary mode keeps line-end translation away from
// the record bytes.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Replaces what the file held. The stream is closed by its destructor on return, so the file can
// be opened, or deleted, right after the call.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}
// Gives 0 for a folder without a match and also for a folder that does not exist, since both make
// FindFirstFileA return INVALID_HANDLE_VALUE.
int CountFiles(const std::string& folder, const char* pattern) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  // The first match is already in hand when the loop starts, so it is counted before the next one
  // is asked for.
  do ++n;
  while (FindNextFileA(h, &found));
  FindClose(h);
  return n;
}

// The fixture query: every record kind the writer makes, filters nested two deep, an
// attribute filter, a ranking, two restrictions and two sort rules.
RqdFileQuery FixtureQuery() {
  RqdFileQuery q;
  // The second value is the place of the dimension. Read with the tree order given below, 114 is
  // page, 115 rows, 116 columns and 117 available.
  RqdFileDimension year{"Year", 116, 1, 0, "", {}};
  year.rules.push_back({"Qtr1", 4, 0, "", {}});
  RqdFileDimension product{"Product", 115, 2, 1, "Default", {}};
  RqdFileRule tea{"Tea", 2, 0, "", {}};
  RqdFileSubset byName{3, "", 0, 1, "Hoji*", {}};
  // The child makes the nesting two deep: Tea holds the filter on "Hoji*", which holds the one on
  // "Winter". The attribute filter is added beside them, directly under Tea.
  byName.children.push_back({1, "", 0, 0, "Winter", {}});
  tea.subsets.push_back(byName);
  tea.subsets.push_back({5, "Volume", 0, 3, "500", {}});
  product.rules.push_back(tea);
  RqdFileDimension market{"Market", 114, 2, 0, "", {}};
  market.rules.push_back({"Kyushu", 0, 0, "", {}});
  // In tree order: page, rows, columns, available.
  q.dimensions = {market, product, year, {"Scenario", 117, 2, 0, "", {}}};
  q.ranking = {1, 1, 0, 10, 0, "Qtr1", 1, "Product"};
  q.restrictions.push_back({"Qtr1", 1, 1, 2, 0, "100", 0});
  q.restrictions.push_back({"Qtr1", 1, 1, 1, 2, "", 1});
  q.sortDimension = "Product";
  q.sortItems = {{2, 1, "Qtr1"}, {1, 1, "Qtr1"}};
  return q;
}

// Gives queries one comparable form: two queries count as equal when their encoded bytes are. The
// check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value; a
// failure prints the item the encoder named.
std::string Encoded(const RqdFileQuery& q) {
  std::vector<uint8_t> bytes;
  std::string item;
  EXPECT_TRUE(rqdEncodeQuery(q, &bytes, &item)) << item;
  return std::string(bytes.begin(), bytes.end());
}

// Fixture with an embedded server store, two logged-in users and a frame whose tree holds Sheet1
// and Sheet2 of Book1, both on admin's context. Dialogs, file writes, outline calls and layout
// tiles go to the recorders above while a test runs. SetUp and TearDown are also called from
// inside some tests to start afresh, so each has to undo the other completely.
class RqdQueryFiles : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Loaded as a data file, the DLL gives its resources without its entry point being run, so it
    // cannot interfere with the copy of the code linked into the test.
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
  }
  static void TearDownTestSuite() {
    // The handle is cleared before the library is freed, so the framework is not left pointing at
    // an unloaded module.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
  }
  static HMODULE library;

  // Tests that loop over cases call TearDown and then this again. The members store, lib and host
  // live on through such a restart, so objects and files from an earlier round are still there;
  // the globals, window, logins and designer are made new.
  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    g_messages.clear();
    g_answers.clear();
    g_underDialog = nullptr;
    g_choice = Choice();
    g_failWriteFrom = g_writes = 0;
    g_outlineStatus = 0;
    g_tiles.clear();
    // The real functions are saved before the recorders replace them. A second SetUp without a
    // TearDown between would save the recorders as if they were the real ones.
    savedMessage = g_rqdTreeMessage;
    savedChoose = g_rqdChooseQueryLocation;
    savedWrite = g_rqdWriteQueryBytes;
    savedOutline = g_rqdOutlineCalls;
    savedSteps = g_rqdFormSteps;
    g_rqdTreeMessage = RecordMessage;
    g_rqdChooseQueryLocation = Choose;
    g_rqdWriteQueryBytes = CountedWrite;
    g_rqdOutlineCalls = {FakeOutlineOpen, FakeOutlineClose};
    // Only this one step is replaced; the other form steps keep the functions they had.
    g_rqdFormSteps.layoutAdd = RecordTile;
    temp = store.root + "\\tmp";
    // The result is not checked because the folder already exists when a test restarts the
    // fixture.
    CreateDirectoryA(temp.c_str(), nullptr);
    char saved[1024];
    DWORD n = GetEnvironmentVariableA("TEMP", saved, sizeof saved);
    // GetEnvironmentVariableA returns 0 for a variable that is not set and the needed size when
    // the buffer is too small. Both are kept as an empty string, which TearDown takes as not set.
    savedTemp = n && n < sizeof saved ? std::string(saved, n) : std::string();
    // Points the process at a folder inside the store, so that temporary files made through TEMP
    // can be counted and none mix with those of other programs.
    SetEnvironmentVariableA("TEMP", temp.c_str());
    frame = new CFrameWnd;
    RECT rect = {0, 0, 300, 400};
    ASSERT_TRUE(frame->Create(nullptr, "files", WS_OVERLAPPEDWINDOW, rect));
    tree = new CRQDTreeView;
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1));
    tree->OnFrameCreated();
    ASSERT_TRUE(tree->InsertSpreadsheet("Sp", &host));
    tree->AddWorkbook("Book1");
    CRQDWorkbookNode* book = tree->FindWorkbook("Book1");
    tree->AddWorksheet(&book->m_book, "Sheet1");
    tree->AddWorksheet(&book->m_book, "Sheet2");
    // These pointers are borrowed from the tree. After CloseWorksheet, CloseWorkbook or the
    // destruction of the frame they must not be followed, which is why the release tests look
    // sheets up by name again.
    sheet = tree->FindWorksheet("Sheet1");
    other = tree->FindWorksheet("Sheet2");
    uint16_t access = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &admin));
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", &access, &ann));
    // Both sheets use the same login, so to the server a lock taken by either of them belongs to
    // admin. The tests of shared locks depend on this.
    sheet->m_sheet.m_hContext = admin;
    other->m_sheet.m_hContext = admin;
    host.context = static_cast<long>(admin);
    designer = new GridDesignerObject;
    g_rqdDesigner = designer;
  }
  // The order counts: the window goes while the users are still logged in, since releasing the
  // composer unlocks objects on the server, and while the recorders are in place, so that a
  // question asked on the way out does not open a real box.
  void TearDown() override {
    // A failed assertion can leave a test with a server failure still armed; it is cleared first
    // so that the calls below are not refused.
    QorTestFailCall(nullptr, 0);
    // A test that destroys the frame itself sets the pointer to null, and the window is then left
    // alone here.
    if (frame) ::DestroyWindow(frame->m_hWnd);
    g_rqdDesigner = nullptr;
    delete designer;
    QorLogout(admin);
    QorLogout(ann);
    g_rqdTreeMessage = savedMessage;
    g_rqdChooseQueryLocation = savedChoose;
    g_rqdWriteQueryBytes = savedWrite;
    g_rqdOutlineCalls = savedOutline;
    g_rqdFormSteps = savedSteps;
    // A null value removes the variable, which restores the state of a process that had no TEMP.
    SetEnvironmentVariableA("TEMP", savedTemp.empty() ? nullptr : savedTemp.c_str());
  }

  // The dialog's answer: a local file, or an object of Retail/Brews.
  void ChooseFile(const std::string& path) {
    // The context, application and database stay zero or empty, which makes the location a local
    // file. The lock choice is not touched and keeps the value it had, 1 after SetUp.
    g_choice.given = true;
    g_choice.at = QueryLocation();
    g_choice.at.objectType = RQD_OBJECT_QUERY;
    strcpy(g_choice.at.name, path.c_str());
  }
  void ChooseObject(const char* name, UINT lock = 1) {
    g_choice.given = true;
    g_choice.at = Object(name);
    g_choice.lock = lock;
  }
  QueryLocation Object(const char* name, uint32_t type = RQD_OBJECT_QUERY) {
    // Zero-filled first, so the fields not set below read as empty. Application and database are
    // the ones every server object of these tests lives in.
    QueryLocation at = {};
    at.context = static_cast<uint32_t>(admin);
    at.objectType = type;
    strcpy(at.application, "Retail");
    strcpy(at.database, "Brews");
    strcpy(at.name, name);
    return at;
  }
  QueryLocation File(const std::string& path) {
    QueryLocation at = {};
    at.objectType = RQD_OBJECT_QUERY;
    strcpy(at.name, path.c_str());
    return at;
  }
  // Opens and, when the open asks for it, reads: the open's answer.
  int Open(CRQDWorksheetNode* s, const QueryLocation& at, BOOL lock) {
    // FALSE means that the location is given and no dialog is asked for. Only the answer 0 leads
    // to a read: RQD_OPEN_KEPT means that the sheet already shows the query, and a failure leaves
    // nothing to read. In both of those cases readResult keeps its earlier value.
    int status = s->OpenQuery(FALSE, &at, lock);
    if (status == 0) {
      // The nodes of the earlier query go before the read, so that what the tests count afterwards
      // comes from this file alone.
      tree->RemoveQueryNodes(s);
      readResult = s->ReadQuery();
    }
    return status;
  }
  // Puts a query into the tree without any file. Location, lock and the changed flag stay as they
  // are; a test sets those it depends on.
  void Build(CRQDWorksheetNode* s, const RqdFileQuery& q) {
    tree->RemoveQueryNodes(s);
    rqdBuildQueryTree(s, q);
    snprintf(s->m_displayName, sizeof s->m_displayName, "Fixture");
  }
  // Encodes what the tree holds now, so a tree can be compared with a fixture or with its own
  // earlier state.
  std::string Described(CRQDWorksheetNode* s) {
    RqdFileQuery q;
    rqdDescribeQuery(s, &q);
    // Where the query was opened from is blanked, so that the comparison covers only the content.
    // Without this a sheet that had read a file naming ALPHA would differ from the fixture.
    q.server = q.application = q.database = "";
    return Encoded(q);
  }
  // The text "(none)" stands for an object that cannot be fetched. It is no encoded query, so a
  // comparison with expected bytes fails instead of passing by accident.
  std::string Stored(const char* name) {
    std::string file = temp + "\\stored.bin";
    if (QorGetObject(admin, RQD_OBJECT_QUERY, "Retail", "Brews", name, file.c_str(), 0) != 0) return "(none)";
    std::string bytes = ReadBytes(file);
    DeleteFileA(file.c_str());
    return bytes;
  }
  // Puts the bytes as admin and leaves the object unlocked, which the first row of the lock table
  // relies on. The ASSERT returns only from this helper; the test itself runs on, marked as
  // failed.
  void Store(const char* name, const std::string& bytes) {
    std::string file = temp + "\\put.bin";
    WriteBytes(file, bytes);
    ASSERT_EQ(0, QorPutObject(admin, RQD_OBJECT_QUERY, "Retail", "Brews", name, file.c_str(), 1));
    DeleteFileA(file.c_str());
  }
  // Who holds the object's lock: "" for nobody.
  std::string Holder(const char* name) {
    // A failed query for the object also ends in "", so an empty answer means either unlocked or
    // not found.
    QOROBJINFO* info = nullptr;
    std::string holder;
    if (QorGetObjectInfo(admin, RQD_OBJECT_QUERY, "Retail", "Brews", name, &info) == 0 && info && info->locked)
      holder = std::string(info->user, strnlen(info->user, sizeof info->user));
    // The information block was allocated by the library, so it is given back through the same
    // instance and not with delete or free.
    if (info) QorFree(lib.inst, info);
    return holder;
  }
  // Counts the nodes of one kind at all depths below the given node, which is not counted itself.
  size_t Count(CRQDNode* under, RqdNodeKind kind) {
    size_t n = 0;
    // A lambda cannot call itself by name, so it is kept in a std::function that it captures by
    // reference.
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
      for (HTREEITEM i = tree->Next(item, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT)) {
        CRQDNode* node = tree->NodeOf(i);
        // An item without a node is not counted, but its children are still visited.
        if (node && node->Kind() == kind) ++n;
        walk(i);
      }
    };
    walk(under->m_treeItem);
    return n;
  }
  std::string Message(UINT id) { return static_cast<const char*>(rqdString(id)); }
  // The resource string serves as the format. A string with a single blank simply ignores the
  // status, since printf disregards surplus arguments. Results longer than 1023 bytes are cut.
  std::string Format(UINT id, const std::string& text, int status = 0) {
    char message[1024];
    snprintf(message, sizeof message, Message(id).c_str(), text.c_str(), status);
    return message;
  }
  // Whether a shown message is string id with its blanks filled: its fixed pieces in order.
  bool Matches(const std::string& shown, UINT id) {
    // Suppose the string were "Save %s?" and the shown text "Save QA?". The piece "Save " is found
    // at 0 and moves at to 5; the search for "?" then starts there and finds it at 7. Text after
    // the last piece is not compared.
    const std::string format = Message(id);
    size_t at = 0, from = 0;
    // Equality is allowed so that a format ending in a blank still gets its empty last piece, for
    // which substr at the very end is valid.
    while (from <= format.size()) {
      size_t mark = format.find('%', from);
      const std::string piece = format.substr(from, mark == std::string::npos ? std::string::npos : mark - from);
      const size_t found = shown.find(piece, at);
      // The first piece has to stand at the start of the message; the later ones only have to
      // follow in order.
      if (found == std::string::npos || (from == 0 && found != 0)) return false;
      at = found + piece.size();
      if (mark == std::string::npos) break;
      // Steps over the percent sign and one letter, so only two-character blanks such as %s or %d
      // are understood.
      from = mark + 2;
    }
    return true;
  }

  // Members are constructed in this order and destroyed in reverse after TearDown, so the library
  // is still there for the logouts and is gone before the store is.
  qortest::Store store;
  qortest::Library lib;
  tiffektest::QuietHost host;
  GridDesignerObject* designer = nullptr;
  QORHCTX admin = 0, ann = 0;
  std::string temp, savedTemp;
  CFrameWnd* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
  CRQDWorksheetNode* other = nullptr;
  // What ReadQuery returned in the last Open that answered 0; it says nothing after an open that
  // did not read.
  BOOL readResult = FALSE;
  int (*savedMessage)(const char*, UINT) = nullptr;
  INT_PTR (*savedChoose)(CRQDWorksheetNode*, UINT, QueryLocation*, UINT*, char*) = nullptr;
  BOOL (*savedWrite)(HANDLE, const void*, DWORD) = nullptr;
  RqdOutlineCalls savedOutline{};
  RqdFormSteps savedSteps{};
};
HMODULE RqdQueryFiles::library = nullptr;

std::string GoldenPath() { return std::string(QOR_GOLDEN_DIR) + "/query.vkt"; }

TEST_F(RqdQueryFiles, WrittenAsTheGoldenFileAndReadBackTheSame) {
  const RqdFileQuery fixture = FixtureQuery();
  Build(sheet, fixture);
  // The tree holds what the description said, and the layout tiles got the placed dimensions.
  EXPECT_TRUE(Encoded(fixture) == Described(sheet));
  // Scenario stands at 117, among the available dimensions, and so gets no tile.
  EXPECT_EQ((std::vector<std::string>{"Market", "Product", "Year"}), g_tiles);
  // Set by hand so that the save's clearing of the flag can be seen.
  sheet->m_modified = TRUE;
  const std::string first = temp + "\\first.vkt";
  ChooseFile(first);
  ASSERT_EQ(RQD_SAVE_DONE, sheet->SaveQueryAs());
  EXPECT_EQ((std::vector<UINT>{0}), g_choice.modes);
  EXPECT_FALSE(sheet->m_modified);
  EXPECT_FALSE(sheet->m_locked);
  EXPECT_STREQ(first.c_str(), sheet->GetDisplayName());
  const std::string written = ReadBytes(first);
  // The header carries the context's active server; the golden file is written without one.
  RqdFileQuery decoded;
  RqdDecodeNotes notes;
  ASSERT_EQ(RQD_DECODE_OK, rqdDecodeQuery(reinterpret_cast<const uint8_t*>(written.data()), written.size(), &decoded, &notes));
  EXPECT_TRUE(notes.ended);
  EXPECT_EQ("ALPHA", decoded.server);
  // The header's server field (after the tag and version) blanked, the file is the golden one.
  std::string unnamed = written;
  // The tag takes 2 bytes and the version 4, so the field starts at offset 6. Replacing 31 bytes
  // by 31 zeros leaves every later offset where it was.
  unnamed.replace(6, 31, std::string(31, '\0'));
  // With the variable set the golden file is rewritten before it is read, so that run compares the
  // file with itself. It is meant for deliberate changes of the format only.
  if (getenv("QOR_UPDATE_GOLDEN")) WriteBytes(GoldenPath(), unnamed);
  const std::string golden = ReadBytes(GoldenPath());
  // ReadBytes gives an empty string for a missing file, so this catches a golden file that was not
  // found.
  ASSERT_FALSE(golden.empty());
  EXPECT_TRUE(golden == unnamed);
  ASSERT_TRUE(sheet->CollectScript());
  const std::string script = sheet->m_query.m_script;

  // Read into the other sheet and written again: the same bytes and the same script.
  ASSERT_EQ(0, Open(other, File(first), TRUE));
  ASSERT_TRUE(readResult);
  // The open asked for a lock, but a local file has none on the server, so the flag stays off.
  EXPECT_FALSE(other->m_locked);
  EXPECT_FALSE(other->m_damagedFilter);
  EXPECT_EQ("ALPHA", std::string(other->m_server));
  EXPECT_TRUE(Encoded(fixture) == Described(other));
  ASSERT_TRUE(other->CollectScript());
  EXPECT_EQ(script, other->m_query.m_script);
  const std::string second = temp + "\\second.vkt";
  ChooseFile(second);
  ASSERT_EQ(RQD_SAVE_DONE, other->SaveQueryAs());
  // Here the server field is compared too: both sheets are on the same context, so the second
  // header names the same server.
  EXPECT_TRUE(written == ReadBytes(second));
  // The file read in place is still there; no temporary file is left.
  EXPECT_TRUE(written == ReadBytes(first));
  EXPECT_EQ(0, CountFiles(temp, "QOR*.TMP"));
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(RqdQueryFiles, RecordsWrittenAndReadOneByOne) {
  const std::string path = temp + "\\records.bin";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  uint8_t end[6] = {RQD_TAG_END, 0, 2, 0, 0, 0};
  uint8_t unknown[2] = {13, 0};
  EXPECT_EQ(0, WriteQueryRecord(file, end));
  // The record is refused for its tag, yet the two tag bytes have already gone to the file, as the
  // expected bytes below show.
  EXPECT_EQ(1, WriteQueryRecord(file, unknown));
  g_failWriteFrom = 1;
  EXPECT_EQ(2, WriteQueryRecord(file, end));
  g_failWriteFrom = 0;
  CloseHandle(file);
  // The six bytes of the end record and the two of the unknown tag make 8; the failed write added
  // nothing. The length is given because the literal contains zero bytes, at which a plain
  // conversion would stop.
  EXPECT_EQ(std::string("\x09\x00\x02\x00\x00\x00\x0d\x00", 8), ReadBytes(path));
  file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  uint8_t buffer[2 + 540] = {};
  EXPECT_EQ(0, ReadQueryRecord(file, buffer));
  // The tag fills bytes 0 and 1, so this is the low byte of the end record's value, 2.
  EXPECT_EQ(2, buffer[2]);
  EXPECT_EQ(1, ReadQueryRecord(file, buffer));  // unknown tag
  EXPECT_EQ(1, ReadQueryRecord(file, buffer));  // the end of the file
  CloseHandle(file);
  EXPECT_EQ(RQD_FILE_NO_HANDLE, CommitQueryFile(0, nullptr, nullptr));
}

// One sheet on the composer's user (admin) and a second user (ann) on the same server: each
// row acts, then the sheet's lock flag and the server's locks of both objects are checked.
TEST_F(RqdQueryFiles, LocksOfQueryObjectsWithTwoUsers) {
  Build(sheet, FixtureQuery());
  const std::string saved = Encoded(FixtureQuery());
  Store("QA", saved);
  Store("QB", saved);
  // The rows form one story: each starts from the lock, location and object state the row before
  // left behind, so they cannot be reordered or run singly. A result of -1 accepts any answer but
  // 0, and an empty holder means that nobody has the lock.
  struct Row {
    const char* what;
    std::function<int()> act;
    int result;
    bool locked;
    const char* holderA;
    const char* holderB;
    std::vector<UINT> messages;
    const char* location;
  };
  auto open = [&](const char* name, BOOL lock, bool modified) {
    // Captured by value, because the parameters are gone by the time the row is run. The changed
    // flag decides what a reopen does: unchanged, the query is kept and only the lock moves;
    // changed, it is read again.
    return [=]() {
      sheet->m_modified = modified;
      return Open(sheet, Object(name), lock);
    };
  };
  auto save = [&](std::deque<int> answers) {
    return [=]() {
      sheet->m_modified = TRUE;
      // The answers are put in place when the row acts. Done while the table is built, each save
      // row would overwrite the answers of the one before.
      g_answers = answers;
      return sheet->SaveQuery();
    };
  };
  const Row rows[] = {
      {"open without lock", open("QA", FALSE, false), 0, false, "", "", {}, "QA"},
      {"reopen unchanged with lock", open("QA", TRUE, false), RQD_OPEN_KEPT, true, "admin", "", {}, "QA"},
      {"reopen unchanged without lock", open("QA", FALSE, false), RQD_OPEN_KEPT, false, "", "", {}, "QA"},
      {"reopen unchanged with lock again", open("QA", TRUE, false), RQD_OPEN_KEPT, true, "admin", "", {}, "QA"},
      {"reopen changed with lock: read again, lock kept", open("QA", TRUE, true), 0, true, "admin", "", {}, "QA"},
      {"reopen changed without lock: read again, unlocked", open("QA", FALSE, true), 0, false, "", "", {}, "QA"},
      {"save over the unlocked object, No", save({IDNO}), RQD_SAVE_CANCELLED, false, "", "", {IDS_RQD_QL_OVERWRITE}, "QA"},
      {"save over the unlocked object, Yes", save({IDYES}), RQD_SAVE_DONE, true, "admin", "", {IDS_RQD_QL_OVERWRITE}, "QA"},
      {"save while holding the lock", save({}), RQD_SAVE_DONE, true, "admin", "", {}, "QA"},
      {"open another user's locked object with lock",
       [&]() {
         // Ann's lock makes the open fail, and the sheet has to keep everything it had: QA as its
         // location and its own lock on QA.
         QorLockObject(ann, RQD_OBJECT_QUERY, "Retail", "Brews", "QB");
         return Open(sheet, Object("QB"), TRUE);
       },
       -1, true, "admin", "ann", {IDS_RQD_QUERY_NOT_OPENED}, "QA"},
      {"save as over another user's lock",
       [&]() {
         ChooseObject("QB");
         sheet->m_modified = TRUE;
         return sheet->SaveQueryAs();
       },
       RQD_SAVE_FAILED, true, "admin", "ann", {IDS_RQD_QUERY_NOT_SAVED}, "QA"},
      {"save as to another object: the old one let go",
       [&]() {
         // With ann's lock gone the same save succeeds. The lock then moves with the query: QB
         // becomes admin's and QA is free.
         QorUnlockObject(ann, RQD_OBJECT_QUERY, "Retail", "Brews", "QB");
         ChooseObject("QB");
         sheet->m_modified = TRUE;
         return sheet->SaveQueryAs();
       },
       RQD_SAVE_DONE, true, "", "admin", {}, "QB"},
      {"close", [&]() { sheet->CloseQuery(); return 0; }, 0, false, "", "", {}, ""},
      {"open with lock, the host logs the sheet out",
       [&]() {
         // The sheet's logout drops the lock but leaves the location at QA. The admin login itself
         // goes on, since Stored still fetches QB through it after the loop.
         int status = Open(sheet, Object("QA"), TRUE);
         tree->LogoutSheet("Sheet1");
         return status;
       },
       0, false, "", "", {}, "QA"},
  };
  for (const Row& r : rows) {
    g_messages.clear();
    const int got = r.act();
    if (r.result == -1) EXPECT_NE(0, got) << r.what;
    else EXPECT_EQ(r.result, got) << r.what;
    EXPECT_EQ(r.locked, sheet->m_locked != FALSE) << r.what;
    EXPECT_EQ(r.locked ? "admin" : "", std::string(sheet->m_lockUser)) << r.what;
    EXPECT_EQ(r.holderA, Holder("QA")) << r.what;
    EXPECT_EQ(r.holderB, Holder("QB")) << r.what;
    EXPECT_STREQ(r.location, sheet->m_location.name) << r.what;
    ASSERT_EQ(r.messages.size(), g_messages.size()) << r.what;
    for (size_t i = 0; i < r.messages.size(); ++i) EXPECT_TRUE(Matches(g_messages[i], r.messages[i])) << r.what;
  }
  // What the save-as put is the sheet's query.
  const std::string stored = Stored("QB");
  RqdFileQuery decoded;
  RqdDecodeNotes notes;
  ASSERT_EQ(RQD_DECODE_OK, rqdDecodeQuery(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), &decoded, &notes));
  // The expected bytes were encoded without a server name, while the save wrote one into the
  // header.
  decoded.server.clear();
  EXPECT_TRUE(saved == Encoded(decoded));
  EXPECT_EQ(0, CountFiles(temp, "QOR*.TMP"));
}

// The composer going away (its frame destroyed, as the host's release does) unlocks what its
// sheets locked, and nothing it did not lock.
TEST_F(RqdQueryFiles, ReleasingTheComposerUnlocksItsObjects) {
  Store("QA", Encoded(FixtureQuery()));
  Store("QB", Encoded(FixtureQuery()));
  Store("QC", Encoded(FixtureQuery()));
  ASSERT_EQ(0, Open(sheet, Object("QA"), TRUE));
  ASSERT_EQ(0, Open(other, Object("QB"), FALSE));
  ASSERT_EQ(0, QorLockObject(ann, RQD_OBJECT_QUERY, "Retail", "Brews", "QC"));
  // Taken directly through the API, under the same user as the sheets. The server cannot tell it
  // from a sheet's lock, so only the sheet's own flag can keep the release from undoing it.
  ASSERT_EQ(0, QorLockObject(admin, RQD_OBJECT_QUERY, "Retail", "Brews", "QB"));
  EXPECT_EQ("admin", Holder("QA"));
  ::DestroyWindow(frame->m_hWnd);
  frame = nullptr;
  EXPECT_EQ("", Holder("QA"));
  EXPECT_EQ("admin", Holder("QB"));  // locked by someone else's hand, not this sheet's
  EXPECT_EQ("ann", Holder("QC"));
}

// Each failure leaves the saved query as it was, says so, keeps the query changed and
// leaves no temporary or partial file.
TEST_F(RqdQueryFiles, FailedSavesLeaveTheSavedQuery) {
  Build(sheet, FixtureQuery());
  const std::string local = temp + "\\kept.vkt";
  WriteBytes(local, "old query");
  Store("QA", "old object");
  // The write number and the server call choose where the save breaks. The rule name breaks it
  // earlier, in encoding. The last field is a text that the final message has to contain.
  struct Row {
    const char* what;
    bool server;
    int failWriteFrom;
    const char* failCall;
    std::string longRule;
    UINT message;
    const char* named;
  };
  const Row rows[] = {
      {"the temporary file's write fails", false, 1, nullptr, "", IDS_RQD_QUERY_NOT_SAVED, "kept.vkt"},
      {"the copy beside the local file fails", false, 2, nullptr, "", IDS_RQD_QUERY_NOT_SAVED, "kept.vkt"},
      {"the temporary file's write fails before a put", true, 1, nullptr, "", IDS_RQD_QUERY_NOT_SAVED, "QA"},
      {"the server refuses the put", true, 0, "QorPutObject", "", IDS_RQD_QUERY_NOT_SAVED, "QA"},
      {"a member name longer than its field", false, 0, nullptr, std::string(81, 'M'), IDS_RQD_QUERY_TEXT_TOO_LONG,
       "MMMMMMMMMM"},
      {"a member name longer than its field, on the server", true, 0, nullptr, std::string(81, 'M'),
       IDS_RQD_QUERY_TEXT_TOO_LONG, "MMMMMMMMMM"},
  };
  for (const Row& r : rows) {
    g_messages.clear();
    // Used up only by the server rows, whose unlocked object brings the overwrite question first.
    // Assigning the queue anew in each round drops an answer that a local row left unused.
    g_answers = {IDYES};
    RqdFileQuery q = FixtureQuery();
    // The name field is 81 bytes wide, so 80 characters and the terminator fit; 81 letters are the
    // shortest name that does not.
    if (!r.longRule.empty()) q.dimensions[0].rules[0].name = r.longRule;
    Build(sheet, q);
    sheet->m_location = r.server ? Object("QA") : File(local);
    sheet->m_locked = FALSE;
    snprintf(sheet->m_displayName, sizeof sheet->m_displayName, "%s", sheet->m_location.name);
    sheet->m_modified = TRUE;
    // A copy of the whole structure, compared byte for byte afterwards, so a save that changed any
    // field of the location before failing would show.
    const QueryLocation before = sheet->m_location;
    g_failWriteFrom = r.failWriteFrom;
    g_writes = 0;
    if (r.failCall) QorTestFailCall(r.failCall, 1051001);
    EXPECT_EQ(RQD_SAVE_FAILED, sheet->SaveQuery()) << r.what;
    // Disarmed before the checks, because Stored and Holder talk to the server themselves.
    QorTestFailCall(nullptr, 0);
    g_failWriteFrom = 0;
    EXPECT_EQ("old query", ReadBytes(local)) << r.what;
    EXPECT_EQ("old object", Stored("QA")) << r.what;
    EXPECT_EQ("", Holder("QA")) << r.what;
    EXPECT_FALSE(sheet->m_locked) << r.what;
    EXPECT_TRUE(sheet->m_modified) << r.what;
    EXPECT_EQ(0, memcmp(&before, &sheet->m_location, sizeof before)) << r.what;
    ASSERT_FALSE(g_messages.empty()) << r.what;
    // The status in the message is the code injected into the server call, or RQD_FILE_NOT_OPENED
    // for the rows where a file write failed. The too-long text names the rule as a member
    // instead.
    const std::string expected = r.message == IDS_RQD_QUERY_NOT_SAVED
                                     ? Format(r.message, sheet->m_location.name, r.failCall ? 1051001 : RQD_FILE_NOT_OPENED)
                                     : Format(r.message, "member " + r.longRule);
    EXPECT_EQ(expected, g_messages.back()) << r.what;
    EXPECT_NE(std::string::npos, g_messages.back().find(r.named)) << r.what;
    EXPECT_EQ(r.server ? 2u : 1u, g_messages.size()) << r.what;  // 321 first on the server
    EXPECT_EQ(0, CountFiles(temp, "QOR*.TMP")) << r.what;
    // The copy written beside a local target must not stay behind under its interim name either.
    EXPECT_EQ(0, CountFiles(temp, "*.new")) << r.what;
  }
}

// Little-endian record streams for the reader's table.
struct Stream {
  // Builds a file record by record without the program's encoder, so that counts, tags and places
  // can be set to values a real query would not have.
  std::string bytes;
  // Appends the tag, low byte first, and the payload filled with zeros to the size known for that
  // tag. A tag with size 0 keeps the payload as given: Add(99) appends just the bytes 63 00 in
  // hex.
  Stream& Add(uint16_t tag, std::string payload = "") {
    bytes += static_cast<char>(tag & 0xFF);
    bytes += static_cast<char>(tag >> 8);
    const size_t size = rqdRecordPayloadSize(tag);
    payload.resize(size ? size : payload.size(), '\0');
    bytes += payload;
    return *this;
  }
  // Lowest byte first: U32(2) gives 02 00 00 00.
  static std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
  // Pads with zeros to the width, or cuts a longer text to it; a text that fills the width has no
  // terminator.
  static std::string Name(const std::string& s, size_t width) { std::string f = s; f.resize(width, '\0'); return f; }
  Stream& Header() { return Add(RQD_TAG_HEADER, U32(2)); }
  Stream& Dimension(const char* name, uint32_t place) {
    return Add(RQD_TAG_DIMENSION, U32(2) + Name(name, 81) + U32(place));
  }
  // The child count is the last field and says how many filter records should follow. It is not
  // checked against what is really appended, which is what the damaged rows make use of.
  Stream& Rule(uint16_t children) {
    return Add(RQD_TAG_RULE, U32(1) + Name("M", 81) + U32(0) + U32(0) + std::string{char(children), char(children >> 8)});
  }
  Stream& Subset(uint16_t children) {
    // The fields before the count take 4 + 4 + 81 + 4 + 4 + 256 = 353 bytes, so the two count
    // bytes stand at offset 353 of the payload.
    std::string p = U32(2) + U32(1) + Name("", 81) + U32(0) + U32(0) + Name("v", 256);
    return Add(RQD_TAG_SUBSET, p + std::string{char(children), char(children >> 8)});
  }
  Stream& End() { return Add(RQD_TAG_END, U32(2)); }
};

TEST_F(RqdQueryFiles, DamagedFilesReadIntoTheTree) {
  // One rule, 70 filters that each announce a child, and a last one without: 71 levels, past the
  // limit of 64. The expected row keeps the rule but none of its filters.
  Stream deep;
  deep.Header().Dimension("D", 115).Rule(1);
  for (int i = 0; i < 70; ++i) deep.Subset(1);
  deep.Subset(0).End();
  // The rule announces 65535 filters and two follow before the end record. The expected row keeps
  // those two and reports the damage.
  Stream wide;
  wide.Header().Dimension("D", 115).Rule(65535).Subset(0).Subset(0).End();
  struct Row {
    const char* what;
    std::string bytes;
    BOOL read;
    UINT message;  // 0: none
    size_t dimensions, rules, subsets;
  };
  // The truncated row keeps 2 + 53 + 40 = 95 bytes: the header record whole and then 40 bytes of
  // the dimension record. That is less than its name field alone, so no dimension appears.
  const Row rows[] = {
      {"a whole query", Stream().Header().Dimension("D", 115).Rule(1).Subset(1).Subset(0).End().bytes, TRUE, 0, 1, 1, 2},
      {"unknown tag: what was read stays", Stream().Header().Dimension("D", 115).Add(99).Dimension("E", 115).bytes, TRUE,
       0, 1, 0, 0},
      {"truncated payload", Stream().Header().Dimension("D", 115).bytes.substr(0, 2 + 53 + 40), TRUE, 0, 0, 0, 0},
      {"a first record that is no header", Stream().Dimension("D", 115).End().bytes, FALSE, IDS_RQD_INVALID_QUERY, 0, 0, 0},
      {"an empty file", "", FALSE, IDS_RQD_INVALID_QUERY, 0, 0, 0},
      {"a count beyond the data", wide.bytes, TRUE, IDS_RQD_DAMAGED_FILTER, 1, 1, 2},
      {"nesting past 64", deep.bytes, TRUE, IDS_RQD_DAMAGED_FILTER, 1, 1, 0},
      {"a record of another kind as a filter", Stream().Header().Dimension("D", 115).Rule(1).Dimension("E", 114).End().bytes,
       TRUE, IDS_RQD_DAMAGED_FILTER, 1, 1, 0},
      {"locations outside 114 to 117", Stream().Header().Dimension("X", 113).Rule(0).Dimension("Y", 118).End().bytes, TRUE,
       0, 0, 0, 0},
      {"an early end record", Stream().Header().End().Dimension("D", 115).bytes, TRUE, 0, 0, 0, 0},
  };
  const std::string path = temp + "\\damaged.vkt";
  for (const Row& r : rows) {
    g_messages.clear();
    WriteBytes(path, r.bytes);
    // Even an empty file opens with 0; what is wrong with the content shows only in the read,
    // through readResult and the message.
    ASSERT_EQ(0, Open(sheet, File(path), FALSE)) << r.what;
    EXPECT_EQ(r.read, readResult) << r.what;
    // For a row without a message the damage flag has to be off, and for a damaged filter it has
    // to be on. For an invalid query the right side is true in either case, so the flag is not
    // judged there.
    EXPECT_EQ(r.message != 0, sheet->m_damagedFilter != FALSE || r.message == IDS_RQD_INVALID_QUERY) << r.what;
    if (r.message) {
      ASSERT_EQ(1u, g_messages.size()) << r.what;
      EXPECT_EQ(Message(r.message), g_messages[0]) << r.what;
    } else {
      EXPECT_TRUE(g_messages.empty()) << r.what;
    }
    EXPECT_EQ(r.dimensions, Count(sheet, RQD_NODE_DIMITEM)) << r.what;
    EXPECT_EQ(r.rules, Count(sheet, RQD_NODE_RULE)) << r.what;
    EXPECT_EQ(r.subsets, Count(sheet, RQD_NODE_SUBSET)) << r.what;
    // The file is closed whatever was read: it can go at once.
    EXPECT_TRUE(DeleteFileA(path.c_str())) << r.what;
  }
}

TEST_F(RqdQueryFiles, OpenRefusals) {
  const std::string path = temp + "\\q.vkt";
  WriteBytes(path, Encoded(FixtureQuery()));
  // An object type other than a query or an older query: message 357, nothing changes.
  QueryLocation odd = File(path);
  // A type outside the two that are accepted; the refusal comes before the location is stored,
  // which the empty name below shows.
  odd.objectType = 5;
  EXPECT_NE(0, sheet->OpenQuery(FALSE, &odd, FALSE));
  ASSERT_EQ(1u, g_messages.size());
  EXPECT_EQ(Message(IDS_RQD_INVALID_QUERY), g_messages[0]);
  EXPECT_STREQ("", sheet->m_location.name);
  // An older query goes to its importer, never locked.
  g_messages.clear();
  const std::string olderPath = temp + "\\q.wiz";
  RqdOlderFile olderFile;
  olderFile.dimensions = {{"Year", 3, false, "", false, {}, true}, {"Market", 2, false, "", false, {}, true}};
  const std::vector<uint8_t> olderBytes = rqdEncodeOlderQuery(olderFile);
  WriteBytes(olderPath, std::string(olderBytes.begin(), olderBytes.end()));
  QueryLocation older = File(olderPath);
  older.objectType = RQD_OBJECT_OLD_QUERY;
  ASSERT_EQ(0, Open(sheet, older, TRUE));
  EXPECT_TRUE(readResult);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(2u, Count(sheet, RQD_NODE_DIMITEM));
  EXPECT_FALSE(sheet->m_locked);
  EXPECT_TRUE(DeleteFileA(olderPath.c_str()));
  // Clears the imported dimensions, so that the count of 0 after the refused outline is not
  // spoiled by them.
  tree->RemoveQueryNodes(sheet);
  // The import opened the sheet's outline; the context set again lets the next open ask anew.
  sheet->m_sheet.SetContext(static_cast<long>(sheet->m_sheet.m_hContext));
  // The server refuses the sheet's outline: nothing is read, and the file is closed.
  g_messages.clear();
  // Stays set for the rest of the test. The opens that follow end before any read, so it does not
  // affect them.
  g_outlineStatus = 1040002;
  ASSERT_EQ(0, Open(sheet, File(path), FALSE));
  EXPECT_FALSE(readResult);
  EXPECT_EQ(0u, Count(sheet, RQD_NODE_DIMITEM));
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  // A file that is not there: the message, and the location the sheet had stays.
  g_messages.clear();
  sheet->m_location = File(temp + "\\before.vkt");
  EXPECT_EQ(RQD_FILE_NOT_OPENED, Open(sheet, File(temp + "\\missing.vkt"), FALSE));
  EXPECT_EQ(temp + "\\before.vkt", std::string(sheet->m_location.name));
  ASSERT_EQ(1u, g_messages.size());
  EXPECT_NE(std::string::npos, g_messages[0].find("missing.vkt"));
  // The dialog cancelled.
  EXPECT_EQ(RQD_OPEN_CANCELLED, sheet->OpenQuery(TRUE, nullptr, TRUE));
  EXPECT_EQ(RQD_SAVE_CANCELLED, sheet->SaveQueryAs());
  // Opening asks the dialog in mode 1 and saving in mode 0. The opens above were given their
  // location and left no mode here.
  EXPECT_EQ((std::vector<UINT>{1, 0}), g_choice.modes);
}

// ---- the host releasing what a dialog or question works on

// Every modal road of a sheet with the host closing the sheet, closing its book or
// releasing the composer while the road's dialog or question is up, and the user answering
// afterwards as the road would go on: the road ends, nothing is written and nothing faults.
TEST_F(RqdQueryFiles, ReleasedUnderADialogTheRoadEndsCleanly) {
  // One name for each place where a command waits for the user: the first and third wait in the
  // location dialog, the others in a question.
  enum Road { kSaveAs, kSaveAsked, kOpen, kNewQuestion, kCloseQuestion, kOpenQuestion };
  const struct {
    const char* name;
    Road road;
  } roads[] = {{"save as", kSaveAs},           {"overwrite question", kSaveAsked}, {"open", kOpen},
               {"new query's question", kNewQuestion}, {"close query's question", kCloseQuestion},
               {"open's question", kOpenQuestion}};
  const char* releases[] = {"sheet", "book", "composer"};
  const std::string golden = temp + "\\golden.vkt";
  WriteBytes(golden, Encoded(FixtureQuery()));
  for (const auto& road : roads)
    for (const char* release : releases) {
      SCOPED_TRACE(std::string(road.name) + ", the host releases the " + release);
      // Each of the 6 x 3 = 18 combinations starts on a new frame and tree, since the one before
      // destroyed part or all of its own. The first TearDown ends the SetUp that gtest ran.
      TearDown();
      SetUp();
      const std::string target = temp + "\\saved.vkt";
      // The store outlives the restart, so a file from an earlier round would otherwise be taken
      // for one written now.
      DeleteFileA(target.c_str());
      Build(sheet, FixtureQuery());
      sheet->m_modified = TRUE;
      // A save asks before overwriting only when its target is a server object that the sheet has
      // not locked, so this road needs such an object as its location.
      if (road.road == kSaveAsked) {
        Store("Unlocked", Encoded(FixtureQuery()));
        sheet->m_location = Object("Unlocked");
      }
      ChooseFile(road.road == kOpen ? golden : target);
      const std::string which = release;
      bool released = false;
      // Runs inside the road's dialog. The captures by reference are good because the command that
      // triggers it returns within this same round.
      g_underDialog = [&] {
        released = true;
        // The sheet's own question under the release is answered No.
        g_answers.push_front(IDNO);
        if (which == "sheet") tree->CloseWorksheet("Sheet1");
        else if (which == "book") tree->CloseWorkbook("Book1");
        else {
          ::DestroyWindow(frame->m_hWnd);
          // Tells the checks below and TearDown that the window, and the tree with it, is gone.
          frame = nullptr;
        }
      };
      // The question of the road itself: Yes where it would go on with the sheet.
      g_answers.push_back(road.road == kSaveAsked ? IDYES : IDNO);
      // The command acts on the selected item, so the sheet is selected first.
      tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
      const UINT command = road.road == kSaveAs ? RQD_CMD_SAVE_AS
                           : road.road == kSaveAsked ? RQD_CMD_SAVE
                           : road.road == kOpen || road.road == kOpenQuestion ? RQD_CMD_OPEN
                           : road.road == kNewQuestion ? RQD_CMD_NEW_QUERY
                                                        : RQD_CMD_CLOSE_QUERY;
      // An unchanged query brings no question, so this road goes straight to the location dialog;
      // the open's question road leaves the flag on to get the question instead.
      if (road.road == kOpen) sheet->m_modified = FALSE;
      CRQDTreeView* view = tree;
      view->OnTreeCommand(command);
      EXPECT_TRUE(released);
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
      // Only the overwrite road has a stored object to compare. It has to hold the bytes put
      // there, although the user's answer after the release was Yes.
      EXPECT_EQ(Encoded(FixtureQuery()), road.road == kSaveAsked ? Stored("Unlocked") : Encoded(FixtureQuery()));
      // Without a frame the tree no longer exists and must not be asked. Otherwise Sheet1 is gone
      // in both cases, and Sheet2 only when the whole book was closed.
      if (frame) {
        EXPECT_EQ(nullptr, tree->FindWorksheet("Sheet1"));
        EXPECT_EQ(which == "book", tree->FindWorksheet("Sheet2") == nullptr);
      }
      // The object lives on in the store for the next round, so a lock that might be left on it is
      // dropped; the result does not matter.
      if (road.road == kSaveAsked) QorUnlockObject(admin, RQD_OBJECT_QUERY, "Retail", "Brews", "Unlocked");
    }
}

// The real question as a message box: the host closes the sheet while it is up, and the box
// ends by itself; the command then leaves the sheet alone.
int g_fallbackPressed = 0;
// The window the fallback timer looks after: set by the watcher's callback and reset by each test
// that uses the timer.
HWND g_questionBox = nullptr;
// Safety net against a hang, run by the dialog's own message loop. If the box is still open after
// the 8 seconds it is counted and pressed away, so the test fails at its check of the counter
// instead of waiting for ever.
void CALLBACK PressNoLate(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer without a window gets its id from the system; killing that id makes this a single
  // shot.
  KillTimer(nullptr, id);
  if (IsWindow(g_questionBox)) {
    ++g_fallbackPressed;
    qortest::ClickButton(g_questionBox, IDNO);
    // A dialog without a No button is still open after the click and is cancelled instead.
    if (IsWindow(g_questionBox)) SendMessageA(g_questionBox, WM_COMMAND, IDCANCEL, 0);
  }
}

TEST_F(RqdQueryFiles, ReleasedUnderAMessageBoxTheBoxEnds) {
  // Puts the real message box back in place of the recorder, so that there is a window to end.
  g_rqdTreeMessage = savedMessage;
  Build(sheet, FixtureQuery());
  sheet->m_modified = TRUE;
  other->m_modified = FALSE;
  g_fallbackPressed = 0;
  g_questionBox = nullptr;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& box) {
    g_questionBox = box.hwnd;
    SetTimer(nullptr, 0, 8000, PressNoLate);
    // The close asks its own question (answered No below), then the sheet goes.
    tree->CloseWorksheet("Sheet1");
  });
  // Answers the second box, the one that closing the changed sheet asks while the first is still
  // up.
  watcher.ThenPress(IDNO);
  tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
  tree->OnTreeCommand(RQD_CMD_NEW_QUERY);
  EXPECT_EQ(0, g_fallbackPressed);
  // The new query's question and the close's own question.
  EXPECT_EQ(2u, watcher.Seen().size());
  EXPECT_FALSE(IsWindow(g_questionBox));
  EXPECT_EQ(nullptr, tree->FindWorksheet("Sheet1"));
  EXPECT_NE(nullptr, tree->FindWorksheet("Sheet2"));
}

// The real location dialog of Save As: the host closes the sheet while it is up, the dialog
// ends by itself and nothing is saved.
TEST_F(RqdQueryFiles, ReleasedUnderTheLocationDialogItEnds) {
  // Only the location dialog is the real one here. Questions still go to the recorder, so the
  // watcher sees a single window.
  g_rqdChooseQueryLocation = savedChoose;
  Build(sheet, FixtureQuery());
  g_fallbackPressed = 0;
  g_questionBox = nullptr;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& dialog) {
    g_questionBox = dialog.hwnd;
    SetTimer(nullptr, 0, 8000, PressNoLate);
    tree->CloseWorksheet("Sheet1");
  });
  tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
  tree->OnTreeCommand(RQD_CMD_SAVE_AS);
  EXPECT_EQ(0, g_fallbackPressed);
  EXPECT_EQ(1u, watcher.Seen().size());
  EXPECT_FALSE(IsWindow(g_questionBox));
  EXPECT_EQ(nullptr, tree->FindWorksheet("Sheet1"));
  EXPECT_EQ(0, CountFiles(temp, "*.vkt"));
}

// ---- locks shared between sheets

// Two sheets of one user hold the same object: it stays locked until the last lets go, by
// closing its query, disconnecting or being closed by the host.
TEST_F(RqdQueryFiles, LocksSharedBetweenSheetsGoWithTheLast) {
  // The ways take the fixture as an argument and read its tree when they run, because SetUp makes
  // a new tree for each of them.
  const struct {
    const char* name;
    std::function<void(RqdQueryFiles*, CRQDWorksheetNode*, const char*)> release;
  } ways[] = {
      {"close query", [](RqdQueryFiles*, CRQDWorksheetNode* s, const char*) { g_rqdQueryFiles.close(s); }},
      {"disconnect",
       [](RqdQueryFiles* t, CRQDWorksheetNode* s, const char*) {
         t->tree->GetTreeCtrl().SelectItem(s->m_treeItem);
         t->tree->OnTreeCommand(RQD_CMD_DISCONNECT);
       }},
      {"host closes the sheet",
       [](RqdQueryFiles* t, CRQDWorksheetNode*, const char* name) { t->tree->CloseWorksheet(name); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TearDown();
    SetUp();
    Store("Shared", Encoded(FixtureQuery()));
    ASSERT_EQ(0, Open(sheet, Object("Shared"), TRUE));
    // The second open succeeds because the server sees the same user again; both sheets then count
    // themselves as holders.
    ASSERT_EQ(0, Open(other, Object("Shared"), TRUE));
    EXPECT_TRUE(sheet->m_locked);
    EXPECT_TRUE(other->m_locked);
    // The second sheet lets go first. The lock has to outlast it, and only the first sheet's
    // release, further down, may free the object.
    way.release(this, other, "Sheet2");
    EXPECT_EQ("admin", Holder("Shared"));
    EXPECT_TRUE(sheet->m_locked);
    // The first sheet's next save asks nothing: its lock is there.
    g_messages.clear();
    EXPECT_EQ(RQD_SAVE_DONE, sheet->SaveQuery());
    EXPECT_TRUE(g_messages.empty());
    way.release(this, sheet, "Sheet1");
    EXPECT_EQ("", Holder("Shared"));
  }
}

// ---- settings marking the query changed

TEST_F(RqdQueryFiles, EverySavedSettingMarksTheQueryChanged) {
  // The last field says whether the change alters what would be saved. The encoded description and
  // the changed flag both have to agree with it, so setting a value again to what it already is
  // must not mark the query.
  struct Row {
    const char* name;
    std::function<void(CRQDTreeView*, HTREEITEM)> change;
    bool changes;
  } rows[] = {
      {"alias table chosen", [](CRQDTreeView* t, HTREEITEM i) { t->SetAliasTable(i, "Long Names"); }, true},
      {"alias table as it was", [](CRQDTreeView* t, HTREEITEM i) { t->SetAliasTable(i, "Default"); }, false},
      {"alias table cleared", [](CRQDTreeView* t, HTREEITEM i) { t->SetAliasTable(i, nullptr); }, true},
      {"suppress shared on", [](CRQDTreeView* t, HTREEITEM i) { t->SetSuppressShared(i, TRUE); }, false},
      {"suppress shared off", [](CRQDTreeView* t, HTREEITEM i) { t->SetSuppressShared(i, FALSE); }, true},
      {"rule added", [](CRQDTreeView* t, HTREEITEM i) {
         // Handed over to the tree: nothing here deletes the rule after AddRuleTo.
         CRQDRule* rule = new CRQDRule;
         rule->m_name = "Sencha";
         rule->m_display = "Sencha";
         t->AddRuleTo(t->DimensionItemOf(i), rule);
       }, true},
      {"sort rule added", [](CRQDTreeView* t, HTREEITEM) { t->AddSortItem(1, "Qtr1", 1); }, true},
  };
  const std::string path = temp + "\\settings.vkt";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Build(sheet, FixtureQuery());
    sheet->m_location = File(path);
    // Saving first clears the changed flag and writes the file that the later Yes has to replace.
    // The location is a local file, so no question comes up.
    ASSERT_EQ(RQD_SAVE_DONE, sheet->SaveQuery());
    ASSERT_FALSE(sheet->m_modified);
    // Product: a row dimension with alias table "Default" and shared members suppressed.
    HTREEITEM product = nullptr;
    // The loops stop once product is set, so the first match in tree order is kept, also in the
    // levels above.
    std::function<void(HTREEITEM)> find = [&](HTREEITEM item) {
      for (HTREEITEM i = tree->Next(item, TVGN_CHILD); i && !product; i = tree->Next(i, TVGN_NEXT)) {
        CRQDNode* node = tree->NodeOf(i);
        if (node && node->Kind() == RQD_NODE_DIMITEM && node->m_name == "Product") product = i;
        find(i);
      }
    };
    find(sheet->m_treeItem);
    ASSERT_NE(nullptr, product);
    tree->GetTreeCtrl().SelectItem(product);
    const std::string before = Described(sheet);
    row.change(tree, product);
    const std::string after = Described(sheet);
    EXPECT_EQ(row.changes, after != before);
    EXPECT_EQ(row.changes, sheet->m_modified != FALSE);
    // An unchanged query brings no question on closing, so the rest would have nothing to check.
    if (!row.changes) continue;
    // Close Query asks, and Yes keeps the setting in the file.
    g_messages.clear();
    g_answers = {IDYES};
    tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
    tree->OnTreeCommand(RQD_CMD_CLOSE_QUERY);
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_TRUE(Matches(g_messages[0], IDS_RQD_SAVE_CHANGES));
    RqdFileQuery reread;
    RqdDecodeNotes notes;
    const std::string bytes = ReadBytes(path);
    ASSERT_NE(RQD_DECODE_NOT_QUERY,
              rqdDecodeQuery(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &reread, &notes));
    // The same fields that Described blanks, so that both encodings cover content alone.
    reread.server = reread.application = reread.database = "";
    EXPECT_TRUE(Encoded(reread) == after);
  }
}

// ---- a failed open and names from the host

TEST_F(RqdQueryFiles, AFailedOpenLeavesNoNameOfTheFile) {
  const std::string good = temp + "\\good.vkt", bad = temp + "\\bad.vkt";
  WriteBytes(good, Encoded(FixtureQuery()));
  WriteBytes(bad, "not a query at all");
  // The call the host makes: with server, application and database empty, the last argument is the
  // path of a local file. The good file comes first, so that the failed open has a name to clear.
  tree->OpenQuery("Sheet1", FALSE, RQD_OBJECT_QUERY, "", "", "", good.c_str());
  ASSERT_EQ(good, std::string(sheet->m_location.name));
  g_messages.clear();
  tree->OpenQuery("Sheet1", FALSE, RQD_OBJECT_QUERY, "", "", "", bad.c_str());
  EXPECT_FALSE(g_messages.empty());
  // The name of the good file goes as well: its nodes are no longer in the tree, and a save must
  // not find a location that does not belong to what is shown.
  EXPECT_STREQ("", sheet->m_location.name);
  EXPECT_STREQ("", sheet->GetDisplayName());
  EXPECT_EQ(0u, Count(sheet, RQD_NODE_DIMITEM));
  EXPECT_EQ(std::string::npos, std::string(static_cast<const char*>(
                                   tree->GetTreeCtrl().GetItemText(sheet->m_treeItem))).find("bad"));
}

TEST_F(RqdQueryFiles, NamesFromTheHostAreCheckedNeverCut) {
  // The object exists, so cutting the stray byte from "Q1\x83" would give a name that opens. That
  // row therefore tells a refusal from a silent cut.
  Store("Q1", Encoded(FixtureQuery()));
  const struct {
    const char* name;
    const char* application;
    const char* database;
    const char* object;
    bool opens;
  } rows[] = {
      {"whole names", "Retail", "Brews", "Q1", true},
      {"application of 9 bytes", "RetailXYZ", "Brews", "Q1", false},
      {"database of 9 bytes", "Retail", "BrewsXYZW", "Q1", false},
      {"object ending in half a character", "Retail", "Brews", "Q1\x83", false},
      // "ｱ" twice and a lead byte without its trail.
      {"application ending in half a character", "\xB1\xB1\x83", "Brews", "Q1", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from an empty sheet, so that empty names afterwards come from the refusal
    // and nodes from this open.
    sheet->ClearQuery();
    tree->RemoveQueryNodes(sheet);
    g_messages.clear();
    tree->OpenQuery("Sheet1", FALSE, RQD_OBJECT_QUERY, "", row.application, row.database, row.object);
    if (row.opens) {
      EXPECT_STREQ(row.object, sheet->m_location.name);
      EXPECT_LT(0u, Count(sheet, RQD_NODE_DIMITEM));
      continue;
    }
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_TRUE(Matches(g_messages[0], IDS_RQD_QUERY_NAME_REFUSED));
    EXPECT_STREQ("", sheet->m_location.name);
    EXPECT_STREQ("", sheet->m_location.application);
  }
}

}  // namespace
