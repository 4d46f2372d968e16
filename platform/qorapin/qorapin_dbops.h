/* QORAPIN database operations: calculation, export, archive and restore of the context's
 * active database, its alias tables, default calculation and note. Included by the callers
 * that name these calls directly; the console binds them by name. */
#ifndef QORAPIN_DBOPS_H
#define QORAPIN_DBOPS_H

#include "qorapin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* QORPROCSTATE.action of these operations (1 restructure, 2 calculation, 3 replication). */
#define QOR_ACTION_EXPORT 4
#define QOR_ACTION_ARCHIVE 5
#define QOR_ACTION_RESTORE 6

/* Operations on the context's active database, run as asynchronous operations like a
 * calculation. QorDefaultCalc runs the database's default calculation (its text, else its
 * script, else "CALC ALL;"). QorExport (read access, or filter access alone: the cells the
 * filters let the user read) writes level 1 all cells, 2 level-0 cells, 3 input cells into a
 * text file of the database's export folder on the server; the option 1 puts one cell a
 * line, 0 one row per combination of the other dimensions with a column per member of the
 * last. QorArchive (0x0020) saves outline, cells and settings under a name of at most 8
 * characters; QorRestore (0x0020, not cancellable) puts them back. qORListArchiveObjects
 * lists the server's archives: *list a block of *count 9-byte names for QorFree. */
QORFUNC(QORSTS) QorDefaultCalc(QORHCTX context);
QORFUNC(QORSTS) QorExport(QORHCTX context, const char *application, const char *database,
                          const char *fileName, uint16_t level, uint16_t option);
QORFUNC(QORSTS) QorArchive(QORHCTX context, const char *application, const char *database,
                           const char *archive, uint8_t option);
QORFUNC(QORSTS) QorRestore(QORHCTX context, const char *application, const char *database,
                           const char *archive, uint8_t option);
QORFUNC(QORSTS) qORListArchiveObjects(QORHCTX context, uint16_t *count, char **list);
/* Alias tables of the active database's outline: *list a block of *count 31-byte names for
 * QorFree; the active table is kept per context ("Default" until set). */
QORFUNC(QORSTS) QorListAliases(QORHCTX context, uint16_t *count, char **list);
QORFUNC(QORSTS) QorGetAlias(QORHCTX context, char **name);
QORFUNC(QORSTS) QorSetAlias(QORHCTX context, const char *name);
/* The default calculation of the active database: a text, or a calc script's name. *text is a
 * block for QorFree. Setting either needs 0x0020. */
QORFUNC(QORSTS) QorGetDefaultCalc(QORHCTX context, char **text);
QORFUNC(QORSTS) QorSetDefaultCalc(QORHCTX context, const char *text);
QORFUNC(QORSTS) QorSetDefaultCalcFile(QORHCTX context, QORHCTX objectContext, const char *application,
                                      const char *database, const char *script);
/* The database's note, its designer's to read and to set (0x0020): at most 65,536 bytes, NULL
 * or "" clears it. *note is a block for QorFree. */
#define QOR_DB_NOTE_MAX 65536
QORFUNC(QORSTS) QorGetDatabaseNote(QORHCTX context, const char *application, const char *database, char **note);
QORFUNC(QORSTS) QorSetDatabaseNote(QORHCTX context, const char *application, const char *database,
                                   const char *note);

#ifdef __cplusplus
}
#endif

#endif /* QORAPIN_DBOPS_H */
