// Private header of the embedded server's partition definitions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qor_file_partition.h"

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

}  // namespace qor
