// Query files: the temporary names and the client folder every query-file operation uses.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "qorapin.h"
#include "rqd_queryfile.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

int GetClientFolder(char* buffer, size_t size) {
  if (!buffer || size < 8) return 1;
  char root[1024];
  DWORD n = GetEnvironmentVariableA("VAREZIVAD", root, sizeof root);
  if (n == 0 || n >= sizeof root) return 1;
  size_t length = n;
  if (root[length - 1] == '\\') --length;
  static const char kClient[] = "\\client";
  // No cut root: the folder would be another one.
  if (length + sizeof kClient > size) return 1;
  memcpy(buffer, root, length);
  memcpy(buffer + length, kClient, sizeof kClient);
  if (!CreateDirectoryA(buffer, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    DWORD attributes = GetFileAttributesA(buffer);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
  }
  return 0;
}

// Each name is claimed by creating its file exclusively, so two processes never share one;
// the search starts after the last name this process took, so a folder of many old files
// is not probed from the start each time.
char* MakeTempFileName(char* buffer) {
  if (!buffer) return nullptr;
  buffer[0] = '\0';
  char folder[RQD_TEMP_NAME_SIZE];
  DWORD n = GetEnvironmentVariableA("TEMP", folder, sizeof folder);
  if (n >= sizeof folder) return nullptr;
  if (n == 0 && GetClientFolder(folder, sizeof folder) != 0) return nullptr;
  size_t length = strlen(folder);
  if (length && folder[length - 1] == '\\') folder[--length] = '\0';
  static unsigned next = 0;
  for (unsigned i = 0; i < 99999; ++i) {
    unsigned number = (next + i) % 99999;
    int written = snprintf(buffer, RQD_TEMP_NAME_SIZE, "%s\\QOR%.5u.TMP", folder, number);
    if (written < 0 || written >= RQD_TEMP_NAME_SIZE) break;
    HANDLE file = CreateFileA(buffer, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      next = number + 1;
      return buffer;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
  }
  buffer[0] = '\0';
  return nullptr;
}

// A query object this composer locked is unlocked while the sheet's context works; the
// lock flag says whether it was ours.
void rqdUnlockQuery(CRQDWorksheetNode* sheet) {
  if (!sheet || !sheet->m_locked) return;
  const QueryLocation& at = sheet->m_location;
  if (at.objectType == RQD_OBJECT_QUERY) {
    char application[sizeof at.application + 1] = {}, database[sizeof at.database + 1] = {}, object[sizeof at.name + 1] = {};
    memcpy(application, at.application, sizeof at.application);
    memcpy(database, at.database, sizeof at.database);
    memcpy(object, at.name, sizeof at.name);
    QorUnlockObject(sheet->m_sheet.m_hContext, RQD_OBJECT_QUERY, application, database, object);
  }
  sheet->m_locked = FALSE;
}

namespace {

// Until query files are written and read, saving and opening refuse and say nothing.
int rqdNoSave(CRQDWorksheetNode*) { return 1; }
int rqdSaveScript(CRQDWorksheetNode* sheet) { return sheet->SaveReportScript(); }
int rqdNoOpen(CRQDWorksheetNode*, BOOL, BOOL, const QueryLocation*) { return 1; }
BOOL rqdNoRead(CRQDWorksheetNode*) { return FALSE; }

// The query is closed: its lock released, its location and name forgotten.
void rqdCloseQuery(CRQDWorksheetNode* sheet) {
  rqdUnlockQuery(sheet);
  sheet->m_previousLocation = sheet->m_location;
  memset(&sheet->m_location, 0, sizeof sheet->m_location);
  memcpy(sheet->m_previousDisplayName, sheet->m_displayName, sizeof sheet->m_displayName);
  memset(sheet->m_displayName, 0, sizeof sheet->m_displayName);
  sheet->m_modified = FALSE;
  sheet->UpdateTitle();
}

// The skeleton with the database's dimensions laid out, then the query's new name.
BOOL rqdMakeNewQuery(CRQDWorksheetNode* sheet) {
  if (!sheet->m_treeView || !sheet->m_treeItem) return FALSE;
  sheet->m_treeView->BuildQuerySkeleton(sheet, sheet->m_treeItem);
  sheet->NewQuery();
  return TRUE;
}

// New queries are numbered across every sheet of the process.
unsigned g_rqdNewQueryNumber = 0;

}  // namespace

void CRQDWorksheetNode::NewQuery() {
  m_modified = FALSE;
  snprintf(m_displayName, sizeof m_displayName, "%s%u", static_cast<const char*>(rqdString(IDS_RQD_NEW_QUERY)),
           ++g_rqdNewQueryNumber);
  UpdateTitle();
}

RqdQueryFileCalls g_rqdQueryFiles = {rqdNoSave,       rqdNoSave, rqdSaveScript, rqdCloseQuery,
                                     rqdMakeNewQuery, rqdNoOpen, rqdNoRead};
