// The wizard's content pages (areas, mappings, validation) as they stand until each is
// built: the page's template, and its three operations recorded in the call trace.
#ifndef TQOR_WIZPAGES_H
#define TQOR_WIZPAGES_H

#include "tqor_connectpage.h"
#include "tqor_wizard.h"

class TQorTemplatePage : public TQorWizardPage {
 public:
  TQorTemplatePage(TQorMCubeWizard* wizard, UINT templateId, const char* name);
  void DisplayData() override;
  void SaveData() override;
  void ShowHelp() override;

 private:
  const char* name_;
};

class TQorSliceMapPage : public TQorTemplatePage {
 public:
  explicit TQorSliceMapPage(TQorMCubeWizard* wizard);
};

class TQorMemberMapPage : public TQorTemplatePage {
 public:
  explicit TQorMemberMapPage(TQorMCubeWizard* wizard);
};

class TQorValidatePage : public TQorTemplatePage {
 public:
  explicit TQorValidatePage(TQorMCubeWizard* wizard);
};

// The last page: the definition in brief, and the summary picture.
class TQorSummaryPage : public TQorWizardPage {
 public:
  explicit TQorSummaryPage(TQorMCubeWizard* wizard);
  void DisplayData() override;
  void SaveData() override {}
  void ShowHelp() override;

  CString sourcePath;
  CString kindLabel;
  CString targetPath;
  uint32_t areaCount = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  void SetText(int id, const CString& text);
};

#endif
