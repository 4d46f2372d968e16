// The editor's per-user preferences as texts: which values there are, their defaults, and
// how a stored text turns into a setting and back. The registry itself is reached through
// the two callbacks, so the rules hold the same wherever the texts come from.
#ifndef OUT_PREFS_H
#define OUT_PREFS_H

#include <stddef.h>
#include <stdint.h>

#define OUT_PREF_SECTION "Outline"

enum { OUT_VIEW_PREF_COUNT = 10, OUT_CONFIRM_PREF_COUNT = 4, OUT_FONT_FACE_MAX = 31 };
enum { OUT_STORAGE_WEIGHT_COUNT = 16, OUT_STORAGE_COUNT_COUNT = 2 };

// Value names in the order of OutlineDocument::viewOptions and their menu commands.
struct OutViewPref {
  const char *value;
  uint32_t menuId;
};
extern const OutViewPref kOutViewPrefs[OUT_VIEW_PREF_COUNT];
// In the order of OutlineDocument::confirmOptions: rename, delete, add, move.
extern const char *const kOutConfirmPrefs[OUT_CONFIRM_PREF_COUNT];

// The editor font as stored; the other LOGFONT fields stay 0.
struct OutFontPrefs {
  char face[OUT_FONT_FACE_MAX + 1];
  int32_t height;
  int32_t width;
  int32_t weight;
  uint8_t italic;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t pitchAndFamily;
};

// Weights of the storage recommendation, in the order they are stored.
struct StorageWeights {
  double time, scenario, accountsGood, accountsFair, eqSparse, eqDense;
  double blocksizeBest, blocksizeGood, blocksizeFair, blocksizePoor, blocksizeWorse, blocksizeWorst;
  double blocksizeNotPrac, blocksizeIllegal, verySparse, sparse;
  uint32_t accountsGoodCount, accountsFairCount;
};
struct OutStoragePref {
  const char *value;
  const char *defaultText;
};
extern const OutStoragePref kOutStorageWeightPrefs[OUT_STORAGE_WEIGHT_COUNT];
extern const OutStoragePref kOutStorageCountPrefs[OUT_STORAGE_COUNT_COUNT];
double *outStorageWeightAt(StorageWeights *w, int index);
uint32_t *outStorageCountAt(StorageWeights *w, int index);

// Reads a value into buf with the default text when it is missing (the registry's
// admRegGetString contract); returns the text length.
typedef int (*OutPrefGet)(void *ctx, const char *value, const char *def, char *buf, int size);
// Stores the text; 1 on success.
typedef int (*OutPrefSet)(void *ctx, const char *value, const char *text);

// Text to number the way the values are stored. An empty text (an existing empty value)
// gives 0 and so does text with no leading number; a number that does not fit the range
// gives the default.
int32_t outPrefParseInt(const char *text, int32_t def, int32_t low, int32_t high);
// Leading decimal number; none gives 0, an infinite or undefined result the default.
double outPrefParseDouble(const char *text, double def);

void outReadViewPrefsFrom(OutPrefGet get, void *ctx, uint32_t out[OUT_VIEW_PREF_COUNT]);
void outReadConfirmPrefsFrom(OutPrefGet get, void *ctx, uint32_t out[OUT_CONFIRM_PREF_COUNT]);
// defaultFace and defaultCharSet come from the resource library; a face too long for the
// font record falls back to the default face (cut to size when that is too long too).
void outReadFontPrefsFrom(OutPrefGet get, void *ctx, const char *defaultFace, const char *defaultCharSet,
                          OutFontPrefs *out);
int outWriteFontPrefsTo(OutPrefSet set, void *ctx, const OutFontPrefs *font);
void outReadStoragePrefsFrom(OutPrefGet get, void *ctx, StorageWeights *out);
int outWriteStoragePrefsTo(OutPrefSet set, void *ctx, const StorageWeights *w);

#endif
