// The per-workbook and per-worksheet objects handed to the host. The composer's nodes own
// them: AddRef and Release count nothing.
#ifndef RQD_SHEET_H
#define RQD_SHEET_H

#include "tiffek_i.h"
#include "qorotln.h"

// The outline calls the sheet makes; tests put a recording pair here.
struct RqdOutlineCalls {
  QORSTS (QORAPI* open)(QORHCTX context, const QOROTLOBJECT* object, QOROTLHANDLE* outline);
  QORSTS (QORAPI* close)(QOROTLHANDLE outline);
};
extern RqdOutlineCalls g_rqdOutlineCalls;

class SSBook : public ISSBook {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 0; }
  STDMETHODIMP_(ULONG) Release() override { return 0; }
  STDMETHODIMP SetContext(long hContext) override;
  STDMETHODIMP GetContext(long* phContext) override;

  unsigned long m_hContext = 0;
};

class SSSheet : public ISSSheet {
 public:
  virtual ~SSSheet();
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 0; }
  STDMETHODIMP_(ULONG) Release() override { return 0; }
  STDMETHODIMP SetContext(long hContext) override;
  STDMETHODIMP GetContext(long* phContext) override;
  STDMETHODIMP SetOutline(long hOutline) override;
  STDMETHODIMP GetOutline(long* phOutline) override;
  STDMETHODIMP GetQueryBuffer(LONG_PTR* pBuffer, long* pBufferLen) override;
  STDMETHODIMP ReleaseOutline() override;
  // The log-out step: forgets context and outline, closing the outline it forgets while its
  // context is still logged in.
  void Logout();

  unsigned long m_hOutline = 0;
  unsigned long m_hContext = 0;
  // The context m_hOutline was opened on.
  unsigned long m_hOutlineContext = 0;
};

// GetOutline's statuses for the host (not COM error codes).
#define RQD_OUTLINE_STS_SERVER 1
#define RQD_OUTLINE_STS_OTHER 2

#endif
