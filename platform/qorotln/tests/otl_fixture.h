// The query composer's fixture database as the tests see it: the text of the screenshot
// server's fixture (scripts/shots/server.fixture), built in, and its outline in memory.
#ifndef OTL_FIXTURE_H
#define OTL_FIXTURE_H

#include <string>
#include <vector>

#include "out_model.h"

// The whole fixture text, passwords filled in.
std::string otlFixtureText(const char *adminPassword, const char *readerPassword);
// The description lines of the outline object `name` of application and database.
std::vector<std::string> otlFixtureOutlineLines(const char *application, const char *database, const char *name);
// Finance Plan's outline, built from its description; free with otlFreeDescribed.
OutlineDocument *otlFixtureOutline();

#endif
