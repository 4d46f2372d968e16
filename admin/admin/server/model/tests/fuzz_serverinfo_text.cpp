// Any bytes as an OS resources, system configuration, configuration values or database
// status reply: the first byte chooses the record, the rest is the record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "adm_serverinfo_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // A block of exactly the record's size, so that a read past it is caught.
  std::vector<uint8_t> record(data + 1, data + size);
  const void* bytes = record.empty() ? nullptr : record.data();
  switch (data[0] % 4) {
    case 0: {
      AdmSIOsView v;
      if (admSIReadOSResources(bytes, record.size(), v))
        for (const AdmSIDrive& d : v.drives) {
          AdmSIDrive again;
          admSIReadDrive(bytes, record.size(), d.offset, again);
        }
      break;
    }
    case 1: {
      AdmSISysCfgView v;
      admSIReadSysCfg(bytes, record.size(), v);
      break;
    }
    case 2: {
      AdmSIPairs values;
      admSIReadConfigValues(bytes, record.size(), values);
      break;
    }
    default: {
      std::vector<AdmSIStatusRow> rows = admSIReadDatabaseStatus(bytes, record.size() / 22);
      for (const AdmSIStatusRow& r : rows) admSIStatusIndex(r.databaseStatus);
      break;
    }
  }
  return 0;
}
