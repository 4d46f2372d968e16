// Partition areas and validation on the embedded server: the cells an area text covers in
// the active database (QorPartitionGetAreaCellCount), and the checks of one side of a
// definition against its partner's local definition file (QorPartitionValidateDefinition).
// The partner may live on another server of the store; its stored log-in is checked there
// like any log-in.
#include <string.h>

#include "qor_server.h"
#include "qor_server_partition.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "otl_query.h"
#include "qor_area.h"
#include "qor_member_walk.h"
#include "qor_partition_check.h"
#include "qor_server_stored_outline.h"
#endif

namespace qor {

// Counts the cells an area text covers and compares one side of a partition definition with the
// other, both against the active server database. Each call first opens a scope and checks the
// caller's rights, and only then touches outlines or files. A validation decodes the two
// definition files, looks up the matching records and tests the stored log-in against the partner.
// Disagreements gather in one list of findings, handed out as a single block. An unreadable file
// or a refused right instead ends the call with an error status.
QORSTS readDefinition(QORHINST inst, const std::string &path, DefinitionFile &file) {
  std::string bytes;
  if (!readClientFile(path, bytes)) return fail(inst, QOR_STS_FILE, Msg::FileUnreadable, {path});
  // Byte 6 names the key kind and is read before decoding, so seven bytes are the least that can
  // be indexed; a file of six is refused here.
  if (bytes.size() < 7) return fail(inst, QOR_STS_PARTITION_FILE, Msg::NotPartitionFile, {path});
  Reason why;
  // The cast through unsigned char keeps a byte of 0x80 or more from turning negative where char
  // is signed.
  std::unique_ptr<QorPartCipher> cipher = partitionCipher((QorPartKey)(unsigned char)bytes[6], &why);
  if (!cipher) return fail(inst, QOR_STS_STORE, why);
  QorPartFacts facts;
  QorPartStatus st = qorPartDecode((const unsigned char *)bytes.data(), bytes.size(), *cipher, file.blocks, &file.ctx, &facts);
  if (st != QOR_PART_OK) return definitionRefused(inst, st, path);
  // Lost passwords are reported but do not fail the read; the records stay usable for the
  // comparison.
  if (facts.passwordsDropped) report(inst, QOR_STS_PARTITION_FILE, 2, Msg::PartitionPasswordsLost, {path});
  return 0;
}

// Turns a decoder status into the instance's error. A shortage of memory is kept apart from faults
// of the file, and a status not named here counts as damage.
QORSTS definitionRefused(QORHINST inst, QorPartStatus st, const std::string &path) {
  if (st == QOR_PART_MEMORY) return fail(inst, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  if (st == QOR_PART_UNSEALED) return fail(inst, QOR_STS_PARTITION_FILE, Msg::PartitionFileUnsealed, {path});
  if (st == QOR_PART_VERSION) return fail(inst, QOR_STS_PARTITION_FILE, Msg::PartitionFileVersion, {path});
  return fail(inst, QOR_STS_PARTITION_FILE, Msg::PartitionFileDamaged, {path});
}

namespace {

// A server scope with an active database: its names in app and db.
QORSTS partitionScope(QORHCTX context, Scope &scope, std::string &app, std::string &db) {
  if (QORSTS st = openScope(context, scope)) return st;
  // app and db are filled only past this point, so a caller may use them only when the status is
  // 0.
  if (scope.local()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::PartitionsOnServersOnly, {});
  app = scope.context->application;
  db = scope.context->database;
  if (db.empty()) return fail(scope.instance, QOR_STS_NO_ACTIVE, Msg::NoDatabaseActive, {});
  return checkPlace(scope, app, db);
}

#if defined(QORAPIN_WITH_OUTLINE)


// Category 1: whether the partner database can be used with the log-in stored for it. On
// success the partner's outline is read into theirs.
void checkPartner(const PartitionDefRecord &mine, const std::string &server, const std::string &app,
                  const std::string &db, std::unique_ptr<ReadOutline> &theirs, std::vector<QorPartFinding> &out) {
  // Built before the names are checked because it is only the label shown in the finding, not a
  // path that is opened.
  std::string path = qorPartName((server + ":" + app + ":" + db).c_str());
  // Returning the result of this lambda adds one finding and leaves theirs empty, which the caller
  // takes as a partner without an outline.
  auto refuse = [&](const std::string &why) {
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_PARTNER, 0, 0, Msg::PartPartnerUnusable, {path, why}));
  };
  const std::string noServer = messageFor(Msg::PartNoServer, {}), noDatabase = messageFor(Msg::PartNoDatabase, {}),
                    store = messageFor(Msg::PartStore, {});
  // The three names become folder names below, so they must pass these checks before place is put
  // together.
  if (!checkServerName(server).empty()) return refuse(noServer);
  if (!checkObjectName(app).empty() || !checkObjectName(db).empty()) return refuse(noDatabase);
  std::string user = fieldText(mine.user, sizeof mine.user);
  if (user.empty()) return refuse(messageFor(Msg::PartNoLogin, {}));
  ServerData data;
  switch (checkStoredLogin(server, user, fieldText(mine.password, sizeof mine.password), data)) {
    case StoredLoginResult::NoServer: return refuse(noServer);
    case StoredLoginResult::Store: return refuse(store);
    case StoredLoginResult::Refused: return refuse(messageFor(Msg::PartBadLogin, {}));
    case StoredLoginResult::Inactive: return refuse(messageFor(Msg::PartLoginRefused, {}));
    case StoredLoginResult::Good: break;
  }
  std::string dir = serverDir(server);
  std::string place = dir + "app\\" + app + "\\" + db + "\\";
  // Whether the database exists is told only to a log-in that holds something in it.
  if (!dirExists(place) || !(dbAccessOf(data, user, app, db) & 0x0001))
    return refuse(dirExists(place) ? messageFor(Msg::PartNoAccess, {}) : noDatabase);
  // Held while the partner's outline is built and let go on return; the outline itself lives on in
  // theirs.
  StoreLock lock(dir);
  if (!lock.held()) return refuse(store);
  theirs.reset(new ReadOutline(databaseOutlinePath(place, db)));
}

// With no findings the outputs are left untouched, so the caller must have set them to zero and
// null beforehand.
QORSTS handFindings(QORHINST inst, const std::vector<QorPartFinding> &findings, uint32_t *count,
                    PartitionValidateMessage **messages) {
  if (findings.empty()) return 0;
  PartitionValidateMessage *block =
      (PartitionValidateMessage *)allocBlock(inst, findings.size() * sizeof(PartitionValidateMessage));
  // The outputs are set only after the block is filled, so a failed allocation leaves no count
  // without messages.
  if (!block) return fail(inst, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  // Clears padding and unused text bytes, so no old memory contents reach the caller.
  memset(block, 0, findings.size() * sizeof(PartitionValidateMessage));
  for (size_t i = 0; i < findings.size(); ++i) {
    block[i].category = findings[i].category;
    block[i].row = findings[i].row;
    block[i].secondRow = findings[i].secondRow;
    copyField(block[i].text, sizeof block[i].text, findings[i].text);
  }
  *count = (uint32_t)findings.size();
  *messages = block;
  // Findings are a result and not an error: the status is 0 however many there are, and the caller
  // has to look at the count.
  return 0;
}

#endif  // QORAPIN_WITH_OUTLINE

QORSTS areaCellCount(QORHCTX context, const char *area, double *cells) {
  // Cleared before anything can fail, so every error leaves 0 rather than an old value.
  if (cells) *cells = 0;
  Scope scope;
  std::string app, db;
  if (QORSTS st = partitionScope(context, scope, app, db)) return st;
  // Tested after the scope is opened because reporting the failure needs its instance.
  if (!area || !cells) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::CellCountNeedsArea, {});
  if (QORSTS st = mayRead(scope, app, db)) return st;
#if defined(QORAPIN_WITH_OUTLINE)
  ReadOutline outline(databaseOutlinePath(placeDir(scope, app, db), db));
  QorArea parsed;
  QorMemberSetError error;
  // Looks at no more than one character past the limit. With a limit of 10, a text of 50 gives 11,
  // so the parser can tell it is too long instead of taking its first 10 characters for a whole
  // area.
  if (!qorParseArea(outline.walk, area, strnlen(area, kQorMemberSetMaxText + 1), parsed, error))
    return fail(scope.instance, QOR_STS_PARTITION_AREA, Msg::AreaOfUnusable, {app + ":" + db, error.message()});
  *cells = parsed.cells;
  return 0;
#else
  return fail(scope.instance, QOR_STS_NOT_DONE, Msg::AreasNeedReader, {});
#endif
}

QORSTS validateDefinition(QORHCTX context, const PartitionValidateRequest *request, uint32_t *count,
                          PartitionValidateMessage **messages, const char *partnerFile) {
  if (count) *count = 0;
  if (messages) *messages = nullptr;
#if defined(QORAPIN_WITH_OUTLINE)
  // Declared outside the inner block because they are used after the scope has closed.
  QORHINST inst;
  std::string server, app, db;
  DefinitionFile mineFile, theirFile;
  std::unique_ptr<ReadOutline> mine;
  {
    Scope scope;
    if (QORSTS st = partitionScope(context, scope, app, db)) return st;
    inst = scope.instance;
    if (!request || !count || !messages || !request->localFile || !partnerFile || !request->partnerServer ||
        !request->partnerApplication || !request->partnerDatabase)
      return fail(inst, QOR_STS_ARGUMENT, Msg::ValidationNeedsFiles, {});
    if (request->role != QOR_PARTITION_ROLE_SOURCE && request->role != QOR_PARTITION_ROLE_TARGET)
      return fail(inst, QOR_STS_ARGUMENT, Msg::UnknownPartitionRole, {std::to_string(request->role)});
    if (QORSTS st = mayDesign(scope, app, db)) return st;
    server = scope.context->server;
    // Both paths are confined before either file is opened, so a refused second path means that
    // nothing was read.
    if (QORSTS st = confineClientPath(inst, request->localFile)) return st;
    if (QORSTS st = confineClientPath(inst, partnerFile)) return st;
    if (QORSTS st = readDefinition(inst, request->localFile, mineFile)) return st;
    if (QORSTS st = readDefinition(inst, partnerFile, theirFile)) return st;
    mine.reset(new ReadOutline(databaseOutlinePath(placeDir(scope, app, db), db)));
  }  // the store of this server is let go before the partner's is read

  const std::string pServer = request->partnerServer, pApp = request->partnerApplication, pDb = request->partnerDatabase;
  const uint16_t role = request->role, type = request->partitionType;
  std::vector<QorPartFinding> findings;
  auto disagree = [&](const std::string &what) {
    findings.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, 0, 0, Msg::PartFilesDisagree, {what}));
  };
  const PartitionDefRecord *myRecord = mineFile.find(pServer, pApp, pDb, type, role);
  // Without a record of its own there is no stored log-in to try and nothing to compare, so this
  // single finding is the whole answer.
  if (!myRecord) {
    disagree(messageFor(Msg::PartMissingHere, {}));
    return handFindings(inst, findings, count, messages);
  }
  std::unique_ptr<ReadOutline> theirs;
  // A refusal here does not stop the validation; it adds its finding first and the file checks
  // still run.
  checkPartner(*myRecord, pServer, pApp, pDb, theirs, findings);
  const PartitionDefRecord *theirRecord = nullptr;
  // A file owned by another database is not searched, since a record matching by name there would
  // say nothing about this partner.
  if (!theirFile.ownedBy(pServer, pApp, pDb)) {
    disagree(messageFor(Msg::PartOtherOwner, {}));
  } else {
    // The partner's record describes the same partition from the other end: it is looked up under
    // this database's names and the opposite role, 2 when this side is the source and 1 when it is
    // the target.
    theirRecord = theirFile.find(server, app, db, type, role == QOR_PARTITION_ROLE_SOURCE ? 2 : 1);
    if (!theirRecord) disagree(messageFor(Msg::PartMissingThere, {}));
  }
  // Holds plain pointers into the local files and outlines, which outlive the check. The partner's
  // record and outline may each be null.
  QorPartCheckInput in;
  in.mine = myRecord;
  in.theirs = theirRecord;
  in.role = role;
  in.myOutline = &mine->walk;
  in.theirOutline = theirs ? &theirs->walk : nullptr;
  qorPartCheck(in, findings);
  return handFindings(inst, findings, count, messages);
#else
  (void)request;
  (void)partnerFile;
  // The context is looked up only to find an instance to report on; an unknown one gets the bare
  // context status.
  Context *c = findContext(context);
  return c ? fail(c->instance, QOR_STS_NOT_DONE, Msg::ValidationNeedsReader, {}) : QOR_STS_CONTEXT;
#endif
}

}  // namespace
}  // namespace qor

using namespace qor;

// QorPartitionGetAreaCellCount
QORFUNC(QORSTS) QorPartitionGetAreaCellCount(QORHCTX context, const char *area, double *cells) {
  QOR_RUN("QorPartitionGetAreaCellCount", areaCellCount(context, area, cells));
}
// QorPartitionValidateDefinition
QORFUNC(QORSTS) QorPartitionValidateDefinition(QORHCTX context, const PartitionValidateRequest *request,
                                               uint32_t *count, PartitionValidateMessage **messages,
                                               const char *partnerFile) {
  QOR_RUN("QorPartitionValidateDefinition", validateDefinition(context, request, count, messages, partnerFile));
}
