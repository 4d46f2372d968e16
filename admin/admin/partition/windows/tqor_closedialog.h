// The wizard's close dialog: names the changed definition and lets the user save it to the
// server, save it to a client file or discard the changes.
#ifndef TQOR_CLOSEDIALOG_H
#define TQOR_CLOSEDIALOG_H

#include <windows.h>

#include <cstdint>

#include "framework.h"

class TQorCloseDialog : public CDialog {
 public:
  enum Choice : uint32_t { kSaveToServer = 0, kSaveToClient = 1, kDiscard = 2 };

  // text: "source To target"; a line warns when the definition was not validated (state
  // other than 1). Saving to the server or a client file is offered only when allowed.
  TQorCloseDialog(const CString& text, int serverSave, int clientSave, int validationState, CWnd* owner);
  // A line under the definition that says why saving to the server is not offered.
  void ExplainServerSave(const CString& reason);

  CString definitionText;
  uint32_t choice = kDiscard;
  uint32_t serverSave;
  uint32_t clientSave;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

#endif
