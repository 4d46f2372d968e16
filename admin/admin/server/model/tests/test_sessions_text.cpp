// The sessions dialog's actions: for each action, scope and qualifier, the row values they
// need, the question and the exact statement sent; the listing's cells and the rows shown.
#include <gtest/gtest.h>

#include <map>

#include "adm_sessions_ids.h"
#include "adm_sessions_text.h"

namespace {

// The statement formats of the program's string table.
const std::map<unsigned, std::string> kFormats = {
    {IDS_SS_LOGOFF_SESSION, "alter system logout session %s"},
    {IDS_SS_LOGOFF_ALL, "alter system logout session all"},
    {IDS_SS_LOGOFF_APP, "alter system logout session on application '%s'"},
    {IDS_SS_LOGOFF_DB, "alter system logout session on database '%s'.'%s'"},
    {IDS_SS_LOGOFF_USER, "alter system logout session by user '%s'"},
    {IDS_SS_LOGOFF_USER_APP, "alter system logout session by user '%s' on application '%s'"},
    {IDS_SS_LOGOFF_USER_DB, "alter system logout session by user '%s' on database '%s'.'%s'"},
    {IDS_SS_KILL_SESSION, "alter system kill request %s"},
    {IDS_SS_KILL_ALL, "alter system kill request all"},
    {IDS_SS_KILL_APP, "alter system kill request on application '%s'"},
    {IDS_SS_KILL_DB, "alter system kill request on database '%s'.'%s'"},
    {IDS_SS_KILL_USER, "alter system kill request by user '%s'"},
    {IDS_SS_KILL_USER_APP, "alter system kill request by user '%s' on application '%s'"},
    {IDS_SS_KILL_USER_DB, "alter system kill request by user '%s' on database '%s'.'%s'"},
};

// What the dialog sends (the statement with " force" when asked), or "#id" for the message.
std::string outcome(int action, int scope, int qualifier, const AdmSessionRow &row, bool force) {
  AdmSessionPlan plan = admSessionPlan(action, scope, qualifier, row, force);
  if (plan.missingId) return "#" + std::to_string(plan.missingId);
  auto format = kFormats.find(plan.statementId);
  if (format == kFormats.end()) return "?" + std::to_string(plan.statementId);
  return admSessionFormat(format->second, plan.statementValues) + (plan.force ? " force" : "");
}

const AdmSessionRow kFull = {"ann", "17", "Finance", "Plan"};
const AdmSessionRow kNoDatabase = {"ann", "17", "Finance", ""};
const AdmSessionRow kNoPlace = {"ann", "17", "", ""};
const AdmSessionRow kNone = {};
const AdmSessionRow kQuoted = {"o'neil", "4", "A'pp", "D'b"};

TEST(SessionsText, EveryActionGivesItsStatementOrTheMissingValuesMessage) {
  struct Case {
    int action, scope, qualifier;
    const AdmSessionRow &row;
    bool force;
    std::string expected;
  } cases[] = {
      // log off the selected session: needs its number; force offered
      {0, 0, 0, kFull, false, "alter system logout session 17"},
      {0, 0, 0, kFull, true, "alter system logout session 17 force"},
      {0, 0, 0, kNone, false, "#2088"},
      // all users: of the server without any row; application and database need them
      {0, 1, 0, kNone, true, "alter system logout session all force"},
      {0, 1, 1, kFull, false, "alter system logout session on application 'Finance'"},
      {0, 1, 1, kNone, false, "#2070"},
      {0, 1, 2, kFull, true, "alter system logout session on database 'Finance'.'Plan' force"},
      {0, 1, 2, kNoDatabase, false, "#2069"},
      {0, 1, 2, kNoPlace, false, "#2070"},
      // all instances of the user
      {0, 2, 0, kFull, false, "alter system logout session by user 'ann'"},
      {0, 2, 0, kNone, false, "#2087"},
      {0, 2, 1, kFull, true, "alter system logout session by user 'ann' on application 'Finance' force"},
      {0, 2, 1, kNoPlace, false, "#2070"},
      {0, 2, 2, kFull, false, "alter system logout session by user 'ann' on database 'Finance'.'Plan'"},
      {0, 2, 2, kNoDatabase, false, "#2069"},
      {0, 2, 2, kNone, false, "#2087"},
      // kill the selected request: needs the row's number, never forced
      {1, 0, 0, kFull, true, "alter system kill request 17"},
      {1, 0, 0, kNone, false, "#2088"},
      {1, 1, 0, kNone, true, "alter system kill request all"},
      {1, 1, 1, kFull, false, "alter system kill request on application 'Finance'"},
      {1, 1, 1, kNone, false, "#2070"},
      {1, 1, 2, kFull, true, "alter system kill request on database 'Finance'.'Plan'"},
      {1, 1, 2, kNoDatabase, false, "#2069"},
      {1, 2, 0, kFull, false, "alter system kill request by user 'ann'"},
      {1, 2, 0, kNone, false, "#2087"},
      {1, 2, 1, kFull, false, "alter system kill request by user 'ann' on application 'Finance'"},
      {1, 2, 1, kNoPlace, false, "#2070"},
      {1, 2, 2, kFull, false, "alter system kill request by user 'ann' on database 'Finance'.'Plan'"},
      {1, 2, 2, kNoDatabase, false, "#2069"},
      // names with quotes are escaped the admin language's way
      {0, 2, 2, kQuoted, false, "alter system logout session by user 'o''neil' on database 'A''pp'.'D''b'"},
      {1, 1, 1, kQuoted, false, "alter system kill request on application 'A''pp'"},
      // a session number must be all digits
      {0, 0, 0, {"ann", "17 all", "", ""}, false, "#2088"},
      {1, 0, 0, {"ann", "-3", "", ""}, false, "#2088"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.expected, outcome(c.action, c.scope, c.qualifier, c.row, c.force))
        << "action " << c.action << " scope " << c.scope << " qualifier " << c.qualifier << " force " << c.force;
}

TEST(SessionsText, QuestionsTakeTheRowsValuesAsRead) {
  struct Case {
    int action, scope, qualifier;
    unsigned question;
    std::vector<std::string> values;
  } cases[] = {
      {0, 0, 0, IDS_SS_ASK_LOGOFF_SESSION, {"o'neil"}},
      {0, 1, 0, IDS_SS_ASK_LOGOFF_ALL, {}},
      {0, 2, 2, IDS_SS_ASK_LOGOFF_USER_DB, {"o'neil", "A'pp", "D'b"}},
      {1, 0, 0, IDS_SS_ASK_KILL_SESSION, {"4"}},
      {1, 2, 1, IDS_SS_ASK_KILL_USER_APP, {"A'pp", "o'neil"}},
      {1, 2, 2, IDS_SS_ASK_KILL_USER_DB, {"A'pp", "D'b", "o'neil"}},
  };
  for (const Case &c : cases) {
    AdmSessionPlan plan = admSessionPlan(c.action, c.scope, c.qualifier, kQuoted, false);
    EXPECT_EQ(c.question, plan.questionId) << c.action << c.scope << c.qualifier;
    EXPECT_EQ(c.values, plan.questionValues) << c.action << c.scope << c.qualifier;
  }
}

TEST(SessionsText, FormatNeverReadsAValueAsAFormat) {
  EXPECT_EQ("a %s b 100%", admSessionFormat("a %s b 100%%", {"%s"}));
  EXPECT_EQ("x '' y", admSessionFormat("x '%s' y", {}));
}

TEST(SessionsText, DurationsAndSessionNumbers) {
  struct Case {
    const char *cell, *shown;
  } durations[] = {
      {"3725.00", "1:02:05"},       // qoryarl's numbers
      {"3725.000000", "1:02:05"},   // LIBYARL's
      {"0", "0:00:00"},
      {"4294967295", "1193046:28:15"},
      {"4294967296", ""},           // beyond 32 bits
      {"99999999999999999999999", ""},
      {"12.5", ""},
      {"", ""},
      {"-5", ""},
      {"abc", ""},
  };
  for (const Case &c : durations) EXPECT_EQ(c.shown, admSessionDuration(c.cell)) << c.cell;
  EXPECT_EQ("12", admSessionNumberText("12.00"));
  EXPECT_EQ("", admSessionNumberText(".5"));
}

TEST(SessionsText, ShownRowsLeaveOutTheOwnSessionAndNumberZero) {
  const std::vector<std::string> rows = {"3.00", "0.00", "7.00", "", "9.00", "70.00"};
  // The own number known: exactly that row goes, not a row that merely starts like it.
  EXPECT_EQ((std::vector<size_t>{0, 4, 5}), admSessionRowsShown(rows, 7, {3, 9}));
  // Unknown: the first session that is no connection's (3 is another console's).
  EXPECT_EQ((std::vector<size_t>{0, 2, 5}), admSessionRowsShown(rows, 0, {3, 7, 70}));
  EXPECT_EQ((std::vector<size_t>{0, 2, 4, 5}), admSessionRowsShown(rows, 0, {3, 7, 9, 70}));
}

}  // namespace
