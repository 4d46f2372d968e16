// The dialog "OUT_DTSINFO": which dynamic time series members the time dimension offers, the
// generation each one runs at (kept in the outline as a generation name equal to the series
// name) and their aliases per alias table.
#include <stdio.h>
#include <string.h>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_platform.h"
#include "out_edit.h"
#include "out_genlevel.h"
#include "out_lookup.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_storage_win.h"
#include "resources/wembrick_ids.h"

namespace {

const int kSeveralAtOneGeneration = 345, kNoTimeDimension = 352;
const DWORD kHelpContext = 49447;
// One byte of the alias size is kept for the terminating null.
const int kDtsAliasBytes = OUT_TS_ALIAS_SIZE - 1;

// Created in onInit, reached through the dialog's DWLP_USER slot and deleted in onDestroy. The
// document and the time member are borrowed. The handlers edit the document's series in place, so
// kept holds the values to go back to.
struct DtsDialog {
  HWND draw = nullptr;
  OutlineDocument *doc = nullptr;
  OutlineMember *time = nullptr;
  OutlineTimeSeries kept[OUT_TIME_SERIES_COUNT] = {};
};

// Gives null until onInit has stored the state, and again after onDestroy.
DtsDialog *stateOf(HWND dlg) { return reinterpret_cast<DtsDialog *>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// Gives null when the outline has no root, the name lookup fails or the name is empty.
OutlineMember *timeDimension(OutlineDocument *doc) {
  char name[OUT_MEMBER_NAME_SIZE];
  if (!doc->root || outGetTimeDimensionName(doc->root, name) != 0 || !name[0]) return nullptr;
  return outFindTopMember(doc->root, name, static_cast<int>(doc->caseSensitive));
}

void keepSeries(DtsDialog *s) {
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; ++i)
    if (s->doc->timeSeries[i]) s->kept[i] = *s->doc->timeSeries[i];
}

// Copies values back into the same objects, so pointers to them stay valid. It must not run before
// keepSeries, or the series would be overwritten with empty values.
void restoreSeries(DtsDialog *s) {
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; ++i)
    if (s->doc->timeSeries[i]) *s->doc->timeSeries[i] = s->kept[i];
}

// The item data points at the document's own series, so whatever a handler writes through it
// changes the document at once.
OutlineTimeSeries *selectedSeries(HWND dlg) {
  LRESULT i = SendDlgItemMessageA(dlg, OUT_DTS_SERIES, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return nullptr;
  return reinterpret_cast<OutlineTimeSeries *>(SendDlgItemMessageA(dlg, OUT_DTS_SERIES, CB_GETITEMDATA, i, 0));
}

// The chosen generation, counted with the time dimension as 1; 0 when none is chosen.
uint32_t selectedGeneration(HWND dlg) {
  // Counting on the index works because fillGenerations adds 1, 2, 3 without gaps: index 2 means
  // generation 3.
  LRESULT i = SendDlgItemMessageA(dlg, OUT_DTS_GENERATION, CB_GETCURSEL, 0, 0);
  return i == CB_ERR ? 0 : static_cast<uint32_t>(i) + 1;
}

// With nothing selected, table 0 is used.
uint32_t selectedTable(HWND dlg) {
  LRESULT i = SendDlgItemMessageA(dlg, OUT_DTS_TABLE, CB_GETCURSEL, 0, 0);
  return i == CB_ERR ? 0 : static_cast<uint32_t>(i);
}

void showAlias(HWND dlg, const OutlineTimeSeries *ts, uint32_t table) {
  SetDlgItemTextA(dlg, OUT_DTS_ALIAS, ts && table < OUT_MAX_ALIAS_TABLES ? ts->aliases[table] : "");
}

void showFirstMember(HWND dlg) {
  DtsDialog *s = stateOf(dlg);
  const uint32_t generation = selectedGeneration(dlg);
  // Converts the dialog's count into the outline's own: with the time dimension at generation 2,
  // choice 3 searches generation 2 + 3 - 1 = 4.
  OutlineMember *first = generation ? outFindFirstOfGeneration(s->time, s->time->generation + generation - 1) : nullptr;
  SetDlgItemTextA(dlg, OUT_DTS_FIRST_MEMBER, first && first->name ? first->name : "");
}

// For a disabled series the choice changes only the member shown, not the series.
void onGenerationChanged(HWND dlg) {
  OutlineTimeSeries *ts = selectedSeries(dlg);
  if (ts && ts->enabled) ts->generation = selectedGeneration(dlg);
  showFirstMember(dlg);
}

void onSeriesChanged(HWND dlg) {
  DtsDialog *s = stateOf(dlg);
  OutlineTimeSeries *ts = selectedSeries(dlg);
  if (!ts) return;
  CheckDlgButton(dlg, OUT_DTS_ENABLED, ts->enabled ? BST_CHECKED : BST_UNCHECKED);
  showAlias(dlg, ts, s->doc->aliasTables.currentTable);
  uint32_t number = 0;
  if (ts->enabled && outIsNameInList(ts->seriesName, s->time->generationNames, static_cast<int>(s->doc->caseSensitive)))
    number = outNumberOfName(ts->seriesName, s->time->generationNames, static_cast<int>(s->doc->caseSensitive));
  const LRESULT count = SendDlgItemMessageA(dlg, OUT_DTS_GENERATION, CB_GETCOUNT, 0, 0);
  // Number 3 selects index 2. A number of 0 or one beyond the list falls back to the first entry.
  SendDlgItemMessageA(dlg, OUT_DTS_GENERATION, CB_SETCURSEL,
                      number >= 1 && static_cast<LRESULT>(number) <= count ? number - 1 : 0, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called directly.
  onGenerationChanged(dlg);
}

// A series that is switched off gets generation 0, which onOk relies on to find its name without a
// matching pair.
void onEnabledClicked(HWND dlg) {
  OutlineTimeSeries *ts = selectedSeries(dlg);
  if (!ts) return;
  ts->enabled = IsDlgButtonChecked(dlg, OUT_DTS_ENABLED) == BST_CHECKED;
  ts->generation = ts->enabled ? selectedGeneration(dlg) : 0;
}

void onTableChanged(HWND dlg) { showAlias(dlg, selectedSeries(dlg), selectedTable(dlg)); }

// The slot holds bytes: a text that does not fit it whole is refused, never cut.
void onSetAlias(HWND dlg) {
  OutlineTimeSeries *ts = selectedSeries(dlg);
  const uint32_t table = selectedTable(dlg);
  // An empty field is ignored here; removing an alias goes through onClearAlias.
  if (!ts || !GetWindowTextLengthA(GetDlgItem(dlg, OUT_DTS_ALIAS)) || table >= OUT_MAX_ALIAS_TABLES) return;
  admReadDlgField(dlg, OUT_DTS_ALIAS, ts->aliases[table], sizeof ts->aliases[table]);
}

void onClearAlias(HWND dlg) {
  OutlineTimeSeries *ts = selectedSeries(dlg);
  const uint32_t table = selectedTable(dlg);
  if (ts && table < OUT_MAX_ALIAS_TABLES) ts->aliases[table][0] = 0;
  SetDlgItemTextA(dlg, OUT_DTS_ALIAS, "");
}

// If the deepest generation is 5, the list gets 1, 2 and 3; if it is 2, the list stays empty.
// Adding 2 to g, rather than subtracting it from the unsigned depth, avoids wrapping below zero.
void fillGenerations(HWND dlg, const OutlineMember *time) {
  uint32_t deepest = time->generation;
  outFindMaxGeneration(time, &deepest, 0);
  // The lowest generation is left out: a to-date total over single members adds nothing.
  for (uint32_t g = 1; g + 2 <= deepest && g <= OUT_GL_MAX_NUMBER; ++g) {
    char number[16];
    snprintf(number, sizeof number, "%u", g);
    SendDlgItemMessageA(dlg, OUT_DTS_GENERATION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number));
  }
}

void onInit(HWND dlg, HWND draw) {
  auto *s = new DtsDialog;
  s->draw = draw;
  s->doc = reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0));
  // Stored before anything can fail, so that onDestroy frees the state even when the dialog ends
  // early.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
  admCenterWindow(dlg);
  s->time = timeDimension(s->doc);
  if (!s->time) {
    admMessageBox(dlg, static_cast<HINSTANCE>(s->doc->resourceLibrary), kNoTimeDimension, 0, MB_OK | MB_ICONEXCLAMATION);
    EndDialog(dlg, 1);
    return;
  }
  // The generation names are the lasting record, so each series takes its number from them first.
  // The snapshot must come after this, so that cancelling returns to these numbers.
  for (OutlineTimeSeries *ts : s->doc->timeSeries)
    if (ts) ts->generation = outNumberOfName(ts->seriesName, s->time->generationNames, 0);
  keepSeries(s);
  admLimitDlgText(dlg, OUT_DTS_ALIAS, kDtsAliasBytes);
  for (OutlineTimeSeries *ts : s->doc->timeSeries) {
    if (!ts) continue;
    // The index returned by the insertion is used for the item data, so the pointer lands on the
    // right entry wherever the list put it.
    LRESULT at = SendDlgItemMessageA(dlg, OUT_DTS_SERIES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ts->memberName));
    SendDlgItemMessageA(dlg, OUT_DTS_SERIES, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(ts));
  }
  fillGenerations(dlg, s->time);
  const OutlineAliasTables &tables = s->doc->aliasTables;
  // A table without a name still gets an empty entry, because selectedTable takes the index as the
  // table number.
  for (uint32_t t = 0; t < tables.count && tables.names; ++t)
    SendDlgItemMessageA(dlg, OUT_DTS_TABLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tables.names[t] ? tables.names[t] : ""));
  SendDlgItemMessageA(dlg, OUT_DTS_TABLE, CB_SETCURSEL, tables.currentTable, 0);
  SendDlgItemMessageA(dlg, OUT_DTS_SERIES, CB_SETCURSEL, 0, 0);
  onSeriesChanged(dlg);
}

// Writes the series into the time dimension's generation names. A series enabled at a
// generation that already has another name is refused; the names are then put back as they
// were, together with the series, so the outline is left untouched.
void onOk(HWND dlg) {
  DtsDialog *s = stateOf(dlg);
  OutlineMember *time = timeDimension(s->doc);
  if (!time) {
    EndDialog(dlg, 0);
    return;
  }
  GenLevelName *before = nullptr;
  // Nothing has been changed yet, so a failed copy just leaves the dialog open.
  if (outCopyGenLevelNames(time->generationNames, &before) != 0) return;
  for (OutlineTimeSeries *ts : s->doc->timeSeries) {
    if (!ts) continue;
    // Three cases: neither name nor number is listed, so an enabled series is added; the exact
    // pair is listed, so nothing is done; only one of them matches, so an enabled series is
    // refused and a disabled one loses its name. If generation 2 is already called "Quarter", a
    // series enabled at 2 is refused.
    if (!outListHasNumberOrName(ts->seriesName, ts->generation, time->generationNames)) {
      if (ts->enabled && ts->generation) outAddGenLevelName(&time->generationNames, ts->generation, ts->seriesName);
    } else if (!outListHasEntry(ts->seriesName, ts->generation, time->generationNames)) {
      if (ts->enabled) {
        admMessageBox(dlg, static_cast<HINSTANCE>(s->doc->resourceLibrary), kSeveralAtOneGeneration, 0,
                      MB_OK | MB_ICONEXCLAMATION);
        // The edited list is freed before the copy takes its place. The outline then owns the
        // copy, so it must not be freed here.
        outFreeGenLevelNames(&time->generationNames);
        time->generationNames = before;
        restoreSeries(s);
        EndDialog(dlg, 1);
        return;
      }
      outRemoveGenLevelName(&time->generationNames, ts->seriesName);
    }
  }
  outFreeGenLevelNames(&before);
  // The handlers change only the flags, so the count is rebuilt from them.
  s->doc->enabledTimeSeries = 0;
  for (const OutlineTimeSeries *ts : s->doc->timeSeries)
    if (ts && ts->enabled) s->doc->enabledTimeSeries++;
  EndDialog(dlg, 0);
}

void onCancel(HWND dlg) {
  DtsDialog *s = stateOf(dlg);
  // Without a time dimension no snapshot was taken, and restoring would blank the series.
  if (s && s->time) restoreSeries(s);
  EndDialog(dlg, 1);
}

void onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case OUT_DTS_SERIES: if (code == CBN_SELCHANGE) onSeriesChanged(dlg); break;
    case OUT_DTS_GENERATION: if (code == CBN_SELCHANGE) onGenerationChanged(dlg); break;
    case OUT_DTS_ENABLED: if (code == BN_CLICKED) onEnabledClicked(dlg); break;
    case OUT_DTS_TABLE: if (code == CBN_SELCHANGE) onTableChanged(dlg); break;
    case OUT_DTS_SET_ALIAS: onSetAlias(dlg); break;
    case OUT_DTS_CLEAR_ALIAS: onClearAlias(dlg); break;
    case IDOK: onOk(dlg); break;
    case IDCANCEL: onCancel(dlg); break;
    case OUT_IDC_HELP: admShowHelp(kHelpContext); break;
  }
}

// Runs however the dialog was closed, so the handlers that end it need not free the state.
void onDestroy(HWND dlg) {
  delete stateOf(dlg);
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
}

}  // namespace

INT_PTR CALLBACK outDtsDlgProc(HWND dlg, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_INITDIALOG: onInit(dlg, reinterpret_cast<HWND>(lp)); return TRUE;
    case WM_COMMAND: onCommand(dlg, LOWORD(wp), HIWORD(wp)); return TRUE;
    case WM_DESTROY: onDestroy(dlg); return FALSE;
  }
  return FALSE;
}

// Only a result of 0 redraws and marks the outline modified. Cancelling, a refused series and a
// missing time dimension all end with 1, as does a draw window without a document.
INT_PTR outDtsDialog(HWND draw) {
  auto *doc = reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0));
  if (!doc) return 1;
  INT_PTR result = DialogBoxParamA(static_cast<HINSTANCE>(doc->resourceLibrary), "OUT_DTSINFO", draw, outDtsDlgProc,
                                   reinterpret_cast<LPARAM>(draw));
  if (result == 0) {
    outRefreshDrawWindow(draw);
    outSetModified(GetParent(draw), 1);
  }
  return result;
}
