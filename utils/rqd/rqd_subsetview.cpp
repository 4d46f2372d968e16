// The member-filter form: its combos filled by method, the changes it hands to the subset
// and the navigation tree, the pattern history, help and resizing.
#include "rqd_subsetview.h"

#include <algorithm>

#include "adm_text.h"
#include "rqd_frame.h"
#include "rqd_hold.h"
#include "rqd_history.h"
#include "rqd_memberselectview.h"
#include "rqd_messages.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_queryrecords.h"
#include "rqd_tree.h"

// Edits one member filter through three linked combos: the method decides which values and
// operators are offered, and each accepted choice is written straight into the subset. Initialise
// fills the combos for a subset and keeps a bare pointer to it, which Forget clears when the
// subset goes. User changes arrive through WindowProc and OnCommand, may have to pass
// ConfirmChange, and end in Changed, which updates the navigation tree and the member form. While
// m_filling is set, OnCommand drops combo notifications, so that the form's own filling is not
// taken for a user's edit. Patterns are kept in memory newest first and written out by
// SavePatternHistory.
IMPLEMENT_DYNCREATE(CSubsetView, CFormView)

namespace {

const char kPatternKey[] = "Patterns";
const char kPatternValue[] = "Value";

// Every live form, so that a subset deleted anywhere is let go of everywhere.
std::vector<CSubsetView*>& LiveForms() {
  // A local static is built on first use, so the list exists before the first form's constructor
  // adds itself to it.
  static std::vector<CSubsetView*> forms;
  return forms;
}

// Gives an empty string for a null window or an empty field. The buffer has one extra byte for the
// terminating zero, and the final resize cuts the string to the characters really copied.
std::string WindowText(HWND wnd) {
  const int length = wnd ? ::GetWindowTextLengthA(wnd) : 0;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = length > 0 ? ::GetWindowTextA(wnd, &text[0], length + 1) : 0;
  text.resize(static_cast<size_t>(std::max(0, got)));
  return text;
}

}  // namespace

const RqdSubsetWords& rqdSubsetWords() {
  static const UINT labels[RQD_OP_COUNT] = {IDS_RQD_OP_IS, IDS_RQD_OP_IS_NOT, IDS_RQD_OP_EQUAL, IDS_RQD_OP_NOT_EQUAL,
                                            IDS_RQD_OP_LESS, IDS_RQD_OP_GREATER, IDS_RQD_OP_LESS_EQUAL,
                                            IDS_RQD_OP_GREATER_EQUAL, IDS_RQD_OP_CONTAINS, IDS_RQD_OP_NOT_CONTAINS};
  static const UINT symbols[RQD_OP_COUNT] = {
      IDS_RQD_SYMBOL_IS,   IDS_RQD_SYMBOL_IS_NOT,     IDS_RQD_SYMBOL_EQUAL,         IDS_RQD_SYMBOL_NOT_EQUAL,
      IDS_RQD_SYMBOL_LESS, IDS_RQD_SYMBOL_GREATER,    IDS_RQD_SYMBOL_LESS_EQUAL,    IDS_RQD_SYMBOL_GREATER_EQUAL,
      IDS_RQD_SYMBOL_CONTAINS, IDS_RQD_SYMBOL_CONTAINS};
  // The texts live as long as the process; loaded on first use.
  static std::vector<std::string> texts;
  static RqdSubsetWords words = {};
  // The texts sit in one row: six method and date words at 0 to 5, then the operator labels from
  // 6, then the symbols from 6 + RQD_OP_COUNT. With ten operators, the symbol of operator index 2
  // is therefore texts[18]. A word added to the first group shifts both offsets below.
  if (texts.empty()) {
    auto load = [](UINT id) { return std::string(static_cast<const char*>(rqdString(id))); };
    for (UINT id : {IDS_RQD_METHOD_GENERATION, IDS_RQD_METHOD_LEVEL, IDS_RQD_METHOD_UDA, IDS_RQD_METHOD_PATTERN,
                    IDS_RQD_DATE_MONTH_FIRST, IDS_RQD_DATE_DAY_FIRST})
      texts.push_back(load(id));
    for (UINT id : labels) texts.push_back(load(id));
    for (UINT id : symbols) texts.push_back(load(id));
    // Pointers are taken only after the last push_back, because a growing vector moves its strings
    // and would leave earlier c_str() results dangling.
    words.generation = texts[0].c_str();
    words.level = texts[1].c_str();
    words.uda = texts[2].c_str();
    words.pattern = texts[3].c_str();
    words.monthFirst = texts[4].c_str();
    words.dayFirst = texts[5].c_str();
    for (int i = 0; i < RQD_OP_COUNT; ++i) {
      words.labels[i] = texts[6 + i].c_str();
      words.symbols[i] = texts[6 + RQD_OP_COUNT + i].c_str();
    }
  }
  return words;
}

CSubsetOperator::CSubsetOperator(UINT labelId, uint32_t code) : m_label(rqdString(labelId)), m_code(code) {}

CSubsetView::CSubsetView() : CFormView(IDD_RQD_SUBSET) { LiveForms().push_back(this); }

// Leaving the list of live forms keeps rqdSubsetGone from calling a destroyed form. The operator
// objects are owned here; the operator combo's item data merely points at them.
CSubsetView::~CSubsetView() {
  std::vector<CSubsetView*>& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  for (std::vector<CSubsetOperator*>& list : m_lists)
    for (CSubsetOperator* op : list) delete op;
}

// Works once, and not before the form has a window. The flag is set ahead of the loop, so a
// control that is missing now is not looked for again, and Initialise then stops at its own window
// check.
void CSubsetView::Attach() {
  if (m_attached || !m_hWnd) return;
  m_attached = true;
  ::SetWindowContextHelpId(m_hWnd, RQD_SUBSET_HELP_FORM);
  const struct {
    CComboBox* combo;
    UINT id;
    DWORD help;
  } controls[] = {{&m_method, IDC_RQD_SUBSET_METHOD, RQD_SUBSET_HELP_METHOD},
                  {&m_operator, IDC_RQD_SUBSET_OPERATOR, RQD_SUBSET_HELP_OPERATOR},
                  {&m_value, IDC_RQD_SUBSET_VALUE, RQD_SUBSET_HELP_VALUE}};
  for (const auto& c : controls) {
    if (!c.combo->m_hWnd) c.combo->SubclassDlgItem(c.id, this);
    if (c.combo->m_hWnd) ::SetWindowContextHelpId(c.combo->m_hWnd, c.help);
  }
}

// Lists are numbered 1 to 4, and 0 stands for no list shown. A filled list 1 marks the work as
// done. Operator codes index the label table directly, so slot 0 is a filler and code 1 takes
// IDS_RQD_OP_IS.
void CSubsetView::BuildOperatorLists() {
  if (!m_lists[1].empty()) return;
  static const UINT labels[RQD_OP_COUNT + 1] = {0, IDS_RQD_OP_IS, IDS_RQD_OP_IS_NOT, IDS_RQD_OP_EQUAL,
                                                IDS_RQD_OP_NOT_EQUAL, IDS_RQD_OP_LESS, IDS_RQD_OP_GREATER,
                                                IDS_RQD_OP_LESS_EQUAL, IDS_RQD_OP_GREATER_EQUAL,
                                                IDS_RQD_OP_CONTAINS, IDS_RQD_OP_NOT_CONTAINS};
  for (int list = 1; list <= 4; ++list)
    for (uint32_t code : rqdSubsetOperatorList(list)) m_lists[list].push_back(new CSubsetOperator(labels[code], code));
}

void CSubsetView::Initialise(CRQDSubset* subset, const std::vector<std::string>& generations,
                             const std::vector<std::string>& levels, const std::vector<std::string>& udas,
                             const std::vector<CAttributeDimension*>& attributes, unsigned dimensionType) {
  // The subset already shown is not filled again, which leaves the user's place in the combos
  // alone. To force a refill for the same subset, Forget has to run first.
  if (!subset || subset == m_subset) return;
  Attach();
  if (!m_method.m_hWnd || !m_operator.m_hWnd || !m_value.m_hWnd) return;
  m_subset = subset;
  m_generations = generations;
  m_levels = levels;
  m_udas = udas;
  // The name lists are copied, but for attributes this copies pointers: the dimension objects must
  // outlive their use here.
  m_attributes = attributes;
  m_dimensionType = dimensionType;
  m_filling = true;
  m_method.ResetContent();
  m_operator.ResetContent();
  m_value.ResetContent();
  m_shownList = 0;
  BuildOperatorLists();
  // The order matters. FillValues reads the method from the combo that SelectMethod has just set,
  // and for an attribute it stores the dimension name that ChooseOperators looks up. SelectValue
  // comes after FillValues because that call empties the value list.
  FillMethods();
  SelectMethod();
  FillValues();
  ChooseOperators(false);
  SelectValue();
  m_filling = false;
  if (m_subset->m_value.empty()) {
    // A new filter takes the first entries of its method.
    OnMethodChanged();
    return;
  }
  m_subset->GetDisplayText(rqdSubsetWords());
  if (CRQDSubsetNode* node = Node()) node->m_treeView->RefreshText(node);
}

// Compares addresses without reading through the pointer. Clearing m_subset turns the change
// handlers into no-ops, and it also lets Initialise accept a later subset that happens to be
// allocated at the same address.
void CSubsetView::Forget(const CRQDSubset* subset) {
  if (!subset || subset != m_subset) return;
  m_subset = nullptr;
  m_attributes.clear();
}

// Row i of the method combo must stay entry i of m_methods, since SelectedMethod and FillValues
// use the combo's row as an index into that vector.
void CSubsetView::FillMethods() {
  std::vector<std::string> names;
  for (const CAttributeDimension* a : m_attributes)
    if (a) names.push_back(a->GetName());
  m_methods = rqdSubsetMethods(names, m_subset->m_ruleKind, m_dimensionType, rqdSubsetWords());
  for (const RqdSubsetMethodEntry& e : m_methods) m_method.AddString(e.label.c_str());
}

// The label is compared as well as the method because several attribute dimensions share
// RQD_METHOD_ATTRIBUTE: with "Colour" and "Size" both listed, only the label tells them apart. A
// method outside the searched range, or one with no match, selects row 0 without changing the
// subset.
void CSubsetView::SelectMethod() {
  int index = 0;
  const std::string want = rqdSubsetMethodLabel(m_subset->m_method, m_subset->m_attributeDimension, rqdSubsetWords());
  if (m_subset->m_method >= RQD_METHOD_UDA && m_subset->m_method <= RQD_METHOD_ATTRIBUTE)
    for (size_t i = 0; i < m_methods.size(); ++i)
      if (m_methods[i].method == m_subset->m_method && m_methods[i].label == want) {
        index = static_cast<int>(i);
        break;
      }
  m_method.SetCurSel(m_methods.empty() ? -1 : index);
}

// No selection, or a row beyond m_methods, gives RQD_METHOD_NONE, for which FillValues returns
// false.
uint32_t CSubsetView::SelectedMethod() const {
  const int index = m_method.GetCurSel();
  return index >= 0 && static_cast<size_t>(index) < m_methods.size() ? m_methods[index].method : RQD_METHOD_NONE;
}

CAttributeDimension* CSubsetView::AttributeDimension(const std::string& name) const {
  for (CAttributeDimension* a : m_attributes)
    if (a && a->GetName() == name) return a;
  return nullptr;
}

// Refills the value list for the method selected in the combo, not the one stored in the subset.
// False means that the method has no list or its attribute dimension was not found; the old list
// then stays as it was.
bool CSubsetView::FillValues() {
  const int index = m_method.GetCurSel();
  const uint32_t method = SelectedMethod();
  const std::vector<std::string>* names = nullptr;
  switch (method) {
    case RQD_METHOD_UDA: names = &m_udas; break;
    case RQD_METHOD_GENERATION: names = &m_generations; break;
    case RQD_METHOD_LEVEL: names = &m_levels; break;
    case RQD_METHOD_PATTERN:
      LoadPatterns();
      m_value.ResetContent();
      // Newest first, whatever the list's sorting.
      for (const std::string& p : m_patterns) m_value.InsertString(-1, p.c_str());
      return true;
    case RQD_METHOD_ATTRIBUTE: break;
    default: return false;
  }
  if (names) {
    m_value.ResetContent();
    for (const std::string& n : *names) m_value.AddString(n.c_str());
    return true;
  }
  // The index needs no check here: SelectedMethod returns the attribute method only for a row
  // within m_methods. The label of such an entry serves as the name of the dimension.
  CAttributeDimension* attribute = AttributeDimension(m_methods[index].label);
  if (!attribute) return false;
  m_subset->m_attributeDimension = attribute->GetName();
  m_value.ResetContent();
  for (CAttributeDimensionMember& m : attribute->m_members) {
    // AddString returns the row where the text landed, which in a sorted list need not be the
    // last, or a negative code on failure. The item data points into the attribute's own members,
    // so it holds only while they stay where they are.
    const int at = m_value.AddString(m.MemberName().c_str());
    if (at >= 0) m_value.SetItemDataPtr(at, &m);
  }
  return true;
}

// An attribute value that names a group can call for another operator list than a single member
// does, so the subset's current value counts here. For a single member the attribute type is
// refreshed from the dimension first, as the list depends on it. The combo is rebuilt only when
// the list number changes or the combo is empty.
void CSubsetView::ChooseOperators(bool store) {
  const uint32_t method = SelectedMethod();
  const bool group = method == RQD_METHOD_ATTRIBUTE && m_subset->ValueIsGroup(m_attributes);
  if (method == RQD_METHOD_ATTRIBUTE && !group) {
    if (const CAttributeDimension* a = AttributeDimension(m_subset->m_attributeDimension))
      m_subset->m_attributeType = a->GetAttributeType();
  }
  const int list = rqdSubsetOperatorListFor(method, m_subset->m_attributeType, group);
  if (list != m_shownList || m_operator.GetCount() <= 0) {
    m_operator.ResetContent();
    for (CSubsetOperator* op : m_lists[list]) {
      const int at = m_operator.AddString(op->m_label);
      if (at >= 0) m_operator.SetItemDataPtr(at, op);
    }
    m_shownList = list;
  }
  SelectOperator(store);
}

// An operator the list does not offer shows the list's first; on a change the subset takes
// it too, so that the form never shows one condition while the script prints another.
void CSubsetView::SelectOperator(bool store) {
  const int count = m_operator.GetCount();
  for (int i = 0; i < count; ++i) {
    const CSubsetOperator* op = static_cast<const CSubsetOperator*>(m_operator.GetItemDataPtr(i));
    if (op && op->m_code == m_subset->m_operator) {
      m_operator.SetCurSel(i);
      return;
    }
  }
  // With store false the first entry is merely displayed and the subset keeps its own code, as
  // when Initialise fills the form.
  m_operator.SetCurSel(count > 0 ? 0 : -1);
  const CSubsetOperator* first = count > 0 ? static_cast<const CSubsetOperator*>(m_operator.GetItemDataPtr(0)) : nullptr;
  if (store && first) m_subset->m_operator = first->m_code;
}

// FindStringExact ignores case, so the row's text is compared again: for the value "east" it may
// find "East", which is rejected, and "east" is put in the field with no row selected. The
// selection is cleared before the text is set, because SetCurSel(-1) also empties the edit field.
void CSubsetView::SelectValue() {
  const int at = m_subset->m_value.empty() ? CB_ERR : m_value.FindStringExact(-1, m_subset->m_value.c_str());
  if (at >= 0 && rqdComboText(m_value, at) == m_subset->m_value) {
    m_value.SetCurSel(at);
    return;
  }
  m_value.SetCurSel(-1);
  ::SetWindowTextA(m_value.m_hWnd, m_subset->m_value.c_str());
}

std::string CSubsetView::SelectedValue() const {
  const int index = m_value.GetCurSel();
  return index >= 0 ? rqdComboText(m_value, index) : WindowText(m_value.m_hWnd);
}

// The node that holds the subset shown, found through the subset's own item and checked.
CRQDSubsetNode* CSubsetView::Node() const {
  CRQDTreeView* tree = m_subset ? rqdNavigationTree(m_hWnd) : nullptr;
  HTREEITEM item = m_subset ? static_cast<HTREEITEM>(m_subset->m_treeItem) : nullptr;
  CRQDNode* node = tree && item ? tree->NodeOf(item) : nullptr;
  // The kind is tested before the cast, and the last comparison rejects an item that now holds
  // another subset. Callers take null as no tree node to ask about or update.
  if (!node || node->Kind() != RQD_NODE_SUBSET || node->m_treeItem != item) return nullptr;
  CRQDSubsetNode* subsetNode = static_cast<CRQDSubsetNode*>(node);
  return subsetNode->m_subset.Get() == m_subset ? subsetNode : nullptr;
}

// Asks only when the filter sits in a column dimension. The node can be deleted while the question
// is open, so the hold is tested after the answer, and a Yes for a node that has gone counts as a
// refusal.
bool CSubsetView::ConfirmChange() {
  CRQDSubsetNode* node = Node();
  if (!node || !node->IsInColumnDimension()) return true;
  CRQDNodeHold hold(node);
  return ConfirmLoseRestrictions(this) == IDYES && hold.Alive();
}

// The query changed (code 3, with the column flag of the filter's dimension) and the text
// follows in both trees.
void CSubsetView::Changed() {
  const std::string& text = m_subset->GetDisplayText(rqdSubsetWords());
  // Without a node the change stays in the subset, and neither the query nor the trees are told.
  CRQDSubsetNode* node = Node();
  if (!node) return;
  node->m_treeView->NotifyQueryChanged(node, TRUE, node->IsInColumnDimension(), FALSE);
  node->m_treeView->RefreshText(node);
  if (CMemberSelectView* members = rqdMemberForm(node->m_treeView))
    if (members->m_rules.m_hWnd)
      if (HTREEITEM item = members->m_rules.ItemOf(m_subset)) members->m_rules.SetItemText(item, text.c_str());
}

// On a refusal the combo goes back to the subset's method; m_subset is tested again because it may
// have been cleared while the question was open. After acceptance, the first value of the new list
// and its first operator replace the old ones. If FillValues fails, the method still changes,
// while value and operator are kept.
void CSubsetView::OnMethodChanged() {
  if (!m_subset || !ConfirmChange()) {
    if (m_subset) SelectMethod();
    return;
  }
  const uint32_t method = SelectedMethod();
  m_subset->m_method = method;
  m_filling = true;
  if (FillValues()) {
    m_value.SetCurSel(m_value.GetCount() > 0 ? 0 : -1);
    m_subset->m_value = m_value.GetCount() > 0 ? rqdComboText(m_value, 0) : std::string();
    if (m_value.GetCount() <= 0) ::SetWindowTextA(m_value.m_hWnd, "");
    // Code 0 has no label in the operator table, so clearing to it drops the old choice, and
    // ChooseOperators(true) then stores the first operator of the new list.
    m_subset->m_operator = 0;
    ChooseOperators(true);
  }
  m_filling = false;
  Changed();
}

void CSubsetView::OnOperatorChanged() {
  if (!m_subset) return;
  if (!ConfirmChange()) {
    SelectOperator(false);
    return;
  }
  const int index = m_operator.GetCurSel();
  const CSubsetOperator* op = index >= 0 ? static_cast<const CSubsetOperator*>(m_operator.GetItemDataPtr(index)) : nullptr;
  m_subset->m_operator = op ? op->m_code : RQD_OP_IS;
  Changed();
}

// A value with a double quote or a control character would change what the script does:
// it is not taken, the subset keeps its value and the field shows it again.
void CSubsetView::OnValueChanged(bool typed) {
  if (!m_subset || m_filling) return;
  std::string value;
  // At CBN_SELCHANGE the edit field may still hold the previous text, so a picked value is read
  // from the list row; typed text can be read only from the window.
  if (typed) {
    value = WindowText(m_value.m_hWnd);
  } else {
    const int index = m_value.GetCurSel();
    if (index < 0) return;
    value = rqdComboText(m_value, index);
  }
  // Leaving here for an unchanged value avoids a needless question and a false change notice.
  if (value == m_subset->m_value) return;
  // A value the query file cannot hold whole is refused, and the subset keeps its own.
  if (admTextCheckField(value.data(), value.size(), RQD_RECORD_TEXT_MAX) != ADM_FIELD_FITS) {
    m_filling = true;
    SelectValue();
    m_filling = false;
    g_rqdTreeMessage(rqdTextRefusal(IDS_RQD_ITEM_FILTER_VALUE, RQD_RECORD_TEXT_MAX), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!rqdScriptTextIsSafe(value)) {
    // The field is restored before the message opens, because the box takes the focus and
    // OnValueLeft then reads whatever the field holds.
    m_filling = true;
    SelectValue();
    m_filling = false;
    CString format = rqdString(IDS_RQD_FILTER_VALUE_REFUSED);
    std::string shown = value.substr(0, 200);
    // The cast keeps accented characters: as a signed char, byte 0xE9 is -23, which would pass for
    // a control character below 0x20. A tab, 0x09, does become a question mark.
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    CString message;
    message.Format(static_cast<const char*>(format), shown.c_str());
    g_rqdTreeMessage(message, MB_OK | MB_ICONSTOP);
    return;
  }
  if (!ConfirmChange()) {
    m_filling = true;
    SelectValue();
    m_filling = false;
    return;
  }
  m_subset->m_value = value;
  // For an attribute the new value may switch between group and single member, so the operators
  // are chosen again, after the value is stored because ChooseOperators reads it from the subset.
  if (m_subset->m_method == RQD_METHOD_ATTRIBUTE) {
    m_filling = true;
    ChooseOperators(true);
    m_filling = false;
  }
  Changed();
}

// A pattern typed and left goes to the top of the history (once), which keeps 25.
void CSubsetView::OnValueLeft() {
  if (!m_subset || m_subset->m_method != RQD_METHOD_PATTERN) return;
  const std::string text = WindowText(m_value.m_hWnd);
  if (text.empty() || !rqdScriptTextIsSafe(text) ||
      admTextCheckField(text.data(), text.size(), RQD_RECORD_TEXT_MAX) != ADM_FIELD_FITS)
    return;
  // Nothing is done when the pattern is already on top and the combo shows as many rows as the
  // history holds. Otherwise the list is rebuilt: leaving the field with B while the history is A,
  // B gives B, A.
  if (!m_patterns.empty() && m_patterns.front() == text && m_value.GetCount() == static_cast<int>(m_patterns.size()))
    return;
  rqdRememberPattern(m_patterns, text);
  m_patternsChanged = true;
  m_filling = true;
  m_value.ResetContent();
  for (const std::string& p : m_patterns) m_value.InsertString(-1, p.c_str());
  m_value.SetCurSel(0);
  m_filling = false;
}

// A non-empty list counts as loaded, so patterns added since are not overwritten by the stored
// ones. An empty history is read again on each call.
void CSubsetView::LoadPatterns() {
  if (!m_patterns.empty()) return;
  CWaitCursor wait;
  m_patterns = rqdReadHistory(ComposerRegistryKey(this), kPatternKey, kPatternValue);
}

// A failed write leaves the changed flag set, so a later call tries again. With nothing changed
// the answer is TRUE and the stored history is not touched.
BOOL CSubsetView::SavePatternHistory() {
  if (!m_patternsChanged) return TRUE;
  CWaitCursor wait;
  if (!rqdWriteHistory(ComposerRegistryKey(this), kPatternKey, kPatternValue, m_patterns)) return FALSE;
  m_patternsChanged = false;
  return TRUE;
}

BOOL CSubsetView::OnHelp(HELPINFO* info) {
  if (!info) return FALSE;
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, WM_HELP, 0, reinterpret_cast<LPARAM>(info));
  return TRUE;
}

// The method and operator combos widen with the form; the value combo widens and grows.
void CSubsetView::OnSize(UINT type, int cx, int cy) {
  // Minimising reports a size of zero. Taking it as a real change would clamp a 150 wide combo to
  // 0 when a 400 wide form shrinks, and restoring would then make it 400 wide.
  if (type == SIZE_MINIMIZED) return;
  const bool known = m_size.cx != 0 || m_size.cy != 0;
  // Controls change by the difference from the last size, not to a computed width: from 400 to
  // 450, each combo gains 50. The first size received only sets the starting point.
  const int dx = cx - m_size.cx, dy = cy - m_size.cy;
  m_size = SIZE{cx, cy};
  if (!known || (dx == 0 && dy == 0)) return;
  for (int id : {IDC_RQD_SUBSET_METHOD, IDC_RQD_SUBSET_OPERATOR, IDC_RQD_SUBSET_VALUE}) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) continue;
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const int grow = id == IDC_RQD_SUBSET_VALUE ? dy : 0;
    ::SetWindowPos(control, nullptr, 0, 0, std::max(0, static_cast<int>(r.right - r.left) + dx),
                   std::max(0, static_cast<int>(r.bottom - r.top) + grow), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CSubsetView::OnCommand(UINT id, UINT code) {
  if (m_filling) return;
  if (id == IDC_RQD_SUBSET_METHOD && code == CBN_SELCHANGE) OnMethodChanged();
  else if (id == IDC_RQD_SUBSET_OPERATOR && code == CBN_SELCHANGE) OnOperatorChanged();
  else if (id == IDC_RQD_SUBSET_VALUE && code == CBN_SELCHANGE) OnValueChanged(false);
  else if (id == IDC_RQD_SUBSET_VALUE && code == CBN_EDITCHANGE) OnValueChanged(true);
  else if (id == IDC_RQD_SUBSET_VALUE && code == CBN_KILLFOCUS) OnValueLeft();
}

LRESULT CSubsetView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Commands and sizes go on to CFormView after the form's own work. Help ends here, so the base
  // class does not handle the same request again.
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_HELP:
      return OnHelp(reinterpret_cast<HELPINFO*>(lParam));
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
  }
  return CFormView::WindowProc(message, wParam, lParam);
}

// ---- the form as the navigation tree and the frame reach it

CSubsetView* rqdSubsetForm(CRQDTreeView* tree) {
  CRQDFrame* frame = tree ? dynamic_cast<CRQDFrame*>(tree->FrameWindow()) : nullptr;
  CPropertyView* property = frame ? frame->PropertyView() : nullptr;
  return property ? dynamic_cast<CSubsetView*>(property->GetForm(RQD_FORM_SUBSET)) : nullptr;
}

void rqdSubsetSelected(CRQDSubsetNode* node, CPropertyView* property) {
  CSubsetView* form = property ? dynamic_cast<CSubsetView*>(property->GetForm(RQD_FORM_SUBSET)) : nullptr;
  CRQDSubset* subset = node ? node->m_subset.Get() : nullptr;
  // A null node gives a null subset, so the test stops before m_treeView is read through it.
  if (!form || !subset || !node->m_treeView) return;
  // Runs before the names and attributes are read from the dimension item below. A filter with no
  // such ancestor is still shown, with empty lists and dimension type 0.
  node->m_treeView->EnsureDimensionData(node->m_treeItem);
  CRQDDimItemNode* item = static_cast<CRQDDimItemNode*>(node->Ancestor(RQD_NODE_DIMITEM));
  static const std::vector<std::string> none;
  static const std::vector<CAttributeDimension*> noAttributes;
  if (!item) {
    form->Initialise(subset, none, none, none, noAttributes, 0);
    return;
  }
  form->Initialise(subset, item->m_generationNames, item->m_levelNames, item->m_userAttributes,
                   item->m_attributeDimensions, item->m_dimensionType);
}

// Forms hold bare pointers, so this must be called whenever a subset goes away; forms showing
// another subset ignore it.
void rqdSubsetGone(const CRQDSubset* subset) {
  for (CSubsetView* form : LiveForms()) form->Forget(subset);
}

void rqdSavePatternHistory(CWnd* frame) {
  CRQDFrame* composer = dynamic_cast<CRQDFrame*>(frame);
  CPropertyView* property = composer ? composer->PropertyView() : nullptr;
  if (CSubsetView* form = property ? dynamic_cast<CSubsetView*>(property->GetForm(RQD_FORM_SUBSET)) : nullptr)
    form->SavePatternHistory();
}
