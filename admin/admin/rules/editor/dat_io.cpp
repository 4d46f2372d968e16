// Header and sample records of a data file, read through the client library into the model
// and shown in the source-text pane and the sample grid.
#include <stdlib.h>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "dat_window.h"
#include "vespane_ids.h"

namespace {

// A null or empty server name selects the local context. The result can be null either way, so
// both readers test it before they touch the model.
QORHCTX contextFor(const char* server) {
  return server && server[0] ? admGetServerContext(server) : g_hLocalContext;
}

// Only DAT_HEADER_BAD brings up a message.
void reportHeaderResult(DatEditorView& v, int status) {
  if (status == DAT_HEADER_BAD) datShowMessage(v.editor, v.strings, IDS_DAT_BAD_BUILD_HEADER);
}

}  // namespace

int datShowSampleRecords(DatEditorView& v, uint32_t count, char** records) {
  datClearSourcePane(v.pane);
  int status = datStoreSampleRecords(v.state, count, records);
  datFillSourcePane(v.pane, v.state);
  datRefreshGrid(v);
  // Columns that found no slot are not silently lost: the user hears of it.
  if (v.state->growFailed) datShowMessage(v.editor, v.strings, IDS_DAT_TOO_MANY_FIELDS);
  return status;
}

int datReadHeaderRecords(DatEditorView& v, const char* server, const char* application,
                         const char* database, const char* fileName, uint32_t fileType) {
  QORHCTX context = contextFor(server);
  if (!context) return DAT_NO_CONTEXT;
  DatEditorState* s = v.state;
  // The old header texts go before the first read, so a record whose number is now zero keeps no
  // text from an earlier file.
  datFreeHeaderRecords(s);
  const uint32_t numbers[3] = {s->headerRecordNumber, s->dataLoadHeaderNumber, s->dimBuildHeaderNumber};
  DatSampleRecord* records[3] = {&s->headerRecord1, &s->dataLoadHeader, &s->dimBuildHeader};
  for (int i = 0; i < 3; ++i) {
    if (!numbers[i]) continue;
    uint32_t read = 0;
    char** texts = nullptr;
    QORSTS st = admUnderWaitCursor([&] {
      return qORReadRecords(context, fileType, application, database, fileName, 1, numbers[i], &read, &texts);
    });
    if (st) return DAT_NO_CONTEXT;
    if (read) {
      records[i]->text = texts[0];
      // The model now holds this string. Clearing the slot keeps qORFreeRecordLines from reaching
      // it through the array.
      texts[0] = nullptr;
    }
    qORFreeRecordLines(texts, read);
  }
  int status = datParseHeaderRecords(s);
  reportHeaderResult(v, status);
  // Callers see 1 for every parse status except DAT_OK; DAT_NO_CONTEXT is returned for a missing
  // context or a failed read.
  return status == DAT_OK ? 0 : 1;
}

int datReadSampleRecords(DatEditorView& v, const char* server, const char* application,
                         const char* database, const char* fileName, uint32_t fileType) {
  QORHCTX context = contextFor(server);
  if (!context) return DAT_NO_CONTEXT;
  DatEditorState* s = v.state;
  uint32_t read = 0;
  char** texts = nullptr;
  QORSTS st = admUnderWaitCursor([&] {
    return qORReadRecords(context, fileType, application, database, fileName, datSampleReadCount(s),
                          s->firstRecord, &read, &texts);
  });
  if (st) return DAT_NO_CONTEXT;
  // Changed only after the read has succeeded, so a failed read leaves the source kind and the
  // displayed samples as they were.
  s->sourceIsSql = 0;
  datShowSampleRecords(v, read, texts);
  // Only the array is released here; its strings were handed on to datStoreSampleRecords.
  free(texts);
  return 0;
}
