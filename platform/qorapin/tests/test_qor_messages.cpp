// The client library's message table: every message in both languages, the Japanese texts
// valid code page 932 that fit the console's message box with the longest arguments, and
// the English texts the library composes read back in Japanese.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "adm_text.h"
#include "qor_messages.h"

namespace {

using qor::Msg;

// The console's message box text buffer holds 300 bytes with the terminator.
const size_t kMessageBoxBytes = 299;

std::set<char> placeholders(const char *form) {
  std::set<char> out;
  for (const char *p = form; *p; ++p)
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') out.insert(*++p);
  return out;
}

// The longest name the server keeps (a server or user name, 30 bytes), made of double-byte
// characters so that a cut inside one shows.
std::string longestName() {
  std::string name;
  for (int i = 0; i < 15; ++i) name += "\x96\xbc";  // a kanji of code page 932
  return name;
}

TEST(QorMessages, EveryMessageHasBothLanguagesAndTheJapaneseIsValidAndFitsTheBox) {
  size_t count = 0;
  const qor::MessageEntry *entries = qor::messageEntries(&count);
  ASSERT_EQ(static_cast<size_t>(Msg::Count), count);
  std::set<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    const qor::MessageEntry &e = entries[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(i, static_cast<size_t>(e.id)) << "the table is in the order of the ids";
    EXPECT_TRUE(names.insert(e.name).second) << "one entry per name";
    ASSERT_TRUE(e.english && e.japanese);
    EXPECT_STRNE("", e.english);
    EXPECT_STRNE("", e.japanese);
    EXPECT_STRNE(e.english, e.japanese) << "the Japanese text is a translation";
    EXPECT_EQ(placeholders(e.english), placeholders(e.japanese)) << "the same arguments in both";
    std::string ja = e.japanese;
    EXPECT_TRUE(admTextIsValid(ja.data(), ja.size())) << "invalid at " << admTextFirstInvalid(ja.data(), ja.size());
    bool hasNonAscii = false;
    for (unsigned char c : ja) hasNonAscii = hasNonAscii || c >= 0x80;
    EXPECT_TRUE(hasNonAscii) << "written in Japanese";

    std::vector<std::string> args(placeholders(e.english).size(), longestName());
    std::string filled = qor::messageText(e.id, args, true);
    EXPECT_LE(filled.size(), kMessageBoxBytes) << filled.size() << " bytes";
    EXPECT_TRUE(admTextIsValid(filled.data(), filled.size()));
    EXPECT_EQ(filled.size(), admTextFit(filled.data(), filled.size(), kMessageBoxBytes)) << "shown whole";
  }
  size_t wordCount = 0;
  const qor::MessageWord *words = qor::messageWords(&wordCount);
  for (size_t i = 0; i < wordCount; ++i) {
    std::string ja = words[i].japanese;
    EXPECT_TRUE(admTextIsValid(ja.data(), ja.size())) << words[i].english;
  }
}

// Each English form the library composes, with arguments that could trip the matching
// (blanks, colons, double-byte names, a path), reads back as the entry's Japanese form.
TEST(QorMessages, ComposedEnglishTextsReadBackInJapanese) {
  size_t count = 0;
  const qor::MessageEntry *entries = qor::messageEntries(&count);
  const std::vector<std::string> values = {"Sales:Plan", "C:\\root\\server\\localhost\\FIRST_PASSWORD.TXT",
                                           "\x94\x84\x8f\xe3"};
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(entries[i].name);
    std::vector<std::string> args(values);
    std::string english = qor::messageText(entries[i].id, args, false);
    EXPECT_EQ(english, qor::localizeMessage(english, false)) << "English stays English";
    EXPECT_EQ(qor::messageText(entries[i].id, args, true), qor::localizeMessage(english, true));
  }
}

TEST(QorMessages, KindWordsAreTranslatedAndUnknownTextsStayAsTheyAre) {
  struct Row {
    std::string english;
    std::vector<std::string> args;  // of the Japanese form
    Msg id;
  } rows[] = {
      {"The object name is empty", {"\xb5\xcc\xde\xbc\xde\xaa\xb8\xc4"}, Msg::NameEmpty},
      {"The user name \"a b \" starts or ends with a blank", {"\xd5\xb0\xbb\xde", "a b "}, Msg::NameBlankEnd},
      {"Object Held is locked by admin", {"Held", "admin"}, Msg::ObjectLocked},
  };
  for (const Row &r : rows) EXPECT_EQ(qor::messageText(r.id, r.args, true), qor::localizeMessage(r.english, true)) << r.english;
  for (const char *text : {"Line 3: not a member", "", "Something no table knows"})
    EXPECT_EQ(text, qor::localizeMessage(text, true));
}

}  // namespace
