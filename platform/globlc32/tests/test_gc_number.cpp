// Numbers read from and written to text: where reading stops, overflow, and the widths the
// rules dialogs show their values in.
#include "globlc32.h"

#include <gtest/gtest.h>
#include <string>

// Runs tables of texts and values through the two number functions and compares status, value and
// stopping point, or length and text. The last checks of each test cover a null text and a buffer
// that is too small.
TEST(GCStringToDouble, ReadsADecimalNumberAndSaysWhereItStopped)
{
    struct Row {
        const char *text;
        int status;
        double value;
        const char *rest;
    } rows[] = {
        {"12.5", 0, 12.5, ""},       {"-5", 0, -5.0, ""},         {" 3e2", 0, 300.0, ""},
        {"1.5x", 0, 1.5, "x"},       {".25", 0, 0.25, ""},        {"abc", GC_NO_NUMBER, 0, "abc"},
        {"", GC_NO_NUMBER, 0, ""},   {"inf", GC_NO_NUMBER, 0, "inf"}, {"nan", GC_NO_NUMBER, 0, "nan"},
        {"1e400", GC_NUMBER_RANGE, 0, "1e400"}, {"0x10", 0, 0.0, "x10"}, {"-", GC_NO_NUMBER, 0, "-"},
    };
    for (const Row &r : rows) {
        double v = -1;
        char *end = nullptr;
        EXPECT_EQ(GCStringToDouble(nullptr, r.text, &v, &end), r.status) << r.text;
        if (r.status == 0) {
            EXPECT_DOUBLE_EQ(v, r.value) << r.text;
        }
        // A failed read leaves end at the start of the text, so the rest is then the whole input.
        EXPECT_STREQ(end, r.rest) << r.text;
    }
    double v;
    EXPECT_EQ(GCStringToDouble(nullptr, nullptr, &v, nullptr), GC_ERR_BADARG);
}

TEST(GCDoubleToString, FixedDecimalsWithinTheWidthElseExponent)
{
    struct Row {
        double value;
        const char *text;
    } rows[] = {{0.0, "0"}, {-0.0, "0"}, {2.5, "2.5"}, {-5, "-5"}, {1.0 / 3, "0.33333333"},
                {123456789.125, "123456789.125"}, {1e20, "1e+20"}, {1e-12, "0"}, {-1.5e30, "-1.5e+30"}};
    for (const Row &r : rows) {
        char out[32] = "?";
        // With width 18 and 8 decimals, 1e20 needs 21 characters and turns to exponent form, while
        // 1e-12 rounds to zeros that are dropped.
        EXPECT_EQ(GCDoubleToString(nullptr, r.value, 18, 8, out, sizeof out), static_cast<int>(strlen(r.text)))
            << r.text;
        EXPECT_STREQ(out, r.text);
    }
    // The text "12345" is within the width, but needs 6 bytes with its zero.
    char small[4];
    EXPECT_EQ(GCDoubleToString(nullptr, 12345.0, 18, 8, small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}
