// "DAT_OUTUPDATE": the rules' dimension-build settings on three tab pages: the alias table and
// two choices, each dimension's build method and settings, and the dimensions of the rules.
// The dialog edits a copy taken at opening and keeps the records it started with, which Cancel
// puts back untouched; without a whole copy the dialog does not open. The copy's entry lists are
// the originals' until an edit first changes them (see datOwnEntries).
#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_tabstrip.h"
#include "dat_dimlist.h"
#include "dat_optdlg.h"
#include "dat_window.h"
#include "out_memberlist_win.h"
#include "out_model.h"
#include "qormbrn.h"
#include "vespane_options_ids.h"

namespace {

// Private messages the dialog posts to itself. A refill asked for inside a handler thus runs after
// that handler has returned.
constexpr UINT kRefillLists = 2819;
constexpr UINT kRefillAliases = 2820;
constexpr uint32_t kStripKey = IDC_DAT_TABFRAME;
struct PageRange {
  int first, last;
};
// Inclusive control id ranges, indexed by tab. onSelChange hides and shows whole ranges, so a new
// control needs an id inside its page's range.
const PageRange kPages[3] = {{101, 111}, {201, 231}, {301, 312}};

// While the dialog is open, the editor's state holds the copy being edited and backup holds the
// original records. OK frees the backup, and Cancel frees the copy and puts the backup back.
struct DimBuildDialog {
  HWND editor;
  // The record whose settings the controls of the second tab now show. They are written back to it
  // when another dimension is chosen, so it must be reset before its record can disappear.
  DatDimension* current;
  // The dimension count at opening. Cancel restores it along with the list, since the two have to
  // agree.
  uint32_t savedCount;
  DatDimension* backup;
  // Set once the settings controls have been enabled for the first time with their page visible.
  bool enabledOnce;
  bool backupTaken;  // Cancel puts back only a whole copy
};

DimBuildDialog* blockOf(HWND dlg) { return reinterpret_cast<DimBuildDialog*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

DatEditorView* viewOf(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = b ? datViewOf(b->editor) : nullptr;
  // Also null when the view has no state, so callers that test the result may use v->state
  // directly.
  return v && v->state ? v : nullptr;
}

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on); }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool hasText(HWND dlg, int id) { return GetWindowTextLengthA(GetDlgItem(dlg, id)) > 0; }

// The item data of both dimension lists is the record itself. Null means that no line is selected.
DatDimension* selectedRecord(HWND dlg, int id) {
  HWND list = GetDlgItem(dlg, id);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  return at == LB_ERR ? nullptr : reinterpret_cast<DatDimension*>(SendMessageA(list, LB_GETITEMDATA, at, 0));
}

void selectName(HWND list, const char* name) {
  // LB_FINDSTRINGEXACT matches the whole line and ignores case. Starting at -1 searches from the
  // top.
  LRESULT at = name ? SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name))
                    : LB_ERR;
  // A null or unknown name clears the selection instead of leaving the old one.
  SendMessageA(list, LB_SETCURSEL, at == LB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(at), 0);
}

const int kMethodRadios[] = {IDC_DATBLD_GEN,     IDC_DATBLD_LEVEL, IDC_DATBLD_PARENT,
                             IDC_DATBLD_SIBLING, IDC_DATBLD_CHILD, IDC_DATBLD_REFERENCE};

// The buttons are set one by one from the table, so their ids need not be consecutive.
void checkMethod(HWND dlg, int radio) {
  for (int id : kMethodRadios) check(dlg, id, id == radio);
}

int checkedMethod(HWND dlg) {
  for (int id : kMethodRadios)
    if (checked(dlg, id)) return id;
  // With none checked, the generation method counts as chosen.
  return IDC_DATBLD_GEN;
}

// ---- opening and the tab strip --------------------------------------------------------------

BOOL onInit(HWND dlg, LPARAM param) {
  // The parameter points at the editor's window handle and is not the handle itself.
  HWND editor = param ? *reinterpret_cast<HWND*>(param) : nullptr;
  auto* block = new DimBuildDialog{editor, nullptr, 0, nullptr, false, false};
  // Stored before viewOf is called, because viewOf finds the editor through this slot. On the
  // failures below, onDestroy frees the block from here too.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(block));
  DatEditorView* v = viewOf(dlg);
  if (!v) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  DatEditorState* s = v->state;
  block->savedCount = s->dimensionCount;
  DatDimension* copy = nullptr;
  // Done before anything can be edited, since every later change goes into the list the state
  // holds.
  if (!datShareDimensionList(&copy, s->dimensions)) {
    // Without a whole copy Cancel could not give the list back.
    datShowMessage(dlg, v->strings, IDS_DAT_NO_BACKUP);
    EndDialog(dlg, 2);
    return TRUE;
  }
  // The copy is edited and the records kept are the very ones the editor had; lists never
  // edited stay theirs, so Cancel has nothing to copy or free for them.
  block->backup = s->dimensions;
  s->dimensions = copy;
  block->backupTaken = true;
  // These run after initialisation, so refillLists already finds IDC_DATBLD_OUTLINE checked and
  // lists the outline's dimensions.
  PostMessageA(dlg, kRefillLists, 0, 0);
  PostMessageA(dlg, kRefillAliases, 0, 0);
  CheckRadioButton(dlg, IDC_DATBLD_VALUE1_0, IDC_DATBLD_VALUE1_1, s->optionValue1 ? IDC_DATBLD_VALUE1_1 : IDC_DATBLD_VALUE1_0);
  CheckRadioButton(dlg, IDC_DATBLD_CHOICE1_0, IDC_DATBLD_CHOICE1_1,
                   s->optionChoice1 ? IDC_DATBLD_CHOICE1_1 : IDC_DATBLD_CHOICE1_0);
  check(dlg, IDC_DATBLD_OUTLINE, true);
  // The dialog opens listing the outline's dimensions, which cannot be added to or removed from
  // here, so the name entry and both buttons start disabled.
  enable(dlg, IDC_DATBLD_NEWNAME, false);
  enable(dlg, IDC_DATBLD_ADD, false);
  enable(dlg, IDC_DATBLD_REMOVE, false);
  admLimitDlgText(dlg, IDC_DATBLD_NEWNAME, 80);
  admCenterWindow(dlg);
  SendDlgItemMessageA(dlg, IDC_DAT_TABSTRIP, TSWM_RESET, 0, 0);
  // All three pages are hidden until the strip reports the first selection to onSelChange.
  for (const PageRange& p : kPages) datHideControls(dlg, p.first, p.last);
  return TRUE;
}

void onDestroy(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  if (!b) return;
  // Cancel has set backup to null after handing it back, so this cannot free the list the editor
  // holds. If the dialog goes away with a backup still in place, it is freed here.
  datFreeDimensionList(&b->backup);
  delete b;
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
}

void onDescribe(HWND dlg, TSWDESC* desc) {
  DatEditorView* v = viewOf(dlg);
  desc->rows = 1;
  // The remembered page is used only if it is one of the three, otherwise the first tab is
  // selected.
  desc->selected = v && v->state->dimBuildPage <= 2 ? v->state->dimBuildPage : 0;
  desc->style = 216;
  desc->key = kStripKey;
}

LRESULT onTabText(HWND dlg, TSWTEXTREQ* request) {
  DatEditorView* v = viewOf(dlg);
  if (!v || request->index > 2) return 0;
  char label[81] = "";
  // The three label strings need consecutive ids, as the tab index is added to the first.
  int n = LoadStringA(v->strings, IDS_DAT_BLD_TAB0 + request->index, label, sizeof label);
  // n leaves out the terminator, so one more byte is copied. A string that fails to load gives an
  // empty label.
  tswMoveBytes(request->text, label, static_cast<uint32_t>(n + 1));
  return 1;
}

void refreshPage1(HWND dlg) {
  // Without a dimension there is nothing the settings could belong to, so ids 204 to 231 are all
  // disabled.
  if (SendDlgItemMessageA(dlg, IDC_DATBLD_DIMS, LB_GETCOUNT, 0, 0) <= 0)
    for (int id = 204; id <= 231; ++id) enable(dlg, id, false);
  // The controls that depend on the build method are all switched off first, then the checked
  // method turns its own back on.
  for (int id : {IDC_DATBLD_METHODTEXT, IDC_DATBLD_E, IDC_DATBLD_B2, IDC_DATBLD_DUPLICATES}) enable(dlg, id, false);
  // The button must be enabled as well as checked. On an empty list the loop above has disabled
  // them all, so no branch applies and nothing is turned on again.
  auto on = [&](int id) { return checked(dlg, id) && IsWindowEnabled(GetDlgItem(dlg, id)); };
  if (on(IDC_DATBLD_REFERENCE)) {
    enable(dlg, IDC_DATBLD_METHODTEXT, true);
    enable(dlg, IDC_DATBLD_A3, false);
  } else if (on(IDC_DATBLD_PARENT)) {
    enable(dlg, IDC_DATBLD_E, true);
  } else if (on(IDC_DATBLD_SIBLING) || on(IDC_DATBLD_CHILD)) {
    enable(dlg, IDC_DATBLD_A3, false);
    enable(dlg, IDC_DATBLD_B2, true);
  } else if (on(IDC_DATBLD_GEN) || on(IDC_DATBLD_LEVEL)) {
    enable(dlg, IDC_DATBLD_DUPLICATES, true);
  }
  // The page is visible by now, so the posted change also lets onDimensionChosen do its one-time
  // enabling.
  datPostSelChange(dlg, IDC_DATBLD_DIMS);
  datPostSelChange(dlg, IDC_DATBLD_DIMLIST);
}

void refreshPage2(HWND dlg) {
  if (SendDlgItemMessageA(dlg, IDC_DATBLD_DIMLIST, LB_GETCURSEL, 0, 0) == LB_ERR) {
    enable(dlg, IDC_DATBLD_REMOVE, false);
    enable(dlg, IDC_DATBLD_PROPERTIES, false);
  }
  // Dimensions of the outline are only listed here. Adding and removing is for those defined in
  // the rules.
  if (checked(dlg, IDC_DATBLD_OUTLINE)) {
    for (int id : {IDC_DATBLD_NEWNAME, IDC_DATBLD_ADD, IDC_DATBLD_REMOVE}) enable(dlg, id, false);
  } else {
    enable(dlg, IDC_DATBLD_ADD, hasText(dlg, IDC_DATBLD_NEWNAME));
  }
}

void onSelChange(HWND dlg, LPARAM change) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  // The low word is the page being left and the high word the one being entered. A value above 2
  // in either stands for no page: an old one is not hidden, and a new one ends the handler.
  unsigned oldPage = LOWORD(change), newPage = HIWORD(change);
  if (oldPage <= 2) datHideControls(dlg, kPages[oldPage].first, kPages[oldPage].last);
  if (newPage > 2) return;
  datShowControls(dlg, kPages[newPage].first, kPages[newPage].last);
  // The refresh follows the showing, since its work depends on the page's controls being visible.
  if (newPage == 1) refreshPage1(dlg);
  if (newPage == 2) refreshPage2(dlg);
  v->state->dimBuildPage = newPage;
}

// ---- the lists ------------------------------------------------------------------------------

void refillLists(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  DatEditorState* s = v->state;
  HWND dims = GetDlgItem(dlg, IDC_DATBLD_DIMS);
  DatDimension* kept = selectedRecord(dlg, IDC_DATBLD_DIMS);
  std::string keptName = kept && kept->name ? kept->name : "";
  LRESULT keptAt = SendMessageA(dims, LB_GETCURSEL, 0, 0);
  std::string keptText;
  if (keptAt != LB_ERR) {
    char text[128] = "";
    SendMessageA(dims, LB_GETTEXT, keptAt, reinterpret_cast<LPARAM>(text));
    keptText = text;
  }
  datFillDimensionList(dims, s->dimensions, 1, 1);
  // The selection is carried over by the line's text, because an added or removed dimension shifts
  // the indices.
  if (!keptText.empty()) selectName(dims, keptText.c_str());
  // The last argument picks the kind to list: 3 for the outline's dimensions, 2 for those of the
  // rules. onShowKind passes the same values.
  datFillStandardDimensions(GetDlgItem(dlg, IDC_DATBLD_DIMLIST), s->dimensions, 1,
                            checked(dlg, IDC_DATBLD_OUTLINE) ? 3 : 2);
  datPostSelChange(dlg, IDC_DATBLD_DIMS);
  datPostSelChange(dlg, IDC_DATBLD_DIMLIST);
}

void onRefillLists(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = viewOf(dlg);
  if (!b || !v) return;
  // With current null, the selection change posted by the refill only loads the controls and does
  // not store their old contents into a record.
  b->current = nullptr;
  if (v->state->outline.root) outResetMemberListFlags(v->state->outline.root);
  refillLists(dlg);
}

void onRefillAliases(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  const DatEditorState* s = v->state;
  HWND combo = GetDlgItem(dlg, IDC_DATBLD_ALIAS);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The names lie one after the other, each with its terminator, so the step is the length plus 1.
  // In "ab", "cde" the second name starts 3 bytes after the first.
  if (const char* name = s->outline.aliasNames)
    for (uint32_t i = 0; i < s->outline.aliasTableCount; ++i, name += strlen(name) + 1)
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  LRESULT at = CB_ERR;
  // Without a stored alias table the loop ends at once and at stays CB_ERR. The comparison
  // respects case.
  for (LRESULT i = 0, n = SendMessageA(combo, CB_GETCOUNT, 0, 0); s->optionText1 && i < n; ++i) {
    char text[128] = "";
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    if (strcmp(text, s->optionText1) == 0) at = i;
  }
  // Falls back to the first table when the stored one is not listed. An empty combo box stays
  // without a selection, which onOk stores as no alias table.
  SendMessageA(combo, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
}

// ---- page 1 ---------------------------------------------------------------------------------

void storeSettings(HWND dlg, DatDimension* record) {
  // Has to live until the call at the end, as in.methodText only points into it.
  std::string text = datDialogText(dlg, IDC_DATBLD_METHODTEXT);
  DatDimBuildInput in = {};
  in.methodRadio = checkedMethod(dlg);
  in.check227 = checked(dlg, IDC_DATBLD_DUPLICATES);
  in.radio216 = checked(dlg, IDC_DATBLD_A3);
  in.check218 = checked(dlg, IDC_DATBLD_B1);
  in.check228 = checked(dlg, IDC_DATBLD_B2);
  in.check219 = checked(dlg, IDC_DATBLD_C);
  in.check220 = checked(dlg, IDC_DATBLD_D);
  in.check221 = checked(dlg, IDC_DATBLD_E);
  // The three buttons become 3, 2 or 1, with 1 also standing for none checked. showRecord does the
  // reverse.
  in.settingF = checked(dlg, IDC_DATBLD_F3) ? 3 : checked(dlg, IDC_DATBLD_F2) ? 2 : 1;
  in.check230 = checked(dlg, IDC_DATBLD_G);
  in.check231 = checked(dlg, IDC_DATBLD_H);
  in.methodText = text.c_str();
  datStoreDimBuildInput(record, in);
}

bool sparseStandard(const DatDimension* d) {
  // A record without an outline member, or one for an attribute dimension, gives false.
  const OutlineMember* m = d->outlineMember;
  return m && m->dimensionType != OUT_DIM_ATTRIBUTE && m->storage == 2;
}

void showRecord(HWND dlg, DatDimension* d) {
  int dup = 0;
  // The stored method holds both the radio button and the duplicates choice, and this call
  // separates the two.
  int radio = datMethodRadioOf(d->buildMethod, &dup);
  SetDlgItemTextA(dlg, IDC_DATBLD_METHODTEXT, "");
  // The controls that depend on the method start disabled, so each case below lists only what it
  // allows. Nothing enabled for the previous record can linger.
  for (int id : {IDC_DATBLD_METHODTEXT, IDC_DATBLD_E, IDC_DATBLD_B2, IDC_DATBLD_A3, IDC_DATBLD_DUPLICATES})
    enable(dlg, id, false);
  check(dlg, IDC_DATBLD_DUPLICATES, false);
  checkMethod(dlg, radio);
  switch (radio) {
    case IDC_DATBLD_CHILD:
    case IDC_DATBLD_SIBLING: enable(dlg, IDC_DATBLD_B2, true); break;
    case IDC_DATBLD_REFERENCE:
      SetDlgItemTextA(dlg, IDC_DATBLD_METHODTEXT, d->methodText ? d->methodText : "");
      enable(dlg, IDC_DATBLD_METHODTEXT, true);
      enable(dlg, IDC_DATBLD_B2, true);
      break;
    case IDC_DATBLD_PARENT:
      enable(dlg, IDC_DATBLD_E, true);
      enable(dlg, IDC_DATBLD_A3, true);
      break;
    // Covers the generation and level methods, the two for which the duplicates choice applies.
    default:
      enable(dlg, IDC_DATBLD_DUPLICATES, true);
      check(dlg, IDC_DATBLD_DUPLICATES, dup != 0);
      enable(dlg, IDC_DATBLD_A3, true);
      break;
  }
  CheckRadioButton(dlg, IDC_DATBLD_A1, IDC_DATBLD_A3, d->settingA == 3 ? IDC_DATBLD_A3 : IDC_DATBLD_A1);
  // One setting drives two check boxes, so at most one of them is checked: 1 checks B1, 2 checks
  // B2, and any other value neither.
  check(dlg, IDC_DATBLD_B1, d->settingB == 1);
  check(dlg, IDC_DATBLD_B2, d->settingB == 2);
  check(dlg, IDC_DATBLD_C, d->settingC != 0);
  check(dlg, IDC_DATBLD_D, d->settingD != 0);
  check(dlg, IDC_DATBLD_E, d->settingE != 0);
  // Values outside 1..3 are shown as 1. A 3 selects IDC_DATBLD_F1 + 2, so the three ids must be
  // consecutive.
  int f = d->settingF >= 1 && d->settingF <= 3 ? static_cast<int>(d->settingF) : 1;
  CheckRadioButton(dlg, IDC_DATBLD_F1, IDC_DATBLD_F3, IDC_DATBLD_F1 + f - 1);
  check(dlg, IDC_DATBLD_G, d->settingG != 0);
  check(dlg, IDC_DATBLD_H, d->settingH != 0);
  // G and H apply to a record that is defined in the rules or has settingW, provided settingM is
  // 1, and also to a dimension accepted by sparseStandard. Id 229 is enabled along with them.
  bool extra = ((d->definedInRules || d->settingW) && d->settingM == 1) || sparseStandard(d);
  for (int id : {229, IDC_DATBLD_G, IDC_DATBLD_H}) enable(dlg, id, extra);
}

void onDimensionChosen(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = viewOf(dlg);
  if (!b || !v) return;
  // The enabling waits until the second tab is visible and is then done once. Later changes are
  // left to showRecord and onMethodRadio.
  if (!b->enabledOnce && IsWindowVisible(GetDlgItem(dlg, IDC_DATBLD_GEN))) {
    for (int id = 204; id <= 225; ++id) enable(dlg, id, true);
    b->enabledOnce = true;
  }
  HWND list = GetDlgItem(dlg, IDC_DATBLD_DIMS);
  DatDimension* d = selectedRecord(dlg, IDC_DATBLD_DIMS);
  if (d) {
    // The controls still hold the previous record's settings, so they are stored before showRecord
    // overwrites them. This is how edits survive moving from one dimension to another.
    if (b->current && SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) storeSettings(dlg, b->current);
    b->current = d;
    outMemberListFill(GetDlgItem(dlg, IDC_DATBLD_MEMBERS), d->outlineMember, 0);
    showRecord(dlg, d);
    return;
  }
  // No dimension is selected: the controls go back to their defaults, and current is cleared at
  // the end so that they are not stored anywhere.
  SetDlgItemTextA(dlg, IDC_DATBLD_METHODTEXT, "");
  enable(dlg, IDC_DATBLD_METHODTEXT, false);
  checkMethod(dlg, IDC_DATBLD_GEN);
  enable(dlg, IDC_DATBLD_DUPLICATES, true);
  check(dlg, IDC_DATBLD_DUPLICATES, false);
  enable(dlg, IDC_DATBLD_B2, false);
  CheckRadioButton(dlg, IDC_DATBLD_A1, IDC_DATBLD_A3, v->state->dimensionDefault3 ? IDC_DATBLD_A3 : IDC_DATBLD_A1);
  CheckRadioButton(dlg, IDC_DATBLD_F1, IDC_DATBLD_F3, IDC_DATBLD_F1);
  enable(dlg, IDC_DATBLD_E, false);
  b->current = nullptr;
}

void onMethodRadio(HWND dlg, int id) {
  // One flag for each control that depends on the method, 1 for enabled. Parent, {1, 1, 0, 0, 0},
  // enables A3 and E and disables the method text, the duplicates choice and B2. showRecord
  // enables the same sets, so the two should change together.
  struct Rule {
    int a3, e, text, dup, b2;
  };
  Rule r = id == IDC_DATBLD_GEN || id == IDC_DATBLD_LEVEL ? Rule{1, 0, 0, 1, 0}
           : id == IDC_DATBLD_PARENT                       ? Rule{1, 1, 0, 0, 0}
           : id == IDC_DATBLD_REFERENCE                    ? Rule{0, 0, 1, 0, 1}
                                                           : Rule{0, 0, 0, 0, 1};
  enable(dlg, IDC_DATBLD_A3, r.a3 != 0);
  enable(dlg, IDC_DATBLD_E, r.e != 0);
  enable(dlg, IDC_DATBLD_METHODTEXT, r.text != 0);
  enable(dlg, IDC_DATBLD_DUPLICATES, r.dup != 0);
  enable(dlg, IDC_DATBLD_B2, r.b2 != 0);
}

void onMembers(HWND dlg, int code, LPARAM lp) {
  HWND list = GetDlgItem(dlg, IDC_DATBLD_MEMBERS);
  // Choosing a member pastes it into the method text. For the other two notifications lp is passed
  // on as a number and is not a window handle, as it is for the standard controls.
  if (code == MLBN_SELCHANGE)
    datPasteChosenMember(list, GetDlgItem(dlg, IDC_DATBLD_METHODTEXT), 0, 1);
  else if (code == MLBN_EXPAND)
    outMemberListExpand(list, static_cast<int>(lp));
  else if (code == MLBN_COLLAPSE)
    outMemberListCollapse(list, static_cast<int>(lp), 1);
}

// ---- page 2 ---------------------------------------------------------------------------------

void onShowKind(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  bool outline = checked(dlg, IDC_DATBLD_OUTLINE);
  enable(dlg, IDC_DATBLD_NEWNAME, !outline);
  // Add needs a name as well as the list of the rules' own dimensions.
  enable(dlg, IDC_DATBLD_ADD, !outline && hasText(dlg, IDC_DATBLD_NEWNAME));
  // Refilling drops the selection, so Remove stays off until onListedChosen sees a new one.
  enable(dlg, IDC_DATBLD_REMOVE, false);
  datFillStandardDimensions(GetDlgItem(dlg, IDC_DATBLD_DIMLIST), v->state->dimensions, 1, outline ? 3 : 2);
  datPostSelChange(dlg, IDC_DATBLD_DIMLIST);
}

void onListedChosen(HWND dlg) {
  bool any = SendDlgItemMessageA(dlg, IDC_DATBLD_DIMLIST, LB_GETCURSEL, 0, 0) != LB_ERR;
  enable(dlg, IDC_DATBLD_PROPERTIES, any);
  if (!any) return;
  // Remove is offered only while the rules' own dimensions are listed. Properties is available for
  // both kinds.
  if (checked(dlg, IDC_DATBLD_RULESONLY)) enable(dlg, IDC_DATBLD_REMOVE, true);
}

void onAddDimension(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = viewOf(dlg);
  std::string name = datDialogText(dlg, IDC_DATBLD_NEWNAME);
  if (!b || !v || name.empty()) return;
  DatDimension* record = nullptr;
  // A name the outline already has is refused with a message, and the typed text stays for
  // correction.
  if (datAddRulesDimension(v->state, name.c_str(), &record) == DAT_DIM_IN_OUTLINE) {
    datShowMessage(dlg, v->strings, IDS_DAT_DIM_IN_OUTLINE);
    return;
  }
  b->current = nullptr;
  refillLists(dlg);
  // The record's own name is preferred, and the typed one is used if no record was returned.
  selectName(GetDlgItem(dlg, IDC_DATBLD_DIMLIST), record ? record->name : name.c_str());
  // Emptying the edit raises EN_CHANGE, which disables Add again.
  SetDlgItemTextA(dlg, IDC_DATBLD_NEWNAME, "");
}

void onRemoveDimension(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = viewOf(dlg);
  DatDimension* d = selectedRecord(dlg, IDC_DATBLD_DIMLIST);
  if (!b || !v || !d) return;
  // Otherwise the next selection change would store the controls into a record that has been
  // removed.
  if (b->current == d) b->current = nullptr;
  // The name is copied out because the record holding it goes away during the removal.
  std::string name = d->name ? d->name : "";
  datRemoveDimension(&v->state->dimensions, name.c_str());
  enable(dlg, IDC_DATBLD_REMOVE, false);
  refillLists(dlg);
}

void onProperties(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = viewOf(dlg);
  DatDimension* d = selectedRecord(dlg, IDC_DATBLD_DIMLIST);
  if (!b || !v || !d) return;
  // May live on the stack, as the properties dialog has ended by the time runDialog returns.
  DatDimPropParams params = {b->editor, d, nullptr, nullptr, 0};
  datWindowApi().runDialog(v->strings, "DAT_DIMATTR_DLG", dlg, datDimPropertiesDlgProc,
                           reinterpret_cast<LPARAM>(&params));
  b->current = nullptr;  // the properties dialog may have removed records
  refillLists(dlg);
}

void onAssociate(HWND dlg, int id) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = viewOf(dlg);
  if (!b || !v) return;
  // Edits on the second tab are put into their record before the association can change the list.
  // The other two buttons leave current alone.
  if (id == IDC_DATBLD_ASSOC1 && b->current) storeSettings(dlg, b->current);
  if (datAssociateOutline(dlg, b->editor) != 0) return;
  // The backup has to follow the newly associated outline too. Cancel puts back the dimension
  // list, but it does not undo the association.
  datSyncDimensions(&b->backup, v->state);
  // Alias tables and dimensions both depend on the outline, so both are filled again.
  PostMessageA(dlg, kRefillAliases, 0, 0);
  PostMessageA(dlg, kRefillLists, 0, 0);
}

// ---- OK and Cancel --------------------------------------------------------------------------

void onOk(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = viewOf(dlg);
  if (!b || !v) return;
  DatEditorState* s = v->state;
  HWND combo = GetDlgItem(dlg, IDC_DATBLD_ALIAS);
  LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char alias[128] = "";
  // CB_GETLBTEXTLEN leaves out the terminator, so 127 characters still fit the buffer. A longer
  // name is not fetched and is stored as no alias table.
  if (at != CB_ERR && SendMessageA(combo, CB_GETLBTEXTLEN, at, 0) < static_cast<LRESULT>(sizeof alias))
    SendMessageA(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(alias));
  datFree(s->optionText1);
  s->optionText1 = alias[0] ? datStrDup(alias) : nullptr;
  s->optionValue1 = checked(dlg, IDC_DATBLD_VALUE1_0) ? 0 : 1;
  s->optionChoice1 = checked(dlg, IDC_DATBLD_CHOICE1_0) ? 0 : 1;
  // Settings are otherwise stored only when the selection moves on, so those of the dimension
  // still on show are written here.
  if (DatDimension* d = selectedRecord(dlg, IDC_DATBLD_DIMS)) storeSettings(dlg, d);
  // The edited copy stays in the state. The original records are given up only now, when Cancel
  // can no longer ask for them.
  datFreeDimensionList(&b->backup);
  b->backupTaken = false;
  SetWindowLongPtrA(b->editor, ADM_WL_FLAGS, 1);
  EndDialog(dlg, 1);
}

void onCancel(HWND dlg) {
  DimBuildDialog* b = blockOf(dlg);
  DatEditorView* v = viewOf(dlg);
  // Without a backup taken, the state still holds its original list, which must then be left
  // alone.
  if (b && v && b->backupTaken) {
    b->backupTaken = false;
    // The edited copy is freed before the pointer to it is overwritten.
    datFreeDimensionList(&v->state->dimensions);
    v->state->dimensions = b->backup;
    // Ownership has gone back to the state. A pointer left here would make onDestroy free the list
    // the editor uses.
    b->backup = nullptr;
    v->state->dimensionCount = b->savedCount;
  }
  // The alias table and the two choices need no restoring, as only onOk writes them.
  EndDialog(dlg, 2);
}

void onCommand(HWND dlg, int id, int code, LPARAM lp) {
  switch (id) {
    case IDC_DATBLD_DIMS:
      if (code == LBN_SELCHANGE) onDimensionChosen(dlg);
      return;
    case IDC_DATBLD_GEN:
    case IDC_DATBLD_LEVEL:
    case IDC_DATBLD_PARENT:
    case IDC_DATBLD_SIBLING:
    case IDC_DATBLD_CHILD:
    case IDC_DATBLD_REFERENCE:
      if (code == BN_CLICKED) onMethodRadio(dlg, id);
      return;
    case IDC_DATBLD_B1:
      // B1 and B2 exclude each other but may both be off, which radio buttons would not allow.
      // Checking one therefore clears the other.
      if (checked(dlg, IDC_DATBLD_B1)) check(dlg, IDC_DATBLD_B2, false);
      return;
    case IDC_DATBLD_B2:
      if (checked(dlg, IDC_DATBLD_B2)) check(dlg, IDC_DATBLD_B1, false);
      return;
    case IDC_DATBLD_MEMBERS: onMembers(dlg, code, lp); return;
    case IDC_DATBLD_OUTLINE:
    case IDC_DATBLD_RULESONLY:
      if (code == BN_CLICKED) onShowKind(dlg);
      return;
    case IDC_DATBLD_NEWNAME:
      if (code == EN_CHANGE) enable(dlg, IDC_DATBLD_ADD, hasText(dlg, IDC_DATBLD_NEWNAME));
      return;
    case IDC_DATBLD_DIMLIST:
      if (code == LBN_SELCHANGE) onListedChosen(dlg);
      return;
    case IDC_DATBLD_ADD: onAddDimension(dlg); return;
    case IDC_DATBLD_REMOVE: onRemoveDimension(dlg); return;
    case IDC_DATBLD_PROPERTIES: onProperties(dlg); return;
    case IDC_DATBLD_ASSOC0:
    case IDC_DATBLD_ASSOC1:
    case IDC_DATBLD_ASSOC2: onAssociate(dlg, id); return;
    case IDOK: onOk(dlg); return;
    case IDCANCEL: onCancel(dlg); return;
    // The three help topics are consecutive: the third tab, index 2, opens 49375.
    case IDC_DAT_SETTINGS_HELP: admShowHelp(49373 + tswGetCurSel(kStripKey)); return;
  }
}

}  // namespace

INT_PTR CALLBACK datDimBuildDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // The message number is a variable set at run time and so cannot be a case label. The test
  // against 0 keeps an unset number from matching WM_NULL, which is 0.
  if (msg == g_uMemberSelectMsg && msg != 0) {
    DatEditorView* v = viewOf(dlg);
    // The member list asks for its items through this message, and they come from the outline
    // document in the editor's state.
    outGetMemberListItem(v ? v->state->outline.document : nullptr, nullptr, wp, reinterpret_cast<MemberListItem*>(lp));
    return TRUE;
  }
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, lp);
    case WM_DESTROY: onDestroy(dlg); return FALSE;
    case TSWM_INIT: onDescribe(dlg, reinterpret_cast<TSWDESC*>(lp)); return TRUE;
    case TSWM_GETTABTEXT: return onTabText(dlg, reinterpret_cast<TSWTEXTREQ*>(lp));
    case TSWM_SELCHANGE: onSelChange(dlg, lp); return TRUE;
    case kRefillLists: onRefillLists(dlg); return TRUE;
    case kRefillAliases: onRefillAliases(dlg); return TRUE;
    case WM_SYSCOMMAND: return datSettingsSysCommand(dlg, wp, lp);
    case WM_ERASEBKGND: return datSettingsEraseBackground(dlg, reinterpret_cast<HDC>(wp));
    case WM_COMMAND: onCommand(dlg, LOWORD(wp), HIWORD(wp), lp); return TRUE;
  }
  return FALSE;
}
