// The check before an outline is saved: with automatic configuration the best storage is
// applied, with warnings a configuration that is not among the best ten is asked about.
#include "out_storage_win.h"

#include "adm_editor.h"
#include "adm_platform.h"
#include "out_attr.h"
#include "out_presave.h"
#include "out_storage.h"

namespace {

const int kNotOptimal = 188, kStorageCaption = 189, kTooManyBeforeSave = 212, kNoMemoryBeforeSave = 213;
const int kWarnCompared = 10;

// Yes goes on (0), No stops (1).
int askToGoOn(HWND editor, HINSTANCE lib, int text) {
  return admMessageBox(editor, lib, text, kStorageCaption, MB_YESNO | MB_ICONQUESTION) == IDYES ? 0 : 1;
}

}  // namespace

int outCheckStorageBeforeSave(HWND editor) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc || !doc->root || (!doc->sectionFlag0 && !doc->sectionFlag1)) return 0;
  HINSTANCE lib = static_cast<HINSTANCE>(doc->resourceLibrary);
  if (outCountDimensions(doc->root) > OUT_STORAGE_MAX_DIMENSIONS) return askToGoOn(editor, lib, kTooManyBeforeSave);
  uint32_t count = 0;
  StorageConfig *list = nullptr;
  int sts;
  {
    AdmWaitCursor wait;
    sts = outRecommendStorage(doc->root, &count, &list);
  }
  if (sts == OUT_ERR_MEMORY) return askToGoOn(editor, lib, kNoMemoryBeforeSave);
  if (sts != OUT_OK) return 1;
  if (!list) return 0;  // no dimensions: nothing to configure
  int result = 0;
  if (doc->sectionFlag0) {
    outApplyStorageConfig(list, count);
  } else {
    bool matches = false;
    int seen = 0;
    for (const StorageConfig *c = list; c && seen < kWarnCompared && !matches; c = c->next, ++seen)
      matches = outStorageConfigMatches(c, count) != 0;
    if (!matches) result = askToGoOn(editor, lib, kNotOptimal);
  }
  outFreeStorageConfigs(list);
  return result;
}
