/*
 * Turns raw record bytes into the texts and numbers of the views. Each reader first checks that
 * the record holds its fixed part, then takes texts through field and numbers through u32 and u16
 * at fixed offsets. Repeated entries follow the fixed part, and wholeEntries limits their stated
 * count to what the size has room for. The status list is the exception: its size is worked out
 * from the caller's count. The number helpers check no bounds, so the size check must come before
 * them.
 */
#include "adm_serverinfo_text.h"

#include <cstdio>
#include <cstring>

#include "adm_text.h"

namespace {

// The entry sizes are the sums of their fields: an item is 61 + 62 = 123 bytes, a configuration
// value 31 + 256 = 287, a status entry 9 + 9 + 2 + 2 = 22.
const size_t kOsFixed = 509, kDriveSize = 384, kSysCfgFixed = 200, kSysCfgItem = 123;
const size_t kConfigFixed = 4, kConfigValue = 287, kStatusEntry = 22;
// The field of the name list ends where the paging-file figures start.
const size_t kNamesAt = 229, kNamesEnd = 485;

const unsigned char* bytes(const void* record) { return static_cast<const unsigned char*>(record); }

// The text of the field [at, at + width), cut at the record's end, at its NUL, and so that
// it never ends inside a double-byte character.
std::string field(const void* record, size_t size, size_t at, size_t width) {
  // Must come first: size - at below would wrap round for an offset past the end.
  if (at >= size) return std::string();
  const size_t room = size - at < width ? size - at : width;
  const char* text = reinterpret_cast<const char*>(bytes(record) + at);
  size_t n = 0;
  while (n < room && text[n]) ++n;
  // A lead byte without its trail byte ends the text.
  size_t keep = 0;
  // Walks from the start, because whether a byte is a lead or a trail byte depends on those before
  // it.
  while (keep < n) {
    if (!admIsLeadByte((unsigned char)text[keep])) {
      ++keep;
    } else if (keep + 1 < n && admIsTrailByte((unsigned char)text[keep + 1])) {
      keep += 2;
    } else {
      break;
    }
  }
  return std::string(text, keep);
}

// Reads the lowest byte first, one byte at a time, since fields lie at odd offsets such as 213.
// The bytes 10 27 00 00 (hex) give 10000. The caller must have checked that four bytes are there.
uint32_t u32(const void* record, size_t at) {
  const unsigned char* b = bytes(record) + at;
  return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

uint16_t u16(const void* record, size_t at) {
  const unsigned char* b = bytes(record) + at;
  return (uint16_t)(b[0] | b[1] << 8);
}

std::string decimal(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%lu", (unsigned long)value);
  return text;
}

// Whole entries of width from offset first that the record holds, at most count.
size_t wholeEntries(size_t size, size_t first, size_t width, uint64_t count) {
  // With size 1300, first 509 and width 384, 791 bytes are left and room is 2; a count of 5 is cut
  // to 2.
  const uint64_t room = size > first ? (size - first) / width : 0;
  return (size_t)(count < room ? count : room);
}

}  // namespace

bool admSIReadDrive(const void* record, size_t size, size_t offset, AdmSIDrive& drive) {
  // offset > size is tested first so that the subtraction cannot wrap.
  if (!record || offset > size || size - offset < kDriveSize) return false;
  drive.offset = offset;
  drive.name = field(record, size, offset + 4, 121);
  drive.fileSystem = field(record, size, offset + 125, 125);
  drive.label = field(record, size, offset + 250, 61);
  drive.type = field(record, size, offset + 311, 61);
  drive.totalMB = decimal(u32(record, offset + 372));
  drive.freeMB = decimal(u32(record, offset + 376));
  drive.serial = decimal(u32(record, offset + 380));
  return true;
}

// The size check covers every fixed offset used below; only the drive entries need a bound of
// their own.
bool admSIReadOSResources(const void* record, size_t size, AdmSIOsView& view) {
  if (!record || size < kOsFixed) return false;
  view.system = field(record, size, 0, 61) + " " + field(record, size, 61, 65);
  for (int i = 0; i < 7; ++i) view.dateFields[i] = u16(record, 126 + 2 * (size_t)i);
  view.startTime = u32(record, 140);
  view.processors = decimal(u32(record, 144));
  view.processorType = field(record, size, 152, 61);
  for (int i = 0; i < 3; ++i) {
    view.memory[i] = decimal(u32(record, 213 + 4 * (size_t)i));
    view.pageFile[i] = decimal(u32(record, 485 + 4 * (size_t)i));
  }
  view.flags = bytes(record)[225];
  view.names.clear();
  for (size_t at = kNamesAt; at < kNamesEnd;) {
    std::string text = field(record, size, at, kNamesEnd - at);
    // An empty text marks the end of the list.
    if (text.empty()) break;
    if (!view.names.empty()) view.names += ' ';
    view.names += text;
    // A text that runs to the field's end has no terminator: the list ends with it.
    at += strnlen(reinterpret_cast<const char*>(bytes(record) + at), kNamesEnd - at) + 1;
  }
  view.drives.clear();
  const size_t n = wholeEntries(size, kOsFixed, kDriveSize, u32(record, 497));
  view.drives.resize(n);
  // The result can be ignored: wholeEntries has counted only entries that fit.
  for (size_t i = 0; i < n; ++i) admSIReadDrive(record, size, kOsFixed + i * kDriveSize, view.drives[i]);
  return true;
}

bool admSIReadSysCfg(const void* record, size_t size, AdmSISysCfgView& view) {
  if (!record || size < kSysCfgFixed) return false;
  view.server = field(record, size, 8, 119);
  view.startTime = u32(record, 127);
  view.version = field(record, size, 135, 61);
  const size_t n = wholeEntries(size, kSysCfgFixed, kSysCfgItem, u32(record, 196));
  view.items.clear();
  for (size_t i = 0; i < n; ++i) {
    const size_t at = kSysCfgFixed + i * kSysCfgItem;
    view.items.push_back({field(record, size, at, 61), field(record, size, at + 61, 62)});
  }
  return true;
}

bool admSIReadConfigValues(const void* record, size_t size, AdmSIPairs& values) {
  if (!record || size < kConfigFixed) return false;
  const size_t n = wholeEntries(size, kConfigFixed, kConfigValue, u32(record, 0));
  values.clear();
  for (size_t i = 0; i < n; ++i) {
    const size_t at = kConfigFixed + i * kConfigValue;
    values.push_back({field(record, size, at, 31), field(record, size, at + 31, 256)});
  }
  return true;
}

// No record size is passed in, so list must really hold count entries; a null list gives no rows.
std::vector<AdmSIStatusRow> admSIReadDatabaseStatus(const void* list, size_t count) {
  std::vector<AdmSIStatusRow> rows;
  if (!list) return rows;
  const size_t size = count * kStatusEntry;
  rows.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = i * kStatusEntry;
    rows[i].application = field(list, size, at, 9);
    rows[i].database = field(list, size, at + 9, 9);
    rows[i].applicationStatus = u16(list, at + 18);
    rows[i].databaseStatus = u16(list, at + 20);
  }
  return rows;
}

int admSIStatusIndex(unsigned status) { return status <= 3 ? (int)status : -1; }

std::string admSIFlagText(uint8_t flags, const std::string names[4]) {
  std::string text;
  // Only the four lowest bits have names; higher ones are ignored. Flags 0x05 give names[0] and
  // names[2].
  for (int bit = 0; bit < 4; ++bit) {
    if (!(flags & (1u << bit))) continue;
    if (!text.empty()) text += ", ";
    text += names[bit];
  }
  return text;
}

std::string admSIElapsedText(uint32_t days, uint32_t hours, uint32_t minutes, uint32_t seconds) {
  char text[48];
  // 2 days, 3 hours, 4 minutes and 5 seconds give "51:04:05". The product is taken in 64 bits, so
  // a large day count does not overflow; minutes and seconds are printed as given, without a
  // carry.
  snprintf(text, sizeof text, "%llu:%02lu:%02lu", (unsigned long long)days * 24 + hours, (unsigned long)minutes,
           (unsigned long)seconds);
  return text;
}
