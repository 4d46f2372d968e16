// The partition module's error reporter, message by id and confirmation box. A caller reports
// by constructing a temporary TQorError: the box is shown (or nothing, or the program ends)
// inside the constructor. The class and method names are passed along and never shown.
#ifndef TQOR_ERROR_H
#define TQOR_ERROR_H

#include <windows.h>

#include "fw_string.h"

class CWnd;

class TQorError {
 public:
  // Error code 0 to 45 (see tqor_report.h); any other code is fatal.
  TQorError(int code, CString className, CString methodName, CString detail);
  // String id of the program's string table by severity 0, 1 or 3; other severities fatal.
  TQorError(int severity, CWnd* owner, CString className, CString methodName, UINT stringId);
  // The button pressed (IDOK, IDCANCEL, IDYES, IDNO), or 0 when the kind shows nothing.
  static int Confirm(CWnd* owner, int kind, CString className, CString methodName, CString detail);
};

// Every box of the module goes through this call; tests answer it. Returns the previous one.
typedef int (*TQorMessageBoxFn)(HWND owner, const char* text, const char* caption, UINT style);
TQorMessageBoxFn tqorSetMessageBox(TQorMessageBoxFn fn);

// A question of the module beyond the confirmation kinds: the string formatId with the detail
// in its "%s", Yes and No under the warning caption; the button pressed.
int tqorAskYesNo(CWnd* owner, UINT formatId, const CString& detail);

// A string of the program's string table; empty when it is missing.
CString tqorLoadString(UINT id);

// The fatal path: releases what the module holds (its temporary copies, the locks it took),
// logs out every connection and ends the program with a non-zero status.
[[noreturn]] void tqorFatalExit();

#endif
