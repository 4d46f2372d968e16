#include "adm_entry.h"

namespace {
struct MenuPair {
  AdmMenuPositionFn position;
  AdmGetMenuFn getMenu;
};

// The menu callbacks of the kind shown in a child; false when the kind has none.
bool PairOf(unsigned kind, MenuPair* pair) {
  switch (kind) {
    case ADM_KIND_FOLDER: *pair = {admFolderMenuPosition, admFolderGetMenu}; return true;
    case ADM_KIND_OUTLINE: *pair = {outGetMenuPosition, outGetEditorMenu}; return true;
    case ADM_KIND_REPORT: *pair = {admReportMenuPosition, admReportMenuHandle}; return true;
    case ADM_KIND_CALC: *pair = {clbGetMenuPosition, clbGetEditorMenu}; return true;
    case ADM_KIND_RULES: *pair = {datGetMenuPosition, datGetEditorMenu}; return true;
    case ADM_KIND_VIEWER: *pair = {admLogViewerMenuPosition, admLogViewerMenuHandle}; return true;
  }
  return false;
}

void ShowHelpString(int id) {
  char text[100] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  admSetStatusText(text);
}

void OnPopup(HWND child, const MenuPair& pair, HMENU menu, WPARAM wp, LPARAM lp) {
  if (reinterpret_cast<HMENU>(lp) != menu) {
    admSetStatusText("");
    return;
  }
  int position = LOWORD(wp);
  if (IsZoomed(child)) --position;
  if (position < pair.position(child, 10)) {
    for (int k = 1; k <= 9; ++k) {
      if (pair.position(child, k) == position) {
        ShowHelpString(k);
        return;
      }
    }
  }
  SendMessageA(child, WM_MENUSELECT, wp, lp);
}
}  // namespace

void admOnMenuSelect(HWND, WPARAM wp, LPARAM lp) {
  HWND child = admActiveChild();
  AdmObjectRecord* record = admGetRecord(child);
  MenuPair pair;
  if (!record || !PairOf(record->kind, &pair)) return;
  HMENU menu = nullptr;
  pair.getMenu(child, &menu);
  UINT flags = HIWORD(wp);
  if (lp == 0 || (flags & MF_SYSMENU)) {
    admSetStatusText("");
    return;
  }
  if (flags & MF_POPUP) {
    OnPopup(child, pair, menu, wp, lp);
    return;
  }
  int help = admCommandHelpId(LOWORD(wp));
  if (help) ShowHelpString(help);
  else SendMessageA(child, WM_MENUSELECT, wp, lp);
}
