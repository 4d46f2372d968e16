// Numbers to and from text in the process's locale (code page 932: '.' decimal point).
#include "globlc32.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// GCStringToDouble
GCAPI int GCStringToDouble(void *, const char *text, double *value, char **end)
{
    if (end) *end = const_cast<char *>(text);
    if (!text || !value) return GC_ERR_BADARG;
    const char *p = text;
    while (*p == ' ' || *p == '\t') ++p;
    // Only a plain decimal number: no hexadecimal, infinity or not-a-number spellings.
    const char *q = p + (*p == '+' || *p == '-');
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9'))) return GC_NO_NUMBER;
    if (*q == '0' && (q[1] == 'x' || q[1] == 'X')) {
        *value = 0.0;
        if (end) *end = const_cast<char *>(q + 1);
        return 0;
    }
    errno = 0;
    char *stop = nullptr;
    double v = strtod(p, &stop);
    if (errno == ERANGE && !isfinite(v)) return GC_NUMBER_RANGE;
    *value = v;
    if (end) *end = stop;
    return 0;
}

// GCDoubleToString
GCAPI int GCDoubleToString(void *, double value, int width, int decimals, char *out, int outSize)
{
    if (!out || outSize < 1) return -1;
    out[0] = 0;
    if (width < 1 || decimals < 0 || !isfinite(value)) return -1;
    char text[400];
    snprintf(text, sizeof text, "%.*f", decimals, value);
    if (strchr(text, '.')) {
        size_t n = strlen(text);
        while (text[n - 1] == '0') text[--n] = 0;
        if (text[n - 1] == '.') text[--n] = 0;
    }
    if (strcmp(text, "-0") == 0) strcpy(text, "0");
    // Too wide for fixed decimals: the shortest exponent form that fits.
    for (int digits = width; static_cast<int>(strlen(text)) > width && digits > 0; --digits)
        snprintf(text, sizeof text, "%.*g", digits, value);
    int n = static_cast<int>(strlen(text));
    if (n > width || n >= outSize) return -1;
    memcpy(out, text, static_cast<size_t>(n) + 1);
    return n;
}
