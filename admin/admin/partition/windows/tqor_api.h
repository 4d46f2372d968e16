// The client-library calls of the partition module, bound to QORAPIN.dll on first use; a
// test may replace any of them.
#ifndef TQOR_API_H
#define TQOR_API_H

#include "qorapin.h"

struct TQorApi {
  // Application and database are buffers too: the log-in dialog writes back what was chosen.
  QORSTS(QORAPI* QorAutoLogin)(QORHINST, char*, char*, char*, char*, char*, uint16_t, uint16_t*, QORHCTX*) = nullptr;
  QORSTS(QORAPI* QorLogout)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorListDatabases)(QORHCTX, const char*, uint16_t*, QORDBNAME**) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseAccess)(QORHCTX, const char*, const char*, const char*, uint16_t*,
                                       QORDBACCESS**) = nullptr;
  QORSTS(QORAPI* QorGetApplicationInfo)(QORHCTX, const char*, QORAPPINFO**) = nullptr;
  QORSTS(QORAPI* QorGetActive)(QORHCTX, char**, char**, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorClearActive)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorGetObjectInfo)(QORHCTX, uint32_t, const char*, const char*, const char*, QOROBJINFO**) = nullptr;
  QORSTS(QORAPI* QorGetObject)(QORHCTX, uint32_t, const char*, const char*, const char*, const char*,
                               uint16_t) = nullptr;
  QORSTS(QORAPI* QorPutObject)(QORHCTX, uint32_t, const char*, const char*, const char*, const char*,
                               uint16_t) = nullptr;
  QORSTS(QORAPI* QorLockObject)(QORHCTX, uint32_t, const char*, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorUnlockObject)(QORHCTX, uint32_t, const char*, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorAlloc)(QORHINST, uint32_t, void**) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  QORSTS(QORAPI* QorPartitionNewDefFile)(QORHCTX, const char*, const PartitionFileOwner*, QORHPARTFILE*,
                                         PartitionDefContext**) = nullptr;
  QORSTS(QORAPI* QorPartitionOpenDefFile)(QORHCTX, const char*, QORHPARTFILE*, PartitionDefContext**) = nullptr;
  QORSTS(QORAPI* QorPartitionReadDefFile)(QORHCTX, QORHPARTFILE, PartitionDefContext*) = nullptr;
  QORSTS(QORAPI* QorPartitionWriteDefFile)(QORHCTX, QORHPARTFILE, const PartitionDefContext*) = nullptr;
  QORSTS(QORAPI* QorPartitionCloseDefFile)(QORHCTX, QORHPARTFILE) = nullptr;
  QORSTS(QORAPI* QorPartitionFreeDefCtx)(QORHCTX, PartitionDefContext*) = nullptr;
  QORSTS(QORAPI* QorPartitionReplaceDefFile)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorPartitionGetList)(QORHCTX, const PartitionListQuery*, uint16_t*, PartitionListEntry**) = nullptr;
  // This database's context, the request, out message count and 347-byte records
  // (PartitionValidateMessage, one block for QorFree), the other database's local file.
  QORSTS(QORAPI* QorPartitionValidateDefinition)(QORHCTX, const PartitionValidateRequest*, uint32_t*, void**,
                                                 const char*) = nullptr;
  // This database's context, the partition and partner, the outline time up to which the
  // recorded changes go.
  QORSTS(QORAPI* QorPartitionPurgeOtlChangeFile)(QORHCTX, const PartitionPurgeRequest*, uint32_t) = nullptr;
  // Replication, cell counts and outline changes of the active database.
  QORSTS(QORAPI* QorPartitionPutReplCells)(QORHCTX, const PartitionReplRequest*) = nullptr;
  QORSTS(QORAPI* QorPartitionGetReplCells)(QORHCTX, const PartitionReplRequest*) = nullptr;
  QORSTS(QORAPI* QorPartitionGetAreaCellCount)(QORHCTX, const char*, double*) = nullptr;
  QORSTS(QORAPI* QorPartitionGetOtlChanges)(QORHCTX, const PartitionOtlChangeRequest*, PartitionOtlChangeResult*) = nullptr;
  QORSTS(QORAPI* QorPartitionReadOtlChangeFile)(QORHCTX, const PartitionOtlReadRequest*,
                                                const PartitionOtlReadResult*) = nullptr;
  QORSTS(QORAPI* QorPartitionFreeOtlChanges)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorPartitionApplyOtlChangeFile)(QORHCTX, uint16_t, const char* const*) = nullptr;
  QORSTS(QORAPI* QorPartitionApplyOtlChangeRecs)(QORHCTX, const PartitionOtlApplyRequest*) = nullptr;
  QORSTS(QORAPI* QorPartitionResetOtlChangeTime)(QORHCTX, const PartitionSide*, const PartitionSide*) = nullptr;
};

TQorApi& tqorApi();
// A copy of the bound table, for tests that restore it.
TQorApi tqorBoundApi();

// Gives the module's portable code (tqor_hooks.h) the client library's allocator, the error
// reporter and the environment's databases. Runs when the environment is made.
void tqorInstallModelHooks();
// The definition's load and synchronisation times on the servers (tqor_regionmap_store.cpp).
void tqorInstallStoreHooks();

#endif
