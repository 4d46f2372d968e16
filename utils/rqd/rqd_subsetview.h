// The member-filter form: one condition of a member filter in three combos (method 216,
// operator 217, value 218, the last editable with its list always shown), the operator
// lists it chooses between, and the history of name patterns kept under "Patterns".
#ifndef RQD_SUBSETVIEW_H
#define RQD_SUBSETVIEW_H

#include <string>
#include <vector>

#include "framework.h"
#include "rqd_querymodel.h"
#include "rqd_subset.h"
#include "tiffek_res.h"

class CRQDTreeView;
class CRQDNode;
class CRQDSubsetNode;
class CPropertyView;

#define RQD_SUBSET_HELP_FORM 80009
#define RQD_SUBSET_HELP_METHOD 80010
#define RQD_SUBSET_HELP_OPERATOR 80011
#define RQD_SUBSET_HELP_VALUE 80012

// The member filters' texts from the library's string table, loaded once.
const RqdSubsetWords& rqdSubsetWords();

// An operator as the operator combo offers it.
class CSubsetOperator : public CObject {
 public:
  CSubsetOperator(UINT labelId, uint32_t code);
  CString m_label;
  uint32_t m_code;
};

class CSubsetView : public CFormView {
  DECLARE_DYNCREATE(CSubsetView)
 public:
  CSubsetView();
  ~CSubsetView() override;

  // Shows the subset with the dimension's lists, unless it is the one shown: every combo
  // filled afresh, the subset's method, operator and value selected (a subset without value
  // takes the first entries of its method), the node's text refreshed.
  void Initialise(CRQDSubset* subset, const std::vector<std::string>& generations,
                  const std::vector<std::string>& levels, const std::vector<std::string>& udas,
                  const std::vector<CAttributeDimension*>& attributes, unsigned dimensionType);
  // The subset shown, or null.
  CRQDSubset* Subset() const { return m_subset; }
  // The subset is going away: the form lets go of it.
  void Forget(const CRQDSubset* subset);
  // Writes the pattern history when it changed; FALSE when the registry refused.
  BOOL SavePatternHistory();
  void SetSize(int cx, int cy) { m_size = SIZE{cx, cy}; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CComboBox m_method;
  CComboBox m_operator;
  CComboBox m_value;
  std::vector<std::string> m_generations, m_levels, m_udas;
  std::vector<CAttributeDimension*> m_attributes;
  std::vector<RqdSubsetMethodEntry> m_methods;
  unsigned m_dimensionType = 0;
  // Newest first, at most 25; loaded from the registry while empty.
  std::vector<std::string> m_patterns;
  bool m_patternsChanged = false;
  int m_shownList = 0;  // the operator list in the combo, 0 none
  SIZE m_size = {0, 0};

 private:
  void Attach();
  void BuildOperatorLists();
  void FillMethods();
  void SelectMethod();
  // The value list for the selected method; for attributes the entry's attribute dimension
  // becomes the subset's. FALSE (lists untouched) for an attribute dimension not found.
  bool FillValues();
  // The operator list the subset's method and value call for, refilled when it is another
  // than the one shown; the subset's operator selected, or the first (stored when `store`).
  void ChooseOperators(bool store);
  void SelectOperator(bool store);
  void SelectValue();
  CAttributeDimension* AttributeDimension(const std::string& name) const;
  uint32_t SelectedMethod() const;
  std::string SelectedValue() const;
  CRQDSubsetNode* Node() const;
  bool ConfirmChange();
  void Changed();
  void OnMethodChanged();
  void OnOperatorChanged();
  void OnValueChanged(bool typed);
  void OnValueLeft();
  void LoadPatterns();
  BOOL OnHelp(HELPINFO* info);
  void OnSize(UINT type, int cx, int cy);
  void OnCommand(UINT id, UINT code);

  CRQDSubset* m_subset = nullptr;
  std::vector<CSubsetOperator*> m_lists[5];
  bool m_attached = false;
  bool m_filling = false;
};

// The member-filter form of the tree's frame, or null.
CSubsetView* rqdSubsetForm(CRQDTreeView* tree);
// A subset node selected: the form shows its subset with the dimension's lists.
void rqdSubsetSelected(CRQDSubsetNode* node, CPropertyView* property);
// A subset object about to be deleted: every form showing it lets go.
void rqdSubsetGone(const CRQDSubset* subset);
// The frame's close step: the pattern history written when it changed.
void rqdSavePatternHistory(CWnd* frame);

#endif
