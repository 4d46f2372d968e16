/*
 * Creates, fills and destroys a common-controls image list; Create drops the list held first, and
 * Add copies the bitmap's images, so the caller keeps the bitmap.
 */
#include "framework.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

int CImageList::Add(HBITMAP bitmap, COLORREF mask) {
  return m_hImageList && bitmap ? ImageList_AddMasked(m_hImageList, bitmap, mask) : -1;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  const BOOL destroyed = ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return destroyed;
}
