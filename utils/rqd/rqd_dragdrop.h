// The composer's drags: its private clipboard formats, the payload blocks in shared global
// memory, and the one drag this composer has started and not finished. Drop targets take a
// payload only when it is that drag's own block from that drag's own data source, and then
// act on the recorded item and source, never on the words in the block.
#ifndef RQD_DRAGDROP_H
#define RQD_DRAGDROP_H

#include <vector>

#include "framework.h"
#include "fw_ole.h"
#include "rqd_dragblock.h"

// The composer's private clipboard formats, registered by name at start.
extern UINT g_rqdCfDimension, g_rqdCfNavtreeItem, g_rqdCfRuleName, g_rqdCfRule, g_rqdCfSubset,
    g_rqdCfFilter, g_rqdCfSortItem;
void RegisterComposerClipboardFormats();

// The blocks, allocated GMEM_DDESHARE | GMEM_ZEROINIT; null when the allocation fails. Item
// and source go into their 32-bit words.
HGLOBAL MakeDimensionBlock(const char* name, HTREEITEM item, long location, const void* source);
HGLOBAL MakeItemBlock(const char* name, HTREEITEM item);
HGLOBAL MakeMemberNameBlock(const char* name, long viewMode);
HGLOBAL MakeTextBlock(const char* text);

struct RqdDrag {
  UINT format = 0;
  std::vector<unsigned char> block;
  HTREEITEM item = nullptr;
  const void* source = nullptr;  // the window object that started the drag
  COleDataSource* data = nullptr;
};

// Records a new drag of `block` under `format` (the data source takes the block) and gives
// its data source; a drag still recorded ends first. Null, and nothing recorded, for a null
// or unreadable block.
COleDataSource* rqdStartDrag(UINT format, HGLOBAL block, HTREEITEM item, const void* source);
// The drag in progress, or null.
const RqdDrag* rqdCurrentDrag();
// The drag's item left its tree: the drag no longer names an item.
void rqdDragItemGone(HTREEITEM item);
// Forgets the drag and frees its data source.
void rqdEndDrag();
// The drag in progress when `data` is its own data source offering exactly its block under
// `format` in global memory; null for anything else.
const RqdDrag* rqdDragOf(COleDataObject* data, UINT format);

#endif
