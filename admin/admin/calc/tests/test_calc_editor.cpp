// The calc script editor window under Wine: opening and saving scripts, formula mode, layout,
// toolbar, commands and settings.
#include <gtest/gtest.h>
