// The module's text of a server time stamp (seconds since 1970, as the server reports it).
// Portable: the locale library's formatter and the client library's locale come in as calls,
// so the rule runs natively under test.
#ifndef TQOR_TIME_H
#define TQOR_TIME_H

#include <cstdint>
#include <string>

// The client library's calling convention (its calls are __stdcall on 32-bit Windows).
#if defined(_WIN32)
#define TQOR_CLIENT_CALL __stdcall
#else
#define TQOR_CLIENT_CALL
#endif

struct TQorTimeCalls {
  // The client library's locale for the locale library's formatters (null: not bound).
  void*(TQOR_CLIENT_CALL* getLocale)(unsigned long* locale) = nullptr;
  // The locale library's formatter of seven struct tm fields; bytes written or -1.
  int (*timeToString)(void* locale, const int* fields, char* out, int outSize, const char* format,
                      int reserved1, int reserved2) = nullptr;
  // The system's date and time of the user's locale for the seven struct tm fields; false when
  // it cannot write them (null: not bound, the C library's form is used).
  bool (*userLocaleText)(const int* fields, std::string* text) = nullptr;
};

enum TQorTimeText {
  TQOR_TIME_NONE,     // time 0: the caller shows its "no time" text
  TQOR_TIME_UNKNOWN,  // the time could not be converted: the caller shows its "unknown" text
  TQOR_TIME_TEXT,     // *text holds the time
};

// The value of QORLANG that selects the locale library's formatter.
extern const char kTQorJapaneseLang[];

// Formats time in local time. lang is the value of QORLANG or null; when it equals
// kTQorJapaneseLang byte for byte the locale library writes "%#c", else the system writes the
// user locale's date and time (the C library's ctime form when that call is not bound). A
// closing line end becomes a blank; nothing else is cut.
TQorTimeText tqorFormatTimeText(uint32_t time, const char* lang, const TQorTimeCalls& calls, std::string* text);

#endif
