// The outline-wide attribute naming settings as the naming sheet edits them: the sample of a
// generated name, the checks of the calculation member names and of the TRUE and FALSE
// names, and writing them into the document.
#ifndef OUT_ATTRSETTINGS_H
#define OUT_ATTRSETTINGS_H

#include <stddef.h>
#include <stdint.h>

#include "out_model.h"

// Texts a sample is built from; separators by the setting (0 "_", 1 "|", 2 "^").
struct OutAttrSampleParts {
  const char *dimension;
  const char *parent;
  const char *separators[3];
  const char *value;
};

// The sample name under the settings, cut to size (terminator included).
void outFormatAttrNameSample(char *out, size_t size, uint16_t source, uint8_t separator, uint16_t position,
                             const OutAttrSampleParts *parts);

// The calculation names in the order of the dimension's members: the dimension, then Sum,
// Count, Avg, Min and Max.
enum { OUT_CALC_NAME_COUNT = 6 };

// 0 when all six may be given; else 1 empty, 2 not a valid member name, 3 borne by another
// member (outside the calculation dimension) or by an earlier one of the six, with *index
// the offending name and *stringId the message to show.
int outCheckAttrCalcNames(OutlineDocument *doc, const char *const names[OUT_CALC_NAME_COUNT], int *index,
                          uint32_t *stringId);
// Copies the names into the document and renames the calculation dimension and the members
// it has. OUT_OK, or OUT_ERR_MEMORY; *changed tells whether any text differed.
int outApplyAttrCalcNames(OutlineDocument *doc, const char *const names[OUT_CALC_NAME_COUNT], int *changed);

// Nonzero while both names, blanks trimmed, are non-empty and differ (case ignored): equal
// names would give the two Boolean values one name.
int outAttrBooleanNamesUsable(const char *trueName, const char *falseName);
// Stores both names (trimmed) and the date order, then gives the Boolean members of those
// names their value. OUT_OK, or OUT_ERR_MEMORY; *changed tells whether anything differed.
int outApplyAttrBooleanNames(OutlineDocument *doc, const char *trueName, const char *falseName,
                             uint16_t dateOrder, int *changed);

#endif
