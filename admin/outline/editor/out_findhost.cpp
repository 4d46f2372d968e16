// The editor's modeless Find and Replace dialogs: one find block and search state per draw
// window, the console frame disabled while a dialog is open, and the dialog's requests.
#include <string.h>

#include <map>

#include "adm_main.h"
#include "adm_platform.h"
#include "out_cmd.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_search_win.h"
#include "resources/wembrick_ids.h"

namespace {

// Runs the modeless Find and Replace dialogs of each draw window. Opening one creates or reuses
// the window's SearchHost, which holds the block the dialog reports through and the search state;
// the dialog then sends a registered message that outOnSearchMessage turns into searches on the
// document. The host outlives a closed dialog and goes only in outFreeSearchHost. The frame is
// disabled while a dialog is open, so every way of closing must enable it again.
struct SearchHost {
  FINDREPLACEA block;
  OutlineSearchState state;
  HWND dialog;
};

// The map owns its hosts, and outFreeSearchHost deletes them.
std::map<HWND, SearchHost *> g_hosts;
// Zero until the first dialog is opened, and outOnSearchMessage ignores everything until then.
UINT g_findMessage;

OutlineDocument *docOf(HWND draw) { return reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)); }

SearchHost *hostOf(HWND draw) {
  auto at = g_hosts.find(draw);
  return at == g_hosts.end() ? nullptr : at->second;
}

SearchHost *makeHost(HWND draw, OutlineDocument *doc) {
  auto *host = new SearchHost();
  host->block.Flags = FR_DOWN;
  outInitSearchState(&host->state, doc, draw);
  g_hosts[draw] = host;
  return host;
}

// Find Next and Replace start from the first selected member, or the root with none.
OutlineMember *startMember(OutlineDocument *doc) { return doc->selection ? doc->selection->member : doc->root; }

void closeDialog(HWND draw, SearchHost *host) {
  dlgRemoveModeless(host->dialog);
  host->dialog = nullptr;
  host->state.dialog = nullptr;
  EnableWindow(g_hwndFrame, TRUE);
  (void)draw;
}

}  // namespace

void outOpenSearchDialog(HWND draw, int replace) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return;
  SearchHost *host = hostOf(draw);
  if (!host) host = makeHost(draw, doc);
  // An open dialog is brought back whatever its kind, so asking for Replace while Find is open
  // shows Find.
  if (host->dialog && IsWindow(host->dialog)) {
    ShowWindow(host->dialog, IsIconic(host->dialog) ? SW_RESTORE : SW_SHOW);
    SetFocus(host->dialog);
    return;
  }
  g_findMessage = RegisterWindowMessageA(FINDMSGSTRINGA);
  outUseSearchDialogHooks();
  EnableWindow(g_hwndFrame, FALSE);
  outResetSearch(doc, &host->state);
  if (replace) doc->replaceText[0] = 0;
  host->dialog = outCreateSearchDialog(&host->block, draw, static_cast<HINSTANCE>(doc->resourceLibrary), doc->findText,
                                       doc->replaceText, &host->state, replace);
  if (!host->dialog) {
    // No dialog will report its end here, so the frame has to be enabled at once.
    EnableWindow(g_hwndFrame, TRUE);
    return;
  }
  host->state.dialog = host->dialog;
  // The templates lack the visible style.
  ShowWindow(host->dialog, SW_SHOW);
  dlgAddModeless(host->dialog);
}

int outOnSearchMessage(HWND draw, UINT msg, WPARAM, LPARAM lp) {
  if (!g_findMessage || msg != g_findMessage) return 0;
  OutlineDocument *doc = docOf(draw);
  SearchHost *host = hostOf(draw);
  auto *block = reinterpret_cast<FINDREPLACEA *>(lp);
  if (!doc || !host || !block) return 1;
  if (block->Flags & FR_DIALOGTERM) {
    closeDialog(draw, host);
    return 1;
  }
  AdmWaitCursor wait;
  OutlineSearchState *state = &host->state;
  // Only the search options are passed on; the request bits are tested apart. FR_DOWN |
  // FR_MATCHCASE | FR_FINDNEXT is 0xD, which leaves 0x5.
  uint32_t flags = block->Flags & (FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE);
  const DWORD request = block->Flags;
  if (request & FR_REPLACEALL) {
    outResetSearch(doc, state);
    outReplaceAll(state, doc->findText, doc->replaceText, flags);
    outRefreshDrawWindow(draw);
  } else if (request & FR_FINDNEXT) {
    outResetSearch(doc, state);
    outFindNext(state, doc->findText, startMember(doc), flags, 0);
  } else if (request & FR_REPLACE) {
    // On the state Find Next left, so that the inserted text is passed over.
    outReplaceStep(state, startMember(doc), doc->findText, doc->replaceText, flags);
    outRefreshDrawWindow(draw);
  }
  return 1;
}

void outFreeSearchHost(HWND draw) {
  SearchHost *host = hostOf(draw);
  if (!host) return;
  if (host->dialog) {
    // The dialog works on the host's block and state, so it must be gone before the host is
    // deleted.
    dlgRemoveModeless(host->dialog);
    DestroyWindow(host->dialog);
    EnableWindow(g_hwndFrame, TRUE);
  }
  g_hosts.erase(draw);
  delete host;
}

HWND outSearchDialogOf(HWND draw) {
  SearchHost *host = hostOf(draw);
  return host ? host->dialog : nullptr;
}

void outSearchCommand(HWND draw, OutlineDocument *, UINT id) { outOpenSearchDialog(draw, id == OUT_CMD_REPLACE); }
