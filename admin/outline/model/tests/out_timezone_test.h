// Switching the process's time zone in tests, for dates that must not move with it.
#ifndef OUT_TIMEZONE_TEST_H
#define OUT_TIMEZONE_TEST_H

#include <stdlib.h>
#include <time.h>

#include <string>

namespace outtest {

// Time zones as POSIX rule strings, which both C libraries understand; null: none set.
inline void setTimeZone(const char *tz) {
#ifdef _WIN32
  static std::string setting;
  setting = std::string("TZ=") + (tz ? tz : "");
  _putenv(setting.c_str());
  _tzset();
#else
  if (tz) setenv("TZ", tz, 1);
  else unsetenv("TZ");
  tzset();
#endif
}

}  // namespace outtest

#endif
