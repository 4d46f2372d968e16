// The database state record: the settings the server keeps for one database, with the disk
// volumes its files may use.
//
// The store keeps the record in the database folder's settings.txt: "dbstate" holds its bytes
// in hexadecimal (280 + 270 x count), "currency" the linked currency database (the fixture
// statement "currency" sets it alone). A database never set reads with these defaults:
// it may start and starts with its application, minimum access none, data cache 3072 KB,
// data file cache 32768 KB, index cache 1024 KB, index page 8 KB, bitmap compression,
// retrieval buffer 10 KB and sort buffer 10 KB, buffered I/O, committed access with
// pre-images, a wait of 20 seconds, commits every 3000 blocks, divide for currency
// conversion, and no volumes.
//
// A set checks every field before it stores anything; a refusal names the field at level 4.
#include <stddef.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "qor_server.h"
#include "qor_server_dbstats.h"

using namespace qor;

static_assert(offsetof(QORDBSTATE, currencyDatabase) == 100, "state record layout");
static_assert(offsetof(QORDBSTATE, currencyConversion) == 190, "state record layout");
static_assert(offsetof(QORDBSTATE, indexCacheSize) == 192, "state record layout");
static_assert(offsetof(QORDBSTATE, ioAccessMode) == 212, "state record layout");
static_assert(offsetof(QORDBSTATE, lockWait) == 220, "state record layout");
static_assert(offsetof(QORDBSTATE, volumeCount) == 276, "state record layout");
static_assert(sizeof(QORDBSTATE) == 280, "state record layout");
static_assert(offsetof(QORDBVOLUME, partitionSize) == 256, "volume entry layout");
static_assert(offsetof(QORDBVOLUME, fileType) == 264, "volume entry layout");
static_assert(offsetof(QORDBVOLUME, fileSize) == 266, "volume entry layout");
static_assert(sizeof(QORDBVOLUME) == 270, "volume entry layout");

namespace {

const uint32_t kUnlimited = 0xFFFFFFFFu;
const uint32_t kMaxVolumes = 4096;  // far beyond any machine's drives; keeps records small

void defaults(QORDBSTATE &s) {
  memset(&s, 0, sizeof s);
  s.mayStart = 1;
  s.startWithApplication = 1;
  s.dataCacheSize = 3072u * 1024;
  s.dataFileCacheSize = 32768u * 1024;
  s.indexCacheSize = 1024u * 1024;
  s.indexPageSize = 8192;
  s.compression = 1;
  s.compressionKind = 2;
  s.retrievalBufferSize = 10u * 1024;
  s.retrievalSortBufferSize = 10u * 1024;
  s.ioAccessMode = 1;
  s.ioAccessModeCopy = 1;
  s.isolation = 1;
  s.preImageAccess = 1;
  s.lockWait = 20;
  s.commitBlocks = 3000;
}

std::string toHex(const uint8_t *bytes, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The stored record's bytes; empty when the setting is absent or damaged (count and size
// disagreeing, odd length, a byte that is no digit).
std::vector<char> storedRecord(const std::string &hex) {
  if (hex.size() % 2 || hex.size() < 2 * sizeof(QORDBSTATE)) return {};
  std::vector<char> bytes(hex.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return {};
    bytes[i] = (char)(hi << 4 | lo);
  }
  uint32_t count;
  memcpy(&count, bytes.data() + offsetof(QORDBSTATE, volumeCount), sizeof count);
  if (count > kMaxVolumes || bytes.size() != QOR_DBSTATE_SIZE(count)) return {};
  return bytes;
}

// settings.txt of a folder with the given keys replaced (or added), as a store change writes it.
std::string settingsWith(const std::string &dir, const std::vector<std::pair<std::string, std::string>> &keys) {
  std::string text, out;
  readFile(dir + "settings.txt", text);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool replaced = false;
    for (const auto &key : keys) replaced = replaced || line.compare(0, key.first.size() + 1, key.first + "=") == 0;
    if (!line.empty() && !replaced) out += line + "\n";
    at = end + 1;
  }
  for (const auto &key : keys) out += key.first + "=" + key.second + "\n";
  return out;
}

bool terminated(const char *field, size_t size) { return memchr(field, 0, size) != nullptr; }

// A cache size in bytes: the unlimited value, or whole KB from low to 4194303 KB.
bool cacheSizeFits(uint32_t bytes, uint32_t lowKb) {
  return bytes == kUnlimited || (bytes % 1024 == 0 && bytes / 1024 >= lowKb);
}

bool flag(uint8_t value) { return value <= 1; }

// The reason the fixed part is refused; empty when every field is in range.
std::string checkFixed(const QORDBSTATE &s) {
  if (!terminated(s.description, sizeof s.description)) return messageFor(Msg::SetDescriptionNoEnd, {});
  if (!flag(s.mayStart) || !flag(s.startWithApplication) || !flag(s.noMissingAggregation) ||
      !flag(s.twoPassCalculation) || !flag(s.createBlocksOnEquations) || !flag(s.lockCache) ||
      !flag(s.compression) || !flag(s.preImageAccess))
    return messageFor(Msg::SetOptionNotBinary, {});
  switch (s.minimumAccess) {
    case 0: case 0x0111: case 0x0113: case 0x0117: case 0x0137: break;
    default: return messageFor(Msg::SetMinimumAccessUnknown, {});
  }
  if (!cacheSizeFits(s.dataCacheSize, 3072)) return messageFor(Msg::SetDataCacheRange, {});
  if (!cacheSizeFits(s.dataFileCacheSize, 8192)) return messageFor(Msg::SetDataFileCacheRange, {});
  if (!cacheSizeFits(s.indexCacheSize, 1024)) return messageFor(Msg::SetIndexCacheRange, {});
  if (s.indexPageSize % 1024 || s.indexPageSize < 1024 || s.indexPageSize > 8192)
    return messageFor(Msg::SetIndexPageRange, {});
  if (s.compressionKind != 1 && s.compressionKind != 2) return messageFor(Msg::SetCompressionUnknown, {});
  if (s.retrievalBufferSize % 1024 || s.retrievalBufferSize < 2u * 1024 || s.retrievalBufferSize > 100000u * 1024)
    return messageFor(Msg::SetRetrievalBufferRange, {});
  if (s.retrievalSortBufferSize % 1024 || s.retrievalSortBufferSize < 10u * 1024 ||
      s.retrievalSortBufferSize > 100000u * 1024)
    return messageFor(Msg::SetRetrievalSortBufferRange, {});
  if ((s.ioAccessMode != 1 && s.ioAccessMode != 2) || (s.ioAccessModeCopy != 1 && s.ioAccessModeCopy != 2))
    return messageFor(Msg::SetIoModeUnknown, {});
  if (s.isolation != 1 && s.isolation != 2) return messageFor(Msg::SetIsolationUnknown, {});
  if (s.lockWait != kUnlimited && s.lockWait > 2147483) return messageFor(Msg::SetLockWaitRange, {});
  if (!terminated(s.currencyDatabase, sizeof s.currencyDatabase)) return messageFor(Msg::SetCurrencyDbNoEnd, {});
  if (!terminated(s.currencyTypeMember, sizeof s.currencyTypeMember)) return messageFor(Msg::SetCurrencyTypeNoEnd, {});
  if (s.currencyConversion > 1) return messageFor(Msg::SetCurrencyConversionUnknown, {});
  return std::string();
}

std::string checkVolume(const QORDBVOLUME &v) {
  if (!terminated(v.name, sizeof v.name) || !v.name[0]) return messageFor(Msg::SetVolumeNoName, {});
  if (!std::isfinite(v.partitionSize) ||
      (v.partitionSize != 0 && (v.partitionSize < 8192 || v.partitionSize > 8796093022207.0)))
    return messageFor(Msg::SetVolumePartitionRange, {v.name});
  if (v.fileType < 1 || v.fileType > 3) return messageFor(Msg::SetVolumeFileTypeUnknown, {v.name});
  if (v.fileSize < 8192 || v.fileSize > 2097152)
    return messageFor(Msg::SetVolumeFileSizeRange, {v.name});
  return std::string();
}

}  // namespace

namespace qor {

std::vector<char> databaseStateBytes(const std::string &dir) {
  std::vector<char> bytes = storedRecord(serverSetting(dir, "dbstate"));
  if (bytes.empty()) {
    QORDBSTATE fresh;
    defaults(fresh);
    bytes.assign((const char *)&fresh, (const char *)&fresh + sizeof fresh);
  }
  return bytes;
}

}  // namespace qor

namespace {

QORSTS databaseState(QORHCTX context, const char *application, const char *database,
                     QORDBSTATE **state) {
  if (!state) return QOR_STS_ARGUMENT;
  *state = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = application ? application : "", db = database ? database : "";
  if (db.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (QORSTS st = mayRead(scope, app, db)) return st;
  const std::string dir = placeDir(scope, app, db);
  std::vector<char> bytes = databaseStateBytes(dir);
  QORDBSTATE *rec = (QORDBSTATE *)allocBlock(scope.instance, bytes.size());
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memcpy(rec, bytes.data(), bytes.size());
  memset(rec->currencyDatabase, 0, sizeof rec->currencyDatabase);
  copyField(rec->currencyDatabase, sizeof rec->currencyDatabase, serverSetting(dir, "currency"));
  *state = rec;
  return 0;
}

QORSTS setDatabaseState(QORHCTX context, const char *application, const char *database,
                        const QORDBSTATE *state) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  if (!state) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  std::string app = application ? application : "", db = database ? database : "";
  if (db.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  const std::string place = app + ":" + db;
  auto refuse = [&](const std::string &why) {
    return fail(scope.instance, QOR_STS_DB_SETTING, Msg::SettingsRefused, {place, why});
  };

  // A record not allocated here is taken as the fixed part alone.
  size_t size = blockSize(state);
  if (size == 0) size = sizeof(QORDBSTATE);
  if (state->volumeCount > kMaxVolumes || size != QOR_DBSTATE_SIZE(state->volumeCount))
    return refuse(messageFor(Msg::SetVolumeCount, {std::to_string(state->volumeCount), std::to_string(size)}));
  std::string why = checkFixed(*state);
  if (!why.empty()) return refuse(why);
  const QORDBVOLUME *volumes = (const QORDBVOLUME *)((const uint8_t *)state + sizeof(QORDBSTATE));
  for (uint32_t i = 0; i < state->volumeCount; ++i) {
    QORDBVOLUME v;
    memcpy(&v, &volumes[i], sizeof v);
    why = checkVolume(v);
    if (!why.empty()) return refuse(why);
    for (uint32_t j = 0; j < i; ++j)
      if (sameName(volumes[j].name, v.name)) return refuse(messageFor(Msg::SetVolumeTwice, {v.name}));
  }
  std::string currency = state->currencyDatabase;
  if (!currency.empty()) {
    bool found = false;
    for (const std::string &name : listDirs(placeDir(scope, app, ""))) {
      if (sameName(name, currency) && !sameName(name, db) &&
          serverSetting(placeDir(scope, app, name), "dbtype") == "1") {
        currency = name;
        found = true;
      }
    }
    if (!found) return refuse(messageFor(Msg::SetNoCurrencyDb, {currency, app}));
  }

  // The stored bytes never hold the link; the setting "currency" does.
  std::string bytes((const char *)state, size);
  memset(&bytes[offsetof(QORDBSTATE, currencyDatabase)], 0, sizeof state->currencyDatabase);
  std::string dir = placeDir(scope, app, db);
  StoreChange change(scope.call.dir);
  change.file(storePath(scope, dir + "settings.txt"),
              settingsWith(dir, {{"dbstate", toHex((const uint8_t *)bytes.data(), bytes.size())},
                                 {"currency", currency}}));
  if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::SettingsOfNotStored, {place});
  appendLog(appLogPath(scope.context->server, app), Msg::LogDbSettingsChanged, {db});
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorGetDatabaseState(QORHCTX context, const char *application, const char *database,
                                    QORDBSTATE **state) {
  QOR_RUN("QorGetDatabaseState", databaseState(context, application, database, state));
}

QORFUNC(QORSTS) QorSetDatabaseState(QORHCTX context, const char *application, const char *database,
                                    const QORDBSTATE *state) {
  QOR_RUN("QorSetDatabaseState", setDatabaseState(context, application, database, state));
}
