// The tab-strip control "TSWCTRL" and its page frame "TSWBDRCTRL". A strip's record lives
// in movable global memory, grown while the owner names its tabs and locked once the strip
// is in the process-wide list; the page frame's destruction ends it.
#include "adm_tabstrip.h"

#include <windowsx.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "gc_chars.h"

namespace {

// Draws a strip of tabs in one or more rows and tracks which one is selected. TSWM_RESET builds
// the record: the parent dialog describes the strip, then names its tabs one by one, and the
// finished record joins the list at g_head. Window messages find the record again by window, the
// page frame by parent and control id. Mouse, keys and the message hook lead to selectTab, which
// rotates the rows, tells the owner and asks for a repaint. Calls to the owner may end a strip, so
// a record pointer must not be trusted across them.
const char kStripClass[] = "TSWCTRL";
const char kFrameClass[] = "TSWBDRCTRL";
// An owner that never says "no more tabs" still ends the questions.
const uint32_t kMaxTabs = 256;

// Four of these bits are copied from the owner's style. kFlagFocus follows the window's focus
// messages, and kFlagNotifyFirst is cleared by the first paint.
enum {
  kFlagOnlySelected = 1,
  kFlagMnemonics = 2,
  kFlagFocus = 4,
  kFlag3D = 16,
  kFlagNotifyFirst = 32
};

// One tab inside the record. The text block is owned by the record and freed in freeInfo.
struct TSWTAB {
  char* text;  // locked copy in movable global memory, mnemonic ampersands removed
  // Both sizes are measured by drawLabel on first use; 0 by 0 means not measured yet.
  SIZE selectedSize;
  SIZE normalSize;
  uint32_t length;
  uint16_t enabled;
  // Byte index of the marked character in text, -1 for none.
  int32_t mnemonic;
};

// One strip, in a single block with its tabs at the end. The block may move while tabs are added;
// once locked for the list its address must stay fixed, because lookups hand out raw pointers.
struct TSWINFO {
  TSWINFO* next;
  HWND window;
  HWND dialog;  // the owner: strips are told apart by dialog and key
  TswGeometry geometry;
  // Index into tabs. applyEnabled turns an out-of-range start value into 0, and selectTab refuses
  // others.
  uint32_t selected;
  HBITMAP bitmap;
  HDC memoryDC;
  // The font the memory DC came with, put back before the DC is deleted.
  HFONT previousFont;
  // Equals the control id of the page frame that goes with the strip.
  uint32_t key;
  int32_t clientWidth, clientHeight;  // the size of the off-screen picture
  uint16_t flags;
  uint32_t tabCount;
  // Declared with one element, but infoSize allocates room for tabCount of them.
  TSWTAB tabs[1];
};

// Zero tabs and one tab give the same size, so the block is never smaller than the declared
// struct; three tabs take the offset plus three entries.
size_t infoSize(uint32_t tabs) { return offsetof(TSWINFO, tabs) + (tabs ? tabs : 1) * sizeof(TSWTAB); }

// Head of the linked records in the order they were finished.
TSWINFO* g_head = nullptr;
// The fonts and the brush are made for the first strip and shared by later ones, so freeInfo
// leaves them alone.
HFONT g_fontSelected = nullptr;
HFONT g_fontNormal = nullptr;
HBRUSH g_focusBrush = nullptr;

// ---- the list ----------------------------------------------------------------------------

TSWINFO* findByWindow(HWND window) {
  for (TSWINFO* info = g_head; info; info = info->next)
    if (info->window == window) return info;
  return nullptr;
}

TSWINFO* findByDialogKey(HWND dialog, uint32_t key) {
  for (TSWINFO* info = g_head; info; info = info->next)
    if (info->dialog == dialog && info->key == key) return info;
  return nullptr;
}

// The strip with that key in the active dialog, else the first with that key.
TSWINFO* findByKey(uint32_t key) {
  HWND active = GetActiveWindow();
  TSWINFO* first = nullptr;
  for (TSWINFO* info = g_head; info; info = info->next) {
    if (info->key != key) continue;
    // IsChild lets a strip match when its dialog is nested inside the active window.
    if (active && (info->dialog == active || IsChild(active, info->dialog))) return info;
    if (!first) first = info;
  }
  return first;
}

void holdAltLetterHook();
void releaseAltLetterHook();

// Appending at the end keeps creation order, which decides the strip that answers first when a
// dialog has several. Each linked record holds one use of the hook.
void appendInfo(TSWINFO* info) {
  TSWINFO** link = &g_head;
  while (*link) link = &(*link)->next;
  *link = info;
  holdAltLetterHook();
}

// A record that is not in the list changes nothing here, hook count included. That lets freeInfo
// take a half-built record from onReset.
void unlinkInfo(TSWINFO* info) {
  for (TSWINFO** link = &g_head; *link; link = &(*link)->next) {
    if (*link == info) {
      *link = info->next;
      releaseAltLetterHook();
      return;
    }
  }
}

// Takes the pointer from GlobalLock, not the handle, and undoes exactly one lock before freeing.
void freeLockedBlock(void* p) {
  if (!p) return;
  HGLOBAL h = GlobalHandle(p);
  GlobalUnlock(h);
  GlobalFree(h);
}

// Frees a record that is locked (in the list or about to be) with everything it holds.
void freeInfo(TSWINFO* info) {
  unlinkInfo(info);
  // paintStrip selects the bitmap only while it draws, so at this point no DC holds it and it can
  // be deleted.
  if (info->bitmap) DeleteObject(info->bitmap);
  if (info->memoryDC) {
    if (info->previousFont) SelectObject(info->memoryDC, info->previousFont);
    DeleteDC(info->memoryDC);
  }
  // The texts go first, because their pointers are stored in the block freed next.
  for (uint32_t i = 0; i < info->tabCount; ++i) freeLockedBlock(info->tabs[i].text);
  freeLockedBlock(info);
}

// ---- the owner ---------------------------------------------------------------------------

// Calls the owner's dialog procedure directly; a parent that is no dialog is not called.
LRESULT callOwner(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (!dialog || !IsWindow(dialog)) return 0;
  // A class with fewer extra bytes than a dialog needs has no dialog procedure slot, so reading
  // one would go past its window data.
  if (GetClassLongPtrA(dialog, GCL_CBWNDEXTRA) < DLGWINDOWEXTRA) return 0;
  // Calling the procedure itself yields its own return value. A message sent to the dialog would
  // pass through the dialog manager, which by default reports only whether it was handled.
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  return proc ? CallWindowProcA(proc, dialog, msg, wp, lp) : 0;
}

// The new index travels in the high word and the old one in the low word: going from tab 1 to tab
// 3 sends 0x00030001.
void notifyOwner(HWND window, HWND dialog, uint32_t newIndex, uint32_t oldIndex) {
  callOwner(dialog, TSWM_SELCHANGE, static_cast<WPARAM>(GetDlgCtrlID(window)),
            static_cast<LPARAM>(MAKELPARAM(oldIndex & 0xFFFF, newIndex & 0xFFFF)));
}

// ---- shared drawing objects ----------------------------------------------------------------

void createSharedObjects(HDC windowDC) {
  if (!g_fontSelected || !g_fontNormal) {
    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof metrics);
    metrics.cbSize = sizeof metrics;
    LOGFONTA lf;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      lf = metrics.lfCaptionFont;
    else
      memset(&lf, 0, sizeof lf);
    // Converts 160 twentieths of a point, that is 8 points, to pixels with rounding: at 96 dpi
    // 16080 / 1440 gives 11. The minus sign asks for character height, not cell height.
    lf.lfHeight = -((160 * GetDeviceCaps(windowDC, LOGPIXELSY) + 720) / 1440);
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    if (!g_fontSelected) g_fontSelected = CreateFontIndirectA(&lf);
    if (!g_fontNormal) g_fontNormal = CreateFontIndirectA(&lf);
  }
  if (!g_focusBrush) {
    // Alternating rows of 0x55 and 0xAA make a one-pixel checkerboard. The brush keeps the
    // pattern, so the bitmap can go at once.
    static const WORD kDots[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kDots);
    if (pattern) {
      g_focusBrush = CreatePatternBrush(pattern);
      DeleteObject(pattern);
    }
  }
}

// ---- building the strip ------------------------------------------------------------------

// Appends one tab to the unlocked record; the handle may move. False when memory runs out.
bool appendTab(HGLOBAL* handle, const char* label, size_t length, bool mnemonics, uint16_t enabled) {
  // The zeroed extra byte terminates the copy, whichever branch below fills it.
  HGLOBAL textBlock = GlobalAlloc(GHND, length + 1);
  char* text = textBlock ? static_cast<char*>(GlobalLock(textBlock)) : nullptr;
  if (!text) {
    if (textBlock) GlobalFree(textBlock);
    return false;
  }
  TSWTAB tab;
  memset(&tab, 0, sizeof tab);
  tab.text = text;
  tab.enabled = enabled;
  // The copy loses its ampersands here, so the stored length can be shorter than the label's.
  if (mnemonics) {
    tab.length = static_cast<uint32_t>(tswExtractMnemonic(label, length, text, &tab.mnemonic));
  } else {
    tswMoveBytes(text, label, static_cast<uint32_t>(length));
    tab.length = static_cast<uint32_t>(length);
    tab.mnemonic = -1;
  }
  // The lock is held just long enough to read the count; a block that is still locked could not be
  // moved by the reallocation.
  auto* info = static_cast<TSWINFO*>(GlobalLock(*handle));
  const uint32_t count = info->tabCount;
  GlobalUnlock(*handle);
  HGLOBAL grown = GlobalReAlloc(*handle, infoSize(count + 1), GMEM_MOVEABLE | GMEM_ZEROINIT);
  // A failed reallocation leaves the old block and the caller's handle valid, so just the new text
  // is released and onReset can still free the rest.
  if (!grown) {
    freeLockedBlock(text);
    return false;
  }
  *handle = grown;
  // The block may have a new address, so the earlier pointer is replaced before the tab is stored.
  info = static_cast<TSWINFO*>(GlobalLock(grown));
  info->tabs[count] = tab;
  info->tabCount = count + 1;
  GlobalUnlock(grown);
  return true;
}

// Asks the owner for labels until it has no more; the answers' bit 0 go into answers.
bool collectTabs(HGLOBAL* handle, HWND window, HWND dialog, bool mnemonics, std::vector<uint16_t>* answers) {
  TSWTEXTREQ request;
  memset(&request, 0, sizeof request);
  const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(window));
  for (uint32_t index = 0; index < kMaxTabs; ++index) {
    request.index = index;
    const LRESULT answer = callOwner(dialog, TSWM_GETTABTEXT, id, reinterpret_cast<LPARAM>(&request));
    // A zero answer ends the list; when it comes for index 0 there are no tabs and onReset drops
    // the record.
    if (!answer) break;
    const size_t length = tswLabelLength(request.text, sizeof request.text);
    if (!appendTab(handle, request.text, length, mnemonics, 0)) return false;
    // Bit 0 says whether the tab is enabled, while any nonzero answer adds it: 1 adds an enabled
    // tab, 2 a disabled one. One answer is stored for each appended tab, so the two run in step.
    answers->push_back(static_cast<uint16_t>(answer & 1));
  }
  return true;
}

// The picture and the memory DC it is drawn in, with the selected-tab font chosen.
bool createPicture(TSWINFO* info, HDC windowDC) {
  // A failure on the way leaves what was made in the record, where freeInfo finds it.
  info->memoryDC = CreateCompatibleDC(windowDC);
  if (!info->memoryDC) return false;
  info->previousFont = static_cast<HFONT>(SelectObject(info->memoryDC, g_fontSelected));
  // At least one pixel each way, so a control with no client area still gets a bitmap.
  info->bitmap = CreateCompatibleBitmap(windowDC, info->clientWidth > 0 ? info->clientWidth : 1,
                                        info->clientHeight > 0 ? info->clientHeight : 1);
  return info->bitmap != nullptr;
}

// Measures with the font selected in the memory DC, so createPicture must have run before.
int32_t widestLabel(TSWINFO* info) {
  int32_t widest = 0;
  for (uint32_t i = 0; i < info->tabCount; ++i) {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(info->memoryDC, info->tabs[i].text, static_cast<int>(info->tabs[i].length), &size);
    if (size.cx > widest) widest = size.cx;
  }
  return widest;
}

// Flags are only added, which relies on the record having been allocated zeroed.
void applyDescription(TSWINFO* info, const TSWDESC& desc) {
  info->selected = desc.selected;
  info->key = desc.key;
  if (desc.style & TSWS_ONLYSELECTED) info->flags |= kFlagOnlySelected;
  if (desc.style & TSWS_MNEMONICS) info->flags |= kFlagMnemonics;
  if (desc.style & TSWS_3D) info->flags |= kFlag3D;
  if (desc.style & TSWS_NOTIFYFIRST) info->flags |= kFlagNotifyFirst;
}

// Sets the enabled words once the initial selection is known to be a tab.
void applyEnabled(TSWINFO* info, const std::vector<uint16_t>& answers) {
  if (info->selected >= info->tabCount) info->selected = 0;
  for (uint32_t i = 0; i < info->tabCount; ++i) {
    const bool onlySelected = (info->flags & kFlagOnlySelected) != 0;
    // With kFlagOnlySelected the owner's answers are ignored: three tabs with tab 1 selected
    // become 0, 1, 0.
    info->tabs[i].enabled = onlySelected ? (i == info->selected ? 1 : 0) : answers[i];
  }
}

// Fills in everything after the labels: picture, rows, geometry. The record is locked.
bool finishStrip(TSWINFO* info, HWND window, int32_t rows) {
  HDC windowDC = GetDC(window);
  if (!windowDC) return false;
  createSharedObjects(windowDC);
  bool ok = createPicture(info, windowDC);
  if (ok) {
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);
    GetTextMetricsA(windowDC, &metrics);
    // Label widths matter to the layout only when the clamped row count is -1; otherwise 0 is
    // passed and nothing is measured.
    const int32_t widest = tswClampRows(rows) == -1 ? widestLabel(info) : 0;
    ok = tswLayout(&info->geometry, rows, info->tabCount, widest, metrics.tmAscent);
  }
  ReleaseDC(window, windowDC);
  // drawBaseLine counts the selected tab's position from the start of the last row, so the rows
  // are rotated before the first paint, as on each later change.
  if (ok) tswRotateRows(&info->geometry, info->selected);
  return ok;
}

LRESULT onReset(HWND window) {
  // The old record goes before the new one is built, so a reset that fails leaves the window
  // without a strip and returns 0.
  if (TSWINFO* old = findByWindow(window)) freeInfo(old);
  HWND dialog = GetParent(window);
  HGLOBAL handle = GlobalAlloc(GHND, infoSize(0));
  if (!handle) return 0;
  TSWTEXTREQ block;  // the description is asked for in a zeroed block of this size
  memset(&block, 0, sizeof block);
  callOwner(dialog, TSWM_INIT, static_cast<WPARAM>(GetDlgCtrlID(window)), reinterpret_cast<LPARAM>(&block));
  TSWDESC desc;
  // An owner that ignores TSWM_INIT leaves the block zeroed, which reads as key 0, tab 0 and no
  // styles.
  memcpy(&desc, &block, sizeof desc);
  std::vector<uint16_t> answers;
  auto* info = static_cast<TSWINFO*>(GlobalLock(handle));
  // Locked only for this step, because collectTabs has to grow the block afterwards.
  applyDescription(info, desc);
  GlobalUnlock(handle);
  const bool collected = collectTabs(&handle, window, dialog, (desc.style & TSWS_MNEMONICS) != 0, &answers);
  // This lock is kept for the life of the record; freeLockedBlock undoes it.
  info = static_cast<TSWINFO*>(GlobalLock(handle));
  info->window = window;
  info->dialog = dialog;
  RECT client;
  GetClientRect(window, &client);
  info->clientWidth = client.right;
  info->clientHeight = client.bottom;
  info->geometry.left = client.left;
  info->geometry.top = client.top;
  info->geometry.width = client.right - client.left;
  info->geometry.height = client.bottom - client.top;
  // Runs before finishStrip, which rotates the rows by the selected index and needs it to be in
  // range.
  if (collected && info->tabCount > 0) applyEnabled(info, answers);
  if (!collected || info->tabCount == 0 || !finishStrip(info, window, desc.rows)) {
    freeInfo(info);
    return 0;
  }
  // A window that already has the focus gets no new WM_SETFOCUS, so the flag is set by hand.
  if (GetFocus() == window) info->flags |= kFlagFocus;
  // The record is linked last. Messages that arrive while the owner is being asked find no strip
  // and get default handling.
  appendInfo(info);
  InvalidateRect(window, nullptr, TRUE);
  return 1;
}

// ---- selection ---------------------------------------------------------------------------

void selectTab(TSWINFO* info, uint32_t index, bool setFocus) {
  HWND window = info->window;
  // SetFocus runs other windows' handlers before it returns. They may free or rebuild the strip,
  // so the record is looked up again.
  if (setFocus && !(info->flags & kFlagFocus)) {
    SetFocus(window);
    info = findByWindow(window);
    if (!info) return;
  }
  // Choosing the current tab can move the focus but sends no notification.
  if (index >= info->tabCount || index == info->selected) return;
  const uint32_t old = info->selected;
  // The record is updated before the owner hears of it, so tswGetCurSel already gives the new tab
  // inside the owner's handler. After the notification just the window handle is used, since info
  // may be gone.
  info->selected = index;
  tswRotateRows(&info->geometry, index);
  notifyOwner(window, info->dialog, index, old);
  if (IsWindow(window)) InvalidateRect(window, nullptr, FALSE);
}

// Gathers the flags into a plain array by tab index, the form the move and search routines take.
std::vector<uint16_t> enabledOf(const TSWINFO* info) {
  std::vector<uint16_t> enabled(info->tabCount);
  for (uint32_t i = 0; i < info->tabCount; ++i) enabled[i] = info->tabs[i].enabled;
  return enabled;
}

// 0 when the move selected a tab, 1 when it found none.
LRESULT moveSelection(TSWINFO* info, TswMove move) {
  const std::vector<uint16_t> enabled = enabledOf(info);
  const int32_t next = tswArrowMove(info->geometry, info->selected, move, enabled.data(), info->tabCount);
  // A negative result means there is no tab to go to; neither the selection nor the focus changes
  // then.
  if (next < 0) return 1;
  selectTab(info, static_cast<uint32_t>(next), true);
  return 0;
}

int32_t upperChar(int32_t c) {
  if (c < 128) return tswUpperAscii(c);
  if (c > 255) return c;
  // CharUpperA treats an argument whose high word is zero as a single character and not as a
  // pointer, and returns the converted character the same way.
  return static_cast<int32_t>(reinterpret_cast<UINT_PTR>(CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(c)))) & 0xFF);
}

int32_t mnemonicOf(const TSWINFO* info, const TSWTAB& tab) {
  // The index refers to the copy without ampersands. Going through unsigned char keeps bytes above
  // 127 positive, so they cannot be mistaken for the -1 that means no key.
  if (info->flags & kFlagMnemonics)
    return tab.mnemonic >= 0 ? upperChar(static_cast<unsigned char>(tab.text[tab.mnemonic])) : -1;
  return tab.length ? static_cast<unsigned char>(tab.text[0]) : -1;
}

// The tab a typed character selects, -1 when none.
int32_t findMnemonic(const TSWINFO* info, int32_t character) {
  // Keys and enabled flags are both indexed by tab, so the result of the search is a tab index as
  // well.
  std::vector<int32_t> keys(info->tabCount);
  for (uint32_t i = 0; i < info->tabCount; ++i) keys[i] = mnemonicOf(info, info->tabs[i]);
  const std::vector<uint16_t> enabled = enabledOf(info);
  return tswSearchMnemonic(keys.data(), enabled.data(), info->tabCount, info->selected, upperChar(character));
}

// ---- Alt+letter --------------------------------------------------------------------------

// Alt+letter reaches a dialog's tab strip whatever control has the focus: the keystroke is
// seen as it leaves the thread's queue, before the focused control takes it. Not every system
// turns it into SC_KEYMENU for the dialog while a child control has the focus.
HHOOK g_altHook = nullptr;
// Number of strips in the list; the hook is installed while it is above zero.
uint32_t g_altHookUsers = 0;

// Whether a visible, enabled button or label of the window shows the character as its
// mnemonic: the dialog's own handling of Alt+letter keeps those.
bool controlHasMnemonic(HWND window, int32_t character) {
  // Looks at direct children only; controls inside a nested window are not searched.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
    char cls[16] = "";
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") != 0 && lstrcmpiA(cls, "Static") != 0) continue;
    char text[260] = "";
    GetWindowTextA(child, text, sizeof text);
    for (const char* p = text; *p; ++p) {
      if (*p != '&') continue;
      // A doubled ampersand is a literal one and is skipped as a pair: in "R&&D &Open" the
      // mnemonic is O.
      if (p[1] == '&') {
        ++p;
        continue;
      }
      if (p[1] && upperChar(static_cast<unsigned char>(p[1])) == upperChar(character)) return true;
      // The search ends at the first single ampersand, so later ones in the same text do not
      // count.
      break;
    }
  }
  return false;
}

bool hasStrip(HWND dialog) {
  for (TSWINFO* info = g_head; info; info = info->next)
    if (info->dialog == dialog) return true;
  return false;
}

bool keyDown(int vk);

// The dialog with a strip that holds the window (or is it); null when there is none.
HWND stripDialogOf(HWND window) {
  for (HWND w = window; w; w = GetParent(w)) {
    if (hasStrip(w)) return w;
    // GetParent gives a top-level window's owner, so the climb stops at the first window that is
    // not a child. A popup owned by the dialog therefore does not reach its strip.
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

// Ctrl+Tab (Ctrl+Shift+Tab) on a control of the dialog other than a strip: the dialog's first
// strip selects its next (previous) tab when the key is released, as the strip does with the
// focus; the dialog's own Tab handling never sees the key.
bool ctrlTabToStrip(MSG* msg) {
  if ((msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) || msg->wParam != VK_TAB || !keyDown(VK_CONTROL))
    return false;
  // A strip that has the focus handles the key itself in onKeyUp; acting here too would move
  // twice.
  if (findByWindow(msg->hwnd)) return false;
  HWND dialog = stripDialogOf(msg->hwnd);
  if (!dialog) return false;
  for (TSWINFO* info = g_head; info; info = info->next) {
    if (info->dialog != dialog) continue;
    // The key press is claimed without moving anything, so holding Ctrl+Tab down does not run
    // through the tabs. The move happens once, on release.
    if (msg->message == WM_KEYUP) moveSelection(info, keyDown(VK_SHIFT) ? TSW_MOVE_LEFT : TSW_MOVE_RIGHT);
    return true;
  }
  return false;
}

LRESULT CALLBACK altLetterHook(int code, WPARAM wp, LPARAM lp) {
  auto* msg = reinterpret_cast<MSG*>(lp);
  // A message can be peeked at several times before it is taken. Acting only on PM_REMOVE handles
  // it once.
  if (code == HC_ACTION && wp == PM_REMOVE && msg && msg->hwnd) {
    if (msg->message == WM_SYSCHAR) {
      // The dialog that holds the control with the focus, or the control itself.
      if (HWND dialog = stripDialogOf(msg->hwnd)) {
        const int32_t character = static_cast<int32_t>(msg->wParam & 0xFF);
        // The dialog's own controls come first. The keystroke is blanked only when a tab took it,
        // otherwise it goes on to the dialog unchanged.
        if (!controlHasMnemonic(dialog, character) && tswSelectByMnemonic(dialog, character)) msg->message = WM_NULL;
      }
    } else if (ctrlTabToStrip(msg)) {
      msg->message = WM_NULL;
    }
  }
  return CallNextHookEx(g_altHook, code, wp, lp);
}

// The first strip installs the hook for the current thread and later ones just count: with two
// strips the count is 2, and ending one leaves the hook in place.
void holdAltLetterHook() {
  if (g_altHookUsers++ == 0 && !g_altHook)
    g_altHook = SetWindowsHookExA(WH_GETMESSAGE, altLetterHook, nullptr, GetCurrentThreadId());
}

void releaseAltLetterHook() {
  // The test for zero comes before the decrement, because the unsigned count would wrap round.
  if (g_altHookUsers == 0 || --g_altHookUsers != 0) return;
  if (g_altHook) UnhookWindowsHookEx(g_altHook);
  g_altHook = nullptr;
}

// ---- painting ----------------------------------------------------------------------------

struct Palette {
  COLORREF background, text, frame, light, dark;
};

// Reads the system colours for each paint, so a changed colour scheme shows at the next one.
Palette paletteOf(const TSWINFO* info) {
  Palette p;
  p.background = GetSysColor((info->flags & kFlag3D) ? COLOR_BTNFACE : COLOR_WINDOW);
  p.text = GetSysColor(COLOR_BTNTEXT);
  p.frame = GetSysColor(COLOR_WINDOWFRAME);
  p.light = GetSysColor(COLOR_BTNHIGHLIGHT);
  p.dark = GetSysColor(COLOR_BTNSHADOW);
  return p;
}

// GDI does not paint the last point of a polyline, so some callers run one pixel past the end they
// want. The old pen goes back first, since a selected pen cannot be deleted.
void polyline(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, points.begin(), static_cast<int>(points.size()));
  SelectObject(dc, old);
  DeleteObject(pen);
}

void fillColour(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  // Callers may pass widths that come out at zero or below, such as a narrow tab less its borders;
  // nothing is drawn then.
  if (width <= 0 || height <= 0) return;
  RECT r = {x, y, x + width, y + height};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void drawTabOutline(HDC dc, const TswRect& s, bool selected, bool threeD, const Palette& p) {
  const int x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
  // Runs up the left side, across the top with cut corners and down the right, leaving the bottom
  // open. For a tab from 0,0 to 50,20 the points are 0,19, 0,4, 4,0, 45,0, 49,4 and 49,20.
  polyline(dc, p.frame, {{x1, y2 - 1}, {x1, y1 + 4}, {x1 + 4, y1}, {x2 - 5, y1}, {x2 - 1, y1 + 4}, {x2 - 1, y2}});
  if (!threeD) return;
  polyline(dc, p.light, {{x1 + 1, y2 - 1}, {x1 + 1, y1 + 4}, {x1 + 4, y1 + 1}, {x2 - 4, y1 + 1}});
  polyline(dc, p.dark, {{x2 - 4, y1 + 2}, {x2 - 2, y1 + 4}, {x2 - 2, y2}});
  // The selected tab gets a second line inside the first, which makes its raised edge thicker.
  if (!selected) return;
  polyline(dc, p.light, {{x1 + 2, y2 - 1}, {x1 + 2, y1 + 4}, {x1 + 4, y1 + 2}, {x2 - 4, y1 + 2}});
  polyline(dc, p.light, {{x1 + 2, y1 + 5}, {x1 + 5, y1 + 2}});
  polyline(dc, p.dark, {{x2 - 4, y1 + 2}, {x2 - 3, y1 + 5}, {x2 - 3, y2}});
  polyline(dc, p.dark, {{x2 - 5, y1 + 2}, {x2 - 4, y1 + 5}});
}

// Carries the font to the callback along with the text, because GrayStringA has it draw in another
// DC where the caller's font is not selected.
struct GrayLabel {
  HFONT font;
  const char* text;
};

BOOL CALLBACK drawGrayLabel(HDC dc, LPARAM data, int count) {
  const auto* label = reinterpret_cast<const GrayLabel*>(data);
  SelectObject(dc, label->font);
  return TextOutA(dc, 0, 0, label->text, count);
}

// The mnemonic bar under the marked character, kept inside the label.
void drawMnemonicBar(HDC dc, const TSWTAB& tab, int x, int y, const SIZE& size, COLORREF colour) {
  if (tab.mnemonic < 0 || static_cast<uint32_t>(tab.mnemonic) >= tab.length) return;
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  SIZE before = {0, 0}, through = {0, 0};
  GetTextExtentPoint32A(dc, tab.text, tab.mnemonic, &before);
  // Measuring up to and including the whole character covers two-byte ones. With x 10, 12 pixels
  // before, 20 through and no overhang, the bar starts at 22 and is 9 wide.
  GetTextExtentPoint32A(dc, tab.text, tab.mnemonic + gcCharLen(tab.text + tab.mnemonic), &through);
  int left = x + before.cx - metrics.tmOverhang;
  int width = through.cx - before.cx + 1;
  // Moving the left edge in takes the same amount off the width, so the right end stays where it
  // was.
  if (left < x) {
    width -= x - left;
    left = x;
  }
  if (left + width > x + size.cx) width = x + size.cx - left;
  fillColour(dc, left, y + metrics.tmAscent + 1, width, GetSystemMetrics(SM_CYBORDER), colour);
}

void drawGrayText(HDC dc, HFONT font, const TSWTAB& tab, int x, int y, const SIZE& size, COLORREF background) {
  // Compares the colours the device can really show. If the system gray would vanish into the
  // background, a middle gray is tried, and after that a dithered text.
  const COLORREF bg = GetNearestColor(dc, background);
  const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
  COLORREF colour = CLR_INVALID;
  if (GetNearestColor(dc, gray) != bg) colour = gray;
  else if (GetNearestColor(dc, RGB(128, 128, 128)) != bg) colour = RGB(128, 128, 128);
  if (colour != CLR_INVALID) {
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, tab.text, static_cast<int>(tab.length));
    return;
  }
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  GrayLabel label = {font, tab.text};
  GrayStringA(dc, nullptr, drawGrayLabel, reinterpret_cast<LPARAM>(&label), static_cast<int>(tab.length), x, y,
              size.cx, size.cy);
}

// The focus frame, inverted through the dotted brush so the dots line up on any top.
void drawFocusFrame(HDC dc, int left, int top, int width, int height) {
  if (!g_focusBrush || width <= 0 || height <= 0) return;
  // The checkerboard is fixed to the DC and not to the frame, so a frame on an odd line meets the
  // opposite dots; the raster operation is chosen by that parity.
  const DWORD rop = (top & 1) ? 0xA50065 : PATINVERT;
  HGDIOBJ old = SelectObject(dc, g_focusBrush);
  // A monochrome pattern takes its two colours from the text and background colours, so both are
  // set before the inversion.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  PatBlt(dc, left, top, width, 1, rop);
  if (height > 1) PatBlt(dc, left, top + height - 1, width, 1, rop);
  if (height > 2) {
    // The sides leave out the top and bottom lines, because inverting the corner pixels a second
    // time would restore them.
    PatBlt(dc, left, top + 1, 1, height - 2, rop);
    if (width > 1) PatBlt(dc, left + width - 1, top + 1, 1, height - 2, rop);
  }
  SelectObject(dc, old);
}

void drawLabel(const TSWINFO* info, TSWTAB& tab, const TswRect& s, bool selected, const Palette& p) {
  HDC dc = info->memoryDC;
  HFONT font = selected ? g_fontSelected : g_fontNormal;
  SelectObject(dc, font);
  SIZE& size = selected ? tab.selectedSize : tab.normalSize;
  // Measured once per font and kept in the tab, which is why the tab is passed as changeable.
  if (size.cx == 0 && size.cy == 0) GetTextExtentPoint32A(dc, tab.text, static_cast<int>(tab.length), &size);
  const int x = s.x1 + (info->geometry.tabWidth - size.cx) / 2;
  // Centred, then two pixels lower: a label 14 high in a tab 22 high starts 6 below the tab's top.
  const int y = s.y1 + (info->geometry.tabHeight - size.cy) / 2 + 2;
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, p.background);
  if (tab.enabled) {
    SetTextColor(dc, p.text);
    TextOutA(dc, x, y, tab.text, static_cast<int>(tab.length));
    drawMnemonicBar(dc, tab, x, y, size, p.text);
  } else {
    drawGrayText(dc, font, tab, x, y, size, p.background);
  }
  // Drawn last, as it inverts what is already there and changes the DC's colours.
  if (selected && (info->flags & kFlagFocus)) drawFocusFrame(dc, x - 2, y - 1, size.cx + 3, size.cy + 2);
}

// A back row joins the page at its right end; over the empty slots of the row in front,
// ticks mark where its tabs end.
void drawRowJoins(const TSWINFO* info, uint32_t row, const Palette& p) {
  // Called only for rows behind the last one, so reading the start of row + 1 stays within the
  // rows in use.
  HDC dc = info->memoryDC;
  const TswGeometry& g = info->geometry;
  const bool threeD = (info->flags & kFlag3D) != 0;
  const int bottom = g.top + static_cast<int>(row + 1) * g.tabHeight;
  const int right = tswRowRight(g, row);
  // True when the row has empty slots: a start of 4 with 4 tabs a row passes a total of 6. The
  // vertical line then begins two pixels lower.
  const bool partial = g.rowStart[row] + g.tabsPerRow > info->tabCount;
  const int from = bottom + (partial ? 2 : 0);
  polyline(dc, p.frame, {{right, from}, {right, info->clientHeight}});
  if (threeD) polyline(dc, p.dark, {{right - 1, from}, {right - 1, info->clientHeight}});
  polyline(dc, p.frame, {{right - TSW_ROW_SHIFT + 1, bottom}, {right, bottom}});
  const uint32_t front = g.rowStart[row + 1];
  // With 6 tabs, 4 a row and the front row starting at 4, two slots are filled, so ticks are drawn
  // from the third slot on. A full front row needs none.
  const uint32_t filled = info->tabCount > front ? info->tabCount - front : 0;
  if (filled >= g.tabsPerRow) return;
  const int emptyFrom = tswSlotRect(g, row + 1, filled).x1;
  // Runs one past the last slot to reach the right edge of the row.
  for (uint32_t j = 0; j <= g.tabsPerRow; ++j) {
    const int x = tswSlotRect(g, row, j).x1;
    if (x < emptyFrom) continue;
    polyline(dc, p.frame, {{x, bottom}, {x, bottom + 2}});
    if (!threeD) continue;
    polyline(dc, p.dark, {{x - 1, bottom}, {x - 1, bottom + 2}});
    polyline(dc, p.light, {{x + 1, bottom}, {x + 1, bottom + 2}});
  }
}

// The page's base line, cut open under the selected tab.
void drawBaseLine(const TSWINFO* info, const Palette& p) {
  HDC dc = info->memoryDC;
  const TswGeometry& g = info->geometry;
  const int H = info->clientHeight;
  const int B = g.top + static_cast<int>(g.rowCount) * g.tabHeight;
  // Neighbouring tabs share a pixel column, so each adds its width less one: four tabs of 80 from
  // 0 end at 316.
  const int W = g.left + (g.tabWidth - 1) * static_cast<int>(g.tabsPerRow);
  const int L = g.left;
  polyline(dc, p.frame, {{L, H}, {L, B}, {W, B}, {W, H + 1}});
  const bool threeD = (info->flags & kFlag3D) != 0;
  if (threeD) {
    polyline(dc, p.light, {{L + 1, H}, {L + 1, B + 1}, {W - 1, B + 1}});
    polyline(dc, p.light, {{L + 2, H}, {L + 2, B + 2}, {W - 2, B + 2}});
  }
  // Valid because the rotation keeps the selected tab's row last; in another row this position
  // would be wrong.
  const int k = static_cast<int>(info->selected - g.rowStart[g.rowCount - 1]);
  const int x = L + (g.tabWidth - 1) * k + 1;
  if (!threeD) {
    fillColour(dc, x, B, g.tabWidth - 2, 3, p.background);
    return;
  }
  // Three pixels high, to clear the base line and the two light lines under it. The narrower
  // opening keeps the tab's bevel lines on both sides.
  fillColour(dc, x + 2, B, g.tabWidth - 6, 3, p.background);
  // The selected tab's inner light edges run on into the page.
  fillColour(dc, x, B, 2, 1, p.light);
}

void paintPicture(TSWINFO* info) {
  HDC dc = info->memoryDC;
  const Palette p = paletteOf(info);
  fillColour(dc, 0, 0, info->clientWidth, info->clientHeight, p.background);
  const TswGeometry& g = info->geometry;
  const bool threeD = (info->flags & kFlag3D) != 0;
  // Goes from the front row, the last one, to the back. The ticks drawn by drawRowJoins then land
  // on a front row that is already painted. Testing before the decrement lets the unsigned counter
  // reach row 0 and stop.
  for (uint32_t r = g.rowCount; r-- > 0;) {
    for (uint32_t j = 0; j < g.tabsPerRow; ++j) {
      const uint32_t index = g.rowStart[r] + j;
      if (index >= info->tabCount) continue;
      const TswRect s = tswSlotRect(g, r, j);
      const bool selected = index == info->selected;
      drawTabOutline(dc, s, selected, threeD, p);
      drawLabel(info, info->tabs[index], s, selected, p);
    }
    if (r + 1 < g.rowCount) drawRowJoins(info, r, p);
  }
  drawBaseLine(info, p);
}

// Draws the strip into its picture and copies the picture to target.
void paintStrip(TSWINFO* info, HDC target) {
  // The bitmap is selected for the drawing only, which leaves it free to be deleted with the
  // record.
  HGDIOBJ oldBitmap = SelectObject(info->memoryDC, info->bitmap);
  paintPicture(info);
  BitBlt(target, 0, 0, info->clientWidth, info->clientHeight, info->memoryDC, 0, 0, SRCCOPY);
  SelectObject(info->memoryDC, oldBitmap);
}

// ---- "TSWCTRL" -------------------------------------------------------------------------------

LRESULT onPaint(HWND window, TSWINFO* info) {
  if (info->flags & kFlagNotifyFirst) {
    // Cleared before the call, so a repaint caused by the owner's handler does not notify again.
    // Old and new index are equal in this first notice.
    info->flags &= ~kFlagNotifyFirst;
    notifyOwner(window, info->dialog, info->selected, info->selected);
    // The owner may have ended the strip meanwhile. BeginPaint and EndPaint run even so, because
    // an unvalidated window would keep getting WM_PAINT.
    info = findByWindow(window);
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (info) paintStrip(info, dc);
  EndPaint(window, &ps);
  return 0;
}

LRESULT onEraseBackground(HDC dc, COLORREF background) {
  RECT box;
  GetClipBox(dc, &box);
  fillColour(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, background);
  return 1;
}

LRESULT onFocus(HWND window, TSWINFO* info, bool focused) {
  if (focused) info->flags |= kFlagFocus;
  else info->flags &= ~kFlagFocus;
  InvalidateRect(window, nullptr, FALSE);
  return 1;
}

bool keyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool isTabStop(HWND w) {
  return IsWindowVisible(w) && (GetWindowLongPtrA(w, GWL_STYLE) & WS_TABSTOP);
}

// Tab and Shift+Tab leave the strip for the next or last tab stop among its siblings.
void moveFocusOut(HWND window, bool backwards) {
  // Backwards starts at the last sibling and walks towards the front, forwards starts just after
  // the strip. Neither search wraps round, so the focus stays put when no tab stop is found.
  HWND w = backwards ? GetWindow(window, GW_HWNDLAST) : GetWindow(window, GW_HWNDNEXT);
  while (w && !isTabStop(w)) w = GetWindow(w, backwards ? GW_HWNDPREV : GW_HWNDNEXT);
  if (w) SetFocus(w);
}

LRESULT onKeyDown(HWND window, TSWINFO* info, WPARAM vk, LPARAM lp) {
  if (vk != VK_TAB) return DefWindowProcA(window, WM_KEYDOWN, vk, lp);
  // Ctrl+Tab is swallowed on the way down; onKeyUp makes the move.
  if (keyDown(VK_CONTROL)) return 0;
  if (info->flags & kFlagFocus) moveFocusOut(window, keyDown(VK_SHIFT));
  return 0;
}

LRESULT onKeyUp(TSWINFO* info, WPARAM vk) {
  switch (vk) {
    case VK_TAB:
      // Plain Tab has already done its work on the key press, so its release is reported as
      // unused.
      if (!keyDown(VK_CONTROL)) return 1;
      return moveSelection(info, keyDown(VK_SHIFT) ? TSW_MOVE_LEFT : TSW_MOVE_RIGHT);
    case VK_LEFT: return moveSelection(info, TSW_MOVE_LEFT);
    case VK_UP: return moveSelection(info, TSW_MOVE_UP);
    case VK_RIGHT: return moveSelection(info, TSW_MOVE_RIGHT);
    case VK_DOWN: return moveSelection(info, TSW_MOVE_DOWN);
    default: return 1;
  }
}

LRESULT onChar(TSWINFO* info, WPARAM character) {
  // A tab character takes the same path as the key's release and moves only while Ctrl is down.
  if (character == '\t') return onKeyUp(info, VK_TAB);
  const int32_t found = findMnemonic(info, static_cast<int32_t>(character));
  if (found < 0) return 1;
  selectTab(info, static_cast<uint32_t>(found), true);
  return 0;
}

LRESULT onButtonDown(TSWINFO* info, int x, int y) {
  const int32_t index = tswHitTest(info->geometry, x, y);
  if (index == TSW_HIT_NONE) return 1;
  // A hit can fall on an empty slot of a partly filled row, so the index is checked against the
  // tab count before the flag is read.
  if (static_cast<uint32_t>(index) >= info->tabCount || !info->tabs[index].enabled) return 0;
  selectTab(info, static_cast<uint32_t>(index), true);
  return 1;
}

LRESULT onSetTabState(HWND window, TSWINFO* info, WPARAM index, LPARAM state) {
  if (index >= info->tabCount) return 0;
  // Changes the flag only: a selected tab that is disabled stays selected.
  info->tabs[index].enabled = LOWORD(state);
  InvalidateRect(window, nullptr, FALSE);
  return 1;
}

LRESULT onPrintClient(TSWINFO* info, HDC dc) {
  paintStrip(info, dc);
  return 0;
}

LRESULT CALLBACK stripProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Handled before the lookup, since this message creates the record and must work when there is
  // none.
  if (msg == TSWM_RESET) return onReset(w);
  TSWINFO* info = findByWindow(w);
  if (msg == WM_NCDESTROY && info) {
    freeInfo(info);  // a strip whose page frame never ends it
    return DefWindowProcA(w, msg, wp, lp);
  }
  if (!info) return DefWindowProcA(w, msg, wp, lp);
  switch (msg) {
    case TSWM_SETTABSTATE: return onSetTabState(w, info, wp, lp);
    // Without this answer the dialog manager would keep arrows, Tab and characters for its own
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_SETFOCUS: return onFocus(w, info, true);
    case WM_KILLFOCUS: return onFocus(w, info, false);
    case WM_ERASEBKGND: return onEraseBackground(reinterpret_cast<HDC>(wp), paletteOf(info).background);
    case WM_PAINT: return onPaint(w, info);
    case WM_PRINTCLIENT: return onPrintClient(info, reinterpret_cast<HDC>(wp));
    case WM_LBUTTONDOWN: return onButtonDown(info, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    case WM_KEYDOWN: return onKeyDown(w, info, wp, lp);
    case WM_KEYUP: return onKeyUp(info, wp);
    case WM_CHAR: return onChar(info, wp);
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

// ---- "TSWBDRCTRL" ----------------------------------------------------------------------------

TSWINFO* stripOfFrame(HWND frame) {
  // Frame and strip are tied together by a shared parent and by the frame's control id being the
  // strip's key.
  return findByDialogKey(GetParent(frame), static_cast<uint32_t>(GetDlgCtrlID(frame)));
}

// The page frame: open at the top, stepped on the right where back rows join the page.
void paintFrame(HWND frame, const TSWINFO* info, HDC dc) {
  const Palette p = paletteOf(info);
  const TswGeometry& g = info->geometry;
  RECT client;
  GetClientRect(frame, &client);
  const int bottom = client.bottom - 1;
  const int W = g.left + (g.tabWidth - 1) * static_cast<int>(g.tabsPerRow);
  const int L = g.left;
  polyline(dc, p.frame, {{L, 0}, {L, bottom}, {W, bottom}, {W, -1}});
  for (uint32_t i = 1; i < g.rowCount; ++i) {
    // Each row further back steps the edge once more to the right and up: the second back row lies
    // two shifts from the page's corner.
    const int y = bottom - TSW_ROW_SHIFT * static_cast<int>(i);
    const int x = W + TSW_ROW_SHIFT * static_cast<int>(i);
    polyline(dc, p.frame, {{x - TSW_ROW_SHIFT, y}, {x, y}, {x, -1}});
  }
  if (!(info->flags & kFlag3D)) return;
  fillColour(dc, L + 1, 0, 2, bottom, p.light);
  fillColour(dc, W - 2, 0, 2, bottom, p.dark);
  fillColour(dc, L + 1, bottom - 2, W - L - 1, 2, p.dark);
}

LRESULT onFramePaint(HWND frame, const TSWINFO* info) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(frame, &ps);
  paintFrame(frame, info, dc);
  EndPaint(frame, &ps);
  return 0;
}

LRESULT onFramePrintClient(HWND frame, const TSWINFO* info, HDC dc) {
  onEraseBackground(dc, paletteOf(info).background);
  paintFrame(frame, info, dc);
  return 0;
}

LRESULT onFrameDestroy(TSWINFO* info) {
  // The strip's window may outlive the frame. It then finds no record and falls back to default
  // handling, and its own WM_NCDESTROY has nothing left to free.
  freeInfo(info);
  return 0;
}

LRESULT CALLBACK frameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  TSWINFO* info = stripOfFrame(w);
  if (!info) return DefWindowProcA(w, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: return onFramePaint(w, info);
    case WM_PRINTCLIENT: return onFramePrintClient(w, info, reinterpret_cast<HDC>(wp));
    case WM_ERASEBKGND: return onEraseBackground(reinterpret_cast<HDC>(wp), paletteOf(info).background);
    case WM_DESTROY: return onFrameDestroy(info);
    default: return DefWindowProcA(w, msg, wp, lp);
  }
}

ATOM registerClass(HINSTANCE instance, const char* name, WNDPROC proc) {
  // Removes an earlier registration under the same name, which would otherwise make this one fail.
  UnregisterClassA(name, instance);
  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = 4;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}

}  // namespace

ATOM tswRegisterClasses(HINSTANCE instance) {
  registerClass(instance, kStripClass, stripProc);
  return registerClass(instance, kFrameClass, frameProc);
}

void tswMoveBytes(void* destination, const void* source, uint32_t count) { memmove(destination, source, count); }

void tswSelectTab(uint32_t key, uint32_t index, int setFocus) {
  if (TSWINFO* info = findByKey(key)) {
    // selectTab checks the index too, but after moving the focus. Testing it here keeps the focus
    // in place when the tab does not exist.
    if (index < info->tabCount) selectTab(info, index, setFocus != 0);
  }
}

uint32_t tswGetCurSel(uint32_t key) {
  const TSWINFO* info = findByKey(key);
  // 0 stands for the first tab and also for a key that no strip has.
  return info ? info->selected : 0;
}

// Tries the dialog's strips in list order and stops at the first with a match, which also takes
// the focus.
int tswSelectByMnemonic(HWND dialog, int character) {
  for (TSWINFO* info = g_head; info; info = info->next) {
    if (GetParent(info->window) != dialog) continue;
    const int32_t found = findMnemonic(info, character);
    if (found < 0) continue;
    selectTab(info, static_cast<uint32_t>(found), true);
    return 1;
  }
  return 0;
}

BOOL tswGetLayout(HWND strip, TswGeometry* out) {
  const TSWINFO* info = findByWindow(strip);
  // out is left untouched when the window has no strip.
  if (!info) return FALSE;
  *out = info->geometry;
  return TRUE;
}
