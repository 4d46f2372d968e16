/*
 * Shows what an outline holds about one member in a property sheet of five pages. SetInfo must
 * come before the sheet runs; each page, when it is initialised, asks the sheet through ShowText
 * for the shared upper block and for its own text. Text fetches on demand: FetchMember queries the
 * member at most once, and Fill turns the record or a further library call into a cached string.
 * The record and the member array belong to the sheet until Release, which both Close and the
 * destructor call. rqdShowMemberInfo runs it all and carries the last open page from one sheet to
 * the next.
 */
#include "rqd_memberinfosheet.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_hold.h"
#include "rqd_node.h"
#include "rqd_memberinfo.h"
#include "rqd_memberselect.h"
#include "rqd_memberselectview.h"
#include "tiffek_res.h"

// Template id of the page that was active when a sheet was last closed; 0 until then, which leaves
// the sheet on its initial page.
UINT g_rqdMemberInfoPage = 0;

// The texts read the library's records by these offsets.
static_assert(sizeof(QORMBRINFO) == RQD_MEMBER_RECORD_SIZE && offsetof(QORMBRINFO, level) == RQD_MEMBER_RECORD_LEVEL &&
                  offsetof(QORMBRINFO, shareOption) == RQD_MEMBER_RECORD_SHARE &&
                  offsetof(QORMBRINFO, dimensionType) == RQD_MEMBER_RECORD_DIMTYPE &&
                  offsetof(QORMBRINFO, comment) == RQD_MEMBER_RECORD_COMMENT &&
                  offsetof(QORMBRINFO, dimension) == RQD_MEMBER_RECORD_DIMENSION && sizeof(QORUDANAME) == RQD_UDA_NAME_SIZE,
              "member record and UDA names as the texts read them");
// Checks the layout only where pointers are 4 bytes; with other pointer sizes the first operand
// makes it pass.
static_assert(sizeof(void*) != 4 || (sizeof(QORATTRQUERY) == 21 && offsetof(QORATTRQUERY, name) == 1),
              "the attribute query is 21 bytes on 32-bit Windows, the member name's pointer at byte 1");

namespace {

// Restores the previous cursor when the scope ends, whichever way it is left.
struct WaitCursor {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ~WaitCursor() { SetCursor(old); }
};

// The text functions take raw bytes and read them at the offsets asserted above.
const unsigned char* bytesOf(const void* record) { return static_cast<const unsigned char*>(record); }

// The upper block every page shows, statics 236 to 240.
const RqdInfoText kUpperBlock[] = {RQD_INFO_MEMBER, RQD_INFO_DIMENSION, RQD_INFO_GENERATION, RQD_INFO_LEVEL,
                                   RQD_INFO_STORAGE};

}  // namespace

// ---- pages

CMIPage::CMIPage(UINT templateId, int editId, RqdInfoText text)
    : CPropertyPage(templateId), m_editId(editId), m_text(text) {
  // Takes the Help button away for this page; the sheet's constructor clears the matching flag in
  // its own header.
  m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
}

CMIAliasesPage::CMIAliasesPage() : CMIPage(IDD_RQD_MI_ALIASES, IDC_RQD_MI_ALIASES, RQD_INFO_ALIASES) {}
CMIAttributesPage::CMIAttributesPage() : CMIPage(IDD_RQD_MI_ATTRIBUTES, IDC_RQD_MI_ATTRIBUTES, RQD_INFO_ATTRIBUTES) {}
CMICommentPage::CMICommentPage() : CMIPage(IDD_RQD_MI_COMMENT, IDC_RQD_MI_COMMENT, RQD_INFO_COMMENT) {}
CMIFormulaPage::CMIFormulaPage() : CMIPage(IDD_RQD_MI_FORMULA, IDC_RQD_MI_FORMULA, RQD_INFO_FORMULA) {}
CMIUdasPage::CMIUdasPage() : CMIPage(IDD_RQD_MI_UDAS, IDC_RQD_MI_UDAS, RQD_INFO_UDAS) {}

BOOL CMIPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // A page placed in another kind of sheet has no source for its texts and leaves its controls
  // alone.
  if (CMemberInfoSheet* sheet = dynamic_cast<CMemberInfoSheet*>(GetSheet())) {
    // The five controls need consecutive ids in the order of kUpperBlock: i = 2 puts the
    // generation into IDC_RQD_MI_MEMBER + 2.
    for (int i = 0; i < 5; ++i) sheet->ShowText(kUpperBlock[i], GetDlgItem(IDC_RQD_MI_MEMBER + i));
    sheet->ShowText(m_text, GetDlgItem(m_editId));
  }
  return TRUE;
}

// The read-only text takes back its selection with the focus and shows no caret; losing
// the focus it keeps the selection for the next time.
LRESULT CMIPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Edit notifications reach the page as WM_COMMAND with the control id in the low word and the
  // code in the high word. HideCaret calls add up, so each one on gaining the focus is paired with
  // a ShowCaret on losing it.
  if (message == WM_COMMAND && static_cast<int>(LOWORD(wParam)) == m_editId) {
    HWND edit = reinterpret_cast<HWND>(lParam);
    if (HIWORD(wParam) == EN_SETFOCUS) {
      ::SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(m_selStart), static_cast<LPARAM>(m_selEnd));
      ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
      ::HideCaret(edit);
      return 0;
    }
    if (HIWORD(wParam) == EN_KILLFOCUS) {
      ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&m_selStart), reinterpret_cast<LPARAM>(&m_selEnd));
      ::ShowCaret(edit);
      return 0;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// ---- the sheet

CMemberInfoSheet::CMemberInfoSheet(CWnd* parent) : CPropertySheet(rqdString(IDS_RQD_MI_CAPTION), parent, 0) {
  m_separator = static_cast<const char*>(rqdString(IDS_RQD_MI_SEPARATOR));
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
  // The order of these calls is the order of the tabs. The pages are members of the sheet, so they
  // live as long as it does.
  AddPage(&m_aliasesPage);
  AddPage(&m_attributesPage);
  AddPage(&m_commentPage);
  AddPage(&m_formulaPage);
  AddPage(&m_udasPage);
}

// Covers a sheet that ended without Close; after Close this finds null pointers and does nothing.
CMemberInfoSheet::~CMemberInfoSheet() { Release(); }

// The member's name is both a shown text and the key of the query in FetchMember. Neither
// m_queried nor the cached texts are reset here, so one sheet object serves one member.
void CMemberInfoSheet::SetInfo(QOROTLHANDLE outline, QORHINST instance, const char* member) {
  m_outline = outline;
  m_instance = instance;
  m_texts[RQD_INFO_MEMBER] = member ? member : "";
}

// One member query by name and its record, once per opening; a failure leaves the member's
// texts empty.
bool CMemberInfoSheet::FetchMember() {
  if (!m_queried) {
    // Set before the call, so a failed query is not repeated for each further text.
    m_queried = true;
    QORMBRQUERY query = {QOR_MBRQ_NAMED, QOR_MBRQ_NAMES, nullptr, m_texts[RQD_INFO_MEMBER].c_str(), nullptr};
    QORMBRCOUNTS counts = {0, 1, 0, 0};
    QORMBRHANDLE* members = nullptr;
    const QORSTS status = QorOtlQueryMembers(m_outline, 0, &query, &counts, &members);
    // Kept even when the query failed, so that Release frees whatever came back.
    m_memberArray = members;
    if (status == 0 && members && counts.returned != 0) {
      QORMBRINFO* record = nullptr;
      // m_record is set only on success, and then m_memberArray has a first element; Fill relies
      // on both. A record that comes with an error is freed at once.
      if (QorOtlGetMemberInfo(m_outline, members[0], &record) == 0) m_record = record;
      else if (record) QorOtlFreeStructure(m_outline, 1, QOR_OTL_STRUCT_RECORD, record);
    }
  }
  return m_record != nullptr;
}

// An empty string means not yet filled. A text that is really empty, say of a member without a
// comment, goes through Fill again at the next request, but the member query does not run twice.
// The member's own name is never fetched, since it is the input.
const std::string& CMemberInfoSheet::Text(RqdInfoText which) {
  if (m_texts[which].empty() && which != RQD_INFO_MEMBER) {
    WaitCursor wait;
    if (FetchMember()) Fill(which);
  }
  return m_texts[which];
}

// Call only after FetchMember returned true, as the record and the first member are used
// unchecked. A library call that fails leaves its text empty.
void CMemberInfoSheet::Fill(RqdInfoText which) {
  const unsigned char* record = bytesOf(m_record);
  const QORMBRHANDLE member = m_memberArray[0];
  std::string& text = m_texts[which];
  switch (which) {
    case RQD_INFO_DIMENSION: text = rqdMemberRecordDimension(record); break;
    case RQD_INFO_GENERATION:
    case RQD_INFO_LEVEL: {
      // The record holds only numbers for generation and level; the library looks up their names
      // within the member's dimension.
      const std::string dimension = rqdMemberRecordDimension(record);
      char* name = nullptr;
      const QORSTS status =
          which == RQD_INFO_GENERATION
              ? QorOtlGetGenName(m_outline, dimension.c_str(), m_record->generation, &name)
              : QorOtlGetLevelName(m_outline, dimension.c_str(), m_record->level, &name);
      if (status == 0 && name) text = name;
      if (name) QorFree(m_instance, name);
      break;
    }
    case RQD_INFO_STORAGE:
      // An id of 0 means there is no wording for this storage option, and the text stays empty.
      if (const unsigned id = rqdStorageStringId(m_record->shareOption)) text = static_cast<const char*>(rqdString(id));
      break;
    case RQD_INFO_ALIASES: {
      QOROUTLINEINFO* info = nullptr;
      std::vector<std::string> tables;
      if (QorOtlGetOutlineInfo(m_outline, &info) == 0 && info)
        tables = rqdOutlineAliasTables(bytesOf(info), sizeof *info);
      if (info) QorFree(m_instance, info);
      std::vector<std::string> aliases;
      for (const std::string& table : tables) {
        char* alias = nullptr;
        // A failed or missing alias still adds an empty string, so both lists stay parallel: two
        // tables with an alias only in the first give that alias and "".
        aliases.emplace_back(QorOtlGetMemberAlias(m_outline, member, table.c_str(), &alias) == 0 && alias ? alias : "");
        if (alias) QorFree(m_instance, alias);
      }
      text = rqdAliasesText(tables, aliases, m_separator);
      break;
    }
    case RQD_INFO_ATTRIBUTES: {
      // Members of other dimension types are not queried and keep an empty text.
      if (!rqdMemberTakesAttributes(m_record->dimensionType)) break;
      QORATTRQUERY query = {};
      query.name = m_texts[RQD_INFO_MEMBER].c_str();
      query.input = QOR_ATTRQ_MEMBER;
      query.output = QOR_ATTRQ_MEMBERS;
      query.operation = QOR_ATTRQ_ASSOCIATIONS;
      uint32_t count = 0;
      QORMBRHANDLE* members = nullptr;
      const QORSTS status = QorOtlQueryAttributes(m_outline, &query, &count, &members);
      std::vector<std::pair<std::string, std::string>> lines;
      // Status and array are tested in the loop condition, so a failed query yields no lines yet
      // still reaches the freeing below. Each record is freed in its own turn, after its pair has
      // been stored.
      for (uint32_t i = 0; status == 0 && members && i < count; ++i) {
        QORMBRINFO* attribute = nullptr;
        if (QorOtlGetMemberInfo(m_outline, members[i], &attribute) == 0 && attribute)
          lines.push_back(rqdAttributePair(bytesOf(attribute)));
        if (attribute) QorOtlFreeStructure(m_outline, 1, QOR_OTL_STRUCT_RECORD, attribute);
      }
      if (members) QorOtlFreeMembers(m_outline, count, members);
      text = rqdInfoLines(lines, m_separator);
      break;
    }
    case RQD_INFO_COMMENT: text = rqdMemberRecordComment(record); break;
    case RQD_INFO_FORMULA: {
      char* formula = nullptr;
      if (QorOtlGetMemberFormula(m_outline, member, &formula) == 0 && formula) text = formula;
      if (formula) QorFree(m_instance, formula);
      break;
    }
    case RQD_INFO_UDAS: {
      uint16_t count = 0;
      QORUDANAME* names = nullptr;
      // The names come as one block of fixed-size entries. Its size in bytes goes along with the
      // count, and the block is freed once as a whole.
      if (QorOtlGetUserAttributes(m_outline, member, &count, &names) == 0 && names)
        text = rqdUdaText(bytesOf(names), static_cast<size_t>(count) * sizeof *names, count);
      if (names) QorFree(m_instance, names);
      break;
    }
    default: break;
  }
}

void CMemberInfoSheet::ShowText(RqdInfoText which, HWND control) {
  if (!control) return;
  ::SetWindowTextA(control, Text(which).c_str());
  // Only the pages' own texts sit in edit controls, so this relies on the enumeration placing them
  // from RQD_INFO_ALIASES on, after the upper block. A selection start of -1 removes the
  // selection.
  if (which >= RQD_INFO_ALIASES) {
    ::SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    ::SendMessageA(control, EM_SCROLLCARET, 0, 0);
  }
}

BOOL CMemberInfoSheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  // Nothing can be edited here, so OK is hidden and Cancel serves as the close button.
  ShowButton(IDOK, FALSE);
  SetButtonText(IDCANCEL, rqdString(IDS_RQD_MI_CLOSE));
  if (HWND close = ::GetDlgItem(m_hWnd, IDCANCEL)) ::SetFocus(close);
  // The page is remembered by template id, not by position; an id that no page has gives a
  // negative index and is ignored.
  if (m_lastPage) {
    const int index = FindPageByTemplate(m_lastPage);
    if (index >= 0) SetActivePage(index);
  }
  if (HWND tab = GetTabControl()) ::SetFocus(tab);
  return TRUE;
}

// Clearing the pointers makes a second call harmless. The outline must still be open here, as both
// frees go through it; the array's count of 1 matches the single member asked for.
void CMemberInfoSheet::Release() {
  if (m_record) QorOtlFreeStructure(m_outline, 1, QOR_OTL_STRUCT_RECORD, m_record);
  m_record = nullptr;
  if (m_memberArray) QorOtlFreeMembers(m_outline, 1, m_memberArray);
  m_memberArray = nullptr;
}

// The active page is read while the sheet still has its window. After Release the cached strings
// remain, but a text not yet filled stays empty, because m_queried keeps FetchMember from asking
// again.
void CMemberInfoSheet::Close() {
  WaitCursor wait;
  if (CPropertyPage* page = GetActivePage()) m_lastPage = page->m_nIDTemplate;
  Release();
  EndDialog(IDCANCEL);
}

// Cancel must pass through Close so that the page is remembered and the library's memory is freed.
// CRQDNodeHold::EndDialogs takes this road too: it sends IDCANCEL to a dialog with a tab control
// when the node is released.
BOOL CMemberInfoSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDCANCEL) {
    Close();
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

LRESULT CMemberInfoSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The title bar's close button ends the sheet in the same way as Cancel.
  if (message == WM_CLOSE) {
    Close();
    return 0;
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

// FALSE means the outline or the member's name was missing and nothing was shown. TRUE only says
// that the sheet ran; its texts may still be empty.
BOOL rqdShowMemberInfo(CMemberSelectView* form, const char* member, QOROTLHANDLE outline, QORHINST instance) {
  if (!outline || !member) return FALSE;
  CMemberInfoSheet sheet(form);
  sheet.SetInfo(outline, instance, member);
  sheet.m_lastPage = g_rqdMemberInfoPage;
  // Closing the sheet of the dimension ends the information.
  CRQDNodeHold hold(form ? form->DimensionNode() : nullptr);
  // The hold has to exist before this call, since it learns of dialogs as they are created.
  // Without a form it holds no node. Neither form nor node is used afterwards, so Alive() need not
  // be asked.
  sheet.DoModal();
  // Close updates m_lastPage; if it did not run, the value given before DoModal is stored back
  // unchanged.
  g_rqdMemberInfoPage = sheet.m_lastPage;
  return TRUE;
}
