// Custom-defined functions of a server and of its applications: functions.txt in the server
// folder, one definition a line (application or "-", name and text separated by tabs, then
// the fields of definitions made by admin-language statements; see qor_yarl.h).
#include "qor_server.h"
#include "qor_yarl.h"

using namespace qor;

namespace {

struct Function {
  std::string application, name, text;
};

// The functions of the definitions file (macros are not listed), "-" for the server's own.
std::vector<Function> loadFunctions(const std::string &dir) {
  std::vector<Function> out;
  std::string data;
  if (!readFile(dir + "functions.txt", data)) return out;
  for (const YarlDefinition &d : yarlParseDefinitions(data))
    if (!d.macro) out.push_back({d.application.empty() ? "-" : d.application, d.name, yarlFunctionText(d)});
  return out;
}

void copyField(char *to, size_t size, const std::string &from) {
  // A name that fills its field keeps no terminator, as the server sends it.
  memset(to, 0, size);
  memcpy(to, from.data(), from.size() < size ? from.size() : size);
}

QORSTS getFunctionList(QORHCTX context, uint16_t *count, QORUDFINFO **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.context->database.empty())
    return fail(scope.instance, QOR_STS_NO_ACTIVE, Msg::NoActive, {});
  if (scope.local()) return 0;
  if (QORSTS st = mayRead(scope, scope.context->application, scope.context->database)) return st;
  std::vector<Function> found;
  for (const Function &f : loadFunctions(scope.call.dir))
    if (f.application == "-") found.push_back(f);
  for (const Function &f : loadFunctions(scope.call.dir))
    if (sameName(f.application, scope.context->application)) found.push_back(f);
  if (found.empty()) return 0;
  QORUDFINFO *block = (QORUDFINFO *)allocBlock(scope.instance, found.size() * sizeof(QORUDFINFO));
  if (!block) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  for (size_t i = 0; i < found.size(); ++i) {
    copyField(block[i].name, sizeof block[i].name, found[i].name);
    copyField(block[i].text, sizeof block[i].text, found[i].text);
  }
  *count = (uint16_t)found.size();
  *list = block;
  return 0;
}

}  // namespace

static_assert(sizeof(QORUDFINFO) == 514, "a function entry is 514 bytes");

bool qor::addFunction(const std::string &dir, const std::string &application, const std::string &name,
                      const std::string &text) {
  std::string data;
  readFile(dir + "functions.txt", data);
  data += application + "\t" + name + "\t" + text + "\r\n";
  return writeFileAtomic(dir + "functions.txt", data);
}

QORFUNC(QORSTS) QorGetUDFList(QORHCTX context, uint16_t *count, QORUDFINFO **list) {
  QOR_RUN("QorGetUDFList", getFunctionList(context, count, list));
}
