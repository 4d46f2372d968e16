// The navigation tree: the host's spreadsheet with its books and sheets, the fixed roots,
// the shared image list, and the tree operations the designer object forwards.
#ifndef RQD_TREE_H
#define RQD_TREE_H

#include <cstddef>
#include <string>
#include <vector>

#include "framework.h"
#include "fw_ole.h"
#include "rqd_frame.h"
#include "rqd_node.h"

// One image list for every tree view of the process, with the bitmap id each image came
// from; the newest entry for an id wins.
class CRQDTreeImageManager {
 public:
  ~CRQDTreeImageManager();
  // The image of that bitmap, loaded and added on first use; -1 for id 0 or a failed add.
  int ImageFor(UINT bitmap);
  static HIMAGELIST ImageList();
};

#define RQD_TREE_HELP_ID 80001

// What a save of a worksheet's query answers: done, cancelled by the user, or any other
// value for a failure the save has not shown.
#define RQD_SAVE_DONE 0
#define RQD_SAVE_CANCELLED (-1)
// The save failed and has said so.
#define RQD_SAVE_FAILED (-2)
// What opening a query answers besides 0 (read it) and a failure's status.
#define RQD_OPEN_CANCELLED (-1)
#define RQD_OPEN_KEPT (-3)

// A worksheet's query files, reached through this table (filled by rqd_queryfile.cpp). Tests
// put recorders here.
struct RqdQueryFileCalls {
  int (*save)(CRQDWorksheetNode* sheet);
  int (*saveAs)(CRQDWorksheetNode* sheet);
  // The report script beside a saved query.
  int (*saveScript)(CRQDWorksheetNode* sheet);
  void (*close)(CRQDWorksheetNode* sheet);
  // Builds the query skeleton under the sheet and makes the query new.
  BOOL (*makeNew)(CRQDWorksheetNode* sheet);
  // Chooses and fetches the query (the location dialog when asked from a command): 0 or a
  // failure; then reads it into the tree under the sheet (FALSE when it could not).
  int (*open)(CRQDWorksheetNode* sheet, BOOL fromCommand, BOOL lock, const QueryLocation* at);
  BOOL (*read)(CRQDWorksheetNode* sheet);
};
extern RqdQueryFileCalls g_rqdQueryFiles;

// Where a query is opened from (mode 1) or saved to (mode 0): the location dialog over the
// sheet's location, lock request and name buffer (RQD_TEMP_NAME_SIZE); IDOK or IDCANCEL.
// Tests choose here.
extern INT_PTR (*g_rqdChooseQueryLocation)(CRQDWorksheetNode* sheet, UINT mode, QueryLocation* at, UINT* lock,
                                           char* name);
// Every write of a query file's bytes; whether all went. Tests make writes fail here.
extern BOOL (*g_rqdWriteQueryBytes)(HANDLE file, const void* data, DWORD size);
// An older query (a ".wiz" file, an object of type 0x10000, or a query file without its
// header) read into the tree under the sheet: FALSE when it could not be.
extern BOOL (*g_rqdReadOlderQuery)(CRQDWorksheetNode* sheet, const uint8_t* data, size_t size);

// The forms' steps the tree calls (filled by rqd_treecmd.cpp with the forms' own); tests
// replace them.
struct RqdFormSteps {
  // The member-selection form forgets the outline it holds (disconnect, log-out).
  void (*forgetOutline)(CRQDTreeView* tree);
  // The dimension-layout and member-selection forms let go of a sheet's query nodes.
  void (*resetForms)(CRQDTreeView* tree);
  // The information form shows the selection's sheet afresh.
  void (*refreshInfo)(CRQDTreeView* tree);
  // The query under `node` changed (the column flag: a column dimension's rules changed).
  void (*queryChanged)(CRQDTreeView* tree, CRQDNode* node, BOOL columns);
  // The member-selection form's rules tree repeats a level move of a member filter.
  void (*rulesTreeMove)(CRQDTreeView* tree, CRQDNode* subset);
  // New sort rule and new data restriction: FALSE while the query cannot take one.
  BOOL (*newSortRule)(CRQDTreeView* tree, CRQDNode* selected);
  BOOL (*newRestriction)(CRQDTreeView* tree, CRQDNode* selected, BOOL after);
  // The selected dimension moves to layout place `location` (114 to 117).
  void (*moveDimension)(CRQDTreeView* tree, CRQDNode* item, long location);
  // The dimension-layout form: a page, row or column dimension's tile added at the end, and
  // a moved dimension's tile taken away and added again at `index` among its place's.
  void (*layoutAdd)(CRQDTreeView* tree, CRQDDimItemNode* item);
  void (*layoutReplace)(CRQDTreeView* tree, CRQDDimItemNode* item, int index);
  // The sorting and restriction-tree forms let go of the sort rules and restrictions.
  void (*sortReset)(CRQDTreeView* tree);
  void (*restrictionsReset)(CRQDTreeView* tree);
};
extern RqdFormSteps g_rqdFormSteps;

// The notifications forms send the tree (WM_NOTIFY to its window): code 3, the query
// changed; code 6, whether the sheet has sort rules or restrictions (the item, or null for
// the selection; the tree answers in the two words).
#define RQD_NOTIFY_MOVE_DIMENSION 2
#define RQD_NOTIFY_QUERY_CHANGED 3
#define RQD_NOTIFY_HAS_RESTRICTIONS 6
#define RQD_NOTIFY_MAY_MOVE 7
#pragma pack(push, 1)
// Code 2, move a dimension: the place (114 to 117), the dimension's item (replaced by the
// new item, or null when nothing moved), the position within the place (-1 last; counted
// from 1, or from 0 when `fromZero` is 1; 0 is first either way). The name is the sender's.
struct RQDMoveDimensionBlock {
  NMHDR hdr;
  char name[81];
  uint32_t place;
  HTREEITEM item;
  uint32_t position;
  uint32_t fromZero;
};
// Code 7, may this dimension move: the tree answers 0 to 3 as CanMoveDimension does.
struct RQDMayMoveBlock {
  NMHDR hdr;
  char name[81];
  HTREEITEM item;
  uint32_t from;
  uint32_t to;
  uint32_t answer;
};
struct RQDQueryChangedBlock {
  NMHDR hdr;
  uint32_t modified;
  uint32_t columns;
  uint32_t rows;
};
struct RQDRestrictionsBlock {
  NMHDR hdr;
  HTREEITEM item;
  uint32_t hasSortRules;
  uint32_t hasRestrictions;
};
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || (sizeof(RQDQueryChangedBlock) == 24 && sizeof(RQDRestrictionsBlock) == 24),
              "codes 3 and 6 are 24-byte blocks on 32-bit Windows");
static_assert(sizeof(void*) != 4 || (sizeof(RQDMoveDimensionBlock) == 109 && sizeof(RQDMayMoveBlock) == 109 &&
                                     offsetof(RQDMoveDimensionBlock, place) == 93 &&
                                     offsetof(RQDMoveDimensionBlock, fromZero) == 105 &&
                                     offsetof(RQDMayMoveBlock, item) == 93 && offsetof(RQDMayMoveBlock, answer) == 105),
              "codes 2 and 7 are 109-byte blocks on 32-bit Windows");

// The tree's message boxes (text, MB_ type) and the context menu's tracking; tests record.
extern int (*g_rqdTreeMessage)(const char* text, UINT type);
// The query under `node` changed: the tree marks the worksheet above it modified (the forms'
// queryChanged step).
void rqdMarkModified(CRQDTreeView* tree, CRQDNode* node, BOOL columns);
// Unlocks the sheet's query object when this composer locked it, and clears the flag.
void rqdUnlockQuery(CRQDWorksheetNode* sheet);
// Posted to the tree to end a hold taken until the message loop runs.
#define WM_RQD_RELEASE_REDRAW (WM_APP + 0x74)

class CRQDTreeView : public CTreeView, public CRQDTreeOps {
  DECLARE_DYNCREATE(CRQDTreeView)
 public:
  int ImageFor(UINT bitmap) { return m_images ? m_images->ImageFor(bitmap) : -1; }
  // Reads of the tree straight from the control, past our own window procedure: nodes
  // walk their siblings often, and each trip through the procedure costs a property lookup.
  HTREEITEM Next(HTREEITEM item, UINT code);
  // Any message straight to the control, past our own window procedure (bulk copies).
  LRESULT Control(UINT message, WPARAM wParam, LPARAM lParam);
  CRQDNode* NodeOf(HTREEITEM item);
  CRQDNode* SelectedNode();
  // Inserts the node under parent after `after` through its own description; the tree then
  // owns it (null and the node freed when the insert fails).
  HTREEITEM InsertNode(CRQDNode* node, HTREEITEM parent, HTREEITEM after);
  // Deletes the item with its subtree and their nodes.
  void DeleteNodeItem(HTREEITEM item);

  // Each insert under an expanded item costs the control a pass over every visible item, so
  // bursts of inserts go in with drawing held. HoldRedraw and ReleaseRedraw nest; at the
  // outermost release the tree is laid out and drawn once. HoldRedrawUntilIdle holds until the
  // thread's message loop next runs, which gathers a caller's run of single inserts (a host
  // adding its sheets one call at a time) into one layout.
  void HoldRedraw();
  void ReleaseRedraw();
  void HoldRedrawUntilIdle();

  CRQDSpreadSheetNode* FirstSpreadsheet();
  CRQDWorkbookNode* FindWorkbook(const char* name);
  CRQDWorkbookNode* FindWorkbook(const SSBook* book);
  CRQDWorksheetNode* FindWorksheet(const char* name);
  void InsertRootNodes(const char* messages, const char* help);

  // The tree operations of the designer object.
  BOOL InsertSpreadsheet(const char* caption, ISSGridSource* source) override;
  SSBook* AddWorkbook(const char* caption) override;
  SSSheet* AddWorksheet(SSBook* book, const char* caption) override;
  SSSheet* InsertWorksheet(const char* book, const char* before, const char* caption) override;
  SSSheet* InsertWorksheet2(const char* book, const char* sheet, long position) override;
  void LogoutSheet(const char* sheet) override;
  void CloseWorkbook(const char* book) override;
  void CloseWorksheet(const char* sheet) override;
  void RenameWorkbook(const char* oldName, const char* newName) override;
  void RenameWorksheet(const char* oldName, const char* newName) override;
  void RenameWorksheet2(const char* book, const char* newName, long position) override;
  BOOL MoveWorksheet(const char* book, const char* sheet, const char* bookNew, const char* sheetNew,
                     const char* insertAfter, BOOL copy) override;
  BOOL MoveWorksheet2(const char* book, const char* sheet, const char* bookNew, const char* sheetNew,
                      long position, BOOL copy) override;
  void OpenQuery(const char* sheet, BOOL lock, long objType, const char* server, const char* application,
                 const char* database, const char* name) override;
  // The open procedure: from a command on the selection's sheet, or for the host's sheet
  // by name with the host's location.
  void OpenQueryFor(const char* sheet, long objType, BOOL lock, const char* server, const char* application,
                    const char* database, const char* name, BOOL fromCommand);

  // The save question for a changed, named query: TRUE to go on. Yes saves (a save that
  // fails or is cancelled counts as Cancel where Cancel is offered), No goes on.
  BOOL AskSaveQuery(CRQDWorksheetNode* sheet, BOOL withCancel);
  // Every worksheet in tree order, with Cancel; FALSE at the first Cancel.
  BOOL AskSaveQueries();
  // The checks before a query is applied: 213 without a row or a column dimension, 352
  // (the header selected) for a ranking count outside 1..8000.
  BOOL ValidateQuery(CRQDWorksheetNode* sheet);

  // Re-inserts the item with its subtree under `parent` after `after` (the nodes go with
  // their items; a copy gets copies of them), expands the parent, selects when asked.
  // The new item, or null.
  HTREEITEM MoveSubtree(HTREEITEM item, HTREEITEM parent, HTREEITEM after, BOOL select);
  HTREEITEM CopySubtree(HTREEITEM item, HTREEITEM parent, HTREEITEM after, BOOL select);
  // Deletes the item (the selection when null) when its node is of `kind` (any kind for
  // RQD_NODE_KINDS): its OnDelete runs, then the item goes with its subtree and nodes.
  void DeleteItems(HTREEITEM item, RqdNodeKind kind);
  // Every descendant of the item, depth first, each through its own OnDelete.
  void DeleteChildren(HTREEITEM item, RqdNodeKind kind);
  // Swaps the item with its previous (up) or next sibling; FALSE when there is none.
  BOOL SwapWithSibling(HTREEITEM item, BOOL up);
  // Sets the node's order key behind `after` and sorts its siblings by order key.
  void ReorderByKey(CRQDNode* node, HTREEITEM after);
  // The query nodes under a worksheet go (forms reset first).
  void RemoveQueryNodes(CRQDWorksheetNode* sheet);

  // The menu commands of every node kind; FALSE for an id that is not one.
  BOOL OnTreeCommand(UINT id);
  // The context menu of the item under `at` (screen), or of the selection at its text's
  // top-right corner for (-1, -1).
  void ShowContextMenuAt(POINT at);
  // The help id for a help request at `at` (screen): the node's, else 80001.
  DWORD HelpIdAt(POINT at);
  // The frame the tree sits in; null outside one.
  CWnd* FrameWindow();

  // The query of the node's sheet changed: its modified flag is set as given, and a change
  // of the columns or rows drops every sort rule and restriction and clears the ranking.
  void NotifyQueryChanged(CRQDNode* node, BOOL modified, BOOL columns, BOOL rows);
  // Whether the sheet of the item (the selection for null) has sort rules, and whether it
  // has restrictions (a restriction, or the ranking's top or bottom count switched on).
  void HasRestrictions(HTREEITEM item, BOOL* sortRules, BOOL* restrictions);
  LRESULT OnFormNotify(NMHDR* hdr);

  // ---- query structure services
  // A new query's skeleton under the sheet: the dimensions node with its four places and
  // the database's dimensions on them, the data-restriction header and the sort node.
  void BuildQuerySkeleton(CRQDWorksheetNode* sheet, HTREEITEM sheetItem);
  // The database's dimensions laid out by type under the four headers (nothing when the
  // sheet has no outline to give).
  void PlaceDimensions(HTREEITEM page, HTREEITEM rows, HTREEITEM columns, HTREEITEM available,
                       unsigned long context);
  // 0 refused, 1 reorder, 2 move and drop the rules, 3 move and keep them. `after` null
  // asks about a reorder without a place (a reorder is then allowed).
  int CanMoveDimension(HTREEITEM item, HTREEITEM after, long from, long to, BOOL ask);
  // Moves a dimension item to place `to` after `after` (TVI_LAST or null: at the end); the
  // new item, or null when refused.
  HTREEITEM MoveDimension(HTREEITEM item, HTREEITEM after, long to, BOOL updateForm, BOOL select);
  // The column member combinations of the worksheet of `from` (the selection when null): 1,
  // or 0 when a preview report failed (the list then empty). A list past "MaximumColumns"
  // is empty.
  int ColumnCombinations(std::vector<std::string>& combinations, CRQDNode* from = nullptr);
  // The dimension item of this tree behind `item`, or null: what a form holds is checked
  // before it is used as an item.
  CRQDDimItemNode* DimensionItemOf(HTREEITEM item) { return FindDimensionItem(item); }
  // The names of the dimension items under `place` of the item's worksheet, in tree order.
  void PlaceDimensionNames(HTREEITEM item, long place, std::vector<std::string>& names);
  // The preview report for a member selection (empty for an empty one); a copy goes to
  // the file RQDPREVIEWFILE names, when set.
  static std::string BuildPreviewReport(const std::string& selection);
  // Runs the report and appends the members it lists: 1, or 0 when the report failed.
  int RunPreviewReport(std::vector<std::string>& members, const std::string& text, unsigned long context);
  BOOL HasType7Dimension(long place);
  std::string FirstType6DimensionName();
  BOOL IsRuleOfType7Dimension(const CRQDRule* rule);
  // "MaximumColumns" as in force; the value is written back.
  unsigned MaximumColumns();
  // New Sort Rule and New Data Restriction: a row dimension and 1 to the limit column
  // combinations, else string 333 with the limit in force.
  BOOL CheckSortAndRestrictionPreconditions();

  // The forms' operations: a member filter under a rule or filter item (after `after`),
  // learning its dimension, rule member, date format and rule kind; the new item or null
  // (the subset freed). The item text of a rule, member filter or restriction anew.
  HTREEITEM AddSubset(HTREEITEM parent, CRQDSubset* subset, HTREEITEM after = TVI_LAST);
  void RefreshText(CRQDNode* node);
  // A rule under the selection's dimension item (or the given one): a page dimension keeps
  // one rule only; a latest-period rule without its member takes the dimension's first
  // period-to-date member. The tree owns the rule from here; 1, or 0 (the rule freed).
  int AddRule(CRQDRule* rule);
  int AddRuleTo(CRQDDimItemNode* item, CRQDRule* rule);
  // A sort rule under the selection's sort node, a restriction under its ranking header.
  HTREEITEM AddSortItem(long column, const char* label, long direction);
  HTREEITEM AddRestriction(CRQDFilter* filter);
  void SetSuppressShared(HTREEITEM item, BOOL flag);
  void SetAliasTable(HTREEITEM item, const char* name);
  // The change is passed on, then the object's item goes with its subtree.
  void DeleteRule(CRQDRule* rule);
  void DeleteSubset(CRQDSubset* subset);
  // The sheet's outline into the caller's handle, a context asked for afresh when the held
  // one no longer works: 1 when there is an outline to use, else 0.
  int OpenOutline(unsigned long* outline, HTREEITEM item = nullptr);
  CRQDDimItemNode* SelectedDimensionItem();
  // The rule of the item (or above it) with its dimension as a column into the query, for
  // the member preview.
  void AddRuleToQuery(HTREEITEM item, CRQDQuery& query);
  // The dimension's name lists from the sheet's outline before a member filter is added.
  void EnsureDimensionData(HTREEITEM item);

  // ---- drag and drop
  // The composer's drag of the item by its node's kind (a dimension, rule, member filter,
  // restriction or sort rule): its block built and recorded as the drag in progress. The
  // data source to run the drag with, or null for a kind that is not dragged.
  COleDataSource* StartItemDrag(HTREEITEM item);
  // The drop target's steps at a point of the client area: the effect a drop there would
  // have, with the item drop-highlighted when it is a move; the highlight cleared; the drop.
  DROPEFFECT DragOverAt(COleDataObject* data, CPoint point);
  void DragLeft();
  BOOL DropAt(COleDataObject* data, DROPEFFECT effect, CPoint point);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The window's setup once its frame has made it (the view is attached after creation):
  // the image list with bitmap 217 first, the help id, the drop target, the focus.
  void OnFrameCreated();
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSelChanged(const NMTREEVIEWA* tv);
  void OnDeleteItem(const NMTREEVIEWA* tv);
  void OnDestroy();
  BOOL OnHelp(HELPINFO* info);
  void OnDeleteKey();
  CRQDWorksheetNode* SelectedWorksheet();
  CRQDSpreadSheetNode* SelectedSpreadsheet();
  // The child of the selection's worksheet of that kind.
  CRQDNode* SheetChild(RqdNodeKind kind);
  void DeleteObjectItem(void* item, RqdNodeKind kind);
  void SelectActiveSheet(CRQDSpreadSheetNode* spreadsheet, BOOL selectBook);
  void RenameSheetNode(CRQDWorksheetNode* sheet, const char* name);
  // A worksheet of `book` closes: the save question without Cancel, its query closed;
  // FALSE when the sheet was released under the question.
  BOOL CloseSheetQuery(CRQDWorksheetNode* sheet);
  BOOL MoveSheetNode(CRQDWorksheetNode* sheet, CRQDWorkbookNode* to, HTREEITEM after, const char* name, BOOL copy);
  HTREEITEM CopyItems(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
  void ApplyQuery(CRQDWorksheetNode* sheet, BOOL validate);
  void SaveQueryCommand();
  void ReorderCommand(RqdNodeKind kind, BOOL up, BOOL confirm);
  void LevelMoveCommand(BOOL promote);
  void DeleteAllCommand(RqdNodeKind parentKind);
  void NewSubsetCommand(UINT id);
  void NewQueryCommand();
  void SaveAsCommand();
  void CloseQueryCommand();
  void ConnectCommand(BOOL connect);
  void EachSheetOf(CRQDWorkbookNode* book, BOOL apply);
  void DeleteCommand(RqdNodeKind kind);
  // Creates the image manager and attaches the shared list when the window has none.
  void AttachImages();
  CRQDWorksheetNode* NewWorksheet(CRQDWorkbookNode* book, const char* caption, HTREEITEM after, BOOL expand);

  // The dimensions node of the item's worksheet and its header for a place.
  CRQDNode* DimensionsNodeOf(CRQDNode* node);
  CRQDDimHeaderNode* HeaderOf(CRQDNode* dimensions, long place);
  // The dimension item of this tree behind `item`, found by walking the worksheets' places;
  // null for an item that is none (a block's item is never handed to the control unchecked).
  CRQDDimItemNode* FindDimensionItem(HTREEITEM item);
  CRQDDimItemNode* AddDimensionItem(HTREEITEM header, const char* name, long place, unsigned short type,
                                    const char* base);
  LRESULT OnMoveDimensionNotify(RQDMoveDimensionBlock* block);
  LRESULT OnMayMoveNotify(RQDMayMoveBlock* block);

  // Drag and drop (rqd_treedrag.cpp).
  void RegisterDropTarget();
  void RevokeDropTarget();
  void OnBeginDrag(const NMTREEVIEWA* tv);
  HTREEITEM ItemAtPoint(CPoint point);
  // What dropping `data` on `target` would do: move, with the format and the two nodes, or
  // none when the data is not the composer's drag in progress or the drop rules refuse.
  DROPEFFECT PlanDrop(COleDataObject* data, HTREEITEM target, UINT* format, CRQDNode** dragged, CRQDNode** onto);
  BOOL DropDimension(CRQDDimItemNode* dragged, CRQDNode* onto);
  BOOL DropRule(CRQDNode* dragged, CRQDNode* onto);
  BOOL DropSortItem(CRQDNode* dragged, CRQDNode* onto);
  BOOL DropRestriction(CRQDNode* dragged, CRQDNode* onto);
  BOOL DropSubset(CRQDNode* dragged, CRQDNode* onto, DROPEFFECT effect);
  // The member filters from `item` down take the dimension and rule they now sit under.
  void LearnRule(HTREEITEM item, CRQDRuleNode* rule, CRQDDimItemNode* dimension);

  CRQDTreeImageManager* m_images = nullptr;
  COleDropTarget* m_dropTarget = nullptr;
  // A move code 7 approved: the code 2 that follows for the same item and place does not ask
  // the same questions again.
  HTREEITEM m_approvedItem = nullptr;
  long m_approvedPlace = 0;
  int m_approvedAnswer = 0;
  BOOL m_destroying = FALSE;
  int m_redrawHolds = 0;
  BOOL m_idleHold = FALSE;
};

// The frame's entries for the tree's context menu and the save questions on close.
void rqdTreeContextMenu(CRQDFrame* frame, POINT at);
BOOL rqdAskSaveQueries(CRQDFrame* frame);

#endif
