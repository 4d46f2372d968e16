#include "framework.h"

// String resources are at most 4095 characters; a longer one is cut there.
BOOL CString::LoadString(UINT id) { return LoadString(fwGetResourceHandle(), id); }

BOOL CString::LoadString(void* module, UINT id) {
  char buffer[4096];
  const int length = ::LoadStringA(static_cast<HINSTANCE>(module), id, buffer, sizeof buffer);
  *this = length > 0 ? buffer : "";
  return length > 0;
}
