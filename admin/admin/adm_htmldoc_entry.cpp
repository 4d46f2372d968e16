// The Help menu's reference pages as the dispatcher reaches them: the call is traced, then the
// page opened (adm_htmldoc.cpp).
#include <cstring>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_platform.h"
#include "adm_services.h"

int admShowHtmlDoc(int id) { admTraceCall("admShowHtmlDoc %d", id); return admShowHtmlDocPage(id); }
