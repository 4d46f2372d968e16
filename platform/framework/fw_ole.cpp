// The OLE objects behind the framework's drag and drop: the data source's data object and
// drop source in one, and the drop target's site that turns OLE's calls into the virtuals.
#include "fw_ole.h"

#include <cstring>
#include <vector>

// ---- data object

void COleDataObject::Attach(IDataObject* object, BOOL autoRelease) {
  // With autoRelease one reference passes to this wrapper, so a caller who wants to keep its own
  // adds one before the call.
  Release();
  m_lpDataObject = object;
  m_autoRelease = autoRelease;
}

IDataObject* COleDataObject::Detach() {
  IDataObject* object = m_lpDataObject;
  // Nulling the pointer stops the destructor from releasing the object, so a reference held here
  // passes to the caller.
  m_lpDataObject = nullptr;
  return object;
}

void COleDataObject::Release() {
  if (m_lpDataObject && m_autoRelease) m_lpDataObject->Release();
  m_lpDataObject = nullptr;
}

namespace {

FORMATETC GlobalFormat(CLIPFORMAT format) {
  FORMATETC etc = {};
  etc.cfFormat = format;
  etc.dwAspect = DVASPECT_CONTENT;
  etc.lindex = -1;
  etc.tymed = TYMED_HGLOBAL;
  return etc;
}

HGLOBAL CopyGlobal(HGLOBAL block) {
  const SIZE_T size = GlobalSize(block);
  const void* from = GlobalLock(block);
  if (!from) return nullptr;
  // GlobalAlloc with GMEM_MOVEABLE and size 0 returns a discarded block that cannot be locked, so
  // at least one byte is asked for.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size ? size : 1);
  void* to = copy ? GlobalLock(copy) : nullptr;
  if (to) {
    memcpy(to, from, size);
    GlobalUnlock(copy);
  } else if (copy) {
    GlobalFree(copy);
    copy = nullptr;
  }
  GlobalUnlock(block);
  return copy;
}

}  // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const {
  if (!m_lpDataObject) return FALSE;
  FORMATETC etc = GlobalFormat(format);
  return m_lpDataObject->QueryGetData(&etc) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT format, STGMEDIUM* medium) const {
  // Zeroing makes tymed TYMED_NULL, so after an early FALSE the medium holds nothing to release.
  memset(medium, 0, sizeof *medium);
  if (!m_lpDataObject) return FALSE;
  FORMATETC etc = GlobalFormat(format);
  return SUCCEEDED(m_lpDataObject->GetData(&etc, medium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const {
  STGMEDIUM medium;
  if (!GetData(format, &medium)) return nullptr;
  // The block may belong to the medium's pUnkForRelease, so it is copied before ReleaseStgMedium
  // lets it go.
  HGLOBAL block = medium.tymed == TYMED_HGLOBAL && medium.hGlobal ? CopyGlobal(medium.hGlobal) : nullptr;
  ReleaseStgMedium(&medium);
  return block;
}

// ---- data source

class COleDataSource::Object final : public IDataObject, public IDropSource {
 public:
  ~Object() { Empty(); }
  // Forgets the blocks as it frees them, so a second call finds nothing to free. Receivers are
  // unaffected, since GetData gave them copies.
  void Empty() {
    for (Entry& e : m_entries) GlobalFree(e.block);
    m_entries.clear();
  }
  void Cache(CLIPFORMAT format, HGLOBAL block) {
    for (Entry& e : m_entries)
      if (e.format == format) {
        GlobalFree(e.block);
        e.block = block;
        return;
      }
    m_entries.push_back(Entry{format, block});
  }
  // The block returned still belongs to the cache. tymed is a set of bits, so a request for
  // TYMED_HGLOBAL | TYMED_ISTREAM (1 | 4 = 5) still matches.
  HGLOBAL Find(const FORMATETC* etc) const {
    if (!etc || !(etc->tymed & TYMED_HGLOBAL) || etc->dwAspect != DVASPECT_CONTENT) return nullptr;
    for (const Entry& e : m_entries)
      if (e.format == etc->cfFormat) return e.block;
    return nullptr;
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // Both interfaces derive from IUnknown; answering for it through IDataObject gives one fixed
    // pointer, by which COM tells whether two interfaces are the same object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) *ppv = static_cast<IDataObject*>(this);
    else if (IsEqualIID(riid, IID_IDropSource)) *ppv = static_cast<IDropSource*>(this);
    else *ppv = nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the object may be gone by the return.
    const LONG left = InterlockedDecrement(&m_refs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // Each receiver gets its own copy of the block to free.
  STDMETHODIMP GetData(FORMATETC* etc, STGMEDIUM* medium) override {
    if (!medium) return E_INVALIDARG;
    memset(medium, 0, sizeof *medium);
    HGLOBAL block = Find(etc);
    if (!block) return DV_E_FORMATETC;
    medium->hGlobal = CopyGlobal(block);
    if (!medium->hGlobal) return E_OUTOFMEMORY;
    // Set last, so a failed copy leaves the medium marked TYMED_NULL. pUnkForRelease stays null,
    // so the receiver's ReleaseStgMedium frees the copy.
    medium->tymed = TYMED_HGLOBAL;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* etc) override { return Find(etc) ? S_OK : DV_E_FORMATETC; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    return Enumerator::Make(m_entries, out);
  }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  // Escape cancels; releasing the left button drops.
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keyState) override {
    // Escape is tested first, so it wins over a button let go at the same time.
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  struct Entry {
    CLIPFORMAT format;
    HGLOBAL block;
  };

  // The formats on offer at the time of asking.
  class Enumerator final : public IEnumFORMATETC {
   public:
    // Copies the formats, so later changes to the cache don't disturb an enumeration. The new
    // object starts with one reference, which passes to the caller.
    static HRESULT Make(const std::vector<Entry>& entries, IEnumFORMATETC** out) {
      Enumerator* e = new Enumerator;
      for (const Entry& entry : entries) e->m_formats.push_back(GlobalFormat(entry.format));
      *out = e;
      return S_OK;
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
      *ppv = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumFORMATETC) ? this : nullptr;
      if (!*ppv) return E_NOINTERFACE;
      AddRef();
      return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override {
      const LONG left = InterlockedDecrement(&m_refs);
      if (left == 0) delete this;
      return static_cast<ULONG>(left);
    }
    STDMETHODIMP Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
      ULONG n = 0;
      while (n < count && m_next < m_formats.size()) out[n++] = m_formats[m_next++];
      if (fetched) *fetched = n;
      // S_FALSE tells the caller that the list ran out: asking for 4 with 3 left stores 3 and
      // returns S_FALSE.
      return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
      m_next += count;
      if (m_next <= m_formats.size()) return S_OK;
      // Skipping 5 from position 1 of 3 gives 6, which is pulled back to 3, the end.
      m_next = m_formats.size();
      return S_FALSE;
    }
    STDMETHODIMP Reset() override {
      m_next = 0;
      return S_OK;
    }
    STDMETHODIMP Clone(IEnumFORMATETC** out) override {
      Enumerator* e = new Enumerator;
      e->m_formats = m_formats;
      e->m_next = m_next;
      *out = e;
      return S_OK;
    }

   private:
    std::vector<FORMATETC> m_formats;
    size_t m_next = 0;
    LONG m_refs = 1;
  };

  std::vector<Entry> m_entries;
  LONG m_refs = 1;
};

COleDataSource::COleDataSource() : m_object(new Object) {}

COleDataSource::~COleDataSource() {
  // A receiver may still hold the data object after the source is gone. Emptying it frees the
  // blocks now, and later requests get DV_E_FORMATETC; Release then drops only the source's own
  // reference.
  m_object->Empty();
  m_object->Release();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block) {
  if (block) m_object->Cache(format, block);
}

void COleDataSource::Empty() { m_object->Empty(); }

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed) {
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT hr = ::DoDragDrop(static_cast<IDataObject*>(m_object), static_cast<IDropSource*>(m_object), allowed,
                                  &effect);
  // A cancelled or failed drag reports no effect, so a caller that removes its data after a move
  // does so only when a drop took place.
  return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

IDataObject* COleDataSource::GetDataObject() const { return static_cast<IDataObject*>(m_object); }

// ---- drop target

class COleDropTarget::Site final : public IDropTarget {
 public:
  explicit Site(COleDropTarget* owner) : m_owner(owner) {}
  // After this the site, which OLE may still reference, answers DROPEFFECT_NONE and calls no
  // virtuals.
  void Forget() { m_owner = nullptr; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget) ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_refs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  STDMETHODIMP DragEnter(IDataObject* object, DWORD keyState, POINTL at, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    // The reference added here is the one m_data releases; it keeps the object alive for DragOver,
    // which is not given it.
    if (object) object->AddRef();
    m_data.Attach(object, TRUE);
    *effect = Ask(keyState, at, *effect, true);
    return S_OK;
  }
  STDMETHODIMP DragOver(DWORD keyState, POINTL at, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    *effect = Ask(keyState, at, *effect, false);
    return S_OK;
  }
  STDMETHODIMP DragLeave() override {
    if (m_owner) m_owner->OnDragLeave(m_owner->m_wnd);
    m_data.Release();
    return S_OK;
  }
  // The target answers for the point first; only an effect it allows drops.
  STDMETHODIMP Drop(IDataObject* object, DWORD keyState, POINTL at, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    // m_data may still hold this same object from DragEnter, so the new reference is added before
    // Attach releases the old one.
    if (object) object->AddRef();
    m_data.Attach(object, TRUE);
    const DWORD allowed = *effect;
    DWORD chosen = Ask(keyState, at, allowed, false);
    // A refused or failed drop ends with OnDragLeave, where the target can clear its drag
    // feedback; a drop that OnDrop accepts gets no OnDragLeave.
    if (chosen == DROPEFFECT_NONE || !m_owner || !m_owner->OnDrop(m_owner->m_wnd, &m_data, chosen, Client(at))) {
      if (m_owner) m_owner->OnDragLeave(m_owner->m_wnd);
      chosen = DROPEFFECT_NONE;
    }
    *effect = chosen;
    m_data.Release();
    return S_OK;
  }

 private:
  CPoint Client(POINTL at) const {
    POINT p = {at.x, at.y};
    // OLE passes screen coordinates; without a window they stay unconverted.
    if (m_owner && m_owner->m_wnd) ScreenToClient(m_owner->m_wnd->m_hWnd, &p);
    return CPoint(p);
  }
  DWORD Ask(DWORD keyState, POINTL at, DWORD allowed, bool enter) {
    if (!m_owner) return DROPEFFECT_NONE;
    const DROPEFFECT answer = enter ? m_owner->OnDragEnter(m_owner->m_wnd, &m_data, keyState, Client(at))
                                    : m_owner->OnDragOver(m_owner->m_wnd, &m_data, keyState, Client(at));
    // Keeps just the effects the source allows: an answer of link (4) against copy or move (3)
    // becomes 0, DROPEFFECT_NONE.
    return answer & allowed;
  }

  COleDropTarget* m_owner;
  COleDataObject m_data;
  LONG m_refs = 1;
};

COleDropTarget::COleDropTarget() : m_site(new Site(this)) {}

COleDropTarget::~COleDropTarget() {
  // Revoke makes OLE let go of the site, Forget cuts its way back to this target in case other
  // references remain, and Release gives up the target's own.
  Revoke();
  m_site->Forget();
  m_site->Release();
}

BOOL COleDropTarget::Register(CWnd* wnd) {
  if (!wnd || !wnd->m_hWnd) return FALSE;
  // The old registration goes even if the new one fails. m_wnd is set on success alone, so Revoke
  // acts only on a registration made here.
  Revoke();
  if (FAILED(RegisterDragDrop(wnd->m_hWnd, m_site))) return FALSE;
  m_wnd = wnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  // The CWnd must outlive the registration, since m_wnd is read here; a window already destroyed
  // is skipped.
  if (m_wnd && m_wnd->m_hWnd && IsWindow(m_wnd->m_hWnd)) RevokeDragDrop(m_wnd->m_hWnd);
  m_wnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) {
  // A class that overrides OnDragOver alone gives the same answer on entry.
  return OnDragOver(wnd, data, keyState, point);
}

// Refusing by default means that Drop does not reach OnDrop until a derived class overrides this
// to allow an effect.
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
