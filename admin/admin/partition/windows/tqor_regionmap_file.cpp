// Client definition files: one partition's two records, source side first, in a definition
// file whose owner is the client owner name (string 1107) in all three names. The client
// library seals their passwords with the Windows user's key; a file opened by another user
// comes back with empty passwords (TQorRegionMap::NeedsPasswords).
#include <cstring>

#include "adm_platform.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_hooks.h"
#include "tqor_ids.h"
#include "tqor_records.h"
#include "tqor_regionmap.h"

namespace {

const CString& clientOwner() {
  static CString owner;
  if (owner.IsEmpty()) owner = tqorLoadString(IDS_TQOR_CLIENT_OWNER);
  return owner;
}

void freeContext(PartitionDefContext* ctx, const char* method) {
  TQorApi& api = tqorApi();
  if (ctx && (!api.QorPartitionFreeDefCtx || api.QorPartitionFreeDefCtx(TQorEnv::LocalContext(), ctx) != 0))
    TQorError(4, TQorRegionMap::staticClassName, method, "");
}

void closeFile(QORHPARTFILE handle) {
  TQorApi& api = tqorApi();
  if (handle && api.QorPartitionCloseDefFile) api.QorPartitionCloseDefFile(TQorEnv::LocalContext(), handle);
}

}  // namespace

int TQorRegionMap::SaveToFile(const CString& fileName) {
  methodName_ = "SaveToFile";
  TQorApi& api = tqorApi();
  if (!GetRegionCube(1) || !GetRegionCube(0)) return 0;
  if (!api.QorPartitionNewDefFile || !api.QorPartitionWriteDefFile || !api.QorAlloc) return 0;
  const CString owner = clientOwner();
  const PartitionFileOwner names = {owner, owner, owner};
  const QORHCTX local = TQorEnv::LocalContext();
  QORHPARTFILE handle = 0;
  PartitionDefContext* ctx = nullptr;
  AdmWaitCursor wait;
  if (api.QorPartitionNewDefFile(local, fileName, &names, &handle, &ctx) != 0 || !ctx) {
    freeContext(ctx, methodName_);
    closeFile(handle);
    TQorError(18, staticClassName, methodName_, "");
    return 0;
  }
  void* block = tqorAlloc(2 * sizeof(PartitionDefRecord));
  if (!block) {
    TQorError(3, staticClassName, methodName_, "");
    freeContext(ctx, methodName_);
    closeFile(handle);
    DeleteFileA(fileName);
    return 0;
  }
  PartitionDefRecord* records = static_cast<PartitionDefRecord*>(block);
  ctx->records = records;
  ctx->recordCount = 2;
  DdbRegionInit(&records[0], GetRegionCube(0), GetPartitionType(), 1);
  DdbRegionInit(&records[1], GetRegionCube(1), GetPartitionType(), 0);
  // A definition that could not be exchanged whole is not written.
  int ok = DoDataExchange(&records[0], &records[1]);
  if (ok && api.QorPartitionWriteDefFile(local, handle, ctx) != 0) {
    TQorError(20, staticClassName, methodName_, "");
    ok = 0;
  }
  freeContext(ctx, methodName_);
  closeFile(handle);
  // The file was made empty for this definition: a failed save leaves none.
  if (!ok) DeleteFileA(fileName);
  return ok;
}

TQorRegionMap* TQorRegionMap::CreateFromFile(const CString& fileName) {
  const char* method = "CreateFromFile";
  TQorApi& api = tqorApi();
  if (!api.QorPartitionOpenDefFile || !api.QorPartitionReadDefFile) return nullptr;
  const QORHCTX local = TQorEnv::LocalContext();
  QORHPARTFILE handle = 0;
  PartitionDefContext* ctx = nullptr;
  QORSTS read;
  {
    AdmWaitCursor wait;
    if (api.QorPartitionOpenDefFile(local, fileName, &handle, &ctx) != 0) {
      freeContext(ctx, method);
      return nullptr;
    }
    read = ctx ? api.QorPartitionReadDefFile(local, handle, ctx) : 1;
    closeFile(handle);
  }
  if (read != 0) {
    freeContext(ctx, method);
    TQorError(19, staticClassName, method, "");
    return nullptr;
  }
  int code = 0;
  TQorRegionMap* map = CreateFromContext(ctx, clientOwner(), &code);
  freeContext(ctx, method);
  if (!map && code) TQorError(code, staticClassName, method, "");
  return map;
}
