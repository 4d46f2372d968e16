/*
 * Moves values between dialog controls and variables, and runs dialogs made from templates.
 * UpdateData makes a CDataExchange and passes it to the virtual DoDataExchange, whose DDX_ and
 * DDV_ calls do nothing once m_bFailed is set, so the first failure decides the focus. A DDV_
 * check must follow the DDX_ call of its own control, because it works on m_hWndLastControl. On
 * the window side, DialogProc attaches the object at WM_INITDIALOG, and from then on WindowProc
 * sends colour messages and the OK and Cancel commands to the virtual handlers.
 */
#include <climits>
#include <cstdlib>
#include <cstring>

#include "framework.h"
#include "fw_res.h"

namespace {

bool isRadio(HWND wnd) {
  char className[16] = "";
  GetClassNameA(wnd, className, sizeof className);
  if (lstrcmpiA(className, "Button") != 0) return false;
  // The button type is a number in the low style bits, not a set of flags, so it is masked out and
  // compared whole.
  const LONG_PTR type = GetWindowLongPtrA(wnd, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

CString windowText(HWND wnd) {
  CString text;
  const int length = GetWindowTextLengthA(wnd);
  GetWindowTextA(wnd, text.GetBufferSetLength(length), length + 1);
  text.ReleaseBuffer();
  return text;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  // A missing control is stored as null too, so a later Fail or DDV_MaxChars cannot act on the
  // control of an earlier call.
  m_hWndLastControl = control;
  return control;
}

void CDataExchange::Fail() {
  m_bFailed = TRUE;
  if (!m_hWndLastControl) return;
  ::SetFocus(m_hWndLastControl);
  char className[16] = "";
  GetClassNameA(m_hWndLastControl, className, sizeof className);
  // The range 0 to -1 selects the whole text, so typing replaces the refused entry.
  if (lstrcmpiA(className, "Edit") == 0) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
}

// Walks the siblings in z-order and counts only radio buttons, so a label between them takes no
// index: for radio, label, radio, a value of 1 means the second radio. When loading, each radio is
// set or cleared, and a value of -1 clears them all.
void DDX_Radio(CDataExchange* dx, int firstId, int& value) {
  if (dx->m_bFailed) return;
  HWND first = dx->PrepareCtrl(firstId);
  if (!first) return;
  int index = 0;
  if (dx->m_bSaveAndValidate) value = -1;
  for (HWND radio = first; radio; radio = GetWindow(radio, GW_HWNDNEXT)) {
    // The first control normally carries WS_GROUP itself, so it is exempt; on a later control the
    // style marks the next group.
    if (radio != first && (GetWindowLongPtrA(radio, GWL_STYLE) & WS_GROUP)) break;
    if (!isRadio(radio)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageA(radio, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND box = dx->PrepareCtrl(id);
  if (!box) return;
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageA(box, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(box, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (dx->m_bFailed) return;
  HWND edit = dx->PrepareCtrl(id);
  if (!edit) return;
  if (dx->m_bSaveAndValidate)
    value = windowText(edit);
  else
    ::SetWindowTextA(edit, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND edit = dx->PrepareCtrl(id);
  if (!edit) return;
  if (!dx->m_bSaveAndValidate) {
    // Loading only formats the number; the checks further down apply to saving.
    CString text;
    text.Format("%d", value);
    ::SetWindowTextA(edit, text);
    return;
  }
  CString text = windowText(edit);
  text.TrimLeft();
  text.TrimRight();
  char* end = nullptr;
  const long long number = std::strtoll(text, &end, 10);
  // An empty text needs its own test because strtoll stops at its NUL just as after a good number.
  // "12a" fails since end points at the "a", and 2147483648 fails against INT_MAX. The variable
  // keeps its old value on failure.
  if (text.IsEmpty() || *end || number < INT_MIN || number > INT_MAX) {
    dx->Fail();
    return;
  }
  value = static_cast<int>(number);
}

// The resource module's text at FW_IDS_MAX_CHARS, or the framework's own when it has none;
// a text is a format only when its one conversion is the limit's %d.
CString fwMaxCharsMessage(int maxChars) {
  CString format;
  const bool loaded = format.LoadString(FW_IDS_MAX_CHARS);
  // The first percent sign must start "%d" and no other may follow, as Format gets a single
  // argument. "%d of %s" and "%%d" therefore both fall back to the built-in text.
  const int at = format.Find('%');
  // "%d 文字以内で入力してください。" in code page 932.
  if (!loaded || at < 0 || format.Find("%d") != at || format.Find('%', at + 1) >= 0)
    format = "%d \x95\xb6\x8e\x9a\x88\xc8\x93\xe0\x82\xc5\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";
  CString text;
  text.Format(format, maxChars);
  return text;
}

// The literal is split before its final B because a hex escape takes in all hex digits that follow
// it.
void fwRangeMessage(UINT low, UINT high) {
  // "Enter a whole number from %u to %u." in code page 932.
  static const char kFormat[] =
      "%u \x82\xA9\x82\xE7 %u \x82\xDC\x82\xC5\x82\xCC\x90\xAE\x90\x94\x82\xF0\x93\xFC\x97\xCD"
      "\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
  CString text;
  text.Format(kFormat, low, high);
  fwMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  if (dx->m_bFailed) return;
  HWND edit = dx->PrepareCtrl(id);
  if (!edit) return;
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format("%u", value);
    ::SetWindowTextA(edit, text);
    return;
  }
  CString text = windowText(edit);
  text.TrimLeft();
  text.TrimRight();
  const char* digits = text;
  // Testing for digits first refuses a sign, which strtoull would accept: "-1" would come back as
  // a huge positive number.
  bool ok = !text.IsEmpty() && std::strspn(digits, "0123456789") == std::strlen(digits);
  while (ok && digits[0] == '0' && digits[1]) ++digits;
  // Leading zeros are already skipped, so "000000000042" counts as two digits. Ten digits fit
  // easily in 64 bits, which leaves the comparison with 0xFFFFFFFF to refuse 4294967296.
  unsigned long long number = ok && std::strlen(digits) <= 10 ? std::strtoull(digits, nullptr, 10) : 0;
  if (!ok || std::strlen(digits) > 10 || number > 0xFFFFFFFFull) {
    fwRangeMessage(0, 0xFFFFFFFFu);
    dx->Fail();
    return;
  }
  value = static_cast<UINT>(number);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT low, UINT high) {
  if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
  if (value >= low && value <= high) return;
  // The message comes before Fail, so that the focus is set after the box has been shown.
  fwRangeMessage(low, high);
  dx->Fail();
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (dx->m_bFailed || !dx->m_hWndLastControl) return;
  // EM_LIMITTEXT restricts what the user types, not text set by the program, so the length is
  // still checked on saving.
  if (!dx->m_bSaveAndValidate) {
    ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    return;
  }
  if (value.GetLength() <= maxChars) return;
  fwMessageBox(fwMaxCharsMessage(maxChars), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected, and setting -1 clears the
// selection, so "none" survives both directions.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  if (dx->m_bFailed) return;
  HWND combo = dx->PrepareCtrl(id);
  if (!combo) return;
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  if (dx->m_bFailed) return;
  HWND list = dx->PrepareCtrl(id);
  if (!list) return;
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

WNDPROC* CDialog::GetSuperWndProcAddr() {
  static WNDPROC super = nullptr;
  return &super;
}

// Values are written as the exchange goes along, so after a failure the variables handled before
// it already hold their new contents.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  // TRUE lets the dialog manager set the initial focus; an override that sets the focus itself
  // returns FALSE.
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange leaves the dialog open.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The first test keeps a window that is already attached from being subclassed twice.
BOOL CDialog::AttachDialog(HWND hwnd) { return m_hWnd == hwnd || SubclassWindow(hwnd); }

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  // DoModal and Create pass the object's own address as the creation parameter, which arrives here
  // as lParam.
  CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
  if (!dialog || !dialog->AttachDialog(hwnd)) return TRUE;
  return dialog->OnInitDialog();
}

INT_PTR CDialog::DoModal() {
  HINSTANCE module = m_hTemplateModule ? m_hTemplateModule : fwGetResourceHandle();
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  // Blocks until EndDialog supplies the result; a dialog that cannot be made gives 0 or -1
  // instead.
  return DialogBoxParamA(module, MAKEINTRESOURCEA(m_nIDTemplate), parent, DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  // Set before the window exists, because OnInitDialog runs inside CreateDialogParamA and may
  // already call EndDialog.
  m_bModeless = TRUE;
  HINSTANCE module = m_hTemplateModule ? m_hTemplateModule : fwGetResourceHandle();
  HWND hwnd = CreateDialogParamA(module, MAKEINTRESOURCEA(m_nIDTemplate), parent ? parent->m_hWnd : nullptr,
                                 DialogProc, reinterpret_cast<LPARAM>(this));
  // The second test also reports failure when the window was made but the object did not attach to
  // it.
  return hwnd != nullptr && m_hWnd == hwnd;
}

// Only a modal dialog has a loop to end and a caller for the result; a modeless one drops the
// result.
void CDialog::EndDialog(int result) {
  if (m_bModeless)
    ::DestroyWindow(m_hWnd);
  else
    ::EndDialog(m_hWnd, result);
}

HBRUSH CDialog::OnCtlColor(HDC, HWND, UINT) { return nullptr; }

// The kind of control a colour message asks about.
static int ctlColorKind(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX: return CTLCOLOR_MSGBOX;
    case WM_CTLCOLOREDIT: return CTLCOLOR_EDIT;
    case WM_CTLCOLORLISTBOX: return CTLCOLOR_LISTBOX;
    case WM_CTLCOLORBTN: return CTLCOLOR_BTN;
    case WM_CTLCOLORDLG: return CTLCOLOR_DLG;
    case WM_CTLCOLORSCROLLBAR: return CTLCOLOR_SCROLLBAR;
    case WM_CTLCOLORSTATIC: return CTLCOLOR_STATIC;
  }
  // Zero cannot mean "no colour message", since CTLCOLOR_MSGBOX is 0.
  return -1;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int kind = ctlColorKind(message);
  if (kind >= 0) {
    HBRUSH brush = OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), static_cast<UINT>(kind));
    // A null brush falls through to the default handling below.
    if (brush) return reinterpret_cast<LRESULT>(brush);
  }
  // A non-null lParam means that a control sent the command. Both handlers may destroy a modeless
  // window, so the code returns straight after them.
  if (message == WM_COMMAND && lParam && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDOK: OnOK(); return 0;
      case IDCANCEL: OnCancel(); return 0;
    }
  }
  // Escape in a dialog without a Cancel button arrives with no control handle, as menu and
  // accelerator commands do.
  if (message == WM_COMMAND && !lParam && LOWORD(wParam) == IDCANCEL) {
    OnCancel();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
