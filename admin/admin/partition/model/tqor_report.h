// What the partition module's error reporter, message by id and confirmation box show: the
// caption, the message string and how the detail joins it, for each code, severity and
// kind. Plain data: the window code loads the strings and shows the box.
#ifndef TQOR_REPORT_H
#define TQOR_REPORT_H

#include <string>

// How an error report's text is made from its message string and its detail.
enum TQorForm {
  TQOR_FORM_D,      // the detail alone
  TQOR_FORM_MD,     // message, then detail
  TQOR_FORM_DM,     // detail, then message
  TQOR_FORM_DNLM,   // detail, a line break, then message
  TQOR_FORM_F,      // the message's one "%s" receives the detail
};

enum TQorShow {
  TQOR_SHOW_NOTHING,  // silent: no box
  TQOR_SHOW_BOX,      // a box, and the caller goes on
  TQOR_SHOW_FATAL,    // a stop box under the error caption, then the program ends
};

struct TQorReportPlan {
  TQorShow show;
  unsigned caption;  // string id of the caption
  unsigned message;  // string id of the message, 0 for none
  TQorForm form;
};

// The plan of error code code: codes 0 to 43 but 2 and 8 show a box, 44 and 45 nothing, the
// rest is fatal (the detail under the error caption).
TQorReportPlan tqorPlanReport(int code);

// Joins message and detail by form. The F form substitutes only the first "%s" and leaves
// every other character of the message as it stands, so a detail of any length or content
// (a server's file name, a path with "%") never overflows or reads arguments.
std::string tqorComposeReport(TQorForm form, const std::string& message, const std::string& detail);
std::string tqorFillFormat(const std::string& format, const std::string& detail);

// The message by id: severity 0 information, 1 warning, 3 warning after the low-memory text;
// anything else fatal.
struct TQorMessagePlan {
  TQorShow show;
  unsigned caption;
  bool lowMemoryFirst;
};
TQorMessagePlan tqorPlanMessage(int severity);

// The confirmation box of a kind; the caption is always the information caption.
enum TQorButtons { TQOR_BUTTONS_NONE, TQOR_BUTTONS_OK, TQOR_BUTTONS_YESNO, TQOR_BUTTONS_YESNOCANCEL };
struct TQorConfirmPlan {
  TQorButtons buttons;  // NONE: nothing is shown and the answer is 0
  bool exclamation;
  unsigned message;
};
TQorConfirmPlan tqorPlanConfirm(int kind);
// The text of a kind's box from its message string and the caller's detail.
std::string tqorComposeConfirm(int kind, const std::string& message, const std::string& detail);

// The exit status of the fatal path: never 0, so that whoever started the program sees it
// failed.
enum { TQOR_FATAL_EXIT_STATUS = 3 };

// Splits a database path "server:application:database" taking database and application from
// the right, so a server name that holds ':' (host:port) stays whole; with fewer than two
// separators the parts are taken from the left (a missing part is empty).
void tqorSplitPath(const std::string& path, std::string* server, std::string* application, std::string* database);
std::string tqorJoinPath(const std::string& server, const std::string& application, const std::string& database);

#endif
