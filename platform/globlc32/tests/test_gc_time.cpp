// Date and time texts: Japanese forms, the '#' flag, and fields out of range.
#include "globlc32.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// 2026-12-14 (Monday) 15:04:05, in struct tm order.
const int kAfternoon[7] = {5, 4, 15, 14, 11, 126, 1};
// 2000-01-01 (Saturday) 00:30:00; hour 0 exercises the 12-hour clock, and the one-digit month and
// day show the padding.
const int kMorning[7] = {0, 30, 0, 1, 0, 100, 6};
// Apart from the year, each field is out of range. Month 12 is written as 13, because months count
// from 0.
const int kBroken[7] = {61, 75, 25, 40, 12, 126, 9};

struct Row {
    const int *fields;
    const char *format;
    std::string expected;
    const char *note;
};

TEST(GCTimeToString, FormatsTheJapaneseLocale)
{
    // The expected texts are split after some hexadecimal escapes, since a digit that followed
    // directly would be read as part of the escape.
    const Row rows[] = {
        {kAfternoon, "%x", "2026/12/14", "short date"},
        {kAfternoon, "%X", "15:04:05", "time"},
        {kAfternoon, "%#c", "2026\x94\x4e" "12\x8c\x8e" "14\x93\xfa 15:04:05", "long date and time"},
        {kAfternoon, "%x %I:%M %p", "2026/12/14 03:04 \x8c\xdf\x8c\xe3", "12-hour clock, afternoon"},
        {kMorning, "%x %I:%M %p", "2000/01/01 12:30 \x8c\xdf\x91\x4f", "midnight is 12 in the morning"},
        {kMorning, "%#x %#H", "2000\x94\x4e" "1\x8c\x8e" "1\x93\xfa 0", "'#' drops leading zeros"},
        {kAfternoon, "%a %A %%", "\x8c\x8e \x8c\x8e\x97\x6a\x93\xfa %", "weekday names and percent"},
        {kBroken, "%m/%d %H:%M:%S %a %p", "13/40 25:75:61 9 ", "out-of-range fields as numbers"},
    };
    for (const Row &r : rows) {
        char out[64];
        EXPECT_EQ(static_cast<int>(r.expected.size()), GCTimeToString(nullptr, r.fields, out, sizeof out, r.format, -1, 8)) << r.note;
        EXPECT_EQ(r.expected, out) << r.note;
    }
}

TEST(GCTimeToString, RefusesATooSmallBuffer)
{
    // The date takes 10 characters and so 11 bytes. The old content shows that a failed call
    // empties the buffer.
    char out[10] = "old";
    EXPECT_EQ(-1, GCTimeToString(nullptr, kAfternoon, out, sizeof out, "%x", -1, 8)) << "10 bytes hold 9 characters";
    EXPECT_STREQ("", out);
    char exact[11];
    EXPECT_EQ(10, GCTimeToString(nullptr, kAfternoon, exact, sizeof exact, "%x", -1, 8));
    // Without fields the call is refused, even though the buffer is large enough.
    EXPECT_EQ(-1, GCTimeToString(nullptr, nullptr, exact, sizeof exact, "%x", -1, 8));
}

}  // namespace
