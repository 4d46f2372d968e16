/*
 * Runs the member-selection library's dialog once on a server context and joins the texts of the
 * selected dimensions into one string. The steps are create, configure by form, show, collect and
 * destroy, all on one handle. The library is reached through function pointers that may be null,
 * so each is tested before use. text is written only after the dialog was shown.
 */
#include "tqor_memberselect.h"

#include <string>

#include "adm_main.h"
#include "adm_platform.h"
#include "framework.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_error.h"
#include "tqor_ids.h"

namespace {

const char kMethod[] = "DoMemberSelect";
const uint16_t kPickMembers = 5;
const uint16_t kKeepText = 2;
const size_t kDimensionRecordSize = 84;

}  // namespace

int DoMemberSelect(const CString& current, CString& text, QORHCTX context, TQorMemberSelectForm form) {
  AdmPlatform& msl = admPlatform();
  CWnd* owner = CWnd::FromHandle(::GetActiveWindow());
  uint32_t handle = 0;
  // Starts as a failure, so a library without mslCreate ends in the same error as a failed call.
  QORSTS created = 1;
  {
    // The scope ends the wait cursor before an error box can appear.
    AdmWaitCursor wait;
    if (msl.mslCreate) created = msl.mslCreate(*tqorConsole().apiInstance, context, &handle);
  }
  if (created != 0) {
    TQorError(1, owner, "", kMethod, IDS_TQOR_MEMBER_SELECT_CREATE);
    return 0;
  }

  if (form == kTQorSelectArea) {
    if (msl.mslSetSavePrompt) msl.mslSetSavePrompt(handle, 0);
    if (msl.mslSetNot) msl.mslSetNot(handle, 0);
  } else {
    if (msl.mslSetMultipleSelect) msl.mslSetMultipleSelect(handle, 0);
    if (msl.mslSetSavePrompt) msl.mslSetSavePrompt(handle, 0);
  }

  int used = 0;
  uint16_t result = 0;
  if (!msl.mslDisplayDialog || msl.mslDisplayDialog(handle, ::GetActiveWindow(), kPickMembers, &result) != 0) {
    TQorError(1, owner, "", kMethod, IDS_TQOR_MEMBER_SELECT_SHOW);
  } else if (result == kKeepText) {
    text = current;
    used = 1;
  } else {
    // However many dimensions and however long their texts, the text grows to hold them.
    std::string joined;
    uint16_t count = 0;
    if (msl.mslGetNumDimensions && msl.mslGetNumDimensions(handle, &count) == 0) {
      TQorApi& api = tqorApi();
      for (uint16_t index = 0; index < count; ++index) {
        unsigned char dimension[kDimensionRecordSize] = {};
        // A dimension that cannot be read or turned into text is passed over; the others are still
        // joined.
        if (!msl.mslGetDimension || msl.mslGetDimension(handle, index, dimension) != 0) continue;
        char* part = nullptr;
        if (!msl.mslGetCalcScriptFromDim || msl.mslGetCalcScriptFromDim(handle, dimension, &part) != 0) continue;
        if (part) {
          joined += part;
          // The text is allocated on the library side, so it goes back through the API's own free
          // once it has been copied.
          if (api.QorFree) api.QorFree(*tqorConsole().apiInstance, part);
        }
      }
    }
    text = joined.c_str();
    used = 1;
  }
  // Reached after a failed display as well, so a handle that was created is released on each path.
  if (msl.mslDestroy) msl.mslDestroy(handle);
  return used;
}
