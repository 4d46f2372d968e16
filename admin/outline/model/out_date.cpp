// Dates of attribute leaves: parsing a name into the u32 value the file stores.
#include <ctype.h>

#include "out_attr.h"

namespace {

// One integer as a "%d" conversion reads it: blanks skipped, an optional sign, then at least
// one digit. Values beyond the range of an int are refused rather than wrapped.
bool readNumber(const char *&p, int64_t *value) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (!isdigit((unsigned char)*p)) return false;
  int64_t v = 0;
  for (; isdigit((unsigned char)*p); p++) {
    v = v * 10 + (*p - '0');
    if (v > 0x80000000ll) return false;
  }
  *value = negative ? -v : v;
  return *value >= -0x80000000ll && *value <= 0x7FFFFFFFll;
}

bool isLeap(uint32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days since 1970-01-01 of a civil date.
int64_t daysFromCivil(int64_t y, uint32_t m, uint32_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

int outParseDate(const char *text, uint16_t dateOrder, uint32_t *value) {
  if (!text || !value || dateOrder > 1) return 0;
  // Three integers separated by "-", nothing but blanks after them.
  const char *p = text;
  int64_t a, b, y;
  if (!readNumber(p, &a) || *p++ != '-' || !readNumber(p, &b) || *p++ != '-' || !readNumber(p, &y)) return 0;
  while (*p == ' ') p++;
  if (*p) return 0;
  const int64_t m = dateOrder == 0 ? a : b, d = dateOrder == 0 ? b : a;
  if (m < 1 || m > 12 || d < 1 || y < 1) return 0;
  const uint32_t month = (uint32_t)m, day = (uint32_t)d, year = (uint32_t)y;
  static const uint8_t monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return 0;
  if (day > monthDays[month - 1] + (month == 2 && isLeap(year) ? 1u : 0u)) return 0;
  int64_t seconds = daysFromCivil(year, month, day) * 86400;
  if (seconds < 0 || seconds > 0xFFFFFFFFll) return 0;
  *value = (uint32_t)seconds;
  return 1;
}
