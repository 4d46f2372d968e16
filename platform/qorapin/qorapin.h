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
/* Opens an existing file for reading and writing in place. */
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

#ifdef __cplusplus
}
#endif

#endif /* QORAPIN_H */
