// GCInit results, including the test seam the console's start-up tests use.
#include "globlc32.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// Checks what GCInit answers for an existing, a missing and an absent folder argument, and when
// the environment variable forces a result. The variable belongs to the whole process, so it is
// removed after each test; a value left behind would override the folder check in the next one.
class GCInitTest : public ::testing::Test {
protected:
    void TearDown() override { SetEnvironmentVariableA(GC_INIT_RESULT_ENV, nullptr); }
};

TEST_F(GCInitTest, AnswersByLocaleFolder)
{
    char folder[MAX_PATH];
    ASSERT_NE(0u, GetCurrentDirectoryA(sizeof folder, folder));
    EXPECT_EQ(GC_OK, GCInit(folder, 0, 0, 0, 0)) << "existing folder";
    EXPECT_EQ(GC_OK_DEFAULTS, GCInit("\\KELMO\\\\locale", 0, 0, 0, 0)) << "missing folder: built-in tables";
    EXPECT_EQ(GC_ERR_BADARG, GCInit(nullptr, 0, 0, 0, 0));
    EXPECT_EQ(GC_ERR_BADARG, GCInit("", 0, 0, 0, 0));
    EXPECT_EQ(GC_OK, GCTerm(0));
}

TEST_F(GCInitTest, EnvironmentForcesTheResult)
{
    const struct {
        const char *value;
        int expected;
    } rows[] = {{"3", 3}, {"10", 10}, {"0", 0}, {"junk", GC_OK_DEFAULTS}};
    for (const auto &r : rows) {
        // "junk" has no leading digits, so GCInit falls back to the folder check.
        SetEnvironmentVariableA(GC_INIT_RESULT_ENV, r.value);
        EXPECT_EQ(r.expected, GCInit("\\KELMO\\\\locale", 0, 0, 0, 0)) << r.value;
    }
}

}  // namespace
