// Views without documents: a plain view that paints through OnDraw, a scrolling view, the
// tree view (a tree control with a view's object) and the form view made from a child
// dialog template. Views delete themselves when their window is gone.
#ifndef QOR_FW_VIEW_H
#define QOR_FW_VIEW_H

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  // The message CFrameWnd::InitialUpdateFrame sends to every descendant; views answer it
  // with OnInitialUpdate.
  static UINT InitialUpdateMessage();
  virtual void OnInitialUpdate() {}
  virtual void OnDraw(CDC* dc) { (void)dc; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 protected:
  // Sets up the context OnDraw paints through (scroll offsets).
  virtual void OnPrepareDC(CDC* dc) { (void)dc; }
};

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  // Only MM_TEXT: sizes in pixels. A page or line of 0 is a tenth of the total (page) or of
  // the page (line).
  void SetScrollSizes(int mapMode, SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
  SIZE GetTotalSize() const { return m_total; }
  POINT GetScrollPosition() const { return m_position; }
  void ScrollToPosition(POINT pt);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnPrepareDC(CDC* dc) override;

 private:
  void UpdateBars();
  void OnScroll(int bar, UINT code);

  SIZE m_total = {0, 0};
  SIZE m_page = {0, 0};
  SIZE m_line = {0, 0};
  POINT m_position = {0, 0};
};

// Wraps a tree control window it does not own: one short method per control message.
class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  WNDPROC* GetSuperWndProcAddr() override;

  HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert) {
    return TreeView_InsertItem(m_hWnd, const_cast<TVINSERTSTRUCTA*>(insert));
  }
  // Text (or LPSTR_TEXTCALLBACK), images and item data under parent after insertAfter.
  HTREEITEM InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state,
                       UINT stateMask, LPARAM data, HTREEITEM parent, HTREEITEM insertAfter);
  HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM insertAfter = TVI_LAST);
  HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM insertAfter = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item) { return TreeView_DeleteItem(m_hWnd, item); }
  BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }

  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const { return TreeView_GetNextItem(m_hWnd, item, code); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return TreeView_GetChild(m_hWnd, item); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return TreeView_GetNextSibling(m_hWnd, item); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return TreeView_GetPrevSibling(m_hWnd, item); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return TreeView_GetParent(m_hWnd, item); }
  HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
  HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
  UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }

  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const char* text);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  UINT GetItemState(HTREEITEM item, UINT mask) const { return TreeView_GetItemState(m_hWnd, item, mask); }
  BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;

  BOOL Expand(HTREEITEM item, UINT code) { return TreeView_Expand(m_hWnd, item, code); }
  BOOL SelectItem(HTREEITEM item) { return TreeView_SelectItem(m_hWnd, item); }
  BOOL EnsureVisible(HTREEITEM item) { return TreeView_EnsureVisible(m_hWnd, item); }
  // The drop highlight on the item, or off for null.
  BOOL SelectDropTarget(HTREEITEM item) { return TreeView_SelectDropTarget(m_hWnd, item); }
  HTREEITEM GetDropHilightItem() const { return TreeView_GetDropHilight(m_hWnd); }
  HTREEITEM HitTest(POINT pt, UINT* flags = nullptr) const;
  BOOL SortChildrenCB(const TVSORTCB* sort) { return TreeView_SortChildrenCB(m_hWnd, sort, 0); }
  HIMAGELIST SetImageList(HIMAGELIST images, int kind) { return TreeView_SetImageList(m_hWnd, images, kind); }
};

class CTreeView : public CView {
  DECLARE_DYNAMIC(CTreeView)
 public:
  // The view's own window as a tree control.
  CTreeCtrl& GetTreeCtrl();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  WNDPROC* GetSuperWndProcAddr() override;

 private:
  CTreeCtrl m_tree;
};

class CFormView : public CView {
  DECLARE_DYNAMIC(CFormView)
 public:
  explicit CFormView(UINT templateId) : m_nIDTemplate(templateId) {}

  // The form from its child dialog template in the resource library, given the id and
  // moved to rect; shown when style has WS_VISIBLE.
  BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect,
              CWnd* parent, UINT id);
  BOOL CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  // The size the window had as the template made it.
  SIZE GetTemplateSize() const { return m_templateSize; }
  UINT GetTemplateId() const { return m_nIDTemplate; }

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  WNDPROC* GetSuperWndProcAddr() override;

 protected:
  // WM_HELP: the control's help id (from the template), or the form's own, goes to the
  // parent chain.
  virtual BOOL OnHelpInfo(const HELPINFO* info);

  UINT m_nIDTemplate;
  SIZE m_templateSize = {0, 0};
};

#endif
