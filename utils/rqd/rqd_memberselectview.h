// The member-selection form: one dimension's outline above (the member tree) and its
// selection rules below (the rules tree, a mirror of the navigation tree's rule and
// member-filter nodes). Members become rules by drag and drop, double click or menu; the
// rules tree edits relations and latest periods, deletes, adds member filters and previews.
#ifndef RQD_MEMBERSELECTVIEW_H
#define RQD_MEMBERSELECTVIEW_H

#include <string>

#include "framework.h"
#include "fw_ole.h"
#include "fw_view.h"
#include "qorapin.h"
#include "qorotln.h"
#include "rqd_membertree.h"
#include "rqd_rulestree.h"

class CRQDTreeView;
class CRQDNode;
class CRQDDimItemNode;
class CPropertyView;
class CMemberSelectView;

// The member information sheet and the find-member dialog open from the member tree's menu
// through these (rqdShowMemberInfo, rqdShowFindMember); tests record here.
struct RqdMemberFormCalls {
  BOOL (*memberInfo)(CMemberSelectView* form, const char* member, QOROTLHANDLE outline, QORHINST instance);
  BOOL (*findMember)(CMemberSelectView* form);
};
extern RqdMemberFormCalls g_rqdMemberFormCalls;

class CMemberSelectView : public CFormView {
  DECLARE_DYNCREATE(CMemberSelectView)
 public:
  CMemberSelectView();
  ~CMemberSelectView() override;

  // Attaches the trees when needed, rebuilds the rules tree from the navigation tree and
  // loads the member tree when the dimension (or the outline) differs from the one shown.
  void Initialise(QORHCTX context, QOROTLHANDLE outline, const char* dimension, CRQDTreeView* navigation,
                  HTREEITEM dimensionItem, unsigned viewMode, long location, BOOL suppressShared,
                  const char* aliasTable);
  // The navigation tree released the sheet's outline: the next initialisation reloads.
  void ForgetOutline();
  // The navigation tree lets go of the query nodes the rules tree points at.
  void Reset();

  // Used by the find dialog: the member selected in the member tree, and added as a rule.
  BOOL FindMember(const char* name);
  BOOL AddSelectedAsRule();

  // The rules-tree steps the nodes call when their navigation items change.
  void NodeDeleted(CRQDNode* node);
  void NodeReordered(CRQDNode* node);
  void SubsetMoved(CRQDNode* subset);
  void SelectRule(CRQDRule* rule);

  // Every command of the two context menus; FALSE for an id that is none of them.
  BOOL OnMenuCommand(UINT id);
  // The menus' availability, as each is adjusted when it opens.
  void UpdateMemberMenu(HMENU popup);
  void UpdateRulesMenu(HMENU popup);
  // The context menu of the tree (the member tree or the rules tree) at `at` (screen), or
  // at the selection for (-1, -1).
  void ShowContextMenu(HWND tree, POINT at);

  // A member name (the alias when a table is chosen) of that kind becomes a rule, before
  // the rule item `before` or last; at the column location confirmation 7 comes first.
  BOOL AddRule(const std::string& name, uint32_t kind, HTREEITEM before);
  // The drop of a member-name drag on the rules tree at a client point; only the member
  // tree's own drag in progress is taken.
  DROPEFFECT DragOverRules(COleDataObject* data);
  BOOL DropOnRules(COleDataObject* data, CPoint point);
  // The member tree's drag of an item: the member-name block and the plain text; null for
  // an item without text.
  COleDataSource* StartMemberDrag(HTREEITEM item);

  void SetRelation(uint32_t relation);
  void ChooseLatestPeriod();
  // Deletes the rules tree's selected rule or filter after their confirmations.
  BOOL DeleteSelected(bool ask = true);
  void DeleteAll();
  void NewFilter(UINT id);
  // The member preview of the rules: the names the report returns, at most "MaximumMembers".
  void Preview();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CMemberSelectTree m_members;
  CRulesTree m_rules;
  CString m_dimension;
  QORHCTX m_context = 0;
  QOROTLHANDLE m_outline = 0;
  unsigned m_viewMode = 1;
  unsigned m_addKind = 1;
  long m_location = 114;
  SIZE m_lastSize = {0, 0};
  CRQDTreeView* m_navigation = nullptr;
  HTREEITEM m_dimensionItem = nullptr;
  // The dimension item node the form shows, checked against the tree; null when gone.
  CRQDDimItemNode* DimensionNode() const;

 private:
  void AttachTrees();
  void LoadMemberTree(unsigned viewMode);
  bool ConfirmColumns();
  // Sends the query-changed notification (code 3) for the dimension to the navigation tree.
  void NotifyChanged();
  CRQDNode* NavigationNodeOf(CRQDTreeItemOwner* object) const;
  void OnSize(UINT type, int cx, int cy);
  void OnDoubleClick();
  LRESULT OnNotify(NMHDR* header);
  void OnDestroy();

  COleDropTarget* m_dropTarget = nullptr;
  bool m_attached = false;
};

// The member-selection form of the tree's frame, or null outside a composer frame.
CMemberSelectView* rqdMemberForm(CRQDTreeView* tree);
// A dimension item's activation: the form initialised for the item (nothing when the
// sheet's outline is refused by the server). FALSE when nothing was initialised.
BOOL rqdInitMemberForm(CRQDDimItemNode* item, CPropertyView* property);
// The navigation tree's form steps this form takes.
void rqdMemberFormForgetOutline(CRQDTreeView* tree);
void rqdMemberFormReset(CRQDTreeView* tree);
void rqdMemberFormSubsetMoved(CRQDTreeView* tree, CRQDNode* subset);

#endif
