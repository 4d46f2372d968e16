// OLE drag and drop for framework windows: a drop target registered on a window with its
// enter, over, leave and drop as virtuals; a data source holding global blocks by format
// that runs the drag; and a data object to read what a drag carries. The host initialises
// OLE on its thread.
#ifndef QOR_FW_OLE_H
#define QOR_FW_OLE_H

#include <ole2.h>

#include "framework.h"
#include "fw_rect.h"

typedef DWORD DROPEFFECT;

// What a drag carries, as a drop target sees it.
class COleDataObject {
 public:
  COleDataObject() = default;
  ~COleDataObject() { Release(); }
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  // Takes the object (released at the end when autoRelease).
  void Attach(IDataObject* object, BOOL autoRelease = TRUE);
  IDataObject* Detach();
  void Release();
  IDataObject* GetIDataObject() const { return m_lpDataObject; }
  // Whether the object offers the format in global memory.
  BOOL IsDataAvailable(CLIPFORMAT format) const;
  // The format's medium; the caller releases it with ReleaseStgMedium. FALSE without one.
  BOOL GetData(CLIPFORMAT format, STGMEDIUM* medium) const;
  // A copy of the format's global block for the caller to free; null when there is none or
  // the medium is not global memory.
  HGLOBAL GetGlobalData(CLIPFORMAT format) const;

  IDataObject* m_lpDataObject = nullptr;
  BOOL m_autoRelease = FALSE;
};

// Global blocks by format, offered to drop targets while it runs a drag.
class COleDataSource {
 public:
  COleDataSource();
  virtual ~COleDataSource();
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // The source owns the block from here (a null block is ignored); a block cached before
  // under the same format is freed.
  void CacheGlobalData(CLIPFORMAT format, HGLOBAL block);
  void Empty();
  // Runs the drag until the button is released or Escape pressed: the effect of the drop,
  // or DROPEFFECT_NONE.
  DROPEFFECT DoDragDrop(DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE);
  // The data object drop targets receive while this source drags (not add-referenced).
  IDataObject* GetDataObject() const;

 private:
  class Object;
  Object* m_object;
};

// A window's drop target. The points passed are in the window's client coordinates.
class COleDropTarget {
 public:
  COleDropTarget();
  virtual ~COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  // Registers on the window; FALSE when OLE refuses (not initialised on this thread).
  BOOL Register(CWnd* wnd);
  void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave(CWnd* wnd);
  virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);

  CWnd* m_wnd = nullptr;

 private:
  class Site;
  Site* m_site;
};

#endif
