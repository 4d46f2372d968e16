/*
 * Ties a property page to the selection and document its sheet shares, and records at each load
 * which member the page's values belong to; until SetContext has run there is no current member
 * and nothing counts as loaded.
 */
#include "out_sheetpage.h"

CMemberSheetPage::CMemberSheetPage(UINT templateId) : CPropertyPage(templateId) { m_psp.dwFlags |= PSP_HASHELP; }

void CMemberSheetPage::SetContext(MemberSheetContext *context, OutlineDocument *doc) {
  m_pContext = context;
  m_pDoc = doc;
  m_hTemplateModule = static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr);
}

OutlineMember *CMemberSheetPage::CurrentMember() const {
  return m_pContext && m_pContext->selection ? m_pContext->selection->member : nullptr;
}

const char *CMemberSheetPage::SheetMemberName() const {
  return m_pSheetName ? static_cast<const char *>(*m_pSheetName) : "";
}

HWND CMemberSheetPage::OutlineWindow() const {
  return m_pContext && m_pContext->drawWindow ? GetParent(m_pContext->drawWindow) : nullptr;
}

void CMemberSheetPage::NoteLoaded() {
  m_pLoaded = CurrentMember();
  m_loadedCount = m_pContext ? m_pContext->selectedCount : 0;
}

// The count matters too: the same first member with 3 selected instead of 1 no longer matches.
BOOL CMemberSheetPage::LoadedIsCurrent() const {
  return m_pLoaded && m_pLoaded == CurrentMember() && m_pContext && m_loadedCount == m_pContext->selectedCount;
}
