/*
 * Turns a server time stamp into local-time text through one of three writers: the locale library
 * for the Japanese QORLANG value, the bound system call for any other, or the C library when that
 * call is null. The first two share one array of broken-down time fields. A writer that fails is
 * not replaced by another, so the caller gets TQOR_TIME_UNKNOWN and an empty text.
 */
#include "tqor_time.h"

#include <cstring>
#include <ctime>

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this file.
const char kTQorJapaneseLang[] = "Japanese_Japan.MS932@binary";

namespace {

// Local time of a 64-bit time, so that every u32 server time converts on 32-bit builds too.
bool LocalFields(int64_t seconds, struct tm* out) {
#if defined(_WIN32)
  // The Windows call takes its arguments in the opposite order to localtime_r and answers 0 for
  // success.
  __time64_t t = seconds;
  return _localtime64_s(out, &t) == 0;
#else
  time_t t = static_cast<time_t>(seconds);
  return localtime_r(&t, out) != nullptr;
#endif
}

bool CTimeText(int64_t seconds, std::string* text) {
  char buf[64] = {};
#if defined(_WIN32)
  __time64_t t = seconds;
  if (_ctime64_s(buf, sizeof buf, &t) != 0) return false;
#else
  time_t t = static_cast<time_t>(seconds);
  if (!ctime_r(&t, buf)) return false;
#endif
  *text = buf;
  return true;
}

// The seven fields of the local time in the order the formatters take them.
bool Fields(int64_t seconds, int* fields) {
  struct tm tm = {};
  if (!LocalFields(seconds, &tm)) return false;
  // Raw struct tm values: the month counts from 0 and the year from 1900, so March 2024 passes as
  // 2 and 124.
  const int f[7] = {tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon, tm.tm_year, tm.tm_wday};
  memcpy(fields, f, sizeof f);
  return true;
}

bool UserLocaleText(int64_t seconds, const TQorTimeCalls& calls, std::string* text) {
  int fields[7];
  // userLocaleText is called unchecked, so the caller tests it for null first.
  return Fields(seconds, fields) && calls.userLocaleText(fields, text);
}

bool LocaleText(int64_t seconds, const TQorTimeCalls& calls, std::string* text) {
  if (!calls.timeToString) return false;
  int fields[7];
  if (!Fields(seconds, fields)) return false;
  unsigned long localeId = 0;
  // Without getLocale the formatter still runs, with a null locale.
  void* locale = calls.getLocale ? calls.getLocale(&localeId) : nullptr;
  char buf[128] = {};
  if (calls.timeToString(locale, fields, buf, sizeof buf, "%#c", -1, 8) < 0) return false;
  // Ends the text even if the formatter filled all 128 bytes.
  buf[sizeof buf - 1] = 0;
  *text = buf;
  return true;
}

}  // namespace

TQorTimeText tqorFormatTimeText(uint32_t time, const char* lang, const TQorTimeCalls& calls, std::string* text) {
  text->clear();
  if (time == 0) return TQOR_TIME_NONE;
  const int64_t seconds = time;
  const bool japanese = lang && std::strcmp(lang, kTQorJapaneseLang) == 0;
  const bool written = japanese                ? LocaleText(seconds, calls, text)
                       : calls.userLocaleText ? UserLocaleText(seconds, calls, text)
                                              : CTimeText(seconds, text);
  if (!written) {
    // Drops anything a failed writer left behind.
    text->clear();
    return TQOR_TIME_UNKNOWN;
  }
  // The C library's form ends in a line feed, so "2024\n" becomes "2024 " with its length
  // unchanged.
  if (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->back() = ' ';
  if (text->empty()) return TQOR_TIME_UNKNOWN;
  return TQOR_TIME_TEXT;
}
