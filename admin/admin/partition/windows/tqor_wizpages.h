// The wizard's content pages: areas, mappings, validation and summary.
#ifndef TQOR_WIZPAGES_H
#define TQOR_WIZPAGES_H

#include <map>
#include <string>

#include "ox_notifygrid.h"
#include "tqor_connectpage.h"
#include "tqor_mbrmapgrid.h"
#include "tqor_wizard.h"

// A cell count as the areas page shows it, whatever the value.
CString tqorCellCountText(double cells);

// The areas: a row per area with its source and target area text and, when asked, the
// cells each covers on its server; a last row that adds an area. Every edit goes to the
// session at once.
class TQorSliceMapPage : public TQorWizardPage {
 public:
  static const char* const className;
  explicit TQorSliceMapPage(TQorMCubeWizard* wizard);
  void DisplayData() override;
  BOOL SaveData() override { return TRUE; }
  void ShowHelp() override;
  void ShowMessage(const PartitionValidateMessage* record) override;
  // Fills the grid from the session; cell counts already known for an area text on the same
  // database and outline are kept.
  void UpdateData();

  COXNotifyGrid grid;
  uint32_t showCellCounts = 0;
  int numberColumn = 0, sourceColumn = 1, targetColumn = 2, sourceCountColumn = -1, targetCountColumn = -1;
  CString sourceTitle, targetTitle, countTitle;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayOutColumns();
  void OnEdit();
  void OnClear();
  void OnCellCounts();
  // The side of an area text column: 1 source, 0 target, -1 any other column.
  int SideOfColumn(int column) const;
  // The count of a side's area text, from what was counted before or from the server.
  void WriteCount(int row, int area, const CString& spec, int isSource);

  // Forgets a side's counts when its database or that database's outline is no longer the
  // one they were counted on.
  void KeepCountsOf(TQorCube* cube, int isSource);

  // Counts by area text, per side (0 target, 1 source), of the database and outline named by
  // countedOn_; cleared when counting starts again.
  std::map<std::string, double> counted_[2];
  std::string countedOn_[2];
  // The width of each count column: the widest count text seen since the counts went on.
  UINT countWidth_ = 0;
};

// The member mappings: a row per mapping, a last row that adds one; import from a file.
class TQorMemberMapPage : public TQorWizardPage {
 public:
  static const char* const className;
  explicit TQorMemberMapPage(TQorMCubeWizard* wizard);
  void DisplayData() override;
  BOOL SaveData() override { return TRUE; }
  void ShowHelp() override;
  void ShowMessage(const PartitionValidateMessage* record) override;
  void UpdateData();
  void OnImportButton();
  // The area-specific mappings, modal.
  void OnAreaSpecific();

  class Grid : public TQorMbrMapGrid {
   public:
    explicit Grid(TQorMemberMapPage* page) : page_(page) {}
    int GetEntryText(int index, CString& text, int isSource) override;

   private:
    TQorMemberMapPage* page_;
  };
  Grid grid;
  CString sourceTitle, targetTitle;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnEdit();
  void OnClear();
};

// The validation: whether the definition was validated in this session, Validate on both
// servers, and their messages (target first), each row opening the page of its subject.
class TQorValidatePage : public TQorWizardPage {
 public:
  static const char* const className;
  explicit TQorValidatePage(TQorMCubeWizard* wizard);
  void DisplayData() override;
  BOOL SaveData() override { return TRUE; }
  void ShowHelp() override;
  void OnValidate();

  COXNotifyGrid grid;
  int numberColumn = 0, hostColumn = 1, messageColumn = 2;
  CString hostTitle, messageTitle;
  int wrapWidth = 1;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int ReadWrapWidth();
  void ShowMessages();
  int ChosenRow();
  void OnActivateMessage();
};

// The last page: the definition in brief, and the summary picture.
class TQorSummaryPage : public TQorWizardPage {
 public:
  explicit TQorSummaryPage(TQorMCubeWizard* wizard);
  void DisplayData() override;
  BOOL SaveData() override { return TRUE; }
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
