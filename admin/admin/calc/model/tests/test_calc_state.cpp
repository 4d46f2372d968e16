// Activation of the editor's database: which names go to the client library, and when nothing does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clb_state.h"

namespace {

struct Fake {
  const char* childApp;
  const char* childDb;
  bool childHasRecord;
  std::vector<std::string> sent;
};

bool childNames(void* user, const char** app, const char** db) {
  Fake* f = static_cast<Fake*>(user);
  *app = f->childApp;
  *db = f->childDb;
  return f->childHasRecord;
}

long setActive(void* user, uint32_t context, const char* app, const char* db) {
  static_cast<Fake*>(user)->sent.push_back(std::to_string(context) + ":" + app + "/" + db);
  return 0;
}

TEST(CalcState, SetActiveDatabase) {
  struct Row {
    const char* app;
    const char* db;
    Fake child;
    long result;
    std::vector<std::string> sent;
  };
  const Row rows[] = {
      {"Retail", "Brews", {"Other", "Db", true, {}}, 0, {"7:Retail/Brews"}},
      // No names in the state: those of the active child's record.
      {nullptr, nullptr, {"Other", "Db", true, {}}, 0, {"7:Other/Db"}},
      {"", "Brews", {"Other", "Db", true, {}}, 0, {"7:Other/Db"}},
      // Nothing usable anywhere: -1 and nothing goes to the server.
      {nullptr, nullptr, {nullptr, nullptr, false, {}}, -1, {}},
      {nullptr, nullptr, {"Other", "", true, {}}, -1, {}},
  };
  for (const Row& row : rows) {
    Fake fake = row.child;
    ClbEditorState state{};
    state.application = const_cast<char*>(row.app);
    state.database = const_cast<char*>(row.db);
    ClbActivation services{};
    services.activeChildNames = childNames;
    services.setActive = setActive;
    services.user = &fake;
    EXPECT_EQ(row.result, clbSetActiveDatabase(7, &state, services));
    EXPECT_EQ(row.sent, fake.sent);
  }
}

}  // namespace
