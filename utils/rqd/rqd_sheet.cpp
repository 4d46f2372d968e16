// SSBook and SSSheet: contexts and the sheet's outline handle for the host.
#include "rqd_sheet.h"

#include "qorotln.h"

RqdOutlineCalls g_rqdOutlineCalls = {QorOtlOpenOutlineQuery, QorOtlCloseOutline};

namespace {

// The owner-held objects answer their own interface without counting a reference.
HRESULT rqdOwnedQuery(IUnknown* self, REFIID own, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
    *ppv = self;
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

char g_rqdQueryBuffer[34] = "                                 ";

}  // namespace

STDMETHODIMP SSBook::QueryInterface(REFIID riid, void** ppv) {
  return rqdOwnedQuery(this, IID_ISSBook, riid, ppv);
}

STDMETHODIMP SSBook::SetContext(long hContext) {
  m_hContext = static_cast<unsigned long>(hContext);
  return S_OK;
}

STDMETHODIMP SSBook::GetContext(long* phContext) {
  if (!phContext) return E_POINTER;
  *phContext = static_cast<long>(m_hContext);
  return S_OK;
}

SSSheet::~SSSheet() { ReleaseOutline(); }

STDMETHODIMP SSSheet::QueryInterface(REFIID riid, void** ppv) {
  return rqdOwnedQuery(this, IID_ISSSheet, riid, ppv);
}

// Context numbers are reused after a log-out, so a context set again, even under the number
// it had, may belong to a new log-in: the outline opened on the one before is closed and
// forgotten rather than handed out for it.
STDMETHODIMP SSSheet::SetContext(long hContext) {
  ReleaseOutline();
  m_hContext = static_cast<unsigned long>(hContext);
  return S_OK;
}

STDMETHODIMP SSSheet::GetContext(long* phContext) {
  if (!phContext) return E_POINTER;
  *phContext = static_cast<long>(m_hContext);
  return S_OK;
}

// A handle the host gives belongs to the sheet's present context.
STDMETHODIMP SSSheet::SetOutline(long hOutline) {
  unsigned long h = static_cast<unsigned long>(hOutline);
  if (h != m_hOutline) {
    if (m_hOutline) g_rqdOutlineCalls.close(m_hOutline);
    m_hOutline = h;
  }
  m_hOutlineContext = m_hContext;
  return S_OK;
}

// Reuses the open outline while it is known to belong to the present log-in: opened (or
// given) on the context now set, with no new context, log-out or failed open since. Repeated
// calls thus do not pile up open outlines; otherwise the outline is opened afresh.
STDMETHODIMP SSSheet::GetOutline(long* phOutline) {
  if (!phOutline) return E_POINTER;
  if (m_hOutline && m_hOutlineContext == m_hContext) {
    *phOutline = static_cast<long>(m_hOutline);
    return S_OK;
  }
  ReleaseOutline();
  QOROTLOBJECT object = {};
  QOROTLHANDLE opened = 0;
  QORSTS sts = g_rqdOutlineCalls.open(m_hContext, &object, &opened);
  if (sts != 0 || opened == 0) {
    if (opened) g_rqdOutlineCalls.close(opened);
    m_hContext = 0;
    m_hOutline = 0;
    *phOutline = 0;
    return (sts >= 1040002 && sts <= 1042021) ? RQD_OUTLINE_STS_SERVER : RQD_OUTLINE_STS_OTHER;
  }
  m_hOutline = opened;
  m_hOutlineContext = m_hContext;
  *phOutline = static_cast<long>(opened);
  return S_OK;
}

STDMETHODIMP SSSheet::GetQueryBuffer(LONG_PTR* pBuffer, long* pBufferLen) {
  if (!pBuffer || !pBufferLen) return E_POINTER;
  *pBuffer = reinterpret_cast<LONG_PTR>(g_rqdQueryBuffer);
  *pBufferLen = 33;
  return S_OK;
}

STDMETHODIMP SSSheet::ReleaseOutline() {
  if (m_hOutline) g_rqdOutlineCalls.close(m_hOutline);
  m_hOutline = 0;
  m_hOutlineContext = 0;
  return S_OK;
}

void SSSheet::Logout() {
  ReleaseOutline();
  m_hContext = 0;
}
