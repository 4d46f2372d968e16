// Code page 932 character stepping shared by the string and time functions.
#ifndef GC_CHARS_H
#define GC_CHARS_H

inline bool gcIsLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Bytes of the character at p: 0 at the terminating zero; a lone lead byte is one byte.
inline int gcCharLen(const char *p)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0) return 0;
    if (gcIsLead(c) && p[1] != 0) return 2;
    return 1;
}

inline unsigned int gcCharCode(const char *p)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    if (gcCharLen(p) == 2) return (c << 8) | static_cast<unsigned char>(p[1]);
    return c;
}

// The one case rule of the product for names compared without regard to case: ASCII
// letters and the full-width Latin letters (0x8260-0x8279, 0x8281-0x829A) fold to lower
// case; every other character compares by its bytes.
inline unsigned int gcFoldLower(unsigned int code)
{
    if (code >= 'A' && code <= 'Z') return code + ('a' - 'A');
    if (code >= 0x8260 && code <= 0x8279) return code + (0x8281 - 0x8260);
    return code;
}

inline unsigned int gcFoldUpper(unsigned int code)
{
    if (code >= 'a' && code <= 'z') return code - ('a' - 'A');
    if (code >= 0x8281 && code <= 0x829A) return code - (0x8281 - 0x8260);
    return code;
}

// Orders the characters at a and b by their byte sequences (after folding when ignoreCase);
// a lone lead byte sorts before any pair with the same first byte. 0 when equal.
inline int gcCompareChar(const char *a, const char *b, bool ignoreCase)
{
    const int la = gcCharLen(a), lb = gcCharLen(b);
    unsigned int ca = gcCharCode(a), cb = gcCharCode(b);
    if (ignoreCase) {
        ca = gcFoldLower(ca);
        cb = gcFoldLower(cb);
    }
    const unsigned int firstA = la == 2 ? ca >> 8 : ca;
    const unsigned int firstB = lb == 2 ? cb >> 8 : cb;
    if (firstA != firstB) return firstA < firstB ? -1 : 1;
    if (la != lb) return la < lb ? -1 : 1;
    if (la == 2 && (ca & 0xFF) != (cb & 0xFF)) return (ca & 0xFF) < (cb & 0xFF) ? -1 : 1;
    return 0;
}

// Compares two texts character by character; a null text sorts before any other.
inline int gcCompareText(const char *a, const char *b, bool ignoreCase)
{
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (;;) {
        const int r = gcCompareChar(a, b, ignoreCase);
        if (r != 0 || *a == 0) return r;
        a += gcCharLen(a);
        b += gcCharLen(b);
    }
}

#endif
