// In-process helpers for tests that drive real windows under Wine: find windows and
// controls, send commands and keys, answer modal dialogs and message boxes as they appear,
// and keep a journal of calls that stand-ins and neighbouring code report.
#ifndef QOR_GUI_TEST_H
#define QOR_GUI_TEST_H

#include <windows.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qortest {

// Runs the message loop of this thread for about ms milliseconds.
void PumpMessages(DWORD ms = 0);

// Runs this thread's messages for about ms milliseconds as a dialog's modal loop does: each
// goes to IsDialogMessage of dialog first, so that Tab, Return, Esc and Alt+letter act there
// as typed.
void PumpDialog(HWND dialog, DWORD ms = 50);

// Pumps messages until pred() holds or timeoutMs passes; returns pred()'s last value.
bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs = 5000);

// A top-level window of this process with the class and/or title (null matches any).
HWND FindTopWindow(const char* className, const char* title = nullptr);
// A descendant of parent with the control id, or with the class and/or title.
HWND FindControl(HWND parent, int id);
HWND FindChild(HWND parent, const char* className, const char* title = nullptr);

std::string GetText(HWND wnd);

// Test programs this one starts run every case their filter names, whichever share of the
// cases this one runs (CTest splits the long programs).
void UnshardChildren();

// A file beside the test program: the build's bin folder, where the resource libraries are.
std::string BinPath(const char* name);
std::string ClassOf(HWND wnd);

// WM_COMMAND as a menu or accelerator (notify 0/1) or as a control's notification.
LRESULT SendCommand(HWND wnd, int id, int notify = 0, HWND control = nullptr);
void PostCommand(HWND wnd, int id, int notify = 0, HWND control = nullptr);
// WM_KEYDOWN/WM_KEYUP through the thread's queue, so that pre-translation sees them.
void PressKey(HWND wnd, UINT vk);
// Empty when the keyboard focus is on an enabled control of dialog and a Tab moves it on to
// another enabled one (a button disabled under the focus must hand it on); else what failed.
std::string FocusOnEnabledAndTabMovesIt(HWND dialog);
// Alt+letter as typed, to the window with the keyboard focus (WM_SYSCHAR with Alt held).
void PressAltLetter(char letter);
// Presses a push button of a dialog the way a click does (BN_CLICKED to its parent).
void ClickButton(HWND dialog, int id);
// Mouse input through the thread's queue: a mouse message at a client point with its key
// and button flags (MK_…), and a left click (button down with MK_LBUTTON, then up).
void PostMouse(HWND wnd, UINT message, int x, int y, WPARAM flags = 0);
void PostClick(HWND wnd, int x, int y, WPARAM keys = 0);
// Marks a key as held or released in this thread's keyboard state, as GetKeyState sees it
// while posted keys are handled.
void SetKeyHeld(UINT vk, bool held);

// The ways text comes into an edit that a paste test tries: typed (WM_CHAR, a double-byte
// character put in whole as the input method does), Ctrl+V, Shift+Insert, WM_PASTE,
// EM_REPLACESEL and the Paste item of the edit's own context menu; and the program's own road,
// WM_SETTEXT, which replaces the whole text. Each is sent, so it is done on return.
enum class TextRoad { Typed, CtrlV, ShiftInsert, PasteMessage, ReplaceSel, ContextMenu, SetText };
const char* TextRoadName(TextRoad road);
// Puts text (code page 932 bytes) on the clipboard as CF_TEXT; false when it is busy.
bool SetClipboardText(const std::string& text);
// Brings text into the edit (or a combo box's edit) over its selection by road.
void EnterText(HWND edit, const std::string& text, TextRoad road);

// What the dialog watcher saw of one dialog or message box.
struct SeenDialog {
  HWND hwnd = nullptr;
  std::string caption;
  std::string text;   // the message text for a message box (its static control)
  bool messageBox = false;
};

// Sees every dialog and message box of this thread as it becomes active and hands it to
// the first queued answer; unanswered dialogs are closed with IDCANCEL so a test never
// hangs in a modal loop. Answers run inside the dialog's own modal loop.
class DialogWatcher {
 public:
  using Answer = std::function<void(const SeenDialog&)>;
  DialogWatcher();
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  // Queues an answer for the next dialog.
  void Then(Answer answer);
  // Queues: press the button id of the next dialog (IDOK, IDYES, …).
  void ThenPress(int id);
  // A dialog open already that must never take an answer, however often it is activated
  // again (a modeless sheet under test).
  void Ignore(HWND dialog);
  // Every dialog seen so far, in order.
  std::vector<SeenDialog> Seen() const;
  size_t Pending() const;

 private:
  static LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp);
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void Handle(HWND dlg);

  HHOOK hook_ = nullptr;
  mutable std::mutex lock_;
  std::vector<Answer> answers_;
  std::vector<SeenDialog> seen_;
  std::vector<HWND> waiting_;  // activated, not yet handed to an answer
  std::vector<HWND> live_;     // handed over and not destroyed yet
  std::map<HWND, int> unshown_;  // waiting dialogs not shown yet: the timer's tries
};

// An ordered record of calls; code under test appends through whatever seam it offers.
class Journal {
 public:
  void Add(std::string entry);
  std::vector<std::string> Take();
  std::vector<std::string> Entries() const;
 private:
  mutable std::mutex lock_;
  std::vector<std::string> entries_;
};

// Writes the window (client and frame) into a 24-bit BMP file; for looking at a failure.
bool SaveWindowBitmap(HWND wnd, const char* path);

// Deletes a folder with everything in it, however deep; a missing folder is fine.
void RemoveTree(const std::string& path);
// The form of an absolute path that the file calls take past MAX_PATH ("\\?\" before the
// wide path); a relative path stays as it is, widened.
std::wstring LongPathForm(const std::string& path);
// Makes a folder and every folder above it, in the long form, so that test paths may pass
// MAX_PATH.
void MakeFolders(const std::string& folder);

}  // namespace qortest

#endif
