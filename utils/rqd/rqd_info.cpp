// The information form: a worksheet's query (name, location, current connection, the
// database it was made for, modified, lock).
#include "qorapin.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_infotext.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

IMPLEMENT_DYNCREATE(CInfoView, CFormView)

CRQDTreeView* rqdNavigationTree(HWND from) {
  // GA_ROOT climbs to the top-level window, so any control or form inside the frame can serve as
  // the starting point.
  HWND frame = from ? GetAncestor(from, GA_ROOT) : nullptr;
  if (!frame) return nullptr;
  // The frame fills this block during the synchronous SendMessage. It starts zeroed, so a root
  // window that does not answer leaves slots[0] null and callers get no tree.
  RQDViewDirectory views = {};
  views.hdr.hwndFrom = from;
  views.hdr.code = RQD_NOTIFY_VIEWS;
  ::SendMessageA(frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&views));
  return static_cast<CRQDTreeView*>(views.slots[0]);
}

// Tells the tree, not the frame, that the form has changed the query. The block lives on this
// stack, so it has to be sent and not posted.
void rqdNotifyQueryChanged(HWND form) {
  CRQDTreeView* tree = rqdNavigationTree(form);
  if (!tree || !tree->m_hWnd) return;
  RQDQueryChangedBlock block = {};
  block.hdr.hwndFrom = form;
  block.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(form));
  block.hdr.code = RQD_NOTIFY_QUERY_CHANGED;
  block.modified = 1;
  ::SendMessageA(tree->m_hWnd, WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}

// A negative index, such as CB_ERR from a box with no selection, gives an empty text.
std::string rqdComboText(const CComboBox& combo, int index) {
  CString text;
  if (index >= 0) combo.GetLBText(index, text);
  return static_cast<const char*>(text);
}

// A null item stands for the tree's selected node. The node may lie anywhere under a worksheet, as
// Ancestor finds the sheet; without a tree, node or sheet the fields keep what they showed before.
void CInfoView::ShowQuery(HTREEITEM item) {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  if (!tree || !tree->m_hWnd) return;
  CRQDNode* node = item ? tree->NodeOf(item) : tree->SelectedNode();
  CRQDWorksheetNode* sheet = node ? static_cast<CRQDWorksheetNode*>(node->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  if (!sheet) return;

  // Starts null so that the block can be tested and freed whatever the status says.
  QORACTIVEEX* active = nullptr;
  const QORSTS status = QorGetActiveEx(static_cast<QORHCTX>(sheet->GetContext()), &active);
  RqdInfoState state = {};
  state.title = sheet->GetDisplayName();
  state.location = sheet->m_location;
  std::string server, application, database;
  if (status == 0 && active) {
    state.activeKnown = true;
    // strnlen stops at the field's size, so a name that fills its field without a terminator is
    // not read past the end.
    server.assign(active->server, strnlen(active->server, sizeof active->server));
    application.assign(active->application, strnlen(active->application, sizeof active->application));
    database.assign(active->database, strnlen(active->database, sizeof active->database));
  }
  // Freed only after the three names were copied out, and also when the call failed but still
  // handed back a block.
  if (active) QorFree(g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0, active);
  // The strings are declared outside the block above so that these pointers stay valid until
  // rqdInfoTexts has read the state; do not change them in between.
  state.activeServer = server.c_str();
  state.activeApplication = application.c_str();
  state.activeDatabase = database.c_str();
  state.createdServer = sheet->m_server;
  state.createdApplication = sheet->m_application;
  state.createdDatabase = sheet->m_database;
  state.locked = sheet->m_locked != FALSE;
  state.lockUser = sheet->m_lockUser;
  state.modified = sheet->m_modified != FALSE;

  const CString query = rqdString(IDS_RQD_QUERY_LABEL), wizard = rqdString(IDS_RQD_WIZARD_LABEL);
  const CString yes = rqdString(IDS_RQD_YES), no = rqdString(IDS_RQD_NO);
  const RqdInfoTexts texts = rqdInfoTexts(state, RqdInfoWords{query, wizard, yes, no});
  // The text members are references into texts, which therefore has to outlive this table.
  const struct {
    int id;
    const std::string& text;
  } fields[] = {
      {IDC_RQD_INFO_NAME, texts.name},           {IDC_RQD_INFO_LOCATION, texts.location},
      {IDC_RQD_INFO_CONNECTION, texts.connection}, {IDC_RQD_INFO_CREATED_FOR, texts.createdFor},
      {IDC_RQD_INFO_MODIFIED, texts.modified},   {IDC_RQD_INFO_LOCKED, texts.locked},
  };
  for (const auto& f : fields) SetDlgItemTextA(m_hWnd, f.id, f.text.c_str());
}

// Does nothing unless the tree's root window is a CRQDFrame whose property view has the form with
// a live window. The null passed to ShowQuery makes it follow the tree's current selection.
void rqdRefreshInfo(CRQDTreeView* tree) {
  CRQDFrame* frame = tree && tree->m_hWnd ? dynamic_cast<CRQDFrame*>(CWnd::FromHandle(GetAncestor(tree->m_hWnd, GA_ROOT)))
                                          : nullptr;
  CPropertyView* property = frame ? frame->PropertyView() : nullptr;
  CInfoView* info = property ? static_cast<CInfoView*>(property->GetForm(RQD_FORM_INFO)) : nullptr;
  if (info && info->m_hWnd) info->ShowQuery(nullptr);
}
