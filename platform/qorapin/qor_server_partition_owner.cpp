// The owners of stored partition definitions: each database's identity, the checks that a
// definition is its own, and the definitions sealed again when a database is renamed or
// copied, or read in the earlier format.
#include "qor_server.h"
#include "qor_server_partition.h"

namespace qor {

const char kDatabaseIdFile[] = "database.id";

namespace {

// The identity file's marker of an id made at first need, for a database made before
// databases had one: only such a database may own definitions of the earlier format.
const char kEarlierMark[] = "earlier";

std::string idText(bool earlier) {
  std::string a = newUserId(), b = newUserId();
  if (a.empty() || b.empty()) return std::string();
  return a + b + "\n" + (earlier ? std::string(kEarlierMark) + "\n" : std::string());
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseId(const std::string &text, DatabaseId &id) {
  if (text.size() < 2 * kQorPartIdBytes + 1 || text[2 * kQorPartIdBytes] != '\n') return false;
  std::string bytes;
  for (size_t i = 0; i < kQorPartIdBytes; ++i) {
    int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back((char)(hi * 16 + lo));
  }
  id.bytes = bytes;
  id.earlier = text.compare(2 * kQorPartIdBytes + 1, std::string::npos, std::string(kEarlierMark) + "\n") == 0;
  return true;
}

}  // namespace

Reason storedDatabaseId(const std::string &place, const std::string &shown, DatabaseId &id) {
  std::string text;
  bool found = false;
  Reason why = readNeededFile(place + kDatabaseIdFile, text, found);
  if (!why.empty()) return why;
  id = DatabaseId();
  id.earlier = !found;
  if (found && !parseId(text, id)) return {Msg::DatabaseIdUnreadable, {shown}};
  return {};
}

bool databaseId(const std::string &place, DatabaseId &id) {
  const std::string path = place + kDatabaseIdFile;
  std::string text;
  if (!storedDatabaseId(place, std::string(), id).empty() || !dirExists(place)) return false;
  if (!id.bytes.empty()) return true;
  // Made at first need; another process may make it at the same time: the first one stays.
  std::string fresh = idText(true);
  return !fresh.empty() && makeAtFirstNeed(path, fresh, text) && parseId(text, id);
}

bool newDatabaseId(const std::string &place, DatabaseId &id) {
  std::string text = idText(false);
  return !text.empty() && writeFileAtomic(place + kDatabaseIdFile, text) && parseId(text, id);
}

std::string ownerIdOf(const std::string &server, const std::string &app, const std::string &db) {
  DatabaseId id;
  if (!checkServerName(server).empty() || !checkObjectName(app).empty() || !checkObjectName(db).empty() ||
      !databaseId(serverDir(server) + "app\\" + app + "\\" + db + "\\", id))
    return std::string();
  return id.bytes;
}

bool ownsDefinition(const DatabaseId &id, const QorPartFacts &facts) {
  return facts.version == 1 ? id.earlier : facts.ownerId == id.bytes;
}

QORSTS readOwnedDefinition(QORHINST inst, const DefinitionOwner &owner, const std::string &shown,
                           const std::string &bytes, PartitionDefContext *ctx, QorPartBlocks &blocks,
                           std::string *current) {
  current->clear();
  memset(ctx, 0, sizeof *ctx);
  Reason why;
  std::unique_ptr<QorPartCipher> cipher = partitionCipher(QOR_PART_KEY_STORE, &why);
  if (!cipher) return fail(inst, QOR_STS_STORE, why);
  QorPartFacts facts;
  QorPartStatus st = qorPartDecode((const unsigned char *)bytes.data(), bytes.size(), *cipher, blocks, ctx, &facts);
  if (st != QOR_PART_OK) return definitionRefused(inst, st, shown);
  DatabaseId id;
  QORSTS refused = 0;
  if (facts.key != QOR_PART_KEY_STORE)
    refused = fail(inst, QOR_STS_PARTITION_FILE, Msg::PartitionFileDamaged, {shown});
  else if (!definitionOwnedBy(*ctx, owner.server, owner.app, owner.db))
    refused = fail(inst, QOR_STS_PARTITION_FILE, Msg::PartitionFileUnsealed, {shown});
  else if (!databaseId(owner.place, id))
    refused = fail(inst, QOR_STS_STORE, Msg::DatabaseIdUnreadable, {owner.app + ":" + owner.db});
  else if (!ownsDefinition(id, facts))
    refused = fail(inst, QOR_STS_PARTITION_FILE, Msg::PartitionOwnerReplaced, {shown, owner.app + ":" + owner.db});
  if (refused) {
    qorPartFreeRecords(ctx, blocks);
    return refused;
  }
  if (facts.passwordsDropped) report(inst, QOR_STS_PARTITION_FILE, 2, Msg::PartitionPasswordsLost, {shown});
  // The earlier format is sealed again in the current one at its first use, unless its
  // passwords did not open (kept as they are for the key that sealed them).
  if (facts.version != 1)
    *current = bytes;
  else if (!facts.passwordsDropped && qorPartEncode(*ctx, QOR_PART_KEY_STORE, id.bytes, *cipher, current) != QOR_PART_OK)
    current->clear();
  return 0;
}

QORSTS readActivated(QORHINST inst, const DefinitionOwner &owner, DefinitionFile &file) {
  const std::string path = owner.place + kPartitionActiveFile;
  std::string bytes, current;
  if (!readFile(path, bytes)) return fail(inst, QOR_STS_FILE, Msg::FileUnreadable, {kPartitionActiveFile});
  if (QORSTS st = readOwnedDefinition(inst, owner, owner.db, bytes, &file.ctx, file.blocks, &current)) return st;
  if (!current.empty() && current != bytes) writeFileAtomic(path, current);
  return 0;
}

ResealResult resealedDefinition(const std::string &bytes, const DefinitionOwner &from, const DatabaseId &fromId,
                                const DefinitionOwner &to, const DatabaseId &toId, std::string &out) {
  std::unique_ptr<QorPartCipher> cipher = partitionCipher(QOR_PART_KEY_STORE);
  if (!cipher || failurePoint("partition:reseal")) return ResealResult::Failed;
  CheckBlocks blocks;
  PartitionDefContext ctx;
  memset(&ctx, 0, sizeof ctx);
  QorPartFacts facts;
  QorPartStatus st = qorPartDecode((const unsigned char *)bytes.data(), bytes.size(), *cipher, blocks, &ctx, &facts);
  if (st == QOR_PART_MEMORY) return ResealResult::Failed;
  // Not the database's own (damaged, edited, another's): refused wherever it is read, as before.
  if (st != QOR_PART_OK || facts.key != QOR_PART_KEY_STORE ||
      !definitionOwnedBy(ctx, from.server, from.app, from.db) || !ownsDefinition(fromId, facts)) {
    qorPartFreeRecords(&ctx, blocks);
    return ResealResult::NotOwned;
  }
  copyField(ctx.ownerServer, sizeof ctx.ownerServer, to.server);
  copyField(ctx.ownerApplication, sizeof ctx.ownerApplication, to.app);
  copyField(ctx.ownerDatabase, sizeof ctx.ownerDatabase, to.db);
  std::string fresh;
  st = qorPartEncode(ctx, QOR_PART_KEY_STORE, toId.bytes, *cipher, &fresh);
  qorPartFreeRecords(&ctx, blocks);
  if (st != QOR_PART_OK) return ResealResult::Failed;
  out.swap(fresh);
  return ResealResult::Resealed;
}

}  // namespace qor
