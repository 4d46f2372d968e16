// The embedded server's admin-language interpreter: one statement per call against a store of
// custom definitions and a session list, with the output as a table of typed columns.
// Portable: no platform header; the server gives it its data through YarlStore.
//
// Grammar (keywords in any letter case; white space is blanks, tabs, carriage returns and
// line feeds; a value is in single quotes, with a quote inside written twice; nothing may
// follow the statement, not even a semicolon):
//
//   statement   := display | create | drop | refresh | logout | kill
//   display     := "display" ("function" | "macro") [ "on" "application" value ]
//                | "display" "session" "all"
//   create      := "create" "or" "replace" "function" target "as" value
//                      [ "spec" value ] [ "comment" value ] [ "with" "property" "runtime" ]
//                | "create" "or" "replace" "macro" target [ "(" signature ")" ] "as" value
//                      [ "spec" value ] [ "comment" value ]
//   drop        := "drop" ("function" | "macro") target
//   refresh     := "refresh" "custom" "definitions" "on" "application" value
//   logout      := "alter" "system" "logout" "session" scope [ "force" ]
//   kill        := "alter" "system" "kill" "request" scope
//   scope       := number | "all" | "on" "application" value | "on" "database" value "." value
//                | "by" "user" value [ "on" "application" value | "on" "database" value "." value ]
//   target      := [ value "." ] value          (application and name; no application: global)
//   signature   := any text with balanced parentheses, quoted values taken whole
//
// A function's value after "as" is "class.method", split at its last point.
//
// Logging off ends the sessions the scope names (never the caller's own): a session running
// a request stays, and a message names it, unless "force" kills its request first. Killing
// marks the running requests of the sessions named; a restore cannot be killed. A session
// named by its number must exist.
//
// Rights: listings are open to every logged-in user (sessions are filtered, see below);
// changing global definitions needs a supervisor, and an application's needs the application
// administration right (0x0200) on it, as does its refresh. A supervisor may log off or kill
// any session; others only their own sessions and sessions on applications they administer:
// a statement naming any other session is refused whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qor {

// One custom-defined function or macro. An empty application makes it global.
struct YarlDefinition {
  bool macro = false;
  std::string application, name;
  std::string className, method;       // functions
  std::string signature, expansion;    // macros (signature without its parentheses)
  std::string spec, comment;
  bool runtime = false;                // functions
  uint32_t status = 1;                 // 1 created, 2 loaded (refreshed), 3 a loaded one replaced
};

// One entry of the server's session list.
struct YarlSession {
  uint32_t number = 0;
  std::string user;
  uint32_t process = 0;
  int64_t loginTime = 0;               // seconds, on the clock of YarlStore::now
  std::string application, database;
  int64_t applicationTime = 0;         // when the application was made active
  std::string source;                  // the machine the session comes from
  std::string kind;                    // a log-in or an admin-language session
  std::string request;                 // the running request ("" none): calculation, restore, ...
  int64_t requestStart = 0;
  std::string killedBy;                // who killed the request, until its owner notices
};

// What the interpreter reads and changes. Every call may fail (a store it cannot read or
// write); the interpreter then fails the statement with the text of storeError().
class YarlStore {
 public:
  virtual ~YarlStore() = default;
  virtual bool loadDefinitions(std::vector<YarlDefinition> &out) = 0;
  virtual bool saveDefinitions(const std::vector<YarlDefinition> &all) = 0;
  virtual bool applicationExists(const std::string &application) = 0;
  virtual bool listSessions(std::vector<YarlSession> &out) = 0;
  virtual int64_t now() = 0;
  // Ends the sessions (their owners' next calls fail naming by), or marks their requests
  // killed. Stores without sessions of their own refuse.
  virtual bool logoutSessions(const std::vector<uint32_t> &numbers, const std::string &by) {
    (void)numbers, (void)by;
    return false;
  }
  virtual bool killRequests(const std::vector<uint32_t> &numbers, const std::string &by) {
    (void)numbers, (void)by;
    return false;
  }
  // Why the last call failed, in the console's language.
  virtual std::string storeError();
};

// Who runs the statement.
struct YarlCaller {
  std::string user;
  bool supervisor = false;
  uint32_t session = 0;                // the caller's own session (0 none)
  // Holds the application administration right (0x0200) on the application.
  std::function<bool(const std::string &application)> administers;
  // The user is a supervisor: an application's administrator leaves his sessions alone.
  std::function<bool(const std::string &user)> supervises;
};

enum YarlType : uint32_t { YARL_BOOLEAN = 1, YARL_NUMBER = 2, YARL_TEXT = 3 };

struct YarlColumn {
  std::string name;
  uint32_t type = YARL_TEXT;
};
struct YarlValue {
  double number = 0;
  std::string text;
  bool flag = false;
};
struct YarlResult {
  bool ok = false;
  std::vector<std::string> messages;   // in the order the server reports them
  std::vector<YarlColumn> columns;
  std::vector<std::vector<YarlValue>> rows;
};

// Longest name and spec: what the client library's function entry holds with its terminator.
const size_t kYarlNameLimit = 127;
// Names of a logout's or kill's scope, as the server's sessions carry them.
const size_t kYarlUserLimit = 30, kYarlPlaceLimit = 8;
const size_t kYarlSpecLimit = 385;

YarlResult yarlExecute(const std::string &statement, const YarlCaller &caller, YarlStore &store);

// The definitions file of a server folder: one definition a line, application ("-" for a
// global one), name and text separated by tabs, then, for definitions made by statements,
// the remaining fields. Fields of such lines are written with %XX for "%", tabs and line ends.
// Lines of the short form (seeded) are functions that are loaded, their text taken as spec.
std::vector<YarlDefinition> yarlParseDefinitions(const std::string &data);
std::string yarlDefinitionsText(const std::vector<YarlDefinition> &all);
// What the client library's function list shows as a function's text: its spec, else its name.
std::string yarlFunctionText(const YarlDefinition &d);

}  // namespace qor
