// "OUT_WC_ATTRBAR": 33 owner-drawn buttons in groups that show and set the properties of the
// selected members. The latched states are worked out once per change of selection or
// property, so painting a button over a large selection reads one byte.
#include <stdlib.h>

#include "adm_editor.h"
#include "out_cmd.h"
#include "out_confirm.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_propbar.h"
#include "out_toolbar.h"
#include "out_verify_win.h"

namespace {

// Each bar window owns one heap-allocated PropertyBar, kept in window long 0 from WM_CREATE until
// WM_DESTROY. A click goes to outOnPropertyBarCommand, which lets outPropertyBarPress work on the
// document and then carries out the effect it reports on button groups, tree rows, the modified
// flag and the visible groups. Painting and state queries go through latchOf, which recomputes the
// latched states only while the stale flag is set. Code that changes the selection, a property or
// the bar's enabled state must therefore mark the bar stale before the buttons are next painted.
struct PropButton {
  UINT id;
  int x;
  const char *icon;
  int status;
};
// In the order the bar creates them.
const PropButton kButtons[] = {
    {102, 10, "NoneIcon", 11},          {103, 35, "AccountIcon", 12},       {129, 135, "AttributeIcon", 354},
    {104, 60, "TimeIcon", 13},          {105, 85, "CountryIcon", 14},       {106, 110, "CurPartIcon", 15},
    {107, 10, "AddIcon", 16},           {108, 35, "SubIcon", 17},           {109, 60, "MultIcon", 18},
    {110, 85, "DivIcon", 19},           {111, 110, "PercentIcon", 20},      {112, 135, "IgnoreIcon", 21},
    {113, 170, "RatioIcon", 22},        {118, 390, "VarReptExpenseIcon", 139},
    {115, 425, "ATypeTBFirstIcon", 24}, {116, 450, "ATypeTBLastIcon", 25},  {114, 500, "ATypeTBNoneIcon", 26},
    {117, 475, "ATypeTBAvgIcon", 23},   {125, 535, "SkipNoneIcon", 182},    {126, 560, "SkipMissIcon", 183},
    {127, 585, "SkipZeroIcon", 184},    {128, 610, "SkipBothIcon", 185},    {119, 230, "ShareStoreIcon", 176},
    {120, 255, "ShareNeverIcon", 177},  {121, 280, "ShareLabelIcon", 178},  {122, 355, "ShareShareIcon", 179},
    {123, 305, "ShareVirtStoreIcon", 317}, {124, 330, "ShareVirtNoStoreIcon", 318},
    {130, 255, "ATextIcon", 356},       {131, 280, "ANumericIcon", 357},    {132, 305, "ABooleanIcon", 358},
    {133, 330, "ADateIcon", 359},       {134, 195, "RelpartIcon", 420},
};

// The groups overlap: 113, 119 to 121, 123 and 124 belong to the dimension, member and storage
// groups alike. Hiding one group therefore hides buttons another one needs, which makes the order
// in applyGroups matter.
const UINT kDimensionGroup[] = {102, 103, 129, 104, 105, 106, 113, 119, 120, 121, 123, 124};
const UINT kMemberGroup[] = {107, 108, 109, 110, 111, 112, 113, 119, 120, 121, 122, 123, 124};
const UINT kAccountsGroup[] = {118, 115, 116, 114, 117, 125, 126, 127, 128};
// These take the places of storage buttons: 130 and 120 both sit at x = 255, 131 and 121 at 280,
// 132 and 123 at 305, 133 and 124 at 330.
const UINT kAttrTypeGroup[] = {130, 131, 132, 133};
const UINT kDimStorageGroup[] = {113, 119, 120, 121, 123, 124};
const int kEditModeText = 8;

const PropButton *buttonOf(UINT id) {
  for (const PropButton &b : kButtons)
    if (b.id == id) return &b;
  return nullptr;
}

struct PropertyBar {
  // Indexed by button id minus OUT_PB_FIRST, so each id in kButtons must lie within OUT_PB_COUNT
  // of it. An entry is null when the icon library is missing or the icon fails to load.
  HICON icons[OUT_PB_COUNT];
  OutPropBarLatch latch;
  bool stale;
  // Counts the recomputations of the latch, not the paints; outLatchComputeCount reports it.
  uint32_t computed;
};
// Needs a window class with room for a pointer in its extra bytes. The result is null before
// WM_CREATE has stored the state and after WM_DESTROY has cleared it, so callers have to check.
PropertyBar *barOf(HWND wnd) {
  return wnd ? reinterpret_cast<PropertyBar *>(GetWindowLongPtrA(wnd, 0)) : nullptr;
}
OutlineDocument *docOf(HWND bar) { return outGetEditorDocument(GetParent(bar)); }
HWND drawOf(HWND bar) { return GetDlgItem(GetParent(bar), OUT_DRAW_WINDOW_ID); }

// Only sets the flag and repaints nothing. Several marks before the next paint cost a single
// recomputation.
void markStale(HWND wnd) {
  if (PropertyBar *b = barOf(wnd)) b->stale = true;
}

// The pointer leads into the window's own state: it dies with the window, and the next
// recomputation overwrites what it shows.
const OutPropBarLatch *latchOf(HWND wnd) {
  PropertyBar *b = barOf(wnd);
  if (!b) return nullptr;
  if (b->stale) {
    // The enabled state is an input here, which is why WM_ENABLE marks the bar stale too.
    outComputeLatchedButtons(docOf(wnd), IsWindowEnabled(wnd), &b->latch);
    b->stale = false;
    b->computed++;
  }
  return &b->latch;
}

void showGroup(HWND bar, const UINT *ids, size_t count, int show) {
  for (size_t i = 0; i < count; i++)
    if (HWND b = GetDlgItem(bar, ids[i])) ShowWindow(b, show);
}

// The text lives in one static buffer, so a caller must use or copy it before the next call. It is
// empty when there is no library or the string cannot be loaded, and is cut at 255 characters.
const char *libraryText(uint32_t id, void *lib) {
  static char text[256];
  text[0] = 0;
  if (lib) LoadStringA(static_cast<HINSTANCE>(lib), id, text, sizeof text);
  return text;
}

// Hides first and shows afterwards, because groups share places on the bar; the dimension's
// storage buttons follow the dimension group.
void applyGroups(HWND toolbar, HWND bar, OutlineDocument *doc, const OutBarState &s) {
  // Going from a member to a dimension, hiding the member group also takes away 113 and 119 to
  // 121, and showing the dimension group brings them back. In the reverse order they would end up
  // hidden.
  if (s.memberGroup == OUT_BAR_HIDE) outShowMemberButtons(bar, SW_HIDE);
  if (s.dimensionGroup == OUT_BAR_HIDE) outShowDimensionButtons(bar, doc, SW_HIDE);
  if (s.attrTypeGroup == OUT_BAR_HIDE) outShowAttrTypeButtons(bar, SW_HIDE);
  if (s.accountsGroup == OUT_BAR_HIDE) outShowAccountsButtons(bar, SW_HIDE);
  if (s.memberGroup == OUT_BAR_SHOW) outShowMemberButtons(bar, SW_SHOW);
  if (s.dimensionGroup == OUT_BAR_SHOW) outShowDimensionButtons(bar, doc, SW_SHOW);
  // Has to come after the dimension group, whose showing turns the same six buttons on, and before
  // the attribute types, which stand where four of them do.
  if (s.dimensionStorage != OUT_BAR_KEEP)
    outShowDimStorageButtons(bar, s.dimensionStorage == OUT_BAR_SHOW ? SW_SHOW : SW_HIDE);
  if (s.attrTypeGroup == OUT_BAR_SHOW) outShowAttrTypeButtons(bar, SW_SHOW);
  if (s.accountsGroup == OUT_BAR_SHOW) outShowAccountsButtons(bar, SW_SHOW);
  // This button belongs to the toolbar, not to the property bar, hence the other window.
  if (s.formulaButton != OUT_BAR_KEEP) outShowFormulaButton(toolbar, s.formulaButton == OUT_BAR_SHOW ? SW_SHOW : SW_HIDE);
}

void repaintBar(HWND bar) {
  markStale(bar);
  // The buttons are child windows, so RDW_ALLCHILDREN is needed to reach them. The call only
  // invalidates; the latch is recomputed when the first button that needs it is painted.
  RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT onCreate(HWND wnd) {
  auto *bar = static_cast<PropertyBar *>(calloc(1, sizeof(PropertyBar)));
  // Returning -1 from WM_CREATE makes the creation of the window fail.
  if (!bar) return -1;
  bar->stale = true;
  // Stored before any button exists, because a button's WM_DRAWITEM finds the icons and the latch
  // through this slot.
  SetWindowLongPtrA(wnd, 0, reinterpret_cast<LONG_PTR>(bar));
  HINSTANCE lib = outBarLibrary(wnd);
  for (const PropButton &b : kButtons) {
    bar->icons[b.id - OUT_PB_FIRST] = lib ? LoadIconA(lib, b.icon) : nullptr;
    SendMessageA(wnd, OUTM_CREATEBUTTON, b.id, 0);
  }
  return 0;
}

void onCreateButton(HWND wnd, UINT id) {
  const PropButton *b = buttonOf(id);
  if (!b) return;
  // Without WS_VISIBLE the button stays hidden until one of the group functions shows it. The id
  // passed as the menu handle comes back as CtlID when drawing and in WM_COMMAND when clicked.
  CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_OWNERDRAW, b->x, OUT_BUTTON_TOP, OUT_BUTTON_SIZE, OUT_BUTTON_SIZE, wnd,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                  reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(wnd, GWLP_HINSTANCE)), nullptr);
}

void onDrawItem(HWND wnd, const DRAWITEMSTRUCT *item) {
  PropertyBar *bar = barOf(wnd);
  UINT id = item->CtlID;
  // The range check guards the index into icons below.
  if (!bar || id < OUT_PB_FIRST || id > OUT_PB_LAST) return;
  int latched = 0;
  // A button held down is drawn with latched 0 and does not touch the latch, so pressing it costs
  // no recomputation.
  if (!(item->itemState & ODS_SELECTED))
    if (const OutPropBarLatch *latch = latchOf(wnd)) latched = outIsButtonLatched(*latch, id);
  outDrawBarButton(item, bar->icons[id - OUT_PB_FIRST], latched);
}

void onSetCursor(HWND wnd, HWND over) {
  // The default handling of WM_SETCURSOR in a button asks its parent first, so the bar also gets
  // the message for its buttons, with the button in over. Only a direct child found in kButtons
  // counts; the bar's own background gives null.
  const PropButton *b = over && over != wnd && GetParent(over) == wnd ? buttonOf(GetDlgCtrlID(over)) : nullptr;
  OutlineDocument *doc = docOf(wnd);
  HINSTANCE lib = outBarLibrary(wnd);
  if (b) admSetStatusText(nullptr, lib, b->status);
  else if (doc && doc->editMode == 3) admSetStatusText(nullptr, lib, kEditModeText);
  else admSetStatusText(nullptr, nullptr, 0);
}

void onDestroy(HWND wnd) {
  // The icons came from LoadIconA, which hands out shared icons, so they are not destroyed here.
  // The slot is cleared so that a late barOf gets null rather than freed memory.
  free(barOf(wnd));
  SetWindowLongPtrA(wnd, 0, 0);
}

// The press's question and beep through the editor's own.
int confirmType(void *draw, uint32_t oldType, uint32_t newType) {
  return outConfirmDimTypeChange(static_cast<HWND>(draw), oldType, newType);
}
void beep(void *) { outCmdApi().beep(); }

}  // namespace

void outShowDimensionButtons(HWND bar, OutlineDocument *doc, int show) {
  showGroup(bar, kDimensionGroup, sizeof kDimensionGroup / sizeof kDimensionGroup[0], show);
  // The hybrid button is decided on its own after the group: it appears only when the dimension
  // buttons are being shown and the document has hybrid members. A null document counts as having
  // none.
  if (HWND hybrid = GetDlgItem(bar, OUT_PB_HYBRID))
    ShowWindow(hybrid, show == SW_SHOW && doc && doc->hasHybridMembers ? SW_SHOW : SW_HIDE);
}
void outShowMemberButtons(HWND bar, int show) {
  showGroup(bar, kMemberGroup, sizeof kMemberGroup / sizeof kMemberGroup[0], show);
}
void outShowAccountsButtons(HWND bar, int show) {
  showGroup(bar, kAccountsGroup, sizeof kAccountsGroup / sizeof kAccountsGroup[0], show);
}
void outShowAttrTypeButtons(HWND bar, int show) {
  showGroup(bar, kAttrTypeGroup, sizeof kAttrTypeGroup / sizeof kAttrTypeGroup[0], show);
}
void outShowDimStorageButtons(HWND bar, int show) {
  showGroup(bar, kDimStorageGroup, sizeof kDimStorageGroup / sizeof kDimStorageGroup[0], show);
}

void outShowBarGroups(HWND draw, const OutBarState *state) {
  HWND frame = GetParent(draw);
  HWND bar = GetDlgItem(frame, OUT_ATTRBAR_ID);
  if (!bar || !state) return;
  // Done before the repaint because the latch depends on it. WM_ENABLE arrives only when the state
  // really changes, so repaintBar marks the bar stale in any case.
  EnableWindow(bar, state->enabled);
  applyGroups(GetDlgItem(frame, OUT_TOOLBAR_ID), bar, outGetEditorDocument(frame), *state);
  repaintBar(bar);
}

void outInvalidateButtonGroup(HWND bar, uint32_t id) {
  markStale(bar);
  // outButtonGroupMembers may write at most eight ids here.
  uint32_t ids[8];
  uint32_t n = outButtonGroupMembers(id, ids);
  for (uint32_t i = 0; i < n; i++)
    if (HWND b = GetDlgItem(bar, ids[i])) InvalidateRect(b, nullptr, TRUE);
  // The hybrid button is repainted along with the storage group, since a press in that group can
  // change how it looks.
  if (id == OUT_PB_HYBRID || outButtonGroupOf(id) == OUT_PB_STORE)
    if (HWND b = GetDlgItem(bar, OUT_PB_HYBRID)) InvalidateRect(b, nullptr, TRUE);
}

void outOnPropertyBarCommand(HWND bar, uint32_t id) {
  OutlineDocument *doc = docOf(bar);
  HWND draw = drawOf(bar), frame = GetParent(bar);
  if (!doc || !draw) return;
  // Taken before the press, so the row repainted below is that of the member first in the
  // selection when the button was clicked.
  OutlineMember *s = doc->selection ? doc->selection->member : nullptr;
  // The press code reaches the user only through these callbacks, for its question, its beep and
  // its texts. The draw window travels as the untyped context that confirmType casts back.
  OutPropBarHost host = {confirmType, beep, draw, libraryText, doc->resourceLibrary};
  OutPropBarEffect e;
  // The effect is not preset here, so outPropertyBarPress must set at least changed on every path.
  outPropertyBarPress(doc, id, &host, &e);
  if (e.changed) {
    for (uint32_t i = 0; i < e.groupCount; i++) outInvalidateButtonGroup(bar, e.groups[i]);
    if (e.rows == OUT_PB_ROWS_FIRST) outInvalidateMemberRow(draw, s);
    else if (e.rows == OUT_PB_ROWS_SELECTED) outInvalidateSelectedRows(draw);
    else if (e.rows == OUT_PB_ROWS_REFRESH) outRefreshDrawWindow(draw);
    outSetModified(frame, e.modified);
    applyGroups(GetDlgItem(frame, OUT_TOOLBAR_ID), bar, doc, e.bar);
    if (e.redrawWindow) {
      InvalidateRect(draw, nullptr, TRUE);
      UpdateWindow(draw);
    }
  }
  // Marked again, also when nothing changed, because a paint during the steps above may already
  // have refreshed the latch.
  markStale(bar);
  UpdateWindow(bar);
  HWND box = doc->editor ? doc->editor->editBox : nullptr;
  // The keys go on working on the tree rather than on the button clicked.
  SetFocus(doc->editMode == 3 && box ? box : draw);
}

int outIsPropertyButtonLatched(HWND bar, uint32_t id) {
  const OutPropBarLatch *latch = latchOf(bar);
  return latch ? outIsButtonLatched(*latch, id) : 0;
}

uint32_t outLatchComputeCount(HWND bar) {
  PropertyBar *b = barOf(bar);
  return b ? b->computed : 0;
}

// Does nothing for a document without an editor or a frame without the bar, so model code can call
// it either way.
void outHookRefreshButtonGroup(OutlineDocument *doc, uint32_t id) {
  HWND frame = doc && doc->editor ? doc->editor->frame : nullptr;
  if (HWND bar = frame ? GetDlgItem(frame, OUT_ATTRBAR_ID) : nullptr) outInvalidateButtonGroup(bar, id);
}

void outHookApplyDimensionType(OutlineDocument *doc, OutlineMember *member, uint32_t dimensionType,
                               uint16_t attributeType) {
  outUndoApplyDimensionType(doc, member, dimensionType, attributeType);
}

void outHookApplyAttributeType(OutlineDocument *doc, OutlineMember *member, uint16_t attributeType) {
  if (doc) outApplyAttributeType(member, attributeType, doc, libraryText, doc->resourceLibrary);
}

LRESULT CALLBACK outPropertyBarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return onCreate(wnd);
    case OUTM_CREATEBUTTON: onCreateButton(wnd, (UINT)wp); return 0;
    case WM_DRAWITEM: onDrawItem(wnd, reinterpret_cast<const DRAWITEMSTRUCT *>(lp)); return TRUE;
    case WM_COMMAND:
      // Other notifications from the buttons are swallowed without effect.
      if (HIWORD(wp) == BN_CLICKED) outOnPropertyBarCommand(wnd, LOWORD(wp));
      return 0;
    case WM_SETCURSOR:
      // Answered here: the editor window would clear the help line again.
      if (LOWORD(lp) != HTCLIENT) break;
      onSetCursor(wnd, reinterpret_cast<HWND>(wp));
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return TRUE;
    // Breaks rather than returns, so the default handling still runs.
    case WM_ENABLE: markStale(wnd); break;
    case WM_DESTROY: onDestroy(wnd); break;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}
