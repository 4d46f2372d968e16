/*
 * Chooses the application and database to activate on a context, from the editor state or else
 * from the active child window, and passes them to the activation service.
 */
#include "clb_state.h"

static bool clbHasText(const char* s) { return s != nullptr && s[0] != '\0'; }

long clbSetActiveDatabase(uint32_t context, const ClbEditorState* state, const ClbActivation& services) {
  const char* application = state ? state->application : nullptr;
  const char* database = state ? state->database : nullptr;
  // The names count only as a pair: if one is missing, both are replaced.
  if (!clbHasText(application) || !clbHasText(database)) {
    application = database = nullptr;
    if (services.activeChildNames == nullptr ||
        !services.activeChildNames(services.user, &application, &database))
      return -1;
  }
  if (!clbHasText(application) || !clbHasText(database) || services.setActive == nullptr) return -1;
  return services.setActive(services.user, context, application, database);
}
