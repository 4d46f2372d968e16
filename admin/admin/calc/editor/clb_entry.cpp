// The calc editor's console entry points: saving a script, its title and its menu.
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_scripttext.h"
#include "adm_text.h"
#include "clb_editor.h"
#include "tormaveld_ids.h"

namespace {
// The folder part of a path, with its last separator; "" for a bare name.
std::string folderOf(const char* path) {
  const char* slash = admTextFindLastChar(path, "\\/");
  return slash ? std::string(path, slash + 1) : std::string();
}
}  // namespace

// Writes beside the target and replaces it only once the whole text is down, so a full disk
// or a failed copy keeps the user's script.
int clbWriteScriptFile(HWND editor, AdmObjectRecord* record) {
  if (!record || !record->fileName) return 7;
  HWND edit = clbEditControl(editor);
  ClbEditorState* state = clbEditorState(editor);
  // The bytes first: a declined question leaves the file as it was.
  char* text = nullptr;
  size_t length = 0;
  if (int status = admScriptTextForSave(editor, edit, state ? static_cast<HINSTANCE>(state->resourceModule) : nullptr,
                                        CLB_IDS_SAVEINVALID, &text, &length, clbWindowApi().allocText))
    return status;
  AdmWaitCursor wait;
  std::string folder = folderOf(record->fileName);
  char temp[MAX_PATH + 1] = "";
  HANDLE file = INVALID_HANDLE_VALUE;
  if (GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "clb", 0, temp))
    file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (temp[0]) DeleteFileA(temp);
    memFree(text, "clbentry", __LINE__);
    return 7;
  }
  int result = 0;
  if (text) {
    DWORD written = 0;
    if (!clbWindowApi().WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr) ||
        written != static_cast<DWORD>(length))
      result = 6;
  }
  if (!CloseHandle(file) && result == 0) result = 6;
  if (result == 0 && !MoveFileExA(temp, record->fileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    result = 7;
  if (result != 0) {
    DeleteFileA(temp);
    memFree(text, "clbentry", __LINE__);
    return result;
  }
  admScriptTextSaved(edit, text, length);
  memFree(text, "clbentry", __LINE__);
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  return 0;
}

int clbGetMenuPosition(HWND, int code) {
  switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 8: return 6;
    case 9: return 7;
    case 10: return 8;
  }
  return 0xFFFF;
}

// A child without the editor's state has the frame's menu bar.
void clbGetEditorMenu(HWND child, HMENU* out) {
  if (clbGetMenu(child, out) == 0 && !*out && child) *out = GetMenu(GetAncestor(child, GA_ROOT));
}
