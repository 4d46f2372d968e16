// The member-selection form's member tree: the outline of one dimension browsed by name
// (children loaded on first expansion, texts given on demand, names or one alias table's
// aliases), or the dimension's generation, level or period-to-date names.
#ifndef RQD_MEMBERTREE_H
#define RQD_MEMBERTREE_H

#include <string>
#include <unordered_map>
#include <vector>

#include "framework.h"
#include "fw_view.h"
#include "qorapin.h"
#include "qorotln.h"

class CRQDDimItemNode;

// The item data of one member: loaded once its children were inserted.
class CMSLMemberNames : public CObject {
 public:
  BOOL m_loaded = FALSE;
  CString m_name;
  std::vector<CString> m_aliases;  // by alias-table position; empty: not fetched yet
  unsigned long m_childCount = 0;
};

class CMemberSelectTree : public CTreeCtrl {
 public:
  ~CMemberSelectTree() override;

  // Loads the alias-table names and fills the tree for the dimension item in the view mode
  // (mode 4 only for a time dimension, else by name). Blocks go back to `instance`.
  void Initialise(QOROTLHANDLE outline, CRQDDimItemNode* item, unsigned viewMode, long location, BOOL suppressShared,
                  const char* aliasTable, QORHINST instance);
  // Empties the tree and forgets the outline.
  void Clear();

  // Inserts the member's children (recursive: their children too, down the whole subtree).
  void LoadChildren(HTREEITEM item, bool recursive);
  // What an item shows: the member's name or its alias in the chosen table.
  CString ItemText(HTREEITEM item);
  // The member's own name (not its alias); empty for generation, level and time items.
  CString MemberName(HTREEITEM item) const;
  CMSLMemberNames* Names(HTREEITEM item) const {
    return item ? reinterpret_cast<CMSLMemberNames*>(GetItemData(item)) : nullptr;
  }
  // Loads and opens the item and every member below it.
  void ExpandAll(HTREEITEM item);
  // Finds the member by name, loading its ancestors' children as needed; selects it.
  BOOL FindMember(const char* name);
  HTREEITEM FindLoaded(const char* name) const;

  // Alias table by position, -1 for member names; the tree is redrawn with the new texts.
  void ChooseAliasTable(int index);
  // Relabels 32790-32799 with the table names (removing the rest) and checks the choice.
  void UpdateAliasMenu(HMENU menu) const;

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  std::vector<CString> m_aliasTables;
  CString m_dimension;
  CString m_aliasTable;
  int m_aliasIndex = -1;
  QOROTLHANDLE m_outline = 0;
  QORHINST m_instance = 0;
  unsigned m_viewMode = 1;
  long m_location = 114;
  unsigned short m_dimensionType = 0;
  BOOL m_suppressShared = FALSE;

 private:
  void LoadAliasTables();
  void FillByName();
  void FillNames(const std::vector<std::string>& names);
  HTREEITEM InsertMember(QORMBRHANDLE member, HTREEITEM parent, HTREEITEM after, bool withAlias);
  CString FetchAlias(CMSLMemberNames* names);
  HTREEITEM FindBelow(HTREEITEM first, const char* name) const;
  void Forget(const CMSLMemberNames* names, HTREEITEM item);
  void AskTextsBelow(HTREEITEM first);
  void ExpandBelow(HTREEITEM parent);

  // The loaded members by name, so that a find never walks the tree. A name loaded more
  // than once (shared members) is looked for in tree order.
  struct Loaded {
    HTREEITEM item = nullptr;
    unsigned count = 0;
  };
  std::unordered_map<std::string, Loaded> m_byName;

  struct RedrawFrozen;
  std::string m_textBuffer;
  int m_frozen = 0;  // spans with drawing turned off
};

#endif
