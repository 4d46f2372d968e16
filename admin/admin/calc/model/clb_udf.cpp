// The server's user-defined functions as the calc checks use them: fetched through the
// connection of the editor's own server, kept in the editor's state while they are not empty.
#include <cstring>

#include "clb_sem.h"
#include "gc_chars.h"

// Works on one block of fixed-size function entries, each starting with a name field that may fill
// its whole width without a terminating zero. A fetch stores the block and its count in the editor
// state, freeing clears both together, and the name test walks the block through the bounded name
// reader. That test does not fetch: until a fetch has succeeded it answers false for every name.
void clbReadUdfName(const void* list, size_t index, char name[CLB_UDF_NAME_SIZE + 1]) {
  name[0] = '\0';
  if (list == nullptr) return;
  const char* entry = static_cast<const char*>(list) + index * CLB_UDF_ENTRY_SIZE;
  size_t n = 0;
  while (n < CLB_UDF_NAME_SIZE && entry[n] != '\0') ++n;
  // A double-byte character cut by the end of the field is dropped whole.
  size_t whole = 0;
  // With n = 2 and the bytes 'A' and a lead byte, whole stops at 1 and the name becomes "A".
  while (whole < n) {
    size_t step = (gcIsLead(static_cast<unsigned char>(entry[whole])) && whole + 1 < n) ? 2 : 1;
    if (step == 1 && gcIsLead(static_cast<unsigned char>(entry[whole]))) break;
    whole += step;
  }
  memcpy(name, entry, whole);
  name[whole] = '\0';
}

void clbFreeFunctionList(ClbEditorState* state) {
  if (state == nullptr) return;
  const ClbActivation* services = state->services;
  if (state->udfList && services && services->freeBlock) services->freeBlock(services->user, state->udfList);
  state->udfList = nullptr;
  state->udfCount = 0;
}

bool clbFetchFunctions(ClbEditorState* state) {
  // A list already held is reused without asking the server, so clbFreeFunctionList must run first
  // to get a fresh one.
  if (state->udfCount > 0 && state->udfList) return true;
  const ClbActivation* services = state->services;
  if (services == nullptr || services->serverContext == nullptr || services->getFunctionList == nullptr)
    return false;
  if (state->server == nullptr || state->server[0] == '\0') return false;
  uint32_t context = services->serverContext(services->user, state->server);
  if (context == 0) return false;
  if (services->showWait) services->showWait(services->user, true);
  bool fetched = false;
  if (clbSetActiveDatabase(context, state, *services) == 0) {
    uint16_t count = 0;
    void* list = nullptr;
    long status = services->getFunctionList(services->user, context, &count, &list);
    if (status == 0 && count > 0 && list != nullptr) {
      // Runs only once a usable new list is in hand, so a failed fetch leaves the state's list
      // fields alone.
      clbFreeFunctionList(state);
      state->udfList = list;
      state->udfCount = count;
      fetched = true;
    } else if (list != nullptr && services->freeBlock) {
      // A block that came with an error status or a zero count is not kept in the state, so it is
      // released here.
      services->freeBlock(services->user, list);
    }
  }
  if (services->showWait) services->showWait(services->user, false);
  return fetched;
}

bool clbIsUserFunction(const ClbEditorState* state, const char* name) {
  if (state == nullptr || name == nullptr || state->udfList == nullptr) return false;
  char entry[CLB_UDF_NAME_SIZE + 1];
  for (size_t i = 0; i < state->udfCount; ++i) {
    clbReadUdfName(state->udfList, i, entry);
    if (gcCompareText(entry, name, true) == 0) return true;
  }
  return false;
}
