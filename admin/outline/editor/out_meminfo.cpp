// The member information page: loads the values the selected members share, switches its
// control groups by what is selected, checks every value before it writes any, and commits
// only to the members it loaded.
#include "out_meminfo.h"

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "out_attrtest.h"
#include "out_confirm.h"
#include "out_membersheet.h"
#include "out_presave.h"
#include "out_propbar.h"
#include "out_toolbar.h"
#include "out_verify_win.h"
#include "resources/wembrick_ids.h"

namespace {

// A radio's position here is the value m_dimTypeChoice holds for it, so the order must stay that
// of the dialog's radio group: country sits at 3 and attribute at 5, as the choice constants below
// expect.
const int kDimTypeRadios[] = {OUT_MI_DIMTYPE_NONE,    OUT_MI_DIMTYPE_ACCOUNTS,      OUT_MI_DIMTYPE_TIME,
                              OUT_MI_DIMTYPE_COUNTRY, OUT_MI_DIMTYPE_CURPARTITION, OUT_MI_DIMTYPE_ATTRIBUTE};
// The same rule ties these positions to m_storageChoice; kStorageRadios[2], for example, is
// OUT_MI_DYNAMIC.
const int kStorageRadios[] = {OUT_MI_STORE,       OUT_MI_DYNAMIC_STORE, OUT_MI_DYNAMIC,
                              OUT_MI_NEVER_SHARE, OUT_MI_LABEL_ONLY,    OUT_MI_SHARED};
const int kStorageChoiceDynamic = 2;
const int kStorageChoiceShared = 5;
const int kDimChoiceCountry = 3;
const int kDimChoiceAttribute = 5;
// A zero-based position in the attribute type list, not a stored type: the commit adds one, so 2
// is written as attribute type 3.
const int kAttrTypeText = 2;
const int kMemberCommentChars = 255;

// The size counts the terminator and is capped at the local buffer, so 51 yields at most 50
// characters. An id that is not found gives an empty string.
CString libraryString(const OutlineDocument* doc, UINT id, int bytes = 256) {
  char text[256] = "";
  if (bytes > 256) bytes = 256;
  LoadStringA(static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr), id, text, bytes);
  return CString(text);
}

// A text of the page trimmed of spaces, as the commit uses it.
CString trimmed(const CString& text) {
  std::string s = static_cast<const char*>(text);
  // outTrimSpaces edits its argument in place, so it gets a writable, terminated copy instead of
  // the CString's own buffer.
  std::vector<char> buffer(s.begin(), s.end());
  buffer.push_back(0);
  outTrimSpaces(buffer.data());
  return CString(buffer.data());
}

// One member outside a country dimension, or one without a dimension, makes this false. An empty
// selection is false too, so the commit never takes "no members" for "all in country dimensions".
bool allInCountryDimensions(const MemberRef* selection) {
  for (const MemberRef* r = selection; r; r = r->next) {
    OutlineMember* dim = r->member ? outGetDimension(r->member) : nullptr;
    if (!dim || dim->dimensionType != OUT_DIM_COUNTRY) return false;
  }
  return selection != nullptr;
}

// The extra byte holds the terminator and also keeps the buffer valid for a null control, which
// reads as an empty text.
CString windowText(HWND control) {
  const int length = control ? ::GetWindowTextLengthA(control) : 0;
  std::vector<char> text(static_cast<size_t>(length) + 1, 0);
  if (control) ::GetWindowTextA(control, text.data(), length + 1);
  return CString(text.data());
}

}  // namespace

IMPLEMENT_DYNCREATE(CMemberInfo, CPropertyPage)

CMemberInfo::CMemberInfo() : CMemberSheetPage(OUT_PAGE_MEMBER_INFO) {}

// Null when the page does not sit in the member property sheet, so callers test the result before
// they use it.
CDimSpecSheet* CMemberInfo::Sheet() const { return outMemberSheetOf(this); }

// The radio fields are zero-based positions in their groups, with -1 for no button pressed, which
// is how a mixed selection is shown. UpdateData(TRUE) overwrites every field listed here, so a
// value set only in a field is lost unless it has been put in its control first.
void CMemberInfo::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, OUT_MI_NAME, m_name);
  DDX_Text(dx, OUT_MI_ALIAS, m_alias);
  DDX_Text(dx, OUT_MI_COMMENT, m_comment);
  DDX_Text(dx, OUT_MI_ATTR_NAME, m_attrName);
  DDX_Text(dx, OUT_MI_CURRENCY, m_currencyName);
  DDX_Radio(dx, OUT_MI_DIMTYPE_NONE, m_dimTypeChoice);
  DDX_CBIndex(dx, OUT_MI_ATTR_TYPE, m_attrTypeIndex);
  DDX_Radio(dx, OUT_MI_CONSOL_ADD, m_consolidationChoice);
  DDX_Check(dx, OUT_MI_TWO_PASS, m_twoPass);
  DDX_Check(dx, OUT_MI_TWO_PASS_MIXED, m_twoPassMixed);
  DDX_Radio(dx, OUT_MI_STORE, m_storageChoice);
}

// Showing a control also enables it, which undoes an earlier EnableControl(id, FALSE). Callers
// therefore show a group first and disable single controls in it afterwards.
void CMemberInfo::ShowControl(int id, BOOL on) {
  if (HWND c = GetDlgItem(id)) {
    ::ShowWindow(c, on ? SW_SHOW : SW_HIDE);
    ::EnableWindow(c, on);
  }
}

void CMemberInfo::EnableControl(int id, BOOL on) {
  if (HWND c = GetDlgItem(id)) ::EnableWindow(c, on);
}

// Showing the group enables the attribute type list as well; ApplyControlStates disables it again
// afterwards for dimensions of another type.
void CMemberInfo::SetDimTypeGroup(BOOL on) {
  ShowControl(OUT_MI_DIMTYPE_GROUP, on);
  for (int id : kDimTypeRadios) ShowControl(id, on);
  ShowControl(OUT_MI_ATTR_TYPE, on);
}

// The loop needs the ids from OUT_MI_CONSOL_GROUP to OUT_MI_CONSOL_IGNORE to be consecutive in the
// resource header. The shared radio comes and goes with this group because dimensions, which hide
// it, do not offer sharing.
void CMemberInfo::SetConsolidationGroup(BOOL on) {
  for (int id = OUT_MI_CONSOL_GROUP; id <= OUT_MI_CONSOL_IGNORE; ++id) ShowControl(id, on);
  ShowControl(OUT_MI_SHARED, on);
}

void CMemberInfo::SetCurrencyGroup(BOOL on) {
  // A currency outline names no currencies of its own.
  if (m_pDoc && m_pDoc->outlineType == 1) on = FALSE;
  ShowControl(OUT_MI_CURRENCY_LABEL, on);
  ShowControl(OUT_MI_CURRENCY, on);
}

// With on set, storage is forced to dynamic in the field only; the caller must still bring it to
// the radios, through UpdateData(FALSE) or CheckRadioButton. The id loops run over consecutive ids
// and stop at label only, so the shared radio keeps its state.
void CMemberInfo::SetAttrDimensionState(BOOL on) {
  const bool one = m_pContext && m_pContext->selectedCount == 1;
  if (on) {
    m_storageChoice = kStorageChoiceDynamic;
    EnableControl(OUT_MI_COMMENT_LABEL, FALSE);
    EnableControl(OUT_MI_COMMENT, FALSE);
    for (int id = OUT_MI_STORAGE_GROUP; id <= OUT_MI_LABEL_ONLY; ++id) EnableControl(id, FALSE);
  } else {
    EnableControl(OUT_MI_ATTR_NAME_LABEL, FALSE);
    EnableControl(OUT_MI_ATTR_NAME, FALSE);
    EnableControl(OUT_MI_COMMENT_LABEL, one);
    EnableControl(OUT_MI_COMMENT, one);
    for (int id = OUT_MI_STORAGE_GROUP; id <= OUT_MI_LABEL_ONLY; ++id) EnableControl(id, TRUE);
  }
  // Just one of the two check boxes is visible: the plain one for a single member, the one that
  // can show a mixed state for several.
  ShowControl(OUT_MI_TWO_PASS, one);
  ShowControl(OUT_MI_TWO_PASS_MIXED, !one);
}

// For members below an attribute dimension. The storage loop goes one step further than in
// SetAttrDimensionState, up to the shared radio, because none of the storage choices is open to
// these members.
void CMemberInfo::SetAttrMemberState() {
  m_storageChoice = kStorageChoiceDynamic;
  EnableControl(OUT_MI_COMMENT_LABEL, FALSE);
  EnableControl(OUT_MI_COMMENT, FALSE);
  SetConsolidationGroup(FALSE);
  for (int id = OUT_MI_STORAGE_GROUP; id <= OUT_MI_SHARED; ++id) EnableControl(id, FALSE);
  ShowControl(OUT_MI_TWO_PASS, FALSE);
  ShowControl(OUT_MI_TWO_PASS_MIXED, FALSE);
  ShowControl(OUT_MI_ATTR_NAME_LABEL, TRUE);
  ShowControl(OUT_MI_ATTR_NAME, TRUE);
  ShowControl(OUT_MI_ATTR_TYPE, FALSE);
}

void CMemberInfo::SetSharedLock(BOOL locked) {
  // The bound leaves out position 5, so the attribute radio is not touched by the lock.
  for (int i = 0; i < 5; ++i) EnableControl(kDimTypeRadios[i], !locked);
  const bool one = m_pContext && m_pContext->selectedCount == 1;
  EnableControl(one ? OUT_MI_TWO_PASS : OUT_MI_TWO_PASS_MIXED, !locked);
  EnableControl(OUT_MI_CURRENCY_LABEL, !locked);
  EnableControl(OUT_MI_CURRENCY, !locked);
}

// A pressed storage radio decides alone. With none pressed (-1), the selection has differing
// storage, and a single shared member in it is enough to lock the page.
BOOL CMemberInfo::IsSharedMember() const {
  if (m_storageChoice == kStorageChoiceShared) return TRUE;
  if (m_storageChoice >= 0) return FALSE;
  return m_common.anyShared ? TRUE : FALSE;
}

void CMemberInfo::InitControls() {
  admLimitDlgTextChars(m_hWnd, OUT_MI_NAME, OUT_MAX_NAME_CHARS);
  admLimitDlgTextChars(m_hWnd, OUT_MI_ALIAS, OUT_MAX_NAME_CHARS);
  admLimitDlgTextChars(m_hWnd, OUT_MI_COMMENT, kMemberCommentChars);
  admLimitDlgTextChars(m_hWnd, OUT_MI_CURRENCY, OUT_MAX_NAME_CHARS);
  admLimitDlgTextChars(m_hWnd, OUT_MI_ATTR_NAME, OUT_MAX_NAME_CHARS);
  const bool currencyOutline = m_pDoc && m_pDoc->outlineType == 1;
  ::SetDlgItemTextA(m_hWnd, OUT_MI_DIMTYPE_CURPARTITION, libraryString(m_pDoc, currencyOutline ? 4 : 3));
  HWND combo = GetDlgItem(OUT_MI_ATTR_TYPE);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // A string's position in the list plus one is the attribute type the commit writes, so the order
  // of these ids carries meaning: 380 is third, position 2, which is kAttrTypeText.
  for (UINT id : {382u, 381u, 380u, 383u})
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(libraryString(m_pDoc, id))));
}

BOOL CMemberInfo::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The list must be filled before the load, since selecting an entry in an empty combo box fails
  // and would leave the type blank.
  InitControls();
  LoadFromSelection();
  return TRUE;
}

// Reads the selection into the fields, then sets the controls to match. It also publishes the
// selection's kinds in the context it shares with the sheet. An empty selection leaves the old
// values standing, and without a window only the fields are loaded.
void CMemberInfo::LoadFromSelection() {
  MemberRef* sel = m_pContext ? m_pContext->selection : nullptr;
  if (!sel) return;
  m_checkFailed = FALSE;
  outClassifySelection(sel, &m_kinds);
  m_pContext->noDimensionSelected = m_kinds.noDimension;
  m_pContext->onlyDimensionsSelected = m_kinds.onlyDimensions;
  m_pContext->attributeDimensionSelected = m_kinds.attributeDimension;
  outReadMemberCommon(sel, &m_common);
  OutlineMember* m = sel->member;
  const bool one = m_pContext->selectedCount == 1;

  char joined[OUT_JOINED_NAMES_SIZE];
  outJoinSelectedNames(sel, joined, sizeof joined);
  m_name = joined;
  m_alias = m_comment = m_currencyName = m_attrName = "";
  if (one && m) {
    // The returned text belongs to the caller and is released with outFree once it has been
    // copied.
    char* shown = outMemberAttrDisplayName(m_pDoc, m, nullptr);
    m_attrName = shown ? shown : "";
    outFree(shown);
    m_comment = m->comment ? m->comment : "";
    const uint32_t table = m_pDoc ? m_pDoc->aliasTables.currentTable : 0;
    const char* alias = m->aliases[table].alias;
    m_alias = alias ? alias : "";
  }
  // The field that does not apply is cleared. For several members a common value of 2 means they
  // differ, which becomes the indeterminate check state.
  m_twoPass = one ? m_common.twoPass : 0;
  m_twoPassMixed = one ? 0 : (m_common.twoPass == 2 ? BST_INDETERMINATE : m_common.twoPass);
  m_storageChoice = m_common.storageChoice;
  // The fields start as "no choice" and are filled only where they apply, so the commit can tell
  // an untouched group from a chosen value.
  m_dimTypeChoice = -1;
  m_consolidationChoice = -1;
  m_attrTypeIndex = -1;
  if (m_common.dimensionType && m_kinds.onlyDimensions) m_dimTypeChoice = outDimTypeChoiceOf(m_common.ownDimensionType);
  if (m_common.dimensionType == OUT_DIM_ATTRIBUTE && m_kinds.onlyDimensions)
    m_attrTypeIndex = m_common.attributeType ? static_cast<int>(m_common.attributeType) - 1 : kAttrTypeText;
  if (m_common.dimensionType == OUT_DIM_COUNTRY && one && m) m_currencyName = m->currencyName ? m->currencyName : "";
  if (m_kinds.noDimension) m_consolidationChoice = m_common.consolidationChoice;
  if (m_kinds.attributeDimension && !m_kinds.onlyDimensions) m_storageChoice = kStorageChoiceDynamic;
  if (m_common.dimensionType == OUT_DIM_ATTRIBUTE && m_kinds.onlyDimensions) m_storageChoice = kStorageChoiceDynamic;
  NoteLoaded();
  if (!m_hWnd) return;
  // The state helpers may change m_storageChoice, so the fields go to the controls only after
  // them.
  ApplyControlStates();
  UpdateData(FALSE);
}

// The control groups of Algorithms "Loading the member page", in their order.
void CMemberInfo::ApplyControlStates() {
  // Later steps override earlier ones on the same controls, so the order matters: groups are shown
  // first, which enables them, then the dimension type and the number of members disable parts
  // again.
  const bool one = m_pContext && m_pContext->selectedCount == 1;
  ShowControl(OUT_MI_ATTR_NAME_LABEL, FALSE);
  ShowControl(OUT_MI_ATTR_NAME, FALSE);
  SetCurrencyGroup(FALSE);
  CDimSpecSheet* sheet = Sheet();
  if (m_kinds.onlyDimensions) {
    if (sheet) sheet->SetTitle(libraryString(m_pDoc, 5));
    SetConsolidationGroup(FALSE);
    if (m_kinds.attributeDimension) SetAttrDimensionState(TRUE);
    SetDimTypeGroup(TRUE);
  } else {
    if (sheet) sheet->SetTitle(libraryString(m_pDoc, 6, 51));
    SetDimTypeGroup(FALSE);
    SetConsolidationGroup(m_kinds.noDimension && !m_kinds.attributeDimension);
    if (m_kinds.attributeDimension) SetAttrMemberState();
  }
  // Storage decides the shared-member lock before the dimension type adds its groups.
  if (m_common.dimensionType == OUT_DIM_COUNTRY) {
    SetCurrencyGroup(TRUE);
    EnableControl(OUT_MI_ATTR_TYPE, FALSE);
    if (!m_kinds.attributeDimension) SetAttrDimensionState(FALSE);
  } else if (m_common.dimensionType == OUT_DIM_ATTRIBUTE) {
    SetCurrencyGroup(FALSE);
    if (m_kinds.onlyDimensions) {
      SetAttrDimensionState(TRUE);
      EnableControl(OUT_MI_ATTR_TYPE, TRUE);
    }
  } else if (m_common.dimensionType) {
    EnableControl(OUT_MI_ATTR_TYPE, FALSE);
    if (!m_kinds.attributeDimension) SetAttrDimensionState(FALSE);
  } else if (!m_kinds.attributeDimension) {
    SetAttrDimensionState(FALSE);
  }
  if (m_kinds.noDimension && m_kinds.attributeDimension) SetAttrMemberState();
  if (!one) {
    // This has to follow the state helpers, since SetAttrMemberState shows the attribute name and
    // thereby enables it even for several members.
    for (int id : {OUT_MI_NAME_LABEL, OUT_MI_NAME, OUT_MI_ALIAS_LABEL, OUT_MI_ALIAS, OUT_MI_COMMENT_LABEL,
                   OUT_MI_COMMENT, OUT_MI_ATTR_NAME_LABEL, OUT_MI_ATTR_NAME})
      EnableControl(id, FALSE);
  } else {
    for (int id : {OUT_MI_NAME_LABEL, OUT_MI_NAME, OUT_MI_ALIAS_LABEL, OUT_MI_ALIAS}) EnableControl(id, TRUE);
    if (m_attrName.GetLength() && m_kinds.attributeDimension && !m_kinds.onlyDimensions) {
      ShowControl(OUT_MI_ATTR_NAME_LABEL, TRUE);
      ShowControl(OUT_MI_ATTR_NAME, TRUE);
    }
  }
  // The lock goes last because the steps above enable controls that a shared member must not
  // change, and some of them set the storage choice it is derived from.
  SetSharedLock(IsSharedMember());
}

BOOL CMemberInfo::OnSetActive() {
  CDimSpecSheet* sheet = Sheet();
  // Without a change of member the page keeps its fields, so edits not yet committed survive a
  // visit to another tab.
  if ((sheet && sheet->MemberChanged()) || !LoadedIsCurrent()) {
    LoadFromSelection();
    if (sheet) sheet->ClearMemberChanged();
  }
  return CPropertyPage::OnSetActive();
}

// The page's handlers run before the base class sees the message. A radio button has already
// switched when its click is reported, so a handler that calls UpdateData(TRUE) reads the new
// choice.
LRESULT CMemberInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
      for (int radio : kDimTypeRadios)
        if (id == radio) OnDimTypeClicked(id);
      for (int radio : kStorageRadios)
        if (id == radio) OnStorageClicked();
    } else if (HIWORD(wParam) == EN_CHANGE && id == OUT_MI_NAME) {
      OnNameChanged();
    }
  }
  return CMemberSheetPage::WindowProc(message, wParam, lParam);
}

void CMemberInfo::OnDimTypeClicked(int id) {
  CDimSpecSheet* sheet = Sheet();
  OutlineMember* m = CurrentMember();
  const BOOL sparse = m && m->storage == OUT_STORAGE_SPARSE;
  const bool one = m_pContext && m_pContext->selectedCount == 1;
  // The accounts and dimension map tabs are switched separately; combinations and user attributes
  // always go together here.
  auto tabs = [&](BOOL accounts, BOOL dimMap, BOOL rest) {
    if (!sheet) return;
    sheet->EnableTab(OUT_TAB_ACCOUNTS, accounts);
    sheet->EnableTab(OUT_TAB_DIMENSION_MAP, dimMap);
    sheet->EnableTab(OUT_TAB_COMBINATIONS, rest);
    sheet->EnableTab(OUT_TAB_USER_ATTRIBUTES, rest);
  };
  if (id == OUT_MI_DIMTYPE_ATTRIBUTE) {
    SetAttrDimensionState(TRUE);
    UpdateData(TRUE);
    // A dimension that already is an attribute dimension keeps its type; any other starts with the
    // text entry.
    const int index = m && m->dimensionType == OUT_DIM_ATTRIBUTE && m->attributeType ? m->attributeType - 1 : kAttrTypeText;
    ::SendDlgItemMessageA(m_hWnd, OUT_MI_ATTR_TYPE, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    EnableControl(OUT_MI_ATTR_TYPE, TRUE);
    // UpdateData(TRUE) above has just read the old storage radio back into the field, so dynamic
    // must be set again. CheckRadioButton below then brings the radios into line.
    m_storageChoice = kStorageChoiceDynamic;
    SetCurrencyGroup(FALSE);
    tabs(FALSE, FALSE, FALSE);
    CheckRadioButton(m_hWnd, OUT_MI_STORE, OUT_MI_SHARED, kStorageRadios[kStorageChoiceDynamic]);
    return;
  }
  SetAttrDimensionState(FALSE);
  EnableControl(OUT_MI_ATTR_TYPE, FALSE);
  SetCurrencyGroup(id == OUT_MI_DIMTYPE_COUNTRY && one);
  tabs(id == OUT_MI_DIMTYPE_ACCOUNTS, sparse, TRUE);
}

void CMemberInfo::OnStorageClicked() {
  UpdateData(TRUE);
  CDimSpecSheet* sheet = Sheet();
  const BOOL shared = m_storageChoice == kStorageChoiceShared;
  SetSharedLock(shared);
  if (!sheet) return;
  if (shared) {
    sheet->EnableTab(OUT_TAB_ACCOUNTS, FALSE);
    sheet->EnableTab(OUT_TAB_USER_ATTRIBUTES, FALSE);
    return;
  }
  // The accounts tab is only ever switched on in this branch, and only when the chosen type, or
  // the dimension above the members, is accounts. Otherwise it stays as it was.
  sheet->EnableTab(OUT_TAB_USER_ATTRIBUTES, TRUE);
  OutlineMember* dim = CurrentMember() ? outGetDimension(CurrentMember()) : nullptr;
  const bool accounts = (m_dimTypeChoice == 1 && m_kinds.onlyDimensions) ||
                        (m_kinds.noDimension && dim && dim->dimensionType == OUT_DIM_ACCOUNTS);
  if (accounts) sheet->EnableTab(OUT_TAB_ACCOUNTS, TRUE);
}

void CMemberInfo::OnNameChanged() {
  // With several members the edit shows their joined names, which is no member's name and must not
  // be used to derive an attribute name.
  if (!m_hWnd || !m_pContext || m_pContext->selectedCount != 1) return;
  // Only the name: the other fields may be on their way into the controls.
  m_name = windowText(GetDlgItem(OUT_MI_NAME));
  char* shown = outMemberAttrDisplayName(m_pDoc, CurrentMember(), m_name);
  m_attrName = shown ? shown : "";
  outFree(shown);
  ::SetDlgItemTextA(m_hWnd, OUT_MI_ATTR_NAME, m_attrName);
}

// The refused edit can take the focus only while its page is in front, so the sheet is turned to
// page 0 first; the member page must therefore stay the first page.
void CMemberInfo::Refuse(int editId) {
  CDimSpecSheet* sheet = Sheet();
  if (sheet && sheet->GetActivePage() != this) sheet->SetActivePage(0);
  HWND edit = GetDlgItem(editId);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

// Returns the id of the edit whose value was refused, or 0 when name, currency and alias all pass,
// in that order. nameOut receives the prepared name, which the callers use instead of m_name.
int CMemberInfo::CheckOneMember(CString* nameOut) {
  OutlineMember* m = CurrentMember();
  HWND draw = m_pContext ? m_pContext->drawWindow : nullptr;
  std::string text = static_cast<const char*>(m_name);
  std::vector<char> name(text.begin(), text.end());
  // outPrepareMemberName works in place, so the buffer gets zero-filled room behind the text for
  // the name to grow and stay terminated.
  name.resize(name.size() + 2 * OUT_MAX_NAME_CHARS + 2, 0);
  if (outPrepareMemberName(m, name.data())) ::SetDlgItemTextA(m_hWnd, OUT_MI_NAME, name.data());
  *nameOut = name.data();
  // Only a changed name is looked up among the others: a rename must not make a twin.
  const int skipDuplicates = outSheetNameChanged(m_pDoc, m, name.data()) ? 0 : 1;
  if (outValidateMemberName(m_hWnd, draw, m, name.data(), skipDuplicates) != 0) return OUT_MI_NAME;
  OutlineMember* dim = m ? outGetDimension(m) : nullptr;
  const bool isDim = m && m->generation == 2;
  // A dimension is judged by the type chosen on the page, which is not written yet; a member below
  // it by the stored type of its dimension. A shared member's currency name is not checked.
  if (m_storageChoice != kStorageChoiceShared &&
      ((isDim && m_dimTypeChoice == kDimChoiceCountry) || (!isDim && dim && dim->dimensionType == OUT_DIM_COUNTRY))) {
    if (outValidateCurrencyName(m_hWnd, draw, nullptr, trimmed(m_currencyName)) != 0) return OUT_MI_CURRENCY;
  }
  const uint8_t share = m ? m->shareOption : 0;
  // The alias check reads the member itself, so the member briefly carries the shared option that
  // is still only chosen on the page. The old value must be put back on every path, whatever the
  // check returns.
  if (m && m_storageChoice == kStorageChoiceShared) m->shareOption = 3;
  const uint32_t table = m_pDoc ? m_pDoc->aliasTables.currentTable : 0;
  const int aliasRefused = outValidateAlias(m_hWnd, draw, m, table, 1, nullptr, trimmed(m_alias));
  if (m) m->shareOption = share;
  return aliasRefused ? OUT_MI_ALIAS : 0;
}

BOOL CMemberInfo::ConfirmTypeChange() {
  HWND draw = m_pContext ? m_pContext->drawWindow : nullptr;
  const uint32_t newType = outDimTypeOf(m_dimTypeChoice, m_pDoc && m_pDoc->outlineType == 1);
  MemberRef* sel = m_pContext ? m_pContext->selection : nullptr;
  // Without a choice the commit writes no type: there is nothing to confirm.
  if (!sel || !m_kinds.onlyDimensions || m_dimTypeChoice < 0) return TRUE;
  if (m_pContext->selectedCount == 1) {
    OutlineMember* m = sel->member;
    // A single dimension without children changes its type without a question.
    if (m->firstChild && !outConfirmDimTypeChange(draw, m->dimensionType, newType)) {
      m_dimTypeChoice = outDimTypeChoiceOf(m->dimensionType);
      UpdateData(FALSE);
      return FALSE;
    }
    return TRUE;
  }
  // For several dimensions the question comes up only when some would enter or leave the attribute
  // type. With two attribute dimensions and one plain one, choosing attribute asks because of the
  // plain one, and choosing accounts asks because of the other two.
  bool anyAttr = false, anyOther = false, allAttr = true;
  for (MemberRef* r = sel; r; r = r->next) {
    const bool attr = r->member->dimensionType == OUT_DIM_ATTRIBUTE;
    anyAttr |= attr;
    anyOther |= !attr;
    allAttr &= attr;
  }
  if ((anyAttr && newType != OUT_DIM_ATTRIBUTE) || (anyOther && newType == OUT_DIM_ATTRIBUTE)) {
    if (!outConfirmDimTypeChange(draw, m_common.ownDimensionType, newType)) {
      // A common type of 0 stands for no shared type, so a refusal returns the radios to none
      // pressed.
      m_dimTypeChoice = m_common.ownDimensionType ? outDimTypeChoiceOf(m_common.ownDimensionType) : -1;
      UpdateData(FALSE);
      return FALSE;
    }
  }
  if (allAttr && newType == OUT_DIM_ATTRIBUTE) {
    const int common = m_common.attributeType ? static_cast<int>(m_common.attributeType) - 1 : -1;
    if (m_attrTypeIndex != common && !outConfirmAttrTypeChange(draw)) {
      m_attrTypeIndex = common;
      UpdateData(FALSE);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CMemberInfo::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  if (!ConfirmTypeChange()) return FALSE;
  CDimSpecSheet* sheet = Sheet();
  // A FALSE return keeps this page in front. Only a single member has texts to check; for several,
  // the sheet just receives the joined names.
  if (m_pContext && m_pContext->selectedCount == 1) {
    CString name;
    if (int refused = CheckOneMember(&name)) {
      Refuse(refused);
      return FALSE;
    }
    if (sheet) sheet->SetMemberName(name);
  } else if (sheet) {
    sheet->SetMemberName(m_name);
  }
  return TRUE;
}

void CMemberInfo::SetCurrencyName(OutlineMember* member) {
  // The currency field is loaded for a single member only. This guard lets the commit loops call
  // the method for each member without wiping the currency names of a larger selection.
  if (!member || !m_pContext || m_pContext->selectedCount != 1) return;
  outSetText(&member->currencyName, trimmed(m_currencyName));
}

// OnOK returns nothing, so m_checkFailed carries its refusal out to the sheet.
BOOL CMemberInfo::OnApply() {
  OnOK();
  return !m_checkFailed;
}

void CMemberInfo::OnOK() {
  CDimSpecSheet* sheet = Sheet();
  // After a move or an add the fields still describe the previous member until the page loads
  // again; writing them now would put its values on the new one.
  if (!m_hWnd || !m_pContext || !m_pDoc || (sheet && sheet->MemberChanged()) || !LoadedIsCurrent()) return;
  UpdateData(TRUE);
  MemberRef* sel = m_pContext->selection;
  OutlineMember* m = CurrentMember();
  const bool one = m_pContext->selectedCount == 1;
  int twoPass = m_twoPassMixed;
  if (one) {
    // Every value is checked before any is written: a refusal leaves the member as it was.
    CString name;
    if (int refused = CheckOneMember(&name)) {
      m_checkFailed = TRUE;
      Refuse(refused);
      return;
    }
    outSetText(&m->comment, trimmed(m_comment));
    const bool added = sheet && sheet->PendingAdd() == m;
    // A member just added is renamed without a question. Refusing the question for an existing
    // member drops only the new name; the other values are still written.
    if (outSheetNameChanged(m_pDoc, m, name) &&
        (added || outConfirmRename(m_pContext->drawWindow, m_hWnd, m->name, name)))
      outRenameFromSheet(m_pDoc, m, name, added ? 1 : 0);
    const CString alias = trimmed(m_alias);
    outSetMemberAlias(m, m_pDoc->aliasTables.currentTable, alias.IsEmpty() ? nullptr : static_cast<const char*>(alias));
    twoPass = m_twoPass;
  }
  // The -1 leaves consolidation out of this call, since it applies only to members that are not
  // dimensions and is written further down.
  const int shareChanged = outApplyMemberCommon(sel, twoPass, m_storageChoice, -1);
  if (m_kinds.onlyDimensions && m_dimTypeChoice >= 0) {
    const uint8_t type = outDimTypeOf(m_dimTypeChoice, m_pDoc->outlineType == 1);
    if (m_dimTypeChoice == kDimChoiceCountry) SetCurrencyName(m);
    for (MemberRef* r = sel; r; r = r->next) {
      OutlineMember* d = r->member;
      if (d->dimensionType != type) outApplyDimensionType(d, type, m_pDoc, 0);
      if (m && m->dimensionType == OUT_DIM_ATTRIBUTE && m_attrTypeIndex >= 0 &&
          d->attributeType != static_cast<uint16_t>(m_attrTypeIndex + 1))
        outHookApplyAttributeType(m_pDoc, d, static_cast<uint16_t>(m_attrTypeIndex + 1));
      if (type == OUT_DIM_COUNTRY) SetCurrencyName(d);
      d->dimensionType = type;
    }
  }
  if (m_kinds.noDimension) {
    if (allInCountryDimensions(sel))
      for (MemberRef* r = sel; r; r = r->next) SetCurrencyName(r->member);
    // The mixed two-pass value 2 and storage -1 mean no choice, so this call adds the
    // consolidation without touching what the first call wrote.
    outApplyMemberCommon(sel, 2, -1, m_consolidationChoice);
  }
  // A change in sharing is reported as a change of structure, anything else as a change of
  // properties; shareChanged comes from the first outApplyMemberCommon call, the one that carries
  // the storage choice.
  outSetModified(OutlineWindow(), shareChanged ? OUT_MODIFIED_STRUCTURE : OUT_MODIFIED_PROPERTY);
  m_checkFailed = FALSE;
}
