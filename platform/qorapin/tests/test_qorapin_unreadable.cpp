// Renames, copies and deletes over store files that cannot be read at that moment (held open
// without sharing, as a backup program or a virus scanner holds them, or a key moved away):
// refused whole with the file and the cause, the store byte for byte as before; and what a
// copy reads of its source and hands its target.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "qor_messages.h"
#include "qorapin.h"
#include "qorapin_dbops.h"
#include "qorapin_partition.h"
#include "test_qorapin_support.h"

namespace {

using qortest::messages;

// Finance:Plan replicates to BETA: its partition object and activated definitions are sealed
// for it.
const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Finance
db Finance Plan
object Finance Plan 2 Allowed CALC ALL;
partition Finance Plan 1 1 BETA Other Db1
  login admin beta-secret
end
server BETA
user admin 0xFFFF beta-secret
app Other
db Other Db1
)";

// The store seeded afresh, a library and the supervisor's session on ALPHA.
struct Scene {
  qortest::Store store{kStore};
  qortest::Library lib;
  QORHCTX admin = 0;
  Scene() { EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin)); }
  std::string alpha() const { return store.store + "ALPHA"; }
  std::string plan() const { return alpha() + "\\app\\Finance\\Plan\\"; }
  std::string keep() const { return alpha() + "\\ARCHIVE.arc\\Keep.arc"; }
  // Archives Finance:Plan as Keep and waits for the archive to be written.
  void archive() {
    uint16_t access = 0;
    ASSERT_EQ(0, QorSetActive(admin, "Finance", "Plan", &access));
    ASSERT_EQ(0, QorArchive(admin, "Finance", "Plan", "Keep", 1));
    QORPROCSTATE state = {1, 1};
    while (QorGetProcessState(admin, &state) == 0 && state.running) Sleep(10);
    ASSERT_FALSE(qortest::readText(keep()).empty());
  }
};

std::string lastMessage() { return messages().empty() ? std::string() : messages().back().text; }

// A file held open without sharing while it lives.
struct Held {
  HANDLE handle;
  explicit Held(const std::string &path)
      : handle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Held() { release(); }
  void release() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
};

// Each call over each file it cannot read: a rename reads the definitions and the archives of
// what it renames, a copy the files it copies (archives stay with their database), a delete
// the archives it deletes. Refused, it names the file relative to the server's folder (no
// client is told where the store lies) and the cause, or for a rename without the archive key
// says so in words of its own, and leaves the store as it was; the same call goes through once
// the file is back.
TEST(Unreadable, ACallOverAFileItCannotReadFailsWhole) {
  struct Condition {
    const char *what;
    std::function<std::string(const Scene &)> held;  // held open without sharing; "": archive.key moved away instead
    const char *keyBytes;  // then put in archive.key's place, when given
    const char *keyWord;   // what a rename says of archive.key then
  };
  const auto none = [](const Scene &) { return std::string(); };
  const std::vector<Condition> conditions = {
      {"the partition object held open",
       [](const Scene &) { return qortest::objectPath("ALPHA", QOR_OBJ_PARTITION, "Finance", "Plan", "Plan"); },
       nullptr, ""},
      {"the activated definitions held open", [](const Scene &s) { return s.plan() + "partitions.act"; }, nullptr, ""},
      {"an archive held open", [](const Scene &s) { return s.keep(); }, nullptr, ""},
      {"archive.key moved away", none, nullptr, "the archive key is missing"},
      {"archive.key holding no key", none, "no key in these bytes", "the archive key cannot be read"},
  };
  struct Call {
    const char *what;
    std::function<QORSTS(QORHCTX)> run;
    const char *refused;  // for each condition: r refused, d done, - not tried
    const char *place;    // what a rename renames
  };
  const std::vector<Call> calls = {
      {"rename application", [](QORHCTX c) { return QorRenameApplication(c, "Finance", "Fin2"); }, "rrrrr", "Finance"},
      {"rename database", [](QORHCTX c) { return QorRenameDatabase(c, "Finance", "Plan", "Plan2"); }, "rrrrr",
       "Finance:Plan"},
      {"copy application", [](QORHCTX c) { return QorCopyApplication(c, c, "Finance", "Fin2"); }, "rrddd", ""},
      {"copy database", [](QORHCTX c) { return QorCopyDatabase(c, c, "Finance", "Finance", "Plan", "Plan2"); }, "rrddd",
       ""},
      // A delete reads no definitions: only its archives.
      {"delete database", [](QORHCTX c) { return QorDeleteDatabase(c, "Finance", "Plan"); }, "--rdd", ""},
  };
  for (const Call &call : calls) {
    for (size_t i = 0; i < conditions.size(); ++i) {
      const Condition &c = conditions[i];
      if (call.refused[i] == '-') continue;
      SCOPED_TRACE(std::string(call.what) + ", " + c.what);
      Scene scene;
      scene.archive();
      const std::string path = c.held(scene), key = scene.alpha() + "\\archive.key";
      const std::string away = scene.store.root + "archive.key";
      const std::string named = path.substr(std::min(path.size(), scene.alpha().size() + 1));  // as the server names it
      std::string expected;  // the refusal's text
      if (path.empty()) {
        ASSERT_TRUE(MoveFileA(key.c_str(), away.c_str()));
        if (c.keyBytes) qortest::writeText(key, c.keyBytes);
        expected = qor::messageFor(qor::Msg::RenameArchiveKeyRefused,
                                   {call.place, "Keep", "archive.key", qor::wordFor(c.keyWord)});
      } else {
        expected = qor::messageFor(qor::Msg::FileUnreadableNow, {named, qor::wordFor("another program holds it open")});
      }
      const std::string before = qortest::storeTree(scene.alpha()), archived = qortest::readText(scene.keep());
      Held held(path);
      ASSERT_TRUE(path.empty() || held.handle != INVALID_HANDLE_VALUE);
      messages().clear();
      const QORSTS st = call.run(scene.admin);
      const std::string told = lastMessage();
      held.release();
      if (call.refused[i] == 'd') {
        EXPECT_EQ(0, st) << told;
        if (call.what[0] == 'c') {
          EXPECT_EQ(archived, qortest::readText(scene.keep())) << "the archive stays with its database";
        } else {
          EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scene.keep().c_str())) << "gone with its database";
        }
        continue;
      }
      EXPECT_EQ(QOR_STS_STORE, st);
      // A copy names the source's file: read through the copy's second name of it, or copied.
      if (call.what[0] == 'c') {
        const std::string cause = qor::wordFor("another program holds it open");
        EXPECT_TRUE(told == qor::messageFor(qor::Msg::StoreFileNotCopied, {named, cause}) ||
                    told == qor::messageFor(qor::Msg::FileUnreadableNow, {named, cause}))
            << told;
      } else {
        EXPECT_EQ(expected, told);
      }
      EXPECT_EQ(std::string::npos, told.find(scene.store.root)) << "no client is told where the store lies";
      EXPECT_EQ(before, qortest::storeTree(scene.alpha())) << "the store byte for byte as before";
      if (path.empty()) {
        DeleteFileA(key.c_str());
        ASSERT_TRUE(MoveFileA(away.c_str(), key.c_str()));
      }
      EXPECT_EQ(0, call.run(scene.admin)) << "done once the file is back: " << lastMessage();
    }
  }
}

// A copy reads its source's identity from what it copied: a source made before identities
// (no database.id) is left without one, and the copy gets its own.
TEST(Unreadable, ACopyWritesNothingIntoItsSource) {
  Scene s;
  const QORHCTX admin = s.admin;
  struct Row {
    const char *what;
    std::function<QORSTS()> run;
    std::string source, copy;  // the source's folder, compared whole; the copy's database folder
  } rows[] = {
      {"copy database", [=] { return QorCopyDatabase(admin, admin, "Finance", "Finance", "Plan", "Plan2"); },
       s.alpha() + "\\app\\Finance\\Plan", s.alpha() + "\\app\\Finance\\Plan2\\"},
      {"copy application", [=] { return QorCopyApplication(admin, admin, "Finance", "Fin2"); },
       s.alpha() + "\\app\\Finance", s.alpha() + "\\app\\Fin2\\Plan\\"},
  };
  ASSERT_TRUE(DeleteFileA((s.plan() + "database.id").c_str()));
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string before = qortest::storeTree(r.source);
    messages().clear();
    EXPECT_EQ(0, r.run()) << lastMessage();
    EXPECT_EQ(before, qortest::storeTree(r.source)) << "the source unchanged";
    EXPECT_FALSE(qortest::readText(r.copy + "database.id").empty()) << "the copy has its own identity";
  }
}

// A database taken into the client folder and copied back to a server is sealed again like any
// copy: its definitions open on the target, their log-ins with them.
TEST(Unreadable, ADatabaseCopiedBackFromTheClientFolderOpensItsDefinitions) {
  Scene s;
  const QORHCTX admin = s.admin, local = s.lib.local;
  ASSERT_EQ(0, QorCreateApplication(local, "Taken"));
  struct Row {
    const char *what;
    std::function<QORSTS()> out, back;
    const char *app;  // where the copy lands on the server
  } rows[] = {
      {"application", [&] { return QorCopyApplication(admin, local, "Finance", "Finance"); },
       [&] { return QorCopyApplication(local, admin, "Finance", "Back"); }, "Back"},
      {"database", [&] { return QorCopyDatabase(admin, local, "Finance", "Taken", "Plan", "Plan"); },
       [&] {
         EXPECT_EQ(0, QorCreateApplication(admin, "Again"));
         return QorCopyDatabase(local, admin, "Taken", "Again", "Plan", "Plan");
       },
       "Again"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    messages().clear();
    ASSERT_EQ(0, r.out()) << lastMessage();
    ASSERT_EQ(0, r.back()) << lastMessage();
    uint16_t access = 0, count = 0;
    ASSERT_EQ(0, QorSetActive(admin, r.app, "Plan", &access));
    PartitionListEntry *list = nullptr;
    PartitionListQuery query = {0xFFFF, 3, 3};
    messages().clear();
    EXPECT_EQ(0, QorPartitionGetList(admin, &query, &count, &list)) << "the activated definitions: " << lastMessage();
    EXPECT_EQ(1, count);
    if (list) QorFree(s.lib.inst, list);
    EXPECT_EQ(0, QorPartitionReplaceDefFile(admin)) << "the partition object: " << lastMessage();
    const std::string copy = s.store.root + "back.ddb";
    ASSERT_EQ(0, QorGetObject(admin, QOR_OBJ_PARTITION, r.app, "Plan", "Plan", copy.c_str(), 0));
    QORHPARTFILE file = 0;
    PartitionDefContext *defCtx = nullptr;
    ASSERT_EQ(0, QorPartitionOpenDefFile(admin, copy.c_str(), &file, &defCtx));
    EXPECT_EQ(0, QorPartitionReadDefFile(admin, file, defCtx)) << lastMessage();
    ASSERT_EQ(1, defCtx->recordCount);
    EXPECT_STREQ("beta-secret", defCtx->records[0].password);
    QorPartitionFreeDefCtx(admin, defCtx);
    QorPartitionCloseDefFile(admin, file);
  }
}

}  // namespace
