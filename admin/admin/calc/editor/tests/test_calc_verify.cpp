// The calc editor's verification on the embedded server: the connection of the editor's own
// server, the activation made once per connection, the server's messages in the error list,
// and substitution variables listed through the scope's server.
#include <string>

#include "adm_connect.h"
#include "clb_console.h"
#include "clb_editor.h"
#include "tormaveld_ids.h"
#include "clb_errors.h"
#include "clb_substvars.h"
#include "clb_verify.h"
#include "calc_store_fixture.h"
#include "qor_messages.h"

namespace {

using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
finding 4 Bad1 Unknown name Bad1
finding 5 Bad2 Unknown name Bad2
finding 2 Note Informational note
variable - - CurMonth Jan
variable Retail - CurMonth Feb
variable Retail Brews CurMonth Mar
variable - - Region East
server BETA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
variable - - Region West
)";

size_t loadText(const ClbEditorState*, unsigned id, char* buf, size_t size) {
  return static_cast<size_t>(snprintf(buf, size, "text %u", id));
}

class CalcVerify : public CalcOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    CalcOnStore::SetUp();
    state_.loadString = loadText;
    state_.formulaMode = 1;
  }

  // Connects and verifies the text; the error list as "id:line:text".
  int verify(const char* text, Strings* entries) {
    clbClearErrors(&state_);
    int status = clbConnectEditor(&state_);
    char* slot = memStrDup(text, __FILE__, __LINE__);
    if (status == 0) status = clbServerVerify(&state_, &slot);
    memFree(slot, __FILE__, __LINE__);
    entries->clear();
    for (ClbErrorEntry* e = state_.errorHead; e; e = e->next)
      entries->push_back(std::to_string(e->messageId) + ":" + std::to_string(e->line) + ":" +
                         (e->text ? e->text : ""));
    return status;
  }
};

TEST_F(CalcVerify, ServerMessagesBecomeEntries) {
  logInTo("ALPHA");
  Strings entries;
  struct Row {
    const char* text;
    int failed;
    Strings entries;
  } rows[] = {
      {"Good = 1;", 0, {}},
      {"x = Bad1 + Bad2;", 1, {"4:0:Unknown name Bad1", "5:0:Unknown name Bad2"}},
      {"x = Note;", 0, {"51:0:Informational note"}},
      {"x = 1.2.3;", 1, {"3:0:text 119"}},
      {"   ", 1, {"3:0:text 121"}},
  };
  for (const Row& r : rows) {
    int status = verify(r.text, &entries);
    EXPECT_EQ(r.failed, status != 0) << r.text;
    EXPECT_EQ(r.entries, entries) << r.text;
  }
  // The hook is the console's again, and no editor is marked as verifying.
  EXPECT_EQ(nullptr, g_clbVerifyingEditor);
  EXPECT_EQ(nullptr, admSetApiMessageHook(nullptr));
}

TEST_F(CalcVerify, TheDatabaseIsMadeActiveOncePerConnection) {
  logInTo("ALPHA");
  Strings entries;
  journal_.clear();
  ASSERT_EQ(0, verify("a = 1;", &entries));
  ASSERT_EQ(0, verify("a = 2;", &entries));
  EXPECT_EQ(1u, journal_.count("QorSetActive"));
  EXPECT_EQ(2u, journal_.count("QorVerifyFormula"));
  // After a log-out and a new log-in the new connection gets its own activation.
  AdmConnection* c = admFindConnectionByServer("ALPHA");
  ASSERT_NE(nullptr, c);
  admLogoutConnection(c, TRUE, FALSE);
  settle();
  EXPECT_EQ(1006, verify("a = 3;", &entries));
  logInTo("ALPHA");
  journal_.clear();
  ASSERT_EQ(0, verify("a = 4;", &entries));
  EXPECT_EQ(1u, journal_.count("QorSetActive"));
}

TEST_F(CalcVerify, TheEditorsOwnServerIsAskedNeverTheLastLogIn) {
  logInTo("ALPHA");
  logInTo("BETA");
  Strings entries;
  // BETA has no findings: a verification that reached it would pass.
  EXPECT_NE(0, verify("x = Bad1;", &entries));
  strcpy(server_, "GAMMA");
  EXPECT_EQ(1006, verify("x = 1;", &entries));
  state_.server = nullptr;
  EXPECT_EQ(1006, verify("x = 1;", &entries));
}

TEST_F(CalcVerify, VariablesAreListedByScope) {
  logInTo("ALPHA");
  logInTo("BETA");
  AdmConnection* alpha = admFindConnectionByServer("ALPHA");
  ASSERT_NE(nullptr, alpha);
  QorSubstVar scope{};
  strcpy(scope.server, "ALPHA");
  strcpy(scope.application, "Retail");
  strcpy(scope.database, "Brews");
  uint32_t count = 0;
  QorSubstVar* list = nullptr;
  ASSERT_EQ(0, clbVerifyApi().QorListVariables(alpha->context, &scope, &count, &list));
  ASSERT_EQ(4u, count);
  std::string seen;
  for (uint32_t i = 0; i < count; ++i)
    seen += std::string(list[i].application) + "/" + list[i].database + "/" + list[i].name + "=" + list[i].value + ";";
  EXPECT_EQ("//CurMonth=Jan;Retail//CurMonth=Feb;Retail/Brews/CurMonth=Mar;//Region=East;", seen);
  clbServerApi().QorFree(g_hApiInstance, list);
  scope.database[0] = '\0';
  ASSERT_EQ(0, clbVerifyApi().QorListVariables(alpha->context, &scope, &count, &list));
  EXPECT_EQ(3u, count);
  clbServerApi().QorFree(g_hApiInstance, list);
}

TEST_F(CalcVerify, AScriptEditorWithoutAServerEndsWith1006AndEntry3) {
  logInTo("ALPHA");
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(record, 0, sizeof *record);
  record->kind = ADM_KIND_CALC;
  HWND editor = nullptr;
  ASSERT_EQ(0, clbOpenEditor(g_hwndMDIClient, record, &editor));
  ASSERT_NE(nullptr, editor);
  SetWindowTextA(clbEditControl(editor), "x = Bad1;");
  journal_.clear();
  SendMessageA(editor, WM_COMMAND, CLB_CMD_VERIFY, 0);
  ClbEditorState* state = clbEditorState(editor);
  ASSERT_NE(nullptr, state->errorHead);
  EXPECT_EQ(nullptr, state->errorHead->next);
  EXPECT_EQ(3u, state->errorHead->messageId);
  EXPECT_EQ(1u, state->errorHead->line);
  EXPECT_EQ(0u, journal_.count("QorVerifyFormula"));
  SendMessageA(clbEditControl(editor), EM_SETMODIFY, FALSE, 0);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  SendMessageA(editor, WM_CLOSE, 0, 0);
  settle();
}

}  // namespace

namespace {

const char kOutlineFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Rates
currency Retail Brews Rates
finding 4 Listed A finding the fixture lists
outline Retail Brews Brews
  dim Measures accounts
  .Sales
  .Takings
  dim Year time
  .Qtr1
  ..Jan
  ..Feb
end
outline Retail Rates Rates
  dim CurType currencytype
  .Actual
end
)";

class CalcVerifyOnOutline : public CalcVerify {
 protected:
  const char* fixture() const override { return kOutlineFixture; }
};

// The server parses and checks the formula against the database's stored outline: a name the
// outline lacks, a wrong call and a syntax error come back as messages naming their lines.
TEST_F(CalcVerifyOnOutline, TheServerChecksTheFormulaAgainstTheStoredOutline) {
  logInTo("ALPHA");
  Strings entries;
  struct Row {
    const char* text;
    int failed;
    Strings entries;
  };
  // The server's finding on a line, in the console's language.
  auto finding = [](const char* line, qor::Msg id) {
    return "4:0:" + qor::messageFor(qor::Msg::CalcLine, {line, qor::messageFor(id, {})});
  };
  const Row rows[] = {
      {"Takings = Sales * 2 + Jan;", 0, {}},
      {"Takings = Sales +\r\nNowhere;", 1, {finding("2", qor::Msg::CalcNotMemberVariableFunction)}},
      {"Takings = @PARENT(Jan, Feb);", 1, {finding("1", qor::Msg::CalcArgumentCount)}},
      {"Takings = Sales + Listed;", 1,
       {finding("1", qor::Msg::CalcNotMemberVariableFunction), "4:0:A finding the fixture lists"}},
  };
  for (const Row& r : rows) {
    int status = verify(r.text, &entries);
    EXPECT_EQ(r.failed, status != 0) << r.text;
    // The editor adds nothing here: only the server's messages are listed.
    EXPECT_EQ(r.entries, entries) << r.text;
  }
}

}  // namespace
