// Outline changes between databases on two servers of one store: edits of the source's
// outline, put and restructured as the outline editor's save does, recorded for each target;
// the targets list, read, apply (by records with skip flags, or by file) and purge them and
// mark them taken over; reads held per context until every read is freed or the log-out; the
// log-in a target stores for the source, checked at the source.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "out_file.h"
#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

// Drives outline changes from ALPHA's Retail Src to BETA's T1 and T2 through the library and
// checks what each call leaves in the store. The fixture logs in on both servers; editSource
// rewrites the source outline and restructures it, and the tests then list, read, apply, purge or
// reset as the target. Calls work on the active database of their context, so switching it decides
// whose files and times are seen. A restructure or an apply has to be polled to its end before its
// result is compared.
const char kOutline[] =
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n"
    "dim Market standard sparse\n.East\n.Ost\n.West\n"
    "end\n";

// ALPHA's Retail Src sends its outline changes to BETA's Other T1 and T2.
std::string fixture() {
  std::string a = "server ALPHA\nuser admin 0xFFFF sup3r-secret\nuser ann 0 ann-pw\napp Retail\n"
                  "db Retail Src\ndbaccess ann Retail Src 0x0137\noutline Retail Src Src\n" +
                  std::string(kOutline);
  std::string b = "server BETA\nuser admin 0xFFFF beta-secret\nuser rita 0 rita-pw\napp Other\n";
  // Each target gets a record on both sides: for T1, "Retail Src 1 1 BETA Other T1" at ALPHA and
  // "Other T1 1 2 ALPHA Retail Src" at BETA. The target's record carries ann's log-in, the one the
  // second test makes invalid by changing her password.
  for (const char *t : {"T1", "T2"}) {
    a += std::string("partition Retail Src 1 1 BETA Other ") + t + "\n  login admin beta-secret\n  area East,\nend\n";
    b += std::string("db Other ") + t + "\noutline Other " + t + " " + t + "\n" + kOutline;
    b += std::string("dbaccess rita Other ") + t + " 0x0001\n";
    b += std::string("cell Other ") + t + " 9 I Jan West\ncell Other " + t + " 8 I Qtr2 East\n";
    b += std::string("partition Other ") + t + " 1 2 ALPHA Retail Src\n  login ann ann-pw\n  area East,\nend\n";
  }
  return a + b;
}

// Searches depth first in outline order and never compares top itself. Returns null when the name
// is absent; the edits use the result unchecked, so they may only ask for names the outline holds
// at that point.
OutlineMember *find(OutlineMember *top, const char *name) {
  for (OutlineMember *m = top->firstChild; m; m = m->nextSibling) {
    if (strcmp(m->name, name) == 0) return m;
    if (OutlineMember *below = find(m, name)) return below;
  }
  return nullptr;
}

// The members of a stored outline, one "parent/name" a line in outline order ("/name" for a
// dimension).
std::string members(OutlineMember *top, bool root = true) {
  // A member's children follow it before its next sibling: Year holding Qtr1 with Jan gives
  // "/Year", "Year/Qtr1", "Qtr1/Jan". Only the outermost call has root true, which leaves the
  // parent out for dimensions.
  std::string out;
  for (OutlineMember *m = top->firstChild; m; m = m->nextSibling)
    out += std::string(root ? "" : top->name) + "/" + m->name + "\n" + members(m, false);
  return out;
}

class OtlChangeTest : public ::testing::Test {
 protected:
  // Declared before store, whose constructor reads it; lib comes last of the three, so it is
  // destroyed before the store it works on.
  std::string text = fixture();
  qortest::Store store{text.c_str()};
  qortest::Library lib;
  // alpha is ann with Src active; beta is BETA's admin with T1 active until a test switches it.
  QORHCTX alpha = 0, beta = 0;

  void SetUp() override {
    QorTestSetProcess(0, 0);
    uint16_t access = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", &access, &alpha));
    ASSERT_EQ(0, QorSetActive(alpha, "Retail", "Src", &access));
    ASSERT_EQ(0, QorLogin(lib.inst, "BETA", "admin", "beta-secret", &access, &beta));
    ASSERT_EQ(0, QorSetActive(beta, "Other", "T1", &access));
  }
  void TearDown() override {
    // Comes first because a failed assertion can end the second test while ALPHA is still marked
    // unreachable.
    QorTestSetUnreachable("ALPHA", 0);
    QorLogout(alpha);
    QorLogout(beta);
    QorTestSetProcess(QOR_PROCESS_DEFAULT, 0);
    // Counted only after both log-outs, since a log-out also frees reads that are still held.
    EXPECT_EQ(0, qortest::liveBlocks());
  }
  // Waits until nothing runs on the context, asking every 10 ms, and returns the first failing
  // status, or 0 at a normal end. There is no time limit.
  QORSTS poll(QORHCTX ctx) {
    QORPROCSTATE state = {};
    for (;;) {
      QORSTS st = QorGetProcessState(ctx, &state);
      if (st != 0 || state.running == 0) return st;
      Sleep(10);
    }
  }
  static std::string outlinePath(const char *server, const char *app, const char *db) {
    // The database name is passed twice because the outline object is named like its database.
    return qortest::objectPath(server, QOR_OBJ_OUTLINE, app, db, db);
  }
  // Edits the source's stored outline as the editor does (the change log goes with it), then
  // restructures it as the save does.
  void editSource(void (*edit)(OutlineDocument *, OutlineMember *)) {
    const std::string path = outlinePath("ALPHA", "Retail", "Src");
    OutlineDocument *doc = nullptr;
    OutlineMember *root = nullptr;
    uint32_t caseFlag = 0, tables = 0;
    ASSERT_EQ(0, outReadOutlineFile(&doc, qortest::outsideCopy(path).c_str(), &root, &caseFlag, &tables, nullptr, 1));
    // Set before the edit runs, because the edit's outLog calls work on this document.
    doc->changeTracking = 1;
    if (edit) edit(doc, root);
    const std::string outside = qortest::outsidePath();
    ASSERT_EQ(0, outWriteOutlineFile(doc, root, outside.c_str()));
    ASSERT_TRUE(qortest::copyIntoStore(outside, path));
    // The tree goes first: freeing it needs the alias table count, which is read from the
    // document.
    outFreeMemberTree(root, doc->aliasTables.count);
    outFreeOutlineDocument(doc);
    // Restructures alpha's active database, so Src must still be active there. A 0 here does not
    // mean it is finished; the poll reports how it ended.
    ASSERT_EQ(0, qORRestructure(alpha, 0, 1));
    ASSERT_EQ(0, poll(alpha));
  }
  std::string targetMembers(const char *db) {
    const std::string path = outlinePath("BETA", "Other", db);
    OutlineDocument *doc = nullptr;
    OutlineMember *root = nullptr;
    uint32_t caseFlag = 0, tables = 0;
    // ASSERT_ macros need a void function, so a failed read comes back as a word that matches no
    // expected member list.
    if (outReadOutlineFile(&doc, qortest::outsideCopy(path).c_str(), &root, &caseFlag, &tables, nullptr, 0) != 0)
      return "unreadable";
    std::string out = members(root);
    outFreeMemberTree(root, doc->aliasTables.count);
    outFreeOutlineDocument(doc);
    return out;
  }
  // The change files a target's context lists after the time.
  std::vector<std::string> list(QORHCTX ctx, uint32_t after) {
    PartitionOtlChangeRequest request = {"ALPHA", "Retail", "Src", 1, after, 0x3F, 0x1F, 0x7FF};
    // The count starts at 7, so an empty list means the call itself wrote 0.
    PartitionOtlChangeResult result = {7, nullptr};
    std::vector<std::string> out;
    EXPECT_EQ(0, QorPartitionGetOtlChanges(ctx, &request, &result));
    for (uint16_t i = 0; i < result.count; ++i) {
      out.push_back(result.names[i]);
      // Each name is a block of its own, copied and freed before the array that points to it.
      EXPECT_EQ(0, QorFree(lib.inst, result.names[i]));
    }
    if (result.names) {
      EXPECT_EQ(0, QorFree(lib.inst, result.names));
    }
    return out;
  }
  // Looks at the context's active database and returns the outline time kept for its partition
  // with partnerDb. A result of 0 means either no such partner or no time recorded yet.
  uint32_t outlineTime(QORHCTX ctx, const char *partnerDb) {
    PartitionListQuery q = {7, 3, 3};
    uint16_t count = 0;
    PartitionListEntry *entries = nullptr;
    uint32_t time = 0;
    EXPECT_EQ(0, QorPartitionGetList(ctx, &q, &count, &entries));
    for (uint16_t i = 0; i < count; ++i)
      if (strcmp(entries[i].partnerDatabase, partnerDb) == 0) time = entries[i].outlineTime;
    if (entries) {
      EXPECT_EQ(0, QorFree(lib.inst, entries));
    }
    return time;
  }
};

// Three edits in one restructure: a member added, one renamed, one deleted.
void threeEdits(OutlineDocument *doc, OutlineMember *root) {
  // The new member takes Qtr2's generation because it becomes its sibling.
  OutlineMember *qtr2 = find(root, "Qtr2"), *added = outNewMember(qtr2->generation);
  outSetText(&added->name, "Qtr3");
  outInsertAfter(qtr2, added);
  outLogAddMember(doc, added, qtr2->parent, qtr2);
  OutlineMember *ost = find(root, "Ost");
  outSetText(&ost->name, "Nord");
  // The old name is passed along because the member already carries the new one.
  outLogRenameMember(doc, ost, "Ost");
  OutlineMember *west = find(root, "West");
  // Logged while West still stands in the tree, and freed only once unlinked, because editSource
  // goes on to write and free the remaining tree.
  outLogDeleteMember(doc, west);
  outUnlinkMember(west);
  outFreeSiblingChain(west, doc->aliasTables.count);
}

TEST_F(OtlChangeTest, RecordedChangesAreReadAppliedPurgedAndTakenOver) {
  // The first restructure keeps the outline it compares with later; it records nothing.
  editSource(nullptr);
  EXPECT_TRUE(list(beta, 0).empty());
  EXPECT_EQ(0u, outlineTime(alpha, "T1"));

  editSource(threeEdits);
  const uint32_t first = outlineTime(alpha, "T1");
  EXPECT_GT(first, 0u) << "the source's outline time is the restructure's";
  EXPECT_EQ(first, outlineTime(alpha, "T2"));
  std::vector<std::string> files = list(beta, 0);
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ(0u, files[0].find("ALPHA:Retail:Src:otl")) << files[0];
  // The time is exclusive: a change recorded exactly at first is not listed after first.
  EXPECT_TRUE(list(beta, first).empty()) << "nothing after the last change";

  // The records, field by field; the deletion is skipped when applying.
  PartitionOtlChangeBlock block = {};
  uint32_t handle = 0;
  // The request keeps a pointer into files[0], so files must outlive every use of read and apply.
  PartitionOtlReadRequest read = {files[0].c_str(), 0, 0x3F, 0x1F, 0x7FF};
  PartitionOtlReadResult into = {&block, &handle};
  ASSERT_EQ(0, QorPartitionReadOtlChangeFile(beta, &read, &into));
  EXPECT_NE(0u, handle);
  ASSERT_EQ(2u, block.dimensionCount);
  EXPECT_EQ(0u, block.aliasTableCount);
  const PartitionDimChange *year = block.dimensions, *market = year->next;
  EXPECT_STREQ("Year", year->name);
  EXPECT_EQ(QOR_OTL_DIM_MEMBERS, year->flags);
  EXPECT_EQ(0, year->storage) << "dense";
  ASSERT_EQ(1u, year->memberCount);
  EXPECT_EQ(QOR_OTL_MEMBER_ADDED, year->members->flags);
  EXPECT_STREQ("Qtr3", year->members->name);
  EXPECT_STREQ("Year", year->members->parent);
  EXPECT_STREQ("Qtr2", year->members->leftSibling);
  EXPECT_STREQ("Market", market->name);
  ASSERT_EQ(2u, market->memberCount);
  // The deletion comes first, although threeEdits logs the rename first and Nord stands before
  // West in the outline: the records do not follow the order of the edits.
  PartitionMemberChange *west = market->members, *nord = west->next;
  EXPECT_EQ(QOR_OTL_MEMBER_DELETED, west->flags);
  EXPECT_STREQ("West", west->name);
  EXPECT_EQ(QOR_OTL_MEMBER_RENAMED, nord->flags);
  EXPECT_STREQ("Nord", nord->name);
  EXPECT_STREQ("Ost", nord->ref->previousName);
  // The flag is set in the returned block itself, and the same block goes to the apply, so the
  // read may not be freed before that.
  west->skip = 1;

  // Applying needs designer access; a reader may list and read.
  QORHCTX rita = 0;
  uint16_t access = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "BETA", "rita", "rita-pw", &access, &rita));
  ASSERT_EQ(0, QorSetActive(rita, "Other", "T1", &access));
  EXPECT_EQ(1u, list(rita, 0).size());
  PartitionOtlApplyRequest apply = {files[0].c_str(), &block, handle};
  EXPECT_EQ(QOR_STS_ACCESS, QorPartitionApplyOtlChangeRecs(rita, &apply));
  EXPECT_EQ(QOR_STS_ACCESS, QorPartitionApplyOtlChangeFile(rita, 1, &read.file));
  QorLogout(rita);
  // Records are accepted only with the handle their own read returned.
  PartitionOtlApplyRequest wrongHandle = {files[0].c_str(), &block, handle + 1};
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionApplyOtlChangeRecs(beta, &wrongHandle));

  const std::string before = targetMembers("T1");
  ASSERT_EQ(0, QorPartitionApplyOtlChangeRecs(beta, &apply));
  ASSERT_EQ(0, poll(beta));
  // Qtr3 and Nord have arrived, but Market/West remains because its deletion was skipped. T2,
  // given the whole file below, loses West.
  EXPECT_EQ("/Year\nYear/Qtr1\nQtr1/Jan\nQtr1/Feb\nYear/Qtr2\nYear/Qtr3\n/Market\nMarket/East\nMarket/Nord\n"
            "Market/West\n",
            targetMembers("T1"))
      << before;
  // From here on block, year, market, west and nord point to freed memory.
  EXPECT_EQ(0, QorPartitionFreeOtlChanges(beta));
  EXPECT_EQ(0, qortest::liveBlocks()) << "the only read is freed";

  // A whole file applied to the other target: every change, the cells following.
  uint16_t t2Access = 0;
  ASSERT_EQ(0, QorSetActive(beta, "Other", "T2", &t2Access));
  // Copied out of the temporary list, because names keeps a pointer to its text.
  const std::string t2File = list(beta, 0).at(0);
  const char *names[] = {t2File.c_str()};
  ASSERT_EQ(0, QorPartitionApplyOtlChangeFile(beta, 1, names));
  ASSERT_EQ(0, poll(beta));
  EXPECT_EQ("/Year\nYear/Qtr1\nQtr1/Jan\nQtr1/Feb\nYear/Qtr2\nYear/Qtr3\n/Market\nMarket/East\nMarket/Nord\n",
            targetMembers("T2"));
  const char *foreign[] = {files[0].c_str()};  // T1's file is not one of T2's
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionApplyOtlChangeFile(beta, 1, foreign));
  const char *escape[] = {"BETA:..:..:otl00000000.chg"};
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionApplyOtlChangeFile(beta, 1, escape));

  // A second restructure; purges at 0, at the first time and at the last.
  editSource([](OutlineDocument *doc, OutlineMember *root) {
    OutlineMember *m = find(root, "Qtr3");
    outSetText(&m->name, "Q3");
    outLogRenameMember(doc, m, "Qtr3");
  });
  const uint32_t second = outlineTime(alpha, "T1");
  EXPECT_GT(second, first);
  PartitionPurgeRequest purge = {1, 1, "BETA", "Other", "T1"};
  // Reads T1's file, frees that read and returns the number of dimension records. The count sits
  // in the local block, so it outlives the free. beta must have T1 active and hold no other read.
  auto readCount = [&](uint32_t after) {
    PartitionOtlChangeBlock b = {};
    uint32_t h = 0;
    PartitionOtlReadRequest r = {files[0].c_str(), after, 0x3F, 0x1F, 0x7FF};
    PartitionOtlReadResult to = {&b, &h};
    EXPECT_EQ(0, QorPartitionReadOtlChangeFile(beta, &r, &to));
    EXPECT_EQ(0, QorPartitionFreeOtlChanges(beta));
    return b.dimensionCount;
  };
  ASSERT_EQ(0, QorSetActive(beta, "Other", "T1", &access));
  EXPECT_EQ(3u, readCount(0)) << "Year and Market, then Year again";
  EXPECT_EQ(0, QorPartitionPurgeOtlChangeFile(alpha, &purge, 0));
  EXPECT_EQ(3u, readCount(0)) << "a purge at 0 keeps everything";
  // A purge includes its own time: Year and Market from the first restructure go, and the later
  // Year record stays, so 3 becomes 1.
  EXPECT_EQ(0, QorPartitionPurgeOtlChangeFile(alpha, &purge, first));
  EXPECT_EQ(1u, readCount(0)) << "only the second restructure's changes stay";
  EXPECT_EQ(1u, list(beta, 0).size());
  PartitionPurgeRequest fromTarget = {1, 2, "ALPHA", "Retail", "Src"};
  EXPECT_EQ(0, QorPartitionPurgeOtlChangeFile(beta, &fromTarget, second));
  EXPECT_TRUE(list(beta, 0).empty()) << "purged up to the last";
  // The 2 claims that Src is the target of the partition with T1, but it is the source, so the
  // purge is refused.
  PartitionPurgeRequest wrongRole = {1, 2, "BETA", "Other", "T1"};
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionPurgeOtlChangeFile(alpha, &wrongRole, second));

  // Taken over: role 1 is the target, 2 the source; both sides' outline times become now.
  PartitionSide mine = {1, QOR_OTL_SIDE_TARGET, "BETA", "Other", "T1"};
  PartitionSide other = {1, QOR_OTL_SIDE_SOURCE, "ALPHA", "Retail", "Src"};
  PartitionSide wrongMine = {1, QOR_OTL_SIDE_SOURCE, "BETA", "Other", "T1"};
  PartitionSide wrongOther = {1, QOR_OTL_SIDE_TARGET, "ALPHA", "Retail", "Src"};
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionResetOtlChangeTime(beta, &wrongMine, &wrongOther))
      << "T1 does not send outline changes to Src";
  // Taken before the call, so both new times must be at or after it.
  const uint32_t now = (uint32_t)time(nullptr);
  ASSERT_EQ(0, QorPartitionResetOtlChangeTime(beta, &mine, &other));
  EXPECT_GE(outlineTime(beta, "Src"), now);
  EXPECT_GE(outlineTime(alpha, "T1"), now);
  EXPECT_EQ(second, outlineTime(alpha, "T2")) << "another partition keeps its time";
}

// Every call of a target that reaches ALPHA checks there the log-in the target's record stores
// for it. While ALPHA cannot be reached, and once the stored password no longer holds there,
// listing, reading, applying, purging from the target and taking over are refused and change
// nothing on either server.
TEST_F(OtlChangeTest, TheTargetsStoredLogInIsCheckedAtTheSource) {
  editSource(nullptr);
  editSource(threeEdits);
  const std::string file = list(beta, 0).at(0);  // accepted: ann's stored log-in holds
  // The change file lies in the source database's folder at ALPHA, under the part of the listed
  // name after the last colon. Its bytes are kept to compare after the refusals.
  const std::string changes = qortest::readText(store.store + "ALPHA\\app\\Retail\\Src\\" +
                                                file.substr(file.rfind(':') + 1));
  ASSERT_FALSE(changes.empty());
  PartitionOtlChangeBlock block = {};
  uint32_t handle = 0;
  PartitionOtlReadRequest read = {file.c_str(), 0, 0x3F, 0x1F, 0x7FF};
  PartitionOtlReadResult into = {&block, &handle};
  ASSERT_EQ(0, QorPartitionReadOtlChangeFile(beta, &read, &into));
  EXPECT_EQ(2u, block.dimensionCount);
  EXPECT_EQ(0, QorPartitionFreeOtlChanges(beta));

  QORHCTX admin = 0;
  uint16_t access = 0;
  // Logged in while ALPHA can be reached; this context later changes ann's password and reads the
  // source's times.
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &admin));
  ASSERT_EQ(0, QorSetActive(admin, "Retail", "Src", &access));
  const uint32_t sourceTime = outlineTime(admin, "T1"), targetTime = outlineTime(beta, "Src");
  const std::string outline = targetMembers("T1");

  struct Refusal {
    const char *why;
    QORSTS expected;
  };
  const Refusal refusals[] = {{"ALPHA cannot be reached", QOR_STS_NO_SERVER},
                              {"the stored password no longer holds", QOR_STS_LOGIN}};
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(r.why);
    if (r.expected == QOR_STS_NO_SERVER) {
      ASSERT_EQ(0, QorTestSetUnreachable("ALPHA", 1));
    } else {
      // ALPHA must be reachable again before the password can be changed there.
      ASSERT_EQ(0, QorTestSetUnreachable("ALPHA", 0));
      ASSERT_EQ(0, QorSetPassword(admin, "ann", "an0ther-pw"));
    }
    PartitionOtlChangeRequest request = {"ALPHA", "Retail", "Src", 1, 0, 0x3F, 0x1F, 0x7FF};
    PartitionOtlChangeResult result = {7, nullptr};
    EXPECT_EQ(r.expected, QorPartitionGetOtlChanges(beta, &request, &result));
    EXPECT_EQ(0u, result.count);
    // Cleared because the successful read above left its handle here.
    handle = 0;
    EXPECT_EQ(r.expected, QorPartitionReadOtlChangeFile(beta, &read, &into));
    EXPECT_EQ(0u, handle);
    EXPECT_EQ(r.expected, QorPartitionApplyOtlChangeFile(beta, 1, &read.file));
    PartitionPurgeRequest purge = {1, 2, "ALPHA", "Retail", "Src"};
    // The highest time would purge every change, so an unchanged file shows that the refusal came
    // first.
    EXPECT_EQ(r.expected, QorPartitionPurgeOtlChangeFile(beta, &purge, 0xFFFFFFFFu));
    PartitionSide mine = {1, QOR_OTL_SIDE_TARGET, "BETA", "Other", "T1"};
    PartitionSide other = {1, QOR_OTL_SIDE_SOURCE, "ALPHA", "Retail", "Src"};
    EXPECT_EQ(r.expected, QorPartitionResetOtlChangeTime(beta, &mine, &other));
    EXPECT_EQ(0, poll(beta));
    ASSERT_FALSE(qortest::messages().empty());
    EXPECT_NE(std::string::npos, qortest::messages().back().text.find("ALPHA:Retail:Src"))
        << qortest::messages().back().text;
  }
  EXPECT_EQ(outline, targetMembers("T1"));
  EXPECT_EQ(changes, qortest::readText(store.store + "ALPHA\\app\\Retail\\Src\\" +
                                       file.substr(file.rfind(':') + 1)));
  EXPECT_EQ(sourceTime, outlineTime(admin, "T1"));
  EXPECT_EQ(targetTime, outlineTime(beta, "Src"));
  // The refusals count as failed log-ins of that name at ALPHA.
  EXPECT_NE(std::string::npos, qortest::readText(store.store + "ALPHA\\logins.txt").find("ann|5\n"));
  QorLogout(admin);
}

// Two reads on one context: freeing one leaves the other's records readable; the blocks go
// when every read is freed, or at the log-out.
TEST_F(OtlChangeTest, ReadsStayUntilEveryReadIsFreedOrTheLogOut) {
  editSource(nullptr);
  editSource(threeEdits);
  const std::string file = list(beta, 0).at(0);
  PartitionOtlChangeBlock one = {}, two = {};
  uint32_t h1 = 0, h2 = 0;
  PartitionOtlReadRequest all = {file.c_str(), 0, 0x3F, 0x1F, 0x7FF};
  // Asks only for renames, so Year, which has just an addition, drops out, and Market's first
  // record is Nord instead of the deleted West.
  PartitionOtlReadRequest membersOnly = {file.c_str(), 0, 0x20, QOR_OTL_MEMBER_RENAMED, 0};
  PartitionOtlReadResult r1 = {&one, &h1}, r2 = {&two, &h2};
  ASSERT_EQ(0, QorPartitionReadOtlChangeFile(beta, &all, &r1));
  ASSERT_EQ(0, QorPartitionReadOtlChangeFile(beta, &membersOnly, &r2));
  EXPECT_NE(h1, h2);
  ASSERT_EQ(1u, two.dimensionCount) << "only Market has a rename";
  // The call takes no handle; it counts reads. With two held, the first call frees neither block
  // and the second frees both.
  EXPECT_EQ(0, QorPartitionFreeOtlChanges(beta));
  EXPECT_STREQ("Year", one.dimensions->name);
  EXPECT_STREQ("Qtr3", one.dimensions->members->name);
  EXPECT_STREQ("Nord", two.dimensions->members->name);
  EXPECT_GT(qortest::liveBlocks(), 0);
  EXPECT_EQ(0, QorPartitionFreeOtlChanges(beta));
  EXPECT_EQ(0, qortest::liveBlocks()) << "every read freed";
  EXPECT_EQ(0, QorPartitionFreeOtlChanges(beta)) << "a free without a read does nothing";

  ASSERT_EQ(0, QorPartitionReadOtlChangeFile(beta, &all, &r1));
  EXPECT_GT(qortest::liveBlocks(), 0);
  EXPECT_EQ(0, QorLogout(beta));
  // Keeps TearDown from logging out the same context again.
  beta = 0;
  EXPECT_EQ(0, qortest::liveBlocks()) << "the log-out frees what is left";

  PartitionOtlReadRequest foreign = {"ALPHA:Retail:Src:otl00000000.chg", 0, 0x3F, 0x1F, 0x7FF};
  EXPECT_EQ(QOR_STS_ARGUMENT, QorPartitionReadOtlChangeFile(alpha, &foreign, &r1))
      << "Src receives no outline changes";
}

}  // namespace
