// The repair dialogs are not part of the program yet: the call is recorded and the question
// ends as if the user had closed it.
#include "tqor_repair.h"

#include "adm_platform.h"

int tqorRepairDangling(CWnd* parent, const CString& path, TQorRegionMap* map, int brokenSide) {
  (void)parent;
  (void)map;
  admTraceCall("TQorDanglingRefDialog %s %d", static_cast<const char*>(path), brokenSide);
  return IDCANCEL;
}
