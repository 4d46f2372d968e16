// GridDesignerObject: the composer's one COM object per process, owning the frame.
#ifndef RQD_DESIGNER_H
#define RQD_DESIGNER_H

#include "rqd_frame.h"
#include "tiffek_i.h"

// Exposes the grid designer to COM clients through three interfaces and holds the frame window
// that belongs to it. One set of IUnknown and IDispatch overrides fills the slots of all the
// bases, so a client holding any of the interfaces shares the same object and reference count. The
// frame is a member, so its C++ object lives exactly as long as the designer, while its window may
// come and go. Callers therefore ask Frame() each time they need it and must be ready for null.
class GridDesignerObject : public ISSGridDesigner, public IGridDesigner2, public IGridDesigner {
 public:
  GridDesignerObject();
  virtual ~GridDesignerObject();
  // The class factory's creation step.
  static HRESULT Create(REFIID riid, void** ppv);
  // The frame while its window exists, else null.
  CRQDFrame* Frame() { return m_frame.m_hWnd ? &m_frame : nullptr; }

  // IUnknown (one for all three interfaces)
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch, from the module's own type library
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

  // IGridDesigner
  STDMETHODIMP Display() override;
  STDMETHODIMP CloseWindow() override;

  // IGridDesigner2
  STDMETHODIMP GetDesignMode(long* designMode) override;
  STDMETHODIMP SetDesignMode(long designMode) override;
  STDMETHODIMP GetGrayMenuMode(long* grayMenuMode) override;
  STDMETHODIMP SetGrayMenuMode(long grayMenuMode) override;
  // The text parameters here and below are LPSTR, so they carry char strings even where the prefix
  // reads pwz.
  STDMETHODIMP RequestQueryOpen(LPSTR pwzSheet, ISSGridSource* pSource, long bLock, long ObjType,
                                LPSTR pServer, LPSTR pApplication, LPSTR pDatabase,
                                LPSTR pFileName) override;
  STDMETHODIMP SetQorApiStatusUnknown(long fUnknown) override;

  // ISSGridDesigner
  STDMETHODIMP SetSource(LPSTR pwzCaption, ISSGridSource* pSource) override;
  STDMETHODIMP SetInstance(long hQorInst, ISSGridSource* pSource) override;
  STDMETHODIMP AddWorkbook(LPSTR pwzCaption, ISSGridSource* pSource, ISSBook** pBook) override;
  STDMETHODIMP AddWorksheet(LPSTR pwzCaption, ISSGridSource* pSource, ISSBook* pBook,
                            ISSSheet** pSheet) override;
  STDMETHODIMP InsertWorksheet(LPSTR pwzBook, LPSTR pwzSheet, LPSTR pwzCaption,
                               ISSGridSource* pSource, ISSSheet** pSheet) override;
  STDMETHODIMP CloseWorkbook(ISSGridSource* pSource, LPSTR pwzBook) override;
  STDMETHODIMP CloseWorksheet(ISSGridSource* pSource, LPSTR pwzBook, LPSTR pwzSheet) override;
  STDMETHODIMP RenameWorkbook(ISSGridSource* pSource, LPSTR pwzNameOld, LPSTR pwzNameNew) override;
  STDMETHODIMP RenameWorksheet(ISSGridSource* pSource, LPSTR pwzBook, LPSTR pwzNameOld,
                               LPSTR pwzNameNew) override;
  STDMETHODIMP MoveWorksheet(ISSGridSource* pSource, LPSTR pwzBook, LPSTR pwzSheet,
                             LPSTR pwzBookNew, LPSTR pwzSheetNew, LPSTR pwzInsertAfter,
                             long fIsCopy) override;
  STDMETHODIMP RenameWorksheet2(ISSGridSource* pSource, LPSTR pwzBook, LPSTR pszNameNew,
                                long nSheetPosition) override;
  STDMETHODIMP InsertWorksheet2(LPSTR pwzBook, LPSTR pwzSheet, long nSheetPosition,
                                ISSGridSource* pSource, ISSSheet** pSheet) override;
  STDMETHODIMP LogoutSheet(ISSGridSource* pSource, LPSTR pwzBook, LPSTR pwzSheet) override;
  // Differs from MoveWorksheet in how the target is given: a numeric sheet position in place of
  // the name of the sheet to insert after.
  STDMETHODIMP MoveWorksheet2(ISSGridSource* pSource, LPSTR pwzBook, LPSTR pwzSheet,
                              LPSTR pwzBookNew, LPSTR pwzSheetNew, long nSheetPosition,
                              long fIsCopy) override;

  // Starts at 0, so a new object holds no reference yet; its creator must take the first one
  // before any Release can balance it.
  LONG m_refs = 0;
  unsigned long m_hQorInst = 0;
  // Held by value: it is destroyed with the designer and must never be deleted on its own, not
  // even when its window goes. Only m_hWnd tells whether there is a window.
  CRQDFrame m_frame;
  // Holds at most 511 characters and the terminating null.
  char m_tutorialCommand[512];
  long m_designMode = 0;
  long m_grayMenuMode = 0;
  long m_apiStatusUnknown = 0;
};

// The one designer object with a frame; null while none exists.
extern GridDesignerObject* g_rqdDesigner;

#endif
