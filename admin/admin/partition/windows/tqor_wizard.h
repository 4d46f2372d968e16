// The partition wizard: a modeless property sheet beside the console with six pages, its own
// Back, Next, Close and Help buttons, and one editing session holding the definition. At
// most one wizard is open (g_partitionWizard, tqor_browserview.h). Closing it asks what to do
// with the changes (the close dialog, tqor_closedialog.h): commit them to both servers, save
// them to a client file, or discard them.
#ifndef TQOR_WIZARD_H
#define TQOR_WIZARD_H

#include <windows.h>

#include <cstdint>

#include "framework.h"
#include "qorapin.h"

class TQorCube;
class TQorMCubeWizard;
class TQorRegionMap;
class TQorRegionMapEditor;

// The base of the six pages: each shows part of the definition and reads and changes it only
// through the wizard's session.
class TQorWizardPage : public CPropertyPage {
 public:
  TQorWizardPage(TQorMCubeWizard* wizard, UINT templateId);

  // Shows the session's current data in the page's controls.
  virtual void DisplayData() = 0;
  // Writes the page's edits into the session (pages that change it at once do nothing).
  // FALSE when a text of the page does not fit its field: it has been refused with a
  // message, its control has the focus, and the wizard stays on the page.
  virtual BOOL SaveData() = 0;
  virtual void ShowHelp() = 0;
  // Selects what a validation message names; nothing here.
  virtual void ShowMessage(const PartitionValidateMessage* record);

  TQorMCubeWizard* GetWizard() const { return wizard_; }
  TQorRegionMapEditor* Editor() const;
  int GetPageIndex() const { return pageIndex_; }
  void SetPageIndex(int index) { pageIndex_ = index; }

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TQorMCubeWizard* wizard_;
  int pageIndex_ = 0;
};

class TQorMCubeWizard : public CPropertySheet {
 public:
  static const char* const className;
  enum { kPageCount = 6 };
  enum Outcome : uint32_t { kCommitted = 0, kSavedToClient = 1, kDiscarded = 2 };

  // Makes the session (under the wait cursor) with the five arguments and, when it loaded,
  // the window; created is 0 when it did not.
  TQorMCubeWizard(TQorRegionMap* opened, TQorCube* start, int lockSource, int lockTarget, int fromClientFile,
                  CWnd* parent);
  ~TQorMCubeWizard() override;

  void UpdateNavButtons(int index);
  int GetActivePageIndex() const { return GetActiveIndex(); }
  // 0 the connection page, 1 the areas page, 2 the mappings page; the page then shows what
  // the record names. Other codes do nothing.
  void GoToPage(int code, const PartitionValidateMessage* record);
  // FALSE when a page refused a text; that page is then the active one.
  BOOL SaveAllPages();
  // The close questions; also reached from the console's close and the module's clean-up.
  void OnClose();
  void OnBack();
  void OnNext();

  TQorRegionMapEditor* Editor() const { return editor; }
  TQorWizardPage* Page(int index) const { return index >= 0 && index < kPageCount ? pages[index] : nullptr; }
  HWND Button(int id) const;

  TQorRegionMapEditor* editor = nullptr;
  TQorWizardPage* pages[kPageCount] = {};
  uint32_t pageCount = 0;
  HWND closeButton = nullptr;
  HWND backButton = nullptr;
  HWND nextButton = nullptr;
  HWND helpButton = nullptr;
  uint32_t outcome = kDiscarded;
  HBRUSH ctlBrush = nullptr;
  uint32_t created = 0;
  HICON icon = nullptr;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void InstallPages();
  // SaveData of the first count pages in page order, up to the first that refuses a text.
  BOOL SavePages(int count);
  // The definition as the close dialog names it: "server:application:database To ...".
  CString DefinitionText() const;
  // Saves to a client file chosen by the user; FALSE keeps the wizard open.
  BOOL SaveToClientFile();
  // The end of the wizard: the Partition Manager refreshed, the modeless list left, the
  // window destroyed (the object deletes itself after).
  void DestroyWizard();
  HICON Icon();
  LRESULT OnCtlColor(WPARAM dc, LPARAM control, UINT message);
  BOOL OnPaintIconic();
};

// Closes an open wizard at the console's exit: its close questions, then, when it stayed open
// all the same, its changes discarded without a question (the console is going).
void tqorCloseWizardForExit();

#endif
