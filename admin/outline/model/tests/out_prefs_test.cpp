/*
 * Exercises the reading and writing of view, confirm, font and storage preferences against a map
 * held in memory. The readers fetch every text through storeGet and the writers hand theirs to
 * storeSet, both with a Store passed as the untyped ctx. Each case starts from a fresh Store, so a
 * value that was not put there comes back as the reader's default. The malformed cases keep two
 * outcomes apart: text with no leading number reads as 0, while a number that does not fit its
 * field gives the default.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "out_prefs.h"

namespace {
// A section as a map, with the registry reader's contract: missing values give the default.
struct Store {
  std::map<std::string, std::string> values;
  // Value names in the order they were stored, repeats included, since the sorted map keeps
  // neither.
  std::vector<std::string> writes;
};

// A stored text that leaves no room for its terminator is replaced by the default, not cut: with
// size 32, 31 characters are returned and 32 give def. A null def counts as an empty text. The
// result is the length left in buf, so it stays right even when snprintf shortens a long default.
int storeGet(void *ctx, const char *value, const char *def, char *buf, int size) {
  Store *s = static_cast<Store *>(ctx);
  auto it = s->values.find(value);
  std::string text = it != s->values.end() ? it->second : std::string(def ? def : "");
  if (it != s->values.end() && static_cast<int>(text.size()) >= size) text = def ? def : "";
  snprintf(buf, static_cast<size_t>(size), "%s", text.c_str());
  return static_cast<int>(strlen(buf));
}

int storeSet(void *ctx, const char *value, const char *text) {
  Store *s = static_cast<Store *>(ctx);
  s->values[value] = text;
  s->writes.push_back(value);
  return 1;
}
}  // namespace

TEST(OutPrefs, FreshProfileShowsEverythingAndAsksEveryQuestion) {
  Store store;
  uint32_t view[OUT_VIEW_PREF_COUNT], confirm[OUT_CONFIRM_PREF_COUNT];
  outReadViewPrefsFrom(storeGet, &store, view);
  outReadConfirmPrefsFrom(storeGet, &store, confirm);
  for (uint32_t v : view) EXPECT_EQ(1u, v);
  for (uint32_t c : confirm) EXPECT_EQ(1u, c);
  EXPECT_TRUE(store.writes.empty());
}

TEST(OutPrefs, FlagTextsReadAsPlainNumbers) {
  const struct {
    const char *text;
    uint32_t expected;
  } cases[] = {
      {"0", 0}, {"1", 1}, {"", 0},  // an existing empty value, as a registry editor writes it, hides
      {"  0", 0}, {"7", 1}, {"-1", 1}, {"abc", 0}, {"0x1", 0}, {"1zz", 1},
      {"99999999999999999999999", 1},  // does not fit: the default
  };
  // Both sections share one Store, so a single text passes through the view reader and the confirm
  // reader. ShowToolBar lands in view[0] and ConfirmMove in confirm[3]. view[1] has no stored
  // value and must stay at its default of 1, whatever its neighbour holds.
  for (const auto &c : cases) {
    Store store;
    store.values["ShowToolBar"] = c.text;
    store.values["ConfirmMove"] = c.text;
    uint32_t view[OUT_VIEW_PREF_COUNT], confirm[OUT_CONFIRM_PREF_COUNT];
    outReadViewPrefsFrom(storeGet, &store, view);
    outReadConfirmPrefsFrom(storeGet, &store, confirm);
    EXPECT_EQ(c.expected, view[0]) << c.text;
    EXPECT_EQ(c.expected, confirm[3]) << c.text;
    EXPECT_EQ(1u, view[1]) << c.text;
  }
}

// The character set default arrives as text and is parsed like a stored value: "128" becomes the
// number 128.
TEST(OutPrefs, FontDefaultsComeFromResourceTexts) {
  Store store;
  OutFontPrefs font;
  outReadFontPrefsFrom(storeGet, &store, "Face A", "128", &font);
  EXPECT_STREQ("Face A", font.face);
  EXPECT_EQ(-13, font.height);
  EXPECT_EQ(0, font.width);
  EXPECT_EQ(400, font.weight);
  EXPECT_EQ(0, font.italic);
  EXPECT_EQ(128, font.charSet);
  EXPECT_EQ(3, font.outPrecision);
  EXPECT_EQ(2, font.clipPrecision);
  EXPECT_EQ(34, font.pitchAndFamily);
}

// Pointers to members let one loop check different fields. An empty FontHeight reads as 0, but
// -5000 is out of range and falls back to -13. 2147483648 is one more than an int32_t holds, so
// FontWidth takes its default, which is also 0.
TEST(OutPrefs, MalformedFontValuesReadAsDefaults) {
  const struct {
    const char *value;
    const char *text;
    int32_t OutFontPrefs::*field;
    int32_t expected;
  } ints[] = {
      {"FontHeight", "-16", &OutFontPrefs::height, -16},  {"FontHeight", "-5000", &OutFontPrefs::height, -13},
      {"FontHeight", "", &OutFontPrefs::height, 0},       {"FontWeight", "700", &OutFontPrefs::weight, 700},
      {"FontWeight", "1001", &OutFontPrefs::weight, 400}, {"FontWeight", "-1", &OutFontPrefs::weight, 400},
      {"FontWidth", "2147483648", &OutFontPrefs::width, 0}, {"FontWidth", "junk", &OutFontPrefs::width, 0},
  };
  for (const auto &c : ints) {
    Store store;
    store.values[c.value] = c.text;
    OutFontPrefs font;
    outReadFontPrefsFrom(storeGet, &store, "F", "1", &font);
    EXPECT_EQ(c.expected, font.*(c.field)) << c.value << "=" << c.text;
  }
  // The byte fields must not wrap: 256 cut to eight bits would be 0, yet the character set falls
  // back to the 1 passed in, and a pitch of 300 falls back to 34.
  const struct {
    const char *value;
    const char *text;
    uint8_t OutFontPrefs::*field;
    uint8_t expected;
  } bytes[] = {
      {"FontCharSet", "256", &OutFontPrefs::charSet, 1}, {"FontCharSet", "-1", &OutFontPrefs::charSet, 1},
      {"FontCharSet", "0", &OutFontPrefs::charSet, 0},   {"FontPitch", "300", &OutFontPrefs::pitchAndFamily, 34},
      {"FontItalic", "1", &OutFontPrefs::italic, 1},     {"FontOutPrec", "", &OutFontPrefs::outPrecision, 0},
  };
  for (const auto &c : bytes) {
    Store store;
    store.values[c.value] = c.text;
    OutFontPrefs font;
    outReadFontPrefsFrom(storeGet, &store, "F", "1", &font);
    EXPECT_EQ(c.expected, font.*(c.field)) << c.value << "=" << c.text;
  }
}

// A face of 31 characters is kept whole and one of 32 gives the default instead of a shortened
// name. A stored empty face stays empty, because only a missing or overlong value calls for the
// default.
TEST(OutPrefs, FaceNameBeyondTheRecordReadsAsDefault) {
  const struct {
    std::string stored;
    const char *expected;
  } cases[] = {
      {std::string(31, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {std::string(32, 'b'), "Default"},
      {std::string(100, 'c'), "Default"},
      {"", ""},
  };
  for (const auto &c : cases) {
    Store store;
    store.values["FontFace"] = c.stored;
    OutFontPrefs font;
    outReadFontPrefsFrom(storeGet, &store, "Default", "1", &font);
    EXPECT_STREQ(c.expected, font.face) << c.stored.size();
  }
}

TEST(OutPrefs, FontWriteStoresAllNineValues) {
  Store store;
  OutFontPrefs font = {"Mono", -16, 0, 700, 1, 128, 3, 2, 49};
  EXPECT_EQ(1, outWriteFontPrefsTo(storeSet, &store, &font));
  const std::map<std::string, std::string> expected = {
      {"FontFace", "Mono"},    {"FontHeight", "-16"}, {"FontWidth", "0"},     {"FontWeight", "700"},
      {"FontItalic", "1"},     {"FontCharSet", "128"}, {"FontOutPrec", "3"}, {"FontClipPrec", "2"},
      {"FontPitch", "49"}};
  // Comparing whole maps also catches a value too many or a misspelt name.
  EXPECT_EQ(expected, store.values);
  OutFontPrefs back;
  // The defaults given here, "Other" and "1", differ from the stored "Mono" and 128, so a value
  // that was not read back would show.
  outReadFontPrefsFrom(storeGet, &store, "Other", "1", &back);
  // Field by field: the bytes after the face's terminator and the padding are not values.
  EXPECT_STREQ(font.face, back.face);
  EXPECT_EQ(font.height, back.height);
  EXPECT_EQ(font.width, back.width);
  EXPECT_EQ(font.weight, back.weight);
  EXPECT_EQ(font.italic, back.italic);
  EXPECT_EQ(font.charSet, back.charSet);
  EXPECT_EQ(font.outPrecision, back.outPrecision);
  EXPECT_EQ(font.clipPrecision, back.clipPrecision);
  EXPECT_EQ(font.pitchAndFamily, back.pitchAndFamily);
}

TEST(OutPrefs, StorageWeightsAllWrittenAfterTheFirstRead) {
  Store store;
  StorageWeights w;
  // Reading the empty store fills the whole record with defaults, which the write below then
  // saves.
  outReadStoragePrefsFrom(storeGet, &store, &w);
  EXPECT_EQ(8.0, w.time);
  EXPECT_EQ(-1000.0, w.blocksizeIllegal);
  EXPECT_EQ(1.0, w.sparse);
  EXPECT_EQ(100u, w.accountsGoodCount);
  EXPECT_EQ(200u, w.accountsFairCount);
  EXPECT_EQ(1, outWriteStoragePrefsTo(storeSet, &store, &w));
  ASSERT_EQ(18u, store.values.size());
  // Weights are stored with two decimals, counts as whole numbers.
  EXPECT_EQ("8.00", store.values["StoreTime"]);
  EXPECT_EQ("-1000.00", store.values["StoreBlocksizeIllegal"]);
  EXPECT_EQ("-500.00", store.values["StoreBlocksizeNotPrac"]);
  EXPECT_EQ("100", store.values["StoreAccountsGoodCount"]);
  // Written in table order.
  EXPECT_EQ("StoreTime", store.writes.front());
  EXPECT_EQ("StoreAccountsFairCount", store.writes.back());
}

// Parsing stops at the first character that cannot continue a decimal number: "0x10" gives 0, "5e"
// gives 5 and " -2.5x" gives -2.5. The words inf and nan are not numbers here and read as 0, while
// 1e999 is a number too large for a double and gives the default of 8.
TEST(OutPrefs, MalformedStorageValues) {
  const struct {
    const char *value;
    const char *text;
    double expected;
  } weights[] = {
      {"StoreTime", "3.25", 3.25},   {"StoreTime", "", 0.0},        {"StoreTime", "abc", 0.0},
      {"StoreTime", "1e999", 8.0},   {"StoreTime", "-1e999", 8.0},  {"StoreTime", "inf", 0.0},
      {"StoreTime", "nan", 0.0},     {"StoreTime", "0x10", 0.0},    {"StoreTime", " -2.5x", -2.5},
      {"StoreTime", ".5", 0.5},      {"StoreTime", "5e", 5.0},      {"StoreTime", "1e2", 100.0},
  };
  for (const auto &c : weights) {
    Store store;
    store.values[c.value] = c.text;
    StorageWeights w;
    outReadStoragePrefsFrom(storeGet, &store, &w);
    EXPECT_EQ(c.expected, w.time) << c.text;
  }
  const struct {
    const char *text;
    uint32_t expected;
  } counts[] = {{"4294967295", 4294967295u}, {"4294967296", 100}, {"-1", 100}, {"", 0}, {"x", 0}, {"12", 12}};
  for (const auto &c : counts) {
    Store store;
    store.values["StoreAccountsGoodCount"] = c.text;
    StorageWeights w;
    outReadStoragePrefsFrom(storeGet, &store, &w);
    EXPECT_EQ(c.expected, w.accountsGoodCount) << c.text;
    EXPECT_EQ(200u, w.accountsFairCount) << c.text;
  }
}
