// The rule for client file paths, set once by the server part of the library when it loads.
#include "qor_file_guard.h"

namespace {
QorClientPathRule g_fileGuardRule = nullptr;
}  // namespace

void qorSetClientPathRule(QorClientPathRule rule) { g_fileGuardRule = rule; }

bool qorClientPathAllowed(const char *path) { return !path || !g_fileGuardRule || g_fileGuardRule(path); }
