// A dimension item's outline information over the real outline library and the composer's
// fixture database: what each list holds, each list read once, failures leaving lists
// empty, and no block left with the instance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "otl_fixture.h"
#include "qorapin.h"
#include "qorotln.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_sheet.h"
#include "test_qorapin_support.h"

// The node library links the designer, which asks the module for its type library.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

struct Session {
  qortest::Store store{otlFixtureText("admin-pw", "reader-pw").c_str()};
  qortest::Library lib;
  QORHCTX ctx = 0;
  QOROTLHANDLE outline = 0;
  Session() {
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &ctx));
    EXPECT_EQ(0, QorSetActive(ctx, "Finance", "Plan", &access));
    QOROTLOBJECT object = {};
    EXPECT_EQ(0, QorOtlOpenOutlineQuery(ctx, &object, &outline));
  }
  ~Session() {
    QorTestFailCall(nullptr, 0);
    if (outline) QorOtlCloseOutline(outline);
    if (ctx) QorLogout(ctx);
  }
  uint32_t blocks() {
    uint32_t n = 0;
    QorTestCountBlocks(lib.inst, &n);
    return n;
  }
  // How many outline calls the journal holds since it was last cleared.
  static int outlineCalls() {
    char journal[8192] = "";
    uint32_t needed = 0;
    QorTestGetJournal(journal, sizeof journal, &needed);
    int n = 0;
    for (const char* p = journal; (p = strstr(p, "QorOtl")); ++p) ++n;
    return n;
  }
};

std::string joined(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& s : list) text += (text.empty() ? "" : ",") + s;
  return text;
}

TEST(TiffekOutlineInfo, TimeDimensionGetsEveryListOnce) {
  Session s;
  const uint32_t before = s.blocks();
  CRQDDimItemNode year("Year");
  year.SetDimensionType(3);
  year.LoadOutlineInfo(s.outline, s.lib.inst);
  EXPECT_EQ("History,Quarter,Month", joined(year.m_generationNames));
  EXPECT_EQ("H-T-D,Q-T-D", joined(year.m_periodToDate));
  EXPECT_EQ("Months,Quarters", joined(year.m_levelNames));
  EXPECT_EQ("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec", joined(year.m_timeMembers));
  EXPECT_EQ(before, s.blocks());

  // Filled lists are not read again; the empty ones are.
  QorTestClearJournal();
  const size_t levels = year.m_levelNames.size(), udas = year.m_userAttributes.size();
  // No attribute dimension is associated with Year: the associations and the attribute
  // specifications are asked again.
  EXPECT_TRUE(year.m_attributeDimensions.empty());
  year.LoadOutlineInfo(s.outline, s.lib.inst);
  EXPECT_EQ(static_cast<int>((levels ? 0 : 1) + (udas ? 0 : 1) + 2), Session::outlineCalls());
  EXPECT_EQ(before, s.blocks());
}

TEST(TiffekOutlineInfo, OtherDimensionsGetNamesAndAttributesButNoTimeLists) {
  Session s;
  const uint32_t before = s.blocks();
  CRQDDimItemNode measures("Measures");
  measures.SetDimensionType(1);
  measures.LoadOutlineInfo(s.outline, s.lib.inst);
  EXPECT_EQ("Lines", joined(measures.m_levelNames));
  EXPECT_EQ("Summary", joined(measures.m_generationNames));
  EXPECT_EQ("Revenue,Expense,Fixed", joined(measures.m_userAttributes));
  EXPECT_TRUE(measures.m_periodToDate.empty());
  EXPECT_TRUE(measures.m_timeMembers.empty());
  EXPECT_EQ(before, s.blocks());
}

// Each failing call leaves its own list empty, the others filled, and no block behind.
TEST(TiffekOutlineInfo, FailuresLeaveTheirListEmpty) {
  const struct {
    const char* call;
    std::vector<std::string> CRQDDimItemNode::*empty;
  } cases[] = {
      {"QorOtlGetGenNames", &CRQDDimItemNode::m_generationNames},
      {"QorOtlGetLevelNames", &CRQDDimItemNode::m_levelNames},
      {"QorOtlGetEnabledDTSMembers", &CRQDDimItemNode::m_periodToDate},
      {"QorOtlQueryMembersByName", &CRQDDimItemNode::m_timeMembers},
      {"QorOtlGetMemberInfo", &CRQDDimItemNode::m_timeMembers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    Session s;
    const uint32_t before = s.blocks();
    CRQDDimItemNode year("Year");
    year.SetDimensionType(3);
    QorTestFailCall(c.call, QOR_OTL_STS_NOT_FOUND);
    year.LoadOutlineInfo(s.outline, s.lib.inst);
    QorTestFailCall(nullptr, 0);
    EXPECT_TRUE((year.*c.empty).empty());
    if (c.empty != &CRQDDimItemNode::m_generationNames) {
      EXPECT_FALSE(year.m_generationNames.empty());
    }
    if (c.empty != &CRQDDimItemNode::m_periodToDate) {
      EXPECT_FALSE(year.m_periodToDate.empty());
    }
    EXPECT_EQ(before, s.blocks());
  }
}

// Context numbers come back after a log-out. Whether the log-out reached the sheet (the
// host's LogoutSheet) or only the new context did, the sheet hands out an outline of the new
// log-in that the outline library answers, never the old handle it would refuse.
TEST(TiffekOutlineInfo, ReusedContextNumberGetsAWorkingOutline) {
  qortest::Store store{otlFixtureText("admin-pw", "reader-pw").c_str()};
  qortest::Library lib;
  auto login = [&]() {
    uint16_t access = 0;
    QORHCTX ctx = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &ctx));
    EXPECT_EQ(0, QorSetActive(ctx, "Finance", "Plan", &access));
    return ctx;
  };
  auto answers = [&](long outline) {
    QOROUTLINEINFO* info = nullptr;
    QORSTS st = QorOtlGetOutlineInfo(static_cast<QOROTLHANDLE>(outline), &info);
    if (info) QorFree(lib.inst, info);
    return st;
  };
  for (bool told : {true, false}) {
    SCOPED_TRACE(told ? "log-out told to the sheet" : "only the new context set");
    QORHCTX first = login();
    long before = 0, after = 0;
    {
      SSSheet sheet;
      sheet.SetContext(static_cast<long>(first));
      ASSERT_EQ(S_OK, sheet.GetOutline(&before));
      EXPECT_EQ(0, answers(before));
      if (told) sheet.Logout();
      EXPECT_EQ(0, QorLogout(first));
      QORHCTX again = login();
      ASSERT_EQ(first, again) << "the library gives the number back";
      EXPECT_NE(0, answers(before));
      sheet.SetContext(static_cast<long>(again));
      ASSERT_EQ(S_OK, sheet.GetOutline(&after));
      EXPECT_NE(before, after);
      EXPECT_EQ(0, answers(after));
      // Asked again on the same log-in, the sheet keeps the outline it has.
      long same = 0;
      EXPECT_EQ(S_OK, sheet.GetOutline(&same));
      EXPECT_EQ(after, same);
    }
    EXPECT_NE(0, answers(after)) << "the sheet closed its outline when it went";
    EXPECT_EQ(0, QorLogout(first));
  }
}

}  // namespace
