// Field rules on one sample value (replace, trim, blanks, prefix, suffix, scale, case) and
// the number reading that scaling uses.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "dat_model.h"
#include "gc_chars.h"
#include "qor_rule_layout.h"

using namespace qorrule;

namespace {

bool isBlank(char c) { return c == '\t' || c == ' ' || c == '\r' || c == '\n'; }

std::string replaceAll(const DatEditorState* s, std::string value, const DatReplace* r) {
  if (!s->apiContext) return value;
  for (; r; r = r->next) {
    if (!r->find) continue;
    // The record points at the entry's own texts: the library only reads them, and a grid
    // refresh applies every entry to every cell, so copies would cost two allocations each.
    uint8_t rec[kRepSize] = {};
    putU8(rec, kRepOptA, r->optionA != 0);
    putU8(rec, kRepWhole, r->wholeWord != 0);
    putU8(rec, kRepOptC, r->optionC != 0);
    putPtr(rec, kRepFind, r->find);
    putPtr(rec, kRepWith, r->replacement ? r->replacement : "");
    char* out = nullptr;
    QORSTS st = r->wholeWord ? qORReplaceWholeWord(s->apiContext, value.c_str(), rec, &out)
                             : qORReplaceSubString(s->apiContext, value.c_str(), rec, &out);
    if (!st && out) value = out;
    free(out);
  }
  return value;
}

std::string trimmed(const std::string& v) {
  size_t b = 0, e = v.size();
  while (b < e && isBlank(v[b])) ++b;
  while (e > b && isBlank(v[e - 1])) --e;
  return v.substr(b, e - b);
}

std::string scaled(const DatEditorState* s, const std::string& v, double scale) {
  double value;
  if (!datParseNumber(v.c_str(), &value)) return v;
  double product = value * scale;
  if (!isfinite(product)) return std::string(s->scaleOverflowText, strnlen(s->scaleOverflowText, 1023));
  char buf[64];
  snprintf(buf, sizeof buf, "%.16g", product);
  return buf;
}

// The locale library's case mapping: the product's one case rule (gc_chars.h), character by
// character, so that a double-byte character is never split.
void mapCase(char* text, bool upper) {
  size_t len = strnlen(text, 1023);
  text[len] = '\0';
  for (size_t i = 0; i < len;) {
    int n = gcCharLen(text + i);
    unsigned int code = gcCharCode(text + i);
    code = upper ? gcFoldUpper(code) : gcFoldLower(code);
    if (n == 2) text[i + 1] = static_cast<char>(code & 0xFF);
    text[i] = static_cast<char>(n == 2 ? code >> 8 : code);
    i += static_cast<size_t>(n);
  }
}

// Reads the exponent digits from p; their value is capped far above any limit used.
long exponentAt(const char* p) {
  long e = 0;
  for (; *p >= '0' && *p <= '9'; ++p) e = e < 100000 ? e * 10 + (*p - '0') : e;
  return e;
}

}  // namespace

void datApplyCaseA(char* text) { if (text) mapCase(text, false); }
void datApplyCaseB(char* text) { if (text) mapCase(text, true); }

int datParseNumber(const char* text, double* value) {
  if (!text) return 0;
  char buf[30];
  size_t n = strnlen(text, 29);
  memcpy(buf, text, n);
  buf[n] = '\0';
  char* p = buf;
  while (*p == ' ') ++p;
  size_t len = strlen(p);
  while (len && p[len - 1] == ' ') p[--len] = '\0';
  char c0 = p[0];
  if (!(c0 == '$' || c0 == '(' || c0 == '+' || c0 == '-' || c0 == '.' || (c0 >= '0' && c0 <= '9')))
    return 0;
  if (strcmp(p, "$") == 0) return 0;
  bool negative = false;
  char prev = 0;
  while (*p && *p != '.' && !(*p >= '0' && *p <= '9')) {
    if (*p == prev) return 0;
    if (*p == '-' || *p == '(') negative = true;
    prev = *p++;
  }
  std::string body;
  bool dot = false;
  for (; *p; ++p) {
    char c = *p;
    if (c >= '0' && c <= '9') {
      body += c;
    } else if (c == '%' || c == '(' || c == ')' || c == ',') {
      continue;
    } else if (c == '.') {
      if (dot) return 0;
      dot = true;
      body += c;
    } else if (c == 'E' || c == 'e') {
      body += c;
      if (p[1] == '+' || p[1] == '-') {
        if (exponentAt(p + 2) >= 308) return 0;
        body += *++p;
      }
    } else {
      return 0;
    }
  }
  double v = 0.0;
  if (!body.empty()) {
    char* end = nullptr;
    v = strtod(body.c_str(), &end);
    if (!end || *end != '\0' || !isfinite(v)) return 0;
  }
  *value = negative ? -v : v;
  return 1;
}

char* datApplyFieldRules(DatEditorState* s, const char* value, const DatField* f) {
  if (!f || !value) return nullptr;
  std::string v = replaceAll(s, value, f->replaces);
  if (f->trim) v = trimmed(v);
  if (f->blanksToUnderscores)
    for (char& c : v)
      if (isBlank(c)) c = '_';
  if (f->prefix) v = f->prefix + v;
  if (f->suffix) v += f->suffix;
  if (f->scaleSet) v = scaled(s, v, f->scale);
  char* out = datStrDup(v.c_str());
  if (out && f->caseOption == 1) datApplyCaseA(out);
  if (out && f->caseOption == 2) datApplyCaseB(out);
  return out;
}
