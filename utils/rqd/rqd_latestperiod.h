// The latest-period dialog: the period a period-to-date rule runs up to, chosen from the
// time dimension's candidates.
#ifndef RQD_LATESTPERIOD_H
#define RQD_LATESTPERIOD_H

#include <string>
#include <vector>

#include "framework.h"
#include "fw_dialog.h"

class CLatestPeriodDialog : public CDialog {
 public:
  explicit CLatestPeriodDialog(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // In: the candidates, in order; out: the chosen one (empty when there was none).
  std::vector<std::string> m_candidates;
  std::string m_latest;
};

#endif
