// The rule the library's file calls apply to paths a client gives them: the server part of
// the library refuses those inside its store. Portable builds have no rule and allow all.
#pragma once

typedef bool (*QorClientPathRule)(const char *path);
void qorSetClientPathRule(QorClientPathRule rule);
bool qorClientPathAllowed(const char *path);
