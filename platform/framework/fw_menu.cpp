/*
 * Holds a menu handle together with m_bOwned, which decides whether DestroyMenu destroys the menu
 * or just lets go of it. Loaded and created menus are owned, attached ones and submenus are
 * borrowed, so a submenu object is usable only while its parent menu exists. Loading or creating
 * lets go of the old menu first.
 */
#include "framework.h"

CMenu& CMenu::operator=(CMenu&& other) noexcept {
  if (this != &other) {
    DestroyMenu();
    m_hMenu = other.m_hMenu;
    m_bOwned = other.m_bOwned;
    // Detach also clears ownership, so the moved-from object's destructor cannot destroy the menu.
    other.Detach();
  }
  return *this;
}

BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(fwGetResourceHandle(), id); }

BOOL CMenu::LoadMenu(HINSTANCE module, UINT id) {
  DestroyMenu();
  m_hMenu = ::LoadMenuA(module, MAKEINTRESOURCEA(id));
  m_bOwned = m_hMenu != nullptr;
  return m_bOwned;
}

BOOL CMenu::CreatePopupMenu() {
  DestroyMenu();
  m_hMenu = ::CreatePopupMenu();
  m_bOwned = m_hMenu != nullptr;
  return m_bOwned;
}

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu || !menu) return FALSE;
  m_hMenu = menu;
  m_bOwned = FALSE;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  m_bOwned = FALSE;
  return menu;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  const BOOL destroyed = m_bOwned ? ::DestroyMenu(m_hMenu) : TRUE;
  m_hMenu = nullptr;
  m_bOwned = FALSE;
  return destroyed;
}

CMenu CMenu::GetSubMenu(int pos) const {
  CMenu sub;
  sub.Attach(m_hMenu ? ::GetSubMenu(m_hMenu, pos) : nullptr);
  return sub;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) const {
  if (!m_hMenu || !owner || !owner->m_hWnd) return FALSE;
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner->m_hWnd, nullptr);
}
