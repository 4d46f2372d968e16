// Report runs: the editor's script or a stored script sent to the server's report writer,
// the output collected to the report viewer, the printer and a file, the output options'
// defaults and the server messages collected during a run.
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_report.h"
#include "adm_reptext.h"
#include "adm_transfer.h"
#include "adm_viewer.h"
#include "morvath_report_ids.h"
#include "tollrick_ids.h"
#include "tollrick_report_ids.h"

namespace {
// The options' CHOOSEFONT with its own LOGFONT and style buffer, in one block.
struct FontBlock {
  // Must stay the first member: the options keep a pointer to it alone, and admFreeReportOptions
  // passes that pointer to memFree to release the whole block.
  CHOOSEFONTA chooseFont;
  LOGFONTA logFont;
  char style[32];
};

// Puts the page length in front of the script as ordinary report text, so it has to be sent after
// QorBeginReport and before the script's first piece. With 60 lines the text is "{PAGELENGTH 60}"
// and CR LF.
QORSTS sendPageLength(QORHCTX context, int lines) {
  char text[40];
  snprintf(text, sizeof text, "{PAGELENGTH %d}\r\n", lines);
  AdmReportApi& api = admReportApi();
  return api.QorSendString ? api.QorSendString(context, text) : QOR_STS_NOT_DONE;
}

// The lines a printed page holds with the options' printer font; 0 when no printer DC.
bool printerMetrics(RepOutputOptions* options, int32_t* resolution, TEXTMETRICA* metrics) {
  AdmPrintApi& print = admPrintApi();
  HDC dc = nullptr;
  if (print.CreatePrinterDC(&dc) != 0 || !dc) return false;
  HGDIOBJ previous = options->printerFont ? print.SelectObject(dc, options->printerFont) : nullptr;
  *metrics = TEXTMETRICA();
  print.GetTextMetrics(dc, metrics);
  *resolution = print.GetDeviceCaps(dc, VERTRES);
  if (previous) print.SelectObject(dc, previous);
  print.DeleteDC(dc);
  return true;
}

// Takes a null file and an empty path, and leaves both cleared, so a second call does nothing. The
// file is closed first because Windows refuses to delete a file the C runtime still holds open.
void closeAndRemove(FILE*& file, char* path) {
  if (file) fclose(file);
  file = nullptr;
  if (path[0]) DeleteFileA(path);
  path[0] = '\0';
}

// Closes an output file; false when any of it failed to reach the disk. The flush is its own
// step because some C runtimes' fclose hides a failed flush of the last buffer.
bool closeOutput(FILE* file) {
  bool flushed = fflush(file) == 0 && !ferror(file);
  // fclose stands on the left so that the file is closed even when the flush has failed.
  return fclose(file) == 0 && flushed;
}

// Writes one output string with CR LF line ends; false when the write failed.
bool writeOutput(FILE* file, AdmCrlfState* state, const char* text, size_t length, std::string& scratch) {
  scratch.clear();
  admAppendCrlf(state, text, length, scratch);
  return fwrite(scratch.data(), 1, scratch.size(), file) == scratch.size();
}
}  // namespace

AdmReportApi& admReportApi() {
  static AdmReportApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.QorBeginReport, "QorBeginReport");
    admBindCall(lib, api.QorSendString, "QorSendString");
    admBindCall(lib, api.QorEndReport, "QorEndReport");
    admBindCall(lib, api.QorGetString, "QorGetString");
    admBindCall(lib, api.QorFree, "QorFree");
    admBindCall(lib, api.QorGetObject, "QorGetObject");
    admBindCall(LoadLibraryA("globlc32.dll"), api.GCStrcmp, "GCStrcmp");
  }
  return api;
}

QORSTS admSendReportText(QORHCTX context, const char* text) {
  AdmReportApi& api = admReportApi();
  if (!api.QorSendString) return QOR_STS_NOT_DONE;
  size_t length = strlen(text);
  QORSTS status = 0;
  std::string piece;
  // An empty text sends nothing and returns 0. Each pass must move on by at least one byte or the
  // loop would not end: of 20 000 bytes cut first at 16 380, the second pass starts there with 3
  // 620 left.
  for (size_t at = 0; at < length && status == 0;) {
    size_t n = admReportPieceLength(text + at, length - at, ADM_REPORT_PIECE);
    piece.assign(text + at, n);
    AdmWaitCursor wait;
    status = api.QorSendString(context, piece.c_str());
    at += n;
  }
  return status;
}

// Runs one report in a fixed order: active database, QorBeginReport, page length when printing,
// script text, QorEndReport, then the output. Once a step has left a failing status the later ones
// are skipped, but the messages collected so far are still shown.
void admRunReportScript(HWND editor) {
  AdmObjectRecord* record = admGetRecord(editor);
  RepEditorState* state = admReportState(editor);
  HWND edit = GetDlgItem(editor, ADM_REPORT_EDIT_ID);
  if (!record || !state) return;
  int length = GetWindowTextLengthA(edit);
  if (length <= 0) {
    admMessageBox(editor, g_hMessageLib, IDS_REPORT_EMPTY_SCRIPT, 0, MB_ICONEXCLAMATION);
    return;
  }
  // A reference into the editor's state: what the dialog chooses stays there, and the next run
  // asks nothing while that server is connected.
  AdmDatabaseSelection& target = state->target;
  QORHCTX context = admGetServerContext(target.server);
  while (!target.server[0] || !target.application[0] || !target.database[0] || !context) {
    if (DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_DBSELECT, editor, admSelectDatabaseDlgProc,
                        reinterpret_cast<LPARAM>(&target)) != IDOK)
      return;
    context = admGetServerContext(target.server);
  }
  AdmReportApi& api = admReportApi();
  HWND viewer = nullptr;
  {
    AdmWaitCursor wait;
    uint16_t access = 0;
    QORSTS status = api.QorSetActive ? api.QorSetActive(context, target.application, target.database, &access)
                                     : QOR_STS_NOT_DONE;
    // At least 31 bytes, else the text and its null: a script of 10 characters gets 31, one of 500
    // gets 501.
    size_t size = (static_cast<size_t>(length) > 30 ? static_cast<size_t>(length) : 30) + 1;
    char* buffer = static_cast<char*>(memAlloc(size, __FILE__, __LINE__));
    if (!buffer) status = 8;
    // Collecting begins after QorSetActive and lasts through the reading of the output; meanwhile
    // admCollectServerMessage keeps the messages instead of leaving them to a box.
    if (state->options.collectMessages) g_admMessageContext.collecting = 1;
    if (status == 0) status = api.QorBeginReport ? api.QorBeginReport(context, 1, 0) : QOR_STS_NOT_DONE;
    // The destinations are bits: 1 the viewer, 2 the printer, 4 the file, so 3 is viewer and
    // printer. When no printer DC can be made, the run goes on without a page length, whereas
    // admRunReportObject gives up.
    if (status == 0 && (state->options.destinations & 2)) {
      int32_t resolution = 0;
      TEXTMETRICA metrics;
      if (printerMetrics(&state->options, &resolution, &metrics))
        status = sendPageLength(context, admReportPageLength(resolution, metrics.tmHeight, metrics.tmExternalLeading));
    }
    if (buffer) GetWindowTextA(edit, buffer, static_cast<int>(size));
    if (status == 0) status = admSendReportText(context, buffer);
    if (status == 0) status = api.QorEndReport ? api.QorEndReport(context) : QOR_STS_NOT_DONE;
    if (status == 0)
      admCollectReportOutput(editor, context, &state->options, record->server, record->application,
                             record->database, record->object, &viewer);
    memFree(buffer, __FILE__, __LINE__);
  }
  // Cleared before the dialog opens, so that a message arriving from now on is not added to the
  // list being shown. The list is freed after the modal dialog has returned, since the dialog was
  // given a pointer to it.
  g_admMessageContext.collecting = 0;
  admShowReportMessages(viewer ? viewer : editor, context);
  admFreeReportMessages(context);
}

// Sends a stored script: objectContext is where the script is kept, runContext where it runs.
// Setting the active database before and reading the output afterwards are left to the caller.
// Returns 0 or the first failing status.
int admRunReportObject(QORHCTX runContext, QORHCTX objectContext, const char* application, const char* database,
                       const char* object, RepOutputOptions* options) {
  AdmReportApi& api = admReportApi();
  int lines = 1;
  if (options->destinations & 2) {
    int32_t resolution = 0;
    TEXTMETRICA metrics;
    if (!printerMetrics(options, &resolution, &metrics)) return 1;
    lines = admReportPageLength(resolution, metrics.tmHeight, metrics.tmExternalLeading);
  }
  char path[MAX_PATH + 1] = "";
  // A server script is fetched into a temporary file, which is deleted at the end; a local script
  // is read in place, and its file must survive the run.
  bool temporary = objectContext != g_hLocalContext;
  QORSTS status;
  if (temporary) {
    if (!admMakeTempFileName(path, sizeof path)) return 1;
    status = api.QorGetObject ? api.QorGetObject(objectContext, 4, application, database, object, path, 0)
                              : QOR_STS_NOT_DONE;
  } else {
    // A client script's path past the client-path limit is refused with its message.
    status = admClientObjectPath(QOR_OBJ_REPORT, application, database, object, path, sizeof path,
                                 GetActiveWindow()) == 0
                 ? 0
                 : QOR_STS_NOT_DONE;
  }
  FILE* file = status == 0 ? fopen(path, "rb") : nullptr;
  if (status == 0 && !file) status = 1;
  if (status == 0) status = api.QorBeginReport ? api.QorBeginReport(runContext, 1, 0) : QOR_STS_NOT_DONE;
  if (status == 0) {
    if (options->destinations & 2) status = sendPageLength(runContext, lines);
    static char chunk[ADM_REPORT_PIECE + 1];
    while (status == 0) {
      size_t got = fread(chunk, 1, ADM_REPORT_PIECE, file);
      if (got == 0) break;
      // The last argument is true on a short read, that is at the end of the file. Bytes cut off
      // the chunk are read again: with 16 383 read and 16 370 kept, the file goes back 13 bytes,
      // which is exact because it was opened in binary mode.
      size_t n = admReportChunkLength(chunk, got, got < ADM_REPORT_PIECE);
      if (n < got) fseek(file, -static_cast<long>(got - n), SEEK_CUR);
      chunk[n] = '\0';
      status = api.QorSendString ? api.QorSendString(runContext, chunk) : QOR_STS_NOT_DONE;
    }
    // A begun report is ended even after a failed send; the send's status then wins over that of
    // the ending.
    QORSTS ended = api.QorEndReport ? api.QorEndReport(runContext) : QOR_STS_NOT_DONE;
    if (status == 0) status = ended;
  }
  if (file) fclose(file);
  if (temporary && path[0]) DeleteFileA(path);
  return static_cast<int>(status);
}

// Reads the report's output string by string and writes each to the destinations still working. A
// failure drops that destination alone and does not change the result, which is 0 in every case.
int admCollectReportOutput(HWND owner, QORHCTX context, RepOutputOptions* options, const char* server,
                           const char* application, const char* database, const char* object, HWND* viewer) {
  *viewer = nullptr;
  AdmReportApi& api = admReportApi();
  char viewerPath[MAX_PATH + 1] = "";
  FILE* viewerFile = nullptr;
  FILE* outputFile = nullptr;
  if (options->destinations & 1) {
    if (admMakeTempFileName(viewerPath, sizeof viewerPath)) viewerFile = api.OpenOutput(viewerPath, "wb");
    if (!viewerFile) {
      closeAndRemove(viewerFile, viewerPath);
      admMessageBox(owner, g_hMessageLib, IDS_REPORT_VIEWER_FILE, 0, MB_ICONEXCLAMATION);
    }
  }
  // A file that cannot be opened leaves the viewer and the printer their output.
  if (options->destinations & 4) {
    // Binary mode, since writeOutput already makes CR LF; text mode would turn each into CR CR LF.
    outputFile = api.OpenOutput(options->fileName, "wb");
    if (!outputFile) admMessageBox(owner, g_hMessageLib, IDS_REPORT_OUTPUT_FILE, 0, MB_ICONEXCLAMATION);
  }
  ReportPrintJob job;
  memset(&job, 0, sizeof job);
  bool printing = (options->destinations & 2) && admReportPrintStart(owner, &job, options) == 0;
  // printing goes false after a failed page, but a job once started still has to be ended, so the
  // start is remembered apart.
  bool printStarted = printing;

  AdmCrlfState viewerLines = {false}, outputLines = {false};
  std::string scratch;
  for (;;) {
    char* text = nullptr;
    QORSTS status = api.QorGetString ? api.QorGetString(context, &text) : QOR_STS_NOT_DONE;
    // The output ends at a null string or a failing status. Nothing else leaves the loop, so the
    // server's output is read to its end even when every destination has dropped out.
    if (status != 0 || !text) break;
    size_t length = strlen(text);
    if (viewerFile && !writeOutput(viewerFile, &viewerLines, text, length, scratch)) {
      closeAndRemove(viewerFile, viewerPath);
      admMessageBox(owner, g_hMessageLib, IDS_REPORT_VIEWER_WRITE, 0, MB_ICONEXCLAMATION);
    }
    if (outputFile && !writeOutput(outputFile, &outputLines, text, length, scratch)) {
      // The part already written stays on disk under the user's file name, whereas the viewer's
      // temporary copy is deleted. The null pointer keeps later strings away, so the box appears
      // once.
      fclose(outputFile);
      outputFile = nullptr;
      admMessageBox(owner, g_hMessageLib, IDS_REPORT_OUTPUT_WRITE, 0, MB_ICONEXCLAMATION);
    }
    if (printing && admReportPrintText(job.dc, text, &job, options->printerFont) != 0) printing = false;
    // The string came from the API, so it goes back through QorFree, after the last destination
    // has used it.
    if (api.QorFree) api.QorFree(g_hApiInstance, text);
  }

  if (viewerFile) {
    bool closed = closeOutput(viewerFile);
    // closeOutput has closed the file whatever it returned; the null pointer makes closeAndRemove
    // delete the path without closing again.
    viewerFile = nullptr;
    if (!closed) {
      closeAndRemove(viewerFile, viewerPath);
      admMessageBox(owner, g_hMessageLib, IDS_REPORT_VIEWER_WRITE, 0, MB_ICONEXCLAMATION);
    } else {
      auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
      char* name = memStrDup(viewerPath, __FILE__, __LINE__);
      if (record && name) {
        memset(record, 0, sizeof *record);
        record->kind = ADM_KIND_VIEWER;
        record->onServer = server && server[0] ? 1 : 0;
        lstrcpynA(record->server, server ? server : "", sizeof record->server);
        lstrcpynA(record->application, application ? application : "", sizeof record->application);
        lstrcpynA(record->database, database ? database : "", sizeof record->database);
        lstrcpynA(record->object, object ? object : "", sizeof record->object);
        record->fileName = name;
        admOpenReportViewer(g_hwndMDIClient, record, viewer);
      } else {
        memFree(record, __FILE__, __LINE__);
        memFree(name, __FILE__, __LINE__);
        DeleteFileA(viewerPath);
      }
    }
  }
  if (outputFile && !closeOutput(outputFile))
    admMessageBox(owner, g_hMessageLib, IDS_REPORT_OUTPUT_WRITE, 0, MB_ICONEXCLAMATION);
  if (printStarted) admReportPrintEnd(&job);
  return 0;
}

// ----- output options -----

namespace {
void makePrinterFont(RepOutputOptions* options) {
  if (!options->chooseFont) return;
  AdmPrintApi& print = admPrintApi();
  HDC dc = nullptr;
  if (print.CreatePrinterDC(&dc) != 0 || !dc) return;
  // Works on a copy: the options' LOGFONT keeps the size in points, so making the font again does
  // not scale it twice. 13 points on a 600 dpi printer become MulDiv(13, 600, 72) = 108, and the
  // negative height asks for character height rather than cell height.
  LOGFONTA font = *options->chooseFont->lpLogFont;
  int points = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  font.lfHeight = -MulDiv(points, print.GetDeviceCaps(dc, LOGPIXELSY), 72);
  // The printer's Courier may hold no Japanese glyphs: the mapper picks the chosen face where
  // it has the system's set and another face where not.
  font.lfCharSet = admPrintCharset(font.lfCharSet);
  print.DeleteDC(dc);
  // The old font is given up here, after a printer DC was found; without one it stays in use.
  if (options->printerFont) DeleteObject(options->printerFont);
  options->printerFont = CreateFontIndirectA(&font);
}
}  // namespace

// The division drops part points: an iPointSize of 105 gives a height of -10. A size of 0 leaves
// the height as it was.
void admReportRemakePrinterFont(RepOutputOptions* options) {
  if (!options->chooseFont) return;
  // The dialog hands back the size in tenths of a point; the LOGFONT keeps points.
  if (options->chooseFont->iPointSize > 0) options->chooseFont->lpLogFont->lfHeight = -(options->chooseFont->iPointSize / 10);
  makePrinterFont(options);
}

// Clears the whole structure without freeing anything, so it is for options that hold no font yet.
// Without a printer or memory chooseFont stays null, and makePrinterFont and
// admReportRemakePrinterFont then return at once.
void admInitReportOptions(RepOutputOptions* options) {
  memset(options, 0, sizeof *options);
  options->destinations = 1;
  options->collectMessages = 1;
  char printer[MAX_PATH] = "";
  if (admGetPrinterName(printer, sizeof printer) != 0) return;
  auto* block = static_cast<FontBlock*>(memAlloc(sizeof(FontBlock), __FILE__, __LINE__));
  if (!block) return;
  memset(block, 0, sizeof *block);
  LOGFONTA& font = block->logFont;
  lstrcpynA(font.lfFaceName, "Courier", sizeof font.lfFaceName);
  font.lfHeight = -13;
  font.lfWeight = 400;
  font.lfOutPrecision = 2;
  font.lfClipPrecision = 1;
  font.lfQuality = 2;
  font.lfPitchAndFamily = 0x31;
  font.lfCharSet = 0;
  CHOOSEFONTA& choose = block->chooseFont;
  choose.lStructSize = sizeof choose;
  choose.Flags = CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
  choose.lpLogFont = &font;
  choose.lpszStyle = block->style;
  options->chooseFont = &choose;
  makePrinterFont(options);
}

void admFreeReportOptions(RepOutputOptions* options) {
  if (options->printerFont) DeleteObject(options->printerFont);
  options->printerFont = nullptr;
  memFree(options->chooseFont, __FILE__, __LINE__);  // the first member of its FontBlock
  options->chooseFont = nullptr;
}

void admReportOptionsDialog(HWND owner, RepOutputOptions* options, int* result) {
  admTraceCall("admReportOptionsDialog");
  INT_PTR answer = DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_REPOPTIONS, owner, admReportOptionsDlgProc,
                                   reinterpret_cast<LPARAM>(options));
  if (result) *result = static_cast<int>(answer);
}

// ----- collected server messages -----

int admCollectServerMessage(int32_t number, const char* logText, const char* text) {
  // 0 leaves the message to the callback's own box; running out of memory gives the same answer,
  // so the message can still be shown.
  if (!g_admMessageContext.collecting) return 0;
  auto* message = static_cast<AdmServerMessage*>(memAlloc(sizeof(AdmServerMessage), __FILE__, __LINE__));
  if (!message) return 0;
  message->number = number;
  message->text = memStrDup(text ? text : "", __FILE__, __LINE__);
  message->secondText = memStrDup(logText ? logText : "", __FILE__, __LINE__);
  message->next = nullptr;
  // Walks the links rather than the nodes, so an empty list needs no case of its own and messages
  // stay in order of arrival.
  AdmServerMessage** tail = &g_admMessageContext.messages;
  while (*tail) tail = &(*tail)->next;
  *tail = message;
  return 1;
}

void admShowReportMessages(HWND owner, QORHCTX) {
  if (!g_admMessageContext.messages) return;
  DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_REPTWARN, owner, admReportMessagesDlgProc,
                  reinterpret_cast<LPARAM>(&g_admMessageContext));
}

void admFreeReportMessages(QORHCTX) {
  AdmServerMessage* message = g_admMessageContext.messages;
  g_admMessageContext.messages = nullptr;
  while (message) {
    AdmServerMessage* next = message->next;
    memFree(message->text, __FILE__, __LINE__);
    memFree(message->secondText, __FILE__, __LINE__);
    memFree(message, __FILE__, __LINE__);
    message = next;
  }
}
