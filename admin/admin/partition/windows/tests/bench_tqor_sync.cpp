// Opening the replicate-data and the outline synchronisation dialogs on a database with 200
// and with 1,000 partitions, whose partners lie among 3 servers of 1,000 databases each: the
// rows filled with both sides' times. Goal: 1,000 partitions in under 2 s for each dialog.
// Each database's partition list is read once per fill (the count is printed). Prints
// min/median/max of the runs; exits non-zero when it cannot measure. --quick: 20 and 100
// partitions among 3 servers of 510 databases.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ox_basegrid.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_ids.h"
#include "tqor_otlsync.h"
#include "tqor_regionmap.h"
#include "tqor_replication.h"
#include "bench_quick.h"

namespace {

// Opens two dialogs on one database and times each until its rows are there, with server functions
// that answer from memory. Init collects the databases of three chained connections, and
// GetPartitionList turns the main database's entries into region maps, which both dialogs share.
// partitionList answers according to g_active, the database last set active, and counts its calls
// in g_listReads. main resets that counter before each dialog, so the printed number belongs to
// that dialog alone.
const int kServers = 3;
int kDatabases = 1000;
// Set by main for each size before the list is fetched; partitionList reads it at the time of the
// call.
int g_partitions = 1000;
int g_listReads = 0;

// Zeroed, so entry fields that are not filled below read as 0, and taken from calloc to match the
// free in freeBlock.
void* block(size_t bytes) { return calloc(1, bytes); }

QORSTS QORAPI listDatabases(QORHCTX context, const char*, uint16_t* count, QORDBNAME** list) {
  *count = kDatabases;
  *list = static_cast<QORDBNAME*>(block(kDatabases * sizeof(QORDBNAME)));
  if (!*list) return QOR_STS_MEMORY;
  for (int i = 0; i < kDatabases; ++i) {
    snprintf((*list)[i].application, sizeof (*list)[i].application, "App%03d", i / 10);
    // The context number keeps names apart between servers: context 1 and i = 500 give Db1500,
    // context 2 gives Db2500.
    snprintf((*list)[i].database, sizeof (*list)[i].database, "Db%u%03d", unsigned(context), i);
  }
  return 0;
}
QORSTS QORAPI freeBlock(QORHINST, void* p) {
  free(p);
  return 0;
}
QORSTS QORAPI getActive(QORHCTX, char** application, char** database, uint16_t* access) {
  *application = nullptr;
  *database = nullptr;
  *access = 0;
  return 0;
}
QORSTS QORAPI clearActive(QORHCTX) { return 0; }
// The list query is answered without looking at its context or query, so this name is the only
// thing that tells partitionList whose list is wanted.
std::string g_active;
QORSTS QORAPI setActive(QORHCTX, const char*, const char* database, uint16_t* access) {
  // A std::string must not be assigned from a null pointer, so null becomes an empty name, which
  // partitionList treats as a partner.
  g_active = database ? database : "";
  *access = 0xFFFF;
  return 0;
}
QORSTS QORAPI databaseAccess(QORHCTX, const char*, const char*, const char*, uint16_t* count, QORDBACCESS** records) {
  *records = static_cast<QORDBACCESS*>(block(sizeof(QORDBACCESS)));
  (*records)->maxAccess = 0xFFFF;
  *count = 1;
  return 0;
}
QORSTS QORAPI applicationInfo(QORHCTX, const char*, QORAPPINFO** info) {
  *info = static_cast<QORAPPINFO*>(block(sizeof(QORAPPINFO)));
  (*info)->status = 2;
  return 0;
}
// The partitions of the database the dialogs open on: partners spread over the three
// servers' databases, half of them sources, of the three kinds in turn, with outline and
// data times.
QORSTS QORAPI partitionList(QORHCTX, const PartitionListQuery*, uint16_t* count, PartitionListEntry** list) {
  // Counted ahead of the branch, so reads of the main database and of partners both show in the
  // total.
  ++g_listReads;
  // A partner lists its one partition with the database the dialogs open on.
  if (g_active != "Db1500") {
    *count = 1;
    *list = static_cast<PartitionListEntry*>(block(sizeof(PartitionListEntry)));
    PartitionListEntry& e = **list;
    e.partitionType = QOR_PARTITION_REPLICATED;
    // A partner has role 2 whatever the main list says about the pair, and its outline time is the
    // fixed base value.
    e.dataRole = e.outlineRole = 2;
    strcpy(e.partnerServer, "SERVER0");
    strcpy(e.partnerApplication, "App050");
    strcpy(e.partnerDatabase, "Db1500");
    e.outlineTime = 1700000000u;
    return 0;
  }
  const int kPartitions = g_partitions;
  *count = static_cast<uint16_t>(kPartitions);
  *list = static_cast<PartitionListEntry*>(block(kPartitions * sizeof(PartitionListEntry)));
  const uint16_t types[] = {QOR_PARTITION_REPLICATED, QOR_PARTITION_LINKED, QOR_PARTITION_TRANSPARENT};
  // For i = 10 the entry is linked, has role 2 and names SERVER1, App007, Db2070; its source data
  // time is the base plus 10 and its outline time the base plus 3. As 7 shares no factor with 1000
  // or 510, no partner appears twice.
  for (int i = 0; i < kPartitions; ++i) {
    PartitionListEntry& e = (*list)[i];
    e.partitionType = types[i % 3];
    e.dataRole = static_cast<uint16_t>(i % 2 ? 1 : 2);
    e.outlineRole = e.dataRole;
    const int server = i % kServers;
    const int database = (i * 7) % kDatabases;
    snprintf(e.partnerServer, sizeof e.partnerServer, "SERVER%d", server);
    snprintf(e.partnerApplication, sizeof e.partnerApplication, "App%03d", database / 10);
    snprintf(e.partnerDatabase, sizeof e.partnerDatabase, "Db%d%03d", server + 1, database);
    e.sourceDataTime = 1700000000u + static_cast<uint32_t>(i);
    e.targetDataTime = 1700000000u;
    // Every seventh entry has the base time that partners report; the others are 1 to 6 seconds
    // later, so the rows hold both equal and differing outline times.
    e.outlineTime = 1700000000u + static_cast<uint32_t>(i % 7);
  }
  return 0;
}
int noModeless(HWND) { return 1; }

// Turns a difference in counter ticks into milliseconds; frequency is in ticks per second and must
// not be 0, which main checks first.
double ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& frequency) {
  return 1000.0 * double(b.QuadPart - a.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  // Enough databases that the one opened (App050, Db1500) is among them.
  if (quick) kDatabases = 510;
  AdmConnection connections[kServers] = {};
  for (int s = 0; s < kServers; ++s) {
    snprintf(connections[s].server, sizeof connections[s].server, "SERVER%d", s);
    strcpy(connections[s].user, "admin");
    connections[s].context = static_cast<QORHCTX>(s + 1);
    // The array is chained in order and ends in null. The console holds pointers to these locals,
    // so they have to last as long as main does.
    connections[s].next = s + 1 < kServers ? &connections[s + 1] : nullptr;
  }
  AdmConnection* head = &connections[0];
  QORHINST instance = 1;
  static HINSTANCE self = GetModuleHandleA(nullptr);
  TQorConsole& console = tqorConsole();
  console.connections = &head;
  console.apiInstance = &instance;
  console.programModule = &self;
  console.addModeless = noModeless;
  console.removeModeless = noModeless;
  TQorApi& api = tqorApi();
  api.QorListDatabases = listDatabases;
  api.QorFree = freeBlock;
  api.QorGetActive = getActive;
  api.QorClearActive = clearActive;
  api.QorSetActive = setActive;
  api.QorGetDatabaseAccess = databaseAccess;
  api.QorGetApplicationInfo = applicationInfo;
  api.QorPartitionGetList = partitionList;
  COXBaseGrid::RegisterWindowClass(self);

  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
    fprintf(stderr, "no performance counter\n");
    return 2;
  }
  g_qorEnv.Init();
  // The environment keeps this object; main only borrows it and does not delete it.
  TQorCube* cube = g_qorEnv.GetDatabase("SERVER0", "App050", "Db1500", 0);
  if (!cube) {
    fprintf(stderr, "no database to open the dialogs on\n");
    return 2;
  }
  int result = 0;
  for (int partitions : {200, 1000}) {
    // Changes only the loop's copy: 200 becomes 20 and 1000 becomes 100.
    if (quick) partitions /= 10;
    g_partitions = partitions;
    // The list holds bare pointers. Both dialogs use the same maps in all three runs, and main
    // deletes them once the runs for this size are over.
    CPtrList maps;
    const PartitionListQuery query = {7, 3, 3};
    if (!cube->GetPartitionList(&maps, query) || maps.GetCount() != partitions) {
      fprintf(stderr, "the list holds %d partitions, not %d\n", static_cast<int>(maps.GetCount()), partitions);
      return 2;
    }
    std::vector<double> replication, sync;
    int replicationReads = 0, syncReads = 0;
    for (int run = 0; run < 3; ++run) {
      LARGE_INTEGER a, b, c;
      // Also drops the read that GetPartitionList made above, which is not part of opening a
      // dialog.
      g_listReads = 0;
      QueryPerformanceCounter(&a);
      {
        TQorReplication dialog(cube, TRUE, &maps, nullptr);
        // The extra row is the grid's heading. A dialog with too few rows would give a time for
        // less work, so it ends the program.
        if (!dialog.Create(IDD_TQOR_REPLICATION, nullptr) || dialog.grid.GetRowCount() != partitions + 1) {
          fprintf(stderr, "the replicate-data dialog did not open with its rows\n");
          return 2;
        }
        // Read before the window is destroyed, so closing the dialog is not timed.
        QueryPerformanceCounter(&b);
        ::DestroyWindow(dialog.m_hWnd);
      }
      // Overwritten in each run, so the number printed is that of the third one.
      replicationReads = g_listReads;
      g_listReads = 0;
      replication.push_back(ms(a, b, frequency));
      QueryPerformanceCounter(&a);
      {
        TQorOtlSyncDialog dialog(cube, &maps, nullptr);
        if (!dialog.Create(IDD_TQOR_OTL_SYNC, nullptr) || dialog.grid.GetRowCount() != partitions + 1) {
          fprintf(stderr, "the synchronisation dialog did not open with its rows\n");
          return 2;
        }
        QueryPerformanceCounter(&c);
        ::DestroyWindow(dialog.m_hWnd);
      }
      syncReads = g_listReads;
      sync.push_back(ms(a, c, frequency));
    }
    // Three runs in order put the median at index 1.
    std::sort(replication.begin(), replication.end());
    std::sort(sync.begin(), sync.end());
    printf("replicate-data dialog, %d partitions: min %.1f ms, median %.1f ms, max %.1f ms, %d list reads "
           "(goal < 2000 ms at 1,000)\n",
           partitions, replication.front(), replication[1], replication.back(), replicationReads);
    printf("outline synchronisation dialog, %d partitions: min %.1f ms, median %.1f ms, max %.1f ms, %d list reads "
           "(goal < 2000 ms at 1,000)\n",
           partitions, sync.front(), sync[1], sync.back(), syncReads);
    // GetNext moves pos on before the map is deleted. RemoveAll then drops the pointers, as the
    // list does not free what they point to.
    for (POSITION pos = maps.GetHeadPosition(); pos;) delete static_cast<TQorRegionMap*>(maps.GetNext(pos));
    maps.RemoveAll();
  }
  // Comes last, after the dialogs and maps that were made from its database are gone.
  g_qorEnv.CleanUpApp();
  return result;
}
