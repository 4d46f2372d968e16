// The outline clipboard on the window system: the blocks of out_clip.h moved to and from the
// clipboard, and the editor's Copy, Cut and Paste commands.
#include "out_clip_win.h"

#include <string.h>

#include <vector>

#include "out_attrtest.h"
#include "out_clip.h"
#include "out_confirm.h"
#include "out_edit.h"
#include "out_open.h"
#include "resources/wembrick_ids.h"

namespace {

OutlineDocument *docOf(HWND draw) { return reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)); }

// A movable block holding a copy of bytes, for the clipboard to own.
HGLOBAL globalCopy(const void *bytes, size_t size) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  void *p = handle ? GlobalLock(handle) : nullptr;
  if (!p) {
    if (handle) GlobalFree(handle);
    return nullptr;
  }
  memcpy(p, bytes, size);
  GlobalUnlock(handle);
  return handle;
}

// The clipboard's data of a format as a private copy with a NUL after it, so that nothing is
// written into the clipboard's memory and unterminated text keeps its last character.
bool readClipboard(HWND owner, UINT format, std::vector<char> *out) {
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  if (HANDLE data = GetClipboardData(format)) {
    if (const char *p = static_cast<const char *>(GlobalLock(data))) {
      size_t size = GlobalSize(data);
      out->assign(p, p + size);
      out->push_back(0);
      GlobalUnlock(data);
      ok = true;
    }
  }
  CloseClipboard();
  return ok;
}

void setPasteItems(OutlineDocument *doc, bool child, bool sibling) {
  HMENU menu = static_cast<HMENU>(doc->menu);
  if (!menu) return;
  EnableMenuItem(menu, OUT_CMD_PASTE_CHILD, MF_BYCOMMAND | (child ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu, OUT_CMD_PASTE_SIBLING, MF_BYCOMMAND | (sibling ? MF_ENABLED : MF_GRAYED));
}

// The editor's cut questions: the association one for a subtree that carries associations.
bool confirmCut(HWND draw, OutlineDocument *doc) {
  return (outSelectionHasAssociations(doc->selection) ? outConfirmCutAssociations(draw) : outConfirmCut(draw)) != 0;
}

// The selection deleted as the Delete command does, after a successful copy.
void deleteCut(HWND draw, OutlineDocument *doc) {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (doc->selectionCount > 1) outSortSelectionByTree(doc, &doc->selection);
  OutlineMember *next = doc->selection ? outMemberToSelectAfterDelete(doc, doc->selection->member) : nullptr;
  int refused = outDeleteSelection(doc);
  SetCursor(old);
  outRefreshDrawWindow(draw);
  if (!refused && next) outGoToMember(draw, next, 1);
}

}  // namespace

UINT outClipFormat() {
  static UINT format = RegisterClipboardFormatA(OUT_CLIP_FORMAT_NAME);
  return format;
}

int outCanPaste() {
  UINT format = outClipFormat();
  return (format && IsClipboardFormatAvailable(format)) || IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0;
}

int outCopySelection(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return 1;
  OutClipWriter w;
  if (outClipWriterInit(&w) != OUT_OK) return 1;
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  uint32_t groups = 0;
  int sts = outWriteClipSelection(doc, &w, &groups);
  setPasteItems(doc, false, false);
  int result = 0;
  if (sts == OUT_OK && groups > 0) {
    HGLOBAL binary = globalCopy(w.binary.data, w.binary.size);
    HGLOBAL text = globalCopy(w.text.data, w.text.size);
    UINT format = outClipFormat();
    if (binary && text && format && OpenClipboard(draw)) {
      EmptyClipboard();
      // The clipboard owns what it took; a block it refused stays ours.
      if (SetClipboardData(format, binary)) binary = nullptr;
      if (SetClipboardData(CF_TEXT, text)) text = nullptr;
      CloseClipboard();
    } else {
      result = 1;
    }
    if (binary) GlobalFree(binary);
    if (text) GlobalFree(text);
    if (doc->selectionCount == 1) setPasteItems(doc, true, doc->selection->member != doc->root);
  } else if (sts != OUT_OK) {
    SetCursor(old);
    if (outEditorHooks().messageBox) outEditorHooks().messageBox(doc, OUT_CLIP_NO_MEMORY_TEXT, OUT_MB_ICONEXCLAMATION);
    result = 1;
  }
  outClipWriterFree(&w);
  SetCursor(old);
  return result;
}

void outPaste(HWND draw, OutlineMember *target, int mode) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !target) return;
  outResetChangeCount(doc);
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  UINT format = outClipFormat();
  std::vector<char> data;
  OutPasteResult result = {};
  if (format && IsClipboardFormatAvailable(format)) {
    if (readClipboard(draw, format, &data)) result = outPasteClipBlock(doc, target, mode, data.data(), data.size() - 1);
  } else if (readClipboard(draw, CF_TEXT, &data)) {
    result = outPasteClipText(doc, target, mode, data.data(), data.size() - 1);
  }
  SetCursor(old);
  // A name the member-name rule refused stopped the paste: say which rule.
  if (result.messageId && outEditorHooks().messageBox)
    outEditorHooks().messageBox(doc, result.messageId, OUT_MB_ICONEXCLAMATION);
  outRefreshDrawWindow(draw);
  outGoToMember(draw, target, 1);
}

void outCmdCopy(HWND draw, OutlineDocument *, UINT) { outCopySelection(draw); }

void outCmdCut(HWND draw, OutlineDocument *doc, UINT) {
  if (!doc->selectionCount || !confirmCut(draw, doc)) return;
  if (outCopySelection(draw) == 0) deleteCut(draw, doc);
}

void outCmdPaste(HWND draw, OutlineDocument *doc, UINT id) {
  if (!doc->selection || !outCanPaste()) return;
  outPaste(draw, doc->selection->member, id == OUT_CMD_PASTE_SIBLING ? OUT_LINK_AFTER : OUT_LINK_FIRST_CHILD);
}
