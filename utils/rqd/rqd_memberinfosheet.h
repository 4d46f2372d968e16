// The member information sheet: a modal, read-only property sheet with what the outline
// knows about one member (dimension, generation, level and storage on every page; aliases,
// attribute associations, comment, formula and user-defined attributes on five pages). The
// texts are fetched on first use, the member once per opening.
#ifndef RQD_MEMBERINFOSHEET_H
#define RQD_MEMBERINFOSHEET_H

#include <string>

#include "framework.h"
#include "fw_dialog.h"
#include "qorapin.h"
#include "qorotln.h"

class CMemberSelectView;

enum RqdInfoText {
  RQD_INFO_MEMBER,
  RQD_INFO_DIMENSION,
  RQD_INFO_GENERATION,
  RQD_INFO_LEVEL,
  RQD_INFO_STORAGE,
  RQD_INFO_ALIASES,
  RQD_INFO_ATTRIBUTES,
  RQD_INFO_COMMENT,
  RQD_INFO_FORMULA,
  RQD_INFO_UDAS,
  RQD_INFO_TEXTS
};

// A page: the upper block of five statics and its own read-only text, whose selection it
// keeps across focus changes with no caret shown.
class CMIPage : public CPropertyPage {
 public:
  CMIPage(UINT templateId, int editId, RqdInfoText text);
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int m_editId;
  RqdInfoText m_text;
  DWORD m_selStart = static_cast<DWORD>(-1);
  DWORD m_selEnd = static_cast<DWORD>(-1);
};

class CMIAliasesPage : public CMIPage {
 public:
  CMIAliasesPage();
};
class CMIAttributesPage : public CMIPage {
 public:
  CMIAttributesPage();
};
class CMICommentPage : public CMIPage {
 public:
  CMICommentPage();
};
class CMIFormulaPage : public CMIPage {
 public:
  CMIFormulaPage();
};
class CMIUdasPage : public CMIPage {
 public:
  CMIUdasPage();
};

class CMemberInfoSheet : public CPropertySheet {
 public:
  explicit CMemberInfoSheet(CWnd* parent = nullptr);
  ~CMemberInfoSheet() override;

  void SetInfo(QOROTLHANDLE outline, QORHINST instance, const char* member);
  // The text, fetched while it is empty (the member first, once per opening).
  const std::string& Text(RqdInfoText which);
  // The text put into a control; a page's own text then has no selection and its caret in
  // view.
  void ShowText(RqdInfoText which, HWND control);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The close button (and Esc): the page shown remembered, records and members released.
  void Close();
  void Release();

  std::string m_separator;
  std::string m_texts[RQD_INFO_TEXTS];
  QOROTLHANDLE m_outline = 0;
  QORHINST m_instance = 0;
  QORMBRHANDLE* m_memberArray = nullptr;
  QORMBRINFO* m_record = nullptr;
  CMIAliasesPage m_aliasesPage;
  CMIAttributesPage m_attributesPage;
  CMICommentPage m_commentPage;
  CMIFormulaPage m_formulaPage;
  CMIUdasPage m_udasPage;
  UINT m_lastPage = 0;  // template id of the page shown at close, 0 for none

 private:
  bool FetchMember();
  void Fill(RqdInfoText which);
  bool m_queried = false;
};

// The page last shown, for the whole process.
extern UINT g_rqdMemberInfoPage;
// Command 32828 of the member tree: the sheet for the member, shown modally while the form
// holds the outline. FALSE when nothing was shown.
BOOL rqdShowMemberInfo(CMemberSelectView* form, const char* member, QOROTLHANDLE outline, QORHINST instance);

#endif
