// The navigation tree: the host's spreadsheet with its books and sheets, the fixed roots,
// the shared image list, and the tree operations the designer object forwards.
#ifndef RQD_TREE_H
#define RQD_TREE_H

#include <vector>

#include "framework.h"
#include "rqd_frame.h"
#include "rqd_node.h"

// One image list for every tree view of the process, with the bitmap id each image came
// from; the newest entry for an id wins.
class CRQDTreeImageManager {
 public:
  ~CRQDTreeImageManager();
  // The image of that bitmap, loaded and added on first use; -1 for id 0 or a failed add.
  int ImageFor(UINT bitmap);
  static HIMAGELIST ImageList();
};

#define RQD_TREE_HELP_ID 80001
// Posted to the tree to end a hold taken until the message loop runs.
#define WM_RQD_RELEASE_REDRAW (WM_APP + 0x74)

class CRQDTreeView : public CTreeView, public CRQDTreeOps {
  DECLARE_DYNCREATE(CRQDTreeView)
 public:
  int ImageFor(UINT bitmap) { return m_images ? m_images->ImageFor(bitmap) : -1; }
  // Reads of the tree straight from the control, past our own window procedure: nodes
  // walk their siblings often, and each trip through the procedure costs a property lookup.
  HTREEITEM Next(HTREEITEM item, UINT code);
  // Any message straight to the control, past our own window procedure (bulk copies).
  LRESULT Control(UINT message, WPARAM wParam, LPARAM lParam);
  CRQDNode* NodeOf(HTREEITEM item);
  CRQDNode* SelectedNode();
  // Inserts the node under parent after `after` through its own description; the tree then
  // owns it (null and the node freed when the insert fails).
  HTREEITEM InsertNode(CRQDNode* node, HTREEITEM parent, HTREEITEM after);
  // Deletes the item with its subtree and their nodes.
  void DeleteNodeItem(HTREEITEM item);

  // Each insert under an expanded item costs the control a pass over every visible item, so
  // bursts of inserts go in with drawing held. HoldRedraw and ReleaseRedraw nest; at the
  // outermost release the tree is laid out and drawn once. HoldRedrawUntilIdle holds until the
  // thread's message loop next runs, which gathers a caller's run of single inserts (a host
  // adding its sheets one call at a time) into one layout.
  void HoldRedraw();
  void ReleaseRedraw();
  void HoldRedrawUntilIdle();

  CRQDSpreadSheetNode* FirstSpreadsheet();
  CRQDWorkbookNode* FindWorkbook(const char* name);
  CRQDWorkbookNode* FindWorkbook(const SSBook* book);
  CRQDWorksheetNode* FindWorksheet(const char* name);
  void InsertRootNodes(const char* messages, const char* help);

  // The tree operations of the designer object.
  BOOL InsertSpreadsheet(const char* caption, ISSGridSource* source) override;
  SSBook* AddWorkbook(const char* caption) override;
  SSSheet* AddWorksheet(SSBook* book, const char* caption) override;
  SSSheet* InsertWorksheet(const char* book, const char* before, const char* caption) override;
  SSSheet* InsertWorksheet2(const char* book, const char* sheet, long position) override;
  void LogoutSheet(const char* sheet) override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The window's setup once its frame has made it (the view is attached after creation):
  // the image list with bitmap 217 first, the help id, the focus.
  void OnFrameCreated();
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSelChanged(const NMTREEVIEWA* tv);
  void OnDeleteItem(const NMTREEVIEWA* tv);
  void OnDestroy();
  // Creates the image manager and attaches the shared list when the window has none.
  void AttachImages();
  CRQDWorksheetNode* NewWorksheet(CRQDWorkbookNode* book, const char* caption, HTREEITEM after, BOOL expand);

  CRQDTreeImageManager* m_images = nullptr;
  BOOL m_destroying = FALSE;
  int m_redrawHolds = 0;
  BOOL m_idleHold = FALSE;
};

#endif
