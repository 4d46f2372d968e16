// The calc checker's services in the console: the connection of the editor's own server, the
// active MDI child's names, and the client library's activation and function list.
#pragma once

#include "adm_platform.h"
#include "clb_state.h"

// The client-library calls the checker makes, bound from the installed library on first use;
// a test may set any of them first.
struct ClbServerApi {
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorGetUDFList)(QORHCTX, uint16_t*, QORUDFINFO**) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseInfo)(QORHCTX, const char*, const char*, QORDBINFO**) = nullptr;
};
ClbServerApi& clbServerApi();

// The services an editor's state points to (ClbEditorState::services).
const ClbActivation* clbConsoleServices();
