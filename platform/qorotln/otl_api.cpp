// QOROTLN's exports: outline and member handles over the portable queries, results copied
// into blocks of QORAPIN's allocator, every call journalled and open to injected failures
// through QORAPIN.
#include <windows.h>

#include <string.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "otl_query.h"
#include "qorapin_otl.h"
#include "qorotln.h"

// Serves read-only outline queries through numeric handles. Each export runs through OTL_RUN,
// which takes the library lock and calls a helper; most helpers resolve the handle in g_outlines,
// ask the outline's OtlOutline index and copy the answer into a block allocated on the outline's
// instance. Queries also require the context to be the session the outline was opened on, while
// closing an outline and freeing member lists do not. An outline has to be opened first, and its
// member lists given back before it is closed, since freeing them looks the outline up again.
static_assert(sizeof(QORMBRINFO) == 538, "member information record");
// Callers read these records by fixed offsets, so a changed field size or packing must stop the
// build instead of shifting every later field.
static_assert(offsetof(QORMBRINFO, shareOption) == 176 && offsetof(QORMBRINFO, dimensionType) == 180 &&
                  offsetof(QORMBRINFO, comment) == 184 && offsetof(QORMBRINFO, childCount) == 440 &&
                  offsetof(QORMBRINFO, dimension) == 444,
              "member information fields");
static_assert(sizeof(QOROUTLINEINFO) == 324 && offsetof(QOROUTLINEINFO, aliasTables) == 6, "outline information");
static_assert(sizeof(QORGENLEVELNAME) == 83 && sizeof(QORDTSMEMBER) == 83 && sizeof(QORUDANAME) == 81, "entries");
static_assert(sizeof(QORMBRCOUNTS) == 16 && sizeof(QOROTLOBJECT) == 20, "counts and object");
static_assert(sizeof(QORATTRINFO) == 260 && sizeof(QORATTRSPEC) == 657 && offsetof(QORATTRSPEC, dateFormat) == 5,
              "attribute records");
#if !defined(_WIN64)
// Checked only where _WIN64 is not defined; the records above must have the same size in both
// builds.
static_assert(sizeof(QORMBRQUERY) == 20, "member query");
static_assert(sizeof(QORATTRQUERY) == 21 && offsetof(QORATTRQUERY, input) == 5 &&
                  offsetof(QORATTRQUERY, operation) == 19,
              "attribute query");
#endif

namespace {

// One open outline, owned by g_outlines. Context and serial together name the session it was
// opened on, as the context number alone would not show that another session now stands behind it.
struct Outline {
  QORHCTX context = 0;
  uint32_t serial = 0;
  // Copied from the session at opening, so blocks can still be freed on it when the context no
  // longer answers.
  QORHINST instance = 0;
  // Owned; the index is built over its document and root, so it must stay open as long as the
  // index exists.
  QORXOUTLINE *data = nullptr;
  std::unique_ptr<OtlOutline> index;
  QORMBRHANDLE base = 0;  // member handles are base + 1 + position

  ~Outline() {
    // The index goes first because it was built over the data closed next. Left to the automatic
    // member destruction, it would outlive that data. The null test covers an opening that failed
    // before there was data.
    index.reset();
    if (data) QorXCloseOutline(data);
  }
};

// One lock for all exports, created on first use. It guards the handle map and both counters, and
// also keeps an outline from being closed by another thread while a query uses it. Being
// recursive, it lets a thread that holds it enter again.
std::recursive_mutex &lock() {
  static std::recursive_mutex m;
  return m;
}

// Handles are never reused in the life of the process, so a closed outline's handles fail.
std::map<QOROTLHANDLE, std::unique_ptr<Outline>> g_outlines;
// Starts at 1 because openOutline reports 0 when it fails.
QOROTLHANDLE g_nextOutline = 1;
// The base for the next outline opened. Starting above 0 keeps member handle 0 free, which
// queryMembers takes as "no member given".
QORMBRHANDLE g_nextMember = 0x10000;

// The open outline of a handle, whatever became of its session: giving back what the
// library handed out needs no server.
QORSTS findOpenOutline(QOROTLHANDLE handle, Outline **outline) {
  // Leaves out the session check that findOutline makes, so it still succeeds after a logout.
  auto it = g_outlines.find(handle);
  if (it == g_outlines.end()) return QOR_OTL_STS_HANDLE;
  *outline = it->second.get();
  return 0;
}

// The open outline of a handle whose context is still the one it was opened on.
QORSTS findOutline(QOROTLHANDLE handle, Outline **outline) {
  auto it = g_outlines.find(handle);
  if (it == g_outlines.end()) return QOR_OTL_STS_HANDLE;
  // Asked anew on each call, as the session may have ended since the last one; its failure status
  // goes to the caller unchanged.
  QORXCONTEXT info;
  if (QORSTS st = QorXContextInfo(it->second->context, &info)) return st;
  // The context answers, but with another serial: it is a different session from the one at
  // opening, and the outline must not be served to it.
  if (info.serial != it->second->serial) return QOR_STS_CONTEXT;
  *outline = it->second.get();
  return 0;
}

// Turns a member handle into its position in the index, after all the checks of findOutline.
// Callers may use the outline and position only when it returns 0.
QORSTS findMember(QOROTLHANDLE handle, QORMBRHANDLE member, Outline **outline, uint32_t *position) {
  if (QORSTS st = findOutline(handle, outline)) return st;
  Outline *o = *outline;
  // The first test keeps the subtraction from going below zero. With base 0x10000 and 6 members,
  // 0x10001 to 0x10006 pass and give positions 0 to 5, while 0x10007 fails. A handle from another
  // outline falls outside the range too.
  if (member <= o->base || member - o->base > o->index->size()) return QOR_OTL_STS_MEMBER;
  *position = member - o->base - 1;
  return 0;
}

// Copies count items into a block the caller then owns and must give back. The copy is bytewise,
// so T has to be a plain record without pointers into the outline's own memory.
template <typename T>
QORSTS handOut(Outline *o, const T *items, size_t count, T **block) {
  *block = nullptr;
  // An empty result is a success with a null block, so callers have to go by the count or the
  // null, not by the status.
  if (count == 0) return 0;
  void *raw = nullptr;
  if (QORSTS st = QorXAlloc(o->instance, (uint32_t)(count * sizeof(T)), &raw)) return st;
  memcpy(raw, items, count * sizeof(T));
  *block = (T *)raw;
  return 0;
}

// A null text succeeds with a null block; this is how a missing alias or formula is reported. The
// length includes the terminating NUL.
QORSTS handOutText(Outline *o, const char *text, char **block) {
  *block = nullptr;
  if (!text) return 0;
  return handOut(o, text, strlen(text) + 1, block);
}

// The reverse of findMember: position 0 becomes base + 1. The order of positions is kept.
QORSTS handOutMembers(Outline *o, const std::vector<uint32_t> &positions, QORMBRHANDLE **members) {
  std::vector<QORMBRHANDLE> handles;
  handles.reserve(positions.size());
  for (uint32_t p : positions) handles.push_back(o->base + 1 + p);
  return handOut(o, handles.data(), handles.size(), members);
}

QORSTS handOutNames(Outline *o, const std::vector<std::string> &names, uint16_t *count, QORUDANAME **list) {
  std::vector<QORUDANAME> entries(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // Zeroing first gives each name its terminating NUL, since strncpy writes none when it fills
    // its limit. It also keeps stray memory out of the block.
    memset(&entries[i], 0, sizeof entries[i]);
    strncpy(entries[i].name, names[i].c_str(), sizeof entries[i].name - 1);
  }
  // The count goes out in 16 bits: 65535 names pass, 65536 are refused before anything is
  // allocated.
  if (entries.size() > 0xFFFF) return QOR_STS_MEMORY;
  if (QORSTS st = handOut(o, entries.data(), entries.size(), list)) return st;
  *count = (uint16_t)entries.size();
  return 0;
}

// Registers the outline only after every step that can fail with a status has succeeded; until
// then *handle stays 0.
QORSTS openOutline(QORHCTX context, const QOROTLOBJECT *object, QOROTLHANDLE *handle) {
  if (!handle) return QOR_OTL_STS_ARGUMENT;
  *handle = 0;
  // The object is optional and is only checked, not used to choose what is opened: a nonzero
  // reserved word is refused.
  if (object)
    for (uint32_t word : object->reserved)
      if (word != 0) return QOR_OTL_STS_ARGUMENT;
  QORXCONTEXT info;
  if (QORSTS st = QorXContextInfo(context, &info)) return st;
  // Held by unique_ptr so that each early return below runs the destructor and releases whatever
  // was opened so far.
  std::unique_ptr<Outline> o(new Outline);
  o->context = context;
  o->serial = info.serial;
  o->instance = info.instance;
  if (QORSTS st = QorXOpenOutline(context, &o->data)) return st;
  o->index.reset(new OtlOutline(o->data->document, o->data->root));
  o->base = g_nextMember;
  // Takes one number more than there are members, because the base itself is no handle. With 6
  // members at base 0x10000 the next base is 0x10007, so the ranges of two outlines do not
  // overlap.
  g_nextMember += o->index->size() + 1;
  *handle = g_nextOutline++;
  g_outlines[*handle] = std::move(o);
  return 0;
}

QORSTS closeOutline(QOROTLHANDLE handle) {
  auto it = g_outlines.find(handle);
  if (it == g_outlines.end()) return QOR_OTL_STS_HANDLE;
  // Erasing destroys the Outline, which releases index and data. No context is asked for, so this
  // works after a logout. Member handles of the outline fail from here on.
  g_outlines.erase(it);
  return 0;
}

// Finds members relative to a starting member, taken from the first source present: a nonzero
// handle, then the name argument, then the query's own text.
QORSTS queryMembers(QOROTLHANDLE handle, const char *name, QORMBRHANDLE member, const QORMBRQUERY *query,
                    QORMBRCOUNTS *counts, QORMBRHANDLE **members) {
  if (!query || !counts || !members) return QOR_OTL_STS_ARGUMENT;
  *members = nullptr;
  // Clears only the two result fields; the remaining fields of counts are the caller's input and
  // are passed on to window below.
  counts->matched = counts->returned = 0;
  Outline *o;
  if (QORSTS st = findOutline(handle, &o)) return st;
  if (member) {
    uint32_t position;
    if (QORSTS st = findMember(handle, member, &o, &position)) return st;
    // The handle is turned into a name because the index query starts from names; the text belongs
    // to the outline, so it is not freed here.
    name = o->index->member(position)->name;
  } else if (!name) {
    name = query->text;
  }
  std::vector<uint32_t> found;
  if (QORSTS st = o->index->query(name, *query, found)) return st;
  // Works on a copy, so the caller's counts stay 0 if handing out the members fails and never
  // announce handles that were not delivered.
  QORMBRCOUNTS window = *counts;
  OtlOutline::window(found, window);
  if (QORSTS st = handOutMembers(o, found, members)) return st;
  *counts = window;
  return 0;
}

// The record is filled on the stack and then copied, so the caller's block stays valid
// independently of the index.
QORSTS memberInfo(QOROTLHANDLE handle, QORMBRHANDLE member, QORMBRINFO **info) {
  if (!info) return QOR_OTL_STS_ARGUMENT;
  *info = nullptr;
  Outline *o;
  uint32_t position;
  if (QORSTS st = findMember(handle, member, &o, &position)) return st;
  QORMBRINFO record;
  o->index->memberInfo(position, record);
  return handOut(o, &record, 1, info);
}

QORSTS memberAlias(QOROTLHANDLE handle, QORMBRHANDLE member, const char *table, char **alias) {
  if (!alias) return QOR_OTL_STS_ARGUMENT;
  *alias = nullptr;
  Outline *o;
  uint32_t position;
  if (QORSTS st = findMember(handle, member, &o, &position)) return st;
  // An unknown table is an error, unlike a member without an alias in a known table, which
  // succeeds with a null alias.
  int t = o->index->aliasTable(table);
  if (t < 0) return QOR_OTL_STS_TABLE;
  return handOutText(o, o->index->alias(position, t), alias);
}

QORSTS outlineInfo(QOROTLHANDLE handle, QOROUTLINEINFO **info) {
  if (!info) return QOR_OTL_STS_ARGUMENT;
  *info = nullptr;
  Outline *o;
  if (QORSTS st = findOutline(handle, &o)) return st;
  QOROUTLINEINFO record;
  o->index->outlineInfo(record);
  return handOut(o, &record, 1, info);
}

// Builds the dimension's full list of names and scans it for the number; level chooses between
// level and generation names.
QORSTS genLevelName(QOROTLHANDLE handle, const char *dimension, uint16_t number, bool level, char **name) {
  if (!name) return QOR_OTL_STS_ARGUMENT;
  *name = nullptr;
  Outline *o;
  if (QORSTS st = findOutline(handle, &o)) return st;
  std::vector<QORGENLEVELNAME> names;
  if (QORSTS st = o->index->genLevelNames(dimension, level, names)) return st;
  for (const QORGENLEVELNAME &n : names)
    if (n.number == number) return handOutText(o, n.name, name);
  // A number without a name is an error here, whereas a missing alias or formula is a success with
  // null.
  return QOR_OTL_STS_NOT_FOUND;
}

QORSTS genLevelNames(QOROTLHANDLE handle, const char *dimension, bool level, uint16_t *count, QORGENLEVELNAME **list) {
  if (!count || !list) return QOR_OTL_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Outline *o;
  if (QORSTS st = findOutline(handle, &o)) return st;
  std::vector<QORGENLEVELNAME> names;
  if (QORSTS st = o->index->genLevelNames(dimension, level, names)) return st;
  // The count is set only after the block exists, so a failed allocation leaves count 0 and list
  // null.
  if (QORSTS st = handOut(o, names.data(), names.size(), list)) return st;
  *count = (uint16_t)names.size();
  return 0;
}

QORSTS memberFormula(QOROTLHANDLE handle, QORMBRHANDLE member, char **formula) {
  if (!formula) return QOR_OTL_STS_ARGUMENT;
  *formula = nullptr;
  Outline *o;
  uint32_t position;
  if (QORSTS st = findMember(handle, member, &o, &position)) return st;
  const char *text = o->index->member(position)->formula;
  // An empty formula is treated like none, so callers get either null or a text with at least one
  // character.
  return handOutText(o, text && text[0] ? text : nullptr, formula);
}

QORSTS userAttributes(QOROTLHANDLE handle, QORMBRHANDLE member, uint16_t *count, QORUDANAME **list) {
  if (!count || !list) return QOR_OTL_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Outline *o;
  uint32_t position;
  if (QORSTS st = findMember(handle, member, &o, &position)) return st;
  return handOutNames(o, o->index->udas(position), count, list);
}

QORSTS dimensionUserAttributes(QOROTLHANDLE handle, const QORUDAQUERY *query, uint16_t *count, QORUDANAME **list) {
  if (!count || !list) return QOR_OTL_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  // Tested after the outputs are cleared, so a refused query still leaves count 0 and a null list.
  // The dimension kind is the only one accepted.
  if (!query || query->kind != QOR_UDAQ_DIMENSION || !query->dimension) return QOR_OTL_STS_ARGUMENT;
  Outline *o;
  if (QORSTS st = findOutline(handle, &o)) return st;
  std::vector<std::string> names;
  if (QORSTS st = o->index->dimensionUdas(query->dimension, names)) return st;
  return handOutNames(o, names, count, list);
}

QORSTS queryAttributes(QOROTLHANDLE handle, const QORATTRQUERY *query, uint32_t *count, QORMBRHANDLE **members) {
  if (!query || !count || !members) return QOR_OTL_STS_ARGUMENT;
  *count = 0;
  *members = nullptr;
  Outline *o;
  if (QORSTS st = findOutline(handle, &o)) return st;
  std::vector<uint32_t> found;
  if (QORSTS st = o->index->attributes(*query, found)) return st;
  // The found positions leave as member handles, which the caller gives back with
  // QorOtlFreeMembers.
  if (QORSTS st = handOutMembers(o, found, members)) return st;
  *count = (uint32_t)found.size();
  return 0;
}

QORSTS attributeInfo(QOROTLHANDLE handle, QORMBRHANDLE member, QORATTRINFO **info) {
  if (!info) return QOR_OTL_STS_ARGUMENT;
  *info = nullptr;
  Outline *o;
  uint32_t position;
  if (QORSTS st = findMember(handle, member, &o, &position)) return st;
  QORATTRINFO record;
  // Unlike memberInfo, this lookup can refuse a member that exists; the record is handed out only
  // when it succeeded.
  if (QORSTS st = o->index->attributeInfo(position, record)) return st;
  return handOut(o, &record, 1, info);
}

QORSTS attributeSpec(QOROTLHANDLE handle, QORATTRSPEC **spec) {
  if (!spec) return QOR_OTL_STS_ARGUMENT;
  *spec = nullptr;
  Outline *o;
  if (QORSTS st = findOutline(handle, &o)) return st;
  QORATTRSPEC record;
  o->index->attributeSpec(record);
  return handOut(o, &record, 1, spec);
}

QORSTS timeSeries(QOROTLHANDLE handle, uint16_t *count, QORDTSMEMBER **list) {
  if (!count || !list) return QOR_OTL_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Outline *o;
  if (QORSTS st = findOutline(handle, &o)) return st;
  // The index returns the list by value with no status, so after the handle check only the
  // allocation can fail.
  std::vector<QORDTSMEMBER> members = o->index->enabledTimeSeries();
  if (QORSTS st = handOut(o, members.data(), members.size(), list)) return st;
  *count = (uint16_t)members.size();
  return 0;
}

QORSTS freeMembers(QOROTLHANDLE handle, QORMBRHANDLE *members) {
  Outline *o;
  // Uses findOpenOutline so a caller can still give back its list after the session has ended;
  // only a closed outline makes this fail.
  if (QORSTS st = findOpenOutline(handle, &o)) return st;
  return QorXFree(o->instance, members);
}

// (outline, count, 83, record) or (context, 83, count, records).
QORSTS freeStructure(uint32_t handle, uint32_t first, uint32_t second, void *block) {
  QORHINST instance = 0;
  if (first == QOR_OTL_STRUCT_RECORD) {
    // In this form the handle is a context, so its session must still answer for the instance to
    // be known.
    QORXCONTEXT info;
    if (QORSTS st = QorXContextInfo(handle, &info)) return st;
    instance = info.instance;
  } else {
    // With the record constant in neither place, the call fits neither form and is refused before
    // the handle is looked up.
    if (second != QOR_OTL_STRUCT_RECORD) return QOR_OTL_STS_ARGUMENT;
    Outline *o;
    // In this form the handle is an outline, which need only be open; its stored instance serves
    // even after a logout.
    if (QORSTS st = findOpenOutline(handle, &o)) return st;
    instance = o->instance;
  }
  return QorXFree(instance, block);
}

}  // namespace

// Runs an export under the library lock between QORAPIN's entry (delay, injected failure)
// and its journal line.
#define OTL_RUN(name, body)                                         \
  do {                                                              \
    QORSTS otlStatus_ = QorXCallEnter(name);                        \
    if (otlStatus_ == 0) {                                          \
      std::lock_guard<std::recursive_mutex> otlGuard_(lock());      \
      otlStatus_ = (body);                                          \
    }                                                               \
    return QorXCallLeave(name, otlStatus_);                         \
  } while (0)

// QorOtlOpenOutlineQuery
QOROTLFUNC(QORSTS) QorOtlOpenOutlineQuery(QORHCTX context, const QOROTLOBJECT *object, QOROTLHANDLE *outline) {
  // The helper call is macro text, evaluated only once QorXCallEnter has returned 0 and the lock
  // is held. When entry is refused, the caller's outputs are therefore not even cleared. The lock
  // is released before the journal line is written.
  OTL_RUN("QorOtlOpenOutlineQuery", openOutline(context, object, outline));
}

// QorOtlCloseOutline
QOROTLFUNC(QORSTS) QorOtlCloseOutline(QOROTLHANDLE outline) {
  OTL_RUN("QorOtlCloseOutline", closeOutline(outline));
}

// QorOtlQueryMembers
QOROTLFUNC(QORSTS) QorOtlQueryMembers(QOROTLHANDLE outline, QORMBRHANDLE member, const QORMBRQUERY *query,
                                      QORMBRCOUNTS *counts, QORMBRHANDLE **members) {
  // Passes no name, so a member handle of 0 falls back to the query's text.
  OTL_RUN("QorOtlQueryMembers", queryMembers(outline, nullptr, member, query, counts, members));
}

// QorOtlQueryMembersByName
QOROTLFUNC(QORSTS) QorOtlQueryMembersByName(QOROTLHANDLE outline, const char *member, const QORMBRQUERY *query,
                                            QORMBRCOUNTS *counts, QORMBRHANDLE **members) {
  // An empty name counts as none and so also falls back to the query's text; member handle 0 makes
  // sure the name is what decides.
  OTL_RUN("QorOtlQueryMembersByName",
          queryMembers(outline, member && member[0] ? member : nullptr, 0, query, counts, members));
}

// QorOtlGetMemberInfo
QOROTLFUNC(QORSTS) QorOtlGetMemberInfo(QOROTLHANDLE outline, QORMBRHANDLE member, QORMBRINFO **info) {
  OTL_RUN("QorOtlGetMemberInfo", memberInfo(outline, member, info));
}

// QorOtlGetMemberAlias
QOROTLFUNC(QORSTS) QorOtlGetMemberAlias(QOROTLHANDLE outline, QORMBRHANDLE member, const char *table, char **alias) {
  OTL_RUN("QorOtlGetMemberAlias", memberAlias(outline, member, table, alias));
}

// QorOtlGetOutlineInfo
QOROTLFUNC(QORSTS) QorOtlGetOutlineInfo(QOROTLHANDLE outline, QOROUTLINEINFO **info) {
  OTL_RUN("QorOtlGetOutlineInfo", outlineInfo(outline, info));
}

// QorOtlGetGenName
QOROTLFUNC(QORSTS) QorOtlGetGenName(QOROTLHANDLE outline, const char *dimension, uint16_t generation, char **name) {
  // The false selects generation names; QorOtlGetLevelName passes true to the same helper.
  OTL_RUN("QorOtlGetGenName", genLevelName(outline, dimension, generation, false, name));
}

// QorOtlGetLevelName
QOROTLFUNC(QORSTS) QorOtlGetLevelName(QOROTLHANDLE outline, const char *dimension, uint16_t level, char **name) {
  OTL_RUN("QorOtlGetLevelName", genLevelName(outline, dimension, level, true, name));
}

// QorOtlGetGenNames
QOROTLFUNC(QORSTS) QorOtlGetGenNames(QOROTLHANDLE outline, const char *dimension, uint16_t *count,
                                     QORGENLEVELNAME **names) {
  OTL_RUN("QorOtlGetGenNames", genLevelNames(outline, dimension, false, count, names));
}

// QorOtlGetLevelNames
QOROTLFUNC(QORSTS) QorOtlGetLevelNames(QOROTLHANDLE outline, const char *dimension, uint16_t *count,
                                       QORGENLEVELNAME **names) {
  OTL_RUN("QorOtlGetLevelNames", genLevelNames(outline, dimension, true, count, names));
}

// QorOtlGetMemberFormula
QOROTLFUNC(QORSTS) QorOtlGetMemberFormula(QOROTLHANDLE outline, QORMBRHANDLE member, char **formula) {
  OTL_RUN("QorOtlGetMemberFormula", memberFormula(outline, member, formula));
}

// QorOtlGetUserAttributes
QOROTLFUNC(QORSTS) QorOtlGetUserAttributes(QOROTLHANDLE outline, QORMBRHANDLE member, uint16_t *count,
                                           QORUDANAME **names) {
  OTL_RUN("QorOtlGetUserAttributes", userAttributes(outline, member, count, names));
}

// QorOtlGetDimensionUserAttributes
QOROTLFUNC(QORSTS) QorOtlGetDimensionUserAttributes(QOROTLHANDLE outline, const QORUDAQUERY *query, uint16_t *count,
                                                    QORUDANAME **names) {
  OTL_RUN("QorOtlGetDimensionUserAttributes", dimensionUserAttributes(outline, query, count, names));
}

// QorOtlQueryAttributes
QOROTLFUNC(QORSTS) QorOtlQueryAttributes(QOROTLHANDLE outline, const QORATTRQUERY *query, uint32_t *count,
                                         QORMBRHANDLE **members) {
  OTL_RUN("QorOtlQueryAttributes", queryAttributes(outline, query, count, members));
}

// QorOtlGetAttributeInfo
QOROTLFUNC(QORSTS) QorOtlGetAttributeInfo(QOROTLHANDLE outline, QORMBRHANDLE member, QORATTRINFO **info) {
  OTL_RUN("QorOtlGetAttributeInfo", attributeInfo(outline, member, info));
}

// QorOtlGetAttributeSpecifications
QOROTLFUNC(QORSTS) QorOtlGetAttributeSpecifications(QOROTLHANDLE outline, QORATTRSPEC **spec) {
  OTL_RUN("QorOtlGetAttributeSpecifications", attributeSpec(outline, spec));
}

// QorOtlGetEnabledDTSMembers
QOROTLFUNC(QORSTS) QorOtlGetEnabledDTSMembers(QOROTLHANDLE outline, uint16_t *count, QORDTSMEMBER **members) {
  OTL_RUN("QorOtlGetEnabledDTSMembers", timeSeries(outline, count, members));
}

// QorOtlFreeMembers
QOROTLFUNC(QORSTS) QorOtlFreeMembers(QOROTLHANDLE outline, uint32_t count, QORMBRHANDLE *members) {
  (void)count;
  // The block is freed whole, so the count the caller passes has no effect.
  OTL_RUN("QorOtlFreeMembers", freeMembers(outline, members));
}

// QorOtlFreeStructure
QOROTLFUNC(QORSTS) QorOtlFreeStructure(uint32_t handle, uint32_t first, uint32_t second, void *block) {
  // The arguments go through unnamed by role, since the handle is a context or an outline
  // depending on where the record constant stands.
  OTL_RUN("QorOtlFreeStructure", freeStructure(handle, first, second, block));
}
