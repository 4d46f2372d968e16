// Rule records: freeing, field operations on token lists, record splitting, replacing.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adm_text.h"
#include "gc_chars.h"
#include "qor_rule_layout.h"
#include "qorapin.h"

using namespace qorrule;

namespace {

// Length in bytes of the character at s, which is not the NUL (1 or 2).
size_t charLen(const char* s) { return static_cast<size_t>(gcCharLen(s)); }

// Copies n bytes and adds the NUL itself, so s may run on past the cut. The result is malloc'd
// because token texts are released with free.
char* dupBytes(const char* s, size_t n) {
  char* p = static_cast<char*>(malloc(n + 1));
  if (!p) return nullptr;
  memcpy(p, s, n);
  p[n] = '\0';
  return p;
}

// Returns a token with both links null, or nothing at all: when its text cannot be allocated the
// token is freed too.
QORTOKEN* newToken(const char* s, size_t n) {
  QORTOKEN* t = static_cast<QORTOKEN*>(calloc(1, sizeof(QORTOKEN)));
  if (!t) return nullptr;
  t->text = dupBytes(s, n);
  if (!t->text) {
    free(t);
    return nullptr;
  }
  return t;
}

// Leaves the neighbours' links alone, so the caller must take the token out of its list or relink
// the list afterwards.
void freeToken(QORTOKEN* t) {
  if (!t) return;
  free(t->text);
  free(t);
}

// The first `limit` tokens of a list, the ones a rule can reach; *rest gets the token after
// them, left linked as it is, so a rule costs what it reaches and not the record's width.
std::vector<QORTOKEN*> toVector(QORTOKEN* head, size_t limit, QORTOKEN** rest) {
  std::vector<QORTOKEN*> v;
  // Padding stops at limit and a split or create then adds one token, so limit + 1 slots are
  // enough without a reallocation.
  v.reserve(limit + 1);
  QORTOKEN* t = head;
  for (; t && v.size() < limit; t = t->next) v.push_back(t);
  *rest = t;
  return v;
}

// Derives both links from the vector's order, so the operations can insert and erase without
// caring about links. Returns the new list head, which is rest when v is empty.
QORTOKEN* relink(const std::vector<QORTOKEN*>& v, QORTOKEN* rest) {
  for (size_t i = 0; i < v.size(); ++i) {
    v[i]->previous = i ? v[i - 1] : nullptr;
    v[i]->next = i + 1 < v.size() ? v[i + 1] : rest;
  }
  // The token before rest may have been freed by a join or be a new one, so its back link has to
  // be set again.
  if (rest) rest->previous = v.empty() ? nullptr : v.back();
  return v.empty() ? rest : v[0];
}

// Pads the list with empty tokens up to n entries.
bool padTo(std::vector<QORTOKEN*>& v, size_t n) {
  // When memory runs out, the empty tokens already added stay in v, and qORApplyRule still links
  // them into the list.
  while (v.size() < n) {
    QORTOKEN* t = newToken("", 0);
    if (!t) return false;
    v.push_back(t);
  }
  return true;
}

// Field numbers count from 1. Zero, a number past the end and a token without text all read as "",
// so short records contribute nothing instead of failing.
const char* tokenText(const std::vector<QORTOKEN*>& v, uint32_t number) {
  if (number == 0 || number > v.size() || !v[number - 1]->text) return "";
  return v[number - 1]->text;
}

QORSTS applySplit(std::vector<QORTOKEN*>& v, const void* d) {
  uint32_t n = getU16(d, 0), pos = getU16(d, 2);
  if (n == 0) return QOR_RULE_BADARG;
  // A record too short to have field n is left as it is, and that counts as success.
  if (n > v.size()) return 0;
  const char* s = v[n - 1]->text ? v[n - 1]->text : "";
  // The cut moves by whole characters until it reaches or passes pos: with two 2-byte characters
  // and pos 3 it goes 0, 2, 4 and the first piece gets both. A pos beyond the text leaves the
  // second piece empty.
  size_t cut = 0, len = strlen(s);
  while (cut < len && cut < pos) cut += charLen(s + cut);
  // Both pieces are allocated before the field is touched, so running out of memory leaves it
  // unchanged.
  QORTOKEN* rest = newToken(s + cut, len - cut);
  char* head = dupBytes(s, cut);
  if (!rest || !head) {
    freeToken(rest);
    free(head);
    return QOR_RULE_NOMEM;
  }
  free(v[n - 1]->text);
  v[n - 1]->text = head;
  // n counts from 1, so begin() + n is the slot right after the field that was split.
  v.insert(v.begin() + n, rest);
  return 0;
}

// Reads a u16 count at countOff and that many u16 field numbers after it. A zero number is an
// error; an empty list is not, and each caller decides what it means.
QORSTS readFieldList(const void* d, uint32_t countOff, std::vector<uint32_t>& fields) {
  uint32_t count = getU16(d, countOff);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t f = getU16(d, countOff + 2 + 2 * i);
    if (f == 0) return QOR_RULE_BADARG;
    fields.push_back(f);
  }
  return 0;
}

QORSTS applyJoin(std::vector<QORTOKEN*>& v, const void* d) {
  std::vector<uint32_t> fields;
  QORSTS st = readFieldList(d, 0, fields);
  if (st || fields.empty()) return st ? st : QOR_RULE_BADARG;
  std::string joined;
  // Texts are collected in list order before positions shift. Fields 3, 1 of a, b, c give "ca",
  // which replaces c; then field 1 goes, leaving b, ca.
  for (uint32_t f : fields) joined += tokenText(v, f);
  if (!padTo(v, fields[0])) return QOR_RULE_NOMEM;
  char* text = dupBytes(joined.data(), joined.size());
  if (!text) return QOR_RULE_NOMEM;
  free(v[fields[0] - 1]->text);
  v[fields[0] - 1]->text = text;
  // The first listed field receives the text and the others are removed. Duplicates are dropped
  // first, since a second erase at the same position would delete a neighbour.
  std::vector<uint32_t> gone(fields.begin() + 1, fields.end());
  std::sort(gone.begin(), gone.end());
  gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
  // Going from the highest position down keeps the lower positions valid while tokens are erased.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    // The receiving field may be listed again, and a number past the end has no token to remove.
    if (*it == fields[0] || *it > v.size()) continue;
    freeToken(v[*it - 1]);
    v.erase(v.begin() + (*it - 1));
  }
  return 0;
}

// Makes the new token number pos, padding a short record first: pos 5 in a record of two fields
// adds two empty ones before it.
QORSTS insertAt(std::vector<QORTOKEN*>& v, uint32_t pos, const std::string& text) {
  if (pos == 0) return QOR_RULE_BADARG;
  if (!padTo(v, pos - 1)) return QOR_RULE_NOMEM;
  QORTOKEN* t = newToken(text.data(), text.size());
  if (!t) return QOR_RULE_NOMEM;
  v.insert(v.begin() + (pos - 1), t);
  return 0;
}

// The data holds the new field's position, then the source list from offset 2. Sources are read
// before the insertion, so their numbers mean the old positions, and they stay in the record. An
// empty list creates an empty field.
QORSTS applyCreate(std::vector<QORTOKEN*>& v, const void* d) {
  std::vector<uint32_t> fields;
  QORSTS st = readFieldList(d, 2, fields);
  if (st) return st;
  std::string text;
  for (uint32_t f : fields) text += tokenText(v, f);
  return insertAt(v, getU16(d, 0), text);
}

QORSTS applyCreateText(std::vector<QORTOKEN*>& v, const void* d) {
  const char* text = getPtr(d, kNameText);
  return insertAt(v, getU16(d, kNameField), text ? text : "");
}

// A move relinks two tokens in place: no copy of the list, only a walk to the farther one.
QORSTS applyMove(QORTOKEN** head, const void* d) {
  uint32_t from = getU16(d, 0), to = getU16(d, 2);
  if (from == 0 || to == 0) return QOR_RULE_BADARG;
  const uint32_t reach = std::max(from, to);
  QORTOKEN *moved = nullptr, *target = nullptr, *last = nullptr;
  uint32_t size = 0;
  // Ends at the farther position or at the record's end; size then tells how many tokens were met
  // and last is where padding attaches.
  for (QORTOKEN* t = *head; t && size < reach; t = t->next) {
    last = t;
    ++size;
    if (size == from) moved = t;
    if (size == to) target = t;
  }
  // With neither field present there is nothing to move, and the record is not padded either.
  if (from > size && to > size) return 0;
  // Short records grow by empty fields up to the farther position.
  for (; size < reach; ++size) {
    // Each pad is linked at once, so after a failure the earlier ones belong to the list. Moving 1
    // to 4 in a, b adds two pads and ends as b, "", "", a.
    QORTOKEN* pad = newToken("", 0);
    if (!pad) return QOR_RULE_NOMEM;
    pad->previous = last;
    if (last) last->next = pad;
    else *head = pad;
    last = pad;
    if (size + 1 == from) moved = pad;
    if (size + 1 == to) target = pad;
  }
  if (moved == target) return 0;
  // The gap is closed before the target's neighbours are read, so the new links cannot lead back
  // to the moved token.
  if (moved->previous) moved->previous->next = moved->next;
  else *head = moved->next;
  if (moved->next) moved->next->previous = moved->previous;
  // Forward it lands after the token at `to`, backward before it.
  QORTOKEN* before = from < to ? target : target->previous;
  // Either way the token ends up at position `to`: in a, b, c, d moving 1 to 3 gives b, c, a, d,
  // and moving 3 to 1 gives c, a, b, d.
  QORTOKEN* after = from < to ? target->next : target;
  moved->previous = before;
  moved->next = after;
  if (before) before->next = moved;
  else *head = moved;
  if (after) after->previous = moved;
  return 0;
}

// Entry size and value offset depend on kind, so it must be the kind the block was built with.
void freeCriteria(uint32_t kind, void* headData) {
  if (!headData) return;
  char* entries = getPtr(headData, kHeadCriteria);
  if (entries) {
    uint32_t count = getU16(headData, kHeadCount);
    for (uint32_t i = 0; i < count; ++i)
      free(getPtr(entries, i * critEntrySize(kind) + critValueOffset(kind)));
    free(entries);
  }
  free(headData);
}

// Lists the subtypes whose blocks own texts; the others hold only numbers. A new subtype with a
// text needs a case here as well as in the rule file's encoder and decoder.
void freeBodyData(uint32_t subtype, void* data) {
  if (!data) return;
  switch (subtype) {
    case 9: free(getPtr(data, kRepFind)); free(getPtr(data, kRepWith)); break;
    case 12: case 13: free(getPtr(data, kAffixText)); break;
    case 17: case 25: free(getPtr(data, kNameText)); break;
    case 18: free(getPtr(data, kBuildAttr)); free(getPtr(data, kBuildDim)); break;
    default: break;
  }
  free(data);
}

// A double-byte character counts as part of a word, judged by its lead byte.
bool isWordByte(const char* s) {
  unsigned char c = static_cast<unsigned char>(*s);
  return gcIsLead(c) || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

// Whether find matches s at a character boundary, character by character under the
// product's one case rule unless matchCase.
bool matchesAt(const char* s, const char* find, bool matchCase) {
  while (*find) {
    if (gcCompareChar(s, find, !matchCase) != 0) return false;
    // Both sides advance by the length of find's character, so a match spans strlen(find) bytes of
    // s; replaceIn skips that many.
    size_t n = charLen(find);
    s += n;
    find += n;
  }
  return true;
}

QORSTS replaceIn(const char* value, const void* rec, bool wholeWord, char** result) {
  if (!value || !rec || !result) return QOR_RULE_BADARG;
  const char* find = getPtr(rec, kRepFind);
  const char* with = getPtr(rec, kRepWith);
  bool matchCase = getU8(rec, kRepOptA) != 0, all = getU8(rec, kRepOptC) != 0;
  if (!with) with = "";
  std::string out;
  size_t findLen = find ? strlen(find) : 0;
  // An empty or absent search text would match everywhere, so the search starts out finished and
  // the value is copied unchanged.
  bool done = findLen == 0;
  // Points into value, not out, so word bounds are judged by the original text and not by what was
  // inserted.
  const char* prev = nullptr;
  const char* s = value;
  while (*s) {
    if (!done && matchesAt(s, find, matchCase)) {
      const char* after = s + findLen;
      // For whole words both neighbours must be non-word characters or the text's ends: "cat" is
      // replaced in "cat concat" only at the start, because an n precedes the second one.
      bool bounded = !wholeWord || ((!prev || !isWordByte(prev)) && (!*after || !isWordByte(after)));
      if (bounded) {
        // The scan resumes behind the match, so inserted text is never searched: replacing a by aa
        // in "aba" gives "aabaa" and ends.
        out += with;
        prev = after - 1;
        s = after;
        done = !all;
        continue;
      }
    }
    size_t n = charLen(s);
    out.append(s, n);
    prev = s;
    s += n;
  }
  *result = dupBytes(out.data(), out.size());
  return *result ? 0 : QOR_RULE_NOMEM;
}

// How many leading tokens a split, join or create reads or moves: its largest field position.
size_t reachOf(uint32_t subtype, const void* d) {
  // Must cover every field the operation touches. With a smaller reach, a field left in rest would
  // read as missing and padding would land in front of it.
  size_t reach = 0;
  auto list = [&](uint32_t countOff) {
    for (uint32_t i = 0, n = getU16(d, countOff); i < n; ++i)
      reach = std::max<size_t>(reach, getU16(d, countOff + 2 + 2 * i));
  };
  switch (subtype) {
    case 5: reach = getU16(d, 0); break;
    case 6: list(0); break;
    case 7: reach = getU16(d, 0); list(2); break;
    case 25: reach = getU16(d, kNameField); break;
  }
  return reach;
}

}  // namespace

// qORFreeRule
QORFUNC(QORSTS) qORFreeRule(void*, QORRULE* rule) {
  // Also accepts a partly built rule with a null head or null bodies, which qORReadRule relies on
  // when it gives up halfway.
  if (!rule) return 0;
  if (rule->head) {
    freeCriteria(rule->head->kind, rule->head->headData);
    free(rule->head);
  }
  for (uint32_t i = 0; i < rule->bodyCount; ++i) {
    if (!rule->body[i]) continue;
    freeBodyData(rule->body[i]->subtype, rule->body[i]->data);
    free(rule->body[i]);
  }
  free(rule);
  return 0;
}

// qORApplyRule
QORFUNC(QORSTS) qORApplyRule(void*, QORTOKEN** tokens, const QORRULE* rule) {
  if (!tokens || !rule || rule->bodyCount < 1 || !rule->body[0]) return QOR_RULE_BADARG;
  const QORRULEBODY* b = rule->body[0];
  // Only the first body is looked at. Subtypes that do not work on the token list succeed without
  // changing it.
  bool fieldOp = b->subtype == 5 || b->subtype == 6 || b->subtype == 7 || b->subtype == 22 ||
                 b->subtype == 25;
  if (!fieldOp) return 0;
  if (!b->data) return QOR_RULE_BADARG;
  if (b->subtype == 22) return applyMove(tokens, b->data);
  QORTOKEN* rest = nullptr;
  std::vector<QORTOKEN*> v = toVector(*tokens, reachOf(b->subtype, b->data), &rest);
  // The vector is relinked whatever the status, so after a failure the caller still holds one
  // complete list, perhaps with added empty fields.
  QORSTS st = 0;
  switch (b->subtype) {
    case 5: st = applySplit(v, b->data); break;
    case 6: st = applyJoin(v, b->data); break;
    case 7: st = applyCreate(v, b->data); break;
    case 25: st = applyCreateText(v, b->data); break;
  }
  *tokens = relink(v, rest);
  return st;
}

// qORApplyDelim
QORFUNC(QORSTS) qORApplyDelim(void*, const char* text, QORTOKEN** tokens, uint32_t columnWidth,
                              uint8_t delimiter, uint32_t* fieldCount, uint32_t) {
  if (!text || !tokens || !fieldCount) return QOR_RULE_BADARG;
  size_t len = strlen(text);
  while (len && (text[len - 1] == '\r' || text[len - 1] == '\n')) --len;
  std::vector<QORTOKEN*> v;
  size_t start = 0, i = 0;
  bool ok = true;
  auto cut = [&](size_t end) {
    QORTOKEN* t = newToken(text + start, end - start);
    if (!t) ok = false;
    else v.push_back(t);
  };
  while (ok && i < len) {
    // A lead byte without its trail byte is a byte of its own: the delimiter after it stays one.
    size_t n = (admIsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < len &&
                admIsTrailByte(static_cast<unsigned char>(text[i + 1])))
                   ? 2
                   : 1;
    if (columnWidth) {
      // Cuts before the character that would overflow the column: at width 3, two 2-byte
      // characters become two fields. A character wider than the column stays whole, as i > start
      // prevents an empty field.
      if (i + n - start > columnWidth && i > start) {
        cut(i);
        start = i;
      }
    } else if (delimiter && n == 1 && static_cast<uint8_t>(text[i]) == delimiter) {
      cut(i);
      start = i + 1;
    }
    i += n;
  }
  // Delimited text has a field after its last delimiter, so "a,b," gives three and an empty text
  // gives one. By width, an empty text gives none.
  if (ok && (start < len || !columnWidth)) cut(len);
  // The tokens made so far are freed and the caller's outputs stay untouched.
  if (!ok) {
    for (QORTOKEN* t : v) freeToken(t);
    return QOR_RULE_NOMEM;
  }
  *tokens = relink(v, nullptr);
  *fieldCount = static_cast<uint32_t>(v.size());
  return 0;
}

// qORFreeTokens
QORFUNC(QORSTS) qORFreeTokens(void*, QORTOKEN* tokens) {
  // Expects the list's head, since it only follows next links.
  while (tokens) {
    QORTOKEN* next = tokens->next;
    freeToken(tokens);
    tokens = next;
  }
  return 0;
}

// qORReplaceSubString
QORFUNC(QORSTS) qORReplaceSubString(void*, const char* value, const void* replace,
                                    char** result) {
  // The record's own whole-word byte is not consulted; the function called decides.
  return replaceIn(value, replace, false, result);
}

// qORReplaceWholeWord
QORFUNC(QORSTS) qORReplaceWholeWord(void*, const char* value, const void* replace,
                                    char** result) {
  return replaceIn(value, replace, true, result);
}
