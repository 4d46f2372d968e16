// Admin-language statements through the library's private export: definitions made by
// statements reach the store and the client library's function list, and rights are those of
// the context's user.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qorapin.h"
#include "qorapin_yarl.h"
#include "test_qorapin_support.h"

namespace {

class YarlServerTest : public ::testing::Test {
 protected:
  qortest::Store store;
  qortest::Library lib;

  QORHCTX login(const char *user, const char *password) {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, password, &access, &ctx)) << user;
    return ctx;
  }
  // The statement's status, with its first message or its row count.
  QORSTS run(QORHCTX ctx, const char *statement, std::string *first = nullptr, uint32_t *rows = nullptr) {
    QORXYARLOUTPUT *out = nullptr;
    QORSTS st = QorXYarlExec(ctx, statement, &out);
    if (out) {
      if (first) *first = out->messageCount ? out->messages[0] : "";
      if (rows) *rows = out->rowCount;
      EXPECT_EQ(0, QorXYarlFree(out));
    }
    return st;
  }
  std::vector<std::string> functions(QORHCTX ctx) {
    std::vector<std::string> names;
    uint16_t count = 0;
    QORUDFINFO *list = nullptr;
    EXPECT_EQ(0, QorGetUDFList(ctx, &count, &list));
    for (uint16_t i = 0; i < count; ++i)
      names.push_back(std::string(list[i].name, strnlen(list[i].name, sizeof list[i].name)) + "=" +
                      std::string(list[i].text, strnlen(list[i].text, sizeof list[i].text)));
    if (list) QorFree(lib.inst, list);
    return names;
  }
};

TEST_F(YarlServerTest, DefinitionsMadeByStatementsAreListedAsFunctions) {
  QORHCTX admin = login("admin", "sup3r-secret");
  ASSERT_EQ(0, run(admin, "create or replace function 'Sample'.'@SAMPLE' as 'a.b' spec '@SAMPLE(x)'"));
  ASSERT_EQ(0, run(admin, "create or replace function '@GLOBAL' as 'c.d'"));
  ASSERT_EQ(0, run(admin, "create or replace function 'Demo'.'@DEMO' as 'e.f'"));
  ASSERT_EQ(0, run(admin, "create or replace macro '@MACRO' as 'x'"));
  ASSERT_EQ(0, QorSetActive(admin, "Sample", "Basic", nullptr));
  // The server's own first, then the application's; macros are no functions.
  EXPECT_EQ((std::vector<std::string>{"@GLOBAL=@GLOBAL", "@SAMPLE=@SAMPLE(x)"}), functions(admin));
  ASSERT_EQ(0, run(admin, "drop function 'Sample'.'@sample'"));
  EXPECT_EQ((std::vector<std::string>{"@GLOBAL=@GLOBAL"}), functions(admin));
  uint32_t rows = 0;
  ASSERT_EQ(0, run(admin, "display macro", nullptr, &rows));
  EXPECT_EQ(1u, rows);
  EXPECT_EQ(0, QorLogout(admin));
}

TEST_F(YarlServerTest, RightsAreThoseOfTheContextsUser) {
  QORHCTX ann = login("ann", "ann-pw");  // administers Sample
  QORHCTX bob = login("bob", "bob-pw");
  std::string why;
  EXPECT_EQ(0, run(ann, "create or replace function 'Sample'.'@A' as 'a.b'"));
  EXPECT_NE(0, run(ann, "create or replace function '@A' as 'a.b'", &why));
  EXPECT_NE(std::string::npos, why.find("ann")) << why;
  EXPECT_NE(0, run(bob, "drop function 'Sample'.'@A'", &why));
  EXPECT_NE(0, run(bob, "display function;", &why));
  EXPECT_EQ(0u, why.find("Syntax error at position 17")) << why;
  uint32_t rows = 0;
  EXPECT_EQ(0, run(bob, "display function on application 'Sample'", nullptr, &rows));
  EXPECT_EQ(1u, rows);
  // Arguments and the output's free.
  QORXYARLOUTPUT *out = nullptr;
  EXPECT_EQ(QOR_STS_ARGUMENT, QorXYarlExec(bob, nullptr, &out));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorXYarlFree(nullptr));
  EXPECT_EQ(QOR_STS_CONTEXT, QorXYarlExec(0, "display function", &out));
  EXPECT_EQ(nullptr, out);
  QorLogout(ann);
  QorLogout(bob);
}

}  // namespace
