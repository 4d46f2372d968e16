// Loading a database outline for editors that only read it: the console's outline choice,
// the reader, and the outline of the linked database when the caller asks for it.
#include <string.h>

#include "out_file.h"
#include "out_lookup.h"

namespace {

// One table serves the whole program, so a load uses whatever hooks were installed last; until
// outSetLoadHooks runs, the entries are null.
OutlineLoadHooks loadHooks = {};

template <class T>
void clear(T *out) {
  if (out) *out = 0;
}

}  // namespace

void outSetLoadHooks(const OutlineLoadHooks *hooks) {
  // The table is copied, so the caller's struct need not outlive the call. Null empties the table,
  // after which a load ends with OUT_ERR_NO_OUTPUT.
  if (hooks) loadHooks = *hooks;
  else memset(&loadHooks, 0, sizeof loadHooks);
}

int outLoadDatabaseOutline(void *owner, void *parent, OutlineDocument **document,
                           OutlineDocument **secondDocument, OutlineMember **root,
                           OutlineMember **secondRoot, uint32_t *caseFlag,
                           uint32_t *secondCaseFlag, uint32_t *aliasTableCount,
                           uint32_t *secondAliasTableCount, char **aliasNameBlock,
                           char **secondAliasNameBlock, ObjectSelection *selection) {
  // The outputs are not touched yet here, so on this return they still hold what the caller had in
  // them.
  if (!parent || !document || !root) return OUT_ERR_NO_OUTPUT;
  // Every output is emptied before anything can fail, so a cancelled choice leaves no stale
  // pointers or counts behind.
  clear(document), clear(secondDocument), clear(root), clear(secondRoot);
  clear(caseFlag), clear(secondCaseFlag), clear(aliasTableCount), clear(secondAliasTableCount);
  clear(aliasNameBlock), clear(secondAliasNameBlock);
  if (!loadHooks.selectOutlineFile) return OUT_ERR_NO_OUTPUT;

  ObjectSelection choice;
  // The hook works on a copy, so a cancelled or failed choice leaves the caller's preset as it
  // was; the copy goes back only after success.
  if (selection) choice = *selection;
  else memset(&choice, 0, sizeof choice);
  char path[512] = "";
  int fromServer = 0;
  int status = loadHooks.selectOutlineFile(owner, parent, &choice, path, sizeof path, &fromServer);
  if (status != OUT_OK) return status;
  if (selection) *selection = choice;

  // The reader wants every output; those the caller did not ask for are freed here.
  uint32_t caseValue = 0, tables = 0;
  char *block = 0;
  status = outReadOutlineFile(document, path, root, &caseValue, &tables, &block, 0);
  // The temporary copy is removed before the status is looked at, so a failed read does not leave
  // it on disk. A local file is the user's own and stays.
  if (fromServer && loadHooks.removeFile) loadHooks.removeFile(path);
  if (status != OUT_OK) return status;
  if (caseFlag) *caseFlag = caseValue;
  if (aliasTableCount) *aliasTableCount = tables;
  if (aliasNameBlock) *aliasNameBlock = block;
  else outFreeAliasNameBlock(block);

  // A linked database is looked up only for an outline that came from a server, and only when the
  // caller takes both its document and its root.
  if (!fromServer || !secondRoot || !secondDocument) return OUT_OK;
  if (!loadHooks.getLinkedDatabase || !loadHooks.fetchOutline) return 1;
  if (loadHooks.showWait) loadHooks.showWait(1);
  char linked[9] = "";
  status = loadHooks.getLinkedDatabase(&choice, linked) == 0 ? OUT_OK : 1;
  // Ends the text even if the hook filled all nine bytes. An empty name means no link, and the
  // load then succeeds with the second outputs still null.
  linked[8] = 0;
  if (status == OUT_OK && linked[0]) {
    char second[512] = "";
    if (loadHooks.fetchOutline(&choice, linked, second, sizeof second) != 0) {
      status = 1;
    } else {
      // The variables are used again for the second outline; the first block already belongs to
      // the caller or was freed.
      caseValue = 0, tables = 0, block = 0;
      status = outReadOutlineFile(secondDocument, second, secondRoot, &caseValue, &tables,
                                  &block, 0);
      if (loadHooks.removeFile) loadHooks.removeFile(second);
      if (status == OUT_OK) {
        if (secondCaseFlag) *secondCaseFlag = caseValue;
        if (secondAliasTableCount) *secondAliasTableCount = tables;
        if (secondAliasNameBlock) *secondAliasNameBlock = block;
        else outFreeAliasNameBlock(block);
      }
    }
  }
  // Failures after showWait(1) only set status instead of returning, so the wait display is
  // switched off on each path. The first outline's outputs stay set even when the second one
  // fails.
  if (loadHooks.showWait) loadHooks.showWait(0);
  return status;
}

int outLoadOutline(void *owner, void *parent, OutlineDocument **document, OutlineMember **root,
                   uint32_t *caseFlag, uint32_t *aliasTableCount, char **aliasNameBlock,
                   ObjectSelection *selection) {
  // Null second outputs make the loader stop after the first outline, so no linked database is
  // asked for.
  return outLoadDatabaseOutline(owner, parent, document, 0, root, 0, caseFlag, 0,
                                aliasTableCount, 0, aliasNameBlock, 0, selection);
}
