// "DAT_SPLIT_DLG", "DAT_JOIN_DLG" and "DAT_CREATE_DLG", "DAT_CREATETEXT_DLG": the field
// operations that build one rule from the user's choice and hand it to the model.
#include <vector>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "dat_fielddlg.h"
#include "dat_fieldops.h"
#include "ss32d25.h"
#include "vespane_ids.h"

namespace {

// Runs the split, join, create and create-with-text dialogs. Each dialog procedure keeps its
// start-up parameter in DWLP_USER: the editor window, or a DatJoinParams for join and create. On
// OK the handler finds the view through it, builds a rule from the input and passes it to
// applyRule, which gives it to the model and refreshes the view. The helpers at the end call the
// grid library by ordinal and convert numbers through a library loaded at run time.
HWND editorOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// Gives 0 when the grid reports no active cell; fields are numbered from 1.
int activeColumn(DatEditorView& v) {
  int column = 0;
  datGetActiveColumn(v, &column);
  return column;
}

// Hands a built rule to the model; the rule is the model's from then on, or freed.
bool applyRule(DatEditorView& v, DatRule* rule, int (*apply)(DatEditorState*, DatRule*)) {
  // With any result but DAT_OK the rule still belongs to this function, so it is freed with the
  // same context and the view is left alone.
  if (apply(v.state, rule) != DAT_OK) {
    qORFreeRule(v.state->apiContext, rule);
    return false;
  }
  datFieldsChanged(v);
  return true;
}

// ---- split ----

BOOL splitInit(HWND dlg, HWND editor) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  admLimitDlgText(dlg, IDC_DATOP_POSITION, 3);
  if (DatEditorView* v = datViewOf(editor))
    SetDlgItemTextA(dlg, IDC_DATOP_CAPTION, datFieldCaption(*v, activeColumn(*v)).c_str());
  admCenterWindow(dlg);
  return TRUE;
}

void splitOk(HWND dlg) {
  DatEditorView* v = datViewOf(editorOf(dlg));
  if (!v) return;
  int position = datSplitPosition(datDlgText(dlg, IDC_DATOP_POSITION).c_str());
  // Input that yields no position of 1 or more keeps the dialog open, with the text selected so
  // that typing replaces it.
  if (position < 1) {
    datShowMessage(dlg, v->strings, IDS_DAT_SPLIT_POSITION);
    HWND edit = GetDlgItem(dlg, IDC_DATOP_POSITION);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return;
  }
  DatRule* rule = datNewSplitRule(static_cast<uint32_t>(activeColumn(*v)), static_cast<uint32_t>(position));
  if (!rule) return;
  applyRule(*v, rule, datApplySplit);
  EndDialog(dlg, IDOK);
}

// ---- join and create ----

DatJoinParams* joinParams(HWND dlg) { return reinterpret_cast<DatJoinParams*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

BOOL joinInit(HWND dlg, DatJoinParams* p) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(p));
  DatEditorView* v = p ? datViewOf(p->editor) : nullptr;
  HWND list = GetDlgItem(dlg, IDC_DATOP_FIELDS);
  if (v) {
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (uint32_t n = 1; n <= v->state->fieldCount; ++n) {
      // Fields are added in ascending order, so in an unsorted list item 0 is field 1. joinOk
      // relies on that order.
      LRESULT at = SendMessageA(list, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(datFieldCaption(*v, static_cast<int>(n)).c_str()));
      if (at >= 0 && datColumnSelected(*v, static_cast<int>(n))) SendMessageA(list, LB_SETSEL, TRUE, at);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  }
  admCenterWindow(dlg);
  return TRUE;
}

void joinOk(HWND dlg) {
  DatJoinParams* p = joinParams(dlg);
  DatEditorView* v = p ? datViewOf(p->editor) : nullptr;
  if (!v) return;
  HWND list = GetDlgItem(dlg, IDC_DATOP_FIELDS);
  LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) {
    datShowMessage(dlg, v->strings, IDS_DAT_NO_FIELD);
    return;
  }
  // A single field has nothing to be joined with, so mode 1 closes here without building a rule;
  // otherwise one field is enough.
  if (p->mode == 1 && count == 1) {
    EndDialog(dlg, IDOK);
    return;
  }
  std::vector<int> items(static_cast<size_t>(count));
  // The call returns how many indexes it wrote, and that number bounds the loop below.
  count = SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
  if (count <= 0) {
    datShowMessage(dlg, v->strings, IDS_DAT_NO_FIELD);
    return;
  }
  std::vector<uint16_t> fields;
  // List items count from 0 and fields from 1: items 0 and 2 become fields 1 and 3.
  for (LRESULT i = 0; i < count; ++i) fields.push_back(static_cast<uint16_t>(items[static_cast<size_t>(i)] + 1));
  uint32_t n = static_cast<uint32_t>(fields.size());
  DatRule* rule = p->mode == 1 ? datNewJoinRule(fields.data(), n) : datNewCreateRule(fields[0], fields.data(), n);
  if (!rule) return;
  applyRule(*v, rule, p->mode == 1 ? datApplyJoin : datApplyCreate);
  EndDialog(dlg, IDOK);
}

// ---- create with text ----

void createTextOk(HWND dlg) {
  DatEditorView* v = datViewOf(editorOf(dlg));
  if (!v) return;
  DatRule* rule = datNewCreateTextRule(static_cast<uint32_t>(activeColumn(*v)), datDlgText(dlg, IDC_DATOP_TEXT).c_str());
  if (!rule) return;
  applyRule(*v, rule, datApplyCreateText);
  EndDialog(dlg, IDOK);
}

}  // namespace

INT_PTR CALLBACK datSplitDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return splitInit(dlg, reinterpret_cast<HWND>(lp));
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: splitOk(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_DATOP_HELP: admShowHelp(49270); return TRUE;
      }
  }
  return FALSE;
}

INT_PTR CALLBACK datJoinDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return joinInit(dlg, reinterpret_cast<DatJoinParams*>(lp));
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: joinOk(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_DATOP_HELP: admShowHelp(joinParams(dlg) && joinParams(dlg)->mode == 1 ? 49267 : 49268); return TRUE;
      }
  }
  return FALSE;
}

INT_PTR CALLBACK datCreateTextDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // editorOf reads this back, so lp has to be the editor's window handle.
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      admCenterWindow(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: createTextOk(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_DATOP_HELP: admShowHelp(49269); return TRUE;
      }
  }
  return FALSE;
}

// ---- what the field dialogs share ----

namespace {

// Finds the export in the module that registered the grid's window class. Fn must match the
// export's real signature, as the casts check nothing. The result is null without a grid, module
// or export, so callers test it.
template <typename Fn>
Fn gridCall(HWND grid, int ordinal) {
  HMODULE lib = grid ? reinterpret_cast<HMODULE>(GetClassLongPtrA(grid, GCLP_HMODULE)) : nullptr;
  return lib ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal)))) : nullptr;
}

struct NumberCalls {
  int (*read)(void*, const char*, double*, char**) = nullptr;
  int (*show)(void*, double, int, int, char*, int) = nullptr;
};

const NumberCalls& numberCalls() {
  static NumberCalls c;
  static bool bound = false;
  // Set before loading, so a missing library is looked for once; the pointers then stay null,
  // which the callers test.
  if (!bound) {
    bound = true;
    HMODULE lib = LoadLibraryA("globlc32.dll");
    admBindCall(lib, c.read, "GCStringToDouble");
    admBindCall(lib, c.show, "GCDoubleToString");
  }
  return c;
}

}  // namespace

// Asks for the heading's length first, then reads it into a buffer with one extra byte for the
// terminator. Empty if an export is missing or the heading has no text.
std::string datFieldCaption(DatEditorView& v, int column) {
  auto length = gridCall<GridGetCellTextLengthFn>(v.grid, GRID_ORD_GETCELLTEXTLENGTH);
  auto text = gridCall<GridGetCellTextFn>(v.grid, GRID_ORD_GETCELLTEXT);
  if (!length || !text) return {};
  int n = length(v.grid, column, -32767);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  text(v.grid, column, -32767, &out[0]);
  out.resize(strlen(out.c_str()));
  return out;
}

// Hidden columns have width 0; a failed width call counts as hidden too.
int datColumnVisible(DatEditorView& v, int column) {
  auto width = gridCall<GridGetWidthCharsFn>(v.grid, GRID_ORD_GETCOLUMNWIDTH_CHARS);
  double w = 0;
  return width && width(v.grid, column, &w) && w != 0.0;
}

// The mark is kept in two places, the editor window's extra data and the model, and both are set
// together here.
void datSetModified(DatEditorView& v) {
  SetWindowLongPtrA(v.editor, ADM_WL_FLAGS, 1);
  v.state->modified = 1;
}

void datFieldsChanged(DatEditorView& v) {
  datRefreshGrid(v);
  datUpdateFieldCommands(v);
  datSetUndoMenuText(v);
  datSetModified(v);
}

// Succeeds only if the whole text converts: when the conversion of "12.5x" stops at the x, *end is
// not zero and the result is 0. value is written on success alone, so a caller's default survives
// a failure.
int datReadDouble(const char* text, double* value) {
  const NumberCalls& c = numberCalls();
  char* end = nullptr;
  double v = 0;
  if (!c.read || !text || c.read(nullptr, text, &v, &end) != 0 || !end || end == text || *end) return 0;
  *value = v;
  return 1;
}

// Empty if the export is missing or reports a negative status.
std::string datShowDouble(double value) {
  const NumberCalls& c = numberCalls();
  char text[40] = "";
  if (!c.show || c.show(nullptr, value, 18, 8, text, sizeof text) < 0) return {};
  return text;
}

std::string datDlgText(HWND dlg, int id) { return admGetDlgText(dlg, id); }
