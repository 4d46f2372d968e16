// The partition wizard's sheet: the session, the six pages, the own button strip and the
// navigation, the close questions and the end of the window.
#include "tqor_wizard.h"

#include <new>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_objects.h"
#include "adm_platform.h"
#include "fw_filedlg.h"
#include "tqor_browserview.h"
#include "tqor_closedialog.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_regionmap.h"
#include "tqor_regionmapeditor.h"
#include "tqor_wizpages.h"

const char* const TQorMCubeWizard::className = "TQorMCubeWizard";

namespace {
const char kClientFilter[] = "All Files (*.*)|*.*||";
// The button strip the wizard adds below the pages, and its buttons.
const int kStripHeight = 34;
const int kButtonWidth = 80;
const int kButtonHeight = 23;
// A button's width and a gap of 10. The left edges therefore lie 90, 180, 270 and 360 from the
// window's right edge.
const int kButtonStep = 90;
const int kRightMargin = 10;
const COLORREF kControlGrey = RGB(150, 150, 150);

HINSTANCE programModule() { return *tqorConsole().programModule; }
}  // namespace

// Opens the session, adds the pages and creates the sheet as a modeless window. The caller must
// look at created afterwards: it is 0 when the session could not start or the window could not be
// made.
TQorMCubeWizard::TQorMCubeWizard(TQorRegionMap* opened, TQorCube* start, int lockSource, int lockTarget,
                                 int fromClientFile, CWnd* parent)
    : CPropertySheet(tqorLoadString(IDS_TQOR_4), parent, 0) {
  {
    AdmWaitCursor wait;
    editor = new TQorRegionMapEditor(opened, start, lockSource, lockTarget, fromClientFile);
  }
  ctlBrush = ::CreateSolidBrush(kControlGrey);
  // The pages must be added before Create, which builds the tabs from them.
  InstallPages();
  created = 1;
  if (!editor->status) {
    created = 0;
    return;
  }
  if (!parent) m_psh.hwndParent = ::GetDesktopWindow();
  if (!Create(parent)) created = 0;
}

// The pages go before the session, because they reach it through the wizard.
TQorMCubeWizard::~TQorMCubeWizard() {
  for (TQorWizardPage*& page : pages) {
    delete page;
    page = nullptr;
  }
  if (ctlBrush) ::DeleteObject(ctlBrush);
  delete editor;
  if (g_partitionWizard == this) g_partitionWizard = nullptr;
}

// The case numbers are the slots in pages, and GoToPage and SavePages rely on this order. A new
// page in the middle means changing the numbers there too.
void TQorMCubeWizard::InstallPages() {
  for (int i = 0; i < kPageCount; ++i) {
    TQorWizardPage* page = nullptr;
    switch (i) {
      case 0: page = new (std::nothrow) TQorConnectPage(this); break;
      case 1: page = new (std::nothrow) TQorConnInfoPage(this); break;
      case 2: page = new (std::nothrow) TQorSliceMapPage(this); break;
      case 3: page = new (std::nothrow) TQorMemberMapPage(this); break;
      case 4: page = new (std::nothrow) TQorValidatePage(this); break;
      case 5: page = new (std::nothrow) TQorSummaryPage(this); break;
    }
    pages[i] = page;
    // A page that could not be allocated is reported and its slot stays null, which is why the
    // loops over pages test each entry.
    if (!page) {
      TQorError(3, className, "InstallPages()", "");
      continue;
    }
    AddPage(page);
    page->SetPageIndex(i);
  }
  pageCount = kPageCount;
}

HWND TQorMCubeWizard::Button(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }

// Makes the buttons at the origin; OnInitDialog puts them in place once the sheet has its size.
// Back starts disabled because the wizard opens on the first page.
int TQorMCubeWizard::OnCreate(CREATESTRUCT*) {
  struct Spec {
    int id;
    UINT text;
    HWND* slot;
    BOOL enabled;
  };
  const Spec specs[] = {{ID_TQOR_WIZ_BACK, IDS_TQOR_21, &backButton, FALSE},
                        {ID_TQOR_WIZ_NEXT, IDS_TQOR_20, &nextButton, TRUE},
                        {ID_TQOR_WIZ_CLOSE, IDS_TQOR_19, &closeButton, TRUE},
                        {ID_TQOR_FRAMEWORK_HELP, IDS_TQOR_18, &helpButton, TRUE}};
  // A button made with CreateWindowEx starts with the system font, so it is given the sheet's own
  // to match the pages.
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  for (const Spec& spec : specs) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (spec.enabled ? 0 : WS_DISABLED);
    HWND button = ::CreateWindowExA(0, "BUTTON", tqorLoadString(spec.text), style, 0, 0, kButtonWidth, kButtonHeight,
                                    m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)),
                                    programModule(), nullptr);
    if (button && font) ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    *spec.slot = button;
  }
  return 0;
}

BOOL TQorMCubeWizard::OnInitDialog() {
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  // Only the height grows. The position passed below is ignored because of SWP_NOMOVE.
  window.bottom += kStripHeight;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // From the right: Help, Close, Next, Back, their tops the strip's height above the bottom.
  const HWND order[] = {helpButton, closeButton, nextButton, backButton};
  // With the right edge at 600 and the new bottom at 434, Help starts at (510, 400) on the screen,
  // and the others follow at 420, 330 and 240. MoveWindow wants client coordinates, hence the
  // conversion.
  POINT corner = {window.right - kRightMargin - kButtonWidth, window.bottom - kStripHeight};
  ::ScreenToClient(m_hWnd, &corner);
  for (HWND button : order) {
    if (button) ::MoveWindow(button, corner.x, corner.y, kButtonWidth, kButtonHeight, TRUE);
    // The step is taken for a missing button too, so the others keep their places.
    corner.x -= kButtonStep;
  }
  if (HICON i = Icon()) {
    ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(i));
    ::SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(i));
  }
  // Over the Partition Manager it was opened from, else over the console.
  admCenterOnWindow(m_hWnd, g_partitionManager ? g_partitionManager->m_hWnd : nullptr);
  // DestroyWizard takes the window out of the console's list again before the handle dies.
  tqorConsole().addModeless(m_hWnd);
  if (nextButton) {
    ::SendMessageA(m_hWnd, DM_SETDEFID, ID_TQOR_WIZ_NEXT, 0);
    ::SetFocus(nextButton);
  }
  // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the focus
  // to a control of its own choice.
  return FALSE;
}

// Of six pages, index 0 disables Back and index 5 disables Next. On the last page Back becomes the
// default button and takes the focus, as a disabled button could answer neither Enter nor the
// keyboard.
void TQorMCubeWizard::UpdateNavButtons(int index) {
  const BOOL backEnabled = index != 0;
  const BOOL nextEnabled = index != static_cast<int>(pageCount) - 1;
  if (backButton) ::EnableWindow(backButton, backEnabled);
  if (nextButton) ::EnableWindow(nextButton, nextEnabled);
  HWND target = nextEnabled ? nextButton : backButton;
  if (!target || !m_hWnd) return;
  ::SendMessageA(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(::GetDlgCtrlID(target)), 0);
  // A user moving along the tabs with the arrow keys keeps the tabs.
  HWND focus = ::GetFocus();
  if (focus && focus == GetTabControl()) return;
  ::SetFocus(target);
}

// Turns the page code of a validation message into a slot: 0 opens the connect page, 1 the slice
// map in slot 2, 2 the member map in slot 3. Other codes do nothing.
void TQorMCubeWizard::GoToPage(int code, const PartitionValidateMessage* record) {
  int index;
  switch (code) {
    case 0: index = 0; break;
    case 1: index = 2; break;
    case 2: index = 3; break;
    default: return;
  }
  TQorWizardPage* page = Page(index);
  // The page has to be active before it is given the record, because a property sheet creates a
  // page's window when the page is first shown.
  if (!page || !SetActivePage(GetPageIndex(page))) return;
  page->ShowMessage(record);
}

BOOL TQorMCubeWizard::SaveAllPages() { return SavePages(kPageCount); }

// Saves in page order and stops at the first refusal. The pages before it have then already passed
// their data to the session. A count of 4 leaves out the validate and summary pages.
BOOL TQorMCubeWizard::SavePages(int count) {
  for (int i = 0; i < count && i < kPageCount; ++i) {
    TQorWizardPage* page = pages[i];
    if (!page || page->SaveData()) continue;
    // The refused text is shown where it can be corrected.
    if (GetActivePageIndex() != i) SetActivePage(GetPageIndex(page));
    return FALSE;
  }
  return TRUE;
}

// The page is saved before it is left, in this direction too, and a refusal keeps the user on it.
void TQorMCubeWizard::OnBack() {
  const int index = GetActivePageIndex();
  TQorWizardPage* page = Page(index);
  if (page && !page->SaveData()) return;
  if (index > 0) SetActivePage(index - 1);
}

void TQorMCubeWizard::OnNext() {
  const int index = GetActivePageIndex();
  TQorWizardPage* page = Page(index);
  if (page && !page->SaveData()) return;
  // On the last of six pages, 5 + 1 is not below 6, so nothing happens.
  if (index + 1 < GetPageCount()) SetActivePage(index + 1);
}

// The source comes first, then the target, as in "s1:app1:db1 To s2:app2:db2". Without a session
// the names are empty and the colons remain.
CString TQorMCubeWizard::DefinitionText() const {
  CString text;
  for (int isSource = 1; isSource >= 0; --isSource) {
    CString server, application, database;
    if (editor) editor->GetSideNames(server, application, database, isSource);
    if (!isSource) text += " To ";
    text += server + ":" + application + ":" + database;
  }
  return text;
}

// Both the Close button and WM_CLOSE come here. The window goes away at once when nothing was
// modified, otherwise after the user's choice has been carried out; a cancelled dialog or a failed
// save leaves the wizard open with its edits.
void TQorMCubeWizard::OnClose() {
  if (!editor || !m_hWnd) return;
  const CString text = DefinitionText();
  // A text a page refuses keeps the wizard open on that page.
  if (!SavePages(4)) return;
  // This is asked after the pages are saved, so that text still in their controls has reached the
  // session first.
  if (!editor->modified) {
    // The outcome is set before DestroyWizard, because the object deletes itself while its window
    // is destroyed. No member may be touched after that call, so each path returns straight away.
    outcome = kDiscarded;
    {
      AdmWaitCursor wait;
      editor->Discard();
    }
    DestroyWizard();
    return;
  }
  // The first thing that keeps the definition from the server, said under it.
  UINT reason = 0;
  // The first failing test wins: with logins missing and areas incomplete, only the logins are
  // named. Without a reason, saving to the server is offered.
  if (!editor->HasValidSides()) reason = IDS_TQOR_1098;
  else if (!editor->HasCompleteLogins()) reason = IDS_TQOR_NEED_LOGINS;
  else if (!editor->IsSideConnected(1) || !editor->IsSideConnected(0)) reason = IDS_TQOR_1098;
  else if (!editor->IsAreaMappingComplete()) reason = IDS_TQOR_1105;
  const int serverSave = reason == 0;
  TQorCloseDialog dialog(text, serverSave, 1, static_cast<int>(editor->validationState), this);
  if (reason) dialog.ExplainServerSave(tqorLoadString(reason));
  if (dialog.DoModal() != IDOK) return;
  switch (dialog.choice) {
    case TQorCloseDialog::kSaveToServer: {
      int committed;
      {
        AdmWaitCursor wait;
        // Commit is not reached when a page refuses its text.
        committed = SaveAllPages() && editor->Commit();
      }
      if (!committed) return;  // Commit reported it; every edit stays
      outcome = kCommitted;
      DestroyWizard();
      return;
    }
    case TQorCloseDialog::kSaveToClient:
      if (!SaveToClientFile()) return;
      outcome = kSavedToClient;
      DestroyWizard();
      return;
    // Any other choice accepted with OK gives up the edits.
    default:
      outcome = kDiscarded;
      {
        AdmWaitCursor wait;
        editor->Discard();
      }
      DestroyWizard();
      return;
  }
}

// Asks for a path, saves the pages and writes the session to the file. It returns FALSE on cancel,
// an unsuitable path, a refused page or a failed write, and OnClose then keeps the wizard open.
BOOL TQorMCubeWizard::SaveToClientFile() {
  CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kClientFilter, this);
  // The dialog structure keeps just a pointer to this buffer, so it must live until DoModal
  // returns. It starts empty in case no path is written to it.
  char folder[ADM_CLIENT_PATH_MAX + 1] = "";
  tqorConsole().getClientPath(folder, sizeof folder);
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_pfnShow = admObjectsApi().GetSaveFileName;
  if (dialog.DoModal() != IDOK || !admClientPathFits(dialog.GetPathName(), m_hWnd)) return FALSE;
  int saved;
  {
    AdmWaitCursor wait;
    if (!SaveAllPages()) return FALSE;
    saved = editor->SaveToFile(dialog.GetPathName());
  }
  // The error is shown after the block above has ended the wait cursor.
  if (!saved) {
    TQorError(34, className, "OnClose", dialog.GetPathName());
    return FALSE;
  }
  // The servers' definitions the session loaded are not needed any more: their cached
  // records and local copies go; the locks stay as the user answered the session.
  if (!editor->fromClientFile && editor->working) {
    AdmWaitCursor wait;
    editor->working->DiscardRegionData();
    for (int isSource = 1; isSource >= 0; --isSource)
      if (TQorCube* cube = editor->GetSideCube(isSource)) cube->RemoveFileLink(10);
  }
  return TRUE;
}

// Ends the wizard in a fixed order: the global pointer, the Partition Manager, the console's list,
// then the window. When DestroyWindow returns, PostNcDestroy has deleted this object.
void TQorMCubeWizard::DestroyWizard() {
  // The Partition Manager enables Edit and Delete again only once no wizard is open.
  if (g_partitionWizard == this) g_partitionWizard = nullptr;
  // The manager is activated while this window still exists; otherwise Windows would choose the
  // next active window itself.
  if (g_partitionManager && g_partitionManager->m_hWnd) {
    ::SetActiveWindow(g_partitionManager->m_hWnd);
    g_partitionManager->Refresh();
  }
  // The page windows are destroyed along with the sheet, so the console has to forget them while
  // their handles are still valid.
  for (TQorWizardPage* page : pages)
    if (page && page->m_hWnd) tqorConsole().removeModeless(page->m_hWnd);
  tqorConsole().removeModeless(m_hWnd);
  ::DestroyWindow(m_hWnd);
}

// Runs after the window's last message. The pointer is cleared here too, for a window destroyed
// without DestroyWizard. Because of the delete, the wizard must be created with new.
void TQorMCubeWizard::PostNcDestroy() {
  if (g_partitionWizard == this) g_partitionWizard = nullptr;
  delete this;
}

// Loaded at first use and then kept. An icon from LoadIcon is shared and need not be destroyed.
HICON TQorMCubeWizard::Icon() {
  if (!icon) icon = ::LoadIconA(programModule(), MAKEINTRESOURCEA(IDI_TQOR_PARTITION));
  return icon;
}

BOOL TQorMCubeWizard::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case ID_TQOR_WIZ_BACK: OnBack(); return TRUE;
    case ID_TQOR_WIZ_NEXT: OnNext(); return TRUE;
    case ID_TQOR_WIZ_CLOSE: OnClose(); return TRUE;
    case ID_TQOR_FRAMEWORK_HELP:
    // Both help commands lead to the help of the page now active.
    case ADM_CMD_DIALOG_HELP: {
      CPropertyPage* active = GetActivePage();
      if (TQorWizardPage* page = Page(GetPageIndex(active))) page->ShowHelp();
      return TRUE;
    }
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

LRESULT TQorMCubeWizard::OnCtlColor(WPARAM dc, LPARAM control, UINT message) {
  (void)control;
  HDC hdc = reinterpret_cast<HDC>(dc);
  ::SetTextColor(hdc, RGB(0, 0, 0));
  ::SetBkColor(hdc, kControlGrey);
  (void)message;
  // The system does not take over the returned brush; it stays the wizard's until the destructor
  // deletes it. The text background has the same grey, so no boxes show behind the characters.
  return reinterpret_cast<LRESULT>(ctlBrush);
}

BOOL TQorMCubeWizard::OnPaintIconic() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  if (HICON i = Icon()) {
    // Centres the icon, rounding a half up: a client width of 37 and an icon of 32 give (37 - 32 +
    // 1) / 2 = 3.
    const int x = (client.right - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, i);
  }
  ::EndPaint(m_hWnd, &ps);
  return TRUE;
}

LRESULT TQorMCubeWizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The base class does not get WM_CLOSE, so the window cannot go before OnClose has asked its
    // questions.
    case WM_CLOSE: OnClose(); return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORMSGBOX:
      // Without a brush the controls keep their default colours.
      if (ctlBrush) return OnCtlColor(wParam, lParam, message);
      break;
    case WM_PAINT:
      if (::IsIconic(m_hWnd)) return OnPaintIconic();
      break;
    case WM_ERASEBKGND:
      // While minimised, the background is reported as erased, and OnPaintIconic draws just the
      // icon.
      if (::IsIconic(m_hWnd)) return TRUE;
      break;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(Icon());
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}
