/*
 * Searches an outline's dimension for members matching a name pattern and shows the hits one by
 * one in the member selection form. rqdShowFindMember sets dimension, alias table and outline
 * before running the dialog; Find makes one query and keeps the whole result, and ShowNext walks
 * through it with m_next. The result belongs to the outline it came from, so the setters, a new
 * search and both ways of closing release it first. Patterns searched for go to the top of the
 * combo box, from which the history is rebuilt; only OK stores it.
 */
#include "rqd_finddialog.h"

#include "adm_text.h"

#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_hold.h"
#include "rqd_history.h"
#include "rqd_memberselect.h"
#include "rqd_memberselectview.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

namespace {

// Shows the wait cursor for the life of the object, so the old cursor comes back on every way out
// of the block.
struct WaitCursor {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ~WaitCursor() { SetCursor(old); }
};

const char kHistoryKey[] = "Find";
const char kHistoryValue[] = "MemberName";

}  // namespace

CFindMemberDialog::CFindMemberDialog(CWnd* parent) : CDialog(IDD_RQD_FIND_MEMBER, parent) {
  // ShowNext needs this instance to free the member records.
  if (g_rqdDesigner) m_instance = static_cast<QORHINST>(g_rqdDesigner->m_hQorInst);
}

CFindMemberDialog::~CFindMemberDialog() { ReleaseResult(); }

// The pointer is cleared, so a second call frees nothing, and m_next returns to 0 so that the next
// result starts at its first hit.
void CFindMemberDialog::ReleaseResult() {
  if (m_members) QorOtlFreeMembers(m_outline, m_count, m_members);
  m_members = nullptr;
  m_count = m_next = 0;
}

void CFindMemberDialog::SetDimension(const char* dimension) {
  ReleaseResult();
  m_dimension = dimension ? dimension : "";
}

void CFindMemberDialog::SetAliasTable(const char* table) {
  ReleaseResult();
  // An empty table name makes Find search member names instead of aliases.
  m_aliasTable = table ? table : "";
}

void CFindMemberDialog::SetOutline(QOROTLHANDLE outline) {
  // Must come before the handle changes, because the members are freed with the outline they were
  // read from.
  ReleaseResult();
  m_outline = outline;
}

BOOL CFindMemberDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_composerKey) m_composerKey = ComposerRegistryKey(m_pParentWnd);
  // Only an empty history is read from the registry; one already in memory is used as it is.
  if (m_history.empty()) {
    WaitCursor wait;
    m_history = rqdReadHistory(m_composerKey, kHistoryKey, kHistoryValue);
  }
  HWND combo = GetDlgItem(IDC_RQD_FIND_PATTERN);
  for (const std::string& entry : m_history)
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  // There is no pattern yet. Typing or choosing one enables the search button.
  EnableButtons(FALSE, FALSE, FALSE);
  return TRUE;
}

void CFindMemberDialog::EnableButtons(BOOL find, BOOL next, BOOL addRule) {
  ::EnableWindow(GetDlgItem(IDC_RQD_FIND), find);
  ::EnableWindow(GetDlgItem(IDC_RQD_FIND_NEXT), next);
  ::EnableWindow(GetDlgItem(IDC_RQD_FIND_ADD_RULE), addRule);
}

// The combo box's text: the edit's, which is the chosen entry's once one is chosen.
std::string CFindMemberDialog::ComboText() const {
  HWND combo = GetDlgItem(IDC_RQD_FIND_PATTERN);
  const int length = ::GetWindowTextLengthA(combo);
  // One extra character leaves room for the terminator: "Qtr1" has length 4, gets a buffer of 5,
  // and the resize below cuts it back to the 4 copied.
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  const int got = ::GetWindowTextA(combo, &text[0], static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// Every entry equal to the text (case ignored) goes, the text comes in at the top and is
// chosen, the oldest entries beyond the most a history keeps drop out; the history follows
// the list.
void CFindMemberDialog::PutOnTop(const std::string& text) {
  HWND combo = GetDlgItem(IDC_RQD_FIND_PATTERN);
  for (;;) {
    // Each search starts again from the top, since a deletion shifts the entries below it. A
    // negative result means that no equal entry is left.
    const LRESULT at =
        ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) break;
    ::SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
  }
  ::SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
  for (LRESULT n = ::SendMessageA(combo, CB_GETCOUNT, 0, 0); n > RQD_HISTORY_MAX; --n)
    ::SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(n - 1), 0);
  // Read back from the combo box rather than edited alongside it, so the two cannot differ in
  // order or content.
  m_history.clear();
  const LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    std::string entry(static_cast<size_t>(length) + 1, '\0');
    const LRESULT got =
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&entry[0]));
    entry.resize(static_cast<size_t>(got > 0 ? got : 0));
    m_history.push_back(entry);
  }
  m_historyChanged = TRUE;
}

void CFindMemberDialog::Find() {
  const std::string pattern = ComboText();
  if (pattern.empty()) return;
  // A pattern the history cannot keep whole is refused, not searched.
  if (admTextCheckField(pattern.data(), pattern.size(), RQD_HISTORY_TEXT_MAX) != ADM_FIELD_FITS) {
    g_rqdTreeMessage(rqdTextRefusal(IDS_RQD_ITEM_FIND_PATTERN, RQD_HISTORY_TEXT_MAX), MB_OK | MB_ICONEXCLAMATION);
    HWND combo = GetDlgItem(IDC_RQD_FIND_PATTERN);
    ::SetFocus(combo);
    ::SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    return;
  }
  // Done before the query, so a pattern without hits is remembered too.
  PutOnTop(pattern);
  ReleaseResult();
  if (m_outline && !m_dimension.empty()) {
    WaitCursor wait;
    const bool aliases = !m_aliasTable.empty();
    const uint32_t option = aliases ? QOR_MBRQ_ALIASES : QOR_MBRQ_NAMES;
    // The query only points at these strings; they have to live until the call returns.
    QORMBRQUERY query = {QOR_MBRQ_PATTERN, option, m_dimension.c_str(), pattern.c_str(),
                         aliases ? m_aliasTable.c_str() : nullptr};
    QORMBRCOUNTS counts = {};
    QORMBRHANDLE* members = nullptr;
    const QORSTS status = QorOtlQueryMembersByName(m_outline, "", &query, &counts, &members);
    // An array that comes with a failed status is still taken over, so that ReleaseResult frees
    // it. Its count is set to 0, which leads to the "not found" message.
    if (members) {
      m_members = members;
      m_count = status == 0 ? counts.returned : 0;
    }
  }
  if (m_count != 0) {
    ShowNext();
    // ShowNext has already moved m_next. With one hit it is now 1 of 1 and the next button stays
    // off; with three hits it is 1 of 3 and the button comes on.
    EnableButtons(TRUE, m_next < m_count, TRUE);
    return;
  }
  ReleaseResult();
  std::string text(static_cast<const char*>(rqdString(IDS_RQD_FIND_NOT_FOUND)));
  const size_t at = text.find("%s");
  // The pattern is put in as plain text, not through a format call, so a "%" typed by the user has
  // no special meaning.
  if (at != std::string::npos) text.replace(at, 2, pattern);
  g_rqdTreeMessage(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
  EnableButtons(TRUE, FALSE, FALSE);
}

BOOL CFindMemberDialog::ShowNext() {
  if (!m_members || m_next >= m_count) return FALSE;
  QORMBRINFO* info = nullptr;
  const bool read = QorOtlGetMemberInfo(m_outline, m_members[m_next], &info) == 0 && info;
  if (read) {
    // Copies the name out, since the record is freed below. m_next moves on only when the record
    // could be read.
    const std::string name = rqdMemberRecordName(reinterpret_cast<const unsigned char*>(info));
    if (m_form) m_form->FindMember(name.c_str());
    ++m_next;
  }
  if (info) QorFree(m_instance, info);
  return read;
}

void CFindMemberDialog::AddRule() {
  if (m_form) m_form->AddSelectedAsRule();
}

void CFindMemberDialog::SaveHistory() {
  // The flag is set by PutOnTop, so a dialog closed without a search writes nothing.
  if (!m_historyChanged) return;
  WaitCursor wait;
  rqdWriteHistory(m_composerKey, kHistoryKey, kHistoryValue, m_history);
}

void CFindMemberDialog::OnOK() {
  SaveHistory();
  ReleaseResult();
  EndDialog(IDOK);
}

// The history is not saved here, so the patterns of a cancelled dialog do not reach the registry.
void CFindMemberDialog::OnCancel() {
  ReleaseResult();
  EndDialog(IDCANCEL);
}

LRESULT CFindMemberDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_RQD_FIND_PATTERN && code == CBN_EDITCHANGE) {
      // The hits held belong to the old pattern, so stepping on and adding a rule are off until
      // the next search.
      EnableButtons(!ComboText().empty(), FALSE, FALSE);
      return 0;
    }
    if (id == IDC_RQD_FIND_PATTERN && code == CBN_SELCHANGE) {
      // When this notice comes the edit does not show the chosen entry yet, so the list's
      // selection is asked instead of ComboText.
      const LRESULT chosen = ::SendMessageA(GetDlgItem(IDC_RQD_FIND_PATTERN), CB_GETCURSEL, 0, 0);
      EnableButtons(chosen >= 0, FALSE, FALSE);
      return 0;
    }
    if (code == BN_CLICKED) {
      switch (id) {
        case IDC_RQD_FIND: Find(); return 0;
        case IDC_RQD_FIND_NEXT:
          ShowNext();
          EnableButtons(TRUE, m_next < m_count, TRUE);
          return 0;
        case IDC_RQD_FIND_ADD_RULE: AddRule(); return 0;
        default: break;
      }
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// TRUE means that the dialog was shown, however it was closed; FALSE that there was no form or no
// outline to search.
BOOL rqdShowFindMember(CMemberSelectView* form) {
  if (!form || !form->m_outline) return FALSE;
  CFindMemberDialog dialog(form);
  dialog.SetDimension(form->m_dimension);
  dialog.SetAliasTable(form->m_members.m_aliasTable);
  dialog.SetOutline(form->m_outline);
  dialog.m_form = form;
  // Closing the sheet of the dimension ends the dialog.
  CRQDNodeHold hold(form->DimensionNode());
  dialog.DoModal();
  return TRUE;
}
