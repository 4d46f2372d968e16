// The text dialog in which notes, area definitions and member names are typed, and in which
// longer texts are shown read-only.
#ifndef TQOR_TEXTDIALOG_H
#define TQOR_TEXTDIALOG_H

#include <windows.h>

#include <cstdint>

#include "framework.h"

class TQorTextDialog : public CDialog {
 public:
  // What is typed: the caption and help context follow from it; any other kind keeps the
  // caption it is given and has no help.
  enum Kind : uint32_t { kNote = 1, kAreaDefinition = 2, kMemberName = 3 };

  // Modal; after OK text holds what the edit held.
  TQorTextDialog(const CString& text, CWnd* owner, uint32_t kind);

  CString text;
  uint32_t readOnly = 0;
  uint32_t kind;
  CString caption = "Text I/O";

  // The help context of a kind, 0 for none.
  static DWORD HelpContext(uint32_t kind);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnEditFocus();
  void OnHelp();
};

#endif
