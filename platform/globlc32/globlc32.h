/* globlc32: locale initialisation and multibyte (code page 932) string functions.
   Lead bytes are 0x81-0x9F and 0xE0-0xFC; a lead byte followed by a non-zero byte forms
   one double-byte character. Half-width katakana (0xA1-0xDF) are single-byte characters.
   No function reads past a terminating zero, even after a lone lead byte. */
#ifndef GLOBLC32_H
#define GLOBLC32_H

#include <stddef.h>

#ifdef GLOBLC32_BUILD
#define GCAPI __declspec(dllexport)
#else
#define GCAPI __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of GCInit: 0 ready; 10 ready on the built-in code page 932 tables because the
   locale folder does not exist; 3 the folder argument is missing.
   Test seam: when the environment variable GLOBLC32_INIT_RESULT holds a decimal number,
   GCInit answers that number instead. */
#define GC_OK               0
#define GC_ERR_BADARG       3
#define GC_OK_DEFAULTS      10
#define GC_INIT_RESULT_ENV  "GLOBLC32_INIT_RESULT"

/* Flags of GCStrcmp. GC_MULTIBYTE without GC_IGNORECASE compares characters exactly. */
#define GC_MULTIBYTE        0x80000000UL
#define GC_IGNORECASE       0x00000040UL
#define GC_CMP_IGNORECASE   (GC_MULTIBYTE | GC_IGNORECASE)

/* Flags of GCMapString: lower or upper case of ASCII and full-width Latin letters. */
#define GC_MAP_LOWERCASE    0x80000024UL
#define GC_MAP_UPPERCASE    0x80000025UL

/* Character-type bits of GCGetCharType. */
#define GC_CT_ALPHA         0x0001  /* letters, kana and ideographs */
#define GC_CT_UPPER         0x0002
#define GC_CT_LOWER         0x0004
#define GC_CT_DIGIT         0x0008  /* ASCII 0-9 */
#define GC_CT_SPACE         0x0010  /* blank, tab, CR, LF, VT, FF, ideographic space */
#define GC_CT_PUNCT         0x0020
#define GC_CT_CNTRL         0x0040
#define GC_CT_KANA          0x0080  /* half-width katakana */
#define GC_CT_DOUBLEBYTE    0x0100
#define GC_CT_SINGLEBYTE    0x0200
#define GC_CT_QUERY         0x80000010UL

GCAPI int GCInit(const char *localeFolder, long reserved1, long reserved2, long reserved3, long reserved4);
GCAPI int GCTerm(long reserved);
/* A handle on a locale (an empty name: the process's own, code page 932 here); 0 or 1 for a
   missing out pointer. The handle goes back with GCReleaseLocale. */
GCAPI int GCGetLocale(const char *name, unsigned long option, void **locale);
GCAPI int GCReleaseLocale(void *locale);

/* <0, 0, >0 like strcmp, character by character. */
GCAPI int GCStrcmp(const char *a, const char *b, unsigned long flags);

/* First whole character equal to ch (a byte, or lead * 256 + trail); NULL when absent. */
GCAPI char *GCStrchr(const char *text, unsigned int ch);
/* Bytes before the first whole character of text that is also a character of set. */
GCAPI size_t GCStrcspn(const char *text, const char *set);
/* First occurrence of pattern starting on a character boundary; an empty pattern matches at text. */
GCAPI char *GCStrstr(const char *text, const char *pattern);

GCAPI int GCNumChars(const char *text);
/* The character after the one at text; text itself at the terminating zero. */
GCAPI char *GCNextChar(const char *text);
/* The start of the character before current, scanning from start; start when current is start. */
GCAPI char *GCPrevChar(const char *start, const char *current);
/* Bytes of the character at text: 0 at the terminating zero, else 1 or 2. */
GCAPI int GCByteLength(const char *text);
/* Byte, or lead * 256 + trail, of the character at text. */
GCAPI unsigned int GCGetChar(const char *text);
GCAPI unsigned int GCGetCharType(const char *text, unsigned long flags);

/* Cuts text in place to at most maxBytes bytes without splitting a character; new length. */
GCAPI int GCTruncateString(char *text, int maxBytes);
/* Copy and append into a buffer of destSize bytes (terminating zero included); a character
   that does not fit whole is left out. Both return dest; NULL for a bad argument. */
GCAPI char *GCStrcpy(char *dest, const char *src, size_t destSize);
GCAPI char *GCStrcat(char *dest, const char *src, size_t destSize);
/* Case mapping into dest (same byte offsets as src); bytes written, -1 when it does not fit. */
GCAPI int GCMapString(const char *src, char *dest, size_t destSize, unsigned long flags);

/* Formats seven integers in struct tm order and meaning (seconds, minutes, hours, day of
   month, month 0-11, years since 1900, day of week 0 = Sunday) with a strftime-like format:
   %a %A %b %B %c %#c %d %H %I %m %M %p %S %x %X %y %Y %%. Out-of-range fields are written
   as numbers. Bytes written, or -1 when the text does not fit (out then holds ""). */
GCAPI int GCTimeToString(void *locale, const int *fields, char *out, int outSize,
                         const char *format, int reserved1, int reserved2);

/* Results of GCStringToDouble besides 0 and GC_ERR_BADARG. */
#define GC_NO_NUMBER        20
#define GC_NUMBER_RANGE     21

/* Reads a decimal number at text (blanks before it skipped); end gets the first character
   after it, so a caller that needs the whole text checks *end. 0 with the value, GC_NO_NUMBER
   when no number starts there, GC_NUMBER_RANGE when it overflows. */
GCAPI int GCStringToDouble(void *locale, const char *text, double *value, char **end);
/* Writes value with at most decimals decimals (trailing zeros dropped), in exponent form when
   that is longer than width characters; length written, -1 when it does not fit outSize. */
GCAPI int GCDoubleToString(void *locale, double value, int width, int decimals, char *out, int outSize);

#ifdef __cplusplus
}
#endif

#endif
