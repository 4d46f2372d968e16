// The log viewer's text handling without windows: the line table of a log of any size (two
// passes over fixed blocks, a capped line count and capped line lengths), one line read back
// for the view control, the date of "from a date" as seconds since 1970, and the time format
// built from the user's time separator.
#ifndef ADM_LOGINDEX_H
#define ADM_LOGINDEX_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : uint32_t {
  ADM_LOG_BLOCK = 16384,
  ADM_LOG_MAX_LINES = 32767,
  // Longer lines are shown cut, so a length always fits the i16 of the table and the view's
  // buffer of widest + 1 bytes.
  ADM_LOG_MAX_LENGTH = 32766,
};

struct LogLineEntry {
  uint32_t offset;  // file offset of the line's first byte
  int16_t length;   // bytes shown: without the line feed and a carriage return just before it
};

struct AdmLogIndex {
  LogLineEntry* lines;  // malloc'd, admFreeLogIndex frees it
  uint16_t lineCount;
  uint16_t widest;  // largest shown length + 1, the view's buffer holds widest + 1
};

// Where the log's bytes come from. read answers the bytes read and sets *failed on an error;
// seek goes to an absolute offset (0 ok).
struct AdmLogReader {
  void* stream;
  size_t (*read)(void* stream, char* buffer, size_t size, int* failed);
  int (*seek)(void* stream, uint64_t offset);
};
// A reader over a stdio stream opened for binary reading.
AdmLogReader admFileLogReader(FILE* file);

// Indexes the whole log: 0 with index filled, 1 read error, 8 no memory (index left empty).
// *capped is set when lines after the first ADM_LOG_MAX_LINES were left out. Bytes after
// the last line feed form no line.
int admIndexLog(const AdmLogReader& reader, AdmLogIndex* index, int* capped);
void admFreeLogIndex(AdmLogIndex* index);

// Line `line` into buffer (at least index.widest + 1 bytes), NUL-terminated; NUL bytes of the
// line show as blanks. An empty buffer for a line outside the table; 0 ok, 1 read error.
int admReadLogLine(const AdmLogReader& reader, const AdmLogIndex& index, long line, char* buffer);

// "From a date" of the log date dialog: the calendar time of the day's local midnight (the
// day's own daylight-saving rule), 0 for a year before 1970. 0 ok, 1 for a day that does not
// exist or lies beyond what 32 bits hold.
int admLogDateToTime(unsigned month, unsigned day, unsigned year, uint32_t* date);

// What is wrong with a date admLogDateToTime refuses, so that the dialog can say it.
enum AdmLogDateProblem { ADM_DATE_OK = 0, ADM_DATE_BAD_MONTH, ADM_DATE_BAD_DAY, ADM_DATE_TOO_LATE };
AdmLogDateProblem admLogDateProblem(unsigned month, unsigned day, unsigned year);

// The strftime format of a time: flags 0 "%X"; else "%H" (bit 1) or "%I", separator, "%M",
// unless bit 4 separator and "%S", then " %p". A "%" of the separator is doubled; the
// separator counts at most ADM_TIME_SEPARATOR_MAX bytes; out holds ADM_TIME_FORMAT_SIZE.
enum : size_t { ADM_TIME_SEPARATOR_MAX = 8, ADM_TIME_FORMAT_SIZE = 48 };
void admFormatTimePattern(char* out, unsigned flags, const char* separator);

#endif
