/*
 * Turns error codes, severities and confirmation kinds into message boxes. Each report first gets
 * a plan that says what to show, under which caption and whether the program must end; the text is
 * then loaded from the string table, composed and passed to show, which calls the replaceable
 * g_messageBox. On a fatal plan the box comes first, and tqorFatalExit then ends the program from
 * inside the constructor.
 */
#include "tqor_error.h"

#include <cstdlib>

#include "framework.h"
#include "tqor_console.h"
#include "tqor_env.h"
#include "tqor_ids.h"
#include "tqor_report.h"

namespace {

TQorMessageBoxFn g_messageBox = [](HWND owner, const char* text, const char* caption, UINT style) {
  return MessageBoxA(owner, text, caption, style);
};

// An owner that is null or has no window yet falls back to the thread's active window.
HWND ownerWindow(CWnd* owner) { return owner && owner->GetSafeHwnd() ? owner->GetSafeHwnd() : GetActiveWindow(); }

int show(HWND owner, const CString& text, UINT caption, UINT style) {
  return g_messageBox(owner, text, tqorLoadString(caption), style);
}

UINT buttonStyle(TQorButtons buttons) {
  switch (buttons) {
    case TQOR_BUTTONS_OK: return MB_OK;
    case TQOR_BUTTONS_YESNOCANCEL: return MB_YESNOCANCEL;
    default: return MB_YESNO;
  }
}

}  // namespace

TQorMessageBoxFn tqorSetMessageBox(TQorMessageBoxFn fn) {
  TQorMessageBoxFn previous = g_messageBox;
  g_messageBox = fn;
  return previous;
}

CString tqorLoadString(UINT id) {
  CString text;
  text.LoadString(*tqorConsole().programModule, id);
  return text;
}

// The cubes let go of what they hold while the connections are still open. std::exit also runs the
// destructors of static objects, g_qorEnv among them.
void tqorFatalExit() {
  g_qorEnv.ReleaseForExit();
  if (tqorConsole().closeAllConnections) tqorConsole().closeAllConnections();
  std::exit(TQOR_FATAL_EXIT_STATUS);
}

TQorError::TQorError(int code, CString className, CString methodName, CString detail) {
  (void)className;
  (void)methodName;
  const TQorReportPlan plan = tqorPlanReport(code);
  if (plan.show == TQOR_SHOW_NOTHING) return;
  const std::string message = plan.message ? static_cast<const char*>(tqorLoadString(plan.message)) : "";
  const std::string text = tqorComposeReport(plan.form, message, static_cast<const char*>(detail));
  if (plan.show == TQOR_SHOW_FATAL) {
    show(GetActiveWindow(), text.c_str(), plan.caption, MB_OK | MB_ICONHAND);
    tqorFatalExit();
  }
  show(GetActiveWindow(), text.c_str(), plan.caption, MB_OK | MB_ICONEXCLAMATION);
}

TQorError::TQorError(int severity, CWnd* owner, CString className, CString methodName, UINT stringId) {
  (void)className;
  (void)methodName;
  const TQorMessagePlan plan = tqorPlanMessage(severity);
  CString text = tqorLoadString(stringId);
  // The low-memory text goes in front of the message, in the same box.
  if (plan.lowMemoryFirst) text = tqorLoadString(IDS_TQOR_LOW_MEMORY) + text;
  if (plan.show == TQOR_SHOW_FATAL) {
    show(ownerWindow(owner), text, plan.caption, MB_OK | MB_ICONHAND);
    tqorFatalExit();
  }
  show(ownerWindow(owner), text, plan.caption, MB_OK | MB_ICONEXCLAMATION);
}

int TQorError::Confirm(CWnd* owner, int kind, CString className, CString methodName, CString detail) {
  (void)className;
  (void)methodName;
  const TQorConfirmPlan plan = tqorPlanConfirm(kind);
  // 0 is no button's identifier, so callers can tell a kind that asks nothing from an answer.
  if (plan.buttons == TQOR_BUTTONS_NONE) return 0;
  const std::string text = tqorComposeConfirm(kind, static_cast<const char*>(tqorLoadString(plan.message)),
                                              static_cast<const char*>(detail));
  return show(ownerWindow(owner), text.c_str(), IDS_TQOR_CAPTION_INFO,
              buttonStyle(plan.buttons) | (plan.exclamation ? MB_ICONEXCLAMATION : 0));
}

int tqorAskYesNo(CWnd* owner, UINT formatId, const CString& detail) {
  const std::string text = tqorFillFormat(static_cast<const char*>(tqorLoadString(formatId)), static_cast<const char*>(detail));
  return show(ownerWindow(owner), text.c_str(), IDS_TQOR_CAPTION_WARNING, MB_YESNO | MB_ICONQUESTION);
}
