/*
 * Decides from values already read out of the controls whether a data load may start, and builds
 * the two texts that go with it. The refusal check stops at its first failing test, so the order
 * of the tests decides which message the user gets. The source text relies on the path test to
 * choose between a bare path and the colon form. The functions share no state and write only to
 * buffers the caller owns.
 */
#include "adm_dataload_checks.h"

#include <cstring>

#include "adm_text.h"

bool admDataLoadTypeLoads(uint32_t type) {
  switch (type) {
    case 0x100: case 0x200: case 0x400: case 0x8000: case 0x40: case 0x800: return true;
    default: return false;
  }
}

AdmDataLoadCheck admDataLoadFirstRefusal(const AdmDataLoadChoices& c, size_t* row) {
  if (row) *row = 0;
  if (!c.databaseSelected) return ADM_DLOAD_NO_DATABASE;
  if (c.dataFiles && c.rowCount == 0) return ADM_DLOAD_NO_FILES;
  for (size_t i = 0; i < c.rowCount; ++i) {
    // A row without a record has type 0, which is not in the list, so it refuses here. The rows
    // are tested whichever source is chosen.
    if (!admDataLoadTypeLoads(c.rowTypes[i])) {
      if (row) *row = i;
      return ADM_DLOAD_BAD_FILE_TYPE;
    }
  }
  if (c.useRules && !c.rulesChosen) return ADM_DLOAD_NO_RULES_CHOSEN;
  if (c.buildDimensions && !c.useRules) return ADM_DLOAD_BUILD_WITHOUT_RULES;
  if (!c.dataFiles && !c.useRules) return ADM_DLOAD_SQL_WITHOUT_RULES;
  if (!c.askToGoOn && !c.errorFileGiven) return ADM_DLOAD_NO_ERROR_FILE;
  if (!c.loadData && !c.buildDimensions) return ADM_DLOAD_NOTHING_TO_DO;
  return ADM_DLOAD_OK;
}

bool admDataLoadIsPath(const char* name) {
  if (!name) return false;
  for (const char* p = name; *p; ++p) {
    // A character such as 0x83 0x5C is skipped as a pair. A lead byte just before the terminator
    // is not, or the loop would step past the end.
    if (admIsLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
      ++p;
      continue;
    }
    if (*p == '\\') return true;
  }
  return false;
}

namespace {
// Appends text to out (used bytes so far) as far as it fits whole characters.
void append(char* out, size_t size, size_t* used, const char* text) {
  const size_t length = strlen(text);
  const size_t room = size - 1 - *used;
  const size_t take = admTextFit(text, length, room);
  memcpy(out + *used, text, take);
  *used += take;
  out[*used] = '\0';
}
}  // namespace

void admDataLoadSourceText(const char* server, const char* application, const char* database, const char* name,
                           const char* clientLabel, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = '\0';
  size_t used = 0;
  name = name ? name : "";
  if (admDataLoadIsPath(name)) {
    append(out, size, &used, name);
    return;
  }
  append(out, size, &used, server && *server ? server : (clientLabel ? clientLabel : ""));
  const char* rest[] = {application, database, name};
  for (const char* part : rest) {
    append(out, size, &used, ":");
    append(out, size, &used, part ? part : "");
  }
}

bool admDataLoadDefaultErrorFile(const char* clientFolder, char* out, size_t size) {
  static const char kName[] = "\\dataload.err";
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!clientFolder || !*clientFolder) return false;
  const size_t folder = strlen(clientFolder);
  // The size of kName includes its terminator, 14 bytes in all, so a folder of 10 characters needs
  // size 24.
  if (folder + sizeof kName > size) return false;
  memcpy(out, clientFolder, folder);
  memcpy(out + folder, kName, sizeof kName);
  return true;
}
