/* QORAPIN: the server client library, as the console and its editors call it.
 *
 * This one header declares every call of our QORAPIN library and the packed records it
 * exchanges. The library is a Windows DLL (exports undecorated, __stdcall); the
 * file-framing and rules-file parts are plain C++ and also build natively, so model code
 * and its tests can use them on any platform.
 */
#ifndef QORAPIN_H
#define QORAPIN_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define QORAPI __stdcall
#if defined(QORAPIN_BUILD)
#define QORAPI_EXPORT __declspec(dllexport)
#else
#define QORAPI_EXPORT
#endif
#else
#define QORAPI
#define QORAPI_EXPORT __attribute__((visibility("default")))
#endif

#define QORFUNC(ret) QORAPI_EXPORT ret QORAPI

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t QORSTS; /* 0 success, otherwise a status code */

/* ===== Library set-up, contexts, log-in, objects, locks, processes ===== */

/* Instances and contexts are small numbers, never pointers, so they fit a u32 on every
 * platform. Context 0 is refused by every call. */
typedef uint32_t QORHINST;
typedef uint32_t QORHCTX;

/* Callbacks the caller hands over in the initialisation record. Allocation fails for
 * size 0; reallocation of a null block or to size 0 leaves the block as it is. */
typedef QORSTS (QORAPI *QORALLOCFN)(uint32_t size, void **block);
typedef QORSTS (QORAPI *QORREALLOCFN)(uint32_t size, void **block);
typedef QORSTS (QORAPI *QORFREEFN)(void *block);
/* Every server message goes here before the call returns. level (low 16 bits): 4 and
 * above an error the user must see; below 3 an outcome the caller tests for silently. */
typedef QORSTS (QORAPI *QORMESSAGEFN)(void *userContext, int32_t number, int32_t level,
                                      const char *logText, const char *text);

#define QOR_API_VERSION 0x65000u
#define QOR_INITEX_TAG 0x5151u     /* first field of the second record */
#define QOR_INITEX_SIZE 14u
#define QOR_INITEX_OPTIONS 0x0001u /* last field of the second record */

#pragma pack(push, 1)
/* Second initialisation record: 14 bytes. */
typedef struct QORINITEX {
  uint16_t tag;      /* QOR_INITEX_TAG */
  uint32_t size;     /* QOR_INITEX_SIZE */
  uint32_t reserved; /* 0 */
  uint32_t options;  /* QOR_INITEX_OPTIONS */
} QORINITEX;

/* Initialisation record given to QorInit: 46 bytes on 32-bit Windows (pointers are of the
 * platform's width). */
typedef struct QORINIT {
  uint32_t version;          /* QOR_API_VERSION */
  void *userContext;         /* handed back to the message callback */
  uint16_t reserved1;        /* 0 */
  uint32_t maxBufferSize;    /* 0xFFFFFFFF */
  void *reserved2;           /* 0 */
  void *reserved3;           /* 0 */
  QORALLOCFN allocFn;
  QORREALLOCFN reallocFn;
  QORFREEFN freeFn;
  QORMESSAGEFN messageFn;
  const char *helpFile;
  QORINITEX *initEx;
} QORINIT;

/* User or group record (QorGetUser, QorListUsers, QorListGroups, QorSetUser): 234 bytes. */
typedef struct QORUSERINFO {
  char name[31];
  uint8_t reserved1[19];
  uint16_t kind;   /* 1 user, 2 group */
  uint16_t access; /* server access word; 0xFFFF supervisor */
  uint8_t reserved2[178];
  uint8_t inactive;     /* non-zero: the user may not log in */
  uint8_t passwordFlag; /* kept for administrators; every password change clears it */
} QORUSERINFO;

#define QOR_EXT_PROTOCOL_SIZE 256
#define QOR_EXT_CONNECTION_SIZE 2049
/* Extended user record (QorGetExtUser): the user record, then the authentication. */
typedef struct QOREXTUSERINFO {
  QORUSERINFO user;
  uint16_t authKind; /* 0 the server checks the password; otherwise external */
  char protocol[QOR_EXT_PROTOCOL_SIZE];
  char connection[QOR_EXT_CONNECTION_SIZE];
} QOREXTUSERINFO;

/* Group or member name (QorGetGroupList, QorSetGroupList): 31 bytes. */
typedef struct QORGROUPNAME {
  char name[31];
} QORGROUPNAME;

/* Calc-script name (QorGetCalcList, QorSetCalcList): 9 bytes. */
typedef struct QORCALCNAME {
  char name[9];
} QORCALCNAME;

/* Filter name (QorListFilters): 31 bytes. */
typedef struct QORFILTERNAME {
  char name[31];
} QORFILTERNAME;

/* Application access entry: 44 bytes. */
typedef struct QORAPPACCESS {
  char user[31];
  char application[9];
  uint16_t access;
  uint16_t maxAccess;
} QORAPPACCESS;

/* Database access entry: 84 bytes. */
typedef struct QORDBACCESS {
  char user[31];
  char application[9];
  char database[9];
  uint16_t access;
  uint16_t maxAccess;
  char filter[31];
} QORDBACCESS;

/* Database list entry: 18 bytes. */
typedef struct QORDBNAME {
  char application[9];
  char database[9];
} QORDBNAME;

/* Object list entry and object information record: 89 bytes. */
typedef struct QOROBJINFO {
  char name[31];
  uint32_t type;   /* type bit (offset 31) */
  uint8_t locked;  /* non-zero: locked */
  char user[31];   /* lock owner */
  uint32_t timeStamp; /* seconds since 1970 of the last store */
  uint8_t reserved[18];
} QOROBJINFO;

/* Process state: running non-zero while the context's operation runs. */
typedef struct QORPROCSTATE {
  uint16_t action;  /* 1 restructure, 2 calculation, 0 none */
  uint16_t running;
} QORPROCSTATE;

/* Allowed storage types: bytes 2, 3 and 4 are flags. */
typedef struct QORSTORAGETYPES {
  uint8_t reserved[2];
  uint8_t allowed[3];
  uint8_t pad[3];
} QORSTORAGETYPES;
#pragma pack(pop)

/* Object type bits */
#define QOR_OBJ_OUTLINE 0x1u
#define QOR_OBJ_CALC 0x2u
#define QOR_OBJ_REPORT 0x4u
#define QOR_OBJ_RULES 0x8u
#define QOR_OBJ_ALIAS 0x10u
#define QOR_OBJ_STRUCT 0x20u
#define QOR_OBJ_BKA 0x40u
#define QOR_OBJ_BKB 0x80u
#define QOR_OBJ_XLS 0x100u
#define QOR_OBJ_WK1 0x200u
#define QOR_OBJ_WK3 0x400u
#define QOR_OBJ_TXT 0x800u
#define QOR_OBJ_WK4 0x8000u
#define QOR_OBJ_PARTITION 0x100000u
#define QOR_OBJ_QUERY 0x10000000u

#define QOR_ACCESS_SUPERVISOR 0xFFFFu

/* Statuses of the library calls beyond 0 */
#define QOR_STS_ARGUMENT 1051001     /* missing or malformed argument */
#define QOR_STS_NOT_INIT 1051002     /* no such instance, or a bad initialisation record */
#define QOR_STS_MEMORY 1051003       /* the allocation callback failed */
#define QOR_STS_CONTEXT 1051004      /* context 0, unknown, or not logged in */
#define QOR_STS_LOGIN 1051005        /* unknown user or wrong password */
#define QOR_STS_CANCELLED 1051006    /* the user cancelled the log-in dialog */
#define QOR_STS_NO_SERVER 1051007    /* no server of that name */
#define QOR_STS_ACCESS 1051008       /* the user lacks the access the call needs */
#define QOR_STS_NAME 1051009         /* a name breaks the naming rules */
#define QOR_STS_EXISTS 1051010       /* the name is already taken */
#define QOR_STS_NO_APP 1051011       /* no such application */
#define QOR_STS_NO_DB 1051012        /* no such database */
#define QOR_STS_NO_USER 1051013      /* no such user */
#define QOR_STS_LOCKED 1051014       /* locked by another user */
#define QOR_STS_NO_ACTIVE 1051015    /* the context has no active database */
#define QOR_STS_BUSY 1051016         /* an operation already runs on the context */
#define QOR_STS_STORE 1051017        /* the store could not be read or written */
#define QOR_STS_FILE 1051018         /* a local file could not be read or written */
#define QOR_STS_NO_REPORT 1051019    /* no report session, or report output pending */
#define QOR_STS_PROCESS 1051020      /* the asynchronous operation failed */
#define QOR_STS_NOT_DONE 1051021     /* a call this library does not carry out */
#define QOR_STS_INACTIVE 1051022     /* the user is inactive and may not log in */
#define QOR_STS_LAST_SUPERVISOR 1051023 /* the change would leave the server without supervisor */
#define QOR_STS_UNREACHABLE 1042012  /* the server cannot be reached (1040002..1042021: network) */
#define QOR_STS_SERVER_BUSY 1051024  /* another client kept the server's store locked too long */
#define QOR_STS_NOT_LOADED 1051025   /* the database (or its application) is not loaded */
#define QOR_STS_NO_OBJECT 1053014    /* no such object */
#define QOR_STS_NO_OBJECT2 1030212   /* no such object: its lock is recorded, its file gone */
#define QOR_STS_CANNOT_CANCEL 1013111

/* Server message numbers the console shows at level 3 */
#define QOR_MSG_LEVEL3_A 1150019
#define QOR_MSG_LEVEL3_B 1150020
#define QOR_MSG_LEVEL3_C 1051029
/* Level 3 after a load or a clear: cells the user's security filters kept from being written. */
#define QOR_MSG_CELLS_REFUSED 1051078
/* Level 3 after QorEndReport: the commands and words outside the report writer's subset. */
#define QOR_MSG_REPORT_IGNORED 1051061

/* Set-up */
QORFUNC(QORSTS) qORSetLocale(void); /* 0 or 10: success */
/* The locale that the locale library's formatters take for this library's texts; *locale gets
   its code page. This library follows the process locale: the result is NULL. */
QORFUNC(void *) qORGetLocale(unsigned long *locale);
QORFUNC(QORSTS) QorInit(const QORINIT *init, QORHINST *instance);
QORFUNC(QORSTS) QorTerm(QORHINST instance);
QORFUNC(QORSTS) QorCreateLocalContext(QORHINST instance, const char *user,
                                      const char *password, QORHCTX *context);
QORFUNC(QORSTS) QorDeleteLocalContext(QORHINST instance, QORHCTX context);
/* Blocks the library hands out come from the allocation callback; QorFree returns them. */
QORFUNC(QORSTS) QorAlloc(QORHINST instance, uint32_t size, void **block);
QORFUNC(QORSTS) QorFree(QORHINST instance, void *block);

/* A user's password: 1 to QOR_PASSWORD_MAX bytes of code page 932, the same at log-in, in the
 * user editor and on the server; a longer one is refused whole, never cut, so it never matches
 * a shorter stored one. The log-in's buffer holds it and its terminator. */
#define QOR_PASSWORD_MAX 99u

/* Log-in. QorAutoLogin shows the library's log-in dialog, prefilled from the buffers
 * (server and user at least 31 bytes, password at least QOR_PASSWORD_MAX + 1; application and
 * database at least 9, or null: not asked); each field is read whole and one that does not
 * fit is refused with a message while the dialog stays open; on success the buffers receive
 * what was typed (at most 30, 30, QOR_PASSWORD_MAX, 8 and 8 bytes). option 0: the
 * application and database may be chosen in the dialog and are written back; option 2: they
 * are shown as given and left unchanged; other options are refused (QOR_STS_ARGUMENT).
 * Cancel: QOR_STS_CANCELLED. The server named by the setting QORSERVER (default "localhost")
 * is created on first use. */
QORFUNC(QORSTS) QorAutoLogin(QORHINST instance, char *server, char *user, char *password,
                             char *application, char *database, uint16_t option,
                             uint16_t *access, QORHCTX *context);
/* Logs in without a dialog. */
QORFUNC(QORSTS) QorLogin(QORHINST instance, const char *server, const char *user,
                         const char *password, uint16_t *access, QORHCTX *context);
/* Ends the session; locks the user holds stay. */
QORFUNC(QORSTS) QorLogout(QORHCTX context);

/* ----- Users, groups and access (qor_server_users.cpp, qor_server_access.cpp) -----
 *
 * Users and groups share one namespace: names of 1 to 30 characters without control
 * characters or \ / : * ? " < > |, no blank at either end, unique regardless of case.
 * A group has a server access word, application and database grants, and members (users
 * only); a user belongs to any number of groups.
 *
 * Effective access of a user, which the server checks on every call, combines the user's
 * own grants with those of all their groups: the union of the access bits (for the nested
 * application levels 0x0000 < 0x0100 < 0x0377 and database levels 0x0000 < 0x0110 <
 * 0x0111 < 0x0113 < 0x0117 < 0x0137 that is the highest). A supervisor word 0xFFFF of the
 * user or of one of their groups makes the user a supervisor; full application rights
 * (0x0200) give 0x0137 on every database of the application.
 *
 * Who may do what: a supervisor everything. Bit 0x1000 (administrator): list, create,
 * delete, rename and store users and groups, their membership and passwords, but never
 * touch a supervisor (by own word or through a group) or a group with the supervisor word,
 * never grant the supervisor word, and never grant a server bit or change the members of
 * a group whose word holds a bit the administrator lacks. Everybody: read their own
 * records and group list, change their own password. No change may leave the server
 * without an active supervisor (QOR_STS_LAST_SUPERVISOR). Every refusal reports a level-4
 * message first. */

/* *info: a QORUSERINFO block for QorFree. The access word is the user's effective server
 * access (own word combined with the groups'); kind 2 for a group. */
QORFUNC(QORSTS) QorGetUser(QORHCTX context, const char *userName, QORUSERINFO **info);
/* *info: a QOREXTUSERINFO block for QorFree with the principal's own access word and its
 * authentication kind, protocol and connection text. No password or hash is ever handed out. */
QORFUNC(QORSTS) QorGetExtUser(QORHCTX context, const char *name, QOREXTUSERINFO **info);
/* Every user (every group) as count records with their own access words, for QorFree.
 * With an application (and database) only those that hold some effective access there. */
QORFUNC(QORSTS) QorListUsers(QORHCTX context, const char *application, const char *database,
                             uint16_t *count, QORUSERINFO **list);
QORFUNC(QORSTS) QorListGroups(QORHCTX context, const char *application, const char *database,
                              uint16_t *count, QORUSERINFO **list);
/* A new user with access word 0 and a server-checked password (1 to QOR_PASSWORD_MAX bytes). */
QORFUNC(QORSTS) QorCreateUser(QORHCTX context, const char *name, const char *password);
/* A new user checked by an external authority: the protocol (1 to 255 characters) and the
 * connection text (up to 2048) are kept, the password is not. Needs 0x1000. This server has
 * no external authority: such a user's log-in is refused with a message that says so. */
QORFUNC(QORSTS) QorCreateExtUser(QORHCTX context, const char *name, const char *password,
                                 const char *protocol, const char *connection);
/* A new group with access word 0 and no members. */
QORFUNC(QORSTS) QorCreateGroup(QORHCTX context, const char *name);
/* Deletes a user or a group with its grants and memberships; locks a user holds stay. */
QORFUNC(QORSTS) QorDeleteUser(QORHCTX context, const char *name);
/* Renames a user or a group; grants, memberships and locks follow. */
QORFUNC(QORSTS) QorRenameUser(QORHCTX context, const char *name, const char *newName);
/* Stores access word, inactive and password flags of the principal the record names; the
 * kind must be the principal's. Without 0x1000 only one's own record, unchanged. */
QORFUNC(QORSTS) QorSetUser(QORHCTX context, const QORUSERINFO *record);
/* Sets a user's password (1 to QOR_PASSWORD_MAX bytes) and clears the password flag. */
QORFUNC(QORSTS) QorSetPassword(QORHCTX context, const char *name, const char *password);
/* kind 0: back to a server-checked password, as QorSetPassword (leaving an external
 * authority needs 0x1000, for oneself too). kind 1: external, as QorCreateExtUser; the
 * password is dropped. Needs 0x1000, and never takes over a user holding more. */
QORFUNC(QORSTS) QorSetExtUser(QORHCTX context, uint16_t kind, const char *name, const char *password,
                              const char *protocol, const char *connection);
/* The groups of a user, or the members of a group: count names for QorFree. */
QORFUNC(QORSTS) QorGetGroupList(QORHCTX context, const char *name, uint16_t *count,
                                QORGROUPNAME **list);
/* Replaces the groups of a user, or the members of a group (users only); count 0 and a
 * null list leave none. A name that is not there, or of the wrong kind, refuses the whole
 * call (QOR_STS_NO_USER); repeated names count once. */
QORFUNC(QORSTS) QorSetGroupList(QORHCTX context, const char *name, uint16_t count,
                                const QORGROUPNAME *list);

/* Access records, one per principal and application (or database). user NULL or "":
 * every user and group, and the application must be given; application NULL or "": every
 * application. access is what the principal itself was granted (0xFFFF for a supervisor
 * principal), maxAccess its effective access. Anyone may read their own; reading others'
 * needs 0x1000, or application rights (0x0200) on the application, or database rights
 * (0x0020) on the database (for application records: on one of its databases).
 * *list: count entries for QorFree. */
QORFUNC(QORSTS) QorGetApplicationAccess(QORHCTX context, const char *user,
                                        const char *application, uint16_t *count,
                                        QORAPPACCESS **list);
/* database NULL or "": every database of the application. */
QORFUNC(QORSTS) QorGetDatabaseAccess(QORHCTX context, const char *user, const char *application,
                                     const char *database, uint16_t *count, QORDBACCESS **list);
/* Grants per record (maxAccess is ignored): application levels 0x0000, 0x0100, 0x0377, each
 * needing the caller's application rights (0x0200) on that application unless it leaves
 * the grant as it is. A record with 0xFFFF (a supervisor's, as read) is left as it is. All
 * records are checked before any is stored: one bad record refuses the call. */
QORFUNC(QORSTS) QorSetApplicationAccess(QORHCTX context, uint16_t count, const QORAPPACCESS *list);
/* Database levels 0x0000, 0x0110, 0x0111, 0x0113, 0x0117, 0x0137 and the filter name ("" none),
 * each needing the caller's database rights (0x0020) on that database. */
QORFUNC(QORSTS) QorSetDatabaseAccess(QORHCTX context, uint16_t count, const QORDBACCESS *list);
/* The calc scripts a principal may run on a database where it grants calculation (0x0004)
 * but not database rights (0x0020): *allCalcs non-zero for every script, else the listed
 * ones. A principal never given a list may run every script. Reading needs the rights of
 * QorGetDatabaseAccess, storing database rights (0x0020) on the database. QorCalcFile
 * refuses a script that no granting principal of the user allows. */
QORFUNC(QORSTS) QorGetCalcList(QORHCTX context, const char *user, const char *application,
                               const char *database, uint8_t *allCalcs, uint16_t *count,
                               QORCALCNAME **list);
QORFUNC(QORSTS) QorSetCalcList(QORHCTX context, const char *user, const char *application,
                               const char *database, uint8_t allCalcs, uint16_t count,
                               const QORCALCNAME *list);
/* Names of the security filters of a database (read access to it, or user administration). */
QORFUNC(QORSTS) QorListFilters(QORHCTX context, const char *application, const char *database,
                               uint16_t *count, QORFILTERNAME **list);

/* Filter rows. A filter's name has at most 30 bytes and is unique on its database without
 * regard to case; each row is an access level (0, 0x0111 read, 0x0113 write) and a member
 * member-set text of at most 65,536 bytes (the grammar of qor_member_set.h) checked against
 * the database's outline. Reading, storing and verifying need database rights (0x0020) on
 * the database, or user administration (0x1000) for reading and verifying. Each call opens a
 * sequence on its context that its row calls continue; opening another ends it.
 *
 * QorGetFilter: *active 1 (the filter exists and is in force), *rowCount its rows (0xFFFF
 * at most: QorGetFilterRow goes on to the last). QorGetFilterRow hands out the next row's
 * text (a block for QorFree) and access, then a null text with status 0 after the last. */
QORFUNC(QORSTS) QorGetFilter(QORHCTX context, const char *application, const char *database,
                             const char *name, uint8_t *active, uint16_t *rowCount);
QORFUNC(QORSTS) QorGetFilterRow(QORHCTX context, char **text, uint16_t *access);
/* QorCreateFilter (a new name) or QorSetFilter (an existing filter, its rows replaced), with
 * active 1 and reserved 0; then QorSetFilterRow for each row and QorSetFilterRow (null, 0)
 * to close. Nothing is stored before the closing call, which stores the filter with all its
 * rows in one change, or nothing (QOR_STS_FILTER_ROW) when a row was refused. */
QORFUNC(QORSTS) QorCreateFilter(QORHCTX context, const char *application, const char *database,
                                const char *name, uint8_t active, uint16_t reserved);
QORFUNC(QORSTS) QorSetFilter(QORHCTX context, const char *application, const char *database,
                             const char *name, uint8_t active, uint16_t reserved);
QORFUNC(QORSTS) QorSetFilterRow(QORHCTX context, const char *text, uint16_t access);
/* QorVerifyFilter, then QorVerifyFilterRow for each row and QorVerifyFilterRow (null) to close.
 * A faulty row gets a message of level 4 naming the row and its fault and the status
 * QOR_STS_FILTER_ROW; the closing call fails with it when any row failed. */
QORFUNC(QORSTS) QorVerifyFilter(QORHCTX context, const char *application, const char *database);
QORFUNC(QORSTS) QorVerifyFilterRow(QORHCTX context, const char *text);
/* Filters as a whole, all with database rights (0x0020) on the database (a copy: on both).
 * A filter is assigned to a user or group by the filter name of their database access
 * record (QorSetDatabaseAccess names only an existing filter): QorGetFilterList reads the
 * principals that name the filter, QorSetFilterList replaces them (count 0: none).
 * Deleting a filter clears its assignments, renaming carries them. QorCopyFilter copies the
 * rows within a database or to another of the same server and log-in; an existing target
 * (letter case ignored) takes the rows and keeps its name and assignments. */
QORFUNC(QORSTS) QorDeleteFilter(QORHCTX context, const char *application, const char *database,
                                const char *name);
QORFUNC(QORSTS) QorRenameFilter(QORHCTX context, const char *application, const char *database,
                                const char *oldName, const char *newName);
QORFUNC(QORSTS) QorCopyFilter(QORHCTX sourceContext, QORHCTX targetContext,
                              const char *sourceApplication, const char *targetApplication,
                              const char *sourceDatabase, const char *targetDatabase,
                              const char *sourceName, const char *targetName);
QORFUNC(QORSTS) QorGetFilterList(QORHCTX context, const char *application, const char *database,
                                 const char *name, uint16_t *count, QORFILTERNAME **list);
QORFUNC(QORSTS) QorSetFilterList(QORHCTX context, const char *application, const char *database,
                                 const char *name, uint16_t count, const QORFILTERNAME *list);
#define QOR_STS_NO_FILTER 1051075     /* no filter of that name on the database */
#define QOR_STS_FILTER_ROW 1051076    /* a filter row was refused (messages of level 4 say why) */
#define QOR_STS_NO_SEQUENCE 1051077   /* a row call without its opening call on the context */

/* Application list entry: 9 bytes. */
typedef struct QORAPPNAME {
  char name[9];
} QORAPPNAME;

/* Namespaces. Every list comes back as count entries in one block for QorFree (none when
 * the count is 0). Database "" or NULL names the application level. On the local context
 * the calls work on the client folder under the installation root. */
QORFUNC(QORSTS) QorListApplications(QORHCTX context, uint16_t *count, QORAPPNAME **list);
/* application "": no databases; NULL: the databases of every application. */
QORFUNC(QORSTS) QorListDatabases(QORHCTX context, const char *application, uint16_t *count,
                                 QORDBNAME **list);
/* The same, only the databases created as currency databases. */
QORFUNC(QORSTS) QorListCurrencyDatabases(QORHCTX context, const char *application, uint16_t *count,
                                         QORDBNAME **list);
QORFUNC(QORSTS) QorListObjects(QORHCTX context, uint32_t type, const char *application,
                               const char *database, uint16_t *count, QOROBJINFO **list);
/* The flags are the server's setting (seeded with "storagetypes"); by default, and on the
 * local context, bytes 2 and 4 are set. */
QORFUNC(QORSTS) QorGetAllowedStorageTypes(QORHCTX context, QORSTORAGETYPES **types);
QORFUNC(QORSTS) QorCreateStorageTypedApplication(QORHCTX context, const char *application,
                                                 uint16_t storageType);
QORFUNC(QORSTS) QorCreateApplication(QORHCTX context, const char *application);
/* type 0 a normal database, 1 a currency database (kept, and reported at byte 18 of the
 * database information). */
QORFUNC(QORSTS) QorCreateDatabase(QORHCTX context, const char *application,
                                  const char *database, uint16_t type);
/* Copies an application with its databases and objects. */
QORFUNC(QORSTS) QorCopyApplication(QORHCTX source, QORHCTX target, const char *application,
                                   const char *newName);
QORFUNC(QORSTS) QorCopyDatabase(QORHCTX source, QORHCTX target, const char *application,
                                const char *targetApplication, const char *database,
                                const char *newName);
/* An application is renamed or deleted by its manager (0x0200), a database by its designer
 * (0x0020); a place holding an object another user locked is refused (QOR_STS_LOCKED). */
QORFUNC(QORSTS) QorRenameApplication(QORHCTX context, const char *application,
                                     const char *newName);
QORFUNC(QORSTS) QorRenameDatabase(QORHCTX context, const char *application,
                                  const char *database, const char *newName);
QORFUNC(QORSTS) QorDeleteApplication(QORHCTX context, const char *application);
QORFUNC(QORSTS) QorDeleteDatabase(QORHCTX context, const char *application,
                                  const char *database);

/* Objects. lock 1: the object is locked for the context's user as it is fetched; unlock 1:
 * the lock is released after the store. A missing object gives QOR_STS_NO_OBJECT, silently
 * (level 2) from QorGetObjectInfo and at level 4 elsewhere. */
QORFUNC(QORSTS) QorGetObject(QORHCTX context, uint32_t type, const char *application,
                             const char *database, const char *object, const char *localFile,
                             uint16_t lock);
QORFUNC(QORSTS) QorPutObject(QORHCTX context, uint32_t type, const char *application,
                             const char *database, const char *object, const char *localFile,
                             uint16_t unlock);
QORFUNC(QORSTS) QorCopyObject(QORHCTX source, QORHCTX target, uint32_t type,
                              const char *application, const char *database, const char *object,
                              const char *targetApplication, const char *targetDatabase,
                              const char *targetObject);
QORFUNC(QORSTS) QorRenameObject(QORHCTX context, uint32_t type, const char *application,
                                const char *database, const char *object, const char *newName);
QORFUNC(QORSTS) QorDeleteObject(QORHCTX context, uint32_t type, const char *application,
                                const char *database, const char *object);
/* *info: one QOROBJINFO for QorFree (lock flag and owner). */
QORFUNC(QORSTS) QorGetObjectInfo(QORHCTX context, uint32_t type, const char *application,
                                 const char *database, const char *object, QOROBJINFO **info);
/* Database state: the settings record of a database (280 bytes, offsets in the comments),
 * followed by volumeCount QORDBVOLUME entries. The embedded server keeps the whole record
 * per database (the linked currency database as the store's setting "currency"); a database
 * never set reads with the defaults of qor_server_dbstate.cpp. */
typedef struct QORDBSTATE {
  char description[80];            /* 0 */
  uint8_t mayStart;                /* 80 */
  uint8_t startWithApplication;    /* 81 */
  uint16_t minimumAccess;          /* 82 */
  uint8_t reserved84[4];
  uint32_t dataCacheSize;          /* 88 */
  uint32_t dataFileCacheSize;      /* 92 */
  uint8_t noMissingAggregation;    /* 96 */
  uint8_t reserved97;
  uint8_t twoPassCalculation;      /* 98 */
  uint8_t createBlocksOnEquations; /* 99 */
  char currencyDatabase[9];        /* 100: the linked currency database, empty when none */
  char currencyTypeMember[80];     /* 109 */
  uint8_t reserved189;
  uint16_t currencyConversion;     /* 190: 1 multiply, 0 divide */
  uint32_t indexCacheSize;         /* 192 */
  uint32_t indexPageSize;          /* 196 */
  uint8_t lockCache;               /* 200 */
  uint8_t compression;             /* 201 */
  uint16_t compressionKind;        /* 202 */
  uint32_t retrievalBufferSize;    /* 204 */
  uint32_t retrievalSortBufferSize; /* 208 */
  uint8_t ioAccessMode;            /* 212 */
  uint8_t ioAccessModeCopy;        /* 213 */
  uint16_t isolation;              /* 214 */
  uint8_t preImageAccess;          /* 216 */
  uint8_t options217;              /* 217 */
  uint8_t reserved218[2];
  uint32_t lockWait;               /* 220 */
  uint32_t commitBlocks;           /* 224 */
  uint32_t commitRows;             /* 228 */
  uint8_t reserved232[44];
  uint32_t volumeCount;            /* 276 */
} QORDBSTATE;
/* One disk volume the database's files may use (270 bytes, packed; the entries follow the
 * 280-byte record). */
#pragma pack(push, 1)
typedef struct QORDBVOLUME {
  char name[256];                  /* 0: the volume as the server names it */
  double partitionSize;            /* 256: KB, 0 unlimited */
  uint16_t fileType;               /* 264: 1 index files, 2 data files, 3 both */
  uint32_t fileSize;               /* 266: KB, 2097152 the default */
} QORDBVOLUME;
#pragma pack(pop)
#define QOR_DBSTATE_SIZE(count) (280u + 270u * (uint32_t)(count))
#define QOR_STS_DB_SETTING 1051097  /* a database setting out of range (level-4 message says which) */
/* Database information: 730 bytes without disk-volume entries (offsets in the comments).
 * The embedded server fills the names, the kind, the status and the data status (0 the
 * database holds no data; the store's setting "datastatus"); the other fields read as 0. */
#pragma pack(push, 1)
typedef struct QORDBINFO {
  char application[9];          /* 0 */
  char database[9];             /* 9 */
  uint16_t kind;                /* 18: 1 currency database */
  uint16_t status;              /* 20: 2 loaded; the store's setting "loadstate" */
  uint16_t count22;             /* 22 */
  uint8_t reserved24[2];
  int32_t number26;             /* 26 */
  uint16_t dataStatus;          /* 30: 0 no data */
  char texts[5][81];            /* 32, 113, 194, 275, 356 */
  uint32_t startTime;           /* 437 */
  uint32_t byteCounts[8];       /* 441 */
  uint8_t recentOperations[3][75]; /* 473 */
  uint8_t flags698[3];          /* 698 */
  uint8_t reserved701;
  uint32_t bytes702;            /* 702 */
  uint32_t bytes706;            /* 706 */
  uint8_t flags710[2];          /* 710 */
  uint16_t word712;             /* 712 */
  uint32_t counts714[3];        /* 714 */
  uint32_t volumeCount;         /* 726 */
} QORDBINFO;
#pragma pack(pop)
/* *info: one QORDBINFO for QorFree; needs read access to the database. */
QORFUNC(QORSTS) QorGetDatabaseInfo(QORHCTX context, const char *application, const char *database,
                                   QORDBINFO **info);
/* The 84-byte header of a stored outline file. */
typedef struct QOROUTLINEHEADER {
  char originText[31];
  char name1[9];
  char name2[9];
  char name3[9];
  uint8_t copied[22];
  uint32_t timeStamp; /* 80 */
} QOROUTLINEHEADER;
/* The header of the outline object (named object, normally the database) as stored; all
 * zero when the database has no outline yet or an empty one. Needs read access. */
QORFUNC(QORSTS) qORGetOutlineHeader(QORHCTX context, const char *application, const char *database,
                                    const char *object, QOROUTLINEHEADER *header);
/* *state: one QORDBSTATE for QorFree; needs read access to the database. */
QORFUNC(QORSTS) QorGetDatabaseState(QORHCTX context, const char *application,
                                    const char *database, QORDBSTATE **state);
/* Replaces the database's record; needs design access (0x0020) and a server context. The
 * record is a block of this library (its size must be QOR_DBSTATE_SIZE(volumeCount)) or a
 * lone 280-byte record with count 0. Every field is checked first: a value out of range, a
 * count that disagrees with the size, or a currency link that names no currency database of
 * the application is refused with QOR_STS_DB_SETTING and leaves the stored record as it was. */
QORFUNC(QORSTS) QorSetDatabaseState(QORHCTX context, const char *application,
                                    const char *database, const QORDBSTATE *state);
/* Locks belong to the user, not the session: they survive log-out. Locking an object the
 * user already holds succeeds; unlocking one that is not locked succeeds silently. */
QORFUNC(QORSTS) QorLockObject(QORHCTX context, uint32_t type, const char *application,
                              const char *database, const char *object);
QORFUNC(QORSTS) QorUnlockObject(QORHCTX context, uint32_t type, const char *application,
                                const char *database, const char *object);
/* Local context only: *path receives the full path of the client object's file (a block
 * for QorFree); create 1 makes its folders. */
QORFUNC(QORSTS) QorGetLocalPath(QORHCTX context, uint32_t type, const char *application,
                                const char *database, const char *object, uint16_t create,
                                char **path);
/* Application information: 52 bytes, then one 9-byte name per database of the
 * application. The embedded server fills the name, the load status (0 and 3 not loaded,
 * 2 loaded; 1 and 3 only when set so) and the database names; the other fields read as 0. */
#pragma pack(push, 1)
typedef struct QORAPPINFO {
  char name[9];                 /* 0 */
  uint8_t reserved9[31];
  uint16_t status;              /* 40 */
  uint16_t count42;             /* 42 */
  uint32_t startTime;           /* 44 */
  uint16_t databaseCount;       /* 48 */
  uint16_t mode;                /* 50: 3 one mode, anything else the other */
  char databases[1][9];         /* 52: databaseCount names */
} QORAPPINFO;
#pragma pack(pop)
/* *info: one QORAPPINFO for QorFree; needs some access in the application. */
QORFUNC(QORSTS) QorGetApplicationInfo(QORHCTX context, const char *application, QORAPPINFO **info);
/* Loading needs some access to the application (database); unloading needs its full rights
 * (0x0200 on the application, 0x0020 on the database). A database load loads its application;
 * an application unload unloads its databases. A context whose active database is unloaded
 * gets QOR_STS_NOT_LOADED from every call on it until QorSetActive loads it again. */
QORFUNC(QORSTS) QorLoadApplication(QORHCTX context, const char *application);
QORFUNC(QORSTS) QorUnloadApplication(QORHCTX context, const char *application);
QORFUNC(QORSTS) QorLoadDatabase(QORHCTX context, const char *application, const char *database);
QORFUNC(QORSTS) QorUnloadDatabase(QORHCTX context, const char *application, const char *database);
/* The server-wide settings (64 bytes, packed): a supervisor reads and sets them; a set takes
 * the five numbers and leaves the rest of the record as the server keeps it. */
#pragma pack(push, 1)
typedef struct QORGLOBALSTATE {
  uint8_t reserved0[4];
  uint16_t loginAttempts;  /* 4: failed log-ins before a user is made inactive (0 never) */
  uint8_t reserved6[3];
  uint32_t idleLogoff;     /* 9: seconds of idleness that end a session (0 never) */
  uint32_t idleCheck;      /* 13: seconds between checks for idle sessions, not above idleLogoff */
  uint16_t passwordDays;   /* 17: days a password stays valid (0 always) */
  uint16_t inactiveDays;   /* 19: days without a log-in that make a user inactive (0 never) */
  uint8_t reserved21[43];
} QORGLOBALSTATE;
#pragma pack(pop)
/* *state: one record for QorFree. */
QORFUNC(QORSTS) QorGetGlobalState(QORHCTX context, QORGLOBALSTATE **state);
QORFUNC(QORSTS) QorSetGlobalState(QORHCTX context, const QORGLOBALSTATE *state);
/* The server's version (6.5.0 unless its store says otherwise); 6.5.0 on the local context. */
QORFUNC(QORSTS) QorGetVersion(QORHCTX context, uint16_t *major, uint16_t *minor, uint16_t *patch);
/* Makes the database the context's active database; *access receives the user's access. */
QORFUNC(QORSTS) QorSetActive(QORHCTX context, const char *application, const char *database,
                             uint16_t *access);

/* A custom-defined function: its name (NUL-terminated unless it fills the field), then its
 * text; 514 bytes. */
typedef struct QORUDFINFO {
  char name[128];
  char text[386];
} QORUDFINFO;
/* The custom-defined functions the context's active database may call: the server's, then its
 * application's. *list is a block for QorFree (null when *count is 0); QOR_STS_NO_ACTIVE
 * without an active database. */
QORFUNC(QORSTS) QorGetUDFList(QORHCTX context, uint16_t *count, QORUDFINFO **list);

/* A substitution variable (386 bytes, packed): an empty application or database makes it a
 * server or application variable. */
#pragma pack(push, 1)
typedef struct QorSubstVar {
  char server[31];
  char application[9];
  char database[9];
  char name[81];
  char value[256];
} QorSubstVar;
#pragma pack(pop)
/* The variables that apply to the scope (its server's, its application's when given, its
 * database's when given too): *list a block of *count records for QorFree. */
QORFUNC(QORSTS) QorListVariables(QORHCTX context, const QorSubstVar *scope, uint32_t *count, QorSubstVar **list);
/* Creates or deletes the variable of the record's scope (its server field, when given, must be
 * the context's server). A server variable needs a supervisor, an application's 0x0200 on the
 * application, a database's 0x0020 on the database. The name is letters, digits and "_", at
 * most 80 bytes; the value at most 255 bytes without control characters. A name the scope
 * already holds (letter case ignored) is refused with QOR_STS_EXISTS, so a change is a delete
 * followed by a create; a delete of a missing name gives QOR_STS_NO_OBJECT. */
QORFUNC(QORSTS) QorCreateVariable(QORHCTX context, const QorSubstVar *variable);
QORFUNC(QORSTS) QorDeleteVariable(QORHCTX context, const QorSubstVar *variable);

/* Location aliases of the context's active database: each names a database elsewhere (host,
 * application, database) and the log-in that reaches it. The list needs read access and hands
 * out five blocks for QorFree (alias names, hosts, applications, databases, users), each
 * *count string pointers followed by their texts (all null when *count is 0); passwords are
 * never handed out. Create and delete need database rights (0x0020). Alias, host and user at
 * most 30 bytes, application and database 8; the password is 0 to QOR_PASSWORD_MAX bytes of
 * code page 932, as a log-in takes it; the alias is letters, digits and "_"; a taken alias
 * (letter case ignored) gives QOR_STS_EXISTS, a missing one QOR_STS_NO_OBJECT. Passwords are kept encrypted for the server's account. */
QORFUNC(QORSTS) QorGetLocationAliasList(QORHCTX context, uint16_t *count, char ***aliases, char ***hosts,
                                        char ***applications, char ***databases, char ***users);
QORFUNC(QORSTS) QorCreateLocationAlias(QORHCTX context, const char *alias, const char *host,
                                       const char *application, const char *database, const char *user,
                                       const char *password);
QORFUNC(QORSTS) QorDeleteLocationAlias(QORHCTX context, const char *alias);
#define QOR_STS_VERIFY 1012001 /* the formula has errors (sent as messages of level 4) */
/* Verifies a member formula against the outline of the context's active database; every
 * finding is sent as a message, nothing on success. */
QORFUNC(QORSTS) QorVerifyFormula(QORHCTX context, const char *text);

/* Asynchronous operations on the active database: polled with QorGetProcessState until
 * running is 0; a failed operation makes that poll fail. Cancel: 0, or
 * QOR_STS_CANNOT_CANCEL when nothing runs. */
QORFUNC(QORSTS) qORRestructure(QORHCTX context, uint32_t reserved, uint16_t option);
QORFUNC(QORSTS) QorCalcFile(QORHCTX context, QORHCTX objectContext, const char *application,
                            const char *database, const char *script, uint16_t wait);
QORFUNC(QORSTS) QorGetProcessState(QORHCTX context, QORPROCSTATE *state);
QORFUNC(QORSTS) QorCancelProcess(QORHCTX context);
/* Data of the active database. QorClearDatabase removes at once every cell the user may write:
 * clearing data is writing it, so write access (0x0002, or calculate 0x0004 or design 0x0020)
 * or filter access alone (0x0110) is enough; cells the user's security filters keep from him
 * stay, counted in a QOR_MSG_CELLS_REFUSED message. A calculation is sent as text between
 * QorBeginCalc and QorEndCalc (QorSendString goes to the open calculation, else the open
 * report) and runs as an asynchronous operation; this server runs "CLEARBLOCK UPPER;" (cells
 * with a member of a sparse dimension that has children) and "CLEARBLOCK NONINPUT;"
 * (calculated cells) and refuses other text. A text of these statements alone only clears
 * data and needs write access, as QorClearDatabase; any other text needs calculate access
 * (0x0004). An operation's result is stored when it completes: a cancelled or failed one
 * leaves the database as it was. */
QORFUNC(QORSTS) QorClearDatabase(QORHCTX context);
/* A linked object of a database: what is attached to one of its cells (549 bytes, packed). */
#define QOR_LRO_NOTE 1
#define QOR_LRO_FILE 2
#define QOR_LRO_ADDRESS 3
#pragma pack(push, 1)
typedef struct QORLROINFO {
  char cell[256];     /* the cell's members, one per dimension, separated by ", " */
  uint16_t kind;      /* QOR_LRO_NOTE, QOR_LRO_FILE or QOR_LRO_ADDRESS */
  char user[31];      /* who attached it */
  char text[256];     /* the note, the file's name or the address */
  uint32_t updated;   /* seconds since 1970 */
} QORLROINFO;
#pragma pack(pop)
/* The linked objects of the context's active database, which are its designer's (design
 * access, 0x0020): *list a block of *count records for QorFree (null when none). */
QORFUNC(QORSTS) QorListLinkedObjects(QORHCTX context, uint16_t *count, QORLROINFO **list);
QORFUNC(QORSTS) QorBeginCalc(QORHCTX context, uint16_t flag);
QORFUNC(QORSTS) QorEndCalc(QORHCTX context);
/* Report writer on the active database (read access 0x0001, or filter access alone 0x0110):
 * the report evaluator with the writer's additions (qor_server_process.cpp), over the stored
 * cells the user's filters let him read. A script
 * error fails QorEndReport with QOR_STS_REPORT_SCRIPT. QorGetString hands out the output in
 * pieces of whole lines (LF line ends, form feeds between pages) for QorFree; *text NULL at
 * the end. */
QORFUNC(QORSTS) QorBeginReport(QORHCTX context, uint16_t output, uint16_t lock);
QORFUNC(QORSTS) QorSendString(QORHCTX context, const char *text);
QORFUNC(QORSTS) QorEndReport(QORHCTX context);
QORFUNC(QORSTS) QorGetString(QORHCTX context, char **text);
/* The composer's calls (qor_server_query.cpp). */
#pragma pack(push, 1)
/* Active names of a context: 84 bytes, handed out by QorGetActiveEx for QorFree. */
typedef struct QORACTIVEEX {
  uint32_t access;     /* 0: the user's access to the active database (0 without one) */
  char user[31];       /* 4 */
  char server[31];     /* 35: empty for a local context */
  char application[9]; /* 66 */
  char database[9];    /* 75 */
} QORACTIVEEX;
/* Dimension information: 179 bytes. */
typedef struct QORDIMINFO {
  char name[81];          /* 0 */
  uint16_t number;        /* 81: from 1 in outline order */
  uint32_t memberCount;   /* 83: members below the dimension */
  uint16_t type;          /* 87: the outline library's dimension type code (6 attribute) */
  uint16_t storage;       /* 89: 0 dense, 1 sparse */
  uint16_t attributeType; /* 91: type 6: 8 numeric, 9 boolean, 10 text, 11 date; else 0 */
  uint16_t generations;   /* 93: the deepest generation below the dimension (1 itself) */
  uint16_t links;         /* 95: dimensions associated (attribute dimensions of a base
                             dimension; 1 for an attribute dimension with its base) */
  char base[81];          /* 97: type 6: the base dimension's name; empty otherwise */
  uint8_t reserved;       /* 178 */
} QORDIMINFO;
#pragma pack(pop)
#define QOR_STS_REPORT_SCRIPT 1051050 /* the report script has an error (message: line, token) */
/* Refused names of query objects (types 0x10000000 and 0x10000); other types give
 * QOR_STS_NAME. */
#define QOR_STS_OBJNAME_LENGTH 1030009   /* empty, or longer than 8 bytes */
#define QOR_STS_OBJNAME_CHAR 1030010     /* a blank, control or forbidden character */
#define QOR_STS_OBJNAME_RESERVED 1030011 /* a device name (CON, NUL, COM1 and the like) */
/* Always succeeds on a live context (QorValidateHCtx's rules): *active for QorFree. */
QORFUNC(QORSTS) QorGetActiveEx(QORHCTX context, QORACTIVEEX **active);
/* dimension NULL: every dimension of the active database's outline; else that one
 * (QOR_STS_NO_OBJECT when it has none of that name). *records: *count records in one block
 * for QorFree or the outline library's QorOtlFreeStructure(context, 83, count, records). */
QORFUNC(QORSTS) QorGetDimensionInfo(QORHCTX context, const char *dimension, uint32_t *count,
                                    QORDIMINFO **records);
/* Runs a whole report script at once with the report evaluator (grammar in
 * qor_report_eval.h; output and lock are not used: no data is kept). The output is read with
 * QorGetString, whole lines per piece; QorEndReport after it is allowed and not needed, and
 * a new report on the context replaces an unread one. A script error gives
 * QOR_STS_REPORT_SCRIPT with a message naming the line and the token. */
QORFUNC(QORSTS) QorReport(QORHCTX context, uint16_t output, uint16_t lock, const char *text);
/* 0 while the context is usable: known, and for a server context logged in with its user
 * still there and its server reachable (QOR_STS_UNREACHABLE otherwise). */
QORFUNC(QORSTS) QorValidateHCtx(QORHCTX context);
/* Server log (application NULL) or application log as dated lines "[YYYY-MM-DD hh:mm:ss]";
 * date: seconds since 1970, lines from then on (0 the whole log). The server's log is the
 * supervisor's; an application's is its manager's (0x0200), and is open to read to the
 * designers (0x0020) of its databases too. */
QORFUNC(QORSTS) QorGetLogFile(QORHCTX context, const char *application, uint32_t date,
                              const char *localFile);
QORFUNC(QORSTS) QorDeleteLogFile(QORHCTX context, const char *application);

/* Test aids of the embedded server (never called by the product). */
/* Makes every later call of that name fail with status (0 clears it; a null name clears
 * all). The environment variable QORAPIN_FAIL ("QorInit=1051002,qORSetLocale=3") sets the
 * same at the first call of the process. */
QORFUNC(QORSTS) QorTestFailCall(const char *callName, QORSTS status);
/* Copies the journal of calls (one "name status" line each) into buffer, NUL-terminated;
 * *needed receives the full size. */
QORFUNC(QORSTS) QorTestGetJournal(char *buffer, uint32_t size, uint32_t *needed);
QORFUNC(QORSTS) QorTestClearJournal(void);
/* How long asynchronous operations run, and whether the next one ends in failure.
 * QOR_PROCESS_DEFAULT returns to the setting QORAPIN_PROCESS_MS (milliseconds, digits
 * only), else 200 ms; the setting is read at every start of an operation. */
#define QOR_PROCESS_DEFAULT 0xFFFFFFFFu
QORFUNC(QORSTS) QorTestSetProcess(uint32_t milliseconds, uint32_t failNext);
/* Client files taken as before their folders were walked name by name (1), or as the library
 * takes them (0): bench_qorapin's baseline in the same run. */
QORFUNC(QORSTS) QorTestClientFilesBeforeWalk(uint32_t before);
/* The setting QORAPIN_DELAY ("QorSetActive:3000,QorGetObject:500") makes every call of
 * those names sleep that many milliseconds before its work, without holding up other
 * threads' calls; the journal records each such delay as "~delay <call> <ms>". It is read
 * at every call, so a script may change it between calls. */
/* Seeds the store under root from a fixture description (see qor_server_seed.cpp). */
QORFUNC(QORSTS) QorTestSeedStore(const char *root, const char *fixture);
/* The full path of an object's file in a server's store (database "" for an application's
 * object), NUL-terminated; QOR_STS_ARGUMENT when it does not fit. */
QORFUNC(QORSTS) QorTestObjectPath(const char *server, uint32_t type, const char *application,
                                  const char *database, const char *object, char *buffer, uint32_t size);
/* Makes a server unreachable (non-zero) or reachable again: log-in and every call on its
 * contexts, of this library and of the outline library, give QOR_STS_UNREACHABLE. The
 * setting QORAPIN_UNREACHABLE ("ALPHA,BETA") names such servers from the first call. */
QORFUNC(QORSTS) QorTestSetUnreachable(const char *server, uint32_t unreachable);
/* Deforms later report output the way faulty servers give it, for the callers' tests:
 * pieces split mid-line, a line without a tab, CR LF endings, empty member names (every
 * second line), very long output (repeated to at least 10^6 lines). 0 gives whole lines. */
#define QOR_TEST_REPORT_SPLIT 0x01u
#define QOR_TEST_REPORT_NO_TAB 0x02u
#define QOR_TEST_REPORT_CRLF 0x04u
#define QOR_TEST_REPORT_EMPTY_NAMES 0x08u
#define QOR_TEST_REPORT_LONG 0x10u
QORFUNC(QORSTS) QorTestSetReportShape(uint32_t shape);
/* How many blocks the library has handed out to an instance (0: to any) and not yet taken
 * back through QorFree. */
QORFUNC(QORSTS) QorTestCountBlocks(QORHINST instance, uint32_t *count);

/* Data locks of a database, one record per holder (41 bytes): user, locked cells (up to
 * 65535), seconds held, and the holder's session number. Both calls need a supervisor;
 * *list is a block of *count records for QorFree. Holder 0 (locks of no session) cannot be
 * removed. */
#pragma pack(push, 1)
typedef struct QORLOCKINFO {
  char user[31];
  uint16_t cells;
  uint32_t seconds;
  uint32_t holder;
} QORLOCKINFO;
/* The log-in sessions the caller may see (234 bytes): user, active application and database,
 * session number at 68, seconds since log-in, the machine it comes from. */
typedef struct QORCONNINFO {
  char user[31];
  char application[9];
  char database[9];
  uint8_t reserved1[19];
  uint32_t session;
  uint32_t loginSeconds;
  char source[64];
  uint8_t reserved2[94];
} QORCONNINFO;
#pragma pack(pop)
QORFUNC(QORSTS) QorListLocks(QORHCTX context, const char *application, const char *database, uint16_t *count,
                             QORLOCKINFO **list);
QORFUNC(QORSTS) QorRemoveLocks(QORHCTX context, const char *application, const char *database, uint32_t holder);
/* *list: one block from the instance's allocation callback, not recorded by the library: the
 * caller frees it with its own allocator, never with QorFree. */
QORFUNC(QORSTS) QorListConnections(QORHCTX context, uint16_t *count, QORCONNINFO **list);
/* What the last restructure of the process received: its option (0 before any) and the
 * change log of the outline it read, one record a line: "kind word1 word2" and then
 * "|name" for each name of the record (empty for an absent one). NUL-terminated; *needed
 * receives the full size. */
QORFUNC(QORSTS) QorTestLastRestructure(uint16_t *option, char *log, uint32_t size, uint32_t *needed);
/* The cells of a database of the store as text: "member|member|...|value|I" (input) or "|C"
 * (calculated), one line a cell in key order; QOR_STS_STORE for a damaged cell file. */
QORFUNC(QORSTS) QorTestReadCells(const char *server, const char *application, const char *database,
                                 char *buffer, uint32_t size, uint32_t *needed);

/* ===== File framing (header records, nested opcode records) ===== */

/* Byte layout of a framed file (all integers little-endian):
 *
 *   file header, once at offset 0 (12 + 84 bytes):
 *     u32 magic QOR_FILE_MAGIC ("QORF"), u16 file type (300 outline, 900 rules file),
 *     u16 framing version (1), u32 payload length (always QOR_FILE_HEADER_SIZE),
 *     then the QOR_FILE_HEADER_SIZE payload bytes the caller passed.
 *   opcode record, any number, back to back (8 + length bytes):
 *     u16 opcode, u16 version, u32 content length, then the content.
 *
 * The stream is flat: a record header is just bytes at the current position, so a record
 * may be written (qORWriteOpcode) or read (qORReadOpcode) inside another record's content,
 * and the outer length then counts the inner header. Positions are true byte offsets from
 * the start of the file; qORWrite and qORRead add and drop nothing. qORBeginOpcode returns
 * the offset of the record header and leaves the position at the content start;
 * qOREndOpcode patches the length at that offset + 4 and puts the position back at the end
 * of the content. Writing after a seek back overwrites in place, and closing never truncates.
 * Every call returns 0 on success. */

#define QOR_FILE_MAGIC 0x46524F51u
#define QOR_FILE_FORMAT_VERSION 1
#define QOR_FILE_HEADER_SIZE 84
#define QOR_FILE_PREFIX_SIZE 12
#define QOR_OPCODE_HEADER_SIZE 8

#define QOR_FILE_ERR_ARGUMENT 1040 /* null handle, buffer or file name */
#define QOR_FILE_ERR_OPEN 1041     /* the file cannot be created or opened */
#define QOR_FILE_ERR_WRITE 1042    /* a write or seek failed */
#define QOR_FILE_ERR_READ 1043     /* a read failed or came short (also end of file) */
#define QOR_FILE_ERR_HEADER 1044   /* no framed file, or a header of another file type */
#define QOR_FILE_ERR_RECORD 1045   /* a record's length runs past the end of the file */
#define QOR_FILE_ERR_MEMORY 1046

typedef struct QorFramedFile *QORHFILE;

/* Creates (or empties) a file for writing and reading. */
QORFUNC(QORSTS) qORCreateFile(void *hCtx, QORHFILE *phFile, const char *fileName);
/* Opens an existing file for reading and writing: its first write puts the bytes into a file
 * written whole, which takes the file's place at the close. */
QORFUNC(QORSTS) qOROpenFile(void *hCtx, QORHFILE *phFile, const char *fileName);
/* Writes the file header of the given type at the current position; header holds
 * QOR_FILE_HEADER_SIZE bytes. */
QORFUNC(QORSTS) qORWriteHeader(void *hCtx, QORHFILE hFile, uint32_t type, const void *header);
/* Reads the file header; fails when the stored type differs from type. */
QORFUNC(QORSTS) qORReadHeader(void *hCtx, QORHFILE hFile, uint32_t type, void *header);
/* Writes an opcode record without content. */
QORFUNC(QORSTS) qORWriteOpcode(void *hCtx, QORHFILE hFile, uint16_t opcode, uint16_t version);
/* Opens a record whose length qOREndOpcode fills in; *position receives its offset. */
QORFUNC(QORSTS) qORBeginOpcode(void *hCtx, QORHFILE hFile, uint16_t opcode, uint16_t version,
                               uint32_t *position);
QORFUNC(QORSTS) qOREndOpcode(void *hCtx, QORHFILE hFile, uint32_t position);
/* Reads the next record header; fails at the end of the file, on a short header, and on a
 * length that runs past the end of the file. The position is then the content start. */
QORFUNC(QORSTS) qORReadOpcode(void *hCtx, QORHFILE hFile, uint16_t *opcode, uint16_t *version,
                              uint32_t *length);
/* origin 0 from the start, 1 from the current position, 2 from the end of the file. */
QORFUNC(QORSTS) qORLseek(void *hCtx, QORHFILE hFile, int32_t offset, uint32_t origin,
                         uint32_t *newPosition);
QORFUNC(QORSTS) qORWrite(void *hCtx, QORHFILE hFile, const void *buffer, uint32_t size);
/* All or nothing: a short read fails. */
QORFUNC(QORSTS) qORRead(void *hCtx, QORHFILE hFile, void *buffer, uint32_t size);
QORFUNC(QORSTS) qORCloseFile(void *hCtx, QORHFILE hFile);

/* ===== Rules files and rule application ===== */

/* A rule record as the rules editor builds it and this library writes, reads, applies and
 * frees it. Every block of a rule (the record, its head, head data, bodies, data blocks,
 * criteria arrays and the texts they point to) comes from malloc; qORFreeRule frees them.
 * Data blocks are packed little-endian byte blocks whose text items are char pointers of
 * the platform's width; qor_rule_layout.h gives the offsets of every item. */
typedef struct QORRULEHEAD {
  uint32_t kind;   /* 1 field or global rule; 5, 6 criteria rules */
  void* headData;  /* kinds 5 and 6: field u16, join u16, count u16, criteria pointer */
} QORRULEHEAD;

typedef struct QORRULEBODY {
  uint32_t subtype; /* 1..25 */
  void* data;       /* packed block of the subtype, or none */
} QORRULEBODY;

typedef struct QORRULE {
  QORRULEHEAD* head;
  uint32_t bodyCount;   /* always 1 in rules the editor makes */
  QORRULEBODY* body[1]; /* bodyCount entries */
} QORRULE;

/* One field of a record split into fields; texts and nodes come from malloc. */
typedef struct QORTOKEN {
  char* text;
  struct QORTOKEN* next;
  struct QORTOKEN* previous;
} QORTOKEN;

/* Rule encoding on file, written by qORWriteRule inside a rules record (all little-endian):
 *   u32 head kind, u32 body count (1..16);
 *   kinds 5 and 6: u16 field, u16 join, u16 count, then count criteria, each u16 operator,
 *     (kind 5 only) u8 value type, text value;
 *   per body: u32 subtype, then the items of its data block in block order, each text
 *     pointer replaced by a text item (u16 length L counting the NUL, then L bytes; L = 0
 *     an absent text). Subtypes 6 and 7 carry their field lists in full; subtypes without
 *     a data block (8, 11, 19, 20, 21, and any outside 1..25) carry nothing.
 * The reader checks every length and count against the record and the limits above; the
 * record version does not change the encoding. */

/* Status of the rule calls beyond 0: */
#define QOR_RULE_BADARG 1   /* missing argument or rule of a shape the call cannot take */
#define QOR_RULE_NOMEM 2    /* allocation failed */
#define QOR_RULE_IO 3       /* file read or write failed, or malformed encoding */

/* Writes a rule at the current position of a framed file. */
QORFUNC(QORSTS) qORWriteRule(void* hCtx, QORHFILE hFile, const QORRULE* rule);
/* Reads a rule written by qORWriteRule into a new rule record (*rule; none on failure). */
QORFUNC(QORSTS) qORReadRule(void* hCtx, QORHFILE hFile, QORRULE** rule, uint32_t version);

/* Frees a rule with everything it owns; none is allowed. */
QORFUNC(QORSTS) qORFreeRule(void* hCtx, QORRULE* rule);

/* Applies a field operation (subtypes 5 split, 6 join, 7 create from fields, 25 create
 * with text, 22 move) to one record's token list; other rules leave the list alone.
 * Field numbers and positions are 1-based; a number of 0 refuses the rule, a field the
 * record does not have is taken as empty. */
QORFUNC(QORSTS) qORApplyRule(void* hCtx, QORTOKEN** tokens, const QORRULE* rule);

/* Splits a record into a new token list: at every delimiter byte, or into columns of
 * columnWidth bytes when columnWidth is not 0 (a double-byte character is never cut).
 * A trailing CR or LF is dropped. *fieldCount receives the number of tokens. */
QORFUNC(QORSTS) qORApplyDelim(void* hCtx, const char* text, QORTOKEN** tokens,
                              uint32_t columnWidth, uint8_t delimiter, uint32_t* fieldCount,
                              uint32_t reserved);

/* Frees a token list from its first node. */
QORFUNC(QORSTS) qORFreeTokens(void* hCtx, QORTOKEN* tokens);

/* Replaces in value by a replace record laid out as the data of rule subtype 9 (u16 field,
 * u8 match case, u8 whole word, u8 all occurrences, find text, replacement text).
 * *result receives a new malloc'd text; the whole-word call replaces only matches that
 * are not next to a letter, a digit or "_". */
QORFUNC(QORSTS) qORReplaceSubString(void* hCtx, const char* value, const void* replace,
                                    char** result);
QORFUNC(QORSTS) qORReplaceWholeWord(void* hCtx, const char* value, const void* replace,
                                    char** result);

/* Record lines of a text data file: a server object of the type (QOR_OBJ_TXT only; other
 * types are refused with a server message) read through a server context, or a client file
 * of that name through the local context. *texts and its texts are malloc'd and the
 * caller's (none when nothing was read). */
QORFUNC(QORSTS) qORReadRecords(QORHCTX context, uint32_t fileType, const char* application,
                               const char* database, const char* fileName, uint32_t count,
                               uint32_t firstRecord, uint32_t* numberRead, char*** texts);

/* An SQL data source of the server: its name and, at offset 197, a u16 of need flags. */
#define QOR_SQL_SOURCE_SIZE 199
/* The server's SQL data sources in one block for QorFree (kind 1: every source). */
QORFUNC(QORSTS) QorSQLListDsn(QORHCTX context, uint16_t kind, uint8_t** list, uint16_t* count);
/* Column names of an SQL source: 33 bytes each. */
typedef struct QORSQLCOLUMN {
  char name[33];
} QORSQLCOLUMN;
/* Reads count records from firstRecord (1-based) of the SQL source of the request's twelve
 * slots (source, user, password, A, C, B, -, D, G, E, F, -); the values of a record are
 * tab-separated. *columns and *texts are blocks for QorFree; the texts in *texts are
 * malloc'd and the caller's. A wrong user or password fails with a server message. */
QORFUNC(QORSTS) qORReadSQLRecords(QORHCTX context, uint16_t count, uint32_t firstRecord,
                                  const char* const* request, uint16_t* columnCount,
                                  QORSQLCOLUMN** columns, uint16_t* numberRead, char*** texts);

/* Record lines of a data file. Lines end at CR LF, LF or a lone CR; a line without an end
 * at the end of the file is a record, an end at the end of the file adds none. A NUL byte
 * in a line becomes a blank and a lead byte left without its trail byte at a line's end is
 * dropped, so that every record is a whole C text. From record first (1-based) at most
 * count records come back in *texts (a malloc'd array of malloc'd texts, none when no
 * record was read); *numberRead receives their number. */
QORFUNC(QORSTS) qORSplitRecordLines(const char* bytes, size_t size, uint32_t count,
                                    uint32_t first, uint32_t* numberRead, char*** texts);
/* The same over a file read in pieces: the lines before first are skipped without being
 * kept. QOR_RULE_IO when the file cannot be opened or read. */
QORFUNC(QORSTS) qORReadRecordLines(const char* path, uint32_t count, uint32_t first,
                                   uint32_t* numberRead, char*** texts);
/* Frees an array of count record texts from the two calls above. */
QORFUNC(QORSTS) qORFreeRecordLines(char** texts, uint32_t count);

/* Parses a dimension-build header token into a zeroed block laid out as the data of rule
 * subtype 18: "KEYWORD<number>,<dimension>" (GEN2,Product), a name that is no keyword
 * before the comma being an attribute dimension (type 16, its name the attribute text),
 * or a dimension name alone (type 15). The texts handed back are malloc'd and the
 * caller's. QOR_RULE_BADARG for an empty token, an empty dimension or keyword, a number
 * that is not all digits or beyond 65535. */
QORFUNC(QORSTS) qORParseDBHeader(void* hCtx, const char* text, void* result);

/* ===== Outline update from a dimension build ===== */

/* One name of the members a scan could not place: malloc'd entries and texts, freed with
 * qORFreeMbrUnknown. */
typedef struct QORMBRUNKNOWN {
  struct QORMBRUNKNOWN* next;
  char* name;
} QORMBRUNKNOWN;

/* Statuses of the scan beyond the general ones. */
#define QOR_STS_DIMBUILD_METHOD 1051060  /* a build method or field type the scan cannot take */
#define QOR_STS_DIMBUILD_SOURCE 1051061  /* a data source other than a delimited text file */
#define QOR_STS_DIMBUILD_OUTLINE 1051062 /* the outline file cannot be read or written */
#define QOR_STS_DIMBUILD_RULES 1051063   /* the rules file cannot be read */
#define QOR_STS_DIMBUILD_DATA 1051064    /* the data file cannot be read */
#define QOR_STS_DIMBUILD_ERRFILE 1051065 /* the error file cannot be written */

/* Updates the outline file at outlinePath from a data source through a rules file, the way
 * a dimension build would, and writes it back in place. The rules file and a data file are
 * server objects through a server context or client files through the local context (a
 * data file's name then being its path). The subset built: delimited or fixed-width text
 * data (type QOR_OBJ_TXT; spreadsheets and SQL, type 0x4000, give QOR_STS_DIMBUILD_SOURCE),
 * generation, level (method 5) and parent-child references (duplicate references and
 * other methods give QOR_STS_DIMBUILD_METHOD, other field types are ignored). Every new member is logged as
 * an added member after the change records the file holds. Children whose parent never appears in
 * the outline come back in *unknowns, in record order and once each; records that cannot
 * be placed (a name taken elsewhere, a generation missing, a dimension not in the outline,
 * a name over 80 characters) are appended to errorFile, each after a line "\\ reason";
 * the file is not touched when nothing was rejected. user and password are for SQL only. */
QORFUNC(QORSTS) qORScanObject(QORHINST instance, const char* outlinePath, QORHCTX rulesContext,
                              const char* rulesApplication, const char* rulesDatabase,
                              const char* rulesName, QORHCTX dataContext, uint32_t dataType,
                              const char* dataApplication, const char* dataDatabase,
                              const char* dataFile, QORMBRUNKNOWN** unknowns,
                              const char* errorFile, const char* user, const char* password);
/* Frees a list of unknown members; none is allowed. */
QORFUNC(QORSTS) qORFreeMbrUnknown(void* hCtx, QORMBRUNKNOWN* list);

/* ===== Data load and dimension build into the active database ===== */

/* An object handed to the load and the build: a server object (application, database and
 * name, through the context of its server), a client file (its path as the name, through the
 * local context) or an SQL source (type QOR_OBJ_SQL, the three texts NULL; the source and its
 * query are the rules' SQL definition). 20 bytes on i686. */
#define QOR_OBJ_SQL 0x4000u
typedef struct QOROBJDEF {
  QORHCTX context;
  uint32_t objectType;
  char* application;
  char* database;
  char* fileName;
} QOROBJDEF;
/* The log-in of an SQL source: user name and password. It is handed to the simulated
 * source only, never journaled, traced or put into a message. */
typedef struct QORSQLLOGIN {
  char* user;
  char* password;
} QORSQLLOGIN;
/* One record a load refused: the record's number in the source (0 for the rules' header
 * text), why, and the record. Entries and texts malloc'd; freed with QorFreeMbrErr. */
typedef struct QORMBRERR {
  struct QORMBRERR* next;
  uint32_t record;
  char* reason;
  char* text;
} QORMBRERR;

#define QOR_STS_IMPORT_ABORTED 1051066 /* a refused record stopped a load with abort on error */
#define QOR_STS_NOTHING_LOADED 1051067 /* the load took no record of the source: none loaded */

/* Loads a data source into the cells of the context's active database (write access
 * 0x0002, or filter access alone 0x0110: the cells the user's filters let him write). Text
 * data files (QOR_OBJ_TXT) and SQL sources are read; spreadsheets are refused with a level-4
 * message and QOR_STS_DIMBUILD_SOURCE. rules may be NULL: a record is then one member per
 * dimension in outline order and the value (qor_import.h has the record rules). Refused
 * records come back in *memberErrors (NULL when none). With rules and abortOnError the first
 * refused record stops the load with QOR_STS_IMPORT_ABORTED and the records before it are
 * kept. A load that took no record (a source without data records, every record refused, or
 * a stop at the first record) loaded nothing: the call gives QOR_STS_NOTHING_LOADED, with the
 * refused records in *memberErrors as ever, and the words of the stop at level 4 or why
 * nothing was loaded at level 3. The application log gets one line for the load, saying
 * loaded (with the stop, if one ended it) or not loaded. The cells are stored in one
 * change: a source or rules file that cannot be read, or a store that cannot be written,
 * leaves them as they were. */
QORFUNC(QORSTS) QorImport(QORHCTX context, const QOROBJDEF* rules, const QOROBJDEF* data,
                          QORMBRERR** memberErrors, const QORSQLLOGIN* sqlLogin, uint16_t abortOnError);
/* Builds dimensions of the context's active database from a data source through rules
 * (database design access 0x0020), as qORScanObject builds an outline file, with level
 * references (method 5) too; the outline then restructures with every cell kept, the
 * outline and the cells stored in one change. Records that cannot be placed are appended
 * to the local errorFile (not touched when none was refused; "" or NULL: none). */
QORFUNC(QORSTS) QorBuildDimension(QORHCTX context, const QOROBJDEF* rules, const QOROBJDEF* data,
                                  const QORSQLLOGIN* sqlLogin, const char* errorFile);
/* Writes a member-error list to a local file in code page 932 text: for each entry a line
 * "\\ reason" and then the record, every line ending in CR LF. append 1 adds to an existing
 * file, 0 replaces it. QOR_STS_FILE when the file cannot be written (a folder, read-only). */
QORFUNC(QORSTS) qORWriteMbrErr(QORHCTX localContext, const char* errorFile, const QORMBRERR* list,
                               uint16_t append);
/* Frees a member-error list; none is allowed. */
QORFUNC(QORSTS) QorFreeMbrErr(QORHCTX context, QORMBRERR* list);

#ifdef __cplusplus
}
#endif

/* Partition definition records and calls. */
#include "qorapin_partition.h"
/* Server information records and calls. */
#include "qorapin_sysinfo.h"

#endif /* QORAPIN_H */
