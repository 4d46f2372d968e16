// The client library's message table: every message in both languages, the Japanese texts
// valid code page 932 that fit the console's message box with the longest arguments, every
// text made from its id and arguments in both languages, and no malformed argument let through.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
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

// The arguments of a message in Japanese: those that are words of the table (a kind of name, a
// reason) in Japanese, the others as they are, as the server hands them in through wordFor.
std::vector<std::string> inJapanese(const std::vector<std::string> &args) {
  size_t count = 0;
  const qor::MessageWord *words = qor::messageWords(&count);
  std::vector<std::string> out;
  for (const std::string &a : args) {
    std::string word = a;
    for (size_t i = 0; i < count; ++i)
      if (a == words[i].english) word = words[i].japanese;
    out.push_back(word);
  }
  return out;
}

// Every form takes arguments that could trip a composer (blanks, colons, "%", double-byte
// names, a path) in the place of its placeholders, byte for byte, in both languages.
TEST(QorMessages, EveryFormTakesItsArgumentsAsTheyAre) {
  size_t count = 0;
  const qor::MessageEntry *entries = qor::messageEntries(&count);
  const std::vector<std::string> values = {"Sales:Plan", "C:\\root\\server\\localhost\\FIRST_PASSWORD.TXT",
                                           "\x94\x84\x8f\xe3 %1", "\x95\x5c", "a b", "", "7", "%9", "x"};
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(entries[i].name);
    for (bool japanese : {false, true}) {
      const char *form = japanese ? entries[i].japanese : entries[i].english;
      std::string expected;
      for (const char *p = form; *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') expected += values[*++p - '1'];
        else expected += *p;
      }
      std::string text = qor::messageText(entries[i].id, values, japanese);
      EXPECT_EQ(expected, text);
      if (japanese) {
        EXPECT_TRUE(admTextIsValid(text.data(), text.size()));
      }
    }
  }
}

// An argument that is not well-formed code page 932 (a lone lead byte before a blank, a
// quote or the end, a stray byte) never makes a message malformed: each byte that forms no
// character shows as "?", the rest of the argument as it is (so does a whole text the server
// passes on from elsewhere). A long argument is no trouble.
TEST(QorMessages, MalformedArgumentsNeverMakeAMalformedMessage) {
  struct Row {
    std::string argument, shown;
  } rows[] = {
      {"ab\x81", "ab?"},
      {"\x81 x", "? x"},
      {"\x81\"", "?\""},
      {"\x96\xbc\x81", "\x96\xbc?"},
      {"a\x80z\xfd", "a?z?"},
      {"\x95\x5c", "\x95\x5c"},
  };
  for (const Row &r : rows) {
    for (bool japanese : {false, true}) {
      std::string text = qor::messageText(Msg::NameBlankEnd, {"user", r.argument}, japanese);
      EXPECT_TRUE(admTextIsValid(text.data(), text.size())) << text;
      EXPECT_NE(std::string::npos, text.find("\"" + r.shown + "\"")) << text;
    }
    EXPECT_EQ(r.shown, qor::wellFormedText(r.argument)) << "a text from elsewhere by the same rule";
  }
  std::string big(1000000, 'A');
  big += '\x81';
  std::string text = qor::messageText(Msg::ObjectMissing, {big}, true);
  EXPECT_TRUE(admTextIsValid(text.data(), text.size()));
  EXPECT_NE(std::string::npos, text.find(std::string(1000000, 'A') + "?"));
}

// The texts the embedded server makes for cells, clear data, server settings, partitions,
// linked objects and external users read in English as they always have, and in Japanese with
// the words of the table (a reason the cell file gives) in Japanese; a message of a general
// form ("User %1 may not change %2") and of a particular one are told apart by their ids.
TEST(QorMessages, ServerTextsOfCellsPartitionsSettingsAndExternalUsersInBothLanguages) {
  const std::string app = "Retail", db = "Brews", user = "admin", path = "C:\\root\\Retail\\Brews.pdf";
  const std::string calc = "CLEARBLOCK ALL;";
  struct Row {
    std::string english;
    Msg id;
    std::vector<std::string> args;  // as the server hands them in, in English
  } rows[] = {
      {"The cells of " + app + ":" + db + " cannot be read", Msg::CellsUnreadable, {"Retail:Brews"}},
      {"The cells of " + app + ":" + db + " are refused: " + "its cells are out of order", Msg::CellsRefused,
       {"Retail:Brews", "its cells are out of order"}},
      {"The cells of " + app + ":" + db + " cannot be stored", Msg::CellsNotStored, {"Retail:Brews"}},
      {"The restructured database " + app + ":" + db + " cannot be stored", Msg::RestructuredNotStored, {"Retail:Brews"}},
      {"The calculation cannot be run: " + calc, Msg::CalcNotRun, {calc}},
      {"User " + user + " is not a supervisor", Msg::NotSupervisor, {user}},
      {"User " + user + " is authenticated externally, and server " + "localhost" +
           " has no external authority to check the log-in",
       Msg::NoExternalAuthority, {user, "localhost"}},
      {"Unknown log-in option " + std::to_string(7), Msg::UnknownLoginOption, {"7"}},
      {std::string("The owner name ") + "Retail" + " is too long", Msg::OwnerNameTooLong, {"Retail"}},
      {"The file " + path + " cannot be written", Msg::FileNotWritten, {path}},
      {"The file " + path + " is not a partition definition file", Msg::NotPartitionFile, {path}},
      {"The partition definition file " + path + " is damaged", Msg::PartitionFileDamaged, {path}},
      {"The database " + app + "." + db + " has no partition object", Msg::NoPartitionObject, {"Retail.Brews"}},
      {"The partition definitions of " + db + " cannot be activated", Msg::PartitionsNotActivated, {db}},
      {"Unknown partition list kind " + std::to_string(9), Msg::UnknownPartitionListKind, {"9"}},
      {"No database is active", Msg::NoDatabaseActive, {}},
      {"No active database", Msg::NoActive, {}},
      {"Group " + std::string("Sales") + " has no authentication", Msg::GroupNoAuthentication, {"Sales"}},
      {"Authentication kind " + std::to_string(3) + " is unknown", Msg::UnknownAuthenticationKind, {"3"}},
      {"User " + user + " may not " + "change the authentication of" + " " + "user" + " " + "kim",
       Msg::MayNotChangeAuthentication, {user, "kim"}},
      {"User " + user + " may not change Sales:Brews", Msg::MayNotChange, {user, "Sales:Brews"}},
      {"Only a supervisor may " + std::string("change the authentication of") + " the supervisor " + "root",
       Msg::OnlySupervisorChangesSupervisorAuthentication, {"root"}},
      {"Only a supervisor may " + std::string("change the authentication of") + " user " + "kim" +
           ", who holds rights that " + user + " does not",
       Msg::OnlySupervisorChangesAuthentication, {"kim", user}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.english);
    EXPECT_EQ(r.english, qor::messageText(r.id, r.args, false));
    std::string ja = qor::messageText(r.id, inJapanese(r.args), true);
    EXPECT_TRUE(admTextIsValid(ja.data(), ja.size()));
    EXPECT_EQ(std::string::npos, ja.find("its cells")) << "the reason is a word of the table";
  }
  // ｾﾙの順序が正しくありません｡
  EXPECT_EQ(qor::messageText(Msg::CellsRefused, {"Retail:Brews", "\xbe\xd9\x82\xcc\x8f\x87\x8f\x98\x82\xaa\x90\xb3\x82\xb5\x82\xad\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\xa1"}, true),
            qor::messageText(Msg::CellsRefused, inJapanese({"Retail:Brews", "its cells are out of order"}), true));
}

// No English in a Japanese form: words of four or more letters are names the system keeps in
// Latin letters or the languages' functions and keywords (the admin language's in lower case,
// as they are typed).
TEST(QorMessages, JapaneseFormsHoldNoEnglishWords) {
  const std::set<std::string> kept = {"Windows", "CALC",    "CLEARBLOCK", "EXCEPT", "SQL",   "FIRST_PASSWORD", "TXT",
                                      "display", "create",  "drop",       "refresh", "alter", "force"};
  size_t count = 0;
  const qor::MessageEntry *entries = qor::messageEntries(&count);
  for (size_t i = 0; i < count; ++i) {
    const std::string ja = entries[i].japanese;
    for (size_t p = 0; p < ja.size();) {
      unsigned char c = (unsigned char)ja[p];
      if (admIsLeadByte(c)) {
        p += 2;
        continue;
      }
      size_t start = p;
      while (p < ja.size() && isalpha((unsigned char)ja[p])) ++p;
      if (p == start) {
        ++p;
        continue;
      }
      // A function or keyword of the languages (@TODATE, #Missing) is written as it is typed.
      if (start > 0 && (ja[start - 1] == '@' || ja[start - 1] == '#')) continue;
      std::string word = ja.substr(start, p - start);
      EXPECT_TRUE(word.size() < 4 || kept.count(word)) << entries[i].name << ": " << word;
    }
  }
}

// The arguments of one use of a message: the braced list after "Msg::Name," (or none, when the
// id closes the call), counted at its top level; -1 when the use has another shape.
int argumentsAt(const std::string &src, size_t p) {
  while (p < src.size() && isspace((unsigned char)src[p])) ++p;
  if (p < src.size() && src[p] == ')') return 0;
  // "flag ? Msg::A : Msg::B, {...}": both take the list after the second.
  if (p < src.size() && src[p] == ':' && src.compare(p, 2, "::") != 0) {
    size_t next = src.find("Msg::", p);
    if (next == std::string::npos) return -1;
    next += 5;
    while (next < src.size() && (isalnum((unsigned char)src[next]) || src[next] == '_')) ++next;
    return argumentsAt(src, next);
  }
  if (p >= src.size() || src[p] != ',') return -1;
  ++p;
  while (p < src.size() && isspace((unsigned char)src[p])) ++p;
  if (p >= src.size() || src[p] != '{') return -1;
  ++p;
  int depth = 0, commas = 0;
  bool any = false;
  for (; p < src.size(); ++p) {
    char c = src[p];
    if (c == '"' || c == '\'') {
      for (++p; p < src.size() && src[p] != c; ++p)
        if (src[p] == '\\') ++p;
      any = true;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
      any = true;
    } else if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) return any ? commas + 1 : 0;
      --depth;
    } else if (c == ',' && depth == 0) {
      ++commas;
    } else if (!isspace((unsigned char)c)) {
      any = true;
    }
  }
  return -1;
}

// Every use of a message in the library's sources and in the admin-language libraries' gives
// as many arguments as its forms have placeholders.
TEST(QorMessages, EveryUseGivesTheArgumentsItsFormsTake) {
  size_t count = 0;
  const qor::MessageEntry *entries = qor::messageEntries(&count);
  std::map<std::string, size_t> arity;
  for (size_t i = 0; i < count; ++i) arity[entries[i].name] = placeholders(entries[i].english).size();
  size_t uses = 0, yarlUses = 0;
  for (const char *dir : {QOR_QORAPIN_SOURCE_DIR, QOR_QORYARL_SOURCE_DIR}) {
    for (const auto &file : std::filesystem::directory_iterator(dir)) {
      std::string name = file.path().filename().string();
      if (file.path().extension() != ".cpp" || name == "qor_messages.cpp") continue;
      std::ifstream in(file.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string src = text.str();
      for (size_t p = src.find("Msg::"); p != std::string::npos; p = src.find("Msg::", p + 1)) {
        if (p > 0 && (isalnum((unsigned char)src[p - 1]) || src[p - 1] == '_')) continue;  // another enum's
        size_t end = p + 5;
        while (end < src.size() && (isalnum((unsigned char)src[end]) || src[end] == '_')) ++end;
        std::string id = src.substr(p + 5, end - p - 5);
        SCOPED_TRACE(name + ": " + id);
        ASSERT_TRUE(arity.count(id)) << "not in the table";
        int given = argumentsAt(src, end);
        EXPECT_EQ(static_cast<int>(arity[id]), given) << "-1: the arguments are not a braced list after the id";
        ++uses;
        if (dir == std::string(QOR_QORYARL_SOURCE_DIR)) ++yarlUses;
      }
    }
  }
  EXPECT_GT(uses, 100u);
  EXPECT_GT(yarlUses, 0u) << "the admin-language libraries' sources are read too";
}

// Kinds of names come in through wordFor: in the console's language, a word the table does not
// know as it is.
TEST(QorMessages, KindWordsAreTranslatedAndUnknownWordsStayAsTheyAre) {
  struct Row {
    std::string english;
    std::vector<std::string> args;      // as the server hands them in, in English
    std::vector<std::string> japanese;  // of the Japanese form
    Msg id;
  } rows[] = {
      {"The object name is empty", {"object"}, {"\xb5\xcc\xde\xbc\xde\xaa\xb8\xc4"}, Msg::NameEmpty},
      {"The user name \"a b \" starts or ends with a blank", {"user", "a b "}, {"\xd5\xb0\xbb\xde", "a b "}, Msg::NameBlankEnd},
      {"Object Held is locked by admin", {"Held", "admin"}, {"Held", "admin"}, Msg::ObjectLocked},
  };
  struct Language {
    ~Language() { qor::setMessageLanguage(-1); }
  } restore;
  for (const Row &r : rows) {
    EXPECT_EQ(r.english, qor::messageText(r.id, r.args, false));
    EXPECT_EQ(r.japanese, inJapanese(r.args)) << r.english;
    qor::setMessageLanguage(1);
    std::vector<std::string> words;
    for (const std::string &a : r.args) words.push_back(qor::wordFor(a));
    EXPECT_EQ(qor::messageText(r.id, r.japanese, true), qor::messageFor(r.id, words)) << r.english;
    qor::setMessageLanguage(0);
    EXPECT_EQ(r.english, qor::messageFor(r.id, r.args));
  }
  qor::setMessageLanguage(1);
  for (const char *text : {"Column 3: not a member", "", "Something no table knows"}) EXPECT_EQ(text, qor::wordFor(text));
}

}  // namespace
