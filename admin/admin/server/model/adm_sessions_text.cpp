// The sessions dialog's text work (adm_sessions_text.h).
#include "adm_sessions_text.h"

#include <cstdio>
#include <unordered_set>

#include "adm_sessions_ids.h"

namespace {

// The values are separate bits, so an entry combines them with |: USER | APPLICATION | DATABASE is
// 1 + 4 + 8 = 13, and admSessionPlan tests each bit by itself.
enum Need { USER = 1, SESSION = 2, APPLICATION = 4, DATABASE = 8 };

// One action of the table: the values it needs (checked in the order user, session,
// application, database), its question and statement and what each takes.
struct Entry {
  unsigned need;
  unsigned questionId;
  // The letters stand apart from statementArgs because question and statement may name the same
  // values in a different order: killing a user's sessions on an application asks with "au" and
  // sends with "ua".
  const char *questionArgs;   // letters u, s, a, d in the format's order
  unsigned statementId;
  const char *statementArgs;
};

// [action][scope][qualifier]; scope 0 has one entry.
const Entry kEntries[2][3][3] = {
    {{{SESSION, IDS_SS_ASK_LOGOFF_SESSION, "u", IDS_SS_LOGOFF_SESSION, "s"}},
     {{0, IDS_SS_ASK_LOGOFF_ALL, "", IDS_SS_LOGOFF_ALL, ""},
      {APPLICATION, IDS_SS_ASK_LOGOFF_APP, "a", IDS_SS_LOGOFF_APP, "a"},
      {APPLICATION | DATABASE, IDS_SS_ASK_LOGOFF_DB, "ad", IDS_SS_LOGOFF_DB, "ad"}},
     {{USER, IDS_SS_ASK_LOGOFF_USER, "u", IDS_SS_LOGOFF_USER, "u"},
      {USER | APPLICATION, IDS_SS_ASK_LOGOFF_USER_APP, "ua", IDS_SS_LOGOFF_USER_APP, "ua"},
      {USER | APPLICATION | DATABASE, IDS_SS_ASK_LOGOFF_USER_DB, "uad", IDS_SS_LOGOFF_USER_DB, "uad"}}},
    {{{SESSION, IDS_SS_ASK_KILL_SESSION, "s", IDS_SS_KILL_SESSION, "s"}},
     {{0, IDS_SS_ASK_KILL_ALL, "", IDS_SS_KILL_ALL, ""},
      {APPLICATION, IDS_SS_ASK_KILL_APP, "a", IDS_SS_KILL_APP, "a"},
      {APPLICATION | DATABASE, IDS_SS_ASK_KILL_DB, "ad", IDS_SS_KILL_DB, "ad"}},
     {{USER, IDS_SS_ASK_KILL_USER, "u", IDS_SS_KILL_USER, "u"},
      {USER | APPLICATION, IDS_SS_ASK_KILL_USER_APP, "au", IDS_SS_KILL_USER_APP, "ua"},
      {USER | APPLICATION | DATABASE, IDS_SS_ASK_KILL_USER_DB, "adu", IDS_SS_KILL_USER_DB, "uad"}}}};

// Returns a reference into the row, so the row must outlive its use. Any letter other than u, s
// and a yields the database, which makes d the default case.
const std::string &valueOf(const AdmSessionRow &row, char letter) {
  switch (letter) {
    case 'u': return row.user;
    case 's': return row.session;
    case 'a': return row.application;
    default: return row.database;
  }
}

}  // namespace

// The index is the grid's column and the value is the listing's output column: grid column 1 shows
// output column 9, and grid column 2 shows output column 1. The extern declaration in the header
// is what gives this const array external linkage.
const int kAdmSessionColumns[11] = {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 10};

// Takes the output column, not the grid's: output columns 2, 5 and 7 stand at grid columns 3, 6
// and 8 of kAdmSessionColumns.
bool admSessionIsDuration(int outputColumn) { return outputColumn == 2 || outputColumn == 5 || outputColumn == 7; }

// Doubles single quotes and leaves other characters alone, so O'Neil becomes O''Neil. Escaping
// twice would double the quotes again, so it is done once, where admSessionPlan fills
// statementValues.
std::string admSessionEscape(const std::string &value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

AdmSessionPlan admSessionPlan(int action, int scope, int qualifier, const AdmSessionRow &row, bool force) {
  AdmSessionPlan plan;
  // An unknown action or scope gives a plan whose ids are all zero; a caller therefore has to
  // treat statementId 0 as nothing to send, not just look at missingId.
  if (action < 0 || action > 1 || scope < 0 || scope > 2) return plan;
  // Scope 0 fills just its first entry, and the other two hold null argument strings that the
  // loops below would dereference. An unknown qualifier falls back to 0, the whole server.
  if (scope == 0 || qualifier < 0 || qualifier > 2) qualifier = 0;
  const Entry &e = kEntries[action][scope][qualifier];
  // The first missing value decides the message. The session must consist of digits, while the
  // others need only be non-empty.
  if ((e.need & USER) && row.user.empty()) plan.missingId = IDS_SS_NO_USER;
  else if ((e.need & SESSION) && !admSessionNumberValid(row.session)) plan.missingId = IDS_SS_NO_SESSION;
  else if ((e.need & APPLICATION) && row.application.empty()) plan.missingId = IDS_SS_NO_APPLICATION;
  else if ((e.need & DATABASE) && row.database.empty()) plan.missingId = IDS_SS_NO_DATABASE;
  if (plan.missingId) return plan;
  plan.questionId = e.questionId;
  for (const char *p = e.questionArgs; *p; ++p) plan.questionValues.push_back(valueOf(row, *p));
  plan.statementId = e.statementId;
  // Statement values are escaped because they go between quotes; the question above shows them as
  // they stand in the row.
  for (const char *p = e.statementArgs; *p; ++p) plan.statementValues.push_back(admSessionEscape(valueOf(row, *p)));
  // Force applies to a logoff and is dropped for a kill, whatever the caller passed.
  plan.force = force && action == ADM_SESSION_LOGOFF;
  return plan;
}

// Builds the result in one pass over the format, so a "%s" inside a value is not expanded. With
// the values {"a"}, "%s-%s 5%%" gives "a- 5%". A "%" before any other character, or at the end, is
// copied as it is.
std::string admSessionFormat(const std::string &format, const std::vector<std::string> &values) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next < values.size()) out += values[next];
      ++next;
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::string admSessionNumberText(const std::string &cell) { return cell.substr(0, cell.find('.')); }

// Checks the characters but not the size, so callers that convert the number limit its length
// first.
bool admSessionNumberValid(const std::string &number) {
  if (number.empty()) return false;
  for (char c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

// "3725.00" gives "1:02:05", and "12.5" gives an empty text.
std::string admSessionDuration(const std::string &seconds) {
  size_t point = seconds.find('.');
  std::string whole = seconds.substr(0, point);
  // Ten digits are enough for any 32-bit value, and the limit keeps std::stoull from throwing on
  // an overflow. Ten digits can still exceed 32 bits, hence the later range check.
  if (!admSessionNumberValid(whole) || whole.size() > 10) return "";
  if (point != std::string::npos) {
    for (size_t i = point + 1; i < seconds.size(); ++i)
      if (seconds[i] != '0') return "";
  }
  unsigned long long value = std::stoull(whole);
  if (value > 0xFFFFFFFFull) return "";
  char text[32];
  snprintf(text, sizeof text, "%llu:%02llu:%02llu", value / 3600, value / 60 % 60, value % 60);
  return text;
}

// Returns indexes into rowNumbers in their order. For the cells "0", "5.0" and "8.0" with own 0
// and connections {5}, session 8 is taken as the own one and the result is {1}.
std::vector<size_t> admSessionRowsShown(const std::vector<std::string> &rowNumbers, uint32_t own,
                                        const std::vector<uint32_t> &connections) {
  std::string ownText = own ? std::to_string(own) : std::string();
  if (!own) {
    // Without the own number: the first listed session that is none of the connections'.
    std::unordered_set<uint32_t> known(connections.begin(), connections.end());
    for (const std::string &cell : rowNumbers) {
      std::string number = admSessionNumberText(cell);
      // Cells that are not usable numbers are passed over here, so they cannot be taken for the
      // own session.
      if (!admSessionNumberValid(number) || number.size() > 10) continue;
      unsigned long long n = std::stoull(number);
      if (n != 0 && n <= 0xFFFFFFFFull && !known.count((uint32_t)n)) {
        ownText = number;
        break;
      }
    }
  }
  std::vector<size_t> shown;
  shown.reserve(rowNumbers.size());
  for (size_t i = 0; i < rowNumbers.size(); ++i) {
    std::string number = admSessionNumberText(rowNumbers[i]);
    // The comparison is on text. If no own session was found, ownText is empty and hides nothing
    // more, as empty numbers are skipped already.
    if (number.empty() || number == "0" || number == ownText) continue;
    shown.push_back(i);
  }
  return shown;
}
