/* QORAPIN server information records: what a server reports about its machine, its own
 * configuration and the state of its applications and databases. Included by qorapin.h.
 *
 * Every record is packed and little-endian, with the byte offsets in the comments (checked
 * below). Text fields are NUL-terminated within their width. Every record and list is one
 * block for QorFree.
 *
 * Date fields: seven u16 in this order and meaning: seconds (0-59), minutes, hours (0-23),
 * day of month (1-31), month (0-11), years since 1900, day of week (0 = Sunday), the order
 * the locale library's GCTimeToString takes. Start times: seconds since 1970 (UTC), handed to
 * QorGetTimeElapsed.
 */
#ifndef QORAPIN_SYSINFO_H
#define QORAPIN_SYSINFO_H

#include "qorapin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flag bits of QOROSRESOURCES.flags. */
#define QOR_OSFLAG_MULTIPROCESSOR 0x01u /* more than one processor */
#define QOR_OSFLAG_NETWORK 0x02u        /* a network is present */
#define QOR_OSFLAG_MOUSE 0x04u          /* a mouse is installed */
#define QOR_OSFLAG_REMOTE 0x08u         /* the server runs in a remote session */

/* No database in a QORDBSTATUSENTRY (an application without databases): its status. */
#define QOR_DBSTATUS_NONE 0xFFFFu

#pragma pack(push, 1)
/* One drive of the server's machine: 384 bytes. */
typedef struct QORDRIVEINFO {
  uint8_t reserved0[4];
  char name[121];        /* 4: root, such as "C:\" */
  char fileSystem[125];  /* 125: file system name, empty when the drive holds no volume */
  char label[61];        /* 250: volume label */
  char type[61];         /* 311: "fixed", "removable", "network", "CD-ROM", "RAM disk" */
  uint32_t totalMB;      /* 372: size in megabytes */
  uint32_t freeMB;       /* 376: free megabytes */
  uint32_t serialNumber; /* 380: volume serial number */
} QORDRIVEINFO;

/* The server machine's resources: 509 bytes, then driveCount QORDRIVEINFO. */
typedef struct QOROSRESOURCES {
  char osName[61];            /* 0: operating system */
  char osVersion[65];         /* 61: its version and build */
  uint16_t now[7];            /* 126: the machine's local date and time (date fields) */
  uint32_t startTime;         /* 140: when the server started */
  uint32_t processors;        /* 144: number of processors */
  uint8_t reserved148[4];
  char processorType[61];     /* 152: processor architecture */
  uint32_t memoryKB;          /* 213: physical memory, kilobytes */
  uint32_t memoryFreeKB;      /* 217: physical memory available, kilobytes */
  uint32_t memoryLoad;        /* 221: memory in use, percent */
  uint8_t flags;              /* 225: QOR_OSFLAG_* */
  uint8_t reserved226[3];
  char names[256];            /* 229: the machine's names (computer, DNS host, DNS domain when
                                 there is one), one NUL-terminated text after another, ended by
                                 an empty text */
  uint32_t pageFileKB;        /* 485: paging file size, kilobytes */
  uint32_t pageFileFreeKB;    /* 489: paging file available, kilobytes */
  uint32_t virtualFreeKB;     /* 493: virtual address space available to the server, kilobytes */
  uint32_t driveCount;        /* 497 */
  uint8_t reserved501[8];
  /* 509: driveCount QORDRIVEINFO follow */
} QOROSRESOURCES;

/* One item of the server's system configuration: 123 bytes. */
typedef struct QORSYSCFGITEM {
  char name[61];
  char value[62];
} QORSYSCFGITEM;

/* The server's system configuration: 200 bytes, then itemCount QORSYSCFGITEM. */
typedef struct QORSYSCFG {
  uint8_t reserved0[8];
  char server[119];   /* 8: the server's name */
  uint32_t startTime; /* 127: when the server started */
  uint8_t reserved131[4];
  char version[61];   /* 135: the server's version, "6.5.0" */
  uint32_t itemCount; /* 196 */
  /* 200: itemCount QORSYSCFGITEM follow */
} QORSYSCFG;

/* One configuration value of the server: 287 bytes. */
typedef struct QORCONFIGVALUE {
  char name[31];
  char value[256];
} QORCONFIGVALUE;

/* The server's configuration values: count, then count QORCONFIGVALUE from byte 4. Never
 * holds a password or a password's hash. */
typedef struct QORCONFIGVALUES {
  uint32_t count;
  /* 4: count QORCONFIGVALUE follow */
} QORCONFIGVALUES;

/* The state of one application and one of its databases: 22 bytes. Status values: 0 not
 * loaded, 1 loading, 2 loaded, 3 unloading; QOR_DBSTATUS_NONE for no database. */
typedef struct QORDBSTATUSENTRY {
  char application[9];
  char database[9];
  uint16_t applicationStatus; /* 18 */
  uint16_t databaseStatus;    /* 20 */
} QORDBSTATUSENTRY;

/* Time since a start time: 16 bytes. */
typedef struct QORTIMEELAPSED {
  uint32_t days;
  uint32_t hours;
  uint32_t minutes;
  uint32_t seconds;
} QORTIMEELAPSED;
#pragma pack(pop)

/* Any logged-in user of a server context. *record: one block for QorFree. */
QORFUNC(QORSTS) QorGetOSResources(QORHCTX context, QOROSRESOURCES **record);
QORFUNC(QORSTS) QorGetSysCfg(QORHCTX context, QORSYSCFG **record);
QORFUNC(QORSTS) QorGetConfigValues(QORHCTX context, QORCONFIGVALUES **record);
/* Every application and database the user has some access to (all for a supervisor), one
 * entry per database and one for an application without any; application and database
 * (null or empty: all) narrow the list. *list: a block for QorFree, null when *count is 0. */
QORFUNC(QORSTS) QorGetDatabaseStatus(QORHCTX context, const char *application, const char *database,
                                     uint16_t *count, QORDBSTATUSENTRY **list);
/* Time from startTime until now; zero when startTime lies ahead. No context. */
QORFUNC(QORSTS) QorGetTimeElapsed(uint32_t startTime, QORTIMEELAPSED *elapsed);

#ifdef __cplusplus
}

static_assert(sizeof(QORDRIVEINFO) == 384, "drive entry layout");
static_assert(offsetof(QORDRIVEINFO, fileSystem) == 125 && offsetof(QORDRIVEINFO, label) == 250 &&
                  offsetof(QORDRIVEINFO, type) == 311 && offsetof(QORDRIVEINFO, totalMB) == 372,
              "drive entry layout");
static_assert(offsetof(QOROSRESOURCES, now) == 126 && offsetof(QOROSRESOURCES, startTime) == 140 &&
                  offsetof(QOROSRESOURCES, processorType) == 152 && offsetof(QOROSRESOURCES, memoryKB) == 213 &&
                  offsetof(QOROSRESOURCES, flags) == 225 && offsetof(QOROSRESOURCES, names) == 229 &&
                  offsetof(QOROSRESOURCES, pageFileKB) == 485 && offsetof(QOROSRESOURCES, driveCount) == 497,
              "OS resources layout");
static_assert(sizeof(QOROSRESOURCES) == 509, "OS resources layout");
static_assert(sizeof(QORSYSCFGITEM) == 123 && sizeof(QORSYSCFG) == 200, "system configuration layout");
static_assert(offsetof(QORSYSCFG, startTime) == 127 && offsetof(QORSYSCFG, version) == 135 &&
                  offsetof(QORSYSCFG, itemCount) == 196,
              "system configuration layout");
static_assert(sizeof(QORCONFIGVALUE) == 287 && sizeof(QORCONFIGVALUES) == 4, "configuration values layout");
static_assert(sizeof(QORDBSTATUSENTRY) == 22 && offsetof(QORDBSTATUSENTRY, databaseStatus) == 20,
              "database status layout");
#endif

#endif /* QORAPIN_SYSINFO_H */
