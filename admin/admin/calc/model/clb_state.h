// The calc editor's state record, shared by the editor window and the calc-language checks.
// Window-system objects appear as opaque handles so the language code builds without them.
#pragma once

#include <cstddef>
#include <cstdint>

struct ClbErrorEntry;
struct ClbNode;
struct ClbCheck;
struct OutlineMember;
struct OutlineDocument;
struct QorSubstVar;

typedef void* ClbHandle;
struct ClbEditorState;

// Loads resource string `id` of the editor's resource library into buf; returns its length, 0 when absent.
typedef size_t (*ClbLoadStringFn)(const ClbEditorState* state, unsigned id, char* buf, size_t size);
struct ClbActivation;
// The semantic check of one node, called by the tree walk in pre-order.
typedef void (*ClbNodeCheckFn)(ClbEditorState* state, ClbCheck* check, ClbNode* node);

struct ClbEditorState {
  ClbHandle resourceModule;
  ClbHandle menu;
  ClbHandle outlineWindow;
  ClbHandle ownerWindow;
  char* formula;
  char* memberName;
  uint32_t formulaMode;
  uint32_t errorStepped;
  uint32_t showMemberPane;
  uint32_t showToolbar;
  void* fontChooser;
  ClbHandle editFont;
  ClbErrorEntry* errorHead;
  ClbErrorEntry* errorCurrent;
  void* editSubclassProc;
  void* editProc;
  void* replaceHook;
  void* findHook;
  void* findRecord;
  uint32_t found;
  char findText[128];
  char replaceText[128];
  ClbHandle findDialog;
  OutlineMember* outlineRoot;
  OutlineMember* currencyRoot;
  OutlineDocument* outlineDocument;
  OutlineDocument* currencyDocument;
  char* aliasNames;
  uint32_t caseSensitive;
  uint32_t currencyCaseSensitive;
  uint32_t aliasTableCount;
  uint32_t currencyAliasTableCount;
  ClbHandle memberPaneFont;
  void* memberFindRecord;
  char memberFindText[128];
  ClbHandle memberFindDialog;
  OutlineMember* lastFoundMember;
  QorSubstVar* substScope;
  uint16_t udfCount;
  void* udfList;
  char* server;
  char* application;
  char* database;
  uint32_t context;
  ClbHandle icon;
  // Set by the window layer: message texts, the semantic check (null: clbCheckNode) and the
  // console and server services (null: no server is reached).
  ClbLoadStringFn loadString;
  ClbNodeCheckFn checkNode;
  const ClbActivation* services;
  // Last entry of the error list, kept by the list's operations.
  ClbErrorEntry* errorTail;
  // 1 once the editor's database was made active on context.
  uint32_t contextActive;
};

// What clbSetActiveDatabase needs of the console and the client library.
struct ClbActivation {
  // Application and database of the active MDI child's object record; false when it has none.
  bool (*activeChildNames)(void* user, const char** application, const char** database);
  // The client library's activation of (application, database) on the context; returns its status.
  long (*setActive)(void* user, uint32_t context, const char* application, const char* database);
  void* user;
  // The client-library context of the open connection to that server; 0 when there is none.
  uint32_t (*serverContext)(void* user, const char* server);
  // The user-defined functions of the context's active database: the status, and on success
  // the count and a block of count entries of 514 bytes (given back with freeBlock).
  long (*getFunctionList)(void* user, uint32_t context, uint16_t* count, void** list);
  void (*freeBlock)(void* user, void* block);
  // The wait cursor around a server call.
  void (*showWait)(void* user, bool on);
};

// Makes the editor's database active on the context: -1 when no names are known, else the activation status.
long clbSetActiveDatabase(uint32_t context, const ClbEditorState* state, const ClbActivation& services);
