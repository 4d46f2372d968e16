// The book and sheet objects: identity without counting, contexts, and the sheet's outline
// handle against a recording outline library.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "rqd_sheet.h"

namespace {

// The outline library as the sheet sees it: which handles are open, what the next open does.
struct FakeOutlines {
  std::set<QOROTLHANDLE> open;
  QORSTS nextStatus = 0;
  QOROTLHANDLE nextHandle = 100;
  int opens = 0;
  int badCloses = 0;
} g_fake;

QORSTS QORAPI FakeOpen(QORHCTX, const QOROTLOBJECT* object, QOROTLHANDLE* outline) {
  ++g_fake.opens;
  for (uint32_t w : object->reserved) EXPECT_EQ(0u, w);
  if (g_fake.nextStatus) return g_fake.nextStatus;
  *outline = g_fake.nextHandle++;
  g_fake.open.insert(*outline);
  return 0;
}

QORSTS QORAPI FakeClose(QOROTLHANDLE outline) {
  if (!g_fake.open.erase(outline)) ++g_fake.badCloses;
  return 0;
}

class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_rqdOutlineCalls;
    g_rqdOutlineCalls = {FakeOpen, FakeClose};
    g_fake = FakeOutlines();
  }
  void TearDown() override {
    EXPECT_EQ(0, g_fake.badCloses);
    g_rqdOutlineCalls = saved_;
  }
  RqdOutlineCalls saved_{};
};

TEST_F(SheetTest, IdentityWithoutReferenceCounting) {
  SSBook book;
  SSSheet sheet;
  const struct { IUnknown* object; const IID* iid; bool answered; } rows[] = {
      {&book, &IID_IUnknown, true},   {&book, &IID_ISSBook, true},   {&book, &IID_ISSSheet, false},
      {&book, &IID_IDispatch, false}, {&sheet, &IID_IUnknown, true}, {&sheet, &IID_ISSSheet, true},
      {&sheet, &IID_ISSBook, false},  {&sheet, &IID_ISSGridSource, false},
  };
  for (const auto& r : rows) {
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(r.answered ? S_OK : E_NOINTERFACE, r.object->QueryInterface(*r.iid, &p));
    EXPECT_EQ(r.answered ? static_cast<void*>(r.object) : nullptr, p);
    EXPECT_EQ(E_POINTER, r.object->QueryInterface(*r.iid, nullptr));
  }
  EXPECT_EQ(0u, book.AddRef());
  EXPECT_EQ(0u, book.Release());
  EXPECT_EQ(0u, sheet.AddRef());
  EXPECT_EQ(0u, sheet.Release());
}

TEST_F(SheetTest, ContextsAndPointerArguments) {
  SSBook book;
  SSSheet sheet;
  long h = -1;
  EXPECT_EQ(S_OK, book.GetContext(&h));
  EXPECT_EQ(0, h);
  EXPECT_EQ(S_OK, book.SetContext(42));
  EXPECT_EQ(S_OK, book.GetContext(&h));
  EXPECT_EQ(42, h);
  EXPECT_EQ(S_OK, sheet.SetContext(7));
  EXPECT_EQ(S_OK, sheet.GetContext(&h));
  EXPECT_EQ(7, h);
  LONG_PTR buffer = 0;
  long length = 0;
  EXPECT_EQ(S_OK, sheet.GetQueryBuffer(&buffer, &length));
  EXPECT_EQ(33, length);
  EXPECT_EQ(std::string(33, ' '), std::string(reinterpret_cast<const char*>(buffer), 33));
  EXPECT_EQ('\0', reinterpret_cast<const char*>(buffer)[33]);
  const struct { const char* what; HRESULT got; } rows[] = {
      {"book GetContext", book.GetContext(nullptr)},
      {"sheet GetContext", sheet.GetContext(nullptr)},
      {"GetOutline", sheet.GetOutline(nullptr)},
      {"GetQueryBuffer buffer", sheet.GetQueryBuffer(nullptr, &length)},
      {"GetQueryBuffer length", sheet.GetQueryBuffer(&buffer, nullptr)},
  };
  for (const auto& r : rows) EXPECT_EQ(E_POINTER, r.got) << r.what;
  EXPECT_EQ(0, g_fake.opens);
}

// Repeated calls on one context keep one outline open; a changed context or a handle from
// the host replaces it, closing the old one.
TEST_F(SheetTest, OutlineSequencesKeepOpenOutlinesFlat) {
  SSSheet sheet;
  sheet.SetContext(5);
  long h1 = 0, h = 0;
  ASSERT_EQ(S_OK, sheet.GetOutline(&h1));
  EXPECT_NE(0, h1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(S_OK, sheet.GetOutline(&h));
    EXPECT_EQ(h1, h);
  }
  EXPECT_EQ(1, g_fake.opens);
  EXPECT_EQ(1u, g_fake.open.size());

  sheet.SetContext(6);
  ASSERT_EQ(S_OK, sheet.GetOutline(&h));
  EXPECT_NE(h1, h);
  EXPECT_EQ((std::set<QOROTLHANDLE>{QOROTLHANDLE(h)}), g_fake.open);

  // A handle the host opened itself replaces the sheet's, which is closed.
  g_fake.open.insert(900);
  EXPECT_EQ(S_OK, sheet.SetOutline(900));
  EXPECT_EQ((std::set<QOROTLHANDLE>{900}), g_fake.open);
  EXPECT_EQ(S_OK, sheet.SetOutline(900));  // the same handle again: nothing closed
  EXPECT_EQ(1u, g_fake.open.size());
  EXPECT_EQ(S_OK, sheet.GetOutline(&h));
  EXPECT_EQ(900, h);

  EXPECT_EQ(S_OK, sheet.ReleaseOutline());
  EXPECT_TRUE(g_fake.open.empty());
  EXPECT_EQ(S_OK, sheet.ReleaseOutline());
  EXPECT_EQ(S_OK, sheet.GetContext(&h));
  EXPECT_EQ(6, h);

  // Log-out forgets context and outline and closes what it forgets.
  ASSERT_EQ(S_OK, sheet.GetOutline(&h));
  sheet.Logout();
  EXPECT_TRUE(g_fake.open.empty());
  EXPECT_EQ(S_OK, sheet.GetContext(&h));
  EXPECT_EQ(0, h);
  EXPECT_EQ(0u, sheet.m_hOutline);

  // A sheet that goes away closes its outline.
  {
    SSSheet other;
    other.SetContext(9);
    other.GetOutline(&h);
    EXPECT_EQ(1u, g_fake.open.size());
  }
  EXPECT_TRUE(g_fake.open.empty());
}

// A failed open reports 1 for the server's outline statuses and 2 otherwise, and forgets
// the context so that the host supplies a new one.
TEST_F(SheetTest, FailedOpenStatuses) {
  const struct { QORSTS status; HRESULT want; } rows[] = {
      {1040001, 2}, {1040002, 1}, {1041000, 1}, {1042021, 1}, {1042022, 2}, {1, 2}, {-5, 2},
  };
  for (const auto& r : rows) {
    SSSheet sheet;
    sheet.SetContext(5);
    g_fake.open.insert(77);
    sheet.SetOutline(77);
    sheet.SetContext(6);  // the stored outline no longer fits
    g_fake.nextStatus = r.status;
    long h = -1;
    EXPECT_EQ(r.want, sheet.GetOutline(&h)) << r.status;
    EXPECT_EQ(0, h) << r.status;
    EXPECT_EQ(S_OK, sheet.GetContext(&h));
    EXPECT_EQ(0, h) << r.status;
    EXPECT_TRUE(g_fake.open.empty()) << r.status;
  }
}

// Context numbers are reused after a log-out: a context set again, even under the same
// number, closes the outline of the one before, and the next call opens afresh.
TEST_F(SheetTest, AContextSetAgainOpensAfresh) {
  SSSheet sheet;
  sheet.SetContext(1);
  long h1 = 0, h2 = 0;
  ASSERT_EQ(S_OK, sheet.GetOutline(&h1));
  sheet.SetContext(1);
  EXPECT_TRUE(g_fake.open.empty());
  ASSERT_EQ(S_OK, sheet.GetOutline(&h2));
  EXPECT_NE(h1, h2);
  EXPECT_EQ(2, g_fake.opens);
  EXPECT_EQ((std::set<QOROTLHANDLE>{QOROTLHANDLE(h2)}), g_fake.open);
}

}  // namespace
