// The nodes behind the navigation tree's items: the host's spreadsheet, its workbooks and
// worksheets, each worksheet's query structure, and the help and messages roots.
#ifndef RQD_NODE_H
#define RQD_NODE_H

#include <string>
#include <vector>

#include "framework.h"
#include "rqd_nodemodel.h"
#include "rqd_querymodel.h"
#include "rqd_sheet.h"

class CRQDTreeView;
class CHelpView;
class CPropertyView;
class CAttributeDimension;

// The property view's forms by index.
#define RQD_FORM_SUMMARY 0
#define RQD_FORM_LAYOUT 1
#define RQD_FORM_MEMBERS 2
#define RQD_FORM_SUBSET 3
#define RQD_FORM_MESSAGES 4
#define RQD_FORM_SORT 5
#define RQD_FORM_RESTRICTIONS 6
#define RQD_FORM_FILTERING 7
#define RQD_FORM_WELCOME 9
#define RQD_FORM_INFO 10
#define RQD_FORMS 11

class CRQDNode : public CObject {
  DECLARE_SERIAL(CRQDNode)
 public:
  CRQDNode();
  explicit CRQDNode(const char* name);
  ~CRQDNode() override;

  // The kind's row of the node table; RQD_NODE_KINDS for the plain base.
  virtual RqdNodeKind Kind() const { return RQD_NODE_KINDS; }

  virtual BOOL CanDelete() { return FALSE; }
  virtual void CopyFrom(const CRQDNode* other);
  virtual void Refresh();
  virtual void Activate(CHelpView* help, CPropertyView* property);
  virtual void ShowContextMenu(POINT at);
  virtual void OnDoubleClick(CHelpView*, CPropertyView*) {}
  virtual void OnDelete(CWnd* frame);
  virtual void OnReorder(CWnd* frame);
  virtual void* SyncObject() { return nullptr; }
  virtual void FillInsertItem(HTREEITEM parent, HTREEITEM after, TVINSERTSTRUCTA* item);
  virtual BOOL ConfirmMove() { return FALSE; }
  virtual BOOL ConfirmDelete() { return FALSE; }
  virtual unsigned long GetContext() { return 0; }
  virtual void ShowHelp(CHelpView* help);
  virtual void UpdateMenuItem(HMENU menu, UINT position, UINT command);
  virtual void UpdateMenu(HMENU menu);

  void Setup(UINT menu, UINT page, UINT picture, UINT image, UINT helpContext, const unsigned* commands);
  void SetName(const char* name);
  void SetTreeItem(HTREEITEM item);
  void SetOrderKey(HTREEITEM insertAfter);
  BOOL HasChildren() const;
  BOOL IsFirst() const;
  BOOL IsLast() const;
  BOOL IsInColumnDimension() const;
  int GetImageIndex();
  // The node of an item of the same tree, or null.
  CRQDNode* NodeOf(HTREEITEM item) const;
  // The nearest node of that kind at this node or above it.
  CRQDNode* Ancestor(RqdNodeKind kind) const;
  // The menu rule's view of this node: modes, children and neighbours.
  RqdMenuContext MenuContext() const;
  // Moves this node's item, with the items below it, under `parent` after `after`; the
  // nodes go with their items and the moved item is selected. False when nothing moved.
  BOOL MoveItem(HTREEITEM parent, HTREEITEM after, BOOL select = TRUE);

  int m_imageIndex = -1;
  int m_orderKey = 0;
  UINT m_menu = 0;
  UINT m_helpPage = 0;
  UINT m_helpPicture = 207;
  UINT m_treeImage = 217;
  UINT m_helpContext = 0;
  CString m_name;
  HTREEITEM m_treeItem = nullptr;
  CRQDTreeView* m_treeView = nullptr;
  std::vector<unsigned> m_commands;

 protected:
  void SetupKind(RqdNodeKind kind);
  // The level moves of subset and filter nodes: to the end of the previous sibling's
  // children, or under the grandparent directly behind the former parent.
  BOOL DemoteItem();
  BOOL PromoteItem();
  // Shows form `index` of the property view (none while it is not built), then the help.
  void ShowFormAndHelp(int index, CHelpView* help, CPropertyView* property);
};

class CRQDSpreadSheetNode : public CRQDNode {
  DECLARE_SERIAL(CRQDSpreadSheetNode)
 public:
  CRQDSpreadSheetNode();
  explicit CRQDSpreadSheetNode(const char* name);
  RqdNodeKind Kind() const override { return RQD_NODE_SPREADSHEET; }
  void CopyFrom(const CRQDNode* other) override;
  void Activate(CHelpView* help, CPropertyView* property) override;

  // The host's calls, each skipped without a source.
  void CreateWorkbook();
  void CreateWorksheet(const char* book);
  // The active sheet's name, cut at 255 characters whatever the host wrote; empty without one.
  std::string RequestActiveSheetName();
  // False without source, for a name over 255 characters, or when the host refuses.
  BOOL RequestSheetContext(const char* sheet, BOOL forceLogin, unsigned long* context);
  void RequestConnect(const char* sheet);
  void RequestDisconnect(const char* sheet);
  void RequestRetrieve(const char* sheet, BOOL forceLogin);
  // Hands the host a report script; the host frees the block.
  void RequestApplyQuery2(const char* sheet, HGLOBAL script);
  // Tells the host of a Save Query, when its source answers ISSGridSource2.
  void CallQuerySave(const char* sheet, const QueryLocation& at);

  ISSGridSource* m_source = nullptr;
  unsigned long m_hQorInst = 0;
};

class CRQDWorkbookNode : public CRQDNode {
  DECLARE_SERIAL(CRQDWorkbookNode)
 public:
  CRQDWorkbookNode();
  explicit CRQDWorkbookNode(const char* name);
  RqdNodeKind Kind() const override { return RQD_NODE_WORKBOOK; }
  void Activate(CHelpView* help, CPropertyView* property) override;
  BOOL ConfirmDelete() override { return TRUE; }
  unsigned long GetContext() override;

  SSBook m_book;
};

class CRQDWorksheetNode : public CRQDNode {
  DECLARE_SERIAL(CRQDWorksheetNode)
 public:
  CRQDWorksheetNode();
  explicit CRQDWorksheetNode(const char* name);
  ~CRQDWorksheetNode() override;
  RqdNodeKind Kind() const override { return RQD_NODE_WORKSHEET; }
  // Every worksheet node of the process (the query locks they share are counted over them).
  static std::vector<CRQDWorksheetNode*>& Live();
  void CopyFrom(const CRQDNode* other) override;
  void Activate(CHelpView* help, CPropertyView* property) override;
  BOOL ConfirmDelete() override { return TRUE; }
  unsigned long GetContext() override;
  // Asks the host for this sheet's context and hands it to the sheet; whether one came.
  BOOL RefreshContext(CRQDSpreadSheetNode* spreadsheet, BOOL forceLogin);
  const char* GetDisplayName() const { return m_displayName; }
  void UpdateTitle();
  // Names a new, unsaved query: string 219 and the next number of the counter every sheet
  // shares (from 1, never reset); not modified; the title follows.
  void NewQuery();
  // Collects the query under this sheet and prints its report script into m_query: false,
  // after a message naming the item, when a name or value would have become a command.
  BOOL CollectScript();
  // The script in a shareable global block (text, zero, one spare zero) for the host; none
  // when it is empty or refused. A copy goes to the file RQDTEMPFILE names, when set.
  HGLOBAL BuildScript();
  // Writes the script beside the saved query: as the report-script object of the same
  // name on the server, or as the ".rep" file beside a local query. 0, 1 when the script
  // was refused, or the failure's status (2 a file, 3 no temporary name, else the client
  // library's); each failure after its message.
  int SaveReportScript();

  // ---- query files (rqd_queryfile.cpp)
  // Writes the query under this sheet into a new temporary file (header to end record),
  // left open in *handle for CommitQueryFile; a status. A text too long for its field
  // refuses (RQD_FILE_REFUSED, after a message naming it); any failure leaves no file.
  int WriteQueryFile(QueryFileHandle** handle, unsigned long context);
  // Chooses (the location dialog) or takes the host's location and fetches the query: 0
  // when it is to be read (ReadQuery), RQD_OPEN_KEPT when the same unchanged server query
  // only changed its lock, RQD_OPEN_CANCELLED, or a failure's status after its message; a
  // failure keeps the location and lock the sheet had.
  int OpenQuery(BOOL showDialog, const QueryLocation* given, BOOL lock);
  // Reads the fetched query into the tree under this sheet (its old nodes already gone):
  // FALSE when nothing was read (an older or invalid query, message 357).
  BOOL ReadQuery();
  // Save to the current location (save-as for a new or older query) and save-as: each
  // RQD_SAVE_DONE, RQD_SAVE_CANCELLED, or RQD_SAVE_FAILED after its message; a failure
  // leaves the saved query, the location, the lock and the modified flag as they were.
  int SaveQuery();
  int SaveQueryAs();
  // Unlocks what this sheet locked (while the context works), then ClearQuery.
  void CloseQuery();
  // Forgets both locations and names, the flags and the server names; the title follows.
  void ClearQuery();

  QueryLocation m_location = {};
  QueryLocation m_previousLocation = {};
  CRQDQuery m_query;
  BOOL m_modified = FALSE;
  SSSheet m_sheet;
  BOOL m_memberFormFlag = TRUE;
  BOOL m_locked = FALSE;
  char m_displayName[256] = {};
  char m_previousDisplayName[256] = {};
  CString m_application, m_server, m_database, m_lockUser;
  BOOL m_damagedFilter = FALSE;
  BOOL m_mixedFilter = FALSE;
};

class CRQDDimensionsNode : public CRQDNode {
  DECLARE_SERIAL(CRQDDimensionsNode)
 public:
  CRQDDimensionsNode();
  RqdNodeKind Kind() const override { return RQD_NODE_DIMENSIONS; }
  void Activate(CHelpView* help, CPropertyView* property) override;
};

class CRQDDimHeaderNode : public CRQDNode {
  DECLARE_SERIAL(CRQDDimHeaderNode)
 public:
  CRQDDimHeaderNode();
  explicit CRQDDimHeaderNode(long location);
  RqdNodeKind Kind() const override { return RQD_NODE_DIMHEADER; }
  void CopyFrom(const CRQDNode* other) override;
  void Activate(CHelpView* help, CPropertyView* property) override;
  void SetLocation(long location);

  long m_location = RQD_LOCATION_AVAILABLE;
};

class CRQDDimItemNode : public CRQDNode {
  DECLARE_SERIAL(CRQDDimItemNode)
 public:
  CRQDDimItemNode();
  explicit CRQDDimItemNode(const char* name);
  ~CRQDDimItemNode() override;
  RqdNodeKind Kind() const override { return RQD_NODE_DIMITEM; }
  void CopyFrom(const CRQDNode* other) override;
  void Activate(CHelpView* help, CPropertyView* property) override;
  void SetLocation(long location);
  void SetDimensionType(unsigned short type);
  // Fills the lists the member-selection forms offer from the sheet's outline, each list
  // only while it is empty; blocks go back to the composer's client-library instance.
  void LoadOutlineInfo(QOROTLHANDLE outline);
  void LoadOutlineInfo(QOROTLHANDLE outline, QORHINST instance);
  // An attribute dimension's label: "name (" string 345 base ")", the base being the first
  // member the outline associates with it; empty without outline or base.
  CString AttributeLabel(QOROTLHANDLE outline) const;
  // The dimension's layout name and, under rules, its member lines.
  void GenerateScript(CRQDQuery& query);

  // Owned; loaded with the outline lists (none for dimensions of type 6 and 7).
  std::vector<CAttributeDimension*> m_attributeDimensions;
  BOOL m_suppressShared = FALSE;
  CString m_aliasTable;
  std::vector<std::string> m_userAttributes;
  std::vector<std::string> m_timeMembers;
  std::vector<std::string> m_levelNames;
  std::vector<std::string> m_generationNames;
  std::vector<std::string> m_periodToDate;
  long m_location = RQD_LOCATION_AVAILABLE;
  unsigned short m_dateFormat = 0;
  unsigned short m_dimensionType = 0;
  // An attribute dimension's (type 6) attribute type and base dimension, from the
  // dimension information.
  unsigned short m_attributeType = 0;
  CString m_baseDimension;
  CString m_spare;
};

class CRQDRuleNode : public CRQDNode {
  DECLARE_SERIAL(CRQDRuleNode)
 public:
  CRQDRuleNode();
  RqdNodeKind Kind() const override { return RQD_NODE_RULE; }
  BOOL CanDelete() override { return TRUE; }
  BOOL ConfirmMove() override;
  BOOL ConfirmDelete() override;
  void CopyFrom(const CRQDNode* other) override;
  void* SyncObject() override;
  void Activate(CHelpView* help, CPropertyView* property) override;
  void OnDelete(CWnd* frame) override;
  void OnReorder(CWnd* frame) override;
  void SetRule(CRQDRule* rule, bool owns) { m_rule.Set(rule, owns); }
  // Adds the rule's member line, its member filters joined by OR; nothing without a rule.
  void GenerateScript(long location, CRQDQuery& query, CRQDDimItemNode* item);

  RqdModelRef<CRQDRule> m_rule;
};

class CRQDSubsetNode : public CRQDNode {
  DECLARE_SERIAL(CRQDSubsetNode)
 public:
  CRQDSubsetNode();
  ~CRQDSubsetNode() override;
  RqdNodeKind Kind() const override { return RQD_NODE_SUBSET; }
  // The member-filter form with the subset and its dimension's lists.
  void Activate(CHelpView* help, CPropertyView* property) override;
  BOOL CanDelete() override { return TRUE; }
  BOOL ConfirmMove() override;
  BOOL ConfirmDelete() override;
  void CopyFrom(const CRQDNode* other) override;
  void* SyncObject() override;
  void OnDelete(CWnd* frame) override;
  void OnReorder(CWnd* frame) override;
  // The level moves carry the filter's subtree; the member-selection form follows.
  BOOL Demote();
  BOOL Promote();
  void SetSubset(CRQDSubset* subset, bool owns) { m_subset.Set(subset, owns); }
  // This filter's fragment with those of the filters below it; empty when its own is.
  std::string GetFragment(CRQDDimItemNode* item, CRQDQuery& query);

  RqdModelRef<CRQDSubset> m_subset;
};

class CRQDHelpNode : public CRQDNode {
  DECLARE_SERIAL(CRQDHelpNode)
 public:
  CRQDHelpNode();
  explicit CRQDHelpNode(const char* name);
  RqdNodeKind Kind() const override { return RQD_NODE_HELP; }
};

class CRQDMessagesNode : public CRQDNode {
  DECLARE_SERIAL(CRQDMessagesNode)
 public:
  CRQDMessagesNode();
  explicit CRQDMessagesNode(const char* name);
  RqdNodeKind Kind() const override { return RQD_NODE_MESSAGES; }
  void Activate(CHelpView* help, CPropertyView* property) override;
};

class CRQDSortNode : public CRQDNode {
  DECLARE_SERIAL(CRQDSortNode)
 public:
  CRQDSortNode();
  RqdNodeKind Kind() const override { return RQD_NODE_SORT; }
  void CopyFrom(const CRQDNode* other) override;
  void Activate(CHelpView* help, CPropertyView* property) override;
  void SetRankDimension(const char* name);
  // Names the sort dimension and adds each sort item in tree order.
  void GenerateScript(CRQDQuery& query);

  CString m_sortDimension;
};

class CRQDSortItemNode : public CRQDNode {
  DECLARE_SERIAL(CRQDSortItemNode)
 public:
  CRQDSortItemNode();
  RqdNodeKind Kind() const override { return RQD_NODE_SORTITEM; }
  BOOL CanDelete() override { return TRUE; }
  BOOL ConfirmDelete() override;
  void CopyFrom(const CRQDNode* other) override;
  void Activate(CHelpView* help, CPropertyView* property) override;
  void OnReorder(CWnd* frame) override;
  void UpdateDisplay();

  long m_column = 1;
  CString m_columnLabel;
  long m_direction = 2;
  CString m_display;
};

class CRQDFiltHeaderNode : public CRQDNode {
  DECLARE_SERIAL(CRQDFiltHeaderNode)
 public:
  CRQDFiltHeaderNode();
  ~CRQDFiltHeaderNode() override;
  RqdNodeKind Kind() const override { return RQD_NODE_FILTHEADER; }
  void CopyFrom(const CRQDNode* other) override;
  void Activate(CHelpView* help, CPropertyView* property) override;
  void SetHeader(CRQDFiltHeader* header, bool owns) { m_header.Set(header, owns); }
  // The ranking's restrictions, then the data restrictions of the filters below.
  void GenerateScript(CRQDQuery& query);

  RqdModelRef<CRQDFiltHeader> m_header;
};

class CRQDFilterNode : public CRQDNode {
  DECLARE_SERIAL(CRQDFilterNode)
 public:
  CRQDFilterNode();
  ~CRQDFilterNode() override;
  RqdNodeKind Kind() const override { return RQD_NODE_FILTER; }
  BOOL CanDelete() override { return TRUE; }
  BOOL ConfirmDelete() override;
  void CopyFrom(const CRQDNode* other) override;
  void Activate(CHelpView* help, CPropertyView* property) override;
  void* SyncObject() override;
  BOOL Demote() { return DemoteItem(); }
  BOOL Promote() { return PromoteItem(); }
  void SetFilter(CRQDFilter* filter, bool owns) { m_filter.Set(filter, owns); }
  // The restriction's fragment behind its connector when it has a previous sibling.
  std::string GetFragment(CRQDQuery& query);

  RqdModelRef<CRQDFilter> m_filter;
};

// The "Setup" value under the composer's report settings (subkey "Report" of key, made
// when missing); empty when absent, empty, not a string or unreadable.
std::string rqdReportSetup(HKEY key);
// Where the composer's report messages go; tests put a recorder here.
extern int (*g_rqdReportMessage)(const char* text, UINT type);

#endif
