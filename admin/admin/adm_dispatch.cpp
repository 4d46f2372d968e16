#include <cstring>

#include "adm_entry.h"
#include "adm_connect.h"
#include "adm_platform.h"
#include "adm_substvars.h"
#include "morvath_ids.h"
#include "tollrick_ids.h"

namespace {
struct CommandHelp {
  int id;
  int help;
};

// Status-bar help of every command the console's menus carry.
const CommandHelp kCommandHelp[] = {
    {1, 10},     {2, 29},     {3, 30},     {4, 31},     {5, 32},     {6, 11},     {7, 12},
    {8, 13},     {9, 14},     {10, 15},    {11, 18},    {12, 19},    {13, 56},    {14, 20},
    {15, 21},    {16, 22},    {17, 23},    {18, 24},    {19, 25},    {20, 26},    {21, 27},
    {22, 28},    {30, 35},    {31, 36},    {32, 258},   {33, 323},   {34, 321},   {35, 322},
    {36, 454},   {37, 196},   {39, 201},   {40, 198},   {41, 199},   {42, 200},   {43, 61},
    {44, 57},    {45, 58},    {46, 59},    {47, 60},    {49, 498},   {202, 38},   {203, 39},
    {204, 40},   {205, 41},   {206, 42},   {207, 235},  {208, 236},  {209, 237},  {210, 365},
    {211, 369},  {212, 368},  {213, 364},  {214, 366},  {217, 37},   {218, 34},   {219, 466},
    {222, 45},   {223, 46},   {224, 47},   {225, 48},   {226, 49},   {227, 50},   {228, 362},
    {229, 363},  {230, 453},  {231, 461},  {232, 462},  {233, 463},  {240, 51},   {241, 52},
    {242, 53},   {243, 54},   {244, 55},   {245, 464},  {246, 183},  {32772, 520},
    {32773, 521}, {32775, 519}, {32776, 518},
};

// A new record for an empty editor, with the active child's place when it has one.
AdmObjectRecord* NewEditorRecord(HWND child, unsigned kind) {
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), "admmain", __LINE__));
  if (!record) return nullptr;
  if (AdmObjectRecord* from = admGetRecord(child)) {
    record->onServer = from->onServer;
    memcpy(record->server, from->server, sizeof record->server);
    memcpy(record->application, from->application, sizeof record->application);
    memcpy(record->database, from->database, sizeof record->database);
  }
  record->kind = kind;
  return record;
}

void OpenEmptyEditor(HWND child, unsigned kind, AdmOpenEditorFn open) {
  AdmObjectRecord* record = NewEditorRecord(child, kind);
  HWND window = nullptr;
  if (record) open(g_hwndMDIClient, record, &window);
}

void RunDialog(HWND frame, const char* name, DLGPROC proc, LPARAM param = 0) {
  if (DialogBoxParamA(g_hDialogLib, name, frame, proc, param) == -1)
    admMessageBox(frame, g_hMessageLib, IDS_OUT_OF_MEMORY, 0, MB_ICONHAND);
}

void CloseChild(HWND child) {
  if (child && !(GetClassLongPtrA(child, GCL_STYLE) & CS_NOCLOSE)) PostMessageA(child, WM_CLOSE, 0, 0);
}

void Logout(HWND frame) {
  if (g_currentConnection) RunDialog(frame, TOLLRICK_DLG_LOGOUT, admLogoutDlgProc);
  else admMessageBox(frame, g_hMessageLib, IDS_LOGOUT_NO_CONNECTION, 0, MB_ICONEXCLAMATION);
}

void Login(HWND frame) {
  AdmConnection* c = g_currentConnection;
  admTraceCall("admLogin %s %s", c ? c->server : "(null)", c ? c->user : "(null)");
  admLogin(frame, c ? c->server : nullptr, c ? c->user : nullptr);
}

int Forward(HWND child, WPARAM wp, LPARAM lp) {
  if (child) SendMessageA(child, WM_COMMAND, wp, lp);
  return 1;
}
}  // namespace

int admCommandHelpId(int id) {
  for (const CommandHelp& c : kCommandHelp)
    if (c.id == id) return c.help;
  return 0;
}

HWND admActiveChild() {
  if (!g_hwndMDIClient) return nullptr;
  HWND child = reinterpret_cast<HWND>(SendMessageA(g_hwndMDIClient, WM_MDIGETACTIVE, 0, 0));
  return IsWindow(child) ? child : nullptr;
}

int admDispatchCommand(HWND frame, WPARAM wp, LPARAM lp) {
  HWND child = admActiveChild();
  switch (LOWORD(wp)) {
    case 1: RunDialog(frame, "APPNEWSTORAGETYPE_DLG", admNewApplicationDlgProc); return 0;
    case 2: RunDialog(frame, "DATABASENEW_DLG", admNewDatabaseDlgProc); return 0;
    case 3: OpenEmptyEditor(child, ADM_KIND_CALC, clbOpenEditor); return 0;
    case 4: OpenEmptyEditor(child, ADM_KIND_REPORT, admOpenReportEditor); return 0;
    case 5: OpenEmptyEditor(child, ADM_KIND_RULES, datOpenEditor); return 0;
    case 6: admOpenCommand(child); return 0;
    case 7: if (child) admSaveDocument(child, 0); return 0;
    case 8: if (child) admSaveDocument(child, 1); return 0;
    case 9: CloseChild(child); return 0;
    case 10: if (child) admCopyObject(child); return 0;
    case 11: RunDialog(frame, "ADM_OBJRENAME", admRenameObjectDlgProc); return 0;
    case 12: admDeleteObject(frame); return 0;
    case 13: admUnlockObject(frame); return 0;
    case 14: admOpenOutline(child, 0); return 0;
    case 15: if (child) admExportObjectText(child, 0, 0); return 0;
    case 17: admPrintSetup(); return 0;
    case 22: PostMessageA(frame, WM_CLOSE, 0, 0); return 0;
    case 30: Login(frame); return 0;
    case 31: Logout(frame); return 0;
    case 32: admServerInfo(frame); return 0;
    case 33: admServerSettings(frame); return 0;
    case 34: admViewServerLog(frame); return 0;
    case 35: admDeleteServerLog(frame); return 0;
    case 36: admSubstitutionVariables(frame); return 0;
    case 37: admPlatform().WinHelp(frame, g_szHelpFile, HELP_CONTENTS, 0); return 0;
    case 39: admShowHelp(49160); return 0;
    case 40: admShowHtmlDoc(49162); return 0;
    case 41: admShowHtmlDoc(49163); return 0;
    case 42: admShowHtmlDoc(49164); return 0;
    case 43: RunDialog(frame, TOLLRICK_DLG_ABOUT, admAboutDlgProc); return 0;
    case 44: SendMessageA(g_hwndMDIClient, WM_MDITILE, MDITILE_VERTICAL, 0); return 0;
    case 45: SendMessageA(g_hwndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); return 0;
    case 46: SendMessageA(g_hwndMDIClient, WM_MDICASCADE, 0, 0); return 0;
    case 47: SendMessageA(g_hwndMDIClient, WM_MDIICONARRANGE, 0, 0); return 0;
    case 48: admShowHtmlDoc(49167); return 0;
    case 49: admShowHtmlDoc(49166); return 0;
    case 202: admDatabaseSettings(frame); return 0;
    case 203: RunDialog(frame, "DBCOPY_DLG", admCopyDlgProc, 2); return 0;
    case 204: RunDialog(frame, "DBRENAME_DLG", admRenameDlgProc, 4); return 0;
    case 205: admDeleteDatabase(frame); return 0;
    case 206: admDatabaseInfo(frame); return 0;
    case 207: case 208: case 209: admClearData(frame, wp); return 0;
    case 210: admDataLoad(frame); return 0;
    case 211: admLoadUnloadDatabase(frame); return 0;
    case 212: admExportDatabase(frame); return 0;
    case 213: admSetActiveAlias(frame); return 0;
    case 214: admCalculate(frame); return 0;
    case 215: admArchiveDatabase(frame); return 0;
    case 216: admRestoreDatabase(frame); return 0;
    case 217: admDefaultCalc(frame); return 0;
    case 218: admDatabaseNote(frame); return 0;
    case 219: admLinkedObjects(frame); return 0;
    case 222: admApplicationSettings(frame); return 0;
    case 223: RunDialog(frame, "APPCOPY_DLG", admCopyDlgProc, 1); return 0;
    case 224: RunDialog(frame, "APPRENAME_DLG", admRenameDlgProc, 3); return 0;
    case 225: admDeleteApplication(frame); return 0;
    case 226: admLoadUnloadApplication(frame); return 0;
    case 227: admApplicationInfo(frame); return 0;
    case 228: admViewApplicationLog(frame); return 0;
    case 229: admDeleteApplicationLog(frame); return 0;
    case 230: admShowPartitionManager(); return 0;
    case 231: admReplicateData(frame, 1); return 0;
    case 232: admReplicateData(frame, 0); return 0;
    case 233: admOtlSync(frame); return 0;
    case 234: admLocationAliases(frame); return 0;
    case 240: secUsersGroups(frame); return 0;
    case 241: secApplicationAccess(frame); return 0;
    case 242: secDatabaseAccess(frame); return 0;
    case 243: secFilters(frame); return 0;
    case 244: admSessions(frame); return 0;
    case 245: secInactiveUsers(frame); return 0;
    case 246: secLocks(frame); return 0;
    case 32772: case 32773: admRefreshCustomDefinitions(frame); return 0;
    case 32775: admMacroManager(frame); return 0;
    case 32776: admFunctionManager(frame); return 0;
  }
  return Forward(child, wp, lp);
}

void admSubstitutionVariables(HWND frame) {
  if (!g_connectionList) return;
  AdmObjectRecord* record = admGetRecord(admActiveChild());
  if (!record || record->kind != ADM_KIND_FOLDER || !record->onServer) return;
  // Application and database come from the browser, so the connection is the one to the
  // browser's server.
  AdmConnection* connection = admFindConnection(record->server, nullptr);
  if (!connection) return;
  CSubstVarsDlg dlg(CWnd::FromHandle(frame));
  dlg.scope.context = connection->context;
  dlg.scope.access = connection->access;
  dlg.scope.server = connection->server;
  dlg.scope.application = record->application;
  dlg.scope.database = record->database;
  dlg.DoModal();
}
