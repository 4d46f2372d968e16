// The filter editor's grid: bound calls, layout, cell texts, the subclass that remembers the
// caret of the member cell, and the insertion of picked functions and members there.
#include "sec_filter_grid.h"

#include <cstring>
#include <type_traits>

#include "adm_main.h"
#include "quillane_ids.h"
#include "sec_filter.h"

namespace {
// Member names keep the case they are typed in (an outline may tell names apart by case), so
// the member cell scrolls its text but never changes it to capitals.
const int kSpecStyle = GRID_EDIT_AUTOSCROLL;
// Measured in the grid's character units, like the value that pixelsToWidth yields.
const double kAccessWidth = 10.0;
// Units held back from the member column: the access column's 10 and 5 more. A grid 80 units wide
// gives the member column 65.
const double kOtherColumns = 15.0;
const size_t kItemsMax = 80;

// The state hangs on the dialog, so the grid must stay its direct child. The result is null until
// the dialog's init handler has stored the state.
SecDialogState* stateOfGrid(HWND grid) {
  return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(GetParent(grid), DWLP_USER));
}

// The combo cell's items: an empty item, then none, read and write, separated by tabs, each
// string taking at most the room left in an 80-character buffer.
std::string accessItems() {
  std::string items;
  for (int id : {IDS_SEC_FILTER_NONE, IDS_SEC_FILTER_READ, IDS_SEC_FILTER_WRITE}) {
    // Stops while a tab and a terminator still fit, so the size handed to LoadStringA below is at
    // least 1. With 20 characters collected, tab included, the next string gets 60 bytes: 59
    // characters and its terminator.
    if (items.size() + 1 >= kItemsMax) break;
    items += '\t';
    char text[kItemsMax] = "";
    if (g_hSecurityLib) LoadStringA(g_hSecurityLib, id, text, static_cast<int>(kItemsMax - items.size()));
    items += text;
  }
  return items;
}

void setOptions(HWND grid, const SecFilterGridCalls& g) {
  const struct {
    int option;
    BOOL on;
  } options[] = {{GRID_OPT_ENTERMOVES, FALSE}, {GRID_OPT_TYPEREPLACES, FALSE}, {GRID_OPT_KEEPSELECTION, TRUE},
                 {GRID_OPT_HSCROLL, FALSE},    {GRID_OPT_CLICKOPENSLIST, TRUE}, {GRID_OPT_CLICKEDITS, TRUE}};
  if (g.setBoolOption)
    for (const auto& o : options) g.setBoolOption(grid, o.option, o.on);
}
}  // namespace

// The flag is set before the load, so a failed load is not tried again and each call stays null.
// The library handle is never freed because the bound pointers point into it. The first call must
// come before the dialog is created, since the template needs the window class the library
// registers.
const SecFilterGridCalls& secFilterGrid() {
  static SecFilterGridCalls c;
  static bool bound = false;
  if (bound) return c;
  bound = true;
  HMODULE lib = LoadLibraryA(GRID_LIBRARY_NAME);
  if (!lib) return c;
  // Takes the function type from the field itself, so a field and its ordinal must be paired
  // correctly here; the compiler cannot notice a mismatch. An ordinal the library lacks leaves
  // that one field null.
  auto bind = [lib](auto& fn, int ordinal) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
        reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))));
  };
  bind(c.setBoolOption, GRID_ORD_SETBOOLOPTION);
  bind(c.setColumnCount, GRID_ORD_SETCOLUMNCOUNT);
  bind(c.setRowCount, GRID_ORD_SETROWCOUNT);
  bind(c.getRowCount, GRID_ORD_GETROWCOUNT);
  bind(c.buildEditType, GRID_ORD_BUILDEDITTYPE);
  bind(c.buildComboType, GRID_ORD_BUILDCOMBOTYPE);
  bind(c.setCellType, GRID_ORD_SETCELLTYPE);
  bind(c.setColumnWidthChars, GRID_ORD_SETCOLUMNWIDTH_CHARS);
  bind(c.pixelsToWidth, GRID_ORD_PIXELSTOWIDTH);
  bind(c.setCellText, GRID_ORD_SETCELLTEXT);
  bind(c.getCellText, GRID_ORD_GETCELLTEXT);
  bind(c.getCellTextLength, GRID_ORD_GETCELLTEXTLENGTH);
  bind(c.getActiveCell, GRID_ORD_GETACTIVECELL);
  bind(c.setActiveCell, GRID_ORD_SETACTIVECELL);
  bind(c.deleteRow, GRID_ORD_DELETEROW);
  bind(c.setSelection, GRID_ORD_SETSELECTION);
  bind(c.getSelection, GRID_ORD_GETSELECTION);
  bind(c.replaceSelection, GRID_ORD_REPLACESELECTION);
  return c;
}

// Empty when the library is not loaded or has no such string; longer strings are cut to 255
// characters.
std::string secFilterString(int id) {
  char text[256] = "";
  if (g_hSecurityLib) LoadStringA(g_hSecurityLib, static_cast<UINT>(id), text, sizeof text);
  return text;
}

void secFilterSetUpGrid(HWND grid, int rows) {
  const SecFilterGridCalls& g = secFilterGrid();
  if (!g.setColumnCount || !g.setCellType) return;
  g.setColumnCount(grid, 2);
  g.setRowCount(grid, rows);
  setOptions(grid, g);
  GRIDCELLTYPE type = {};
  const std::string items = accessItems();
  if (g.buildComboType && g.buildComboType(grid, &type, 0, items.c_str()))
    g.setCellType(grid, SEC_FILTER_ACCESS_COLUMN, GRID_ALL, &type);
  // Cleared so that nothing of the combo type is carried over into the edit type.
  type = GRIDCELLTYPE{};
  if (g.buildEditType && g.buildEditType(grid, &type, kSpecStyle, SEC_FILTER_SPEC_MAX, 0, 1))
    g.setCellType(grid, SEC_FILTER_SPEC_COLUMN, GRID_ALL, &type);
  g.setColumnWidthChars(grid, SEC_FILTER_ACCESS_COLUMN, kAccessWidth);
  RECT r = {};
  GetClientRect(grid, &r);
  double width = 0.0;
  // The member column takes what the client area leaves beside a vertical scroll bar, which
  // matters because horizontal scrolling is switched off. At 15 units or fewer the column keeps
  // the width it had.
  if (g.pixelsToWidth && g.pixelsToWidth(grid, r.right - GetSystemMetrics(SM_CXVSCROLL), &width) &&
      width > kOtherColumns)
    g.setColumnWidthChars(grid, SEC_FILTER_SPEC_COLUMN, width - kOtherColumns);
  g.setCellText(grid, SEC_FILTER_ACCESS_COLUMN, GRID_HEADER, secFilterString(IDS_SEC_FILTER_ACCESS_HEADER).c_str());
  g.setCellText(grid, SEC_FILTER_SPEC_COLUMN, GRID_HEADER, secFilterString(IDS_SEC_FILTER_MEMBERS_HEADER).c_str());
}

int secFilterRowCount(HWND grid) {
  const SecFilterGridCalls& g = secFilterGrid();
  const int rows = g.getRowCount ? g.getRowCount(grid) : 0;
  // A negative count becomes 0, so callers looping from row 1 simply do nothing.
  return rows > 0 ? rows : 0;
}

std::string secFilterCellText(HWND grid, int column, int row) {
  const SecFilterGridCalls& g = secFilterGrid();
  if (!g.getCellTextLength || !g.getCellText) return std::string();
  const int length = g.getCellTextLength(grid, column, row);
  if (length <= 0) return std::string();
  // One byte more than the reported length, for the terminator the grid writes. The resize below
  // drops it again and also trims a text shorter than reported: a length of 12 takes 13 bytes and
  // ends as 12 characters.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  g.getCellText(grid, column, row, &text[0]);
  text.resize(strlen(text.c_str()));
  return text;
}

void secFilterSetCell(HWND grid, int column, int row, const char* text) {
  if (secFilterGrid().setCellText) secFilterGrid().setCellText(grid, column, row, text);
}

std::string secFilterAccessText(uint16_t access) {
  if (access == SEC_FILTER_READ) return secFilterString(IDS_SEC_FILTER_READ);
  if (access == SEC_FILTER_WRITE) return secFilterString(IDS_SEC_FILTER_WRITE);
  // A level that is neither read nor write shows as none, and secFilterAccessValue turns that into
  // 0, so opening and storing a filter does not preserve such a level.
  return secFilterString(IDS_SEC_FILTER_NONE);
}

// Compares the whole text exactly, letter case included. It works because accessItems and
// secFilterAccessText take their texts from the same string resources.
uint16_t secFilterAccessValue(const std::string& text) {
  if (text == secFilterString(IDS_SEC_FILTER_WRITE)) return SEC_FILTER_WRITE;
  if (text == secFilterString(IDS_SEC_FILTER_READ)) return SEC_FILTER_READ;
  return 0;
}

void secFilterInsertText(HWND dlg, SecDialogState* state, const std::string& text) {
  const SecFilterGridCalls& g = secFilterGrid();
  HWND grid = GetDlgItem(dlg, IDC_DF_GRID);
  if (!state || !g.getActiveCell || !g.setActiveCell) return;
  // The pick in a list or combo took the focus away, and secFilterGridProc saved the selection at
  // that moment; the focus has to return before the cell can be worked on.
  SetFocus(grid);
  int column = -1, row = -1;
  if (!g.getActiveCell(grid, &column, &row) || column != SEC_FILTER_SPEC_COLUMN || row < 1) return;
  // Activating the cell may move the focus off the grid window. The flag keeps secFilterGridProc
  // from overwriting the saved selection, which is still needed below.
  state->gridFlag = 1;
  g.setActiveCell(grid, SEC_FILTER_SPEC_COLUMN, row);
  state->gridFlag = 0;
  // The selection is only asked for while the cell is being edited: on a cell that is not,
  // the grid takes a pair of equal numbers as a row to make active.
  int first = 0, last = 0;
  const bool editing = g.getSelection && g.getSelection(grid, &first, &last);
  // Restores the saved selection and replaces it: 5 and 5 insert at the caret, 5 and 9 replace
  // what lies between. A replacement the grid refuses only beeps and leaves the saved selection as
  // it is.
  if (editing && g.setSelection(grid, static_cast<LONG>(state->savedSelStart), static_cast<LONG>(state->savedSelEnd))) {
    if (!g.replaceSelection(grid, text.c_str())) MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  // Applies to the direct store below: 500 characters are taken, 501 beep and leave the cell
  // alone.
  if (text.size() > SEC_FILTER_SPEC_MAX) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  secFilterSetCell(grid, SEC_FILTER_SPEC_COLUMN, row, text.c_str());
  // Places the remembered caret behind the new text, for example at 11 after "@CHILDREN()".
  state->savedSelStart = state->savedSelEnd = static_cast<uint32_t>(text.size());
}

LRESULT CALLBACK secFilterGridProc(HWND grid, UINT msg, WPARAM wp, LPARAM lp) {
  SecDialogState* state = stateOfGrid(grid);
  // Messages that arrive before the dialog has stored the grid's former procedure get default
  // handling, as there is nothing to forward them to yet.
  if (!state || !state->previousGridProc) return DefWindowProcA(grid, msg, wp, lp);
  if (msg == WM_KILLFOCUS && !state->gridFlag) {
    const SecFilterGridCalls& g = secFilterGrid();
    // Reset first, so leaving another column, or a member cell that is not being edited, leaves no
    // stale positions behind.
    state->savedSelStart = state->savedSelEnd = 0;
    int column = -1, row = -1;
    if (g.getActiveCell && g.getActiveCell(grid, &column, &row) && column == SEC_FILTER_SPEC_COLUMN) {
      int first = 0, last = 0;
      if (g.getSelection && g.getSelection(grid, &first, &last)) {
        state->savedSelStart = static_cast<uint32_t>(first);
        state->savedSelEnd = static_cast<uint32_t>(last);
      }
    }
  }
  // Forwarded after the save, since the grid's own handling of the focus loss ends the edit and
  // with it the selection.
  return CallWindowProcA(state->previousGridProc, grid, msg, wp, lp);
}
