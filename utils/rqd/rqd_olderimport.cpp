// Older queries into the tree: decoded into the query description first (rqd_olderquery.h),
// built like a query file's, then the columns named from the column combinations of the
// tree as built, since the older format keeps only their numbers.
#include "rqd_olderimport.h"

#include <string>
#include <vector>

#include "qorapin.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_node.h"
#include "rqd_olderquery.h"
#include "rqd_querytree.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

namespace {

QORHINST Instance() { return g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0; }

// Filter items come from the server's client library and go back to it.
int TakeBlock(void*, size_t size, void** block) {
  return static_cast<int>(QorAlloc(Instance(), static_cast<uint32_t>(size), block));
}
void GiveBack(void*, void* block) { QorFree(Instance(), block); }

std::string Label(const std::vector<std::string>& labels, long column) {
  return column >= 1 && static_cast<size_t>(column) <= labels.size() ? labels[static_cast<size_t>(column) - 1]
                                                                      : std::string();
}

// The ranking, the restrictions and the sort items under the sheet take their columns'
// labels.
void NameColumns(CRQDWorksheetNode* sheet, const std::vector<std::string>& labels) {
  CRQDTreeView* view = sheet->m_treeView;
  for (HTREEITEM i = view->Next(sheet->m_treeItem, TVGN_CHILD); i; i = view->Next(i, TVGN_NEXT)) {
    CRQDNode* node = view->NodeOf(i);
    if (!node) continue;
    if (node->Kind() == RQD_NODE_FILTHEADER) {
      if (CRQDFiltHeader* h = static_cast<CRQDFiltHeaderNode*>(node)->m_header.Get())
        h->m_columnLabel = Label(labels, static_cast<long>(h->m_column));
      for (HTREEITEM f = view->Next(i, TVGN_CHILD); f; f = view->Next(f, TVGN_NEXT)) {
        CRQDNode* child = view->NodeOf(f);
        CRQDFilter* filter =
            child && child->Kind() == RQD_NODE_FILTER ? static_cast<CRQDFilterNode*>(child)->m_filter.Get() : nullptr;
        if (!filter) continue;
        filter->m_columnLabel = Label(labels, static_cast<long>(filter->m_column));
        if (filter->m_kind == 1) filter->m_value = Label(labels, static_cast<long>(filter->m_comparedColumn));
        view->RefreshText(child);
      }
    } else if (node->Kind() == RQD_NODE_SORT) {
      for (HTREEITEM s = view->Next(i, TVGN_CHILD); s; s = view->Next(s, TVGN_NEXT)) {
        CRQDNode* child = view->NodeOf(s);
        if (!child || child->Kind() != RQD_NODE_SORTITEM) continue;
        CRQDSortItemNode* item = static_cast<CRQDSortItemNode*>(child);
        item->m_columnLabel = Label(labels, item->m_column).c_str();
        item->UpdateDisplay();
        item->m_name = item->m_display;
        view->GetTreeCtrl().SetItemText(s, item->m_display);
      }
    }
  }
}

}  // namespace

BOOL rqdImportOlderQuery(CRQDWorksheetNode* sheet, const uint8_t* data, size_t size) {
  if (!sheet || !sheet->m_treeView) return FALSE;
  sheet->m_mixedFilter = FALSE;
  sheet->m_damagedFilter = FALSE;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  long outline = 0;
  if (sheet->m_sheet.GetOutline(&outline) == RQD_OUTLINE_STS_SERVER) {
    SetCursor(previous);
    return FALSE;
  }
  RqdFileQuery query;
  RqdOlderNotes notes;
  const RqdOlderAllocator allocator = {nullptr, TakeBlock, GiveBack};
  // Nothing is built from a query that could not be read whole.
  if (rqdDecodeOlderQuery(data, size, &query, &notes, &allocator) != 0) {
    SetCursor(previous);
    g_rqdTreeMessage(rqdString(IDS_RQD_INVALID_QUERY), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CRQDTreeView* view = sheet->m_treeView;
  view->HoldRedraw();
  rqdBuildQueryTree(sheet, query);
  if (!query.restrictions.empty() || !query.sortItems.empty() || notes.rankingPresent) {
    std::vector<std::string> labels;
    if (!view->ColumnCombinations(labels, sheet)) labels.clear();
    NameColumns(sheet, labels);
  }
  view->ReleaseRedraw();
  sheet->m_damagedFilter = notes.damagedFilter ? TRUE : FALSE;
  sheet->m_mixedFilter = notes.mixedFilters ? TRUE : FALSE;
  SetCursor(previous);
  ::InvalidateRect(view->m_hWnd, nullptr, TRUE);
  if (sheet->m_mixedFilter) g_rqdTreeMessage(rqdString(IDS_RQD_MIXED_FILTERS), MB_OK | MB_ICONEXCLAMATION);
  if (sheet->m_damagedFilter) g_rqdTreeMessage(rqdString(IDS_RQD_DAMAGED_FILTER), MB_OK | MB_ICONEXCLAMATION);
  return TRUE;
}
