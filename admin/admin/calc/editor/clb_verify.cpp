// The calc editor's verification on the server and its substitution-variable expansion: the
// text's references replaced as the server will, outline members wrapped for the server's
// formula verification, and the server's messages gathered in the editor's error list.
#include <cstring>
#include <string>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_platform.h"
#include "clb_console.h"
#include "clb_editor.h"
#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_substvars.h"
#include "clb_verify.h"
#include "clb_verifytokens.h"
#include "out_lookup.h"
#include "tormaveld_ids.h"

// Verifies calc text on the server in four steps run by clbVerifyOnServer: expand the substitution
// variables, connect the editor, wrap outline members and send the text, then show the outcome. A
// step that fails skips those after it. The server's messages arrive through clbApiMessageHook
// while the verify call runs, and this pointer tells the hook whose error list gets them; it is
// null at other times. clbMapErrorPositions can afterwards move the entries from the expanded text
// back to the written one.
ClbEditorState* g_clbVerifyingEditor = nullptr;

// Binds on first use and keeps the table for the life of the process. Callers test each pointer
// before calling it.
ClbVerifyApi& clbVerifyApi() {
  static ClbVerifyApi api;
  static bool bound = false;
  if (!bound) {
    // Set before the work, so a library that could not be loaded is not tried again on each call.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorVerifyFormula, "QorVerifyFormula");
    admBindCall(lib, api.QorListVariables, "QorListVariables");
    HMODULE locale = LoadLibraryA("GLOBLC32.dll");
    admBindCall(locale, api.GCGetLocale, "GCGetLocale");
    admBindCall(locale, api.GCReleaseLocale, "GCReleaseLocale");
  }
  return api;
}

namespace {

// For fixed-size fields that may be filled to the last byte without a terminator; strnlen keeps
// the read inside the field.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Cuts what does not fit and leaves the last byte zero: "ABCDEFGHIJ" put into a 9-byte field
// becomes "ABCDEFGH".
void putField(char* to, size_t size, const std::string& from) {
  memset(to, 0, size);
  memcpy(to, from.data(), from.size() < size - 1 ? from.size() : size - 1);
}

// The variables of a scope, through the connection of the scope's own server.
bool listVariables(void*, const ClbSubstScope& scope, std::vector<ClbSubstRecord>* out) {
  AdmConnection* connection = admFindConnectionByServer(scope.server.c_str());
  ClbVerifyApi& api = clbVerifyApi();
  // False means the scope could not be asked. A scope that has no variables returns true and adds
  // nothing.
  if (!connection || !api.QorListVariables) return false;
  QorSubstVar asked{};
  putField(asked.server, sizeof asked.server, scope.server);
  putField(asked.application, sizeof asked.application, scope.application);
  putField(asked.database, sizeof asked.database, scope.database);
  uint32_t count = 0;
  QorSubstVar* list = nullptr;
  if (api.QorListVariables(connection->context, &asked, &count, &list) != 0) return false;
  for (uint32_t i = 0; i < count; ++i)
    out->push_back({field(list[i].server, sizeof list[i].server), field(list[i].application, 9),
                    field(list[i].database, 9), field(list[i].name, sizeof list[i].name),
                    field(list[i].value, sizeof list[i].value)});
  // The records hold their own string copies by now, so the server's block can go.
  if (list && clbServerApi().QorFree) clbServerApi().QorFree(g_hApiInstance, list);
  return true;
}

// Handed to chooseScope through the services' user pointer. It lives on the stack of
// clbExpandVariables, so it must not be kept beyond that call.
struct Asking {
  HWND editor;
  ClbEditorState* state;
};

// A leftover reference: message 90, then the scope dialog.
bool chooseScope(void* user, ClbSubstScope* scope) {
  auto* asking = static_cast<Asking*>(user);
  HINSTANCE lib = static_cast<HINSTANCE>(asking->state->resourceModule);
  if (admMessageBox(asking->editor, lib, 90, 0, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  if (clbRunScopeDialog(asking->editor) != 1) return false;
  // Not null here: the dialog answers 1 just after onOk has allocated and filled the scope.
  const QorSubstVar* chosen = asking->state->substScope;
  scope->server = field(chosen->server, sizeof chosen->server);
  scope->application = field(chosen->application, 9);
  scope->database = field(chosen->database, 9);
  return true;
}

// A server message below the error levels is a warning, never a failure.
uint32_t entryIdOfLevel(int32_t level) {
  // The level is in the low 16 bits. 0x00010002 gives 2 and becomes a warning, while 0x00010005
  // gives 5, which is used as the entry's id.
  uint32_t low = static_cast<uint32_t>(level) & 0xFFFF;
  return low < 4 ? ClbMsg::Warning : low;
}

int tokenizerMessage(int status) {
  switch (status) {
    case CLB_TS_NOMEMORY: return 116;
    case CLB_TS_LONEQUOTE: return 117;
    case CLB_TS_OPENCOMMENT: return 118;
    case CLB_TS_BADNUMBER: return 119;
    case CLB_TS_OPENQUOTE: return 120;
    case CLB_TS_EMPTY: return 121;
  }
  // A status that is none of the tokenizer's, such as a missing connection, gets the general text.
  return CLB_IDS_CHECKFAILED;
}

void reportStatus(ClbEditorState* state, int status) {
  char text[CLB_PANE_TEXT_SIZE] = "";
  unsigned id = static_cast<unsigned>(tokenizerMessage(status));
  // Without a loader the text stays empty, but the entry is still added so that the failure shows.
  if (state->loadString) state->loadString(state, id, text, sizeof text);
  clbAddError(state, ClbMsg::CheckFailed, 0, 0, text);
}

void showOutcome(HWND editor, ClbEditorState* state, int status, bool failureEntry) {
  // Success needs both a zero status and an empty list. A zero status with a server warning goes
  // on to show the warning, without a failure entry.
  if (!state->errorHead && status == 0) {
    char success[CLB_PANE_TEXT_SIZE] = "";
    clbLoadString(state, CLB_IDS_SUCCESS, success, sizeof success);
    clbSetMessageText(success, GetDlgItem(editor, CLB_ID_MESSAGE));
    SetFocus(clbEditControl(editor));
    return;
  }
  // Added after the server's own messages have been gathered, or alone if there were none, so
  // there is an entry to show.
  if (!state->errorHead || failureEntry) clbReport(state, ClbMsg::CheckFailed, 1, 1);
  clbShowNextError(editor);
}

}  // namespace

QORSTS QORAPI clbApiMessageHook(void*, int32_t, int32_t level, const char*, const char* text) {
  // Returns 0 without recording when no verification is running, and 1 once a message has been
  // taken into the list.
  if (!g_clbVerifyingEditor) return 0;
  clbAddError(g_clbVerifyingEditor, entryIdOfLevel(level), 0, 0, text);
  return 1;
}

int clbIsOutlineMember(const char* name, const ClbEditorState* state) {
  if (!state || !state->outlineRoot || !name) return 0;
  // No index is passed, which suits a single question; clbVerifyText builds one because it asks
  // for every name.
  ClbOutlineMembers members{state->outlineRoot, nullptr, state->caseSensitive ? 1 : 0, state->aliasTableCount};
  return clbIsIndexedMember(name, &members);
}

// Expects the context that clbConnectEditor has set. The tokens and the joined text are built in
// the caller's arena, so the arena must last until the server call returns.
int clbVerifyText(ClbEditorState* state, ClbTokenArena* arena, const char* text) {
  if (!state->context) {
    reportStatus(state, CLB_VERIFY_NO_CONNECTION);
    return CLB_VERIFY_NO_CONNECTION;
  }
  ClbToken* list = nullptr;
  int status = clbTokenize(arena, text, 0, &list);
  char* joined = nullptr;
  if (!status) {
    // One name index for the whole text: every name token asks, and a walk per name over a
    // large outline costs seconds.
    OutlineNameIndex* index = state->outlineRoot ? outBuildNameIndex(state->outlineRoot, state->aliasTableCount) : nullptr;
    ClbOutlineMembers members{state->outlineRoot, index, state->caseSensitive ? 1 : 0, state->aliasTableCount};
    status = clbWrapMembers(arena, &members, clbIsIndexedMember, &list);
    // Needed just for the wrapping, and released whether or not that succeeded.
    outFreeNameIndex(index);
  }
  if (!status) status = clbJoinTokens(arena, list, &joined);
  if (status) {
    // Covers failures before the text is sent. A status from the server itself is returned without
    // an entry here, as its messages come through the hook.
    reportStatus(state, status);
    return status;
  }
  ClbVerifyApi& api = clbVerifyApi();
  if (!api.QorVerifyFormula) return -1;
  // The hook is shared, so the former one is kept and put back after the call.
  QORMESSAGEFN previous = admSetApiMessageHook(clbApiMessageHook);
  g_clbVerifyingEditor = state;
  status = static_cast<int>(api.QorVerifyFormula(state->context, joined));
  // Cleared at once, so that later messages are not added to this editor's list.
  g_clbVerifyingEditor = nullptr;
  admSetApiMessageHook(previous);
  return status;
}

int clbServerVerify(ClbEditorState* state, char** text) {
  ClbVerifyApi& api = clbVerifyApi();
  void* locale = nullptr;
  if (api.GCGetLocale) api.GCGetLocale("", 4, &locale);
  ClbTokenArena* arena = nullptr;
  int status = clbMakeTokenArena(locale, &arena);
  if (status) {
    clbReport(state, ClbMsg::CheckFailed, 1, 1);
  } else {
    status = clbVerifyText(state, arena, text ? *text : nullptr);
    clbFreeTokenArena(arena);
  }
  // Released after the arena, which was made with this locale.
  if (locale && api.GCReleaseLocale) api.GCReleaseLocale(locale);
  return status;
}

int clbConnectEditor(ClbEditorState* state) {
  // The editor's own server, looked up anew: a closed or re-opened connection is never reused.
  QORHCTX context = state->server && state->server[0] ? admGetServerContext(state->server) : 0;
  if (!context) {
    // Forgetting the old context makes clbVerifyText report a missing connection instead of using
    // a stale one.
    state->context = 0;
    return CLB_VERIFY_NO_CONNECTION;
  }
  // Same connection with its database already active, so the server need not be asked again.
  if (context == state->context && state->contextActive) return 0;
  state->context = context;
  // Cleared before the attempt: if activation fails, the flag stays 0 and the next call tries
  // again even with the same context.
  state->contextActive = 0;
  long status = clbSetActiveDatabase(context, state, *state->services);
  if (status == 0) state->contextActive = 1;
  return static_cast<int>(status);
}

// Expansion may replace the block behind text, so the caller must go on with *text, and free that,
// after the call.
int clbVerifyOnServer(HWND editor, char** text, ClbExpansionMap* map) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return 1;
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Old entries have to go first, since showOutcome takes any entry in the list as a result of
  // this run.
  clbClearErrors(state);
  int status = clbExpandVariables(editor, text, map);
  if (status == 0) status = clbConnectEditor(state);
  if (status == 0) status = clbServerVerify(state, text);
  SetCursor(old);
  // Entry 3 only for a failure: a server's warning alone does not fail the text.
  showOutcome(editor, state, status, status != 0);
  return status;
}

void clbVerifyOnServerCommand(HWND editor) {
  char* text = clbCopyEditText(clbEditControl(editor));
  if (!text) return;
  // No map is asked for, because the expanded copy is just checked and then freed. The edit
  // control keeps the text with its variables.
  clbVerifyOnServer(editor, &text, nullptr);
  memFree(text, "clbverify", __LINE__);
}

// Returns -1 without an editor state or active object. Text without an '&', or no current
// connection, is no failure: it returns 0 and leaves the text unchanged.
int clbExpandVariables(HWND editor, char** text, ClbExpansionMap* map) {
  ClbEditorState* state = clbEditorState(editor);
  AdmObjectRecord* record = admGetRecord(admActiveChild());
  if (!state || !record) return -1;
  if (!g_currentConnection || !text || !*text || !strchr(*text, '&')) return 0;
  if (!state->substScope) {
    state->substScope = static_cast<QorSubstVar*>(memAlloc(sizeof(QorSubstVar), "clbverify", __LINE__));
    if (!state->substScope) return 0;
    memset(state->substScope, 0, sizeof(QorSubstVar));
  }
  QorSubstVar* kept = state->substScope;
  // The scope last used is the starting point, so a choice made in the dialog carries over to
  // later expansions.
  ClbSubstScope scope{field(kept->server, sizeof kept->server), field(kept->application, 9),
                      field(kept->database, 9)};
  Asking asking{editor, state};
  ClbSubstServices services;
  services.list = listVariables;
  services.chooseScope = chooseScope;
  services.user = &asking;
  std::string expanded = *text;
  // The active object's server comes first, and the current connection's stands in when the object
  // names none.
  std::string server = record->server[0] ? record->server : g_currentConnection->server;
  clbExpandText(expanded, record->application, record->database, server, &scope, services, map);
  // Written back because chooseScope may have changed the scope during the expansion.
  putField(kept->server, sizeof kept->server, scope.server);
  putField(kept->application, 9, scope.application);
  putField(kept->database, 9, scope.database);
  if (expanded != *text) {
    // *text must be a block that memRealloc can resize, and it may move. The extra byte is for the
    // terminator.
    auto* grown = static_cast<char*>(memRealloc(*text, expanded.size() + 1, "clbverify", __LINE__));
    if (!grown) return 0;
    memcpy(grown, expanded.c_str(), expanded.size() + 1);
    *text = grown;
  }
  return 0;
}

// Call it with the map of the expansion that was verified and with the text as it was before that
// expansion.
void clbMapErrorPositions(ClbEditorState* state, const ClbExpansionMap& map, const char* written) {
  if (map.passes.empty() || !written) return;
  size_t length = strlen(written);
  for (ClbErrorEntry* e = state->errorHead; e; e = e->next) {
    // An entry with neither line nor position points to no place in the text, so it is left alone.
    if (!e->line && !e->position) continue;
    size_t at = clbMapPosition(map, e->position);
    // A position past the end is set to the end, which also bounds the line count below.
    if (at > length) at = length;
    e->position = static_cast<uint32_t>(at);
    if (e->line) {
      uint32_t line = 1;
      for (size_t i = 0; i < at; ++i)
        if (written[i] == '\n') ++line;
      e->line = line;
    }
  }
}
