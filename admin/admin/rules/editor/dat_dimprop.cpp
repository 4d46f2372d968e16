// "DAT_DIMATTR_DLG": one dimension's property settings and its two numbered text lists on three
// tab pages; and "DAT_ATTRDIMDEF_DLG", where attribute dimensions of it are defined. Settings
// are stored by OK; the lists are edited in place, with whole copies that Cancel puts back, and
// lists still shared with the settings dialog's kept records become the record's own first.
#include <stdio.h>
#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_tabstrip.h"
#include "dat_dimlist.h"
#include "dat_optdlg.h"
#include "dat_window.h"
#include "vespane_options_ids.h"

namespace {

// onDescribe gives the tab strip this key, and the help command passes the same one to
// tswGetCurSel, so both must keep using one value.
constexpr uint32_t kStripKey = IDC_DATPROP_TABFRAME;
// Control ids from first to last, both ends included. The index in kPages is the page number, so a
// control added to a page needs an id inside that page's range to be hidden and shown with it.
struct PageRange {
  int first, last;
};
const PageRange kPages[3] = {{101, 122}, {201, 223}, {301, 314}};

// A radio group: its buttons in order and the value each stands for.
struct RadioGroup {
  // Button i of a group has the id first + i, so the ids must follow one another without gaps, in
  // the order of values.
  int first;
  int count;
  uint32_t values[6];
  // Names the record field the group edits, so onInit can load and onOk can store all groups from
  // the one table.
  uint32_t DatDimension::*setting;
};
// Stands first in each group, so the first button means no setting and is also what a group falls
// back to.
const uint32_t kNone = kDatSettingNone;
// Values follow the buttons, not the numbers: in the last row button 220 is the fourth and stores
// 1, while 219 stores 2. onCommand, onSelChange and onOk rely on these pairs, with 106 for
// settingK 3 and 220 for settingS 1, so a change here must be made there too.
const RadioGroup kGroups[] = {
    {102, 5, {kNone, 0, 1, 2, 3}, &DatDimension::settingK},
    {117, 3, {kNone, 0, 1}, &DatDimension::settingM},
    {110, 6, {kNone, 0, 1, 2, 4, 5}, &DatDimension::settingN},
    {202, 5, {kNone, 0, 1, 2, 3}, &DatDimension::settingP},
    {208, 4, {kNone, 1, 2, 3}, &DatDimension::settingQ},
    {213, 3, {kNone, 1, 2}, &DatDimension::settingR},
    {217, 4, {kNone, 0, 2, 1}, &DatDimension::settingS},
};

// Null until WM_INITDIALOG has stored the pointer, so handlers that can run earlier must not
// depend on it.
DatDimPropParams* paramsOf(HWND dlg) { return reinterpret_cast<DatDimPropParams*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// Null when the parameters, the view or its state is absent. A result that is not null therefore
// also proves that paramsOf is not null.
DatEditorView* viewOf(HWND dlg) {
  DatDimPropParams* p = paramsOf(dlg);
  DatEditorView* v = p ? datViewOf(p->editor) : nullptr;
  return v && v->state ? v : nullptr;
}

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on); }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
bool hasText(HWND dlg, int id) { return GetWindowTextLengthA(GetDlgItem(dlg, id)) > 0; }

// A value no button stands for shows the first button.
void showGroup(HWND dlg, const RadioGroup& g, uint32_t value) {
  int at = 0;
  for (int i = 0; i < g.count; ++i)
    if (g.values[i] == value) at = i;
  // For settingS with the value 2 the loop ends with at = 2, so of the buttons 217 to 220 it
  // checks 219 and clears the others.
  CheckRadioButton(dlg, g.first, g.first + g.count - 1, g.first + at);
}

// With no button checked this gives the first value, kNone. A stored value that no button stands
// for therefore turns into kNone on OK, because showGroup has checked the first button for it.
uint32_t groupValue(HWND dlg, const RadioGroup& g) {
  for (int i = 0; i < g.count; ++i)
    if (checked(dlg, g.first + i)) return g.values[i];
  return g.values[0];
}

// Gives the address of the record's head field rather than the head itself, so the entry functions
// can replace the first entry. Callers read *head again after a change.
DatDimensionEntry** shownList(HWND dlg) {
  DatDimPropParams* p = paramsOf(dlg);
  return checked(dlg, IDC_DATPROP_LISTV) ? &p->record->listV : &p->record->listU;
}

// Each row keeps a bare pointer to its entry, so the box must be filled again whenever entries are
// replaced or removed. Refilling also drops the selection, which is why Change and Delete are
// switched off at the end; callers that want the row back save its index first.
void fillEntries(HWND dlg, DatDimensionEntry* head) {
  HWND list = GetDlgItem(dlg, IDC_DATPROP_ENTRIES);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (DatDimensionEntry* e = head; e; e = e->next) {
    std::string text = std::string(e->text ? e->text : "") + "\t" + std::to_string(e->number);
    // The index that comes back is used for the item data, as a sorted box may not put the row
    // last. LB_ERR and LB_ERRSPACE are both negative, so a failed add gets no pointer.
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(e));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  enable(dlg, IDC_DATPROP_CHANGE, false);
  enable(dlg, IDC_DATPROP_DELETE, false);
}

// Copies the selected entry into the two edits and allows Change and Delete. With no selection it
// only empties the edits and leaves the buttons as fillEntries set them.
void showSelectedEntry(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATPROP_ENTRIES);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  auto* e = at == LB_ERR ? nullptr : reinterpret_cast<DatDimensionEntry*>(SendMessageA(list, LB_GETITEMDATA, at, 0));
  if (!e) {
    SetDlgItemTextA(dlg, IDC_DATPROP_TEXT, "");
    SetDlgItemTextA(dlg, IDC_DATPROP_NUMBER, "");
    return;
  }
  admSetStoredDlgText(dlg, IDC_DATPROP_TEXT, e->text ? e->text : "");
  admSetStoredDlgText(dlg, IDC_DATPROP_NUMBER, std::to_string(e->number).c_str());
  enable(dlg, IDC_DATPROP_CHANGE, true);
  enable(dlg, IDC_DATPROP_DELETE, true);
}

DatDimensionEntry* selectedEntry(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATPROP_ENTRIES);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  return at == LB_ERR ? nullptr : reinterpret_cast<DatDimensionEntry*>(SendMessageA(list, LB_GETITEMDATA, at, 0));
}

// Reads the two edits; 0 with its message shown when they do not make an entry.
bool readEntry(HWND dlg, uint32_t* number, std::string* text) {
  DatEditorView* v = viewOf(dlg);
  *text = datDialogText(dlg, IDC_DATPROP_TEXT);
  // Empty text ends quietly; only a number that cannot be parsed brings up a message.
  if (text->empty() || !v) return false;
  // The same limit of 80 that onInit sets on the edit, kept here for text that is longer all the
  // same. It counts bytes.
  if (text->size() > 80) text->resize(80);
  if (!datParseEntryNumber(datDialogText(dlg, IDC_DATPROP_NUMBER).c_str(), number)) {
    datShowMessage(dlg, v->strings, IDS_DAT_BAD_ENTRY_NUMBER);
    SetFocus(GetDlgItem(dlg, IDC_DATPROP_NUMBER));
    return false;
  }
  return true;
}

// Before the lists change: lists the record still shares with the records the settings dialog
// keeps become its own, and the list box shows the new entries; refused with its message when
// they cannot be copied whole.
bool ownLists(HWND dlg) {
  DatDimension* d = paramsOf(dlg)->record;
  // Neither lending nor borrowing means the lists are already the record's own, so the rows and
  // the selection stay untouched.
  if (!d->entriesLender && !d->entriesBorrower) return true;
  if (!datOwnEntries(d)) {
    datShowMessage(dlg, viewOf(dlg)->strings, IDS_DAT_NO_EDIT_BACKUP);
    return false;
  }
  // The index is taken before fillEntries clears the selection. It still fits afterwards, since
  // the copied list shows the same entries, but entry pointers read before this call must be
  // fetched again.
  LRESULT at = SendDlgItemMessageA(dlg, IDC_DATPROP_ENTRIES, LB_GETCURSEL, 0, 0);
  fillEntries(dlg, *shownList(dlg));
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the text the user has typed into the edits is not
  // overwritten by the stored entry.
  if (at != LB_ERR) SendDlgItemMessageA(dlg, IDC_DATPROP_ENTRIES, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  return true;
}

// Adds the edits' entry, or puts it in place of the selected one.
bool addEntry(HWND dlg, DatDimensionEntry** head, bool replace) {
  uint32_t number = 0;
  std::string text;
  // The order matters: the edits are checked first, so bad input does not cause the lists to be
  // copied, and ownLists runs before selectedEntry, because it can put new entries behind the
  // rows.
  if (!readEntry(dlg, &number, &text) || !ownLists(dlg)) return false;
  DatDimensionEntry* replaced = replace ? selectedEntry(dlg) : nullptr;
  if (replace && !replaced) return false;
  DatEntryResult r = replaced ? datChangeEntry(head, replaced, number, text.c_str())
                              : datAddEntry(head, number, text.c_str());
  if (r == DAT_ENTRY_EXISTS) datShowMessage(dlg, viewOf(dlg)->strings, IDS_DAT_ENTRY_EXISTS);
  // Only an entry that already exists is reported above; other failures come back as false without
  // a message.
  return r == DAT_ENTRY_ADDED;
}

// When the add fails the edits keep what was typed, so the user can correct it. After success they
// are emptied for the next entry.
void onAddEntry(HWND dlg) {
  DatDimensionEntry** head = shownList(dlg);
  if (!addEntry(dlg, head, false)) return;
  fillEntries(dlg, *head);
  SetDlgItemTextA(dlg, IDC_DATPROP_TEXT, "");
  SetDlgItemTextA(dlg, IDC_DATPROP_NUMBER, "");
}

void onChangeEntry(HWND dlg) {
  DatDimensionEntry** head = shownList(dlg);
  if (!selectedEntry(dlg)) return;
  // Saved now because both ownLists and the refill below reset the selection.
  LRESULT at = SendDlgItemMessageA(dlg, IDC_DATPROP_ENTRIES, LB_GETCURSEL, 0, 0);
  bool changed = addEntry(dlg, head, true);
  // Done after failure as well, so the rows match the list in either case. This switches Change
  // and Delete off.
  fillEntries(dlg, *head);
  if (changed) {
    SetDlgItemTextA(dlg, IDC_DATPROP_TEXT, "");
    SetDlgItemTextA(dlg, IDC_DATPROP_NUMBER, "");
  } else {
    // A refused change selects the row again and loads its stored text and number, which replaces
    // what was typed and switches Change and Delete back on.
    SendDlgItemMessageA(dlg, IDC_DATPROP_ENTRIES, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    showSelectedEntry(dlg);
  }
}

void onDeleteEntry(HWND dlg) {
  DatDimensionEntry** head = shownList(dlg);
  // The selection is only tested here. The pointer to remove is read on the next line, after
  // ownLists may have replaced the entries behind the rows.
  if (!selectedEntry(dlg) || !ownLists(dlg)) return;
  DatDimensionEntry* e = selectedEntry(dlg);
  LRESULT at = SendDlgItemMessageA(dlg, IDC_DATPROP_ENTRIES, LB_GETCURSEL, 0, 0);
  datRemoveEntry(head, e);
  // Must follow the removal directly, since the removed entry's row still holds its pointer.
  fillEntries(dlg, *head);
  LRESULT left = SendDlgItemMessageA(dlg, IDC_DATPROP_ENTRIES, LB_GETCOUNT, 0, 0);
  // Selects the row that moved up into the gap, or the last one. Deleting index 2 of three rows
  // leaves two, so index 1 is selected; deleting index 0 selects the new index 0.
  if (left > 0) SendDlgItemMessageA(dlg, IDC_DATPROP_ENTRIES, LB_SETCURSEL, at < left ? at : left - 1, 0);
  // LB_SETCURSEL does not notify the dialog, so the message is posted by hand. It leads to
  // showSelectedEntry, which loads the new selection, or empties the edits when no row is left.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATPROP_ENTRIES, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_DATPROP_ENTRIES)));
}

// Empties the edits first, because their contents may belong to an entry of the other list.
void onShowList(HWND dlg) {
  SetDlgItemTextA(dlg, IDC_DATPROP_TEXT, "");
  SetDlgItemTextA(dlg, IDC_DATPROP_NUMBER, "");
  fillEntries(dlg, *shownList(dlg));
}

BOOL onInit(HWND dlg, DatDimPropParams* p) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(p));
  // Cleared before anything can fail, so onCancel cannot put back copies that were not taken.
  if (p) p->backupTaken = 0;
  DatEditorView* v = viewOf(dlg);
  if (!v || !p->record) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  DatDimension* d = p->record;
  // Without whole copies Cancel could not give the lists back.
  if (!datCopyEntryList(&p->backupU, d->listU) || !datCopyEntryList(&p->backupV, d->listV)) {
    // The first copy may have succeeded before the second failed, so both are freed.
    datFreeEntryList(&p->backupU);
    datFreeEntryList(&p->backupV);
    datShowMessage(dlg, v->strings, IDS_DAT_NO_BACKUP);
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  p->backupTaken = 1;
  SetDlgItemTextA(dlg, IDC_DATPROP_NAME, d->name ? d->name : "");
  // Checking buttons from code sends no click, so onCommand does not run here and the controls
  // that depend on a button are set in onSelChange.
  for (const RadioGroup& g : kGroups) showGroup(dlg, g, d->*g.setting);
  CheckDlgButton(dlg, IDC_DATPROP_O, d->settingO ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(dlg, IDC_DATPROP_L, d->textL ? d->textL : "");
  SetDlgItemTextA(dlg, IDC_DATPROP_T, d->textT ? d->textT : "");
  admLimitDlgText(dlg, IDC_DATPROP_TEXT, 80);
  admLimitDlgText(dlg, IDC_DATPROP_NUMBER, 5);
  CheckRadioButton(dlg, IDC_DATPROP_LISTU, IDC_DATPROP_LISTV, IDC_DATPROP_LISTU);
  fillEntries(dlg, d->listU);
  admCenterWindow(dlg);
  SendDlgItemMessageA(dlg, IDC_DATPROP_TABSTRIP, TSWM_RESET, 0, 0);
  // The pages all start hidden; onSelChange is what makes one visible.
  for (const PageRange& r : kPages) datHideControls(dlg, r.first, r.last);
  return TRUE;
}

void onDescribe(HWND dlg, TSWDESC* desc) {
  DatEditorView* v = viewOf(dlg);
  desc->rows = 1;
  // onSelChange records the page in the view's state, so the dialog opens again on the page last
  // used. A number above 2 gives page 0.
  desc->selected = v && v->state->dimPropPage <= 2 ? v->state->dimPropPage : 0;
  desc->style = 216;
  desc->key = kStripKey;
}

LRESULT onTabText(HWND dlg, TSWTEXTREQ* request) {
  DatEditorView* v = viewOf(dlg);
  if (!v || request->index > 2) return 0;
  char label[81] = "";
  int n = LoadStringA(v->strings, IDS_DAT_PROP_TAB0 + request->index, label, sizeof label);
  // Copies the terminator too: a label of 7 characters moves 8 bytes. If the string cannot be
  // loaded, n is 0 and only the terminator is copied.
  tswMoveBytes(request->text, label, static_cast<uint32_t>(n + 1));
  return 1;
}

void onSelChange(HWND dlg, LPARAM change) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  // The low word holds the page being left and the high word the one being entered. A number above
  // 2 stands for no page: as the old page it hides nothing, as the new one it leaves the stored
  // page unchanged.
  unsigned oldPage = LOWORD(change), newPage = HIWORD(change);
  if (oldPage <= 2) datHideControls(dlg, kPages[oldPage].first, kPages[oldPage].last);
  if (newPage > 2) return;
  datShowControls(dlg, kPages[newPage].first, kPages[newPage].last);
  // Only button 106, settingK 3, uses this text. The same rule is in onCommand for clicks; here it
  // is applied when the page appears, so the two must agree.
  if (newPage == 0 && !checked(dlg, 106)) {
    enable(dlg, IDC_DATPROP_LLABEL, false);
    enable(dlg, IDC_DATPROP_L, false);
  }
  if (newPage == 1) {
    // Buttons 208 to 211, the settingQ group, can be used only when settingP is 1, 2 or 3. Buttons
    // 202 and 203 stand for none and 0.
    if (checked(dlg, 202) || checked(dlg, 203))
      for (int id = 208; id <= 211; ++id) enable(dlg, id, false);
    if (!checked(dlg, 220)) {
      enable(dlg, IDC_DATPROP_TLABEL, false);
      enable(dlg, IDC_DATPROP_T, false);
    }
  }
  if (newPage == 2) {
    if (SendDlgItemMessageA(dlg, IDC_DATPROP_ENTRIES, LB_GETCURSEL, 0, 0) == LB_ERR) {
      enable(dlg, IDC_DATPROP_CHANGE, false);
      enable(dlg, IDC_DATPROP_DELETE, false);
    }
    bool both = hasText(dlg, IDC_DATPROP_TEXT) && hasText(dlg, IDC_DATPROP_NUMBER);
    enable(dlg, IDC_DATPROP_ADD, both);
    // Change also needs both edits filled, even when a row is selected.
    if (!both) enable(dlg, IDC_DATPROP_CHANGE, false);
  }
  v->state->dimPropPage = newPage;
}

// Frees the old text before copying, so text must not point into the slot. Empty text is stored as
// null, which the readers here show as an empty edit.
void storeText(char** slot, const std::string& text) {
  datFree(*slot);
  *slot = text.empty() ? nullptr : datStrDup(text.c_str());
}

void onOk(HWND dlg) {
  DatDimPropParams* p = paramsOf(dlg);
  DatDimension* d = p->record;
  // Must come before the two text lines, which test the new settingK and settingS.
  for (const RadioGroup& g : kGroups) d->*g.setting = groupValue(dlg, g);
  // With another choice the edit is ignored and the record keeps its earlier text, which is shown
  // again when button 106 is picked.
  if (d->settingK == 3) storeText(&d->textL, datDialogText(dlg, IDC_DATPROP_L));
  if (d->settingS == 1) storeText(&d->textT, datDialogText(dlg, IDC_DATPROP_T));
  d->settingO = checked(dlg, IDC_DATPROP_O) ? 1 : 0;
  // The edits were made in the record's own lists, so accepting them means just dropping the
  // copies.
  datFreeEntryList(&p->backupU);
  datFreeEntryList(&p->backupV);
  p->backupTaken = 0;
  d->settingW = 1;
  EndDialog(dlg, 1);
}

void onCancel(HWND dlg) {
  DatDimPropParams* p = paramsOf(dlg);
  // Sharing must be tested first: the other branch frees the record's lists, and while they are
  // shared other records use the same entries.
  if (p && p->record && p->backupTaken && (p->record->entriesLender || p->record->entriesBorrower)) {
    // Still shared: never edited, so the lists are the ones the dialog opened with.
    p->backupTaken = 0;
    datFreeEntryList(&p->backupU);
    datFreeEntryList(&p->backupV);
  } else if (p && p->record && p->backupTaken) {
    p->backupTaken = 0;
    datFreeEntryList(&p->record->listU);
    datFreeEntryList(&p->record->listV);
    // The copies now belong to the record, so the backup pointers are cleared below to leave each
    // list with one owner.
    p->record->listU = p->backupU;
    p->record->listV = p->backupV;
    p->backupU = p->backupV = nullptr;
  }
  EndDialog(dlg, IDCANCEL);
}

// Dimensions added or deleted in that dialog change the view's state at once. Cancel in this
// dialog puts back only listU and listV, not those changes.
void onAttributeDimensions(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  // The same parameters are passed on, so paramsOf and viewOf work in the second dialog as well.
  datWindowApi().runDialog(v->strings, "DAT_ATTRDIMDEF_DLG", dlg, datAttrDimDefDlgProc,
                           reinterpret_cast<LPARAM>(paramsOf(dlg)));
}

void onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case 106:
      enable(dlg, IDC_DATPROP_LLABEL, true);
      enable(dlg, IDC_DATPROP_L, true);
      // Loads the text from the record again, so words typed before switching away and back are
      // replaced.
      SetDlgItemTextA(dlg, IDC_DATPROP_L, paramsOf(dlg)->record->textL ? paramsOf(dlg)->record->textL : "");
      return;
    case 102:
    case 103:
    case 104:
    case 105:
      enable(dlg, IDC_DATPROP_LLABEL, false);
      enable(dlg, IDC_DATPROP_L, false);
      return;
    // These two and the three cases after them keep the settingQ group in step with settingP, as
    // onSelChange does when the page is shown.
    case 202:
    case 203:
      for (int i = 208; i <= 211; ++i) enable(dlg, i, false);
      return;
    case 204:
    case 205:
    case 206:
      for (int i = 208; i <= 211; ++i) enable(dlg, i, true);
      return;
    case 220:
      enable(dlg, IDC_DATPROP_TLABEL, true);
      enable(dlg, IDC_DATPROP_T, true);
      SetDlgItemTextA(dlg, IDC_DATPROP_T, paramsOf(dlg)->record->textT ? paramsOf(dlg)->record->textT : "");
      return;
    case 217:
    case 218:
    case 219:
      enable(dlg, IDC_DATPROP_TLABEL, false);
      enable(dlg, IDC_DATPROP_T, false);
      return;
    case IDC_DATPROP_ATTRDIMS: onAttributeDimensions(dlg); return;
    case IDC_DATPROP_LISTU:
    case IDC_DATPROP_LISTV:
      if (code == BN_CLICKED) onShowList(dlg);
      return;
    case IDC_DATPROP_ENTRIES:
      if (code == LBN_SELCHANGE) showSelectedEntry(dlg);
      return;
    // Either edit can be the last one filled or emptied, so both are tested on each change.
    case IDC_DATPROP_NUMBER:
    case IDC_DATPROP_TEXT:
      if (code == EN_CHANGE)
        enable(dlg, IDC_DATPROP_ADD, hasText(dlg, IDC_DATPROP_TEXT) && hasText(dlg, IDC_DATPROP_NUMBER));
      return;
    case IDC_DATPROP_ADD: onAddEntry(dlg); return;
    case IDC_DATPROP_CHANGE: onChangeEntry(dlg); return;
    case IDC_DATPROP_DELETE: onDeleteEntry(dlg); return;
    case IDOK: onOk(dlg); return;
    // Esc reaches a dialog as IDCANCEL too, so it also puts the lists back.
    case IDCANCEL: onCancel(dlg); return;
    // Each page has its own help number: tab 0 asks for 49376 and tab 2 for 49378.
    case IDC_DAT_SETTINGS_HELP: admShowHelp(49376 + tswGetCurSel(kStripKey)); return;
  }
}

// Two columns: the text on 85 hundredths of the width, the number on the rest.
void onMeasure(MEASUREITEMSTRUCT* m) {
  // Windows can ask for the row height while the controls are being created, before WM_INITDIALOG,
  // so this uses the screen and a stock font and nothing from the parameters.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  // The old font goes back in before the screen's context is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  m->itemHeight = static_cast<UINT>(tm.tmHeight);
}

void onDraw(const DRAWITEMSTRUCT* item) {
  if (item->CtlID != IDC_DATPROP_ENTRIES) return;
  const int widths[2] = {85, 15};
  admDrawListItem(item, 0, 2, widths);
}

// ---- attribute dimensions -------------------------------------------------------------------

const uint32_t kTypeCodes[4] = {10, 8, 9, 11};

// A list box does not work out its scroll width from its rows, so it is set here, and it only
// grows. With a width of 120, a name 130 wide raises it to 134, while one 110 wide changes
// nothing.
void widenAttr(HWND list, const char* name) {
  HDC dc = GetDC(list);
  // Measured with the list's own font, since a fresh context would measure with the system font.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32A(dc, name, static_cast<int>(strlen(name)), &size);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  if (size.cx + 4 > SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0))
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(size.cx + 4), 0);
}

BOOL onAttrInit(HWND dlg, DatDimPropParams* p) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(p));
  DatEditorView* v = viewOf(dlg);
  // A view that is not null implies p is not null, so p->record is read only when p is set.
  // Otherwise the dialog stays open with its controls unfilled.
  if (!v || !p->record) return TRUE;
  HWND combo = GetDlgItem(dlg, IDC_DATADEF_TYPE);
  for (int i = 0; i < 4; ++i) {
    char label[81] = "";
    LoadStringA(v->strings, IDS_DAT_ATTR_TYPE0 + i, label, sizeof label);
    LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    // The string id goes with the row, so onAttrAdd can find the type from the item data without
    // relying on its position.
    if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, at, IDS_DAT_ATTR_TYPE0 + i);
  }
  const char* base = p->record->name ? p->record->name : "";
  SetDlgItemTextA(dlg, IDC_DATADEF_BASE, base);
  HWND list = GetDlgItem(dlg, IDC_DATADEF_LIST);
  // The attribute dimensions are kept in the same chain as the others; textI names the dimension
  // each belongs to, and those naming this record are listed.
  for (DatDimension* d = v->state->dimensions; d; d = d->next)
    if (d->textI && d->name && datNameCompare(d->textI, base, 0) == 0) {
      LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d->name));
      // The row points at the record in the state's chain, not at a copy, so it is valid only
      // while that record stays there.
      if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(d));
      widenAttr(list, d->name);
    }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  admLimitDlgText(dlg, IDC_DATADEF_NAME, 80);
  admCenterWindow(dlg);
  return TRUE;
}

void onAttrAdd(HWND dlg) {
  DatDimPropParams* p = paramsOf(dlg);
  DatEditorView* v = viewOf(dlg);
  std::string name = datDialogText(dlg, IDC_DATADEF_NAME);
  if (!v || name.empty()) return;
  LRESULT type = SendDlgItemMessageA(dlg, IDC_DATADEF_TYPE, CB_GETCURSEL, 0, 0);
  if (type == CB_ERR) {
    datShowMessage(dlg, v->strings, IDS_DAT_NO_ATTR_TYPE);
    return;
  }
  LRESULT id = SendDlgItemMessageA(dlg, IDC_DATADEF_TYPE, CB_GETITEMDATA, type, 0);
  // Turns the row's string id into a type code: IDS_DAT_ATTR_TYPE0 + 2 gives kTypeCodes[2], which
  // is 9. An id outside the four, CB_ERR included, gives 10.
  uint32_t code = id >= IDS_DAT_ATTR_TYPE0 && id < IDS_DAT_ATTR_TYPE0 + 4 ? kTypeCodes[id - IDS_DAT_ATTR_TYPE0] : 10;
  HWND list = GetDlgItem(dlg, IDC_DATADEF_LIST);
  DatDimension* record = nullptr;
  DatDimAddResult r = datAddAttributeDimension(v->state, name.c_str(), p->record->name, code, &record);
  if (r == DAT_DIM_IN_OUTLINE) {
    datShowMessage(dlg, v->strings, IDS_DAT_DIM_IN_OUTLINE);
    return;
  }
  if (r == DAT_DIM_LISTED) {
    // Starting at -1 searches the whole list. If the known dimension has no row here, the
    // selection stays as it is.
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(record->name));
    if (at != LB_ERR) SendMessageA(list, LB_SETCURSEL, at, 0);
    SetDlgItemTextA(dlg, IDC_DATADEF_NAME, "");
    return;
  }
  // Other failures leave the typed name in the edit and show no message.
  if (r != DAT_DIM_ADDED) return;
  LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->name));
  if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(record));
  widenAttr(list, record->name);
  SetDlgItemTextA(dlg, IDC_DATADEF_NAME, "");
}

void onAttrDelete(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  HWND list = GetDlgItem(dlg, IDC_DATADEF_LIST);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (!v || at == LB_ERR) return;
  auto* d = reinterpret_cast<DatDimension*>(SendMessageA(list, LB_GETITEMDATA, at, 0));
  if (d && d->name) {
    // The name is copied so that the argument for the removal does not lie inside the record being
    // removed.
    std::string name = d->name;
    datRemoveDimension(&v->state->dimensions, name.c_str());
  }
  // The row goes too, so its pointer to the removed record cannot be picked again.
  SendMessageA(list, LB_DELETESTRING, at, 0);
  SetDlgItemTextA(dlg, IDC_DATADEF_NAME, "");
}

// The dialog procedure calls this for any notification from the list, not just a new selection, so
// having no selected row is a normal case.
void onAttrChosen(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATADEF_LIST);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  auto* d = at == LB_ERR ? nullptr : reinterpret_cast<DatDimension*>(SendMessageA(list, LB_GETITEMDATA, at, 0));
  if (!d) return;
  SetDlgItemTextA(dlg, IDC_DATADEF_NAME, d->name ? d->name : "");
  // A settingJ that matches none of the four codes leaves the type box as it was.
  for (int i = 0; i < 4; ++i)
    if (d->settingJ == kTypeCodes[i]) SendDlgItemMessageA(dlg, IDC_DATADEF_TYPE, CB_SETCURSEL, i, 0);
}

}  // namespace

INT_PTR CALLBACK datDimPropertiesDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<DatDimPropParams*>(lp));
    case TSWM_INIT: onDescribe(dlg, reinterpret_cast<TSWDESC*>(lp)); return TRUE;
    case TSWM_GETTABTEXT: return onTabText(dlg, reinterpret_cast<TSWTEXTREQ*>(lp));
    case TSWM_SELCHANGE: onSelChange(dlg, lp); return TRUE;
    case WM_MEASUREITEM: onMeasure(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)); return TRUE;
    case WM_DRAWITEM: onDraw(reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
    case WM_SYSCOMMAND: return datSettingsSysCommand(dlg, wp, lp);
    case WM_ERASEBKGND: return datSettingsEraseBackground(dlg, reinterpret_cast<HDC>(wp));
    case WM_COMMAND: onCommand(dlg, LOWORD(wp), HIWORD(wp)); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK datAttrDimDefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onAttrInit(dlg, reinterpret_cast<DatDimPropParams*>(lp));
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_DATADEF_ADD: onAttrAdd(dlg); return TRUE;
        case IDC_DATADEF_DELETE: onAttrDelete(dlg); return TRUE;
        case IDC_DATADEF_LIST: onAttrChosen(dlg); return TRUE;
        case IDC_DAT_SETTINGS_HELP: admShowHelp(49458); return TRUE;
        // Both buttons close alike: additions and deletions were made at once, so there is nothing
        // to store or undo.
        case IDOK:
        case IDCANCEL: EndDialog(dlg, 1); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
