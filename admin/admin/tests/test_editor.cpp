#include <gtest/gtest.h>

#include "console_harness.h"

namespace {
TEST(EditorObjectType, Placeholder) { EXPECT_EQ(admGetObjectTypeFromFileName("a.otl"), 1u); }
}  // namespace
