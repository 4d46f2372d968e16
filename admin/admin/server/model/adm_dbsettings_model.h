// The database settings sheet's record work without windows: reading the volume entries of
// a database state record bounded by the block's size, the KB and byte conversions of the
// sizes, the checks of typed sizes and waits, the texts of a volume's grid row, and the
// writing of a new record with the page's volume list.
#ifndef ADM_DBSETTINGS_MODEL_H
#define ADM_DBSETTINGS_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qorapin.h"

// 4194304 KB stands for the server's "unlimited" cache size 0xFFFFFFFF.
const uint32_t kAdmDbUnlimitedKb = 4194304;
const uint32_t kAdmDbUnlimitedBytes = 0xFFFFFFFFu;

// A cache size in bytes as the page shows it in KB, and back.
uint32_t admDbCacheKb(uint32_t bytes);
uint32_t admDbCacheBytes(uint32_t kb);

// The volume entries of a record of size bytes: as many as its count names and its size
// holds. Returns false when the count and the size disagree (fewer entries are read then).
bool admDbReadVolumes(const void* record, size_t size, std::vector<QORDBVOLUME>& volumes);

// Writes the fixed part and the volume list into out, which holds QOR_DBSTATE_SIZE(count).
void admDbWriteRecord(const QORDBSTATE& fixed, const std::vector<QORDBVOLUME>& volumes, void* out);

// Units of the size fields: 0 "K", 1 "M", 2 "G".
enum AdmDbUnit { ADM_DB_K = 0, ADM_DB_M = 1, ADM_DB_G = 2 };

// Result of checking a typed size: the value in KB, or the bounds to name in the message (in
// the chosen unit).
struct AdmDbSizeCheck {
  bool ok = false;
  double kb = 0;
  double low = 0, high = 0;
};
// Partition size: a floating-point number in the unit, from 8192 KB to 8796093022207 KB.
AdmDbSizeCheck admDbCheckPartitionSize(const char* text, int unit);
// File size: a whole number in the unit (digits only), from 8192 KB to 2097152 KB.
AdmDbSizeCheck admDbCheckFileSize(const char* text, int unit);

// A typed lock wait in seconds: 0 when digits only and at most 2147483 (*seconds set), 1 when
// it is not a number, 2 when it is above the limit.
int admDbCheckWait(const char* text, uint32_t* seconds);

// A partition size in KB in general notation with at most 13 significant digits; with
// trailingPoint a whole number keeps its decimal point ("8192.").
std::string admDbSizeText(double kb, bool trailingPoint);

#endif
