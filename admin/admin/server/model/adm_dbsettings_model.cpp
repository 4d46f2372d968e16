// The database settings sheet's record work without windows (see adm_dbsettings_model.h).
#include "adm_dbsettings_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const double kPartitionLowKb = 8192;
const double kPartitionHighKb = 8796093022207.0;
const uint64_t kFileLowKb = 8192;
const uint64_t kFileHighKb = 2097152;
// Indexed by the ADM_DB_ unit constants, so this order has to match their values. Callers pass the
// unit through unitOf first, which turns an unknown one into K and keeps the index valid.
const double kUnitKb[] = {1, 1024, 1048576};

std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool digitsOnly(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

int unitOf(int unit) { return unit == ADM_DB_M || unit == ADM_DB_G ? unit : ADM_DB_K; }

}  // namespace

uint32_t admDbCacheKb(uint32_t bytes) { return bytes == kAdmDbUnlimitedBytes ? kAdmDbUnlimitedKb : bytes >> 10; }

uint32_t admDbCacheBytes(uint32_t kb) {
  // Amounts from the unlimited mark upwards all become the unlimited byte value instead of being
  // shifted.
  return kb >= kAdmDbUnlimitedKb ? kAdmDbUnlimitedBytes : kb << 10;
}

bool admDbReadVolumes(const void* record, size_t size, std::vector<QORDBVOLUME>& volumes) {
  volumes.clear();
  if (!record || size < sizeof(QORDBSTATE)) return false;
  uint32_t count;
  memcpy(&count, static_cast<const uint8_t*>(record) + offsetof(QORDBSTATE, volumeCount), sizeof count);
  size_t room = (size - sizeof(QORDBSTATE)) / sizeof(QORDBVOLUME);
  // The record's own count is never trusted beyond the room left in the block.
  size_t take = count < room ? count : room;
  const uint8_t* at = static_cast<const uint8_t*>(record) + sizeof(QORDBSTATE);
  for (size_t i = 0; i < take; ++i, at += sizeof(QORDBVOLUME)) {
    QORDBVOLUME v;
    memcpy(&v, at, sizeof v);
    v.name[sizeof v.name - 1] = '\0';  // a name without its end is cut at the field
    volumes.push_back(v);
  }
  // The volumes read so far stay in the list even when this is false; true means the count and the
  // size agree exactly, with no bytes left over.
  return count == room && size == QOR_DBSTATE_SIZE(count);
}

void admDbWriteRecord(const QORDBSTATE& fixed, const std::vector<QORDBVOLUME>& volumes, void* out) {
  QORDBSTATE head = fixed;
  // The count is taken from the list, not from fixed, so the two cannot disagree. The caller must
  // provide room for the head and all volumes.
  head.volumeCount = static_cast<uint32_t>(volumes.size());
  memcpy(out, &head, sizeof head);
  uint8_t* at = static_cast<uint8_t*>(out) + sizeof head;
  for (const QORDBVOLUME& v : volumes) {
    memcpy(at, &v, sizeof v);
    at += sizeof v;
  }
}

AdmDbSizeCheck admDbCheckPartitionSize(const char* text, int unit) {
  unit = unitOf(unit);
  AdmDbSizeCheck r;
  r.low = kPartitionLowKb / kUnitKb[unit];
  // The M and G limits are cut slightly below the exact quotient, so typing the shown maximum
  // still passes the KB test below.
  r.high = unit == ADM_DB_K ? 8796093022207.0 : unit == ADM_DB_M ? 8589934591.999 : 8388607.999999;
  std::string s = trimmed(text);
  char* end = nullptr;
  double value = s.empty() ? NAN : strtod(s.c_str(), &end);
  // Text left after the number refuses the input, as do infinity and NaN, which strtod accepts.
  if (s.empty() || !end || *end || !std::isfinite(value)) return r;
  double kb = value * kUnitKb[unit];
  if (kb < kPartitionLowKb || kb > kPartitionHighKb) return r;
  r.ok = true;
  r.kb = kb;
  return r;
}

AdmDbSizeCheck admDbCheckFileSize(const char* text, int unit) {
  unit = unitOf(unit);
  AdmDbSizeCheck r;
  // In G the low bound rounds down to 0, yet the test in KB still refuses a typed 0.
  r.low = std::floor(static_cast<double>(kFileLowKb) / kUnitKb[unit]);
  r.high = static_cast<double>(kFileHighKb) / kUnitKb[unit];
  std::string s = trimmed(text);
  // Digits only, and no more than a 64-bit product can hold: a larger number is out of range.
  if (!digitsOnly(s)) return r;
  size_t first = s.find_first_not_of('0');
  // Twelve digits times 1048576 stay below 2 to the power 64. Leading zeros are not counted.
  if (first != std::string::npos && s.size() - first > 12) return r;
  uint64_t kb = strtoull(s.c_str(), nullptr, 10) * static_cast<uint64_t>(kUnitKb[unit]);
  if (kb < kFileLowKb || kb > kFileHighKb) return r;
  r.ok = true;
  r.kb = static_cast<double>(kb);
  return r;
}

int admDbCheckWait(const char* text, uint32_t* seconds) {
  std::string s = trimmed(text);
  if (!digitsOnly(s)) return 1;
  size_t first = s.find_first_not_of('0');
  // Seven digits fit even a 32-bit long; the exact limit is tested after the conversion.
  if (first != std::string::npos && s.size() - first > 7) return 2;
  unsigned long value = strtoul(s.c_str(), nullptr, 10);
  if (value > 2147483ul) return 2;
  if (seconds) *seconds = static_cast<uint32_t>(value);
  return 0;
}

std::string admDbSizeText(double kb, bool trailingPoint) {
  char text[64];
  // Thirteen digits are enough to show the largest partition size, 8796093022207, without an
  // exponent.
  snprintf(text, sizeof text, "%.13G", kb);
  // With trailingPoint a whole number gets a point, 8192 becoming "8192."; a text with a point or
  // exponent stays as it is.
  if (trailingPoint && !strpbrk(text, ".E")) strcat(text, ".");
  return text;
}
