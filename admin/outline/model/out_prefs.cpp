/*
 * Converts the editor's stored preference texts into settings and back, reaching the store only
 * through the get and set callbacks. Constant tables give the value names, and for the storage
 * settings the default texts too; a table position is also the position of the setting it fills.
 * The readers hand a default to the callback for a missing value, then parse the text and fall
 * back to a default when the number is out of range. The writers format each setting and report
 * success only if every store succeeded.
 */
#include "out_prefs.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

// Entry i fills element i of the array outReadViewPrefsFrom writes, so reordering the table moves
// settings to other options.
const OutViewPref kOutViewPrefs[OUT_VIEW_PREF_COUNT] = {
    {"ShowToolBar", 333},       {"ShowAttrBar", 334},    {"ShowConsolidation", 330}, {"ShowFormula", 331},
    {"ShowDimTags", 332},       {"ShowAliases", 335},    {"ShowAttributes", 336},    {"ShowComments", 337},
    {"ShowNewAttr", 500},       {"ShowAttrType", 501}};

const char *const kOutConfirmPrefs[OUT_CONFIRM_PREF_COUNT] = {"ConfirmRename", "ConfirmDelete", "ConfirmAdd",
                                                              "ConfirmMove"};

// The order must match the field list in outStorageWeightAt. Each default text serves twice: the
// callback returns it for a missing value, and it is parsed as the fallback for an unusable one.
const OutStoragePref kOutStorageWeightPrefs[OUT_STORAGE_WEIGHT_COUNT] = {
    {"StoreTime", "8."},
    {"StoreScenario", "2."},
    {"StoreAccountsGood", "4."},
    {"StoreAccountsFair", "2."},
    {"StoreEqSparse", "-8."},
    {"StoreEqDense", "8."},
    {"StoreBlocksizeBest", "4."},
    {"StoreBlocksizeGood", "2."},
    {"StoreBlocksizeFair", "1."},
    {"StoreBlocksizePoor", "-2."},
    {"StoreBlocksizeWorse", "-4."},
    {"StoreBlocksizeWorst", "-25."},
    {"StoreBlocksizeNotPrac", "-500."},
    {"StoreBlocksizeIllegal", "-1000."},
    {"StoreVerySparse", "2."},
    {"StoreSparse", "1."}};
const OutStoragePref kOutStorageCountPrefs[OUT_STORAGE_COUNT_COUNT] = {{"StoreAccountsGoodCount", "100"},
                                                                       {"StoreAccountsFairCount", "200"}};

// The result points into w, so it serves for reading and writing. The loops here dereference it
// unchecked, which holds as long as they stay below the table's count.
double *outStorageWeightAt(StorageWeights *w, int index) {
  double *const fields[OUT_STORAGE_WEIGHT_COUNT] = {
      &w->time,          &w->scenario,      &w->accountsGood,    &w->accountsFair,     &w->eqSparse,
      &w->eqDense,       &w->blocksizeBest, &w->blocksizeGood,   &w->blocksizeFair,    &w->blocksizePoor,
      &w->blocksizeWorse, &w->blocksizeWorst, &w->blocksizeNotPrac, &w->blocksizeIllegal, &w->verySparse,
      &w->sparse};
  return index >= 0 && index < OUT_STORAGE_WEIGHT_COUNT ? fields[index] : nullptr;
}

uint32_t *outStorageCountAt(StorageWeights *w, int index) {
  if (index == 0) return &w->accountsGoodCount;
  if (index == 1) return &w->accountsFairCount;
  return nullptr;
}

namespace {
// Unlike isspace and isdigit, these ignore the locale and accept negative char values.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Sign and digits after leading blanks; *fits false when the number leaves 64 bits.
int64_t leadingInteger(const char *text, bool *fits) {
  *fits = true;
  const char *p = text;
  while (isSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint64_t value = 0;
  for (; isDigit(*p); ++p) {
    // Tested before the multiplication, so value * 10 + 9 cannot wrap: the largest value let
    // through is 1844674407370955160.
    if (value > (UINT64_MAX - 9) / 10) {
      *fits = false;
      return 0;
    }
    value = value * 10 + static_cast<uint64_t>(*p - '0');
  }
  // The limit applies to the magnitude, so the negation below cannot overflow; the price is that
  // -9223372036854775808 is refused as well.
  if (value > static_cast<uint64_t>(INT64_MAX)) {
    *fits = false;
    return 0;
  }
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

// The stored flags are 0 or 1; any other number that fits counts as on.
uint32_t readFlag(OutPrefGet get, void *ctx, const char *value) {
  char text[32];
  get(ctx, value, "1", text, sizeof text);
  // A missing value or a number beyond 32 bits reads as on; an empty text or one without a number
  // reads as off.
  return outPrefParseInt(text, 1, INT32_MIN, INT32_MAX) != 0 ? 1 : 0;
}

// The default is passed as text for a missing value and as a number for one out of range. For a
// weight with default 400 and range 0 to 1000, "5000" gives 400 but "bold" gives 0.
int32_t readInt(OutPrefGet get, void *ctx, const char *value, int32_t def, int32_t low, int32_t high) {
  char text[32], defText[16];
  snprintf(defText, sizeof defText, "%d", static_cast<int>(def));
  get(ctx, value, defText, text, sizeof text);
  return outPrefParseInt(text, def, low, high);
}
}  // namespace

int32_t outPrefParseInt(const char *text, int32_t def, int32_t low, int32_t high) {
  if (!text) return def;
  bool fits;
  int64_t value = leadingInteger(text, &fits);
  // Compared in 64 bits before narrowing, so 4294967296 gives the default instead of wrapping to
  // 0. Text after the digits is ignored: "12abc" gives 12.
  if (!fits || value < low || value > high) return def;
  return static_cast<int32_t>(value);
}

double outPrefParseDouble(const char *text, double def) {
  if (!text) return def;
  // Only the plain decimal form is taken, so hexadecimal and "inf" texts read alike everywhere.
  const char *p = text;
  while (isSpace(*p)) ++p;
  const char *start = p;
  if (*p == '+' || *p == '-') ++p;
  const char *digits = p;
  while (isDigit(*p)) ++p;
  // Digits on either side of the point are enough, so "8." and ".5" are both numbers, while a lone
  // "." is not.
  bool any = p > digits;
  if (*p == '.') {
    ++p;
    const char *fraction = p;
    while (isDigit(*p)) ++p;
    any = any || p > fraction;
  }
  if (!any) return 0.0;
  if (*p == 'e' || *p == 'E') {
    // The exponent is taken only when a digit follows it; "5e" and "5e+" both read as 5.
    const char *q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (isDigit(*q)) {
      while (isDigit(*q)) ++q;
      p = q;
    }
  }
  // strtod gets only the part scanned above; given the whole text it would read "0x10" as 16,
  // where this gives 0.
  std::string number(start, static_cast<size_t>(p - start));
  double value = strtod(number.c_str(), nullptr);
  // A number too large for a double, such as "1e999", becomes infinite and gives the default.
  return isfinite(value) ? value : def;
}

void outReadViewPrefsFrom(OutPrefGet get, void *ctx, uint32_t out[OUT_VIEW_PREF_COUNT]) {
  for (int i = 0; i < OUT_VIEW_PREF_COUNT; ++i) out[i] = readFlag(get, ctx, kOutViewPrefs[i].value);
}

void outReadConfirmPrefsFrom(OutPrefGet get, void *ctx, uint32_t out[OUT_CONFIRM_PREF_COUNT]) {
  for (int i = 0; i < OUT_CONFIRM_PREF_COUNT; ++i) out[i] = readFlag(get, ctx, kOutConfirmPrefs[i]);
}

void outReadFontPrefsFrom(OutPrefGet get, void *ctx, const char *defaultFace, const char *defaultCharSet,
                          OutFontPrefs *out) {
  memset(out, 0, sizeof *out);
  const char *face = defaultFace ? defaultFace : "";
  // Larger than the record's face, so that an overlong name is seen as too long instead of
  // arriving already cut.
  char text[128];
  int length = get(ctx, "FontFace", face, text, sizeof text);
  // A face the record cannot hold would be cut into another font's name.
  if (length < 0 || strlen(text) > OUT_FONT_FACE_MAX) snprintf(text, sizeof text, "%s", face);
  snprintf(out->face, sizeof out->face, "%s", text);
  // The ranges are those the font dialog can give (sizes 8 to 18 at any usual resolution).
  out->height = readInt(get, ctx, "FontHeight", -13, -100, 100);
  out->width = readInt(get, ctx, "FontWidth", 0, 0, 100);
  out->weight = readInt(get, ctx, "FontWeight", 400, 0, 1000);
  // The limit of 255 keeps the narrowing exact; 256 would otherwise be stored as 0.
  out->italic = static_cast<uint8_t>(readInt(get, ctx, "FontItalic", 0, 0, 255));
  // The resource text only supplies the default for the stored value. When it is null, not a
  // number or out of range, that default is 0.
  int32_t charSet = outPrefParseInt(defaultCharSet ? defaultCharSet : "", 0, 0, 255);
  out->charSet = static_cast<uint8_t>(readInt(get, ctx, "FontCharSet", charSet, 0, 255));
  out->outPrecision = static_cast<uint8_t>(readInt(get, ctx, "FontOutPrec", 3, 0, 255));
  out->clipPrecision = static_cast<uint8_t>(readInt(get, ctx, "FontClipPrec", 2, 0, 255));
  out->pitchAndFamily = static_cast<uint8_t>(readInt(get, ctx, "FontPitch", 34, 0, 255));
}

int outWriteFontPrefsTo(OutPrefSet set, void *ctx, const OutFontPrefs *font) {
  char face[OUT_FONT_FACE_MAX + 1];
  snprintf(face, sizeof face, "%s", font->face);
  const struct {
    const char *value;
    int number;
  } numbers[] = {{"FontHeight", font->height},      {"FontWidth", font->width},
                 {"FontWeight", font->weight},      {"FontItalic", font->italic},
                 {"FontCharSet", font->charSet},    {"FontOutPrec", font->outPrecision},
                 {"FontClipPrec", font->clipPrecision}, {"FontPitch", font->pitchAndFamily}};
  int ok = set(ctx, "FontFace", face);
  for (const auto &n : numbers) {
    char text[16];
    snprintf(text, sizeof text, "%d", n.number);
    // A failed store does not stop the loop, so the remaining values are still written. The
    // callback must return exactly 1 for success, since the results are combined bit by bit.
    ok &= set(ctx, n.value, text);
  }
  return ok;
}

void outReadStoragePrefsFrom(OutPrefGet get, void *ctx, StorageWeights *out) {
  char text[64];
  for (int i = 0; i < OUT_STORAGE_WEIGHT_COUNT; ++i) {
    const OutStoragePref &p = kOutStorageWeightPrefs[i];
    get(ctx, p.value, p.defaultText, text, sizeof text);
    *outStorageWeightAt(out, i) = outPrefParseDouble(text, outPrefParseDouble(p.defaultText, 0.0));
  }
  for (int i = 0; i < OUT_STORAGE_COUNT_COUNT; ++i) {
    const OutStoragePref &p = kOutStorageCountPrefs[i];
    get(ctx, p.value, p.defaultText, text, sizeof text);
    bool fits;
    // Parsed directly because outPrefParseInt stops at 32 signed bits: 3000000000 is a valid count
    // here, while -1 falls back to the default.
    int64_t value = leadingInteger(text, &fits);
    // A count below 0 or beyond 32 bits would turn into another count when stored.
    if (!fits || value < 0 || value > static_cast<int64_t>(UINT32_MAX)) value = atoi(p.defaultText);
    *outStorageCountAt(out, i) = static_cast<uint32_t>(value);
  }
}

int outWriteStoragePrefsTo(OutPrefSet set, void *ctx, const StorageWeights *w) {
  // outStorageWeightAt and outStorageCountAt take a non-const record, hence the copy.
  StorageWeights copy = *w;
  int ok = 1;
  // Large enough for any double in "%.2f" form, whose longest has 309 digits before the point.
  char text[400];
  for (int i = 0; i < OUT_STORAGE_WEIGHT_COUNT; ++i) {
    // Two decimals are kept: -25 is stored as "-25.00", and 0.004 becomes "0.00" and reads back as
    // 0.
    snprintf(text, sizeof text, "%.2f", *outStorageWeightAt(&copy, i));
    ok &= set(ctx, kOutStorageWeightPrefs[i].value, text);
  }
  for (int i = 0; i < OUT_STORAGE_COUNT_COUNT; ++i) {
    snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(*outStorageCountAt(&copy, i)));
    ok &= set(ctx, kOutStorageCountPrefs[i].value, text);
  }
  return ok;
}
