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
  std::string brews() const { return alpha() + "app\\Retail\\Brews\\"; }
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
    for (const auto &o : {std::make_pair(QOR_OBJ_OUTLINE, "Brews"), std::make_pair(QOR_OBJ_CALC, "CalcAll"),
                          std::make_pair(QOR_OBJ_REPORT, "Members")}) {
      std::string spread = qortest::objectPath("ALPHA", o.first, "Retail", "Brews", o.second);
      // The store path and these object names are plain ASCII, so a byte search is exact.
      std::string flat = brews() + spread.substr(spread.find_last_of('\\') + 1);  // name-split-ok: ASCII
      ASSERT_TRUE(MoveFileExA(spread.c_str(), flat.c_str(), 0)) << spread;
    }
    qortest::writeText(brews() + "settings.txt", "datastatus=1\n");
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
  EXPECT_TRUE(present(brews() + "Brews.OTL"));
  EXPECT_TRUE(present(brews() + "CalcAll.CSC"));
  EXPECT_FALSE(present(qortest::objectPath("ALPHA", QOR_OBJ_CALC, "Retail", "Brews", "CalcAll")));

  QORHCTX admin = login("admin", "sup3r-secret");
  EXPECT_EQ("4\n", qortest::readText(alpha() + "format.txt"));
  EXPECT_FALSE(present(brews() + "Brews.OTL"));
  EXPECT_EQ("outline of Brews", qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews")));
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Retail", "Brews", "CalcAll"));
  EXPECT_EQ(std::set<std::string>{"Members"}, names(admin, QOR_OBJ_REPORT, "Retail", "Brews"));
  // The database's own settings stay where they were and are no text object.
  EXPECT_EQ("datastatus=1\n", qortest::readText(brews() + "settings.txt"));
  EXPECT_EQ(std::set<std::string>{}, names(admin, QOR_OBJ_TXT, "Retail", "Brews"));
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Retail", "", "AppCalc")) << "an application's objects too";
}

TEST_F(LayoutTest, ObjectsSpreadOverBucketsAreAllListedAndFoundInAnyCase) {
  QORHCTX admin = login("admin", "sup3r-secret");
  std::string local = store.root + "small.tmp";
  qortest::writeText(local, "text");
  std::set<std::string> put;
  for (int i = 0; i < 300; ++i) {
    std::string name = "T" + std::to_string(i);
    ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_TXT, "Retail", "Brews", name.c_str(), local.c_str(), 0)) << name;
    put.insert(name);
  }
  EXPECT_EQ(put, names(admin, QOR_OBJ_TXT, "Retail", "Brews"));
  // A name in other letter case finds the same file, in the same bucket.
  EXPECT_EQ("text", fetch(admin, QOR_OBJ_TXT, "Retail", "Brews", "t17"));
  ASSERT_EQ(0, QorRenameObject(admin, QOR_OBJ_TXT, "Retail", "Brews", "t17", "Moved"));
  EXPECT_EQ(0u, names(admin, QOR_OBJ_TXT, "Retail", "Brews").count("T17"));
  EXPECT_EQ("text", fetch(admin, QOR_OBJ_TXT, "Retail", "Brews", "MOVED"));
  ASSERT_EQ(0, QorDeleteObject(admin, QOR_OBJ_TXT, "Retail", "Brews", "moved"));
  EXPECT_EQ(put.size() - 1, names(admin, QOR_OBJ_TXT, "Retail", "Brews").size());
  // Japanese names whose trail bytes look like letters or separators keep apart.
  const char kPo[] = "\x83\x7C", kPO[] = "\x83\x5C";
  ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_CALC, "Retail", "Brews", kPo, local.c_str(), 0));
  ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_CALC, "Retail", "Brews", kPO, local.c_str(), 0));
  EXPECT_EQ((std::set<std::string>{"CalcAll", kPo, kPO}), names(admin, QOR_OBJ_CALC, "Retail", "Brews"));
}

TEST_F(LayoutTest, CopiesBetweenServerAndClientFolderTakeTheTargetsLayout) {
  QORHCTX admin = login("admin", "sup3r-secret");
  ASSERT_EQ(0, QorCreateApplication(lib.local, "Here"));
  ASSERT_EQ(0, QorCopyDatabase(admin, lib.local, "Retail", "Here", "Brews", "Copy"));
  char *path = nullptr;
  ASSERT_EQ(0, QorGetLocalPath(lib.local, QOR_OBJ_CALC, "Here", "Copy", "CalcAll", 0, &path));
  EXPECT_EQ("CALC ALL;", qortest::readText(path)) << "flat in the client folder: " << path;
  // Programs write client files in place: the server's object must not change with it.
  qortest::writeText(path, "edited here");
  QorFree(lib.inst, path);
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Retail", "Brews", "CalcAll"));
  EXPECT_EQ(std::set<std::string>{"Copy"}, names(lib.local, QOR_OBJ_OUTLINE, "Here", "Copy"));

  ASSERT_EQ(0, QorCopyApplication(lib.local, admin, "Here", "Back"));
  EXPECT_EQ("outline of Brews", fetch(admin, QOR_OBJ_OUTLINE, "Back", "Copy", "Copy"));
  EXPECT_EQ("edited here", fetch(admin, QOR_OBJ_CALC, "Back", "Copy", "CalcAll")) << "the client's edit";
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Retail", "Brews", "CalcAll"));
  EXPECT_TRUE(present(qortest::objectPath("ALPHA", QOR_OBJ_CALC, "Back", "Copy", "CalcAll")));
}

// A copy may share its objects' files with the source; a change of either after the copy
// reaches only that one.
TEST_F(LayoutTest, ACopyAndItsSourceChangeApart) {
  QORHCTX admin = login("admin", "sup3r-secret");
  ASSERT_EQ(0, QorCopyDatabase(admin, admin, "Retail", "Retail", "Brews", "Twin"));
  std::string local = store.root + "change.tmp";
  qortest::writeText(local, "changed in the copy");
  ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_CALC, "Retail", "Twin", "CalcAll", local.c_str(), 0));
  qortest::writeText(local, "changed in the source");
  ASSERT_EQ(0, QorPutObject(admin, QOR_OBJ_REPORT, "Retail", "Brews", "Members", local.c_str(), 0));
  EXPECT_EQ("CALC ALL;", fetch(admin, QOR_OBJ_CALC, "Retail", "Brews", "CalcAll"));
  EXPECT_EQ("changed in the copy", fetch(admin, QOR_OBJ_CALC, "Retail", "Twin", "CalcAll"));
  EXPECT_EQ("{PAGELENGTH 3}\r\n<MEMBERS>\r\n!", fetch(admin, QOR_OBJ_REPORT, "Retail", "Twin", "Members"));
  ASSERT_EQ(0, QorDeleteDatabase(admin, "Retail", "Twin"));
  EXPECT_EQ("outline of Brews", fetch(admin, QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews"));
}

}  // namespace
