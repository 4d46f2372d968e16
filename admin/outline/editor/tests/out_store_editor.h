// The outline editor opened in a running console on the store's outline Retail:Brews:Brews
// (new and empty when the store has none), as the Wine tests of its windows and commands need.
#ifndef OUT_STORE_EDITOR_H
#define OUT_STORE_EDITOR_H

#include <gtest/gtest.h>

#include <string.h>

#include "gui_test.h"
#include "objects_fixture.h"
#include "out_open.h"
#include "out_presave.h"

namespace outtest {

// The editor's MDI child, its document and its draw window, or a failed assertion.
inline void openBrewsEditor(HWND *editor, OutlineDocument **doc, HWND *draw) {
  auto *r = static_cast<AdmObjectRecord *>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(r, 0, sizeof *r);
  r->kind = ADM_KIND_OUTLINE;
  strcpy(r->application, "Retail");
  strcpy(r->database, "Brews");
  strcpy(r->object, "Brews");
  ASSERT_EQ(0, outOpenEditor(g_hwndMDIClient, r, editor));
  objtest::settle();
  *doc = outGetEditorDocument(*editor);
  ASSERT_TRUE(*doc);
  *draw = GetDlgItem(*editor, OUT_DRAW_WINDOW_ID);
  ASSERT_TRUE(*draw);
}

// A console on the store whose outline is opened from the server browser, as a user does on
// the save road: the dimension dialog's member list registered, and every outline editor left
// unmodified at the end so that closing the console asks nothing.
class OutlineOnStore : public objtest::ConsoleOnStore {
 protected:
  void SetUp() override {
    objtest::ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    outOpenApi() = outOpenDefaults();
    outEntryApi() = outEntryDefaults();
    HMODULE mlb = LoadLibraryA("QORMBRN.DLL");
    auto init = reinterpret_cast<int (*)()>(reinterpret_cast<void *>(GetProcAddress(mlb, "mlbInitialize")));
    ASSERT_TRUE(init && init() == 1);
  }
  void TearDown() override {
    for (HWND w = g_hwndMDIClient ? GetWindow(g_hwndMDIClient, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == OUT_MDI_CLASS) outSetModified(w, 0);
    outOpenApi() = outOpenDefaults();
    outEntryApi() = outEntryDefaults();
    objtest::ConsoleOnStore::TearDown();
  }

  // Retail:Brews's outline opened from the browser's object list: its editor, or none.
  HWND openFromBrowser() {
    HWND browser = logIn();
    if (!browser) return nullptr;
    activate(browser);
    browse(browser, "Retail", "Brews");
    HWND objects = GetDlgItem(browser, ADM_FOLDER_OBJECTS);
    LRESULT at = SendMessageA(objects, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Brews"));
    if (at < 0) return nullptr;
    SendMessageA(objects, LB_SETCURSEL, at, 0);
    SendMessageA(browser, WM_COMMAND, ADM_FOLDER_OPEN, 0);
    objtest::settle();
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == OUT_MDI_CLASS) return w;
    return nullptr;
  }
};

}  // namespace outtest

#endif
