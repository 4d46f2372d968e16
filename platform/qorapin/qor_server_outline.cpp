// What the outline client library QOROTLN shares with this library: the blocks handed out
// (recorded, so every free is checked), unreachable servers (a test switch), contexts with
// serials, the outline objects of active databases read with the outline reader, and the
// seeding statement that writes such an outline from a description.
#include "qor_server.h"
#include "qorapin_otl.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "otl_describe.h"
#include "out_file.h"
#endif

#include <map>
#include <set>
#include <unordered_map>

namespace qor {
namespace {

// Hashed: a definition file read whole hands out a million blocks.
std::unordered_map<void *, QORHINST> &blocks() {
  static std::unordered_map<void *, QORHINST> live;
  return live;
}

std::set<std::string> g_unreachable;
bool g_unreachableFromEnvironment = false;

std::string upper(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return text;
}

void loadUnreachableFromEnvironment() {
  if (g_unreachableFromEnvironment) return;
  g_unreachableFromEnvironment = true;
#ifdef QORAPIN_TEST_EXPORTS
  char text[512];
  DWORD n = GetEnvironmentVariableA("QORAPIN_UNREACHABLE", text, sizeof text);
  if (n == 0 || n >= sizeof text) return;
  std::string list = text;
  for (size_t start = 0; start <= list.size();) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!name.empty()) g_unreachable.insert(upper(name));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
#endif
}

}  // namespace

static std::map<const void *, size_t> &blockSizes() {
  static std::map<const void *, size_t> sizes;
  return sizes;
}

void recordBlock(void *block, QORHINST instance, size_t size) {
  if (!block) return;
  blocks()[block] = instance;
  if (size) blockSizes()[block] = size;
}

bool forgetBlock(void *block, QORHINST instance) {
  auto it = blocks().find(block);
  if (it == blocks().end() || it->second != instance) return false;
  blocks().erase(it);
  blockSizes().erase(block);
  return true;
}

size_t blockSize(const void *block) {
  auto it = blockSizes().find(block);
  return it == blockSizes().end() ? 0 : it->second;
}

bool serverUnreachable(const std::string &server) {
  loadUnreachableFromEnvironment();
  return !g_unreachable.empty() && g_unreachable.count(upper(server)) != 0;
}

QORSTS unreachable(QORHINST instance, const std::string &server) {
  return fail(instance, QOR_STS_UNREACHABLE, Msg::Unreachable, {server});
}

#if defined(QORAPIN_WITH_OUTLINE)
bool seedOutline(const std::string &path, const std::string &database, const std::vector<std::string> &lines,
                 std::string *why) {
  OutlineDocument *doc = nullptr;
  if (!otlDescribeOutline(lines, database.c_str(), &doc, why)) return false;
  int sts = makeParentFolders(path) ? outWriteOutlineFile(doc, doc->root, path.c_str()) : -1;
  otlFreeDescribed(doc);
  if (sts && why) *why = messageFor(Msg::OutlineWriteFailed, {std::to_string(sts)});
  return sts == 0;
}
#else
bool seedOutline(const std::string &, const std::string &, const std::vector<std::string> &, std::string *why) {
  if (why) *why = messageFor(Msg::NoOutlineWriter, {});
  return false;
}
#endif

QORSTS readActiveOutline(Scope &scope, QORXOUTLINE **outline) {
  const std::string app = scope.context->application, db = scope.context->database;
#if defined(QORAPIN_WITH_OUTLINE)
  std::string path = objectFile(placeDir(scope, app, db), QOR_OBJ_OUTLINE, db);
  if (!fileExists(path)) return fail(scope.instance, QOR_STS_NO_OBJECT, Msg::NoOutline, {app + ":" + db});
  QORXOUTLINE read = {};
  uint32_t caseFlag = 0, tables = 0;
  if (outReadOutlineFile(&read.document, path.c_str(), &read.root, &caseFlag, &tables, nullptr, 0) != 0)
    return fail(scope.instance, QOR_STS_FILE, Msg::OutlineUnreadable, {app + ":" + db});
  *outline = new QORXOUTLINE(read);
  return 0;
#else
  return fail(scope.instance, QOR_STS_NOT_DONE, Msg::NoOutlineReader, {});
#endif
}

}  // namespace qor

using namespace qor;

namespace {

// Every change of a server's records writes a new tag to its gen.txt: its size and time tell
// whether anything changed since a context's last full check.
bool storeMark(const std::string &server, uint64_t mark[2]) {
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (!GetFileAttributesExA((serverDir(server) + "gen.txt").c_str(), GetFileExInfoStandard, &fa)) return false;
  mark[0] = ((uint64_t)fa.nFileSizeHigh << 32) | fa.nFileSizeLow;
  mark[1] = ((uint64_t)fa.ftLastWriteTime.dwHighDateTime << 32) | fa.ftLastWriteTime.dwLowDateTime;
  return mark[1] != 0;
}

// The outline library checks its context on every member it reads. The full check (the
// store's lock, its records, the session's user) runs again only when the store changed
// since the last one passed; an ended session or an unreachable server is seen at once.
bool stillChecked(const Context &c) {
  if (c.ended || c.checkedStore[1] == 0 || serverUnreachable(c.server)) return false;
  uint64_t mark[2];
  return storeMark(c.server, mark) && mark[0] == c.checkedStore[0] && mark[1] == c.checkedStore[1];
}

QORSTS contextInfo(QORHCTX context, QORXCONTEXT *info) {
  if (!info) return QOR_STS_ARGUMENT;
  *info = QORXCONTEXT();
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  if (!c->local && !stillChecked(*c)) {
    // Read before the check, so that a change made during it brings the next call back here.
    uint64_t mark[2];
    bool marked = storeMark(c->server, mark);
    ServerCall call;
    if (QORSTS st = openServerCall(context, call)) return st;
    c->checkedStore[0] = marked ? mark[0] : 0;
    c->checkedStore[1] = marked ? mark[1] : 0;
  }
  info->instance = c->instance;
  info->serial = c->serial;
  info->local = c->local;
  return 0;
}

QORSTS openOutline(QORHCTX context, QORXOUTLINE **outline) {
  if (!outline) return QOR_STS_ARGUMENT;
  *outline = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  const std::string app = scope.context->application, db = scope.context->database;
  if (db.empty()) return fail(scope.instance, QOR_STS_NO_ACTIVE, Msg::NoActive, {});
  if (QORSTS st = mayRead(scope, app, db)) return st;
  return readActiveOutline(scope, outline);
}

QORSTS closeOutline(QORXOUTLINE *outline) {
  if (!outline) return QOR_STS_ARGUMENT;
#if defined(QORAPIN_WITH_OUTLINE)
  if (outline->document) {
    outFreeMemberTree(outline->root, outline->document->aliasTables.count);
    outFreeOutlineDocument(outline->document);
  }
#endif
  delete outline;
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorXCallEnter(const char *call) {
  if (!call) return QOR_STS_ARGUMENT;
  delayCall(call);
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  return enter(call);
}

QORFUNC(QORSTS) QorXCallLeave(const char *call, QORSTS status) {
  if (!call) return QOR_STS_ARGUMENT;
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  return leave(call, status);
}

QORFUNC(QORSTS) QorXContextInfo(QORHCTX context, QORXCONTEXT *info) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  return contextInfo(context, info);
}

QORFUNC(QORSTS) QorXAlloc(QORHINST instance, uint32_t size, void **block) {
  if (!block) return QOR_STS_ARGUMENT;
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  *block = allocBlock(instance, size);
  return *block ? 0 : QOR_STS_MEMORY;
}

QORFUNC(QORSTS) QorXFree(QORHINST instance, void *block) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  return freeBlock(instance, block);
}

// The server reads its own outline file for the outline library: a call of the server's own,
// so the rule for client file paths does not apply to it.
QORFUNC(QORSTS) QorXOpenOutline(QORHCTX context, QORXOUTLINE **outline) {
  QORSTS status;
  {
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    beginCall();
    status = openOutline(context, outline);
    endCall();
  }
  deliverMessages();
  return status;
}

QORFUNC(QORSTS) QorXCloseOutline(QORXOUTLINE *outline) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  return closeOutline(outline);
}

#ifdef QORAPIN_TEST_EXPORTS
QORFUNC(QORSTS) QorTestSetUnreachable(const char *server, uint32_t unreachable) {
  if (!server) return QOR_STS_ARGUMENT;
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  loadUnreachableFromEnvironment();
  if (unreachable) g_unreachable.insert(upper(server));
  else g_unreachable.erase(upper(server));
  return 0;
}
#endif

#ifdef QORAPIN_TEST_EXPORTS
QORFUNC(QORSTS) QorTestCountBlocks(QORHINST instance, uint32_t *count) {
  if (!count) return QOR_STS_ARGUMENT;
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  uint32_t n = 0;
  for (const auto &b : blocks())
    if (instance == 0 || b.second == instance) ++n;
  *count = n;
  return 0;
}
#endif
