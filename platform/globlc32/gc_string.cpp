// Multibyte string functions over code page 932.
#include "globlc32.h"
#include "gc_chars.h"

#include <string.h>

namespace {

// Copies the whole characters of src that fit before limit; the new end.
char *copyChars(char *to, const char *limit, const char *src)
{
    // The limit is the byte kept for the terminating zero. A character that would reach past it
    // ends the copy, so a pair is not halved: "ab" plus a double-byte character into 4 bytes stops
    // at "ab", because 2 + 2 is more than 3.
    for (int n = gcCharLen(src); n > 0 && to + n <= limit; n = gcCharLen(src)) {
        memcpy(to, src, static_cast<size_t>(n));
        to += n;
        src += n;
    }
    *to = 0;
    return to;
}

}  // namespace

// GCStrcmp
GCAPI int GCStrcmp(const char *a, const char *b, unsigned long flags)
{
    return gcCompareText(a, b, (flags & GC_IGNORECASE) != 0);
}

// GCStrchr
GCAPI char *GCStrchr(const char *text, unsigned int ch)
{
    if (!text) return nullptr;
    for (const char *p = text;; p += gcCharLen(p)) {
        // Tested before the terminator check, so ch 0 finds the terminating zero.
        if (gcCharCode(p) == ch) return const_cast<char *>(p);
        if (*p == 0) return nullptr;
    }
}

// GCStrcspn
GCAPI size_t GCStrcspn(const char *text, const char *set)
{
    if (!text) return 0;
    const char *p = text;
    if (set) {
        for (; *p; p += gcCharLen(p)) {
            // Searching set by whole characters keeps a trail byte in it from matching a
            // single-byte character of text.
            if (GCStrchr(set, gcCharCode(p)) != nullptr) break;
        }
    } else {
        p += strlen(p);
    }
    return static_cast<size_t>(p - text);
}

// GCStrstr
GCAPI char *GCStrstr(const char *text, const char *pattern)
{
    if (!text || !pattern) return nullptr;
    const size_t n = strlen(pattern);
    for (const char *p = text;; p += gcCharLen(p)) {
        // Also tested before the terminator check, so an empty pattern matches even in an empty
        // text.
        if (strncmp(p, pattern, n) == 0) return const_cast<char *>(p);
        if (*p == 0) return nullptr;
    }
}

// GCNumChars
GCAPI int GCNumChars(const char *text)
{
    if (!text) return 0;
    int count = 0;
    for (const char *p = text; *p; p += gcCharLen(p)) ++count;
    return count;
}

// GCNextChar
GCAPI char *GCNextChar(const char *text)
{
    if (!text) return nullptr;
    return const_cast<char *>(text + gcCharLen(text));
}

// GCPrevChar
GCAPI char *GCPrevChar(const char *start, const char *current)
{
    if (!start || !current || current <= start) return const_cast<char *>(start);
    const char *p = start;
    for (;;) {
        const int n = gcCharLen(p);
        // A byte alone does not tell whether it is a trail byte, so the walk goes forward from
        // start and its cost grows with the distance. A current inside a pair gives the start of
        // that pair.
        if (n == 0 || p + n >= current) return const_cast<char *>(p);
        p += n;
    }
}

// GCByteLength
GCAPI int GCByteLength(const char *text)
{
    return text ? gcCharLen(text) : 0;
}

// GCGetChar
GCAPI unsigned int GCGetChar(const char *text)
{
    return text ? gcCharCode(text) : 0;
}

// GCTruncateString
GCAPI int GCTruncateString(char *text, int maxBytes)
{
    if (!text) return 0;
    if (maxBytes < 0) maxBytes = 0;
    int used = 0;
    for (int n = gcCharLen(text + used); n > 0 && used + n <= maxBytes; n = gcCharLen(text + used)) used += n;
    text[used] = 0;
    return used;
}

// GCStrcpy
GCAPI char *GCStrcpy(char *dest, const char *src, size_t destSize)
{
    if (!dest || destSize == 0) return nullptr;
    copyChars(dest, dest + destSize - 1, src ? src : "");
    return dest;
}

// GCStrcat
GCAPI char *GCStrcat(char *dest, const char *src, size_t destSize)
{
    if (!dest || destSize == 0) return nullptr;
    // The search stays within destSize; without a zero there the append is refused and dest is
    // left as it was.
    const void *end = memchr(dest, 0, destSize);
    if (!end) return nullptr;
    copyChars(static_cast<char *>(const_cast<void *>(end)), dest + destSize - 1, src ? src : "");
    return dest;
}

// GCMapString
GCAPI int GCMapString(const char *src, char *dest, size_t destSize, unsigned long flags)
{
    if (!src || !dest || destSize == 0) return -1;
    const size_t n = strlen(src);
    // Each character is written back in its own width, so this one check covers the writes of the
    // loop below.
    if (n + 1 > destSize) {
        dest[0] = 0;
        return -1;
    }
    // The two GC_MAP flags differ in bit 0 alone: 0x80000024 is lower case, 0x80000025 upper case.
    const bool upper = (flags & 1) != 0;
    for (const char *p = src; *p; p += gcCharLen(p)) {
        const unsigned int code = upper ? gcFoldUpper(gcCharCode(p)) : gcFoldLower(gcCharCode(p));
        char *to = dest + (p - src);
        if (gcCharLen(p) == 2) {
            to[0] = static_cast<char>(code >> 8);
            to[1] = static_cast<char>(code & 0xFF);
        } else {
            to[0] = static_cast<char>(code);
        }
    }
    dest[n] = 0;
    return static_cast<int>(n);
}
