// The sessions dialog's text work, without window handles: which statement an action sends
// with which values, the confirmation it asks and the value it needs from the selected row;
// the cells of the session listing (session numbers, durations); the rows the dialog shows.
#ifndef ADM_SESSIONS_TEXT_H
#define ADM_SESSIONS_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

enum AdmSessionAction { ADM_SESSION_LOGOFF = 0, ADM_SESSION_KILL = 1 };
// Scopes (second combo): 0 the selected session or request, 1 all, 2 all of the user.
// Qualifiers (third combo, scopes 1 and 2): 0 server, 1 application, 2 database.

// The selected grid row's user, session number, application and database (empty without a row).
struct AdmSessionRow {
  std::string user, session, application, database;
};

// What one action does: either a missing value's message, or the question to confirm and the
// statement to send. Ids are the program's strings; each format takes its values in order.
struct AdmSessionPlan {
  unsigned missingId = 0;      // non-zero: show this message and send nothing
  unsigned questionId = 0;
  std::vector<std::string> questionValues;   // as read from the row
  unsigned statementId = 0;
  std::vector<std::string> statementValues;  // escaped for the admin language's quotes
  bool force = false;          // " force" goes after the statement
};

AdmSessionPlan admSessionPlan(int action, int scope, int qualifier, const AdmSessionRow &row, bool force);

// A format's "%s" filled with the values in order ("%%" is one "%"); a value is never read as
// a format. Missing values leave the place empty.
std::string admSessionFormat(const std::string &format, const std::vector<std::string> &values);

// The value as it goes between single quotes: each single quote written twice.
std::string admSessionEscape(const std::string &value);

// The session number of a listing cell: the text before the first ".".
std::string admSessionNumberText(const std::string &cell);
// A session number the statements accept: one or more digits, nothing else.
bool admSessionNumberValid(const std::string &number);

// Seconds as "h:mm:ss"; empty for a text that is not a number of whole seconds (a fraction of
// zeros is allowed) or is beyond 32 bits.
std::string admSessionDuration(const std::string &seconds);

// The listing's output columns in the grid's order, and which of them are durations.
extern const int kAdmSessionColumns[11];
bool admSessionIsDuration(int outputColumn);

// The rows the dialog lists: every row whose session number is neither empty, "0" nor the
// own session's. With own 0 (unknown), the own session is the first row whose number is not
// among the connections' numbers. rowNumbers are the rows' session number texts.
std::vector<size_t> admSessionRowsShown(const std::vector<std::string> &rowNumbers, uint32_t own,
                                        const std::vector<uint32_t> &connections);

#endif
