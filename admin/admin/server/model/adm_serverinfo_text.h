// The server information sheet's reading of the client library's records: record bytes in,
// the texts the pages show out. Every count and text is bounded by the record's size, so a
// damaged reply shows less and is never read past its end. No window handles.
#ifndef ADM_SERVERINFO_TEXT_H
#define ADM_SERVERINFO_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One drive entry of the OS resources record.
struct AdmSIDrive {
  size_t offset = 0;  // of the entry in the record
  std::string name, fileSystem, label, type;
  std::string totalMB, freeMB, serial;  // unsigned decimal
};

// The System and Drives pages' fields of an OS resources record.
struct AdmSIOsView {
  std::string system;           // the two texts at 0 and 61, one blank between
  int dateFields[7] = {};       // the date at 126, widened, in the locale library's order
  uint32_t startTime = 0;       // at 140
  std::string processors;       // at 144
  std::string processorType;    // at 152
  std::string memory[3];        // at 213, 217, 221
  uint8_t flags = 0;            // at 225
  std::string names;            // the list at 229, texts one blank apart
  std::string pageFile[3];      // at 485, 489, 493
  std::vector<AdmSIDrive> drives;  // the entries the record holds whole, at most its count
};

// False (view untouched) when the record is shorter than its fixed part.
bool admSIReadOSResources(const void* record, size_t size, AdmSIOsView& view);
// The texts of the drive entry at offset of the record; false when it is not whole in it.
bool admSIReadDrive(const void* record, size_t size, size_t offset, AdmSIDrive& drive);

using AdmSIPairs = std::vector<std::pair<std::string, std::string>>;

// The Configuration page's fields of a system configuration record.
struct AdmSISysCfgView {
  std::string server;    // at 8
  uint32_t startTime = 0;  // at 127
  std::string version;   // at 135
  AdmSIPairs items;      // name and value of each item the record holds whole
};
bool admSIReadSysCfg(const void* record, size_t size, AdmSISysCfgView& view);
// Name and value of each configuration value the record holds whole.
bool admSIReadConfigValues(const void* record, size_t size, AdmSIPairs& values);

// One row of the Applications page.
struct AdmSIStatusRow {
  std::string application, database;
  uint16_t applicationStatus = 0, databaseStatus = 0;
};
// The rows of count 22-byte entries.
std::vector<AdmSIStatusRow> admSIReadDatabaseStatus(const void* list, size_t count);

// Index 0 to 3 of the status text, -1 for a status without one.
int admSIStatusIndex(unsigned status);
// The names of the flag bits set (0x01 first), from names[0..3], joined by ", ".
std::string admSIFlagText(uint8_t flags, const std::string names[4]);
// "hours:minutes:seconds", the days counted in the hours.
std::string admSIElapsedText(uint32_t days, uint32_t hours, uint32_t minutes, uint32_t seconds);

#endif
