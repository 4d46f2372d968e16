// Wrappers of the common controls: each class keeps its own slot for the control's procedure,
// so that subclassed windows of different controls never share one.
#ifndef QOR_FW_CTRL_H
#define QOR_FW_CTRL_H

// Included by framework.h after CWnd.

#define FW_CONTROL_SLOT                   \
 public:                                  \
  WNDPROC* GetSuperWndProcAddr() override { \
    static WNDPROC super = nullptr;       \
    return &super;                        \
  }

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
  FW_CONTROL_SLOT
 public:
  int GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
  void SetCheck(int check) { ::SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
  FW_CONTROL_SLOT
 public:
  void LimitText(int chars) { ::SendMessageA(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0); }
  void SetSel(int start, int end) { ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end); }
  BOOL SetReadOnly(BOOL on = TRUE) { return ::SendMessageA(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(on), 0) != 0; }
  void GetSel(int& start, int& end) const {
    DWORD from = 0, to = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = static_cast<int>(from);
    end = static_cast<int>(to);
  }
  void ReplaceSel(const char* text) { ::SendMessageA(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text)); }
  void ScrollCaret() { ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0); }
  // The whole text, however long.
  void GetText(CString& text) const;
  void SetText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
  FW_CONTROL_SLOT
 public:
  int GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0)); }
  int SetCurSel(int index) { return static_cast<int>(::SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
  int AddString(const char* text) { return static_cast<int>(::SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int DeleteString(int index) { return static_cast<int>(::SendMessageA(m_hWnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0)); }
  void ResetContent() { ::SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0); }
  void GetText(int index, CString& text) const;
  // Multiple-selection boxes: index -1 (de)selects every entry.
  int GetSel(int index) const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETSEL, static_cast<WPARAM>(index), 0)); }
  int SetSel(int index, BOOL select = TRUE) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SETSEL, static_cast<WPARAM>(select), index));
  }
  int SetCaretIndex(int index) { return static_cast<int>(::SendMessageA(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(index), 0)); }
  void SetHorizontalExtent(int extent) { ::SendMessageA(m_hWnd, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0); }
  int GetHorizontalExtent() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0)); }
  BOOL IsMultipleSelection() const { return (::GetWindowLongA(m_hWnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
  FW_CONTROL_SLOT
 public:
  int GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
  int SetCurSel(int index) { return static_cast<int>(::SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
  int AddString(const char* text) { return static_cast<int>(::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  void ResetContent() { ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }
  // Inserts at index (-1: the end) whatever the sorted style says.
  int InsertString(int index, const char* text) {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(int index) { return static_cast<int>(::SendMessageA(m_hWnd, CB_DELETESTRING, static_cast<WPARAM>(index), 0)); }
  int SetItemDataPtr(int index, void* data) {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(data)));
  }
  // The item's pointer; null for an index out of range.
  void* GetItemDataPtr(int index) const {
    LRESULT data = ::SendMessageA(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<void*>(data);
  }
  // The item that equals text (without regard to case), searching after start (-1: from the
  // top); CB_ERR when none.
  int FindStringExact(int start, const char* text) const {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // Selects the first item that starts with text, searching after start; CB_ERR (and the
  // selection unchanged) when none.
  int SelectString(int start, const char* text) {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  int GetLBTextLen(int index) const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)); }
  void GetLBText(int index, CString& text) const;
};

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
  FW_CONTROL_SLOT
 public:
  void SetRange32(int low, int high) { ::SendMessageA(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(low), high); }
  void GetRange32(int& low, int& high) const {
    ::SendMessageA(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  }
  int SetPos32(int pos) { return static_cast<int>(::SendMessageA(m_hWnd, UDM_SETPOS32, 0, pos)); }
  int GetPos32() const { return static_cast<int>(::SendMessageA(m_hWnd, UDM_GETPOS32, 0, 0)); }
};

// A button drawn with bitmaps named by its caption: caption + "U" (up, required), "D"
// (pressed), "F" (focused) and "X" (disabled); a missing optional picture falls back to the
// up picture. The button's control must be owner-drawn.
class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  CBitmapButton() = default;
  ~CBitmapButton() override;
  // Subclasses the parent's control id and loads the bitmaps from module (the framework's
  // resource module when null); FALSE when the control or the up picture is missing.
  BOOL AutoLoad(UINT id, CWnd* parent, HINSTANCE module = nullptr);
  BOOL LoadBitmaps(const char* up, const char* down, const char* focus, const char* disabled, HINSTANCE module);
  // Sizes the button to the up picture.
  void SizeToContent();
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void FreeBitmaps();
  HBITMAP m_bitmaps[4] = {nullptr, nullptr, nullptr, nullptr};
};

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
  FW_CONTROL_SLOT
 public:
  int GetItemCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0)); }
  int SetCurSel(int index) { return static_cast<int>(::SendMessageA(m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0)); }
  BOOL GetItem(int index, TCITEMA* item) const {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  int InsertItem(int index, const char* text);
  int HitTest(TCHITTESTINFO* info) const {
    return static_cast<int>(::SendMessageA(m_hWnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, TCM_GETIMAGELIST, 0, 0)); }
  // Owner-drawn tabs: WM_DRAWITEM reflected from the parent.
  virtual void DrawItem(DRAWITEMSTRUCT*) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// CTreeCtrl is with the tree view (fw_view.h).

#endif
