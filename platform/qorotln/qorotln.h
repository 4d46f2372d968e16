/* QOROTLN: the server's outline client library, as the query composer calls it.
 *
 * This one header declares every call of our QOROTLN library and the records it exchanges.
 * The library is a Windows DLL (exports undecorated, __stdcall) that serves the outline
 * object of a context's active database from QORAPIN's embedded server: the host, the
 * composer and both libraries share one server state in the process. Every block it hands
 * out comes from QORAPIN's allocator (the instance of the outline's context) and is
 * recorded there, so QorFree and the two frees below all take it back, and a block the
 * libraries did not hand out, or one freed twice, gives QOR_STS_ARGUMENT instead of a heap
 * fault.
 *
 * Outline and member handles are small numbers, never pointers, and never reused in the
 * life of the process: a closed outline's handles, a member handle of another outline and
 * any number the library did not hand out give an error status. Every call on an outline
 * first checks its context: logged out, deleted, or on a server made unreachable
 * (QorTestSetUnreachable) gives QOR_STS_CONTEXT or QOR_STS_UNREACHABLE.
 *
 * Codes of the records, from the outline model (admin/outline/out_model.h):
 *
 *   dimension type code (member record offset 180, and the dimension information of
 *   QORAPIN): 0 standard (model 1), 1 accounts (2), 2 currency partition (6), 3 time (3),
 *   4 country (4), 5 currency type (5), 6 attribute (7), 7 attribute calculations (8).
 *   The composer lays 1 out on the rows, 3 on the columns, 6 and 7 in the available list and
 *   every other code on the page.
 *
 *   attribute type code (QORATTRINFO): 8 numeric (model 2), 9 boolean (1), 10 text (3),
 *   11 date (4). Numeric and date values compare (8, 11; 11 is a date), booleans take
 *   "is" and "is not" (9).
 *
 *   generation numbers count the dimension as 1; level 0 is a leaf.
 */
#ifndef QOROTLN_H
#define QOROTLN_H

#include <stddef.h>
#include <stdint.h>

#include "qorapin.h"

#if defined(_WIN32) && defined(QOROTLN_BUILD)
#define QOROTLFUNC(ret) __declspec(dllexport) ret QORAPI
#else
#define QOROTLFUNC(ret) ret QORAPI
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t QOROTLHANDLE; /* an open outline; 0 is never one */
typedef uint32_t QORMBRHANDLE; /* a member of one open outline; 0 is never one */

/* Statuses of the outline calls beyond 0 and QORAPIN's own (QOR_STS_CONTEXT,
 * QOR_STS_UNREACHABLE, QOR_STS_NO_ACTIVE, QOR_STS_ACCESS, QOR_STS_NO_OBJECT, QOR_STS_FILE,
 * QOR_STS_MEMORY, QOR_STS_ARGUMENT). */
#define QOR_OTL_STS_ARGUMENT 1061001  /* missing or malformed argument or query */
#define QOR_OTL_STS_HANDLE 1061002    /* outline handle closed, stale or never handed out */
#define QOR_OTL_STS_MEMBER 1061003    /* member handle not of this outline */
#define QOR_OTL_STS_NOT_FOUND 1061004 /* no member, dimension or name of that kind */
#define QOR_OTL_STS_TABLE 1061005     /* no alias table of that name */
#define QOR_OTL_STS_KIND 1061006      /* the member is not of the kind the call needs */

/* Member query codes (QORMBRQUERY.code) */
#define QOR_MBRQ_CHILDREN 1    /* the member's children in outline order */
#define QOR_MBRQ_ATTRIBUTE 2   /* an attribute dimension's members in outline order, groups included */
#define QOR_MBRQ_LATEST 3      /* a time dimension's latest-period candidates: its stored leaves */
#define QOR_MBRQ_DIMENSION 8   /* the dimension of that name itself */
#define QOR_MBRQ_NAMED 11      /* one member by name (text word), stored member before shared ones */
#define QOR_MBRQ_PATTERN 12    /* every member of the dimension whose name or alias matches */
#define QOR_MBRQ_ANCESTORS 14  /* the member's ancestors, nearest first, up to its dimension */

/* Option codes (QORMBRQUERY.option): names, or the aliases of one table */
#define QOR_MBRQ_NAMES 1
#define QOR_MBRQ_ALIASES 4

#pragma pack(push, 1)
/* Outline to open (QorOtlOpenOutlineQuery): 20 bytes, every word 0 for the outline of the
 * context's active database; any other value is refused (QOR_OTL_STS_ARGUMENT). */
typedef struct QOROTLOBJECT {
  uint32_t reserved[5];
} QOROTLOBJECT;

/* Member query: five words, 20 bytes on 32-bit Windows; the three texts are pointers of the
 * platform's width (null when not given).
 *   code        QOR_MBRQ_*
 *   option      0 or 1 names, 4 aliases (codes 11 and 12)
 *   dimension   limits codes 11, 12 and 14 to one dimension (code 12 needs it)
 *   text        code 11: the member name (or alias); code 12: the pattern
 *   aliasTable  option 4: the alias table (null or "": the first table)
 * Pattern syntax (code 12): "*" stands for any run of characters, "?" for any one character
 * (a double-byte character counts as one); every other character stands for itself, compared
 * by the outline's case rule. The whole name must match. Option 4 matches each member's
 * alias in the table, or its name when it has none there (as a member list shows it). The
 * time is bounded by the length of the name times the length of the pattern. */
typedef struct QORMBRQUERY {
  uint32_t code;
  uint32_t option;
  const char *dimension;
  const char *text;
  const char *aliasTable;
} QORMBRQUERY;

/* Counts of a member query: 16 bytes.
 *   start     in: how many of the members found to skip
 *   limit     in: the most members to hand out, 0 for all
 *   matched   out: how many members the query found
 *   returned  out: how many handles *members holds */
typedef struct QORMBRCOUNTS {
  uint32_t start;
  uint32_t limit;
  uint32_t matched;
  uint32_t returned;
} QORMBRCOUNTS;

/* Member information: 538 bytes, texts NUL-terminated (longer comments are cut). */
typedef struct QORMBRINFO {
  char name[81];               /*   0 */
  uint16_t level;              /*  81 */
  uint16_t generation;         /*  83 dimension 1 */
  uint16_t consolidation;      /*  85 1 + 2 - 3 * 4 / 5 % 6 ignore; 0 for a dimension */
  uint16_t twoPass;            /*  87 */
  uint16_t timeBalance;        /*  89 0 none 1 first 2 last 3 average */
  uint16_t skip;               /*  91 */
  uint16_t expenseReporting;   /*  93 */
  uint16_t currencyConversion; /*  95 */
  uint32_t memberNumber;       /*  97 numbering of the outline file */
  uint32_t dimensionNumber;    /* 101 the dimension's position from 1 */
  uint16_t attributeType;      /* 105 attribute type code of an attribute member, else 0 */
  uint16_t storage;            /* 107 dimension: 1 dense, 2 sparse; else 0 */
  uint16_t udaCount;           /* 109 */
  uint8_t hasFormula;          /* 111 */
  uint8_t reserved1[64];       /* 112 */
  uint16_t shareOption;        /* 176 0 store 1 never share 2 label only 3 shared 4 dynamic calc and store 5 dynamic calc */
  uint16_t reserved2;          /* 178 */
  uint16_t dimensionType;      /* 180 dimension type code of the member's dimension */
  uint16_t reserved3;          /* 182 */
  char comment[256];           /* 184 */
  uint32_t childCount;         /* 440 */
  char dimension[81];          /* 444 */
  uint8_t reserved4[13];       /* 525 */
} QORMBRINFO;

/* Outline information: 324 bytes. */
typedef struct QOROUTLINEINFO {
  uint16_t dimensionCount;     /*   0 */
  uint16_t caseSensitive;      /*   2 */
  uint16_t aliasTableCount;    /*   4 at most 10 */
  char aliasTables[10][31];    /*   6 in table order; unused entries empty */
  uint32_t memberCount;        /* 316 below the database, dimensions included */
  uint32_t timeStamp;          /* 320 of the outline file's header */
} QOROUTLINEINFO;

/* Generation or level name entry: 83 bytes, the name at byte 2. */
typedef struct QORGENLEVELNAME {
  uint16_t number;
  char name[81];
} QORGENLEVELNAME;

/* Enabled dynamic-time-series member: 83 bytes, the name first. */
typedef struct QORDTSMEMBER {
  char name[81];       /* "Q-T-D" and the like */
  uint16_t generation; /* of the time dimension it totals */
} QORDTSMEMBER;

/* User-defined attribute name: 81 bytes. */
typedef struct QORUDANAME {
  char name[81];
} QORUDANAME;

/* Query of QorOtlGetDimensionUserAttributes: kind 16 and a pointer to the dimension name. */
typedef struct QORUDAQUERY {
  uint32_t kind;
  const char *dimension;
} QORUDAQUERY;
#define QOR_UDAQ_DIMENSION 16

/* Query of QorOtlQueryAttributes: 21 bytes on 32-bit Windows (the name pointer is of the
 * platform's width).
 *   version    0
 *   name       a base member, a base dimension or an attribute dimension
 *   input      5 the name is a member, 4 it is a dimension
 *   output     9 attribute members (input 5), 8 dimensions (input 4)
 *   reserved   0
 *   operation  7 associations
 * Member form {0, member, 5, 9, 0, 7}: the attribute members the base member is associated
 * with, one per associated attribute dimension, in dimension order. Dimension form
 * {0, dimension, 4, 8, 0, 7}: for a base dimension its associated attribute dimensions, for an
 * attribute dimension its base dimension. */
typedef struct QORATTRQUERY {
  uint8_t version;
  const char *name;
  uint16_t input;
  uint16_t output;
  uint8_t reserved[10];
  uint16_t operation;
} QORATTRQUERY;
#define QOR_ATTRQ_MEMBER 5
#define QOR_ATTRQ_DIMENSION 4
#define QOR_ATTRQ_MEMBERS 9
#define QOR_ATTRQ_DIMENSIONS 8
#define QOR_ATTRQ_ASSOCIATIONS 7

/* Attribute information of an attribute dimension or attribute member: 260 bytes. */
typedef struct QORATTRINFO {
  char dimension[81];      /*   0 the attribute dimension */
  char member[81];         /*  81 the member (the dimension's name for the dimension) */
  uint16_t attributeType;  /* 162 8 numeric, 9 boolean, 10 text, 11 date */
  uint16_t hasValue;       /* 164 1 for a leaf, which carries the value below */
  uint8_t boolean;         /* 166 */
  double numeric;          /* 167 */
  uint32_t date;           /* 175 seconds since 1970 */
  char text[81];           /* 179 */
} QORATTRINFO;

/* Attribute specifications of the outline: 657 bytes, the naming settings first. */
typedef struct QORATTRSPEC {
  uint16_t namePosition;   /*   0 0 prefix, 1 suffix */
  uint16_t nameSource;     /*   2 0 none 1 parent 2 grandparent 3 ancestors 4 dimension */
  uint8_t nameSeparator;   /*   4 0 "_" 1 "|" 2 "^" */
  uint16_t dateFormat;     /*   5 0 month first, 1 day first */
  uint16_t numericRange;   /*   7 0 top of the range, 1 bottom */
  char trueName[81];       /*   9 */
  char falseName[81];      /*  90 */
  char calcDimension[81];  /* 171 */
  char sumName[81];        /* 252 */
  char countName[81];      /* 333 */
  char avgName[81];        /* 414 */
  char minName[81];        /* 495 */
  char maxName[81];        /* 576 */
} QORATTRSPEC;
#pragma pack(pop)

/* Structure kind of the member record and the dimension records (QorOtlFreeStructure). */
#define QOR_OTL_STRUCT_RECORD 83

/* Opens the outline of the context's active database (read access needed): QOR_STS_NO_ACTIVE
 * without one, QOR_STS_NO_OBJECT when it has no outline object, QOR_STS_FILE when that cannot
 * be read. The outline is read once; the handle lives until QorOtlCloseOutline. */
QOROTLFUNC(QORSTS) QorOtlOpenOutlineQuery(QORHCTX context, const QOROTLOBJECT *object,
                                          QOROTLHANDLE *outline);
QOROTLFUNC(QORSTS) QorOtlCloseOutline(QOROTLHANDLE outline);

/* Member queries. *members: counts->returned handles for QorOtlFreeMembers (null when
 * none). Codes 1, 2, 3, 8 and 14 name their member by `member` (by name) or `member`
 * (by handle; 0: the query's text word); an unknown name gives QOR_OTL_STS_NOT_FOUND, a
 * member of the wrong kind QOR_OTL_STS_KIND. Codes 11 and 12 find nothing with status 0. */
QOROTLFUNC(QORSTS) QorOtlQueryMembers(QOROTLHANDLE outline, QORMBRHANDLE member, const QORMBRQUERY *query,
                                      QORMBRCOUNTS *counts, QORMBRHANDLE **members);
QOROTLFUNC(QORSTS) QorOtlQueryMembersByName(QOROTLHANDLE outline, const char *member,
                                            const QORMBRQUERY *query, QORMBRCOUNTS *counts,
                                            QORMBRHANDLE **members);

/* *info: one record, freed with QorFree or QorOtlFreeStructure(outline, 1, 83, info). */
QOROTLFUNC(QORSTS) QorOtlGetMemberInfo(QOROTLHANDLE outline, QORMBRHANDLE member, QORMBRINFO **info);
/* table null or "": the first table. *alias: a text for QorFree, null when the member has no
 * alias in that table. */
QOROTLFUNC(QORSTS) QorOtlGetMemberAlias(QOROTLHANDLE outline, QORMBRHANDLE member, const char *table,
                                        char **alias);
/* *info: one record for QorFree. */
QOROTLFUNC(QORSTS) QorOtlGetOutlineInfo(QOROTLHANDLE outline, QOROUTLINEINFO **info);
/* The name of one generation or level of a dimension (a text for QorFree), or
 * QOR_OTL_STS_NOT_FOUND when it has none. */
QOROTLFUNC(QORSTS) QorOtlGetGenName(QOROTLHANDLE outline, const char *dimension, uint16_t generation,
                                    char **name);
QOROTLFUNC(QORSTS) QorOtlGetLevelName(QOROTLHANDLE outline, const char *dimension, uint16_t level,
                                      char **name);
/* Every generation (level) name of a dimension by number: *count entries for QorFree. */
QOROTLFUNC(QORSTS) QorOtlGetGenNames(QOROTLHANDLE outline, const char *dimension, uint16_t *count,
                                     QORGENLEVELNAME **names);
QOROTLFUNC(QORSTS) QorOtlGetLevelNames(QOROTLHANDLE outline, const char *dimension, uint16_t *count,
                                       QORGENLEVELNAME **names);
/* *formula: a text for QorFree, null when the member has none. */
QOROTLFUNC(QORSTS) QorOtlGetMemberFormula(QOROTLHANDLE outline, QORMBRHANDLE member, char **formula);
/* The member's user-defined attributes: *count names for QorFree. */
QOROTLFUNC(QORSTS) QorOtlGetUserAttributes(QOROTLHANDLE outline, QORMBRHANDLE member, uint16_t *count,
                                           QORUDANAME **names);
/* Every user-defined attribute used in a dimension, once each in outline order. */
QOROTLFUNC(QORSTS) QorOtlGetDimensionUserAttributes(QOROTLHANDLE outline, const QORUDAQUERY *query,
                                                    uint16_t *count, QORUDANAME **names);
/* Associations (QORATTRQUERY): *count handles for QorOtlFreeMembers. */
QOROTLFUNC(QORSTS) QorOtlQueryAttributes(QOROTLHANDLE outline, const QORATTRQUERY *query, uint32_t *count,
                                         QORMBRHANDLE **members);
/* Of an attribute dimension or an attribute member; QOR_OTL_STS_KIND for any other. One
 * record for QorFree. */
QOROTLFUNC(QORSTS) QorOtlGetAttributeInfo(QOROTLHANDLE outline, QORMBRHANDLE member, QORATTRINFO **info);
/* One record for QorFree. */
QOROTLFUNC(QORSTS) QorOtlGetAttributeSpecifications(QOROTLHANDLE outline, QORATTRSPEC **spec);
/* The enabled dynamic-time-series members in series order: *count entries for QorFree. */
QOROTLFUNC(QORSTS) QorOtlGetEnabledDTSMembers(QOROTLHANDLE outline, uint16_t *count, QORDTSMEMBER **members);
/* Frees a handle array of this outline's queries. */
QOROTLFUNC(QORSTS) QorOtlFreeMembers(QOROTLHANDLE outline, uint32_t count, QORMBRHANDLE *members);
/* Frees a record block in either argument order the callers use: (outline, 1, 83, record)
 * for a member record, (context, 83, count, records) for QORAPIN's dimension records. The
 * handle must be an open outline or a logged-in context of the block's instance. */
QOROTLFUNC(QORSTS) QorOtlFreeStructure(uint32_t handle, uint32_t first, uint32_t second, void *block);

#ifdef __cplusplus
}
#endif

#endif /* QOROTLN_H */
