// The server's functions as the calc checker looks them up in the console: the real client
// library over a seeded store with two servers, the console's connections and its journal.
#include <string>

#include "clb_console.h"
#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_sem.h"
#include "calc_store_fixture.h"

namespace {

using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
app Plain
db Plain Brews
function - @GLOBALFN 1
function Retail @ALPHAFN @SUM(x)
function Retail @LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLXX 2
server BETA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
function Retail @BETAFN 1
app Empty
db Empty Brews
)";

int g_messages = 0;
QORSTS QORAPI countMessage(void*, int32_t, int32_t, const char*, const char*) {
  ++g_messages;
  return 1;
}

class CalcServerFunctions : public CalcOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  // Message ids and positions of one script check.
  Strings check(const char* text) {
    clbClearErrors(&state_);
    EXPECT_EQ(0, clbCheckScript(&state_, text));
    Strings out;
    for (ClbErrorEntry* e = state_.errorHead; e; e = e->next)
      out.push_back(std::to_string(e->messageId) + "@" + std::to_string(e->position));
    return out;
  }
};

TEST_F(CalcServerFunctions, SeededFunctionsAreFetchedOncePerEditor) {
  logInTo("ALPHA");
  journal_.clear();
  EXPECT_EQ((Strings{"51@41"}), check("x = @AlphaFn(1) + @GLOBALFN(2); y = @NOPE(3);"));
  EXPECT_EQ((Strings{"QorSetActive 0"}), journal_.calls("QorSetActive"));
  EXPECT_EQ((Strings{"QorGetUDFList 0"}), journal_.calls("QorGetUDFList"));
  EXPECT_EQ(3u, state_.udfCount);
  // The list is kept for the editor's life: the next check asks nothing.
  EXPECT_EQ((Strings{}), check("z = @alphafn(1);"));
  EXPECT_EQ(1u, journal_.calls("QorGetUDFList").size());
  clbFreeFunctionList(&state_);
  EXPECT_EQ(nullptr, state_.udfList);
}

TEST_F(CalcServerFunctions, NamesThatFillTheirFieldAreReadWithinIt) {
  logInTo("ALPHA");
  // The server keeps 128 bytes of a 130-byte name, without a terminator.
  std::string name = "@" + std::string(127, 'L');
  std::string text = "x = " + name + "(1) + " + name + "XX(2);";
  EXPECT_EQ((Strings{"51@" + std::to_string(text.size() - 4)}), check(text.c_str()));
  ASSERT_EQ(3u, state_.udfCount);
  char read[CLB_UDF_NAME_SIZE + 1];
  clbReadUdfName(state_.udfList, 2, read);
  EXPECT_EQ(name, read);
}

TEST_F(CalcServerFunctions, AnEditorWithoutNamesTakesTheActiveBrowsersDatabase) {
  HWND browser = nullptr;
  logInTo("ALPHA");
  browser = findBrowser("ALPHA");
  ASSERT_NE(nullptr, browser);
  activate(browser);
  state_.application = state_.database = nullptr;
  // Only the application chosen: no names, nothing is sent.
  browse(browser, "Retail", "");
  journal_.clear();
  EXPECT_EQ((Strings{"51@12"}), check("x = @ALPHAFN(1);"));
  EXPECT_TRUE(journal_.calls("QorSetActive").empty());
  browse(browser, "Retail", "Brews");
  journal_.clear();
  EXPECT_EQ((Strings{}), check("x = @ALPHAFN(1);"));
  EXPECT_EQ((Strings{"QorSetActive 0"}), journal_.calls("QorSetActive"));
}

TEST_F(CalcServerFunctions, AnEmptyListIsAskedAgainAtTheNextCheckOnly) {
  logInTo("BETA");
  strcpy(server_, "BETA");
  strcpy(application_, "Plain");
  journal_.clear();
  // BETA has no application Plain: the activation fails once, every unknown call gets 51.
  g_messages = 0;
  admSetApiMessageHook(countMessage);
  for (int round = 1; round <= 2; ++round) {
    EXPECT_EQ((Strings{"51@8", "51@21"}), check("x = @ONE(1); y = @TWO(2);"));
    EXPECT_EQ(static_cast<size_t>(round), journal_.calls("QorSetActive").size());
    EXPECT_EQ(round, g_messages);
  }
  EXPECT_TRUE(journal_.calls("QorGetUDFList").empty());
  // A database without functions: one fetch per check, while the list stays empty.
  strcpy(application_, "Empty");
  journal_.clear();
  for (int round = 1; round <= 2; ++round) {
    EXPECT_EQ((Strings{"51@8", "51@21"}), check("x = @ONE(1); y = @TWO(2);"));
    EXPECT_EQ(static_cast<size_t>(round), journal_.calls("QorGetUDFList").size());
  }
  EXPECT_EQ(0u, state_.udfCount);
}

TEST_F(CalcServerFunctions, NoServerNameMeansNoCall) {
  logInTo("ALPHA");
  state_.server = nullptr;
  journal_.clear();
  EXPECT_EQ((Strings{"51@12"}), check("x = @ALPHAFN(1);"));
  EXPECT_EQ("", journal_.text());
  // A server that is not connected is not asked either.
  strcpy(server_, "GAMMA");
  state_.server = server_;
  EXPECT_EQ((Strings{"51@12"}), check("x = @ALPHAFN(1);"));
  EXPECT_EQ("", journal_.text());
}

TEST_F(CalcServerFunctions, TheFetchGoesToTheEditorsOwnServer) {
  logInTo("ALPHA");
  logInTo("BETA");  // the last log-in
  EXPECT_EQ((Strings{"51@25"}), check("x = @ALPHAFN(1) + @BETAFN(2);"));
  clbFreeFunctionList(&state_);
  strcpy(server_, "BETA");
  EXPECT_EQ((Strings{"51@12"}), check("x = @ALPHAFN(1) + @BETAFN(2);"));
}

}  // namespace
