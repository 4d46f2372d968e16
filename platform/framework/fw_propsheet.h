// Property sheets on the system's property-sheet control: pages are dialogs created when
// first shown; OK hands the active page's leave check and then every created page's OnOK,
// in page order, to the pages. A sheet runs modal (DoModal) or lives beside its owner
// (Create), where it has no OK, Cancel, Apply or Help button of the control: its owner adds
// its own buttons in OnCreate.
#ifndef QOR_FW_PROPSHEET_H
#define QOR_FW_PROPSHEET_H

// Included by framework.h after CDialog.
#include <vector>

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  // The template of the id from module (the framework's resource module when null).
  explicit CPropertyPage(UINT templateId = 0, HINSTANCE module = nullptr);

  // Shown: TRUE lets the page become active.
  virtual BOOL OnSetActive();
  // Leaving (another tab, or OK on the active page): FALSE keeps the page.
  virtual BOOL OnKillActive();
  // The sheet closes with OK: OnOK; FALSE keeps the sheet open on this page.
  virtual BOOL OnApply();
  // What the page keeps when the sheet closes with OK; nothing by default.
  void OnOK() override {}
  void OnCancel() override {}
  // Pages keep their state until the sheet closes.
  BOOL OnInitDialog() override;

  CPropertySheet* GetSheet() const { return m_pSheet; }
  WNDPROC* GetSuperWndProcAddr() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Flags of the page (PSP_HASHELP shows the sheet's Help button with it).
  PROPSHEETPAGEA m_psp = {};

 private:
  friend class CPropertySheet;
  static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  explicit CPropertySheet(const char* caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0);

  // Pages show as tabs in the order added; the sheet does not own them.
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;

  // Runs the sheet: IDOK when it closed with OK, IDCANCEL otherwise, or what EndDialog gave.
  virtual INT_PTR DoModal();
  // Ends the modal run with the result; the pages get no OnOK.
  void EndDialog(int result);

  // The style of a sheet created modeless when Create is given none.
  static const DWORD kDefaultModelessStyle =
      WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CONTEXTHELP | WS_VISIBLE;
  // Creates the sheet modeless with the style (the default one for -1) and extended style.
  // The control's buttons are hidden and their strip given back; then OnCreate and
  // OnInitDialog run. The window closes through WM_CLOSE (also for the close box and
  // Escape), which destroys it unless the sheet handles it. FALSE when no window was made.
  virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  BOOL IsModeless() const { return m_bModeless; }

  int GetActiveIndex() const;
  CPropertyPage* GetActivePage() const;
  BOOL SetActivePage(int index);
  void SetTitle(const char* title);
  HWND GetTabControl() const;
  // The sheet's OK button (for pages whose entries are incomplete).
  void EnableOK(BOOL enable);
  // A button of the sheet (IDOK, IDCANCEL, ...) shown or hidden, and relabelled.
  void ShowButton(int id, BOOL show);
  void SetButtonText(int id, const char* text);
  // The index of the page made from that template, searched from the last page; -1 for none.
  int FindPageByTemplate(UINT templateId) const;

  // The sheet window exists (the first page may already be there). A modeless sheet gets
  // OnCreate first (CWnd's, with the window's own structure), then this.
  virtual BOOL OnInitDialog() { return TRUE; }
  // The Help button (command 9); nothing by default.
  virtual void OnHelp() {}
  // A command reaching the sheet (its buttons among them): TRUE when handled, so that the
  // property-sheet control does not act on it. The base hands Help to OnHelp.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

  WNDPROC* GetSuperWndProcAddr() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Header flags (PSH_NOAPPLYNOW and PSH_HASHELP are the sheet's to set), and the owner
  // window when the parent is no window object.
  PROPSHEETHEADERA m_psh = {};
  CWnd* m_pParentWnd = nullptr;

 private:
  friend class CPropertyPage;
  static int CALLBACK SheetCallback(HWND hwnd, UINT message, LPARAM lParam);
  void AttachSheet(HWND hwnd);
  // The header and page descriptions handed to the control.
  void PrepareHeader(PROPSHEETHEADERA& psh, std::vector<PROPSHEETPAGEA>& psp);
  // A modeless sheet: the control's buttons hidden, the window shortened by their strip.
  void DropStandardButtons();

  std::vector<CPropertyPage*> m_pages;
  CString m_caption;
  int m_nEndResult = 0;
  BOOL m_bApplied = FALSE;
  BOOL m_bModeless = FALSE;
  DWORD m_modelessStyle = 0;
  DWORD m_modelessExStyle = 0;
};

#endif
