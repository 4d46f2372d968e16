// The admin-language interpreter (grammar in qor_yarl.h) and the definitions file's lines.
#include "qor_yarl.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qor_messages.h"
#include "qor_name_rule.h"

namespace qor {

namespace {

// "はい" and "いいえ" in code page 932: the runtime column's texts.
const char kYes[] = "\x82\xcd\x82\xa2";
const char kNo[] = "\x82\xa2\x82\xa2\x82\xa6";

struct SyntaxError {
  size_t position;  // offset of the offending byte
  std::string what;
};

struct Refusal {
  std::string text;
};

bool sameText(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
  return true;
}

bool isWordChar(char c) { return isalnum((unsigned char)c) || c == '_'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && isSpace(s[a])) ++a;
  while (b > a && isSpace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

class Parser {
 public:
  explicit Parser(const std::string &text) : s_(text) {}

  size_t position() {
    skipSpace();
    return pos_;
  }
  bool atEnd() { return position() >= s_.size(); }

  bool keyword(const char *word) {
    skipSpace();
    size_t n = strlen(word);
    if (s_.size() - pos_ < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (tolower((unsigned char)s_[pos_ + i]) != word[i]) return false;
    if (pos_ + n < s_.size() && isWordChar(s_[pos_ + n])) return false;
    pos_ += n;
    return true;
  }
  void expect(const char *word) {
    if (!keyword(word)) fail(messageFor(Msg::YarlKeywordExpected, {word}));
  }

  bool peekValue() { return position() < s_.size() && s_[pos_] == '\''; }
  std::string value() {
    if (!peekValue()) fail(messageFor(Msg::YarlValueExpected, {}));
    size_t start = pos_++;
    std::string out;
    for (;;) {
      if (pos_ >= s_.size()) throw SyntaxError{start, messageFor(Msg::YarlValueNotClosed, {})};
      char c = s_[pos_++];
      if (c != '\'') {
        out += c;
      } else if (pos_ < s_.size() && s_[pos_] == '\'') {
        out += '\'';
        ++pos_;
      } else {
        return out;
      }
    }
  }

  bool peek(char c) { return position() < s_.size() && s_[pos_] == c; }
  bool punct(char c) {
    if (position() < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool peekNumber() { return position() < s_.size() && isdigit((unsigned char)s_[pos_]); }
  uint32_t number() {
    if (!peekNumber()) fail(messageFor(Msg::YarlSessionNumberExpected, {}));
    size_t start = pos_;
    uint64_t v = 0;
    while (pos_ < s_.size() && isdigit((unsigned char)s_[pos_])) {
      v = v * 10 + (uint64_t)(s_[pos_++] - '0');
      if (v > 0xFFFFFFFFu) throw SyntaxError{start, messageFor(Msg::YarlSessionNumberTooLarge, {})};
    }
    if (pos_ < s_.size() && isWordChar(s_[pos_])) throw SyntaxError{start, messageFor(Msg::YarlSessionNumberExpected, {})};
    return (uint32_t)v;
  }

  // The text between balanced parentheses, the opening one being next; quoted values are
  // taken whole, so a parenthesis inside quotes does not count.
  std::string parenthesised() {
    size_t start = position();
    ++pos_;
    int depth = 1;
    bool quoted = false;
    for (size_t i = pos_; i < s_.size(); ++i) {
      char c = s_[i];
      if (quoted) {
        if (c == '\'') quoted = false;
      } else if (c == '\'') {
        quoted = true;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        std::string inner = s_.substr(pos_, i - pos_);
        pos_ = i + 1;
        return inner;
      }
    }
    throw SyntaxError{start, messageFor(Msg::YarlParenthesisNotClosed, {})};
  }

  [[noreturn]] void fail(const std::string &what) { throw SyntaxError{position(), what}; }
  void end() {
    if (!atEnd()) fail(messageFor(Msg::YarlStatementEndsHere, {}));
  }

 private:
  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }
  const std::string &s_;
  size_t pos_ = 0;
};

// ----- Checks shared by the statements -----

// A definition as a statement names it: 'application'.'name', or 'name' for a global one.
std::string quotedTarget(const YarlDefinition &d) {
  return (d.application.empty() ? std::string() : "'" + d.application + "'.") + "'" + d.name + "'";
}

// The store's rule of a name's bytes (qor_name_rule.h), worded for the statement; kind: the
// word for the kind of name ("application", "function", "macro").
void checkName(const std::string &text, size_t limit, const char *kind) {
  switch (nameFault(text, limit)) {
    case NameFault::Empty: throw Refusal{messageFor(Msg::NameEmpty, {wordFor(kind)})};
    case NameFault::TooLong: throw Refusal{messageFor(Msg::YarlNameTooLong, {wordFor(kind), std::to_string(limit)})};
    case NameFault::BadCharacter: throw Refusal{messageFor(Msg::NameBadCharacter, {wordFor(kind)})};
    case NameFault::None: break;
  }
}

void checkApplication(YarlStore &store, const std::string &application) {
  checkName(application, kYarlNameLimit, "application");
  if (!store.applicationExists(application)) throw Refusal{messageFor(Msg::YarlNoApplication, {application})};
}

void checkMayChange(const YarlCaller &caller, const std::string &application) {
  if (caller.supervisor) return;
  if (application.empty()) throw Refusal{messageFor(Msg::YarlMayNotChangeGlobal, {caller.user})};
  if (!caller.administers || !caller.administers(application))
    throw Refusal{messageFor(Msg::YarlMayNotChangeApplication, {caller.user, application})};
}

std::vector<YarlDefinition> load(YarlStore &store) {
  std::vector<YarlDefinition> all;
  if (!store.loadDefinitions(all)) throw Refusal{store.storeError()};
  return all;
}

void save(YarlStore &store, const std::vector<YarlDefinition> &all) {
  if (!store.saveDefinitions(all)) throw Refusal{store.storeError()};
}

YarlValue text(const std::string &t) {
  YarlValue v;
  v.text = t;
  return v;
}
YarlValue number(double n) {
  YarlValue v;
  v.number = n;
  return v;
}

// ----- Statements -----

void target(Parser &p, std::string &application, std::string &name) {
  name = p.value();
  if (p.punct('.')) {
    application = name;
    name = p.value();
  }
}

void displayDefinitions(Parser &p, bool macro, YarlStore &store, YarlResult &r) {
  std::string application;
  bool onApplication = false;
  if (p.keyword("on")) {
    p.expect("application");
    application = p.value();
    onApplication = true;
  }
  p.end();
  if (onApplication) checkApplication(store, application);
  std::vector<YarlDefinition> all = load(store);
  const char *fn[] = {"application", "name", "class", "method", "spec", "comment", "runtime", "status"};
  const char *mc[] = {"application", "name", "signature", "expansion", "spec", "comment", "status"};
  size_t count = macro ? 7 : 8;
  for (size_t i = 0; i < count; ++i)
    r.columns.push_back({macro ? mc[i] : fn[i], (i == count - 1) ? (uint32_t)YARL_NUMBER : (uint32_t)YARL_TEXT});
  // An application's listing: its own definitions first, then the global ones.
  for (int pass = 0; pass < 2; ++pass) {
    for (const YarlDefinition &d : all) {
      if (d.macro != macro) continue;
      if (onApplication) {
        bool wanted = pass == 0 ? sameText(d.application, application) : d.application.empty();
        if (!wanted) continue;
      } else if (pass == 1) {
        continue;
      }
      std::vector<YarlValue> row;
      row.push_back(text(d.application));
      row.push_back(text(d.name));
      if (macro) {
        row.push_back(text(d.signature.empty() ? "" : "(" + d.signature + ")"));
        row.push_back(text(d.expansion));
      } else {
        row.push_back(text(d.className));
        row.push_back(text(d.method));
      }
      row.push_back(text(d.spec));
      row.push_back(text(d.comment));
      if (!macro) row.push_back(text(d.runtime ? kYes : kNo));
      row.push_back(number(d.status));
      r.rows.push_back(std::move(row));
    }
  }
}

void displaySessions(Parser &p, const YarlCaller &caller, YarlStore &store, YarlResult &r) {
  p.expect("all");
  p.end();
  std::vector<YarlSession> sessions;
  if (!store.listSessions(sessions)) throw Refusal{store.storeError()};
  const char *names[] = {"user", "session", "login_seconds", "application", "database", "db_seconds",
                         "request", "request_seconds", "request_state", "connection_source",
                         "connection_kind"};
  const uint32_t types[] = {YARL_TEXT, YARL_NUMBER, YARL_NUMBER, YARL_TEXT, YARL_TEXT, YARL_NUMBER,
                            YARL_TEXT, YARL_NUMBER, YARL_TEXT, YARL_TEXT, YARL_TEXT};
  for (size_t i = 0; i < 11; ++i) r.columns.push_back({names[i], types[i]});
  int64_t now = store.now();
  r.rows.reserve(sessions.size());
  for (const YarlSession &s : sessions) {
    bool visible = caller.supervisor || sameText(s.user, caller.user) ||
                   (!s.application.empty() && caller.administers && caller.administers(s.application));
    if (!visible) continue;
    int64_t logged = now > s.loginTime ? now - s.loginTime : 0;
    int64_t onApp = s.application.empty() || now <= s.applicationTime ? 0 : now - s.applicationTime;
    std::vector<YarlValue> row;
    row.reserve(11);
    row.push_back(text(s.user));
    row.push_back(number(s.number));
    row.push_back(number((double)logged));
    row.push_back(text(s.application));
    row.push_back(text(s.application.empty() ? "" : s.database));
    row.push_back(number((double)onApp));
    int64_t onRequest = s.request.empty() || now <= s.requestStart ? 0 : now - s.requestStart;
    // The request and the session's kind are kept as words of the list; shown in the
    // console's language.
    row.push_back(text(s.request.empty() ? "" : wordFor(s.request)));
    row.push_back(number((double)onRequest));
    row.push_back(text(s.request.empty() ? "" : wordFor(s.killedBy.empty() ? "in progress" : "terminating")));
    row.push_back(text(s.source));
    row.push_back(text(wordFor(s.kind)));
    r.rows.push_back(std::move(row));
  }
}

void createDefinition(Parser &p, const YarlCaller &caller, YarlStore &store) {
  p.expect("or");
  p.expect("replace");
  YarlDefinition d;
  if (p.keyword("macro")) {
    d.macro = true;
  } else {
    p.expect("function");
  }
  target(p, d.application, d.name);
  if (d.macro && p.peek('(')) d.signature = trim(p.parenthesised());
  p.expect("as");
  size_t bodyAt = p.position();
  std::string body = p.value();
  if (p.keyword("spec")) d.spec = p.value();
  if (p.keyword("comment")) d.comment = p.value();
  if (!d.macro && p.keyword("with")) {
    p.expect("property");
    p.expect("runtime");
    d.runtime = true;
  }
  p.end();
  if (d.macro) {
    d.expansion = body;
  } else {
    size_t point = body.rfind('.');
    if (point == std::string::npos || point == 0 || point + 1 == body.size())
      throw SyntaxError{bodyAt, messageFor(Msg::YarlFunctionAsClassMethod, {})};
    d.className = body.substr(0, point);
    d.method = body.substr(point + 1);
  }
  checkName(d.name, kYarlNameLimit, d.macro ? "macro" : "function");
  if (d.spec.size() > kYarlSpecLimit)
    throw Refusal{messageFor(Msg::YarlSpecTooLong, {std::to_string(kYarlSpecLimit)})};
  if (!d.application.empty()) checkApplication(store, d.application);
  checkMayChange(caller, d.application);
  std::vector<YarlDefinition> all = load(store);
  for (YarlDefinition &old : all) {
    if (old.macro != d.macro || !sameText(old.application, d.application) || !sameText(old.name, d.name))
      continue;
    d.status = old.status == 1 ? 1 : 3;  // replacing a loaded definition marks it replaced
    d.application = old.application;
    old = d;
    save(store, all);
    return;
  }
  all.push_back(d);
  save(store, all);
}

void dropDefinition(Parser &p, bool macro, const YarlCaller &caller, YarlStore &store) {
  YarlDefinition d;
  d.macro = macro;
  target(p, d.application, d.name);
  p.end();
  if (!d.application.empty()) checkApplication(store, d.application);
  checkMayChange(caller, d.application);
  std::vector<YarlDefinition> all = load(store);
  for (size_t i = 0; i < all.size(); ++i) {
    const YarlDefinition &old = all[i];
    if (old.macro == macro && sameText(old.application, d.application) && sameText(old.name, d.name)) {
      all.erase(all.begin() + (std::ptrdiff_t)i);
      save(store, all);
      return;
    }
  }
  throw Refusal{messageFor(macro ? Msg::YarlNoMacro : Msg::YarlNoFunction, {quotedTarget(d)})};
}

void refreshDefinitions(Parser &p, const YarlCaller &caller, YarlStore &store) {
  p.expect("custom");
  p.expect("definitions");
  p.expect("on");
  p.expect("application");
  std::string application = p.value();
  p.end();
  checkApplication(store, application);
  checkMayChange(caller, application);
  std::vector<YarlDefinition> all = load(store);
  for (YarlDefinition &d : all)
    if (sameText(d.application, application)) d.status = 2;
  save(store, all);
}

// The scope of a logout or kill: a session number, all, or by place and user.
struct SessionScope {
  bool byNumber = false;
  uint32_t number = 0;
  bool byUser = false, onApplication = false, onDatabase = false;  // which names the statement gave
  std::string user, application, database;  // empty: any
};

SessionScope sessionScope(Parser &p) {
  SessionScope s;
  if (p.peekNumber()) {
    s.byNumber = true;
    s.number = p.number();
    return s;
  }
  if (p.keyword("all")) return s;
  s.byUser = p.keyword("by");
  if (s.byUser) {
    p.expect("user");
    s.user = p.value();
  }
  if (p.keyword("on")) {
    s.onApplication = true;
    if (!p.keyword("application")) {
      p.expect("database");
      s.onDatabase = true;
    }
    s.application = p.value();
    if (s.onDatabase) {
      if (!p.punct('.')) p.fail("\".\" expected");
      s.database = p.value();
    }
  } else if (!s.byUser) {
    p.fail(messageFor(Msg::YarlScopeExpected, {}));
  }
  return s;
}

// A name no session can carry is refused rather than matching none.
void checkScopeNames(const SessionScope &s) {
  if (s.byUser) checkName(s.user, kYarlUserLimit, "user");
  if (s.onApplication) checkName(s.application, kYarlPlaceLimit, "application");
  if (s.onDatabase) checkName(s.database, kYarlPlaceLimit, "database");
}

bool inScope(const SessionScope &scope, const YarlSession &s) {
  if (scope.byNumber) return s.number == scope.number;
  if (!scope.user.empty() && !sameText(scope.user, s.user)) return false;
  if (!scope.application.empty() && !sameText(scope.application, s.application)) return false;
  if (!scope.database.empty() && !sameText(scope.database, s.database)) return false;
  return true;
}

// A supervisor acts on every session; others on their own and on their applications'
// sessions, a supervisor's excepted.
bool mayActOn(const YarlCaller &caller, const YarlSession &s) {
  return caller.supervisor || sameText(s.user, caller.user) ||
         (!s.application.empty() && caller.administers && caller.administers(s.application) &&
          !(caller.supervises && caller.supervises(s.user)));
}

void alterSystem(Parser &p, const YarlCaller &caller, YarlStore &store, YarlResult &r) {
  p.expect("system");
  bool logout = p.keyword("logout");
  if (logout) {
    p.expect("session");
  } else {
    p.expect("kill");
    p.expect("request");
  }
  SessionScope scope = sessionScope(p);
  bool force = logout && p.keyword("force");
  p.end();
  checkScopeNames(scope);
  std::vector<YarlSession> sessions;
  if (!store.listSessions(sessions)) throw Refusal{store.storeError()};
  std::vector<const YarlSession *> named;
  for (const YarlSession &s : sessions)
    if (inScope(scope, s) && !(logout && s.number == caller.session)) named.push_back(&s);
  if (scope.byNumber && named.empty())
    throw Refusal{scope.number == caller.session ? messageFor(Msg::YarlSelfLogoff, {})
                                                 : messageFor(Msg::YarlNoSession, {std::to_string(scope.number)})};
  for (const YarlSession *s : named)
    if (!mayActOn(caller, *s))
      throw Refusal{messageFor(logout ? Msg::YarlMayNotLogOff : Msg::YarlMayNotKill,
                               {caller.user, std::to_string(s->number), s->user})};
  std::vector<uint32_t> kill, end;
  std::vector<std::string> kept;
  for (const YarlSession *s : named) {
    bool requestRuns = !s->request.empty() && s->killedBy.empty();
    if (requestRuns && s->request == "restore" && (force || !logout)) {
      kept.push_back(messageFor(Msg::YarlRestoreNotKilled, {std::to_string(s->number), s->user}));
    } else if (logout) {
      if (requestRuns && !force) {
        kept.push_back(messageFor(Msg::YarlRunsRequest, {std::to_string(s->number), s->user, wordFor(s->request)}));
        continue;
      }
      if (requestRuns) kill.push_back(s->number);
      end.push_back(s->number);
    } else if (requestRuns) {
      kill.push_back(s->number);
    } else if (scope.byNumber) {
      kept.push_back(messageFor(Msg::YarlRunsNoRequest, {std::to_string(s->number), s->user}));
    }
  }
  if (!kill.empty() && !store.killRequests(kill, caller.user)) throw Refusal{store.storeError()};
  if (!end.empty() && !store.logoutSessions(end, caller.user)) throw Refusal{store.storeError()};
  if (kept.empty()) return;
  r.messages.insert(r.messages.end(), kept.begin(), kept.end());
  throw Refusal{logout ? messageFor(Msg::YarlLogoffNeedsForce, {}) : messageFor(Msg::YarlNotAllKilled, {})};
}

void run(Parser &p, const YarlCaller &caller, YarlStore &store, YarlResult &r) {
  if (p.keyword("display")) {
    if (p.keyword("function")) return displayDefinitions(p, false, store, r);
    if (p.keyword("macro")) return displayDefinitions(p, true, store, r);
    p.expect("session");
    return displaySessions(p, caller, store, r);
  }
  if (p.keyword("create")) return createDefinition(p, caller, store);
  if (p.keyword("drop")) {
    if (p.keyword("macro")) return dropDefinition(p, true, caller, store);
    p.expect("function");
    return dropDefinition(p, false, caller, store);
  }
  if (p.keyword("refresh")) return refreshDefinitions(p, caller, store);
  if (p.keyword("alter")) return alterSystem(p, caller, store, r);
  p.fail(messageFor(Msg::YarlStatementExpected, {}));
}

// ----- The definitions file -----

std::string encode(const std::string &s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : s) {
    if (c == '%' || c == '\t' || c == '\r' || c == '\n') {
      out += '%';
      out += hex[(unsigned char)c >> 4];
      out += hex[(unsigned char)c & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string decode(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int hi = s[i] == '%' && i + 2 < s.size() ? hexDigit(s[i + 1]) : -1;
    int lo = hi >= 0 ? hexDigit(s[i + 2]) : -1;
    if (lo >= 0) {
      out += (char)(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> split(const std::string &line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

}  // namespace

YarlResult yarlExecute(const std::string &statement, const YarlCaller &caller, YarlStore &store) {
  YarlResult r;
  Parser p(statement);
  try {
    run(p, caller, store, r);
    r.ok = true;
    return r;
  } catch (const SyntaxError &e) {
    r.messages.push_back(messageFor(Msg::YarlSyntaxError, {std::to_string(e.position + 1), e.what}));
  } catch (const Refusal &e) {
    r.messages.push_back(e.text);
  }
  r.columns.clear();
  r.rows.clear();
  return r;
}

std::string YarlStore::storeError() { return messageFor(Msg::StoreUnusable, {}); }

std::vector<YarlDefinition> yarlParseDefinitions(const std::string &data) {
  std::vector<YarlDefinition> out;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    std::string line = data.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? data.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f = split(line);
    if (f.size() < 3) continue;
    YarlDefinition d;
    if (f.size() == 3) {
      // A seeded function: plain fields, loaded.
      d.application = f[0] == "-" ? "" : f[0];
      d.name = f[1];
      d.spec = f[2];
      d.status = 2;
    } else {
      if (f.size() < 12) continue;
      d.application = f[0] == "-" ? "" : decode(f[0]);
      d.name = decode(f[1]);
      d.macro = f[3] == "M";
      d.className = decode(f[4]);
      d.method = decode(f[5]);
      d.signature = decode(f[6]);
      d.expansion = decode(f[7]);
      d.spec = decode(f[8]);
      d.comment = decode(f[9]);
      d.runtime = f[10] == "1";
      d.status = (uint32_t)strtoul(f[11].c_str(), nullptr, 10);
    }
    out.push_back(std::move(d));
  }
  return out;
}

std::string yarlFunctionText(const YarlDefinition &d) { return d.spec.empty() ? d.name : d.spec; }

std::string yarlDefinitionsText(const std::vector<YarlDefinition> &all) {
  std::string out;
  for (const YarlDefinition &d : all) {
    out += d.application.empty() ? std::string("-") : encode(d.application);
    out += '\t' + encode(d.name) + '\t' + encode(d.macro ? d.expansion : yarlFunctionText(d));
    out += std::string("\t") + (d.macro ? "M" : "F");
    out += '\t' + encode(d.className) + '\t' + encode(d.method) + '\t' + encode(d.signature);
    out += '\t' + encode(d.expansion) + '\t' + encode(d.spec) + '\t' + encode(d.comment);
    out += std::string("\t") + (d.runtime ? "1" : "0") + '\t' + std::to_string(d.status) + "\r\n";
  }
  return out;
}

}  // namespace qor
