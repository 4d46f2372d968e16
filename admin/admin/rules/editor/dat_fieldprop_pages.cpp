// The data-load and dimension-build pages of "DAT_FIELDPROP_DLG": the field's data-load name
// picked from the associated outline's members, and its build type, dimension, number and
// number buckets.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "dat_fielddlg.h"
#include "dat_fieldprop.h"
#include "dat_optdlg.h"
#include "out_memberlist_win.h"
#include "out_model.h"
#include "vespane_ids.h"

namespace {

HWND item(HWND dlg, int id) { return GetDlgItem(dlg, id); }
void enableRange(HWND dlg, int first, int last, bool on) {
  for (int id = first; id <= last; ++id) EnableWindow(item(dlg, id), on);
}
// The third state of a box counts as not checked.
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

std::string loadString(HMODULE strings, int id) {
  // Longer strings are cut to 248 characters. The buffer starts empty, so a string that fails to
  // load gives an empty text.
  char text[249] = "";
  LoadStringA(strings, static_cast<UINT>(id), text, sizeof text);
  return text;
}

// The record the page shows: the header's when the names come from a header record.
const DatField* shownRecord(DatFieldPropDlg* d, uint32_t headerNumber) {
  DatEditorState* s = d->view->state;
  // Columns count from 1, the arrays from 0: column 4 reads entry 3. The entry itself may be null,
  // so callers test the result.
  if (d->column < 1 || static_cast<uint32_t>(d->column) > s->fieldCapacity) return nullptr;
  return (headerNumber ? s->headerFields : s->fields)[d->column - 1];
}

// Empty text becomes null. The copy is made first, so the old text survives a failed allocation.
bool setText(char** member, const std::string& text) {
  char* copy = text.empty() ? nullptr : datStrDup(text.c_str());
  if (!text.empty() && !copy) return false;
  datFree(*member);
  *member = copy;
  return true;
}

// ---- page 1 ----

OutlineMember* chosenDimensionMember(HWND dlg) {
  HWND list = item(dlg, IDC_DATFP_LOAD_DIMS);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return nullptr;
  auto* dim = reinterpret_cast<const DatDimension*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  // Null for a missing entry, for LB_ERR as item data and for a dimension that is not in the
  // outline; the member list is then emptied.
  return dim && dim != reinterpret_cast<const DatDimension*>(LB_ERR) && dim->inOutline ? dim->outlineMember : nullptr;
}

BOOL loadCommand(HWND dlg, DatFieldPropDlg* d, int id, int code, LPARAM lp) {
  switch (id) {
    case IDC_DATFP_LOAD_DIMS:
      if (code == LBN_SELCHANGE) {
        OutlineMember* dimension = chosenDimensionMember(dlg);
        HWND members = item(dlg, IDC_DATFP_LOAD_MEMBERS);
        // The member list follows the chosen dimension. Emptying it otherwise keeps members of the
        // previous one from being picked.
        if (dimension) outMemberListFill(members, dimension, 0);
        else SendMessageA(members, LB_RESETCONTENT, 0, 0);
      }
      return TRUE;
    case IDC_DATFP_LOAD_MEMBERS: {
      HWND members = item(dlg, IDC_DATFP_LOAD_MEMBERS);
      // The chosen member's own name at the caret, quoted only where a load needs it.
      if (code == MLBN_SELCHANGE) datPasteChosenMember(members, item(dlg, IDC_DATFP_LOAD_NAME), 0);
      if (code == MLBN_EXPAND) outMemberListExpand(members, static_cast<int>(lp));
      if (code == MLBN_COLLAPSE) outMemberListCollapse(members, static_cast<int>(lp), 0);
      return TRUE;
    }
    case IDC_DATFP_LOAD_OUTLINE:
      // Zero means that an outline was associated. The message goes through the dialog procedure,
      // so the build page refills its dimensions too.
      if (datAssociateOutline(dlg, d->view->editor) == 0) PostMessageA(dlg, kDatRefillDimensions, 0, 0);
      return TRUE;
  }
  return FALSE;
}

// ---- page 2 ----

HWND typeList(HWND dlg) { return item(dlg, IDC_DATFP_TYPES); }
int chosenType(HWND dlg) { return static_cast<int>(SendMessageA(typeList(dlg), LB_GETCURSEL, 0, 0)); }
// An entry that does not exist would give LB_ERR as a large unsigned number, so callers make sure
// that at is not negative.
uint32_t typeAt(HWND dlg, int at) {
  return static_cast<uint32_t>(SendMessageA(typeList(dlg), LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}
std::string typeText(HWND dlg, int at) {
  LRESULT n = SendMessageA(typeList(dlg), LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  if (n < 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(typeList(dlg), LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&text[0]));
  // LB_GETTEXTLEN may report more than the text really has, so the string is cut at its
  // terminator. Otherwise comparisons with it would fail.
  text.resize(strlen(text.c_str()));
  return text;
}
// The entry with this text from entry first on; -1 none.
int findTypeText(HWND dlg, const char* text, int first) {
  // Compares the whole text with its case, which the list box's own search would ignore.
  int n = static_cast<int>(SendMessageA(typeList(dlg), LB_GETCOUNT, 0, 0));
  for (int i = first; i < n; ++i)
    if (typeText(dlg, i) == text) return i;
  return -1;
}

// Refills the dimension combo without losing what its edit part holds, whether chosen or typed.
void refillBuildDimension(HWND dlg, DatFieldPropDlg* d) {
  HWND combo = item(dlg, IDC_DATFP_BUILD_DIM);
  // Read before the fill, which replaces the combo's contents.
  std::string kept = datDlgText(dlg, IDC_DATFP_BUILD_DIM);
  datFillDimensionList(combo, d->view->state->dimensions, 0, 1);
  LRESULT at = kept.empty() ? CB_ERR
                            : SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(kept.c_str()));
  SendMessageA(combo, CB_SETCURSEL, at == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(at), 0);
  // Clearing the selection also clears the edit part, so a name that is not in the list is put
  // back afterwards.
  if (at == CB_ERR) admSetStoredText(combo, kept.c_str());
  datUpdateBucketButton(dlg, d->view->state);
}

void onTypeChosen(HWND dlg, DatFieldPropDlg* d) {
  int at = chosenType(dlg);
  // This entry sits in the list but cannot be chosen: after the message the selection moves to the
  // first type.
  if (at >= 0 && typeAt(dlg, at) == DAT_TYPE_NONE) {
    datShowMessage(dlg, d->view->strings, IDS_DAT_TYPE_REFUSED);
    SendMessageA(typeList(dlg), LB_SETCURSEL, 0, 0);
  }
  // Comes after the correction above, so that the number suits the type that is finally selected.
  datSuggestBuildNumber(dlg, d->view->state);
  // An empty dimension takes over the one stored at the last Next or Previous, which spares
  // retyping it for a run of columns. The posted message then selects it in the combo.
  if (GetWindowTextLengthA(item(dlg, IDC_DATFP_BUILD_DIM)) == 0 && d->view->state->lastBuildDimension[0]) {
    admSetStoredDlgText(dlg, IDC_DATFP_BUILD_DIM, d->view->state->lastBuildDimension);
    PostMessageA(dlg, kDatRefillBuildDimension, 0, 0);
  }
  datUpdateBucketButton(dlg, d->view->state);
}

// Runs the bucket dialog for the current field. Its result is kept in d and reaches the record
// when the field is stored.
void onBuckets(HWND dlg, DatFieldPropDlg* d) {
  std::string dimension = datDlgText(dlg, IDC_DATFP_BUILD_DIM);
  int at = chosenType(dlg);
  std::string attribute = at >= 0 ? typeText(dlg, at) : std::string();
  const DatField* f = shownRecord(d, 0);
  // The parameters point into the two local strings, which must live until the dialog returns. It
  // starts from buckets given earlier but not yet stored, then from the field's own, else from
  // null.
  DatBucketParams p = {d->view->editor, static_cast<uint32_t>(d->column), nullptr, &dimension[0], &attribute[0],
                       d->pendingBuckets ? &d->buckets : (f ? f->buildExtra : nullptr)};
  INT_PTR result = datWindowApi().runDialog(d->view->strings, "DAT_NUMBUCKET_DLG", dlg, datNumBucketDlgProc,
                                            reinterpret_cast<LPARAM>(&p));
  if (result == IDOK && p.result) {
    // Copied by value, so the pending block no longer depends on the dialog's result pointer.
    d->buckets = *p.result;
    d->pendingBuckets = true;
  }
}

BOOL buildCommand(HWND dlg, DatFieldPropDlg* d, int id, int code) {
  switch (id) {
    case IDC_DATFP_TYPES:
      if (code == LBN_SELCHANGE) onTypeChosen(dlg, d);
      return TRUE;
    case IDC_DATFP_BUILD_DIM:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) datUpdateBucketButton(dlg, d->view->state);
      return TRUE;
    case IDC_DATFP_BUILD_OUTLINE:
      if (datAssociateOutline(dlg, d->view->editor) == 0) {
        int at = chosenType(dlg);
        // The refill rebuilds the list, so the chosen type is remembered by its text as well as by
        // its index.
        std::string kept = at >= 0 ? typeText(dlg, at) : std::string();
        datFillFieldTypeList(typeList(dlg), d->view->state);
        // Entries 0 to 15 are the fixed types that datFillFieldTypeList adds first; the attribute
        // dimensions follow from 16 and may have moved with the new outline.
        int again = kept.empty() ? -1 : findTypeText(dlg, kept.c_str(), 16);
        // A fixed type keeps its index across the refill. A lost attribute gives -1, which leaves
        // nothing selected.
        if (again < 0 && at >= 0 && at < 16) again = at;
        SendMessageA(typeList(dlg), LB_SETCURSEL, static_cast<WPARAM>(again), 0);
        PostMessageA(dlg, kDatRefillDimensions, 0, 0);
      }
      return TRUE;
    case IDC_DATFP_BUILD_CLEAR:
      // Without a type the page passes datCheckBuildPage, and storing it then writes type 0 with
      // an empty dimension.
      SendMessageA(typeList(dlg), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      SetDlgItemTextA(dlg, IDC_DATFP_BUILD_DIM, "");
      SendDlgItemMessageA(dlg, IDC_DATFP_BUILD_DIM, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      SetDlgItemTextA(dlg, IDC_DATFP_BUILD_NUMBER, "");
      // The selections were changed by message, which raises no notification, so the button is
      // updated by hand.
      datUpdateBucketButton(dlg, d->view->state);
      return TRUE;
    case IDC_DATFP_BUCKETS: onBuckets(dlg, d); return TRUE;
  }
  return FALSE;
}

// 303 as an unsigned 16-bit number.
bool buildNumber(HWND dlg, uint32_t* number) {
  std::string text = datDlgText(dlg, IDC_DATFP_BUILD_NUMBER);
  if (text.empty()) return false;
  uint32_t v = 0;
  for (char c : text) {
    // A sign, a blank or a letter refuses the whole text.
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  // "65535" passes, "65536" does not. The control's limit of five characters keeps typed numbers
  // at 99999 or below, so the sum above cannot overflow. On failure *number stays unset, which is
  // why callers start it at 0.
  if (v > 0xFFFF) return false;
  *number = v;
  return true;
}

}  // namespace

// ---- page 1 ----

BOOL datFieldLoadPage(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  DatFieldPropDlg* d = datFieldPropOf(dlg);
  if (!d) return FALSE;
  DatEditorState* s = d->view->state;
  if (msg == g_uMemberSelectMsg && msg != 0) {
    // The member list asks for one of its items here; wp and lp pass through unchanged to the
    // function that fills it in.
    outGetMemberListItem(s->outline.document, item(dlg, IDC_DATFP_LOAD_MEMBERS), wp,
                         reinterpret_cast<MemberListItem*>(lp));
    return TRUE;
  }
  switch (msg) {
    case WM_INITDIALOG:
      // When the names come from a header record the page is for reading only, and this text says
      // so.
      if (s->dataLoadHeaderNumber)
        SetDlgItemTextA(dlg, IDC_DATFP_LOAD_HEADER, loadString(d->view->strings, IDS_DAT_FROM_HEADER).c_str());
      PostMessageA(dlg, kDatRefillDimensions, 0, 0);
      return TRUE;
    case kDatRefillDimensions:
      if (s->outline.root) outResetMemberListFlags(s->outline.root);
      datFillStandardDimensions(item(dlg, IDC_DATFP_LOAD_DIMS), s->dimensions, 1, 1);
      // Filling the list raises no notification. The posted one makes loadCommand fill the member
      // list for whichever dimension is selected.
      PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATFP_LOAD_DIMS, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(item(dlg, IDC_DATFP_LOAD_DIMS)));
      return TRUE;
    case WM_COMMAND: return loadCommand(dlg, d, LOWORD(wp), HIWORD(wp), lp);
  }
  return FALSE;
}

// Shows the name from the header record when one is in use, otherwise from the field; without a
// record the control is empty.
void datShowLoadPage(HWND dlg, DatFieldPropDlg* d) {
  const DatField* f = shownRecord(d, d->view->state->dataLoadHeaderNumber);
  SetDlgItemTextA(dlg, IDC_DATFP_LOAD_NAME, f && f->dataLoadName ? f->dataLoadName : "");
  // Hidden controls must not get the focus, and this also runs while another page is in front.
  if (d->page == 1) SetFocus(item(dlg, IDC_DATFP_LOAD_NAME));
}

// The box that ignores the field is on page 0, so the state is worked out again each time this
// page is shown.
void datRefreshLoadPage(HWND dlg, DatFieldPropDlg* d) {
  enableRange(dlg, IDC_DATFP_LOAD_NAME, IDC_DATFP_LOAD_OUTLINE,
              !d->view->state->dataLoadHeaderNumber && !checked(dlg, IDC_DATFP_IGNORE_LOAD));
}

void datStoreLoadPage(HWND dlg, DatFieldPropDlg* d) {
  DatEditorState* s = d->view->state;
  // The same condition that disables the page: what could not be edited is not written, and the
  // field keeps its name.
  if (s->dataLoadHeaderNumber || checked(dlg, IDC_DATFP_IGNORE_LOAD)) return;
  DatField* f = datFieldAt(s, static_cast<uint32_t>(d->column));
  if (f) setText(&f->dataLoadName, datDlgText(dlg, IDC_DATFP_LOAD_NAME));
}

// ---- page 2 ----

BOOL datFieldBuildPage(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  DatFieldPropDlg* d = datFieldPropOf(dlg);
  if (!d) return FALSE;
  DatEditorState* s = d->view->state;
  switch (msg) {
    case WM_INITDIALOG:
      // With a header record the controls are locked, so limits and a remembered number have no
      // use.
      if (!s->dimBuildHeaderNumber) {
        admLimitDlgText(dlg, IDC_DATFP_BUILD_DIM, 80);
        admLimitDlgText(dlg, IDC_DATFP_BUILD_NUMBER, 5);
        // Number suggestions start afresh with each opening of the dialog for single fields.
        s->lastBuildNumber = -1;
      } else {
        SetDlgItemTextA(dlg, IDC_DATFP_BUILD_HEADER, loadString(d->view->strings, IDS_DAT_FROM_HEADER).c_str());
      }
      // Needed in both cases: datShowBuildPage finds a field's type by searching this list.
      datFillFieldTypeList(typeList(dlg), s);
      return TRUE;
    case kDatRefillDimensions:
    case kDatRefillBuildDimension: refillBuildDimension(dlg, d); return TRUE;
    case WM_COMMAND: return buildCommand(dlg, d, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}

void datShowBuildPage(HWND dlg, DatFieldPropDlg* d) {
  // Cleared first, so that a field without a build type does not show the values of the one before
  // it.
  SendMessageA(typeList(dlg), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemTextA(dlg, IDC_DATFP_BUILD_NUMBER, "");
  SetDlgItemTextA(dlg, IDC_DATFP_BUILD_DIM, "");
  const DatField* f = shownRecord(d, d->view->state->dimBuildHeaderNumber);
  if (f && f->buildType) {
    int at = -1;
    // All attribute entries carry the same type value, so the right one can be told by its text
    // alone.
    if (f->buildType == DAT_TYPE_ATTRIBUTE) {
      at = f->attributeText ? findTypeText(dlg, f->attributeText, 15) : -1;
      if (at < 0 && f->attributeText) {
        // An attribute unknown to the current dimensions is added to the list with its type. It
        // can then be selected, and storing the field does not lose it.
        at = static_cast<int>(
            SendMessageA(typeList(dlg), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f->attributeText)));
        if (at >= 0) SendMessageA(typeList(dlg), LB_SETITEMDATA, static_cast<WPARAM>(at), DAT_TYPE_ATTRIBUTE);
      }
    } else {
      int n = static_cast<int>(SendMessageA(typeList(dlg), LB_GETCOUNT, 0, 0));
      for (int i = 0; i < n && at < 0; ++i)
        if (typeAt(dlg, i) == f->buildType) at = i;
    }
    SendMessageA(typeList(dlg), LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    admSetStoredDlgText(dlg, IDC_DATFP_BUILD_NUMBER, std::to_string(f->buildNumber).c_str());
  }
  if (f && f->buildDimension) SetDlgItemTextA(dlg, IDC_DATFP_BUILD_DIM, f->buildDimension);
  // The refill selects the matching entry, or keeps the text if there is none, and updates the
  // bucket button.
  PostMessageA(dlg, kDatRefillBuildDimension, 0, 0);
}

void datRefreshBuildPage(HWND dlg, DatFieldPropDlg* d) {
  enableRange(dlg, IDC_DATFP_TYPES, IDC_DATFP_BUILD_CLEAR,
              !d->view->state->dimBuildHeaderNumber && !checked(dlg, IDC_DATFP_IGNORE_BUILD));
  // Must follow the range call: the button depends on whether the type list is enabled.
  datUpdateBucketButton(dlg, d->view->state);
}

bool datCheckBuildPage(HWND dlg, DatFieldPropDlg* d) {
  DatEditorState* s = d->view->state;
  // Nothing will be taken from the page, or no type is chosen, so an empty dimension or number is
  // no error.
  if (s->dimBuildHeaderNumber || checked(dlg, IDC_DATFP_IGNORE_BUILD) || chosenType(dlg) < 0) return true;
  uint32_t number = 0;
  if (GetWindowTextLengthA(item(dlg, IDC_DATFP_BUILD_DIM)) == 0) {
    // The page comes forward before the message, so that the focus lands on a visible control.
    datSelectFieldPage(dlg, d, 2);
    datShowMessage(dlg, d->view->strings, IDS_DAT_NO_BUILD_DIM);
    SetFocus(item(dlg, IDC_DATFP_BUILD_DIM));
    return false;
  }
  if (!buildNumber(dlg, &number)) {
    datSelectFieldPage(dlg, d, 2);
    datShowMessage(dlg, d->view->strings, IDS_DAT_BAD_BUILD_NUMBER);
    SetFocus(item(dlg, IDC_DATFP_BUILD_NUMBER));
    // Selects the whole number, so that typing replaces it.
    SendDlgItemMessageA(dlg, IDC_DATFP_BUILD_NUMBER, EM_SETSEL, 0, -1);
    return false;
  }
  return true;
}

void datStoreBuildPage(HWND dlg, DatFieldPropDlg* d, int command) {
  DatEditorState* s = d->view->state;
  DatField* f = datFieldAt(s, static_cast<uint32_t>(d->column));
  if (!f) return;
  // The buckets the dialog gave are the field's, whatever the page's other settings.
  if (d->pendingBuckets) {
    // The field owns its block. The old one is freed only once the new one exists; if the
    // allocation fails, the buckets stay pending.
    auto* block = static_cast<DatBuckets*>(datAlloc(sizeof(DatBuckets)));
    if (block) {
      *block = d->buckets;
      datFree(f->buildExtra);
      f->buildExtra = block;
      d->pendingBuckets = false;
    }
  }
  // The field keeps its former type, dimension and number.
  if (s->dimBuildHeaderNumber || checked(dlg, IDC_DATFP_IGNORE_BUILD)) return;
  std::string dimension = datDlgText(dlg, IDC_DATFP_BUILD_DIM);
  uint32_t number = 0;
  // Can fail here when no type is chosen, since datCheckBuildPage skips the number then; 0 is
  // stored in that case.
  bool haveNumber = buildNumber(dlg, &number);
  int at = chosenType(dlg);
  uint32_t type = at >= 0 ? typeAt(dlg, at) : 0;
  // Any type other than an attribute gives an empty text, which sets attributeText to null.
  std::string attribute = type == DAT_TYPE_ATTRIBUTE ? typeText(dlg, at) : std::string();
  char* dim = datStrDup(dimension.c_str());
  // Unlike setText, an empty dimension is stored as an empty text, not as null. A failed copy
  // leaves the old one in place.
  if (dim) {
    datFree(f->buildDimension);
    f->buildDimension = dim;
  }
  setText(&f->attributeText, attribute);
  f->buildNumber = haveNumber ? number : 0;
  f->buildType = type;
  // Only stepping remembers values for the next column; OK closes the dialog and leaves them
  // alone.
  if (command == IDC_DATFP_NEXT || command == IDC_DATFP_PREVIOUS) {
    // Cuts the name to the size of the buffer and still terminates it.
    lstrcpynA(s->lastBuildDimension, dimension.c_str(), sizeof s->lastBuildDimension);
    s->lastBuildNumber = datNextRememberedNumber(type, f->buildNumber, command == IDC_DATFP_NEXT, s->lastBuildNumber);
  }
}

// Builds the type list in a fixed order that other code relies on: the fixed types first, then the
// attribute dimensions. Item data holds the build type.
void datFillFieldTypeList(HWND list, DatEditorState* s) {
  HMODULE strings = nullptr;
  // The list's parent is the dialog, whose state supplies the string module.
  if (DatFieldPropDlg* d = datFieldPropOf(GetParent(list))) strings = d->view->strings;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  auto add = [&](int id, LPARAM data) {
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(loadString(strings, id).c_str()));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
  };
  // Entry 0 carries type 1 and entry 13 type 14. The value 0 is not used, since it means no type
  // in a record.
  for (int i = 0; i < 14; ++i) add(IDS_DAT_TYPE_FIRST + i, i + 1);
  add(IDS_DAT_TYPE_ATTRPARENT, DAT_TYPE_ATTRPARENT);
  add(IDS_DAT_TYPE_NONE, DAT_TYPE_NONE);
  datFillAttributeDimensions(list, s->dimensions, 0, 1);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// The button is on for an attribute type that can take buckets, provided the type list itself is
// enabled.
void datUpdateBucketButton(HWND dlg, DatEditorState* s) {
  bool on = false;
  int at = chosenType(dlg);
  if (at >= 0 && typeAt(dlg, at) == DAT_TYPE_ATTRIBUTE && IsWindowEnabled(typeList(dlg))) {
    // Without dimensions there is nothing to check the attribute against, so the button is left
    // available.
    if (!s->dimensions) {
      on = true;
    } else {
      std::string name = typeText(dlg, at);
      const DatDimension* dim = datFindDimension(s->dimensions, name.c_str(), s->outline.caseSensitive);
      // A dimension in the outline is judged by its member, any other by its own setting. A name
      // that is not found turns the button off.
      on = dim && (dim->inOutline ? dim->outlineMember && dim->outlineMember->attributeType == 2
                                  : dim->settingJ == 8);
    }
  }
  EnableWindow(item(dlg, IDC_DATFP_BUCKETS), on);
}

void datSuggestBuildNumber(HWND dlg, DatEditorState* s) {
  int at = chosenType(dlg);
  if (at < 0) return;
  int shown = datSuggestedBuildNumber(typeAt(dlg, at), s->lastBuildNumber);
  // -2 leaves the number as it stands, any other negative result empties it, and 0 or more is
  // shown.
  if (shown == -2) return;
  SetDlgItemTextA(dlg, IDC_DATFP_BUILD_NUMBER, shown < 0 ? "" : std::to_string(shown).c_str());
}
