// The editor's commands on the selection: states, delete, add, expand and collapse, sort,
// properties, the keys and the options of the menu.
#include "out_cmd.h"

#include <map>

#include "adm_platform.h"
#include "clb_editor.h"
#include "out_attr.h"
#include "out_attrtest.h"
#include "out_clip_win.h"
#include "out_confirm.h"
#include "out_currency.h"
#include "out_membersheet.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_sort.h"
#include "out_toolbar.h"
#include "out_uda.h"
#include "resources/wembrick_ids.h"

namespace {

// Carries out the editor's commands on the document whose pointer the draw window keeps in its
// extra bytes. Delete, add and the movement keys work from the first selected member, then end in
// goTo, which makes a member current and has outUpdateCommandStates recompute the menu and bar.
// The clipboard test, delete question, beep, name box, bar display and property sheet are reached
// through the table of outCmdApi, so replacing an entry changes them for the callers here. The
// last bar state of a window stays in g_barStates.
OutlineDocument *docOf(HWND draw) { return reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)); }
HMENU menuOf(OutlineDocument *doc) { return doc ? static_cast<HMENU>(doc->menu) : nullptr; }
OutlineMember *firstSelected(OutlineDocument *doc) { return doc && doc->selection ? doc->selection->member : nullptr; }

// The clipboard is shared by all windows, so the handle the table's signature passes is not
// needed.
int clipboardPasteable(HWND) { return outCanPaste(); }

// Deleting members that carry associations is always asked; otherwise as the option says.
int confirmDelete(HWND draw, int associations) {
  return associations ? outConfirmDeleteAssociations(draw) : outConfirmDelete(draw);
}

void plainBeep() { MessageBeep(0); }

// The name box on a member just added; the draw window reads what it is for from editKind.
void editNewMember(HWND draw, OutlineMember *member, int kind) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor) return;
  // Set before the box opens, so the kind is already in place; a kind other than sibling counts as
  // a new child.
  doc->editor->editKind = kind == OUT_EDIT_NEW_SIBLING ? OUT_EDIT_NEW_SIBLING : OUT_EDIT_NEW_CHILD;
  outBeginInPlaceEdit(draw, member);
}

// The member property sheet over the document's selection, owned by the outline window.
void runMemberSheet(HWND draw, OutlineMember *, int count) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return;
  MemberSheetContext context = {};
  context.drawWindow = draw;
  context.selection = doc->selection;
  context.selectedCount = static_cast<uint32_t>(count);
  outRunDimSpecSheet(GetParent(draw), &context);
}

// Keyed by draw window and overwritten at each update. outLastBarState hands out pointers into the
// map, which stay valid when other windows are added.
std::map<HWND, OutBarState> g_barStates;

// The entries are matched to the fields of OutCmdApi by position, so both lists must keep the same
// order.
const OutCmdApi kDefaults = {clipboardPasteable, confirmDelete, plainBeep, editNewMember,
                             outShowBarGroups,   ChooseFontA,   runMemberSheet, clbOpenFormulaEditor};

void repaint(HWND draw) {
  InvalidateRect(draw, nullptr, TRUE);
  UpdateWindow(draw);
}

// With a null member nothing is selected, but the command states are still recomputed, as after a
// delete that left no member to go to.
void goTo(HWND draw, OutlineMember *m) {
  if (m) outGoToMember(draw, m, 1);
  outUpdateCommandStates(draw);
}

// The first row of the page after a vertical scroll becomes current.
void scrollAndTakeTop(HWND draw, OutlineDocument *doc, int code) {
  // Sent, not posted: the scroll must be finished before the rows of the new page are read below.
  SendMessageA(draw, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
  OutlineEditorState *s = doc->editor;
  if (s && s->display.rowCount) goTo(draw, s->display.rows[0]);
}

void stepLine(HWND draw, OutlineDocument *doc, bool down) {
  OutlineMember *s = firstSelected(doc);
  OutlineMember *next = nullptr;
  // next stays null when the selection is not exactly one member or no visible member lies that
  // way; both cases end in the beep.
  if (outCountSelection(doc) == 1) next = down ? outNextVisibleMember(s, 1) : outPrevVisibleMember(s, 1);
  if (!next) {
    outCmdApi().beep();
    return;
  }
  goTo(draw, next);
}

}  // namespace

OutCmdApi &outCmdApi() {
  // A writable copy made on first use. Replaced entries last until they are set again, while
  // kDefaults stays intact for restoring them.
  static OutCmdApi api = kDefaults;
  return api;
}
const OutCmdApi &outCmdDefaults() { return kDefaults; }

void outUpdateCommandStates(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return;
  OutCommandStates states;
  outComputeCommandStates(doc, outCmdApi().pasteable(draw), &states);
  // Entry i of kOutStateCommands belongs to entry i of states.enabled. Without a menu this step is
  // skipped, but the bar state is still stored and shown.
  if (HMENU menu = menuOf(doc))
    for (int i = 0; i < OUT_STATE_COUNT; i++)
      EnableMenuItem(menu, kOutStateCommands[i], MF_BYCOMMAND | (states.enabled[i] ? MF_ENABLED : MF_GRAYED));
  g_barStates[draw] = states.bar;
  if (outCmdApi().showBarGroups) outCmdApi().showBarGroups(draw, &states.bar);
}

const OutBarState *outLastBarState(HWND draw) {
  auto at = g_barStates.find(draw);
  return at == g_barStates.end() ? nullptr : &at->second;
}

void outDeleteSelected(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->selection) return;
  AdmWaitCursor wait;
  // Sorted first, so that firstSelected below gives the first selected member in tree order.
  if (outCountSelection(doc) > 1) outSortSelectionByTree(doc, &doc->selection);
  // Found before the delete, while the selected members are still in the tree to search from.
  OutlineMember *next = outMemberToSelectAfterDelete(doc, firstSelected(doc));
  // A nonzero result means the delete was refused, so neither the window nor the current member
  // changes.
  if (outDeleteSelection(doc) != 0) return;
  outRefreshDrawWindow(draw);
  goTo(draw, next);
}

void outDeleteCommand(HWND draw, OutlineDocument *doc, UINT) {
  if (!doc->selection) return;
  // The root cannot go: refused with its message before any question is asked.
  if (outSelectionHasRoot(doc)) {
    outDeleteSelection(doc);
    return;
  }
  if (outCmdApi().confirmDelete(draw, outSelectionHasAssociations(doc->selection))) outDeleteSelected(draw);
}

void outAddMemberCommand(HWND draw, OutlineDocument *doc, UINT id) {
  OutlineMember *s = firstSelected(doc);
  bool sibling = id == OUT_CMD_ADD_SIBLING;
  // A sibling needs a selected member below generation 1; a child can go under any selected
  // member.
  if (!s || (sibling && s->generation <= 1)) return;
  // Asked before the member is created, so a refusal leaves nothing to undo.
  if (outCheckCurrencyDimLimit(doc, s, sibling ? OUT_PLACE_SIBLING : OUT_PLACE_CHILD)) return;
  // With a selected member of generation 3, a sibling gets 3 and a child gets 4.
  OutlineMember *m = outNewMember(sibling ? s->generation : s->generation + 1);
  if (!m) return;
  if (sibling) outInsertAfter(s, m);
  else outAddFirstChild(s, m);
  // Called once the member is linked, when its place in the tree is known.
  outSetAttrValue(m, doc);
  outRefreshDrawWindow(draw);
  goTo(draw, m);
  // Comes last, when the new member is already drawn and current, so the name box opens on it.
  outCmdApi().beginEdit(draw, m, sibling ? OUT_EDIT_NEW_SIBLING : OUT_EDIT_NEW_CHILD);
}

void outExpandCommand(HWND draw, OutlineDocument *doc, UINT id) {
  OutlineMember *s = firstSelected(doc);
  // Works on the whole tree and returns before s is used, so it needs no selection.
  if (id == OUT_CMD_EXPAND_ALL) {
    AdmWaitCursor wait;
    outExpandSubtree(doc->root);
    outRefreshDrawWindow(draw);
    goTo(draw, doc->root);
    return;
  }
  // Exactly one selected member also means that s is not null from here on.
  if (outCountSelection(doc) != 1) return;
  AdmWaitCursor wait;
  if (id == OUT_CMD_EXPAND_CHILDREN) {
    // A member that is not collapsed has nothing to open, so the repaint is spared.
    if (s->expandState != OUT_EXPAND_COLLAPSED) return;
    s->expandState = OUT_EXPAND_EXPANDED;
  } else if (id == OUT_CMD_EXPAND_DESCENDANTS) {
    outExpandSubtree(s);
  } else {
    outCollapseSubtree(s);
  }
  outRefreshDrawWindow(draw);
}

void outKeyCommand(HWND draw, OutlineDocument *doc, UINT id) {
  switch (id) {
    case OUT_CMD_PAGE_DOWN: scrollAndTakeTop(draw, doc, SB_PAGEDOWN); break;
    case OUT_CMD_PAGE_UP: scrollAndTakeTop(draw, doc, SB_PAGEUP); break;
    case OUT_CMD_LINE_UP: stepLine(draw, doc, false); break;
    case OUT_CMD_LINE_DOWN: stepLine(draw, doc, true); break;
    case OUT_CMD_LEFT: PostMessageA(draw, WM_HSCROLL, SB_LINEUP, 0); break;
    case OUT_CMD_RIGHT: PostMessageA(draw, WM_HSCROLL, SB_LINEDOWN, 0); break;
    case OUT_CMD_HOME:
      SendMessageA(draw, WM_VSCROLL, SB_TOP, 0);
      // Position 0 brings the view back to the left edge before the root becomes current.
      SendMessageA(draw, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
      goTo(draw, doc->root);
      break;
    case OUT_CMD_END:
      SendMessageA(draw, WM_VSCROLL, SB_BOTTOM, 0);
      goTo(draw, outLastVisibleMember(doc, 1, 1));
      break;
  }
}

void outSetCaseSensitive(OutlineDocument *doc, int flag) {
  if (!doc) return;
  doc->caseSensitive = flag ? 1 : 0;
  if (HMENU menu = menuOf(doc))
    CheckMenuItem(menu, OUT_CMD_CASE_SENSITIVE, MF_BYCOMMAND | (flag ? MF_CHECKED : MF_UNCHECKED));
}

void outOptionCommand(HWND draw, OutlineDocument *doc, UINT id) {
  HMENU menu = menuOf(doc);
  if (id == OUT_CMD_CASE_SENSITIVE) {
    // The menu's check mark, not the document's flag, decides the new value, so
    // outSetCaseSensitive has to keep the two in step.
    bool checked = menu && (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED);
    outSetCaseSensitive(doc, checked ? 0 : 1);
    outSetModified(GetParent(draw), OUT_MODIFIED_PROPERTY);
  } else if (id == OUT_CMD_SERVER_FORMULA_CHECK) {
    doc->serverFormulaCheck = doc->serverFormulaCheck ? 0 : 1;
    if (menu) CheckMenuItem(menu, id, MF_BYCOMMAND | (doc->serverFormulaCheck ? MF_CHECKED : MF_UNCHECKED));
  }
}

void outSortCommand(HWND draw, OutlineDocument *doc, UINT id) {
  OutlineMember *s = firstSelected(doc);
  if (!s || !s->firstChild) return;
  outSortChildren(doc, s, id == OUT_CMD_SORT_DESCENDING);
  repaint(draw);
}

void outShowMemberProperties(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  OutlineMember *s = firstSelected(doc);
  // firstSelected gives null for a missing document, so testing s first also protects the uses of
  // doc that follow.
  if (!s || outSelectionHasRoot(doc) || !outCmdApi().propertySheet) return;
  int count = (int)outCountSelection(doc);
  // The UDA page offers every UDA of the outline: the usage list is built once per window.
  if (!doc->udaUsage) {
    UdaUsage *usage = nullptr;
    if (outCollectUdaUsage(doc, doc->root, &usage) != 0) {
      // A list left by a failed collection is freed and the field stays null, so the next opening
      // of the sheet collects again.
      outFreeUdaUsageList(usage);
      usage = nullptr;
    }
    doc->udaUsage = usage;
  }
  outCmdApi().propertySheet(draw, s, count);
  // The draw window may have been destroyed while the sheet was up; its document must then not be
  // touched.
  if (!IsWindow(draw)) return;
  SetFocus(draw);
  outRefreshDrawWindow(draw);
  if (count == 1 && doc->selection) goTo(draw, doc->selection->member);
}

void outPropertiesCommand(HWND draw, OutlineDocument *, UINT) { outShowMemberProperties(draw); }
