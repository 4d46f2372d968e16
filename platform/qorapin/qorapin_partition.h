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

/* ----- Replication and outline changes ----- */

/* The other side of one partition: its server, application and database (12 bytes). */
typedef struct PartitionReplSide {
  const char *server;
  const char *application;
  const char *database;
} PartitionReplSide;

/* A replication of the active database's replicated partitions with the sides given (9 bytes). */
typedef struct PartitionReplRequest {
  uint32_t count;              /*  0: entries of sides */
  uint8_t changedOnly;         /*  4: 1 only the cells changed since the last replication, 0 all */
  const PartitionReplSide *sides; /* 5 */
} PartitionReplRequest;

/* Which partition's outline change files to list (30 bytes). */
typedef struct PartitionOtlChangeRequest {
  const char *partnerServer;   /*  0 */
  const char *partnerApplication; /* 4 */
  const char *partnerDatabase; /*  8 */
  uint16_t partitionType;      /* 12 */
  uint32_t after;              /* 14: files recorded after this time (seconds since 1970) */
  uint32_t dimensionMask;      /* 18: QOR_OTL_DIM_* */
  uint32_t memberMask;         /* 22: QOR_OTL_MEMBER_* */
  uint32_t propertyMask;       /* 26: QOR_OTL_PROP_* */
} PartitionOtlChangeRequest;

/* The change files listed: count names, each a block, in one list block (6 bytes). */
typedef struct PartitionOtlChangeResult {
  uint16_t count;
  char **names;
} PartitionOtlChangeResult;

/* One side of a partition as ResetOtlChangeTime names it (16 bytes). Unlike the purge
 * request, role 1 is the partition's target and 2 its source. */
typedef struct PartitionSide {
  uint16_t partitionType;      /*  0 */
  uint16_t role;               /*  2: QOR_OTL_SIDE_* */
  const char *server;          /*  4 */
  const char *application;     /*  8 */
  const char *database;        /* 12 */
} PartitionSide;
#define QOR_OTL_SIDE_TARGET 1u
#define QOR_OTL_SIDE_SOURCE 2u

/* Masks of the outline changes read: the dimension, member and member-property changes. */
#define QOR_OTL_DIM_ADDED 0x01u
#define QOR_OTL_DIM_DELETED 0x02u
#define QOR_OTL_DIM_UPDATED 0x04u
#define QOR_OTL_DIM_MOVED 0x08u
#define QOR_OTL_DIM_RENAMED 0x10u
#define QOR_OTL_DIM_MEMBERS 0x20u /* alone in a record's flags: only its members changed */
#define QOR_OTL_MEMBER_ADDED 0x01u
#define QOR_OTL_MEMBER_DELETED 0x02u
#define QOR_OTL_MEMBER_RENAMED 0x04u
#define QOR_OTL_MEMBER_MOVED 0x08u
#define QOR_OTL_MEMBER_UPDATED 0x10u
#define QOR_OTL_PROP_SHARE 0x01u
#define QOR_OTL_PROP_ALIASES 0x02u
#define QOR_OTL_PROP_CONSOLIDATION 0x04u
#define QOR_OTL_PROP_ACCOUNT 0x08u
#define QOR_OTL_PROP_CURRENCY 0x10u
#define QOR_OTL_PROP_CURRENCY_CATEGORY 0x20u
#define QOR_OTL_PROP_UDAS 0x40u
#define QOR_OTL_PROP_FORMULA 0x80u
#define QOR_OTL_PROP_LEVEL 0x100u
#define QOR_OTL_PROP_GENERATION 0x200u
#define QOR_OTL_PROP_ALL 0x7FFu
/* Flags of UDA and alias change entries. */
#define QOR_OTL_ENTRY_ADDED 0x01u
#define QOR_OTL_ENTRY_DELETED 0x02u
#define QOR_OTL_ENTRY_UPDATED 0x04u
/* Kinds of alias-table change records; +100 when the change is to be skipped. */
#define QOR_OTL_TABLE_ADDED 1u
#define QOR_OTL_TABLE_DELETED 2u
#define QOR_OTL_TABLE_SKIPPED 100u

/* A UDA change of a member (14 bytes). */
typedef struct PartitionUdaChange {
  uint16_t flags;              /*  0: QOR_OTL_ENTRY_* */
  char *name;                  /*  2 */
  uint8_t reserved[4];         /*  6 */
  struct PartitionUdaChange *next; /* 10 */
} PartitionUdaChange;

/* An alias change of a member (14 bytes). */
typedef struct PartitionAliasChange {
  uint16_t flags;              /*  0: QOR_OTL_ENTRY_* */
  char *table;                 /*  2 */
  char *alias;                 /*  6 */
  struct PartitionAliasChange *next; /* 10 */
} PartitionAliasChange;

/* The head of a UDA or alias change list (6 bytes). */
typedef struct PartitionUdaList {
  uint16_t count;
  PartitionUdaChange *first;   /* 2 */
} PartitionUdaList;
typedef struct PartitionAliasList {
  uint16_t count;
  PartitionAliasChange *first; /* 2 */
} PartitionAliasList;

/* The properties of a changed member (29 bytes). */
typedef struct PartitionMemberProps {
  uint8_t share;               /*  0: 0x01 never share, 0x02 label only, 0x04 reference by the same
                                *     name, 0x08 by another name, 0x10 shared, 0x20 dynamic calc
                                *     and store, 0x40 dynamic calc */
  uint8_t reserved[3];         /*  1 */
  int16_t level;               /*  4 */
  int16_t generation;          /*  6 */
  char *formula;               /*  8: null for none */
  uint16_t consolidation;      /* 12: 0 +, 1 -, 2 *, 3 /, 4 %, 5 no-op */
  uint16_t account;            /* 14: 0x4000 skip missing, 0x8000 skip zero, low byte the kind */
  uint8_t noCurrencyConversion; /* 16 */
  char *currencyMember;        /* 17: null for none */
  PartitionUdaList *udas;      /* 21: null for none */
  PartitionAliasList *aliases; /* 25: null for none */
} PartitionMemberProps;

/* The member a change concerns as it was named before it (15 bytes). */
typedef struct PartitionMemberRef {
  uint8_t reserved[11];        /*  0 */
  char *previousName;          /* 11 */
} PartitionMemberRef;

/* One member change (53 bytes). */
typedef struct PartitionMemberChange {
  uint8_t flags;               /*  0: QOR_OTL_MEMBER_* */
  uint8_t reserved1[3];        /*  1 */
  char *name;                  /*  4: the new name of a rename */
  char *parent;                /*  8 */
  char *leftSibling;           /* 12: null for the first child */
  uint8_t reserved2[4];        /* 16 */
  uint32_t propertyMask;       /* 20: QOR_OTL_PROP_* changed by an update */
  PartitionMemberProps *props; /* 24 */
  uint8_t skip;                /* 28: non-zero: not applied */
  PartitionMemberRef *ref;     /* 29 */
  uint8_t reserved3[16];       /* 33 */
  struct PartitionMemberChange *next; /* 49 */
} PartitionMemberChange;

/* Where a moved dimension went (23 bytes). */
typedef struct PartitionMoveRecord {
  uint8_t reserved1[11];       /*  0 */
  char *name;                  /* 11 */
  uint8_t reserved2[4];        /* 15 */
  char *leftSibling;           /* 19: null for the first dimension */
} PartitionMoveRecord;

/* One dimension change with its member changes (75 bytes). */
typedef struct PartitionDimChange {
  uint16_t flags;              /*  0: QOR_OTL_DIM_* */
  uint16_t storage;            /*  2: 0 dense, else sparse */
  uint16_t dimensionType;      /*  4: 0 none, 1 accounts, 2 time, 3 country, 4 currency,
                                *     5 currency partition, 6 attribute */
  uint8_t reserved1[28];       /*  6 */
  char *name;                  /* 34: the old name of a rename */
  char *newName;               /* 38 */
  uint8_t skip;                /* 42: non-zero: not applied */
  uint8_t reserved2[4];        /* 43 */
  PartitionMoveRecord *move;   /* 47: null unless moved */
  uint8_t reserved3[4];        /* 51 */
  uint32_t memberCount;        /* 55 */
  PartitionMemberChange *members; /* 59 */
  uint8_t reserved4[8];        /* 63 */
  struct PartitionDimChange *next; /* 71 */
} PartitionDimChange;

/* An alias table added or deleted (14 bytes). */
typedef struct PartitionAliasTableChange {
  uint16_t kind;               /*  0: QOR_OTL_TABLE_*, +QOR_OTL_TABLE_SKIPPED when skipped */
  char *name;                  /*  2 */
  uint8_t reserved[4];         /*  6 */
  struct PartitionAliasTableChange *next; /* 10 */
} PartitionAliasTableChange;

/* The change records of one read: the caller's block, filled by the read (16 bytes). */
typedef struct PartitionOtlChangeBlock {
  uint32_t dimensionCount;
  PartitionDimChange *dimensions;  /* 4 */
  uint32_t aliasTableCount;        /* 8 */
  PartitionAliasTableChange *aliasTables; /* 12 */
} PartitionOtlChangeBlock;

/* A change file to read, with the changes wanted (20 bytes). */
typedef struct PartitionOtlReadRequest {
  const char *file;            /*  0 */
  uint32_t targetTime;         /*  4: changes recorded after this time */
  uint32_t dimensionMask;      /*  8 */
  uint32_t memberMask;         /* 12 */
  uint32_t propertyMask;       /* 16 */
} PartitionOtlReadRequest;

/* Where a read puts its records (8 bytes): the caller's block, and the handle of the read. */
typedef struct PartitionOtlReadResult {
  PartitionOtlChangeBlock *block;
  uint32_t *handle;
} PartitionOtlReadResult;

/* Records of a read to apply, skip flags as the caller left them (12 bytes). */
typedef struct PartitionOtlApplyRequest {
  const char *file;            /*  0 */
  const PartitionOtlChangeBlock *block; /* 4 */
  uint32_t handle;             /*  8 */
} PartitionOtlApplyRequest;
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

/* Definition files. Their records' passwords are sealed on disk, bound to the file's header
 * (its owner) and their record: with the store's key in a database's files, where one that
 * does not open (an edited or moved file) refuses the file; with the Windows user's key in a
 * client file (owner "_client_" in all three names), where one that does not open reads as
 * empty. In memory they are clear text.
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

/* Replication of the active database's replicated partitions with the sides the request
 * names: Put sends its cells to the targets, Get brings the sources' cells to it. Runs as the
 * context's asynchronous operation (QorGetProcessState, QorCancelProcess); nothing is stored
 * before it completes, so a cancelled or failed run leaves the receiving database as it was.
 * The cells of each area pass through the area's member mappings, then the partition's; a
 * cell whose mapped key falls outside the receiving area is not carried. All cells replace
 * the receiving areas' cells; changed only carries the cells that changed since the last
 * replication of that partition. Both databases' data times are set. The partner is reached
 * with the log-in stored in the definition, checked at its server like any log-in. The caller
 * needs design access (0x0020) on the active database whichever way the cells go; the stored
 * log-in needs write access on the partner (Put) or read access there (Get). */
QORFUNC(QORSTS) QorPartitionPutReplCells(QORHCTX context, const PartitionReplRequest *request);
QORFUNC(QORSTS) QorPartitionGetReplCells(QORHCTX context, const PartitionReplRequest *request);

/* Outline changes recorded per partition: each restructure of a database records, for every
 * activated partition in which it sends outline changes, what changed since its last
 * restructure, and sets the partition's outline time.
 *
 * The outline change files of the partition with the partner the request names that were
 * recorded after its time, as names for QorPartitionReadOtlChangeFile: *result holds count
 * blocks in one list block for QorFree (none when there is nothing newer). Read access. */
QORFUNC(QORSTS) QorPartitionGetOtlChanges(QORHCTX context, const PartitionOtlChangeRequest *request,
                                          PartitionOtlChangeResult *result);
/* Reads a change file into change records in library memory: fills *result->block and
 * stores the read's handle at result->handle. The records stay until the context's frees
 * match its reads (QorPartitionFreeOtlChanges) or its log-out. Read access. */
QORFUNC(QORSTS) QorPartitionReadOtlChangeFile(QORHCTX context, const PartitionOtlReadRequest *request,
                                              const PartitionOtlReadResult *result);
/* Matches one read: when every read of the context is matched, its records are freed. */
QORFUNC(QORSTS) QorPartitionFreeOtlChanges(QORHCTX context);
/* Applies whole change files to the active database's outline and restructures it, as its
 * asynchronous operation. Designer access. */
QORFUNC(QORSTS) QorPartitionApplyOtlChangeFile(QORHCTX context, uint16_t count, const char *const *files);
/* Applies the records of a read, leaving out those marked skipped, and restructures, as the
 * context's asynchronous operation. Designer access. */
QORFUNC(QORSTS) QorPartitionApplyOtlChangeRecs(QORHCTX context, const PartitionOtlApplyRequest *request);
/* Purges the changes recorded for the partition up to the time given (0: none). Designer
 * access. */
QORFUNC(QORSTS) QorPartitionPurgeOtlChangeFile(QORHCTX context, const PartitionPurgeRequest *request,
                                               uint32_t purgePoint);
/* Marks the partition's recorded outline changes as taken over: both sides' outline times
 * become now. mine names the active database. Designer access. */
QORFUNC(QORSTS) QorPartitionResetOtlChangeTime(QORHCTX context, const PartitionSide *mine,
                                               const PartitionSide *other);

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
QOR_PARTITION_AT(PartitionReplRequest, changedOnly, 4);
QOR_PARTITION_AT(PartitionReplRequest, sides, 5);
QOR_PARTITION_AT(PartitionReplSide, database, 8);
QOR_PARTITION_AT(PartitionOtlChangeRequest, partnerDatabase, 8);
QOR_PARTITION_AT(PartitionOtlChangeRequest, partitionType, 12);
QOR_PARTITION_AT(PartitionOtlChangeRequest, after, 14);
QOR_PARTITION_AT(PartitionOtlChangeRequest, dimensionMask, 18);
QOR_PARTITION_AT(PartitionOtlChangeRequest, memberMask, 22);
QOR_PARTITION_AT(PartitionOtlChangeRequest, propertyMask, 26);
QOR_PARTITION_AT(PartitionOtlChangeResult, names, 2);
QOR_PARTITION_AT(PartitionSide, role, 2);
QOR_PARTITION_AT(PartitionSide, server, 4);
QOR_PARTITION_AT(PartitionSide, database, 12);
QOR_PARTITION_AT(PartitionUdaChange, name, 2);
QOR_PARTITION_AT(PartitionUdaChange, next, 10);
QOR_PARTITION_AT(PartitionAliasChange, table, 2);
QOR_PARTITION_AT(PartitionAliasChange, alias, 6);
QOR_PARTITION_AT(PartitionAliasChange, next, 10);
QOR_PARTITION_AT(PartitionUdaList, first, 2);
QOR_PARTITION_AT(PartitionAliasList, first, 2);
QOR_PARTITION_AT(PartitionMemberProps, level, 4);
QOR_PARTITION_AT(PartitionMemberProps, generation, 6);
QOR_PARTITION_AT(PartitionMemberProps, formula, 8);
QOR_PARTITION_AT(PartitionMemberProps, consolidation, 12);
QOR_PARTITION_AT(PartitionMemberProps, account, 14);
QOR_PARTITION_AT(PartitionMemberProps, noCurrencyConversion, 16);
QOR_PARTITION_AT(PartitionMemberProps, currencyMember, 17);
QOR_PARTITION_AT(PartitionMemberProps, udas, 21);
QOR_PARTITION_AT(PartitionMemberProps, aliases, 25);
QOR_PARTITION_AT(PartitionMemberRef, previousName, 11);
QOR_PARTITION_AT(PartitionMemberChange, name, 4);
QOR_PARTITION_AT(PartitionMemberChange, parent, 8);
QOR_PARTITION_AT(PartitionMemberChange, leftSibling, 12);
QOR_PARTITION_AT(PartitionMemberChange, propertyMask, 20);
QOR_PARTITION_AT(PartitionMemberChange, props, 24);
QOR_PARTITION_AT(PartitionMemberChange, skip, 28);
QOR_PARTITION_AT(PartitionMemberChange, ref, 29);
QOR_PARTITION_AT(PartitionMemberChange, next, 49);
QOR_PARTITION_AT(PartitionMoveRecord, name, 11);
QOR_PARTITION_AT(PartitionMoveRecord, leftSibling, 19);
QOR_PARTITION_AT(PartitionDimChange, storage, 2);
QOR_PARTITION_AT(PartitionDimChange, dimensionType, 4);
QOR_PARTITION_AT(PartitionDimChange, name, 34);
QOR_PARTITION_AT(PartitionDimChange, newName, 38);
QOR_PARTITION_AT(PartitionDimChange, skip, 42);
QOR_PARTITION_AT(PartitionDimChange, move, 47);
QOR_PARTITION_AT(PartitionDimChange, memberCount, 55);
QOR_PARTITION_AT(PartitionDimChange, members, 59);
QOR_PARTITION_AT(PartitionDimChange, next, 71);
QOR_PARTITION_AT(PartitionAliasTableChange, name, 2);
QOR_PARTITION_AT(PartitionAliasTableChange, next, 10);
QOR_PARTITION_AT(PartitionOtlChangeBlock, dimensions, 4);
QOR_PARTITION_AT(PartitionOtlChangeBlock, aliasTableCount, 8);
QOR_PARTITION_AT(PartitionOtlChangeBlock, aliasTables, 12);
QOR_PARTITION_AT(PartitionOtlReadRequest, targetTime, 4);
QOR_PARTITION_AT(PartitionOtlReadRequest, propertyMask, 16);
QOR_PARTITION_AT(PartitionOtlReadResult, handle, 4);
QOR_PARTITION_AT(PartitionOtlApplyRequest, block, 4);
QOR_PARTITION_AT(PartitionOtlApplyRequest, handle, 8);
#undef QOR_PARTITION_AT
static_assert(sizeof(void *) != 4 ||
                  (sizeof(PartitionShape) == 6 && sizeof(MemberMapBlock) == 12 &&
                   sizeof(PartitionDefRecord) == 359 && sizeof(PartitionDefContext) == 90 &&
                   sizeof(PartitionListEntry) == 69 && sizeof(PartitionListQuery) == 6 &&
                   sizeof(PartitionValidateRequest) == 22 && sizeof(PartitionValidateMessage) == 347 &&
                   sizeof(PartitionPurgeRequest) == 16 && sizeof(PartitionFileOwner) == 12),
              "partition record sizes");
static_assert(sizeof(void *) != 4 ||
                  (sizeof(PartitionReplSide) == 12 && sizeof(PartitionReplRequest) == 9 &&
                   sizeof(PartitionOtlChangeRequest) == 30 && sizeof(PartitionOtlChangeResult) == 6 &&
                   sizeof(PartitionSide) == 16 && sizeof(PartitionUdaChange) == 14 &&
                   sizeof(PartitionAliasChange) == 14 && sizeof(PartitionUdaList) == 6 &&
                   sizeof(PartitionAliasList) == 6 && sizeof(PartitionMemberProps) == 29 &&
                   sizeof(PartitionMemberRef) == 15 && sizeof(PartitionMemberChange) == 53 &&
                   sizeof(PartitionMoveRecord) == 23 && sizeof(PartitionDimChange) == 75 &&
                   sizeof(PartitionAliasTableChange) == 14 && sizeof(PartitionOtlChangeBlock) == 16 &&
                   sizeof(PartitionOtlReadRequest) == 20 && sizeof(PartitionOtlReadResult) == 8 &&
                   sizeof(PartitionOtlApplyRequest) == 12),
              "replication and outline change record sizes");
#endif

#endif /* QORAPIN_PARTITION_H */
