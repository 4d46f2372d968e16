// GridDesignerObject: the host's three interfaces, the single-instance check and the frame.
#include "rqd_designer.h"

#include <string.h>

#include <string>

#include "adm_text.h"
#include "rqd_module.h"
#include "tiffek_res.h"

// Set only by an object whose frame was created; it stays null while there is none.
GridDesignerObject* g_rqdDesigner = nullptr;

namespace {

// Names the host passes: present and at most 255 characters, as the tree's items hold.
bool rqdNameOk(const char* name) { return name && strnlen(name, 256) <= 255; }

// Bytes of the spreadsheet node's caption, without the NUL.
const size_t kRqdCaptionLimit = 255;

std::string rqdLoadString(UINT id) {
  char text[256];
  int n = LoadStringA(fwModuleHandle(), id, text, sizeof text);
  // LoadStringA returns the number of characters copied, or 0 when the string cannot be loaded,
  // which gives an empty string here. Texts longer than the buffer are cut to 255 bytes.
  return std::string(text, n > 0 ? n : 0);
}

}  // namespace

// Holds the module while alive, frameless or not, so the library cannot unload under it.
GridDesignerObject::GridDesignerObject() {
  fwLockModule();
  m_tutorialCommand[0] = '\0';
  // The search by window class covers the whole desktop, so a frame that belongs to another
  // process counts as well.
  if (FindWindowA(RQD_FRAME_CLASS, nullptr)) {
    fwMessageBox(rqdLoadString(IDS_RQD_ALREADY_RUNNING).c_str(), MB_OK | MB_ICONEXCLAMATION);
    // The object still exists, but without a frame. A constructor returns no error, so most
    // methods below ask Frame() first and answer S_OK without acting when it is null.
    return;
  }
  if (m_frame.CreateHidden()) g_rqdDesigner = this;
}

GridDesignerObject::~GridDesignerObject() {
  // The hook is removed only together with a frame that was created. DestroyWindow sends its
  // messages before it returns, so their handlers still run while g_rqdDesigner is set.
  if (m_frame.m_hWnd) {
    m_frame.DestroyWindow();
    rqdRemoveHook();
  }
  // An object that found another instance never set the pointer and must not clear the one that
  // belongs to the running designer.
  if (g_rqdDesigner == this) g_rqdDesigner = nullptr;
  // Balances the lock from the constructor, which is taken on the frameless path too.
  fwUnlockModule();
}

// The extra reference holds the object during QueryInterface. On success the caller keeps the one
// QueryInterface added; on failure the Release here gives up the last one. A second instance is
// still handed out with success, only without a frame.
HRESULT GridDesignerObject::Create(REFIID riid, void** ppv) {
  GridDesignerObject* object = new GridDesignerObject;
  object->AddRef();
  HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

STDMETHODIMP GridDesignerObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // COM compares objects by their IUnknown pointer, so this request has to give the same base
  // every time. The casts matter because each interface base has its own address within the
  // object.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISSGridDesigner))
    *ppv = static_cast<ISSGridDesigner*>(this);
  else if (IsEqualIID(riid, IID_IGridDesigner2))
    *ppv = static_cast<IGridDesigner2*>(this);
  else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IGridDesigner))
    *ppv = static_cast<IGridDesigner*>(this);
  else {
    *ppv = nullptr;
    // The out pointer is cleared before this return, so the caller never sees a stale value, and
    // no reference is added.
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) GridDesignerObject::AddRef() { return ++m_refs; }

STDMETHODIMP_(ULONG) GridDesignerObject::Release() {
  // The count is copied first because m_refs no longer exists after the delete.
  LONG refs = --m_refs;
  if (refs == 0) delete this;
  return refs;
}

STDMETHODIMP GridDesignerObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

// Only index 0 is valid, matching the count of 1 above. The out pointer is cleared before the
// index is checked, so a bad index also leaves it null.
STDMETHODIMP GridDesignerObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return rqdModule().GetTypeInfo(IID_IGridDesigner, info);
}

STDMETHODIMP GridDesignerObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                               DISPID* ids) {
  ITypeInfo* info = nullptr;
  HRESULT hr = rqdModule().GetTypeInfo(IID_IGridDesigner, &info);
  if (FAILED(hr)) return hr;
  // The names are resolved through the type information of IGridDesigner, so the ids agree with
  // those Invoke understands. The information is fetched for each call and released on both
  // outcomes.
  hr = DispGetIDsOfNames(info, names, count, ids);
  info->Release();
  return hr;
}

STDMETHODIMP GridDesignerObject::Invoke(DISPID id, REFIID riid, LCID, WORD flags,
                                        DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                        UINT* argErr) {
  // Automation reserves this argument, and only IID_NULL is accepted.
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  ITypeInfo* info = nullptr;
  HRESULT hr = rqdModule().GetTypeInfo(IID_IGridDesigner, &info);
  if (FAILED(hr)) return hr;
  // DispInvoke calls through the vtable that the type information describes, so it needs the
  // IGridDesigner base; a pointer to another base would reach the wrong methods.
  hr = DispInvoke(static_cast<IGridDesigner*>(this), info, id, flags, params, result, excep, argErr);
  info->Release();
  return hr;
}

// The caption is loaded and set again on each call, before the window becomes visible.
STDMETHODIMP GridDesignerObject::Display() {
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  SetWindowTextA(frame->m_hWnd, rqdLoadString(IDS_RQD_CAPTION).c_str());
  frame->ShowWindow(SW_SHOW);
  BringWindowToTop(frame->m_hWnd);
  return S_OK;
}

// Only hides the frame, so a later Display can show it again with its content; the window itself
// goes in the destructor. IsWindow covers a handle whose window no longer exists.
STDMETHODIMP GridDesignerObject::CloseWindow() {
  if (m_frame.m_hWnd && IsWindow(m_frame.m_hWnd)) m_frame.ShowWindow(SW_HIDE);
  return S_OK;
}

STDMETHODIMP GridDesignerObject::GetDesignMode(long* designMode) {
  if (!designMode) return E_POINTER;
  *designMode = m_designMode;
  return S_OK;
}

// The value is kept as the host gave it, without a range check.
STDMETHODIMP GridDesignerObject::SetDesignMode(long designMode) {
  m_designMode = designMode;
  return S_OK;
}

STDMETHODIMP GridDesignerObject::GetGrayMenuMode(long* grayMenuMode) {
  if (!grayMenuMode) return E_POINTER;
  *grayMenuMode = m_grayMenuMode;
  return S_OK;
}

STDMETHODIMP GridDesignerObject::SetGrayMenuMode(long grayMenuMode) {
  m_grayMenuMode = grayMenuMode;
  return S_OK;
}

// Only the sheet name is checked; the server, application, database and file names go on as
// received. The answer is S_OK even when nothing was opened, so the host cannot tell from it.
STDMETHODIMP GridDesignerObject::RequestQueryOpen(LPSTR pwzSheet, ISSGridSource*, long bLock,
                                                  long ObjType, LPSTR pServer, LPSTR pApplication,
                                                  LPSTR pDatabase, LPSTR pFileName) {
  CRQDFrame* frame = Frame();
  if (frame && rqdNameOk(pwzSheet))
    frame->TreeOps()->OpenQuery(pwzSheet, bLock != 0, ObjType, pServer, pApplication, pDatabase,
                                pFileName);
  return S_OK;
}

STDMETHODIMP GridDesignerObject::SetQorApiStatusUnknown(long fUnknown) {
  m_apiStatusUnknown = fUnknown;
  return S_OK;
}

// The host's tutorial command is cut at 511 characters whatever it wrote. The caption of the
// spreadsheet node is the host's caption behind string 176, cut on a character boundary to
// what the composer's name buffers hold: a long caption is shortened, never refused.
STDMETHODIMP GridDesignerObject::SetSource(LPSTR pwzCaption, ISSGridSource* pSource) {
  // This comes before the frame check, so the tutorial command is stored for a frameless object
  // too.
  if (pSource) {
    pSource->RequestTutorialCommand(m_tutorialCommand, sizeof m_tutorialCommand);
    m_tutorialCommand[sizeof m_tutorialCommand - 1] = '\0';
  }
  CRQDFrame* frame = Frame();
  // Checked before the caption: without a frame even a null caption gives S_OK, with one it gives
  // E_FAIL.
  if (!frame) return S_OK;
  if (!pwzCaption) return E_FAIL;
  // The limit applies to prefix and caption together: with a prefix of 10 bytes, 245 are left for
  // the host's text.
  std::string caption = rqdLoadString(IDS_RQD_SPREADSHEET) + pwzCaption;
  caption.resize(admTextFit(caption.data(), caption.size(), kRqdCaptionLimit));
  return frame->TreeOps()->InsertSpreadsheet(caption.c_str(), pSource) ? S_OK : E_FAIL;
}

STDMETHODIMP GridDesignerObject::SetInstance(long hQorInst, ISSGridSource*) {
  m_hQorInst = static_cast<unsigned long>(hQorInst);
  return S_OK;
}

// The out pointer is cleared first and stays null on each early return. Without a frame the result
// is S_OK with a null book, so success alone does not mean there is one.
STDMETHODIMP GridDesignerObject::AddWorkbook(LPSTR pwzCaption, ISSGridSource*, ISSBook** pBook) {
  if (!pBook) return E_POINTER;
  *pBook = nullptr;
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  if (!rqdNameOk(pwzCaption)) return E_FAIL;
  *pBook = frame->TreeOps()->AddWorkbook(pwzCaption);
  return *pBook ? S_OK : E_FAIL;
}

STDMETHODIMP GridDesignerObject::AddWorksheet(LPSTR pwzCaption, ISSGridSource*, ISSBook* pBook,
                                              ISSSheet** pSheet) {
  if (!pSheet) return E_POINTER;
  *pSheet = nullptr;
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  // The cast below is not checked at run time, so the host has to pass back a book that really is
  // an SSBook.
  if (!rqdNameOk(pwzCaption) || !pBook) return E_FAIL;
  *pSheet = frame->TreeOps()->AddWorksheet(static_cast<SSBook*>(pBook), pwzCaption);
  return *pSheet ? S_OK : E_FAIL;
}

STDMETHODIMP GridDesignerObject::InsertWorksheet(LPSTR pwzBook, LPSTR pwzSheet, LPSTR pwzCaption,
                                                 ISSGridSource*, ISSSheet** pSheet) {
  if (!pSheet) return E_POINTER;
  *pSheet = nullptr;
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  // The book and the caption are required; the sheet name is not, as it only gives the position.
  if (!rqdNameOk(pwzBook) || !rqdNameOk(pwzCaption)) return E_FAIL;
  // A missing or overlong sheet name places the new sheet first, as an unknown one does.
  const char* before = rqdNameOk(pwzSheet) ? pwzSheet : "";
  *pSheet = frame->TreeOps()->InsertWorksheet(pwzBook, before, pwzCaption);
  return *pSheet ? S_OK : E_FAIL;
}

STDMETHODIMP GridDesignerObject::CloseWorkbook(ISSGridSource*, LPSTR pwzBook) {
  CRQDFrame* frame = Frame();
  if (frame && rqdNameOk(pwzBook)) frame->TreeOps()->CloseWorkbook(pwzBook);
  return S_OK;
}

// The book argument is ignored: the worksheet is looked up by its own name alone. A bad name or a
// missing frame still gives S_OK.
STDMETHODIMP GridDesignerObject::CloseWorksheet(ISSGridSource*, LPSTR, LPSTR pwzSheet) {
  CRQDFrame* frame = Frame();
  if (frame && rqdNameOk(pwzSheet)) frame->TreeOps()->CloseWorksheet(pwzSheet);
  return S_OK;
}

// The rename and log-out methods return 1 (the host's contract), found or not.
STDMETHODIMP GridDesignerObject::RenameWorkbook(ISSGridSource*, LPSTR pwzNameOld, LPSTR pwzNameNew) {
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  // A name that is null or too long skips the rename, yet the result is still 1. Only a missing
  // frame gives S_OK, which is 0.
  if (rqdNameOk(pwzNameOld) && rqdNameOk(pwzNameNew))
    frame->TreeOps()->RenameWorkbook(pwzNameOld, pwzNameNew);
  return 1;
}

STDMETHODIMP GridDesignerObject::RenameWorksheet(ISSGridSource*, LPSTR, LPSTR pwzNameOld,
                                                 LPSTR pwzNameNew) {
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  if (rqdNameOk(pwzNameOld) && rqdNameOk(pwzNameNew))
    frame->TreeOps()->RenameWorksheet(pwzNameOld, pwzNameNew);
  return 1;
}

// The sheet is identified by its book and position instead of its old name, so only the book and
// the new name are checked.
STDMETHODIMP GridDesignerObject::RenameWorksheet2(ISSGridSource*, LPSTR pwzBook, LPSTR pszNameNew,
                                                  long nSheetPosition) {
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  if (rqdNameOk(pwzBook) && rqdNameOk(pszNameNew))
    frame->TreeOps()->RenameWorksheet2(pwzBook, pszNameNew, nSheetPosition);
  return 1;
}

STDMETHODIMP GridDesignerObject::MoveWorksheet(ISSGridSource*, LPSTR pwzBook, LPSTR pwzSheet,
                                               LPSTR pwzBookNew, LPSTR pwzSheetNew,
                                               LPSTR pwzInsertAfter, long fIsCopy) {
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  // Unlike the renames, a move reports a bad name or a failed operation to the host as E_FAIL.
  if (!rqdNameOk(pwzBook) || !rqdNameOk(pwzSheet) || !rqdNameOk(pwzBookNew) ||
      !rqdNameOk(pwzSheetNew))
    return E_FAIL;
  // The sheet to insert after is optional: a null or overlong name is passed on as "" and does not
  // fail the move.
  const char* after = rqdNameOk(pwzInsertAfter) ? pwzInsertAfter : "";
  return frame->TreeOps()->MoveWorksheet(pwzBook, pwzSheet, pwzBookNew, pwzSheetNew, after,
                                         fIsCopy != 0)
             ? S_OK
             : E_FAIL;
}

// Answers 1 or 0 in place of S_OK and E_FAIL. As HRESULTs both are success codes, so SUCCEEDED
// cannot tell them apart; the value or the sheet pointer has to be looked at. A missing frame also
// reads as 0.
STDMETHODIMP GridDesignerObject::InsertWorksheet2(LPSTR pwzBook, LPSTR pwzSheet,
                                                  long nSheetPosition, ISSGridSource*,
                                                  ISSSheet** pSheet) {
  if (!pSheet) return E_POINTER;
  *pSheet = nullptr;
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  if (!rqdNameOk(pwzBook) || !rqdNameOk(pwzSheet)) return 0;
  *pSheet = frame->TreeOps()->InsertWorksheet2(pwzBook, pwzSheet, nSheetPosition);
  return *pSheet ? 1 : 0;
}

STDMETHODIMP GridDesignerObject::LogoutSheet(ISSGridSource*, LPSTR, LPSTR pwzSheet) {
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  if (rqdNameOk(pwzSheet)) frame->TreeOps()->LogoutSheet(pwzSheet);
  return 1;
}

// The target is given by position, so there is no optional name to replace. The four names are
// required, and fIsCopy counts as set for any nonzero value.
STDMETHODIMP GridDesignerObject::MoveWorksheet2(ISSGridSource*, LPSTR pwzBook, LPSTR pwzSheet,
                                                LPSTR pwzBookNew, LPSTR pwzSheetNew,
                                                long nSheetPosition, long fIsCopy) {
  CRQDFrame* frame = Frame();
  if (!frame) return S_OK;
  if (!rqdNameOk(pwzBook) || !rqdNameOk(pwzSheet) || !rqdNameOk(pwzBookNew) ||
      !rqdNameOk(pwzSheetNew))
    return E_FAIL;
  return frame->TreeOps()->MoveWorksheet2(pwzBook, pwzSheet, pwzBookNew, pwzSheetNew,
                                          nSheetPosition, fIsCopy != 0)
             ? S_OK
             : E_FAIL;
}
