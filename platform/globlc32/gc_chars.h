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

#endif
