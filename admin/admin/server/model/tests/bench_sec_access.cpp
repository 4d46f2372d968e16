// Loads and stores one principal's whole access, as the user editor does, on a generated
// server of 10,000 principals and 1,000 applications of 10 databases: application and
// database access with the console user's maxima, calc-script lists, membership, the working
// copy, and the four stores. Goal: under half a second. Prints min, median and max of five
// runs after one uncounted round; exits non-zero when a run fails or its lists are not what
// the server holds. --quick: 1,000 principals and 100 applications.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sec_fake_client.h"
#include "bench_quick.h"

namespace {

int kPrincipals = 10000, kApps = 1000;
const int kDbs = 10, kRuns = 5;

void seed() {
  secfake::Server& s = secfake::server();
  for (int a = 0; a < kApps; ++a) {
    const std::string app = "App" + std::to_string(a);
    s.apps.push_back(app);
    s.appMax[app] = 0x0377;
    s.appGrant["user42"][app] = a % 3 == 0 ? 0x0377 : a % 3 == 1 ? 0x0100 : 0;
    for (int d = 0; d < kDbs; ++d) {
      const secfake::Key key(app, "Db" + std::to_string(d));
      s.dbs.push_back(key);
      s.dbMax[key] = 0x0137;
      s.dbGrant["user42"][key] = d % 5 == 0 ? 0x0117 : 0x0111;
      if (d % 5 == 0) s.calcs["user42"][key] = {0, {"CalcAll", "Rollup"}};
    }
  }
  for (int p = 0; p < kPrincipals; ++p)
    if (p % 100 == 0) s.groups["user42"].push_back("group" + std::to_string(p));
}

size_t countDbs(const SecAppNode* list) {
  size_t n = 0;
  for (; list; list = list->next)
    for (const SecDbNode* d = list->databases; d; d = d->next) ++n;
  return n;
}

// One editor's round: load, copy, store. False when any step fails.
bool round(const SecClient& c) {
  SecAppNode* apps = nullptr;
  SecNameNode* members = nullptr;
  bool ok = secLoadUserAppAccess(c, 1, "user42", &apps) == 0 && secLoadUserDbAccess(c, 1, "user42", apps) == 0 &&
            secLoadUserCalcLists(c, 1, "user42", apps) == 0 && secLoadMembership(c, 1, "user42", &members) == 0;
  SecAppNode* working = nullptr;
  secCopyAppList(&working, apps);
  ok = ok && countDbs(working) == static_cast<size_t>(kApps) * kDbs &&
       secStoreMembership(c, 1, "user42", members) == 0 && secStoreUserAppAccess(c, 1, "user42", working) == 0 &&
       secStoreUserDbAccess(c, 1, "user42", working) == 0 && secStoreUserCalcLists(c, 1, "user42", working) == 0;
  ok = ok && secfake::server().sentDbs.size() == static_cast<size_t>(kApps) * kDbs &&
       secfake::server().sentApps.size() == static_cast<size_t>(kApps);
  secFreeAppList(apps);
  secFreeAppList(working);
  secFreeNameList(members);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (qorBenchInit(argc, argv)) {
    kPrincipals = 1000;
    kApps = 100;
  }
  seed();
  const SecClient c = secfake::client();
  std::vector<double> seconds;
  // One round first, not counted: the generated server and the heap settle.
  if (!round(c)) {
    fprintf(stderr, "bench_sec_access: the first round failed\n");
    return 1;
  }
  for (int i = 0; i < kRuns; ++i) {
    secfake::server().sentCalcLists.clear();
    const auto start = std::chrono::steady_clock::now();
    if (!round(c)) {
      fprintf(stderr, "bench_sec_access: run %d failed\n", i + 1);
      return 1;
    }
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  printf("load and store of one principal (%d principals, %d applications x %d databases): "
         "min %.3f s, median %.3f s, max %.3f s (goal < 0.5 s)\n",
         kPrincipals, kApps, kDbs, seconds.front(), seconds[seconds.size() / 2], seconds.back());
  return 0;
}
