// Partition definition files through the library: round trips of database and client files
// with every block returned, passwords sealed on disk, the owner a new file was made for,
// and the failures of each call.
#include <gtest/gtest.h>

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

struct Files {
  qortest::Store store;
  qortest::Library lib;
  // The owner's designer on its server: the store's sealed log-ins open for him alone.
  QORHCTX ctx = login();
  std::string path(const char *name) { return store.root + name; }
  QORHCTX login() {
    uint16_t access = 0;
    QORHCTX c = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &c));
    return c;
  }
  ~Files() { QorLogout(ctx); }

  char *text(const std::string &s) {
    void *p = nullptr;
    EXPECT_EQ(0, QorAlloc(lib.inst, (uint32_t)s.size() + 1, &p));
    memcpy(p, s.c_str(), s.size() + 1);
    return (char *)p;
  }
  char **texts(const std::vector<std::string> &v) {
    void *p = nullptr;
    EXPECT_EQ(0, QorAlloc(lib.inst, (uint32_t)(v.size() * sizeof(char *)), &p));
    char **a = (char **)p;
    for (size_t i = 0; i < v.size(); ++i) a[i] = text(v[i]);
    return a;
  }
  MemberMapBlock maps(const std::vector<std::string> &from, const std::vector<std::string> &to) {
    MemberMapBlock m = {(uint32_t)from.size(), texts(from), texts(to)};
    return m;
  }
  // One record of every type and role, each with areas, mappings, area mappings, a note and
  // log-ins, built from library blocks as the console builds them.
  PartitionDefRecord *records(uint16_t *count) {
    const uint16_t types[3] = {1, 2, 4};
    *count = 6;
    void *p = nullptr;
    EXPECT_EQ(0, QorAlloc(lib.inst, 6 * sizeof(PartitionDefRecord), &p));
    memset(p, 0, 6 * sizeof(PartitionDefRecord));
    PartitionDefRecord *r = (PartitionDefRecord *)p;
    for (int i = 0; i < 6; ++i) {
      std::string n = std::to_string(i);
      strcpy(r[i].partnerServer, "BETA");
      strcpy(r[i].partnerApplication, "Retail");
      strcpy(r[i].partnerDatabase, ("Db" + n).c_str());
      strcpy(r[i].user, "partuser");
      strcpy(r[i].password, ("pw-secret-" + n).c_str());
      r[i].description = text("note " + n);
      PartitionShape shape = {2, texts({"\"Jan\"", "@CHILDREN(\"Qtr" + n + "\")"})};
      r[i].shape = shape;
      r[i].partitionType = types[i / 2];
      r[i].dataRole = (uint16_t)(1 + i % 2);
      r[i].outlineRole = (uint16_t)(2 - i % 2);
      r[i].memberMaps = maps({"East", "West"}, {"Eastern", ""});
      void *am = nullptr;
      EXPECT_EQ(0, QorAlloc(lib.inst, 2 * sizeof(MemberMapBlock), &am));
      MemberMapBlock *areaMaps = (MemberMapBlock *)am;
      areaMaps[0] = maps({"Jan"}, {"January"});
      MemberMapBlock none = {0, nullptr, nullptr};
      areaMaps[1] = none;
      r[i].areaMemberMaps = areaMaps;
      r[i].replicationFlag = 1;
      r[i].targetUpdatable = (uint8_t)(i == 0);
      strcpy(r[i].linkUser, "linker");
      strcpy(r[i].linkPassword, ("link-secret-" + n).c_str());
      r[i].retainedState = 100 + i;
      r[i].outlineState = 200 + i;
    }
    return r;
  }
  uint32_t blocks() {
    uint32_t n = 0;
    QorTestCountBlocks(lib.inst, &n);
    return n;
  }
  // A file of Retail:Brews at path holding the first record, sealed under the store's key, and
  // the database's activated definitions made from it.
  void activatedDefinition(const std::string &path) {
    PartitionFileOwner o = {"ALPHA", "Retail", "Brews"};
    QORHPARTFILE h = 0;
    PartitionDefContext *ctx = nullptr;
    ASSERT_EQ(0, QorPartitionNewDefFile(this->ctx, path.c_str(), &o, &h, &ctx));
    uint16_t count = 0;
    ctx->records = records(&count);
    ctx->recordCount = 1;
    ASSERT_EQ(0, QorPartitionWriteDefFile(this->ctx, h, ctx));
    ctx->recordCount = count;
    QorPartitionFreeDefCtx(this->ctx, ctx);
    QorPartitionCloseDefFile(this->ctx, h);
    uint16_t access = 0;
    ASSERT_EQ(0, QorPutObject(this->ctx, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews", path.c_str(), 0));
    ASSERT_EQ(0, QorSetActive(this->ctx, "Retail", "Brews", &access));
    ASSERT_EQ(0, QorPartitionReplaceDefFile(this->ctx));
  }
  // The store's keys set aside as partition.key.<tag>.aside.
  int keysAside() {
    int n = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((store.store + "partition.key.*.aside").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do ++n; while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
  }
};

std::string recordText(const PartitionDefRecord &r) {
  PartitionShape s = r.shape;
  MemberMapBlock m = r.memberMaps;
  MemberMapBlock *am = r.areaMemberMaps;
  std::string t = std::string(r.partnerServer) + "|" + r.partnerApplication + "|" + r.partnerDatabase + "|" +
                  r.user + "|" + r.password + "|" + (r.description ? r.description : "(none)") + "|";
  for (uint16_t i = 0; i < s.areaCount; ++i) t += std::string(s.areas[i]) + ";";
  t += "|" + std::to_string(r.partitionType) + std::to_string(r.dataRole) + std::to_string(r.outlineRole) + "|";
  for (uint32_t k = 0; k < m.count; ++k) t += std::string(m.sourceNames[k]) + ">" + m.targetNames[k] + ";";
  for (uint16_t i = 0; am && i < s.areaCount; ++i) {
    t += "[";
    for (uint32_t k = 0; k < am[i].count; ++k) t += std::string(am[i].sourceNames[k]) + ">" + am[i].targetNames[k];
    t += "]";
  }
  t += "|" + std::to_string(r.replicationValue) + "," + std::to_string(r.replicationFlag) + "," +
       std::to_string(r.targetUpdatable) + "|" + r.linkUser + "|" + r.linkPassword + "|" +
       std::to_string(r.retainedState) + "," + std::to_string(r.outlineState);
  return t;
}

TEST(QorPartitionFiles, DatabaseAndClientFilesRoundTripWithEveryBlockReturned) {
  Files f;
  struct Row {
    const char *what, *file, *owner;
  } rows[] = {
      {"a database's file", "ALPHA.TMP", "ALPHA"},
      {"a client file", "client.def", QOR_PARTITION_CLIENT_OWNER},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    uint32_t before = f.blocks();
    PartitionFileOwner owner = {row.owner, strcmp(row.owner, "ALPHA") ? row.owner : "Retail",
                                strcmp(row.owner, "ALPHA") ? row.owner : "Brews"};
    QORHPARTFILE h = 0;
    PartitionDefContext *ctx = nullptr;
    ASSERT_EQ(0, QorPartitionNewDefFile(f.ctx, f.path(row.file).c_str(), &owner, &h, &ctx));
    ASSERT_NE(nullptr, ctx);
    EXPECT_STREQ(owner.server, ctx->ownerServer);
    EXPECT_EQ(0, ctx->recordCount);
    uint16_t count = 0;
    ctx->records = f.records(&count);
    ctx->recordCount = count;
    std::vector<std::string> written;
    for (uint16_t i = 0; i < count; ++i) written.push_back(recordText(ctx->records[i]));
    ASSERT_EQ(0, QorPartitionWriteDefFile(f.ctx, h, ctx));
    EXPECT_EQ(0, QorPartitionFreeDefCtx(f.ctx, ctx));
    EXPECT_EQ(0, QorPartitionCloseDefFile(f.ctx, h));
    EXPECT_EQ(before, f.blocks());

    // No password is on the disk in clear.
    std::string bytes = qortest::readText(f.path(row.file));
    for (const char *secret : {"pw-secret-", "link-secret-"})
      EXPECT_EQ(std::string::npos, bytes.find(secret)) << secret;

    ASSERT_EQ(0, QorPartitionOpenDefFile(f.ctx, f.path(row.file).c_str(), &h, &ctx));
    ASSERT_EQ(0, QorPartitionReadDefFile(f.ctx, h, ctx));
    EXPECT_EQ(0, QorPartitionCloseDefFile(f.ctx, h));
    EXPECT_STREQ(owner.database, ctx->ownerDatabase);
    ASSERT_EQ(count, ctx->recordCount);
    for (uint16_t i = 0; i < count; ++i) EXPECT_EQ(written[i], recordText(ctx->records[i])) << "record " << i;
    // Reading again over what was read frees it first.
    PartitionDefContext *second = nullptr;
    ASSERT_EQ(0, QorPartitionOpenDefFile(f.ctx, f.path(row.file).c_str(), &h, &second));
    EXPECT_EQ(0, QorPartitionFreeDefCtx(f.ctx, second));
    EXPECT_EQ(0, QorPartitionReadDefFile(f.ctx, h, ctx));
    EXPECT_EQ(count, ctx->recordCount);
    EXPECT_EQ(0, QorPartitionCloseDefFile(f.ctx, h));
    EXPECT_EQ(0, QorPartitionFreeDefCtx(f.ctx, ctx));
    EXPECT_EQ(before, f.blocks());
  }
  // The store's own key exists, sealed for this Windows user, and a journal never names a
  // password.
  const std::string key = qortest::readText(f.store.store + "partition.key");
  EXPECT_EQ("QPK1", key.substr(0, 4));
  EXPECT_GT(key.size(), 36u);
  EXPECT_EQ(std::string::npos, qortest::journal().find("secret"));
}

// A password that does not open refuses a database's file (sealed with the store's key) whole;
// in a client file (the Windows user's key) it reads as empty, to be typed again.
TEST(QorPartitionFiles, PasswordsThatDoNotOpenRefuseStoreFilesAndReadEmptyInClientFiles) {
  Files f;
  for (const char *owner : {"ALPHA", QOR_PARTITION_CLIENT_OWNER}) {
    SCOPED_TRACE(owner);
    std::string path = f.path("sealed.def");
    PartitionFileOwner o = {owner, owner, owner};
    if (strcmp(owner, "ALPHA") == 0) o = {"ALPHA", "Retail", "Brews"};
    QORHPARTFILE h = 0;
    PartitionDefContext *ctx = nullptr;
    ASSERT_EQ(0, QorPartitionNewDefFile(f.ctx, path.c_str(), &o, &h, &ctx));
    uint16_t count = 0;
    ctx->records = f.records(&count);
    ctx->recordCount = 1;
    // Only the first record is written; the rest are freed with the context all the same.
    ASSERT_EQ(0, QorPartitionWriteDefFile(f.ctx, h, ctx));
    ctx->recordCount = count;
    QorPartitionFreeDefCtx(f.ctx, ctx);
    QorPartitionCloseDefFile(f.ctx, h);

    // Another key sealed it: every byte of the first sealed password is changed, as a file
    // sealed for another Windows user or with another store's key reads here.
    std::string bytes = qortest::readText(path);
    size_t at = 83 + 80;  // the header, then the record's names and user
    uint32_t n = (uint8_t)bytes[at] | ((uint8_t)bytes[at + 1] << 8);
    ASSERT_GT(n, 0u);
    for (uint32_t k = 0; k < n; ++k) bytes[at + 2 + k] = (char)(bytes[at + 2 + k] ^ 0x55);
    qortest::writeText(path, bytes);

    ASSERT_EQ(0, QorPartitionOpenDefFile(f.ctx, path.c_str(), &h, &ctx));
    qortest::messages().clear();
    if (strcmp(owner, "ALPHA") == 0) {
      EXPECT_EQ(QOR_STS_PARTITION_FILE, QorPartitionReadDefFile(f.ctx, h, ctx));
      ASSERT_FALSE(qortest::messages().empty());
      EXPECT_EQ(qor::messageFor(qor::Msg::PartitionFileUnsealed, {path}), qortest::messages().back().text);
      EXPECT_EQ(0, ctx->recordCount);
      EXPECT_EQ(nullptr, ctx->records);
    } else {
      ASSERT_EQ(0, QorPartitionReadDefFile(f.ctx, h, ctx));
      ASSERT_EQ(1, ctx->recordCount);
      EXPECT_STREQ("", ctx->records[0].password);
      EXPECT_STREQ("partuser", ctx->records[0].user);
      EXPECT_STREQ("link-secret-0", ctx->records[0].linkPassword);
    }
    QorPartitionFreeDefCtx(f.ctx, ctx);
    QorPartitionCloseDefFile(f.ctx, h);
  }
}

TEST(QorPartitionFiles, ANewFileKeepsItsOwnerThroughLaterWrites) {
  Files f;
  std::string path = f.path("owner.def");
  PartitionFileOwner o = {"ALPHA", "Retail", "Brews"};
  QORHPARTFILE h = 0;
  PartitionDefContext *fresh = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(f.ctx, path.c_str(), &o, &h, &fresh));
  // The console frees the fresh context and writes one of its own through the handle.
  QorPartitionFreeDefCtx(f.ctx, fresh);
  PartitionDefContext other;
  memset(&other, 0, sizeof other);
  strcpy(other.ownerServer, "ELSEWHERE");
  ASSERT_EQ(0, QorPartitionWriteDefFile(f.ctx, h, &other));
  QorPartitionCloseDefFile(f.ctx, h);
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionOpenDefFile(f.ctx, path.c_str(), &h, &ctx));
  EXPECT_STREQ("ALPHA", ctx->ownerServer);
  EXPECT_STREQ("Brews", ctx->ownerDatabase);
  QorPartitionFreeDefCtx(f.ctx, ctx);
  QorPartitionCloseDefFile(f.ctx, h);
}

TEST(QorPartitionFiles, FailuresOfEachCall) {
  Files f;
  uint32_t before = f.blocks();
  std::string good = f.path("good.def"), junk = f.path("junk.def"), missing = f.path("missing.def");
  qortest::writeText(junk, "QPDF not really");
  PartitionFileOwner o = {"ALPHA", "Retail", "Brews"};
  PartitionFileOwner longOwner = {"ALPHA", "Application", "Brews"};
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(f.ctx, good.c_str(), &o, &h, &ctx));
  QorPartitionFreeDefCtx(f.ctx, ctx);
  QorPartitionCloseDefFile(f.ctx, h);

  struct Row {
    const char *what;
    QORSTS status;
    QORSTS expected;
  };
  PartitionDefContext local;
  memset(&local, 0, sizeof local);
  std::vector<Row> rows = {
      {"open a missing file", QorPartitionOpenDefFile(f.ctx, missing.c_str(), &h, &ctx), QOR_STS_FILE},
      {"open a file of something else", QorPartitionOpenDefFile(f.ctx, junk.c_str(), &h, &ctx),
       QOR_STS_PARTITION_FILE},
      {"new file without an owner", QorPartitionNewDefFile(f.ctx, good.c_str(), nullptr, &h, &ctx),
       QOR_STS_ARGUMENT},
      {"owner name too long", QorPartitionNewDefFile(f.ctx, good.c_str(), &longOwner, &h, &ctx), QOR_STS_NAME},
      {"context 0", QorPartitionOpenDefFile(0, good.c_str(), &h, &ctx), QOR_STS_CONTEXT},
      {"read through no handle", QorPartitionReadDefFile(f.ctx, 999, &local), QOR_STS_PARTITION_HANDLE},
      {"write through no handle", QorPartitionWriteDefFile(f.ctx, 999, &local), QOR_STS_PARTITION_HANDLE},
      {"close no handle", QorPartitionCloseDefFile(f.ctx, 999), QOR_STS_PARTITION_HANDLE},
      {"free no context", QorPartitionFreeDefCtx(f.ctx, nullptr), 0},
  };
  for (const Row &row : rows) EXPECT_EQ(row.expected, row.status) << row.what;
  EXPECT_EQ(nullptr, ctx);

  // A file damaged after it was opened: the read fails and leaves no records.
  ASSERT_EQ(0, QorPartitionOpenDefFile(f.ctx, good.c_str(), &h, &ctx));
  std::string bytes = qortest::readText(good);
  qortest::writeText(good, bytes + "extra");
  EXPECT_EQ(QOR_STS_PARTITION_FILE, QorPartitionReadDefFile(f.ctx, h, ctx));
  EXPECT_EQ(nullptr, ctx->records);
  // A record whose counts disagree with its arrays is not written, and the file stays.
  PartitionDefContext bad;
  memset(&bad, 0, sizeof bad);
  bad.recordCount = 2;
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionWriteDefFile(f.ctx, h, &bad));
  EXPECT_EQ(bytes + "extra", qortest::readText(good));
  QorPartitionFreeDefCtx(f.ctx, ctx);
  QorPartitionCloseDefFile(f.ctx, h);
  EXPECT_EQ(before, f.blocks());
}

// Names and log-ins are well-formed code page 932 in every file: a client file whose user is
// not (as a fuzzer made one) is refused as damaged, naming the file, and nothing is read; a
// record with such a name is not written, and the file stays as it was.
TEST(QorPartitionFiles, NamesThatAreNotWellFormedAreRefused) {
  Files f;
  uint32_t before = f.blocks();
  std::string path = f.path("client.def");
  PartitionFileOwner o = {"_client_", "_client_", "_client_"};
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(f.ctx, path.c_str(), &o, &h, &ctx));
  uint16_t count = 0;
  ctx->records = f.records(&count);
  ctx->recordCount = count;
  ASSERT_EQ(0, QorPartitionWriteDefFile(f.ctx, h, ctx));
  const std::string written = qortest::readText(path);
  strcpy(ctx->records[1].user, "\xb8\x43\xfd\xff\x4f\x9f\xff");
  qortest::messages().clear();
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionWriteDefFile(f.ctx, h, ctx));
  ASSERT_FALSE(qortest::messages().empty());
  EXPECT_EQ(qor::messageFor(qor::Msg::PartitionRecordInconsistent, {}), qortest::messages().back().text);
  EXPECT_EQ(written, qortest::readText(path));
  QorPartitionFreeDefCtx(f.ctx, ctx);
  QorPartitionCloseDefFile(f.ctx, h);

  // The first record's user, after the header and the partner's names.
  std::string bytes = written;
  ASSERT_EQ("partuser", bytes.substr(83 + 49, 8));
  bytes.replace(83 + 49, 8, std::string("\xb8\x43\xfd\xff\x4f\x9f\xff\0", 8));
  qortest::writeText(path, bytes);
  ASSERT_EQ(0, QorPartitionOpenDefFile(f.ctx, path.c_str(), &h, &ctx));
  qortest::messages().clear();
  EXPECT_EQ(QOR_STS_PARTITION_FILE, QorPartitionReadDefFile(f.ctx, h, ctx));
  ASSERT_FALSE(qortest::messages().empty());
  EXPECT_EQ(qor::messageFor(qor::Msg::PartitionFileDamaged, {path}), qortest::messages().back().text);
  EXPECT_EQ(0, ctx->recordCount);
  EXPECT_EQ(nullptr, ctx->records);
  QorPartitionFreeDefCtx(f.ctx, ctx);
  QorPartitionCloseDefFile(f.ctx, h);
  EXPECT_EQ(before, f.blocks());
}


// A store-key definition read after the store's key was lost or replaced by another
// computer's (a file that does not open here): it opens with its passwords empty and a message
// that they must be entered again, a new key is made (the old file set aside), and passwords
// entered again seal under it. The database's activated definitions list the same way.
TEST(QorPartitionFiles, PasswordsUnderAKeyThatIsGoneReadEmptyAndANewKeyIsMade) {
  Files f;
  const std::string keyPath = f.store.store + "partition.key";
  struct Row {
    const char *what;
    std::function<void()> lose;
    bool setAside;
  } rows[] = {
      {"the key deleted", [&] { DeleteFileA(keyPath.c_str()); }, false},
      {"the key replaced by another computer's", [&] { qortest::writeText(keyPath, "QPK1" + std::string(180, 'x')); },
       true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = f.path("moved.def");
    ASSERT_NO_FATAL_FAILURE(f.activatedDefinition(path));
    QORHPARTFILE h = 0;
    PartitionDefContext *ctx = nullptr;
    uint16_t count = 0;
    const std::string keyBefore = qortest::readText(keyPath);
    const int asidesBefore = f.keysAside();

    row.lose();
    qortest::messages().clear();
    ASSERT_EQ(0, QorPartitionOpenDefFile(f.ctx, path.c_str(), &h, &ctx));
    ASSERT_EQ(0, QorPartitionReadDefFile(f.ctx, h, ctx));
    ASSERT_EQ(1, ctx->recordCount);
    EXPECT_STREQ("", ctx->records[0].password);
    EXPECT_STREQ("", ctx->records[0].linkPassword);
    EXPECT_STREQ("partuser", ctx->records[0].user);
    EXPECT_STREQ("linker", ctx->records[0].linkUser);
    ASSERT_FALSE(qortest::messages().empty());
    EXPECT_EQ(qor::messageFor(qor::Msg::PartitionPasswordsLost, {path}), qortest::messages().back().text);
    const std::string keyAfter = qortest::readText(keyPath);
    EXPECT_EQ("QPK1", keyAfter.substr(0, 4)) << "a new key";
    EXPECT_NE(keyBefore, keyAfter);
    EXPECT_EQ(asidesBefore + (row.setAside ? 1 : 0), f.keysAside());

    // Entered again, the passwords seal under the new key.
    strcpy(ctx->records[0].password, "typed-again");
    ASSERT_EQ(0, QorPartitionWriteDefFile(f.ctx, h, ctx));
    ASSERT_EQ(0, QorPartitionReadDefFile(f.ctx, h, ctx));
    EXPECT_STREQ("typed-again", ctx->records[0].password);
    QorPartitionFreeDefCtx(f.ctx, ctx);
    QorPartitionCloseDefFile(f.ctx, h);

    // The activated definitions, sealed under the lost key, list with the same warning.
    qortest::messages().clear();
    PartitionListQuery query = {0xFFFF, 3, 3};
    PartitionListEntry *list = nullptr;
    EXPECT_EQ(0, QorPartitionGetList(f.ctx, &query, &count, &list));
    EXPECT_EQ(1, count);
    if (list) QorFree(f.lib.inst, list);
    ASSERT_FALSE(qortest::messages().empty());
    EXPECT_EQ(qor::messageFor(qor::Msg::PartitionPasswordsLost, {"Brews"}), qortest::messages().back().text);
  }
}

// partition.key is set aside for a new key only when it cannot hold this store's key here (not
// a key file, or sealed where it does not open). One that cannot be read or unsealed at this
// moment (held open, a passing failure of the data protection) refuses the call, naming the
// file and the cause, and stays as it is: the passwords open once it reads again.
TEST(QorPartitionFiles, APartitionKeyThatCannotBeOpenedForAMomentIsKept) {
  Files f;
  const std::string keyPath = f.store.store + "partition.key", path = f.path("kept.def");
  ASSERT_NO_FATAL_FAILURE(f.activatedDefinition(path));
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  uint16_t count = 0;
  const std::string key = qortest::readText(keyPath);
  ASSERT_EQ("QPK1", key.substr(0, 4));
  std::string elsewhere = key;
  elsewhere[elsewhere.size() - 5] ^= 1;  // a sealed key that does not open here
  std::unique_ptr<qortest::HeldOpen> held;
  using qor::Msg;
  struct Row {
    const char *what;
    std::function<void()> apply, clear;
    std::string refusal;  // "" when the file is set aside and a new key made
  } rows[] = {
      {"the data protection fails for a moment", [] { QorTestFailCall("key:unprotect", 1722); },
       [] { QorTestFailCall("key:unprotect", 0); },
       qor::messageFor(Msg::PartitionKeyNotNow, {"partition.key", qor::wordFor("Windows error") + " 1722"})},
      {"held open by another program", [&] { held.reset(new qortest::HeldOpen(keyPath)); }, [&] { held.reset(); },
       qor::messageFor(Msg::PartitionKeyNotNow, {"partition.key", qor::wordFor("another program holds it open")})},
      {"not a key file", [&] { qortest::writeText(keyPath, "not a key"); }, [] {}, ""},
      {"sealed where it does not open", [&] { qortest::writeText(keyPath, elsewhere); }, [] {}, ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    qortest::writeText(keyPath, key);
    const int asidesBefore = f.keysAside();
    ASSERT_EQ(0, QorPartitionOpenDefFile(f.ctx, path.c_str(), &h, &ctx));
    r.apply();
    qortest::messages().clear();
    QORSTS read = QorPartitionReadDefFile(f.ctx, h, ctx);
    PartitionListQuery query = {0xFFFF, 3, 3};
    PartitionListEntry *list = nullptr;
    QORSTS listed = QorPartitionGetList(f.ctx, &query, &count, &list);
    if (list) QorFree(f.lib.inst, list);
    if (!r.refusal.empty()) {
      EXPECT_EQ(QOR_STS_STORE, read);
      EXPECT_EQ(QOR_STS_STORE, listed) << "the activated definitions too";
      ASSERT_FALSE(qortest::messages().empty());
      EXPECT_EQ(r.refusal, qortest::messages().back().text);
      r.clear();
      EXPECT_EQ(key, qortest::readText(keyPath)) << "kept as it is";
      EXPECT_EQ(asidesBefore, f.keysAside());
      // Once it opens, the passwords read as they were sealed.
      ASSERT_EQ(0, QorPartitionReadDefFile(f.ctx, h, ctx));
      ASSERT_EQ(1, ctx->recordCount);
      EXPECT_STREQ("pw-secret-0", ctx->records[0].password);
    } else {
      ASSERT_EQ(0, read);
      EXPECT_EQ(0, listed);
      EXPECT_STREQ("", ctx->records[0].password) << "sealed under the key set aside";
      EXPECT_EQ(asidesBefore + 1, f.keysAside());
      const std::string fresh = qortest::readText(keyPath);
      EXPECT_EQ("QPK1", fresh.substr(0, 4)) << "a new key";
      EXPECT_NE(key, fresh);
    }
    QorPartitionFreeDefCtx(f.ctx, ctx);
    QorPartitionCloseDefFile(f.ctx, h);
  }
}

// The store's key as partition.key holds it, opened with this computer's data protection.
std::string storeKey(const std::string &store) {
  std::string file = qortest::readText(store + "partition.key");
  if (file.compare(0, 4, "QPK1") != 0) return std::string();
  const char purpose[] = "partition store key";
  DATA_BLOB in = {(DWORD)(file.size() - 4), (BYTE *)&file[4]}, out = {0, nullptr};
  DATA_BLOB entropy = {sizeof purpose - 1, (BYTE *)purpose};
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::string();
  std::string key((const char *)out.pbData, out.cbData);
  LocalFree(out.pbData);
  return key;
}

// A fixed text field of width bytes.
std::string field(const std::string &text, size_t width) { return text + std::string(width - text.size(), '\0'); }

// A definition file as the earlier format (version 1) wrote it: a 59-byte header, and one
// replicated record whose password is sealed with AES-GCM under the store's key itself, bound
// to the header, the record's names and user, and the field.
std::string earlierDefinition(const std::string &key, const char *const owner[3], const std::string &password) {
  const std::string header = std::string("QPDF\x01\x00\x01\x00", 8) + field(owner[0], 31) + field(owner[1], 9) +
                             field(owner[2], 9) + std::string("\x01\x00", 2);
  const std::string names = field("BETA", 31) + field("Retail", 9) + field("Target", 9) + field("partuser", 31);
  std::string associated = std::string("partition password") + '\0' + header + names + '\x01';
  std::string blob(12 + password.size() + 16, '\0');
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_KEY_HANDLE handle = nullptr;
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = (PUCHAR)&blob[0];
  info.cbNonce = 12;
  info.pbTag = (PUCHAR)&blob[12 + password.size()];
  info.cbTag = 16;
  info.pbAuthData = (PUCHAR)&associated[0];
  info.cbAuthData = (ULONG)associated.size();
  ULONG done = 0;
  bool ok = BCryptGenRandom(nullptr, (PUCHAR)&blob[0], 12, BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0 &&
            BCryptOpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0) == 0 &&
            BCryptSetProperty(alg, BCRYPT_CHAINING_MODE, (PUCHAR)BCRYPT_CHAIN_MODE_GCM, sizeof(BCRYPT_CHAIN_MODE_GCM),
                              0) == 0 &&
            BCryptGenerateSymmetricKey(alg, &handle, nullptr, 0, (PUCHAR)key.data(), (ULONG)key.size(), 0) == 0 &&
            BCryptEncrypt(handle, (PUCHAR)password.data(), (ULONG)password.size(), &info, nullptr, 0,
                          (PUCHAR)&blob[12], (ULONG)password.size(), &done, 0) == 0;
  if (handle) BCryptDestroyKey(handle);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  if (!ok) return std::string();
  std::string record = names + (char)blob.size() + '\0' + blob;
  record += std::string("\x00" "\x00\x00" "\x01\x00" "\x01\x00" "\x01\x00", 9);  // no note or areas; type, roles
  record += std::string(4 + 1, '\0') + std::string("\x00\x00\x00\x00" "\x01" "\x00", 6);  // no mappings; replication
  record += field("", 31) + std::string(2 + 4 + 4, '\0');  // no link log-in; states
  return header + record;
}

// A database made before databases had identities keeps its definitions of the earlier
// format: they activate, and are written again in the current one at that first use; a
// client copy of the earlier format opens too.
TEST(QorPartitionFiles, EarlierFormatIsReadAndSealedAgainAtItsFirstUse) {
  Files f;
  const char *const owner[3] = {"ALPHA", "Retail", "Brews"};
  // The key exists once a store-key file was written.
  PartitionFileOwner o = {"ALPHA", "Retail", "Brews"};
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(f.ctx, f.path("first.def").c_str(), &o, &h, &ctx));
  QorPartitionFreeDefCtx(f.ctx, ctx);
  QorPartitionCloseDefFile(f.ctx, h);
  const std::string place = f.store.store + "ALPHA\\app\\Retail\\Brews\\";
  DeleteFileA((place + "database.id").c_str());  // as in a store from before
  const std::string key = storeKey(f.store.store);
  ASSERT_EQ(32u, key.size());
  const std::string earlier = earlierDefinition(key, owner, "old-secret"), file = f.path("earlier.def");
  ASSERT_FALSE(earlier.empty());
  qortest::writeText(file, earlier);

  std::string password;
  auto openRead = [&](const std::string &path) {
    password.clear();
    QORSTS st = QorPartitionOpenDefFile(f.ctx, path.c_str(), &h, &ctx);
    if (st == 0) st = QorPartitionReadDefFile(f.ctx, h, ctx);
    if (st == 0 && ctx->recordCount) password = ctx->records[0].password;
    if (ctx) QorPartitionFreeDefCtx(f.ctx, ctx);
    if (h) QorPartitionCloseDefFile(f.ctx, h);
    ctx = nullptr;
    h = 0;
    return st;
  };
  EXPECT_EQ(0, openRead(file)) << "a client copy of the earlier format";
  EXPECT_EQ("old-secret", password);

  ASSERT_EQ(0, QorPutObject(f.ctx, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews", file.c_str(), 0));
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(f.ctx, "Retail", "Brews", &access));
  ASSERT_EQ(0, QorPartitionReplaceDefFile(f.ctx));
  const std::string object = qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  const std::string active = qortest::readText(place + "partitions.act");
  EXPECT_EQ(2, object[4]) << "the object written again in the current format";
  EXPECT_EQ(object, active);
  EXPECT_NE(std::string::npos, qortest::readText(place + "database.id").find("earlier"));
  const std::string fetched = f.path("fetched.def");
  ASSERT_EQ(0, QorGetObject(f.ctx, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews", fetched.c_str(), 0));
  EXPECT_EQ(0, openRead(fetched));
  EXPECT_EQ("old-secret", password);
}

}  // namespace

namespace {

// The partition object of ALPHA's Retail Brews, named like its database, through the object
// calls as its designer ann sees it in each state.
TEST(QorPartitionObject, EveryCallInEveryLockState) {
  qortest::Store store;
  qortest::Library lib;
  const uint32_t kType = QOR_OBJ_PARTITION;
  uint16_t access = 0;
  QORHCTX admin = 0, ann = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &admin));
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", &access, &ann));
  std::string file = store.root + "part.def", fetched = store.root + "fetched.def";
  PartitionFileOwner owner = {"ALPHA", "Retail", "Brews"};
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(lib.local, file.c_str(), &owner, &h, &ctx));
  QorPartitionFreeDefCtx(lib.local, ctx);
  QorPartitionCloseDefFile(lib.local, h);

  enum State { kAbsent, kPresent, kMine, kOthers };
  auto setUp = [&](State s) {
    QorUnlockObject(admin, kType, "Retail", "Brews", "Brews");
    QorUnlockObject(ann, kType, "Retail", "Brews", "Brews");
    QorDeleteObject(admin, kType, "Retail", "Brews", "Brews");
    if (s == kAbsent) return;
    ASSERT_EQ(0, QorPutObject(admin, kType, "Retail", "Brews", "Brews", file.c_str(), 0));
    if (s == kMine) {
      ASSERT_EQ(0, QorLockObject(ann, kType, "Retail", "Brews", "Brews"));
    }
    if (s == kOthers) {
      ASSERT_EQ(0, QorLockObject(admin, kType, "Retail", "Brews", "Brews"));
    }
  };
  auto info = [&]() {
    QOROBJINFO *i = nullptr;
    QORSTS st = QorGetObjectInfo(ann, kType, "Retail", "Brews", "Brews", &i);
    if (i) QorFree(lib.inst, i);
    return st;
  };
  struct Op {
    const char *what;
    std::function<QORSTS()> call;
    QORSTS absent, present, mine, others;
  } ops[] = {
      {"info", info, QOR_STS_NO_OBJECT, 0, 0, 0},
      {"get", [&] { return QorGetObject(ann, kType, "Retail", "Brews", "Brews", fetched.c_str(), 0); },
       QOR_STS_NO_OBJECT, 0, 0, 0},
      {"get and lock", [&] { return QorGetObject(ann, kType, "Retail", "Brews", "Brews", fetched.c_str(), 1); },
       QOR_STS_NO_OBJECT, 0, 0, QOR_STS_LOCKED},
      {"put", [&] { return QorPutObject(ann, kType, "Retail", "Brews", "Brews", file.c_str(), 0); }, 0, 0, 0,
       QOR_STS_LOCKED},
      {"put and unlock", [&] { return QorPutObject(ann, kType, "Retail", "Brews", "Brews", file.c_str(), 1); }, 0,
       0, 0, QOR_STS_LOCKED},
      {"lock", [&] { return QorLockObject(ann, kType, "Retail", "Brews", "Brews"); }, QOR_STS_NO_OBJECT, 0, 0,
       QOR_STS_LOCKED},
      {"unlock", [&] { return QorUnlockObject(ann, kType, "Retail", "Brews", "Brews"); }, 0, 0, 0, QOR_STS_LOCKED},
  };
  const char *stateNames[] = {"absent", "present", "locked by ann", "locked by admin"};
  for (const Op &op : ops) {
    QORSTS expected[] = {op.absent, op.present, op.mine, op.others};
    for (int s = kAbsent; s <= kOthers; ++s) {
      setUp((State)s);
      EXPECT_EQ(expected[s], op.call()) << op.what << ", " << stateNames[s];
    }
  }
  // The object is a file of the database's folder with the type's own extension.
  setUp(kPresent);
  EXPECT_FALSE(qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_PARTITION, "Retail", "Brews", "Brews")).empty());
  // A missing object is silent from info; a reader sees its information but may neither fetch
  // it (it holds the partners' log-ins) nor change it.
  setUp(kAbsent);
  qortest::messages().clear();
  EXPECT_EQ(QOR_STS_NO_OBJECT, info());
  for (const qortest::Message &m : qortest::messages()) EXPECT_LT(m.level, 4) << m.text;
  setUp(kPresent);
  QORHCTX bob = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "bob", "bob-pw", &access, &bob));
  EXPECT_EQ(QOR_STS_ACCESS, QorGetObject(bob, kType, "Retail", "Brews", "Brews", fetched.c_str(), 0));
  EXPECT_EQ(QOR_STS_ACCESS, QorPutObject(bob, kType, "Retail", "Brews", "Brews", file.c_str(), 0));
  EXPECT_EQ(QOR_STS_ACCESS, QorLockObject(bob, kType, "Retail", "Brews", "Brews"));
  QorLogout(admin);
  QorLogout(ann);
  QorLogout(bob);
}

}  // namespace

namespace {

// Every file below a folder, concatenated.
std::string allBytes(const std::string &dir) {
  std::string out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      out += allBytes(dir + name + "\\");
    else
      out += qortest::readText(dir + name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

TEST(QorPartitionActivation, ListsByTypeAndRoleFromTheActivatedFile) {
  Files f;
  uint16_t access = 0;
  QORHCTX ann = 0, bob = 0;
  ASSERT_EQ(0, QorLogin(f.lib.inst, "ALPHA", "ann", "ann-pw", &access, &ann));
  ASSERT_EQ(0, QorLogin(f.lib.inst, "ALPHA", "bob", "bob-pw", &access, &bob));
  std::string file = f.path("brews.def");
  PartitionFileOwner owner = {"ALPHA", "Retail", "Brews"};
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(f.ctx, file.c_str(), &owner, &h, &ctx));
  uint16_t n = 0;
  ctx->records = f.records(&n);
  ctx->recordCount = n;
  ASSERT_EQ(0, QorPartitionWriteDefFile(f.ctx, h, ctx));
  QorPartitionFreeDefCtx(f.ctx, ctx);
  QorPartitionCloseDefFile(f.ctx, h);

  ASSERT_EQ(0, QorSetActive(ann, "Retail", "Brews", &access));
  PartitionListQuery all = {7, 3, 3};
  uint16_t count = 99;
  PartitionListEntry *list = nullptr;
  EXPECT_EQ(0, QorPartitionGetList(ann, &all, &count, &list)) << "nothing activated yet";
  EXPECT_EQ(0, count);
  EXPECT_EQ(QOR_STS_NO_OBJECT, QorPartitionReplaceDefFile(ann));
  ASSERT_EQ(0, QorPutObject(ann, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews", file.c_str(), 1));
  // Stored is not yet active.
  EXPECT_EQ(0, QorPartitionGetList(ann, &all, &count, &list));
  EXPECT_EQ(0, count);
  ASSERT_EQ(0, QorPartitionReplaceDefFile(ann));

  struct Row {
    uint16_t types, roles, kind;
    uint16_t expected;
  } rows[] = {
      {7, 3, 3, 6},  // every partition
      {7, 3, 2, 6},  // the outline synchronisation's list: the same
      {1, 3, 3, 2},  // replicated
      {2, 1, 3, 1},  // linked, Brews the source
      {4, 2, 3, 1},  // transparent, Brews the target
      {5, 1, 3, 2},  // replicated or transparent, source
      {0, 3, 3, 0},  // no type
      {7, 0, 3, 0},  // no role
  };
  // The reader bob lists.
  ASSERT_EQ(0, QorSetActive(bob, "Retail", "Brews", &access));
  for (const Row &row : rows) {
    PartitionListQuery q = {row.types, row.roles, row.kind};
    ASSERT_EQ(0, QorPartitionGetList(bob, &q, &count, &list)) << row.types << "/" << row.roles;
    EXPECT_EQ(row.expected, count) << row.types << "/" << row.roles << "/" << row.kind;
    for (uint16_t i = 0; i < count; ++i) {
      EXPECT_TRUE(list[i].partitionType & row.types);
      EXPECT_TRUE(list[i].dataRole & row.roles);
      EXPECT_STREQ("BETA", list[i].partnerServer);
      EXPECT_EQ(0u, list[i].outlineTime + list[i].sourceDataTime + list[i].targetDataTime);
    }
    if (list) QorFree(f.lib.inst, list);
    list = nullptr;
  }
  PartitionListQuery badKind = {7, 3, 1};
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionGetList(ann, &badKind, &count, &list));

  // A reader lists but may not activate; no password is in clear anywhere in the store.
  EXPECT_EQ(QOR_STS_ACCESS, QorPartitionReplaceDefFile(bob));
  std::string stored = allBytes(f.store.store);
  EXPECT_NE(std::string::npos, stored.find("partuser"));
  EXPECT_EQ(std::string::npos, stored.find("pw-secret"));
  EXPECT_EQ(std::string::npos, stored.find("link-secret"));

  // The activated definitions go with their database when it is renamed.
  QORHCTX admin = 0;
  ASSERT_EQ(0, QorLogin(f.lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &admin));
  QorClearActive(ann);
  QorClearActive(bob);
  ASSERT_EQ(0, QorRenameDatabase(admin, "Retail", "Brews", "Renamed"));
  ASSERT_EQ(0, QorSetActive(ann, "Retail", "Renamed", &access));
  EXPECT_EQ(0, QorPartitionGetList(ann, &all, &count, &list));
  EXPECT_EQ(6, count);
  if (list) QorFree(f.lib.inst, list);
  QorLogout(admin);
  QorLogout(ann);
  QorLogout(bob);
}

TEST(QorPartitionActivation, ActiveNamesAfterSetAndClear) {
  Files f;
  uint16_t access = 0;
  QORHCTX bob = 0;
  ASSERT_EQ(0, QorLogin(f.lib.inst, "ALPHA", "bob", "bob-pw", &access, &bob));
  struct Row {
    const char *what;
    QORHCTX ctx;
    bool set, clear;
    const char *app, *db;
    uint16_t access;
  } rows[] = {
      {"nothing active", bob, false, false, "", "", 0},
      {"after set", bob, true, false, "Retail", "Brews", 0x0111},
      {"after clear", bob, true, true, "", "", 0},
  };
  for (const Row &row : rows) {
    if (row.set) {
      ASSERT_EQ(0, QorSetActive(row.ctx, "Retail", "Brews", &access)) << row.what;
    }
    if (row.clear) {
      ASSERT_EQ(0, QorClearActive(row.ctx)) << row.what;
    }
    char *app = nullptr, *db = nullptr;
    uint16_t granted = 0xAAAA;
    ASSERT_EQ(0, QorGetActive(row.ctx, &app, &db, &granted)) << row.what;
    EXPECT_STREQ(row.app, app) << row.what;
    EXPECT_STREQ(row.db, db) << row.what;
    EXPECT_EQ(row.access, granted & 0x0111) << row.what;
    QorFree(f.lib.inst, app);
    QorFree(f.lib.inst, db);
  }
  PartitionListQuery all = {7, 3, 3};
  uint16_t count = 0;
  PartitionListEntry *list = nullptr;
  EXPECT_EQ(QOR_STS_NO_ACTIVE, QorPartitionGetList(bob, &all, &count, &list));
  char *app = nullptr, *db = nullptr;
  EXPECT_EQ(QOR_STS_CONTEXT, QorGetActive(0, &app, &db, nullptr));
  QorLogout(bob);
  QorLogout(bob);
  EXPECT_EQ(QOR_STS_CONTEXT, QorClearActive(bob));
}

}  // namespace

namespace {

// Two servers whose partitions were seeded on both sides, stored and activated.
const char kTwoServers[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
user rita 0 rita-pw
app Retail
db Retail Brews
db Retail Interim
appaccess ann Retail 0x0377
dbaccess rita Retail Brews 0x0001
partition Retail Brews 1 1 BETA Other Db1
  login admin beta-secret
  note to BETA's Db1
  area "Jan", "Sales"
  area "Feb"
  map East Eastern
  map West -
  areamap 1 Feb February
  outlinerole 2
  replication 7 1 1
  states 11 12
  times 100 200 300
end
partition Retail Brews 2 2 BETA Other Db1
  login admin beta-secret
  link linker link-secret
end
partition Retail Interim 4 1 BETA Other Db1
end
server BETA
user admin 0xFFFF beta-secret
app Other
db Other Db1
partition Other Db1 1 2 ALPHA Retail Brews
  login admin sup3r-secret
  times 100 200 300
end
partition Other Db1 2 1 ALPHA Retail Brews
end
partition Other Db1 4 2 ALPHA Retail Interim
end
)";

struct TwoServers {
  qortest::Store store{kTwoServers};
  qortest::Library lib;
  QORHCTX alpha = 0, beta = 0;
  TwoServers() {
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &alpha));
    EXPECT_EQ(0, QorLogin(lib.inst, "BETA", "admin", "beta-secret", &access, &beta));
  }
  ~TwoServers() {
    QorLogout(alpha);
    QorLogout(beta);
  }
  // The list of a database as "type/role/outline role partner times" lines.
  std::vector<std::string> list(QORHCTX ctx, const char *app, const char *db, uint16_t types, uint16_t roles,
                                QORSTS *status = nullptr) {
    std::vector<std::string> out;
    uint16_t access = 0;
    QORSTS st = QorSetActive(ctx, app, db, &access);
    PartitionListQuery q = {types, roles, 3};
    uint16_t count = 0;
    PartitionListEntry *entries = nullptr;
    if (st == 0) st = QorPartitionGetList(ctx, &q, &count, &entries);
    if (status) *status = st;
    for (uint16_t i = 0; i < count; ++i) {
      const PartitionListEntry &e = entries[i];
      out.push_back(std::to_string(e.partitionType) + "/" + std::to_string(e.dataRole) + "/" +
                    std::to_string(e.outlineRole) + " " + e.partnerServer + "." + e.partnerApplication + "." +
                    e.partnerDatabase + " " + std::to_string(e.outlineTime) + "," +
                    std::to_string(e.targetDataTime) + "," + std::to_string(e.sourceDataTime));
    }
    if (entries) QorFree(lib.inst, entries);
    return out;
  }
};

using Lines = std::vector<std::string>;

TEST(QorPartitionSeeded, ListsOnBothServersByTypeAndRole) {
  TwoServers s;
  struct Row {
    bool alpha;
    const char *app, *db;
    uint16_t types, roles;
    Lines expected;
  } rows[] = {
      {true, "Retail", "Brews", 7, 3, {"1/1/2 BETA.Other.Db1 100,200,300", "2/2/2 BETA.Other.Db1 0,0,0"}},
      {true, "Retail", "Brews", 1, 3, {"1/1/2 BETA.Other.Db1 100,200,300"}},
      {true, "Retail", "Brews", 7, 2, {"2/2/2 BETA.Other.Db1 0,0,0"}},
      {true, "Retail", "Interim", 7, 3, {"4/1/1 BETA.Other.Db1 0,0,0"}},
      {true, "Retail", "Interim", 4, 2, {}},
      {false, "Other", "Db1", 7, 3,
       {"1/2/2 ALPHA.Retail.Brews 100,200,300", "2/1/1 ALPHA.Retail.Brews 0,0,0", "4/2/2 ALPHA.Retail.Interim 0,0,0"}},
      {false, "Other", "Db1", 6, 1, {"2/1/1 ALPHA.Retail.Brews 0,0,0"}},
  };
  for (const Row &r : rows) {
    QORSTS st = -1;
    EXPECT_EQ(r.expected, s.list(r.alpha ? s.alpha : s.beta, r.app, r.db, r.types, r.roles, &st))
        << r.app << "." << r.db << " " << r.types << "/" << r.roles;
    EXPECT_EQ(0, st);
  }
  // A reader lists; nothing is activated by a reader.
  uint16_t access = 0;
  QORHCTX rita = 0;
  ASSERT_EQ(0, QorLogin(s.lib.inst, "ALPHA", "rita", "rita-pw", &access, &rita));
  EXPECT_EQ(2u, s.list(rita, "Retail", "Brews", 7, 3).size());
  EXPECT_EQ(QOR_STS_ACCESS, QorPartitionReplaceDefFile(rita));
  QorLogout(rita);
}

// Every field the seed gives reaches the stored object; no password is in clear on disk.
TEST(QorPartitionSeeded, TheStoredObjectHoldsEveryFieldSealed) {
  TwoServers s;
  std::string copy = s.store.root + "brews.def";
  ASSERT_EQ(0, QorGetObject(s.alpha, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews", copy.c_str(), 0));
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionOpenDefFile(s.alpha, copy.c_str(), &h, &ctx));
  ASSERT_EQ(0, QorPartitionReadDefFile(s.alpha, h, ctx));
  EXPECT_STREQ("ALPHA", ctx->ownerServer);
  EXPECT_STREQ("Brews", ctx->ownerDatabase);
  ASSERT_EQ(2, ctx->recordCount);
  EXPECT_EQ("BETA|Other|Db1|admin|beta-secret|to BETA's Db1|\"Jan\", \"Sales\";\"Feb\";|112|East>Eastern;West>;"
            "[][Feb>February]|7,1,1|||11,12",
            recordText(ctx->records[0]));
  EXPECT_EQ("BETA|Other|Db1|admin|beta-secret|(none)||222||0,1,0|linker|link-secret|0,0", recordText(ctx->records[1]));
  QorPartitionFreeDefCtx(s.alpha, ctx);
  QorPartitionCloseDefFile(s.alpha, h);
  std::string stored = allBytes(s.store.store);
  EXPECT_NE(std::string::npos, stored.find("linker"));
  EXPECT_EQ(std::string::npos, stored.find("beta-secret"));
  EXPECT_EQ(std::string::npos, stored.find("link-secret"));
}

// A database's activated definitions and times go with it when it is renamed; deleted, they
// go with it, and a new database of that name starts without any. The partner's side still
// names the old database: a dangling definition, for the console to repair.
TEST(QorPartitionSeeded, ListsAfterRenameAndDelete) {
  TwoServers s;
  ASSERT_EQ(0, QorClearActive(s.beta));
  ASSERT_EQ(0, QorRenameDatabase(s.beta, "Other", "Db1", "Db2"));
  EXPECT_EQ((Lines{"1/2/2 ALPHA.Retail.Brews 100,200,300", "2/1/1 ALPHA.Retail.Brews 0,0,0",
                   "4/2/2 ALPHA.Retail.Interim 0,0,0"}),
            s.list(s.beta, "Other", "Db2", 7, 3));
  // The partition object, named like its database, took the new name too.
  EXPECT_EQ(0, QorPartitionReplaceDefFile(s.beta));
  EXPECT_EQ(3u, s.list(s.beta, "Other", "Db2", 7, 3).size());
  EXPECT_EQ((Lines{"1/1/2 BETA.Other.Db1 100,200,300", "2/2/2 BETA.Other.Db1 0,0,0"}),
            s.list(s.alpha, "Retail", "Brews", 7, 3));

  ASSERT_EQ(0, QorClearActive(s.alpha));
  ASSERT_EQ(0, QorDeleteDatabase(s.alpha, "Retail", "Interim"));
  EXPECT_EQ(Lines{"4/2/2 ALPHA.Retail.Interim 0,0,0"}, s.list(s.beta, "Other", "Db2", 4, 3));
  ASSERT_EQ(0, QorCreateDatabase(s.alpha, "Retail", "Interim", 0));
  QORSTS st = -1;
  EXPECT_EQ(Lines{}, s.list(s.alpha, "Retail", "Interim", 7, 3, &st));
  EXPECT_EQ(0, st);
  EXPECT_EQ(QOR_STS_NO_OBJECT, QorPartitionReplaceDefFile(s.alpha));
}

}  // namespace

namespace {

// A definition file of ALPHA's Brews with one transparent partition to BETA's Db1, put as the
// database's partition object (not activated).
void storeOneRecord(TwoServers &s, const std::string &file) {
  PartitionFileOwner owner = {"ALPHA", "Retail", "Brews"};
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(s.alpha, file.c_str(), &owner, &h, &ctx));
  void *p = nullptr;
  ASSERT_EQ(0, QorAlloc(s.lib.inst, sizeof(PartitionDefRecord), &p));
  memset(p, 0, sizeof(PartitionDefRecord));
  PartitionDefRecord *r = (PartitionDefRecord *)p;
  strcpy(r->partnerServer, "BETA");
  strcpy(r->partnerApplication, "Other");
  strcpy(r->partnerDatabase, "Db1");
  r->partitionType = 4;
  r->dataRole = r->outlineRole = 1;
  ctx->records = r;
  ctx->recordCount = 1;
  ASSERT_EQ(0, QorPartitionWriteDefFile(s.alpha, h, ctx));
  QorPartitionFreeDefCtx(s.alpha, ctx);
  QorPartitionCloseDefFile(s.alpha, h);
  ASSERT_EQ(0, QorPutObject(s.alpha, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews", file.c_str(), 0));
}

// A failure at any step of an activation leaves the definitions active before it, whole;
// the activation that meets no failure replaces them.
TEST(QorPartitionFailures, AnActivationIsAllOrNothing) {
  TwoServers s;
  storeOneRecord(s, s.store.root + "one.def");
  const Lines before = {"1/1/2 BETA.Other.Db1 100,200,300", "2/2/2 BETA.Other.Db1 0,0,0"};
  const Lines after = {"4/1/1 BETA.Other.Db1 0,0,0"};
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(s.alpha, "Retail", "Brews", &access));
  for (const char *point : {"store:write", "store:replace"}) {
    QorTestFailCall(point, 1);
    QORSTS st = QorPartitionReplaceDefFile(s.alpha);
    QorTestFailCall(point, 0);
    EXPECT_EQ(QOR_STS_STORE, st) << point;
    EXPECT_EQ(before, s.list(s.alpha, "Retail", "Brews", 7, 3)) << point;
  }
  int failed = 0;
  for (int step = 1; step <= 10; ++step) {
    QorTestFailCall("store:step", step);
    QORSTS st = QorPartitionReplaceDefFile(s.alpha);
    QorTestFailCall("store:step", 0);
    if (st == 0) break;
    ++failed;
    EXPECT_EQ(QOR_STS_STORE, st) << "step " << step;
    EXPECT_EQ(before, s.list(s.alpha, "Retail", "Brews", 7, 3)) << "step " << step;
  }
  EXPECT_GE(failed, 3) << "the record, the staged file and its move each fail";
  EXPECT_EQ(after, s.list(s.alpha, "Retail", "Brews", 7, 3)) << "times of partitions no longer defined are not listed";
}

// A definition file whose write fails stays as it was; so does one made anew over it.
TEST(QorPartitionFailures, AFailedWriteLeavesTheFile) {
  TwoServers s;
  std::string file = s.store.root + "one.def";
  storeOneRecord(s, file);
  const std::string bytes = qortest::readText(file);
  for (const char *point : {"store:write", "store:replace"}) {
    QORHPARTFILE h = 0;
    PartitionDefContext *ctx = nullptr;
    ASSERT_EQ(0, QorPartitionOpenDefFile(s.alpha, file.c_str(), &h, &ctx));
    ASSERT_EQ(0, QorPartitionReadDefFile(s.alpha, h, ctx));
    strcpy(ctx->records[0].partnerDatabase, "Db9");
    QorTestFailCall(point, 1);
    EXPECT_EQ(QOR_STS_FILE, QorPartitionWriteDefFile(s.alpha, h, ctx)) << point;
    QorTestFailCall(point, 0);
    QorPartitionFreeDefCtx(s.alpha, ctx);
    QorPartitionCloseDefFile(s.alpha, h);
    EXPECT_EQ(bytes, qortest::readText(file)) << point;

    PartitionFileOwner owner = {"ALPHA", "Retail", "Brews"};
    ctx = nullptr;
    QorTestFailCall(point, 1);
    EXPECT_NE(0, QorPartitionNewDefFile(s.alpha, file.c_str(), &owner, &h, &ctx)) << point;
    QorTestFailCall(point, 0);
    EXPECT_EQ(nullptr, ctx) << point;
    EXPECT_EQ(bytes, qortest::readText(file)) << point;
  }
}

// Each call fails by name with the status injected, and changes nothing.
TEST(QorPartitionFailures, EveryCallFailsByName) {
  TwoServers s;
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(s.alpha, "Retail", "Brews", &access));
  std::string file = s.store.root + "named.def";
  PartitionFileOwner owner = {"ALPHA", "Retail", "Brews"};
  PartitionListQuery all = {7, 3, 3};
  uint32_t blocks = 0;
  QorTestCountBlocks(s.lib.inst, &blocks);
  struct Row {
    const char *call;
    std::function<QORSTS()> run;
  } rows[] = {
      {"QorPartitionNewDefFile",
       [&] {
         QORHPARTFILE h = 0;
         PartitionDefContext *c = nullptr;
         return QorPartitionNewDefFile(s.alpha, file.c_str(), &owner, &h, &c);
       }},
      {"QorPartitionOpenDefFile",
       [&] {
         QORHPARTFILE h = 0;
         PartitionDefContext *c = nullptr;
         return QorPartitionOpenDefFile(s.alpha, file.c_str(), &h, &c);
       }},
      {"QorPartitionReadDefFile", [&] { return QorPartitionReadDefFile(s.alpha, 1, nullptr); }},
      {"QorPartitionWriteDefFile", [&] { return QorPartitionWriteDefFile(s.alpha, 1, nullptr); }},
      {"QorPartitionCloseDefFile", [&] { return QorPartitionCloseDefFile(s.alpha, 1); }},
      {"QorPartitionFreeDefCtx", [&] { return QorPartitionFreeDefCtx(s.alpha, nullptr); }},
      {"QorPartitionReplaceDefFile", [&] { return QorPartitionReplaceDefFile(s.alpha); }},
      {"QorPartitionGetList",
       [&] {
         uint16_t n = 0;
         PartitionListEntry *l = nullptr;
         return QorPartitionGetList(s.alpha, &all, &n, &l);
       }},
      {"QorGetActive",
       [&] {
         char *a = nullptr, *d = nullptr;
         return QorGetActive(s.alpha, &a, &d, nullptr);
       }},
      {"QorClearActive", [&] { return QorClearActive(s.alpha); }},
  };
  for (const Row &r : rows) {
    QorTestFailCall(r.call, 1051002);
    EXPECT_EQ(1051002, r.run()) << r.call;
    QorTestFailCall(r.call, 0);
  }
  uint32_t after = 0;
  QorTestCountBlocks(s.lib.inst, &after);
  EXPECT_EQ(blocks, after);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(file.c_str()));
  EXPECT_EQ(2u, s.list(s.alpha, "Retail", "Brews", 7, 3).size()) << "still active, nothing replaced";
}

}  // namespace
