// The database's definition cache against files: the local copy of the partition object
// read into the client library's definition context, written back, stored on the server,
// and freed. The records' own operations are the portable part (tqor_cube_base.h).
#include "adm_platform.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_error.h"

int TQorCube::LoadRegionCache() {
  // A cache already in memory is kept as it is, even if fileLink_ has changed since; reading the
  // file again takes a DiscardData first.
  if (defCtx_) return 1;
  if (fileLink_.IsEmpty()) return 0;
  TQorApi& api = tqorApi();
  if (!api.QorPartitionOpenDefFile || !api.QorPartitionReadDefFile || !api.QorPartitionFreeDefCtx) return 0;
  AdmWaitCursor wait;
  PartitionDefContext* ctx = nullptr;
  QORHPARTFILE handle = 0;
  if (api.QorPartitionOpenDefFile(FileContext(), fileLink_, &handle, &ctx) != 0) {
    // A failed open may still have handed back a context, so it is freed here, before ctx goes out
    // of scope.
    if (ctx && api.QorPartitionFreeDefCtx(FileContext(), ctx) != 0) TQorError(4, className, "LoadRegionCache()", "");
    defCtx_ = nullptr;
    defFile_ = 0;
    return 0;
  }
  defFile_ = handle;
  defCtx_ = ctx;
  if (api.QorPartitionReadDefFile(FileContext(), defFile_, defCtx_) != 0) {
    // The half-read context is freed and defCtx_ cleared, otherwise the next call would take it
    // for a loaded cache and answer 1.
    CloseDefFile();
    api.QorPartitionFreeDefCtx(FileContext(), defCtx_);
    defCtx_ = nullptr;
    TQorError(19, className, "LoadRegionCache()", "");
    return 0;
  }
  // The file is open only for the read; from here on the records live in defCtx_ alone.
  CloseDefFile();
  return 1;
}

int TQorCube::DiscardData() {
  TQorApi& api = tqorApi();
  if (defCtx_) {
    // When the free fails defCtx_ stays set, so the cache still counts as loaded and a later call
    // can try again.
    if (!api.QorPartitionFreeDefCtx || api.QorPartitionFreeDefCtx(FileContext(), defCtx_) != 0) {
      TQorError(4, className, "DiscardData()", "");
      return 0;
    }
    defCtx_ = nullptr;
  }
  CloseDefFile();
  return 1;
}

int TQorCube::WriteDefFile(const CString& file, QORHPARTFILE* handle) {
  *handle = 0;
  TQorApi& api = tqorApi();
  // Without a cache there is nothing to write: an empty file would put away every definition.
  if (!defCtx_ || !api.QorPartitionNewDefFile || !api.QorPartitionWriteDefFile) return 0;
  const PartitionFileOwner owner = {server_, application_, database_};
  PartitionDefContext* fresh = nullptr;
  AdmWaitCursor wait;
  if (api.QorPartitionNewDefFile(FileContext(), file, &owner, handle, &fresh) != 0) {
    if (fresh && api.QorPartitionFreeDefCtx) api.QorPartitionFreeDefCtx(FileContext(), fresh);
    *handle = 0;
    return 0;
  }
  // Creating the file also yields a context of its own, which is not needed: the records written
  // below come from defCtx_.
  if (fresh && api.QorPartitionFreeDefCtx) api.QorPartitionFreeDefCtx(FileContext(), fresh);
  // A failed write leaves *handle set, so the caller has to close the file whatever this method
  // answers.
  if (api.QorPartitionWriteDefFile(FileContext(), *handle, defCtx_) != 0) {
    TQorError(20, className, "WrtRgnObjToDisk()", "");
    return 0;
  }
  return 1;
}

int TQorCube::WrtRgnObjToDisk(CString* file) {
  TQorApi& api = tqorApi();
  // A handle still open is closed first, because defFile_ is overwritten below; if that fails,
  // fileLink_ and the file stay untouched.
  if (defFile_) {
    if (!api.QorPartitionCloseDefFile || api.QorPartitionCloseDefFile(FileContext(), defFile_) != 0) {
      TQorError(21, className, "WrtRgnObjToDisk()", "");
      return 0;
    }
    defFile_ = 0;
  }
  if (file) fileLink_ = *file;
  QORHPARTFILE handle = 0;
  const int written = WriteDefFile(fileLink_, &handle);
  defFile_ = handle;
  const int closed = CloseDefFile();
  return written && closed ? 1 : 0;
}

int TQorCube::SaveRegionData(const CString& file) {
  QORHPARTFILE handle = 0;
  const int written = WriteDefFile(file, &handle);
  // The handle is kept out of defFile_, and is 0 only when no file was created, so a file whose
  // write failed is closed too.
  if (handle) {
    TQorApi& api = tqorApi();
    if (!api.QorPartitionCloseDefFile || api.QorPartitionCloseDefFile(FileContext(), handle) != 0) {
      TQorError(21, className, "SaveRegionData()", "");
      return 0;
    }
  }
  return written;
}

int TQorCube::FlushRegionObject() {
  if (!context_) return 0;
  // The object is stored only after the file was both written and closed without error.
  if (!WrtRgnObjToDisk(nullptr)) return 0;
  return PutRegionObject(fileLink_);
}
