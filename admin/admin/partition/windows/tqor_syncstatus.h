// While one of these lives on the stack, the synchronisation status of partitions reads each
// database's partition list (per kind and role) from its server once and answers every
// later partition of that database from the copy; the copies go with the object. A dialog
// filling a row per partition holds one for the whole fill.
#ifndef TQOR_SYNCSTATUS_H
#define TQOR_SYNCSTATUS_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "qorapin.h"

class TQorCubeBase;
class TQorRegion;

class TQorSyncStatusCache {
 public:
  TQorSyncStatusCache();
  ~TQorSyncStatusCache();
  TQorSyncStatusCache(const TQorSyncStatusCache&) = delete;
  TQorSyncStatusCache& operator=(const TQorSyncStatusCache&) = delete;

  // The innermost live cache, null when none.
  static TQorSyncStatusCache* Current();

  // The entry for partner in the list of side's database (FetchShRgnInfo's, read once and
  // kept with an index by folded name; the first entry of a name, as a scan finds it); null
  // when none. *ok 0 when the list cannot be read (kept as failed too).
  const PartitionListEntry* Lookup(TQorRegion* side, uint16_t typeBits, uint16_t roleBits,
                                   const TQorCubeBase* partner, int* ok);
  // How many lists were read from servers.
  int Reads() const { return reads_; }

 private:
  struct List {
    const TQorCubeBase* database;
    uint16_t typeBits, roleBits;
    int ok;
    uint16_t count;
    PartitionListEntry* entries;
    std::unordered_map<std::string, uint16_t> byName;
  };
  std::vector<List> lists_;
  TQorSyncStatusCache* previous_;
  int reads_ = 0;
};

#endif
