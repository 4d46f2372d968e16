// Character classes of code page 932.
#include "globlc32.h"
#include "gc_chars.h"

namespace {

unsigned int singleByteType(unsigned int c)
{
    unsigned int t = GC_CT_SINGLEBYTE;
    if (c >= '0' && c <= '9') return t | GC_CT_DIGIT;
    if (c >= 'A' && c <= 'Z') return t | GC_CT_ALPHA | GC_CT_UPPER;
    if (c >= 'a' && c <= 'z') return t | GC_CT_ALPHA | GC_CT_LOWER;
    if (c == ' ') return t | GC_CT_SPACE;
    if (c >= '\t' && c <= '\r') return t | GC_CT_SPACE | GC_CT_CNTRL;
    if (c < 0x20 || c == 0x7F) return t | GC_CT_CNTRL;
    if (c < 0x7F) return t | GC_CT_PUNCT;
    if (c >= 0xA1 && c <= 0xA5) return t | GC_CT_PUNCT | GC_CT_KANA;
    if (c >= 0xA6 && c <= 0xDF) return t | GC_CT_ALPHA | GC_CT_KANA;
    return t;
}

unsigned int doubleByteType(unsigned int code)
{
    const unsigned int t = GC_CT_DOUBLEBYTE;
    const unsigned int lead = code >> 8;
    if (code == 0x8140) return t | GC_CT_SPACE;
    if (lead == 0x81) {
        // iteration marks, the prolonged sound mark and the ideographic zero behave as letters
        if ((code >= 0x8152 && code <= 0x815B)) return t | GC_CT_ALPHA;
        return t | GC_CT_PUNCT;
    }
    if (code >= 0x8260 && code <= 0x8279) return t | GC_CT_ALPHA | GC_CT_UPPER;
    if (code >= 0x8281 && code <= 0x829A) return t | GC_CT_ALPHA | GC_CT_LOWER;
    if (lead == 0x82 || lead == 0x83) return t | GC_CT_ALPHA;
    if (lead == 0x84) return code < 0x849F ? (t | GC_CT_ALPHA) : (t | GC_CT_PUNCT);
    if (lead == 0x85 || lead == 0x86) return t;
    if (lead == 0x87) return t | GC_CT_PUNCT;
    return t | GC_CT_ALPHA;
}

}  // namespace

// GCGetCharType: the flags select the locale's tables; this library has only code page 932.
GCAPI unsigned int GCGetCharType(const char *text, unsigned long flags)
{
    (void)flags;
    if (!text || *text == 0) return 0;
    const unsigned int code = gcCharCode(text);
    return gcCharLen(text) == 2 ? doubleByteType(code) : singleByteType(code);
}
