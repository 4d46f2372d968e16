// The rules editor's sample grid and source-text pane: set-up, full refresh from the model,
// the selection and the field commands it allows, moving to visible columns.
#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>

#include "dat_window.h"
#include "pics32.h"
#include "ss32d25.h"

namespace {

// Shows the model in the sample grid and the source-text pane, and carries the grid's selection
// back to the model. The grid's exports are bound at run time into one shared table, whose
// pointers may be null and are tested before use. datInitGrid prepares the grid once and
// datRefreshGrid rebuilds it from the model. Selection events go through datReadGridSelection to
// the model and then to datUpdateFieldCommands, which enables or greys the menu commands. Grid
// columns and rows count from 1; row 0 and column 0 hold the headings.
struct GridCalls {
  GridSetFontFn setFont = nullptr;
  GridBuildStaticTypeFn buildStaticType = nullptr;
  GridSetCellTypeFn setCellType = nullptr;
  GridSetValueFn setActiveFrame = nullptr;
  GridSetBoolOptionFn setBoolOption = nullptr;
  GridSetWidthCharsFn setColumnWidthChars = nullptr;
  GridGetWidthCharsFn getColumnWidthChars = nullptr;
  GridGetWidthCharsFn getWidestText = nullptr;
  GridSetActiveCellFn setActiveCell = nullptr;
  GridGetActiveCellFn getActiveCell = nullptr;
  GridSetCountFn setRowCount = nullptr;
  GridSetCountFn setColumnCount = nullptr;
  GridSetColorsFn setColors = nullptr;
  GridCellCallFn clearCells = nullptr;
  GridSetCellTextFn setCellText = nullptr;
  GridSetValueFn setGridLineColor = nullptr;
  GridSetValueFn setBackColorStyle = nullptr;
  GridGetSelectedBlocksFn getSelectedBlocks = nullptr;
  GridClearSelectionFn clearSelection = nullptr;
  GridSelectBlockFn selectBlock = nullptr;
};

// Bound from the module that registered the grid's class, once.
const GridCalls& calls(HWND grid) {
  static GridCalls c;
  // setCellText doubles as the mark that binding is done. While it is null, a later call with a
  // grid tries again.
  if (c.setCellText || !grid) return c;
  HMODULE lib = reinterpret_cast<HMODULE>(GetClassLongPtrA(grid, GCLP_HMODULE));
  if (!lib) return c;
  // fn is deduced as a reference, so the reference is removed to get the pointer type for the
  // cast. GRIDCALLS members must match the exports' signatures, as nothing checks them.
  auto bind = [lib](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
        reinterpret_cast<void*>(GetProcAddress(lib, name)));
  };
  auto ord = [](int n) { return MAKEINTRESOURCEA(n); };
  bind(c.setFont, ord(GRID_ORD_SETFONT));
  bind(c.buildStaticType, ord(GRID_ORD_BUILDSTATICTYPE));
  bind(c.setCellType, ord(GRID_ORD_SETCELLTYPE));
  bind(c.setActiveFrame, ord(GRID_ORD_SETACTIVEFRAME));
  bind(c.setBoolOption, ord(GRID_ORD_SETBOOLOPTION));
  bind(c.setColumnWidthChars, ord(GRID_ORD_SETCOLUMNWIDTH_CHARS));
  bind(c.getColumnWidthChars, ord(GRID_ORD_GETCOLUMNWIDTH_CHARS));
  bind(c.getWidestText, ord(GRID_ORD_GETWIDESTTEXT));
  bind(c.setActiveCell, ord(GRID_ORD_SETACTIVECELL));
  bind(c.getActiveCell, ord(GRID_ORD_GETACTIVECELL));
  bind(c.setRowCount, ord(GRID_ORD_SETROWCOUNT));
  bind(c.setColumnCount, ord(GRID_ORD_SETCOLUMNCOUNT));
  bind(c.setColors, ord(GRID_ORD_SETCOLORS));
  bind(c.clearCells, ord(GRID_ORD_CLEARCELLS));
  bind(c.setGridLineColor, ord(GRID_ORD_SETGRIDLINECOLOR));
  // Bound by name and not by ordinal, hence no ord(). GetProcAddress tells the two apart by the
  // pointer's high bits, which are zero for an ordinal.
  bind(c.setBackColorStyle, GRID_EXPORT_SETBACKCOLORSTYLE);
  bind(c.getSelectedBlocks, ord(GRID_ORD_GETSELECTEDBLOCKS));
  bind(c.clearSelection, ord(GRID_ORD_CLEARSELECTION));
  bind(c.selectBlock, ord(GRID_ORD_SELECTBLOCK));
  bind(c.setCellText, ord(GRID_ORD_SETCELLTEXT));
  return c;
}

std::string loadString(HMODULE module, int id) {
  char text[256] = "";
  if (module) LoadStringA(module, static_cast<UINT>(id), text, sizeof text);
  return text;
}

void setRedraw(HWND wnd, BOOL on) {
  SendMessageA(wnd, WM_SETREDRAW, on, 0);
  // Turning redraw on does not repaint what changed meanwhile, so the whole window is invalidated.
  if (on) InvalidateRect(wnd, nullptr, TRUE);
}

// datColumnHeading returns either a heap text, freed here, or a string id. Id 177 is followed by
// the column number, so column 3 reads as that string and " 3".
std::string headingOf(const DatEditorView& v, uint32_t column) {
  uint32_t id = 0;
  char* text = datColumnHeading(v.state, column, &id);
  std::string out;
  if (text) {
    out = text;
    datFree(text);
  } else if (id == 177) {
    out = loadString(v.strings, 177) + " " + std::to_string(column);
  } else {
    out = loadString(v.strings, static_cast<int>(id));
  }
  return out;
}

}  // namespace

void datShowMessage(HWND owner, HMODULE strings, int id) {
  std::string text = loadString(strings, id);
  char caption[64] = "";
  // The box takes the owner window's title as its caption, cut at 63 bytes.
  GetWindowTextA(owner, caption, sizeof caption);
  MessageBoxA(owner, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

void datClearSourcePane(HWND pane) {
  if (!pane) return;
  static const LONG kAttributes[FPVT_ATTRIBUTE_COUNT] = {-1, -1, -1, -1, 0xFF0000, -1, -1};
  SendMessageA(pane, FPVT_CLEAR, 0, 0);
  SendMessageA(pane, FPVT_SETATTRIBUTES, 0, reinterpret_cast<LPARAM>(kAttributes));
  SendMessageA(pane, FPVT_SETTABWIDTH, 4, 0);
  SendMessageA(pane, FPVT_SETMARGIN, 4, 0);
}

// Appends one line per sample to what the pane holds; it does not clear it. Redraw is off
// meanwhile, so the pane is not repainted for each line.
void datFillSourcePane(HWND pane, const DatEditorState* s) {
  if (!pane) return;
  SendMessageA(pane, WM_SETREDRAW, FALSE, 0);
  for (uint32_t i = 0; i < s->sampleCount; ++i) {
    char number[16];
    // The number is left-aligned in four places plus a space: 12 becomes "12" and three spaces.
    // Texts line up for numbers up to 9999.
    snprintf(number, sizeof number, "%-4u ", datSampleNumber(s, i + 1));
    std::string line = number + std::string(s->samples[i].text ? s->samples[i].text : "");
    SendMessageA(pane, FPVT_ADDLINE, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SendMessageA(pane, WM_SETREDRAW, TRUE, 0);
  SendMessageA(pane, FPVT_UPDATE, 0, 0);
}

void datInitGrid(DatEditorView& v) {
  const GridCalls& c = calls(v.grid);
  // A scaled value that overflows shows the library's text in its cell.
  std::string overflow = loadString(v.strings, 185);
  if (!overflow.empty()) {
    strncpy(v.state->scaleOverflowText, overflow.c_str(), sizeof v.state->scaleOverflowText - 1);
    v.state->scaleOverflowText[sizeof v.state->scaleOverflowText - 1] = '\0';
  }
  SendMessageA(v.grid, WM_SETREDRAW, FALSE, 0);
  if (c.setFont) c.setFont(v.grid, GRID_ALL, GRID_ALL, static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)), FALSE);
  GRIDCELLTYPE type = {};
  if (c.buildStaticType && c.setCellType && c.buildStaticType(v.grid, &type, GRID_STATIC_LEFT))
    c.setCellType(v.grid, GRID_ALL, GRID_ALL, &type);
  if (c.setActiveFrame) c.setActiveFrame(v.grid, 1);
  if (c.setBoolOption) {
    c.setBoolOption(v.grid, GRID_OPT_HEADERBLOCKS, TRUE);
    c.setBoolOption(v.grid, GRID_OPT_KEEPSELECTION, TRUE);
  }
  // Column count and widths are set before the refresh, because datRefreshGrid starts by reading
  // the grid's widths into the model and would replace the stored ones with the grid's own.
  if (c.setColumnCount) c.setColumnCount(v.grid, static_cast<int>(v.state->fieldCount));
  for (uint32_t i = 0; c.setColumnWidthChars && i < v.state->fieldCount; ++i)
    c.setColumnWidthChars(v.grid, static_cast<int>(i + 1), v.state->columnWidths[i]);
  datRefreshGrid(v);
  // datRefreshGrid has turned redraw on again, so it is switched off once more for the active
  // cell.
  SendMessageA(v.grid, WM_SETREDRAW, FALSE, 0);
  if (c.setActiveCell) c.setActiveCell(v.grid, 1, 1);
  setRedraw(v.grid, TRUE);
}

void datStoreColumnWidths(DatEditorView& v) {
  const GridCalls& c = calls(v.grid);
  if (!c.getColumnWidthChars) return;
  DatEditorState* s = v.state;
  // Grid column i + 1 belongs to columnWidths[i]; fieldCapacity bounds the index as well.
  for (uint32_t i = 0; i < s->fieldCount && i < s->fieldCapacity; ++i) {
    double width = 0;
    // A hidden column keeps the width it has when shown again.
    if (c.getColumnWidthChars(v.grid, static_cast<int>(i + 1), &width) && width > 0) s->columnWidths[i] = width;
  }
}

// Rebuilds the grid from the model: counts, colours, headings, cells and row numbers. Redraw stays
// off until the end, so the intermediate states are not painted.
void datRefreshGrid(DatEditorView& v) {
  const GridCalls& c = calls(v.grid);
  DatEditorState* s = v.state;
  HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  SendMessageA(v.grid, WM_SETREDRAW, FALSE, 0);
  // Runs before the widths are written below, so that widths the user has dragged survive the
  // rebuild.
  datStoreColumnWidths(v);
  if (c.setRowCount) c.setRowCount(v.grid, static_cast<int>(s->viewCount));
  if (c.setColumnCount) c.setColumnCount(v.grid, static_cast<int>(s->fieldCount));
  // Resets the colours of all cells first, so a column that is no longer ignored loses its grey.
  if (c.setColors) c.setColors(v.grid, GRID_ALL, GRID_ALL, GRID_COLOR_DEFAULT, GRID_COLOR_DEFAULT);
  if (c.clearCells) c.clearCells(v.grid, GRID_ALL, GRID_ALL);
  for (uint32_t col = 1; col <= s->fieldCount; ++col) {
    int column = static_cast<int>(col);
    if (c.setColumnWidthChars)
      c.setColumnWidthChars(v.grid, column, datColumnHidden(s, col) ? 0.0 : s->columnWidths[col - 1]);
    if (c.setColors && datColumnIgnored(s, col)) c.setColors(v.grid, column, GRID_ALL, GRID_COLOR_DEFAULT, RGB(0xC0, 0xC0, 0xC0));
    if (c.setCellText) c.setCellText(v.grid, column, 0, headingOf(v, col).c_str());
  }
  for (uint32_t r = 1; r <= s->sampleCount && c.setCellText; ++r) {
    c.setCellText(v.grid, 0, static_cast<int>(r), std::to_string(datSampleNumber(s, r)).c_str());
    // One walk over the row's tokens: finding each column's token anew is quadratic in wide rows.
    const DatTextNode* token = s->samples[r - 1].tokens;
    // A row may have fewer tokens than there are fields; token then stays null for the remaining
    // columns.
    for (uint32_t col = 1; col <= s->fieldCount; ++col, token = token ? token->next : nullptr) {
      char* text = datTokenCellText(s, col, token);
      // The grid refuses a text beyond its cell limit: such a text shows cut, with the mark.
      datFitCellText(text, GRID_CELL_TEXT_MAX);
      // A null text needs no call, as the cell was emptied above.
      if (text) c.setCellText(v.grid, static_cast<int>(col), static_cast<int>(r), text);
      datFree(text);
    }
  }
  double widest = 0;
  // Fits the row-number column to its widest text plus two characters: a widest text of 3.0 gives
  // a width of 5.0.
  if (c.getWidestText && c.setColumnWidthChars && c.getWidestText(v.grid, 0, &widest))
    c.setColumnWidthChars(v.grid, 0, widest + 2.0);
  if (c.setGridLineColor) c.setGridLineColor(v.grid, static_cast<LONG>(RGB(0x80, 0x80, 0x80)));
  if (c.setBackColorStyle) c.setBackColorStyle(v.grid, 1);
  setRedraw(v.grid, TRUE);
  SetCursor(cursor);
}

void datApplyGridOption(DatEditorView& v) {
  const GridCalls& c = calls(v.grid);
  if (c.setBoolOption) c.setBoolOption(v.grid, GRID_OPT_GRIDLINES, v.state->gridOption ? TRUE : FALSE);
}

// Copies the grid's selected blocks into the model. With no blocks, or if a copy cannot be made,
// the model gets null and 0, so an old selection does not linger.
void datReadGridSelection(DatEditorView& v) {
  const GridCalls& c = calls(v.grid);
  DatBlock* blocks = nullptr;
  WORD count = 0;
  HGLOBAL memory = c.getSelectedBlocks ? c.getSelectedBlocks(v.grid, &count) : nullptr;
  if (memory && count) {
    const GRIDBLOCK* b = static_cast<const GRIDBLOCK*>(GlobalLock(memory));
    blocks = b ? static_cast<DatBlock*>(datAlloc(count * sizeof(DatBlock))) : nullptr;
    // Copied field by field, because the two structures are separate types and the grid's block is
    // freed below.
    for (WORD i = 0; blocks && i < count; ++i) blocks[i] = DatBlock{b[i].column1, b[i].row1, b[i].column2, b[i].row2};
    GlobalUnlock(memory);
  }
  // The grid's memory handle is released here even if it came with a count of 0.
  if (memory) GlobalFree(memory);
  datSetSelection(v.state, blocks, blocks ? count : 0);
}

void datUpdateFieldCommands(DatEditorView& v) {
  if (!v.menu) return;
  // Must hold as many entries as datFieldCommandStates can write; raise the size together with the
  // commands.
  DatCommandState states[7];
  uint32_t n = datFieldCommandStates(v.state, states);
  for (uint32_t i = 0; i < n; ++i)
    EnableMenuItem(v.menu, states[i].command, MF_BYCOMMAND | (states[i].enabled ? MF_ENABLED : MF_GRAYED));
}

void datGetActiveColumn(DatEditorView& v, int* column) {
  const GridCalls& c = calls(v.grid);
  int col = 0, row = 0;
  // A missing export or a failed call gives column 0, which matches no field.
  if (!c.getActiveCell || !c.getActiveCell(v.grid, &col, &row)) col = 0;
  *column = col;
}

// Passes the active column along with the stored selection, so the model can take both into
// account.
int datColumnSelected(DatEditorView& v, int column) {
  int active = 0;
  datGetActiveColumn(v, &active);
  return datColumnInSelection(v.state, column, active);
}

char* datSelectionTextOf(DatEditorView& v) {
  int active = 0;
  datGetActiveColumn(v, &active);
  return datSelectionText(v.state, active);
}

// Steps to the next visible column in the given direction, makes it active and selects it. With
// four fields, column 3 hidden and a start at 2, going forward skips 3 and ends at 4. *column
// changes on success only.
int datMoveToVisibleColumn(DatEditorView& v, int* column, int forward) {
  const GridCalls& c = calls(v.grid);
  int last = static_cast<int>(v.state->fieldCount);
  int col = *column;
  double width = 0;
  do {
    col += forward ? 1 : -1;
    if (col < 1 || col > last) return 0;
    // Reset for each column, so a failed call counts as hidden and does not reuse the previous
    // width.
    width = 0;
    if (c.getColumnWidthChars) c.getColumnWidthChars(v.grid, col, &width);
  } while (width <= 0 && col != 1 && col != last);
  // Reached when the loop stopped at the first or last column and that one is hidden too.
  if (width <= 0) return 0;
  // The active cell goes along, so the field the dialog stepped to stays the current one.
  int activeColumn = 0, activeRow = 0;
  // Keeps the current row, or takes row 1 if there is no active cell or it lies in the heading.
  if (!c.getActiveCell || !c.getActiveCell(v.grid, &activeColumn, &activeRow) || activeRow < 1) activeRow = 1;
  if (c.setActiveCell) c.setActiveCell(v.grid, col, activeRow);
  if (c.clearSelection) c.clearSelection(v.grid);
  GRIDCELLCOORD first = {col, 1}, end = {col, static_cast<LONG>(v.state->viewCount)};
  BOOL selected = c.selectBlock && c.selectBlock(v.grid, &first, &end);
  // Read back directly, so the model has the new selection before the caller goes on.
  datReadGridSelection(v);
  if (!selected) return 0;
  *column = col;
  return 1;
}

void datGridNotify(DatEditorView& v, UINT message, WPARAM, LPARAM) {
  if (message != GRID_MSG_SELCHANGE) return;  // clicks and ended edits change nothing here
  datReadGridSelection(v);
  datUpdateFieldCommands(v);
}

void datGridCommand(DatEditorView& v, WPARAM wParam, LPARAM) {
  // The notification code is in the high word; any other code leaves selection and menu as they
  // are.
  if (HIWORD(wParam) != GRID_NOTIFY_BLOCKSELECTED) return;
  datReadGridSelection(v);
  datUpdateFieldCommands(v);
}
