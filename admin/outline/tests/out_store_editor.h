// The outline editor opened in a running console on the store's outline Sample:Basic:Basic
// (new and empty when the store has none), as the Wine tests of its windows and commands need.
#ifndef OUT_STORE_EDITOR_H
#define OUT_STORE_EDITOR_H

#include <gtest/gtest.h>

#include <string.h>

#include "objects_fixture.h"
#include "out_open.h"
#include "out_presave.h"

namespace outtest {

// The editor's MDI child, its document and its draw window, or a failed assertion.
inline void openBasicEditor(HWND *editor, OutlineDocument **doc, HWND *draw) {
  auto *r = static_cast<AdmObjectRecord *>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(r, 0, sizeof *r);
  r->kind = ADM_KIND_OUTLINE;
  strcpy(r->application, "Sample");
  strcpy(r->database, "Basic");
  strcpy(r->object, "Basic");
  ASSERT_EQ(0, outOpenEditor(g_hwndMDIClient, r, editor));
  objtest::settle();
  *doc = outGetEditorDocument(*editor);
  ASSERT_TRUE(*doc);
  *draw = GetDlgItem(*editor, OUT_DRAW_WINDOW_ID);
  ASSERT_TRUE(*draw);
}

}  // namespace outtest

#endif
