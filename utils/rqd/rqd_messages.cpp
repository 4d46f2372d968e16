// The confirmation-message manager, the asking functions and the message form.
#include "rqd_messages.h"

#include <cstdio>

#include "rqd_frame.h"
#include "rqd_nodemodel.h"
#include "rqd_tree.h"
#include "rqd_views.h"
#include "tiffek_res.h"

IMPLEMENT_DYNCREATE(CMessageView, CFormView)

namespace {

// A string that can't be loaded comes back empty, and one that doesn't fit the buffer is cut to
// 511 characters.
CString rqdMessageString(HMODULE module, UINT id) {
  char text[512];
  int n = LoadStringA(module, id, text, sizeof text);
  return CString(n > 0 ? text : "");
}

const int kCheckMargin = 2;

}  // namespace

// ---- the manager

CRQDMessageManager::CRQDMessageManager(HMODULE module, const char* resource, HKEY key) {
  // Without a module, resource name or key the manager stays empty, and Ask then gives the
  // caller's default answer for every id.
  if (!module || !resource || !*resource || !key) return;
  m_key = key;
  LoadTable(module, resource);
  // The table comes first, because the stored flags are laid over the messages it creates.
  LoadFlags(key);
}

CRQDMessageManager::~CRQDMessageManager() {
  // The manager owns the messages. The message form keeps plain pointers to them in its list, so
  // it must not apply its checks after the manager is gone.
  for (CRQDMessage* m : m_messages) delete m;
}

// Read within the resource's size, so a table without its end record stops at its end.
void CRQDMessageManager::LoadTable(HMODULE module, const char* resource) {
  HRSRC found = FindResourceA(module, resource, RQD_MESSAGES_TYPE);
  if (!found) return;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return;
  for (const RqdMessageRecord& r : rqdReadMessageTable(data, SizeofResource(module, found))) {
    CRQDMessage* m = new CRQDMessage;
    m->m_id = r.id;
    // The record holds string ids, which are resolved in the same module: the question goes into
    // the message box and the label into the form's check list.
    m->m_question = rqdMessageString(module, r.question);
    m->m_label = rqdMessageString(module, r.label);
    m->m_enabled = r.enabled;
    m->m_fifth = r.fifth;
    m->m_sixth = r.sixth;
    m_messages.push_back(m);
  }
}

// Each message has a subkey named by its decimal id, so message 7 reads the value in subkey "7". A
// missing subkey, or a value that is not a DWORD, leaves the flag from the table in place.
void CRQDMessageManager::LoadFlags(HKEY key) {
  HKEY messages = nullptr;
  if (RegCreateKeyExA(key, RQD_MESSAGES_SUBKEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &messages,
                      nullptr) != ERROR_SUCCESS)
    return;
  for (CRQDMessage* m : m_messages) {
    // An unsigned 32-bit id has at most ten digits, which fit here with the terminator.
    char name[16];
    snprintf(name, sizeof name, "%u", m->m_id);
    HKEY sub = nullptr;
    if (RegOpenKeyExA(messages, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExA(sub, "Enabled", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value)
      m->m_enabled = value;
    RegCloseKey(sub);
  }
  RegCloseKey(messages);
}

// Writes the flags of all messages, including those nobody changed. From then on the stored values
// take precedence over the table's when LoadFlags runs.
void CRQDMessageManager::SaveFlags(HKEY key) {
  HKEY messages = nullptr;
  if (!key || RegCreateKeyExA(key, RQD_MESSAGES_SUBKEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                              &messages, nullptr) != ERROR_SUCCESS)
    return;
  for (CRQDMessage* m : m_messages) {
    char name[16];
    snprintf(name, sizeof name, "%u", m->m_id);
    HKEY sub = nullptr;
    if (RegCreateKeyExA(messages, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &sub, nullptr) !=
        ERROR_SUCCESS)
      continue;
    DWORD value = m->m_enabled;
    RegSetValueExA(sub, "Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(sub);
  }
  RegCloseKey(messages);
}

CRQDMessage* CRQDMessageManager::Find(UINT id) {
  // Searched from the end, so of two records with the same id the later one counts.
  for (size_t i = m_messages.size(); i-- > 0;)
    if (m_messages[i]->m_id == id) return m_messages[i];
  return nullptr;
}

int CRQDMessageManager::Ask(UINT id, int defaultAnswer, UINT, UINT type, int) {
  CRQDMessage* m = Find(id);
  // A message that is unknown or switched off is answered with the default and shows no box, so
  // callers must pass the answer that suits going on without a question.
  if (!m || !m->m_enabled) return defaultAnswer;
  CString caption = rqdMessageString(fwModuleHandle(), IDS_RQD_CAPTION);
  return MessageBoxA(GetActiveWindow(), m->m_question, caption, type);
}

// The view doesn't know the manager; it asks its top-level window, which puts the pointer into the
// request. The request starts zeroed, so with no view, no window or no reply the result is the
// default answer.
int AskConfirmation(CWnd* view, UINT id, int defaultAnswer, UINT word, UINT type, int helpId) {
  HWND top = view && view->m_hWnd ? GetAncestor(view->m_hWnd, GA_ROOT) : nullptr;
  RQDManagerRequest request = {};
  request.hdr.hwndFrom = view ? view->m_hWnd : nullptr;
  request.hdr.code = RQD_NOTIFY_MESSAGE_MANAGER;
  if (top) SendMessageA(top, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  CRQDMessageManager* manager = static_cast<CRQDMessageManager*>(request.manager);
  return manager ? manager->Ask(id, defaultAnswer, word, type, helpId) : defaultAnswer;
}

// The tree answers code 6 with whether the worksheet has sort rules or restrictions;
// without either there is nothing to lose and nothing is asked.
int ConfirmLoseRestrictions(CWnd* view) {
  HWND top = view && view->m_hWnd ? GetAncestor(view->m_hWnd, GA_ROOT) : nullptr;
  CRQDFrame* frame = dynamic_cast<CRQDFrame*>(CWnd::FromHandle(top));
  HWND tree = frame ? frame->NavigationTree() : nullptr;
  RQDRestrictionsBlock block = {};
  block.hdr.hwndFrom = view ? view->m_hWnd : nullptr;
  block.hdr.code = RQD_NOTIFY_HAS_RESTRICTIONS;
  // Outside a composer frame there is no tree to ask, and the caller may go ahead.
  if (!tree) return IDYES;
  SendMessageA(tree, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&block));
  if (!block.hasSortRules && !block.hasRestrictions) return IDYES;
  // IDYES is also the default, so switching this message off means going ahead without a question.
  return AskConfirmation(view, RQD_MESSAGE_LOSE_RESTRICTIONS, IDYES, 0, MB_YESNO, -1);
}

// ---- the check list

int CRQDCheckListBox::AddItem(const char* text, void* data, BOOL checked) {
  // m_checks runs parallel to the list by index and is not shifted on insertion, so items have to
  // be added at the end.
  int index = static_cast<int>(SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  // The list box reports failure as a negative index, which is passed on with no check stored.
  if (index < 0) return index;
  SendMessageA(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(data));
  if (static_cast<size_t>(index) >= m_checks.size()) m_checks.resize(static_cast<size_t>(index) + 1, FALSE);
  m_checks[static_cast<size_t>(index)] = checked ? TRUE : FALSE;
  return index;
}

BOOL CRQDCheckListBox::GetCheck(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_checks.size() ? m_checks[static_cast<size_t>(index)] : FALSE;
}

void CRQDCheckListBox::SetCheck(int index, BOOL checked) {
  if (index < 0 || static_cast<size_t>(index) >= m_checks.size()) return;
  m_checks[static_cast<size_t>(index)] = checked ? TRUE : FALSE;
  // Only the changed item's rectangle is repainted.
  RECT r;
  if (SendMessageA(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
    ::InvalidateRect(m_hWnd, &r, TRUE);
}

int CRQDCheckListBox::ItemHeight() const {
  return static_cast<int>(SendMessageA(m_hWnd, LB_GETITEMHEIGHT, 0, 0));
}

void CRQDCheckListBox::Toggle(int index) {
  SetCheck(index, !GetCheck(index));
  // The owner is told after the new state is stored, so that ApplyChecks reads it.
  if (m_onChange) m_onChange(m_owner);
}

void CRQDCheckListBox::DrawItem(const DRAWITEMSTRUCT* item) {
  // The list sends -1 when it has no item to draw.
  if (item->itemID == static_cast<UINT>(-1)) return;
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  // The box is a square within the row. A row 18 high gives 18 - 4 = 14, so the box runs from 2 to
  // 16 and the label's background starts at 20.
  const int box = (r.bottom - r.top) - 2 * kCheckMargin;
  RECT check = {r.left + kCheckMargin, r.top + kCheckMargin, r.left + kCheckMargin + box, r.top + kCheckMargin + box};
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  DrawFrameControl(dc, &check, DFC_BUTTON,
                   DFCS_BUTTONCHECK | DFCS_FLAT | (GetCheck(static_cast<int>(item->itemID)) ? DFCS_CHECKED : 0));
  RECT text = r;
  text.left = check.right + 2 * kCheckMargin;
  char label[512] = {};
  // LB_GETTEXT takes no buffer size, so the length is checked first. It excludes the terminator:
  // 511 characters just fit, and a longer label is drawn blank.
  if (SendMessageA(m_hWnd, LB_GETTEXTLEN, item->itemID, 0) < static_cast<LRESULT>(sizeof label))
    SendMessageA(m_hWnd, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(label));
  FillRect(dc, &text, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  text.left += kCheckMargin;
  DrawTextA(dc, label, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (item->itemState & ODS_FOCUS) {
    // Takes back the inner margin so that the focus rectangle matches the highlighted background.
    text.left -= kCheckMargin;
    DrawFocusRect(dc, &text);
  }
}

BOOL CRQDCheckListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  *result = TRUE;
  return TRUE;
}

// A click on the box or a space toggles the item; losing the focus hands the checks on.
LRESULT CRQDCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The low word is the item's index; a nonzero high word means the point was outside the
      // list, and nothing is toggled then.
      LRESULT hit = SendMessageA(m_hWnd, LB_ITEMFROMPOINT, 0, lParam);
      LRESULT r = CListBox::WindowProc(message, wParam, lParam);
      const int x = static_cast<short>(LOWORD(lParam));
      // The area that toggles is as wide as the row is high: in a row of 18, a click at x 0 to 17
      // counts as a click on the box, and one further right only selects.
      if (HIWORD(hit) == 0 && x < ItemHeight()) Toggle(LOWORD(hit));
      return r;
    }
    case WM_CHAR:
      if (wParam == ' ') {
        // The space goes to the item with the caret and is not passed on, which keeps it out of
        // the list's own keyboard search.
        Toggle(static_cast<int>(SendMessageA(m_hWnd, LB_GETCARETINDEX, 0, 0)));
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      if (m_onChange) m_onChange(m_owner);
      break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

// ---- the message form

void CMessageView::InitMessages() {
  // The list is subclassed once; on a later call its window is already set. Without the control in
  // the dialog nothing else is set up.
  if (!m_list.m_hWnd && !m_list.SubclassDlgItem(RQD_MESSAGE_LIST, this)) return;
  m_list.m_owner = this;
  m_list.m_onChange = [](void* owner) { static_cast<CMessageView*>(owner)->ApplyChecks(); };
  Fill();
  const int count = static_cast<int>(SendMessageA(m_list.m_hWnd, LB_GETCOUNT, 0, 0));
  const int height = count * m_list.ItemHeight();
  RECT r;
  ::GetWindowRect(m_list.m_hWnd, &r);
  // Only the width and height of the rectangle are used below, since SWP_NOMOVE keeps the list
  // where it is.
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  RECT client;
  ::GetClientRect(m_list.m_hWnd, &client);
  // The list is only ever shortened, to end at its last item. Five rows of 18 need 90; in a client
  // height of 200 with a border of 4 the window becomes 94 high. A list with more rows than fit
  // keeps its size.
  if (count > 0 && height < client.bottom) {
    const int border = (r.bottom - r.top) - client.bottom;
    ::SetWindowPos(m_list.m_hWnd, nullptr, 0, 0, r.right - r.left, height + border, SWP_NOMOVE | SWP_NOZORDER);
  }
}

void CMessageView::Fill() {
  HWND top = GetAncestor(m_hWnd, GA_ROOT);
  RQDManagerRequest request = {};
  request.hdr.hwndFrom = m_hWnd;
  request.hdr.code = RQD_NOTIFY_MESSAGE_MANAGER;
  if (top) SendMessageA(top, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  // Kept for ApplyChecks, which does nothing while it is null.
  m_manager = static_cast<CRQDMessageManager*>(request.manager);
  if (!m_manager) {
    ::ShowWindow(m_list.m_hWnd, SW_HIDE);
    return;
  }
  // The message pointer is stored as item data, so ApplyChecks can pair items with messages
  // without relying on their order.
  for (CRQDMessage* m : m_manager->m_messages) m_list.AddItem(m->m_label, m, m->m_enabled != 0);
}

// Copies the checks into the manager's messages, where Ask sees them at once. The registry is
// written only when SaveFlags runs.
void CMessageView::ApplyChecks() {
  if (!m_manager || !m_list.m_hWnd) return;
  const int count = static_cast<int>(SendMessageA(m_list.m_hWnd, LB_GETCOUNT, 0, 0));
  for (CRQDMessage* m : m_manager->m_messages)
    for (int i = count; i-- > 0;)
      if (reinterpret_cast<CRQDMessage*>(SendMessageA(m_list.m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == m) {
        m->m_enabled = m_list.GetCheck(i) ? 1 : 0;
        break;
      }
}

LRESULT CMessageView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An owner-drawn list asks for its row height while the dialog is creating it, before
  // InitMessages has subclassed it, so the form has to answer.
  if (message == WM_MEASUREITEM) {
    MEASUREITEMSTRUCT* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item->CtlID == RQD_MESSAGE_LIST) {
      item->itemHeight = 18;
      return TRUE;
    }
  }
  return CFormView::WindowProc(message, wParam, lParam);
}

// ---- the frame's entry points

void* rqdCreateMessageManager(CRQDFrame* frame) {
  // A null frame gives a null key, and so a manager without messages.
  return new CRQDMessageManager(fwModuleHandle(), RQD_MESSAGES_RESOURCE, frame ? frame->RegistryKey() : nullptr);
}

void rqdSaveMessageFlags(void* manager) {
  CRQDMessageManager* m = static_cast<CRQDMessageManager*>(manager);
  // Saved under the key the manager was created with.
  if (m) m->SaveFlags(m->Key());
}

int rqdSaveOnExitMessage(void* manager) {
  CRQDMessage* m = manager ? static_cast<CRQDMessageManager*>(manager)->Find(RQD_MESSAGE_SAVE_ON_EXIT) : nullptr;
  // Three results: 1 when the message is on, 0 when it is off and -1 when there is no manager or
  // no such message.
  return m ? (m->m_enabled ? 1 : 0) : -1;
}

// The cast back to the real type is needed for the destructor to run and free the messages.
void rqdDeleteMessageManager(void* manager) { delete static_cast<CRQDMessageManager*>(manager); }

// The property pane makes its forms.
void rqdCreateForms(CRQDFrame* frame) {
  if (CPropertyView* property = frame->PropertyView()) property->CreateForms();
}
