// Console services of later steps, reached by the dispatcher and start-up now: each
// records its call and reports "not done" (status 6) until its window lands.
#include <cstring>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_platform.h"
#include "adm_services.h"

int admShowHtmlDoc(int id) { admTraceCall("admShowHtmlDoc %d", id); return admShowHtmlDocPage(id); }
