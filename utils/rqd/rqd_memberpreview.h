// The member preview's report: its text for a member-list script (also written to the file
// RQDPREVFILE names), and its run on a server context, scanned piece by piece.
#ifndef RQD_MEMBERPREVIEW_H
#define RQD_MEMBERPREVIEW_H

#include <windows.h>

#include <string>

#include "qorapin.h"
#include "rqd_memberselect.h"

// Empty for an empty script.
std::string rqdMemberPreviewText(const std::string& script);
// Runs the report; every piece goes back to `instance` and the report is ended whatever
// failed. FALSE when the report did not start or a piece could not be had.
BOOL rqdRunMemberPreview(QORHCTX context, QORHINST instance, const std::string& text, RqdMemberPreviewScan& scan);

#endif
