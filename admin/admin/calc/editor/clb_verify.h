// The calc editor's verification on the server, its substitution-variable expansion and the
// scope dialog "CLB_SUBSTVAR".
#pragma once

#include <windows.h>

#include "adm_platform.h"
#include "clb_state.h"

struct ClbTokenArena;
struct ClbExpansionMap;

const int CLB_VERIFY_NO_CONNECTION = 1006;

// The client-library and locale calls of the verification, bound on first use; a test may set any.
struct ClbVerifyApi {
  QORSTS(QORAPI* QorVerifyFormula)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorListVariables)(QORHCTX, const QorSubstVar*, uint32_t*, QorSubstVar**) = nullptr;
  int (*GCGetLocale)(const char*, unsigned long, void**) = nullptr;
  int (*GCReleaseLocale)(void*) = nullptr;
};
ClbVerifyApi& clbVerifyApi();

// The state whose verification is running (only during the server call).
extern ClbEditorState* g_clbVerifyingEditor;

QORSTS QORAPI clbApiMessageHook(void* user, int32_t number, int32_t level, const char* logText, const char* text);
int clbIsOutlineMember(const char* name, const ClbEditorState* state);
int clbVerifyText(ClbEditorState* state, ClbTokenArena* arena, const char* text);
int clbServerVerify(ClbEditorState* state, char** text);
// Finds the connection of the editor's server and makes its database active there when the
// connection is new to the editor: 0, 1006 without one, or the activation's status.
int clbConnectEditor(ClbEditorState* state);
int clbVerifyOnServer(HWND editor, char** text, ClbExpansionMap* map);
void clbVerifyOnServerCommand(HWND editor);

// -1 without an active MDI child record, else 0; the slot may receive a larger block.
int clbExpandVariables(HWND editor, char** text, ClbExpansionMap* map);
// The error entries' positions (and lines) moved from the expanded text to the written one.
void clbMapErrorPositions(ClbEditorState* state, const ClbExpansionMap& map, const char* written);

// The scope dialog: 1 OK (the editor's scope changed), 2 Cancel.
int clbRunScopeDialog(HWND editor);
INT_PTR CALLBACK clbScopeDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
