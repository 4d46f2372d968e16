// The composer frame: its panes, kept placement, view directory, help, activation, close
// and painting; and the tree operations it answers while no navigation tree exists.
#include "rqd_frame.h"

#include "rqd_designer.h"
#include "rqd_layout.h"
#include "rqd_messages.h"
#include "rqd_subsetview.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

// Builds the composer's main window as two nested splitters, restores its size and pane widths
// from the registry, and routes its messages. CreateHidden picks the default size and creates the
// window; OnCreate then places the frame, sizes the panes, creates the forms and fits the minima
// to them, each step using what the one before set up. WindowProc hands later messages to the
// handlers, and m_splittersReady holds back those that need finished panes. Work on messages,
// forms, nodes and help goes through the g_entries table. Closing saves and hides the window;
// OnNcDestroy releases what it held.
BOOL g_rqdInModalLoop = FALSE;

BOOL CRQDTreeOps::InsertSpreadsheet(const char*, ISSGridSource*) { return FALSE; }
SSBook* CRQDTreeOps::AddWorkbook(const char*) { return nullptr; }
SSSheet* CRQDTreeOps::AddWorksheet(SSBook*, const char*) { return nullptr; }
SSSheet* CRQDTreeOps::InsertWorksheet(const char*, const char*, const char*) { return nullptr; }
SSSheet* CRQDTreeOps::InsertWorksheet2(const char*, const char*, long) { return nullptr; }
void CRQDTreeOps::CloseWorkbook(const char*) {}
void CRQDTreeOps::CloseWorksheet(const char*) {}
void CRQDTreeOps::RenameWorkbook(const char*, const char*) {}
void CRQDTreeOps::RenameWorksheet(const char*, const char*) {}
void CRQDTreeOps::RenameWorksheet2(const char*, const char*, long) {}
BOOL CRQDTreeOps::MoveWorksheet(const char*, const char*, const char*, const char*, const char*,
                                BOOL) {
  return FALSE;
}
BOOL CRQDTreeOps::MoveWorksheet2(const char*, const char*, const char*, const char*, long, BOOL) {
  return FALSE;
}
void CRQDTreeOps::LogoutSheet(const char*) {}
void CRQDTreeOps::OpenQuery(const char*, BOOL, long, const char*, const char*, const char*,
                            const char*) {}

namespace {

void rqdSavePatterns(CRQDFrame* frame) { rqdSavePatternHistory(frame); }
void rqdInsertRootNodes(CRQDFrame* frame, const char* messages, const char* help) {
  if (CRQDTreeView* tree = frame->TreeView()) tree->InsertRootNodes(messages, help);
}
BOOL rqdTrackMenu(HMENU menu, UINT flags, int x, int y, HWND owner) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}
BOOL rqdWinHelp(HWND wnd, const char* file, UINT command, ULONG_PTR data) {
  return WinHelpA(wnd, file, command, data);
}
int rqdCaptionFontHeight() {
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  // On failure the height is 0, which CreateHidden treats as a small font, so the smaller default
  // size is used.
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
  return metrics.lfCaptionFont.lfHeight;
}

// Filled by position, so the order must match the fields of RQDFrameEntries; two entries of the
// same signature swapped would still compile.
RQDFrameEntries g_entries = {
    rqdCreateMessageManager, rqdSaveMessageFlags, rqdSaveOnExitMessage, rqdDeleteMessageManager,
    rqdCreateForms,          rqdInsertRootNodes,  rqdSavePatterns,       rqdAskSaveQueries,
    rqdTreeContextMenu,      rqdWinHelp,          rqdCaptionFontHeight, rqdTrackMenu,
};

// A stored pane size, or fallback when missing or not a number; kept within the pane's
// minimum and the client size.
int rqdPaneSize(HKEY key, const char* name, int fallback, int minimum, int client) {
  DWORD value = 0, type = 0, size = sizeof value;
  int result = fallback;
  // Type and size are both checked, so a value of another kind leaves the fallback in place.
  // Numbers above 0x7fffffff are capped before the cast, since they would otherwise turn negative
  // and end up as the minimum instead of the largest size.
  if (key && RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof value)
    result = value > 0x7fffffff ? 0x7fffffff : static_cast<int>(value);
  // The upper limit is applied first and the minimum last, so the minimum wins when they conflict:
  // a stored 300 with a limit of 80 and a minimum of 100 gives 100.
  if (result > client) result = client;
  if (result < minimum) result = minimum;
  return result;
}

}  // namespace

CString rqdString(UINT id) {
  char text[256];
  // LoadStringA cuts a longer string to the 255 characters that fit before the terminator, and
  // returns 0 for a missing one, which becomes an empty string.
  int n = LoadStringA(fwGetResourceHandle(), id, text, sizeof text);
  return CString(n > 0 ? text : "");
}

CString rqdTextRefusal(UINT item, size_t limit) {
  CString text;
  // The casts are needed because Format takes variable arguments, where a CString object would not
  // be converted. The limit is given both in bytes and in double-byte characters, which take two
  // bytes each: a limit of 80 is reported as 80 and 40.
  text.Format(static_cast<const char*>(rqdString(IDS_RQD_TEXT_NOT_FITTING)), static_cast<const char*>(rqdString(item)),
              static_cast<unsigned>(limit), static_cast<unsigned>(limit / 2));
  return text;
}

// Hands out the live table, not a copy, so an entry replaced here is used by the frame's next call
// through it.
extern "C" __declspec(dllexport) RQDFrameEntries* RQDFrameEntryPoints() { return &g_entries; }

// The answer changes over the window's life: the stub object before SizePanes has found the tree
// and again after OnNcDestroy, the tree in between. Ask again for each use instead of keeping the
// pointer.
CRQDTreeOps* CRQDFrame::TreeOps() { return m_treeView ? static_cast<CRQDTreeOps*>(m_treeView) : &m_treeOps; }

HWND CRQDFrame::NavigationTree() const { return m_treeView ? m_treeView->m_hWnd : nullptr; }

HWND CRQDFrame::VisibleForm() const {
  CFormView* form = m_propertyView ? m_propertyView->VisibleForm() : nullptr;
  return form ? form->m_hWnd : nullptr;
}

// Held by value in the designer object, never deleted with its window.
CRQDFrame::CRQDFrame() { m_bAutoDelete = FALSE; }

BOOL CRQDFrame::CreateHidden() {
  // The font height is negative when it measures characters, so a larger font gives a smaller
  // number: -12 selects 690 by 535, while -11 or 0 selects 600 by 450. The sizes must be set
  // before Create, because RestorePlacement already uses them during creation.
  const bool large = g_entries.captionFontHeight() < -11;
  m_defaultWidth = large ? RQD_LARGE_WIDTH : RQD_DEFAULT_WIDTH;
  m_defaultHeight = large ? RQD_LARGE_HEIGHT : RQD_DEFAULT_HEIGHT;
  return Create(RQD_FRAME_CLASS, "", WS_OVERLAPPEDWINDOW, rectDefault);
}

HKEY CRQDFrame::RegistryKey() {
  // A failed open leaves m_key null, so the next call tries again. The key belongs to the frame
  // and is closed in OnNcDestroy; callers must not close it.
  if (!m_key && RegCreateKeyExA(HKEY_CURRENT_USER, RQD_REGISTRY_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
    m_key = nullptr;
  return m_key;
}

HKEY ComposerRegistryKey(CWnd* view) {
  HWND top = view ? GetAncestor(view->m_hWnd, GA_ROOT) : nullptr;
  // The dynamic_cast gives null both for no window and for a top-level window of another class,
  // and the designer's frame is then tried.
  if (CRQDFrame* frame = dynamic_cast<CRQDFrame*>(CWnd::FromHandle(top))) return frame->RegistryKey();
  CRQDFrame* frame = g_rqdDesigner ? g_rqdDesigner->Frame() : nullptr;
  return frame ? frame->RegistryKey() : nullptr;
}

void* CRQDFrame::MessageManager() {
  // Created on first request, and asked for again next time if the entry returned null.
  // OnNcDestroy deletes it.
  if (!m_messageManager) m_messageManager = g_entries.createMessageManager(this);
  return m_messageManager;
}

// The help file below the folder the environment names; none, rather than a cut path, when
// the variable is unset or longer than the buffer.
CString rqdHelpFilePath() {
  char folder[1024];
  DWORD n = GetEnvironmentVariableA(rqdString(IDS_RQD_HELP_VARIABLE), folder, sizeof folder);
  // On success the count leaves out the terminator, so 1023 characters pass. For a longer value
  // the call returns the size it needs, which is at least 1025 and fails this test.
  if (n == 0 || n >= sizeof folder) return CString();
  return CString(folder) + rqdString(IDS_RQD_HELP_FILE);
}

const char* CRQDFrame::HelpFile() {
  // Only a path that was found is kept; while it is empty, each call looks at the environment
  // again. The pointer returned points into m_helpFile.
  if (m_helpFile.IsEmpty()) {
    m_helpFile = rqdHelpFilePath();
    if (!m_helpFile.IsEmpty())
      if (CWinApp* app = fwGetApp()) app->SetHelpFilePath(m_helpFile);
  }
  return m_helpFile;
}

BOOL CRQDFrame::OnCreateClient(CREATESTRUCT*) {
  // The order matters: the inner splitter is a child of the outer one and takes the id of its
  // right-hand pane, so the outer must exist first. The first failure ends the chain. The sizes
  // given here are provisional, as SizePanes sets them anew.
  if (!m_outer.CreateStatic(this, 1, 2) ||
      !m_outer.CreateView(0, 0, RUNTIME_CLASS(CRQDTreeView), SIZE{100, 200}) ||
      !m_inner.CreateStatic(&m_outer, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER, m_outer.IdFromRowCol(0, 1)) ||
      !m_inner.CreateView(0, 0, RUNTIME_CLASS(CHelpView), SIZE{100, 100}) ||
      !m_inner.CreateView(1, 0, RUNTIME_CLASS(CPropertyView), SIZE{150, 150}))
    return FALSE;
  return TRUE;
}

int CRQDFrame::OnCreate(CREATESTRUCT* cs) {
  if (CFrameWnd::OnCreate(cs) != 0) return -1;
  // Held for the life of the window and freed in OnNcDestroy. A failed load leaves null and does
  // not stop creation.
  m_gridLibrary = LoadLibraryA("SS32D25.DLL");
  // Zero keeps OnSize and OnWindowPosChanging idle while RestorePlacement changes the frame's
  // size.
  m_splittersReady = 0;
  RestorePlacement();
  SizePanes();
  SetPaneMinima();
  // Must follow SizePanes, which sets the tree pointer this entry works through; without it no
  // root nodes would be added.
  g_entries.insertRootNodes(this, rqdString(IDS_RQD_MESSAGES_NODE), rqdString(IDS_RQD_HELP_NODE));
  HelpFile();
  MessageManager();
  InitialUpdateFrame();
  return 0;
}

// A stored placement of the right size that lands on a monitor, else the default size centred.
void CRQDFrame::RestorePlacement() {
  WINDOWPLACEMENT place = {};
  BYTE raw[sizeof place + 16];
  DWORD type = 0, size = sizeof raw;
  HKEY key = RegistryKey();
  bool ok = key && RegQueryValueExA(key, "Placement", nullptr, &type, raw, &size) == ERROR_SUCCESS &&
            type == REG_BINARY && size == sizeof place;
  if (ok) {
    memcpy(&place, raw, sizeof place);
    const RECT& r = place.rcNormalPosition;
    // A rectangle on a monitor that has since been removed touches none and gives null, so the
    // frame does not open out of sight.
    ok = place.length == sizeof place && r.right > r.left && r.bottom > r.top &&
         MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr;
  }
  if (ok) {
    // The frame is created hidden; showing is the host's.
    place.showCmd = SW_HIDE;
    // Drops stored flags such as restoring to maximised.
    place.flags = 0;
    ok = SetWindowPlacement(m_hWnd, &place) != FALSE;
  }
  if (ok) return;
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Half of the space left over goes on each side: in a work area of 1920 by 1040, a 600 by 450
  // frame is put at 660, 295.
  SetWindowPos(m_hWnd, nullptr, work.left + (work.right - work.left - m_defaultWidth) / 2,
               work.top + (work.bottom - work.top - m_defaultHeight) / 2, m_defaultWidth, m_defaultHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRQDFrame::SizePanes() {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::MoveWindow(m_outer.m_hWnd, 0, 0, client.right, client.bottom, FALSE);
  HKEY key = RegistryKey();
  // A stored size leaves the pane after it its minimum inside the client area.
  const int spareX = 2 * m_outer.m_cxBorder + m_outer.m_cxSplitter + RQD_PANE_MINIMUM;
  // The height loses the borders of both splitters, because the inner one sits inside the outer.
  const int spareY = 2 * m_outer.m_cyBorder + 2 * m_inner.m_cyBorder + m_inner.m_cySplitter + RQD_PANE_MINIMUM;
  // With borders of 2 and a bar of 6, for example, spareX is 110. In a client area 590 wide the
  // tree column may then take at most 480: a stored 900 becomes 480, and a missing value gives a
  // third, 196.
  const int width = key ? rqdPaneSize(key, "Placement1", client.right / 3, RQD_PANE_MINIMUM, client.right - spareX)
                        : RQD_PANE_MINIMUM;
  const int height = key ? rqdPaneSize(key, "Placement2", client.bottom / 3, RQD_PANE_MINIMUM, client.bottom - spareY)
                         : RQD_PANE_MINIMUM;
  m_outer.SetColumnInfo(0, width, RQD_PANE_MINIMUM);
  m_outer.SetColumnInfo(1, 0, RQD_PANE_MINIMUM);
  m_inner.SetRowInfo(0, height, RQD_PANE_MINIMUM);
  m_inner.SetRowInfo(1, 0, RQD_PANE_MINIMUM);
  m_outer.RecalcLayout();
  m_inner.RecalcLayout();
  // From here on OnSize, OnWindowPosChanging and SavePlacement do their work.
  m_splittersReady = 1;

  // The casts rely on the classes OnCreateClient put at these positions, so both places must
  // change together. The pointers are set before createForms, which can reach the views only
  // through the frame.
  m_propertyView = static_cast<CPropertyView*>(m_inner.GetPane(1, 0));
  m_helpView = static_cast<CHelpView*>(m_inner.GetPane(0, 0));
  m_treeView = static_cast<CRQDTreeView*>(m_outer.GetPane(0, 0));
  g_entries.createForms(this);
  if (HWND tree = NavigationTree()) {
    SetWindowLongPtrA(tree, GWL_STYLE, GetWindowLongPtrA(tree, GWL_STYLE) | TVS_HASBUTTONS | TVS_HASLINES |
                                           TVS_LINESATROOT | TVS_SHOWSELALWAYS);
    ::ShowWindow(tree, SW_SHOW);
    m_treeView->OnFrameCreated();
    // The context menus are tracked with the frame as owner; their commands are the tree's.
    SetCommandTarget(m_treeView);
  }
}

namespace {

// Width and height a window has beyond its client area (borders, edges).
SIZE rqdEdges(HWND wnd) {
  RECT window = {}, client = {};
  ::GetWindowRect(wnd, &window);
  ::GetClientRect(wnd, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are its width and height: a window
  // 204 wide with a client width of 200 gives 4.
  return SIZE{(window.right - window.left) - client.right, (window.bottom - window.top) - client.bottom};
}

}  // namespace

// The forms decide the right-hand minima; with none yet every pane keeps the default minimum.
// A form fills the property view's client area, so the right column's minimum adds the inner
// splitter's and the view's edges to the form width, and the bottom row the view's edges to
// its height. The stored sizes were fitted before the forms existed: both splitters share
// their space out again against these minima (the tree column and the help row give way), and
// a frame too small to hold them grows.
void CRQDFrame::SetPaneMinima() {
  SIZE form;
  if (!m_propertyView || !m_propertyView->FormSize(&form)) return;
  const SIZE view = rqdEdges(m_propertyView->m_hWnd);
  const SIZE inner = rqdEdges(m_inner.m_hWnd);
  int current, minimum;
  m_outer.GetColumnInfo(0, current, minimum);
  // The current size is kept but the minimum drops to 0, so this column can shrink in favour of
  // the form.
  m_outer.SetColumnInfo(0, current, 0);
  m_outer.GetColumnInfo(1, current, minimum);
  // For a form 400 wide with view edges of 4, inner edges of 2 and an inner border of 2, the
  // minimum is 400 + 4 + 2 + 4 = 410.
  m_outer.SetColumnInfo(1, current, form.cx + view.cx + inner.cx + 2 * m_inner.m_cxBorder);
  m_inner.GetRowInfo(0, current, minimum);
  m_inner.SetRowInfo(0, current, 0);
  m_inner.GetRowInfo(1, current, minimum);
  m_inner.SetRowInfo(1, current, form.cy + view.cy);
  // The frame is given the size it already has just to trigger WM_WINDOWPOSCHANGING, where
  // OnWindowPosChanging enlarges it to the new minima.
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::MoveWindow(m_outer.m_hWnd, 0, 0, client.right, client.bottom, FALSE);
  m_outer.RecalcLayout();
  m_inner.RecalcLayout();
}

void CRQDFrame::SavePlacement() {
  HKEY key = RegistryKey();
  // Without finished splitters there are no real pane sizes, and saving would overwrite the stored
  // ones.
  if (!key || !m_splittersReady) return;
  WINDOWPLACEMENT place = {};
  place.length = sizeof place;
  if (GetWindowPlacement(m_hWnd, &place))
    RegSetValueExA(key, "Placement", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&place), sizeof place);
  int current, minimum;
  // Placement1 is the width of the tree column and Placement2 the height of the help row, the same
  // pairing SizePanes reads.
  m_outer.GetColumnInfo(0, current, minimum);
  DWORD value = static_cast<DWORD>(current);
  RegSetValueExA(key, "Placement1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  m_inner.GetRowInfo(0, current, minimum);
  value = static_cast<DWORD>(current);
  RegSetValueExA(key, "Placement2", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LRESULT CRQDFrame::OnNotify(NMHDR* hdr) {
  // The frame fills in its three views and passes the same block on to the property view, whose
  // result becomes the answer.
  if (hdr->code == RQD_NOTIFY_VIEWS) {
    RQDViewDirectory* views = reinterpret_cast<RQDViewDirectory*>(hdr);
    views->slots[0] = m_treeView;
    views->slots[1] = m_propertyView;
    views->slots[2] = m_helpView;
    return m_propertyView ? ::SendMessageA(m_propertyView->m_hWnd, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr))
                          : 0;
  }
  // The manager is returned in the sender's block, not in the message result, and is created now
  // if need be.
  if (hdr->code == RQD_NOTIFY_MESSAGE_MANAGER) reinterpret_cast<RQDManagerRequest*>(hdr)->manager = MessageManager();
  return 0;
}

BOOL CRQDFrame::OnHelp(const HELPINFO* info) {
  const char* file = HelpFile();
  // Without a context id or a help file nothing opens, yet the message still counts as handled.
  if (info && info->dwContextId != 0 && *file)
    g_entries.winHelp(m_hWnd, file, HELP_CONTEXTPOPUP, info->dwContextId);
  return TRUE;
}

void CRQDFrame::OnContextMenu(HWND, POINT at) {
  HWND tree = NavigationTree();
  // The position -1, -1 means the menu was asked for from the keyboard; it goes to the tree
  // wherever the mouse is. A click counts only when the tree is the window under it.
  if ((at.x == -1 && at.y == -1) || (tree && WindowFromPoint(at) == tree)) g_entries.treeContextMenu(this, at);
}

// The keyboard hook runs while the frame is the active window.
void CRQDFrame::OnActivate(UINT state) {
  if (state == WA_INACTIVE) rqdRemoveHook();
  else rqdInstallHook();
}

// Flags, patterns, the save questions (only while message 8 is present and off), placement,
// then hidden; the window lives on with the designer object. FALSE when cancelled.
BOOL CRQDFrame::OnClose() {
  // Flags and patterns are written before the question, so they stay saved even if the user then
  // cancels.
  if (m_messageManager) g_entries.saveMessageFlags(m_messageManager);
  g_entries.savePatternHistory(this);
  if (m_messageManager && g_entries.saveOnExitMessage(m_messageManager) == 0 && !g_entries.askSaveQueries(this))
    return FALSE;
  SavePlacement();
  ShowWindow(SW_HIDE);
  return TRUE;
}

void CRQDFrame::OnNcDestroy() {
  rqdRemoveHook();
  if (m_messageManager) g_entries.deleteMessageManager(m_messageManager);
  m_messageManager = nullptr;
  if (m_key) RegCloseKey(m_key);
  m_key = nullptr;
  if (m_gridLibrary) FreeLibrary(m_gridLibrary);
  m_gridLibrary = nullptr;
  m_splittersReady = 0;
  // The frame object outlives its window, so the view pointers are cleared: TreeOps falls back to
  // the stubs, and NavigationTree and VisibleForm return null.
  m_treeView = nullptr;
  m_helpView = nullptr;
  m_propertyView = nullptr;
}

void CRQDFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize.x = m_defaultWidth;
  info->ptMinTrackSize.y = m_defaultHeight;
}

// No size below what the splitters need, the far edge kept where the near edge moved.
void CRQDFrame::OnWindowPosChanging(WINDOWPOS* pos) {
  // A minimised frame has no meaningful client area to measure, and a pure move needs no size
  // check.
  if (!m_splittersReady || IsIconic(m_hWnd) || (pos->flags & SWP_NOSIZE)) return;
  RECT window, client;
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  // The splitter minima are client sizes, while the message carries window sizes, so borders and
  // caption are added: a window 608 wide with a client width of 592 adds 16.
  const int frameX = (window.right - window.left) - client.right;
  const int frameY = (window.bottom - window.top) - client.bottom;
  // With SWP_NOMOVE the x and y in the block carry no meaning, so the window's present corner
  // stands in, and for the same reason nothing is written back below.
  int x = (pos->flags & SWP_NOMOVE) ? window.left : pos->x;
  int y = (pos->flags & SWP_NOMOVE) ? window.top : pos->y;
  rqdWidenPosition(window.left, m_outer.MinimumWidth() + frameX, &x, &pos->cx);
  rqdWidenPosition(window.top, m_inner.MinimumHeight() + frameY, &y, &pos->cy);
  if (!(pos->flags & SWP_NOMOVE)) {
    pos->x = x;
    pos->y = y;
  }
}

void CRQDFrame::OnSize(UINT type) {
  // Minimising would otherwise squeeze the splitters into an empty client area.
  if (!m_splittersReady || type == SIZE_MINIMIZED) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::MoveWindow(m_outer.m_hWnd, 0, 0, client.right, client.bottom, TRUE);
}

// Drawn into a memory bitmap and copied once, so the panes do not flicker.
void CRQDFrame::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  HDC memory = CreateCompatibleDC(dc);
  // At least 1 by 1, because for a zero size GDI returns a monochrome bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1);
  // Kept so it can be selected back before cleaning up; a bitmap still selected into a device
  // context cannot be deleted.
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
  DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(m_hWnd, &ps);
}

LRESULT CRQDFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_HELP:
      return OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
    case WM_CONTEXTMENU:
      // The signed casts keep negative coordinates, as on a monitor left of the main one, and let
      // OnContextMenu recognise -1, which would otherwise read as 65535.
      OnContextMenu(reinterpret_cast<HWND>(wParam),
                    POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam));
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      g_rqdInModalLoop = TRUE;
      break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
      g_rqdInModalLoop = FALSE;
      break;
    case WM_CLOSE:
      // Not passed on, because default handling of WM_CLOSE would destroy the window. OnClose has
      // hidden it, or left it showing after a cancel.
      OnClose();
      return 0;
    case WM_DESTROY:
      // OnNcDestroy removes the hook again, so rqdRemoveHook has to cope with being called
      // repeatedly.
      rqdRemoveHook();
      break;
    case WM_NCDESTROY:
      OnNcDestroy();
      break;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGING:
      // The adjusted block then goes on to the base class.
      OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam));
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      // The background is not erased here, since OnPaint fills it in memory; erasing first would
      // bring back the flicker.
      return 0;
    case WM_SETTINGCHANGE:
      // Windows sends this message to top-level windows only, so the frame relays it to its child
      // windows.
      SendMessageToDescendants(message, wParam, lParam, TRUE);
      break;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}
