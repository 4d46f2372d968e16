// Private header of the embedded server's partition definitions.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qor_file_partition.h"
#include "qor_server.h"

namespace qor {

// The cipher of a definition file's passwords for the key kind; null when the store's key
// cannot be read or made, with why (partition.key that cannot be opened at this moment is
// kept and named, with the cause).
std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key, Reason *why = nullptr);
// The same for the store at root (a seeded store that is not the library's own).
std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key, const std::string &root, Reason *why = nullptr);

// A database's activated definitions: a definition file beside its objects, under a name
// that no object name (at most 8 bytes) can take.
extern const char kPartitionActiveFile[];
// The update times of a database's partitions, beside the activated definitions: one line
// "type|role|server|application|database|outline|target data|source data" each, the names
// encoded as the store's record fields. A partition is known by its partner's names (case
// ignored), its type and its data role, so its times stay when its definitions are activated
// again.
extern const char kPartitionTimesFile[];

struct PartitionTimes {
  uint16_t type = 0, dataRole = 0;
  std::string server, application, database;
  uint32_t outline = 0, targetData = 0, sourceData = 0;
};
std::string partitionTimesText(const std::vector<PartitionTimes> &times);
// Lines that do not read are skipped: times are never worth refusing a list for.
std::vector<PartitionTimes> readPartitionTimes(const std::string &text);

// Whether a definition names server:app:db as its owner (letter case ignored).
inline bool definitionOwnedBy(const PartitionDefContext &ctx, const std::string &server, const std::string &app,
                              const std::string &db) {
  return sameName(fieldText(ctx.ownerServer, sizeof ctx.ownerServer), server) &&
         sameName(fieldText(ctx.ownerApplication, sizeof ctx.ownerApplication), app) &&
         sameName(fieldText(ctx.ownerDatabase, sizeof ctx.ownerDatabase), db);
}

// A database's identity (qor_server_partition_owner.cpp): kQorPartIdBytes random bytes in
// database.id of its folder, made with the database, kept through renames, new for a copy.
// Definitions sealed for a database carry it, so a later database of the same name opens
// none of them. A database made before identities gets its own at first need, marked
// earlier: only such a database owns definitions of the earlier format.
extern const char kDatabaseIdFile[];
struct DatabaseId {
  std::string bytes;
  bool earlier = false;
};
// The id of the database whose folder is place (trailing backslash), made at first need;
// false when it can be neither read nor made.
bool databaseId(const std::string &place, DatabaseId &id);
// The id database.id at place holds, read without making one: a database made before
// identities (no file) reads as earlier, with no bytes. The refusal when the file is there
// but cannot be read (naming it and the cause) or holds no id (naming the database, shown).
Reason storedDatabaseId(const std::string &place, const std::string &shown, DatabaseId &id);
// Gives the database at place a new id (a new database, or a copy), replacing any it had.
bool newDatabaseId(const std::string &place, DatabaseId &id);
// The id of server:app:db of the store, or empty when there is no such database.
std::string ownerIdOf(const std::string &server, const std::string &app, const std::string &db);
// Whether a definition with facts was sealed for the database of id.
bool ownsDefinition(const DatabaseId &id, const QorPartFacts &facts);

// The database a stored definition belongs to, and its folder.
struct DefinitionOwner {
  std::string server, app, db, place;
};

// Reads bytes, a stored definition of owner (its partition object or activated file, shown
// as shown in messages), into ctx: refused unless it reads under the store's key and names
// owner by its names and identity. Passwords sealed under a key that is not here read as
// empty, with a warning that they must be entered again. *current receives the definition in
// the current format: bytes, or those of the earlier format sealed again (empty when its
// passwords did not open, so it stays as it is).
QORSTS readOwnedDefinition(QORHINST inst, const DefinitionOwner &owner, const std::string &shown,
                           const std::string &bytes, PartitionDefContext *ctx, QorPartBlocks &blocks,
                           std::string *current);

enum class ResealResult { Resealed, NotOwned, Failed };
// A stored definition of from (of id fromId) sealed again for to (of id toId), in out; one
// that is not from's own (damaged, edited, another's) is left as it is (NotOwned). Failed when
// the key cannot be had or the writing fails (or a test injects "partition:reseal").
ResealResult resealedDefinition(const std::string &bytes, const DefinitionOwner &from, const DatabaseId &fromId,
                                const DefinitionOwner &to, const DatabaseId &toId, std::string &out);

// Blocks of a definition file read for one call, let go together.
class CheckBlocks : public QorPartBlocks {
 public:
  ~CheckBlocks() override {
    for (void *b : blocks_) free(b);
  }
  void *alloc(uint32_t size) override {
    void *b = calloc(1, size ? size : 1);
    if (b) blocks_.push_back(b);
    return b;
  }
  void release(void *) override {}

 private:
  std::vector<void *> blocks_;
};

// A local definition file read whole; its passwords are zeroed when it goes.
struct DefinitionFile {
  PartitionDefContext ctx;
  CheckBlocks blocks;
  DefinitionFile() { memset(&ctx, 0, sizeof ctx); }
  ~DefinitionFile() { qorPartFreeRecords(&ctx, blocks); }
  // The record of the partition with the partner, type and data role given.
  const PartitionDefRecord *find(const std::string &server, const std::string &app, const std::string &db,
                                 uint16_t type, uint16_t role) const {
    for (uint16_t i = 0; i < ctx.recordCount; ++i) {
      const PartitionDefRecord &r = ctx.records[i];
      if (r.partitionType == type && r.dataRole == role &&
          sameName(fieldText(r.partnerServer, sizeof r.partnerServer), server) &&
          sameName(fieldText(r.partnerApplication, sizeof r.partnerApplication), app) &&
          sameName(fieldText(r.partnerDatabase, sizeof r.partnerDatabase), db))
        return &r;
    }
    return nullptr;
  }
  bool ownedBy(const std::string &server, const std::string &app, const std::string &db) const {
    return definitionOwnedBy(ctx, server, app, db);
  }
};

// Reads a definition file whole (a client file), with the key its header names; reports a
// file that does not read, and warns of passwords sealed under a key that is not here.
QORSTS readDefinition(QORHINST inst, const std::string &path, DefinitionFile &file);
// Reads the activated definitions of owner (its partitions.act), refused unless they are
// its own (readOwnedDefinition); those of the earlier format are written again in the
// current one. The caller holds owner's server lock.
QORSTS readActivated(QORHINST inst, const DefinitionOwner &owner, DefinitionFile &file);
// Reports why the definition file at path did not read (st is not QOR_PART_OK): no memory,
// a password whose seal does not open under the key that made it (the file was edited or
// moved), or damage.
QORSTS definitionRefused(QORHINST inst, QorPartStatus st, const std::string &path);

}  // namespace qor
