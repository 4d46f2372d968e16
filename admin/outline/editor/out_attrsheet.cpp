#include "out_attrsheet.h"

#include "adm_editor.h"
#include "out_presave.h"
#include "resources/wembrick_ids.h"

namespace {

// Outlines whose member section is older than this keep no naming texts of their own.
const uint16_t kFirstNamingVersion = 6;

HINSTANCE libraryOf(const OutlineDocument* doc) {
  return static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr);
}

// A string of the editor's library, or the fallback, cut to chars characters.
CString resourceText(const OutlineDocument* doc, UINT id, const char* fallback, int chars = 255) {
  char text[256] = "";
  if (chars > 255) chars = 255;
  if (LoadStringA(libraryOf(doc), id, text, chars + 1) <= 0) lstrcpynA(text, fallback, chars + 1);
  return CString(text);
}

CString textOr(const char* text) { return CString(text ? text : ""); }

// The page's sheet as the naming sheet, when it is one.
CAttrNameSheet* namingSheet(const CPropertyPage* page) {
  CPropertySheet* sheet = page->GetSheet();
  return sheet && sheet->IsKindOf(RUNTIME_CLASS(CAttrNameSheet)) ? static_cast<CAttrNameSheet*>(sheet) : nullptr;
}

void markModified(HWND outlineWindow) { outSetModified(outlineWindow, OUT_ATTRSHEET_MODIFIED); }

const int kNameSourceRadios[] = {OUT_NF_VALUE_NONE, OUT_NF_VALUE_PARENT, OUT_NF_VALUE_GRANDPARENT,
                                 OUT_NF_VALUE_ANCESTORS, OUT_NF_VALUE_DIMENSION, OUT_NF_SEPARATOR_UNDERSCORE,
                                 OUT_NF_SEPARATOR_PIPE, OUT_NF_SEPARATOR_CARET, OUT_NF_PREFIX, OUT_NF_SUFFIX};

// The calculation page's edits, in its own order, and where each name sits in the
// dimension's order (dimension, Sum, Count, Avg, Min, Max).
const int kCalcEdits[6] = {OUT_CALC_DIMENSION, OUT_CALC_SUM, OUT_CALC_COUNT, OUT_CALC_MIN, OUT_CALC_MAX, OUT_CALC_AVG};
const int kCalcOrder[6] = {0, 1, 2, 4, 5, 3};

}  // namespace

CAttrSheetPage::CAttrSheetPage(UINT templateId) : CPropertyPage(templateId) { m_psp.dwFlags |= PSP_HASHELP; }

void CAttrSheetPage::SetDocument(OutlineDocument* doc, HWND outlineWindow) {
  m_pDoc = doc;
  m_hOutlineWnd = outlineWindow;
  m_hTemplateModule = libraryOf(doc);
}

// --- Member name format ---

IMPLEMENT_DYNCREATE(CAttrNamePage, CPropertyPage)

CAttrNamePage::CAttrNamePage() : CAttrSheetPage(OUT_PAGE_ATTR_NAME_FORMAT) {}

void CAttrNamePage::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, OUT_NF_VALUE_NONE, m_source);
  DDX_Radio(dx, OUT_NF_SEPARATOR_UNDERSCORE, m_separator);
  DDX_Radio(dx, OUT_NF_PREFIX, m_position);
}

void CAttrNamePage::LoadSampleParts() {
  m_dimension = resourceText(m_pDoc, 374, "Size", 12);
  m_parent = resourceText(m_pDoc, 375, "Large", 12);
  m_separators[0] = resourceText(m_pDoc, 376, "_", 2);
  m_separators[1] = resourceText(m_pDoc, 377, "|", 2);
  m_separators[2] = resourceText(m_pDoc, 378, "^", 2);
  m_value = resourceText(m_pDoc, 379, "10", 3);
}

void CAttrNamePage::ShowSample() {
  const OutAttrSampleParts parts = {m_dimension, m_parent, {m_separators[0], m_separators[1], m_separators[2]}, m_value};
  char sample[64];
  outFormatAttrNameSample(sample, sizeof sample, static_cast<uint16_t>(m_source < 0 ? 0 : m_source),
                          static_cast<uint8_t>(m_separator < 0 ? 0 : m_separator),
                          static_cast<uint16_t>(m_position < 0 ? 0 : m_position), &parts);
  m_sample = sample;
  ::SetDlgItemTextA(m_hWnd, OUT_NF_SAMPLE, m_sample);
  // Without a source there is no part to separate or place.
  for (int id = OUT_NF_SEPARATOR_GROUP; id <= OUT_NF_SUFFIX; ++id)
    if (HWND control = GetDlgItem(id)) ::EnableWindow(control, m_source > 0);
}

BOOL CAttrNamePage::OnInitDialog() {
  LoadSampleParts();
  if (m_pDoc) {
    m_source = m_pDoc->attributeSettings.nameSource;
    m_separator = m_pDoc->attributeSettings.nameSeparator;
    m_position = m_pDoc->attributeSettings.namePosition;
  }
  CPropertyPage::OnInitDialog();
  ShowSample();
  return TRUE;
}

LRESULT CAttrNamePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    for (int id : kNameSourceRadios) {
      if (LOWORD(wParam) != id) continue;
      UpdateData(TRUE);
      ShowSample();
      break;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

void CAttrNamePage::OnOK() {
  if (!m_pDoc) return;
  OutlineAttributeSettings& s = m_pDoc->attributeSettings;
  if (m_source >= 0) s.nameSource = static_cast<uint16_t>(m_source);
  if (m_separator >= 0) s.nameSeparator = static_cast<uint8_t>(m_separator);
  if (m_position >= 0) s.namePosition = static_cast<uint16_t>(m_position);
  markModified(m_hOutlineWnd);
}

// --- Attribute calculations ---

IMPLEMENT_DYNCREATE(CAggNamePage, CPropertyPage)

CAggNamePage::CAggNamePage() : CAttrSheetPage(OUT_PAGE_ATTR_CALCULATIONS) {}

void CAggNamePage::DoDataExchange(CDataExchange* dx) {
  for (int i = 0; i < 6; ++i) DDX_Text(dx, kCalcEdits[i], m_names[i]);
}

BOOL CAggNamePage::OnInitDialog() {
  if (!m_pDoc || m_pDoc->memberSectionVersion < kFirstNamingVersion) {
    const UINT ids[6] = {361, 363, 362, 364, 365, 366};
    const char* fallback[6] = {"Attribute Calculations", "Sum", "Count", "Min", "Max", "Avg"};
    for (int i = 0; i < 6; ++i) m_names[i] = resourceText(m_pDoc, ids[i], fallback[i]);
  } else {
    const char* texts[6] = {m_pDoc->calcDimensionName, m_pDoc->sumName, m_pDoc->countName,
                            m_pDoc->minName, m_pDoc->maxName, m_pDoc->avgName};
    for (int i = 0; i < 6; ++i) m_names[i] = textOr(texts[i]);
  }
  CPropertyPage::OnInitDialog();
  m_bLoaded = TRUE;
  return TRUE;
}

BOOL CAggNamePage::IsComplete() const {
  for (const CString& name : m_names)
    if (name.IsEmpty()) return FALSE;
  return TRUE;
}

BOOL CAggNamePage::OnSetActive() {
  if (CAttrNameSheet* sheet = namingSheet(this)) sheet->UpdateOK();
  return CPropertyPage::OnSetActive();
}

LRESULT CAggNamePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && m_bLoaded) {
    UpdateData(TRUE);
    if (CAttrNameSheet* sheet = namingSheet(this)) sheet->UpdateOK();
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// A name that is no member name, or that another member bears, keeps the page with its
// field focused: renaming into a clash would only show at the next save.
BOOL CAggNamePage::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  const char* names[OUT_CALC_NAME_COUNT];
  for (int i = 0; i < 6; ++i) names[kCalcOrder[i]] = m_names[i];
  int bad = -1;
  uint32_t stringId = 0;
  if (!outCheckAttrCalcNames(m_pDoc, names, &bad, &stringId)) return TRUE;
  int field = 0;
  while (field < 5 && kCalcOrder[field] != bad) ++field;
  char text[512] = "";
  LoadStringA(libraryOf(m_pDoc), stringId, text, sizeof text);
  MessageBoxA(m_hWnd, text, "", MB_OK | MB_ICONEXCLAMATION);
  HWND edit = GetDlgItem(kCalcEdits[field]);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  return FALSE;
}

void CAggNamePage::OnOK() {
  if (!m_pDoc) return;
  const char* names[OUT_CALC_NAME_COUNT];
  for (int i = 0; i < 6; ++i) names[kCalcOrder[i]] = m_names[i];
  int changed = 0;
  outApplyAttrCalcNames(m_pDoc, names, &changed);
  if (changed) markModified(m_hOutlineWnd);
}

// --- Boolean and date names ---

IMPLEMENT_DYNCREATE(CAttrTypePage, CPropertyPage)

CAttrTypePage::CAttrTypePage() : CAttrSheetPage(OUT_PAGE_ATTR_BOOLEAN_DATE) {}

void CAttrTypePage::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, OUT_BD_TRUE_NAME, m_trueName);
  DDX_Text(dx, OUT_BD_FALSE_NAME, m_falseName);
  DDX_Radio(dx, OUT_BD_MONTH_FIRST, m_dateOrder);
}

BOOL CAttrTypePage::OnInitDialog() {
  if (!m_pDoc || m_pDoc->memberSectionVersion < kFirstNamingVersion) {
    m_trueName = resourceText(m_pDoc, 367, "True");
    m_falseName = resourceText(m_pDoc, 368, "False");
    m_dateOrder = 0;
  } else {
    m_trueName = textOr(m_pDoc->trueName);
    m_falseName = textOr(m_pDoc->falseName);
    m_dateOrder = m_pDoc->attributeSettings.dateOrder;
  }
  CPropertyPage::OnInitDialog();
  m_bLoaded = TRUE;
  return TRUE;
}

BOOL CAttrTypePage::IsComplete() const { return outAttrBooleanNamesUsable(m_trueName, m_falseName) != 0; }

BOOL CAttrTypePage::OnSetActive() {
  if (CAttrNameSheet* sheet = namingSheet(this)) sheet->UpdateOK();
  return CPropertyPage::OnSetActive();
}

LRESULT CAttrTypePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && m_bLoaded) {
    UpdateData(TRUE);
    if (CAttrNameSheet* sheet = namingSheet(this)) sheet->UpdateOK();
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

void CAttrTypePage::OnOK() {
  if (!m_pDoc) return;
  int changed = 0;
  const uint16_t order = m_dateOrder == 1 ? 1 : 0;
  outApplyAttrBooleanNames(m_pDoc, m_trueName, m_falseName, order, &changed);
  if (changed) markModified(m_hOutlineWnd);
}

// --- Numeric ranges ---

IMPLEMENT_DYNCREATE(CDimInfoPage, CPropertyPage)

CDimInfoPage::CDimInfoPage() : CAttrSheetPage(OUT_PAGE_ATTR_NUMERIC_RANGES) {}

void CDimInfoPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, OUT_NR_TOP_OF_RANGE, m_range); }

BOOL CDimInfoPage::OnInitDialog() {
  if (m_pDoc) m_range = m_pDoc->attributeSettings.numericRange;
  return CPropertyPage::OnInitDialog();
}

void CDimInfoPage::OnOK() {
  if (!m_pDoc || m_range < 0) return;
  const uint16_t range = m_range == 1 ? 1 : 0;
  if (m_pDoc->attributeSettings.numericRange == range) return;
  m_pDoc->attributeSettings.numericRange = range;
  markModified(m_hOutlineWnd);
}

// --- The sheet ---

IMPLEMENT_DYNAMIC(CAttrNameSheet, CPropertySheet)

CAttrNameSheet::CAttrNameSheet(const char* caption, HWND parent, OutlineDocument* doc)
    : CPropertySheet(caption), m_pDoc(doc) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
  m_psh.hwndParent = parent;
  m_namePage.SetDocument(doc, parent);
  m_aggPage.SetDocument(doc, parent);
  m_typePage.SetDocument(doc, parent);
  m_dimInfoPage.SetDocument(doc, parent);
  AddPage(&m_namePage);
  AddPage(&m_aggPage);
  AddPage(&m_typePage);
  AddPage(&m_dimInfoPage);
}

CAttrNameSheet::~CAttrNameSheet() = default;

void CAttrNameSheet::OnHelp() {
  const int tab = GetActiveIndex();
  if (tab >= 0 && tab < 4) admShowHelp(static_cast<DWORD>(OUT_HELP_ATTR_NAME_FORMAT + tab));
}

void CAttrNameSheet::UpdateOK() {
  const BOOL complete = (!m_aggPage.m_hWnd || m_aggPage.IsComplete()) && (!m_typePage.m_hWnd || m_typePage.IsComplete());
  EnableOK(complete);
}

INT_PTR outShowAttrNameSheet(HWND outlineWindow, OutlineDocument* doc) {
  if (!doc) return IDCANCEL;
  CString caption = resourceText(doc, 424, "");
  CAttrNameSheet sheet(caption, outlineWindow, doc);
  return sheet.DoModal();
}
