// "DAT_RECSELECT_DLG" and "DAT_RECREJECT_DLG": the criteria by which a load selects or rejects
// records by the value of one field, edited in a working list until OK.
#include <string.h>

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "dat_criteria.h"
#include "dat_window.h"
#include "ss32d25.h"
#include "vespane_records.h"

namespace {

// Percentages of the list's client width, turned into pixels by onDrawItem. They add up to 100, so
// a change to one column has to be balanced in another.
const int kCriteriaColumns[] = {70, 20, 10};
// Limits what can be typed into the edit. Criteria already stored on the field are not checked
// against it.
constexpr int kMaxValue = 80;

// The operator radio buttons by operator code 1..8.
const int kOperatorRadios[] = {IDC_DATRC_EQ, IDC_DATRC_NE, IDC_DATRC_GT, IDC_DATRC_LT,
                               IDC_DATRC_GE, IDC_DATRC_LE, IDC_DATRC_IN, IDC_DATRC_NOTIN};

// Allocated by onInitDialog, kept in DWLP_USER and deleted by onDestroy. working is the dialog's
// own copy of the field's criteria, and the item data of each list line points at a criterion in
// it. Add, Change and Delete therefore have to keep the list box and working in step, and the
// field itself is written only by onOk.
struct CriteriaDialog {
  DatRecordParams* params;
  DatEditorView* view;
  DatCriterionNode* working;
};

// Null until onInitDialog has stored the block and again once onDestroy has cleared it, so
// handlers test the result before using it.
CriteriaDialog* dialogOf(HWND dlg) { return reinterpret_cast<CriteriaDialog*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on); }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
HWND listOf(HWND dlg) { return GetDlgItem(dlg, IDC_DATRC_LIST); }

std::string valueText(HWND dlg) { return admGetDlgText(dlg, IDC_DATRC_VALUE); }

// LB_SETCURSEL sends no LBN_SELCHANGE of its own, so code that moves the selection calls this.
// Being posted, the message is handled after the current handler has finished with the list.
void postSelChange(HWND dlg) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATRC_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(listOf(dlg)));
}

// The grid's own heading of a column, from the module that registered the grid.
std::string gridHeading(HWND grid, int column) {
  char text[512] = "";
  // The grid function is looked up in the module that registered the window class. Without a grid,
  // a module or that export, the text stays empty and so does the caption.
  HMODULE lib = grid ? reinterpret_cast<HMODULE>(GetClassLongPtrA(grid, GCLP_HMODULE)) : nullptr;
  auto get = lib ? reinterpret_cast<GridGetCellTextFn>(
                       reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(GRID_ORD_GETCELLTEXT))))
                 : nullptr;
  if (get) get(grid, column, 0, text);
  return text;
}

// The code is the button's index plus one: IDC_DATRC_GE at index 4 gives 5. With no button checked
// the result is 1, equality.
uint16_t datGetOperator(HWND dlg) {
  for (int i = 0; i < 8; ++i)
    if (checked(dlg, kOperatorRadios[i])) return static_cast<uint16_t>(i + 1);
  return 1;
}

uint32_t datGetValueType(HWND dlg) {
  HWND box = GetDlgItem(dlg, IDC_DATRC_VALUETYPE);
  // A disabled check box keeps its check mark, so the enabled state is tested too. After
  // onKindRadio has disabled the box for the untyped kind, a mark left in it counts as 0.
  return IsWindowEnabled(box) && checked(dlg, IDC_DATRC_VALUETYPE) ? 1 : 0;
}

// Each button is set one by one, so the ids need not be consecutive. Code 7 picks index 6,
// IDC_DATRC_IN, and a code outside 1..8 falls back to IDC_DATRC_EQ.
void checkOperator(HWND dlg, uint16_t op) {
  int radio = op >= 1 && op <= 8 ? kOperatorRadios[op - 1] : IDC_DATRC_EQ;
  for (int id : kOperatorRadios) CheckDlgButton(dlg, id, id == radio ? BST_CHECKED : BST_UNCHECKED);
}

// Position -1 appends. The 16 bytes beyond the value are for what the line holds besides it, so a
// value of 100 characters gets a buffer of 116, and a null criterion or value gets 16.
LRESULT datAddCriterionLine(HWND list, int position, const DatCriterion* c) {
  // Room for the whole value: one read from a file may be longer than the edit takes.
  std::vector<char> line((c && c->value ? strlen(c->value) : 0) + 16);
  datFormatCriterionLine(c, line.data(), line.size());
  // LB_INSERTSTRING does not sort, even in a list with a sorting style, so the lines stay in the
  // order of the working list.
  LRESULT at =
      SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(line.data()));
  // A failed insert returns a negative number, and then there is no line to attach the criterion
  // to.
  if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(c));
  return at;
}

// ---- opening ------------------------------------------------------------------------------

void showCaption(HWND dlg, const CriteriaDialog* d) {
  const DatEditorState* s = d->view->state;
  const DatField* f = d->params->field;
  std::string caption;
  // The field's own name serves as caption only while the current view takes no names from a
  // header record. Otherwise the heading the grid shows for the active column is used.
  if (s->dataLoadView && !s->dataLoadHeaderNumber && f && f->dataLoadName) {
    caption = f->dataLoadName;
  } else if (!s->dataLoadView && !s->dimBuildHeaderNumber && f && f->buildDimension) {
    // The heading is handed over to the caller, so it is copied into caption and then freed.
    if (char* heading = datFieldHeading(f)) {
      caption = heading;
      datFree(heading);
    }
  } else {
    int column = 0;
    datGetActiveColumn(*d->view, &column);
    caption = gridHeading(d->view->grid, column);
  }
  SetDlgItemTextA(dlg, IDC_DATRC_CAPTION, caption.c_str());
}

void onKindRadio(HWND dlg, int id) {
  bool typed = id == IDC_DATRC_TYPED;
  // A disabled radio button stays checked and datGetOperator would still return its code. The two
  // list operators are therefore replaced by equality before they are disabled.
  if (!typed && (checked(dlg, IDC_DATRC_IN) || checked(dlg, IDC_DATRC_NOTIN))) checkOperator(dlg, 1);
  enable(dlg, IDC_DATRC_IN, typed);
  enable(dlg, IDC_DATRC_NOTIN, typed);
  enable(dlg, IDC_DATRC_VALUETYPE, typed);
}

BOOL onInitDialog(HWND dlg, LPARAM lp) {
  auto* params = reinterpret_cast<DatRecordParams*>(lp);
  DatEditorView* view = params ? datViewOf(params->editor) : nullptr;
  if (!view) {
    // Ends with the same result as Cancel. No block has been stored yet, so onDestroy finds null
    // and has nothing to free.
    EndDialog(dlg, 2);
    return FALSE;
  }
  auto* d = new CriteriaDialog{params, view, nullptr};
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
  enable(dlg, IDC_DATRC_ADD, false);
  enable(dlg, IDC_DATRC_CHANGE, false);
  enable(dlg, IDC_DATRC_DELETE, false);
  admLimitDlgText(dlg, IDC_DATRC_VALUE, kMaxValue);
  const DatField* f = params->field;
  // Any mode other than reject counts as select. onOk maps it the same way, so the criteria go
  // back where they were read from.
  uint32_t mode = params->mode == DAT_CRITERIA_REJECT ? DAT_CRITERIA_REJECT : DAT_CRITERIA_SELECT;
  bool set = f && (mode == DAT_CRITERIA_SELECT ? f->selectSet : f->rejectSet);
  // Kind and join stay 0 for a field without criteria, which the tests below turn into the typed
  // and the OR button.
  uint32_t kind = set ? (mode == DAT_CRITERIA_SELECT ? f->selectKind : f->rejectKind) : 0;
  uint16_t join = set ? (mode == DAT_CRITERIA_SELECT ? f->selectJoin : f->rejectJoin) : 0;
  int kindRadio = kind == 2 ? IDC_DATRC_UNTYPED : IDC_DATRC_TYPED;
  CheckRadioButton(dlg, IDC_DATRC_TYPED, IDC_DATRC_UNTYPED, kindRadio);
  // CheckRadioButton sends no click, so one is posted to let onKindRadio enable or disable the
  // controls that depend on the kind.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(kindRadio, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, kindRadio)));
  CheckRadioButton(dlg, IDC_DATRC_AND, IDC_DATRC_OR, join == 1 ? IDC_DATRC_AND : IDC_DATRC_OR);
  checkOperator(dlg, 1);
  showCaption(dlg, d);
  // Editing a copy is what lets Cancel simply drop the changes.
  if (set) datCopyFieldCriteria(f, mode, &d->working);
  HWND list = listOf(dlg);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  for (DatCriterionNode* n = d->working; n; n = n->next) datAddCriterionLine(list, -1, n->criterion);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // On an empty list this selects nothing, and the posted change then takes the branch of
  // onListSelection that clears the entry and disables the buttons.
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  postSelChange(dlg);
  datCentreOnOwner(dlg);
  return TRUE;
}

// ---- the list -----------------------------------------------------------------------------

void onValueChange(HWND dlg) {
  bool hasText = GetWindowTextLengthA(GetDlgItem(dlg, IDC_DATRC_VALUE)) > 0;
  enable(dlg, IDC_DATRC_ADD, hasText);
  // Change needs both a new text and a line to replace. LB_GETCURSEL returns -1 when no line is
  // selected.
  enable(dlg, IDC_DATRC_CHANGE, hasText && SendMessageA(listOf(dlg), LB_GETCURSEL, 0, 0) >= 0);
}

void addCriterion(HWND dlg) {
  CriteriaDialog* d = dialogOf(dlg);
  std::string text = valueText(dlg);
  if (!d || text.empty()) return;
  // Node and criterion are both obtained before anything is linked, so a failed allocation leaves
  // the working list and the list box as they were.
  auto* node = static_cast<DatCriterionNode*>(datAlloc(sizeof(DatCriterionNode)));
  DatCriterion* c = node ? datNewCriterion(datGetOperator(dlg), datGetValueType(dlg), text.c_str()) : nullptr;
  if (!c) {
    datFree(node);
    return;
  }
  node->criterion = c;
  // From here the working list owns the node, and onDestroy frees it with the rest.
  datAppendCriterionNode(&d->working, node);
  datAddCriterionLine(listOf(dlg), -1, c);
  // With the selection gone, the posted change disables Change and Delete and returns the operator
  // to equality. Emptying the edit raises EN_CHANGE, which disables Add.
  SendMessageA(listOf(dlg), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemTextA(dlg, IDC_DATRC_VALUE, "");
  postSelChange(dlg);
}

void changeCriterion(HWND dlg) {
  HWND list = listOf(dlg);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  std::string text = valueText(dlg);
  if (sel < 0 || text.empty()) return;
  auto* c = reinterpret_cast<DatCriterion*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  // The new value is duplicated before the old one is freed, so running out of memory keeps the
  // criterion whole.
  char* value = datStrDup(text.c_str());
  if (!c || !value) {
    datFree(value);
    return;
  }
  datFree(c->value);
  c->value = value;
  // The criterion is altered in place. Its node keeps its position in the working list, and only
  // the visible line has to be rebuilt.
  c->op = datGetOperator(dlg);
  c->valueType = datGetValueType(dlg);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // A list box cannot replace the text of a line, so the line is deleted and inserted again at the
  // same index with the same criterion as item data.
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  datAddCriterionLine(list, static_cast<int>(sel), c);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemTextA(dlg, IDC_DATRC_VALUE, "");
}

void deleteCriterion(HWND dlg) {
  CriteriaDialog* d = dialogOf(dlg);
  HWND list = listOf(dlg);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (!d || sel < 0) return;
  auto* c = reinterpret_cast<DatCriterion*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  // The node is found through the pointer in the item data, not through the index of the line.
  if (DatCriterionNode* node = datFindCriterionNode(d->working, c)) datRemoveCriterionNode(&d->working, node);
  LRESULT left = SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  // LB_DELETESTRING returns the number of lines left. Deleting index 2 of three leaves 2 and
  // selects index 1, while deleting index 0 selects the line that moved up to 0.
  if (left > 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(sel < left ? sel : left - 1), 0);
  postSelChange(dlg);
}

void onListSelection(HWND dlg) {
  HWND list = listOf(dlg);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) {
    SetDlgItemTextA(dlg, IDC_DATRC_VALUE, "");
    enable(dlg, IDC_DATRC_CHANGE, false);
    enable(dlg, IDC_DATRC_DELETE, false);
    checkOperator(dlg, 1);
    return;
  }
  auto* c = reinterpret_cast<const DatCriterion*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  // Setting the text raises EN_CHANGE, so onValueChange also brings Add up to date.
  admSetStoredDlgText(dlg, IDC_DATRC_VALUE, c && c->value ? c->value : "");
  enable(dlg, IDC_DATRC_CHANGE, true);
  enable(dlg, IDC_DATRC_DELETE, true);
  checkOperator(dlg, c ? c->op : 1);
  CheckDlgButton(dlg, IDC_DATRC_VALUETYPE, c && c->valueType == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// ---- OK -----------------------------------------------------------------------------------

void onOk(HWND dlg) {
  CriteriaDialog* d = dialogOf(dlg);
  if (!d) return;
  DatEditorView& v = *d->view;
  DatField* field = d->params->field;
  // No criteria and no field to take them from: the dialog closes with success and the rules are
  // not marked as modified.
  if (!d->working && !field) {
    EndDialog(dlg, 1);
    return;
  }
  if (!field) {
    int column = 0;
    datGetActiveColumn(v, &column);
    // Without a given field, the active column supplies one. A column of 0 yields none, and the
    // dialog stays open.
    field = column > 0 ? datFieldAt(v.state, static_cast<uint32_t>(column)) : nullptr;
    if (!field) return;  // no memory for the field's record: the dialog stays
    // Kept in the caller's parameters, so a second OK after a failed store uses the same field.
    d->params->field = field;
  }
  uint32_t mode = d->params->mode == DAT_CRITERIA_REJECT ? DAT_CRITERIA_REJECT : DAT_CRITERIA_SELECT;
  // The typed kind and AND are stored as 1, their counterparts as 2, matching how onInitDialog
  // reads them. On failure the dialog stays open with the working list intact.
  if (datStoreCriteria(field, mode, d->working, checked(dlg, IDC_DATRC_TYPED) ? 1 : 2,
                       checked(dlg, IDC_DATRC_AND) ? 1 : 2) != DAT_OK)
    return;
  datSetUndo(v.state, DAT_UNDO_NONE, nullptr);
  datSetUndoMenuText(v);
  v.state->modified = 1;
  SetWindowLongPtrA(v.editor, ADM_WL_FLAGS, 1);
  EndDialog(dlg, 1);
}

void onCommand(HWND dlg, WPARAM wp) {
  int id = LOWORD(wp), code = HIWORD(wp);
  switch (id) {
    case IDOK: onOk(dlg); return;
    // Nothing has to be undone here, since the edits live in the working list and onDestroy frees
    // it.
    case IDCANCEL: EndDialog(dlg, 2); return;
    case IDC_DATRC_HELP: {
      CriteriaDialog* d = dialogOf(dlg);
      admShowHelp(d && d->params->mode == DAT_CRITERIA_REJECT ? 49276 : 49275);
      return;
    }
    case IDC_DATRC_TYPED:
    case IDC_DATRC_UNTYPED:
      if (code == BN_CLICKED) onKindRadio(dlg, id);
      return;
    case IDC_DATRC_VALUE:
      if (code == EN_CHANGE) onValueChange(dlg);
      return;
    case IDC_DATRC_ADD: addCriterion(dlg); return;
    case IDC_DATRC_CHANGE: changeCriterion(dlg); return;
    case IDC_DATRC_DELETE: deleteCriterion(dlg); return;
    case IDC_DATRC_LIST:
      if (code == LBN_SELCHANGE) onListSelection(dlg);
      return;
  }
}

// For an owner-drawn list this message comes before WM_INITDIALOG, so the row height is taken from
// the system font on a screen DC and not from anything the dialog stores.
void onMeasureItem(MEASUREITEMSTRUCT* item) {
  TEXTMETRICA tm = {};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetricsA(dc, &tm);
  // The previous font goes back into the DC before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  item->itemHeight = static_cast<UINT>(tm.tmHeight);
}

void onDrawItem(const DRAWITEMSTRUCT* item) {
  RECT r;
  GetClientRect(item->hwndItem, &r);
  int widths[3];
  // A client width of 200 gives 140, 40 and 20 pixels. The division rounds down, so 199 gives 139,
  // 39 and 19.
  for (int i = 0; i < 3; ++i) widths[i] = (r.right - r.left) * kCriteriaColumns[i] / 100;
  admDrawListItem(item, 0, 3, widths);
}

void onDestroy(HWND dlg) {
  CriteriaDialog* d = dialogOf(dlg);
  // The slot is cleared first, so a message arriving later finds null instead of a deleted block.
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
  if (!d) return;
  // Runs after OK as well as after Cancel: the dialog remains the owner of the working list even
  // when its criteria have been stored.
  datFreeCriterionList(&d->working);
  delete d;
}

}  // namespace

INT_PTR CALLBACK datRecordCriteriaDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // The result tells the system whether to set the focus itself: TRUE lets it choose the first
    // control.
    case WM_INITDIALOG: return onInitDialog(dlg, lp);
    case WM_COMMAND: onCommand(dlg, wp); return TRUE;
    case WM_MEASUREITEM: onMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)); return TRUE;
    case WM_DRAWITEM: onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
    case WM_DESTROY: onDestroy(dlg); return FALSE;
    default: return FALSE;
  }
}
