// The information form's texts for each kind of query a sheet can hold, and the preview's
// member limit from the registry value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rqd_infotext.h"

namespace {

// The first two mark the current and the older kind of query behind a server query's name; the
// others answer the modified and locked lines.
const RqdInfoWords kWords = {"VKT", "WIZ", "yes", "no"};

// strncpy pads a short text with zeros but writes no NUL when the text fills its field, so a
// reader of these fields must stop at the field's size.
QueryLocation At(uint32_t type, const char* server, const char* application, const char* database,
                 const char* name) {
  QueryLocation at = {};
  at.objectType = type;
  strncpy(at.server, server, sizeof at.server);
  strncpy(at.application, application, sizeof at.application);
  strncpy(at.database, database, sizeof at.database);
  strncpy(at.name, name, sizeof at.name);
  return at;
}

// The common starting point: a known connection to srv:Retail:Brews, not modified, not locked, and
// no record of what the query was created for. The title may be null, which stands for no title;
// the cases below change only what they are about.
RqdInfoState State(const char* title, const QueryLocation& at) {
  RqdInfoState s = {};
  s.title = title;
  s.location = at;
  s.activeKnown = true;
  s.activeServer = "srv";
  s.activeApplication = "Retail";
  s.activeDatabase = "Brews";
  s.createdServer = s.createdApplication = s.createdDatabase = "";
  s.lockUser = "";
  return s;
}

// The expected texts are listed as name, location, connection, created for, modified, locked.
struct InfoCase {
  const char* what;
  RqdInfoState state;
  RqdInfoTexts want;
};

TEST(RqdInfoText, EveryKindOfQuery) {
  // Three situations are built from the location: no type and no name is a new query, no type with
  // a path is a local file, and a query type with server, application and database is a query on
  // the server.
  const QueryLocation none = At(0, "", "", "", "");
  const QueryLocation object = At(RQD_OBJECT_QUERY, "srv", "Retail", "Brews", "Plan");
  const QueryLocation older = At(RQD_OBJECT_OLD_QUERY, "srv", "Retail", "Brews", "Old");
  const QueryLocation local = At(0, "", "", "", "C:\\queries\\east\\plan.vkt");

  // The active names stay filled in, so the empty connection text must come from the failed call
  // alone.
  RqdInfoState failed = State(nullptr, object);
  failed.activeKnown = false;
  // The application and database are still set, yet without a server the connection has to be
  // empty, not ":Retail:Brews".
  RqdInfoState localContext = State(nullptr, object);
  localContext.activeServer = "";
  RqdInfoState created = State(nullptr, local);
  created.createdServer = "old";
  created.createdApplication = "Demo";
  created.createdDatabase = "Brews";
  created.modified = true;
  RqdInfoState lockedHere = State(nullptr, object);
  lockedHere.locked = true;
  lockedHere.lockUser = "admin";
  // Modified is set on purpose: a new query shows its name only, so the modified line must stay
  // empty all the same.
  RqdInfoState newTitled = State("Query1", none);
  newTitled.modified = true;

  const InfoCase cases[] = {
      {"new query with a title: only its name", newTitled, {"Query1 (VKT)", "", "", "", "", ""}},
      {"new query without a title: nothing", State(nullptr, none), {"", "", "", "", "", ""}},
      {"new query with an empty title: nothing", State("", none), {"", "", "", "", "", ""}},
      {"server query of the current kind", State(nullptr, object),
       {"Plan (VKT)", "srv:Retail:Brews", "srv:Retail:Brews", "", "no", "no"}},
      {"server query of the older kind", State(nullptr, older),
       {"Old (WIZ)", "srv:Retail:Brews", "srv:Retail:Brews", "", "no", "no"}},
      {"locked by this composer", lockedHere,
       {"Plan (VKT)", "srv:Retail:Brews", "srv:Retail:Brews", "", "no", "yes, admin"}},
      {"local file: name and folder, created for from the header, modified, no lock", created,
       {"plan.vkt", "C:\\queries\\east", "srv:Retail:Brews", "old:Demo:Brews", "yes", ""}},
      {"failed call: connection empty", failed, {"Plan (VKT)", "srv:Retail:Brews", "", "", "no", "no"}},
      {"local context: no server, connection empty", localContext,
       {"Plan (VKT)", "srv:Retail:Brews", "", "", "no", "no"}},
  };
  for (const InfoCase& c : cases) {
    const RqdInfoTexts got = rqdInfoTexts(c.state, kWords);
    EXPECT_EQ(c.want.name, got.name) << c.what;
    EXPECT_EQ(c.want.location, got.location) << c.what;
    EXPECT_EQ(c.want.connection, got.connection) << c.what;
    EXPECT_EQ(c.want.createdFor, got.createdFor) << c.what;
    EXPECT_EQ(c.want.modified, got.modified) << c.what;
    EXPECT_EQ(c.want.locked, got.locked) << c.what;
  }
}

// A folder whose name ends in a double-byte character with the backslash's value as its
// second byte ("\x95\x5c") is no separator; fields that fill their size are read whole.
TEST(RqdInfoText, LocalNamesStepByCharacterAndFullFields) {
  // The last true separator is the backslash before the "a". A plain search from the end would
  // stop at the second byte of the pair before the extension and leave ".vkt" as the name.
  RqdInfoState s = State(nullptr, At(0, "", "", "", "C:\\\x95\x5c\\a\x95\x5c.vkt"));
  RqdInfoTexts got = rqdInfoTexts(s, kWords);
  EXPECT_EQ("a\x95\x5c.vkt", got.name);
  EXPECT_EQ("C:\\\x95\x5c", got.location);

  // The only backslash value here belongs to a character, so there is no folder and the whole text
  // is the name.
  s = State(nullptr, At(0, "", "", "", "\x95\x5cplan.vkt"));
  got = rqdInfoTexts(s, kWords);
  EXPECT_EQ("\x95\x5cplan.vkt", got.name);
  EXPECT_EQ("", got.location);

  // memset leaves no NUL in the three fields, so their ends can come only from their sizes, 31, 9
  // and 9 bytes; a plain string read would run on past them.
  QueryLocation full = At(RQD_OBJECT_QUERY, "", "", "", "Plan");
  memset(full.server, 's', sizeof full.server);
  memset(full.application, 'a', sizeof full.application);
  memset(full.database, 'd', sizeof full.database);
  got = rqdInfoTexts(State(nullptr, full), kWords);
  EXPECT_EQ(std::string(31, 's') + ":" + std::string(9, 'a') + ":" + std::string(9, 'd'), got.location);
}

TEST(RqdInfoText, PreviewMaximumFromTheRegistryValue) {
  // The value counts as signed, so 0xFFFFFFFF is below 1 and gives the default of 1000, not the
  // cap. Too small falls back to the default, too large is cut to the cap, and 5000 shows that the
  // default is no upper limit. Where nothing was found, the value is ignored, even a usable 50.
  const struct {
    bool found;
    uint32_t value;
    uint32_t want;
  } cases[] = {
      {false, 50, 1000},           // missing or not a DWORD
      {true, 0, 1000},             // below 1
      {true, 0xFFFFFFFFu, 1000},   // -1
      {true, 0x80000000u, 1000},   // the most negative
      {true, 1, 1},
      {true, 5000, 5000},
      {true, RQD_PREVIEW_MEMBER_CAP, RQD_PREVIEW_MEMBER_CAP},
      {true, RQD_PREVIEW_MEMBER_CAP + 1, RQD_PREVIEW_MEMBER_CAP},  // more than the text can hold
      {true, 0x7FFFFFFFu, RQD_PREVIEW_MEMBER_CAP},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, rqdPreviewMaximum(c.found, c.value)) << c.found << " " << c.value;
}

}  // namespace
