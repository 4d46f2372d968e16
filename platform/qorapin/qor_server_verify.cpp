// The formula verification: the formula, with the member
// wrappers the editor put around outline names taken off, is parsed and checked by the calc
// language's checker against the database's stored outline (and its linked currency
// database's), each finding sent as a message naming its line. A test may add findings of its
// own in findings.txt (level, a word the formula holds, the message).
#include "qor_server.h"

#include "adm_text.h"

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
  std::string text;
  switch (id) {
    case 4: text = messageFor(Msg::CalcBadCharacter, {}); break;
    case 20: text = messageFor(Msg::CalcSyntax, {}); break;
    case 22: text = messageFor(Msg::CalcAfterEnd, {}); break;
    case 26: text = messageFor(Msg::CalcNotDimensionName, {}); break;
    case 39: text = messageFor(Msg::CalcNotDimension, {}); break;
    case 40: text = messageFor(Msg::CalcNotMember, {}); break;
    case 41: text = messageFor(Msg::CalcNotMemberVariableFunction, {}); break;
    case 51: text = messageFor(Msg::CalcWarning, {}); break;
    case 52: text = messageFor(Msg::CalcArgumentCount, {}); break;
    case 53: text = messageFor(Msg::CalcArgumentForm, {}); break;
    case 54: text = messageFor(Msg::CalcNoTimeDimension, {}); break;
    case 55: text = messageFor(Msg::CalcNoAccountsDimension, {}); break;
    case 57: text = messageFor(Msg::CalcFunctionInNumeric, {}); break;
    case 58: text = messageFor(Msg::CalcRangeForNumber, {}); break;
    case 60: text = messageFor(Msg::CalcNoMemberSet, {}); break;
    case 63: text = messageFor(Msg::CalcRangeDimensions, {}); break;
    case 69: text = messageFor(Msg::CalcDifferentDimensions, {}); break;
    case 85: text = messageFor(Msg::CalcNotGenLevel, {}); break;
    default: text = messageFor(Msg::CalcCheckMessage, {std::to_string(id)}); break;
  }
  if (!buf || size == 0) return 0;
  size_t n = admTextFit(text.data(), text.size(), size - 1);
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
    std::string text = e->text ? e->text : messageFor(Msg::CalcCheckMessage, {std::to_string(e->messageId)});
    if (e->line) text = messageFor(Msg::CalcLine, {std::to_string(e->line), text});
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
  if (s.context->database.empty()) return fail(s.instance, QOR_STS_NO_ACTIVE, Msg::NoActive, {});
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
