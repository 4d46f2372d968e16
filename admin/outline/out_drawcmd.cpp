// The command table of the draw window: one line per posted command id and its entry point.
// Each area adds its own lines here.
#include "adm_entry.h"
#include "out_edit.h"
#include "out_glnames.h"
#include "out_open.h"
#include "out_storage_win.h"
#include "out_verify_win.h"
#include "resources/wembrick_ids.h"

namespace {

void cmdUndo(HWND draw, OutlineDocument *doc, UINT) {
  outUndo(doc);
  outRefreshDrawWindow(draw);
}

void cmdVerify(HWND draw, OutlineDocument *, UINT) {
  HWND frame = GetParent(draw);
  outVerifyEditorOutline(frame, admGetRecord(frame), 1);
}

void cmdGenLevelNames(HWND draw, OutlineDocument *, UINT) { outEditGenLevelNames(draw); }

// Deletes the selection without the confirmations the editor commands bring.
void cmdDelete(HWND draw, OutlineDocument *doc, UINT) {
  if (outCountSelection(doc) == 0) return;
  outDeleteSelection(doc);
  outRefreshDrawWindow(draw);
}

void cmdDataStorage(HWND draw, OutlineDocument *, UINT) { outDataStorageDialog(draw); }

const struct {
  UINT id;
  OutCommandFn run;
} kCommands[] = {
    {OUT_CMD_UNDO, cmdUndo},
    {OUT_CMD_VERIFY, cmdVerify},
    {OUT_CMD_GEN_LEVEL_NAMES, cmdGenLevelNames},
    {OUT_CMD_DELETE, cmdDelete},
    {OUT_CMD_DATA_STORAGE, cmdDataStorage},
};

}  // namespace

OutCommandFn outFindDrawCommand(UINT id) {
  for (const auto &c : kCommands)
    if (c.id == id) return c.run;
  return nullptr;
}

int outRunDrawCommand(HWND draw, OutlineDocument *doc, UINT id) {
  OutCommandFn run = outFindDrawCommand(id);
  if (!run || !doc) return 0;
  run(draw, doc, id);
  return 1;
}
