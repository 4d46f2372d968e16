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
// cannot be read or made.
std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key);
// The same for the store at root (a seeded store that is not the library's own).
std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key, const std::string &root);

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

// A database's stored definitions (its partition object or activated file) sealed again with
// its new application and name as owner, when they read under the store's key and name
// server:app:db; false otherwise, out untouched (qor_server_partition_active.cpp).
bool renamedDefinition(const std::string &bytes, const std::string &server, const std::string &app,
                       const std::string &db, const std::string &newApp, const std::string &newDb, std::string &out);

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

// Reads a definition file whole (a local file, or a database's activated definitions),
// with the key its header names; reports a file that does not read.
QORSTS readDefinition(QORHINST inst, const std::string &path, DefinitionFile &file);
// Reports why the definition file at path did not read (st is not QOR_PART_OK): no memory,
// a password whose seal does not open (the file was edited or moved), or damage.
QORSTS definitionRefused(QORHINST inst, QorPartStatus st, const std::string &path);

}  // namespace qor
