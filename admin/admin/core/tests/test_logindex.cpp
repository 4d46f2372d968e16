// The log viewer's line table, line reads, log dates and time formats, natively.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "adm_logindex.h"

namespace {
// A log in memory; the read with number failRead (from 1) fails.
struct MemoryLog {
  std::string text;
  size_t at = 0;
  int reads = 0;
  int failRead = 0;

  static size_t Read(void* s, char* buffer, size_t size, int* failed) {
    auto* m = static_cast<MemoryLog*>(s);
    if (++m->reads == m->failRead) {
      *failed = 1;
      return 0;
    }
    size_t n = std::min(size, m->text.size() - m->at);
    memcpy(buffer, m->text.data() + m->at, n);
    m->at += n;
    return n;
  }
  static int Seek(void* s, uint64_t offset) {
    auto* m = static_cast<MemoryLog*>(s);
    if (offset > m->text.size()) return 1;
    m->at = static_cast<size_t>(offset);
    return 0;
  }
  AdmLogReader reader() { return AdmLogReader{this, Read, Seek}; }
};

std::string Lines(int count, const std::string& ending = "\n") {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + ending;
  return text;
}

// count lines of exactly `width` bytes with their line feed.
std::string Padded(int count, size_t width) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line = std::to_string(i);
    line.resize(width - 1, '.');
    text += line + "\n";
  }
  return text;
}

std::vector<std::string> Shown(MemoryLog& log, const AdmLogIndex& index) {
  std::vector<std::string> out;
  std::vector<char> buffer(index.widest + 1u);
  for (long i = 0; i < index.lineCount; ++i) {
    EXPECT_EQ(admReadLogLine(log.reader(), index, i, buffer.data()), 0);
    out.push_back(buffer.data());
  }
  return out;
}

struct IndexCase {
  const char* name;
  std::string text;
  int result;
  uint16_t lines;
  uint16_t widest;
  int capped;
  std::vector<std::string> first;  // the first lines as shown
};

TEST(LogIndex, TableOfLogs) {
  std::string cap = Lines(40000);
  // The 32,767th line feed is the last byte of block 32: the cap falls on a boundary.
  std::string exact = Padded(32766, 16) + std::string(31, 'z') + "\n";
  ASSERT_EQ(exact.size() % ADM_LOG_BLOCK, 0u);
  std::string boundary = exact + "next\n";
  std::string crlfAcross(ADM_LOG_BLOCK - 1, 'a');
  crlfAcross += "\r\nb\r\n";
  std::string nul("a\0b\n", 4);
  std::string huge(70000, 'x');
  const IndexCase cases[] = {
      {"empty", "", 0, 0, 0, 0, {}},
      {"no final line feed", "one\ntwo", 0, 1, 4, 0, {"one"}},
      {"CR LF", "one\r\ntwo\r\n", 0, 2, 5, 0, {"one", "two"}},
      {"mid-line CR stays", "a\rb\nlast\r\n", 0, 2, 6, 0, {"a\rb", "last"}},
      {"empty lines", "\n\r\n\n", 0, 3, 2, 0, {"", "", ""}},
      {"40,000 lines", cap, 0, 32767, 11, 1, {"line 0", "line 1"}},
      {"cap on a block boundary", boundary, 0, 32767, 32, 1, {std::string("0").append(14, '.')}},
      {"exactly the cap", exact, 0, 32767, 32, 0, {std::string("0").append(14, '.')}},
      {"70,000-byte line", huge + "\nshort\n", 0, 2, ADM_LOG_MAX_LENGTH + 1, 0, {std::string(ADM_LOG_MAX_LENGTH, 'x'), "short"}},
      {"NUL bytes", nul, 0, 1, 4, 0, {"a b"}},
      {"CR LF across a block", crlfAcross, 0, 2, ADM_LOG_BLOCK + 1, 0, {std::string(ADM_LOG_BLOCK - 1, 'a'), "b"}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryLog log;
    log.text = c.text;
    AdmLogIndex index;
    int capped = -1;
    ASSERT_EQ(admIndexLog(log.reader(), &index, &capped), c.result);
    EXPECT_EQ(index.lineCount, c.lines);
    EXPECT_EQ(index.widest, c.widest);
    EXPECT_EQ(capped, c.capped);
    std::vector<std::string> shown = Shown(log, index);
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(shown.at(i), c.first[i]) << "line " << i;
    for (const std::string& line : shown) EXPECT_LT(line.size(), index.widest + 0u);
    admFreeLogIndex(&index);
  }
}

TEST(LogIndex, ReadErrorsLeaveTheViewEmpty) {
  std::string text = Lines(5000);  // more than two blocks
  for (int failRead : {1, 2, 4, 6}) {
    SCOPED_TRACE(failRead);
    MemoryLog log;
    log.text = text;
    log.failRead = failRead;
    AdmLogIndex index;
    int capped = 0;
    EXPECT_EQ(admIndexLog(log.reader(), &index, &capped), 1);
    EXPECT_EQ(index.lines, nullptr);
    EXPECT_EQ(index.lineCount, 0);
  }
}

TEST(LogIndex, LinesOutsideTheTableReadEmpty) {
  MemoryLog log;
  log.text = "first\nsecond\n";
  AdmLogIndex index;
  int capped = 0;
  ASSERT_EQ(admIndexLog(log.reader(), &index, &capped), 0);
  char buffer[16];
  for (long line : {-1L, 2L, 40000L}) {
    strcpy(buffer, "stale");
    EXPECT_EQ(admReadLogLine(log.reader(), index, line, buffer), 0);
    EXPECT_STREQ(buffer, "") << line;
  }
  EXPECT_EQ(admReadLogLine(log.reader(), index, 1, buffer), 0);
  EXPECT_STREQ(buffer, "second");
  admFreeLogIndex(&index);
}

// Dates in a zone with daylight saving time (Central Europe, a POSIX rule so no zone files are
// needed); the Windows C library knows no such rules, so these run natively.
class LogDate : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX time zone rules";
#else
    const char* tz = getenv("TZ");
    saved_ = tz ? tz : "";
    had_ = tz != nullptr;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
#endif
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(LogDate, LocalMidnightOfTheDay) {
  struct Case {
    unsigned month, day, year;
    int result;
    uint32_t date;
  } cases[] = {
      {1, 15, 2024, 0, 1705273200},   // winter: 2024-01-14 23:00 UTC
      {7, 1, 2024, 0, 1719784800},    // summer: 2024-06-30 22:00 UTC, not an hour later
      {3, 31, 2024, 0, 1711839600},   // the day the clocks go forward starts in winter time
      {12, 31, 1969, 0, 0},           // before 1970: the whole log
      {1, 1, 1970, 0, 0},             // starts before 1970 east of Greenwich
      {2, 29, 2024, 0, 1709161200},
      {2, 29, 2023, 1, 0},
      {2, 31, 2024, 1, 0},
      {0, 10, 2024, 1, 0},
      {13, 1, 2024, 1, 0},
      {4, 0, 2024, 1, 0},
      {1, 1, 2107, 1, 0},             // beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    uint32_t date = 12345;
    EXPECT_EQ(admLogDateToTime(c.month, c.day, c.year, &date), c.result);
    EXPECT_EQ(date, c.date);
  }
}

// Every refused date has a reason the dialog can name; a date before 1970 is no fault.
TEST(LogDateProblem, NamesWhatIsWrong) {
  struct Case {
    unsigned month, day, year;
    AdmLogDateProblem problem;
  } cases[] = {
      {1, 99, 2024, ADM_DATE_BAD_DAY},  {2, 29, 2023, ADM_DATE_BAD_DAY},   {4, 31, 2024, ADM_DATE_BAD_DAY},
      {4, 0, 2024, ADM_DATE_BAD_DAY},   {0, 10, 2024, ADM_DATE_BAD_MONTH}, {13, 1, 2024, ADM_DATE_BAD_MONTH},
      {1, 1, 2107, ADM_DATE_TOO_LATE},  {2, 29, 2000, ADM_DATE_OK},        {12, 31, 1969, ADM_DATE_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(admLogDateProblem(c.month, c.day, c.year), c.problem);
    uint32_t date = 0;
    EXPECT_EQ(admLogDateToTime(c.month, c.day, c.year, &date) != 0, c.problem != ADM_DATE_OK);
  }
}

TEST(TimeFormat, FlagsAndSeparators) {
  struct Case {
    unsigned flags;
    const char* separator;
    const char* format;
  } cases[] = {
      {0, ":", "%X"},
      {1, ":", "%H:%M:%S %p"},
      {4, ":", "%I:%M %p"},
      {5, ":", "%H:%M %p"},
      {1, "%", "%H%%%M%%%S %p"},
      {4, "%n%s", "%I%%n%%s%M %p"},
      {1, "", "%H%M%S %p"},
  };
  for (const Case& c : cases) {
    char out[ADM_TIME_FORMAT_SIZE];
    memset(out, 'z', sizeof out);
    admFormatTimePattern(out, c.flags, c.separator);
    EXPECT_STREQ(out, c.format) << c.flags << " '" << c.separator << "'";
    char shown[128];
    struct tm t = {};
    t.tm_hour = 13;
    EXPECT_GT(strftime(shown, sizeof shown, out, &t), 0u) << "a valid strftime format";
  }
  // A long separator is cut, every "%" of it doubled, and the format still fits.
  char out[ADM_TIME_FORMAT_SIZE];
  admFormatTimePattern(out, 1, std::string(40, '%').c_str());
  std::string sep(2 * ADM_TIME_SEPARATOR_MAX, '%');
  EXPECT_EQ(std::string(out), "%H" + sep + "%M" + sep + "%S %p");
}
}  // namespace
