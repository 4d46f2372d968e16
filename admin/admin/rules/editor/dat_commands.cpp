// The rules editor's commands: the dispatcher over the menu and toolbar ids, the data source,
// the record view count, the view switches and toggles, undo, and the associated outline.
#include <string.h>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_transfer.h"
#include "dat_fielddlg.h"
#include "dat_optdlg.h"
#include "dat_window.h"
#include "out_lookup.h"
#include "vespane_ids.h"

namespace {

// What the field and settings dialogs get; each reads the members it needs.
struct DatDialogParams {
  HWND editor;
  // datCommand passes 1 for join and 2 for create, which share datJoinDlgProc, and 0 for the
  // dimension build dialog.
  uintptr_t mode;
  DatField* field;
  uintptr_t first, second;
};

void simpleBeep() { MessageBeep(0); }

INT_PTR runLibraryDialog(HMODULE strings, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  admTraceCall("datDialog %s", name);
  return DialogBoxParamA(strings, name, owner, proc, param);
}

INT_PTR runDialog(DatEditorView& v, const char* name, DLGPROC proc, LPARAM param) {
  // Goes through the table of datWindowApi, read at each call, so an entry replaced there takes
  // effect for the next dialog.
  return datWindowApi().runDialog(v.strings, name, v.editor, proc, param);
}

// The blocks passed this way are locals of the caller. That holds because the dialogs are modal:
// the call returns after the dialog has ended, while the block still exists.
template <typename T>
LPARAM paramOf(T* block) {
  return reinterpret_cast<LPARAM>(block);
}

// The field in the slot of the grid's active column; false without an active cell.
bool activeField(DatEditorView& v, DatField** field) {
  int column = 0;
  datGetActiveColumn(v, &column);
  // Grid columns count from 1 and field slots from 0, so column 3 reads fields[2]; a column below
  // 1 means no active cell.
  if (column < 1) return false;
  *field = static_cast<uint32_t>(column) <= v.state->fieldCapacity ? v.state->fields[column - 1] : nullptr;
  // Still true when the slot is empty or the column lies past fieldCapacity: the field is then
  // null. With a capacity of 5, column 6 gives null.
  return true;
}

void recordDialog(DatEditorView& v, const char* name, uintptr_t mode) {
  DatRecordParams block = {v.editor, mode, nullptr};
  if (!activeField(v, &block.field)) return;
  // A result other than 1 leaves the grid as it is.
  if (runDialog(v, name, datRecordCriteriaDlgProc, paramOf(&block)) == 1) datRefreshGrid(v);
}

// Reads the data file source again, header records first.
void readFileSource(DatEditorView& v) {
  DatEditorState* s = v.state;
  // A nonzero result from the header records ends the reading here, and the samples are not
  // requested.
  if (datReadHeaderRecords(v, s->sourceServer, s->sourceApplication, s->sourceDatabase, s->sourceFile,
                           s->sourceFileType) == 0)
    datReadSampleRecords(v, s->sourceServer, s->sourceApplication, s->sourceDatabase, s->sourceFile,
                         s->sourceFileType);
}

void readSqlSource(DatEditorView& v) {
  DatEditorState* s = v.state;
  const char* const* t = s->sqlTexts;
  // The texts go in the order of the parameters of datReadSqlRecords, C before B and G before F.
  // They share one type, so a swapped pair would still compile.
  datReadSqlRecords(v, &s->sqlLogin, s->sqlSourceName, s->sqlSourceFlags, t[DAT_SQL_A], t[DAT_SQL_C],
                    t[DAT_SQL_B], t[DAT_SQL_D], t[DAT_SQL_E], t[DAT_SQL_G], t[DAT_SQL_F]);
}

bool menuChecked(DatEditorView& v, UINT id) { return (GetMenuState(v.menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// A display toggle: the new state is the opposite of the item's check mark. The rules file
// keeps the display with its view record, so a toggle is a change of the file.
uint32_t toggle(DatEditorView& v, UINT id, uint32_t* member) {
  *member = menuChecked(v, id) ? 0 : 1;
  // The mark is set from the stored value. The next toggle starts from the mark, not from the
  // member, so the two must agree.
  CheckMenuItem(v.menu, id, MF_BYCOMMAND | (*member ? MF_CHECKED : MF_UNCHECKED));
  datSetModified(v);
  return *member;
}

// The rules file keeps the view too: switching to the other one is a change of the file.
void setView(HWND editor, uint32_t dataLoad) {
  DatEditorView* v = datViewOf(editor);
  if (!v) return;
  // Compared before the new value is stored, and as truth values, so choosing the view already
  // shown does not mark the file as changed.
  if ((v->state->dataLoadView != 0) != (dataLoad != 0)) datSetModified(*v);
  v->state->dataLoadView = dataLoad;
  CheckMenuItem(v->menu, DAT_CMD_DATALOADVIEW, MF_BYCOMMAND | (dataLoad ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(v->menu, DAT_CMD_DIMBUILDVIEW, MF_BYCOMMAND | (dataLoad ? MF_UNCHECKED : MF_CHECKED));
  datRefreshGrid(*v);
  if (HWND toolbar = GetDlgItem(editor, kDatToolbarId)) InvalidateRect(toolbar, nullptr, TRUE);
}

// Drawing is off while the marks and the grid change, so the switch appears in one step. What
// changed meanwhile was not painted, hence the full redraw with all children once drawing is on
// again.
void switchView(HWND editor, uint32_t dataLoad) {
  SendMessageA(editor, WM_SETREDRAW, FALSE, 0);
  setView(editor, dataLoad);
  SendMessageA(editor, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace

// One table for the whole program, handed out by reference so that its entries can be replaced.
DatWindowApi& datWindowApi() {
  static DatWindowApi api = {simpleBeep, runLibraryDialog};
  return api;
}

// These two skip the drawing pause that the menu commands get from switchView.
void datSetDataLoadView(HWND editor) { setView(editor, 1); }
void datSetDimBuildView(HWND editor) { setView(editor, 0); }

// Returns 5 without a view, 1 when no file was selected, else 0, whatever the reading reported.
// The selection works on local copies, so a cancelled one leaves the source in the state
// unchanged.
int datOpenDataFile(HWND editor) {
  DatEditorView* v = datViewOf(editor);
  if (!v) return 5;
  DatEditorState* s = v->state;
  char server[31] = "", application[9] = "", database[9] = "", file[ADM_CLIENT_PATH_MAX + 1] = "";
  uint32_t type = s->sourceFileType;
  lstrcpynA(file, s->sourceFile, sizeof file);
  // The server location is offered when both application and database are set; otherwise all three
  // start empty and just the file name and type are carried over.
  if (s->sourceApplication[0] && s->sourceDatabase[0]) {
    lstrcpynA(server, s->sourceServer, sizeof server);
    lstrcpynA(application, s->sourceApplication, sizeof application);
    lstrcpynA(database, s->sourceDatabase, sizeof database);
  }
  if (admSelectDataFile(editor, editor, server, application, database, file, &type) != 0) return 1;
  lstrcpynA(s->sourceServer, server, sizeof s->sourceServer);
  lstrcpynA(s->sourceApplication, application, sizeof s->sourceApplication);
  lstrcpynA(s->sourceDatabase, database, sizeof s->sourceDatabase);
  lstrcpynA(s->sourceFile, file, sizeof s->sourceFile);
  s->sourceFileType = type;
  datSetModified(*v);
  AdmWaitCursor wait;
  readFileSource(*v);
  return 0;
}

int datChooseSqlSource(HWND editor) {
  DatEditorView* v = datViewOf(editor);
  if (!v) return 5;
  if (runDialog(*v, "DAT_SRVRAPPDB", datSqlDatabaseDlgProc, reinterpret_cast<LPARAM>(editor)) != 1) return 1;
  // A reference into the state, so the activation below uses the login as it stands after the
  // first dialog.
  DatSqlLogin& login = v->state->sqlLogin;
  uint16_t access = 0;
  QORSTS status = admUnderWaitCursor(
      [&] { return QorSetActive(admGetServerContext(login.server), login.application, login.database, &access); });
  if (status != 0) {
    datShowMessage(editor, v->strings, IDS_DAT_NOT_ACTIVE);
    return 1;
  }
  runDialog(*v, "DAT_SQL", datSqlSourceDlgProc, reinterpret_cast<LPARAM>(v));
  // 0 means the SQL dialog was reached; its own result is not passed on.
  return 0;
}

int datChangeViewCount(HWND editor) {
  DatEditorView* v = datViewOf(editor);
  if (!v) return 5;
  DatEditorState* s = v->state;
  if (runDialog(*v, "DAT_RECVIEWCOUNT_DLG", datViewCountDlgProc, reinterpret_cast<LPARAM>(editor)) != 1) return 0;
  // Without loaded samples there is nothing to trim or read again; the new count waits for the
  // next read.
  if (!s->samplesLoaded || !s->viewChanged) return 0;
  AdmWaitCursor wait;
  // Surplus records are released before the array shrinks, or their texts and tokens would be lost
  // with it. Going from 50 records to 20 frees records 20 to 49 and leaves sampleCount at 20.
  if (s->viewCount < s->sampleCount) {
    for (uint32_t i = s->viewCount; i < s->sampleCount; ++i) {
      datFreeTokenList(s->samples[i].tokens);
      datFree(s->samples[i].text);
      s->samples[i] = DatSampleRecord{};
    }
    s->sampleCount = s->viewCount;
  }
  // The array keeps room for the records the next read may bring, header records included.
  uint32_t slots = s->viewCount ? s->viewCount : 1;
  // At least one slot is kept, so a view count of 0 asks for room for one record instead of zero
  // bytes.
  if (slots != s->sampleSlots) {
    auto* grown = static_cast<DatSampleRecord*>(datRealloc(s->samples, slots * sizeof(DatSampleRecord)));
    if (!grown) {
      datShowMessage(editor, v->strings, IDS_DAT_VIEW_MEMORY);
      // Without the memory the old array stays in use, the view count falls back to the records
      // still held, and the source is read again all the same.
      s->viewCount = s->sampleCount;
    } else {
      // Added slots hold no valid pointers until cleared: growing from 20 to 50 clears 20 to 49.
      // The old sampleSlots is needed here, so it is updated afterwards; when shrinking, the loop
      // does not run.
      for (uint32_t i = s->sampleSlots; i < slots; ++i) grown[i] = DatSampleRecord{};
      s->samples = grown;
      s->sampleSlots = slots;
    }
  }
  if (s->sourceIsSql)
    readSqlSource(*v);
  else
    readFileSource(*v);
  s->viewChanged = 0;
  return 0;
}

// The current association is offered as the starting choice, and the load fills locals. A nonzero
// status is returned before the state is touched, so the old outline and its names survive a
// failed load.
int datAssociateOutline(HWND owner, HWND editor) {
  DatEditorView* v = datViewOf(editor);
  if (!v) return 5;
  DatEditorState* s = v->state;
  ObjectSelection choice = {};
  choice.words[0] = s->outlineChoice[0];
  choice.words[1] = s->outlineChoice[1];
  lstrcpynA(choice.server, s->outlineServer, sizeof choice.server);
  lstrcpynA(choice.application, s->outlineApplication, sizeof choice.application);
  lstrcpynA(choice.database, s->outlineDatabase, sizeof choice.database);
  lstrcpynA(choice.object, s->outlineName, sizeof choice.object);
  OutlineDocument* document = nullptr;
  OutlineMember* root = nullptr;
  uint32_t caseFlag = 0, aliasTables = 0;
  char* aliasNames = nullptr;
  int status = outLoadOutline(owner, editor, &document, &root, &caseFlag, &aliasTables, &aliasNames, &choice);
  if (status != 0) return status;
  s->outlineChoice[0] = choice.words[0];
  s->outlineChoice[1] = choice.words[1];
  lstrcpynA(s->outlineServer, choice.server, sizeof s->outlineServer);
  lstrcpynA(s->outlineApplication, choice.application, sizeof s->outlineApplication);
  lstrcpynA(s->outlineDatabase, choice.database, sizeof s->outlineDatabase);
  lstrcpynA(s->outlineName, choice.object, sizeof s->outlineName);
  // The old outline is released before the new pointers go in; the call gets the whole state and
  // would otherwise find the new ones there.
  datFreeOutline(s);
  s->outline.document = document;
  s->outline.root = root;
  s->outline.caseSensitive = caseFlag;
  s->outline.aliasTableCount = aliasTables;
  s->outline.aliasNames = aliasNames;
  // Needs the new outline already in the state, which it is given.
  datSyncDimensions(&s->dimensions, s);
  // The rules file keeps the association, whichever command or dialog made it.
  datSetModified(*v);
  return 0;
}

void datSetUndoMenuText(DatEditorView& v) {
  if (!v.menu || !v.state) return;
  int enabled = 0;
  uint32_t id = datUndoMenuString(v.state, &enabled);
  // Holds 50 characters and the terminator; LoadStringA cuts longer text, and a missing string
  // leaves it empty.
  char text[51] = "";
  LoadStringA(v.strings, id, text, sizeof text);
  // Text and enabled state are replaced together; repeating the command id as the new id keeps the
  // item reachable by it.
  ModifyMenuA(v.menu, DAT_CMD_UNDO, MF_BYCOMMAND | MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), DAT_CMD_UNDO, text);
}

void datUndoCommand(HWND editor) {
  DatEditorView* v = datViewOf(editor);
  if (!v || !v->state->undo.payload) return;
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 1);
  // The undo changes the state first; the grid, the field commands and the menu text are then
  // brought in line with it.
  datUndo(v->state);
  datRefreshGrid(*v);
  datUpdateFieldCommands(*v);
  datSetUndoMenuText(*v);
}

// Handled commands return 0; other ids, and a window without a view, go to the MDI default
// procedure, which must still see them.
LRESULT datCommand(HWND editor, WPARAM wParam, LPARAM lParam) {
  DatEditorView* v = datViewOf(editor);
  if (!v) return DefMDIChildProcA(editor, WM_COMMAND, wParam, lParam);
  DatEditorState* s = v->state;
  HWND self = editor;
  switch (LOWORD(wParam)) {
    case kDatGridId: datGridCommand(*v, wParam, lParam); return 0;
    case DAT_CMD_FILEATTR: {
      DatFileAttrParams block = {self};
      runDialog(*v, "DAT_FILEATTR_DLG", datFileAttrDlgProc, paramOf(&block));
      return 0;
    }
    case DAT_CMD_VERIFY: datVerifyRules(editor, 1); return 0;
    case DAT_CMD_ASSOCIATE: datAssociateOutline(editor, editor); return 0;
    case DAT_CMD_GLOBAL: runDialog(*v, "DAT_OPTGLOBAL_DLG", datGlobalOptionsDlgProc, reinterpret_cast<LPARAM>(self)); return 0;
    case DAT_CMD_DIMBUILD: {
      DatDialogParams block = {self, 0, nullptr, 0, 0};
      runDialog(*v, "DAT_OUTUPDATE", datDimBuildDlgProc, paramOf(&block));
      return 0;
    }
    case DAT_CMD_OPENDATA: datOpenDataFile(editor); return 0;
    case DAT_CMD_OPENSQL: datChooseSqlSource(editor); return 0;
    case DAT_CMD_JOIN:
    case DAT_CMD_CREATE: {
      DatDialogParams block = {self, LOWORD(wParam) == DAT_CMD_JOIN ? 1u : 2u, nullptr, 0, 0};
      runDialog(*v, LOWORD(wParam) == DAT_CMD_JOIN ? "DAT_JOIN_DLG" : "DAT_CREATE_DLG", datJoinDlgProc,
                paramOf(&block));
      return 0;
    }
    case DAT_CMD_SPLIT: runDialog(*v, "DAT_SPLIT_DLG", datSplitDlgProc, reinterpret_cast<LPARAM>(self)); return 0;
    case DAT_CMD_MOVE: runDialog(*v, "DAT_MOVE_DLG", datMoveDlgProc, reinterpret_cast<LPARAM>(self)); return 0;
    case DAT_CMD_CREATETEXT:
      runDialog(*v, "DAT_CREATETEXT_DLG", datCreateTextDlgProc, reinterpret_cast<LPARAM>(self));
      return 0;
    case DAT_CMD_FIELDPROP: {
      DatField* field = nullptr;
      // The field serves just as a test for an active column; the dialog gets the editor window.
      if (activeField(*v, &field)) runDialog(*v, "DAT_FIELDPROP_DLG", datFieldPropDlgProc, reinterpret_cast<LPARAM>(self));
      return 0;
    }
    case DAT_CMD_RECSELECT: recordDialog(*v, "DAT_RECSELECT_DLG", 1); return 0;
    case DAT_CMD_RECREJECT: recordDialog(*v, "DAT_RECREJECT_DLG", 2); return 0;
    case DAT_CMD_VIEWCOUNT: datChangeViewCount(editor); return 0;
    case DAT_CMD_TOOLBAR:
      toggle(*v, DAT_CMD_TOOLBAR, &s->showToolbar);
      // The toolbar and the source text pane take up room in the window, so their toggles lay it
      // out again; the ignored fields toggle needs just a grid refresh.
      datLayout(editor);
      return 0;
    case DAT_CMD_SHOWIGNORED:
      toggle(*v, DAT_CMD_SHOWIGNORED, &s->showIgnoredFields);
      datRefreshGrid(*v);
      return 0;
    case DAT_CMD_GRIDOPTION:
      toggle(*v, DAT_CMD_GRIDOPTION, &s->gridOption);
      datApplyGridOption(*v);
      return 0;
    case DAT_CMD_SOURCETEXT:
      toggle(*v, DAT_CMD_SOURCETEXT, &s->showSourceText);
      datLayout(editor);
      return 0;
    case DAT_CMD_DATALOADVIEW: switchView(editor, 1); return 0;
    case DAT_CMD_DIMBUILDVIEW: switchView(editor, 0); return 0;
    case DAT_CMD_UNDO: datUndoCommand(editor); return 0;
  }
  return DefMDIChildProcA(editor, WM_COMMAND, wParam, lParam);
}
