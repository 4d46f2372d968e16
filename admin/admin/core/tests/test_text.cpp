/*
 * Pins down how code page 932 text is validated, cut, copied into fixed fields, counted and
 * searched. A character there is one byte, or a lead byte plus a trail byte that may have the
 * value of an ASCII backslash or bar, so a byte can be judged only by walking the text from its
 * start. Tables list byte strings with the expected offsets or results, and the tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adm_text.h"

namespace {

// The text is a std::string because some cases hold a NUL inside, which a plain C string would end
// at.
struct ValidityCase {
  const char* what;
  std::string text;
  size_t firstInvalid;  // std::string::npos: valid
};

// A lead byte followed by a control or DEL is reported at the lead byte, not at the byte after it:
// "A", 0x83, line feed gives 1. The split literal in the lone trail byte case keeps the C from
// being read as a further hex digit.
TEST(TextRule, WellFormedCodePage932) {
  const ValidityCase cases[] = {
      {"ASCII", "Sales", std::string::npos},
      {"kanji", "\x94\x84\x8F\xE3", std::string::npos},                       // 売上
      {"trail byte that is a bar", "\x83\x7C\x83\x60", std::string::npos},    // ポチ
      {"trail byte that is a backslash", "\x95\x5C", std::string::npos},      // 表
      {"half-width kana", "\xB1\xB2", std::string::npos},
      {"empty", "", std::string::npos},
      {"lone lead byte at the end", "ABCDEFG\x97", 7},
      {"lead byte before a line feed", "A\x83\n|", 1},
      {"lead byte before a control", std::string("\x83\x1F", 2), 0},
      {"lead byte before DEL", "\x83\x7F", 0},
      {"line feed", "A\nB", 1},
      {"tab", "A\tB", 1},
      {"DEL", "A\x7F", 1},
      {"NUL inside", std::string("A\0B", 3), 1},
      {"lone trail byte", "AB\x80" "C", 2},
      {"lone trail byte 0xA0", "\xA0", 0},
      {"byte above every lead byte", "A\xFD", 1},
  };
  for (const ValidityCase& c : cases) {
    // For valid text the function returns the length, one past the last byte, so npos in the table
    // is turned into the size.
    size_t want = c.firstInvalid == std::string::npos ? c.text.size() : c.firstInvalid;
    EXPECT_EQ(want, admTextFirstInvalid(c.text.data(), c.text.size())) << c.what;
    EXPECT_EQ(c.firstInvalid == std::string::npos, admTextIsValid(c.text.data(), c.text.size())) << c.what;
  }
}

// Scripts keep their line ends and tabs; only bytes that form no character count.
TEST(TextRule, ScriptTextAllowsControls) {
  const ValidityCase cases[] = {
      {"lines and tabs", "CALC ALL;\r\n\tSales = 1;\r\n", std::string::npos},
      {"kanji after a line end", "A\r\n\x94\x84", std::string::npos},
      {"lone lead byte at the end", "A;\r\nB\x97", 5},
      {"lead byte before CR LF", "A;\x83\r\nB", 2},
      {"lone trail byte", "A\r\n\x80", 3},
  };
  for (const ValidityCase& c : cases) {
    size_t want = c.firstInvalid == std::string::npos ? c.text.size() : c.firstInvalid;
    EXPECT_EQ(want, admScriptFirstInvalid(c.text.data(), c.text.size())) << c.what;
  }
  const std::string three = "a\nb\r\nc";
  EXPECT_EQ(1u, admTextLineOf(three.data(), 0));
  EXPECT_EQ(2u, admTextLineOf(three.data(), 2));
  EXPECT_EQ(3u, admTextLineOf(three.data(), 5));
}

struct FitCase {
  const char* what;
  std::string text;
  size_t limit;
  size_t fits;
};

// The result is the longest run of whole characters within the limit, and the walk also stops at
// the first malformed byte. Seven letters and a double-byte character under limit 8 give 7, as the
// pair would need 9; a lead byte before a space gives 2 although limit and text go on.
TEST(TextRule, FitNeverCutsACharacter) {
  const FitCase cases[] = {
      {"fits whole", "ABCDEFGH", 8, 8},
      {"ASCII cut", "ABCDEFGHI", 8, 8},
      {"double-byte across the limit", "ABCDEFG\x97\x5C", 8, 7},  // ABCDEFG予
      {"double-byte ends on the limit", "ABCDEF\x97\x5C", 8, 8},
      {"all double-byte, odd limit", "\x94\x84\x8F\xE3\x97\x5C\x8E\x5A\x8C\x76\x89\xE6", 9, 8},
      {"limit 0", "\x94\x84", 0, 0},
      {"limit 1 before a double-byte", "\x94\x84", 1, 0},
      {"lone lead byte last", "AB\x97", 2, 2},
      {"lone lead byte within the limit is dropped", "ABCDEFG\x97", 79, 7},
      {"lone lead byte alone", "\x97", 8, 0},
      {"lead byte before a space", "AB\x97 CD", 8, 2},
      {"lead byte before a control character", "\x94\x84\x97\x09", 8, 2},
      {"half-width kana are one byte", "\xB1\xB2\xB3", 2, 2},
  };
  for (const FitCase& c : cases) EXPECT_EQ(c.fits, admTextFit(c.text.data(), c.text.size(), c.limit)) << c.what;
}

struct FieldCase {
  const char* what;
  const char* text;
  size_t size;  // the field's bytes, terminator included
  AdmFieldFit fit;
};

// A field takes a text whole or not at all, and never a text that is not well formed.
TEST(TextRule, FieldCopyRefusesNeverCuts) {
  const FieldCase cases[] = {
      {"ASCII at the limit", "ABCDEFGH", 9, ADM_FIELD_FITS},
      {"ASCII one over", "ABCDEFGHI", 9, ADM_FIELD_TOO_LONG},
      {"double-byte at the limit", "\x94\x84\x8F\xE3\x97\x5C\x8E\x5A", 9, ADM_FIELD_FITS},  // 売上予算
      {"double-byte one over", "\x94\x84\x8F\xE3\x97\x5C\x8E\x5A\x8C\x76", 9, ADM_FIELD_TOO_LONG},
      {"double-byte across the limit", "ABCDEFG\x97\x5C", 9, ADM_FIELD_TOO_LONG},
      {"lone lead byte at the end", "AB\x97", 9, ADM_FIELD_MALFORMED},
      {"lone trail byte", "A\x80", 9, ADM_FIELD_MALFORMED},
      {"empty", "", 9, ADM_FIELD_FITS},
  };
  for (const FieldCase& c : cases) {
    // The buffer is larger than the sizes in the table and filled with a marker, so a write past
    // the field, or into it on a refusal, shows up.
    char field[16];
    memset(field, '#', sizeof field);
    EXPECT_EQ(c.fit, admTextCopyField(field, c.size, c.text)) << c.what;
    if (c.fit == ADM_FIELD_FITS) {
      EXPECT_STREQ(c.text, field) << c.what;
      for (size_t i = strlen(c.text); i < c.size; ++i) EXPECT_EQ('\0', field[i]) << c.what << " zero fill";
    } else {
      EXPECT_EQ('#', field[0]) << c.what << ": the field keeps what it held";
    }
    EXPECT_EQ('#', field[c.size]) << c.what << ": nothing written past the field";
  }
}

// The limit here is in characters, not bytes: 80 double-byte characters take 160 bytes and still
// fit 80, and one more letter is too many.
TEST(TextRule, FieldsCountingCharacters) {
  std::string kanji;
  for (int i = 0; i < 80; ++i) kanji += "\x8E\x5A";  // 算
  EXPECT_EQ(80u, admTextChars(kanji.data(), kanji.size()));
  EXPECT_EQ(ADM_FIELD_FITS, admTextCheckFieldChars(kanji.data(), kanji.size(), 80));
  kanji += "A";
  EXPECT_EQ(ADM_FIELD_TOO_LONG, admTextCheckFieldChars(kanji.data(), kanji.size(), 80));
  EXPECT_EQ(ADM_FIELD_MALFORMED, admTextCheckFieldChars("A\x97", 2, 80));
  EXPECT_EQ(3u, admTextChars("A\x8E\x5A\x97", 4)) << "a lone lead byte counts one";
}

struct FindCase {
  const char* what;
  const char* text;
  const char* set;
  int first;  // offset of the first separator, -1 for none
  int last;
};

// Offsets are in bytes. In the case with two double-byte names around a separator, bytes 1, 3 and
// 6 are trail bytes equal to a backslash, and byte 4 is the only real one; a bytewise search would
// report 1 and 6.
TEST(TextRule, SeparatorsAreFoundByCharacter) {
  const FindCase cases[] = {
      {"plain path", "a\\b\\c", "\\", 1, 3},
      {"none", "abc", "\\", -1, -1},
      {"empty", "", "\\:", -1, -1},
      {"trail byte 0x5C is no separator", "\x95\x5C", "\\", -1, -1},            // 表
      {"name ending in 0x5C then separator", "\x97\x5C\\x", "\\", 2, 2},       // 予\x
      {"double-byte before and after", "\x83\x5C\x83\x5C\\\x94\x5C", "\\", 4, 4},  // ソソ\能
      {"either of a set", "srv:app\\db", "\\:", 3, 7},
      {"byte after a lead byte is never a separator", "\x81:a:", ":", 3, 3},
      {"lone lead byte last", "ab\x97", "\\", -1, -1},
  };
  for (const FindCase& c : cases) {
    const char* f = admTextFindChar(c.text, c.set);
    const char* l = admTextFindLastChar(c.text, c.set);
    EXPECT_EQ(c.first, f ? int(f - c.text) : -1) << c.what;
    EXPECT_EQ(c.last, l ? int(l - c.text) : -1) << c.what;
  }
}

}  // namespace
