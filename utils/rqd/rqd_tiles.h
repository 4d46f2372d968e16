// The dimension-layout form: a tile each for the page, row and column dimensions holding one
// button per dimension in layout order. Buttons are dragged within and between tiles, and
// dimension items from the navigation tree onto a tile; the navigation tree decides each
// move and the tiles follow what it did.
#ifndef RQD_TILES_H
#define RQD_TILES_H

#include <string>
#include <vector>

#include "framework.h"
#include "fw_ctrl.h"
#include "fw_gdi.h"
#include "fw_ole.h"
#include "rqd_tilemath.h"
#include "tiffek_res.h"

class CRQDTreeView;
class CRQDNode;
class CRQDDimItemNode;
class CRQDWorksheetNode;
class CDimensionTile;

#ifndef RQD_TILE_CLASS
#define RQD_TILE_CLASS "QORRQDDIMENSIONTILE"
#endif
// Registers the tile class in this module with the factory that attaches a CDimensionTile.
BOOL rqdRegisterTileClass();

#define RQD_LAYOUT_FORM IDD_RQD_LAYOUT
// The location bits of a tile window's style.
#define RQD_TILE_STYLE_PAGE 1
#define RQD_TILE_STYLE_ROW 2
#define RQD_TILE_STYLE_COLUMN 4
#define RQD_TILE_BUTTON_ID 100
#define RQD_TILE_HELP_PAGE 80003

class CDimensionTileButton : public CButton {
 public:
  CDimensionTileButton(HTREEITEM item, long location) : m_item(item), m_location(location) {}
  ~CDimensionTileButton() override;
  void PostNcDestroy() override { delete this; }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The button's full text (its dimension's name).
  std::string Text() const;
  // The text the button shows in its length (shortened with string 218 when too long).
  std::string ShownText(HDC dc) const;
  // Starts the composer's drag of this button's dimension: the data source to run it with,
  // or null when the button knows no item.
  COleDataSource* StartDrag();
  // The drag ended with `effect`: a move the drop target marked takes the button out of
  // its tile (the object is gone then). FALSE when the button stays.
  BOOL FinishDrag(DROPEFFECT effect);
  CDimensionTile* Tile() const;

  HTREEITEM m_item;
  long m_location;
  BOOL m_moved = FALSE;
  BOOL m_vertical = FALSE;
  CFont m_font;

 private:
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  void OnLButtonDown();
  void OnDoubleClick();
};

class CDimensionTile : public CView {
  DECLARE_DYNCREATE(CDimensionTile)
 public:
  // Buttons in layout order.
  std::vector<CDimensionTileButton*> Buttons() const;
  CDimensionTileButton* Insert(const char* name, HTREEITEM item, int position);
  // The button with exactly that text; FALSE when there is none.
  BOOL Remove(const char* name);
  void RemoveButton(CDimensionTileButton* button);
  void RemoveAll();
  // Whether the object is one of this tile's buttons (compared, never used).
  BOOL Holds(const void* button) const;
  int Index(const CDimensionTileButton* button) const;
  // The scroll position in buttons; scrolling by a scroll-bar code.
  int ScrollPosition() const { return m_position; }
  void ScrollTo(int position);

  // The drop target's steps at a client point.
  DROPEFFECT DragOverAt(COleDataObject* data);
  BOOL DropAt(COleDataObject* data, CPoint point);

  long m_location = 0;
  // Thickness across the tile and length along it of a button, in pixels.
  int m_thickness = 0;
  int m_length = 0;
  // Buttons counted from the child notifications.
  int m_count = 0;
  int m_scrollX = 0;
  int m_scrollY = 0;
  SIZE m_size = {0, 0};

  int OnCreate(CREATESTRUCT* cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Page and row tiles run left to right, the column tile top to bottom.
  bool Horizontal() const;
  // A button's extent along the tile.
  int Extent() const;
  int ClientLength() const;
  void MoveTo(HWND button, int edge);
  void MoveAll(const std::vector<int>& edges);
  void UpdateScroll();
  void OnScroll(UINT code, int thumb);
  void OnSize(int cx, int cy);
  void OnParentNotify(UINT event);
  void OnDestroy();
  // Lays the buttons out from the start, one after another, in the given order.
  void LayOut(const std::vector<CDimensionTileButton*>& order);
  BOOL DropFromElsewhere(CRQDTreeView* tree, const std::string& name, HTREEITEM item, long from,
                         CDimensionTileButton* source, CDimensionTileButton* under);
  BOOL Reorder(CRQDTreeView* tree, CDimensionTileButton* dragged, CDimensionTileButton* under);

  std::vector<CDimensionTileButton*> m_buttons;
  // Each button's near edge in the client area, kept as the buttons move and scroll.
  std::vector<int> m_edges;
  // The scroll bar as last set.
  RqdTileScroll m_bar;
  bool m_barSet = false;
  int m_position = 0;
  COleDropTarget* m_dropTarget = nullptr;
};

class CDimensionsView : public CFormView {
  DECLARE_DYNCREATE(CDimensionsView)
 public:
  CDimensionsView() : CFormView(RQD_LAYOUT_FORM) {}

  CDimensionTile* Tile(long location);
  // Location 114 to 116; position -1 or past the end appends.
  void AddDimension(long location, const char* name, HTREEITEM item, int position);
  void RemoveDimension(const char* name);
  void RemoveDimension(const char* name, long location);
  void Clear();
  // 1 when the sheet differs from the one shown: the tiles are cleared and it is remembered.
  int ShowWorksheet(CRQDWorksheetNode* sheet);
  void SetSize(int cx, int cy) { m_size = SIZE{cx, cy}; }
  // The tiles from the page, row and column dimension items of the node's dimensions, in
  // tree order, when that is another sheet's (or always, with force).
  void Fill(CRQDTreeView* tree, CRQDNode* node, BOOL force);
  // The tiles afresh from the tree for the sheet shown, after the tree refused a move.
  void Refill();

  CRQDWorksheetNode* m_sheet = nullptr;
  SIZE m_size = {0, 0};
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSize(UINT type, int cx, int cy);
};

// The layout form of the frame the window sits in; null when there is none.
CDimensionsView* rqdLayoutForm(HWND from);

// The navigation tree's steps for the layout form: a page, row or column dimension added at
// the end, a moved dimension's button taken away and added again at `index`, the form let go
// of a sheet's query, and the tiles filled when the selection lies under a dimensions node.
void rqdLayoutAdd(CRQDTreeView* tree, CRQDDimItemNode* item);
void rqdLayoutReplace(CRQDTreeView* tree, CRQDDimItemNode* item, int index);
void rqdLayoutReset(CRQDTreeView* tree);
void rqdLayoutSelected(CRQDTreeView* tree, CRQDNode* node);

#endif
