// Stored preference texts of any content read without fault and within their ranges.
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "out_prefs.h"

namespace {
// Runs one fuzz text through the view, font and storage preference readers, checks the ranges of
// what they return, and passes the font and storage values to the writers. get() answers every key
// with the same text, and set() stores nothing.
struct Input {
  std::string text;
};
// Cuts the text to fit: with size 8, at most 7 bytes and the terminator. An embedded NUL shortens
// the returned length. size must be at least 1.
int get(void *ctx, const char *, const char *, char *buf, int size) {
  const std::string &t = static_cast<Input *>(ctx)->text;
  size_t n = t.size() < static_cast<size_t>(size - 1) ? t.size() : static_cast<size_t>(size - 1);
  memcpy(buf, t.data(), n);
  buf[n] = '\0';
  return static_cast<int>(strlen(buf));
}
int set(void *, const char *, const char *text) { return text != nullptr; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Input in{std::string(reinterpret_cast<const char *>(data), size)};
  uint32_t view[OUT_VIEW_PREF_COUNT];
  outReadViewPrefsFrom(get, &in, view);
  for (uint32_t v : view)
    if (v > 1) abort();
  OutFontPrefs font;
  outReadFontPrefsFrom(get, &in, "Default", "1", &font);
  if (strlen(font.face) > OUT_FONT_FACE_MAX || font.weight < 0 || font.weight > 1000) abort();
  StorageWeights w;
  outReadStoragePrefsFrom(get, &in, &w);
  for (int i = 0; i < OUT_STORAGE_WEIGHT_COUNT; ++i)
    if (!isfinite(*outStorageWeightAt(&w, i))) abort();
  outWriteStoragePrefsTo(set, nullptr, &w);
  outWriteFontPrefsTo(set, nullptr, &font);
  return 0;
}
