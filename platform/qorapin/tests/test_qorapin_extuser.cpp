// External authentication of users: created and read back without a password, switched to a
// server-checked password and back, kept by the store, refused at log-in with its reason, and
// changed only by user administrators.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

using qortest::messages;

// uadm holds 0x1000 and boss holds 0x1400, which is the same bit plus 0x0400. That extra bit is
// why uadm may not change boss, yet may change ann, who holds 0.
const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user uadm 0x1000 uadm-pw
user ann 0 ann-pw
user boss 0x1400 boss-pw
)";

class ExternalUsers : public ::testing::Test {
 protected:
  qortest::Store store{kStore};
  qortest::Library lib;

  QORHCTX login(const char* user, const char* password) {
    QORHCTX ctx = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, password, nullptr, &ctx)) << user;
    return ctx;
  }
  // kind, protocol and connection as QorGetExtUser hands them out.
  std::string ext(QORHCTX ctx, const char* name) {
    QOREXTUSERINFO* rec = nullptr;
    if (QorGetExtUser(ctx, name, &rec) != 0) return "(refused)";
    // The text is built before the record is freed, since it reads from it. A user with a
    // server-checked password has two empty texts and gives 0 followed by two spaces.
    std::string out = std::to_string(rec->authKind) + " " + rec->protocol + " " + rec->connection;
    QorFree(lib.inst, rec);
    return out;
  }
  // The last level-4 message, and whether the log-in went through.
  std::string tryLogin(const char* user, const char* password) {
    messages().clear();
    QORHCTX ctx = 0;
    QORSTS st = QorLogin(lib.inst, "ALPHA", user, password, nullptr, &ctx);
    if (st == 0) {
      QorLogout(ctx);
      return "logged in";
    }
    // Returns the first level-4 text since the clear above, so a refusal is judged by its reason
    // and not just by its status.
    for (const auto& m : messages())
      if (m.level == 4) return m.text;
    // A refusal without a message gets its own text, so it can't pass for a log-in or for an
    // expected reason.
    return "refused without a message";
  }
};

TEST_F(ExternalUsers, CreateReadBackSwitchToAPasswordAndBack) {
  QORHCTX admin = login("admin", "sup3r-secret");
  // 2048 is the longest connection text accepted; the refusal test sends 2049.
  const std::string longText(2048, 'c');
  // A password is passed here, yet the log-in below with that same password is refused with the
  // external-authority reason.
  ASSERT_EQ(0, QorCreateExtUser(admin, "extie", "ignored-pw", "LDAP", "host=dir;port=389"));
  EXPECT_EQ("1 LDAP host=dir;port=389", ext(admin, "extie"));
  // The store keeps it: another session reads the same.
  QORHCTX other = login("uadm", "uadm-pw");
  EXPECT_EQ("1 LDAP host=dir;port=389", ext(other, "extie"));
  // The reason in the console's language (the tests run under code page 932).
  // ﾕｰｻﾞ extie は外部認証のﾕｰｻﾞですが､ｻｰﾊﾞ ALPHA にはﾛｸﾞｲﾝを確認する外部認証機関がありません｡
  const std::string japanese =
      "\xd5\xb0\xbb\xde extie \x82\xcd\x8aO\x95\x94\x94""F\x8f\xd8\x82\xcc\xd5\xb0\xbb\xde\x82\xc5\x82\xb7\x82\xaa\xa4\xbb\xb0\xca\xde ALPHA \x82\xc9\x82\xcd\xdb\xb8\xde\xb2\xdd\x82\xf0\x8am\x94""F\x82\xb7\x82\xe9\x8aO\x95\x94\x94""F\x8f\xd8\x8b@\x8a\xd6\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\xa1";
  // The message depends on the process code page, so the expected text is picked at run time. The
  // Japanese literal is split before each F because a hex escape would otherwise take that letter
  // as another digit.
  EXPECT_EQ(GetACP() == 932 ? japanese
                            : "User extie is authenticated externally, and server ALPHA has no external authority "
                              "to check the log-in",
            tryLogin("extie", "ignored-pw"));
  EXPECT_NE("logged in", tryLogin("extie", "")) << "no password was kept";

  // Back to a password the server checks, then external again with the longest texts.
  ASSERT_EQ(0, QorSetExtUser(admin, 0, "extie", "new-pw", nullptr, nullptr));
  EXPECT_EQ("0  ", ext(admin, "extie"));
  EXPECT_EQ("logged in", tryLogin("extie", "new-pw"));
  const std::string protocol(255, 'p');
  // Both texts are at their limit, 255 and 2048, and the read-back compares them whole, so a cut
  // of one character would fail.
  ASSERT_EQ(0, QorSetExtUser(admin, 1, "extie", nullptr, protocol.c_str(), longText.c_str()));
  EXPECT_EQ("1 " + protocol + " " + longText, ext(admin, "extie"));
  EXPECT_NE("logged in", tryLogin("extie", "new-pw")) << "the password went with the switch";
  QorLogout(other);
  QorLogout(admin);
}

TEST_F(ExternalUsers, RefusalsNameTheirReason) {
  QORHCTX admin = login("admin", "sup3r-secret");
  QORHCTX ann = login("ann", "ann-pw");
  QORHCTX uadm = login("uadm", "uadm-pw");
  const std::string tooLong(2049, 'c'), protocolTooLong(256, 'p');
  struct Row {
    const char* what;
    QORHCTX ctx;
    // This is std::function and not a plain pointer because two rows capture the over-long strings
    // by reference. Those strings are declared before the rows and outlive them.
    std::function<QORSTS(QORHCTX)> call;
    QORSTS status;
  } rows[] = {
      {"a plain user creates none", ann,
       [](QORHCTX c) { return QorCreateExtUser(c, "x1", "", "LDAP", ""); }, QOR_STS_ACCESS},
      {"a plain user cannot switch themselves", ann,
       [](QORHCTX c) { return QorSetExtUser(c, 1, "ann", nullptr, "LDAP", ""); }, QOR_STS_ACCESS},
      {"an administrator may not take over who holds more", uadm,
       [](QORHCTX c) { return QorSetExtUser(c, 1, "boss", nullptr, "LDAP", ""); }, QOR_STS_ACCESS},
      {"no protocol", admin, [](QORHCTX c) { return QorCreateExtUser(c, "x2", "", "", ""); }, QOR_STS_NAME},
      {"a protocol of 256", admin,
       [&](QORHCTX c) { return QorCreateExtUser(c, "x3", "", protocolTooLong.c_str(), ""); }, QOR_STS_NAME},
      {"a connection text of 2049", admin,
       [&](QORHCTX c) { return QorCreateExtUser(c, "x4", "", "LDAP", tooLong.c_str()); }, QOR_STS_NAME},
      {"a control character", admin, [](QORHCTX c) { return QorCreateExtUser(c, "x5", "", "LD\nAP", ""); },
       QOR_STS_NAME},
      {"a taken name", admin, [](QORHCTX c) { return QorCreateExtUser(c, "ANN", "", "LDAP", ""); }, QOR_STS_EXISTS},
      {"an unknown kind", admin, [](QORHCTX c) { return QorSetExtUser(c, 2, "ann", "pw", "LDAP", ""); },
       QOR_STS_ARGUMENT},
      {"the last supervisor cannot become external", admin,
       [](QORHCTX c) { return QorSetExtUser(c, 1, "admin", nullptr, "LDAP", ""); }, QOR_STS_LAST_SUPERVISOR},
  };
  for (const Row& row : rows) {
    messages().clear();
    EXPECT_EQ(row.status, row.call(row.ctx)) << row.what;
    size_t level4 = 0;
    for (const auto& m : messages()) level4 += m.level == 4;
    // Exactly one level-4 message is required: none would leave the caller without a reason, and
    // two would report one refusal twice.
    EXPECT_EQ(1u, level4) << row.what;
  }
  // Three of the refused calls named ann, so her kind and password are checked to be untouched.
  EXPECT_EQ("0  ", ext(admin, "ann"));
  EXPECT_EQ("logged in", tryLogin("ann", "ann-pw"));
  // uadm switches ann, who holds nothing more; ann's own session cannot switch back.
  ASSERT_EQ(0, QorSetExtUser(uadm, 1, "ann", nullptr, "LDAP", "dc=x"));
  // ann's session was opened before the switch and is still in use here, so the refusals come from
  // her rights and not from a failed log-in.
  EXPECT_EQ(QOR_STS_ACCESS, QorSetExtUser(ann, 0, "ann", "mine-again", nullptr, nullptr));
  EXPECT_EQ(QOR_STS_ACCESS, QorSetPassword(ann, "ann", "mine-again"));
  EXPECT_EQ("1 LDAP dc=x", ext(admin, "ann"));
  QorLogout(ann);
  QorLogout(uadm);
  QorLogout(admin);
}

}  // namespace
