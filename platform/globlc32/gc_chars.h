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

// Character-type bits of the character at p (GCGetCharType's classes; 0 at the terminating
// zero): 0x1 letter, kana or ideograph, 0x2 upper, 0x4 lower, 0x8 ASCII digit, 0x10 space,
// 0x20 punctuation, 0x40 control, 0x80 half-width kana, 0x100 double-byte, 0x200 single-byte.
inline unsigned int gcCharType(const char *p)
{
    if (!p || *p == 0) return 0;
    const unsigned int code = gcCharCode(p);
    if (gcCharLen(p) == 2) {
        const unsigned int t = 0x100;
        const unsigned int lead = code >> 8;
        if (code == 0x8140) return t | 0x10;
        if (lead == 0x81) {
            // iteration marks, the prolonged sound mark and the ideographic zero behave as letters
            if (code >= 0x8152 && code <= 0x815B) return t | 0x1;
            return t | 0x20;
        }
        if (code >= 0x8260 && code <= 0x8279) return t | 0x1 | 0x2;
        if (code >= 0x8281 && code <= 0x829A) return t | 0x1 | 0x4;
        if (lead == 0x82 || lead == 0x83) return t | 0x1;
        if (lead == 0x84) return code < 0x849F ? (t | 0x1) : (t | 0x20);
        if (lead == 0x85 || lead == 0x86) return t;
        if (lead == 0x87) return t | 0x20;
        return t | 0x1;
    }
    const unsigned int c = code, t = 0x200;
    if (c >= '0' && c <= '9') return t | 0x8;
    if (c >= 'A' && c <= 'Z') return t | 0x1 | 0x2;
    if (c >= 'a' && c <= 'z') return t | 0x1 | 0x4;
    if (c == ' ') return t | 0x10;
    if (c >= '\t' && c <= '\r') return t | 0x10 | 0x40;
    if (c < 0x20 || c == 0x7F) return t | 0x40;
    if (c < 0x7F) return t | 0x20;
    if (c >= 0xA1 && c <= 0xA5) return t | 0x20 | 0x80;
    if (c >= 0xA6 && c <= 0xDF) return t | 0x1 | 0x80;
    return t;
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
