/*
 * Drives a grid control through functions bound by ordinal from the module that registered its
 * window class. The grid methods fetch the shared table g_calls through calls(), which fills it
 * once a window exists, and they test an entry before using it. Each object also remembers a font,
 * given to rows as they are added, and the longest text written to each column. SetCellText raises
 * those lengths and FitColumnsToText turns them into widths, so SetColumnCount has to come before
 * the texts.
 */
#include "adm_spread.h"

#include <string.h>

#include <type_traits>

namespace {

WNDPROC g_spreadSuper = nullptr;
TSpreadCalls g_calls;

// Binds the table once, from the module that registered the grid window's class.
const TSpreadCalls& calls(HWND grid) {
  TSpreadCalls& c = g_calls;
  // setCellText marks the table as complete. While it is null, each call with a window tries
  // again; once it is set, whether by binding or through tspreadCalls(), nothing more is looked
  // up.
  if (c.setCellText || !grid) return c;
  HMODULE lib = reinterpret_cast<HMODULE>(GetClassLongPtrA(grid, GCLP_HMODULE));
  if (!lib) return c;
  // Fills empty entries only, so a function put in beforehand through tspreadCalls() survives the
  // binding.
  auto bind = [lib](auto& fn, int ordinal) {
    if (!fn)
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
          reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))));
  };
  bind(c.setColumnCount, GRID_ORD_SETCOLUMNCOUNT);
  bind(c.getColumnCount, GRID_ORD_GETCOLUMNCOUNT);
  bind(c.setRowCount, GRID_ORD_SETROWCOUNT);
  bind(c.getRowCount, GRID_ORD_GETROWCOUNT);
  bind(c.deleteRow, GRID_ORD_DELETEROW);
  bind(c.setFont, GRID_ORD_SETFONT);
  bind(c.lockCells, GRID_ORD_LOCKCELLS);
  bind(c.setColumnWidth, GRID_ORD_SETCOLUMNWIDTH);
  bind(c.getColumnWidth, GRID_ORD_GETCOLUMNWIDTH);
  bind(c.getClientRect, GRID_ORD_GETCLIENTRECT);
  bind(c.setBoolOption, GRID_ORD_SETBOOLOPTION);
  // Bound last on purpose of the check above: once this entry is set, the others have already been
  // tried.
  bind(c.setCellText, GRID_ORD_SETCELLTEXT);
  return c;
}

HFONT handleOf(CFont* font) { return font ? font->m_hObject : nullptr; }

// Lets a loop from 0 to the column count include the header: with 3 columns the grid is given
// GRID_HEADER, 1, 2 and 3.
int columnNumber(int column) { return column == 0 ? GRID_HEADER : column; }

}  // namespace

TSpreadCalls& tspreadCalls() { return g_calls; }

IMPLEMENT_DYNAMIC(TSpread, CWnd)

TSpread::TSpread() : autoDelete(0), font(nullptr), columnTextLengths(nullptr), columnTextCount(0) {}

TSpread::~TSpread() { delete[] columnTextLengths; }

WNDPROC* TSpread::GetSuperWndProcAddr() { return &g_spreadSuper; }

BOOL TSpread::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(GRID_CLASS_NAME, nullptr, style, rect, parent, id);
}

// Starts the length records afresh with zeros, so texts written earlier no longer count towards
// the widths. A count of 0 or less leaves no records, and SetCellText then measures nothing.
void TSpread::SetColumnCount(int n) {
  const TSpreadCalls& c = calls(m_hWnd);
  if (c.setColumnCount) c.setColumnCount(m_hWnd, n);
  delete[] columnTextLengths;
  columnTextLengths = nullptr;
  columnTextCount = 0;
  if (n <= 0) return;
  columnTextLengths = new int[static_cast<size_t>(n)]();
  columnTextCount = n;
}

void TSpread::SetRowCount(int n) {
  const TSpreadCalls& c = calls(m_hWnd);
  if (c.setRowCount) c.setRowCount(m_hWnd, n);
}

// Rows and columns count from 1. Writing below the last row first extends the grid to that row and
// gives it the remembered font.
BOOL TSpread::SetCellText(int column, int row, const char* text, BYTE lock) {
  const TSpreadCalls& c = calls(m_hWnd);
  if (c.getRowCount && c.setRowCount && c.getRowCount(m_hWnd) < row) {
    c.setRowCount(m_hWnd, row);
    if (font) SetRowFont(font, row);
  }
  // Locks the whole row, not just this cell. A zero lock leaves the row as it is and does not
  // unlock it.
  if (lock && c.lockCells) c.lockCells(m_hWnd, GRID_ALL, row, TRUE);
  // Only columns that have an entry are measured: the header column and columns past the
  // count given to SetColumnCount are not.
  if (columnTextLengths && text && column >= 1 && column <= columnTextCount) {
    // Counted in bytes, and the record only grows: after "abcde" and then "ab" in the same column
    // it stays 5.
    const int length = static_cast<int>(strlen(text));
    if (length > columnTextLengths[column - 1]) columnTextLengths[column - 1] = length;
  }
  return c.setCellText ? c.setCellText(m_hWnd, column, row, text) : FALSE;
}

// Gives the number of the new row, ready for SetCellText: a grid with 4 rows returns 5.
int TSpread::AddRow(BYTE lock) {
  const TSpreadCalls& c = calls(m_hWnd);
  const int row = (c.getRowCount ? c.getRowCount(m_hWnd) : 0) + 1;
  if (c.setRowCount) c.setRowCount(m_hWnd, row);
  if (font) SetRowFont(font, row);
  if (lock && c.lockCells) c.lockCells(m_hWnd, GRID_ALL, row, TRUE);
  return row;
}

// The recorded text lengths are left alone, so a later FitColumnsToText still allows for the texts
// of a deleted row.
BOOL TSpread::DeleteRow(int row) {
  const TSpreadCalls& c = calls(m_hWnd);
  const BOOL deleted = c.deleteRow ? c.deleteRow(m_hWnd, row) : FALSE;
  const int rows = c.getRowCount ? c.getRowCount(m_hWnd) : 0;
  if (rows > 0 && c.setRowCount) c.setRowCount(m_hWnd, rows - 1);
  return deleted;
}

// Keeps the pointer without owning it; the font must outlive its use here, since rows added later
// and FitColumnsToText read it again. Redrawing is off while the cells are set one by one.
LRESULT TSpread::SetFont(CFont* newFont) {
  const TSpreadCalls& c = calls(m_hWnd);
  const int columns = c.getColumnCount ? c.getColumnCount(m_hWnd) : 0;
  const int rows = c.getRowCount ? c.getRowCount(m_hWnd) : 0;
  ::SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
  font = newFont;
  if (c.setFont) {
    // The header row first, then the data rows, each including its header cell.
    for (int column = 0; column <= columns; ++column)
      c.setFont(m_hWnd, columnNumber(column), GRID_HEADER, handleOf(font), FALSE);
    for (int row = 1; row <= rows; ++row)
      for (int column = 0; column <= columns; ++column)
        c.setFont(m_hWnd, columnNumber(column), row, handleOf(font), FALSE);
  }
  return ::SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
}

BOOL TSpread::SetRowFont(CFont* rowFont, int row) {
  const TSpreadCalls& c = calls(m_hWnd);
  // The -1 makes the loop run zero times when the count cannot be read, whereas a grid with 0
  // columns still gets its header cell set. The result is that of the last column alone.
  const int columns = c.getColumnCount ? c.getColumnCount(m_hWnd) : -1;
  BOOL result = FALSE;
  if (!c.setFont) return result;
  for (int column = 0; column <= columns; ++column)
    result = c.setFont(m_hWnd, columnNumber(column), row, handleOf(rowFont), FALSE);
  return result;
}

BOOL TSpread::SetBoolOption(int option, BOOL value) {
  const TSpreadCalls& c = calls(m_hWnd);
  return c.setBoolOption ? c.setBoolOption(m_hWnd, option, value) : FALSE;
}

// Each width is the longest recorded length plus 4, times the font's widest character: 10
// characters at 12 pixels give 168. A column without texts still gets room for 4.
void TSpread::FitColumnsToText() {
  const TSpreadCalls& c = calls(m_hWnd);
  HDC dc = GetDC(m_hWnd);
  if (!dc) return;
  // Without a remembered font the grid's own measures the texts.
  HFONT measure = font ? font->m_hObject : reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  // The chosen font must be in the device context before GetTextMetricsA, or the widths would
  // follow the context's default font.
  HGDIOBJ old = SelectObject(dc, measure ? static_cast<HGDIOBJ>(measure) : GetStockObject(DEFAULT_GUI_FONT));
  const int columns = c.getColumnCount ? c.getColumnCount(m_hWnd) : 0;
  TEXTMETRICA tm;
  if (columns > 0 && columnTextLengths && c.setColumnWidth && GetTextMetricsA(dc, &tm)) {
    // Columns past the lengths' entries keep their widths.
    const int last = columns < columnTextCount ? columns : columnTextCount;
    for (int column = 1; column <= last; ++column)
      c.setColumnWidth(m_hWnd, column, (columnTextLengths[column - 1] + 4) * tm.tmMaxCharWidth);
  }
  // The old font goes back before the context is released, so the measuring font is no longer
  // selected there.
  SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
}

// Shares the width beside the header column equally. A client area narrower than the header leaves
// the widths as they are.
void TSpread::SpreadColumns() {
  const TSpreadCalls& c = calls(m_hWnd);
  const int n = c.getColumnCount ? c.getColumnCount(m_hWnd) : 0;
  if (n <= 0 || !c.getClientRect || !c.getColumnWidth || !c.setColumnWidth) return;
  RECT client = {};
  int header = 0;
  c.getClientRect(m_hWnd, &client);
  c.getColumnWidth(m_hWnd, GRID_HEADER, &header);
  const int room = client.right - client.left - header;
  if (room < 0) return;
  const int each = room / n;
  for (int column = 1; column < n; ++column) c.setColumnWidth(m_hWnd, column, each);
  // The last column takes what the division leaves over: a room of 203 for 4 columns gives 50, 50,
  // 50 and 53.
  c.setColumnWidth(m_hWnd, n, room - (n - 1) * each);
}

// The message is posted, not sent, so the parent gets it after the grid has dealt with the key and
// can read the new position.
LRESULT TSpread::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN))
    ::PostMessageA(::GetParent(m_hWnd), ADM_SPREAD_ARROWMOVED, 0, 0);
  return CWnd::WindowProc(message, wParam, lParam);
}

// Set autoDelete only on objects made with new; the constructor leaves it off for members and
// locals. Nothing may touch the object after this.
void TSpread::PostNcDestroy() {
  if (autoDelete) delete this;
}
