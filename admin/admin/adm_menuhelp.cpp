/*
 * Shows status-bar help while the user moves through the menus of the active child. The kind in
 * the child's record selects its menu functions; popups are matched by position and commands by
 * id, and whatever has no string here goes to the child as WM_MENUSELECT.
 */
#include "adm_entry.h"

namespace {
struct MenuPair {
  AdmMenuPositionFn position;
  AdmGetMenuFn getMenu;
};

// The menu callbacks of the kind shown in a child; false when the kind has none.
bool PairOf(unsigned kind, MenuPair* pair) {
  return admEditorMenuFns(kind, &pair->position, &pair->getMenu) == 0;
}

void ShowHelpString(int id) { admSetStatusText(nullptr, g_hMessageLib, id); }

void OnPopup(HWND child, const MenuPair& pair, HMENU menu, WPARAM wp, LPARAM lp) {
  if (reinterpret_cast<HMENU>(lp) != menu) {
    admSetStatusLine("");
    return;
  }
  int position = LOWORD(wp);
  // A maximised child's system menu takes the first place on the bar, so position 2 in a maximised
  // log viewer becomes 1, which matches code 8 and shows string 8.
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
    admSetStatusLine("");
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
