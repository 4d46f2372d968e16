// The composer library's COM module and its clipboard formats.
#ifndef RQD_MODULE_H
#define RQD_MODULE_H

#include "comkit.h"

CkModule& rqdModule();

// The composer's private clipboard formats (rqd_dragdrop.h).
extern UINT g_rqdCfDimension, g_rqdCfNavtreeItem, g_rqdCfRuleName, g_rqdCfRule, g_rqdCfSubset,
    g_rqdCfFilter, g_rqdCfSortItem;

#define RQD_TILE_CLASS "QORRQDDIMENSIONTILE"

#endif
