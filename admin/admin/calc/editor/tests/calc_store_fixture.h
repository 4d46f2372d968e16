// A calc editor's state bound to database Retail/Brews of server ALPHA, over a console whose
// store the test's fixture seeds; logInTo registers a connection the way the log-in dialog does.
#ifndef CALC_STORE_FIXTURE_H
#define CALC_STORE_FIXTURE_H

#include <cstring>
#include <string>

#include "adm_connect.h"
#include "clb_console.h"
#include "clb_errors.h"
#include "clb_sem.h"
#include "objects_fixture.h"

// The embedded server's call journal.
struct CalcJournal {
  decltype(&::QorTestGetJournal) get;
  decltype(&::QorTestClearJournal) clear;
  CalcJournal() {
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    objtest::bindCall(m, get, "QorTestGetJournal");
    objtest::bindCall(m, clear, "QorTestClearJournal");
  }
  std::string text() const {
    uint32_t needed = 0;
    get(nullptr, 0, &needed);
    std::string out(needed, '\0');
    get(&out[0], needed, &needed);
    out.resize(needed ? needed - 1 : 0);
    return out;
  }
  // Lines of one call, with their statuses.
  objtest::Strings calls(const std::string& name) const {
    objtest::Strings out;
    std::string all = text();
    size_t at = 0;
    while (at < all.size()) {
      size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(at, end - at);
      if (line.compare(0, name.size() + 1, name + " ") == 0) out.push_back(line);
      at = end + 1;
    }
    return out;
  }
  // How many times the journal holds a call.
  size_t count(const std::string& name) const { return calls(name).size(); }
};

class CalcOnStore : public objtest::ConsoleOnStore {
 protected:
  void SetUp() override {
    objtest::ConsoleOnStore::SetUp();
    state_.services = clbConsoleServices();
    strcpy(server_, "ALPHA");
    strcpy(application_, "Retail");
    strcpy(database_, "Brews");
    state_.server = server_;
    state_.application = application_;
    state_.database = database_;
  }
  void TearDown() override {
    clbClearErrors(&state_);
    clbFreeFunctionList(&state_);
    admSetApiMessageHook(nullptr);
    objtest::ConsoleOnStore::TearDown();
  }

  void logInTo(const char* server) {
    uint16_t access = 0;
    QORHCTX context = 0;
    ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, server, "admin", "sup3r-secret", &access, &context));
    ASSERT_EQ(0, admRegisterConnection(context, g_hwndFrame, server, "admin", "sup3r-secret", FALSE));
    objtest::settle();
  }

  ClbEditorState state_{};
  char server_[31], application_[9], database_[9];
  CalcJournal journal_;
};

#endif
