// Any bytes as a client definition file: what the file reader accepts goes through the
// module's checks and load, then is exchanged back into the records and loaded again; every
// block is freed and the two loads agree.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tqor_file_support.h"
#include "tqor_model_support.h"
#include "tqor_regionmap.h"

using tqormodel::ClearCipher;
using tqormodel::ModelBlocks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqormodel::Hooks hooks;
  hooks.AddDatabase("localhost", "Retail", "Brews");
  ModelBlocks blocks;
  ClearCipher cipher;
  PartitionDefContext ctx;
  memset(&ctx, 0, sizeof ctx);
  if (qorPartDecode(data, size, cipher, blocks, &ctx, nullptr) != QOR_PART_OK) {
    if (!hooks.live.empty()) abort();
    return 0;
  }
  // Client files and database files alike: the owner is taken as the file says.
  const std::string owner(ctx.ownerServer, strnlen(ctx.ownerServer, sizeof ctx.ownerServer));
  int code = 0;
  std::unique_ptr<TQorRegionMap> map(TQorRegionMap::CreateFromContext(&ctx, owner.c_str(), &code));
  if (!map && code != 33 && code != 0) abort();
  if (map) {
    PartitionDefRecord s, t;
    memset(&s, 0, sizeof s);
    memset(&t, 0, sizeof t);
    if (map->DoDataExchange(&s, &t) != 1) abort();
    std::unique_ptr<TQorRegionMap> again(TQorRegionMap::FactoryRegionMap(nullptr, nullptr, map->GetKind()));
    if (!again || again->LoadFromRecords(&s, &t) != 1) abort();
    if (tqormodel::Describe(*map) != tqormodel::Describe(*again)) abort();
    DdbRegionFree(&s);
    DdbRegionFree(&t);
  }
  // Every pair of records of the file loads or is refused, whatever they hold.
  for (uint16_t i = 0; ctx.records && i + 1 < ctx.recordCount; ++i) {
    TQorTransparentMap any;
    any.LoadFromRecords(&ctx.records[i], &ctx.records[i + 1]);
  }
  map.reset();
  qorPartFreeRecords(&ctx, blocks);
  if (!hooks.live.empty()) abort();
  return 0;
}
