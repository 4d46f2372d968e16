// The composer's clipboard formats, its payload blocks and the record of its drag.
#include "rqd_dragdrop.h"

#include <cstdint>
#include <cstring>

// Hands a composer drag from its start to its drop. The Make functions build a payload in movable
// global memory, and rqdStartDrag checks it, copies its bytes into the single g_drag record and
// passes the handle to a new data source. A drop target then calls rqdDragOf, which returns the
// record only if the offered data object and bytes match it. The formats have to be registered
// before a drag starts, because format 0 is refused. Starting another drag or calling rqdEndDrag
// resets the record, so pointers to it serve only the current drag.
UINT g_rqdCfDimension, g_rqdCfNavtreeItem, g_rqdCfRuleName, g_rqdCfRule, g_rqdCfSubset, g_rqdCfFilter,
    g_rqdCfSortItem;

void RegisterComposerClipboardFormats() {
  g_rqdCfDimension = RegisterClipboardFormatA("VKT_Dimension");
  g_rqdCfNavtreeItem = RegisterClipboardFormatA("VKT_Navtree_Item");
  g_rqdCfRuleName = RegisterClipboardFormatA("VKT_Rule_Name");
  g_rqdCfRule = RegisterClipboardFormatA("VKT_Rule");
  g_rqdCfSubset = RegisterClipboardFormatA("VKT_Subset");
  g_rqdCfFilter = RegisterClipboardFormatA("VKT_Filter");
  g_rqdCfSortItem = RegisterClipboardFormatA("VKT_SortItem");
}

namespace {

// The low 32 bits of a handle or address: what the block's layout has room for.
uint32_t Word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

template <class Write>
HGLOBAL Block(size_t size, Write write) {
  // Zeroed memory gives the bytes that the writer leaves alone a defined value.
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, size);
  unsigned char* at = block ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr;
  if (!at) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  write(at);
  GlobalUnlock(block);
  return block;
}

// Meaningful only while g_dragging is true; rqdCurrentDrag and rqdDragOf hand out its address, not
// a copy.
RqdDrag g_drag;
bool g_dragging = false;

// Whether the bytes read as a block of the format's layout.
bool Readable(UINT format, const unsigned char* bytes, size_t size) {
  // Registered ids are known only at run time, hence comparisons instead of a switch. Formats not
  // listed here, g_rqdCfNavtreeItem among them, give false, and rqdStartDrag then refuses the
  // block.
  if (format == g_rqdCfDimension) {
    RqdDimensionBlock b;
    return rqdReadDimensionBlock(bytes, size, &b);
  }
  if (format == g_rqdCfRuleName) {
    RqdMemberNameBlock b;
    return rqdReadMemberNameBlock(bytes, size, &b);
  }
  if (format == g_rqdCfRule || format == g_rqdCfSubset || format == g_rqdCfFilter || format == g_rqdCfSortItem) {
    RqdItemBlock b;
    return rqdReadItemBlock(bytes, size, &b);
  }
  return false;
}

}  // namespace

HGLOBAL MakeDimensionBlock(const char* name, HTREEITEM item, long location, const void* source) {
  return Block(RQD_DIMENSION_BLOCK_SIZE, [&](unsigned char* at) {
    rqdWriteDimensionBlock(at, name, static_cast<uint32_t>(location), Word(item), Word(source));
  });
}

HGLOBAL MakeItemBlock(const char* name, HTREEITEM item) {
  return Block(RQD_ITEM_BLOCK_SIZE, [&](unsigned char* at) { rqdWriteItemBlock(at, name, Word(item)); });
}

HGLOBAL MakeMemberNameBlock(const char* name, long viewMode) {
  return Block(RQD_MEMBER_NAME_BLOCK_SIZE,
               [&](unsigned char* at) { rqdWriteMemberNameBlock(at, name, static_cast<uint32_t>(viewMode)); });
}

HGLOBAL MakeTextBlock(const char* text) {
  return Block(rqdTextBlockSize(text), [&](unsigned char* at) { rqdWriteTextBlock(at, text); });
}

COleDataSource* rqdStartDrag(UINT format, HGLOBAL block, HTREEITEM item, const void* source) {
  // Runs before the checks, so a refused start also ends the previous drag.
  rqdEndDrag();
  if (!block || format == 0) {
    // The caller gives up the block in every case: it is freed on refusal and handed to the data
    // source on success.
    if (block) GlobalFree(block);
    return nullptr;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(block));
  const size_t size = GlobalSize(block);
  const bool readable = bytes && Readable(format, bytes, size);
  // Copied while the block is still locked and ours; rqdDragOf compares later offers with this
  // copy.
  if (readable) g_drag.block.assign(bytes, bytes + size);
  if (bytes) GlobalUnlock(block);
  if (!readable) {
    GlobalFree(block);
    return nullptr;
  }
  g_drag.format = format;
  g_drag.item = item;
  g_drag.source = source;
  g_drag.data = new COleDataSource;
  g_drag.data->CacheGlobalData(static_cast<CLIPFORMAT>(format), block);
  g_dragging = true;
  return g_drag.data;
}

const RqdDrag* rqdCurrentDrag() { return g_dragging ? &g_drag : nullptr; }

void rqdDragItemGone(HTREEITEM item) {
  // Only the item is cleared. The drag goes on, so a target can receive a record whose item is
  // null.
  if (g_dragging && item && item == g_drag.item) g_drag.item = nullptr;
}

void rqdEndDrag() {
  delete g_drag.data;
  g_drag = RqdDrag();
  g_dragging = false;
}

const RqdDrag* rqdDragOf(COleDataObject* data, UINT format) {
  if (!g_dragging || !data || format == 0 || format != g_drag.format) return nullptr;
  // Object identity comes first: equal bytes from another data source are not this drag.
  if (data->GetIDataObject() != g_drag.data->GetDataObject()) return nullptr;
  STGMEDIUM medium;
  if (!data->GetData(static_cast<CLIPFORMAT>(format), &medium)) return nullptr;
  bool same = false;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    const size_t size = GlobalSize(medium.hGlobal);
    const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(medium.hGlobal));
    // The size test precedes memcmp, which keeps the comparison inside both buffers.
    same = bytes && size == g_drag.block.size() && memcmp(bytes, g_drag.block.data(), size) == 0;
    if (bytes) GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return same ? &g_drag : nullptr;
}
