/* QORAPIN partition records: a database's partition definitions as the client library hands
 * them out and takes them back. Included by qorapin.h.
 *
 * Every record is packed and little-endian; pointer fields have the platform's width, so
 * the byte offsets in the comments hold for the 32-bit build (checked below). Text arrays
 * are NUL-terminated and hold at most one byte less than their width. Every block a pointer
 * field refers to is a library block (QorAlloc/QorFree); a record inside a definition
 * context is freed with everything it points to by QorPartitionFreeDefCtx.
 */
#ifndef QORAPIN_PARTITION_H
#define QORAPIN_PARTITION_H

#include "qorapin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Partition type bits, in records, list queries and list entries. */
#define QOR_PARTITION_REPLICATED 1u
#define QOR_PARTITION_LINKED 2u
#define QOR_PARTITION_TRANSPARENT 4u
/* dataRole: the database of the file is the data source (1) or target (2); outlineRole: it
 * sends (1) or receives (2) outline changes. */
#define QOR_PARTITION_ROLE_SOURCE 1u
#define QOR_PARTITION_ROLE_TARGET 2u

/* The owner name of a client definition file, in all three owner fields. */
#define QOR_PARTITION_CLIENT_OWNER "_client_"

#pragma pack(push, 1)
/* One side's areas: count area texts, in area order (6 bytes). */
typedef struct PartitionShape {
  uint16_t areaCount;
  char **areas; /* null when areaCount is 0 */
} PartitionShape;

/* Member mappings: element k of the two arrays is one mapping (12 bytes). */
typedef struct MemberMapBlock {
  uint32_t count;
  char **sourceNames;
  char **targetNames;
} MemberMapBlock;

/* One partition of the database D whose file holds the record (359 bytes). */
typedef struct PartitionDefRecord {
  char partnerServer[31];      /*   0: the other database of the partition */
  char partnerApplication[9];  /*  31 */
  char partnerDatabase[9];     /*  40 */
  char user[31];               /*  49: log-in used to reach the partner */
  char password[101];          /*  80: clear in memory; never written in clear */
  char *description;           /* 181: D's note; null for none */
  PartitionShape shape;        /* 185: D's side of the areas */
  uint16_t partitionType;      /* 191: QOR_PARTITION_* (the type block starts here) */
  uint16_t dataRole;           /* 193 */
  uint16_t outlineRole;        /* 195 */
  MemberMapBlock memberMaps;   /* 197 */
  MemberMapBlock *areaMemberMaps; /* 209: one block per area of the shape; null for none */
  uint32_t replicationValue;   /* 213 */
  uint8_t replicationFlag;     /* 217: 1 in new records */
  uint8_t targetUpdatable;     /* 218 */
  char linkUser[31];           /* 219: linked kind's default source log-in */
  char linkPassword[101];      /* 250 */
  uint32_t retainedState;      /* 351 */
  uint32_t outlineState;       /* 355 */
} PartitionDefRecord;

/* A definition context: the owner of the file and its records. Bytes 49 to 83 are the
 * library's own. */
typedef struct PartitionDefContext {
  char ownerServer[31];        /*  0 */
  char ownerApplication[9];    /* 31 */
  char ownerDatabase[9];       /* 40 */
  uint8_t library[35];         /* 49 */
  uint16_t recordCount;        /* 84 */
  PartitionDefRecord *records; /* 86: recordCount consecutive records, one block */
} PartitionDefContext;

/* One partition of the listed database D (69 bytes). Times are seconds since 1970, 0 when
 * not yet set. */
typedef struct PartitionListEntry {
  uint16_t partitionType;      /*  0 */
  uint16_t dataRole;           /*  2 */
  uint16_t outlineRole;        /*  4 */
  char partnerServer[31];      /*  6 */
  char partnerApplication[9];  /* 37 */
  char partnerDatabase[9];     /* 46 */
  uint32_t outlineTime;        /* 55: D's outline last updated for this partition */
  uint32_t targetDataTime;     /* 59 */
  uint8_t unused[2];           /* 63 */
  uint32_t sourceDataTime;     /* 65 */
} PartitionListEntry;

/* What QorPartitionGetList lists (6 bytes). */
typedef struct PartitionListQuery {
  uint16_t typeBits;   /* any combination of the QOR_PARTITION_* types */
  uint16_t roleBits;   /* 1 where D is the source, 2 where it is the target, 3 both */
  uint16_t listKind;   /* 3 every activated partition; 2 the same, for outline changes */
} PartitionListQuery;

/* A definition to check against its partner (22 bytes). */
typedef struct PartitionValidateRequest {
  uint16_t reserved;           /*  0: 0 */
  const char *localFile;       /*  2: this database's local definition file */
  uint16_t partitionType;      /*  6 */
  uint16_t role;               /*  8: 1 source, 2 target */
  const char *partnerServer;   /* 10 */
  const char *partnerApplication; /* 14 */
  const char *partnerDatabase; /* 18 */
} PartitionValidateRequest;

/* Which outline change file to purge (16 bytes). */
typedef struct PartitionPurgeRequest {
  uint16_t partitionType;      /*  0 */
  uint16_t role;               /*  2: 1 source, 2 target */
  const char *partnerServer;   /*  4 */
  const char *partnerApplication; /* 8 */
  const char *partnerDatabase; /* 12 */
} PartitionPurgeRequest;

/* One finding of a definition's validation (347 bytes). */
typedef struct PartitionValidateMessage {
  uint16_t category;           /*  0: QOR_PARTITION_CHECK_* */
  uint32_t row;                /*  2: the area or mapping concerned, from 1; 0 for none */
  uint32_t secondRow;          /*  6: the other area of an overlap; 0 for none */
  uint8_t reserved[81];        /* 10: zero */
  char text[256];              /* 91: code page 932, NUL-terminated */
} PartitionValidateMessage;

/* The owner a new definition file is written for (12 bytes). */
typedef struct PartitionFileOwner {
  const char *server;
  const char *application;
  const char *database;
} PartitionFileOwner;
#pragma pack(pop)

/* Categories of validation findings, each about the side whose database was validated.
 *   1 the partner database cannot be used: its server or database is missing, or the log-in
 *     stored for it fails there (checked like any log-in at that server, failed ones slowing
 *     down further tries of the name) or holds no read access to it;
 *   2 a member mapping names, on this side, a member this database's outline lacks (row:
 *     the mapping);
 *   3 an area of this side does not parse or names members the outline lacks (row: area);
 *   4 two areas of this side share cells (row and second row: the two areas);
 *   5 the two definition files disagree: the partition is missing from one, or their areas
 *     or member mappings differ in number or names;
 *   6 an area covers different numbers of cells on the two sides (row: the area). */
#define QOR_PARTITION_CHECK_PARTNER 1u
#define QOR_PARTITION_CHECK_MAPPING 2u
#define QOR_PARTITION_CHECK_AREA 3u
#define QOR_PARTITION_CHECK_OVERLAP 4u
#define QOR_PARTITION_CHECK_FILES 5u
#define QOR_PARTITION_CHECK_CELLS 6u

/* A definition file opened or created for reading and writing; 0 is never a handle. */
typedef uint32_t QORHPARTFILE;

/* The definition file is damaged, or not one this library wrote. */
#define QOR_STS_PARTITION_FILE 1051090
/* No such definition file handle. */
#define QOR_STS_PARTITION_HANDLE 1051091
/* An area text that does not parse or names unknown members. */
#define QOR_STS_PARTITION_AREA 1051092

/* Definition files. Their records' passwords are sealed on disk: with the store's key in a
 * database's files, with the Windows user's key in a client file (owner "_client_" in all
 * three names); one that does not open reads as empty. In memory they are clear text.
 *
 * Creates (or empties) the file for the owner and opens it; *defCtx is a fresh context
 * naming the owner, without records. Every later write of the handle names this owner. */
QORFUNC(QORSTS) QorPartitionNewDefFile(QORHCTX context, const char *fileName, const PartitionFileOwner *owner,
                                       QORHPARTFILE *file, PartitionDefContext **defCtx);
/* Opens an existing file; *defCtx is a fresh context without records (null on failure). */
QORFUNC(QORSTS) QorPartitionOpenDefFile(QORHCTX context, const char *fileName, QORHPARTFILE *file,
                                        PartitionDefContext **defCtx);
/* Reads the file's owner and records into defCtx, freeing the records it held. A damaged
 * file leaves defCtx without records. */
QORFUNC(QORSTS) QorPartitionReadDefFile(QORHCTX context, QORHPARTFILE file, PartitionDefContext *defCtx);
/* Writes defCtx's records, with every block they point to, over the file: written beside it
 * and put in its place only when complete. */
QORFUNC(QORSTS) QorPartitionWriteDefFile(QORHCTX context, QORHPARTFILE file, const PartitionDefContext *defCtx);
QORFUNC(QORSTS) QorPartitionCloseDefFile(QORHCTX context, QORHPARTFILE file);
/* Frees the context with its record array and every block the records point to (null
 * pointers and null elements allowed); passwords are zeroed first. A null context is allowed. */
QORFUNC(QORSTS) QorPartitionFreeDefCtx(QORHCTX context, PartitionDefContext *defCtx);

/* Makes the stored partition object of the context's active database (type
 * QOR_OBJ_PARTITION, named like the database) its active definitions, all or nothing.
 * Designer access; QOR_STS_NO_OBJECT when there is no object, QOR_STS_PARTITION_FILE when
 * it is damaged. */
QORFUNC(QORSTS) QorPartitionReplaceDefFile(QORHCTX context);
/* The activated partitions of the context's active database whose type is among the
 * query's type bits and whose data role among its role bits: count entries in one block for
 * QorFree (none when empty). listKind 3 and 2 both list every activated partition (2 is the
 * outline synchronisation's list); any other value is refused. Read access. */
QORFUNC(QORSTS) QorPartitionGetList(QORHCTX context, const PartitionListQuery *query, uint16_t *count,
                                    PartitionListEntry **list);

/* The number of cells the area text covers in the context's active database (qor_area.h:
 * member-set text, the dimensions it does not name with all their stored members). A text
 * that does not parse or names unknown members fails with QOR_STS_PARTITION_AREA and a
 * message naming its position. Read access. */
QORFUNC(QORSTS) QorPartitionGetAreaCellCount(QORHCTX context, const char *area, double *cells);
/* Checks this side of a partition (the context's active database, its local definition file
 * in the request) against the partner's local definition file: *count findings in one block
 * for QorFree at *messages (none when the definition is sound). Designer access on the
 * active database. A file that does not read, or a request without names, fails the call. */
QORFUNC(QORSTS) QorPartitionValidateDefinition(QORHCTX context, const PartitionValidateRequest *request,
                                               uint32_t *count, PartitionValidateMessage **messages,
                                               const char *partnerFile);

/* The context's active application and database: two blocks for QorFree, empty texts when
 * none is active; *access (may be null) the user's access to it, 0 when none is active. */
QORFUNC(QORSTS) QorGetActive(QORHCTX context, char **application, char **database, uint16_t *access);
/* Leaves the context without an active database. */
QORFUNC(QORSTS) QorClearActive(QORHCTX context);

#ifdef __cplusplus
}

#define QOR_PARTITION_AT(type, field, at) \
  static_assert(sizeof(void *) != 4 || offsetof(type, field) == (at), #type "." #field)
QOR_PARTITION_AT(PartitionShape, areas, 2);
QOR_PARTITION_AT(MemberMapBlock, targetNames, 8);
QOR_PARTITION_AT(PartitionDefRecord, user, 49);
QOR_PARTITION_AT(PartitionDefRecord, password, 80);
QOR_PARTITION_AT(PartitionDefRecord, description, 181);
QOR_PARTITION_AT(PartitionDefRecord, shape, 185);
QOR_PARTITION_AT(PartitionDefRecord, partitionType, 191);
QOR_PARTITION_AT(PartitionDefRecord, dataRole, 193);
QOR_PARTITION_AT(PartitionDefRecord, outlineRole, 195);
QOR_PARTITION_AT(PartitionDefRecord, memberMaps, 197);
QOR_PARTITION_AT(PartitionDefRecord, areaMemberMaps, 209);
QOR_PARTITION_AT(PartitionDefRecord, replicationValue, 213);
QOR_PARTITION_AT(PartitionDefRecord, replicationFlag, 217);
QOR_PARTITION_AT(PartitionDefRecord, targetUpdatable, 218);
QOR_PARTITION_AT(PartitionDefRecord, linkUser, 219);
QOR_PARTITION_AT(PartitionDefRecord, linkPassword, 250);
QOR_PARTITION_AT(PartitionDefRecord, retainedState, 351);
QOR_PARTITION_AT(PartitionDefRecord, outlineState, 355);
QOR_PARTITION_AT(PartitionDefContext, ownerApplication, 31);
QOR_PARTITION_AT(PartitionDefContext, ownerDatabase, 40);
QOR_PARTITION_AT(PartitionDefContext, recordCount, 84);
QOR_PARTITION_AT(PartitionDefContext, records, 86);
QOR_PARTITION_AT(PartitionListEntry, partnerServer, 6);
QOR_PARTITION_AT(PartitionListEntry, partnerApplication, 37);
QOR_PARTITION_AT(PartitionListEntry, partnerDatabase, 46);
QOR_PARTITION_AT(PartitionListEntry, outlineTime, 55);
QOR_PARTITION_AT(PartitionListEntry, targetDataTime, 59);
QOR_PARTITION_AT(PartitionListEntry, sourceDataTime, 65);
QOR_PARTITION_AT(PartitionValidateRequest, localFile, 2);
QOR_PARTITION_AT(PartitionValidateRequest, partitionType, 6);
QOR_PARTITION_AT(PartitionValidateRequest, role, 8);
QOR_PARTITION_AT(PartitionValidateRequest, partnerServer, 10);
QOR_PARTITION_AT(PartitionValidateRequest, partnerDatabase, 18);
QOR_PARTITION_AT(PartitionValidateMessage, row, 2);
QOR_PARTITION_AT(PartitionValidateMessage, secondRow, 6);
QOR_PARTITION_AT(PartitionValidateMessage, text, 91);
QOR_PARTITION_AT(PartitionPurgeRequest, partnerServer, 4);
QOR_PARTITION_AT(PartitionPurgeRequest, partnerDatabase, 12);
#undef QOR_PARTITION_AT
static_assert(sizeof(void *) != 4 ||
                  (sizeof(PartitionShape) == 6 && sizeof(MemberMapBlock) == 12 &&
                   sizeof(PartitionDefRecord) == 359 && sizeof(PartitionDefContext) == 90 &&
                   sizeof(PartitionListEntry) == 69 && sizeof(PartitionListQuery) == 6 &&
                   sizeof(PartitionValidateRequest) == 22 && sizeof(PartitionValidateMessage) == 347 &&
                   sizeof(PartitionPurgeRequest) == 16 && sizeof(PartitionFileOwner) == 12),
              "partition record sizes");
#endif

#endif /* QORAPIN_PARTITION_H */
