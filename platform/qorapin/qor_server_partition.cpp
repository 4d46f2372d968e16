// Partition definition files: open and new files, reading and writing definition contexts,
// and freeing them with every block their records point to.
#include <map>

#include "qor_server.h"
#include "qor_server_partition.h"

namespace qor {
namespace {

// An open definition file: its path and the owner every write names.
struct DefFile {
  // A handle only works for contexts of this instance: findDefFile compares it on each lookup.
  QORHINST instance = 0;
  std::string path;
  // Server, application and database in that order. The zeroed array keeps the two shorter names
  // terminated when only 9 of their 31 bytes are copied in from a file's header.
  char owner[3][31] = {};
};

// Written and erased only by the new, open and close calls. A std::map keeps its entries in place
// when others are added, which findDefFile relies on when it hands out a pointer to one.
std::map<QORHPARTFILE, DefFile> &defFiles() {
  static std::map<QORHPARTFILE, DefFile> files;
  return files;
}
// Starts at 1 because the new and open calls set the handle to 0 to mean that nothing was opened.
// It only counts up, so closing a file does not free its number for the next one.
QORHPARTFILE g_nextDefFile = 1;

// Blocks of the caller's instance, zeroed, recorded like every block handed out.
class InstanceBlocks : public QorPartBlocks {
 public:
  explicit InstanceBlocks(QORHINST instance) : instance_(instance) {}
  void *alloc(uint32_t size) override {
    void *block = allocBlock(instance_, size);
    // Decoding hands these blocks on to the caller as records, so nothing left over from an
    // earlier use of the memory may show in them.
    if (block) memset(block, 0, size);
    return block;
  }
  void release(void *block) override {
    if (block) freeBlock(instance_, block);
  }

 private:
  QORHINST instance_;
};

// The context's instance; QOR_STS_CONTEXT for an unknown context.
QORSTS contextInstance(QORHCTX context, QORHINST *instance) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  *instance = c->instance;
  return 0;
}

// All three names must match, letter case included. One differing name is enough to make encodeFor
// choose the store's key instead of the user's.
bool isClientOwner(const char owner[3][31]) {
  for (int i = 0; i < 3; ++i)
    if (strcmp(owner[i], QOR_PARTITION_CLIENT_OWNER) != 0) return false;
  return true;
}

// Makes the context that new and open hand to the caller: owner names filled in, no records yet.
// It is one block of the instance, and freeDefCtx lets it go together with the records a later
// read hangs on it.
QORSTS freshContext(QORHINST inst, const DefFile &file, PartitionDefContext **defCtx) {
  PartitionDefContext *ctx = (PartitionDefContext *)allocBlock(inst, sizeof(PartitionDefContext));
  if (!ctx) return fail(inst, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  // The first readDefFile on this context frees its records before it reads. Without the zeros it
  // would take stray bytes for records and their pointers.
  memset(ctx, 0, sizeof *ctx);
  copyField(ctx->ownerServer, sizeof ctx->ownerServer, file.owner[0]);
  copyField(ctx->ownerApplication, sizeof ctx->ownerApplication, file.owner[1]);
  copyField(ctx->ownerDatabase, sizeof ctx->ownerDatabase, file.owner[2]);
  *defCtx = ctx;
  return 0;
}

// The partner log-ins of a definition sealed with the store's key open only on a context of
// its owner's server whose user holds design rights on the owning database; once its seals
// opened (facts given), only when that database is the one it was sealed for, not a later one
// of the same name.
QORSTS mayOpenPartnerLogins(QORHCTX context, QORHINST inst, const PartitionDefContext &head,
                            const QorPartFacts *facts = nullptr, const std::string &path = std::string()) {
  // The header's names are fixed-width fields, so each is read within its own size.
  std::string server = fieldText(head.ownerServer, sizeof head.ownerServer),
              app = fieldText(head.ownerApplication, sizeof head.ownerApplication),
              db = fieldText(head.ownerDatabase, sizeof head.ownerDatabase);
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  // The order matters. A local scope is ruled out before its server is compared, and the names,
  // which come from the file's header, must pass checkObjectName before placeDir builds a folder
  // path from them. The rights are looked up last, for a database folder known to exist.
  bool owner = !scope.local() && sameName(scope.context->server, server) && checkObjectName(app).empty() &&
               checkObjectName(db).empty() && dirExists(placeDir(scope, app, db)) &&
               (dbAccessOf(scope.call.data, scope.context->user, app, db) & 0x0020);
  if (!owner) return fail(inst, QOR_STS_ACCESS, Msg::PartnerLoginsClosed, {server + ":" + app + ":" + db});
  // The call made before decoding ends here, with names and rights checked. The call made after it
  // passes facts and goes on to compare the database's identity.
  if (!facts) return 0;
  DatabaseId id;
  if (!databaseId(placeDir(scope, app, db), id))
    return fail(inst, QOR_STS_STORE, Msg::DatabaseIdUnreadable, {app + ":" + db});
  if (!ownsDefinition(id, *facts))
    return fail(inst, QOR_STS_PARTITION_FILE, Msg::PartitionOwnerReplaced, {path, app + ":" + db});
  return 0;
}

// The partners' and links' passwords are log-ins: the rule of a user's password, empty allowed.
QORSTS refusePasswords(QORHINST inst, const PartitionDefContext &records) {
  // A context without a record array passes, whatever its count says, which is how the empty
  // definition of a new file gets through.
  for (uint16_t i = 0; records.records && i < records.recordCount; ++i) {
    const PartitionDefRecord &r = records.records[i];
    for (const char *field : {r.password, r.linkPassword}) {
      // strnlen stops at the field's width, as a password that fills it may have no terminator.
      std::string clear(field, strnlen(field, sizeof r.password));
      Reason why = checkKeptPassword(clear);
      // The copy is wiped before the result is looked at, so a refused password does not stay in
      // memory either. An empty string has no first character to point to and is left out.
      if (!clear.empty()) SecureZeroMemory(&clear[0], clear.size());
      if (!why.empty()) return fail(inst, QOR_STS_ARGUMENT, why);
    }
  }
  return 0;
}

// Turns the caller's records into the bytes of a file, for both new and write. The owner comes
// from the open file and not from the records, so a caller who changes the owner fields of the
// context does not change whom the definition is written for.
QORSTS encodeFor(QORHINST inst, const DefFile &file, const PartitionDefContext &records, std::string *bytes) {
  if (QORSTS st = refusePasswords(inst, records)) return st;
  // A shallow copy: only the head's own fields are replaced below, while its record pointer still
  // leads to the caller's records, which stay unchanged.
  PartitionDefContext head = records;
  memcpy(head.ownerServer, file.owner[0], sizeof head.ownerServer);
  memcpy(head.ownerApplication, file.owner[1], sizeof head.ownerApplication);
  memcpy(head.ownerDatabase, file.owner[2], sizeof head.ownerDatabase);
  // A definition owned by the client is sealed with the user's key and carries no database id. Any
  // other owner means the store's key and the id of the owning database.
  QorPartKey key = isClientOwner(file.owner) ? QOR_PART_KEY_USER : QOR_PART_KEY_STORE;
  Reason why;
  std::unique_ptr<QorPartCipher> cipher = partitionCipher(key, &why);
  if (!cipher) return fail(inst, QOR_STS_STORE, why);
  // Sealed for the owning database as it is now: none (zeros) when there is no such database.
  const std::string ownerId = key == QOR_PART_KEY_STORE ? ownerIdOf(file.owner[0], file.owner[1], file.owner[2])
                                                        : std::string();
  QorPartStatus st = qorPartEncode(head, key, ownerId, *cipher, bytes);
  // A password that could not be sealed is reported as a fault of the store. Any other failure is
  // put down to the records the caller passed.
  if (st == QOR_PART_SEAL) return fail(inst, QOR_STS_STORE, Msg::PartitionPasswordNotSealed, {});
  if (st != QOR_PART_OK)
    return fail(inst, QOR_STS_ARGUMENT, Msg::PartitionRecordInconsistent, {});
  return 0;
}

QORSTS newDefFile(QORHCTX context, const char *fileName, const PartitionFileOwner *owner, QORHPARTFILE *file,
                  PartitionDefContext **defCtx) {
  // Cleared before the first check that can fail, so a caller never finds an old handle or pointer
  // after an error.
  if (defCtx) *defCtx = nullptr;
  if (file) *file = 0;
  QORHINST inst;
  if (QORSTS st = contextInstance(context, &inst)) return st;
  if (!fileName || !*fileName || !owner || !owner->server || !owner->application || !owner->database || !file ||
      !defCtx)
    return fail(inst, QOR_STS_ARGUMENT, Msg::DefFileNeedsOwner, {});
  if (QORSTS st = refuseNames(context, {{NameArg::Server, owner->server}, {NameArg::Application, owner->application},
                                        {NameArg::Database, owner->database}}))
    return st;
  if (QORSTS st = confineClientPath(inst, fileName)) return st;
  DefFile f;
  f.instance = inst;
  f.path = fileName;
  const char *names[3] = {owner->server, owner->application, owner->database};
  // The widths count the terminator: an application name of 8 characters passes, while one of 9
  // gives 9 >= 9 and is refused. The check is needed because f.owner has 31 bytes for each name
  // and would take the longer one, which the 9-byte header field could not hold.
  const size_t widths[3] = {31, 9, 9};
  for (int i = 0; i < 3; ++i) {
    if (strlen(names[i]) >= widths[i]) return fail(inst, QOR_STS_NAME, Msg::OwnerNameTooLong, {names[i]});
    copyField(f.owner[i], sizeof f.owner[i], names[i]);
  }
  // A definition without records is encoded and written at once, so the path holds a readable file
  // before the caller gets a handle to it.
  PartitionDefContext empty;
  memset(&empty, 0, sizeof empty);
  std::string bytes;
  if (QORSTS st = encodeFor(inst, f, empty, &bytes)) return st;
  if (!writeClientFile(f.path, bytes)) return fail(inst, QOR_STS_FILE, Msg::FileNotWritten, {f.path});
  if (QORSTS st = freshContext(inst, f, defCtx)) return st;
  *file = g_nextDefFile++;
  // Registered last: a step that fails above leaves no handle behind.
  defFiles()[*file] = f;
  return 0;
}

// Reads only the header, to learn the owner and the kind of key. The records stay in the file
// until readDefFile is called with the handle returned here.
QORSTS openDefFile(QORHCTX context, const char *fileName, QORHPARTFILE *file, PartitionDefContext **defCtx) {
  if (defCtx) *defCtx = nullptr;
  if (file) *file = 0;
  QORHINST inst;
  if (QORSTS st = contextInstance(context, &inst)) return st;
  if (!fileName || !*fileName || !file || !defCtx)
    return fail(inst, QOR_STS_ARGUMENT, Msg::DefFileNeedsName, {});
  if (QORSTS st = confineClientPath(inst, fileName)) return st;
  DefFile f;
  f.instance = inst;
  f.path = fileName;
  std::string bytes;
  if (!readClientFile(f.path, bytes)) return fail(inst, QOR_STS_FILE, Msg::FileUnreadable, {f.path});
  PartitionDefContext head;
  memset(&head, 0, sizeof head);
  QorPartFacts facts;
  // A nonzero status is a failure. A format version that cannot be read gets its own message;
  // everything else counts as not being a definition file.
  if (QorPartStatus st = qorPartReadOwner((const unsigned char *)bytes.data(), bytes.size(), &head, &facts))
    return st == QOR_PART_VERSION ? definitionRefused(inst, st, f.path)
                                  : fail(inst, QOR_STS_PARTITION_FILE, Msg::NotPartitionFile, {f.path});
  // Only names and rights can be checked here, as nothing has been unsealed yet. A file under the
  // user's key needs no database rights.
  if (facts.key == QOR_PART_KEY_STORE)
    if (QORSTS st = mayOpenPartnerLogins(context, inst, head)) return st;
  // Later writes through this handle name the owner found in the file.
  memcpy(f.owner[0], head.ownerServer, 31);
  memcpy(f.owner[1], head.ownerApplication, 9);
  memcpy(f.owner[2], head.ownerDatabase, 9);
  if (QORSTS st = freshContext(inst, f, defCtx)) return st;
  *file = g_nextDefFile++;
  defFiles()[*file] = f;
  return 0;
}

QORSTS findDefFile(QORHCTX context, QORHPARTFILE file, QORHINST *inst, DefFile **found) {
  if (QORSTS st = contextInstance(context, inst)) return st;
  auto it = defFiles().find(file);
  // A handle of another instance gets the same answer as one that was never opened.
  if (it == defFiles().end() || it->second.instance != *inst)
    return fail(*inst, QOR_STS_PARTITION_HANDLE, Msg::DefFileNotOpen, {});
  *found = &it->second;
  return 0;
}

QORSTS readDefFile(QORHCTX context, QORHPARTFILE file, PartitionDefContext *defCtx) {
  QORHINST inst;
  DefFile *f;
  if (QORSTS st = findDefFile(context, file, &inst, &f)) return st;
  if (!defCtx) return fail(inst, QOR_STS_ARGUMENT, Msg::NoDefinitionContext, {});
  InstanceBlocks blocks(inst);
  // Lets go of the records of an earlier read, so one context can be read into repeatedly. They
  // are gone even when the read below fails.
  qorPartFreeRecords(defCtx, blocks);
  std::string bytes;
  if (!readClientFile(f->path, bytes)) return fail(inst, QOR_STS_FILE, Msg::FileUnreadable, {f->path});
  // The key kind is the file's: open it with each in turn only as the file says.
  PartitionDefContext head;
  memset(&head, 0, sizeof head);
  QorPartFacts facts;
  // The file is read afresh on each call and may have changed since it was opened, so its header
  // and the rights on its owner are checked again.
  if (QorPartStatus st = qorPartReadOwner((const unsigned char *)bytes.data(), bytes.size(), &head, &facts))
    return st == QOR_PART_VERSION ? definitionRefused(inst, st, f->path)
                                  : fail(inst, QOR_STS_PARTITION_FILE, Msg::NotPartitionFile, {f->path});
  if (facts.key == QOR_PART_KEY_STORE)
    if (QORSTS st = mayOpenPartnerLogins(context, inst, head)) return st;
  Reason why;
  std::unique_ptr<QorPartCipher> cipher = partitionCipher(facts.key, &why);
  if (!cipher) return fail(inst, QOR_STS_STORE, why);
  QorPartStatus st = qorPartDecode((const unsigned char *)bytes.data(), bytes.size(), *cipher, blocks, defCtx, &facts);
  if (st != QOR_PART_OK) return definitionRefused(inst, st, f->path);
  // The second check, now with the facts decoding has filled in: the database must be the very one
  // the file was sealed for. On refusal the records just decoded are freed, so their passwords do
  // not reach the caller.
  if (facts.key == QOR_PART_KEY_STORE)
    if (QORSTS refused = mayOpenPartnerLogins(context, inst, head, &facts, f->path)) {
      qorPartFreeRecords(defCtx, blocks);
      return refused;
    }
  // Only a warning: the other records are good, and the call still succeeds.
  if (facts.passwordsDropped) report(inst, QOR_STS_PARTITION_FILE, 2, Msg::PartitionPasswordsLost, {f->path});
  return 0;
}

QORSTS writeDefFile(QORHCTX context, QORHPARTFILE file, const PartitionDefContext *defCtx) {
  QORHINST inst;
  DefFile *f;
  if (QORSTS st = findDefFile(context, file, &inst, &f)) return st;
  if (!defCtx) return fail(inst, QOR_STS_ARGUMENT, Msg::NoDefinitionContext, {});
  // Applied at each write too, not only when the handle was made.
  if (QORSTS st = confineClientPath(inst, f->path)) return st;
  std::string bytes;
  // The whole file is built in memory first, so records that are refused leave the file on disk as
  // it was.
  if (QORSTS st = encodeFor(inst, *f, *defCtx, &bytes)) return st;
  if (!writeClientFile(f->path, bytes)) return fail(inst, QOR_STS_FILE, Msg::FileNotWritten, {f->path});
  return 0;
}

QORSTS closeDefFile(QORHCTX context, QORHPARTFILE file) {
  QORHINST inst;
  DefFile *f;
  if (QORSTS st = findDefFile(context, file, &inst, &f)) return st;
  // Drops the handle only. Contexts read through it stay the caller's until freeDefCtx.
  defFiles().erase(file);
  return 0;
}

QORSTS freeDefCtx(QORHCTX context, PartitionDefContext *defCtx) {
  QORHINST inst;
  if (QORSTS st = contextInstance(context, &inst)) return st;
  // Freeing nothing succeeds, but the context must still be a known one.
  if (!defCtx) return 0;
  InstanceBlocks blocks(inst);
  // Records go before the context block, since the pointers to them are stored in it.
  qorPartFreeRecords(defCtx, blocks);
  return freeBlock(inst, defCtx);
}

}  // namespace
}  // namespace qor

using namespace qor;

// QorPartitionNewDefFile
QORFUNC(QORSTS) QorPartitionNewDefFile(QORHCTX context, const char *fileName, const PartitionFileOwner *owner,
                                       QORHPARTFILE *file, PartitionDefContext **defCtx) {
  QOR_RUN("QorPartitionNewDefFile", newDefFile(context, fileName, owner, file, defCtx));
}
// QorPartitionOpenDefFile
QORFUNC(QORSTS) QorPartitionOpenDefFile(QORHCTX context, const char *fileName, QORHPARTFILE *file,
                                        PartitionDefContext **defCtx) {
  QOR_RUN("QorPartitionOpenDefFile", openDefFile(context, fileName, file, defCtx));
}
// QorPartitionReadDefFile
QORFUNC(QORSTS) QorPartitionReadDefFile(QORHCTX context, QORHPARTFILE file, PartitionDefContext *defCtx) {
  QOR_RUN("QorPartitionReadDefFile", readDefFile(context, file, defCtx));
}
// QorPartitionWriteDefFile
QORFUNC(QORSTS) QorPartitionWriteDefFile(QORHCTX context, QORHPARTFILE file, const PartitionDefContext *defCtx) {
  QOR_RUN("QorPartitionWriteDefFile", writeDefFile(context, file, defCtx));
}
// QorPartitionCloseDefFile
QORFUNC(QORSTS) QorPartitionCloseDefFile(QORHCTX context, QORHPARTFILE file) {
  QOR_RUN("QorPartitionCloseDefFile", closeDefFile(context, file));
}
// QorPartitionFreeDefCtx
QORFUNC(QORSTS) QorPartitionFreeDefCtx(QORHCTX context, PartitionDefContext *defCtx) {
  QOR_RUN("QorPartitionFreeDefCtx", freeDefCtx(context, defCtx));
}
