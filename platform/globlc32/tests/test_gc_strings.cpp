// Code page 932 string functions: a trail byte must never be taken for a character.
#include "globlc32.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// "表" = 95 5C and "ソ" = 83 5C end in '\'; "ア" = 83 41 ends in 'A'; "ａ" = 82 81, "Ａ" = 82 60.
const char kHyou[] = "\x95\x5c";
const char kSo[] = "\x83\x5c";
const char kKanaA[] = "\x83\x41";

// One pair of texts with the sign expected of a against b; the swapped order is derived from it.
struct CompareRow {
    const char *a;
    const char *b;
    unsigned long flags;
    int sign;
    const char *note;
};

// GCStrcmp promises only the sign of its result, so results are reduced to -1, 0 or 1 before
// comparing.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(GCStrcmp, ComparesWholeCharacters)
{
    const CompareRow rows[] = {
        {"abc", "ABC", GC_CMP_IGNORECASE, 0, "ASCII case ignored"},
        {"abc", "ABC", 0, 1, "exact compare keeps case"},
        {"\x83\x41", "\x83\x61", GC_CMP_IGNORECASE, -1, "trail bytes 'A' and 'a' are not folded"},
        {"\x82\x60", "\x82\x81", GC_CMP_IGNORECASE, 0, "full-width A equals full-width a"},
        {"\x82\x60", "\x82\x81", 0, -1, "full-width letters differ exactly"},
        {"\x95", "\x95\x5c", GC_CMP_IGNORECASE, -1, "lone lead byte before a pair"},
        {"", "", GC_CMP_IGNORECASE, 0, "empty texts"},
        {"ab", "abc", GC_CMP_IGNORECASE, -1, "prefix sorts first"},
        {"Sales\x95\x5c", "SALES\x95\x5c", GC_CMP_IGNORECASE, 0, "mixed text"},
        {"_", "a", GC_CMP_IGNORECASE, -1, "case folds to lower: '_' before letters"},
    };
    // The '_' row fixes the direction of folding: 0x5F lies below 'a' (0x61) but above 'A' (0x41),
    // so folding to upper case would reverse the order.
    for (const CompareRow &r : rows) {
        EXPECT_EQ(r.sign, sign(GCStrcmp(r.a, r.b, r.flags))) << r.note;
        // Swapping the arguments must negate the sign, and equal texts must stay equal.
        EXPECT_EQ(-r.sign, sign(GCStrcmp(r.b, r.a, r.flags))) << r.note << " (swapped)";
    }
}

// Shared by the GCStrchr and GCStrcspn tests; the latter leaves ch at 0 and takes its sets from a
// separate array.
struct SearchRow {
    std::string text;
    unsigned int ch;
    long expected;  // byte offset, -1 for none
    const char *note;
};

TEST(GCStrchr, SkipsTrailBytes)
{
    const SearchRow rows[] = {
        {std::string(kHyou), '\\', -1, "trail byte 5C is not a backslash"},
        {std::string(kHyou) + "\\", '\\', 2, "real backslash after the kanji"},
        {std::string(kKanaA) + "A", 'A', 2, "trail byte 41 is not 'A'"},
        {std::string("a") + kHyou, 0x955C, 1, "double-byte character found whole"},
        {"abc", 0, 3, "zero finds the terminator"},
        {"\x95", 0x95, 0, "lone lead byte at the end"},
    };
    for (const SearchRow &r : rows) {
        const char *hit = GCStrchr(r.text.c_str(), r.ch);
        // A null result becomes -1, so one column can hold both offsets and misses.
        EXPECT_EQ(r.expected, hit ? hit - r.text.c_str() : -1) << r.note;
    }
}

TEST(GCStrcspn, StopsOnlyAtWholeCharacters)
{
    const SearchRow rows[] = {
        {std::string(kSo) + "x:y", 0, 3, "ソ's trail is not in the set, ':' is"},
        {std::string(kHyou) + kSo, 0, 4, "no member of the set: whole length"},
        {std::string("ab") + kHyou, 0, 2, "a double-byte character in the set"},
    };
    // Parallel to rows by index: a new row needs a set at the same place.
    const char *sets[] = {":@, \t\r\n\\", ":@, \t\r\n\\", kHyou};
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        EXPECT_EQ(static_cast<size_t>(rows[i].expected), GCStrcspn(rows[i].text.c_str(), sets[i])) << rows[i].note;
    }
}

TEST(GCStrstr, MatchesOnCharacterBoundaries)
{
    // "\x83\x41\x83" followed by 'A': the pattern "A\x83" must not match inside ア.
    const std::string text = std::string(kKanaA) + kKanaA + "A";
    // The text is 83 41 83 41 41. The bytes 41 83 do occur at offset 1, but that is the middle of
    // a character.
    EXPECT_EQ(nullptr, GCStrstr(text.c_str(), "\x41\x83"));
    const char *hit = GCStrstr(text.c_str(), "A");
    ASSERT_NE(nullptr, hit);
    // The byte 41 stands at offsets 1, 3 and 4; the first two are trail bytes, so only the last
    // one counts.
    EXPECT_EQ(4, hit - text.c_str());
    EXPECT_EQ(text.c_str(), GCStrstr(text.c_str(), ""));
}

TEST(GCStepping, CountsAndStepsByCharacter)
{
    struct Row {
        std::string text;
        int chars;
        int firstLength;
        const char *note;
    } rows[] = {
        {"", 0, 0, "empty"},
        {"abc", 3, 1, "ASCII"},
        {std::string(kHyou) + "a" + kSo, 3, 2, "mixed"},
        {"\xb1\xb2\xb3", 3, 1, "half-width katakana are single bytes"},
        {"a\x95", 2, 1, "a lone lead byte at the end counts once"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.chars, GCNumChars(r.text.c_str())) << r.note;
        EXPECT_EQ(r.firstLength, GCByteLength(r.text.c_str())) << r.note;
        const char *p = r.text.c_str();
        int steps = 0;
        // Walks the text with GCNextChar and has GCPrevChar undo each step, so the two must agree
        // on the character boundaries. The number of steps must also equal GCNumChars.
        while (*p) {
            const char *next = GCNextChar(p);
            EXPECT_EQ(p, GCPrevChar(r.text.c_str(), next)) << r.note;
            p = next;
            ++steps;
        }
        EXPECT_EQ(r.chars, steps) << r.note;
        // The walk ends on the terminating zero, where the length is 0 and GCNextChar must stay
        // put.
        EXPECT_EQ(p, GCNextChar(p)) << r.note << ": no step past the terminator";
    }
}

TEST(GCTruncateString, NeverSplitsACharacter)
{
    struct Row {
        std::string text;
        int maxBytes;
        std::string expected;
    } rows[] = {
        {std::string("a") + kHyou, 2, "a"},
        {std::string("a") + kHyou, 3, std::string("a") + kHyou},
        {"abc", 0, ""},
        {"abc", 10, "abc"},
        {"abc", -1, ""},
    };
    for (const Row &r : rows) {
        // The cut is made in place, so it needs a writable copy of the row's text.
        std::string buf = r.text;
        const int length = GCTruncateString(&buf[0], r.maxBytes);
        // Compared as C strings, because the std::string keeps its old size after the zero is
        // written into it.
        EXPECT_STREQ(r.expected.c_str(), buf.c_str()) << r.text << " to " << r.maxBytes;
        // The returned length is in bytes, not characters: "a" plus one pair gives 3.
        EXPECT_EQ(static_cast<int>(r.expected.size()), length);
    }
}

TEST(GCStrcpyStrcat, KeepWholeCharactersWithinTheBuffer)
{
    // Room for 3 bytes and the zero: "ab" plus a pair would need 5 bytes in all, "a" plus a pair
    // exactly 4.
    char buf[4];
    EXPECT_EQ(buf, GCStrcpy(buf, (std::string("ab") + kHyou).c_str(), sizeof buf));
    EXPECT_STREQ("ab", buf) << "the kanji does not fit in the last byte";
    EXPECT_EQ(buf, GCStrcpy(buf, "a", sizeof buf));
    EXPECT_EQ(buf, GCStrcat(buf, kHyou, sizeof buf));
    EXPECT_STREQ((std::string("a") + kHyou).c_str(), buf);
    // The text already fills the buffer; an append with no room still returns the buffer, not
    // null.
    EXPECT_EQ(buf, GCStrcat(buf, "z", sizeof buf));
    EXPECT_STREQ((std::string("a") + kHyou).c_str(), buf) << "full buffer stays as it is";

    // No zero within the given size, so there is no end to append at and the result is null.
    char unterminated[3] = {'x', 'y', 'z'};
    EXPECT_EQ(nullptr, GCStrcat(unterminated, "a", sizeof unterminated));
    EXPECT_EQ(nullptr, GCStrcpy(buf, "a", 0));
}

TEST(GCMapString, MapsLettersButNotTrailBytes)
{
    // Eight bytes: two ASCII letters, two katakana whose trail bytes look like 'A' and 'a', and a
    // full-width a. Only the ASCII and full-width letters may change.
    const std::string text = std::string("ab") + kKanaA + "\x83\x61" + "\x82\x81";
    char out[16];
    ASSERT_EQ(static_cast<int>(text.size()), GCMapString(text.c_str(), out, sizeof out, GC_MAP_UPPERCASE));
    EXPECT_EQ(std::string("AB") + kKanaA + "\x83\x61" + "\x82\x60", out);
    ASSERT_EQ(static_cast<int>(text.size()), GCMapString(text.c_str(), out, sizeof out, GC_MAP_LOWERCASE));
    EXPECT_EQ(std::string("ab") + kKanaA + "\x83\x61" + "\x82\x81", out);
    // The size passed is 8, while the mapped text needs 9 bytes with its zero.
    EXPECT_EQ(-1, GCMapString(text.c_str(), out, text.size(), GC_MAP_UPPERCASE)) << "no room for the terminator";
}

TEST(GCGetCharType, ClassifiesCodePage932)
{
    // Bits in set must all be on and bits in clear all off; bits named in neither are not checked.
    // The terminator row clears the full mask, so its type must be exactly 0.
    struct Row {
        const char *ch;
        unsigned int set;
        unsigned int clear;
        const char *note;
    } rows[] = {
        {"A", GC_CT_ALPHA | GC_CT_UPPER | GC_CT_SINGLEBYTE, GC_CT_DOUBLEBYTE, "ASCII letter"},
        {"7", GC_CT_DIGIT | GC_CT_SINGLEBYTE, GC_CT_ALPHA, "ASCII digit"},
        {" ", GC_CT_SPACE | GC_CT_SINGLEBYTE, GC_CT_ALPHA, "blank"},
        {";", GC_CT_PUNCT | GC_CT_SINGLEBYTE, GC_CT_ALPHA, "delimiter"},
        {"\xb1", GC_CT_ALPHA | GC_CT_KANA | GC_CT_SINGLEBYTE, GC_CT_DOUBLEBYTE, "half-width katakana"},
        {"\x95\x5c", GC_CT_ALPHA | GC_CT_DOUBLEBYTE, GC_CT_SINGLEBYTE | GC_CT_PUNCT, "kanji with trail '\\'"},
        {"\x81\x40", GC_CT_SPACE | GC_CT_DOUBLEBYTE, GC_CT_ALPHA, "ideographic space"},
        {"\x81\x69", GC_CT_PUNCT | GC_CT_DOUBLEBYTE, GC_CT_ALPHA, "full-width parenthesis"},
        {"\x82\x60", GC_CT_ALPHA | GC_CT_UPPER | GC_CT_DOUBLEBYTE, GC_CT_DIGIT, "full-width A"},
        {"", 0, 0xFFFFFFFFu, "terminator"},
    };
    for (const Row &r : rows) {
        const unsigned int type = GCGetCharType(r.ch, GC_CT_QUERY);
        EXPECT_EQ(r.set, type & r.set) << r.note;
        EXPECT_EQ(0u, type & r.clear) << r.note;
    }
}

}  // namespace
