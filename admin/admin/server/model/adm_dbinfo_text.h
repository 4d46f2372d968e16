// The database and application information dialogs' reading of the client library's records:
// record bytes in, the texts of the fields and grid rows out. Every count is bounded by the
// whole entries the block holds, every text by its field and the block, every number is
// computed in 64 bits, and a value that is no sound number or date shows as the empty-field
// text. No window handles.
#ifndef ADM_DBINFO_TEXT_H
#define ADM_DBINFO_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Message strings of the dialogs (the message library's ids).
enum AdmInfoString {
  ADM_IS_YES = 124, ADM_IS_NO = 125, ADM_IS_SET = 126, ADM_IS_CLEAR = 127,
  ADM_IS_EMPTY = 173, ADM_IS_NORMAL_DB = 174, ADM_IS_CURRENCY_DB = 175, ADM_IS_CURRENCY_NA = 176,
  ADM_IS_DIVIDE = 177, ADM_IS_MULTIPLY = 178,
  ADM_IS_ENTRY_NORMAL = 256, ADM_IS_ENTRY_KIND1 = 257,
  ADM_IS_OP_CALC = 276, ADM_IS_OP_LOAD = 277, ADM_IS_OP_OTHER = 278, ADM_IS_NOTE_ERRORS = 279,
  ADM_IS_NOTE_BUILD = 280,
  ADM_IS_FILE_OTHER = 319, ADM_IS_FILE_KIND1 = 320, ADM_IS_FILE_OPEN = 327, ADM_IS_FILE_CLOSED = 328,
  ADM_IS_STATUS_1 = 342, ADM_IS_STATUS_3 = 343, ADM_IS_STATUS_2 = 344, ADM_IS_STATUS_OTHER = 345,
  ADM_IS_ACCESS_20 = 346, ADM_IS_ACCESS_4 = 347, ADM_IS_ACCESS_2 = 348, ADM_IS_ACCESS_1 = 349,
  ADM_IS_ACCESS_NONE = 350,
  ADM_IS_FLAG698_SET = 488, ADM_IS_FLAG698_CLEAR = 489, ADM_IS_UNLIMITED = 490,
  ADM_IS_BIT700_SET = 482, ADM_IS_BIT700_CLEAR = 483, ADM_IS_WORD712_1 = 484, ADM_IS_WORD712_OTHER = 485,
  ADM_IS_714_NONE = 486, ADM_IS_714_OFF = 487,
  ADM_IS_VOLUME_INDEX = 495, ADM_IS_VOLUME_DATA = 496, ADM_IS_VOLUME_BOTH = 497,
  ADM_IS_MODE_3 = 500, ADM_IS_MODE_OTHER = 501,
  ADM_IS_OPTION_ON = 523, ADM_IS_OPTION_OFF = 524, ADM_IS_OPTION_NA = 525,
};

// A field's content: a message string when id is not 0, else the text.
struct AdmInfoText {
  int id = 0;
  std::string text;
  bool operator==(const AdmInfoText& o) const { return id == o.id && text == o.text; }
};
AdmInfoText admInfoId(int id);
AdmInfoText admInfoStr(const std::string& text);

// A control and what it shows.
struct AdmInfoField {
  int control = 0;
  AdmInfoText value;
};

// A date of seven u16 fields, widened; valid only when every field is in range.
struct AdmInfoDate {
  bool valid = false;
  int fields[7] = {};
};
AdmInfoDate admInfoReadDate(const void* bytes);

// One row of the recent-operations grid: both times present.
struct AdmInfoOperation {
  AdmInfoText kind;
  std::string user;
  AdmInfoDate start, end;
  AdmInfoText note;
};

// What the database information dialog shows of the information and state records.
struct AdmDbInfoView {
  std::string application, database;
  uint16_t status = 0;
  bool currency = false;
  uint32_t startTime = 0;
  std::vector<AdmInfoField> fields;                 // every field the load fills (not 503)
  std::vector<int> disabled;                        // controls disabled for a currency database
  std::vector<std::vector<AdmInfoText>> volumes;    // four columns each
  std::vector<AdmInfoOperation> operations;
};
// False (view untouched) when either record is shorter than its fixed part (730 and 280
// bytes). versionCode is the server's (admInfoVersionCode).
bool admDbReadInfo(const void* info, size_t infoSize, const void* state, size_t stateSize,
                   unsigned versionCode, AdmDbInfoView& view);

// The rows of a file list of count 285-byte entries in a block of size bytes: type, size,
// status, name.
std::vector<std::vector<AdmInfoText>> admDbReadFiles(const void* list, size_t count, size_t size);

// The statistics page of a statistics record.
struct AdmDbStatsEntry {
  std::string name;
  AdmInfoText kind;
  std::string first, second;
};
struct AdmDbStatsView {
  std::string entryCount;
  std::vector<std::pair<int, AdmInfoText>> rows;  // label string id, value
  std::vector<AdmDbStatsEntry> entries;
};
bool admDbReadStats(const void* record, size_t size, AdmDbStatsView& view);

// The storage list: name and value of each 298-byte entry the block holds whole.
std::vector<std::pair<std::string, AdmInfoText>> admDbReadStorage(const void* list, size_t count, size_t size);

// What the application information dialog shows of the application information record.
struct AdmAppInfoView {
  std::string name;
  std::string count;
  uint32_t startTime = 0;
  int statusId = 0, modeId = 0;
  std::vector<std::string> databases;
};
bool admAppReadInfo(const void* record, size_t size, AdmAppInfoView& view);

// The application state record's fields.
// The description of the application state record: 80 bytes with its terminator.
const size_t ADM_APP_DESCRIPTION_BYTES = 79;
struct AdmAppStateView {
  std::string description;
  uint8_t flags[6] = {};  // A, B, C, D, E, F
  uint16_t access = 0;
  uint32_t seconds = 0;
  uint32_t number = 0;
};
bool admAppReadState(const void* record, size_t size, AdmAppStateView& view);
// Writes the edited fields into a record of at least 96 bytes; false, and the record left
// as it was, when the description is not well-formed text of at most 79 bytes.
bool admAppWriteState(const AdmAppStateView& view, void* record, size_t size);

// Status, access, mode and yes/no texts.
int admInfoStatusId(unsigned status);
int admInfoAccessId(unsigned access);
int admInfoModeId(unsigned mode);
// Radio index 0 to 4 (none, read, write, calculate, designer) from an access word's bits, and
// the access word of a radio index.
int admInfoAccessRadio(unsigned access);
uint16_t admInfoAccessOfRadio(int radio);
// (major x 10 + minor) x 10; 6.5 gives 650.
unsigned admInfoVersionCode(unsigned major, unsigned minor);
// A byte count as K ("%lu K" of the bytes shifted right by 10).
std::string admInfoKb(uint64_t bytes);
// "hours:minutes:seconds", the days counted in the hours.
std::string admInfoElapsed(uint32_t days, uint32_t hours, uint32_t minutes, uint32_t seconds);
// A double with decimals places, left-aligned in 15 ("%-15.Nlf"); the empty-field text for a
// value that is no number, infinite, negative or beyond 10^15.
AdmInfoText admInfoDouble(double value, int decimals);
// Column widths that fill width exactly: every column width / n, the last the remainder.
std::vector<int> admInfoSpread(int width, int columns);
// Column widths in a grid of the given width: each column at least as wide as its widest
// text (wanted), what is left spread evenly; wider than the grid when the texts need it
// (the grid then scrolls).
std::vector<int> admInfoFitColumns(int width, const std::vector<int>& wanted);

// Removes every character that is not a decimal digit; true when it removed any.
bool admInfoKeepDigits(std::string& text);
// Reads a typed number of at most 19 characters: 0 with *value, 1 when it is empty or not
// all digits, 2 when it is above limit.
int admInfoReadNumber(const std::string& text, uint64_t limit, uint64_t* value);

#endif
