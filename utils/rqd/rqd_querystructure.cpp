// The navigation tree's query structure services: a new query's skeleton and the layout of
// the database's dimensions, dimension moves with their questions, the moves and questions
// forms send as notifications, and the column member combinations that sorting and data
// filtering work on, read from small preview reports.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qorapin.h"
#include "qorotln.h"
#include "rqd_designer.h"
#include "rqd_hold.h"
#include "rqd_messages.h"
#include "rqd_structure.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

namespace {

// The wait cursor for the length of a scope.
class RqdWaitCursor {
 public:
  // SetCursor hands back the cursor it replaces, and the destructor puts that one back, so nested
  // scopes unwind in order.
  RqdWaitCursor() : m_previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~RqdWaitCursor() { SetCursor(m_previous); }

 private:
  HCURSOR m_previous;
};

// Yields 0 while no designer exists, so callers need no check of their own before passing the
// result on.
QORHINST rqdInstance() { return g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0; }

// Relies on the four place constants being consecutive. The argument is unsigned, so a negative
// number in a notification block arrives as a huge one and fails the upper bound.
bool rqdIsPlace(uint32_t place) { return place >= RQD_LOCATION_PAGE && place <= RQD_LOCATION_AVAILABLE; }

// A name field of a record, never read past its size.
std::string rqdField(const char* field, size_t size) {
  // A name that fills its whole field has no terminating zero, so the size bound is what ends the
  // scan then.
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return std::string(field, n);
}

}  // namespace

// ---- finding the places

CRQDNode* CRQDTreeView::DimensionsNodeOf(CRQDNode* node) {
  // Works from a node inside a worksheet's branch: it climbs to the worksheet and then looks among
  // its direct children. Null comes back for a null node, for a node outside a worksheet and for a
  // sheet without a dimensions node.
  CRQDNode* sheet = node ? node->Ancestor(RQD_NODE_WORKSHEET) : nullptr;
  for (HTREEITEM i = sheet ? Next(sheet->m_treeItem, TVGN_CHILD) : nullptr; i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* child = NodeOf(i);
    if (child && child->Kind() == RQD_NODE_DIMENSIONS) return child;
  }
  return nullptr;
}

// Accepts null for the dimensions node, so the result of DimensionsNodeOf can be passed straight
// in without a check in between.
CRQDDimHeaderNode* CRQDTreeView::HeaderOf(CRQDNode* dimensions, long place) {
  for (HTREEITEM i = dimensions ? Next(dimensions->m_treeItem, TVGN_CHILD) : nullptr; i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* child = NodeOf(i);
    if (child && child->Kind() == RQD_NODE_DIMHEADER && static_cast<CRQDDimHeaderNode*>(child)->m_location == place)
      return static_cast<CRQDDimHeaderNode*>(child);
  }
  return nullptr;
}

// The handle may come from another window's notification and need not belong to this tree. It is
// therefore only compared with handles met on the walk, and NodeOf is called for the tree's own
// match alone. The six loops mirror the fixed depth of root, book, sheet, dimensions, header and
// item, so a change in that nesting must be made here too.
CRQDDimItemNode* CRQDTreeView::FindDimensionItem(HTREEITEM item) {
  if (!item) return nullptr;
  for (HTREEITEM root = Next(nullptr, TVGN_ROOT); root; root = Next(root, TVGN_NEXT))
    for (HTREEITEM book = Next(root, TVGN_CHILD); book; book = Next(book, TVGN_NEXT))
      for (HTREEITEM sheet = Next(book, TVGN_CHILD); sheet; sheet = Next(sheet, TVGN_NEXT))
        for (HTREEITEM dims = Next(sheet, TVGN_CHILD); dims; dims = Next(dims, TVGN_NEXT))
          for (HTREEITEM header = Next(dims, TVGN_CHILD); header; header = Next(header, TVGN_NEXT))
            for (HTREEITEM i = Next(header, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
              if (i != item) continue;
              CRQDNode* node = NodeOf(i);
              return node && node->Kind() == RQD_NODE_DIMITEM ? static_cast<CRQDDimItemNode*>(node) : nullptr;
            }
  return nullptr;
}

// A null item stands for the selected node. The list is cleared first, so a missing sheet or place
// gives an empty list and not the caller's old names.
void CRQDTreeView::PlaceDimensionNames(HTREEITEM item, long place, std::vector<std::string>& names) {
  names.clear();
  CRQDNode* node = item ? NodeOf(item) : SelectedNode();
  CRQDDimHeaderNode* header = HeaderOf(DimensionsNodeOf(node), place);
  for (HTREEITEM i = header ? Next(header->m_treeItem, TVGN_CHILD) : nullptr; i; i = Next(i, TVGN_NEXT))
    if (CRQDNode* child = NodeOf(i)) names.push_back(static_cast<const char*>(child->m_name));
}

// ---- a new query

void CRQDTreeView::BuildQuerySkeleton(CRQDWorksheetNode* sheet, HTREEITEM sheetItem) {
  // Adds the dimensions, restrictions and sort branches in that order, each at the end of the
  // sheet. Nothing between HoldRedraw and ReleaseRedraw returns early; an exit added there would
  // leave the two calls unpaired.
  if (!sheet || !sheetItem) return;
  RqdWaitCursor wait;
  HoldRedraw();
  sheet->m_memberFormFlag = TRUE;
  HTREEITEM dimensions = InsertNode(new CRQDDimensionsNode, sheetItem, TVI_LAST);
  if (dimensions) {
    // Index 0 to 3 gives page, rows, columns and available, because the place constants follow
    // each other in that order. PlaceDimensions receives the handles by the same positions.
    HTREEITEM headers[4] = {};
    for (long i = 0; i < 4; ++i)
      headers[i] = InsertNode(new CRQDDimHeaderNode(RQD_LOCATION_PAGE + i), dimensions, TVI_LAST);
    GetTreeCtrl().Expand(dimensions, TVE_EXPAND);
    GetTreeCtrl().SelectItem(dimensions);
    // Placement needs a target for each place, so one failed header leaves them all empty rather
    // than dropping part of the dimensions.
    if (headers[0] && headers[1] && headers[2] && headers[3])
      PlaceDimensions(headers[0], headers[1], headers[2], headers[3], sheet->m_sheet.m_hContext);
  }
  CRQDFiltHeaderNode* restrictions = new CRQDFiltHeaderNode;
  restrictions->SetHeader(new CRQDFiltHeader, true);
  InsertNode(restrictions, sheetItem, TVI_LAST);
  InsertNode(new CRQDSortNode, sheetItem, TVI_LAST);
  if (dimensions) GetTreeCtrl().SelectItem(dimensions);
  ReleaseRedraw();
}

CRQDDimItemNode* CRQDTreeView::AddDimensionItem(HTREEITEM header, const char* name, long place, unsigned short type,
                                                const char* base) {
  // Location and type are set before the insertion, so the node is complete when it enters the
  // tree. On a failed insertion the caller gets null and must skip the dimension.
  CRQDDimItemNode* item = new CRQDDimItemNode(name);
  item->SetLocation(place);
  item->SetDimensionType(type);
  if (!InsertNode(item, header, TVI_LAST)) return nullptr;
  if (type == RQD_DIMTYPE_ATTRIBUTE && base && *base) {
    // The text names the base dimension; the node keeps the dimension's own name.
    item->m_baseDimension = base;
    // With the name Color and the base Product the item reads "Color (", then the label from the
    // resources, then "Product)". Only the control's text changes, so code that needs the
    // dimension's name must read m_name and not the item text.
    std::string text = std::string(name) + " (" + static_cast<const char*>(rqdString(IDS_RQD_BASE_LABEL)) + base + ")";
    GetTreeCtrl().SetItemText(item->m_treeItem, text.c_str());
  }
  return item;
}

void CRQDTreeView::PlaceDimensions(HTREEITEM page, HTREEITEM rows, HTREEITEM columns, HTREEITEM available,
                                   unsigned long context) {
  // The page header stands for all four here: its ancestor worksheet supplies the outline status
  // that decides whether the layout is filled.
  CRQDNode* header = NodeOf(page);
  CRQDWorksheetNode* sheet = header ? static_cast<CRQDWorksheetNode*>(header->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  if (sheet) {
    long outline = 0;
    // In this outline state the headers stay empty and the database is not asked for its
    // dimensions.
    if (sheet->m_sheet.GetOutline(&outline) == RQD_OUTLINE_STS_SERVER) return;
  }
  uint32_t count = 0;
  QORDIMINFO* records = nullptr;
  const QORHCTX ctx = static_cast<QORHCTX>(context);
  if (QorGetDimensionInfo(ctx, nullptr, &count, &records) != 0 || !records) return;
  // Only the types go into the placement rule, in record order. The lists that come back hold
  // indexes into records, so the array must neither be reordered nor freed before the loops below
  // are done.
  std::vector<unsigned> types(count);
  for (uint32_t i = 0; i < count; ++i) types[i] = records[i].type;
  const RqdPlacement placement = rqdPlaceDimensions(types);
  const struct {
    HTREEITEM header;
    long place;
    const std::vector<size_t>* dimensions;
  } places[] = {{page, RQD_LOCATION_PAGE, &placement.page},
                {rows, RQD_LOCATION_ROW, &placement.rows},
                {columns, RQD_LOCATION_COLUMN, &placement.columns},
                {available, RQD_LOCATION_AVAILABLE, &placement.available}};
  // Items are appended place by place in the order of each index list, which thereby becomes their
  // order in the tree.
  for (const auto& p : places)
    for (size_t i : *p.dimensions) {
      const QORDIMINFO& record = records[i];
      const std::string name = rqdField(record.name, sizeof record.name);
      const std::string base = rqdField(record.base, sizeof record.base);
      CRQDDimItemNode* item = AddDimensionItem(p.header, name.c_str(), p.place, record.type, base.c_str());
      if (!item) continue;
      if (record.type == RQD_DIMTYPE_ATTRIBUTE) item->m_attributeType = record.attributeType;
      // Called after the attribute type is set, so the step sees a finished item. Available
      // dimensions are not part of the layout and are not reported; the step itself is optional
      // and may be null.
      if (p.place != RQD_LOCATION_AVAILABLE && g_rqdFormSteps.layoutAdd) g_rqdFormSteps.layoutAdd(this, item);
    }
  // Frees the records only after the last read. The nodes were built from string copies of the
  // name and base fields, not from pointers into this array.
  QorOtlFreeStructure(ctx, 83, count, records);
  // Only headers that received a dimension are opened; expanding an empty one would have no
  // effect.
  for (const auto& p : places)
    if (Next(p.header, TVGN_CHILD)) GetTreeCtrl().Expand(p.header, TVE_EXPAND);
}

// ---- dimension moves

int CRQDTreeView::CanMoveDimension(HTREEITEM item, HTREEITEM after, long from, long to, BOOL ask) {
  // Collects the facts about the move into one question, and rqdCanMoveDimension decides from
  // them. The item is looked up by walking the tree, so a stale handle is refused before anything
  // else uses it.
  CRQDDimItemNode* node = FindDimensionItem(item);
  if (!node) return RQD_MOVE_REFUSED;
  CRQDNode* dimensions = DimensionsNodeOf(node);
  RqdMoveQuestion q;
  q.from = from;
  q.to = to;
  q.headersExist = HeaderOf(dimensions, from) && HeaderOf(dimensions, to);
  // Rules hang directly below their dimension item, so having a child is the test for having
  // rules.
  q.hasRules = Next(item, TVGN_CHILD) != nullptr;
  BOOL sorts = FALSE, restrictions = FALSE;
  HasRestrictions(item, &sorts, &restrictions);
  q.hasSortOrRestrictions = sorts || restrictions;
  q.ask = ask != FALSE;
  const HTREEITEM previous = Next(item, TVGN_PREVIOUS);
  // Detects a move that would leave the order as it is. With A, B, C in a place, B after A or
  // after B changes nothing, nor does A to the front or C to the end. A null position makes this
  // false, since no target position is known yet.
  q.afterIsSelfOrPrevious = after && (after == item || (after == TVI_FIRST ? !previous : after == previous) ||
                                      (after == TVI_LAST && !Next(item, TVGN_NEXT)));
  // A dimension released under a question is not moved.
  CRQDNodeHold hold(FindDimensionItem(item));
  const int answer =
      rqdCanMoveDimension(q, [this](unsigned id) { return AskConfirmation(this, id, IDYES, 0, MB_YESNO, -1); });
  // The confirmation box runs a message loop, so the tree can change while it is open. An answer
  // for a node that has gone meanwhile counts as a refusal.
  return hold.Alive() ? answer : RQD_MOVE_REFUSED;
}

HTREEITEM CRQDTreeView::MoveDimension(HTREEITEM item, HTREEITEM after, long to, BOOL updateForm, BOOL select) {
  // The approval is copied and then cleared before any check, so it serves one attempt at most,
  // and a failed move cannot leave it behind for a later one.
  const HTREEITEM approvedItem = m_approvedItem;
  const long approvedPlace = m_approvedPlace;
  const int approvedAnswer = m_approvedAnswer;
  m_approvedItem = nullptr;
  CRQDDimItemNode* node = FindDimensionItem(item);
  CRQDDimHeaderNode* target = node ? HeaderOf(DimensionsNodeOf(node), to) : nullptr;
  CRQDNode* source = node ? NodeOf(Next(item, TVGN_PARENT)) : nullptr;
  if (!target || !source || source->Kind() != RQD_NODE_DIMHEADER) return nullptr;
  const long from = static_cast<CRQDDimHeaderNode*>(source)->m_location;
  if (!after) after = TVI_LAST;
  // An earlier approval counts only for the same item, the same target and a real change of place.
  // A move within a place depends on the position, which the approval did not cover, so it is
  // judged again.
  const int answer = approvedItem == item && approvedPlace == to && from != to
                         ? approvedAnswer
                         : CanMoveDimension(item, after, from, to, TRUE);
  if (answer == RQD_MOVE_REFUSED) return nullptr;
  // Fetched before the move, since the old node is not used once MoveSubtree has run.
  CRQDWorksheetNode* sheet = static_cast<CRQDWorksheetNode*>(node->Ancestor(RQD_NODE_WORKSHEET));
  HTREEITEM moved = item;
  {
    RqdWaitCursor wait;
    HoldRedraw();
    // Reordering keeps the item's handle, so moved stays equal to item. The other branch must take
    // the handle that MoveSubtree returns.
    if (answer == RQD_MOVE_REORDER) {
      ReorderByKey(node, after);
    } else {
      // The rules stay behind and go with the old item; or they move along.
      if (answer == RQD_MOVE_DROP_RULES)
        while (HTREEITEM child = Next(item, TVGN_CHILD)) DeleteNodeItem(child);
      // The location is set before the subtree moves, so the moved node already carries its new
      // place. For a reorder it stays as it was.
      node->SetLocation(to);
      moved = MoveSubtree(item, target->m_treeItem, after, FALSE);
      if (moved && to == RQD_LOCATION_PAGE && sheet) sheet->m_memberFormFlag = TRUE;
    }
    ReleaseRedraw();
  }
  // Looked up again from the resulting handle, because after a change of place neither node nor
  // item may be used.
  CRQDNode* movedNode = NodeOf(moved);
  if (!moved || !movedNode) return nullptr;
  GetTreeCtrl().Expand(target->m_treeItem, TVE_EXPAND);
  GetTreeCtrl().SelectItem(target->m_treeItem);
  if (updateForm && g_rqdFormSteps.layoutReplace) {
    int index = 0;
    // Counts the siblings in front, which gives a position from zero: a dimension that ends up
    // third has two before it, so index is 2.
    for (HTREEITEM i = Next(moved, TVGN_PREVIOUS); i; i = Next(i, TVGN_PREVIOUS)) ++index;
    g_rqdFormSteps.layoutReplace(this, static_cast<CRQDDimItemNode*>(movedNode), index);
  }
  // The two flags tell whether columns and rows are touched at either end. Row to column sets
  // both, page to available sets neither.
  NotifyQueryChanged(movedNode, TRUE, to == RQD_LOCATION_COLUMN || from == RQD_LOCATION_COLUMN,
                     to == RQD_LOCATION_ROW || from == RQD_LOCATION_ROW);
  // Comes last because the target header was selected above; without this flag the selection stays
  // on the header.
  if (select) GetTreeCtrl().SelectItem(moved);
  return moved;
}

// The position turns into the item to insert after, among the place's dimensions other than
// the one that moves. A block naming no dimension item of this tree, a place that is none or
// a position outside the place changes nothing and is answered with a null item.
LRESULT CRQDTreeView::OnMoveDimensionNotify(RQDMoveDimensionBlock* block) {
  HTREEITEM item = block->item;
  // Cleared at once, so each early return below already leaves the null answer in the block.
  block->item = nullptr;
  CRQDDimItemNode* node = FindDimensionItem(item);
  CRQDDimHeaderNode* target = node && rqdIsPlace(block->place)
                                  ? HeaderOf(DimensionsNodeOf(node), static_cast<long>(block->place))
                                  : nullptr;
  // A rejected block also withdraws a pending approval, just as an attempted move uses it up.
  if (!target || block->fromZero > 1) {
    m_approvedItem = nullptr;
    return 0;
  }
  // The moving dimension is left out, so positions count as if it had already been lifted from its
  // place.
  std::vector<HTREEITEM> others;
  for (HTREEITEM i = Next(target->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT))
    if (i != item) others.push_back(i);
  // Read as signed, so a field with all bits set means -1, which asks for the end of the place.
  const int32_t position = static_cast<int32_t>(block->position);
  HTREEITEM after = TVI_LAST;
  if (position != -1) {
    // Turns both ways of counting into an index from zero. With X and Y as the others, position 1
    // from zero and position 2 from one both give index 1, which inserts after X. Position 0 means
    // the front either way. An index equal to the number of others is still valid and inserts
    // after the last one.
    const int64_t index = block->fromZero || position == 0 ? position : position - 1;
    if (index < 0 || index > static_cast<int64_t>(others.size())) {
      m_approvedItem = nullptr;
      return 0;
    }
    after = index == 0 ? TVI_FIRST : others[static_cast<size_t>(index - 1)];
  }
  // The form is not updated through layoutReplace for a move that arrives as a notification, and
  // the moved item is not selected.
  block->item = MoveDimension(item, after, static_cast<long>(block->place), FALSE, FALSE);
  return block->item != nullptr;
}

// A move between places that the user approved here is not asked again by the code 2 that
// carries it out.
LRESULT CRQDTreeView::OnMayMoveNotify(RQDMayMoveBlock* block) {
  // A new question withdraws the earlier approval, whatever its own outcome, so at most one
  // approval is pending.
  m_approvedItem = nullptr;
  block->answer = RQD_MOVE_REFUSED;
  if (!FindDimensionItem(block->item) || !rqdIsPlace(block->from) || !rqdIsPlace(block->to)) return 0;
  // No position is known at this stage, so null is passed and the check for an unchanged order
  // does not apply.
  const int answer = CanMoveDimension(block->item, nullptr, static_cast<long>(block->from),
                                      static_cast<long>(block->to), TRUE);
  block->answer = static_cast<uint32_t>(answer);
  // A move within one place is not remembered, as MoveDimension judges it again once the position
  // is known.
  if (answer != RQD_MOVE_REFUSED && block->from != block->to) {
    m_approvedItem = block->item;
    m_approvedPlace = static_cast<long>(block->to);
    m_approvedAnswer = answer;
  }
  return answer;
}

// ---- column combinations

BOOL CRQDTreeView::HasType7Dimension(long place) {
  // Works on the sheet of the current selection; without a selected sheet or a matching header the
  // answer is FALSE.
  CRQDDimHeaderNode* header = HeaderOf(DimensionsNodeOf(SelectedNode()), place);
  for (HTREEITEM i = header ? Next(header->m_treeItem, TVGN_CHILD) : nullptr; i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_DIMITEM &&
        static_cast<CRQDDimItemNode*>(node)->m_dimensionType == RQD_DIMTYPE_ATTRIBUTE_LINKED)
      return TRUE;
  }
  return FALSE;
}

std::string CRQDTreeView::FirstType6DimensionName() {
  CRQDNode* dimensions = DimensionsNodeOf(SelectedNode());
  // The order of places decides which attribute dimension wins when there are several: a page one
  // comes before a row one, and columns are searched last. An empty string means there is none.
  for (long place : {RQD_LOCATION_PAGE, RQD_LOCATION_ROW, RQD_LOCATION_AVAILABLE, RQD_LOCATION_COLUMN}) {
    CRQDDimHeaderNode* header = HeaderOf(dimensions, place);
    for (HTREEITEM i = header ? Next(header->m_treeItem, TVGN_CHILD) : nullptr; i; i = Next(i, TVGN_NEXT)) {
      CRQDNode* node = NodeOf(i);
      if (node && node->Kind() == RQD_NODE_DIMITEM &&
          static_cast<CRQDDimItemNode*>(node)->m_dimensionType == RQD_DIMTYPE_ATTRIBUTE)
        return static_cast<const char*>(node->m_name);
    }
  }
  return std::string();
}

BOOL CRQDTreeView::IsRuleOfType7Dimension(const CRQDRule* rule) {
  CRQDNode* node = rule && rule->m_treeItem ? NodeOf(static_cast<HTREEITEM>(rule->m_treeItem)) : nullptr;
  // The handle stored in the rule is trusted only if the node found through it records the same
  // handle.
  if (!node || node->m_treeItem != rule->m_treeItem) return FALSE;
  const CRQDDimItemNode* item = static_cast<const CRQDDimItemNode*>(node->Ancestor(RQD_NODE_DIMITEM));
  return item && item->m_dimensionType == RQD_DIMTYPE_ATTRIBUTE_LINKED;
}

unsigned CRQDTreeView::MaximumColumns() {
  // Reads the limit, lets rqdMaximumColumns settle it and writes the result back, so the registry
  // then holds the number in force even if the entry was absent or had another type. Without a key
  // the limit is still determined, just not stored.
  HKEY key = ComposerRegistryKey(this);
  DWORD type = 0, value = 0, size = sizeof value;
  const bool read =
      key && RegQueryValueExA(key, "MaximumColumns", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                 ERROR_SUCCESS;
  // A DWORD counts as signed: a "negative" number is no limit to take.
  const unsigned limit = rqdMaximumColumns(read, read && type == REG_DWORD && size == sizeof value,
                                           static_cast<int32_t>(value));
  const DWORD inForce = limit;
  if (key) RegSetValueExA(key, "MaximumColumns", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&inForce), sizeof inForce);
  return limit;
}

std::string CRQDTreeView::BuildPreviewReport(const std::string& selection) {
  std::string text = rqdPreviewReport(selection);
  char path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("RQDPREVIEWFILE", path, sizeof path);
  // The call returns 0 for an unset variable and the required size for a path too long for the
  // buffer, so both cases skip the file. CREATE_ALWAYS replaces the previous copy, which leaves
  // only the latest report on disk. A failed write does not affect the returned text.
  if (!text.empty() && n > 0 && n < sizeof path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      CloseHandle(file);
    }
  }
  return text;
}

// Every piece goes back to the library and every report is ended, whatever failed.
int CRQDTreeView::RunPreviewReport(std::vector<std::string>& members, const std::string& text, unsigned long context) {
  const QORHCTX ctx = static_cast<QORHCTX>(context);
  // When the text is empty or the report is not accepted, the function leaves before there is a
  // report to end.
  if (text.empty() || QorReport(ctx, 1, 0, text.c_str()) != 0) return 0;
  RqdPreviewReader reader(members);
  QORSTS status = 0;
  for (;;) {
    char* piece = nullptr;
    status = QorGetString(ctx, &piece);
    if (piece) {
      // A piece delivered along with an error status is freed but not read.
      if (status == 0) reader.Piece(piece, strlen(piece));
      QorFree(rqdInstance(), piece);
    }
    // A null piece with status 0 is the normal end of the report, so the status of the last call
    // decides between 1 and 0 below.
    if (status != 0 || !piece) break;
  }
  reader.End();
  QorEndReport(ctx);
  return status == 0 ? 1 : 0;
}

int CRQDTreeView::ColumnCombinations(std::vector<std::string>& combinations, CRQDNode* from) {
  combinations.clear();
  CRQDNode* selected = from ? from : SelectedNode();
  CRQDWorksheetNode* sheet =
      selected ? static_cast<CRQDWorksheetNode*>(selected->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  CRQDDimHeaderNode* columns = HeaderOf(DimensionsNodeOf(selected), RQD_LOCATION_COLUMN);
  // A missing sheet or column header is no failure: the result is 1 with an empty list. Only a
  // report that could not be built or run gives 0.
  if (!sheet || !columns) return 1;
  const unsigned limit = MaximumColumns();
  // The attribute dimension is looked up only when the columns hold a linked one; otherwise the
  // name stays empty and each dimension is listed under its own.
  const std::string attribute = HasType7Dimension(RQD_LOCATION_COLUMN) ? FirstType6DimensionName() : std::string();
  // Stays true until one dimension has been combined, so child nodes of other kinds do not use it
  // up.
  bool first = true;
  for (HTREEITEM i = Next(columns->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (!node || node->Kind() != RQD_NODE_DIMITEM) continue;
    CRQDQuery query;
    static_cast<CRQDDimItemNode*>(node)->GenerateScript(query);
    // An attribute-calculations dimension lists its members only beside an attribute
    // dimension: the layout names that one instead.
    if (!attribute.empty() && query.CheckItem(RQD_ITEM_DIMENSION, attribute))
      query.m_columnDimensions.assign(1, attribute);
    std::vector<std::string> members;
    if (!query.GenerateMemberListScript(RQD_LOCATION_COLUMN) ||
        !RunPreviewReport(members, BuildPreviewReport(query.m_script), sheet->m_sheet.m_hContext)) {
      // Combinations of the earlier dimensions alone would be incomplete, so they are dropped
      // along with the failure.
      combinations.clear();
      return 0;
    }
    // Past the limit the list is empty whatever follows: nothing more is asked or built.
    if (!rqdCombineColumns(combinations, members, first, limit)) return 1;
    first = false;
  }
  return 1;
}

BOOL CRQDTreeView::CheckSortAndRestrictionPreconditions() {
  std::vector<std::string> rows, combinations;
  PlaceDimensionNames(nullptr, RQD_LOCATION_ROW, rows);
  const unsigned limit = MaximumColumns();
  // The order of the tests matters: ColumnCombinations runs reports, so it is skipped when there
  // are no row dimensions, and the size is looked at only after it has filled the list.
  if (!rows.empty() && ColumnCombinations(combinations) && !combinations.empty() && combinations.size() <= limit)
    return TRUE;
  CString format = rqdString(IDS_RQD_NEED_COMBINATIONS);
  // The 16 extra bytes hold the limit's digits, at most ten for a 32-bit number, and the
  // terminating zero.
  std::vector<char> text(strlen(format) + 16);
  snprintf(text.data(), text.size(), format, limit);
  g_rqdTreeMessage(text.data(), MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}
