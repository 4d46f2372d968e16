// The pending changes of the substitution-variables and location-alias dialogs: sequences of
// Set, Delete and OK against a recording server, with the calls that go out in their order,
// failures injected at each position and the retries after them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "adm_pending.h"

namespace {

// Drives the pending-change classes through scripted steps and compares the exact calls they send.
// runVariables and runAliases cut a script at each semicolon and into words, apply the Set and
// Delete steps to one pending object, and at each O step send it to a recording server whose log
// becomes one line of output. The pending object lives for the whole script, so a second O shows
// what the first one left over. The other tests call the pending classes and the name and
// permission checks directly, for rows, field lengths and passwords.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  // The comma goes before each entry but the first, so an empty list gives an empty text and shows
  // as [] in the expected output.
  for (const std::string& s : list) out += (out.empty() ? "" : ",") + s;
  return out;
}

// "SERVER/APP/DB" with empty parts for a wider scope.
AdmVarScope scopeOf(const std::string& token) {
  AdmVarScope s;
  // The token must hold both slashes. For ALPHA/Retail/Brews a is 5 and b is 12, so the
  // application is the 6 characters from position 6 and the database starts at 13. For ALPHA// a
  // is 5 and b is 6, which makes both parts empty.
  size_t a = token.find('/'), b = token.find('/', a + 1);
  s.server = token.substr(0, a);
  s.application = token.substr(a + 1, b - a - 1);
  s.database = token.substr(b + 1);
  return s;
}

// Empty scope parts keep their slashes, so a variable of the whole server reads ALPHA///Year=2026
// and one of an application ALPHA/Retail//Region=East.
std::string text(const QorSubstVar& v) {
  return std::string(v.server) + "/" + v.application + "/" + v.database + "/" + v.name + "=" + v.value;
}

// Servers ALPHA (context 1) and BETA (2) are connected; any other is not. The call numbered
// failAt of a send fails.
class RecordingVariables : public AdmVariableServer {
 public:
  std::vector<std::string> calls;
  // 0 means that no call fails, because the counter is already 1 when the first call is compared.
  int failAt = 0;
  int count = 0;
  // The comparison is exact, letter case included. A result of 0 stands for no connection, which
  // is what the GAMMA row uses to get its entries skipped.
  uint32_t ContextOf(const char* server) override {
    if (strcmp(server, "ALPHA") == 0) return 1;
    if (strcmp(server, "BETA") == 0) return 2;
    return 0;
  }
  // The context is not logged; the server name in the text comes from the variable itself.
  QORSTS DeleteVariable(uint32_t, const QorSubstVar& v) override { return Record("D " + text(v)); }
  QORSTS CreateVariable(uint32_t, const QorSubstVar& v) override { return Record("C " + text(v)); }

 private:
  // Deletes and creates share one numbering, so failAt 2 hits the create when a single delete
  // comes before it. A failing call is still logged, with an exclamation mark, so the output shows
  // where the run stopped.
  QORSTS Record(const std::string& call) {
    bool fails = ++count == failAt;
    calls.push_back(call + (fails ? "!" : ""));
    return fails ? QOR_STS_EXISTS : 0;
  }
};

// The copies are unbounded, so each text passed here must fit its field with the terminator. The
// server is ALPHA in every case.
QorSubstVar serverVar(const char* app, const char* db, const char* name, const char* value) {
  QorSubstVar v = {};
  strcpy(v.server, "ALPHA");
  strcpy(v.application, app);
  strcpy(v.database, db);
  strcpy(v.name, name);
  strcpy(v.value, value);
  return v;
}

// What ALPHA returns for the database scope Retail/Brews: its own, its application's and the
// server's variables.
const QorSubstVar kAlpha[] = {
    serverVar("", "", "Year", "2026"),
    serverVar("Retail", "", "Region", "East"),
    serverVar("Retail", "Brews", "Month", "Jan"),
    serverVar("Retail", "Brews", "Quarter", "Q1"),
};

// Runs steps ("S scope name value", "D scope name value", "O" or "O<n>": OK with the n-th call
// failing) and gives the calls of each OK with its outcome.
std::string runVariables(const std::string& steps) {
  AdmVariablePending pending;
  // The count must match the number of entries in kAlpha.
  pending.SetServerVariables(kAlpha, 4);
  RecordingVariables server;
  std::string out;
  std::istringstream lines(steps);
  std::string line;
  while (std::getline(lines, line, ';')) {
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    if (w[0] == "S") {
      // A step without a value passes an empty one. Words are split at blanks, so a script cannot
      // hold a value with a blank in it.
      pending.Set(scopeOf(w[1]), w[2].c_str(), w.size() > 3 ? w[3].c_str() : "");
    } else if (w[0] == "D") {
      pending.Delete(scopeOf(w[1]), w[2].c_str(), w.size() > 3 ? w[3].c_str() : "");
    } else {
      server.calls.clear();
      // Counting restarts at each OK, so O2 means the second call of that send, not of the whole
      // script.
      server.count = 0;
      // O1 gives 1 from the digits after the letter; a plain O gives 0 and lets the whole send
      // through.
      server.failAt = w[0].size() > 1 ? atoi(w[0].c_str() + 1) : 0;
      AdmSendResult r = pending.Send(server);
      out += "[" + joined(server.calls) + "]" + (r.Done() ? " done" : " open");
      if (!r.lost.empty()) out += " lost:" + joined(r.lost);
      if (!r.skipped.empty()) out += " skipped:" + joined(r.skipped);
      out += "\n";
    }
  }
  return out;
}

// A change to a variable the server has goes out as a delete of its old value and a create of the
// new one. Between the two the server holds neither, so when the create fails the result names the
// variable as lost. The delete has already left its list by then: the retry after O2 sends C
// ALPHA///Year=2030 without deleting Year=2026 again.
TEST(PendingVariables, SetDeleteAndOkSequences) {
  struct Row {
    const char* what;
    const char* steps;
    const char* expected;
  } rows[] = {
      {"a new variable", "S ALPHA// Fy 2027; O", "[C ALPHA///Fy=2027] done\n"},
      {"set then deleted before OK", "S ALPHA// Fy 2027; D ALPHA// Fy 2027; O", "[] done\n"},
      {"set twice keeps the last value", "S ALPHA// Fy 1; S ALPHA// FY 2; O", "[C ALPHA///FY=2] done\n"},
      {"same name and value as the server's", "S ALPHA// Year 2026; O", "[] done\n"},
      {"other letter case of the name", "S ALPHA// YEAR 2026; O",
       "[D ALPHA///Year=2026,C ALPHA///YEAR=2026] done\n"},
      {"a changed value", "S ALPHA/Retail/Brews Month Feb; O",
       "[D ALPHA/Retail/Brews/Month=Jan,C ALPHA/Retail/Brews/Month=Feb] done\n"},
      {"deleted then set again as it was", "D ALPHA// Year 2026; S ALPHA// Year 2026; O", "[] done\n"},
      {"deleted then set with a new value", "D ALPHA// Year 2026; S ALPHA// Year 2030; O",
       "[D ALPHA///Year=2026,C ALPHA///Year=2030] done\n"},
      {"deletions go first, in order",
       "S ALPHA// New 1; D ALPHA/Retail/Brews Quarter Q1; D ALPHA/Retail/ Region East; O",
       "[D ALPHA/Retail/Brews/Quarter=Q1,D ALPHA/Retail//Region=East,C ALPHA///New=1] done\n"},
      {"a name of another scope is another variable", "S ALPHA/Retail/ Month Feb; O",
       "[C ALPHA/Retail//Month=Feb] done\n"},
      {"entries of every server go to their own", "S BETA// B 1; S ALPHA// A 2; O",
       "[C BETA///B=1,C ALPHA///A=2] done\n"},
      // Retries: each entry leaves its list once accepted; a retry sends what is left.
      {"a failing delete stops the run", "S ALPHA// Year 2030; S ALPHA// New 1; O1; O",
       "[D ALPHA///Year=2026!] open\n[D ALPHA///Year=2026,C ALPHA///Year=2030,C ALPHA///New=1] done\n"},
      {"a failing create after its delete names the variable", "S ALPHA// Year 2030; S ALPHA// New 1; O2; O",
       "[D ALPHA///Year=2026,C ALPHA///Year=2030!] open lost:Year\n[C ALPHA///Year=2030,C ALPHA///New=1] done\n"},
      {"a failing plain create", "S ALPHA// Year 2030; S ALPHA// New 1; O3; O",
       "[D ALPHA///Year=2026,C ALPHA///Year=2030,C ALPHA///New=1!] open\n[C ALPHA///New=1] done\n"},
      {"a lost variable set again after the failure", "S ALPHA// Year 2030; O2; S ALPHA// Year 2031; O",
       "[D ALPHA///Year=2026,C ALPHA///Year=2030!] open lost:Year\n[C ALPHA///Year=2031] done\n"},
      {"a lost variable deleted after the failure", "S ALPHA// Year 2030; O2; D ALPHA// Year 2030; O",
       "[D ALPHA///Year=2026,C ALPHA///Year=2030!] open lost:Year\n[] done\n"},
      // No open connection: skipped and named, the rest goes out, the dialog stays open.
      {"a server without a connection", "S GAMMA// G 1; D GAMMA// H 2; S ALPHA// A 1; O",
       "[C ALPHA///A=1] open skipped:H,G\n"},
      {"bad names are refused", "S ALPHA// Bad-Name 1; S ALPHA// Has.Dot 1; O", "[] done\n"},
  };
  // EXPECT and not ASSERT, so one failing sequence does not hide the ones after it; the text of
  // the row tells which it was.
  for (const Row& r : rows) EXPECT_EQ(r.expected, runVariables(r.steps)) << r.what;
}

// The list of a scope: pending creations of exactly that scope, then the server's variables
// of exactly that scope not pending deletion, also when the server returns wider ones.
TEST(PendingVariables, RowsShowTheExactScope) {
  AdmVariablePending pending;
  pending.SetServerVariables(kAlpha, 4);
  pending.Set(scopeOf("ALPHA/Retail/Brews"), "Week", "12");
  pending.Set(scopeOf("ALPHA//"), "Fy", "2027");
  pending.Delete(scopeOf("ALPHA/Retail/Brews"), "Quarter", "Q1");
  pending.Set(scopeOf("ALPHA/Retail/Brews"), "Month", "Mar");  // a change: one row, the new value
  // Joins name and value of each row in the order Rows gives them, so the expectations below check
  // the order as well as the content.
  auto names = [&](const char* scope) {
    std::string out;
    for (const QorSubstVar* v : pending.Rows(scopeOf(scope))) out += std::string(v->name) + "=" + v->value + ";";
    return out;
  };
  EXPECT_EQ("Fy=2027;Year=2026;", names("ALPHA//"));
  EXPECT_EQ("Region=East;", names("ALPHA/Retail/"));
  // Both rows are pending creations, in the order they were set. The server's Month=Jan is hidden
  // because the change put it among the deletions, and Quarter because it was deleted. Region and
  // Year belong to wider scopes.
  EXPECT_EQ("Week=12;Month=Mar;", names("ALPHA/Retail/Brews"));
  // A database without variables of its own gives no rows, even though its application and its
  // server have some.
  EXPECT_EQ("", names("ALPHA/Retail/Interim"));
  EXPECT_EQ("Fy=2027;Year=2026;", names("alpha//")) << "server names are compared regardless of case";
}

// The narrowest part of the scope picks the access word that counts: S// uses the server's, S/A/
// the application's and S/A/D the database's. A wider right does not stand in for a narrower one,
// so S/A/D is refused when the database word is missing, even with 0xFFFF for the server.
TEST(PendingVariables, WhoMayEditWhichScope) {
  const uint16_t appAdmin = 0x0377, dbAdmin = 0x0137, reader = 0x0111;
  struct Row {
    const char* scope;
    uint16_t server;
    // Null stands for an item without access data and must lead to a refusal at its own level, not
    // to a read through the pointer.
    const uint16_t *app, *db;
    bool editable;
  } rows[] = {
      {"S//", 0xFFFF, nullptr, nullptr, true},          // supervisor, all applications
      {"S//", 0x0FFF, &appAdmin, &dbAdmin, false},      // nothing short of supervisor
      {"S/A/", 0, &appAdmin, nullptr, true},            // application administrator
      {"S/A/", 0, &dbAdmin, nullptr, false},
      {"S/A/", 0, nullptr, nullptr, false},             // no item data
      {"S/A/D", 0, &appAdmin, &dbAdmin, true},          // database administrator
      {"S/A/D", 0, &appAdmin, &reader, false},          // the database's word decides
      {"S/A/D", 0xFFFF, &appAdmin, nullptr, false},     // missing item
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.editable, admMayEditVariables(scopeOf(r.scope), r.server, r.app, r.db)) << r.scope;
}

// Names are checked by character, not by byte. A complete double-byte letter is accepted, while a
// lead byte with nothing after it makes the name invalid. The empty name is refused too.
TEST(PendingVariables, NameRule) {
  struct Row {
    const char* name;
    bool ok;
  } rows[] = {
      {"Year_2026", true}, {"_", true},           {"\x82\xa0\x82\xa2", true},  // kana
      {"", false},         {"a b", false},        {"a-b", false},
      {"\x81\x40", false},  // ideographic space
      {"a\x82", false},     // a lone lead byte
  };
  for (const Row& r : rows) EXPECT_EQ(r.ok, admIsVariableName(r.name)) << r.name;
}

// A name or value that does not fit its field whole is refused; one that fits is kept whole.
TEST(PendingVariables, TextsAreKeptWholeOrRefused) {
  // Each character takes two bytes, so 40 of them make 80 bytes and 41 make 82. The two names lie
  // on either side of the limit without ever ending in half a character.
  std::string kanji40, kanji41;
  for (int i = 0; i < 40; ++i) kanji40 += "\x82\xa0";  // あ
  kanji41 = kanji40 + "\x82\xa0";
  const std::string value255(255, 'v'), value256(256, 'v');
  struct Row {
    const char* what;
    std::string name, value;
    AdmSetOutcome outcome;
  } rows[] = {
      {"name of 80 bytes", kanji40, "1", AdmSetOutcome::Added},
      {"name of 82 bytes", kanji41, "1", AdmSetOutcome::TooLong},
      {"value of 255 bytes", "V", value255, AdmSetOutcome::Added},
      {"value of 256 bytes", "V", value256, AdmSetOutcome::TooLong},
      {"value ending in a lone lead byte", "V", "12\x97", AdmSetOutcome::TooLong},
  };
  // The last row is short, yet its outcome is TooLong as well: half a character at the end cannot
  // be kept whole, and the caller gets the same answer as for an overlong value.
  for (const Row& r : rows) {
    // A new object for each row, because V is set in several of them and an earlier V would
    // otherwise still be pending.
    AdmVariablePending pending;
    const QorSubstVar* added = nullptr;
    EXPECT_EQ(r.outcome, pending.Set(scopeOf("S//"), r.name.c_str(), r.value.c_str(), &added)) << r.what;
    if (r.outcome == AdmSetOutcome::Added) {
      ASSERT_NE(nullptr, added) << r.what;
      EXPECT_EQ(r.name, added->name) << r.what;
      // The length is bounded by the field, so the comparison stays inside it even if a value were
      // stored without its terminator.
      EXPECT_EQ(r.value, std::string(added->value, strnlen(added->value, sizeof added->value))) << r.what;
    } else {
      // A refused Set must not hand out an entry, so the pointer is still null.
      EXPECT_EQ(nullptr, added) << r.what;
    }
  }
}

// ----- Location aliases -----

AdmAliasRecord alias(const std::string& name, const std::string& host, const std::string& app,
                     const std::string& db, const std::string& user, const std::string& password) {
  AdmAliasRecord a;
  // The fields are zeroed first and strncpy copies at most one byte less than each field, so each
  // text ends in a zero; longer texts are cut.
  memset(&a, 0, sizeof a);
  strncpy(a.alias, name.c_str(), sizeof a.alias - 1);
  strncpy(a.host, host.c_str(), sizeof a.host - 1);
  strncpy(a.application, app.c_str(), sizeof a.application - 1);
  strncpy(a.database, db.c_str(), sizeof a.database - 1);
  strncpy(a.user, user.c_str(), sizeof a.user - 1);
  strncpy(a.password, password.c_str(), sizeof a.password - 1);
  return a;
}

// Logs the password with the other fields, so a row can check which password travels with an
// alias. Calls are numbered across deletes and creates as in RecordingVariables.
class RecordingAliases : public AdmAliasServer {
 public:
  std::vector<std::string> calls;
  int failAt = 0, count = 0;
  QORSTS DeleteAlias(const char* name) override { return Record(std::string("D ") + name); }
  QORSTS CreateAlias(const AdmAliasRecord& a) override {
    return Record(std::string("C ") + a.alias + " " + a.host + " " + a.application + " " + a.database + " " +
                  a.user + " " + a.password);
  }

 private:
  QORSTS Record(const std::string& call) {
    bool fails = ++count == failAt;
    calls.push_back(call + (fails ? "!" : ""));
    return fails ? QOR_STS_EXISTS : 0;
  }
};

// The passwords are empty because a listed alias comes without one; a pending entry gets its
// password from a Set step.
const AdmAliasRecord kAliases[] = {
    alias("Remote", "far", "Fin", "Plan", "reader", ""),
    alias("Other", "near", "Demo", "Main", "writer", ""),
};

// Steps: "S alias host app db user password" ("-" for no password), "D alias" (the listed
// item), "O" or "O<n>".
std::string runAliases(const std::string& steps, std::string* outcomes = nullptr) {
  AdmAliasPending pending;
  pending.SetServerAliases(kAliases, 2);
  RecordingAliases server;
  std::string out;
  std::istringstream lines(steps);
  std::string line;
  while (std::getline(lines, line, ';')) {
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    if (w[0] == "S") {
      // All seven words must be there, since they are read without a check of their number. The
      // dash stands for an empty password because splitting at blanks cannot produce an empty
      // word.
      AdmSetOutcome o = pending.Set(alias(w[1], w[2], w[3], w[4], w[5], w[6] == "-" ? "" : w[6]));
      // Appends each outcome as its number, with no separator, for the caller to compare as one
      // text.
      if (outcomes) *outcomes += std::to_string(static_cast<int>(o));
    } else if (w[0] == "D") {
      // The alias is looked up among the rows as shown, with exact letter case; a name that is not
      // listed makes the step do nothing.
      for (const AdmAliasRecord* row : pending.Rows())
        if (w[1] == row->alias) {
          // Delete gets a copy, so the item stays as it was whatever Delete does to its lists. The
          // break then ends the walk over row pointers that were taken before the change.
          AdmAliasRecord item = *row;
          pending.Delete(item);
          break;
        }
    } else {
      server.calls.clear();
      server.count = 0;
      server.failAt = w[0].size() > 1 ? atoi(w[0].c_str() + 1) : 0;
      AdmSendResult r = pending.Send(server);
      out += "[" + joined(server.calls) + "]" + (r.Done() ? " done" : " open");
      if (!r.lost.empty()) out += " lost:" + joined(r.lost);
      out += "\n";
    }
  }
  return out;
}

// Aliases are matched regardless of letter case, but each call keeps its own spelling: setting
// remote sends D Remote, then C remote. A pending alias that is changed again without a password
// keeps the one typed before, which is why NEW still goes out with pw. Setting a listed alias to
// the same target without a password sends nothing.
TEST(PendingAliases, SetDeleteAndOkSequences) {
  struct Row {
    const char* what;
    const char* steps;
    const char* expected;
  } rows[] = {
      {"a new alias", "S New h A B u pw; O", "[C New h A B u pw] done\n"},
      {"added then deleted before OK", "S New h A B u pw; D New; O", "[] done\n"},
      {"a pending alias changed again", "S New h A B u pw; S NEW h2 A B u -; O", "[C NEW h2 A B u pw] done\n"},
      {"a name in other letter case changes the listed alias", "S remote far Fin Plan reader pw2; O",
       "[D Remote,C remote far Fin Plan reader pw2] done\n"},
      // The server never shows a password: a typed one always travels with its alias.
      {"same target in other case with a new password", "S Remote FAR fin PLAN Reader newpw; O",
       "[D Remote,C Remote FAR fin PLAN Reader newpw] done\n"},
      {"same target without a password", "S Remote FAR fin PLAN Reader -; O", "[] done\n"},
      {"deleted then set again as it was", "D Remote; S Remote far Fin Plan reader -; O", "[] done\n"},
      {"deleted then set again with a password", "D Remote; S Remote far Fin Plan reader pw3; O",
       "[D Remote,C Remote far Fin Plan reader pw3] done\n"},
      {"a changed host", "S Other there Demo Main writer pw; O", "[D Other,C Other there Demo Main writer pw] done\n"},
      {"a failing delete", "S Other there Demo Main writer pw; O1; O",
       "[D Other!] open\n[D Other,C Other there Demo Main writer pw] done\n"},
      {"a failing create after its delete", "S Other there Demo Main writer pw; S New h A B u pw; O2; O",
       "[D Other,C Other there Demo Main writer pw!] open lost:Other\n"
       "[C Other there Demo Main writer pw,C New h A B u pw] done\n"},
      {"a failing plain create", "S Other there Demo Main writer pw; S New h A B u pw; O3; O",
       "[D Other,C Other there Demo Main writer pw,C New h A B u pw!] open\n[C New h A B u pw] done\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.expected, runAliases(r.steps)) << r.what;
}

TEST(PendingAliases, ChangesWithoutAPasswordAreRefused) {
  std::string outcomes;
  // Four Set steps are refused: a new alias, a changed one and a deleted one with another host,
  // each without a password, then a bad name. A refused step leaves the lists alone, so only the
  // deletion of Remote goes out.
  EXPECT_EQ("[D Remote] done\n", runAliases("S New h A B u -; S Other there Demo Main writer -; D Remote;"
                                    "S Remote other Fin Plan reader -; S Bad-Name h A B u pw; O",
                                    &outcomes));
  // The expected digits come from the enumeration itself, so the test does not depend on the order
  // of its values.
  const std::string needs = std::to_string(static_cast<int>(AdmSetOutcome::NeedsPassword));
  const std::string bad = std::to_string(static_cast<int>(AdmSetOutcome::BadName));
  EXPECT_EQ(needs + needs + needs + bad, outcomes);
}

TEST(PendingAliases, RowsAndPasswordsOfDroppedEntries) {
  AdmAliasPending pending;
  pending.SetServerAliases(kAliases, 2);
  const AdmAliasRecord* added = nullptr;
  EXPECT_EQ(AdmSetOutcome::Added, pending.Set(alias("New", "h", "A", "B", "u", "secret"), &added));
  ASSERT_NE(nullptr, added);
  // Changing a listed alias gives Refill and not Added: a pending row takes the place of the
  // server's row, as the list below shows.
  EXPECT_EQ(AdmSetOutcome::Refill, pending.Set(alias("Other", "there", "Demo", "Main", "writer", "pw")));
  std::string rows;
  for (const AdmAliasRecord* r : pending.Rows()) rows += std::string(r->alias) + "@" + r->host + ";";
  // Pending creations come first, then the listed aliases that are not pending deletion. The old
  // Other counts as the one deletion, and New and the changed Other as the two creations.
  EXPECT_EQ("New@h;Other@there;Remote@far;", rows);
  EXPECT_EQ(1u, pending.DeleteCount());
  EXPECT_EQ(2u, pending.CreateCount());
  pending.Clear();
  EXPECT_EQ(0u, pending.CreateCount());
  // After Clear the server's aliases are back in their first order, so dropping the changes needs
  // no new listing.
  EXPECT_EQ("Remote;Other;", [&] {
    std::string s;
    for (const AdmAliasRecord* r : pending.Rows()) s += std::string(r->alias) + ";";
    return s;
  }());
}

TEST(PendingAliases, AnEntryWipesItsPassword) {
  alignas(LocationAliasEntry) unsigned char storage[sizeof(LocationAliasEntry)];
  // The entry is built in a local buffer so that its bytes can still be looked at after the
  // destructor has run. For the same reason the destructor is called by hand and the entry is
  // never deleted.
  LocationAliasEntry* entry = new (storage) LocationAliasEntry;
  strcpy(entry->record.password, "wipe-me");
  entry->~LocationAliasEntry();
  const unsigned char* p = storage + (reinterpret_cast<unsigned char*>(entry->record.password) - storage);
  // Checks the whole field and not just the length of the text; ASSERT stops at the first byte
  // that is not zero and prints its position.
  for (size_t i = 0; i < sizeof entry->record.password; ++i) ASSERT_EQ(0, p[i]) << i;
}

}  // namespace
