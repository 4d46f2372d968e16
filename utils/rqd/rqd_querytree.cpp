// A worksheet's query between the navigation tree and the description its file holds.
#include <windows.h>

#include <cstring>

#include "rqd_querytree.h"
#include "rqd_subsetview.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

namespace {

// The nodes directly below a node, in tree order.
template <class Fn>
void ForEachChild(const CRQDNode* node, Fn fn) {
  // A node not yet in a tree has no children to visit. The next sibling is read after fn returns,
  // so fn must not remove the child it is given.
  if (!node || !node->m_treeView || !node->m_treeItem) return;
  CRQDTreeView* view = node->m_treeView;
  for (HTREEITEM i = view->Next(node->m_treeItem, TVGN_CHILD); i; i = view->Next(i, TVGN_NEXT))
    if (CRQDNode* child = view->NodeOf(i)) fn(child);
}

// Copies by length rather than up to the first zero character.
std::string Text(const CString& text) { return std::string(static_cast<const char*>(text), text.GetLength()); }

// ---- tree to description

void DescribeSubset(CRQDSubsetNode* node, std::vector<RqdFileSubset>* out) {
  // Nested subsets are described by recursion into the children of the one being built. A node
  // without a subset is left out together with everything below it.
  const CRQDSubset* subset = node->m_subset.Get();
  if (!subset) return;
  RqdFileSubset s;
  s.method = subset->m_method;
  // For other methods the description's attribute dimension stays empty, even if the subset
  // carries a name.
  if (subset->m_method == 5) s.attributeDimension = subset->m_attributeDimension;
  s.ruleKind = subset->m_ruleKind;
  s.op = subset->m_operator;
  s.value = subset->m_value;
  ForEachChild(node, [&](CRQDNode* child) {
    if (child->Kind() == RQD_NODE_SUBSET) DescribeSubset(static_cast<CRQDSubsetNode*>(child), &s.children);
  });
  // Comes after the children are gathered, because the local object is moved away here.
  out->push_back(std::move(s));
}

// Collects one dimension with its rules and, below each rule, its subsets. All three levels keep
// tree order, which TreeBuilder relies on to restore the same sequence.
void DescribeDimension(CRQDDimItemNode* item, RqdFileQuery* q) {
  RqdFileDimension d;
  d.name = Text(item->m_name);
  d.location = static_cast<uint32_t>(item->m_location);
  d.type = item->m_dimensionType;
  d.suppressShared = item->m_suppressShared ? 1 : 0;
  d.aliasTable = Text(item->m_aliasTable);
  ForEachChild(item, [&](CRQDNode* child) {
    if (child->Kind() != RQD_NODE_RULE) return;
    const CRQDRule* rule = static_cast<CRQDRuleNode*>(child)->m_rule.Get();
    // A rule node without a rule is skipped along with its subsets.
    if (!rule) return;
    RqdFileRule r;
    r.name = rule->m_name;
    r.relation = rule->m_relation;
    r.kind = rule->m_kind;
    r.latest = rule->m_latest;
    ForEachChild(child, [&](CRQDNode* below) {
      if (below->Kind() == RQD_NODE_SUBSET) DescribeSubset(static_cast<CRQDSubsetNode*>(below), &r.subsets);
    });
    d.rules.push_back(std::move(r));
  });
  q->dimensions.push_back(std::move(d));
}

void DescribeRestrictions(CRQDFiltHeaderNode* header, RqdFileQuery* q) {
  // Without a header object the ranking keeps the defaults that rqdDescribeQuery set when it reset
  // the query.
  if (const CRQDFiltHeader* h = header->m_header.Get()) {
    RqdFileRanking& r = q->ranking;
    r.mode = h->m_mode;
    r.topOn = h->m_topOn;
    r.bottomOn = h->m_bottomOn;
    r.topCount = h->m_topCount;
    r.bottomCount = h->m_bottomCount;
    r.columnLabel = h->m_columnLabel;
    r.column = h->m_column;
    // The field is a fixed array, and a name that fills it has no terminating zero, so the length
    // is bounded by the field's size.
    r.rankDimension.assign(h->m_rankDimension, strnlen(h->m_rankDimension, sizeof h->m_rankDimension));
  }
  ForEachChild(header, [&](CRQDNode* child) {
    if (child->Kind() != RQD_NODE_FILTER) return;
    const CRQDFilter* filter = static_cast<CRQDFilterNode*>(child)->m_filter.Get();
    if (!filter) return;
    RqdFileRestriction f;
    f.columnLabel = filter->m_columnLabel;
    f.column = filter->m_column;
    f.comparedColumn = filter->m_comparedColumn;
    f.op = filter->m_operator;
    f.kind = filter->m_kind;
    f.value = filter->m_value;
    f.conjunction = filter->m_connector;
    q->restrictions.push_back(std::move(f));
  });
}

void DescribeSort(CRQDSortNode* sort, RqdFileQuery* q) {
  q->sortDimension = Text(sort->m_sortDimension);
  ForEachChild(sort, [&](CRQDNode* child) {
    if (child->Kind() != RQD_NODE_SORTITEM) return;
    const CRQDSortItemNode* item = static_cast<CRQDSortItemNode*>(child);
    RqdFileSortItem s;
    // The signed values are stored as unsigned and SortItem casts them back, so -1 travels as
    // 4294967295 and returns as -1.
    s.direction = static_cast<uint32_t>(item->m_direction);
    s.column = static_cast<uint32_t>(item->m_column);
    s.label = Text(item->m_columnLabel);
    q->sortItems.push_back(std::move(s));
  });
}

// ---- description to tree

class TreeBuilder {
 public:
  explicit TreeBuilder(CRQDWorksheetNode* sheet)
      : m_sheet(sheet),
        m_tree(sheet->m_treeView),
        m_children(rqdString(IDS_RQD_RULE_CHILDREN)),
        m_childrenAndMember(rqdString(IDS_RQD_RULE_CHILDREN_MEMBER)),
        m_descendants(rqdString(IDS_RQD_RULE_DESCENDANTS)),
        m_descendantsAndMember(rqdString(IDS_RQD_RULE_DESCENDANTS_MEMBER)),
        m_separator(rqdString(IDS_RQD_RULE_SEPARATOR)),
        m_ruleWords{m_children, m_childrenAndMember, m_descendants, m_descendantsAndMember, m_separator} {}

  // Puts up the empty branches first, then fills them from the description. It only appends and
  // removes nothing, so a sheet that already has these branches would get a second set.
  void Build(const RqdFileQuery& q) {
    m_sheet->m_server = q.server.c_str();
    m_sheet->m_application = q.application.c_str();
    m_sheet->m_database = q.database.c_str();
    m_sheet->m_memberFormFlag = TRUE;
    HTREEITEM dimensions = m_tree->InsertNode(new CRQDDimensionsNode, m_sheet->m_treeItem, TVI_LAST);
    // Headers that could not be inserted stay null, and their dimensions are skipped below. If the
    // dimensions node itself failed, the loop does not run and all four are null.
    HTREEITEM headers[4] = {};
    for (long i = 0; dimensions && i < 4; ++i)
      headers[i] = m_tree->InsertNode(new CRQDDimHeaderNode(RQD_LOCATION_PAGE + i), dimensions, TVI_LAST);
    CRQDFiltHeaderNode* restrictions = new CRQDFiltHeaderNode;
    restrictions->SetHeader(Ranking(q.ranking), true);
    HTREEITEM header = m_tree->InsertNode(restrictions, m_sheet->m_treeItem, TVI_LAST);
    CRQDSortNode* sortNode = new CRQDSortNode;
    sortNode->m_sortDimension = q.sortDimension.c_str();
    HTREEITEM sort = m_tree->InsertNode(sortNode, m_sheet->m_treeItem, TVI_LAST);
    m_tree->GetTreeCtrl().Expand(m_sheet->m_treeItem, TVE_EXPAND);
    if (dimensions) m_tree->GetTreeCtrl().Expand(dimensions, TVE_EXPAND);

    for (const RqdFileDimension& d : q.dimensions) {
      const long place = static_cast<long>(d.location);
      // The location comes from a file and is checked before it is used as an index. A value too
      // large for a signed long turns negative and fails the lower bound.
      if (place < RQD_LOCATION_PAGE || place > RQD_LOCATION_AVAILABLE || !headers[place - RQD_LOCATION_PAGE]) continue;
      Dimension(headers[place - RQD_LOCATION_PAGE], d);
    }
    if (header)
      for (const RqdFileRestriction& f : q.restrictions) Restriction(header, f);
    if (sort)
      for (const RqdFileSortItem& s : q.sortItems) SortItem(sort, s);
  }

 private:
  // The rank dimension is copied with its terminating zero. The test for a size strictly below the
  // field's leaves room for it, so a field of n bytes takes a name of up to n - 1 characters.
  static CRQDFiltHeader* Ranking(const RqdFileRanking& r) {
    CRQDFiltHeader* h = new CRQDFiltHeader;
    h->m_mode = r.mode;
    h->m_topOn = r.topOn;
    h->m_bottomOn = r.bottomOn;
    h->m_topCount = r.topCount;
    h->m_bottomCount = r.bottomCount;
    h->m_columnLabel = r.columnLabel;
    h->m_column = r.column;
    // A dimension name fits its field; a longer text names no dimension and is left out.
    if (r.rankDimension.size() < sizeof h->m_rankDimension)
      memcpy(h->m_rankDimension, r.rankDimension.c_str(), r.rankDimension.size() + 1);
    return h;
  }

  // Looks through nested subsets too, as an attribute filter may sit at any depth below a rule.
  static bool HasAttributeFilter(const std::vector<RqdFileSubset>& subsets) {
    for (const RqdFileSubset& s : subsets)
      if (s.method == RQD_METHOD_ATTRIBUTE || HasAttributeFilter(s.children)) return true;
    return false;
  }
  static bool HasAttributeFilter(const RqdFileDimension& d) {
    for (const RqdFileRule& r : d.rules)
      if (HasAttributeFilter(r.subsets)) return true;
    return false;
  }

  // The item must be in the tree before its rules are added, since they are inserted below its
  // handle. If the insertion fails, the dimension's rules are dropped with it.
  void Dimension(HTREEITEM header, const RqdFileDimension& d) {
    CRQDDimItemNode* item = new CRQDDimItemNode(d.name.c_str());
    item->SetLocation(static_cast<long>(d.location));
    item->SetDimensionType(d.type);
    item->m_suppressShared = d.suppressShared ? TRUE : FALSE;
    item->m_aliasTable = d.aliasTable.c_str();
    if (!m_tree->InsertNode(item, header, TVI_LAST)) return;
    // The layout step runs before the rules exist, so it cannot count on finding them below the
    // item.
    if (d.location != RQD_LOCATION_AVAILABLE && g_rqdFormSteps.layoutAdd) g_rqdFormSteps.layoutAdd(m_tree, item);
    // The file holds neither the attribute's type nor the outline's date format that an
    // attribute filter's script needs; they come from the outline, as the filter form
    // takes them, so that the query applies as it did when it was saved.
    if (HasAttributeFilter(d)) m_tree->EnsureDimensionData(item->m_treeItem);
    for (const RqdFileRule& r : d.rules) {
      CRQDRule* rule = new CRQDRule;
      rule->m_name = r.name;
      rule->m_relation = r.relation;
      rule->m_kind = r.kind;
      rule->m_latest = r.latest;
      // Fills m_display, which becomes the node's name below, so the rule's fields must be set
      // before this call.
      rule->GetDisplayText(m_ruleWords);
      CRQDRuleNode* node = new CRQDRuleNode;
      node->SetRule(rule, true);
      node->m_name = rule->m_display.c_str();
      HTREEITEM added = m_tree->InsertNode(node, item->m_treeItem, TVI_LAST);
      // Without a rule item there is no parent for its subsets, so the loop goes on with the next
      // rule.
      if (!added) continue;
      for (const RqdFileSubset& s : r.subsets) Subset(added, item, rule, s);
    }
  }

  void Subset(HTREEITEM parent, CRQDDimItemNode* item, const CRQDRule* rule, const RqdFileSubset& s) {
    CRQDSubset* subset = new CRQDSubset;
    subset->m_method = s.method;
    subset->m_attributeDimension = s.attributeDimension;
    subset->m_ruleKind = s.ruleKind;
    subset->m_operator = s.op;
    subset->m_value = s.value;
    // The description does not hold the dimension, the date format or the rule's member; they are
    // taken from the surrounding item and rule. The date format and the attribute list are read
    // from the item, so EnsureDimensionData has to run before any subset is built.
    subset->m_dimension = static_cast<const char*>(item->m_name);
    subset->m_dateFormat = item->m_dateFormat;
    // The type is found by the attribute dimension's name. If no entry matches, the subset keeps
    // the type it was constructed with.
    if (s.method == RQD_METHOD_ATTRIBUTE)
      for (const CAttributeDimension* a : item->m_attributeDimensions)
        if (a && a->GetName() == s.attributeDimension) subset->m_attributeType = a->GetAttributeType();
    subset->m_ruleMember = rule->m_name;
    // Comes after all fields are filled, because the node takes its name from the text composed
    // here.
    subset->GetDisplayText(rqdSubsetWords());
    CRQDSubsetNode* node = new CRQDSubsetNode;
    node->SetSubset(subset, true);
    node->m_name = subset->m_display.c_str();
    HTREEITEM added = m_tree->InsertNode(node, parent, TVI_LAST);
    if (!added) return;
    // Nested subsets go below the item just added but share the same dimension and rule.
    for (const RqdFileSubset& c : s.children) Subset(added, item, rule, c);
  }

  void Restriction(HTREEITEM header, const RqdFileRestriction& f) {
    CRQDFilter* filter = new CRQDFilter;
    filter->m_columnLabel = f.columnLabel;
    filter->m_column = f.column;
    filter->m_comparedColumn = f.comparedColumn;
    filter->m_operator = f.op;
    filter->m_kind = f.kind;
    filter->m_value = f.value;
    filter->m_connector = f.conjunction;
    CRQDFilterNode* node = new CRQDFilterNode;
    node->SetFilter(filter, true);
    // The text is refreshed only for a node that reached the tree.
    if (m_tree->InsertNode(node, header, TVI_LAST)) m_tree->RefreshText(node);
  }

  void SortItem(HTREEITEM sort, const RqdFileSortItem& s) {
    CRQDSortItemNode* node = new CRQDSortItemNode;
    node->m_column = static_cast<long>(s.column);
    node->m_columnLabel = s.label.c_str();
    node->m_direction = static_cast<long>(s.direction);
    // Composes m_display from the column, label and direction set above, so it must run before the
    // name is copied and the node inserted.
    node->UpdateDisplay();
    node->m_name = node->m_display;
    m_tree->InsertNode(node, sort, TVI_LAST);
  }

  CRQDWorksheetNode* m_sheet;
  CRQDTreeView* m_tree;
  // A rule's words, loaded once for the whole query.
  CString m_children, m_childrenAndMember, m_descendants, m_descendantsAndMember, m_separator;
  // Must stay declared after the strings: members are initialised in declaration order, and this
  // one is built from them.
  RqdRuleWords m_ruleWords;
};

}  // namespace

// Starts from an empty description, so nothing of the caller's earlier content survives.
// Dimensions are collected header by header, and each carries its own location, so the grouping is
// not lost in the flat list. The server, application and database names, which Build reads, are
// not filled here.
void rqdDescribeQuery(CRQDWorksheetNode* sheet, RqdFileQuery* query) {
  *query = RqdFileQuery();
  ForEachChild(sheet, [&](CRQDNode* child) {
    switch (child->Kind()) {
      case RQD_NODE_DIMENSIONS:
        ForEachChild(child, [&](CRQDNode* header) {
          if (header->Kind() != RQD_NODE_DIMHEADER) return;
          ForEachChild(header, [&](CRQDNode* item) {
            if (item->Kind() == RQD_NODE_DIMITEM) DescribeDimension(static_cast<CRQDDimItemNode*>(item), query);
          });
        });
        break;
      case RQD_NODE_FILTHEADER: DescribeRestrictions(static_cast<CRQDFiltHeaderNode*>(child), query); break;
      case RQD_NODE_SORT: DescribeSort(static_cast<CRQDSortNode*>(child), query); break;
      default: break;
    }
  });
}

// The sheet must already be in a tree, as the new branches are inserted below its handle;
// otherwise the call does nothing. Drawing is held for the whole build, so the many insertions do
// not repaint one by one.
void rqdBuildQueryTree(CRQDWorksheetNode* sheet, const RqdFileQuery& query) {
  if (!sheet || !sheet->m_treeView || !sheet->m_treeItem) return;
  sheet->m_treeView->HoldRedraw();
  TreeBuilder(sheet).Build(query);
  sheet->m_treeView->ReleaseRedraw();
}
