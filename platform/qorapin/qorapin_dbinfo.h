/* QORAPIN database and application information: the recent operations of the database
 * information record (QORDBINFO, qorapin.h), the application settings, the run-time and
 * storage statistics and the file list of a database.
 *
 * The embedded server fills the whole QORDBINFO: the names, the kind, the status, the data
 * status (0 the database holds no data; the store's setting "datastatus"), the start time of
 * the load (0 when not loaded), the sizes, the settings in effect, the volumes of the
 * database's state record (the block is 730 + 270 x volumeCount bytes) and the recent
 * operations. Fields as the server fills them:
 *   byteCounts: index cache, data file cache, data cache (each the size set and the size in
 *   use), then the outline file and the cell file, all in bytes;
 *   flags698: compression, pre-image access, committed access (bit 0); flags710: cache
 *   memory locking, volumes in use; word712: the compression kind; counts714: lock wait
 *   (0xFFFFFFFF for ever), commit blocks, commit rows.
 * Dates: seven u16 as in qorapin_sysinfo.h.
 * Recent operations: entry 0 the latest calculation, 1 the latest data load or dimension
 * build, 2 the latest other operation (clear, restructure); each 75 bytes: */
#ifndef QORAPIN_DBINFO_H
#define QORAPIN_DBINFO_H

#include "qorapin.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
typedef struct QORDBOPERATION {
  uint32_t kind;          /* 0: 0 calculation, 1 data load or build, 2 other; as the slot */
  char user[31];          /* 4 */
  uint32_t hasStart;      /* 35: 1 when start holds a date */
  uint16_t start[7];      /* 39: a date as QorGetTimeElapsed's callers read dates (qorapin_sysinfo.h) */
  uint32_t hasEnd;        /* 53 */
  uint16_t end[7];        /* 57 */
  uint32_t note;          /* 71: kind 1: bit 0 records were refused, bit 1 a dimension build */
} QORDBOPERATION;
#pragma pack(pop)
#define QOR_DBOP_CALC 0
#define QOR_DBOP_LOAD 1
#define QOR_DBOP_OTHER 2
#define QOR_DBOP_NOTE_REFUSED 1u
#define QOR_DBOP_NOTE_BUILD 2u

/* Application settings: 96 bytes. A set needs full rights on the application (0x0200) and a
 * server context; every field is checked first (a terminated description, flags 0 or 1, a
 * known access level) and a refusal is a level-4 message that leaves the settings as they
 * were. An application never set reads: may start, starts with the server, no minimum
 * access, connections allowed, commands allowed, updates allowed, locks timed out after
 * 3600 seconds, no limit of files. */
#pragma pack(push, 1)
typedef struct QORAPPSTATE {
  char description[80];         /* 0 */
  uint8_t mayStart;             /* 80: flag A */
  uint8_t startWithServer;      /* 81: flag B */
  uint16_t minimumAccess;       /* 82: 0, 0x0111, 0x0113, 0x0117, 0x0137 */
  uint8_t allowConnects;        /* 84: flag C */
  uint8_t allowCommands;        /* 85: flag D */
  uint8_t allowUpdates;         /* 86: flag E */
  uint8_t security;             /* 87: flag F */
  uint32_t lockTimeout;         /* 88: seconds */
  uint32_t fileLimit;           /* 92: 0 none */
} QORAPPSTATE;
#pragma pack(pop)
#define QOR_STS_APP_SETTING 1051098  /* an application setting out of range */
/* The application's settings are its manager's (0x0200), read and set alike. *state: one
 * QORAPPSTATE for QorFree. */
QORFUNC(QORSTS) QorGetApplicationState(QORHCTX context, const char *application, QORAPPSTATE **state);
QORFUNC(QORSTS) QorSetApplicationState(QORHCTX context, const char *application, const QORAPPSTATE *state);
/* Run-time statistics of a database: 158 bytes, then one 91-byte entry per dimension. */
#pragma pack(push, 1)
typedef struct QORDBSTATSENTRY {
  char name[81];                /* 0: the dimension */
  uint16_t kind;                /* 81: 1 sparse, 0 dense */
  uint32_t members;             /* 83: members in the outline */
  uint32_t membersWithCells;    /* 87: members some cell names */
} QORDBSTATSENTRY;
typedef struct QORDBSTATS {
  uint16_t reserved0;
  uint32_t count;               /* 2: entries */
  uint32_t reserved6;
  uint32_t blockCells;          /* 10: cells of a block (8 bytes each) */
  uint32_t reserved14[2];
  double existingBlocks;        /* 22 */
  double potentialBlocks;       /* 30 */
  double inputCells;            /* 38 */
  double reserved46;
  double cellsPerBlock;         /* 54 */
  double reserved62[2];
  double cells;                 /* 78 */
  double reserved86[6];
  double blockDensity;          /* 134: cells per block's cells */
  double sparseDensity;         /* 142: existing per potential blocks */
  double clustering;            /* 150 */
  /* 158: count QORDBSTATSENTRY follow */
} QORDBSTATS;
/* Storage statistics: the record the caller owns (20 bytes) and 298-byte list entries. */
typedef struct QORSMSTATS {
  uint32_t reserved0;
  uint16_t taken[7];            /* 4: when the figures were taken, a date */
  uint16_t reserved18;
} QORSMSTATS;
typedef struct QORSMSTATSENTRY {
  uint16_t reserved0;
  char name[288];               /* 2 */
  double value;                 /* 290 */
} QORSMSTATSENTRY;
/* One file of a database: 285 bytes. */
typedef struct QORDBFILE {
  uint8_t reserved0[18];
  char name[256];               /* 18: the file's name in the database's folder */
  uint32_t size;                /* 274: bytes (0xFFFFFFFF when larger) */
  uint8_t reserved278[4];
  uint16_t type;                /* 282: 1 data (the cells), 2 index (the outline) */
  uint8_t open;                 /* 284: 1 while the database is loaded */
} QORDBFILE;
#pragma pack(pop)
/* All three need read access to the database. *stats and *list are blocks for QorFree (the
 * list null when *count is 0); record is the caller's. typeMask: 1 data files, 2 index files. */
QORFUNC(QORSTS) QorGetDatabaseStats(QORHCTX context, const char *application, const char *database,
                                    QORDBSTATS **stats);
QORFUNC(QORSTS) QorGetSMStats(QORHCTX context, const char *application, const char *database,
                              QORSMSTATS *record, uint16_t *count, QORSMSTATSENTRY **list);
QORFUNC(QORSTS) QorListDbFiles(QORHCTX context, const char *application, const char *database,
                               uint16_t typeMask, uint16_t *count, QORDBFILE **list);

#ifdef __cplusplus
}
#endif

#endif
