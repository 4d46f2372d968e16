/*
 * Turns a numeric code, severity or box kind into a plan of what to show, and joins message and
 * detail text, without touching windows or loading strings. The caller first asks for a plan,
 * loads the string behind its message id, then passes that text with the detail to the matching
 * compose function. For reports the plan's form must be handed on too, while confirmations are
 * composed by the same kind number. The path helpers at the end stand apart from the boxes.
 * Nothing here keeps state between calls.
 */
#include "tqor_report.h"

#include <vector>

#include "adm_text.h"
#include "tqor_ids.h"

namespace {

// Rows are filled by position, and caption and message share a type, so swapping the two would
// still compile.
struct CodeRow {
  int code;
  unsigned caption;
  unsigned message;
  TQorForm form;
};

constexpr unsigned I = IDS_TQOR_CAPTION_INFO;
constexpr unsigned W = IDS_TQOR_CAPTION_WARNING;
constexpr unsigned E = IDS_TQOR_CAPTION_ERROR;

// The search takes the first row with a matching code, so a second row for the same code would
// have no effect. Use the F form only with a message holding "%s", as the detail is dropped
// otherwise.
const CodeRow kCodes[] = {
    {0, I, 0, TQOR_FORM_D},
    {1, W, 0, TQOR_FORM_D},
    {3, W, IDS_TQOR_LOW_MEMORY, TQOR_FORM_MD},
    {4, E, IDS_TQOR_FREE_MEMORY, TQOR_FORM_MD},
    {5, W, IDS_TQOR_TEMP_FILE, TQOR_FORM_MD},
    {6, W, IDS_TQOR_MUST_CONNECT, TQOR_FORM_F},
    {9, W, IDS_TQOR_LOAD_APPLICATION, TQOR_FORM_DM},
    {10, W, IDS_TQOR_CONNECT_DATABASE, TQOR_FORM_F},
    {11, W, IDS_TQOR_NOT_CONNECTED, TQOR_FORM_F},
    {12, W, IDS_TQOR_OBJECT_INFO, TQOR_FORM_F},
    {13, W, IDS_TQOR_CREATE_OBJECT, TQOR_FORM_DM},
    {14, W, IDS_TQOR_LOCK_FILE, TQOR_FORM_F},
    {15, W, IDS_TQOR_UNLOCK_FILE, TQOR_FORM_F},
    {16, W, IDS_TQOR_WRITE_OBJECT, TQOR_FORM_DM},
    {17, W, IDS_TQOR_ACTIVATE_NEW, TQOR_FORM_DM},
    {18, W, IDS_TQOR_CREATE_DDB, TQOR_FORM_F},
    {19, W, IDS_TQOR_READ_DEF_FILE, TQOR_FORM_DM},
    {20, W, IDS_TQOR_WRITE_DEF_FILE, TQOR_FORM_DM},
    {21, W, IDS_TQOR_CLOSE_DDB, TQOR_FORM_F},
    {22, W, IDS_TQOR_ACTIVATE_SOURCE, TQOR_FORM_DM},
    {23, W, IDS_TQOR_ACTIVATE_TARGET, TQOR_FORM_DM},
    {24, W, IDS_TQOR_DEF_NOT_FOUND, TQOR_FORM_DM},
    {25, W, IDS_TQOR_SAME_FILES, TQOR_FORM_DM},
    {26, W, IDS_TQOR_COMMIT, TQOR_FORM_DM},
    {27, W, IDS_TQOR_PARTITION_LIST, TQOR_FORM_F},
    {28, W, IDS_TQOR_VALIDATE, TQOR_FORM_DM},
    {29, W, IDS_TQOR_REPLICATION_START, TQOR_FORM_F},
    {30, W, IDS_TQOR_SYNTAX_LINES, TQOR_FORM_DNLM},
    {31, W, IDS_TQOR_IMPORT_MAP, TQOR_FORM_DM},
    {32, W, IDS_TQOR_LOCK_INFO, TQOR_FORM_F},
    {33, W, IDS_TQOR_FILE_INCOMPLETE, TQOR_FORM_DM},
    {34, W, IDS_TQOR_SAVE_CLIENT, TQOR_FORM_DM},
    {35, W, IDS_TQOR_ALREADY_EXISTS, TQOR_FORM_DM},
    {36, W, IDS_TQOR_NO_SOURCE, TQOR_FORM_DM},
    {37, W, IDS_TQOR_NO_TARGET, TQOR_FORM_DM},
    {38, W, IDS_TQOR_SYNC_STATUS, TQOR_FORM_DM},
    {39, W, IDS_TQOR_REJECT_OTL_CHANGES, TQOR_FORM_DM},
    {40, W, IDS_TQOR_APPLY_OTL_CHANGES, TQOR_FORM_F},
    {41, W, IDS_TQOR_GET_OTL_CHANGES, TQOR_FORM_DM},
    {42, W, IDS_TQOR_PURGE_OTL_CHANGES, TQOR_FORM_F},
    {43, W, IDS_TQOR_SYNC_FROM_TARGET, TQOR_FORM_DM},
};

}  // namespace

TQorReportPlan tqorPlanReport(int code) {
  // These two must be caught before the table, since a code without a row ends as fatal.
  if (code == 44 || code == 45) return {TQOR_SHOW_NOTHING, 0, 0, TQOR_FORM_D};
  for (const CodeRow& row : kCodes)
    if (row.code == code) return {TQOR_SHOW_BOX, row.caption, row.message, row.form};
  // A code such as 46 lands here; message 0 with form D leaves the detail as the whole text.
  return {TQOR_SHOW_FATAL, E, 0, TQOR_FORM_D};
}

// The detail is inserted after the search, so a "%s" inside it stays literal.
std::string tqorFillFormat(const std::string& format, const std::string& detail) {
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + detail + format.substr(at + 2);
}

std::string tqorComposeReport(TQorForm form, const std::string& message, const std::string& detail) {
  switch (form) {
    case TQOR_FORM_MD: return message + detail;
    case TQOR_FORM_DM: return detail + message;
    case TQOR_FORM_DNLM: return detail + "\n" + message;
    case TQOR_FORM_F: return tqorFillFormat(message, detail);
    case TQOR_FORM_D: break;
  }
  // Form D and any value outside the enum both end here.
  return detail;
}

// Severity 2 has no case of its own and is therefore fatal, although 1 and 3 only show a box.
TQorMessagePlan tqorPlanMessage(int severity) {
  switch (severity) {
    case 0: return {TQOR_SHOW_BOX, IDS_TQOR_CAPTION_INFO, false};
    case 1: return {TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, false};
    case 3: return {TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, true};
    default: return {TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, false};
  }
}

// Kind 3 has no case and yields no box, like any other unlisted number.
TQorConfirmPlan tqorPlanConfirm(int kind) {
  switch (kind) {
    case 0: return {TQOR_BUTTONS_YESNO, false, IDS_TQOR_START_APPLICATION};
    case 1: return {TQOR_BUTTONS_YESNO, false, IDS_TQOR_DELETE_QUESTION};
    case 2: return {TQOR_BUTTONS_YESNO, false, IDS_TQOR_UNLOCK_QUESTION};
    case 4: return {TQOR_BUTTONS_OK, true, IDS_TQOR_LOCKED_BY_OTHER};
    case 5: return {TQOR_BUTTONS_YESNO, false, IDS_TQOR_OVERWRITE_QUESTION};
    case 6: return {TQOR_BUTTONS_YESNOCANCEL, false, IDS_TQOR_SESSION_CHANGED};
    case 7: return {TQOR_BUTTONS_OK, true, IDS_TQOR_NEED_DESIGNER};
    default: return {TQOR_BUTTONS_NONE, false, 0};
  }
}

// Only kinds 2 and 5 use the detail; for the others it is ignored.
std::string tqorComposeConfirm(int kind, const std::string& message, const std::string& detail) {
  if (kind == 2) return detail + ": " + message;
  if (kind == 5) return tqorFillFormat(message, detail);
  return message;
}

// The output strings must not be the path itself, because path is read again after server is
// written.
void tqorSplitPath(const std::string& path, std::string* server, std::string* application, std::string* database) {
  std::vector<size_t> colons;
  for (const char* c = admTextFindChar(path.c_str(), ":"); c; c = admTextFindChar(c + 1, ":"))
    colons.push_back(static_cast<size_t>(c - path.c_str()));
  const size_t last = colons.empty() ? std::string::npos : colons.back();
  // "host:1423:App:Db" has colons at 4, 9 and 13, so before is 9 and last is 13, giving
  // "host:1423", "App" and "Db".
  const size_t before = colons.size() < 2 || last == 0 ? std::string::npos : colons[colons.size() - 2];
  if (before != std::string::npos) {
    *server = path.substr(0, before);
    *application = path.substr(before + 1, last - before - 1);
    *database = path.substr(last + 1);
    return;
  }
  // At most one separator: server, then application, from the left.
  const size_t first = colons.empty() ? std::string::npos : colons.front();
  *server = path.substr(0, first);
  *application = first == std::string::npos ? std::string() : path.substr(first + 1);
  // "srv:App" gives server "srv" and application "App"; the database is cleared so no earlier
  // value survives.
  database->clear();
}

// Splitting the result returns the same parts only while application and database hold no colon.
// Empty parts keep their separators.
std::string tqorJoinPath(const std::string& server, const std::string& application, const std::string& database) {
  return server + ":" + application + ":" + database;
}
