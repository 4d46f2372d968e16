// Any bytes as a database state record, whose volume count may disagree with its size: the
// volumes read must lie inside the block, and writing them back gives a record that reads
// the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adm_dbsettings_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A block of exactly the record's size, so that a read past it is caught.
  std::vector<uint8_t> record(data, data + size);
  std::vector<QORDBVOLUME> volumes;
  bool agreed = admDbReadVolumes(record.empty() ? nullptr : record.data(), record.size(), volumes);
  if (size < sizeof(QORDBSTATE)) {
    if (agreed || !volumes.empty()) abort();
    return 0;
  }
  if (sizeof(QORDBSTATE) + volumes.size() * sizeof(QORDBVOLUME) > size) abort();
  QORDBSTATE fixed;
  memcpy(&fixed, record.data(), sizeof fixed);
  std::vector<uint8_t> out(QOR_DBSTATE_SIZE(volumes.size()));
  admDbWriteRecord(fixed, volumes, out.data());
  std::vector<QORDBVOLUME> again;
  if (!admDbReadVolumes(out.data(), out.size(), again) || again.size() != volumes.size()) abort();
  for (const QORDBVOLUME& v : again)
    if (!memchr(v.name, 0, sizeof v.name)) abort();
  return 0;
}
