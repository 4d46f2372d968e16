// Menu states of the server browser's object, database and application commands.
#ifndef ADM_FOLDER_CMDS_H
#define ADM_FOLDER_CMDS_H

#include <windows.h>

// What the browser window shows, as far as the command states depend on it.
struct AdmFolderState {
  bool serverBrowser;        // false for the client-side browser
  unsigned typeBit;          // current object type bit: 1 outline, 2 calc, 4 report, 8 rules
  bool hasDb;                // an entry of the database list is selected
  unsigned short dbAccess;   // the user's access word for that database
  bool dbAppLevel;           // the selected entry is the application-level entry
  bool hasApp;               // an application is selected
  unsigned short appAccess;  // the user's access word for that application
  unsigned short connAccess; // the connection's access word
  int appCount;              // entries of the application box, CB_ERR on error
  unsigned short allDbAccess;  // the access words of all database entries, OR-ed
  bool childMaximized;       // the active MDI child is maximized
};

enum : unsigned short {
  ADM_ACCESS_SUPERVISOR = 0xFFFF,
};

struct AdmMenuItemState {
  UINT id;
  bool enabled;
};

enum { ADM_FOLDER_CMDS_MAX = 32 };

struct AdmFolderCmdList {
  AdmMenuItemState items[ADM_FOLDER_CMDS_MAX];
  int count;
  // Database group only: the item by position in one of the menu's popups.
  bool hasPopupItem;
  int popupPos;
  int popupItemPos;
  bool popupItemEnabled;
};

void admFolderObjectCmdStates(const AdmFolderState& s, int on, AdmFolderCmdList* out);
void admFolderDbCmdStates(const AdmFolderState& s, int on, AdmFolderCmdList* out);
void admFolderAppCmdStates(const AdmFolderState& s, int on, AdmFolderCmdList* out);
// The browser's Run button on the listed objects of the state's type: a report script runs
// on a selected database; on the server side a calc script runs exactly where Database >
// Calculate is enabled (the client side's scripts choose their server database at the run).
bool admFolderRunEnabled(const AdmFolderState& s);

// Reads the state of a browser window; false when the window has no record or
// browser data. Installed by the browser window.
typedef bool (*AdmFolderStateFn)(HWND browser, AdmFolderState* out);
extern AdmFolderStateFn g_admFolderStateFn;

void admSetFolderObjectCommands(HWND browser, int on);
void admSetFolderDbCommands(HWND browser, int on);
void admSetFolderAppCommands(HWND browser, int on);

#endif
