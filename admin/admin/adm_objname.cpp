// Object display names, object types of file names, and the lookups of connections and
// server browser windows by server name.
#include <cstring>

#include "adm_connect.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "morvath_ids.h"

namespace {
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only A to Z, so the result doesn't depend on the locale, unlike admLocaleEqualNoCase.
// Neither pointer may be null.
bool AsciiEqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  // The loop ends at the shorter string, so equality needs both to end here: "ab" against "abc"
  // compares a terminator with 'c' and fails.
  return *a == *b;
}

// Appends a string of the message library, or text when it is not empty.
void AppendPart(char* out, const char* text, int fallbackId, int fallbackSize) {
  if (text && *text) {
    strcat(out, text);
    return;
  }
  // Stays an empty string if the message can't be loaded. fallbackSize must not exceed these 30
  // bytes; the untitled-object caller passes 20, which keeps at most 19 characters.
  char fallback[30] = "";
  LoadStringA(g_hMessageLib, fallbackId, fallback, fallbackSize);
  strcat(out, fallback);
}

void AppendClientLabel(char* out) {
  if (g_pszClientLabel) {
    strcat(out, g_pszClientLabel);
    return;
  }
  char label[100] = "";
  LoadStringA(g_hMessageLib, IDS_CLIENT_LABEL, label, sizeof label);
  strcat(out, label);
}

struct ExtensionType {
  const char* extension;
  unsigned type;
};
// Each value is a separate bit, and 2048 is already taken by kTextType, so a new entry needs a bit
// outside both.
const ExtensionType kExtensionTypes[] = {
    {"CSC", 2},   {"OTL", 1},   {"REP", 4},    {"RUL", 8},   {"ALT", 16},
    {"STR", 32},  {"BKA", 64},  {"BKB", 128},  {"XLS", 256}, {"WK1", 512},
    {"WK3", 1024}, {"WK4", 32768},
};
const unsigned kTextType = 2048;
}  // namespace

// Builds "server:application:database:object", with a message-library text for each empty part. A
// record with server "srv", application "Sample", database "Basic" and object "calc" gives
// "srv:Sample:Basic:calc". Off the server, the client label takes the first place.
void admFormatObjectName(const AdmObjectRecord* record, char* out) {
  if (!record || !out) return;
  out[0] = '\0';
  if (!record->onServer) {
    AppendClientLabel(out);
    // The short form, label plus file name, applies only when all three names are empty; one
    // filled name is enough to get the four-part form.
    if (!record->application[0] && !record->database[0] && !record->object[0] && record->fileName) {
      strcat(out, ":");
      strcat(out, record->fileName);
      return;
    }
  } else {
    AppendPart(out, record->server, IDS_NO_SERVER_NAME, 30);
  }
  strcat(out, ":");
  AppendPart(out, record->application, IDS_NO_APPLICATION_NAME, 30);
  strcat(out, ":");
  AppendPart(out, record->database, IDS_APPLICATION_LEVEL, 30);
  strcat(out, ":");
  AppendPart(out, record->object, IDS_UNTITLED_OBJECT, 20);
}

// An empty or null name means the local context, while 0 means that no listed connection has that
// name.
QORHCTX admGetServerContext(const char* server) {
  if (!server || !*server) return g_hLocalContext;
  for (AdmConnection* c = g_connectionList; c; c = c->next)
    if (AsciiEqualNoCase(c->server, server)) return c->context;
  return 0;
}

unsigned admGetObjectTypeFromFileName(const char* name) {
  if (!name) return 0;
  // The last dot decides: "a.b.otl" yields "otl" and type 1. A name without a dot or with an
  // unlisted extension counts as text, but a trailing dot, as in "calc.", gives 0.
  const char* dot = strrchr(name, '.');
  if (!dot) return kTextType;
  const char* extension = dot + 1;
  if (!*extension) return 0;
  for (const ExtensionType& e : kExtensionTypes)
    if (AsciiEqualNoCase(extension, e.extension)) return e.type;
  return kTextType;
}

int admGetContextUser(QORHCTX context, char* user) {
  AdmConnection* c = admFindConnectionByContext(context);
  if (!c) return 1;
  // Passing null for user only asks whether the context has a connection.
  if (user) strcpy(user, c->user);
  return 0;
}

int admFreeConnectionCache(QORHCTX context) {
  AdmConnection* c = admFindConnectionByContext(context);
  if (!c) return 1;
  admFreeAppCache(c);
  return 0;
}

HWND admFindFolderWindow(const char* server) {
  if (!g_hwndMDIClient) return nullptr;
  bool onServer = server && *server;
  for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (GetWindow(w, GW_OWNER)) continue;  // the title of an iconic child
    AdmObjectRecord* record = admGetRecord(w);
    if (!record || record->kind != ADM_KIND_FOLDER) continue;
    // The != 0 turns any nonzero flag into true before it is compared with the bool.
    if ((record->onServer != 0) != onServer) continue;
    // A null or empty server accepts the first client-side folder window without comparing names.
    if (!onServer || AsciiEqualNoCase(record->server, server)) return w;
  }
  return nullptr;
}

int admSameObject(const AdmObjectRecord* a, const AdmObjectRecord* b) {
  if (!a || !b) return 0;
  // Server names compare by ASCII folding, the other three by the user's locale; fileName takes no
  // part.
  return a->onServer == b->onServer && AsciiEqualNoCase(a->server, b->server) &&
         admLocaleEqualNoCase(a->application, b->application) &&
         admLocaleEqualNoCase(a->database, b->database) && admLocaleEqualNoCase(a->object, b->object);
}
