// The find-member dialog: searches the member-selection form's dimension for members whose
// names (or aliases in the chosen table) match a pattern, shows the hits one after another in
// the member tree and adds the one shown as a rule. Searched patterns are kept as a history.
#ifndef RQD_FINDDIALOG_H
#define RQD_FINDDIALOG_H

#include <string>
#include <vector>

#include "framework.h"
#include "fw_dialog.h"
#include "qorapin.h"
#include "qorotln.h"

class CMemberSelectView;

class CFindMemberDialog : public CDialog {
 public:
  explicit CFindMemberDialog(CWnd* parent = nullptr);
  ~CFindMemberDialog() override;

  // Each setter lets go of the search result.
  void SetDimension(const char* dimension);
  void SetAliasTable(const char* table);
  void SetOutline(QOROTLHANDLE outline);

  BOOL OnInitDialog() override;
  // Close: the history written back when it changed, the result released.
  void OnOK() override;
  // Esc: the result released, the history left as stored.
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The pattern in the combo box: searched and put at the top of the history.
  void Find();
  // The next hit selected in the member tree; FALSE when none is left or its record cannot
  // be read (the index then stays).
  BOOL ShowNext();
  void AddRule();
  void ReleaseResult();

  CMemberSelectView* m_form = nullptr;
  // Records go back to this client-library instance (the composer's by default).
  QORHINST m_instance = 0;
  // The composer's registry key the history lives under (the frame's by default).
  HKEY m_composerKey = nullptr;

  BOOL m_historyChanged = FALSE;
  std::vector<std::string> m_history;  // newest first
  std::string m_dimension;
  std::string m_aliasTable;  // empty: member names
  QOROTLHANDLE m_outline = 0;
  QORMBRHANDLE* m_members = nullptr;
  uint32_t m_count = 0;
  uint32_t m_next = 0;

 private:
  std::string ComboText() const;
  void PutOnTop(const std::string& text);
  void EnableButtons(BOOL find, BOOL next, BOOL addRule);
  void SaveHistory();
};

// Command 32829 of the member tree: the dialog over the form's dimension and alias table,
// shown modally while the form holds the outline. FALSE when nothing was shown.
BOOL rqdShowFindMember(CMemberSelectView* form);

#endif
