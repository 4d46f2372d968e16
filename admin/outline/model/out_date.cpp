// Dates of attribute leaves: parsing a name into the u32 value the file stores.
#include <ctype.h>

#include "out_attr.h"

namespace {

bool readNumber(const char *&p, uint32_t maxDigits, uint32_t *value) {
  uint32_t v = 0, digits = 0;
  while (isdigit((unsigned char)*p) && digits < maxDigits) v = v * 10 + (uint32_t)(*p++ - '0'), digits++;
  *value = v;
  return digits > 0 && !isdigit((unsigned char)*p);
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
  const char *p = text;
  while (*p == ' ') p++;
  uint32_t a, b, year;
  if (!readNumber(p, 2, &a)) return 0;
  char sep = *p;
  if (sep != '-' && sep != '/') return 0;
  p++;
  if (!readNumber(p, 2, &b) || *p++ != sep || !readNumber(p, 4, &year)) return 0;
  while (*p == ' ') p++;
  if (*p) return 0;
  uint32_t month = dateOrder == 0 ? a : b, day = dateOrder == 0 ? b : a;
  static const uint8_t monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return 0;
  if (day > monthDays[month - 1] + (month == 2 && isLeap(year) ? 1u : 0u)) return 0;
  int64_t seconds = daysFromCivil(year, month, day) * 86400;
  if (seconds < 0 || seconds > 0xFFFFFFFFll) return 0;
  *value = (uint32_t)seconds;
  return 1;
}
