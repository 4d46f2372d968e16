// What the member property sheet and its pages share: the context the caller fills (the
// selection, the UDA page's lists, the combination page's copy) and the base of every page,
// which knows the context, the document and the sheet's current member name.
#ifndef OUT_SHEETPAGE_H
#define OUT_SHEETPAGE_H

#include "framework.h"
#include "out_edit.h"
#include "out_model.h"

struct MemberSheetContext {
  HWND drawWindow;                 // window long 0 is the document
  MemberRef *selection;            // head of the document's selection; its member is current
  NameEntry *udaWorkList;          // the UDA page's list as the user edits it
  NameEntry *udaReadList;          // the same list as it was read
  uint32_t selectedCount;
  CombinationAlias *savedCombinations;  // the combination page's copy (may be empty)
  CombinationAlias *editedCombination;  // what the combination dialog edits; null adds
  uint32_t noDimensionSelected;
  uint32_t onlyDimensionsSelected;
  uint32_t attributeDimensionSelected;
  // Set when the combination page took its copy: an empty copy is still one to restore.
  uint32_t combinationsSaved;
};

// Template ids of the pages in the editor's resource library; the sheet hands the library
// to every page with the context.
class CMemberSheetPage : public CPropertyPage {
 public:
  explicit CMemberSheetPage(UINT templateId);
  virtual void SetContext(MemberSheetContext *context, OutlineDocument *doc);
  // The sheet's current member name, which every page shows in its name field.
  void SetNameSource(const CString *name) { m_pSheetName = name; }
  // The member whose values the page holds (null before its first load).
  OutlineMember *LoadedMember() const { return m_pLoaded; }

 protected:
  // The member of the first selection entry; null when nothing is selected.
  OutlineMember *CurrentMember() const;
  const char *SheetMemberName() const;
  // The outline MDI child of the draw window, whose modified flag the pages set.
  HWND OutlineWindow() const;
  // A page commits only to the member it loaded: it notes that member at every load, and
  // after a move to another member its values are not that member's until it loads again.
  void NoteLoaded();
  void ForgetLoaded() {
    m_pLoaded = nullptr;
    m_loadedCount = 0;
  }
  BOOL LoadedIsCurrent() const;

  MemberSheetContext *m_pContext = nullptr;
  OutlineDocument *m_pDoc = nullptr;

 private:
  const CString *m_pSheetName = nullptr;
  OutlineMember *m_pLoaded = nullptr;
  uint32_t m_loadedCount = 0;
};

#endif
