// Refilling the substitution-variables list of a scope holding 5,000 variables while 1,000
// changes are pending (500 changed values, each a deletion and a creation, 250 deletions and
// 250 new variables), then the changes queued afresh by Set and Delete. Goal: one refill under
// 0.2 s. Exits non-zero when the result is not what the changes make. --quick: the same sizes,
// the goal not checked (it is only printed).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adm_pending.h"
#include "bench_quick.h"

int main(int argc, char **argv) {
  qorBenchInit(argc, argv);
  const int kVariables = 5000;
  std::vector<QorSubstVar> server(kVariables);
  AdmVarScope scope;
  scope.server = "ALPHA";
  scope.application = "Retail";
  scope.database = "Brews";
  for (int i = 0; i < kVariables; ++i) {
    memset(&server[i], 0, sizeof server[i]);
    snprintf(server[i].server, sizeof server[i].server, "ALPHA");
    snprintf(server[i].application, sizeof server[i].application, "Retail");
    snprintf(server[i].database, sizeof server[i].database, "Brews");
    snprintf(server[i].name, sizeof server[i].name, "Variable_%05d", i);
    snprintf(server[i].value, sizeof server[i].value, "value %d", i);
  }
  using clock = std::chrono::steady_clock;
  using ms = std::chrono::duration<double, std::milli>;
  AdmVariablePending pending;
  pending.SetServerVariables(server.data(), kVariables);
  auto queueStart = clock::now();
  for (int i = 0; i < 500; ++i) pending.Set(scope, server[i].name, "changed");
  for (int i = 500; i < 750; ++i) pending.Delete(scope, server[i].name, server[i].value);
  for (int i = 0; i < 250; ++i) pending.Set(scope, ("New_" + std::to_string(i)).c_str(), "new");
  auto queued = clock::now();
  const int kRefills = 10;
  size_t rows = 0;
  for (int i = 0; i < kRefills; ++i) rows = pending.Rows(scope).size();
  auto refilled = clock::now();
  const size_t expected = kVariables - 250 + 250;
  printf("bench_adm_pending: %zu rows of %d variables with %zu deletions and %zu creations pending; "
         "queueing %.1f ms, one refill %.2f ms (goal < 200)\n",
         rows, kVariables, pending.DeleteCount(), pending.SetCount(), ms(queued - queueStart).count(),
         ms(refilled - queued).count() / kRefills);
  return rows == expected && pending.DeleteCount() == 750 && pending.SetCount() == 750 ? 0 : 1;
}
