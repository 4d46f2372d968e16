// Loading a database outline for other editors through the console on the real client
// library and a seeded store: the choice, the database state and the linked database.
#include <string>
#include <vector>

#include "adm_transfer.h"
#include "objects_fixture.h"
#include "out_load_win.h"

namespace {

using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Interim
db Retail Plain
currency Retail Brews Interim
outline Retail Brews Brews
  dim Year time
  .Q1
  dim Market standard
  .East
end
outline Retail Interim Interim
  dim CurType currencytype
  .Actual
end
outline Retail Plain Plain
  dim Year time
end
)";

// Stands in for the console's selection: fetches the chosen server outline to a temporary
// file, or names a local file, as the selection does after the user's choice.
struct Choice {
  static std::string server, database, localFile;
  static int status;
  static int select(void*, HWND, char* path, int* temporary, int* onServer, ObjectSelection* preset) {
    if (status) return status;
    if (!server.empty()) {
      strcpy(preset->server, server.c_str());
      strcpy(preset->application, "Retail");
      strcpy(preset->database, database.c_str());
      strcpy(preset->object, database.c_str());
      char dir[MAX_PATH];
      GetTempPathA(sizeof dir, dir);
      GetTempFileNameA(dir, "sel", 0, path);
      HMODULE m = LoadLibraryA("QORAPIN.dll");
      auto get = reinterpret_cast<decltype(&::QorGetObject)>(
          reinterpret_cast<void*>(GetProcAddress(m, "QorGetObject")));
      if (get(admGetServerContext(server.c_str()), 1, "Retail", database.c_str(), database.c_str(),
              path, 0) != 0)
        return 6;
      *temporary = *onServer = 1;
    } else {
      strcpy(path, localFile.c_str());
    }
    return 0;
  }
};
std::string Choice::server, Choice::database, Choice::localFile;
int Choice::status = 0;

struct Snapshot {
  OutlineDocument *doc = nullptr, *doc2 = nullptr;
  OutlineMember *root = nullptr, *root2 = nullptr;
  uint32_t cs = 0, cs2 = 0, tables = 0, tables2 = 0;
  char *block = nullptr, *block2 = nullptr;
  ~Snapshot() {
    outFreeMemberTree(root, tables);
    outFreeOutlineDocument(doc);
    outFreeAliasNameBlock(block);
    outFreeMemberTree(root2, tables2);
    outFreeOutlineDocument(doc2);
    outFreeAliasNameBlock(block2);
  }
  int load(HWND window, ObjectSelection* selection) {
    return outLoadDatabaseOutline(nullptr, window, &doc, &doc2, &root, &root2, &cs, &cs2, &tables,
                                  &tables2, &block, &block2, selection);
  }
};

std::string firstDimension(OutlineMember* root) {
  return root && root->firstChild ? root->firstChild->name : "(none)";
}

class OutlineLoading : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    outInstallConsoleLoadHooks();
    saved_ = g_outSelectOutlineFile;
    g_outSelectOutlineFile = Choice::select;
    Choice::server = "ALPHA";
    Choice::database = "Brews";
    Choice::status = 0;
  }
  void TearDown() override {
    g_outSelectOutlineFile = saved_;
    ConsoleOnStore::TearDown();
  }
  OutSelectOutlineFileFn saved_ = nullptr;
};

TEST_F(OutlineLoading, LinkedDatabaseLocalFileCancelAndFailedState) {
  logIn();
  ObjectSelection selection = {};
  {
    Snapshot s;  // a server database with a linked currency database: both outlines
    ASSERT_EQ(0, s.load(g_hwndFrame, &selection));
    EXPECT_EQ("Year", firstDimension(s.root));
    EXPECT_EQ("CurType", firstDimension(s.root2));
    EXPECT_STREQ("Brews", selection.database);
  }
  {
    Snapshot s;  // no linked database: the second outputs stay empty
    Choice::database = "Plain";
    ASSERT_EQ(0, s.load(g_hwndFrame, nullptr));
    EXPECT_EQ("Year", firstDimension(s.root));
    EXPECT_EQ(nullptr, s.root2);
  }
  std::string local;
  {
    // A local file (the linked database's outline fetched earlier) never fetches a second.
    char dir[MAX_PATH], file[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    GetTempFileNameA(dir, "loc", 0, file);
    local = file;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    auto get = reinterpret_cast<decltype(&::QorGetObject)>(
        reinterpret_cast<void*>(GetProcAddress(m, "QorGetObject")));
    ASSERT_EQ(0, get(admGetServerContext("ALPHA"), 1, "Retail", "Brews", "Brews", file, 0));
    Choice::server.clear();
    Choice::localFile = local;
    lib().failCall("QorGetDatabaseState", 1);
    Snapshot s;
    ASSERT_EQ(0, s.load(g_hwndFrame, nullptr));
    EXPECT_EQ("Year", firstDimension(s.root));
    EXPECT_EQ(nullptr, s.root2);
    EXPECT_EQ(GetFileAttributesA(local.c_str()) != INVALID_FILE_ATTRIBUTES, true) << "kept";
    DeleteFileA(local.c_str());
    lib().failCall(nullptr, 0);
  }
  {
    Snapshot s;  // the state fails: 1, the first outline given for freeing
    Choice::server = "ALPHA";
    Choice::database = "Brews";
    lib().failCall("QorGetDatabaseState", 1);
    EXPECT_EQ(1, s.load(g_hwndFrame, nullptr));
    EXPECT_NE(nullptr, s.root);
    EXPECT_EQ(nullptr, s.root2);
    lib().failCall(nullptr, 0);
  }
  {
    Snapshot s;  // cancelled: the selection's code and no document
    Choice::status = 1;
    EXPECT_EQ(1, s.load(g_hwndFrame, nullptr));
    EXPECT_EQ(nullptr, s.doc);
    EXPECT_EQ(nullptr, s.root);
  }
}

// The object dialog as the console runs it for the outline choice: what it was preset with,
// and the user's choice.
struct ObjectDialog {
  static std::vector<std::string> seen;
  static std::string database, file;
  static bool cancel;
  static INT_PTR run(OPENFILENAMEA* ofn, const char* templateName) {
    auto* info = reinterpret_cast<AdmObjectDialogInfo*>(ofn->lCustData);
    seen.push_back(std::string(templateName) + " " + std::to_string(info->onServer) + " [" + info->server + "/" +
                   info->application + "/" + info->database + "] " + ofn->lpstrFile);
    if (cancel) return 1;
    info->onServer = 1;
    lstrcpynA(info->server, "ALPHA", 31);
    lstrcpynA(info->application, "Retail", 9);
    lstrcpynA(info->database, database.c_str(), 9);
    lstrcpynA(ofn->lpstrFile, file.c_str(), ofn->nMaxFile);
    info->objectType = QOR_OBJ_OUTLINE;
    return 0;
  }
};
std::vector<std::string> ObjectDialog::seen;
std::string ObjectDialog::database, ObjectDialog::file;
bool ObjectDialog::cancel = false;

// The loaders on the console's own selection: the selection record presets the object
// dialog and gets the choice back, which the linked database is then found for; an empty
// record leaves the preset to the window's record, a cancel leaves the record alone.
TEST_F(OutlineLoading, TheConsoleSelectionPresetsTheDialogAndReturnsTheChoice) {
  logIn();
  g_outSelectOutlineFile = saved_;
  const AdmTransferApi savedApi = admTransferApi();
  admTransferApi().objectDialog = ObjectDialog::run;
  ObjectDialog::seen.clear();
  ObjectDialog::cancel = false;
  ObjectDialog::database = "Brews";
  ObjectDialog::file = "Brews.otl";
  ObjectSelection selection = {};
  selection.words[1] = 7;
  strcpy(selection.server, "ALPHA");
  strcpy(selection.application, "Retail");
  strcpy(selection.database, "Plain");
  strcpy(selection.object, "Plain");
  {
    Snapshot s;
    ASSERT_EQ(0, s.load(g_hwndFrame, &selection));
    EXPECT_EQ("Year", firstDimension(s.root));
    EXPECT_EQ("CurType", firstDimension(s.root2)) << "the chosen database's linked one, not the preset's";
  }
  EXPECT_STREQ("ALPHA", selection.server);
  EXPECT_STREQ("Retail", selection.application);
  EXPECT_STREQ("Brews", selection.database);
  EXPECT_STREQ("Brews", selection.object) << "the server object's name, cut at its dot";
  EXPECT_EQ(7u, selection.words[1]) << "the record's other words pass through";
  {
    Snapshot s;  // an empty record: the frame has no record, so nothing is preset
    ObjectDialog::database = "Plain";
    ObjectDialog::file = "Plain";
    ASSERT_EQ(0, s.load(g_hwndFrame, nullptr));
    EXPECT_EQ(nullptr, s.root2);
  }
  {
    Snapshot s;
    ObjectDialog::cancel = true;
    EXPECT_EQ(1, s.load(g_hwndFrame, &selection));
    EXPECT_EQ(nullptr, s.doc);
    EXPECT_STREQ("Brews", selection.database);
  }
  const std::vector<std::string> expected = {
      "ADMFILEOPEN 1 [ALPHA/Retail/Plain] Plain",
      "ADMFILEOPEN 0 [//] ",
      "ADMFILEOPEN 1 [ALPHA/Retail/Brews] Brews",
  };
  EXPECT_EQ(expected, ObjectDialog::seen);
  admTransferApi() = savedApi;
}

}  // namespace
