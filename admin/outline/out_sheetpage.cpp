/*
 * Gives a member page access to the context and document set through SetContext, with null or an
 * empty string as the answer while a link in the chain is absent.
 */
#include "out_sheetpage.h"

CMemberSheetPage::CMemberSheetPage(UINT templateId) : CPropertyPage(templateId) { m_psp.dwFlags |= PSP_HASHELP; }

void CMemberSheetPage::SetContext(MemberSheetContext *context, OutlineDocument *doc) {
  m_pContext = context;
  m_pDoc = doc;
  // Without a document the module is reset to null too.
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
