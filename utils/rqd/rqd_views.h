// The composer's pane views (help and property panes) and its splitter class.
#ifndef RQD_VIEWS_H
#define RQD_VIEWS_H

#include <vector>

#include "framework.h"
#include "fw_richedit.h"

// The composer splitter: its own minimum size, widening of window positions, sharing of
// space and clamping of the tracker (rqd_layout.h holds the arithmetic).
class CRQDSplitter : public CSplitterWnd {
 public:
  int MinimumWidth() const;
  int MinimumHeight() const;

 protected:
  void LayoutRowCol(std::vector<CRowColInfo>& info, int size, int gap) override;
  void ClampTracker(int row, int col, RECT& tracker) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnWindowPosChanging(WINDOWPOS* pos);
};

// A rich-edit control that, once attached, takes the 3-D face colour as its background.
class CRichTextPane : public CRichEditCtrl {
 public:
  BOOL Attach(UINT id, CWnd* parent);
};

// A control that fills its form but for the margins its template gave it right and below.
struct RqdFill {
  HWND control = nullptr;
  int right = 0;
  int bottom = 0;
  // Takes the control's margins from the form's template size, then fits it to the form.
  void Attach(HWND control, CFormView* form);
  // Keeps the top-left corner; a form smaller than the margins leaves it empty, not negative.
  void Fit(int cx, int cy) const;
};

// Loads the rich-edit control's library when the process has not.
void rqdEnsureRichEdit();

// Streams a rich-text page of the composer's resources (type "RQD_RTF_TEXT") into the
// control as RTF; an absent page streams an empty text.
void rqdStreamPage(CRichEditCtrl& control, const char* resource);

// A help picture loaded once and kept for the life of the help view.
struct CHelpBitmap {
  UINT id;
  HBITMAP bitmap;
};

// Entries of the display's palette, 0 without one; tests replace it.
extern int (*g_rqdPaletteSize)();
// The picture id shown for a picture on a display with that palette: 0 and -1 mean the
// default 276; a palette of 1 to 256 entries takes the odd id of the pair.
UINT rqdPictureFor(UINT picture, int paletteSize);

#define RQD_HELP_FORM 204
#define RQD_HELP_TEXT 215
#define RQD_HELP_PICTURE 213
#define RQD_HELP_DEFAULT_PAGE 151
#define RQD_HELP_DEFAULT_PICTURE 276

// The help pane (top right): a picture and a rich-text page for the selection.
class CHelpView : public CFormView {
  DECLARE_DYNCREATE(CHelpView)
 public:
  CHelpView() : CFormView(RQD_HELP_FORM) {}
  ~CHelpView() override;
  BOOL CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  // Page 0 is page 151. Streams while the control exists (with force, while the view does).
  void ShowPage(UINT page, BOOL force = FALSE);
  // Nothing when the picture is already current.
  void ShowPicture(UINT picture);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_page = 0;
  UINT m_picture = static_cast<UINT>(-1);
  // The picture id the control shows (the pair's member for the display), 0 for none.
  UINT m_shown = 0;
  CRichTextPane m_text;
  std::vector<CHelpBitmap> m_bitmaps;

 private:
  void OnTextCommand(UINT code);
  RqdFill m_fill;
};

// The property pane (bottom right): owns the forms, shows one at a time and answers the
// view directory's form slots.
class CPropertyView : public CScrollView {
  DECLARE_DYNCREATE(CPropertyView)
 public:
  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  // The size the forms' templates gave them; none while no form exists.
  BOOL FormSize(SIZE* size) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Forms by index (8 names none); a form not built yet leaves its slot null.
  static const int kForms = 11;
  // Creates every form built so far, each filling the pane, hidden, with child id 100; the
  // message form fills its list and the summary shows.
  void CreateForms();
  void SetForm(int index, CFormView* form);
  CFormView* GetForm(int index) const;
  // Shows that form and hides the others, unless it is already the visible one; index 8
  // and indexes out of range do nothing.
  void ShowForm(int index);
  // The first visible form; null when none is.
  CFormView* VisibleForm() const;
  // Records the size without moving anything.
  void SetSize(int cx, int cy) { m_size = SIZE{cx, cy}; }
  SIZE Size() const { return m_size; }

 private:
  void OnSize(UINT type, int cx, int cy);
  CFormView* m_forms[kForms] = {};
  SIZE m_size = {0, 0};
};

#endif
