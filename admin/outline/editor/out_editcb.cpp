// The outline editor's callbacks for the console: save, title, menu and the steps after a
// save to a server.
#include <stdio.h>
#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_platform.h"
#include "out_file.h"
#include "out_presave.h"

namespace {

// Serves the console on one editor window: writing its outline to a file, building its title,
// looking up its menu, and copying the server's header and resetting the root name after a server
// save. Functions that need the document get it from outGetEditorDocument and leave early when
// there is none. Fixed texts come from that document's own resource library.
const int kTitleText = 247, kCurrencyText = 248, kDatabaseText = 251;

// Without a document, a library or the string the result is empty; a string over 255 bytes is cut
// to fit.
std::string resourceText(OutlineDocument *doc, int id) {
  char text[256] = "";
  if (doc && doc->resourceLibrary) LoadStringA(static_cast<HINSTANCE>(doc->resourceLibrary), id, text, sizeof text);
  return text;
}

}  // namespace

int outSaveEditorFile(HWND editor, AdmObjectRecord *target) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc || !target || !target->fileName) return OUT_ERR_ARGUMENT;
  AdmWaitCursor wait;
  int sts = outWriteOutlineFile(doc, doc->root, target->fileName);
  // The modified mark goes only after a write that returned 0, so a failed save still counts as
  // unsaved.
  if (sts == 0) outSetModified(editor, 0);
  return sts;
}

void outSetWindowTitle(HWND editor, AdmObjectRecord *target) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc || !target) return;
  char name[300] = "";
  admFormatObjectName(target, name);
  std::string title = resourceText(doc, kTitleText) + name;
  if (doc->outlineType == 1) title += resourceText(doc, kCurrencyText);
  SetWindowTextA(editor, title.c_str());
}

int outGetMenuPosition(HWND, int code) {
  static const struct {
    int code, position;
  } kPositions[] = {{1, 0}, {2, 1}, {3, 2}, {8, 6}, {9, 7}, {10, 8}};
  // Code 8 gives position 6; an unlisted code such as 4 gives 0xFFFF, because 0 is itself a valid
  // position.
  for (const auto &p : kPositions)
    if (p.code == code) return p.position;
  return 0xFFFF;
}

void outGetEditorMenu(HWND editor, HMENU *out) {
  if (!out) return;
  OutlineDocument *doc = outGetEditorDocument(editor);
  *out = doc ? static_cast<HMENU>(doc->menu) : nullptr;
}

int outRefreshEditorHeader(HWND editor, QORHCTX context, const char *application, const char *database) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc) return 1;
  OutSaveCheckApi &api = outSaveCheckApi();
  QOROUTLINEHEADER header = {};
  if (!api.qORGetOutlineHeader || api.qORGetOutlineHeader(context, application, database, database, &header) != 0)
    return 6;
  OutlineFileHeader &h = doc->header;
  // The sizes are those of the document's fields, so the server's fields must be at least as long.
  memcpy(h.originText, header.originText, sizeof h.originText);
  memcpy(h.name1, header.name1, sizeof h.name1);
  memcpy(h.name2, header.name2, sizeof h.name2);
  memcpy(h.name3, header.name3, sizeof h.name3);
  memcpy(h.copied, header.copied, sizeof h.copied);
  h.timeStamp = header.timeStamp;
  return 0;
}

void outResetEditorRoot(HWND editor, const char *database) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc || !doc->root) return;
  // A null database leaves the resource text alone as the root's name.
  std::string name = resourceText(doc, kDatabaseText) + (database ? database : "");
  outSetText(&doc->root->name, name.c_str());
  HWND view = GetDlgItem(editor, OUT_DRAW_WINDOW_ID);
  if (view) InvalidateRect(view, nullptr, TRUE);
}
