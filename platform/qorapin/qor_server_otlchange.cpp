// Outline change files of partitions on the embedded server. Recording, listing, reading,
// applying, purging and acknowledging changes are not carried out by this server yet: each
// call checks its context and refuses with QOR_STS_NOT_DONE and a level-4 message, so that
// callers see a plain failure; a free with no read outstanding has nothing to do.
#include "qor_server.h"

using namespace qor;

namespace {

QORSTS notDone(QORHCTX context, const char *what) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  return fail(c->instance, QOR_STS_NOT_DONE, std::string(what) + " is not carried out by this server");
}

QORSTS freeChanges(QORHCTX context) { return findContext(context) ? 0 : QOR_STS_CONTEXT; }

}  // namespace

QORFUNC(QORSTS) QorPartitionGetOtlChanges(QORHCTX context, const PartitionOtlChangeRequest *request,
                                          PartitionOtlChangeResult *result) {
  (void)request;
  if (result) {
    result->count = 0;
    result->names = nullptr;
  }
  QOR_RUN("QorPartitionGetOtlChanges", notDone(context, "Listing outline change files"));
}
QORFUNC(QORSTS) QorPartitionReadOtlChangeFile(QORHCTX context, const PartitionOtlReadRequest *request,
                                              const PartitionOtlReadResult *result) {
  (void)request;
  (void)result;
  QOR_RUN("QorPartitionReadOtlChangeFile", notDone(context, "Reading an outline change file"));
}
QORFUNC(QORSTS) QorPartitionFreeOtlChanges(QORHCTX context) {
  QOR_RUN("QorPartitionFreeOtlChanges", freeChanges(context));
}
QORFUNC(QORSTS) QorPartitionApplyOtlChangeFile(QORHCTX context, uint16_t count, const char *const *files) {
  (void)count;
  (void)files;
  QOR_RUN("QorPartitionApplyOtlChangeFile", notDone(context, "Applying outline change files"));
}
QORFUNC(QORSTS) QorPartitionApplyOtlChangeRecs(QORHCTX context, const PartitionOtlApplyRequest *request) {
  (void)request;
  QOR_RUN("QorPartitionApplyOtlChangeRecs", notDone(context, "Applying outline change records"));
}
QORFUNC(QORSTS) QorPartitionPurgeOtlChangeFile(QORHCTX context, const PartitionPurgeRequest *request,
                                               uint32_t purgePoint) {
  (void)request;
  (void)purgePoint;
  QOR_RUN("QorPartitionPurgeOtlChangeFile", notDone(context, "Purging outline changes"));
}
QORFUNC(QORSTS) QorPartitionResetOtlChangeTime(QORHCTX context, const PartitionSide *mine, const PartitionSide *other) {
  (void)mine;
  (void)other;
  QOR_RUN("QorPartitionResetOtlChangeTime", notDone(context, "Acknowledging outline changes"));
}
