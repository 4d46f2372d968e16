// The one state record every security dialog receives as its creation parameter, its release,
// and the two operations several security dialogs share.
#ifndef SEC_STATE_H
#define SEC_STATE_H

#include <windows.h>

#include <cstdint>

#include "sec_access.h"

struct AdmConnection;
struct OutlineDocument;
struct OutlineMember;

// What mode a security dialog runs in.
enum SecDialogMode : uint32_t {
  SEC_MODE_NONE = 0,  // the inactive-users and filters dialogs
  SEC_MODE_NEW_USER = 1,
  SEC_MODE_NEW_GROUP = 2,
  SEC_MODE_EDIT_USER = 3,
  SEC_MODE_EDIT_GROUP = 4,
  SEC_MODE_RENAME_USER = 5,
  SEC_MODE_RENAME_GROUP = 6,
  SEC_MODE_APP_ACCESS = 7,
  SEC_MODE_DB_ACCESS = 8,
  SEC_MODE_NEW_FILTER = 9,
  SEC_MODE_EDIT_FILTER = 10,
  SEC_MODE_COPY_USER = 11,
  SEC_MODE_COPY_GROUP = 12,
};

// What the database access dialog keeps beside each client-library record, one per entry of its
// list in list order (the state's recordExtras, recordCount entries).
struct SecRecordExtra {
  uint16_t levelAsRead;  // the record's level when the dialog was filled
  uint16_t appLevel;     // the principal's own level on the application (0 without a record)
  QORDBACCESS* record;
  SecCalcNode* calcs;  // the principal's calc-script list, once loaded
  uint32_t allCalcs;   // only the low byte counts
  uint32_t calcListChanged;
};

// One heap block, zero-filled at allocation (secNewDialogState); a field a dialog does not use
// stays zero. The lists, client-library blocks and outline hanging from it belong to it. A
// dialog that hands a list to a sub-dialog moves the pointer into the sub-dialog's state and
// takes it back afterwards, so that each list has exactly one owner.
struct SecDialogState {
  uint32_t mode;
  uint32_t membershipKind;  // 1 the groups of a user, 2 the members of a group
  int32_t selection;        // entry the radio buttons show, -1 none
  int32_t dbSelection;      // the same for the user's database-access dialog
  AdmConnection* connection;
  char name[31];  // user or group (old name, then new name, when renaming)
  char application[9];
  char database[9];
  char filterName[31];
  uint16_t accessWord;  // server-level access word being edited
  void* userRecord;     // client-library block: extended user record, or the user array
  uint32_t membershipChanged;
  SecNameNode* membership;
  uint32_t appAccessChanged;
  uint32_t dbAccessChanged;  // also governs calc-script lists
  SecAppNode* applications;
  SecAppNode* workingApplications;
  SecDbNode* databases;
  SecDbNode* workingDatabases;
  uint16_t recordCount;
  void* appRecords;  // client-library blocks of the access dialogs
  void* dbRecords;
  SecCalcNode* calcList;
  uint32_t allCalcs;
  SecRecordExtra* recordExtras;  // heap block of the database-access dialog (console heap)
  WNDPROC gridProc, previousGridProc;
  uint32_t savedSelStart, savedSelEnd;
  uint32_t gridFlag;
  OutlineDocument* outline;
  OutlineMember* outlineRoot;
  uint32_t aliasTableCount;
  uint32_t caseSensitive;
  char* aliasNameBlock;
};

// A zero-filled state with no selection (-1); null when memory is exhausted.
SecDialogState* secNewDialogState(uint32_t mode, AdmConnection* connection);
// Releases what the state holds, then the state; 0. Null does nothing.
int secFreeDialogState(SecDialogState* state);

// Moves the selected entry of one list box of the dialog to another, with its item data, and
// notifies both lists (LBN_SELCHANGE, posted). Nothing happens without a selection or for an
// empty entry.
void secMoveListEntry(HWND dialog, int sourceId, int targetId);

// Makes the state's database outline available to the filter editor, asking the user first.
// 0 when the outline is there afterwards or the user declined, 6 when it cannot be fetched,
// otherwise the outline reader's result. No temporary file stays behind on any path.
int secLoadStateOutline(HWND owner, SecDialogState* state);

// The calls secLoadStateOutline makes, bound on first use; a test may replace any of them.
struct SecStateApi {
  QORSTS(QORAPI* QorGetObject)(QORHCTX context, uint32_t type, const char* application, const char* database,
                               const char* object, const char* localFile, uint16_t lock);
  int (*makeTempFileName)(char* path, size_t size);
  int (*readOutline)(OutlineDocument** document, const char* path, OutlineMember** root, uint32_t* caseFlag,
                     uint32_t* aliasTableCount, char** aliasNameBlock, int readChangeLog);
};
SecStateApi& secStateApi();

#endif
