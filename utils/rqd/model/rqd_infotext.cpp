/*
 * Turns a snapshot of a sheet's query state into the strings an information form shows, and turns
 * a raw preview limit into a usable one. rqdInfoTexts first splits on whether the query has a
 * saved name, then on whether its location names an application: with one it is a server object,
 * without one the name is taken as a file path. Texts that don't apply stay empty. No state is
 * kept between calls.
 */
#include "rqd_infotext.h"

#include <cstring>

#include "gc_chars.h"

namespace {

std::string rqdField(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

std::string rqdText(const char* text) { return text ? std::string(text) : std::string(); }

// "server:application:database", or empty unless all three are present.
std::string rqdPath(const std::string& server, const std::string& application, const std::string& database) {
  if (server.empty() || application.empty() || database.empty()) return std::string();
  return server + ":" + application + ":" + database;
}

}  // namespace

RqdInfoTexts rqdInfoTexts(const RqdInfoState& state, const RqdInfoWords& words) {
  RqdInfoTexts out;
  const QueryLocation& at = state.location;
  const std::string name = rqdField(at.name, sizeof at.name);
  if (name.empty()) {
    // Never saved: only the title, marked as a query.
    if (state.title && *state.title) out.name = std::string(state.title) + " (" + rqdText(words.query) + ")";
    return out;
  }
  // A local context has an empty active server, so rqdPath returns an empty connection text, not
  // one with bare colons.
  if (state.activeKnown)
    out.connection = rqdPath(rqdText(state.activeServer), rqdText(state.activeApplication), rqdText(state.activeDatabase));
  const std::string application = rqdField(at.application, sizeof at.application);
  const bool server = !application.empty();
  if (server) {
    const char* label = at.objectType == RQD_OBJECT_OLD_QUERY ? words.wizard : words.query;
    out.name = name + " (" + rqdText(label) + ")";
    out.location = rqdField(at.server, sizeof at.server) + ":" + application + ":" +
                   rqdField(at.database, sizeof at.database);
  } else {
    // The last backslash found character by character: a double-byte character's trail
    // byte may have the backslash's value.
    size_t cut = std::string::npos;
    for (size_t i = 0; i < name.size(); i += static_cast<size_t>(gcCharLen(name.c_str() + i)))
      if (name[i] == '\\') cut = i;
    // "C:\work\q1" gives the name "q1" and the location "C:\work"; a name without a backslash is
    // kept whole with an empty location.
    out.name = cut == std::string::npos ? name : name.substr(cut + 1);
    out.location = cut == std::string::npos ? std::string() : name.substr(0, cut);
  }
  if (state.createdApplication && *state.createdApplication)
    out.createdFor = rqdText(state.createdServer) + ":" + state.createdApplication + ":" + rqdText(state.createdDatabase);
  // A file has no lock text at all, not even the word for no.
  if (server) {
    out.locked = state.locked ? rqdText(words.yes) + ", " + rqdText(state.lockUser) : rqdText(words.no);
  }
  out.modified = rqdText(state.modified ? words.yes : words.no);
  return out;
}

uint32_t rqdPreviewMaximum(bool found, uint32_t value) {
  // The signed test catches values from 0x80000000 up, which would otherwise reach the cap below.
  if (!found || value == 0 || static_cast<int32_t>(value) < 0) return RQD_PREVIEW_MEMBERS_DEFAULT;
  return value > RQD_PREVIEW_MEMBER_CAP ? RQD_PREVIEW_MEMBER_CAP : value;
}
