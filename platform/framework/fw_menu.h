// A menu: loaded from the resource library (owned, destroyed with the object) or one of its
// submenus (borrowed). Items are addressed by position or by command id as the flags say.
#ifndef QOR_FW_MENU_H
#define QOR_FW_MENU_H

class CWnd;

class CMenu {
 public:
  CMenu() = default;
  ~CMenu() { DestroyMenu(); }
  CMenu(CMenu&& other) noexcept : m_hMenu(other.m_hMenu), m_bOwned(other.m_bOwned) { other.Detach(); }
  CMenu& operator=(CMenu&& other) noexcept;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL LoadMenu(UINT id);
  // The same from the given module.
  BOOL LoadMenu(HINSTANCE module, UINT id);
  BOOL CreatePopupMenu();
  // Borrows a menu handle; the object never destroys it.
  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL DestroyMenu();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  // The submenu at pos, borrowed (empty when there is none).
  CMenu GetSubMenu(int pos) const;
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  // The item's command id: -1 for a submenu, 0 for a separator.
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
  DWORD CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
    return ::AppendMenuA(m_hMenu, flags, id, text);
  }
  BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
    return ::ModifyMenuA(m_hMenu, item, flags, id, text);
  }
  BOOL RemoveMenu(UINT item, UINT flags) { return ::RemoveMenu(m_hMenu, item, flags); }
  BOOL DeleteMenu(UINT item, UINT flags) { return ::DeleteMenu(m_hMenu, item, flags); }
  // Tracks the popup; its commands go to owner as WM_COMMAND (owner's frame routing applies).
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) const;

 private:
  HMENU m_hMenu = nullptr;
  BOOL m_bOwned = FALSE;
};

#endif
