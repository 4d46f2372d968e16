// The formula verification: the formula, with the member
// wrappers the editor put around outline names taken off, is parsed and checked by the calc
// language's checker against the database's stored outline (and its linked currency
// database's), each finding sent as a message naming its line. A test may add findings of its
// own in findings.txt (level, a word the formula holds, the message).
#include "qor_server.h"

#include <cstdio>
#include <sstream>

#if defined(QORAPIN_WITH_CALC)
#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_state.h"
#include "out_file.h"
#include "qor_server_stored_outline.h"
#endif

using namespace qor;

namespace {

std::vector<std::vector<std::string>> loadLines(const std::string &path, size_t fields) {
  std::vector<std::vector<std::string>> out;
  std::string data;
  if (!readFile(path, data)) return out;
  std::istringstream in(data);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    size_t at = 0;
    while (f.size() + 1 < fields) {
      size_t tab = line.find('\t', at);
      if (tab == std::string::npos) break;
      f.push_back(line.substr(at, tab - at));
      at = tab + 1;
    }
    f.push_back(line.substr(at));
    if (f.size() == fields) out.push_back(f);
  }
  return out;
}

// The text without its "@MEMBER(" name ")" wrappers.
std::string unwrap(const std::string &text) {
  std::string out;
  size_t at = 0;
  for (;;) {
    size_t w = text.find("@MEMBER(", at);
    size_t close = w == std::string::npos ? w : text.find(')', w);
    if (close == std::string::npos) break;
    out += text.substr(at, w - at) + text.substr(w + 8, close - w - 8);
    at = close + 1;
  }
  return out + text.substr(at);
}

#if defined(QORAPIN_WITH_CALC)
// The server's own wording of the checker's messages; the rest are named by their number.
size_t messageText(const ClbEditorState *, unsigned id, char *buf, size_t size) {
  static const struct {
    unsigned id;
    const char *text;
  } kTexts[] = {
      {4, "a character that no name or operator may hold"},
      {20, "syntax error"},
      {22, "the formula goes on after its end"},
      {26, "not a dimension name"},
      {39, "not a dimension of the outline"},
      {40, "not a member of the outline"},
      {41, "not a member, variable or function keyword"},
      {51, "warning"},
      {52, "wrong number of arguments"},
      {53, "wrong argument form"},
      {54, "the outline has no time dimension"},
      {55, "the outline has no accounts dimension"},
      {57, "a financial or member-set function inside a numeric argument"},
      {58, "a range where a number is required"},
      {60, "a function that gives no member set"},
      {63, "a range over more than one dimension"},
      {69, "members of different dimensions"},
      {85, "not a generation or level name"},
  };
  std::string text;
  for (const auto &t : kTexts)
    if (t.id == id) text = t.text;
  if (text.empty()) text = "calc check message " + std::to_string(id);
  if (!buf || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buf, text.data(), n);
  buf[n] = 0;
  return n;
}

// Checks the formula as a member formula; every finding goes out as one message with its line.
QORSTS checkFormula(Scope &s, const std::string &formula) {
  const std::string app = s.context->application, db = s.context->database;
  StoredOutline main(objectFile(placeDir(s, app, db), QOR_OBJ_OUTLINE, db, !s.local()));
  const std::string currencyDb = serverSetting(placeDir(s, app, db), "currency");
  std::unique_ptr<StoredOutline> currency;
  if (!currencyDb.empty()) currency.reset(new StoredOutline(objectFile(placeDir(s, app, currencyDb), QOR_OBJ_OUTLINE, currencyDb, !s.local())));
  ClbEditorState state{};
  state.formulaMode = 1;
  state.loadString = messageText;
  state.outlineRoot = main.root;
  state.caseSensitive = main.caseFlag ? 1 : 0;
  state.aliasTableCount = main.aliasTables;
  if (currency && currency->root) {
    state.currencyRoot = currency->root;
    state.currencyCaseSensitive = currency->caseFlag ? 1 : 0;
    state.currencyAliasTableCount = currency->aliasTables;
  }
  clbCheckFormula(&state, formula.c_str(), formula.size());
  QORSTS status = 0;
  for (const ClbErrorEntry *e = state.errorHead; e; e = e->next) {
    const bool warning = e->messageId == ClbMsg::Warning;
    const int level = warning ? 1 : 4;
    std::string text = e->text ? e->text : "calc check message " + std::to_string(e->messageId);
    if (e->line) text = "Line " + std::to_string(e->line) + ": " + text;
    report(s.instance, 1012000 + level, level, text);
    if (!warning) status = QOR_STS_VERIFY;
  }
  clbClearErrors(&state);
  return status;
}
#endif

QORSTS verifyFormula(QORHCTX context, const char *text) {
  if (!text) return QOR_STS_ARGUMENT;
  Scope s;
  if (QORSTS st = openScope(context, s)) return st;
  if (s.context->database.empty()) return fail(s.instance, QOR_STS_NO_ACTIVE, "No active database");
  if (s.local()) return 0;
  // The grants as they stand now, not as they were when the database was made active.
  if (QORSTS st = mayRead(s, s.context->application, s.context->database)) return st;
  std::string plain = unwrap(text);
  QORSTS status = 0;
#if defined(QORAPIN_WITH_CALC)
  status = checkFormula(s, plain);
#endif
  for (auto &f : loadLines(s.call.dir + "findings.txt", 3)) {
    if (plain.find(f[1]) == std::string::npos) continue;
    int level = atoi(f[0].c_str());
    report(s.instance, 1012000 + level, level, f[2]);
    if (level >= 4) status = QOR_STS_VERIFY;
  }
  return status;
}

}  // namespace

bool qor::addFinding(const std::string &dir, const std::string &level, const std::string &word,
                     const std::string &text) {
  std::string data;
  readFile(dir + "findings.txt", data);
  data += level + "\t" + word + "\t" + text + "\r\n";
  return writeFileAtomic(dir + "findings.txt", data);
}

QORFUNC(QORSTS) QorVerifyFormula(QORHCTX context, const char *text) {
  QOR_RUN("QorVerifyFormula", verifyFormula(context, text));
}
