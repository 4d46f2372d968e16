/*
 * Drives windows from inside the test process. Input is either sent, and so handled on return, or
 * posted, and then takes effect when a loop such as PumpMessages, PumpDialog or a dialog's own
 * modal loop runs. DialogWatcher ties a thread hook to thread timers: an activated dialog goes
 * into waiting_, a timer passes it to Handle, and Handle moves it to live_ and runs the next
 * queued answer. The callbacks find the watcher through g_watcher, so one watcher can exist at a
 * time, made on the thread that opens the dialogs. Window capture and folder helpers complete the
 * set.
 */
#include "gui_test.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace qortest {

// Drains the queue at least once, so ms 0 handles what is waiting and returns without sleeping.
// The unsigned tick difference stays right when GetTickCount wraps to zero.
void PumpMessages(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (ms) Sleep(1);
  } while (GetTickCount() - start < ms);
}

void PumpDialog(HWND dialog, DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A handled message may destroy the dialog, so the handle is checked again for each message;
      // after that the rest is dispatched as usual.
      if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (ms) Sleep(1);
  } while (GetTickCount() - start < ms);
}

// The condition is tested before the clock, so a timeout of 0 still tests it. At the time limit it
// runs once more, so pred must bear repeated calls.
bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (pred()) return true;
    if (GetTickCount() - start >= timeoutMs) return pred();
    PumpMessages(5);
  }
}

namespace {

// Search terms and result of one enumeration. A null cls or title, or a negative id, leaves that
// term out; found stays null when nothing matches.
struct FindArgs {
  const char* cls;
  const char* title;
  int id;
  HWND found;
};

// The class compares without regard to case, the title exactly and in full. The title comes last,
// so it is read only from windows that pass the other tests.
bool Matches(HWND wnd, const FindArgs& a) {
  if (a.id >= 0 && GetDlgCtrlID(wnd) != a.id) return false;
  if (a.cls && lstrcmpiA(ClassOf(wnd).c_str(), a.cls) != 0) return false;
  if (a.title && GetText(wnd) != a.title) return false;
  return true;
}

BOOL CALLBACK FindTopProc(HWND wnd, LPARAM lp) {
  auto* a = reinterpret_cast<FindArgs*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  // The process check keeps windows of other programs out. Returning FALSE ends the enumeration,
  // so the first match wins.
  if (pid == GetCurrentProcessId() && Matches(wnd, *a)) {
    a->found = wnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindChildProc(HWND wnd, LPARAM lp) {
  auto* a = reinterpret_cast<FindArgs*>(lp);
  if (Matches(wnd, *a)) {
    a->found = wnd;
    return FALSE;
  }
  return TRUE;
}

// Hook and timer procedures get no pointer of ours, so they reach the watcher through this one;
// null means there is none.
DialogWatcher* g_watcher = nullptr;

}  // namespace

HWND FindTopWindow(const char* className, const char* title) {
  FindArgs a{className, title, -1, nullptr};
  EnumWindows(FindTopProc, reinterpret_cast<LPARAM>(&a));
  return a.found;
}

// The id must be zero or more, since a negative one turns the id test in Matches off.
// EnumChildWindows also visits grandchildren, which GetDlgItem would not.
HWND FindControl(HWND parent, int id) {
  FindArgs a{nullptr, nullptr, id, nullptr};
  EnumChildWindows(parent, FindChildProc, reinterpret_cast<LPARAM>(&a));
  return a.found;
}

HWND FindChild(HWND parent, const char* className, const char* title) {
  FindArgs a{className, title, -1, nullptr};
  EnumChildWindows(parent, FindChildProc, reinterpret_cast<LPARAM>(&a));
  return a.found;
}

void UnshardChildren() {
  // A null value deletes the variable, and child processes started afterwards inherit the
  // environment without it.
  SetEnvironmentVariableA("GTEST_TOTAL_SHARDS", nullptr);
  SetEnvironmentVariableA("GTEST_SHARD_INDEX", nullptr);
}

std::string BinPath(const char* name) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A failed call gives 0 and a truncated path gives the buffer size; both leave folder empty.
  // Then find_last_of returns npos, npos + 1 wraps to 0, and the bare name is returned.
  std::string folder(path, n < sizeof path ? n : 0);
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + name;
}

std::string GetText(HWND wnd) {
  int n = GetWindowTextLengthA(wnd);
  // One character more than the length leaves room for the terminator; the resize below cuts the
  // string to what was really copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(wnd, &s[0], n + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

std::string ClassOf(HWND wnd) {
  char buf[256] = {};
  GetClassNameA(wnd, buf, sizeof buf);
  return buf;
}

LRESULT SendCommand(HWND wnd, int id, int notify, HWND control) {
  return SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(id, notify), reinterpret_cast<LPARAM>(control));
}

void PostCommand(HWND wnd, int id, int notify, HWND control) {
  PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(id, notify), reinterpret_cast<LPARAM>(control));
}

void PressKey(HWND wnd, UINT vk) {
  UINT scan = MapVirtualKeyA(vk, 0);
  // The low word is the repeat count and bits 16 to 23 hold the scan code. The key-up adds bits 30
  // and 31, for a key that was down and is being released. Tab, scan code 0x0F, gives 0x000F0001
  // and then 0xC00F0001.
  PostMessageA(wnd, WM_KEYDOWN, vk, 1 | (scan << 16));
  PostMessageA(wnd, WM_KEYUP, vk, 1 | (scan << 16) | (3u << 30));
}

std::string FocusOnEnabledAndTabMovesIt(HWND dialog) {
  HWND focus = GetFocus();
  if (!focus || !IsChild(dialog, focus)) return "the focus is not in the dialog";
  if (!IsWindowEnabled(focus)) return "the focus stayed on the disabled button";
  PressKey(focus, VK_TAB);
  // Tab moves the focus only because PumpDialog offers the message to IsDialogMessage;
  // PumpMessages would just hand it to the control.
  PumpDialog(dialog);
  if (GetFocus() == focus) return "Tab did not move the focus";
  if (!GetFocus() || !IsWindowEnabled(GetFocus())) return "Tab moved the focus to no enabled control";
  return "";
}

void PressAltLetter(char letter) {
  // VkKeyScanA puts the shift state in its high byte, so the mask keeps the virtual key alone. Bit
  // 29, set below, says that Alt is down.
  const UINT scan = MapVirtualKeyA(static_cast<UINT>(VkKeyScanA(letter) & 0xFF), 0);
  PostMessageA(GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(static_cast<unsigned char>(letter)),
               static_cast<LPARAM>(1 | (scan << 16) | (1u << 29)));
}

const char* TextRoadName(TextRoad road) {
  switch (road) {
    case TextRoad::Typed: return "typed";
    case TextRoad::CtrlV: return "Ctrl+V";
    case TextRoad::ShiftInsert: return "Shift+Insert";
    case TextRoad::PasteMessage: return "WM_PASTE";
    case TextRoad::ReplaceSel: return "EM_REPLACESEL";
    case TextRoad::ContextMenu: return "context menu";
    case TextRoad::SetText: return "WM_SETTEXT";
  }
  return "?";
}

bool SetClipboardText(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!block) return false;
  memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  bool opened = false;
  // Another program may hold the clipboard for a moment, so up to 50 tries 20 ms apart allow it
  // about a second.
  for (int tries = 0; tries < 50 && !(opened = OpenClipboard(nullptr) != FALSE); ++tries) Sleep(20);
  if (!opened) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  // On success the system owns the block and it must not be freed here; on failure it is still
  // ours.
  const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
  if (!set) GlobalFree(block);
  CloseClipboard();
  return set;
}

namespace {
// While the edit's context menu tracks: its Paste item by its mnemonic.
void CALLBACK ChoosePasteItem(HWND, UINT, UINT_PTR timer, DWORD) {
  // A thread timer repeats until killed, and one choice is enough.
  KillTimer(nullptr, timer);
  HWND menu = FindWindowA("#32768", nullptr);
  if (!menu) return;
  PostMessageA(menu, WM_KEYDOWN, 'P', 1);
  PostMessageA(menu, WM_CHAR, 'p', 1);
}
}  // namespace

void EnterText(HWND edit, const std::string& text, TextRoad road) {
  // The messages below are meant for an edit, so a combo box is replaced by its inner Edit child.
  if (ClassOf(edit) == "ComboBox") edit = FindWindowExA(edit, nullptr, "Edit", nullptr);
  switch (road) {
    case TextRoad::Typed:
      // A double-byte character comes whole, as the input method puts it in.
      for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // These are the lead bytes of code page 932. For the bytes 41 82 A0, 41 goes as WM_CHAR
        // and 82 A0 as one string; i++ steps onto the trail byte and the loop steps past it. A
        // lead byte at the very end goes alone as WM_CHAR.
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size()) {
          const std::string one = text.substr(i++, 2);
          SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(one.c_str()));
        } else {
          SendMessageA(edit, WM_CHAR, c, 1);
        }
      }
      return;
    case TextRoad::CtrlV:
      SetClipboardText(text);
      SetKeyHeld(VK_CONTROL, true);
      // 0x16 is the control character that Ctrl+V produces. The key state is set around the send
      // for an edit procedure that asks GetKeyState, and is released so that later keys are not
      // taken with Ctrl.
      SendMessageA(edit, WM_CHAR, 0x16, 1);
      SetKeyHeld(VK_CONTROL, false);
      return;
    case TextRoad::ShiftInsert:
      SetClipboardText(text);
      SetKeyHeld(VK_SHIFT, true);
      SendMessageA(edit, WM_KEYDOWN, VK_INSERT, 1 | (MapVirtualKeyA(VK_INSERT, 0) << 16));
      SetKeyHeld(VK_SHIFT, false);
      return;
    case TextRoad::PasteMessage:
      SetClipboardText(text);
      SendMessageA(edit, WM_PASTE, 0, 0);
      return;
    case TextRoad::ReplaceSel:
      SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
      return;
    case TextRoad::SetText:
      SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      return;
    case TextRoad::ContextMenu:
      SetClipboardText(text);
      SetFocus(edit);
      // The timer must be set before the send, which does not return while the menu is open; the
      // menu's own loop then delivers the timer.
      SetTimer(nullptr, 0, 100, ChoosePasteItem);
      // The position -1, -1 marks a menu asked for by keyboard.
      SendMessageA(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(-1, -1));
      return;
  }
}

void PostMouse(HWND wnd, UINT message, int x, int y, WPARAM flags) {
  // The WORD casts keep negative coordinates in their own half: x = -1 packs as 0xFFFF and reads
  // back as -1 when taken as signed.
  PostMessageA(wnd, message, flags, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void PostClick(HWND wnd, int x, int y, WPARAM keys) {
  PostMouse(wnd, WM_LBUTTONDOWN, x, y, keys | MK_LBUTTON);
  PostMouse(wnd, WM_LBUTTONUP, x, y, keys);
}

void SetKeyHeld(UINT vk, bool held) {
  BYTE state[256] = {};
  // The whole table is read first because SetKeyboardState replaces all 256 keys. The high bit,
  // 0x80, means held; the mark stays until it is changed again.
  GetKeyboardState(state);
  state[vk & 0xFF] = held ? 0x80 : 0;
  SetKeyboardState(state);
}

void ClickButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // Posted, so an answer can return before the dialog acts on it. The command goes out even when
  // the dialog has no such button, with a null control handle.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

DialogWatcher::DialogWatcher() {
  g_watcher = this;
  // The hook covers the calling thread alone, so dialogs of other threads are not seen.
  hook_ = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
}

DialogWatcher::~DialogWatcher() {
  if (hook_) UnhookWindowsHookEx(hook_);
  // A timer that is still pending finds null here and does nothing.
  g_watcher = nullptr;
}

void DialogWatcher::Then(Answer answer) {
  std::lock_guard<std::mutex> g(lock_);
  answers_.push_back(std::move(answer));
}

void DialogWatcher::Ignore(HWND dialog) {
  std::lock_guard<std::mutex> g(lock_);
  // Being in live_ makes CbtProc treat the dialog as known. The entry goes when the dialog is
  // destroyed.
  live_.push_back(dialog);
}

void DialogWatcher::ThenPress(int id) {
  Then([id](const SeenDialog& d) { ClickButton(d.hwnd, id); });
}

std::vector<SeenDialog> DialogWatcher::Seen() const {
  std::lock_guard<std::mutex> g(lock_);
  return seen_;
}

size_t DialogWatcher::Pending() const {
  std::lock_guard<std::mutex> g(lock_);
  // The count falls when Handle takes an answer, before that answer runs.
  return answers_.size();
}

// Dialogs are answered from a thread timer, once their WM_INITDIALOG has run and their
// modal loop is pumping.
LRESULT CALLBACK DialogWatcher::CbtProc(int code, WPARAM wp, LPARAM lp) {
  DialogWatcher* self = g_watcher;
  HWND wnd = reinterpret_cast<HWND>(wp);
  if (self && code == HCBT_DESTROYWND) {
    // A destroyed dialog's handle may come back for the next one.
    std::lock_guard<std::mutex> g(self->lock_);
    auto drop = [wnd](std::vector<HWND>& v) { v.erase(std::remove(v.begin(), v.end(), wnd), v.end()); };
    drop(self->live_);
    drop(self->waiting_);
    self->unshown_.erase(wnd);
  } else if (self && code == HCBT_ACTIVATE && ClassOf(wnd) == "#32770") {
    bool known;
    {
      std::lock_guard<std::mutex> g(self->lock_);
      // A dialog is activated again whenever focus returns to it; a handle in either list gets no
      // second timer and so uses up no second answer.
      known = std::find(self->live_.begin(), self->live_.end(), wnd) != self->live_.end() ||
              std::find(self->waiting_.begin(), self->waiting_.end(), wnd) != self->waiting_.end();
      if (!known) self->waiting_.push_back(wnd);
    }
    if (!known) SetTimer(nullptr, 0, 20, OnTimer);
  }
  return CallNextHookEx(self ? self->hook_ : nullptr, code, wp, lp);
}

void CALLBACK DialogWatcher::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  DialogWatcher* self = g_watcher;
  if (!self) return;
  std::vector<HWND> ready;
  {
    std::lock_guard<std::mutex> g(self->lock_);
    // The swap lets the lock go before Handle, which locks the same non-recursive mutex.
    ready.swap(self->waiting_);
  }
  // A modal dialog made without WS_VISIBLE is shown by its loop once the queue is empty; on a
  // busy machine this timer may come first. The active dialog then waits for that, as a user
  // would; one its loop never shows is answered after about a hundred tries all the same.
  bool again = false;
  for (HWND dlg : ready) {
    if (!IsWindow(dlg)) continue;
    {
      std::lock_guard<std::mutex> g(self->lock_);
      // The 1st to 99th tries put the dialog back and the 100th answers it; at 20 ms each that is
      // about two seconds. A hidden dialog that is not the active one is answered at once.
      if (!IsWindowVisible(dlg) && GetActiveWindow() == dlg && ++self->unshown_[dlg] < 100) {
        self->waiting_.push_back(dlg);
        again = true;
        continue;
      }
      self->unshown_.erase(dlg);
    }
    self->Handle(dlg);
  }
  if (again) SetTimer(nullptr, 0, 20, OnTimer);
}

void DialogWatcher::Handle(HWND dlg) {
  SeenDialog seen;
  seen.hwnd = dlg;
  seen.caption = GetText(dlg);
  // The message text of a message box has the control id 0xFFFF, so finding that control is what
  // marks a dialog as a message box.
  HWND text = GetDlgItem(dlg, 0xFFFF);
  seen.messageBox = text != nullptr;
  if (text) seen.text = GetText(text);
  Answer answer;
  {
    std::lock_guard<std::mutex> g(lock_);
    seen_.push_back(seen);
    // Recorded before the answer runs, so Seen already includes this dialog and a new activation
    // meanwhile is ignored.
    live_.push_back(dlg);
    if (!answers_.empty()) {
      answer = std::move(answers_.front());
      answers_.erase(answers_.begin());
    }
  }
  // Called without the lock, so an answer may itself use Then, Seen or Pending. An empty function
  // counts as no answer.
  if (answer)
    answer(seen);
  else
    ClickButton(dlg, IDCANCEL);
}

void Journal::Add(std::string entry) {
  std::lock_guard<std::mutex> g(lock_);
  entries_.push_back(std::move(entry));
}

std::vector<std::string> Journal::Take() {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<std::string> out;
  // The swap empties the journal under the lock, so each entry is taken once; Entries copies and
  // leaves them.
  out.swap(entries_);
  return out;
}

std::vector<std::string> Journal::Entries() const {
  std::lock_guard<std::mutex> g(lock_);
  return entries_;
}

bool SaveWindowBitmap(HWND wnd, const char* path) {
  RECT r;
  if (!GetWindowRect(wnd, &r)) return false;
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A positive height makes the rows run bottom-up, the order of a BMP file, so the bits can be
  // written as they are.
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  // Copied from the screen, so anything covering the window is in the picture too.
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);
  bool ok = false;
  if (FILE* f = std::fopen(path, "wb")) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 and is rounded up to 16, a
    // width of 4 stays at 12.
    DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    DWORD size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 &&
         std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
         std::fwrite(bits, size, 1, f) == 1;
    std::fclose(f);
  }
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

namespace {
void removeTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Without this the recursion would enter the folder itself again and climb into its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(child);
      else DeleteFileW(child.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  // RemoveDirectoryW takes only an empty folder, so the contents go first and the search handle is
  // closed before.
  RemoveDirectoryW(path.c_str());
}
}  // namespace

void RemoveTree(const std::string& path) { removeTree(LongPathForm(path)); }

std::wstring LongPathForm(const std::string& path) {
  const int size = static_cast<int>(path.size());
  std::wstring wide(path.size(), L'\0');
  // A code page string never yields more wide characters than it has bytes, so size is enough; the
  // resize drops the surplus left by double-byte characters. Length 0 is skipped because the call
  // rejects it.
  if (size) wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, path.data(), size, &wide[0], size)));
  // Only a drive, colon and backslash count as absolute. Behind the prefix Windows takes the path
  // literally, so it should hold no "..", "." or forward slash.
  const bool absolute = path.size() > 2 && path[1] == ':' && path[2] == '\\';
  return absolute ? L"\\\\?\\" + wide : wide;
}

void MakeFolders(const std::string& folder) {
  // Each folder above, stepping by characters so that a trail byte 0x5C splits nothing.
  for (size_t at = 0; at < folder.size(); at += IsDBCSLeadByte(static_cast<BYTE>(folder[at])) ? 2 : 1)
    if (folder[at] == '\\' && at > 2) CreateDirectoryW(LongPathForm(folder.substr(0, at)).c_str(), nullptr);
  CreateDirectoryW(LongPathForm(folder).c_str(), nullptr);
}

}  // namespace qortest
