// Any statement text through the interpreter on a seeded store, as a supervisor and as a
// user without rights. Whatever it accepts must leave a store whose file reads back the same,
// and a refusal must say why and give no output.
#include <stdlib.h>
#include <string.h>

#include "qor_yarl.h"

using namespace qor;

namespace {

class SeededStore : public YarlStore {
 public:
  std::vector<YarlDefinition> definitions = yarlParseDefinitions(
      "-\t@SEEDED\t@SEEDED(x)\r\n"
      "Retail\t@F\tt\tF\tpkg.C\tm\t\t\t@F(a)\tc\t1\t2\r\n"
      "-\t@M\tx\tM\t\t\t@a\t@a+1\t\t\t0\t3\r\n");
  bool loadDefinitions(std::vector<YarlDefinition> &out) override {
    out = definitions;
    return true;
  }
  bool saveDefinitions(const std::vector<YarlDefinition> &all) override {
    std::string text = yarlDefinitionsText(all);
    definitions = yarlParseDefinitions(text);
    if (definitions.size() != all.size() || yarlDefinitionsText(definitions) != text) abort();
    return true;
  }
  bool applicationExists(const std::string &a) override { return a == "Retail" || a == "Demo"; }
  bool listSessions(std::vector<YarlSession> &out) override {
    YarlSession s;
    s.number = 1;
    s.user = "admin";
    s.application = "Retail";
    out.assign(1, s);
    return true;
  }
  int64_t now() override { return 10; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string statement((const char *)data, size);
  SeededStore store;
  YarlCaller users[2];
  users[0].user = "admin";
  users[0].supervisor = true;
  users[1].user = "bob";
  for (const YarlCaller &caller : users) {
    YarlResult r = yarlExecute(statement, caller, store);
    if (r.ok != r.messages.empty()) abort();
    if (!r.ok && (!r.columns.empty() || !r.rows.empty())) abort();
    for (const std::vector<YarlValue> &row : r.rows)
      if (row.size() != r.columns.size()) abort();
  }
  return 0;
}
