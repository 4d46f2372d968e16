// Separator runs of a formula text: the weight the storage recommendation gives a formula.
#ifndef CLB_SEPARATORS_H
#define CLB_SEPARATORS_H

#include <stdint.h>

// Runs of separator characters outside double-quoted text; 0 for a null text.
uint32_t clbCountFormulaSeparators(const char *formula);

#endif
