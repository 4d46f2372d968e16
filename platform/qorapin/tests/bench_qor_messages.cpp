// Times the server's messages: a refusal of an over-long name through the library (the log-in's
// 20,000-byte server and user names, a 10,000-byte name given to a table of the other entry
// points: objects, applications, databases, users, filters, locks, archives), and a refusal's
// and a Japanese message's text made from its id and arguments, against the reverse
// translation the library used before (an English text matched against every form of the
// table by a regular expression), kept here as the baseline. Prints the time per message; a call that does not
// refuse as expected, or a text that does not come out as the baseline's, fails the run.
// --quick: fewer rounds.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "qor_messages.h"
#include "qorapin.h"
#include "qorapin_dbinfo.h"
#include "qorapin_dbops.h"

namespace {

double now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)f.QuadPart;
}

// ----- the baseline: the reverse translation as the library had it -----
namespace baseline {

std::string fill(const char *form, const std::vector<std::string> &args) {
  std::string out;
  for (const char *p = form; *p; ++p) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
      size_t n = static_cast<size_t>(p[1] - '1');
      if (n < args.size()) out += args[n];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The English form as a pattern: its literal parts escaped, each %N a group of its own.
struct Pattern {
  std::regex re;
  std::vector<int> slots;  // the argument number of each group
  size_t literal = 0;      // bytes of the form outside the placeholders
};

Pattern patternOf(const char *form) {
  Pattern p;
  std::string re = "^";
  for (const char *c = form; *c; ++c) {
    if (c[0] == '%' && c[1] >= '1' && c[1] <= '9') {
      re += "(.*?)";
      p.slots.push_back(c[1] - '1');
      ++c;
    } else {
      if (strchr("\\^$.|?*+()[]{}", *c)) re += '\\';  // name-split-ok: the table's English forms are plain ASCII
      re += *c;
      ++p.literal;
    }
  }
  p.re = std::regex(re + "$");
  return p;
}

const std::vector<Pattern> &patterns() {
  static const std::vector<Pattern> all = [] {
    size_t count = 0;
    const qor::MessageEntry *entries = qor::messageEntries(&count);
    std::vector<Pattern> v;
    for (size_t i = 0; i < count; ++i) v.push_back(patternOf(entries[i].english));
    return v;
  }();
  return all;
}

std::string japaneseWord(const std::string &word) {
  size_t count = 0;
  const qor::MessageWord *words = qor::messageWords(&count);
  for (size_t i = 0; i < count; ++i)
    if (word == words[i].english) return words[i].japanese;
  return word;
}

std::string localizeMessage(const std::string &english, bool japanese) {
  if (!japanese) return english;
  const std::vector<Pattern> &all = patterns();
  size_t count = 0;
  const qor::MessageEntry *entries = qor::messageEntries(&count);
  // A text may match a general form too ("User %1 may not change %2"); the form that
  // leaves the least to its placeholders is the one the text was made from.
  std::smatch m, best;
  size_t found = all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    if (found < all.size() && all[i].literal <= all[found].literal) continue;
    if (!std::regex_match(english, m, all[i].re)) continue;
    found = i;
    best = m;
  }
  if (found == all.size()) return english;
  std::vector<std::string> args(9);
  for (size_t g = 0; g < all[found].slots.size(); ++g) args[all[found].slots[g]] = japaneseWord(best[g + 1].str());
  return fill(entries[found].japanese, args);
}

}  // namespace baseline

// Microseconds per run of fn over rounds runs.
template <typename Fn>
double perRun(int rounds, Fn fn) {
  double t = now();
  for (int i = 0; i < rounds; ++i) fn();
  return (now() - t) * 1e6 / rounds;
}

std::string lastMessage;
QORSTS QORAPI keep(void *, int32_t, int32_t, const char *, const char *text) {
  lastMessage = text ? text : "";
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  int failures = 0;
  auto check = [&](bool ok, const char *what) {
    if (!ok) {
      fprintf(stderr, "cannot measure: %s (message of %u bytes)\n", what, (unsigned)lastMessage.size());
      ++failures;
    }
  };

  // ----- text from id and arguments, against the baseline -----
  struct Case {
    const char *what;
    qor::Msg id;
    std::vector<std::string> english, japanese;  // the arguments in each language
  } cases[] = {
      // The refusal of a name over its field, with the shown start of a 30-byte field.
      {"refusal of an over-long name", qor::Msg::NameTooLong,
       {"server", std::string(30, 'A') + "...", "30"},
       {"\xbb\xb0\xca\xde", std::string(30, 'A') + "...", "30"}},  // ｻｰﾊﾞ
      // A message of a particular form that a general one matches too.
      {"Japanese message (authentication refused)", qor::Msg::OnlySupervisorChangesAuthentication,
       {"kim", "admin"}, {"kim", "admin"}},
  };
  const int rounds = quick ? 20 : 2000;
  const int baselineRounds = quick ? 2 : 50;
  for (const Case &c : cases) {
    const std::string english = qor::messageText(c.id, c.english, false);
    const std::string made = qor::messageText(c.id, c.japanese, true);
    check(baseline::localizeMessage(english, true) == made, c.what);
    std::string sink;
    double fresh = perRun(rounds, [&] { sink = qor::messageText(c.id, c.japanese, true); });
    double old = perRun(baselineRounds, [&] { sink = baseline::localizeMessage(english, true); });
    check(fresh > 0 && old > 0, "a time of zero");
    printf("%-45s %10.2f us per message from its id (reverse translation: %10.2f us, %.0fx)\n", c.what, fresh, old,
           fresh > 0 ? old / fresh : 0.0);
  }

  // ----- refusals through the library -----
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string root = std::string(cwd) + "\\qorbench\\";
  CreateDirectoryA(root.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", (root + "server\\").c_str());
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");  // the log-in is not measured
  if (QorTestSeedStore(nullptr, "server BENCH\nuser admin 0xFFFF bench-pw\napp App\ndb App Db\n") != 0) return 1;
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  init.messageFn = keep;
  QORHINST inst = 0;
  QORHCTX ctx = 0;
  if (QorInit(&init, &inst) || QorLogin(inst, "BENCH", "admin", "bench-pw", nullptr, &ctx)) return 1;
  const std::string file = root + "fetched.txt";
  // Each entry point with the name under attack; the other arguments name what the store holds.
  struct Entry {
    const char *what;
    size_t length;  // of the name given
    std::function<QORSTS(const char *)> run;
  };
  const std::vector<Entry> entries = {
      {"QorLogin, server name", 20000,
       [&](const char *n) {
         QORHCTX none = 0;
         return QorLogin(inst, n, "admin", "bench-pw", nullptr, &none);
       }},
      {"QorLogin, user name", 20000,
       [&](const char *n) {
         QORHCTX none = 0;
         return QorLogin(inst, "BENCH", n, "bench-pw", nullptr, &none);
       }},
      {"QorGetObject, object name", 10000,
       [&](const char *n) { return QorGetObject(ctx, QOR_OBJ_TXT, "App", "Db", n, file.c_str(), 0); }},
      {"QorCreateApplication", 10000, [&](const char *n) { return QorCreateApplication(ctx, n); }},
      {"QorCreateDatabase", 10000, [&](const char *n) { return QorCreateDatabase(ctx, "App", n, 0); }},
      {"QorCopyApplication, new name", 10000, [&](const char *n) { return QorCopyApplication(ctx, ctx, "App", n); }},
      {"QorRenameDatabase, new name", 10000, [&](const char *n) { return QorRenameDatabase(ctx, "App", "Db", n); }},
      {"QorDeleteApplication", 10000, [&](const char *n) { return QorDeleteApplication(ctx, n); }},
      {"QorSetActive, database name", 10000,
       [&](const char *n) {
         uint16_t access = 0;
         return QorSetActive(ctx, "App", n, &access);
       }},
      {"QorCreateUser", 10000, [&](const char *n) { return QorCreateUser(ctx, n, "new-pw-1"); }},
      {"QorSetPassword, user name", 10000, [&](const char *n) { return QorSetPassword(ctx, n, "new-pw-1"); }},
      {"QorRenameUser, new name", 10000, [&](const char *n) { return QorRenameUser(ctx, "admin", n); }},
      {"QorCreateFilter", 10000, [&](const char *n) { return QorCreateFilter(ctx, "App", "Db", n, 1, 0); }},
      {"QorGetDatabaseAccess, user name", 10000,
       [&](const char *n) {
         uint16_t count = 0;
         QORDBACCESS *list = nullptr;
         return QorGetDatabaseAccess(ctx, n, "App", "Db", &count, &list);
       }},
      {"QorListLocks, database name", 10000,
       [&](const char *n) {
         uint16_t count = 0;
         QORLOCKINFO *list = nullptr;
         return QorListLocks(ctx, "App", n, &count, &list);
       }},
      {"QorExport, file name", 10000, [&](const char *n) { return QorExport(ctx, "App", "Db", n, 1, 0); }},
      {"QorCreateLocationAlias, alias", 10000,
       [&](const char *n) { return QorCreateLocationAlias(ctx, n, "host", "App", "Db", "admin", "pw"); }},
      {"QorImport, data file name", 10000,
       [&](const char *n) {
         QOROBJDEF data = {ctx, QOR_OBJ_TXT, const_cast<char *>("App"), const_cast<char *>("Db"), const_cast<char *>(n)};
         QORMBRERR *errors = nullptr;
         return QorImport(ctx, nullptr, &data, &errors, nullptr, 0);
       }},
      {"QorArchive, archive name", 10000, [&](const char *n) { return QorArchive(ctx, "App", "Db", n, 0); }},
      {"QorGetDatabaseStats, database name", 10000,
       [&](const char *n) {
         QORDBSTATS *stats = nullptr;
         return QorGetDatabaseStats(ctx, "App", n, &stats);
       }},
  };
  const int calls = quick ? 20 : 1000;
  double slowest = 0;
  for (const Entry &e : entries) {
    const std::string name(e.length, 'N');
    QORSTS status = 0;
    lastMessage.clear();
    double each = perRun(calls, [&] { status = e.run(name.c_str()); });
    // The table's refusal, showing the start of the name only.
    check(status == QOR_STS_NAME && !lastMessage.empty() && lastMessage.size() < 200, e.what);
    printf("%-45s %10.2f us per refusal of a %u-byte name (status %d)\n", e.what, each, (unsigned)e.length,
           (int)status);
    if (each > slowest) slowest = each;
  }
  QorLogout(ctx);
  if (failures) return 1;
  // Every one refuses before it opens the store: a few microseconds, however long the name.
  printf("slowest refusal: %.2f us (goal: under 50 us)\n", slowest);
  return qorBenchGoalStatus(slowest < 50.0);
}
