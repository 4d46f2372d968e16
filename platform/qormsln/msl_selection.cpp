// qormsln's calls: selections by handle, their options, and their texts per dimension.
#include <map>
#include <cstring>
#include <memory>

#include "msl_state.h"

// Keeps each selection in a map under a numeric handle, and the exported calls look the handle up
// before they do anything else. mslCreate opens the outline and stores the selection, the setters
// change its options, and mslDisplayDialog replaces its dimensions when the user accepts. The
// getters then read those dimensions, with the text built on request, until mslDestroy closes the
// outline and drops the entry. The module handle here is set at process attach, and the dialog
// needs it to find its template.
HINSTANCE g_mslModule = nullptr;

namespace {

// Built on first use. The map owns the selections, so erasing an entry deletes its object.
std::map<MSLHANDLE, std::unique_ptr<MslSelection>> &selections() {
  static std::map<MSLHANDLE, std::unique_ptr<MslSelection>> all;
  return all;
}
// Starts at 1, since mslCreate reports 0 when it fails. It only counts up, so a destroyed handle
// isn't soon handed out again.
MSLHANDLE g_next = 1;

// The pointer stays owned by the map and is valid until mslDestroy. Null becomes MSL_STS_HANDLE in
// the callers.
MslSelection *find(MSLHANDLE handle) {
  auto it = selections().find(handle);
  return it == selections().end() ? nullptr : it->second.get();
}

}  // namespace

// Leaves Jan as it is and turns New York into "New York". An empty name or one starting with @ is
// quoted too, the latter so that it doesn't read as a function.
std::string mslQuoted(const std::string &name) {
  bool plain = !name.empty() && name[0] != '@';
  // Unsigned, so that bytes from 0x80 up in Japanese names don't turn negative and count as
  // control characters.
  for (unsigned char c : name)
    if (c <= ' ' || c == ',' || c == '(' || c == ')' || c == '"') plain = false;
  return plain ? name : "\"" + name + "\"";
}

std::string mslItemText(const std::string &dimension, const MslItem &item) {
  // Indexed by the relation value, so the entries must keep the order of the MSL_REL_ constants.
  static const char *const kFunctions[] = {"", "@CHILDREN", "@ICHILDREN", "@DESCENDANTS", "@IDESCENDANTS"};
  std::string m = mslQuoted(item.member);
  switch (item.relation) {
    case MSL_REL_CHILDREN:
    case MSL_REL_ICHILDREN:
    case MSL_REL_DESCENDANTS:
    case MSL_REL_IDESCENDANTS: return std::string(kFunctions[item.relation]) + "(" + m + ")";
    // Names the dimension and a number instead of the member: any member of generation 2 in Market
    // gives @GENMBRS(Market, 2).
    case MSL_REL_GENERATION: return "@GENMBRS(" + mslQuoted(dimension) + ", " + std::to_string(item.generation) + ")";
    case MSL_REL_LEVEL: return "@LEVMBRS(" + mslQuoted(dimension) + ", " + std::to_string(item.level) + ")";
  }
  return m;
}

// Single mode gives the first member's name unquoted, or nothing. Multiple mode puts a separator
// after each item, the last included: "East, @CHILDREN(West), ".
std::string mslDimensionText(const MslDimension &d, bool multiple) {
  if (!multiple) return d.items.empty() ? std::string() : d.items.front().member;
  std::string text;
  for (const MslItem &item : d.items) text += mslItemText(d.name, item) + ", ";
  return text;
}

extern "C" {

// The selection enters the map only once its outline is open. On earlier returns the unique_ptr
// deletes it and the handle stays 0.
__declspec(dllexport) MSLFUNC(QORSTS) mslCreate(QORHINST instance, QORHCTX context, MSLHANDLE *handle) {
  if (!handle) return MSL_STS_ARGUMENT;
  *handle = 0;
  std::unique_ptr<MslSelection> s(new MslSelection);
  s->instance = instance;
  s->context = context;
  char *application = nullptr, *database = nullptr;
  uint16_t access = 0;
  QORSTS st = QorGetActive(context, &application, &database, &access);
  bool active = st == 0 && database && *database;
  // Copies both names, since their blocks are freed next, whether or not a database is active.
  if (active) s->place = std::string(application ? application : "") + ":" + database;
  if (application) QorFree(instance, application);
  if (database) QorFree(instance, database);
  if (!active) return MSL_STS_OUTLINE;
  QOROTLOBJECT object = {};
  if (QorOtlOpenOutlineQuery(context, &object, &s->outline) != 0) return MSL_STS_OUTLINE;
  *handle = g_next++;
  selections()[*handle] = std::move(s);
  return 0;
}

__declspec(dllexport) MSLFUNC(QORSTS) mslSetSavePrompt(MSLHANDLE handle, uint16_t on) {
  MslSelection *s = find(handle);
  if (!s) return MSL_STS_HANDLE;
  s->savePrompt = on != 0;
  return 0;
}

__declspec(dllexport) MSLFUNC(QORSTS) mslSetNot(MSLHANDLE handle, uint16_t on) {
  MslSelection *s = find(handle);
  if (!s) return MSL_STS_HANDLE;
  s->allowNot = on != 0;
  return 0;
}

__declspec(dllexport) MSLFUNC(QORSTS) mslSetMultipleSelect(MSLHANDLE handle, uint16_t on) {
  MslSelection *s = find(handle);
  if (!s) return MSL_STS_HANDLE;
  // Also affects items already held, as their text is made when asked for.
  s->multiple = on != 0;
  return 0;
}

// The dialog fills a separate vector, so cancelling leaves the held dimensions alone. OK replaces
// them entirely, even with an empty set if the user removed everything.
__declspec(dllexport) MSLFUNC(QORSTS) mslDisplayDialog(MSLHANDLE handle, HWND owner, uint16_t mode, uint16_t *result) {
  MslSelection *s = find(handle);
  if (!s) return MSL_STS_HANDLE;
  if (!result || mode != MSL_MODE_MEMBERS) return MSL_STS_ARGUMENT;
  *result = MSL_RESULT_KEEP;
  std::vector<MslDimension> chosen;
  bool shown = false;
  bool ok = mslRunDialog(*s, owner, chosen, shown);
  if (!shown) return MSL_STS_DIALOG;
  if (ok) {
    s->dimensions = chosen;
    *result = MSL_RESULT_SELECTED;
  }
  return 0;
}

__declspec(dllexport) MSLFUNC(QORSTS) mslGetNumDimensions(MSLHANDLE handle, uint16_t *count) {
  MslSelection *s = find(handle);
  if (!s) return MSL_STS_HANDLE;
  if (!count) return MSL_STS_ARGUMENT;
  *count = (uint16_t)s->dimensions.size();
  return 0;
}

// The index counts from 0. The caller's buffer must hold a whole MSLDIMENSION; it is filled by
// memcpy, so its alignment doesn't matter.
__declspec(dllexport) MSLFUNC(QORSTS) mslGetDimension(MSLHANDLE handle, uint16_t index, void *dimension) {
  MslSelection *s = find(handle);
  if (!s) return MSL_STS_HANDLE;
  if (!dimension || index >= s->dimensions.size()) return MSL_STS_ARGUMENT;
  MSLDIMENSION d = {};
  const MslDimension &from = s->dimensions[index];
  // Dimension names are at most 80 bytes in an outline, so the field always holds them.
  strncpy(d.name, from.name.c_str(), sizeof d.name - 1);
  d.number = from.number;
  memcpy(dimension, &d, sizeof d);
  return 0;
}

// Expects a block as mslGetDimension fills it and finds the dimension by both number and name. The
// text stays null unless the call succeeds.
__declspec(dllexport) MSLFUNC(QORSTS) mslGetCalcScriptFromDim(MSLHANDLE handle, const void *dimension, char **text) {
  MslSelection *s = find(handle);
  if (!s) return MSL_STS_HANDLE;
  if (!dimension || !text) return MSL_STS_ARGUMENT;
  *text = nullptr;
  MSLDIMENSION d;
  memcpy(&d, dimension, sizeof d);
  // The block comes from the caller, so the name is terminated before it is compared as a string.
  d.name[sizeof d.name - 1] = 0;
  for (const MslDimension &each : s->dimensions) {
    if (each.number != d.number || each.name != d.name) continue;
    std::string t = mslDimensionText(each, s->multiple);
    void *block = nullptr;
    // One byte more for the terminator. The block comes from the instance's allocator and passes
    // to the caller.
    if (QorAlloc(s->instance, (uint32_t)t.size() + 1, &block) != 0 || !block) return MSL_STS_MEMORY;
    memcpy(block, t.c_str(), t.size() + 1);
    *text = (char *)block;
    return 0;
  }
  return MSL_STS_ARGUMENT;
}

__declspec(dllexport) MSLFUNC(QORSTS) mslDestroy(MSLHANDLE handle) {
  MslSelection *s = find(handle);
  if (!s) return MSL_STS_HANDLE;
  // Has to precede the erase, which deletes the object that holds the outline handle.
  if (s->outline) QorOtlCloseOutline(s->outline);
  selections().erase(handle);
  return 0;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_mslModule = module;
  return TRUE;
}

}  // extern "C"
