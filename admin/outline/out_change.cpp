// Change log of an outline.
#include "out_model.h"

void outFreeChangeLog(OutlineDocument *) {}
