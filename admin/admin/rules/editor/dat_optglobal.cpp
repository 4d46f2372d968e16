// "DAT_OPTGLOBAL_DLG": the rules' global data-load options on three tab pages: the choices and
// the optional text with its dimension, the list of texts built from member names, and the
// header text. OK stores them through the model, which refuses the whole when a text is missing.
#include <string.h>

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_tabstrip.h"
#include "dat_optdlg.h"
#include "dat_options.h"
#include "dat_window.h"
#include "out_memberlist_win.h"
#include "qormbrn.h"
#include "vespane_options_ids.h"

namespace {

// Private messages that onInit posts to its own dialog, so the dimension lists and the header text
// are filled after WM_INITDIALOG has returned. kRefillLists is posted again after an outline has
// been associated.
constexpr UINT kRefillLists = 2819;
constexpr UINT kShowHeader = 2822;
constexpr uint32_t kStripKey = IDC_DAT_TABFRAME;
// Control ids of one tab page, both ends included.
struct PageRange {
  int first, last;
};
// Indexed by tab page. onSelChange repeats the same numbers when it shows a page, so a control
// added outside a range must be entered in both places.
const PageRange kPages[3] = {{101, 113}, {201, 212}, {301, 309}};

HWND editorOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// Returns null unless both the view and its state exist, so a caller that has tested the result
// may use v->state directly.
DatEditorView* viewOf(HWND dlg) {
  DatEditorView* v = datViewOf(editorOf(dlg));
  return v && v->state ? v : nullptr;
}

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on); }

bool hasText(HWND dlg, int id) { return GetWindowTextLengthA(GetDlgItem(dlg, id)) > 0; }

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

int textWidth(HWND box, const char* text) {
  HDC dc = GetDC(box);
  // A fresh DC carries the system font, so the list's own font is selected before measuring. The
  // old one goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  // The extra 4 pixels leave a margin: a text 96 wide gives 100.
  return size.cx + 4;
}

// The extent only grows. Deleting the longest text leaves the scroll range as it was.
void widen(HWND list, const char* text) {
  int width = textWidth(list, text);
  if (width > SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0)) SendMessageA(list, LB_SETHORIZONTALEXTENT, width, 0);
}

void onInit(HWND dlg, HWND editor) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  DatEditorState* s = v->state;
  if (s->headerRecordNumber) {
    char note[249] = "";
    LoadStringA(v->strings, IDS_DAT_HEADER_RECORD_SET, note, sizeof note);
    SetDlgItemTextA(dlg, IDC_DATOPT_HEADER_NOTE, note);
  }
  // A stored value outside 1 to 3, such as 0, falls back to 1. The button id is then computed, so
  // the three radio buttons need consecutive ids: choice 2 checks IDC_DATOPT_CHOICE2_1 + 1.
  int choice2 = s->optionChoice2 >= 1 && s->optionChoice2 <= 3 ? static_cast<int>(s->optionChoice2) : 1;
  CheckRadioButton(dlg, IDC_DATOPT_CHOICE2_1, IDC_DATOPT_CHOICE2_3, IDC_DATOPT_CHOICE2_1 + choice2 - 1);
  CheckRadioButton(dlg, IDC_DATOPT_CHOICE1_0, IDC_DATOPT_CHOICE1_1,
                   s->optionChoice1 ? IDC_DATOPT_CHOICE1_1 : IDC_DATOPT_CHOICE1_0);
  CheckDlgButton(dlg, IDC_DATOPT_FLAG, s->optionFlag ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(dlg, IDC_DATOPT_TEXT2, s->optionText2 ? s->optionText2 : "");
  HWND combo = GetDlgItem(dlg, IDC_DATOPT_DIMENSION);
  admLimitText(combo, 80);
  datFillStandardDimensions(combo, s->dimensions, 0, 1);
  LRESULT at = CB_ERR;
  // With no stored dimension name the loop does not run. It does not stop at a match, so the last
  // entry with that name would win.
  for (LRESULT i = 0, n = SendMessageA(combo, CB_GETCOUNT, 0, 0); s->optionDimension && i < n; ++i) {
    auto* d = reinterpret_cast<DatDimension*>(SendMessageA(combo, CB_GETITEMDATA, i, 0));
    if (d && d->name && strcmp(d->name, s->optionDimension) == 0) at = i;
  }
  SendMessageA(combo, CB_SETCURSEL, at == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(at), 0);
  // A stored name that is not in the list is still shown as typed text. This has to follow
  // CB_SETCURSEL, because selecting -1 empties the combo's edit field.
  if (at == CB_ERR) admSetStoredText(combo, s->optionDimension ? s->optionDimension : "");
  HWND texts = GetDlgItem(dlg, IDC_DATOPT_TEXTS);
  for (uint32_t i = 0; i < s->optionTextCount; ++i) {
    const char* text = s->optionTexts[i] ? s->optionTexts[i] : "";
    SendMessageA(texts, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    widen(texts, text);
  }
  SendMessageA(texts, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // Selecting by message sends no LBN_SELCHANGE, so one is posted to bring the edit and the
  // buttons into line through onTextSelected.
  datPostSelChange(dlg, IDC_DATOPT_TEXTS);
  PostMessageA(dlg, kRefillLists, 0, 0);
  PostMessageA(dlg, kShowHeader, 0, 0);
  admCenterWindow(dlg);
  SendDlgItemMessageA(dlg, IDC_DAT_TABSTRIP, TSWM_RESET, 0, 0);
  // All pages start hidden; onSelChange shows the one the tab strip reports.
  for (const PageRange& p : kPages) datHideControls(dlg, p.first, p.last);
}

void onDescribe(HWND dlg, TSWDESC* desc) {
  DatEditorView* v = viewOf(dlg);
  desc->rows = 1;
  // The dialog reopens on the page onSelChange last recorded; a value above 2 falls back to the
  // first page.
  desc->selected = v && v->state->optionsPage <= 2 ? v->state->optionsPage : 0;
  desc->style = 216;
  desc->key = kStripKey;
}

// The tab labels need consecutive string ids: index 2 loads firstString + 2. Copying n + 1 bytes
// includes the terminator, so a string that fails to load gives an empty label.
LRESULT onTabText(HWND dlg, TSWTEXTREQ* request, int firstString) {
  DatEditorView* v = viewOf(dlg);
  if (!v || request->index > 2) return 0;
  char label[81] = "";
  int n = LoadStringA(v->strings, static_cast<UINT>(firstString + static_cast<int>(request->index)), label, sizeof label);
  tswMoveBytes(request->text, label, static_cast<uint32_t>(n + 1));
  return 1;
}

// Add depends on text in the edit, Delete on a selection, and Change on both. Change and Delete
// are only ever switched off here; onTextSelected and onTextEdited switch them on.
void refreshTextButtons(HWND dlg) {
  bool selected = SendDlgItemMessageA(dlg, IDC_DATOPT_TEXTS, LB_GETCURSEL, 0, 0) != LB_ERR;
  if (!selected) {
    enable(dlg, IDC_DATOPT_ADD, false);
    enable(dlg, IDC_DATOPT_CHANGE, false);
    enable(dlg, IDC_DATOPT_DELETE, false);
  }
  if (hasText(dlg, IDC_DATOPT_TEXT)) {
    enable(dlg, IDC_DATOPT_ADD, true);
  } else {
    enable(dlg, IDC_DATOPT_ADD, false);
    enable(dlg, IDC_DATOPT_CHANGE, false);
  }
}

void onSelChange(HWND dlg, LPARAM change) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  // The low word is the page being left and the high word the page being entered; a value above 2
  // stands for no page. With 0x0002FFFF nothing is hidden and page 2 is shown.
  unsigned oldPage = LOWORD(change), newPage = HIWORD(change);
  if (oldPage <= 2) datHideControls(dlg, kPages[oldPage].first, kPages[oldPage].last);
  if (newPage > 2) return;
  switch (newPage) {
    case 0:
      datShowControls(dlg, 101, 113);
      // Applied after the page is shown, so the text field ends up disabled whenever its check box
      // is clear.
      if (!checked(dlg, IDC_DATOPT_FLAG)) enable(dlg, IDC_DATOPT_TEXT2, false);
      break;
    case 1:
      // The posted selection change makes fillMembers load the members of the selected dimension.
      datPostSelChange(dlg, IDC_DATOPT_DIMS1);
      datShowControls(dlg, 201, 212);
      refreshTextButtons(dlg);
      break;
    case 2:
      datPostSelChange(dlg, IDC_DATOPT_DIMS2);
      datShowControls(dlg, 301, 309);
      // While a header record number is set, the header text comes from that record, so the
      // controls for composing it are switched off.
      if (v->state->headerRecordNumber)
        for (int id : {IDC_DATOPT_HEADER, IDC_DATOPT_DIMS2, IDC_DATOPT_MEMBERS2, IDC_DATOPT_ASSOC2})
          enable(dlg, id, false);
      break;
  }
  v->state->optionsPage = newPage;
}

void onRefillLists(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  DatEditorState* s = v->state;
  // The flags in the outline tree are reset before the member lists are filled from it again.
  if (s->outline.root) outResetMemberListFlags(s->outline.root);
  datFillStandardDimensions(GetDlgItem(dlg, IDC_DATOPT_DIMS1), s->dimensions, 1, 1);
  // With a header record set, the third page's dimension list stays unfilled, matching its
  // disabled controls.
  if (s->headerRecordNumber == 0) {
    datFillStandardDimensions(GetDlgItem(dlg, IDC_DATOPT_DIMS2), s->dimensions, 1, 1);
    datPostSelChange(dlg, IDC_DATOPT_DIMS2);
  }
  datPostSelChange(dlg, IDC_DATOPT_DIMS1);
}

void onShowHeader(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  const DatEditorState* s = v->state;
  // The edit shows either the stored option text or the text of the header record, never both. A
  // null text leaves the edit as it is.
  if (s->headerRecordNumber == 0 && s->optionText3) SetDlgItemTextA(dlg, IDC_DATOPT_HEADER, s->optionText3);
  if (s->headerRecordNumber != 0 && s->headerText1) SetDlgItemTextA(dlg, IDC_DATOPT_HEADER, s->headerText1);
}

std::string itemText(HWND list, LRESULT at) {
  LRESULT n = SendMessageA(list, LB_GETTEXTLEN, at, 0);
  if (n < 0) return {};
  // The buffer has one byte more than the reported length for the terminator, and the result is
  // then cut at the first null. A row that does not exist gives an empty string.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(strlen(text.c_str()));
  return text;
}

void onTextSelected(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATOPT_TEXTS);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  enable(dlg, IDC_DATOPT_CHANGE, at != LB_ERR);
  enable(dlg, IDC_DATOPT_DELETE, at != LB_ERR);
  SetDlgItemTextA(dlg, IDC_DATOPT_TEXT, at != LB_ERR ? itemText(list, at).c_str() : "");
  // The whole text is selected, so typing replaces it at once.
  if (at != LB_ERR) SendDlgItemMessageA(dlg, IDC_DATOPT_TEXT, EM_SETSEL, 0, -1);
}

void onTextEdited(HWND dlg) {
  if (!hasText(dlg, IDC_DATOPT_TEXT)) {
    enable(dlg, IDC_DATOPT_ADD, false);
    enable(dlg, IDC_DATOPT_CHANGE, false);
    return;
  }
  enable(dlg, IDC_DATOPT_ADD, true);
  if (SendDlgItemMessageA(dlg, IDC_DATOPT_TEXTS, LB_GETCURSEL, 0, 0) != LB_ERR) enable(dlg, IDC_DATOPT_CHANGE, true);
}

void onAddText(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATOPT_TEXTS);
  std::string text = datDialogText(dlg, IDC_DATOPT_TEXT);
  if (!text.empty()) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    widen(list, text.c_str());
    // Dropping the selection and posting the change empties the edit through onTextSelected, ready
    // for the next entry.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    datPostSelChange(dlg, IDC_DATOPT_TEXTS);
  }
  SetFocus(GetDlgItem(dlg, IDC_DATOPT_TEXT));
}

void onChangeText(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATOPT_TEXTS);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  std::string text = datDialogText(dlg, IDC_DATOPT_TEXT);
  if (at != LB_ERR && !text.empty()) {
    // A list box cannot replace a string in place, so the row is deleted and inserted again at the
    // same index. Drawing is off meanwhile to avoid flicker, and the list is repainted afterwards.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_DELETESTRING, at, 0);
    SendMessageA(list, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text.c_str()));
    widen(list, text.c_str());
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    datPostSelChange(dlg, IDC_DATOPT_TEXTS);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
  SetFocus(GetDlgItem(dlg, IDC_DATOPT_TEXT));
}

void onDeleteText(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATOPT_TEXTS);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  LRESULT left = SendMessageA(list, LB_DELETESTRING, at, 0);
  // LB_DELETESTRING returns the number of rows left. Deleting row 0 of 3 selects the new row 0;
  // deleting row 2 of 3 leaves 2 rows and selects row 1. When none are left, the posted change
  // clears the edit.
  if (left > 0) SendMessageA(list, LB_SETCURSEL, at < left ? at : left - 1, 0);
  datPostSelChange(dlg, IDC_DATOPT_TEXTS);
}

void fillMembers(HWND dlg, int dimsId, int membersId) {
  HWND dims = GetDlgItem(dlg, dimsId);
  LRESULT at = SendMessageA(dims, LB_GETCURSEL, 0, 0);
  auto* d = at == LB_ERR ? nullptr : reinterpret_cast<DatDimension*>(SendMessageA(dims, LB_GETITEMDATA, at, 0));
  // Without a selected dimension the fill is called with a null member.
  outMemberListFill(GetDlgItem(dlg, membersId), d ? d->outlineMember : nullptr, 0);
}

void onMemberList(HWND dlg, int membersId, int code, LPARAM lp) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  HWND list = GetDlgItem(dlg, membersId);
  // The second page's members go into the text edit, the third page's into the header.
  int editId = membersId == IDC_DATOPT_MEMBERS1 ? IDC_DATOPT_TEXT : IDC_DATOPT_HEADER;
  if (code == MLBN_EXPAND) {
    outMemberListExpand(list, static_cast<int>(lp));
  } else if (code == MLBN_COLLAPSE) {
    outMemberListCollapse(list, static_cast<int>(lp), 0);
  } else if (code == MLBN_SELCHANGE) {
    // Names pasted on the second page are always quoted; in the header the name's characters
    // decide.
    datPasteChosenMember(list, GetDlgItem(dlg, editId), membersId == IDC_DATOPT_MEMBERS1);
  } else {
    return;
  }
  // On the third page, even expanding or collapsing a row returns the focus to the header edit. On
  // the second page only a paste moves it.
  if (membersId == IDC_DATOPT_MEMBERS2) SetFocus(GetDlgItem(dlg, editId));
}

void onAssociate(HWND dlg) {
  // Only a result of 0 refills the lists; otherwise they keep their contents.
  if (datAssociateOutline(dlg, editorOf(dlg)) == 0) PostMessageA(dlg, kRefillLists, 0, 0);
}

void onOk(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  HWND list = GetDlgItem(dlg, IDC_DATOPT_TEXTS);
  std::vector<std::string> texts;
  for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) texts.push_back(itemText(list, i));
  std::vector<const char*> pointers;
  // The pointers are taken only once texts is complete, because a growing vector can move its
  // strings and leave earlier pointers dangling.
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  std::string text2 = datDialogText(dlg, IDC_DATOPT_TEXT2), dimension = datDialogText(dlg, IDC_DATOPT_DIMENSION),
              header = datDialogText(dlg, IDC_DATOPT_HEADER);
  DatGlobalOptionsInput in = {};
  // If no button of the group is checked, the result is 1, the same default onInit uses.
  in.choice2 = checked(dlg, IDC_DATOPT_CHOICE2_3) ? 3 : checked(dlg, IDC_DATOPT_CHOICE2_2) ? 2 : 1;
  in.choice1 = checked(dlg, IDC_DATOPT_CHOICE1_0) ? 0 : 1;
  in.flag = checked(dlg, IDC_DATOPT_FLAG) ? 1 : 0;
  in.text2 = text2.c_str();
  in.dimension = dimension.c_str();
  in.text3 = header.c_str();
  in.texts = pointers.data();
  in.textCount = static_cast<uint32_t>(pointers.size());
  // Everything the input block points to belongs to this function, so those pointers are valid
  // only until it returns.
  DatGlobalOptionsCheck check = datStoreGlobalOptions(v->state, in);
  if (check != DAT_OPTIONS_OK) {
    // Both fields that can be refused are on the first page, so that tab is brought forward before
    // one gets the focus. The check result itself serves as the message id.
    tswSelectTab(kStripKey, 0, 1);
    datShowMessage(dlg, v->strings, check);
    SetFocus(GetDlgItem(dlg, check == DAT_OPTIONS_NO_TEXT ? IDC_DATOPT_TEXT2 : IDC_DATOPT_DIMENSION));
    return;
  }
  // Reached only after a successful store; a refusal or Cancel leaves the editor's value alone.
  SetWindowLongPtrA(editorOf(dlg), ADM_WL_FLAGS, 1);
  EndDialog(dlg, 1);
}

void onCommand(HWND dlg, int id, int code, LPARAM lp) {
  switch (id) {
    case IDC_DATOPT_TEXTS:
      if (code == LBN_SELCHANGE) onTextSelected(dlg);
      return;
    case IDC_DATOPT_TEXT:
      if (code == EN_CHANGE) onTextEdited(dlg);
      return;
    case IDC_DATOPT_ADD: onAddText(dlg); return;
    case IDC_DATOPT_CHANGE: onChangeText(dlg); return;
    case IDC_DATOPT_DELETE: onDeleteText(dlg); return;
    case IDC_DATOPT_DIMS1:
      if (code == LBN_SELCHANGE) fillMembers(dlg, IDC_DATOPT_DIMS1, IDC_DATOPT_MEMBERS1);
      return;
    case IDC_DATOPT_DIMS2:
      if (code == LBN_SELCHANGE) fillMembers(dlg, IDC_DATOPT_DIMS2, IDC_DATOPT_MEMBERS2);
      return;
    case IDC_DATOPT_MEMBERS1:
    case IDC_DATOPT_MEMBERS2: onMemberList(dlg, id, code, lp); return;
    case IDC_DATOPT_ASSOC1:
    case IDC_DATOPT_ASSOC2: onAssociate(dlg); return;
    case IDC_DATOPT_FLAG: enable(dlg, IDC_DATOPT_TEXT2, checked(dlg, IDC_DATOPT_FLAG)); return;
    case IDOK: onOk(dlg); return;
    case IDCANCEL: EndDialog(dlg, 2); return;
    // Each page has its own help topic: the third page opens 49372.
    case IDC_DAT_SETTINGS_HELP: admShowHelp(49370 + tswGetCurSel(kStripKey)); return;
  }
}

}  // namespace

INT_PTR datSettingsSysCommand(HWND dlg, WPARAM wp, LPARAM lp) {
  // Windows uses the low four bits of the command internally, so they are masked off before
  // comparing. For SC_KEYMENU, lp holds the typed character. FALSE leaves unmatched letters to
  // default handling.
  if ((wp & 0xFFF0) != SC_KEYMENU || !tswSelectByMnemonic(dlg, LOWORD(lp))) return FALSE;
  SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
  return TRUE;
}

INT_PTR datSettingsEraseBackground(HWND dlg, HDC dc) {
  RECT r = {};
  GetClipBox(dc, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // A dialog procedure passes its message result through DWLP_MSGRESULT; a nonzero value tells
  // Windows that the background has been erased.
  SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
  return TRUE;
}

void datPasteChosenMember(HWND list, HWND edit, int alwaysQuote, int replace) {
  LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return;
  LRESULT data = SendMessageA(list, MLB_GETMEMBER, static_cast<WPARAM>(row), 0);
  // A row without a member, or a member without a name, pastes nothing, but the selection is still
  // cleared and the edit still gets the focus.
  auto* member = data == -1 ? nullptr : reinterpret_cast<OutlineMember*>(data);
  if (member && member->name) {
    if (char* text = datPastedMemberText(member->name, alwaysQuote)) {
      if (replace)
        SetWindowTextA(edit, text);
      else
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
      datFree(text);
    }
  }
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetFocus(edit);
}

INT_PTR CALLBACK datGlobalOptionsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // This message number is a variable, so it cannot be a case label. The test against 0 keeps
  // WM_NULL from matching while the number is still unset.
  if (msg == g_uMemberSelectMsg && msg != 0) {
    DatEditorView* v = viewOf(dlg);
    outGetMemberListItem(v ? v->state->outline.document : nullptr, nullptr, wp, reinterpret_cast<MemberListItem*>(lp));
    return TRUE;
  }
  switch (msg) {
    case WM_INITDIALOG: onInit(dlg, reinterpret_cast<HWND>(lp)); return TRUE;
    case TSWM_INIT: onDescribe(dlg, reinterpret_cast<TSWDESC*>(lp)); return TRUE;
    case TSWM_GETTABTEXT: return onTabText(dlg, reinterpret_cast<TSWTEXTREQ*>(lp), IDS_DAT_OPT_TAB0);
    case TSWM_SELCHANGE: onSelChange(dlg, lp); return TRUE;
    case kRefillLists: onRefillLists(dlg); return TRUE;
    case kShowHeader: onShowHeader(dlg); return TRUE;
    case WM_SYSCOMMAND: return datSettingsSysCommand(dlg, wp, lp);
    case WM_ERASEBKGND: return datSettingsEraseBackground(dlg, reinterpret_cast<HDC>(wp));
    case WM_COMMAND: onCommand(dlg, LOWORD(wp), HIWORD(wp), lp); return TRUE;
  }
  return FALSE;
}
