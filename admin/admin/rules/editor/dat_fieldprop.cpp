// "DAT_FIELDPROP_DLG": the properties of the grid's current field on three pages (general,
// data load, dimension build), or of every selected field at once on the general page.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_tabstrip.h"
#include "dat_fielddlg.h"
#include "dat_fieldops.h"
#include "dat_fieldprop.h"
#include "vespane_ids.h"

namespace {

// The position here is the box index shared with datFieldBoxMember, merge.differs and
// choice.indeterminate, so a new box must take the same place in all of them.
const int kBoxIds[DAT_BOX_COUNT] = {IDC_DATFP_DATAFIELD, IDC_DATFP_IGNORE_LOAD, IDC_DATFP_IGNORE_BUILD, IDC_DATFP_TRIM,
                                    IDC_DATFP_BLANKS};

// Null until onInit has stored the state and again after WM_NCDESTROY. Messages do arrive in those
// gaps, which is why the handlers test the result.
DatFieldPropDlg* dataOf(HWND dlg) { return reinterpret_cast<DatFieldPropDlg*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

HWND item(HWND dlg, int id) { return GetDlgItem(dlg, id); }
void enable(HWND dlg, int id, bool on) { EnableWindow(item(dlg, id), on); }
// Both ends are included and the range is walked by number, so it holds only as long as the ids
// between first and last belong together.
void enableRange(HWND dlg, int first, int last, bool on) {
  for (int id = first; id <= last; ++id) enable(dlg, id, on);
}
bool hasText(HWND dlg, int id) { return GetWindowTextLengthA(item(dlg, id)) > 0; }
HWND replaceList(HWND dlg) { return item(dlg, IDC_DATFP_REPLACES); }
int selectedLine(HWND dlg) { return static_cast<int>(SendMessageA(replaceList(dlg), LB_GETCURSEL, 0, 0)); }
// The entry belongs to the list line: the pointer is good until that line is deleted or the list
// is reset.
const DatReplace* lineEntry(HWND dlg, int line) {
  LRESULT data = SendMessageA(replaceList(dlg), LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<const DatReplace*>(data);
}

void setTabState(HWND dlg, int tab, bool enabled) {
  SendDlgItemMessageA(dlg, IDC_DATFP_TABS, TSWM_SETTABSTATE, static_cast<WPARAM>(tab), enabled ? 1 : 0);
}

// ---- the replacement list ----

// A line of list 125 with its entry as item data, so that a tab in a text stays a text.
int addLine(HWND dlg, const DatReplace& entry, int at) {
  // The line gets an entry of its own, which WM_DELETEITEM frees later; the caller keeps ownership
  // of what it passed in.
  DatReplace* copy = datCopyReplace(&entry);
  if (!copy) return -1;
  std::string line = datReplaceLine(entry);
  HWND list = replaceList(dlg);
  // A negative position appends, anything else inserts before that index.
  LRESULT index = SendMessageA(list, at < 0 ? LB_ADDSTRING : LB_INSERTSTRING, at < 0 ? 0 : static_cast<WPARAM>(at),
                               reinterpret_cast<LPARAM>(line.c_str()));
  // LB_ERR and LB_ERRSPACE are both negative. No line took the copy over, so it has to be freed
  // here.
  if (index < 0) {
    datFreeReplace(copy);
    return -1;
  }
  SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(copy));
  return static_cast<int>(index);
}

// Reads the entry controls into a record that borrows its texts from the caller's two strings.
// Those strings must outlive the record and stay unchanged while it is used.
DatReplace entryFromControls(HWND dlg, std::string& find, std::string& with) {
  find = datDlgText(dlg, IDC_DATFP_FIND);
  with = datDlgText(dlg, IDC_DATFP_WITH);
  DatReplace e = {};
  e.find = &find[0];
  e.replacement = &with[0];
  e.optionA = IsDlgButtonChecked(dlg, IDC_DATFP_OPT_A) == BST_CHECKED;
  e.wholeWord = IsDlgButtonChecked(dlg, IDC_DATFP_WHOLE) == BST_CHECKED;
  e.optionC = IsDlgButtonChecked(dlg, IDC_DATFP_OPT_C) == BST_CHECKED;
  return e;
}

// Brings the entry controls in line with the selection. Without a selected line the two texts are
// emptied and Change and Delete go off, but the option boxes keep their state.
void onLineChosen(HWND dlg) {
  int line = selectedLine(dlg);
  const DatReplace* e = line >= 0 ? lineEntry(dlg, line) : nullptr;
  enable(dlg, IDC_DATFP_REP_CHANGE, e != nullptr);
  enable(dlg, IDC_DATFP_REP_DELETE, e != nullptr);
  admSetStoredDlgText(dlg, IDC_DATFP_FIND, e && e->find ? e->find : "");
  admSetStoredDlgText(dlg, IDC_DATFP_WITH, e && e->replacement ? e->replacement : "");
  if (!e) return;
  CheckDlgButton(dlg, IDC_DATFP_OPT_A, e->optionA ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_DATFP_WHOLE, e->wholeWord ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_DATFP_OPT_C, e->optionC ? BST_CHECKED : BST_UNCHECKED);
}

void onAddLine(HWND dlg) {
  // A text to find is required; an empty replacement is accepted.
  if (!hasText(dlg, IDC_DATFP_FIND)) return;
  std::string find, with;
  addLine(dlg, entryFromControls(dlg, find, with), -1);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the texts and buttons have to be reset by hand below.
  SendMessageA(replaceList(dlg), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemTextA(dlg, IDC_DATFP_FIND, "");
  SetDlgItemTextA(dlg, IDC_DATFP_WITH, "");
  enableRange(dlg, IDC_DATFP_REP_ADD, IDC_DATFP_REP_DELETE, false);
}

// Replaces the selected line by deleting it and inserting a new one at the same index, because
// text and item data must change together.
void onChangeLine(HWND dlg) {
  int line = selectedLine(dlg);
  if (line < 0 || (!hasText(dlg, IDC_DATFP_FIND) && !hasText(dlg, IDC_DATFP_WITH))) return;
  std::string find, with;
  // The controls are read before the old line goes. The new entry points into find and with, not
  // into the entry that the deletion frees.
  DatReplace e = entryFromControls(dlg, find, with);
  SendMessageA(replaceList(dlg), LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  int at = addLine(dlg, e, line);
  SendMessageA(replaceList(dlg), LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void onDeleteLine(HWND dlg) {
  int line = selectedLine(dlg);
  if (line < 0) return;
  SendMessageA(replaceList(dlg), LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  // The selection is asked for again after the deletion, so the texts and buttons follow whatever
  // the list now reports.
  onLineChosen(dlg);
}

// ---- showing a field ----

void refreshGeneral(HWND dlg, DatFieldPropDlg* d) {
  bool single = true;
  if (d->multi) {
    // Rows are in the order of the DAT_UNI_ indexes, since the loop uses u for both this table and
    // merge.uniform.
    static const int kRanges[DAT_UNI_COUNT][2] = {{IDC_DATFP_REP_GROUP, IDC_DATFP_REPLACES},
                                                  {IDC_DATFP_CASE_GROUP, IDC_DATFP_CASE_A},
                                                  {IDC_DATFP_PREFIX_LABEL, IDC_DATFP_PREFIX},
                                                  {IDC_DATFP_SUFFIX_LABEL, IDC_DATFP_SUFFIX},
                                                  {IDC_DATFP_SCALE_SET, IDC_DATFP_SCALE}};
    // A property on which the selected fields disagree is locked, so that storing cannot flatten
    // their different values into one.
    for (int u = 0; u < DAT_UNI_COUNT; ++u) enableRange(dlg, kRanges[u][0], kRanges[u][1], d->merge.uniform[u] != 0);
    single = d->merge.uniform[DAT_UNI_REPLACES] != 0;
  }
  // With differing replacement lists the whole group stays disabled, and the finer button rules
  // below must not touch it.
  if (!single) return;
  // These rules come after the range calls, which could otherwise switch the buttons on again.
  if (!hasText(dlg, IDC_DATFP_FIND)) {
    enable(dlg, IDC_DATFP_REP_ADD, false);
    enable(dlg, IDC_DATFP_REP_CHANGE, false);
  }
  if (selectedLine(dlg) < 0) {
    enable(dlg, IDC_DATFP_REP_CHANGE, false);
    enable(dlg, IDC_DATFP_REP_DELETE, false);
  }
}

// Sets which controls of the page are enabled. It depends on boxes of page 0, so it runs again
// whenever a page is shown.
void refreshPage(HWND dlg, DatFieldPropDlg* d, int page) {
  if (page == 0) refreshGeneral(dlg, d);
  if (page == 1) datRefreshLoadPage(dlg, d);
  if (page == 2) datRefreshBuildPage(dlg, d);
}

void showPage(HWND dlg, DatFieldPropDlg* d, int page) {
  // First and last control id of each page. The ranges of pages 1 and 2 are also the ones
  // onCommand uses to pass commands on.
  static const int kPages[3][2] = {{103, 132}, {201, 209}, {301, 314}};
  for (int p = 0; p < 3; ++p)
    if (p != page) datHideControls(dlg, kPages[p][0], kPages[p][1]);
  datShowControls(dlg, kPages[page][0], kPages[page][1]);
  d->page = page;
  // The page is remembered in the editor's state and the next opening starts there. Several fields
  // at once have just page 0, which must not overwrite the choice made for single fields.
  if (!d->multi) d->view->state->fieldPropPage = static_cast<uint32_t>(page);
  refreshPage(dlg, d, page);
}

void setCheck(HWND dlg, int id, uint32_t on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Fills page 0 from a record, or from defaults if f is null. Everything is emptied first because
// the dialog is reused as the user steps from field to field.
void showGeneral(HWND dlg, DatFieldPropDlg* d, const DatField* f) {
  enable(dlg, IDC_DATFP_REP_ADD, false);
  // Resetting the list sends WM_DELETEITEM for its lines, which frees the entries of the field
  // shown before.
  SendMessageA(replaceList(dlg), LB_RESETCONTENT, 0, 0);
  for (int id : {IDC_DATFP_FIND, IDC_DATFP_WITH, IDC_DATFP_PREFIX, IDC_DATFP_SUFFIX, IDC_DATFP_SCALE})
    SetDlgItemTextA(dlg, id, "");
  for (int id : {IDC_DATFP_OPT_A, IDC_DATFP_WHOLE, IDC_DATFP_OPT_C}) CheckDlgButton(dlg, id, BST_UNCHECKED);
  for (int id : {IDC_DATFP_PREFIX, IDC_DATFP_SUFFIX, IDC_DATFP_FIND, IDC_DATFP_WITH})
    admLimitDlgText(dlg, id, 80);
  admLimitDlgText(dlg, IDC_DATFP_SCALE, 20);
  // Stands in for a column without a record: all options off except trim, which starts checked.
  DatField blank = {};
  blank.trim = 1;
  if (!f) f = &blank;
  admSetStoredDlgText(dlg, IDC_DATFP_PREFIX, f->prefix ? f->prefix : "");
  admSetStoredDlgText(dlg, IDC_DATFP_SUFFIX, f->suffix ? f->suffix : "");
  // Options 1 and 2 select A and B, and any other value falls back to KEEP. storeGeneral maps the
  // buttons back the same way.
  CheckRadioButton(dlg, IDC_DATFP_CASE_KEEP, IDC_DATFP_CASE_A,
                   f->caseOption == 1 ? IDC_DATFP_CASE_A : f->caseOption == 2 ? IDC_DATFP_CASE_B : IDC_DATFP_CASE_KEEP);
  setCheck(dlg, IDC_DATFP_IGNORE_LOAD, f->ignoreDataLoad);
  // An ignored field has nothing to set on that page, so its tab is closed; with several fields
  // both tabs stay closed.
  setTabState(dlg, 1, !f->ignoreDataLoad && !d->multi);
  setCheck(dlg, IDC_DATFP_IGNORE_BUILD, f->ignoreDimBuild);
  setTabState(dlg, 2, !f->ignoreDimBuild && !d->multi);
  setCheck(dlg, IDC_DATFP_DATAFIELD, f->dataField);
  setCheck(dlg, IDC_DATFP_TRIM, f->trim);
  setCheck(dlg, IDC_DATFP_BLANKS, f->blanksToUnderscores);
  setCheck(dlg, IDC_DATFP_SCALE_SET, f->scaleSet);
  if (f->scaleSet) {
    char text[40];
    // Sixteen significant digits show 0.1 as "0.1", where seventeen would give
    // 0.10000000000000001. The longest result has 23 characters (sign, 17 for digits and point,
    // five for an exponent such as e-308), well within the buffer.
    snprintf(text, sizeof text, "%.16lg", f->scale);
    admSetStoredDlgText(dlg, IDC_DATFP_SCALE, text);
  }
  HWND list = replaceList(dlg);
  // Drawing is held back so that a long list does not repaint after each added line.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  for (const DatReplace* r = f->replaces; r; r = r->next) addLine(dlg, *r, -1);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // Selecting by message raises no notification, so one is posted to fill the entry controls from
  // the first line. On an empty list the selection fails and onLineChosen clears the controls
  // instead.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATFP_REPLACES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Columns count from 1 and the array from 0, so column 3 is fields[2]. Column 0 or one past the
// capacity gives null, which showGeneral shows as a blank field.
DatField* currentField(DatFieldPropDlg* d) {
  DatEditorState* s = d->view->state;
  return d->column >= 1 && static_cast<uint32_t>(d->column) <= s->fieldCapacity ? s->fields[d->column - 1] : nullptr;
}

void showCurrent(HWND dlg, DatFieldPropDlg* d) {
  if (d->multi) {
    datShowSelectedFields(dlg, d->view->editor, d->view->state);
  } else {
    // All three pages are filled, hidden ones too, because storeOne later reads all three.
    datShowFieldProperties(dlg, d->view->editor, d->view->state, currentField(d));
    datShowLoadPage(dlg, d);
    datShowBuildPage(dlg, d);
  }
  refreshPage(dlg, d, d->page);
}

// Next and Previous are on only if a visible column lies in that direction. With column 3 current,
// 4 hidden and 5 visible, Next is on. With several fields there is nothing to step through, so
// both are off.
void updateSteps(HWND dlg, DatFieldPropDlg* d) {
  bool later = false, earlier = false;
  if (!d->multi) {
    for (uint32_t c = static_cast<uint32_t>(d->column) + 1; !later && c <= d->view->state->fieldCount; ++c)
      later = datColumnVisible(*d->view, static_cast<int>(c)) != 0;
    for (int c = d->column - 1; !earlier && c >= 1; --c) earlier = datColumnVisible(*d->view, c) != 0;
  }
  enable(dlg, IDC_DATFP_NEXT, later);
  enable(dlg, IDC_DATFP_PREVIOUS, earlier);
  // The text is handed over to the caller and may be null; it is freed once the control has it.
  char* text = datSelectionTextOf(*d->view);
  SetDlgItemTextA(dlg, IDC_DATFP_COLUMNS, text ? text : "");
  datFree(text);
}

// ---- the tab strip ----

void onDescribe(HWND dlg, TSWDESC* desc) {
  DatFieldPropDlg* d = dataOf(dlg);
  desc->rows = 1;
  // Tab 0 is the fallback when the state is not there yet, when several fields are edited, or when
  // the remembered page is out of range.
  desc->selected = d && !d->multi && d->view->state->fieldPropPage <= 2 ? d->view->state->fieldPropPage : 0;
  desc->style = 216;
  desc->key = IDC_DATFP_FRAME;
}

LRESULT onTabText(HWND dlg, TSWTEXTREQ* request) {
  DatFieldPropDlg* d = dataOf(dlg);
  if (!d || request->index > 2) return 0;
  char label[TSW_LABEL_SIZE] = "";
  int n = LoadStringA(d->view->strings, IDS_DAT_TAB_GENERAL + request->index, label, sizeof label);
  // LoadStringA's count leaves out the terminator, hence n + 1. A string that cannot be loaded
  // gives n = 0, and just the terminator of the empty label is moved.
  tswMoveBytes(request->text, label, static_cast<uint32_t>(n + 1));
  // Tabs 1 and 2 answer 2 instead of 1 for several fields, the same tabs that showGeneral switches
  // off in that mode.
  return d->multi && request->index > 0 ? 2 : 1;
}

// ---- storing ----

// The scale check of page 0; false after message 4.
bool scaleValid(HWND dlg, DatFieldPropDlg* d, double* scale) {
  *scale = 0.0;
  bool on = IsDlgButtonChecked(dlg, IDC_DATFP_SCALE_SET) == BST_CHECKED;
  // While scaling is off or locked the text is still read, so a usable number is kept, but a bad
  // one is no reason to refuse.
  if (!on || !IsWindowEnabled(item(dlg, IDC_DATFP_SCALE_SET))) {
    datCheckScale(datDlgText(dlg, IDC_DATFP_SCALE).c_str(), scale);
    return true;
  }
  if (datCheckScale(datDlgText(dlg, IDC_DATFP_SCALE).c_str(), scale)) return true;
  // Page 0 has to be visible before the message, or the focus would go to a hidden control.
  datSelectFieldPage(dlg, d, 0);
  datShowMessage(dlg, d->view->strings, IDS_DAT_BAD_SCALE);
  SetFocus(item(dlg, IDC_DATFP_SCALE));
  return false;
}

// Replaces an owned text; empty becomes null. The copy is made before the old text is freed, so a
// failed allocation leaves the member as it was.
bool setText(char** member, const std::string& text) {
  char* copy = text.empty() ? nullptr : datStrDup(text.c_str());
  if (!text.empty() && !copy) return false;
  datFree(*member);
  *member = copy;
  return true;
}

// Page 0 into a record: what a field gets from the dialog.
void storeGeneral(HWND dlg, DatField* f, double scale) {
  datFreeReplaceList(f);
  // Appending through the address of the last link keeps the list box's order without a special
  // case for the first entry.
  DatReplace** tail = &f->replaces;
  int lines = static_cast<int>(SendMessageA(replaceList(dlg), LB_GETCOUNT, 0, 0));
  for (int i = 0; i < lines; ++i) {
    const DatReplace* e = lineEntry(dlg, i);
    DatReplace* copy = e ? datCopyReplace(e) : nullptr;
    if (!copy) continue;
    *tail = copy;
    tail = &copy->next;
  }
  f->caseOption = IsDlgButtonChecked(dlg, IDC_DATFP_CASE_A) == BST_CHECKED   ? 1
                  : IsDlgButtonChecked(dlg, IDC_DATFP_CASE_B) == BST_CHECKED ? 2
                                                                             : 0;
  setText(&f->prefix, datDlgText(dlg, IDC_DATFP_PREFIX));
  setText(&f->suffix, datDlgText(dlg, IDC_DATFP_SUFFIX));
  // A box in the third state is stored as 0 here. storeSelected passes that state on separately,
  // so the fields can keep their own values.
  for (int b = 0; b < DAT_BOX_COUNT; ++b)
    *datFieldBoxMember(f, b) = IsDlgButtonChecked(dlg, kBoxIds[b]) == BST_CHECKED;
  f->scaleSet = IsDlgButtonChecked(dlg, IDC_DATFP_SCALE_SET) == BST_CHECKED;
  // The number is stored even when scaleSet is off, as scaleValid read it.
  f->scale = scale;
}

// Stores all three pages into the current field, for OK, Next and Previous alike.
bool storeOne(HWND dlg, DatFieldPropDlg* d, int command) {
  double scale = 0;
  // Both checks come before the first write, so a refused entry leaves the record untouched and
  // the dialog open.
  if (!datCheckBuildPage(dlg, d) || !scaleValid(dlg, d, &scale)) return false;
  datStoreLoadPage(dlg, d);
  datStoreBuildPage(dlg, d, command);
  DatEditorState* s = d->view->state;
  DatField* f = datFieldAt(s, static_cast<uint32_t>(d->column));
  if (!f) return false;
  datSetUndo(s, DAT_UNDO_NONE, nullptr);
  storeGeneral(dlg, f, scale);
  datFieldsChanged(*d->view);
  return true;
}

// Stores page 0 into the selected fields by way of a temporary record: storeGeneral fills it as if
// it were a field, and datApplyMerged spreads it according to choice.
bool storeSelected(HWND dlg, DatFieldPropDlg* d) {
  double scale = 0;
  if (!scaleValid(dlg, d, &scale)) return false;
  DatField scratch = {};
  storeGeneral(dlg, &scratch, scale);
  DatMergeChoice choice = {};
  choice.scratch = &scratch;
  // Carries over which properties the fields agreed on, so that the locked ones can be told from
  // those the user could edit.
  for (int u = 0; u < DAT_UNI_COUNT; ++u) choice.uniform[u] = d->merge.uniform[u];
  for (int b = 0; b < DAT_BOX_COUNT; ++b)
    choice.indeterminate[b] = IsDlgButtonChecked(dlg, kBoxIds[b]) == BST_INDETERMINATE;
  choice.scaleEnabled = IsWindowEnabled(item(dlg, IDC_DATFP_SCALE_SET));
  datSetUndo(d->view->state, DAT_UNDO_NONE, nullptr);
  datApplyMerged(d->view->state, d->fields.data(), static_cast<uint32_t>(d->fields.size()), choice);
  // The list, prefix and suffix are the memory storeGeneral gives a record. The record itself is
  // on the stack, so these must be released by hand after the merge.
  datFreeReplaceList(&scratch);
  datFree(scratch.prefix);
  datFree(scratch.suffix);
  datFieldsChanged(*d->view);
  return true;
}

void onStore(HWND dlg, int command) {
  DatFieldPropDlg* d = dataOf(dlg);
  if (!d) return;
  if (d->multi) {
    // Next and Previous do nothing with several fields; updateSteps has them disabled as well.
    if (command == IDOK && storeSelected(dlg, d)) EndDialog(dlg, IDOK);
    return;
  }
  // On a refusal the dialog stays on the same field, with the page and control at fault already in
  // front.
  if (!datApplyFieldProperties(dlg, command, d->view->editor, d->view->state, currentField(d))) return;
  if (command == IDOK) {
    EndDialog(dlg, IDOK);
    return;
  }
  int column = d->column;
  // The move works on a local copy, so d->column changes only if a visible column was found.
  if (datMoveToVisibleColumn(*d->view, &column, command == IDC_DATFP_NEXT)) d->column = column;
  // Buckets still waiting belong to the field just left and must not be stored into the next one.
  d->pendingBuckets = false;
  updateSteps(dlg, d);
  if (d->page == 1 || d->page == 2) refreshPage(dlg, d, d->page);
  PostMessageA(dlg, kDatShowField, 0, 0);
}

// ---- the procedure ----

BOOL onInit(HWND dlg, HWND editor) {
  DatEditorView* v = datViewOf(editor);
  if (!v) {
    EndDialog(dlg, IDCANCEL);
    return FALSE;
  }
  auto* d = new DatFieldPropDlg;
  d->view = v;
  datGetActiveColumn(*v, &d->column);
  d->fields = datSelectedFields(v->state, d->column);
  // The mode needs both the editor's setting and at least two selected fields; one field is edited
  // with all its pages.
  d->multi = v->state->multiColumn && d->fields.size() > 1;
  if (d->multi) datMergeFields(v->state, d->fields.data(), static_cast<uint32_t>(d->fields.size()), &d->merge);
  // Must come before the page procedures are called: they find the state through the window and
  // return FALSE without it.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
  SendDlgItemMessageA(dlg, IDC_DATFP_TABS, TSWM_RESET, 0, 0);
  // Hides 103 to 132, 201 to 214 and 301 to 314; showPage then brings back the range of the
  // starting page.
  for (int range : {103, 201, 301}) datHideControls(dlg, range, range == 103 ? 132 : range + 13);
  if (!d->multi) {
    datFieldLoadPage(dlg, WM_INITDIALOG, 0, 0);
    datFieldBuildPage(dlg, WM_INITDIALOG, 0, 0);
  }
  d->page = static_cast<int>(d->multi || v->state->fieldPropPage > 2 ? 0 : v->state->fieldPropPage);
  showPage(dlg, d, d->page);
  // Posted after the load page's own request to refill the dimensions, so the lists are filled by
  // the time the field is shown.
  PostMessageA(dlg, kDatShowField, 0, 0);
  admCenterWindow(dlg);
  updateSteps(dlg, d);
  return TRUE;
}

void onDrawItem(HWND dlg, const DRAWITEMSTRUCT* di) {
  if (di->CtlID != IDC_DATFP_REPLACES) return;
  RECT r;
  GetClientRect(replaceList(dlg), &r);
  // Two texts at 40 percent and the options at 20: a list 300 pixels wide gets 120, 120 and 60.
  int widths[3] = {r.right * 40 / 100, r.right * 40 / 100, r.right * 20 / 100};
  admDrawListItem(di, 0, 3, widths);
}

// May run before WM_INITDIALOG, so it needs nothing from the dialog's state and measures the
// system font on a screen context.
void onMeasureItem(MEASUREITEMSTRUCT* mi) {
  if (mi->CtlID != IDC_DATFP_REPLACES) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  // The former font goes back in before the context is released, as GDI requires.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  mi->itemHeight = static_cast<UINT>(tm.tmHeight);
}

// 126 and 127 switch their page's tab; the others toggle, the third state becoming checked.
void onFlagBox(HWND dlg, DatFieldPropDlg* d, int id) {
  UINT now = IsDlgButtonChecked(dlg, id);
  // The third state cannot be reached again by clicking. Once clicked, the box has a definite
  // value, which storeSelected then hands over as one for the selected fields.
  UINT next = now == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  CheckDlgButton(dlg, id, next);
  if (id == IDC_DATFP_IGNORE_LOAD || id == IDC_DATFP_IGNORE_BUILD)
    setTabState(dlg, id == IDC_DATFP_IGNORE_LOAD ? 1 : 2, next == BST_UNCHECKED && !d->multi);
}

BOOL onCommand(HWND dlg, int id, int code) {
  DatFieldPropDlg* d = dataOf(dlg);
  if (!d) return FALSE;
  switch (id) {
    case IDC_DATFP_IGNORE_LOAD: case IDC_DATFP_IGNORE_BUILD: case IDC_DATFP_BLANKS: case IDC_DATFP_TRIM:
    case IDC_DATFP_DATAFIELD:
      if (code == BN_CLICKED) onFlagBox(dlg, d, id);
      return TRUE;
    case IDC_DATFP_REPLACES:
      if (code == LBN_SELCHANGE) onLineChosen(dlg);
      return TRUE;
    case IDC_DATFP_FIND: case IDC_DATFP_WITH:
      // Either edit control triggers this, but Add depends on the text to find alone.
      if (code == EN_CHANGE) enable(dlg, IDC_DATFP_REP_ADD, hasText(dlg, IDC_DATFP_FIND));
      return TRUE;
    case IDC_DATFP_REP_ADD: onAddLine(dlg); return TRUE;
    case IDC_DATFP_REP_CHANGE: onChangeLine(dlg); return TRUE;
    case IDC_DATFP_REP_DELETE: onDeleteLine(dlg); return TRUE;
    case IDOK: case IDC_DATFP_PREVIOUS: case IDC_DATFP_NEXT: onStore(dlg, id); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    // One help topic per page: page 2 asks for 49365.
    case IDC_DATOP_HELP: admShowHelp(static_cast<DWORD>(49363 + d->page)); return TRUE;
  }
  // The other two pages are set up for a single field only, so their commands are passed on in
  // that mode alone.
  if (!d->multi) {
    if (id >= 201 && id <= 209) return datFieldLoadPage(dlg, WM_COMMAND, MAKEWPARAM(id, code), 0);
    if (id >= 301 && id <= 314) return datFieldBuildPage(dlg, WM_COMMAND, MAKEWPARAM(id, code), 0);
  }
  return FALSE;
}

}  // namespace

DatFieldPropDlg* datFieldPropOf(HWND dlg) { return dataOf(dlg); }

// Brings a page forward from code, for instance before an error message. The strip is told
// separately, since showPage changes just the controls.
void datSelectFieldPage(HWND dlg, DatFieldPropDlg* d, int page) {
  if (d->page != page) showPage(dlg, d, page);
  tswSelectTab(IDC_DATFP_FRAME, static_cast<uint32_t>(page), 0);
}

// Editor and state are not used: the dialog's own state supplies them. A null field shows the
// defaults.
void datShowFieldProperties(HWND dlg, HWND, DatEditorState*, DatField* field) {
  DatFieldPropDlg* d = dataOf(dlg);
  if (d) showGeneral(dlg, d, field);
}

void datShowSelectedFields(HWND dlg, HWND, DatEditorState* s) {
  DatFieldPropDlg* d = dataOf(dlg);
  if (!d) return;
  // Merged again each time the fields are shown, so that uniform and differs match the records as
  // they are now.
  datMergeFields(s, d->fields.data(), static_cast<uint32_t>(d->fields.size()), &d->merge);
  showGeneral(dlg, d, &d->merge.merged);
  // Has to follow showGeneral, which sets these boxes to plain on or off and would wipe out the
  // third state.
  for (int b = 0; b < DAT_BOX_COUNT; ++b)
    if (d->merge.differs[b]) CheckDlgButton(dlg, kBoxIds[b], BST_INDETERMINATE);
  if (!d->merge.uniform[DAT_UNI_SCALE]) {
    CheckDlgButton(dlg, IDC_DATFP_SCALE_SET, BST_UNCHECKED);
    SetDlgItemTextA(dlg, IDC_DATFP_SCALE, "");
  }
}

// The field argument is not used; storeOne finds the record from d->column. Returns 0 if a check
// refused the input.
int datApplyFieldProperties(HWND dlg, int command, HWND, DatEditorState*, DatField*) {
  DatFieldPropDlg* d = dataOf(dlg);
  return d && storeOne(dlg, d, command);
}

int datApplyToSelectedFields(HWND dlg, HWND, DatEditorState*) {
  DatFieldPropDlg* d = dataOf(dlg);
  return d && storeSelected(dlg, d);
}

INT_PTR CALLBACK datFieldPropDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // The message number is a variable and cannot be a case label. The test for 0 keeps WM_NULL from
  // matching while the number is unset.
  if (msg == g_uMemberSelectMsg && msg != 0) return datFieldLoadPage(dlg, msg, wp, lp);
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<HWND>(lp));
    case TSWM_INIT: onDescribe(dlg, reinterpret_cast<TSWDESC*>(lp)); return TRUE;
    // The strip calls this procedure directly and takes its result: 0 ends the tabs.
    case TSWM_GETTABTEXT: return onTabText(dlg, reinterpret_cast<TSWTEXTREQ*>(lp));
    case TSWM_SELCHANGE:
      if (DatFieldPropDlg* d = dataOf(dlg); d && HIWORD(lp) <= 2) showPage(dlg, d, HIWORD(lp));
      return TRUE;
    case kDatShowField:
      if (DatFieldPropDlg* d = dataOf(dlg)) showCurrent(dlg, d);
      return TRUE;
    case kDatRefillDimensions: case kDatRefillBuildDimension:
      // Both page procedures get the message and pass over what they do not handle: the second of
      // the two concerns the build page alone.
      if (DatFieldPropDlg* d = dataOf(dlg); d && !d->multi) {
        datFieldLoadPage(dlg, msg, wp, lp);
        datFieldBuildPage(dlg, msg, wp, lp);
      }
      return TRUE;
    case WM_DRAWITEM: onDrawItem(dlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
    case WM_MEASUREITEM: onMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)); return TRUE;
    case WM_DELETEITEM: {
      auto* di = reinterpret_cast<const DELETEITEMSTRUCT*>(lp);
      // Sent when a line is deleted, the list is reset or the list is destroyed, so this one place
      // frees the entries for all three.
      if (di->CtlID == IDC_DATFP_REPLACES) datFreeReplace(reinterpret_cast<DatReplace*>(di->itemData));
      return TRUE;
    }
    case WM_COMMAND: return onCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_NCDESTROY:
      // The last message a window gets. The child controls are gone by now, so the list has
      // already given up its entries. If onInit found no view, the pointer is null and delete does
      // nothing.
      delete dataOf(dlg);
      SetWindowLongPtrA(dlg, DWLP_USER, 0);
      return FALSE;
  }
  return FALSE;
}
