// The information form's six texts for a worksheet's query, and the preview's member limit:
// plain functions over the sheet's query state, with no window handles.
#ifndef RQD_INFOTEXT_H
#define RQD_INFOTEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "rqd_queryfile.h"

// What the information form knows of a sheet's query. Texts are zero-terminated (null for
// none); the location's fields may fill their size without a terminator.
struct RqdInfoState {
  const char* title;        // the query's title (a new query's "クエリ1"); null or empty for none
  QueryLocation location;   // name empty: never saved; application present: a server object
  bool activeKnown;         // the client library told the context's active names
  const char* activeServer;  // empty for a local context
  const char* activeApplication;
  const char* activeDatabase;
  const char* createdServer;  // from the query file's header record; application empty: none
  const char* createdApplication;
  const char* createdDatabase;
  bool locked;              // this composer holds the object's lock
  const char* lockUser;     // who holds it
  bool modified;            // changes not yet saved
};

// The strings the texts are made of (the composer's resources).
struct RqdInfoWords {
  const char* query;   // "VKT"
  const char* wizard;  // the older query kind's label
  const char* yes;
  const char* no;
};

struct RqdInfoTexts {
  std::string name, location, connection, createdFor, modified, locked;
};

RqdInfoTexts rqdInfoTexts(const RqdInfoState& state, const RqdInfoWords& words);

// "MaximumMembers" as the registry gave it (found: the value exists as a REG_DWORD of four
// bytes) to the number of names the preview collects: 1000 when missing, of another type,
// 0 or negative as a signed number; never more than RQD_PREVIEW_MEMBER_CAP.
#define RQD_PREVIEW_MEMBERS_DEFAULT 1000u
// The cap bounds the names the preview keeps in memory and lists.
#define RQD_PREVIEW_MEMBER_CAP 200000u
uint32_t rqdPreviewMaximum(bool found, uint32_t value);

#endif
