// The forms of the property pane that edit nothing: the summary with the tutorial and the
// help contents, the welcome page and a sheet's query information; and the dialog that
// previews the members a rule returns.
#ifndef RQD_PANES_H
#define RQD_PANES_H

#include <string>
#include <vector>

#include "framework.h"
#include "rqd_views.h"

class CRQDTreeView;
class GridDesignerObject;

#define RQD_SUMMARY_FORM 207
#define RQD_WELCOME_FORM 214
#define RQD_INFO_FORM 215
#define RQD_PREVIEW_DIALOG 250

// Opening a document with the shell (ShellExecute's arguments); tests replace it.
extern HINSTANCE (*g_rqdShellOpen)(HWND owner, const char* verb, const char* file, const char* folder, int show);

// The tutorial's file below the documentation folder ("<VAREZIVAD>\docs\PDF"): FALSE, and
// nothing in file or folder, when the variable is unset or too long, or the host's command
// is empty or names anything but a file of that folder (a path separator, a drive, "..").
BOOL rqdTutorialPath(const char* command, std::string* file, std::string* folder);

class CSummaryView : public CFormView {
  DECLARE_DYNCREATE(CSummaryView)
 public:
  CSummaryView() : CFormView(RQD_SUMMARY_FORM) {}
  BOOL CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  // Controls 231 and 233 (256 colours) or 230 and 232 (full colour) for the display.
  void ShowPictures();
  void OpenTutorial();
  void OpenHelpContents();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CWelcomeView : public CFormView {
  DECLARE_DYNCREATE(CWelcomeView)
 public:
  CWelcomeView() : CFormView(RQD_WELCOME_FORM) {}
  BOOL CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  // Streams the welcome page afresh.
  void ShowWelcome(HTREEITEM item);
  void SetSize(int cx, int cy) { m_size = SIZE{cx, cy}; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CRichTextPane m_text;

 private:
  SIZE m_size = {0, 0};
  RqdFill m_fill;
};

class CInfoView : public CFormView {
  DECLARE_DYNCREATE(CInfoView)
 public:
  CInfoView() : CFormView(RQD_INFO_FORM) {}
  // The six fields for the worksheet of the item (the tree's selection when null); nothing
  // changes without a navigation tree or outside a worksheet.
  void ShowQuery(HTREEITEM item);
};

// The navigation tree of the composer frame the window sits in (the frame's view directory);
// null outside one.
CRQDTreeView* rqdNavigationTree(HWND from);
// Tells the navigation tree of the form's frame that the form changed its query.
void rqdNotifyQueryChanged(HWND form);
// The text of a combo box's entry; empty for no entry (index -1).
std::string rqdComboText(const CComboBox& combo, int index);

// The information form shows the selection's sheet afresh (the tree's refresh step).
void rqdRefreshInfo(CRQDTreeView* tree);

// The members a rule returns, one a row of an owner-drawn list that holds no data of its own
// (only the rows in view are drawn, so the dialog stands at once for any number of names),
// with the count the server gave. Ctrl+C copies the selected names, one a line.
class CMemberPreviewDialog : public CDialog {
 public:
  explicit CMemberPreviewDialog(CWnd* parent = nullptr) : CDialog(RQD_PREVIEW_DIALOG, parent) {}
  // The names to show; the count text from the total.
  void SetMembers(const std::vector<std::string>& names);
  // The selected names, each followed by a line break, in list order.
  std::string SelectedText() const;
  // Puts SelectedText on the clipboard; false when nothing is selected or the clipboard is busy.
  bool CopySelection() const;
  // The members to collect: "Preview\MaximumMembers" under the composer's key (the subkey
  // made when missing), 1000 when unreadable or below 1, capped to what the text can hold.
  static UINT MaximumMembers(HKEY composerKey);
  static UINT MaximumMembers(CWnd* view);
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  unsigned long m_total = 0;
  size_t m_lines = 0;
  std::vector<std::string> m_names;
  CString m_count;

 private:
  void Fill();
  void OnDrawItem(const DRAWITEMSTRUCT& item) const;
  LRESULT OnVKeyToItem(WPARAM wParam);
};

#endif
