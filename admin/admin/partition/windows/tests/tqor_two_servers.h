// The partition module's Wine fixture of two servers of one embedded store: ALPHA:Retail:Brews
// receives from BETA:Sales:Other (transparent) and gives to BETA:Sales:Target (replicated)
// and BETA:Sales:Fresh (linked); FAR is a server the console is not connected to. The
// console is logged in to ALPHA and BETA; seams count partition-list queries, make chosen
// activations fail, give reader access and cancel log-ins.
#ifndef TQOR_TWO_SERVERS_H
#define TQOR_TWO_SERVERS_H

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adm_platform.h"
#include "objects_fixture.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_mcubebrowser.h"
#include "tqor_regionmap.h"
#include "tqor_test_support.h"

namespace {

using objtest::settle;


// Brews receives from Other (transparent) and gives to Target (replicated) and Fresh
// (linked). Far is a server the console is not connected to.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user keeper 0x0137 keeper-pw
app Retail
db Retail Brews
db Retail Interim
appaccess keeper Retail 0x0137
dbaccess keeper Retail Brews 0x0137
partition Retail Brews 1 1 BETA Sales Target
  login admin beta-pw
  area "Qtr1"
end
partition Retail Brews 4 2 BETA Sales Other
  login admin beta-pw
  area "Qtr2"
end
partition Retail Brews 2 1 BETA Sales Fresh
  login admin beta-pw
  area "Qtr3"
end
server BETA
user admin 0xFFFF beta-pw
user planner 0x0001 planner-pw
dbaccess planner Sales Target 0x0137
app Sales
db Sales Target
db Sales Other
db Sales Fresh
partition Sales Target 1 2 ALPHA Retail Brews
  login admin sup3r-secret
  area "Qtr1"
end
partition Sales Other 4 1 ALPHA Retail Brews
  login admin sup3r-secret
  area "Qtr2"
end
partition Sales Fresh 2 2 ALPHA Retail Brews
  login admin sup3r-secret
  area "Qtr3"
end
server FAR
user admin 0xFFFF far-pw
app Away
db Away Home
)";

const char kBrews[] = "ALPHA:Retail:Brews";
const char kTarget[] = "BETA:Sales:Target";
const char kOther[] = "BETA:Sales:Other";
const char kFresh[] = "BETA:Sales:Fresh";

QORSTS QORAPI KeepMessage(void*, int32_t, int32_t, const char*, const char*) { return 1; }

std::vector<std::string>& traces() {
  static std::vector<std::string> t;
  return t;
}
void onTrace(const char* call) { traces().push_back(call); }

TQorApi g_real;
int g_listCalls = 0;
std::map<std::string, int> g_failAt;  // call name -> the call number (from 0) that fails
std::map<std::string, int> g_seen;
bool fails(const char* call) {
  const int n = g_seen[call]++;
  auto it = g_failAt.find(call);
  return it != g_failAt.end() && it->second == n;
}

QORSTS QORAPI ListCall(QORHCTX c, const PartitionListQuery* q, uint16_t* n, PartitionListEntry** l) {
  ++g_listCalls;
  return g_real.QorPartitionGetList(c, q, n, l);
}
QORSTS QORAPI ActivateCall(QORHCTX c) { return fails("activate") ? 1 : g_real.QorPartitionReplaceDefFile(c); }
[[maybe_unused]] QORSTS QORAPI ReaderAccess(QORHCTX, const char*, const char*, const char*, uint16_t* count, QORDBACCESS** records) {
  void* block = nullptr;
  g_real.QorAlloc(g_hApiInstance, sizeof(QORDBACCESS), &block);
  memset(block, 0, sizeof(QORDBACCESS));
  static_cast<QORDBACCESS*>(block)->maxAccess = 0x0008;
  *count = 1;
  *records = static_cast<QORDBACCESS*>(block);
  return 0;
}
int g_logins = 0;
[[maybe_unused]] QORSTS QORAPI CancelLogin(QORHINST, char*, char*, char*, char*, char*, uint16_t, uint16_t*, QORHCTX*) {
  ++g_logins;
  return 1;
}

class DocumentOnTwoServers : public objtest::ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    std::string temp = root_ + "temp";
    CreateDirectoryA(temp.c_str(), nullptr);
    SetEnvironmentVariableA("TEMP", temp.c_str());
    previousHook_ = admSetApiMessageHook(KeepMessage);
    savedApi_ = tqorApi();
    g_real = savedApi_;
    g_listCalls = 0;
    g_failAt.clear();
    g_seen.clear();
    g_logins = 0;
    TQorApi& api = tqorApi();
    api.QorPartitionGetList = ListCall;
    api.QorPartitionReplaceDefFile = ActivateCall;
    logIn();
    uint16_t access = 0;
    QORHCTX beta = 0;
    ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "BETA", "admin", "beta-pw", &access, &beta));
    ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "beta-pw", FALSE));
    settle();
    traces().clear();
    admSetTraceHook(onTrace);
  }

  void TearDown() override {
    doc_.reset();
    tqorApi() = savedApi_;
    admSetApiMessageHook(previousHook_);
    ConsoleOnStore::TearDown();
    SetEnvironmentVariableA("TEMP", nullptr);
  }

  // The document on Brews with its lists loaded.
  TQorMCubeBrowser& open() {
    doc_.reset(new TQorMCubeBrowser("ALPHA", "Retail", "Brews"));
    EXPECT_EQ(1, doc_->IsValid());
    EXPECT_EQ(1, doc_->SetCurrentDatabase(doc_->GetCurrent(), 1));
    return *doc_;
  }

  static std::string path(TQorCube* cube) { return cube ? std::string(cube->GetPath()) : "(none)"; }

  // The partner paths of a list, the other side of each definition from the current database.
  static std::vector<std::string> partners(TQorMCubeBrowser& doc, bool sources) {
    std::vector<std::string> out;
    for (int i = 0;; ++i) {
      TQorRegionMap* map = sources ? doc.GetSourceAt(i) : doc.GetTargetAt(i);
      if (!map) break;
      out.push_back(path(TQorCube::From(map->GetRegionCube(sources ? 1 : 0))));
    }
    return out;
  }

  // The partitions a server has activated for a database, as "type role partner".
  std::vector<std::string> active(const char* dbPath) {
    TQorRegion side(GetCubeFromPath(dbPath));
    uint16_t count = 0;
    PartitionListEntry* entries = nullptr;
    std::vector<std::string> out;
    if (side.FetchShRgnInfo(7, 3, &count, &entries)) {
      for (uint16_t i = 0; i < count; ++i)
        out.push_back(std::to_string(entries[i].partitionType) + " " + std::to_string(entries[i].dataRole) + " " +
                      entries[i].partnerServer + ":" + entries[i].partnerApplication + ":" +
                      entries[i].partnerDatabase);
      savedApi_.QorFree(g_hApiInstance, entries);
    }
    return out;
  }

  static void expectReleased(const char* dbPath) {
    TQorCube* c = GetCubeFromPath(dbPath);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, c->GetDefCtx()) << dbPath;
    EXPECT_TRUE(c->GetFileLink().IsEmpty()) << dbPath;
    EXPECT_EQ(0u, c->HoldsLock()) << dbPath;
  }

  std::unique_ptr<TQorMCubeBrowser> doc_;
  QORMESSAGEFN previousHook_ = nullptr;
  TQorApi savedApi_;
};

}  // namespace

#endif
