// The text of a server time stamp: no time, the C library's form and the locale library's,
// over the edges of 32-bit time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tqor_time.h"

namespace {

// Local time is UTC while a test runs, so the texts are fixed.
class TQorFormatTime : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    _putenv("TZ=UTC0");
    _tzset();
#else
    setenv("TZ", "UTC0", 1);
    tzset();
#endif
    written = "2038/01/19 03:14:07";
    answer = 0;
    fields.clear();
    locales.clear();
  }

  static std::string written;
  static int answer;  // what the formatter returns; 0 means the length of written
  static std::vector<int> fields;
  static std::vector<void*> locales;
  static int localeToken;

  static void* TQOR_CLIENT_CALL GetLocale(unsigned long* id) {
    *id = 932;
    return &localeToken;
  }
  static int TimeToString(void* locale, const int* f, char* out, int size, const char* format, int r1, int r2) {
    locales.push_back(locale);
    fields.assign(f, f + 7);
    EXPECT_STREQ("%#c", format);
    EXPECT_EQ(128, size);
    EXPECT_EQ(-1, r1);
    EXPECT_EQ(8, r2);
    if (answer < 0) {
      out[0] = 0;
      return answer;
    }
    snprintf(out, size, "%s", written.c_str());
    return static_cast<int>(written.size());
  }
  static TQorTimeCalls Calls() {
    TQorTimeCalls c;
    c.getLocale = GetLocale;
    c.timeToString = TimeToString;
    return c;
  }
};

std::string TQorFormatTime::written;
int TQorFormatTime::answer = 0;
std::vector<int> TQorFormatTime::fields;
std::vector<void*> TQorFormatTime::locales;
int TQorFormatTime::localeToken = 0;

// The C library's form: the Windows library writes a one-digit day with a leading zero,
// the others with a leading blank.
#if defined(_WIN32)
#define TQOR_DAY(d) "0" #d
#else
#define TQOR_DAY(d) " " #d
#endif

TEST_F(TQorFormatTime, CTimeFormOverTheEdgesOf32BitTime) {
  struct Row {
    uint32_t time;
    const char* lang;
    TQorTimeText kind;
    const char* text;
  } rows[] = {
      {0, nullptr, TQOR_TIME_NONE, ""},
      {0, kTQorJapaneseLang, TQOR_TIME_NONE, ""},
      {1, nullptr, TQOR_TIME_TEXT, "Thu Jan " TQOR_DAY(1) " 00:00:01 1970 "},
      {0x7FFFFFFFu, nullptr, TQOR_TIME_TEXT, "Tue Jan 19 03:14:07 2038 "},
      {0x80000000u, nullptr, TQOR_TIME_TEXT, "Tue Jan 19 03:14:08 2038 "},
      {0xFFFFFFFFu, nullptr, TQOR_TIME_TEXT, "Sun Feb " TQOR_DAY(7) " 06:28:15 2106 "},
      // Only the exact value selects the locale library.
      {1, "japanese_japan.ms932@binary", TQOR_TIME_TEXT, "Thu Jan " TQOR_DAY(1) " 00:00:01 1970 "},
      {1, "", TQOR_TIME_TEXT, "Thu Jan " TQOR_DAY(1) " 00:00:01 1970 "},
  };
  for (const Row& r : rows) {
    std::string text = "stale";
    EXPECT_EQ(r.kind, tqorFormatTimeText(r.time, r.lang, Calls(), &text)) << r.time;
    EXPECT_EQ(r.text, text) << r.time;
  }
  EXPECT_TRUE(locales.empty()) << "the ctime form never calls the locale library";
}

TEST_F(TQorFormatTime, LocaleLibraryGetsLocalFieldsAndKeepsTheSeconds) {
  struct Row {
    uint32_t time;
    std::vector<int> fields;  // sec, min, hour, mday, mon, year - 1900, wday
  } rows[] = {
      {1, {1, 0, 0, 1, 0, 70, 4}},
      {0x7FFFFFFFu, {7, 14, 3, 19, 0, 138, 2}},
      {0x80000000u, {8, 14, 3, 19, 0, 138, 2}},
      {0xFFFFFFFFu, {15, 28, 6, 7, 1, 206, 0}},
  };
  for (const Row& r : rows) {
    std::string text;
    EXPECT_EQ(TQOR_TIME_TEXT, tqorFormatTimeText(r.time, kTQorJapaneseLang, Calls(), &text));
    EXPECT_EQ(written, text) << "a text ending in its seconds is not cut";
    EXPECT_EQ(r.fields, fields) << r.time;
  }
  ASSERT_FALSE(locales.empty());
  EXPECT_EQ(&localeToken, locales.back()) << "the client library's locale goes to the formatter";
}

// Without the Japanese QORLANG the system's user-locale form is taken when it is bound: it
// gets the same local fields, its text is kept whole, and its failure reads as unknown.
TEST_F(TQorFormatTime, UserLocaleFormWithoutTheJapaneseLang) {
  static std::vector<int> got;
  static bool fails;
  got.clear();
  fails = false;
  TQorTimeCalls calls = Calls();
  calls.userLocaleText = [](const int* f, std::string* text) {
    got.assign(f, f + 7);
    if (fails) return false;
    *text = "user locale: 2038/1/19 3:14:07";
    return true;
  };
  std::string text;
  EXPECT_EQ(TQOR_TIME_TEXT, tqorFormatTimeText(0x7FFFFFFFu, nullptr, calls, &text));
  EXPECT_EQ("user locale: 2038/1/19 3:14:07", text);
  EXPECT_EQ((std::vector<int>{7, 14, 3, 19, 0, 138, 2}), got);
  EXPECT_TRUE(locales.empty());
  // The Japanese QORLANG keeps the locale library.
  got.clear();
  EXPECT_EQ(TQOR_TIME_TEXT, tqorFormatTimeText(0x7FFFFFFFu, kTQorJapaneseLang, calls, &text));
  EXPECT_EQ(written, text);
  EXPECT_TRUE(got.empty());
  fails = true;
  text = "stale";
  EXPECT_EQ(TQOR_TIME_UNKNOWN, tqorFormatTimeText(1, "", calls, &text));
  EXPECT_EQ("", text);
  EXPECT_EQ(TQOR_TIME_NONE, tqorFormatTimeText(0, nullptr, calls, &text));
}

TEST_F(TQorFormatTime, LineEndBecomesABlankAndFailuresAreUnknown) {
  std::string text;
  written = "2038/01/19 03:14:07\n";
  EXPECT_EQ(TQOR_TIME_TEXT, tqorFormatTimeText(5, kTQorJapaneseLang, Calls(), &text));
  EXPECT_EQ("2038/01/19 03:14:07 ", text);

  struct Row {
    const char* note;
    const char* written;
    int answer;
    bool bound;
  } rows[] = {
      {"the formatter fails", "x", -1, true},
      {"the formatter writes nothing", "", 0, true},
      {"the formatter is not bound", "x", 0, false},
  };
  for (const Row& r : rows) {
    written = r.written;
    answer = r.answer;
    TQorTimeCalls calls = r.bound ? Calls() : TQorTimeCalls{};
    text = "stale";
    EXPECT_EQ(TQOR_TIME_UNKNOWN, tqorFormatTimeText(5, kTQorJapaneseLang, calls, &text)) << r.note;
    EXPECT_EQ("", text) << r.note;
  }
}

}  // namespace
