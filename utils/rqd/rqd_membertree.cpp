// The member tree: loads members from the outline library as the user opens them. Member
// records and handle arrays go back to the library on every path; a failing call leaves the
// tree as far as it was filled.
#include "rqd_membertree.h"

#include "rqd_memberselect.h"
#include "rqd_node.h"
#include "rqd_query.h"
#include "tiffek_res.h"

namespace {

// Runs a member query; the handles are released when the holder goes.
struct MemberList {
  QOROTLHANDLE outline;
  QORMBRHANDLE* members = nullptr;
  uint32_t count = 0;
  bool ok = false;
  // The query runs in the constructor, so a list is ready or failed as soon as it exists. Callers
  // test ok before using it; count is forced to 0 when the library gave no array, so a loop up to
  // count never indexes a null pointer.
  MemberList(QOROTLHANDLE o, const char* name, uint32_t code, const char* dimension, const char* text)
      : outline(o) {
    QORMBRQUERY query = {code, QOR_MBRQ_NAMES, dimension, text, nullptr};
    QORMBRCOUNTS counts = {};
    ok = QorOtlQueryMembersByName(outline, name, &query, &counts, &members) == 0;
    count = members ? counts.returned : 0;
  }
  ~MemberList() {
    // An array handed back by a call that failed is released as well, because only the pointer is
    // tested and not ok.
    if (members) QorOtlFreeMembers(outline, count, members);
  }
  // A copy would release the same handle array twice.
  MemberList(const MemberList&) = delete;
  MemberList& operator=(const MemberList&) = delete;
};

// One member's record, released with the holder.
struct MemberRecord {
  QOROTLHANDLE outline;
  QORMBRINFO* info = nullptr;
  MemberRecord(QOROTLHANDLE o, QORMBRHANDLE member) : outline(o) {
    // A record that comes with an error is freed here and cleared. A non-null info therefore means
    // the call succeeded, and the destructor frees each record once.
    if (QorOtlGetMemberInfo(outline, member, &info) != 0 && info) {
      QorOtlFreeStructure(outline, 1, QOR_OTL_STRUCT_RECORD, info);
      info = nullptr;
    }
  }
  ~MemberRecord() {
    if (info) QorOtlFreeStructure(outline, 1, QOR_OTL_STRUCT_RECORD, info);
  }
  MemberRecord(const MemberRecord&) = delete;
  MemberRecord& operator=(const MemberRecord&) = delete;
};

// A wait cursor for the span of a load.
struct WaitCursor {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ~WaitCursor() { SetCursor(old); }
};

}  // namespace

// Turns the control's drawing off for its span; nested spans leave it to the outermost.
struct CMemberSelectTree::RedrawFrozen {
  CMemberSelectTree& tree;
  explicit RedrawFrozen(CMemberSelectTree& t) : tree(t) {
    // The count lets frozen spans nest. ExpandAll takes it to 1 and the LoadChildren calls inside
    // it to 2 and back to 1, without touching the control; only the step back to 0 turns drawing
    // on and repaints.
    if (tree.m_frozen++ == 0 && tree.m_hWnd) tree.SetRedraw(FALSE);
  }
  ~RedrawFrozen() {
    if (--tree.m_frozen == 0 && tree.m_hWnd) {
      tree.SetRedraw(TRUE);
      ::InvalidateRect(tree.m_hWnd, nullptr, TRUE);
    }
  }
  RedrawFrozen(const RedrawFrozen&) = delete;
  RedrawFrozen& operator=(const RedrawFrozen&) = delete;
};

CMemberSelectTree::~CMemberSelectTree() {
  // The items go while the object is still a CMemberSelectTree, so their delete notifications can
  // reach its OnChildNotify, which frees each item's CMSLMemberNames. In the base destructor that
  // override would no longer be called.
  if (m_hWnd) DeleteAllItems();
}

void CMemberSelectTree::Clear() {
  if (m_hWnd) DeleteAllItems();
  // Cleared after the items, whose deletion takes names out of this map through Forget. With the
  // outline at 0 below, LoadChildren and FindMember make no library call until the next
  // Initialise.
  m_byName.clear();
  m_outline = 0;
  m_dimension = "";
}

void CMemberSelectTree::Initialise(QOROTLHANDLE outline, CRQDDimItemNode* item, unsigned viewMode, long location,
                                   BOOL suppressShared, const char* aliasTable, QORHINST instance) {
  m_outline = outline;
  m_instance = instance;
  m_dimension = item ? static_cast<const char*>(item->m_name) : "";
  m_dimensionType = item ? item->m_dimensionType : 0;
  // The effective mode depends on the dimension type, so the type has to be set first.
  m_viewMode = rqdEffectiveViewMode(viewMode, m_dimensionType);
  m_location = location;
  m_suppressShared = suppressShared;
  m_aliasTable = aliasTable ? aliasTable : "";
  // Needs m_outline and m_aliasTable from above, and must come before the fill: InsertMember
  // labels items by the m_aliasIndex chosen here.
  LoadAliasTables();

  WaitCursor wait;
  RedrawFrozen frozen(*this);
  // The old items go before the new fill because their cached aliases are stored by position in
  // the previous list of alias tables.
  DeleteAllItems();
  if (m_outline && m_viewMode == 1) {
    FillByName();
  } else if (m_outline && item) {
    // The name lists are read from the dimension item only after it has loaded them from the
    // outline. Mode 2 shows generations, mode 3 levels and the remaining mode the period-to-date
    // names.
    item->LoadOutlineInfo(m_outline, m_instance);
    FillNames(m_viewMode == 2 ? item->m_generationNames
              : m_viewMode == 3 ? item->m_levelNames
                                : item->m_periodToDate);
  }
}

void CMemberSelectTree::LoadAliasTables() {
  m_aliasTables.clear();
  QOROUTLINEINFO* info = nullptr;
  if (m_outline && QorOtlGetOutlineInfo(m_outline, &info) == 0 && info) {
    for (const std::string& name :
         rqdOutlineAliasTables(reinterpret_cast<const unsigned char*>(info), sizeof(QOROUTLINEINFO)))
      m_aliasTables.push_back(CString(name.c_str()));
  }
  // The block is released even when the call returned an error, since only the pointer is tested.
  if (info) QorFree(m_instance, info);
  std::vector<std::string> names;
  for (const CString& n : m_aliasTables) names.push_back(static_cast<const char*>(n));
  // Throughout the class a negative index means that member names are shown instead of aliases.
  m_aliasIndex = rqdAliasTableIndex(names, static_cast<const char*>(m_aliasTable));
}

void CMemberSelectTree::FillByName() {
  // Starts from the dimension's own member and loads one level below it, so the tree opens with
  // its first children in place. Deeper levels wait until the user expands them or a find needs
  // them.
  MemberList dimension(m_outline, m_dimension, QOR_MBRQ_DIMENSION, nullptr, nullptr);
  if (!dimension.ok) return;
  HTREEITEM after = TVI_FIRST;
  for (uint32_t i = 0; i < dimension.count; ++i) {
    // No alias is fetched here. When a table is chosen, the item gets a callback text and ItemText
    // fetches its alias once the control asks.
    HTREEITEM item = InsertMember(dimension.members[i], TVI_ROOT, after, false);
    if (!item) return;
    after = item;
    LoadChildren(item, false);
  }
  HTREEITEM root = GetRootItem();
  if (root && GetChildItem(root)) Expand(root, TVE_EXPAND);
}

void CMemberSelectTree::FillNames(const std::vector<std::string>& names) {
  // These items carry no CMSLMemberNames, so Names gives null for them. That is how the other
  // methods tell them from members: they have no children to load, no alias and an empty
  // MemberName.
  for (const std::string& name : names) InsertItem(name.c_str(), TVI_ROOT, TVI_LAST);
  if (HTREEITEM first = GetRootItem()) SelectItem(first);
}

// Returns null when the record can't be read or the control refuses the item. Once inserted, the
// item owns its CMSLMemberNames, which is deleted on TVN_DELETEITEMA.
HTREEITEM CMemberSelectTree::InsertMember(QORMBRHANDLE member, HTREEITEM parent, HTREEITEM after, bool withAlias) {
  MemberRecord record(m_outline, member);
  if (!record.info) return nullptr;
  CMSLMemberNames* names = new CMSLMemberNames;
  names->m_name = rqdMemberRecordName(reinterpret_cast<const unsigned char*>(record.info)).c_str();
  names->m_childCount = record.info->childCount;
  if (withAlias && m_aliasIndex >= 0) {
    char* alias = nullptr;
    if (QorOtlGetMemberAlias(m_outline, member, m_aliasTable, &alias) == 0) {
      // The slot number is the table's position: for table 2 the vector grows to three entries,
      // and the empty entries 0 and 1 mean not fetched yet. A member without an alias stores its
      // own name, so ItemText finds the slot filled and doesn't ask the library again.
      names->m_aliases.resize(static_cast<size_t>(m_aliasIndex) + 1);
      names->m_aliases[static_cast<size_t>(m_aliasIndex)] = alias && *alias ? CString(alias) : names->m_name;
    }
    if (alias) QorFree(m_instance, alias);
  }
  // The text goes in with the item when it is known: a control that asked for it instead
  // would ask for every child each time a parent opens.
  const CString* text = m_aliasIndex < 0 ? &names->m_name
                        : names->m_aliases.size() > static_cast<size_t>(m_aliasIndex)
                            ? &names->m_aliases[static_cast<size_t>(m_aliasIndex)]
                            : nullptr;
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = text && !text->IsEmpty() ? const_cast<char*>(static_cast<const char*>(*text)) : LPSTR_TEXTCALLBACKA;
  // The child count from the record gives the item its expand button before any child has been
  // loaded.
  insert.item.cChildren = names->m_childCount ? 1 : 0;
  insert.item.lParam = reinterpret_cast<LPARAM>(names);
  HTREEITEM item = InsertItem(&insert);
  if (!item) {
    delete names;
    return nullptr;
  }
  // Only the first item of a name is remembered, while count covers every item that has it.
  // FindLoaded relies on both.
  Loaded& loaded = m_byName[static_cast<const char*>(names->m_name)];
  if (loaded.count++ == 0) loaded.item = item;
  return item;
}

void CMemberSelectTree::LoadChildren(HTREEITEM item, bool recursive) {
  CMSLMemberNames* names = Names(item);
  if (!names || !m_outline) return;
  if (!names->m_loaded) {
    // Set before the query, so a member's children are asked for at most once, whatever the query
    // returns.
    names->m_loaded = TRUE;
    MemberList children(m_outline, names->m_name, QOR_MBRQ_CHILDREN, nullptr, nullptr);
    if (!children.ok) return;
    // In the library's order, each after the one before. The control draws nothing until
    // all are in, so a wide parent opens at once.
    RedrawFrozen frozen(*this);
    HTREEITEM after = TVI_FIRST;
    for (uint32_t i = 0; i < children.count; ++i) {
      // Stops at the first child that can't be inserted; those before it stay in the tree.
      after = InsertMember(children.members[i], item, after, true);
      if (!after) return;
    }
  }
  // The recursive walk also runs when this item was loaded earlier, so that members further down
  // which were never opened are still reached.
  if (!recursive) return;
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
    CMSLMemberNames* c = Names(child);
    // Members without children are passed over, which saves a query for each leaf.
    if (c && c->m_childCount) LoadChildren(child, true);
  }
}

// Items don't keep their member handle, so the member is looked up again by name within the
// dimension and the first match is used. Any failure gives the member's name, which ItemText then
// caches like an alias.
CString CMemberSelectTree::FetchAlias(CMSLMemberNames* names) {
  CString text = names->m_name;
  MemberList found(m_outline, "", QOR_MBRQ_NAMED, m_dimension, names->m_name);
  if (found.ok && found.count) {
    char* alias = nullptr;
    if (QorOtlGetMemberAlias(m_outline, found.members[0], m_aliasTable, &alias) == 0 && alias && *alias)
      text = alias;
    if (alias) QorFree(m_instance, alias);
  }
  return text;
}

CString CMemberSelectTree::ItemText(HTREEITEM item) {
  CMSLMemberNames* names = Names(item);
  if (!names) return GetItemText(item);
  if (m_aliasIndex < 0) return names->m_name;
  const size_t index = static_cast<size_t>(m_aliasIndex);
  if (names->m_aliases.size() <= index) names->m_aliases.resize(index + 1);
  if (names->m_aliases[index].IsEmpty()) names->m_aliases[index] = FetchAlias(names);
  return names->m_aliases[index];
}

CString CMemberSelectTree::MemberName(HTREEITEM item) const {
  CMSLMemberNames* names = Names(item);
  return names ? names->m_name : CString();
}

// Visits an item, then everything below it, then its next sibling, so the first match in display
// order wins.
HTREEITEM CMemberSelectTree::FindBelow(HTREEITEM first, const char* name) const {
  for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
    CMSLMemberNames* names = Names(item);
    if (names && names->m_name == name) return item;
    if (HTREEITEM found = FindBelow(GetChildItem(item), name)) return found;
  }
  return nullptr;
}

HTREEITEM CMemberSelectTree::FindLoaded(const char* name) const {
  if (!name) return nullptr;
  const auto at = m_byName.find(name);
  if (at == m_byName.end()) return nullptr;
  // The remembered item is used only when it is the one item of that name. If a member is loaded
  // twice and the first item is deleted, count falls to 1 but item is null, and the walk below
  // finds the one that is left.
  if (at->second.count == 1 && at->second.item) return at->second.item;
  return FindBelow(GetRootItem(), name);
}

// Undoes the bookkeeping of InsertMember for one deleted item. The names must still be alive,
// since the map is searched by m_name.
void CMemberSelectTree::Forget(const CMSLMemberNames* names, HTREEITEM item) {
  const auto at = m_byName.find(static_cast<const char*>(names->m_name));
  if (at == m_byName.end()) return;
  if (--at->second.count == 0) {
    m_byName.erase(at);
  } else if (at->second.item == item) {
    at->second.item = nullptr;
  }
}

BOOL CMemberSelectTree::FindMember(const char* name) {
  if (!name) return FALSE;
  HTREEITEM found = FindLoaded(name);
  if (!found && m_outline) {
    std::vector<std::string> ancestors;
    {
      // Held in its own block so that the ancestor handles go back to the library before the loads
      // below start their own queries.
      MemberList list(m_outline, name, QOR_MBRQ_ANCESTORS, m_dimension, nullptr);
      for (uint32_t i = 0; list.ok && i < list.count; ++i) {
        MemberRecord record(m_outline, list.members[i]);
        if (!record.info) break;
        ancestors.push_back(rqdMemberRecordName(reinterpret_cast<const unsigned char*>(record.info)));
      }
    }
    // Every ancestor from the deepest one in the tree down to the member's parent.
    for (const std::string& ancestor :
         rqdFindLoadChain(ancestors, [this](const std::string& n) { return FindLoaded(n.c_str()) != nullptr; }))
      LoadChildren(FindLoaded(ancestor.c_str()), false);
    // Each load above can bring in the next ancestor, so FindLoaded is called anew for each one
    // and once more here for the member. An ancestor that still isn't found gives a null item,
    // which LoadChildren ignores.
    found = FindLoaded(name);
  }
  if (!found) return FALSE;
  SelectItem(found);
  EnsureVisible(found);
  return TRUE;
}

// A position past the end changes nothing. Aliases already fetched stay in their slots, so going
// back to an earlier table needs no new library calls for them.
void CMemberSelectTree::ChooseAliasTable(int index) {
  if (index >= static_cast<int>(m_aliasTables.size())) return;
  m_aliasIndex = index < 0 ? -1 : index;
  m_aliasTable = index < 0 ? CString() : m_aliasTables[static_cast<size_t>(index)];
  if (!m_hWnd) return;
  // Every member's text is asked for afresh, as the control shows it.
  RedrawFrozen frozen(*this);
  AskTextsBelow(GetRootItem());
}

// InsertMember may have given items a fixed text, which would go on showing the previous table's
// alias. Setting the callback text makes the control ask ItemText again. Items without names keep
// the text they were inserted with.
void CMemberSelectTree::AskTextsBelow(HTREEITEM first) {
  for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
    if (!Names(item)) continue;
    TVITEMA text = {};
    text.mask = TVIF_TEXT;
    text.hItem = item;
    text.pszText = LPSTR_TEXTCALLBACKA;
    ::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&text));
    AskTextsBelow(GetChildItem(item));
  }
}

// Opening from the bottom up while the item itself is closed costs the control one layout
// of the rows instead of one for each parent opened.
void CMemberSelectTree::ExpandAll(HTREEITEM item) {
  if (!item || !m_hWnd) return;
  WaitCursor wait;
  RedrawFrozen frozen(*this);
  LoadChildren(item, true);
  if (!GetChildItem(item)) return;
  // Closing the item first keeps the openings below it out of the visible rows until the last
  // Expand.
  if (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) Expand(item, TVE_COLLAPSE);
  ExpandBelow(item);
  Expand(item, TVE_EXPAND);
}

void CMemberSelectTree::ExpandBelow(HTREEITEM parent) {
  for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
    if (!GetChildItem(child)) continue;
    // Children before their parent, so a branch is complete by the time it opens.
    ExpandBelow(child);
    if (!(GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED)) Expand(child, TVE_EXPAND);
  }
}

void CMemberSelectTree::UpdateAliasMenu(HMENU menu) const {
  // Menu ids match alias-table positions: with three tables the first three ids are relabelled and
  // the others removed. Removed entries are not put back here, so the menu passed in must still
  // hold an entry for each table to be shown.
  for (UINT id = RQD_MSL_ALIAS_FIRST; id <= RQD_MSL_ALIAS_LAST; ++id) {
    const size_t index = id - RQD_MSL_ALIAS_FIRST;
    if (index >= m_aliasTables.size()) {
      RemoveMenu(menu, id, MF_BYCOMMAND);
      continue;
    }
    ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING, id, m_aliasTables[index]);
    CheckMenuItem(menu, id, MF_BYCOMMAND | (static_cast<int>(index) == m_aliasIndex ? MF_CHECKED : MF_UNCHECKED));
  }
  CheckMenuItem(menu, RQD_MSL_ALIAS_NONE, MF_BYCOMMAND | (m_aliasIndex < 0 ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CMemberSelectTree::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return FALSE;
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  switch (header->code) {
    case TVN_GETDISPINFOA: {
      NMTVDISPINFOA* info = reinterpret_cast<NMTVDISPINFOA*>(lParam);
      if (!(info->item.mask & TVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return FALSE;
      m_textBuffer = static_cast<const char*>(ItemText(info->item.hItem));
      // cchTextMax counts the terminator, so a buffer of 260 takes at most 259 characters and a
      // longer text is cut.
      const size_t room = static_cast<size_t>(info->item.cchTextMax) - 1;
      const size_t n = m_textBuffer.size() < room ? m_textBuffer.size() : room;
      memcpy(info->item.pszText, m_textBuffer.data(), n);
      info->item.pszText[n] = '\0';
      *result = 0;
      return TRUE;
    }
    case TVN_ITEMEXPANDINGA: {
      const NMTREEVIEWA* tree = reinterpret_cast<const NMTREEVIEWA*>(lParam);
      CMSLMemberNames* names = Names(tree->itemNew.hItem);
      // Only an opening loads children, and only the first one. The zero result lets the control
      // go on with the expansion.
      if (names && !names->m_loaded && (tree->action & TVE_EXPAND)) {
        WaitCursor wait;
        LoadChildren(tree->itemNew.hItem, false);
      }
      *result = 0;
      return TRUE;
    }
    case TVN_DELETEITEMA: {
      const NMTREEVIEWA* tree = reinterpret_cast<const NMTREEVIEWA*>(lParam);
      CMSLMemberNames* names = reinterpret_cast<CMSLMemberNames*>(tree->itemOld.lParam);
      // Forget reads the name, so it has to run before the delete.
      if (names) Forget(names, tree->itemOld.hItem);
      delete names;
      *result = 0;
      return TRUE;
    }
    default: return FALSE;
  }
}
