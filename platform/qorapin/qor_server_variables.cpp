// Substitution variables and location aliases of a server.
//
// variables.txt of the server folder: one variable a line, application (empty for a server
// variable), database (empty unless a database's), name and value separated by tabs. Names
// and values hold no control character, so no field can break a line.
//
// aliases.txt: one location alias a line, the database it is defined on (application,
// database), the alias, host, target application and database, user, and the password sealed
// with the data-protection functions for the server's account, in hex. Fields are written
// with encodeField. A password is never written in the clear, never handed out and never
// journaled (the journal keeps call names and statuses only).
#include "qor_server.h"

#include <wincrypt.h>

#include <sstream>

#include "adm_text.h"
#include "gc_chars.h"

using namespace qor;

namespace {

// Passed to CryptProtectData as its extra entropy. The same bytes have to be supplied to unseal,
// so changing this text would leave the passwords already in aliases.txt unreadable.
const char kAliasPurpose[] = "qorvane location alias password";

// An empty application marks a server variable, and an empty database one that is not tied to a
// database. loadVariables fills this by position, so the order of the fields matters.
struct Variable {
  std::string application, database, name, value;
};

// Reads the whole list on each call; nothing is cached between calls. When readFile fails the
// result is an empty list, not an error.
std::vector<Variable> loadVariables(const std::string &dir) {
  std::vector<Variable> out;
  std::string data;
  if (!readFile(dir + "variables.txt", data)) return out;
  std::istringstream in(data);
  std::string line;
  while (std::getline(in, line)) {
    // variablesText ends lines with CR LF and getline cuts only at the LF, so the CR would
    // otherwise stay at the end of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Finds the three separating tabs; a missing one passes npos along, so testing c alone is
    // enough. For "Sales", "Q1", "region", "East" the tabs are at 5, 8 and 15, and b - a - 1 = 2
    // gives "Q1". Whatever follows the third tab is the value.
    size_t a = line.find('\t');
    size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
    if (c == std::string::npos) continue;
    out.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1, c - b - 1), line.substr(c + 1)});
  }
  return out;
}

// The counterpart of loadVariables. Nothing is escaped here, so the fields must already be free of
// tabs and line breaks.
std::string variablesText(const std::vector<Variable> &all) {
  std::string out;
  for (const Variable &v : all) out += v.application + "\t" + v.database + "\t" + v.name + "\t" + v.value + "\r\n";
  return out;
}

// Clears the field first, so no stale bytes reach the caller and the text always ends in a zero.
// Longer text is cut: 12 bytes into a field of 9 keep the first 8. The size must be at least 1, or
// size - 1 would wrap.
void copyField(char *to, size_t size, const std::string &from) {
  memset(to, 0, size);
  memcpy(to, from.data(), from.size() < size - 1 ? from.size() : size - 1);
}

// A field of a fixed record: its text up to the terminator, or false when it has none.
bool fieldText(const char *field, size_t size, std::string &out) {
  // strnlen stops at the end of the field, and a result equal to the size means that no zero was
  // found. A 9-byte field holding 9 characters is therefore refused, one holding 8 is accepted.
  size_t n = strnlen(field, size);
  if (n == size) return false;
  out.assign(field, n);
  return true;
}

// Letters (of any script), ASCII digits and "_": the rule for variable and alias names.
bool isVariableName(const std::string &name, size_t limit) {
  // The limit counts bytes, not characters. Validity is tested first because the loop below steps
  // by gcCharLen and relies on whole, well-formed characters.
  if (name.empty() || name.size() > limit || !admTextIsValid(name.data(), name.size())) return false;
  for (const char *p = name.c_str(); *p; p += gcCharLen(p)) {
    if (*p == '_') continue;
    if (!(gcCharType(p) & 0x9)) return false;
  }
  return true;
}

// The limit is in bytes and empty text is not refused for its length, so a caller that needs some
// text has to test for that itself, as checkAliasFields does.
bool isPlainText(const std::string &text, size_t limit) {
  return text.size() <= limit && admTextIsValid(text.data(), text.size());
}

// Collects the variables that apply at the given scope: those of the server, of the application if
// one is given, and of the database if one is given. The outputs are cleared before anything else
// can fail, and an empty result is a success with a count of 0 and a null list.
QORSTS listVariables(QORHCTX context, const QorSubstVar *scope, uint32_t *count, QorSubstVar **list) {
  if (!scope || !count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Scope s;
  if (QORSTS st = openScope(context, s)) return st;
  // A local context has no server variables to offer, so it gets the empty list; variableScope, by
  // contrast, reports an error for it.
  if (s.local()) return 0;
  // strnlen keeps the read inside the field even when it has no terminator; the whole field is
  // then taken as the name.
  std::string application(scope->application, strnlen(scope->application, sizeof scope->application));
  std::string database(scope->database, strnlen(scope->database, sizeof scope->database));
  // Like its sibling listings: a scope the user cannot read is refused, and only variables
  // of applications and databases the user may read are listed.
  if (!application.empty()) {
    if (QORSTS st = checkPlace(s, application, database)) return st;
    if (QORSTS st = mayRead(s, application, database)) return st;
  }
  const ServerData &d = s.call.data;
  const std::string &user = s.context->user;
  std::vector<Variable> found;
  for (Variable &v : loadVariables(s.call.dir)) {
    // A scope with application "Sales" and no database matches server variables and those of
    // "Sales" itself, but not those of a database in it. Adding database "Q1" brings in the
    // variables of "Q1" as well, and still none of another database.
    bool applies = (v.application.empty() || (!application.empty() && sameName(v.application, application))) &&
                   (v.database.empty() || (!database.empty() && sameName(v.database, database)));
    // Server variables are open to any user who gets this far. An application's variable needs
    // some access within that application, a database's variable the 0x0001 bit on that database.
    bool readable = v.application.empty() ||
                    (v.database.empty() ? anyAccessIn(d, user, v.application)
                                        : (dbAccessOf(d, user, v.application, v.database) & 0x0001) != 0);
    if (applies && readable) found.push_back(v);
  }
  if (found.empty()) return 0;
  // All records share one block, so the caller receives a plain array.
  auto *block = (QorSubstVar *)allocBlock(s.instance, found.size() * sizeof(QorSubstVar));
  if (!block) return fail(s.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  for (size_t i = 0; i < found.size(); ++i) {
    copyField(block[i].server, sizeof block[i].server, s.context->server);
    copyField(block[i].application, sizeof block[i].application, found[i].application);
    copyField(block[i].database, sizeof block[i].database, found[i].database);
    copyField(block[i].name, sizeof block[i].name, found[i].name);
    copyField(block[i].value, sizeof block[i].value, found[i].value);
  }
  *count = (uint32_t)found.size();
  *list = block;
  return 0;
}

// Opens the server scope of a variable record and checks the rights to change it.
QORSTS variableScope(QORHCTX context, const QorSubstVar *v, Scope &s, Variable &out) {
  // The scope is opened before the record is looked at, because fail needs the instance to report
  // against.
  if (QORSTS st = openScope(context, s)) return st;
  if (!v) return fail(s.instance, QOR_STS_ARGUMENT, Msg::NoVariableGiven, {});
  if (s.local()) return fail(s.instance, QOR_STS_CONTEXT, Msg::VariablesOnServers, {});
  std::string server;
  // The value must be terminated too, even for a deletion, which makes no other use of it.
  if (!fieldText(v->server, sizeof v->server, server) || !fieldText(v->application, sizeof v->application, out.application) ||
      !fieldText(v->database, sizeof v->database, out.database) || !fieldText(v->name, sizeof v->name, out.name) ||
      !fieldText(v->value, sizeof v->value, out.value))
    return fail(s.instance, QOR_STS_ARGUMENT, Msg::VariableFieldNoEnd, {});
  // An empty server field stands for the server of the context; a filled one has to name that same
  // server.
  if (!server.empty() && !sameName(server, s.context->server))
    return fail(s.instance, QOR_STS_ARGUMENT, Msg::VariableOtherServer, {server});
  if (out.application.empty() && !out.database.empty())
    return fail(s.instance, QOR_STS_ARGUMENT, Msg::VariableNeedsApplication, {});
  if (!isVariableName(out.name, 80))
    return fail(s.instance, QOR_STS_NAME, Msg::VariableNameRule, {});
  // A server variable belongs to no application, so the right to design cannot decide here and
  // only a supervisor may change it. Variables of an application or database go by mayDesign
  // instead.
  if (out.application.empty()) {
    if (!isSupervisor(s.call.data, s.context->user))
      return fail(s.instance, QOR_STS_ACCESS, Msg::MayNotChangeVariables, {s.context->user});
    return 0;
  }
  if (QORSTS st = checkPlace(s, out.application, out.database)) return st;
  return mayDesign(s, out.application, out.database);
}

// The value takes no part: a variable is identified by where it is defined and its name. The same
// name may therefore exist at server, application and database level side by side.
bool sameVariable(const Variable &a, const Variable &b) {
  return sameName(a.application, b.application) && sameName(a.database, b.database) && sameName(a.name, b.name);
}

// Replaces the whole file with the given list, so callers must pass every variable to be kept and
// not just the changed one. The log line is written only after the commit succeeded.
QORSTS storeVariables(Scope &s, const std::vector<Variable> &all, const std::string &what) {
  StoreChange change(s.call.dir);
  change.file("variables.txt", variablesText(all));
  if (!change.commit()) return fail(s.instance, QOR_STS_STORE, Msg::VariablesNotStored, {});
  appendLog(serverLogPath(s.context->server), Msg::LogDoneBy, {what, s.context->user});
  return 0;
}

QORSTS createVariable(QORHCTX context, const QorSubstVar *record) {
  Scope s;
  Variable v;
  if (QORSTS st = variableScope(context, record, s, v)) return st;
  // Checked here and not in variableScope, so that a deletion is not refused for the value in its
  // record. It has to come before storing, since variablesText writes the value as it stands.
  if (!isPlainText(v.value, 255))
    return fail(s.instance, QOR_STS_ARGUMENT, Msg::VariableValueRule, {});
  std::vector<Variable> all = loadVariables(s.call.dir);
  for (const Variable &e : all)
    if (sameVariable(e, v)) return fail(s.instance, QOR_STS_EXISTS, Msg::VariableExists, {v.name});
  all.push_back(v);
  return storeVariables(s, all, messageFor(Msg::LogVariableCreated, {v.name}));
}

QORSTS deleteVariable(QORHCTX context, const QorSubstVar *record) {
  Scope s;
  Variable v;
  if (QORSTS st = variableScope(context, record, s, v)) return st;
  std::vector<Variable> all = loadVariables(s.call.dir);
  // The sizes before and after filtering tell whether anything matched. If nothing did, the call
  // fails and the file is not rewritten.
  size_t before = all.size();
  std::vector<Variable> kept;
  for (const Variable &e : all)
    if (!sameVariable(e, v)) kept.push_back(e);
  if (kept.size() == before) return fail(s.instance, QOR_STS_NO_OBJECT, Msg::NoVariable, {v.name});
  return storeVariables(s, kept, messageFor(Msg::LogVariableDeleted, {v.name}));
}

// ----- Location aliases -----

struct Alias {
  std::string application, database;  // where it is defined
  std::string alias, host, targetApplication, targetDatabase, user, sealed;
};

// Gives two digits a byte, high half first: 0x4F becomes "4F". The loop variable is unsigned
// because a negative char would index outside the digit table.
std::string toHex(const std::string &bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Seals the password and returns it as hex, leaving hex untouched on failure. The clear text stays
// the caller's to wipe.
bool sealPassword(const std::string &clear, std::string &hex) {
  DATA_BLOB in = {(DWORD)clear.size(), (BYTE *)clear.data()}, out = {0, nullptr};
  // The size leaves out the terminating zero, so unsealing has to pass the same length without it.
  DATA_BLOB purpose = {sizeof kAliasPurpose - 1, (BYTE *)kAliasPurpose};
  // With CRYPTPROTECT_UI_FORBIDDEN the call fails instead of showing a prompt, which a server
  // process may have nobody to answer.
  if (!CryptProtectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  hex = toHex(std::string((const char *)out.pbData, out.cbData));
  // CryptProtectData allocates the output itself and leaves it to the caller to release with
  // LocalFree.
  LocalFree(out.pbData);
  return true;
}

std::vector<Alias> loadAliases(const std::string &dir) {
  std::vector<Alias> out;
  std::string data;
  if (!readFile(dir + "aliases.txt", data)) return out;
  std::istringstream in(data);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    size_t at = 0;
    for (;;) {
      size_t tab = line.find('\t', at);
      // The line is split first and each piece decoded afterwards, so a character that decoding
      // brings back cannot be mistaken for a separator.
      f.push_back(decodeField(line.substr(at, tab == std::string::npos ? tab : tab - at)));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    // Only lines of exactly eight fields are taken. Others are skipped, and are not carried over
    // when storeAliases next writes the file from this list.
    if (f.size() != 8) continue;
    out.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
  }
  return out;
}

// The sealed password goes out without encodeField, since hex digits can hold neither a tab nor a
// line break. The column order must match loadAliases.
std::string aliasesText(const std::vector<Alias> &all) {
  std::string out;
  for (const Alias &a : all)
    out += encodeField(a.application) + "\t" + encodeField(a.database) + "\t" + encodeField(a.alias) + "\t" +
           encodeField(a.host) + "\t" + encodeField(a.targetApplication) + "\t" + encodeField(a.targetDatabase) +
           "\t" + encodeField(a.user) + "\t" + a.sealed + "\r\n";
  return out;
}

// The active database of the context, checked to exist.
QORSTS aliasScope(QORHCTX context, Scope &s) {
  if (QORSTS st = openScope(context, s)) return st;
  if (s.local()) return fail(s.instance, QOR_STS_CONTEXT, Msg::AliasesOnServers, {});
  if (s.context->database.empty()) return fail(s.instance, QOR_STS_NO_ACTIVE, Msg::NoActive, {});
  return checkPlace(s, s.context->application, s.context->database);
}

// aliases.txt holds the aliases of all databases of the server, so this picks out those of the
// active one. It expects a scope that aliasScope has accepted.
bool definedOn(const Alias &a, const Scope &s) {
  return sameName(a.application, s.context->application) && sameName(a.database, s.context->database);
}

// One block of count string pointers followed by their texts.
char **stringBlock(QORHINST inst, const std::vector<const std::string *> &texts) {
  // The pointers come first and each text follows with its zero. With 8-byte pointers, "ab" and
  // "c" take 16 + 3 + 2 = 21 bytes, and block[1] points 3 bytes past block[0]. A single freeBlock
  // releases pointers and texts together.
  size_t size = texts.size() * sizeof(char *);
  for (const std::string *t : texts) size += t->size() + 1;
  char **block = (char **)allocBlock(inst, size);
  if (!block) return nullptr;
  char *text = (char *)(block + texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    block[i] = text;
    memcpy(text, texts[i]->c_str(), texts[i]->size() + 1);
    text += texts[i]->size() + 1;
  }
  return block;
}

// Returns five parallel arrays, in which the same index describes the same alias. The outputs are
// set only once all five blocks exist, so on failure the caller sees a count of 0 and null
// pointers.
QORSTS getAliasList(QORHCTX context, uint16_t *count, char ***aliases, char ***hosts, char ***applications,
                    char ***databases, char ***users) {
  if (!count || !aliases || !hosts || !applications || !databases || !users) return QOR_STS_ARGUMENT;
  *count = 0;
  *aliases = *hosts = *applications = *databases = *users = nullptr;
  Scope s;
  if (QORSTS st = aliasScope(context, s)) return st;
  if (QORSTS st = mayRead(s, s.context->application, s.context->database)) return st;
  std::vector<Alias> mine;
  for (Alias &a : loadAliases(s.call.dir))
    if (definedOn(a, s)) mine.push_back(a);
  // The listing has no use for the sealed passwords, so they are cleared from the kept copies
  // before the columns are built.
  for (Alias &a : mine) wipe(a.sealed);
  if (mine.empty()) return 0;
  // The count goes out in 16 bits, so the length is checked before the cast below and before any
  // block is allocated.
  if (mine.size() > listLimit()) return fail(s.instance, QOR_STS_MEMORY, Msg::ListTooLong, {});
  // The columns point into the strings of mine, which must not be changed or resized until the
  // blocks have been filled.
  std::vector<const std::string *> columns[5];
  for (const Alias &a : mine) {
    columns[0].push_back(&a.alias);
    columns[1].push_back(&a.host);
    columns[2].push_back(&a.targetApplication);
    columns[3].push_back(&a.targetDatabase);
    columns[4].push_back(&a.user);
  }
  char **blocks[5] = {};
  for (int i = 0; i < 5; ++i) {
    blocks[i] = stringBlock(s.instance, columns[i]);
    if (!blocks[i]) {
      // Releases the blocks already made: a failure at the third column (i = 2) frees blocks 0 and
      // 1.
      for (int j = 0; j < i; ++j) freeBlock(s.instance, blocks[j]);
      return fail(s.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
    }
  }
  *aliases = blocks[0];
  *hosts = blocks[1];
  *applications = blocks[2];
  *databases = blocks[3];
  *users = blocks[4];
  *count = (uint16_t)mine.size();
  return 0;
}

// Like storeVariables, this replaces the whole file, so the list must include the aliases of the
// other databases too.
QORSTS storeAliases(Scope &s, const std::vector<Alias> &all, const std::string &what) {
  StoreChange change(s.call.dir);
  change.file("aliases.txt", aliasesText(all));
  if (!change.commit()) return fail(s.instance, QOR_STS_STORE, Msg::AliasesNotStored, {});
  appendLog(serverLogPath(s.context->server), Msg::LogDoneBy, {what, s.context->user});
  return 0;
}

// An alias's own fields, checked before the store is opened: a refusal costs the same
// whatever their length.
QORSTS checkAliasFields(QORHINST inst, const char *alias, const char *host, const char *application,
                        const char *database, const char *user, const char *password) {
  // Must stay first, as the checks below read through these pointers.
  if (!alias || !host || !application || !database || !user || !password)
    return fail(inst, QOR_STS_ARGUMENT, Msg::AliasFieldMissing, {});
  if (!isVariableName(alias, 30)) return fail(inst, QOR_STS_NAME, Msg::AliasNameRule, {});
  struct {
    const char *text;
    size_t limit;
    const char *what;
  } fields[] = {
      {host, 30, "host"}, {application, 8, "application"}, {database, 8, "database"}, {user, 30, "user name"}};
  // Every one of these fields is required, so empty text is refused as well as text over the
  // limit; limits are in bytes.
  for (const auto &f : fields)
    if (!f.text[0] || !isPlainText(f.text, f.limit))
      return fail(inst, QOR_STS_ARGUMENT, Msg::AliasFieldRule, {wordFor(f.what), std::to_string(f.limit)});
  // Reads at most one byte beyond QOR_PASSWORD_MAX: enough for an overlong password to still count
  // as too long, without copying all of it.
  Reason why = checkKeptPassword(std::string(password, strnlen(password, QOR_PASSWORD_MAX + 1)));
  return why.empty() ? 0 : fail(inst, QOR_STS_ARGUMENT, why);
}

QORSTS createAlias(QORHCTX context, const char *alias, const char *host, const char *application,
                   const char *database, const char *user, const char *password) {
  // Only a context that findContext knows has its fields checked here. The code after aliasScope
  // uses the pointers without testing them again, so it relies on aliasScope refusing any other
  // context.
  if (Context *c = findContext(context))
    if (QORSTS st = checkAliasFields(c->instance, alias, host, application, database, user, password)) return st;
  Scope s;
  if (QORSTS st = aliasScope(context, s)) return st;
  if (QORSTS st = mayDesign(s, s.context->application, s.context->database)) return st;
  Alias a;
  a.application = s.context->application;
  a.database = s.context->database;
  a.alias = alias;
  a.host = host;
  a.targetApplication = application;
  a.targetDatabase = database;
  a.user = user;
  size_t passwordLength = strlen(password);
  std::vector<Alias> all = loadAliases(s.call.dir);
  // An alias has to be unique only within its own database; the same name on another database is
  // no conflict.
  for (const Alias &e : all)
    if (definedOn(e, s) && sameName(e.alias, a.alias))
      return fail(s.instance, QOR_STS_EXISTS, Msg::AliasExists, {a.alias});
  std::string clear(password, passwordLength);
  bool sealed = sealPassword(clear, a.sealed);
  // The clear copy is wiped before the result is tested, so it is cleared whether or not sealing
  // worked.
  wipe(clear);
  if (!sealed) return fail(s.instance, QOR_STS_STORE, Msg::AliasPasswordNotSealed, {});
  all.push_back(a);
  return storeAliases(s, all, messageFor(Msg::LogAliasCreated, {a.alias}));
}

QORSTS deleteAlias(QORHCTX context, const char *alias) {
  if (QORSTS st = refuseNames(context, {{NameArg::Text, alias, 30, "location alias"}})) return st;
  Scope s;
  if (QORSTS st = aliasScope(context, s)) return st;
  // Has to precede the search and the messages below, which use the alias as text.
  if (!alias) return fail(s.instance, QOR_STS_ARGUMENT, Msg::NoAliasGiven, {});
  if (QORSTS st = mayDesign(s, s.context->application, s.context->database)) return st;
  std::vector<Alias> all = loadAliases(s.call.dir), kept;
  // Both conditions must hold for an alias to be dropped, so one of the same name on another
  // database stays.
  for (const Alias &e : all)
    if (!(definedOn(e, s) && sameName(e.alias, alias))) kept.push_back(e);
  if (kept.size() == all.size()) return fail(s.instance, QOR_STS_NO_OBJECT, Msg::NoAlias, {alias});
  return storeAliases(s, kept, messageFor(Msg::LogAliasDeleted, {alias}));
}

}  // namespace

// Callers step through the returned array by this size, so a change to a field's length or the
// packing stops the build here.
static_assert(sizeof(QorSubstVar) == 386, "a substitution variable is 386 bytes");

// Takes no context and so makes none of createVariable's checks: rights, name rule, value rule and
// duplicates are left to the caller, and nothing is logged. The fields must hold no tab or line
// break. The new line is added to the existing text, which is not parsed.
bool qor::addVariable(const std::string &dir, const std::string &application, const std::string &database,
                      const std::string &name, const std::string &value) {
  std::string data;
  readFile(dir + "variables.txt", data);
  data += application + "\t" + database + "\t" + name + "\t" + value + "\r\n";
  return writeFileAtomic(dir + "variables.txt", data);
}

// Appends one alias without the rights, field and duplicate checks of createAlias. The password is
// sealed before the file is touched, so a failure there leaves aliases.txt as it was. aliasesText
// is given a list of one, which keeps the line format in a single place.
bool qor::addLocationAlias(const std::string &dir, const std::string &application, const std::string &database,
                           const std::string &alias, const std::string &host, const std::string &targetApplication,
                           const std::string &targetDatabase, const std::string &user, const std::string &password) {
  Alias a{application, database, alias, host, targetApplication, targetDatabase, user, ""};
  if (!sealPassword(password, a.sealed)) return false;
  std::string data;
  readFile(dir + "aliases.txt", data);
  data += aliasesText({a});
  return writeFileAtomic(dir + "aliases.txt", data);
}

// The exported functions from here on hold no logic of their own; each hands its arguments to the
// matching function above through QOR_RUN, under the name of the call.
QORFUNC(QORSTS) QorListVariables(QORHCTX context, const QorSubstVar *scope, uint32_t *count, QorSubstVar **list) {
  QOR_RUN("QorListVariables", listVariables(context, scope, count, list));
}

// Fails if a variable of the same name already exists at the same level; there is no call here
// that changes a value in place.
QORFUNC(QORSTS) QorCreateVariable(QORHCTX context, const QorSubstVar *variable) {
  QOR_RUN("QorCreateVariable", createVariable(context, variable));
}

// The record's value is not compared, so a variable can be deleted without knowing what it holds.
QORFUNC(QORSTS) QorDeleteVariable(QORHCTX context, const QorSubstVar *variable) {
  QOR_RUN("QorDeleteVariable", deleteVariable(context, variable));
}

// Works on the active database of the context, and each of the five arrays is a separate block.
QORFUNC(QORSTS) QorGetLocationAliasList(QORHCTX context, uint16_t *count, char ***aliases, char ***hosts,
                                        char ***applications, char ***databases, char ***users) {
  QOR_RUN("QorGetLocationAliasList", getAliasList(context, count, aliases, hosts, applications, databases, users));
}

// The alias is defined on the active database of the context; application and database name its
// target.
QORFUNC(QORSTS) QorCreateLocationAlias(QORHCTX context, const char *alias, const char *host, const char *application,
                                       const char *database, const char *user, const char *password) {
  QOR_RUN("QorCreateLocationAlias", createAlias(context, alias, host, application, database, user, password));
}

QORFUNC(QORSTS) QorDeleteLocationAlias(QORHCTX context, const char *alias) {
  QOR_RUN("QorDeleteLocationAlias", deleteAlias(context, alias));
}
