// The wizard's last page (template 122): the definition in brief, shown again at every paint,
// and the summary picture (bitmap 141) in the corner of its frame.
#include <string>

#include "adm_limtext.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_regionmapeditor.h"
#include "tqor_summary.h"
#include "tqor_wizpages.h"

namespace {
// Gives tqorLoadString the plain signature tqorSummaryTexts takes as its text source. The
// characters are copied into the returned string, so nothing points into the loaded CString once
// it is gone.
std::string programText(unsigned id) { return static_cast<const char*>(tqorLoadString(id)); }
}  // namespace

TQorSummaryPage::TQorSummaryPage(TQorMCubeWizard* wizard) : TQorWizardPage(wizard, IDD_TQOR_WIZ_SUMMARY) {}

void TQorSummaryPage::SetText(int id, const CString& text) {
  // Only a changed text is set: the page sets them at every paint. The shown text is compared
  // whole, however long a path is.
  if (admGetDlgText(m_hWnd, id) != static_cast<const char*>(text)) ::SetDlgItemTextA(m_hWnd, id, text);
}

// Collects what the session knows into one set of facts, lets tqorSummaryTexts word them, then
// shows the results. Without a session or a window it returns early and the texts shown before
// stay.
void TQorSummaryPage::DisplayData() {
  TQorRegionMapEditor* editor = Editor();
  if (!editor || !m_hWnd) return;
  TQorSummaryFacts facts;
  facts.areaCount = editor->GetAreaCount();
  TQorTypeInfo info;
  // Kind 0 is passed on when the type information cannot be read.
  facts.kind = editor->GetTypeInfo(info) ? static_cast<int>(info.kind) : 0;
  CString server, application, database;
  facts.hasSource = editor->GetSideCube(1) != nullptr;
  editor->GetSideNames(server, application, database, 1);
  facts.sourceServer = static_cast<const char*>(server);
  facts.sourceApplication = static_cast<const char*>(application);
  facts.sourceDatabase = static_cast<const char*>(database);
  facts.hasTarget = editor->GetSideCube(0) != nullptr;
  // The same three strings serve both sides. They are emptied between the calls so that no source
  // name can turn up as the target's.
  server.Empty();
  application.Empty();
  database.Empty();
  editor->GetSideNames(server, application, database, 0);
  facts.targetServer = static_cast<const char*>(server);
  facts.targetApplication = static_cast<const char*>(application);
  facts.targetDatabase = static_cast<const char*>(database);
  facts.validationState = static_cast<int>(editor->validationState);
  facts.fromClientFile = static_cast<int>(editor->fromClientFile);

  const TQorSummaryTexts texts = tqorSummaryTexts(facts, programText);
  sourcePath = texts.source.c_str();
  targetPath = texts.target.c_str();
  kindLabel = texts.kind.c_str();
  areaCount = static_cast<uint32_t>(facts.areaCount);
  SetText(IDC_TQOR_SUMMARY_AREAS, texts.areas.c_str());
  SetText(IDC_TQOR_SUMMARY_KIND, kindLabel);
  SetText(IDC_TQOR_SUMMARY_SOURCE, sourcePath);
  SetText(IDC_TQOR_SUMMARY_TARGET, targetPath);
  SetText(IDC_TQOR_SUMMARY_VALIDATED, texts.validated.c_str());
  SetText(IDC_TQOR_SUMMARY_FROM_CLIENT, texts.fromClientFile.c_str());
}

void TQorSummaryPage::ShowHelp() { tqorConsole().showHelp(TQOR_HELP_WIZ_SUMMARY); }

// The bitmap is loaded and deleted within one paint, so the page holds no picture handle in
// between.
void TQorSummaryPage::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  DisplayData();
  HWND frame = ::GetDlgItem(m_hWnd, IDC_TQOR_SUMMARY_PICTURE);
  HBITMAP picture = ::LoadBitmapA(*tqorConsole().programModule, MAKEINTRESOURCEA(IDB_TQOR_WIZ_SUMMARY));
  if (frame && picture) {
    // The frame's corners are mapped from the screen to the client area that dc draws in. With the
    // client origin at (200, 100), a frame at (210, 120) becomes (10, 20) and the picture starts
    // at (12, 22).
    RECT r;
    ::GetWindowRect(frame, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    BITMAP bm = {};
    ::GetObjectA(picture, sizeof bm, &bm);
    HDC memory = ::CreateCompatibleDC(dc);
    // The former bitmap is kept to be selected back, because a bitmap still selected into a device
    // context cannot be deleted.
    HGDIOBJ old = ::SelectObject(memory, picture);
    // Inside the frame's edge, so the frame stays whole around it.
    ::BitBlt(dc, r.left + 2, r.top + 2, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  if (picture) ::DeleteObject(picture);
  ::EndPaint(m_hWnd, &ps);
}

LRESULT TQorSummaryPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class must not see this message as well, since BeginPaint has already used up the
  // update region.
  if (message == WM_PAINT) {
    OnPaint();
    return 0;
  }
  return TQorWizardPage::WindowProc(message, wParam, lParam);
}
