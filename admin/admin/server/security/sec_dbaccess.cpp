// The access of every user and group to one database ("SEC_DBACCESS"): the client library's
// records edited in place, with extras beside each (level as read, the principal's level on
// the application, its calc-script list), sent back whole on OK together with the changed
// calc-script lists; a refusal keeps the dialog open with its edits. A principal with full
// application rights cannot be edited here, one without database-by-database access only set
// to none. Without the extras (no memory) the list is read-only.
#include <cstring>
#include <string>
#include <unordered_map>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "quillane_ids.h"
#include "sec_access_dlgs.h"
#include "sec_filters.h"

using namespace secaccess;

namespace {
const DWORD kHelpDbAccess = 49293;
const char kFiltersRead[] = "SecFiltersRead";

SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

QORHCTX contextOf(const SecDialogState* state) { return state->connection ? state->connection->context : 0; }

// The extra of a list entry; null without extras, so that every path that edits checks it.
SecRecordExtra* extraAt(const SecDialogState* state, int at) {
  if (!state || !state->recordExtras || at < 0 || at >= state->recordCount) return nullptr;
  SecRecordExtra* extra = &state->recordExtras[at];
  return extra->record ? extra : nullptr;
}

bool editable(const SecRecordExtra* extra) { return extra && !(extra->appLevel & SEC_APP_ADMIN_BIT); }

std::string principalOf(const QORDBACCESS& record) {
  char name[32];
  secCopyName(name, sizeof name, record.user, sizeof record.user);
  return name;
}

std::string filterOf(const QORDBACCESS& record) {
  char name[32];
  secCopyName(name, sizeof name, record.filter, sizeof record.filter);
  return name;
}

void releaseRecords(SecDialogState* state) {
  if (state->recordExtras) {
    for (uint16_t i = 0; i < state->recordCount; ++i) secFreeCalcList(state->recordExtras[i].calcs);
    memFree(state->recordExtras, __FILE__, __LINE__);
    state->recordExtras = nullptr;
  }
  SecClient& c = secConsoleClient();
  if (state->dbRecords && c.QorFree) c.QorFree(c.instance, state->dbRecords);
  state->dbRecords = nullptr;
  state->recordCount = 0;
}

BOOL OnInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  SetDlgItemTextA(dlg, IDC_DA_SERVER, state->connection ? state->connection->server : "");
  SetDlgItemTextA(dlg, IDC_DA_APPLICATION, state->application);
  SetDlgItemTextA(dlg, IDC_DA_DATABASE, state->database);
  state->selection = -1;
  PostMessageA(dlg, SEC_WM_FILL, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

// Each extra takes the principal's own level on the application, matched without regard to
// case through an index of the application records, so the fill stays linear.
void fillAppLevels(SecDialogState* state) {
  SecClient& c = secConsoleClient();
  if (!c.QorGetApplicationAccess) return;
  uint16_t count = 0;
  QORAPPACCESS* records = nullptr;
  const QORSTS st = admUnderWaitCursor([&] {
    return c.QorGetApplicationAccess(contextOf(state), nullptr, state->application, &count, &records);
  });
  if (st == 0 && records) {
    std::unordered_map<std::string, uint16_t> levels;
    levels.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
      char name[32];
      secCopyName(name, sizeof name, records[i].user, sizeof records[i].user);
      levels.emplace(secNameKey(name), records[i].access);
    }
    for (uint16_t i = 0; i < state->recordCount; ++i) {
      SecRecordExtra& extra = state->recordExtras[i];
      if (!extra.record) continue;
      auto at = levels.find(secNameKey(principalOf(*extra.record).c_str()));
      extra.appLevel = at == levels.end() ? 0 : at->second;
    }
  }
  if (records && c.QorFree) c.QorFree(c.instance, records);
}

LRESULT OnFill(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return 0;
  releaseRecords(state);
  SecClient& c = secConsoleClient();
  uint16_t count = 0;
  QORDBACCESS* records = nullptr;
  const QORSTS st = c.QorGetDatabaseAccess ? admUnderWaitCursor([&] {
    return c.QorGetDatabaseAccess(contextOf(state), nullptr, state->application, state->database, &count, &records);
  })
                                           : SEC_STS_NO_CALL;
  state->dbRecords = records;
  state->recordCount = st == 0 && records ? count : 0;
  HWND list = GetDlgItem(dlg, IDC_DA_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_INITSTORAGE, state->recordCount, static_cast<LPARAM>(state->recordCount) * 16);
  for (uint16_t i = 0; i < state->recordCount; ++i) {
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(principalOf(records[i]).c_str()));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(&records[i]));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  if (state->recordCount)
    state->recordExtras = static_cast<SecRecordExtra*>(
        memAlloc(static_cast<size_t>(state->recordCount) * sizeof(SecRecordExtra), __FILE__, __LINE__));
  if (state->recordExtras) {
    memset(state->recordExtras, 0, static_cast<size_t>(state->recordCount) * sizeof(SecRecordExtra));
    const LRESULT shown = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < shown && i < state->recordCount; ++i) {
      SecRecordExtra& extra = state->recordExtras[i];
      extra.record = reinterpret_cast<QORDBACCESS*>(SendMessageA(list, LB_GETITEMDATA, i, 0));
      extra.levelAsRead = extra.record->access;
    }
    fillAppLevels(state);
  }
  RemovePropA(dlg, kFiltersRead);
  if (fillFilters(dlg, contextOf(state), state->application, state->database))
    SetPropA(dlg, kFiltersRead, reinterpret_cast<HANDLE>(1));
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DA_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  return 0;
}

// What the controls show goes into the record on display only where it could be changed and
// was. The filter stays while its controls are disabled; one that is no longer among the
// database's filters shows as none and is dropped here.
void saveShown(HWND dlg, SecDialogState* state) {
  SecRecordExtra* extra = extraAt(state, state->selection);
  if (!editable(extra)) return;
  QORDBACCESS& record = *extra->record;
  if (enabled(dlg, IDC_DA_NONE)) {
    const int radio = checkedRadio(dlg, IDC_DA_NONE, IDC_DA_DESIGN);
    if (radio && radio != dbRadioFor(record.access)) record.access = dbRadioLevel(radio);
  }
  if (enabled(dlg, IDC_DA_HASFILTER)) {
    const std::string chosen = chosenFilter(dlg);
    if (chosen != filterOf(record)) {
      memset(record.filter, 0, sizeof record.filter);
      secCopyName(record.filter, sizeof record.filter, chosen.c_str(), chosen.size());
    }
  }
}

void OnSelect(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  saveShown(dlg, state);
  const LRESULT at = SendDlgItemMessageA(dlg, IDC_DA_LIST, LB_GETCURSEL, 0, 0);
  state->selection = at == LB_ERR ? -1 : static_cast<int32_t>(at);
  const LRESULT data = at == LB_ERR ? LB_ERR : SendDlgItemMessageA(dlg, IDC_DA_LIST, LB_GETITEMDATA, at, 0);
  const QORDBACCESS* record = data == LB_ERR ? nullptr : reinterpret_cast<const QORDBACCESS*>(data);
  SecRecordExtra* extra = extraAt(state, state->selection);
  const bool mayEdit = record && editable(extra);
  enable(dlg, IDC_DA_NONE, mayEdit);
  const bool byDatabase = mayEdit && (extra->appLevel & SEC_APP_BY_DATABASE);
  for (int id = IDC_DA_0110; id <= IDC_DA_DESIGN; ++id) enable(dlg, id, byDatabase);
  if (!record) {
    for (int id : {IDC_DA_CALCS, IDC_DA_HASFILTER, IDC_DA_FILTER}) enable(dlg, id, false);
    return;
  }
  showRadio(dlg, IDC_DA_NONE, IDC_DA_DESIGN, dbRadioFor(record->access));
  showFilter(dlg, filterOf(*record).c_str());
}

void OnLevel(HWND dlg, int radio) {
  const bool granting = radio != IDC_DA_NONE && enabled(dlg, IDC_DA_CALC);
  enable(dlg, IDC_DA_CALCS, granting && radio == IDC_DA_CALC);
  const bool filters = granting && GetPropA(dlg, kFiltersRead) != nullptr;
  enable(dlg, IDC_DA_HASFILTER, filters);
  enable(dlg, IDC_DA_FILTER, filters);
}

// The selected principal's calc scripts on the database, loaded once when the level as read
// grants calculation (a failed load leaves the list empty), then chosen in "SEC_CALCS".
void OnCalcs(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  SecRecordExtra* extra = extraAt(state, state ? state->selection : -1);
  if (!editable(extra)) return;
  const std::string principal = principalOf(*extra->record);
  secCopyName(state->name, sizeof state->name, principal.c_str(), principal.size());
  if ((extra->levelAsRead & SEC_DB_CALC_BIT) && !extra->calcs && !extra->calcListChanged) {
    uint8_t all = static_cast<uint8_t>(extra->allCalcs);
    if (secLoadCalcList(contextOf(state), state->name, state->application, state->database, &all, &extra->calcs) == 0)
      extra->allCalcs = all;
  }
  SecCalcNode* outer = state->calcList;
  const uint32_t outerAll = state->allCalcs;
  state->calcList = extra->calcs;
  state->allCalcs = extra->allCalcs;
  extra->calcs = nullptr;
  const INT_PTR result = secRunFiltersDialog(dlg, QUILLANE_DLG_CALCS, secCalcAccessDlgProc, state);
  extra->calcs = state->calcList;
  extra->allCalcs = state->allCalcs;
  state->calcList = outer;
  state->allCalcs = outerAll;
  if (result == 1) extra->calcListChanged = 1;
}

// Every record goes back (the server skips the ones left as they were), then each changed
// calc-script list whose level still takes one. The first refusal keeps the dialog open; a
// list once stored is not sent again.
bool store(SecDialogState* state) {
  SecClient& c = secConsoleClient();
  const QORHCTX context = contextOf(state);
  if (state->recordCount && state->dbRecords) {
    const auto* records = static_cast<const QORDBACCESS*>(state->dbRecords);
    const QORSTS st = c.QorSetDatabaseAccess ? admUnderWaitCursor([&] {
      return c.QorSetDatabaseAccess(context, state->recordCount, records);
    })
                                             : SEC_STS_NO_CALL;
    if (st != 0) return false;
  }
  for (uint16_t i = 0; i < state->recordCount; ++i) {
    SecRecordExtra* extra = extraAt(state, i);
    if (!extra || !extra->calcListChanged || !secDbTakesCalcList(extra->record->access)) continue;
    const std::string principal = principalOf(*extra->record);
    if (secStoreCalcList(context, principal.c_str(), state->application, state->database,
                         static_cast<uint8_t>(extra->allCalcs), extra->calcs) != 0)
      return false;
    extra->calcListChanged = 0;
  }
  return true;
}

void OnOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  saveShown(dlg, state);
  // Without the extras nothing could be edited, and nothing is sent.
  if (state->recordExtras && !store(state)) return;
  EndDialog(dlg, 1);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_DA_LIST:
      if (code == LBN_SELCHANGE) OnSelect(dlg);
      return TRUE;
    case IDC_DA_NONE:
    case IDC_DA_0110:
    case IDC_DA_READ:
    case IDC_DA_WRITE:
    case IDC_DA_CALC:
    case IDC_DA_DESIGN:
      if (code == BN_CLICKED) OnLevel(dlg, id);
      return TRUE;
    case IDC_DA_CALCS: OnCalcs(dlg); return TRUE;
    case IDOK: OnOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpDbAccess); return TRUE;
  }
  return FALSE;
}
}  // namespace

INT_PTR CALLBACK secDbAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case SEC_WM_FILL: return OnFill(dlg);
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_DESTROY: RemovePropA(dlg, kFiltersRead); return FALSE;
  }
  return FALSE;
}
