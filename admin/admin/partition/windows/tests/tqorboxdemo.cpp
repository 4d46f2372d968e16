// Shows the partition module's boxes as the console shows them, for their pictures: a
// warning (code 12 with a database path) and the confirmation of kind 6. No console window
// leads to them yet.
#include <windows.h>

#include "tqor_console.h"
#include "tqor_error.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  g_hInstance = instance;
  TQorError(12, "TQorCube", "GetRgnObjInfo()", "ALPHA:Retail:Brews");
  TQorError::Confirm(nullptr, 6, "TQorRegionMapEditor", "ApplyTypeInfo()", "");
  return 0;
}
