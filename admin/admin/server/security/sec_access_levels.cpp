// What the access dialogs share: the level radio buttons and the filter controls.
#include <cstring>

#include "adm_main.h"
#include "adm_platform.h"
#include "quillane_ids.h"
#include "sec_access_dlgs.h"
#include "sec_filters.h"

namespace secaccess {
namespace {
// The database levels in the order of their radio buttons, from IDC_DA_NONE on.
const uint16_t kDbLevels[] = {SEC_DB_NONE, SEC_DB_0110, SEC_DB_READ, SEC_DB_WRITE, SEC_DB_CALC, SEC_DB_DESIGN};
}  // namespace

// The stored level first goes through secAppLevel, and whatever is neither full nor by-database
// shows as none, so one radio of the group is chosen for any value.
int appRadioFor(uint16_t access) {
  const uint16_t level = secAppLevel(access);
  if (level == SEC_APP_FULL) return IDC_UA_FULL;
  return level == SEC_APP_BY_DATABASE ? IDC_UA_BYDATABASE : IDC_UA_NONE;
}

// Any id other than the none and by-database radios yields full access, 0 included, so a caller
// must rule out the 0 of checkedRadio before asking.
uint16_t appRadioLevel(int radio) {
  if (radio == IDC_UA_NONE) return SEC_APP_NONE;
  return radio == IDC_UA_BYDATABASE ? SEC_APP_BY_DATABASE : SEC_APP_FULL;
}

// The position in kDbLevels is the offset from IDC_DA_NONE: SEC_DB_READ stands at index 2 and
// gives IDC_DA_NONE + 2. Table and radio ids must keep the same order. A level not in the table
// shows as none.
int dbRadioFor(uint16_t access) {
  const uint16_t level = secDbLevel(access);
  for (int i = 0; i < 6; ++i)
    if (kDbLevels[i] == level) return IDC_DA_NONE + i;
  return IDC_DA_NONE;
}

// Reverse of dbRadioFor. An id outside the range, 0 included, yields the design level, so callers
// need a radio that is really checked.
uint16_t dbRadioLevel(int radio) {
  if (radio >= IDC_DA_NONE && radio < IDC_DA_DESIGN) return kDbLevels[radio - IDC_DA_NONE];
  return SEC_DB_DESIGN;
}

int checkedRadio(HWND dlg, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (IsDlgButtonChecked(dlg, id) == BST_CHECKED) return id;
  return 0;
}

void showRadio(HWND dlg, int first, int last, int radio) {
  CheckRadioButton(dlg, first, last, radio);
  // CheckRadioButton sends no BN_CLICKED, so the command is posted by hand; being posted, it runs
  // only after the current handler has returned.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, radio)));
}

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on); }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

bool fillFilters(HWND dlg, QORHCTX context, const char* application, const char* database) {
  HWND combo = GetDlgItem(dlg, IDC_DA_FILTER);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  SecFiltersApi& api = secFiltersApi();
  if (!api.QorListFilters) return false;
  uint16_t count = 0;
  QORFILTERNAME* names = nullptr;
  const QORSTS st =
      admUnderWaitCursor([&] { return api.QorListFilters(context, application, database, &count, &names); });
  if (st == 0 && names)
    for (uint16_t i = 0; i < count; ++i) {
      char name[32];
      secCopyName(name, sizeof name, names[i].name, sizeof names[i].name);
      if (name[0]) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  // The block is released after a failed call too, if the library handed one back; the names were
  // already copied into the combo box.
  if (names && api.QorFree) api.QorFree(g_hApiInstance, names);
  return st == 0;
}

void showFilter(HWND dlg, const char* filter) {
  HWND combo = GetDlgItem(dlg, IDC_DA_FILTER);
  LRESULT at = CB_ERR;
  if (filter && filter[0])
    at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(filter));
  // An index of -1 clears the selection, so a filter missing from the list leaves neither an old
  // name nor a check mark behind.
  SendMessageA(combo, CB_SETCURSEL, at == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(at), 0);
  CheckDlgButton(dlg, IDC_DA_HASFILTER, at == CB_ERR ? BST_UNCHECKED : BST_CHECKED);
}

std::string chosenFilter(HWND dlg) {
  if (IsDlgButtonChecked(dlg, IDC_DA_HASFILTER) != BST_CHECKED) return std::string();
  HWND combo = GetDlgItem(dlg, IDC_DA_FILTER);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // The box can be checked while no name is selected; that counts as no filter.
  if (at == CB_ERR) return std::string();
  return admBoxText(combo, at);
}
}  // namespace secaccess

INT_PTR secRunAccessDialog(HWND owner, const char* templateName, DLGPROC proc, SecDialogState* state) {
  return DialogBoxParamA(g_hSecurityLib, templateName, owner, proc, reinterpret_cast<LPARAM>(state));
}
