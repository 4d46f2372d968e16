// Line table of a log: the first pass counts line feeds, the second stores where each line
// starts and how long it is, both in fixed blocks so a log of any size costs one block.
#include "adm_logindex.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
// A short count alone can just mean the end of the file, so ferror decides whether it is a
// failure; *failed is only ever set here, so the caller clears it first.
size_t readFile(void* stream, char* buffer, size_t size, int* failed) {
  FILE* file = static_cast<FILE*>(stream);
  size_t got = fread(buffer, 1, size, file);
  if (got < size && ferror(file)) *failed = 1;
  return got;
}

int seekFile(void* stream, uint64_t offset) {
  FILE* file = static_cast<FILE*>(stream);
  // fseek resets the end-of-file mark but not the error mark. Without this call an old error would
  // make readFile report the next short read as failed.
  clearerr(file);
  return fseek(file, static_cast<long>(offset), SEEK_SET) == 0 ? 0 : 1;
}

// First pass: line feeds up to the cap, and whether anything follows the last one counted.
int countLines(const AdmLogReader& reader, char* block, uint32_t* count, int* capped) {
  *count = 0;
  *capped = 0;
  // The count carries over from block to block, so a line that spans blocks needs no other state
  // in this pass.
  for (;;) {
    int failed = 0;
    size_t got = reader.read(reader.stream, block, ADM_LOG_BLOCK, &failed);
    if (failed) return 1;
    if (got == 0) return 0;
    const char* at = block;
    const char* end = block + got;
    while (at < end) {
      // Tested only while bytes remain, before the next search: a log that ends exactly with its
      // 32767th line feed is not capped, while a single byte after it sets the flag.
      if (*count == ADM_LOG_MAX_LINES) {
        *capped = 1;
        return 0;
      }
      const char* lf = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(end - at)));
      if (!lf) break;
      ++*count;
      at = lf + 1;
    }
  }
}

// Second pass: offset and shown length of each of the counted lines.
int storeLines(const AdmLogReader& reader, char* block, AdmLogIndex* index, uint32_t count) {
  // blockOffset is the file offset of block[0], lineStart that of the current line, and bytes the
  // line's raw length so far, carriage return included. All three outlive a block, because a line
  // may begin in one and end in another.
  uint64_t blockOffset = 0, lineStart = 0, bytes = 0;
  bool lastWasCr = false;
  uint32_t stored = 0;
  uint16_t widest = 0;
  while (stored < count) {
    int failed = 0;
    size_t got = reader.read(reader.stream, block, ADM_LOG_BLOCK, &failed);
    if (failed) return 1;
    // The log may have become shorter since it was counted; the table then simply holds the lines
    // found.
    if (got == 0) break;
    size_t at = 0;
    while (at < got && stored < count) {
      const char* lf = static_cast<const char*>(memchr(block + at, '\n', got - at));
      if (!lf) {
        bytes += got - at;
        // The line feed may be the first byte of the next block, where the carriage return before
        // it can no longer be looked up.
        lastWasCr = block[got - 1] == '\r';
        break;
      }
      size_t upto = static_cast<size_t>(lf - block);
      bytes += upto - at;
      // With no bytes before the line feed in this block, the flag keeps what the previous block
      // left, or false for an empty line.
      if (upto > at) lastWasCr = block[upto - 1] == '\r';
      if (lineStart > UINT32_MAX) return 0;  // the table's offsets end at 4 GB
      // For "abc\r\n" bytes is 4 and shown is 3. The width below is taken from bytes, so it is 5:
      // the carriage return counts towards the buffer size though it is not shown.
      uint64_t shown = bytes - (lastWasCr ? 1 : 0);
      if (shown > ADM_LOG_MAX_LENGTH) shown = uint64_t{ADM_LOG_MAX_LENGTH};
      uint64_t width = (bytes > ADM_LOG_MAX_LENGTH ? uint64_t{ADM_LOG_MAX_LENGTH} : bytes) + 1;
      if (width > widest) widest = static_cast<uint16_t>(width);
      index->lines[stored].offset = static_cast<uint32_t>(lineStart);
      index->lines[stored].length = static_cast<int16_t>(shown);
      // Count and width grow with each entry, so the early returns leave a table that matches the
      // lines stored so far.
      index->lineCount = static_cast<uint16_t>(++stored);
      index->widest = widest;
      at = upto + 1;
      lineStart = blockOffset + at;
      bytes = 0;
      lastWasCr = false;
    }
    blockOffset += got;
  }
  return 0;
}
}  // namespace

AdmLogReader admFileLogReader(FILE* file) { return AdmLogReader{file, readFile, seekFile}; }

// Returns with the index either filled or empty. A log without a line feed is no error: it gives 0
// with no table and a line count of 0.
int admIndexLog(const AdmLogReader& reader, AdmLogIndex* index, int* capped) {
  *index = AdmLogIndex{nullptr, 0, 0};
  *capped = 0;
  char* block = static_cast<char*>(malloc(ADM_LOG_BLOCK + 1));
  if (!block) return 8;
  uint32_t count = 0;
  int result = reader.seek(reader.stream, 0) ? 1 : countLines(reader, block, &count, capped);
  if (result == 0 && count > 0) {
    index->lines = static_cast<LogLineEntry*>(malloc(count * sizeof(LogLineEntry)));
    if (!index->lines) result = 8;
    else if (reader.seek(reader.stream, 0)) result = 1;
    else result = storeLines(reader, block, index, count);
  }
  free(block);
  // A read error in the second pass leaves a partly filled table, which must not reach the caller.
  if (result != 0) admFreeLogIndex(index);
  return result;
}

// Resetting the index makes a second call harmless, as free accepts a null pointer.
void admFreeLogIndex(AdmLogIndex* index) {
  free(index->lines);
  *index = AdmLogIndex{nullptr, 0, 0};
}

int admReadLogLine(const AdmLogReader& reader, const AdmLogIndex& index, long line, char* buffer) {
  buffer[0] = '\0';
  if (line < 0 || line >= index.lineCount || !index.lines) return 0;
  const LogLineEntry& entry = index.lines[line];
  // An empty line needs no read; the buffer already holds the empty string.
  if (entry.length <= 0) return 0;
  size_t length = static_cast<size_t>(entry.length);
  int failed = 0;
  if (reader.seek(reader.stream, entry.offset)) return 1;
  size_t got = reader.read(reader.stream, buffer, length, &failed);
  // Bytes that arrived before the error are dropped, so a failed read shows an empty line and not
  // half of one.
  if (failed) got = 0;
  for (size_t i = 0; i < got; ++i)
    if (buffer[i] == '\0') buffer[i] = ' ';
  buffer[got] = '\0';
  return failed ? 1 : 0;
}

// The month is checked first because it indexes kDays. February has 29 there and the leap test
// narrows it: 29 February is accepted in 2000 but refused in 1900, which divides by 100 and not by
// 400.
AdmLogDateProblem admLogDateProblem(unsigned month, unsigned day, unsigned year) {
  static const unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return ADM_DATE_BAD_MONTH;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day < 1 || day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return ADM_DATE_BAD_DAY;
  if (year > 2106) return ADM_DATE_TOO_LATE;
  return ADM_DATE_OK;
}

int admLogDateToTime(unsigned month, unsigned day, unsigned year, uint32_t* date) {
  *date = 0;
  const AdmLogDateProblem problem = admLogDateProblem(month, day, year);
  // A day that does not exist is refused before the year is looked at: 30 February 1950 gives 1,
  // while 1 February 1950 gives 0 with *date 0.
  if (problem == ADM_DATE_BAD_MONTH || problem == ADM_DATE_BAD_DAY) return 1;
  if (year < 1970) return 0;
  if (problem == ADM_DATE_TOO_LATE) return 1;
  struct tm t = {};
  t.tm_year = static_cast<int>(year) - 1900;
  t.tm_mon = static_cast<int>(month) - 1;
  t.tm_mday = static_cast<int>(day);
  // Leaves it to mktime to find out whether daylight saving applies on that day.
  t.tm_isdst = -1;
  time_t seconds = mktime(&t);
  if (seconds <= 0) return 0;  // the first day east of Greenwich starts before 1970
  // The year check lets all of 2106 through, but 32 bits run out in February of that year, so the
  // exact limit is tested here.
  if (static_cast<unsigned long long>(seconds) > UINT32_MAX) return 1;
  *date = static_cast<uint32_t>(seconds);
  return 0;
}

// Flags 1 with ":" gives "%H:%M:%S %p", flags 4 gives "%I:%M %p". At its longest the format takes
// 2 + 16 + 2 + 16 + 2 + 3 = 41 bytes and the NUL, within ADM_TIME_FORMAT_SIZE.
void admFormatTimePattern(char* out, unsigned flags, const char* separator) {
  if (flags == 0) {
    strcpy(out, "%X");
    return;
  }
  // Room for a separator made up of "%" alone, where each byte is doubled.
  char sep[2 * ADM_TIME_SEPARATOR_MAX + 1];
  size_t n = 0;
  for (size_t i = 0; separator && separator[i] && i < ADM_TIME_SEPARATOR_MAX; ++i) {
    if (separator[i] == '%') sep[n++] = '%';
    sep[n++] = separator[i];
  }
  sep[n] = '\0';
  snprintf(out, ADM_TIME_FORMAT_SIZE, "%s%s%%M%s%s %%p", flags & 1 ? "%H" : "%I", sep, flags & 4 ? "" : sep,
           flags & 4 ? "" : "%S");
}
