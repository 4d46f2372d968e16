// The command table of the draw window: one line per posted command id and its entry point.
// Each area adds its own lines here.
#include "adm_entry.h"
#include "out_aliasdlg.h"
#include "out_attrsheet.h"
#include "out_cmd.h"
#include "out_dimbuild_win.h"
#include "out_clip_win.h"
#include "out_edit.h"
#include "out_gencur.h"
#include "out_glnames.h"
#include "out_open.h"
#include "out_prefs_win.h"
#include "out_print_win.h"
#include "out_textfile_win.h"
#include "out_storage_win.h"
#include "out_verify_win.h"
#include "resources/wembrick_ids.h"

namespace {

// The table needs one signature, window, document and command id, so small adapters like this one
// bridge to functions that take less. Undo changes only the document here, so the window has to be
// redrawn afterwards.
void cmdUndo(HWND draw, OutlineDocument *doc, UINT) {
  outUndo(doc);
  outRefreshDrawWindow(draw);
}

// The outline is verified on behalf of the frame, the parent of the draw window, and the admin
// record is looked up by that frame, not by the draw window.
void cmdVerify(HWND draw, OutlineDocument *, UINT) {
  HWND frame = GetParent(draw);
  outVerifyEditorOutline(frame, admGetRecord(frame), 1);
}

void cmdGenerateCurrency(HWND draw, OutlineDocument *, UINT) { outGenerateCurrencyOutline(draw); }

void cmdGenLevelNames(HWND draw, OutlineDocument *, UINT) { outEditGenLevelNames(draw); }

// The sheet is owned by the frame. Any result other than IDOK leaves the draw window without a
// redraw.
void cmdAttributeNames(HWND draw, OutlineDocument *doc, UINT) {
  if (outShowAttrNameSheet(GetParent(draw), doc) == IDOK) outRefreshDrawWindow(draw);
}
// Ten view ids share this adapter, so the id has to be passed on to tell which option to toggle.
void cmdViewOption(HWND draw, OutlineDocument *, UINT id) { outToggleViewOption(draw, id); }
void cmdConfirmations(HWND draw, OutlineDocument *, UINT) { outRunConfirmDialog(GetParent(draw), draw); }

void cmdImportAliases(HWND draw, OutlineDocument *, UINT) { outImportAliasCommand(draw); }
void cmdExportAliases(HWND draw, OutlineDocument *, UINT) { outExportAliasDialog(draw); }
void cmdDataStorage(HWND draw, OutlineDocument *, UINT) { outDataStorageDialog(draw); }
// The dialog's result can be dropped because outDtsDialog itself redraws the window and marks the
// outline modified.
void cmdTimeSeries(HWND draw, OutlineDocument *, UINT) { outDtsDialog(draw); }
void cmdPrint(HWND draw, OutlineDocument *, UINT) { outPrintOutline(draw); }

// Functions that already have the OutCommandFn signature stand here directly, the others through
// an adapter above. Where several ids share one function, that function gets the id to tell them
// apart. An id should appear once, since the search stops at the first match and a later line for
// it would never run.
const struct {
  UINT id;
  OutCommandFn run;
} kCommands[] = {
    {OUT_CMD_UNDO, cmdUndo},
    {OUT_CMD_VERIFY, cmdVerify},
    {OUT_CMD_GEN_LEVEL_NAMES, cmdGenLevelNames},
    {OUT_CMD_DELETE, outDeleteCommand},
    {OUT_CMD_IMPORT_ALIASES, cmdImportAliases},
    {OUT_CMD_EXPORT_ALIASES, cmdExportAliases},
    {OUT_CMD_ATTRIBUTE_NAMES, cmdAttributeNames},
    {OUT_CMD_VIEW_CONSOLIDATION, cmdViewOption},
    {OUT_CMD_VIEW_FORMULAS, cmdViewOption},
    {OUT_CMD_VIEW_DIMENSION_TAGS, cmdViewOption},
    {OUT_CMD_VIEW_TOOLBAR, cmdViewOption},
    {OUT_CMD_VIEW_PROPERTY_BAR, cmdViewOption},
    {OUT_CMD_VIEW_ALIASES, cmdViewOption},
    {OUT_CMD_VIEW_MEMBER_PROPERTIES, cmdViewOption},
    {OUT_CMD_VIEW_COMMENTS, cmdViewOption},
    {OUT_CMD_VIEW_ASSOCIATIONS, cmdViewOption},
    {OUT_CMD_VIEW_ATTRIBUTE_TYPES, cmdViewOption},
    {OUT_CMD_CONFIRMATIONS, cmdConfirmations},
    {OUT_CMD_GENERATE_CURRENCY, cmdGenerateCurrency},
    {OUT_CMD_DATA_STORAGE, cmdDataStorage},
    {OUT_CMD_TIME_SERIES, cmdTimeSeries},
    {OUT_CMD_ADD_CHILD, outAddMemberCommand},
    {OUT_CMD_ADD_SIBLING, outAddMemberCommand},
    {OUT_CMD_EXPAND_CHILDREN, outExpandCommand},
    {OUT_CMD_EXPAND_DESCENDANTS, outExpandCommand},
    {OUT_CMD_EXPAND_ALL, outExpandCommand},
    {OUT_CMD_COLLAPSE, outExpandCommand},
    {OUT_CMD_PAGE_DOWN, outKeyCommand},
    {OUT_CMD_PAGE_UP, outKeyCommand},
    {OUT_CMD_LINE_UP, outKeyCommand},
    {OUT_CMD_LINE_DOWN, outKeyCommand},
    {OUT_CMD_LEFT, outKeyCommand},
    {OUT_CMD_RIGHT, outKeyCommand},
    {OUT_CMD_HOME, outKeyCommand},
    {OUT_CMD_END, outKeyCommand},
    {OUT_CMD_CASE_SENSITIVE, outOptionCommand},
    {OUT_CMD_SERVER_FORMULA_CHECK, outOptionCommand},
    {OUT_CMD_SORT_ASCENDING, outSortCommand},
    {OUT_CMD_SORT_DESCENDING, outSortCommand},
    {OUT_CMD_PROPERTIES, outPropertiesCommand},
    {OUT_CMD_FONT, outFontCommand},
    {OUT_CMD_FIND, outSearchCommand},
    {OUT_CMD_REPLACE, outSearchCommand},
    {OUT_CMD_FORMULA, outFormulaCommand},
    {OUT_CMD_COPY, outCmdCopy},
    {OUT_CMD_CUT, outCmdCut},
    {OUT_CMD_PASTE_CHILD, outCmdPaste},
    {OUT_CMD_PASTE_SIBLING, outCmdPaste},
    {OUT_CMD_PRINT, cmdPrint},
    {OUT_CMD_UPDATE_OUTLINE, outUpdateOutline},
    {OUT_CMD_ALIAS_SET_TABLE, outAliasTableCommand},
    {OUT_CMD_ALIAS_CREATE_TABLE, outAliasTableCommand},
    {OUT_CMD_ALIAS_COPY_TABLE, outAliasTableCommand},
    {OUT_CMD_ALIAS_DELETE_TABLE, outAliasTableCommand},
    {OUT_CMD_ALIAS_CLEAR_TABLE, outAliasTableCommand},
    {OUT_CMD_ALIAS_RENAME_TABLE, outAliasTableCommand},
};

}  // namespace

// A linear search from the top of the table. An id without a line gives null, which callers must
// test before calling.
OutCommandFn outFindDrawCommand(UINT id) {
  for (const auto &c : kCommands)
    if (c.id == id) return c.run;
  return nullptr;
}

// The result tells whether a handler was called, not whether it succeeded, since handlers return
// nothing. An unknown id or a null document gives 0.
int outRunDrawCommand(HWND draw, OutlineDocument *doc, UINT id) {
  OutCommandFn run = outFindDrawCommand(id);
  // This test is what lets cmdUndo and cmdAttributeNames pass the document on without checking it.
  if (!run || !doc) return 0;
  run(draw, doc, id);
  return 1;
}
