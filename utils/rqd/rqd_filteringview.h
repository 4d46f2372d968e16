// The data-restriction form: one restriction's tested column, operator, what it is compared
// with (a value, another column's data value or #Missing) and how it joins the
// restrictions before it.
#ifndef RQD_FILTERINGVIEW_H
#define RQD_FILTERINGVIEW_H

#include <string>
#include <vector>

#include "framework.h"
#include "rqd_filter.h"
#include "rqd_filteredits.h"
#include "tiffek_res.h"

class CRQDFilter;
class CRQDFilterNode;
class CPropertyView;
class CRQDTreeView;

#define RQD_RESTRICTION_HELP_FORM 80020
#define RQD_RESTRICTION_HELP_COLUMN 80021
#define RQD_RESTRICTION_HELP_OPERATOR 80028
#define RQD_RESTRICTION_HELP_VALUE 80029
#define RQD_RESTRICTION_HELP_COMPARED 80030
#define RQD_RESTRICTION_HELP_MISSING 80031
#define RQD_RESTRICTION_HELP_CONNECTOR 80049

// The texts data filtering prints, loaded from the library's strings on first use.
const RqdFilterWords& rqdFilterWords();

class CFilteringView : public CFormView {
  DECLARE_DYNCREATE(CFilteringView)
 public:
  CFilteringView();
  ~CFilteringView() override;

  // Shows the restriction unless it is the one shown; first: it is the first under its
  // header, which joins as AND.
  void Initialise(CRQDFilter* filter, const std::vector<std::string>& labels, bool first);
  void Forget(const void* object);
  void SetSize(int cx, int cy) { m_size = SIZE{cx, cy}; }

  CRQDFilter* m_filter = nullptr;
  std::vector<std::string> m_labels;
  CComboBox m_column;
  CComboBox m_operator;
  CComboBox m_compared;
  CNumericEdit m_value;
  uint32_t m_kind = RQD_FILTER_MISSING;
  uint32_t m_connector = 0;
  SIZE m_size = {0, 0};

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Attach();
  void LoadOperators(uint32_t kind);
  void ShowKind();
  void Changed();
  void OnColumnChosen();
  void OnOperatorChosen();
  void OnComparedChosen();
  void OnValueChanged();
  void OnKind(uint32_t kind);
  void OnConnector(uint32_t connector);
  void OnCommand(UINT id, UINT code);
  void OnSize(UINT type, int cx, int cy);

  int m_shownList = -1;  // the kind whose operators the combo holds (0 stands for 0 and 1)
  bool m_attached = false;
  bool m_filling = false;
};

// The restriction node selected: the form shows its restriction with the sheet's column
// combinations.
void rqdFilterSelected(CRQDFilterNode* node, CPropertyView* property);

#endif
