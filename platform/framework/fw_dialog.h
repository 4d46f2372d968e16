// Dialogs on the framework: a dialog object subclasses its window on WM_INITDIALOG, so its
// WindowProc sees every later message; data exchange moves values between members and
// controls in both directions.
#ifndef QOR_FW_DIALOG_H
#define QOR_FW_DIALOG_H

// Included by framework.h after CWnd.

// One exchange run: the direction, the dialog, and the control a failure focuses.
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  // The control of the id (remembered for Fail); null when the dialog has none.
  HWND PrepareCtrl(int id);
  // Focuses the last prepared control (an edit gets its text selected); the run stops.
  void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  BOOL m_bFailed = FALSE;
  HWND m_hWndLastControl = nullptr;
};

// A radio group starts at the control of firstId and runs to the next control with
// WS_GROUP; the value is the index of the checked radio, -1 for none.
void DDX_Radio(CDataExchange* dx, int firstId, int& value);
// 0 unchecked, 1 checked, 2 indeterminate (three-state boxes).
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
// A number in an edit; a text that is no number fails the exchange.
void DDX_Text(CDataExchange* dx, int id, int& value);
// An unsigned number in an edit (digits only, at most 4294967295); a text that is no such
// number shows the range message of 0 to 4294967295 and fails the exchange.
void DDX_Text(CDataExchange* dx, int id, UINT& value);
// On saving, a value outside low to high shows the framework's range message and fails.
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT low, UINT high);
// The framework's range message for low to high (warning icon).
void fwRangeMessage(UINT low, UINT high);
// Limits the edit just exchanged; on saving, a longer text fails.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
// The selected item of a combo box, -1 for none.
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// The selected item of a single-selection list box, -1 for none.
void DDX_LBIndex(CDataExchange* dx, int id, int& index);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  // The template of the id from module (the framework's resource module when null).
  explicit CDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE module = nullptr)
      : m_nIDTemplate(templateId), m_pParentWnd(parent), m_hTemplateModule(module) {}

  virtual INT_PTR DoModal();
  // Modeless: the window of the template (its menu, when the template names one, comes from
  // the same module); FALSE when it cannot be made. EndDialog then destroys the window.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL IsModeless() const { return m_bModeless; }
  void EndDialog(int result);
  // TRUE: members to controls is FALSE, controls to members TRUE; FALSE when a check failed.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange*) {}
  // The brush of a control's background (kind CTLCOLOR_EDIT, CTLCOLOR_STATIC, ...), its
  // colours set in dc; null leaves the control to the window's default.
  virtual HBRUSH OnCtlColor(HDC dc, HWND control, UINT kind);

  WNDPROC* GetSuperWndProcAddr() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;
  HINSTANCE m_hTemplateModule = nullptr;
  // The help context of the dialog's Help button, 0 for none.
  UINT m_nIDHelp = 0;

 protected:
  // Subclasses the dialog window and hands WM_INITDIALOG to OnInitDialog.
  BOOL AttachDialog(HWND hwnd);

  BOOL m_bModeless = FALSE;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

#endif
