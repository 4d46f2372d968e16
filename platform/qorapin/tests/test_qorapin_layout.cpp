// Where a server store keeps its objects: each kind in its own folder, spread over buckets,
// so that no folder grows with the store. Older stores (objects flat in their database's
// folder) are moved over at first open, all or nothing, and copies between a server and the
// client folder (which stays flat) take the target's layout.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

bool present(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct LayoutTest : ::testing::Test {
  qortest::Store store;
  qortest::Library lib;
  std::string alpha() const { return store.store + "ALPHA\\"; }
  std::string basic() const { return alpha() + "app\\Sample\\Basic\\"; }
  QORHCTX login(const char *user, const char *password) {
    QORHCTX ctx = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, password, nullptr, &ctx)) << user;
    return ctx;
  }
  std::set<std::string> names(QORHCTX ctx, uint32_t type, const char *app, const char *db) {
    uint16_t count = 0;
    QOROBJINFO *list = nullptr;
    EXPECT_EQ(0, QorListObjects(ctx, type, app, db, &count, &list));
    std::set<std::string> out;
    for (uint16_t i = 0; i < count; ++i) out.insert(list[i].name);
    QorFree(lib.inst, list);
    return out;
  }
  std::string fetch(QORHCTX ctx, uint32_t type, const char *app, const char *db, const char *obj) {
    std::string local = store.root + "fetched.tmp";
    DeleteFileA(local.c_str());
    if (QorGetObject(ctx, type, app, db, obj, local.c_str(), 0)) return "(none)";
    return qortest::readText(local);
  }
  // Takes the seeded store back to the earlier layout: the database's objects flat in its
  // folder, with settings.txt beside them, and the store marked format 3.
  void makeFlat() {
    for (const auto &o : {std::make_pair(QOR_OBJ_OUTLINE, "Basic"), std::make_pair(QOR_OBJ_CALC, "CalcAll"),
                          std::make_pair(QOR_OBJ_REPORT, "Members")}) {
      std::string spread = qortest::objectPath("ALPHA", o.first, "Sample", "Basic", o.second);
      std::string flat = basic() + spread.substr(spread.find_last_of('\\') + 1);
      ASSERT_TRUE(MoveFileExA(spread.c_str(), flat.c_str(), 0)) << spread;
    }
    qortest::writeText(basic() + "settings.txt", "datastatus=1\n");
    qortest::writeText(alpha() + "format.txt", "3\n");
  }
};

TEST_F(LayoutTest, AnOlderStoresObjectsMoveIntoTheirBucketsAllOrNothing) {
  makeFlat();
  // A conversion failing part way leaves the store as it was.
  QorTestFailCall("store:step", 5);
  QORHCTX ctx = 0;
  EXPECT_NE(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &ctx));
  QorTestFailCall("store:step", 0);
  EXPECT_EQ("3\n", qortest::readText(alpha() + "format.txt"));
  EXPECT_TRUE(present(basic() + "Basic.OTL"));
  EXPECT_TRUE(present(basic() + "CalcAll.CSC"));
  EXPECT_FALSE(present(qortest::objectPath("ALPHA", QOR_OBJ_CALC, "Sample", "Basic", "CalcAll")));

  QORHCTX admin = login("admin", "sup3r-secret");
  EXPECT_EQ("4\n", qortest::readText(alpha() + "format.txt"));
  EXPECT_FALSE(present(basic() + "Basic.OTL"));
  EXPECT_EQ("outline of Basic", qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Sample", "Basic", "Basic")));
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Sample", "Basic", "CalcAll"));
  EXPECT_EQ(std::set<std::string>{"Members"}, names(admin, QOR_OBJ_REPORT, "Sample", "Basic"));
  // The database's own settings stay where they were and are no text object.
  EXPECT_EQ("datastatus=1\n", qortest::readText(basic() + "settings.txt"));
  EXPECT_EQ(std::set<std::string>{}, names(admin, QOR_OBJ_TXT, "Sample", "Basic"));
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Sample", "", "AppCalc")) << "an application's objects too";
}

TEST_F(LayoutTest, ObjectsSpreadOverBucketsAreAllListedAndFoundInAnyCase) {
  QORHCTX admin = login("admin", "sup3r-secret");
  std::string local = store.root + "small.tmp";
  qortest::writeText(local, "text");
  std::set<std::string> put;
  for (int i = 0; i < 300; ++i) {
    std::string name = "T" + std::to_string(i);
    ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_TXT, "Sample", "Basic", name.c_str(), local.c_str(), 0)) << name;
    put.insert(name);
  }
  EXPECT_EQ(put, names(admin, QOR_OBJ_TXT, "Sample", "Basic"));
  // A name in other letter case finds the same file, in the same bucket.
  EXPECT_EQ("text", fetch(admin, QOR_OBJ_TXT, "Sample", "Basic", "t17"));
  ASSERT_EQ(0, QorRenameObject(admin, QOR_OBJ_TXT, "Sample", "Basic", "t17", "Moved"));
  EXPECT_EQ(0u, names(admin, QOR_OBJ_TXT, "Sample", "Basic").count("T17"));
  EXPECT_EQ("text", fetch(admin, QOR_OBJ_TXT, "Sample", "Basic", "MOVED"));
  ASSERT_EQ(0, QorDeleteObject(admin, QOR_OBJ_TXT, "Sample", "Basic", "moved"));
  EXPECT_EQ(put.size() - 1, names(admin, QOR_OBJ_TXT, "Sample", "Basic").size());
  // Japanese names whose trail bytes look like letters or separators keep apart.
  const char kPo[] = "\x83\x7C", kPO[] = "\x83\x5C";
  ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_CALC, "Sample", "Basic", kPo, local.c_str(), 0));
  ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_CALC, "Sample", "Basic", kPO, local.c_str(), 0));
  EXPECT_EQ((std::set<std::string>{"CalcAll", kPo, kPO}), names(admin, QOR_OBJ_CALC, "Sample", "Basic"));
}

TEST_F(LayoutTest, CopiesBetweenServerAndClientFolderTakeTheTargetsLayout) {
  QORHCTX admin = login("admin", "sup3r-secret");
  ASSERT_EQ(0, QorCreateApplication(lib.local, "Here"));
  ASSERT_EQ(0, QorCopyDatabase(admin, lib.local, "Sample", "Here", "Basic", "Copy"));
  char *path = nullptr;
  ASSERT_EQ(0, QorGetLocalPath(lib.local, QOR_OBJ_CALC, "Here", "Copy", "CalcAll", 0, &path));
  EXPECT_EQ("CALC ALL;", qortest::readText(path)) << "flat in the client folder: " << path;
  // Programs write client files in place: the server's object must not change with it.
  qortest::writeText(path, "edited here");
  QorFree(lib.inst, path);
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Sample", "Basic", "CalcAll"));
  EXPECT_EQ(std::set<std::string>{"Copy"}, names(lib.local, QOR_OBJ_OUTLINE, "Here", "Copy"));

  ASSERT_EQ(0, QorCopyApplication(lib.local, admin, "Here", "Back"));
  EXPECT_EQ("outline of Basic", fetch(admin, QOR_OBJ_OUTLINE, "Back", "Copy", "Copy"));
  EXPECT_EQ("edited here", fetch(admin, QOR_OBJ_CALC, "Back", "Copy", "CalcAll")) << "the client's edit";
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Sample", "Basic", "CalcAll"));
  EXPECT_TRUE(present(qortest::objectPath("ALPHA", QOR_OBJ_CALC, "Back", "Copy", "CalcAll")));
}

// A copy may share its objects' files with the source; a change of either after the copy
// reaches only that one.
TEST_F(LayoutTest, ACopyAndItsSourceChangeApart) {
  QORHCTX admin = login("admin", "sup3r-secret");
  ASSERT_EQ(0, QorCopyDatabase(admin, admin, "Sample", "Sample", "Basic", "Twin"));
  std::string local = store.root + "change.tmp";
  qortest::writeText(local, "changed in the copy");
  ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_CALC, "Sample", "Twin", "CalcAll", local.c_str(), 0));
  qortest::writeText(local, "changed in the source");
  ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_REPORT, "Sample", "Basic", "Members", local.c_str(), 0));
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Sample", "Basic", "CalcAll"));
  EXPECT_EQ("changed in the copy", fetch(admin, QOR_OBJ_CALC, "Sample", "Twin", "CalcAll"));
  EXPECT_EQ("{PAGELENGTH 3}\r\n<MEMBERS>\r\n!", fetch(admin, QOR_OBJ_REPORT, "Sample", "Twin", "Members"));
  ASSERT_EQ(0, QorDeleteDatabase(admin, "Sample", "Twin"));
  EXPECT_EQ("outline of Basic", fetch(admin, QOR_OBJ_OUTLINE, "Sample", "Basic", "Basic"));
}

}  // namespace
