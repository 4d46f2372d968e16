// The texts of the partition module's boxes: which caption and message each code, severity
// and kind takes, how the detail joins the message, and database paths.
#include <gtest/gtest.h>

#include <string>

#include "tqor_ids.h"
#include "tqor_report.h"

namespace {

// Codes whose plan is worth a row: each form, the error caption, the silent and the fatal ones.
TEST(TQorReportPlan, CodesSelectCaptionMessageAndForm) {
  struct Row {
    int code;
    TQorShow show;
    unsigned caption;
    unsigned message;
    TQorForm form;
  } rows[] = {
      {0, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_INFO, 0, TQOR_FORM_D},
      {1, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, 0, TQOR_FORM_D},
      {3, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, IDS_TQOR_LOW_MEMORY, TQOR_FORM_MD},
      {4, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_ERROR, IDS_TQOR_FREE_MEMORY, TQOR_FORM_MD},  // the one error caption
      {9, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, IDS_TQOR_LOAD_APPLICATION, TQOR_FORM_DM},
      {12, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, IDS_TQOR_OBJECT_INFO, TQOR_FORM_F},
      {30, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, IDS_TQOR_SYNTAX_LINES, TQOR_FORM_DNLM},
      {43, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, IDS_TQOR_SYNC_FROM_TARGET, TQOR_FORM_DM},
      {44, TQOR_SHOW_NOTHING, 0, 0, TQOR_FORM_D},
      {45, TQOR_SHOW_NOTHING, 0, 0, TQOR_FORM_D},
      {2, TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, 0, TQOR_FORM_D},  // gaps in the table are fatal
      {7, TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, 0, TQOR_FORM_D},
      {8, TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, 0, TQOR_FORM_D},
      {46, TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, 0, TQOR_FORM_D},
      {-1, TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, 0, TQOR_FORM_D},
  };
  for (const Row& r : rows) {
    TQorReportPlan p = tqorPlanReport(r.code);
    EXPECT_EQ(r.show, p.show) << "code " << r.code;
    EXPECT_EQ(r.caption, p.caption) << "code " << r.code;
    EXPECT_EQ(r.message, p.message) << "code " << r.code;
    EXPECT_EQ(r.form, p.form) << "code " << r.code;
  }
}

TEST(TQorReportText, FormsJoinMessageAndDetail) {
  struct Row {
    TQorForm form;
    const char* message;
    const char* detail;
    const char* text;
  } rows[] = {
      {TQOR_FORM_D, "ignored", "all of it", "all of it"},
      {TQOR_FORM_MD, "RAM!", "", "RAM!"},                    // an empty detail leaves the message alone
      {TQOR_FORM_DM, " failed", "Retail", "Retail failed"},
      {TQOR_FORM_DNLM, "removed: ", "line 3", "line 3\nremoved: "},
      {TQOR_FORM_F, "DDB %s here", "", "DDB  here"},        // nothing where %s stood: two blanks
      {TQOR_FORM_F, "at %s.", "SRV:App:Db", "at SRV:App:Db."},
      // The detail is data, never a format: its own %s and %n stay as they are.
      {TQOR_FORM_F, "file %s end", "%s%n%d", "file %s%n%d end"},
      // A bare % in the message outside the one %s stands as it is.
      {TQOR_FORM_F, "100% of %s", "x", "100% of x"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.text, tqorComposeReport(r.form, r.message, r.detail)) << r.message << " / " << r.detail;
}

// Whatever the detail's length, the whole of it is shown: nothing is cut and nothing written
// past a buffer.
TEST(TQorReportText, LongDetailIsKeptWhole) {
  const std::string detail(5000, 'x');
  const std::string text = tqorComposeReport(TQOR_FORM_F, "<%s>", detail);
  EXPECT_EQ("<" + detail + ">", text);
  EXPECT_EQ(tqorComposeConfirm(5, "db %s?", detail), "db " + detail + "?");
}

TEST(TQorReportText, SeveritiesOfTheMessageById) {
  struct Row {
    int severity;
    TQorShow show;
    unsigned caption;
    bool lowMemoryFirst;
  } rows[] = {
      {0, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_INFO, false},
      {1, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, false},
      {3, TQOR_SHOW_BOX, IDS_TQOR_CAPTION_WARNING, true},
      {2, TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, false},
      {4, TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, false},
      {-1, TQOR_SHOW_FATAL, IDS_TQOR_CAPTION_ERROR, false},
  };
  for (const Row& r : rows) {
    TQorMessagePlan p = tqorPlanMessage(r.severity);
    EXPECT_EQ(r.show, p.show) << r.severity;
    EXPECT_EQ(r.caption, p.caption) << r.severity;
    EXPECT_EQ(r.lowMemoryFirst, p.lowMemoryFirst) << r.severity;
  }
}

TEST(TQorConfirmPlan, KindsSelectButtonsAndText) {
  struct Row {
    int kind;
    TQorButtons buttons;
    bool exclamation;
    unsigned message;
    const char* text;  // of message "M %s" and detail "SRV:App:Db"
  } rows[] = {
      {0, TQOR_BUTTONS_YESNO, false, IDS_TQOR_START_APPLICATION, "M %s"},
      {1, TQOR_BUTTONS_YESNO, false, IDS_TQOR_DELETE_QUESTION, "M %s"},
      {2, TQOR_BUTTONS_YESNO, false, IDS_TQOR_UNLOCK_QUESTION, "SRV:App:Db: M %s"},
      {3, TQOR_BUTTONS_NONE, false, 0, nullptr},
      {4, TQOR_BUTTONS_OK, true, IDS_TQOR_LOCKED_BY_OTHER, "M %s"},
      {5, TQOR_BUTTONS_YESNO, false, IDS_TQOR_OVERWRITE_QUESTION, "M SRV:App:Db"},
      {6, TQOR_BUTTONS_YESNOCANCEL, false, IDS_TQOR_SESSION_CHANGED, "M %s"},
      {7, TQOR_BUTTONS_OK, true, IDS_TQOR_NEED_DESIGNER, "M %s"},
      {8, TQOR_BUTTONS_NONE, false, 0, nullptr},
      {-1, TQOR_BUTTONS_NONE, false, 0, nullptr},
  };
  for (const Row& r : rows) {
    TQorConfirmPlan p = tqorPlanConfirm(r.kind);
    EXPECT_EQ(r.buttons, p.buttons) << "kind " << r.kind;
    EXPECT_EQ(r.exclamation, p.exclamation) << "kind " << r.kind;
    EXPECT_EQ(r.message, p.message) << "kind " << r.kind;
    if (r.text) {
      EXPECT_EQ(r.text, tqorComposeConfirm(r.kind, "M %s", "SRV:App:Db")) << "kind " << r.kind;
    }
  }
}

TEST(TQorPath, SplitsFromTheRight) {
  struct Row {
    const char* path;
    const char* server;
    const char* application;
    const char* database;
  } rows[] = {
      {"SRV:App:Db", "SRV", "App", "Db"},
      {"host:1423:App:Db", "host:1423", "App", "Db"},  // a server name with ':' stays whole
      {"SRV:App", "SRV", "App", ""},
      {"SRV", "SRV", "", ""},
      {"", "", "", ""},
      {":App:Db", "", "App", "Db"},
      {"SRV::", "SRV", "", ""},
  };
  for (const Row& r : rows) {
    std::string s = "?", a = "?", d = "?";
    tqorSplitPath(r.path, &s, &a, &d);
    EXPECT_EQ(r.server, s) << r.path;
    EXPECT_EQ(r.application, a) << r.path;
    EXPECT_EQ(r.database, d) << r.path;
  }
  std::string s, a, d;
  tqorSplitPath(tqorJoinPath("h:1", "App", "Db"), &s, &a, &d);
  EXPECT_EQ("h:1/App/Db", s + "/" + a + "/" + d) << "round trip";
}

}  // namespace
