// Listing the global entry of a server holding 10,000 custom-defined functions spread over 50
// applications and the global scope: the server's "display function" listing read into
// records, taking each global name once through an index. A second figure reads a listing of
// 10,000 global rows that repeat 1,000 names, where a search of the names taken so far would
// cost ten million comparisons. Goal: each under one second. Exits non-zero when the records
// read are not the ones the server holds. --quick: the same sizes (the goal is only printed).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "adm_customdef_text.h"
#include "qor_yarl.h"
#include "bench_quick.h"

namespace {

class MemoryStore : public qor::YarlStore {
 public:
  std::vector<qor::YarlDefinition> definitions;
  bool loadDefinitions(std::vector<qor::YarlDefinition> &out) override {
    out = definitions;
    return true;
  }
  bool saveDefinitions(const std::vector<qor::YarlDefinition> &all) override {
    definitions = all;
    return true;
  }
  bool applicationExists(const std::string &) override { return true; }
  bool listSessions(std::vector<qor::YarlSession> &) override { return true; }
  int64_t now() override { return 0; }
};

std::vector<std::vector<std::string>> rowsOf(const qor::YarlResult &r) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(r.rows.size());
  for (const auto &row : r.rows) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < row.size(); ++i)
      cells.push_back(r.columns[i].type == qor::YARL_NUMBER ? std::to_string(row[i].number) : row[i].text);
    rows.push_back(std::move(cells));
  }
  return rows;
}

}  // namespace

int main(int argc, char **argv) {
  qorBenchInit(argc, argv);
  const int kDefinitions = 10000, kApplications = 50, kGlobal = 1000;
  MemoryStore store;
  for (int i = 0; i < kDefinitions; ++i) {
    qor::YarlDefinition d;
    // Every tenth definition is global; the others are spread over the applications and
    // share their names with the global ones, as overriding definitions do.
    if (i % 10 != 0) d.application = "App" + std::to_string(i % kApplications);
    d.name = "@Fn" + std::to_string(i % 10 == 0 ? i / 10 : i % kGlobal);
    d.className = "com.example.Functions";
    d.method = "f" + std::to_string(i);
    d.spec = d.name + "(x)";
    store.definitions.push_back(d);
  }
  qor::YarlCaller caller;
  caller.user = "admin";
  caller.supervisor = true;

  using clock = std::chrono::steady_clock;
  using ms = std::chrono::duration<double, std::milli>;
  auto start = clock::now();
  qor::YarlResult r = qor::yarlExecute(admCdListStatement(false, kAdmGlobalScope), caller, store);
  std::vector<AdmCustomFunction> global = admCdReadFunctions(rowsOf(r), true);
  auto listed = clock::now();

  std::vector<std::vector<std::string>> repeated;
  for (int i = 0; i < kDefinitions; ++i)
    repeated.push_back({"", "@Fn" + std::to_string(i % kGlobal), "C", "m", "", "", "", "1"});
  auto readStart = clock::now();
  std::vector<AdmCustomFunction> once = admCdReadFunctions(repeated, true);
  auto read = clock::now();

  printf("bench_customdef: global entry of %d definitions over %d applications: %zu listed in %.1f ms; "
         "%d global rows of %d names read in %.1f ms (goal < 1000 each)\n",
         kDefinitions, kApplications, global.size(), ms(listed - start).count(), kDefinitions, kGlobal,
         ms(read - readStart).count());
  return r.ok && global.size() == (size_t)kGlobal && once.size() == (size_t)kGlobal ? 0 : 1;
}
