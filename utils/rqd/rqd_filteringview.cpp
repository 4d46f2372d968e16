// The data-restriction form: filling from a restriction, the kind buttons and what they
// switch, the operator lists by kind, the connectors, the value edit, help and resizing.
#include "rqd_filteringview.h"

#include <algorithm>

#include "rqd_frame.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tree.h"
#include "rqd_views.h"

// Edits one CRQDFilter in place through a form of combos, radio buttons and a number edit.
// Selecting a node in the navigation tree leads through rqdFilterSelected to Initialise, which
// fills the controls and corrects stored settings that they cannot show. After that, WM_COMMAND
// notifications reach OnCommand, whose handlers write straight into the restriction, and then the
// node's text is refreshed and the query reported as changed. m_filling mutes notifications caused
// by the form's own updates. The form keeps a bare pointer to the restriction, so
// rqdRestrictionFormsForget must be told when that object goes away.
IMPLEMENT_DYNCREATE(CFilteringView, CFormView)

namespace {

// The list exists from its first use, whenever the first form is built. It does not own the forms:
// the constructor adds each one and the destructor removes it.
std::vector<CFilteringView*>& LiveForms() {
  static std::vector<CFilteringView*> forms;
  return forms;
}

// The entry of exactly that label (case counts, unlike the combo's own search); -1 when none.
int LabelIndex(const std::vector<std::string>& labels, const std::string& label) {
  for (size_t i = 0; i < labels.size(); ++i)
    if (labels[i] == label) return static_cast<int>(i);
  return -1;
}

// Indexed by operator code minus one, so code 3 finds IDS_RQD_OP_EQUAL at index 2. Reordering the
// entries would put wrong labels on stored codes.
const UINT kOperatorLabels[8] = {IDS_RQD_OP_IS,   IDS_RQD_OP_IS_NOT,  IDS_RQD_OP_EQUAL,      IDS_RQD_OP_NOT_EQUAL,
                                 IDS_RQD_OP_LESS, IDS_RQD_OP_GREATER, IDS_RQD_OP_LESS_EQUAL, IDS_RQD_OP_GREATER_EQUAL};

}  // namespace

const RqdFilterWords& rqdFilterWords() {
  static const UINT symbols[8] = {IDS_RQD_SYMBOL_IS,       IDS_RQD_SYMBOL_IS_NOT,     IDS_RQD_SYMBOL_EQUAL,
                                  IDS_RQD_SYMBOL_NOT_EQUAL, IDS_RQD_SYMBOL_LESS,       IDS_RQD_SYMBOL_GREATER,
                                  IDS_RQD_SYMBOL_LESS_EQUAL, IDS_RQD_SYMBOL_GREATER_EQUAL};
  // The texts live as long as the process; loaded on first use.
  static std::vector<std::string> texts;
  static RqdFilterWords words = {};
  // All 23 strings are pushed before any c_str() is taken, because a growing vector moves its
  // strings and would leave earlier pointers dangling. For the same reason nothing may be added to
  // texts later.
  if (texts.empty()) {
    for (UINT id : kOperatorLabels) texts.push_back(static_cast<const char*>(rqdString(id)));
    for (UINT id : symbols) texts.push_back(static_cast<const char*>(rqdString(id)));
    for (UINT id : {IDS_RQD_FILTER_AND, IDS_RQD_FILTER_OR, IDS_RQD_FILTER_MISSING, IDS_RQD_FILTER_NODE, IDS_RQD_RANK_TOP,
                    IDS_RQD_RANK_BOTTOM, IDS_RQD_RANK_BOTH})
      texts.push_back(static_cast<const char*>(rqdString(id)));
    // The positions follow the push order: labels at 0 to 7, symbols at 8 to 15, single words from
    // 16. For i = 2 the label is texts[2] and the symbol texts[10]. A new string in the middle
    // shifts every index after it.
    for (int i = 0; i < 8; ++i) {
      words.labels[i] = texts[static_cast<size_t>(i)].c_str();
      words.symbols[i] = texts[static_cast<size_t>(8 + i)].c_str();
    }
    words.andWord = texts[16].c_str();
    words.orWord = texts[17].c_str();
    words.missing = texts[18].c_str();
    words.filtering = texts[19].c_str();
    words.top = texts[20].c_str();
    words.bottom = texts[21].c_str();
    words.both = texts[22].c_str();
  }
  return words;
}

CFilteringView::CFilteringView() : CFormView(IDD_RQD_FILTERING) { LiveForms().push_back(this); }

CFilteringView::~CFilteringView() {
  std::vector<CFilteringView*>& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void CFilteringView::Attach() {
  // Initialise calls this each time, but the work is done once, and not before the form has a
  // window.
  if (m_attached || !m_hWnd) return;
  m_attached = true;
  ::SetWindowContextHelpId(m_hWnd, RQD_RESTRICTION_HELP_FORM);
  const struct {
    CWnd* control;
    UINT id;
  } controls[] = {{&m_column, IDC_RQD_FILTER_COLUMN},
                  {&m_operator, IDC_RQD_FILTER_OPERATOR},
                  {&m_compared, IDC_RQD_FILTER_COMPARED},
                  {&m_value, IDC_RQD_FILTER_VALUE}};
  for (const auto& c : controls)
    if (!c.control->m_hWnd) c.control->SubclassDlgItem(c.id, this);
  const struct {
    UINT id;
    DWORD help;
  } help[] = {{IDC_RQD_FILTER_COLUMN, RQD_RESTRICTION_HELP_COLUMN},
              {IDC_RQD_FILTER_OPERATOR, RQD_RESTRICTION_HELP_OPERATOR},
              {IDC_RQD_FILTER_VALUE, RQD_RESTRICTION_HELP_VALUE},
              {IDC_RQD_FILTER_KIND_VALUE, RQD_RESTRICTION_HELP_VALUE},
              {IDC_RQD_FILTER_COMPARED, RQD_RESTRICTION_HELP_COMPARED},
              {IDC_RQD_FILTER_KIND_COLUMN, RQD_RESTRICTION_HELP_COMPARED},
              {IDC_RQD_FILTER_KIND_MISSING, RQD_RESTRICTION_HELP_MISSING},
              {IDC_RQD_FILTER_AND, RQD_RESTRICTION_HELP_CONNECTOR},
              {IDC_RQD_FILTER_OR, RQD_RESTRICTION_HELP_CONNECTOR}};
  for (const auto& h : help)
    if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(h.id))) ::SetWindowContextHelpId(control, h.help);
}

// The kind's list unless the combo already holds it; the selection goes either way.
void CFilteringView::LoadOperators(uint32_t kind) {
  const int list = kind == RQD_FILTER_MISSING ? RQD_FILTER_MISSING : RQD_FILTER_VALUE;
  // Emptying the combo also drops its selection, so Initialise and OnKind both select an operator
  // after this call.
  m_operator.ResetContent();
  for (uint32_t code : rqdFilterOperators(kind)) m_operator.AddString(rqdString(kOperatorLabels[code - 1]));
  m_shownList = list;
}

// The value edit for kind 0, the compared column for kind 1.
void CFilteringView::ShowKind() {
  // The button is found by adding the kind to the first button's id, so the three ids must be
  // consecutive and in kind order. A kind beyond RQD_FILTER_MISSING is capped to that last button.
  CheckRadioButton(IDC_RQD_FILTER_KIND_VALUE, IDC_RQD_FILTER_KIND_MISSING,
                   IDC_RQD_FILTER_KIND_VALUE + static_cast<int>(std::min<uint32_t>(m_kind, RQD_FILTER_MISSING)));
  ::EnableWindow(m_value.m_hWnd, m_kind == RQD_FILTER_VALUE);
  ::EnableWindow(m_compared.m_hWnd, m_kind == RQD_FILTER_COLUMN);
}

void CFilteringView::Initialise(CRQDFilter* filter, const std::vector<std::string>& labels, bool first) {
  Attach();
  // Without a restriction or one of the four controls, nothing is filled and the form keeps what
  // it showed.
  if (!filter || !m_column.m_hWnd || !m_operator.m_hWnd || !m_compared.m_hWnd || !m_value.m_hWnd) return;
  const BOOL usable = !labels.empty();
  for (int id : {IDC_RQD_FILTER_COLUMN, IDC_RQD_FILTER_OPERATOR, IDC_RQD_FILTER_KIND_VALUE, IDC_RQD_FILTER_KIND_COLUMN,
                 IDC_RQD_FILTER_KIND_MISSING, IDC_RQD_FILTER_VALUE, IDC_RQD_FILTER_COMPARED})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), usable);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RQD_FILTER_AND), usable && !first);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RQD_FILTER_OR), usable && !first);
  // Reselecting the same restriction with the same labels leaves the lists, value and selections
  // alone. Only the connector and the enabled state, which depend on its position, are brought up
  // to date.
  if (filter == m_filter && labels == m_labels) {
    // Still the same restriction, perhaps moved to or from the first place.
    if (first) filter->m_connector = 0;
    // Any non-zero connector counts as OR, so a stored 5 is held here as 1.
    m_connector = filter->m_connector == 0 ? 0 : 1;
    CheckRadioButton(IDC_RQD_FILTER_AND, IDC_RQD_FILTER_OR, m_connector == 0 ? IDC_RQD_FILTER_AND : IDC_RQD_FILTER_OR);
    if (usable) ShowKind();
    return;
  }
  m_filter = filter;
  m_labels = labels;
  // Setting the edit's text sends EN_CHANGE, which would otherwise come back through OnCommand and
  // overwrite the restriction while it is being loaded. It has to be cleared again before
  // returning, or the form ignores the user.
  m_filling = true;
  if (first) filter->m_connector = 0;
  m_connector = filter->m_connector == 0 ? 0 : 1;
  CheckRadioButton(IDC_RQD_FILTER_AND, IDC_RQD_FILTER_OR, m_connector == 0 ? IDC_RQD_FILTER_AND : IDC_RQD_FILTER_OR);
  m_column.ResetContent();
  m_compared.ResetContent();
  for (const std::string& label : labels) {
    m_column.AddString(label.c_str());
    m_compared.AddString(label.c_str());
  }
  // An unknown kind, 7 for example, becomes RQD_FILTER_MISSING, and the next line writes that back
  // so that the form and the restriction agree.
  m_kind = filter->m_kind <= RQD_FILTER_MISSING ? filter->m_kind : RQD_FILTER_MISSING;
  filter->m_kind = m_kind;
  LoadOperators(m_kind);
  // What the combo shows is what the restriction holds.
  const int op = rqdFilterOperatorIndex(m_kind, filter->m_operator);
  // The operator list must already be loaded for this kind, since the index counts within that
  // list.
  m_operator.SetCurSel(op);
  filter->m_operator = rqdFilterOperatorAt(m_kind, op);
  int column = LabelIndex(labels, filter->m_columnLabel);
  // The stored label is no longer among the combinations, so the restriction itself moves to the
  // first one. Stored column numbers start at 1 while combo indexes start at 0.
  if (column < 0 && usable) {
    column = 0;
    filter->m_columnLabel = labels.front();
    filter->m_column = 1;
  }
  m_column.SetCurSel(column);
  // Both comparison controls are cleared first, so the one this kind does not use shows nothing
  // left from the previous restriction.
  m_value.SetText("");
  m_compared.SetCurSel(-1);
  if (m_kind == RQD_FILTER_VALUE) {
    m_value.SetText(filter->m_value.empty() ? "0" : filter->m_value.c_str());
  } else if (m_kind == RQD_FILTER_COLUMN && usable) {
    // For this kind m_value holds the compared column's label, not a number.
    int compared = LabelIndex(labels, filter->m_value);
    if (compared < 0) {
      compared = 0;
      filter->m_value = labels.front();
      filter->m_comparedColumn = 1;
    }
    m_compared.SetCurSel(compared);
  }
  ShowKind();
  m_filling = false;
  if (!usable) return;
  Changed();
}

void CFilteringView::Forget(const void* object) {
  // The address is only compared, never followed, so the object may already be on its way out.
  // With m_filter null, OnCommand ignores input and the next Initialise does a full fill, even if
  // a new restriction gets the same address.
  if (object && object == m_filter) {
    m_filter = nullptr;
    m_labels.clear();
  }
}

// The node's text in the navigation tree follows the restriction.
void CFilteringView::Changed() {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  if (!tree || !m_filter) return;
  HTREEITEM item = static_cast<HTREEITEM>(m_filter->m_treeItem);
  CRQDNode* node = item ? tree->NodeOf(item) : nullptr;
  // The stored tree item may by now belong to something else. The kind is tested before the cast,
  // and the node must hold this very restriction; otherwise no text is refreshed.
  if (!node || node->Kind() != RQD_NODE_FILTER || static_cast<CRQDFilterNode*>(node)->m_filter.Get() != m_filter)
    return;
  tree->RefreshText(node);
}

namespace {


}  // namespace

void CFilteringView::OnColumnChosen() {
  const int index = m_column.GetCurSel();
  if (index < 0) return;
  m_filter->m_columnLabel = rqdComboText(m_column, index);
  m_filter->m_column = static_cast<uint32_t>(index) + 1;
}

void CFilteringView::OnOperatorChosen() {
  const int index = m_operator.GetCurSel();
  // The same index can mean different operators under different kinds, so the code is looked up
  // with the current kind.
  if (index >= 0) m_filter->m_operator = rqdFilterOperatorAt(m_kind, index);
}

void CFilteringView::OnComparedChosen() {
  const int index = m_compared.GetCurSel();
  if (index < 0) return;
  // This shares m_value with the typed number; m_kind decides which of the two it is.
  m_filter->m_value = rqdComboText(m_compared, index);
  m_filter->m_comparedColumn = static_cast<uint32_t>(index) + 1;
}

// Whatever the edit holds, the restriction stores a number the script takes.
void CFilteringView::OnValueChanged() {
  // Under the column kind m_value holds a label, which a late change in the edit must not replace
  // with a number.
  if (m_kind != RQD_FILTER_VALUE) return;
  CString text;
  m_value.GetText(text);
  if (text.IsEmpty()) {
    // SetText sends a nested EN_CHANGE before it returns; the flag makes OnCommand drop it.
    m_filling = true;
    m_value.SetText("0");
    // The zero is left selected, so typing 5 next gives "5" rather than "05" or "50".
    m_value.SetSel(0, 1);
    m_filling = false;
  }
  m_filter->m_value = rqdRestrictionStoredValue(static_cast<const char*>(text));
}

void CFilteringView::OnKind(uint32_t kind) {
  // A click on the button already chosen must not reset the operator below.
  if (kind == m_kind) return;
  m_kind = kind;
  m_filter->m_kind = kind;
  m_filling = true;
  if (kind == RQD_FILTER_VALUE) {
    CString text;
    m_value.GetText(text);
    // Text left from an earlier visit to this kind is used again; only an empty edit starts at 0.
    if (text.IsEmpty()) m_value.SetText("0");
    m_value.GetText(text);
    m_filter->m_value = rqdRestrictionStoredValue(static_cast<const char*>(text));
  } else if (kind == RQD_FILTER_COLUMN) {
    // With nothing chosen yet, the comparison starts on the tested column's own entry.
    if (m_compared.GetCurSel() < 0) m_compared.SetCurSel(m_column.GetCurSel());
    // Called directly because CB_SETCURSEL sends no CBN_SELCHANGE, so the restriction would keep
    // its old value.
    OnComparedChosen();
  }
  LoadOperators(kind);
  // The previous operator may not exist in the new kind's list, so combo and restriction both go
  // to its first entry.
  m_operator.SetCurSel(0);
  m_filter->m_operator = rqdFilterOperatorAt(kind, 0);
  ShowKind();
  m_filling = false;
}

void CFilteringView::OnConnector(uint32_t connector) { m_filter->m_connector = connector; }

void CFilteringView::OnCommand(UINT id, UINT code) {
  // The handlers use m_filter without testing it, so this check has to stay ahead of them.
  if (m_filling || !m_filter) return;
  bool handled = true;
  if (id == IDC_RQD_FILTER_COLUMN && code == CBN_SELCHANGE) OnColumnChosen();
  else if (id == IDC_RQD_FILTER_OPERATOR && code == CBN_SELCHANGE) OnOperatorChosen();
  else if (id == IDC_RQD_FILTER_COMPARED && code == CBN_SELCHANGE) OnComparedChosen();
  else if (id == IDC_RQD_FILTER_VALUE && code == EN_CHANGE) OnValueChanged();
  else if (id == IDC_RQD_FILTER_KIND_VALUE && code == BN_CLICKED) OnKind(RQD_FILTER_VALUE);
  else if (id == IDC_RQD_FILTER_KIND_COLUMN && code == BN_CLICKED) OnKind(RQD_FILTER_COLUMN);
  else if (id == IDC_RQD_FILTER_KIND_MISSING && code == BN_CLICKED) OnKind(RQD_FILTER_MISSING);
  else if (id == IDC_RQD_FILTER_AND && code == BN_CLICKED) OnConnector(0);
  else if (id == IDC_RQD_FILTER_OR && code == BN_CLICKED) OnConnector(1);
  else handled = false;
  // Other notifications, such as focus changes, must not mark the query as changed.
  if (!handled) return;
  Changed();
  rqdNotifyQueryChanged(m_hWnd);
}

// The three combos widen with the form.
void CFilteringView::OnSize(UINT type, int cx, int cy) {
  // A minimised size is not recorded, so the next real size is measured against the last real one.
  if (type == SIZE_MINIMIZED) return;
  const bool known = m_size.cx != 0 || m_size.cy != 0;
  const int dx = cx - m_size.cx;
  m_size = SIZE{cx, cy};
  // The first size only sets the baseline. Later ones apply the difference: going from 300 to 340
  // makes a combo of 120 wide 160.
  if (!known || dx == 0) return;
  for (int id : {IDC_RQD_FILTER_COLUMN, IDC_RQD_FILTER_OPERATOR, IDC_RQD_FILTER_COMPARED}) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) continue;
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(control, nullptr, 0, 0, std::max(0, static_cast<int>(r.right - r.left) + dx), r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CFilteringView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      // The value edit sees its own change first.
      const LRESULT result = CFormView::WindowProc(message, wParam, lParam);
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return result;
    }
    case WM_SIZE:
      // Width and height are packed as two 16-bit halves of lParam.
      OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
  }
  return CFormView::WindowProc(message, wParam, lParam);
}

// ---- the form as the navigation tree reaches it

void rqdFilterSelected(CRQDFilterNode* node, CPropertyView* property) {
  CFilteringView* form = property ? dynamic_cast<CFilteringView*>(property->GetForm(RQD_FORM_RESTRICTIONS)) : nullptr;
  CRQDFilter* filter = node ? node->m_filter.Get() : nullptr;
  if (!form || !filter || !node->m_treeView) return;
  // Set before Initialise, which ends in Changed and finds the node to refresh through this item.
  filter->m_treeItem = node->m_treeItem;
  std::vector<std::string> labels;
  // A failed lookup may leave a partial list. An empty one makes Initialise disable the controls.
  if (!node->m_treeView->ColumnCombinations(labels)) labels.clear();
  form->Initialise(filter, labels, node->IsFirst() != FALSE);
}

void rqdRestrictionFormsForget(const void* object) {
  // Every live form is told, since more than one may show the same restriction.
  for (CFilteringView* form : LiveForms()) form->Forget(object);
}
