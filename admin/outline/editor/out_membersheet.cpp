// The member property sheet: its button column, which tabs a selection may show, the moves
// and adds that keep it open, and OK, Cancel and Help.
#include "out_membersheet.h"

#include "adm_editor.h"
#include "out_attr.h"
#include "out_cmd.h"
#include "out_file.h"
#include "out_open.h"
#include "out_presave.h"
#include "resources/wembrick_ids.h"

namespace {

// Runs a modal property sheet on the selected outline members and keeps it open while the user
// moves to a neighbour or adds members. outRunDimSpecSheet hands the sheet a context, which
// SetContext passes on to the pages. Move and Add first commit every page, then log an earlier
// addition, and only then change the selection and reload the pages. An added member stays pending
// until the next move, add or OK, and Cancel takes it out of the tree again.
CString libraryString(const OutlineDocument* doc, UINT id, int bytes) {
  char text[256] = "";
  if (bytes > 256) bytes = 256;
  LoadStringA(static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr), id, text, bytes);
  return CString(text);
}

const UINT kNewMemberName = 285;
const UINT kSheetCaption = 6;

}  // namespace

IMPLEMENT_DYNAMIC(CDimSpecSheet, CPropertySheet)

CDimSpecSheet* outMemberSheetOf(const CPropertyPage* page) {
  // No page, no sheet or a sheet of another class gives null; the runtime class check is what
  // makes the cast valid.
  CPropertySheet* sheet = page ? page->GetSheet() : nullptr;
  return sheet && sheet->IsKindOf(RUNTIME_CLASS(CDimSpecSheet)) ? static_cast<CDimSpecSheet*>(sheet) : nullptr;
}

CDimSpecSheet::CDimSpecSheet(const char* caption, HWND parent) : CPropertySheet(caption) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
  m_psh.hwndParent = parent;
  // The order of the pages gives their indexes, which the code uses as OUT_TAB_ values in masks
  // and in SetActivePage; a page inserted here shifts the ones after it.
  AddPage(&m_memberPage);
  AddPage(&m_accountPage);
  AddPage(&m_dimMapPage);
  AddPage(&m_memMapPage);
  AddPage(&m_combinationPage);
  AddPage(&m_udaPage);
  m_bMemberChanged = FALSE;
}

CDimSpecSheet::~CDimSpecSheet() = default;

void CDimSpecSheet::SetContext(MemberSheetContext* context, OutlineDocument* doc) {
  m_pContext = context;
  m_pDoc = doc;
  for (int i = 0; i < GetPageCount(); ++i) {
    // The cast holds only while every page added in the constructor derives from CMemberSheetPage.
    CMemberSheetPage* page = static_cast<CMemberSheetPage*>(GetPage(i));
    page->SetContext(context, doc);
    // The pages get the address of the sheet's name, not a copy of it.
    page->SetNameSource(&m_memberName);
  }
}

void CDimSpecSheet::SetEditKind(uint32_t kind) {
  if (m_pDoc && m_pDoc->editor) m_pDoc->editor->editKind = kind;
}

// Moves the bottom row of buttons into a column at the right and adds four more below it. Cancel
// serves as the model for size, style and font.
void CDimSpecSheet::LayoutButtons() {
  HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
  if (!cancel) return;
  // The new buttons copy Cancel's look but must not become default buttons or start a group of
  // their own.
  const LONG_PTR style = GetWindowLongPtrA(cancel, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_DEFPUSHBUTTON | WS_GROUP);
  const LONG_PTR exStyle = GetWindowLongPtrA(cancel, GWL_EXSTYLE);
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(cancel, WM_GETFONT, 0, 0));
  RECT sheet, button;
  ::GetWindowRect(m_hWnd, &sheet);
  ::GetWindowRect(cancel, &button);
  const int w = button.right - button.left, h = button.bottom - button.top;
  // The gap under Cancel spaces the whole column. With a sheet 400 wide, a gap of 10 and buttons
  // of 75 by 23, the sheet becomes 485 wide and the buttons start at 10, 43, 76, and the added
  // ones at 109.
  const int g = sheet.bottom - button.bottom;
  const int W = sheet.right - sheet.left;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, W + w + g, button.top - sheet.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int moved[] = {IDOK, IDCANCEL, IDHELP};
  // The last button placed; each new one is put behind it in the window order, which is also the
  // tab order.
  HWND after = nullptr;
  for (int k = 0; k < 3; ++k) {
    HWND b = ::GetDlgItem(m_hWnd, moved[k]);
    if (!b) continue;
    ::SetWindowPos(b, nullptr, W, g + k * (h + g), w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    after = b;
  }
  struct NewButton {
    int id;
    UINT text;
  } added[] = {{OUT_SHEET_PREVIOUS, 415}, {OUT_SHEET_NEXT, 414}, {OUT_SHEET_ADD_CHILD, 416}, {OUT_SHEET_ADD_SIBLING, 417}};
  for (int k = 0; k < 4; ++k) {
    const CString text = libraryString(m_pDoc, added[k].text, 256);
    HWND b = CreateWindowExA(static_cast<DWORD>(exStyle), "BUTTON", text, static_cast<DWORD>(style) | BS_PUSHBUTTON, W,
                             g + (k + 3) * (h + g), w, h, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(added[k].id)),
                             GetModuleHandleA(nullptr), nullptr);
    if (!b) continue;
    ::SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    if (after) ::SetWindowPos(b, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = b;
  }
}

BOOL CDimSpecSheet::OnInitDialog() {
  // Before the centering, because it changes the sheet's size.
  LayoutButtons();
  // Over the middle of its owner, not at its corner over the title and menu.
  admCenterOnWindow(m_hWnd, ::GetWindow(m_hWnd, GW_OWNER));
  m_tabs.AttachToSheet(this);
  SetEditKind(OUT_SHEET_EDIT_EXISTING);
  MemberRef* sel = m_pContext ? m_pContext->selection : nullptr;
  if (!sel || !sel->member) return TRUE;
  OutlineMember* m = sel->member;
  m_memberName = m->name ? m->name : "";
  // The member page has no window yet: its fields tell the shared-member test.
  m_memberPage.LoadFromSelection();
  // With several members selected there is no single place to move from or add to, so those
  // buttons go off. The loop needs consecutive identifiers from OUT_SHEET_NEXT to
  // OUT_SHEET_ADD_SIBLING.
  if (m_pContext->selectedCount > 1) {
    for (int id = OUT_SHEET_NEXT; id <= OUT_SHEET_ADD_SIBLING; ++id) ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    OutSheetTabs tabs;
    outSelectionSheetTabs(sel, &tabs);
    // Starts at 1 because the member page, index 0, stays available.
    for (int tab = 1; tab < OUT_TAB_COUNT; ++tab) EnableTab(tab, (tabs.enabled & OUT_TAB_BIT(tab)) != 0);
  } else {
    SetMoveButtons(m);
    EnablePagesForMember(m);
  }
  // Comes last, since the branches above may have enabled these two tabs.
  if (m_memberPage.IsSharedMember()) {
    EnableTab(OUT_TAB_ACCOUNTS, FALSE);
    EnableTab(OUT_TAB_USER_ATTRIBUTES, FALSE);
  }
  return TRUE;
}

void CDimSpecSheet::SetMoveButtons(OutlineMember* m) {
  // At the end of the outline this can give m itself or null, and either turns Next off.
  OutlineMember* next = outNextVisibleMember(m, 1);
  // A member of generation 1 is no target, so Previous goes off at the first row below it.
  OutlineMember* previous = outPrevVisibleMember(m, 1);
  ::EnableWindow(::GetDlgItem(m_hWnd, OUT_SHEET_NEXT), next && next != m);
  ::EnableWindow(::GetDlgItem(m_hWnd, OUT_SHEET_PREVIOUS), previous && previous->generation > 1);
}

void CDimSpecSheet::EnablePagesForMember(OutlineMember* m) {
  if (!m || !outGetDimension(m)) return;
  OutSheetTabs tabs;
  outMemberSheetTabs(m, &tabs);
  m_dimMapPage.SetMessageState(0);
  // Enabling everything first removes what the previous member left disabled.
  for (int tab = 1; tab < OUT_TAB_COUNT; ++tab) EnableTab(tab, TRUE);
  for (int tab = 1; tab < OUT_TAB_COUNT; ++tab)
    if (!(tabs.enabled & OUT_TAB_BIT(tab))) EnableTab(tab, FALSE);
  m_dimMapPage.SetMessageState(tabs.messageState);
}

BOOL CDimSpecSheet::CommitPages() {
  // Every page's OnOK runs even after the member page's check has failed; only that check decides
  // whether the caller may go on.
  for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->OnOK();
  return !m_memberPage.CheckFailed();
}

// Move and Add call this after CommitPages, so the addition is logged with what was typed on the
// pages. Clearing the pointer keeps it from being logged twice and from being taken out by Cancel.
void CDimSpecSheet::FinishAdd() {
  if (!m_pPendingAdd || !m_pDoc) return;
  outLogSheetAdd(m_pDoc, m_pPendingAdd);
  HWND draw = Draw();
  if (draw) outSetModified(GetParent(draw), OUT_MODIFIED_STRUCTURE);
  m_pPendingAdd = nullptr;
}

void CDimSpecSheet::RefreshAfterMove() {
  OutlineMember* m = m_pContext && m_pContext->selection ? m_pContext->selection->member : nullptr;
  if (!m) return;
  m_memberName = m->name ? m->name : "";
  OutSheetTabs tabs;
  outMemberSheetTabs(m, &tabs);
  const int active = GetActiveIndex();
  // A page the new member may not show gives way to the member page, which loads it.
  if (active > 0 && !(tabs.enabled & OUT_TAB_BIT(active))) {
    // The page is left before EnablePagesForMember disables its tab, so the active tab is not the
    // one turned off.
    SetActivePage(OUT_TAB_MEMBER);
    EnablePagesForMember(m);
    return;
  }
  EnablePagesForMember(m);
  m_memberPage.LoadFromSelection();
  // The active page does not change here, so it is told by hand to load the new member.
  if (CPropertyPage* page = GetActivePage()) page->OnSetActive();
}

void CDimSpecSheet::Move(bool next) {
  if (!m_pContext || !m_pContext->selection || !CommitPages()) return;
  FinishAdd();
  HWND draw = Draw();
  OutlineMember* m = m_pContext->selection->member;
  OutlineMember* target = next ? outNextVisibleMember(m, 1) : outPrevVisibleMember(m, 1);
  // With no member in that direction the sheet beeps and stays on the current one, but still goes
  // through the reload below.
  if (!target || (!next && target->generation <= 1)) {
    target = m;
    outCmdApi().beep();
  }
  outInvalidateMemberRow(draw, m);
  outGoToMember(draw, target, 1);
  // Read after outGoToMember, which changes the document's selection; the context must not keep
  // the earlier entry.
  m_pContext->selection = m_pDoc->selection;
  m_pContext->selectedCount = 1;
  SetEditKind(OUT_SHEET_EDIT_EXISTING);
  SetContext(m_pContext, m_pDoc);
  m_bMemberChanged = TRUE;
  if (outGetDimension(target)) {
    SetMoveButtons(target);
    RefreshAfterMove();
  }
}

void CDimSpecSheet::Add(bool child) {
  if (!m_pContext || !m_pContext->selection || !m_pDoc || !CommitPages()) return;
  FinishAdd();
  OutlineMember* m = m_pContext->selection->member;
  // A sibling is refused at generation 1, the top of the tree; a child is allowed there.
  if (!m || (!child && m->generation <= 1)) return;
  // Under a member of generation 3 a child gets generation 4, a sibling 3.
  OutlineMember* added = outNewMember(child ? m->generation + 1 : m->generation);
  if (!added) return;
  if (outSetText(&added->name, libraryString(m_pDoc, kNewMemberName, 20)) != OUT_OK) {
    // Not linked into the tree yet, so freeing it is all the cleanup needed.
    outFreeMember(added, m_pDoc->aliasTables.count);
    return;
  }
  if (child) outAddFirstChild(m, added);
  else outInsertAfter(m, added);
  // The tree changed under the last undo record: it no longer applies.
  outSetUndoRecord(m_pDoc, OUT_UNDO_NONE, nullptr);
  // From here until FinishAdd, Cancel removes this member again.
  m_pPendingAdd = added;
  HWND draw = Draw();
  outRefreshDrawWindow(draw);
  outGoToMember(draw, added, 1);
  m_pContext->selection = m_pDoc->selection;
  m_pContext->selectedCount = 1;
  SetEditKind(OUT_SHEET_EDIT_ADDED);
  m_bMemberChanged = TRUE;
  SetContext(m_pContext, m_pDoc);
  m_memberName = added->name;
  EnablePagesForMember(added);
  // The new member's name is typed on the member page.
  if (GetActiveIndex() != OUT_TAB_MEMBER) SetActivePage(OUT_TAB_MEMBER);
  else m_memberPage.OnSetActive();
  outRefreshAttrMember(added, m_pDoc);
}

// Takes back only the addition still pending; earlier ones were finished by a later move or add
// and stay.
void CDimSpecSheet::OnSheetCancel() {
  MemberSheetContext* c = m_pContext;
  OutlineMember* m = c && c->selection ? c->selection->member : nullptr;
  if (m && m == m_pPendingAdd && m_pDoc) {
    if (m->dimensionType == OUT_DIM_ATTRIBUTE) outRemoveAttrAssociations(m, 0, m_pDoc);
    // Found while the member is still linked, since its neighbours can't be reached from it
    // afterwards.
    OutlineMember* previous = outPrevVisibleMember(m, 1);
    // No selection entry may outlive the member it names.
    outDeselectMember(m_pDoc, m, 1);
    outUnlinkMember(m_pDoc, m);
    outFreeMember(m, m_pDoc->aliasTables.count);
    m_pPendingAdd = nullptr;
    outRefreshDrawWindow(Draw());
    if (previous) outGoToMember(Draw(), previous, 1);
    // The former selection entry is gone, so the context takes the document's present one.
    c->selection = m_pDoc->selection;
  } else if (m && c->selectedCount == 1 && c->combinationsSaved && m_pDoc) {
    if (OutlineAliasSlot* slot = outOwnAliasSlot(m, m_pDoc->aliasTables.currentTable)) {
      outFreeCombinationAliases(slot->combinations);
      // Ownership of the saved list passes to the alias slot. The pointer is cleared so that
      // outRunDimSpecSheet does not free a list now in use.
      slot->combinations = c->savedCombinations;
      c->savedCombinations = nullptr;
      c->combinationsSaved = 0;
    }
  }
  if (c) {
    outFreeNameEntries(c->udaWorkList);
    outFreeNameEntries(c->udaReadList);
    // Cleared because outRunDimSpecSheet frees the same two lists after the sheet has closed.
    c->udaWorkList = c->udaReadList = nullptr;
  }
  EndDialog(IDCANCEL);
}

void CDimSpecSheet::OnHelp() {
  OutSelectionKinds kinds = {};
  outClassifySelection(m_pContext ? m_pContext->selection : nullptr, &kinds);
  if (const uint32_t id = outSheetPageHelp(GetActiveIndex(), &kinds)) admShowHelp(id);
}

LRESULT CDimSpecSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Closing the window takes the same path as the Cancel button, so a pending addition is removed
  // there too.
  if (message == WM_CLOSE) {
    OnSheetCancel();
    return 0;
  }
  // A zero lParam means the command came from no control, such as the Esc key's IDCANCEL. The
  // cases return at once, so the base class does not close the sheet before the cleanup; OK is
  // left to it.
  if (message == WM_COMMAND && (HIWORD(wParam) == BN_CLICKED || !lParam)) {
    switch (LOWORD(wParam)) {
      case IDCANCEL: OnSheetCancel(); return 0;
      case OUT_SHEET_PREVIOUS: OnPrevious(); return 0;
      case OUT_SHEET_NEXT: OnNext(); return 0;
      case OUT_SHEET_ADD_CHILD: OnAddChild(); return 0;
      case OUT_SHEET_ADD_SIBLING: OnAddSibling(); return 0;
    }
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

INT_PTR outRunDimSpecSheet(HWND parent, MemberSheetContext* context) {
  if (!context || !context->drawWindow) return IDCANCEL;
  OutlineDocument* doc = reinterpret_cast<OutlineDocument*>(GetWindowLongPtrA(context->drawWindow, 0));
  if (!doc) return IDCANCEL;
  // The sheet overwrites the editor's kind on opening, moving and adding, so the caller's value is
  // kept and put back at the end.
  const uint32_t editKind = doc->editor ? doc->editor->editKind : 0;
  const CString caption = libraryString(doc, kSheetCaption, 51);
  INT_PTR result;
  {
    // The block destroys the sheet and its pages before the lists in the context are freed.
    CDimSpecSheet sheet(caption, parent);
    sheet.SetContext(context, doc);
    result = sheet.DoModal();
    // OK is handled by the base class, so a last pending addition is logged here.
    if (result == IDOK) sheet.FinishAdd();
  }
  // What the pages did not hand over is freed here, after OK as after Cancel.
  outFreeNameEntries(context->udaWorkList);
  outFreeNameEntries(context->udaReadList);
  context->udaWorkList = context->udaReadList = nullptr;
  outFreeCombinationAliases(context->savedCombinations);
  context->savedCombinations = nullptr;
  context->combinationsSaved = 0;
  if (doc->editor) doc->editor->editKind = editKind;
  // A name, alias or comment changed on OK may make the widest row wider or narrower.
  if (result == IDOK) outRemeasureDrawWindow(context->drawWindow);
  return result;
}
