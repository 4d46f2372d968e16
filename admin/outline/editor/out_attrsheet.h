// The attribute naming sheet: how generated attribute member names are formed, the names of
// the attribute calculations, the TRUE and FALSE names with the date order, and how numeric
// ranges are read. Values reach the document only through the pages' OnOK.
#ifndef OUT_ATTRSHEET_H
#define OUT_ATTRSHEET_H

#include "framework.h"
#include "out_attrsettings.h"

enum { OUT_HELP_ATTR_NAME_FORMAT = 49453, OUT_HELP_ATTR_CALCULATIONS = 49454,
       OUT_HELP_ATTR_BOOLEAN_DATE = 49455, OUT_HELP_ATTR_NUMERIC_RANGES = 49456 };
// The modification flags the sheet's pages give the outline window.
#define OUT_ATTRSHEET_MODIFIED 3u

// What every page of the sheet shares: the document it edits, the outline window whose
// modified flag it sets, and its template in the editor's resource library.
class CAttrSheetPage : public CPropertyPage {
 public:
  explicit CAttrSheetPage(UINT templateId);
  void SetDocument(OutlineDocument* doc, HWND outlineWindow);

 protected:
  OutlineDocument* m_pDoc = nullptr;
  HWND m_hOutlineWnd = nullptr;
};

class CAttrNamePage : public CAttrSheetPage {
  DECLARE_DYNCREATE(CAttrNamePage)
 public:
  CAttrNamePage();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int m_source = 0, m_separator = 0, m_position = 0;
  CString m_sample;

 private:
  void LoadSampleParts();
  void ShowSample();
  CString m_dimension, m_parent, m_separators[3], m_value;
};

class CAggNamePage : public CAttrSheetPage {
  DECLARE_DYNCREATE(CAggNamePage)
 public:
  CAggNamePage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // All six names given.
  BOOL IsComplete() const;

  // In the page's order: dimension, Sum, Count, Min, Max, Avg.
  CString m_names[6];

 private:
  BOOL m_bLoaded = FALSE;
};

class CAttrTypePage : public CAttrSheetPage {
  DECLARE_DYNCREATE(CAttrTypePage)
 public:
  CAttrTypePage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Both names given and different.
  BOOL IsComplete() const;

  CString m_trueName, m_falseName;
  int m_dateOrder = 0;

 private:
  BOOL m_bLoaded = FALSE;
};

class CDimInfoPage : public CAttrSheetPage {
  DECLARE_DYNCREATE(CDimInfoPage)
 public:
  CDimInfoPage();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  int m_range = -1;
};

class CAttrNameSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CAttrNameSheet)
 public:
  CAttrNameSheet(const char* caption, HWND parent, OutlineDocument* doc);
  ~CAttrNameSheet() override;
  void OnHelp() override;
  // OK only while the text pages shown so far are complete.
  void UpdateOK();

  CAttrNamePage m_namePage;
  CAggNamePage m_aggPage;
  CDimInfoPage m_dimInfoPage;
  CAttrTypePage m_typePage;
  OutlineDocument* m_pDoc;
};

// The naming sheet over the outline window's document: IDOK when it closed with OK.
INT_PTR outShowAttrNameSheet(HWND outlineWindow, OutlineDocument* doc);

#endif
