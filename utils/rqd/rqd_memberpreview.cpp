/*
 * Turns a member-list script into report text and runs that text on a server context, handing each
 * string received to the caller's scan.
 */
#include "rqd_memberpreview.h"

#include <cstring>

#include "rqd_structure.h"

std::string rqdMemberPreviewText(const std::string& script) {
  std::string text = rqdPreviewReport(script);
  char path[MAX_PATH];
  // The call returns 0 when the variable is unset and at least the buffer's size when the path
  // does not fit; in both cases no file is written.
  const DWORD n = GetEnvironmentVariableA("RQDPREVFILE", path, sizeof path);
  if (!text.empty() && n > 0 && n < sizeof path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      CloseHandle(file);
    }
  }
  return text;
}

BOOL rqdRunMemberPreview(QORHCTX context, QORHINST instance, const std::string& text, RqdMemberPreviewScan& scan) {
  if (text.empty()) return FALSE;
  if (QorReport(context, 1, 0, text.c_str()) != 0) {
    QorEndReport(context);
    return FALSE;
  }
  QORSTS status = 0;
  for (;;) {
    char* piece = nullptr;
    status = QorGetString(context, &piece);
    if (piece) {
      if (status == 0) scan.Piece(piece, strlen(piece));
      QorFree(instance, piece);
    }
    // A null piece with status 0 is the normal end of the report.
    if (status != 0 || !piece) break;
  }
  QorEndReport(context);
  return status == 0;
}
