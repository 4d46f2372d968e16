// Date and time texts of the Japanese locale.
#include "globlc32.h"

#include <stdio.h>
#include <string.h>

namespace {

// Turns seven integers and a format into text in the caller's buffer. GCTimeToString copies the
// integers into Fields, walks the format and hands each conversion to writeField, which uses
// writeDate and writeTime for the composite ones. All output goes through one Writer, whose
// failure state ends the walk and makes the result -1 with an empty buffer.
const char kYear[] = "\x94\x4e";
const char kMonth[] = "\x8c\x8e";
const char kDay[] = "\x93\xfa";
const char kAm[] = "\x8c\xdf\x91\x4f";
const char kPm[] = "\x8c\xdf\x8c\xe3";
const char *const kWeekdays[7] = {"\x93\xfa", "\x8c\x8e", "\x89\xce", "\x90\x85", "\x96\xd8", "\x8b\xe0", "\x93\x79"};

// Filled by position from the caller's array, so the order of the members must stay that of struct
// tm.
struct Fields {
    int sec, min, hour, mday, mon, year, wday;
};

// Appends to a fixed buffer and keeps it terminated. The first piece that does not fit is left out
// whole and blocks the later ones, so callers may check ok() once at the end.
class Writer {
public:
    Writer(char *out, int size) : out_(out), size_(size) {}
    bool ok() const { return ok_; }
    int length() const { return used_; }
    void text(const char *s)
    {
        const int n = static_cast<int>(strlen(s));
        // Equality fails too, because the zero needs a byte: 10 characters need a size of 11.
        if (!ok_ || used_ + n >= size_) {
            ok_ = false;
            return;
        }
        memcpy(out_ + used_, s, static_cast<size_t>(n));
        used_ += n;
        out_[used_] = 0;
    }
    void number(long value, int width)
    {
        char buf[24];
        snprintf(buf, sizeof buf, "%0*ld", width, value);
        text(buf);
    }

private:
    char *out_;
    int size_;
    int used_ = 0;
    bool ok_ = true;
};

void writeDate(Writer &w, const Fields &f, bool longForm)
{
    const long year = 1900L + f.year;
    if (longForm) {
        w.number(year, 1);
        w.text(kYear);
        w.number(f.mon + 1L, 1);
        w.text(kMonth);
        w.number(f.mday, 1);
        w.text(kDay);
        return;
    }
    w.number(year, 4);
    w.text("/");
    w.number(f.mon + 1L, 2);
    w.text("/");
    w.number(f.mday, 2);
}

void writeTime(Writer &w, const Fields &f, bool longForm)
{
    w.number(f.hour, longForm ? 1 : 2);
    w.text(":");
    w.number(f.min, 2);
    w.text(":");
    w.number(f.sec, 2);
}

void writeField(Writer &w, const Fields &f, char conv, bool alt)
{
    const int width = alt ? 1 : 2;
    const bool hourValid = f.hour >= 0 && f.hour <= 23;
    switch (conv) {
    case 'a':
    case 'A':
        if (f.wday >= 0 && f.wday <= 6) {
            w.text(kWeekdays[f.wday]);
            if (conv == 'A') w.text("\x97\x6a\x93\xfa");
        } else {
            w.number(f.wday, 1);
        }
        break;
    case 'b':
    case 'B': w.number(f.mon + 1L, 1); w.text(kMonth); break;
    case 'c': writeDate(w, f, alt); w.text(" "); writeTime(w, f, alt); break;
    case 'x': writeDate(w, f, alt); break;
    case 'X': writeTime(w, f, alt); break;
    case 'd': w.number(f.mday, width); break;
    case 'H': w.number(f.hour, width); break;
    // On the 12-hour clock 0 and 12 both give 12, and 15 gives 3.
    case 'I': w.number(hourValid ? (f.hour % 12 == 0 ? 12 : f.hour % 12) : f.hour, width); break;
    case 'p': if (hourValid) w.text(f.hour < 12 ? kAm : kPm); break;
    case 'm': w.number(f.mon + 1L, width); break;
    case 'M': w.number(f.min, width); break;
    case 'S': w.number(f.sec, width); break;
    // The second remainder keeps the result at 0-99 for years below zero: -1 gives 99.
    case 'y': w.number(((1900L + f.year) % 100 + 100) % 100, width); break;
    case 'Y': w.number(1900L + f.year, 1); break;
    case '%': w.text("%"); break;
    default: {
        const char unknown[3] = {'%', conv, 0};
        w.text(unknown);
        break;
    }
    }
}

}  // namespace

// GCTimeToString: the locale handle and the two trailing arguments select variants this
// library does not have; they are accepted and ignored.
GCAPI int GCTimeToString(void *locale, const int *fields, char *out, int outSize,
                         const char *format, int reserved1, int reserved2)
{
    (void)locale;
    (void)reserved1;
    (void)reserved2;
    if (!out || outSize <= 0) return -1;
    out[0] = 0;
    if (!fields || !format) return -1;
    const Fields f = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
    Writer w(out, outSize);
    for (const char *p = format; *p && w.ok(); ++p) {
        // Going byte by byte is enough here, since '%' (0x25) lies below the trail bytes of code
        // page 932.
        if (*p != '%') {
            const char one[2] = {*p, 0};
            w.text(one);
            continue;
        }
        bool alt = false;
        if (p[1] == '#') {
            alt = true;
            ++p;
        }
        // A format ending in '%' or '%#' stops here; stepping on would pass its terminating zero.
        if (p[1] == 0) break;
        writeField(w, f, *++p, alt);
    }
    if (!w.ok()) {
        out[0] = 0;
        return -1;
    }
    return w.length();
}
