// Stand-in for the recomputation of the enabled dynamic time series: counts its calls.
#include "out_genlevel.h"

namespace {
uint32_t refreshCalls;
}

void outRefreshTimeSeriesEnabled(OutlineDocument *) { refreshCalls++; }

uint32_t outTimeSeriesRefreshCount() { return refreshCalls; }
