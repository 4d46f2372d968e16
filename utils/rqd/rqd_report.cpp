// The node side of report scripts: each node of a worksheet's query hands its part to the
// worksheet's CRQDQuery in tree order, and the worksheet prints the script and hands it on.
#include <windows.h>

#include <cstdio>
#include <string>

#include "rqd_filteringview.h"
#include "rqd_frame.h"
#include "rqd_designer.h"
#include "rqd_node.h"
#include "rqd_queryfile.h"
#include "rqd_subsetview.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

// Turns a worksheet's query nodes into one report script and delivers it as a memory block or as a
// saved report. CollectScript empties the worksheet's m_query, walks the child nodes in tree order
// so that they add their lines, and then has the query assemble the text. BuildScript and
// SaveReportScript both start there and read the result from m_query.m_script. Filters return
// their text upwards as strings, so a parent can join its children's fragments before anything is
// added to the query. Messages to the user go through this replaceable function pointer.
int (*g_rqdReportMessage)(const char* text, UINT type) = [](const char* text, UINT type) {
  return fwMessageBox(text, type);
};

namespace {

// The nodes directly below item, in tree order.
template <class Fn>
void ForEachChild(const CRQDNode* node, Fn fn) {
  // A node that is not in a tree counts as childless.
  if (!node->m_treeView || !node->m_treeItem) return;
  CRQDTreeView* view = node->m_treeView;
  // The next sibling is looked up after fn has run on the current item, so fn must not delete the
  // item it is handed. Items without a node are skipped.
  for (HTREEITEM i = view->Next(node->m_treeItem, TVGN_CHILD); i; i = view->Next(i, TVGN_NEXT))
    if (CRQDNode* child = view->NodeOf(i)) fn(child);
}

UINT ItemLabel(RqdScriptItem item) {
  switch (item) {
    case RQD_ITEM_DIMENSION: return IDS_RQD_ITEM_DIMENSION;
    case RQD_ITEM_MEMBER: return IDS_RQD_ITEM_MEMBER;
    case RQD_ITEM_ALIAS_TABLE: return IDS_RQD_ITEM_ALIAS_TABLE;
    case RQD_ITEM_GENERATION: return IDS_RQD_ITEM_GENERATION;
    case RQD_ITEM_LEVEL: return IDS_RQD_ITEM_LEVEL;
    case RQD_ITEM_SORT_DIMENSION: return IDS_RQD_ITEM_SORT_DIMENSION;
    case RQD_ITEM_RANKING_DIMENSION: return IDS_RQD_ITEM_RANKING_DIMENSION;
    case RQD_ITEM_FILTER_VALUE: return IDS_RQD_ITEM_FILTER_VALUE;
    case RQD_ITEM_RESTRICTION_VALUE: return IDS_RQD_ITEM_RESTRICTION_VALUE;
  }
  // A value outside the list still gets a label, so the message can be formed.
  return IDS_RQD_ITEM_DIMENSION;
}

// Says which item kept the script from being built. Control characters of the item are
// shown as "?", so the message itself stays one readable line.
void ShowRefusal(const RqdScriptRefusal& refusal) {
  std::string text = refusal.text.substr(0, 200);
  // The cast matters where char is signed: a byte such as 0xE9 would be negative, compare below
  // 0x20 and turn every accented letter into "?".
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  CString format = rqdString(IDS_RQD_SCRIPT_REFUSED);
  CString label = rqdString(ItemLabel(refusal.item));
  // Room for both inserted texts and the format, with 16 bytes to spare. A 40-character format
  // with two "%s", a 9-character label and 200 characters of text give a 265-byte buffer for a
  // 245-character result.
  std::string message(format.GetLength() + label.GetLength() + text.size() + 16, '\0');
  int n = snprintf(&message[0], message.size(), static_cast<const char*>(format), static_cast<const char*>(label), text.c_str());
  // snprintf counts without the terminator, so this cuts the unused padding; a negative result
  // leaves an empty message.
  message.resize(n > 0 ? static_cast<size_t>(n) : 0);
  g_rqdReportMessage(message.c_str(), MB_OK | MB_ICONSTOP);
}

// Writes text to the file the variable names, created or truncated; nothing when unset.
void CopyToVariableFile(const char* variable, const std::string& text) {
  char name[MAX_PATH + 1];
  DWORD n = GetEnvironmentVariableA(variable, name, sizeof name);
  // On success the call returns the length without the terminator, which is below the buffer size.
  // A value that does not fit returns the size it needs, so a 261-character name gives 262 and is
  // passed over.
  if (n == 0 || n >= sizeof name) return;
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  // The outcome is not reported: the copy is a side output and the caller's result does not depend
  // on it.
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Writes the whole text to a new or truncated file; whether every byte went.
bool WriteWholeFile(const char* name, const std::string& text, DWORD disposition) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write can report success with fewer bytes than asked, so the count is compared too.
  bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  // CloseHandle stands first so that the handle is closed even when the write has failed; a failed
  // close also counts as a failure.
  ok = CloseHandle(file) && ok;
  return ok;
}

// A field filled to its last byte has no terminator, so the read is bounded by the field's size: 8
// characters in an 8-byte field give all 8.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The script as the report-script object of the query's name: information first; an
// object that exists is locked (refused under another user's lock), one that does not is
// simply put. The put releases the lock; when it fails, a lock taken here is released.
QORSTS PutReportObject(const QueryLocation& at, const char* file) {
  QORHCTX context = static_cast<QORHCTX>(at.context);
  const std::string application = FieldText(at.application, sizeof at.application);
  const std::string database = FieldText(at.database, sizeof at.database);
  const std::string object = FieldText(at.name, sizeof at.name);
  QOROBJINFO* info = nullptr;
  QORSTS status = QorGetObjectInfo(context, RQD_OBJECT_REPORT, application.c_str(), database.c_str(), object.c_str(), &info);
  // Read before the lock is requested, since afterwards the object would be locked either way. It
  // tells a lock that already existed from one taken here.
  bool wasLocked = status == 0 && info && info->locked;
  // info->locked has been copied out by now; nothing may read info after this.
  if (info) QorFree(g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0, info);
  bool tookLock = false;
  if (status == 0) {
    status = QorLockObject(context, RQD_OBJECT_REPORT, application.c_str(), database.c_str(), object.c_str());
    tookLock = status == 0 && !wasLocked;
  } else if (status == 1053014 || status == 1030212) {
    // With the status cleared the put goes ahead, and tookLock stays false because there was
    // nothing to lock.
    status = 0;  // no such object yet
  }
  // Any other information status, or a refused lock, ends here before the object is touched.
  if (status != 0) return status;
  status = QorPutObject(context, RQD_OBJECT_REPORT, application.c_str(), database.c_str(), object.c_str(), file, 1);
  // A lock that was there before this call is left in place.
  if (status != 0 && tookLock)
    QorUnlockObject(context, RQD_OBJECT_REPORT, application.c_str(), database.c_str(), object.c_str());
  return status;
}

// The ".rep" beside a local query: written whole to a new file in the same folder, which
// then replaces the old script, so a failed write leaves the old one as it was.
int WriteLocalReport(const std::string& target, const std::string& text) {
  // "Sales.rep" is first written as "Sales.rep.new". Being in the same folder, it can replace the
  // target by a rename instead of a copy.
  std::string partial = target + ".new";
  if (!WriteWholeFile(partial.c_str(), text, CREATE_ALWAYS)) {
    DeleteFileA(partial.c_str());
    return 2;
  }
  // The old script is replaced only now, when the new one is complete and closed. Write-through
  // keeps the call from returning before the move has reached the disk.
  if (!MoveFileExA(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(partial.c_str());
    return 2;
  }
  return 0;
}

void ShowNotWritten(const std::string& name) {
  std::string message = static_cast<const char*>(rqdString(IDS_RQD_SCRIPT_NOT_WRITTEN));
  message += name;
  g_rqdReportMessage(message.c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace

std::string rqdReportSetup(HKEY key) {
  HKEY report = nullptr;
  // The call creates the key when it is absent; the value is then missing and the result is empty.
  if (!key || RegCreateKeyExA(key, "Report", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &report, nullptr) != ERROR_SUCCESS)
    return std::string();
  // One byte more than the 256 offered to the registry, so value[size] stays inside the array even
  // when the value fills all 256.
  char value[257] = {};
  DWORD type = 0, size = 256;
  LONG status = RegQueryValueExA(report, "Setup", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(report);
  if (status != ERROR_SUCCESS || type != REG_SZ || size > 256) return std::string();
  value[size] = '\0';  // the stored value need not carry its own terminator
  // Construction stops at the first zero, so a terminator counted in size does not end up in the
  // string.
  return std::string(value);
}

// Copies the node's fields into a plain description, then writes head, rules and tail in that
// order, so the rules' lines fall between the dimension's own. When the head returns false,
// neither rules nor tail follow.
void CRQDDimItemNode::GenerateScript(CRQDQuery& query) {
  RqdDimensionLines d;
  d.location = static_cast<int>(m_location);
  d.name = static_cast<const char*>(m_name);
  d.aliasTable = static_cast<const char*>(m_aliasTable);
  d.suppressShared = m_suppressShared != FALSE;
  d.hasChildren = HasChildren() != FALSE;
  if (!rqdDimensionHead(query, d)) return;
  ForEachChild(this, [&](CRQDNode* child) {
    if (child->Kind() == RQD_NODE_RULE) static_cast<CRQDRuleNode*>(child)->GenerateScript(m_location, query, this);
  });
  rqdDimensionTail(query, d);
}

// Joins the fragments of the filters directly below into one condition and adds a single member
// line for the rule. Deeper filters are not visited here, because each filter gathers its own
// children. The line is added even when there is no filter.
void CRQDRuleNode::GenerateScript(long location, CRQDQuery& query, CRQDDimItemNode* item) {
  CRQDRule* rule = m_rule.Get();
  if (!rule || !item) return;
  std::string filter;
  ForEachChild(this, [&](CRQDNode* child) {
    if (child->Kind() == RQD_NODE_SUBSET) rqdJoinOr(filter, static_cast<CRQDSubsetNode*>(child)->GetFragment(item, query));
  });
  query.AddMemberLine(static_cast<int>(location),
                      rqdRuleLine(query, rule->ScriptRule(), static_cast<const char*>(item->m_name), filter));
}

std::string CRQDSubsetNode::GetFragment(CRQDDimItemNode* item, CRQDQuery& query) {
  CRQDSubset* subset = m_subset.Get();
  if (!subset || !item) return std::string();
  query.CheckItem(RQD_ITEM_FILTER_VALUE, subset->m_value);
  query.CheckItem(RQD_ITEM_DIMENSION, subset->m_attributeDimension);
  std::string own = subset->GetFragment(item->m_attributeDimensions, rqdSubsetWords());
  // Without a condition of its own a filter contributes nothing, and its children are dropped with
  // it.
  if (own.empty()) return own;
  std::string children;
  ForEachChild(this, [&](CRQDNode* child) {
    if (child->Kind() == RQD_NODE_SUBSET) rqdJoinOr(children, static_cast<CRQDSubsetNode*>(child)->GetFragment(item, query));
  });
  // Siblings were joined with "or" above; here the result is combined with this filter's own
  // condition.
  return rqdSubsetFragment(own, children);
}

void CRQDSortNode::GenerateScript(CRQDQuery& query) {
  query.m_sortDimension = static_cast<const char*>(m_sortDimension);
  ForEachChild(this, [&](CRQDNode* child) {
    // Items are added in tree order, so the topmost sort item is handed over first.
    if (child->Kind() != RQD_NODE_SORTITEM) return;
    CRQDSortItemNode* sortItem = static_cast<CRQDSortItemNode*>(child);
    query.AddOrderByItem(static_cast<int>(sortItem->m_column), static_cast<int>(sortItem->m_direction));
  });
}

void CRQDFiltHeaderNode::GenerateScript(CRQDQuery& query) {
  if (CRQDFiltHeader* header = m_header.Get()) {
    // The ranking dimension is checked only while a ranking is in use; a name left over in a
    // switched-off ranking is not looked at.
    if (header->m_mode != 0 || header->m_topOn || header->m_bottomOn) query.CheckItem(RQD_ITEM_RANKING_DIMENSION, header->m_rankDimension);
    header->AddRestrictions(query);
  }
  std::string joined;
  ForEachChild(this, [&](CRQDNode* child) {
    // Plain concatenation is enough, because each fragment is built knowing whether something
    // precedes it and which connector it has.
    if (child->Kind() == RQD_NODE_FILTER) joined += static_cast<CRQDFilterNode*>(child)->GetFragment(query);
  });
  if (!joined.empty()) query.AddRestriction(rqdRestrictionBlock(joined));
}

std::string CRQDFilterNode::GetFragment(CRQDQuery& query) {
  CRQDFilter* filter = m_filter.Get();
  if (!filter) return std::string();
  if (filter->m_kind == 0) query.CheckItem(RQD_ITEM_RESTRICTION_VALUE, filter->m_value);
  else if (filter->m_kind == 1) query.CheckItem(RQD_ITEM_FILTER_VALUE, filter->m_value);
  // True for each filter but the first under its header: three filters give false, true, true. The
  // test looks at any preceding sibling item, not only at filters.
  bool previous = m_treeView && m_treeItem && m_treeView->Next(m_treeItem, TVGN_PREVIOUS);
  return rqdFilterFragment(filter->GetFragment(rqdFilterWords()), previous, static_cast<int>(filter->m_connector));
}

BOOL CRQDWorksheetNode::CollectScript() {
  // m_query lives as long as the worksheet, so without the reset a second run would add its lines
  // to those of the first.
  m_query.Reset();
  ForEachChild(this, [&](CRQDNode* child) {
    switch (child->Kind()) {
      case RQD_NODE_DIMENSIONS:
        // Dimension items sit two levels below the dimensions node, under the place headers, so
        // the walk goes through both.
        ForEachChild(child, [&](CRQDNode* header) {
          if (header->Kind() != RQD_NODE_DIMHEADER) return;
          ForEachChild(header, [&](CRQDNode* item) {
            if (item->Kind() == RQD_NODE_DIMITEM) static_cast<CRQDDimItemNode*>(item)->GenerateScript(m_query);
          });
        });
        break;
      case RQD_NODE_FILTHEADER: static_cast<CRQDFiltHeaderNode*>(child)->GenerateScript(m_query); break;
      case RQD_NODE_SORT: static_cast<CRQDSortNode*>(child)->GenerateScript(m_query); break;
      default: break;
    }
  });
  if (m_query.GenerateScript(rqdReportSetup(ComposerRegistryKey(m_treeView)))) return TRUE;
  ShowRefusal(m_query.Refusal());
  return FALSE;
}

HGLOBAL CRQDWorksheetNode::BuildScript() {
  if (!CollectScript() || m_query.m_script.empty()) return nullptr;
  const std::string& text = m_query.m_script;
  // Two bytes beyond the text: one for the terminator and one more that stays zero because the
  // block is zero-filled.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, text.size() + 2);
  if (block) {
    if (char* p = static_cast<char*>(GlobalLock(block))) {
      memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
    }
  }
  // The copy is made even when the allocation failed; the caller then gets null.
  CopyToVariableFile("RQDTEMPFILE", text);
  return block;
}

int CRQDWorksheetNode::SaveReportScript() {
  // Returns 0 when saved or when the script is empty, 1 when the script was refused, 2 when a file
  // could not be written, 3 when no temporary file could be made, and otherwise the server's
  // status.
  if (!CollectScript()) return 1;
  if (m_query.m_script.empty()) return 0;
  const std::string& text = m_query.m_script;
  const QueryLocation& at = m_location;
  // Either name alone is enough to make it a server query.
  const bool onServer = at.application[0] || at.database[0];
  if (!onServer) {
    std::string target = rqdReportFileName(FieldText(at.name, sizeof at.name));
    int status = WriteLocalReport(target, text);
    if (status != 0) ShowNotWritten(target);
    return status;
  }
  char temp[RQD_TEMP_NAME_SIZE];
  if (!MakeTempFileName(temp)) {
    g_rqdReportMessage(rqdString(IDS_RQD_SCRIPT_NOT_MADE), MB_OK | MB_ICONSTOP);
    return 3;
  }
  // TRUNCATE_EXISTING opens only a file that is already there, so this relies on MakeTempFileName
  // having created it. The server call is made only after the file is complete and closed.
  int status = WriteWholeFile(temp, text, TRUNCATE_EXISTING) ? static_cast<int>(PutReportObject(at, temp)) : 2;
  // The temporary file goes whatever the outcome, but not before the put has read it.
  DeleteFileA(temp);
  if (status != 0) ShowNotWritten(FieldText(at.name, sizeof at.name));
  return status;
}
