// The partition module's boxes as the user sees them: caption, text and icon of each error
// code, severity and confirmation kind, the answers they give back, and the fatal path,
// which ends the program with a failure status after releasing what the module held.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "gui_test.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_ids.h"
#include "tqor_test_support.h"

using tqortest::Boxes;
using tqortest::Cp932;

namespace {

// Callers name their class and method in each report. These recognisable words let the tests
// search the box text and show that neither reaches the user.
const char kClass[] = "CLASSNAME";
const char kMethod[] = "METHODNAME";

// The rows cover the ways a code uses its detail: as the whole text (0, 1), in front of a fixed
// sentence (9, 30, 40) or inside one (12, 18). Codes 3 and 4 show a fixed sentence for an empty
// detail.
TEST(TQorErrorReporter, CodesShowCaptionTextAndIcon) {
  // A short fixed buffer would cut these 604 characters, and a detail used as a format string
  // would have its %s and %n acted on. The row for code 40 expects them unchanged.
  const std::string longDetail = std::string(600, 'x') + "%s%n";
  struct Row {
    int code;
    std::string detail;
    const char* caption;  // UTF-8
    std::string text;     // code page 932
  } rows[] = {
      {0, "the whole text", "情報!", "the whole text"},
      {1, "out of memory!", "警告!", "out of memory!"},
      {3, "", "警告!", Cp932("RAM が不足しています!")},
      {4, "", "ｴﾗｰ!", Cp932("RAM を解放できません")},
      {9, "Retail", "警告!", "Retail" + Cp932("ｱﾌﾟﾘｹｰｼｮﾝをﾛｰﾄﾞできません!ｻｰﾊﾞが使用不可能か､ﾈｯﾄﾜｰｸの問題が発生した可能性があります｡")},
      // F form with an empty detail: nothing where %s stands, two blanks in a row.
      {18, "", "警告!", Cp932("DDB ﾌｧｲﾙ  を作成できません!ﾃﾞｨｽｸが満杯か､ﾌｧｲﾙ ｼｽﾃﾑが書込み禁止になっている可能性があります｡")},
      {12, "SRV:App:Db", "警告!", Cp932("ﾃﾞｰﾀﾍﾞｰｽ SRV:App:Db でﾊﾟｰﾃｨｼｮﾝ ｵﾌﾞｼﾞｪｸﾄ情報を取得できません｡ｻｰﾊﾞが使用不可能か､ﾈｯﾄﾜｰｸの問題が発生した可能性があります｡")},
      {30, "line 3", "警告!", "line 3\n" + Cp932("上記の行は構文ｴﾗｰのために削除されました: ")},
      // A long detail full of format characters is shown whole and as it stands.
      {40, longDetail, "警告!", longDetail + Cp932(" 中に記録されたｱｳﾄﾗｲﾝ変更を適用できません!これにはさまざまな原因が考えられます｡ｻｰﾊﾞ ﾛｸﾞで詳細を確認してください｡")},
  };
  for (const Row& r : rows) {
    Boxes boxes;
    TQorError(r.code, kClass, kMethod, r.detail.c_str());
    ASSERT_EQ(1u, boxes.shown.size()) << "code " << r.code;
    EXPECT_EQ(Cp932(r.caption), boxes.shown[0].caption) << "code " << r.code;
    EXPECT_EQ(r.text, boxes.shown[0].text) << "code " << r.code;
    // The icon is the same in all rows, even for codes 0 and 4; only the caption tells
    // information, warning and error apart.
    EXPECT_EQ(UINT(MB_OK | MB_ICONEXCLAMATION), boxes.shown[0].style) << "code " << r.code;
    EXPECT_EQ(std::string::npos, boxes.shown[0].text.find(kClass));
    EXPECT_EQ(std::string::npos, boxes.shown[0].text.find(kMethod));
  }
  // These two codes show no box even when a detail is given.
  for (int silent : {44, 45}) {
    Boxes boxes;
    TQorError(silent, kClass, kMethod, "detail");
    EXPECT_TRUE(boxes.shown.empty()) << "code " << silent;
  }
}

// The same string is shown at each severity: the severity picks the caption, and 3 also puts the
// out-of-memory sentence in front. Severity 2 is absent because it ends the program; the child run
// s2 covers it.
TEST(TQorErrorReporter, MessageByIdSeverities) {
  struct Row {
    int severity;
    const char* caption;
    std::string text;
  } rows[] = {
      {0, "情報!", Cp932("ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬの初期化の問題!")},
      {1, "警告!", Cp932("ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬの初期化の問題!")},
      {3, "警告!", Cp932("RAM が不足しています!ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬの初期化の問題!")},
  };
  for (const Row& r : rows) {
    Boxes boxes;
    TQorError(r.severity, nullptr, kClass, kMethod, IDS_TQOR_INIT_PROBLEM);
    ASSERT_EQ(1u, boxes.shown.size()) << r.severity;
    EXPECT_EQ(Cp932(r.caption), boxes.shown[0].caption);
    EXPECT_EQ(r.text, boxes.shown[0].text);
    EXPECT_EQ(UINT(MB_OK | MB_ICONEXCLAMATION), boxes.shown[0].style);
  }
  // A missing string still shows its box, empty.
  Boxes boxes;
  TQorError(1, nullptr, kClass, kMethod, 4711);
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_EQ("", boxes.shown[0].text);
}

// Confirm hands back the button pressed. Kinds 3, 8 and -1 show no box and give 0, which equals
// none of the button values, so a caller comparing with IDYES does not take it for consent.
TEST(TQorConfirm, KindsShowButtonsAndGiveTheAnswer) {
  struct Row {
    int kind;
    int answer;
    UINT style;      // 0: no box
    int result;
    std::string text;  // empty: not checked
  } rows[] = {
      {0, IDNO, MB_YESNO, IDNO, Cp932("必要なｱﾌﾟﾘｹｰｼｮﾝが実行されていません｡ｱﾌﾟﾘｹｰｼｮﾝを起動しますか?")},
      {1, IDYES, MB_YESNO, IDYES, ""},
      {2, IDYES, MB_YESNO, IDYES, "SRV:App:Db: " + Cp932("ﾊﾟｰﾃｨｼｮﾝ定義ﾌｧｲﾙはﾛｯｸされています｡ﾛｯｸ解除しますか?")},
      {3, IDYES, 0, 0, ""},
      {4, IDOK, MB_OK | MB_ICONEXCLAMATION, IDOK, ""},
      {5, IDNO, MB_YESNO, IDNO, Cp932("ﾃﾞｰﾀﾍﾞｰｽ SRV:App:Db のﾊﾟｰﾃｨｼｮﾝ ﾌｧｲﾙはﾛｯｸされていず､ﾊﾟｰﾃｨｼｮﾝ定義はすでに存在しています｡既存のﾊﾟｰﾃｨｼｮﾝ定義を上書きしますか?")},
      {6, IDCANCEL, MB_YESNOCANCEL, IDCANCEL, Cp932("ｿｰｽ､ﾀｰｹﾞｯﾄ､または型情報がこのｾｯｼｮﾝ中に変更されました｡\n\nはい:新規ﾊﾟｰﾃｨｼｮﾝの作成\nいいえ:既存のﾊﾟｰﾃｨｼｮﾝに上書き｡")},
      {7, IDOK, MB_OK | MB_ICONEXCLAMATION, IDOK, ""},
      {8, IDYES, 0, 0, ""},
      {-1, IDYES, 0, 0, ""},
  };
  for (const Row& r : rows) {
    Boxes boxes;
    // An answer is queued even where no box is expected: kind 3 has IDYES waiting and must still
    // give 0.
    boxes.answers.push_back(r.answer);
    EXPECT_EQ(r.result, TQorError::Confirm(nullptr, r.kind, kClass, kMethod, "SRV:App:Db")) << "kind " << r.kind;
    if (!r.style) {
      EXPECT_TRUE(boxes.shown.empty()) << "kind " << r.kind;
      // No box was recorded, so the checks below would have no first element to read.
      continue;
    }
    ASSERT_EQ(1u, boxes.shown.size()) << "kind " << r.kind;
    EXPECT_EQ(Cp932("情報!"), boxes.shown[0].caption) << "kind " << r.kind;
    EXPECT_EQ(r.style, boxes.shown[0].style) << "kind " << r.kind;
    if (!r.text.empty()) {
      EXPECT_EQ(r.text, boxes.shown[0].text) << "kind " << r.kind;
    }
  }
}

// The fatal path runs in a child copy of this program (the test below, told what to do by
// the environment): it holds a temporary copy of a partition object, then reports.
const char kFatalVar[] = "TQOR_FATAL_CHILD";

QORSTS QORAPI childObjectInfo(QORHCTX, uint32_t, const char*, const char*, const char*, QOROBJINFO**) {
  return QOR_STS_NO_OBJECT;
}
// Plays the server's part by writing 11 bytes to the file the module names, so that a real
// temporary copy exists for the fatal path to remove.
QORSTS QORAPI childGetObject(QORHCTX, uint32_t, const char*, const char*, const char*, const char* file, uint16_t) {
  HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return QOR_STS_FILE;
  DWORD written = 0;
  WriteFile(h, "definitions", 11, &written, nullptr);
  CloseHandle(h);
  return 0;
}
// The parent cannot see calls made in the child, so this one leaves an empty file in the child's
// own TEMP folder, and the parent looks for it once the child has ended. childLogout does the same
// for the connections.
QORSTS QORAPI childUnlock(QORHCTX, uint32_t, const char*, const char*, const char*) {
  char dir[MAX_PATH] = "";
  GetEnvironmentVariableA("TEMP", dir, sizeof dir);
  CloseHandle(CreateFileA((std::string(dir) + "\\unlocked.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  return 0;
}
void childLogout() {
  char dir[MAX_PATH] = "";
  GetEnvironmentVariableA("TEMP", dir, sizeof dir);
  CloseHandle(CreateFileA((std::string(dir) + "\\loggedout.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

TEST(TQorFatalChild, ReportsAndEnds) {
  char what[32] = "";
  // In an ordinary run the variable is not set and the test must stop here, because the report
  // below would end the whole test program.
  if (!GetEnvironmentVariableA(kFatalVar, what, sizeof what)) GTEST_SKIP() << "run by TQorFatal only";
  Boxes boxes;
  TQorApi& api = tqorApi();
  // These entries are not put back afterwards, as this process is meant to end with the report.
  api.QorGetObjectInfo = childObjectInfo;
  api.QorGetObject = childGetObject;
  api.QorUnlockObject = childUnlock;
  tqorConsole().closeAllConnections = childLogout;
  TQorCube* cube = g_qorEnv.GetDatabase("SRV", "App", "Db", 0);
  ASSERT_NE(nullptr, cube);
  cube->SetLogin(7, "admin", "");
  ASSERT_EQ(1, cube->GetRegionObject(nullptr, TRUE));
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(cube->GetFileLink())) << "the copy is on the disk";
  // The first character selects the overload and the rest is the number: c-1 reports code -1, s2
  // reports severity 2.
  const int value = atoi(what + 1);
  if (what[0] == 'c') TQorError(value, kClass, kMethod, "the end");
  if (what[0] == 's') TQorError(value, nullptr, kClass, kMethod, IDS_TQOR_NO_MENU);
  // Reached only if the report returned. The failure makes the child end with status 1, which the
  // parent tells apart from the fatal path.
  ADD_FAILURE() << "the program went on after a fatal report";
}

TEST(TQorFatal, EndsWithFailureAndLeavesNothingBehind) {
  qortest::UnshardChildren();
  char exe[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  char savedTemp[MAX_PATH] = "";
  GetEnvironmentVariableA("TEMP", savedTemp, sizeof savedTemp);
  // Each child gets a folder of its own under the test's temporary folder, removed afterwards.
  char base[MAX_PATH] = "";
  GetTempPathA(sizeof base, base);
  for (const char* what : {"c2", "c8", "c46", "c-1", "s2"}) {
    const std::string dir = std::string(base) + "tqor-fatal-" + what;
    // A folder left by an interrupted run could still hold unlocked.txt or loggedout.txt, and
    // these would pass for traces of this child.
    qortest::RemoveTree(dir);
    CreateDirectoryA(dir.c_str(), nullptr);
    // The child inherits this process's environment as it stands at CreateProcessA, so both
    // variables must be set before that call.
    SetEnvironmentVariableA(kFatalVar, what);
    SetEnvironmentVariableA("TEMP", dir.c_str());
    std::string command = std::string("\"") + exe + "\" --gtest_filter=TQorFatalChild.*";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Cleared before the checks, so that TQorFatalChild is skipped, and does not end this program,
    // should it run here later.
    SetEnvironmentVariableA(kFatalVar, nullptr);
    EXPECT_NE(0u, status) << what;
    // Status 0 would mean that the child passed or skipped its test, and 1 is what googletest
    // returns for a failed one. Another value is taken as the end by the fatal path.
    EXPECT_NE(1u, status) << what << ": a failed test, not the fatal path";
    WIN32_FIND_DATAA found;
    // The search is expected to find nothing: the child checked that its copy was on the disk
    // before reporting, so an empty result means the fatal path removed it.
    HANDLE h = FindFirstFileA((dir + "\\QOR*.TMP").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h) << what << ": a temporary copy was left behind";
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dir + "\\unlocked.txt").c_str())) << what << ": lock kept";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dir + "\\loggedout.txt").c_str())) << what << ": connections kept";
    qortest::RemoveTree(dir);
  }
  // Later tests need the original folder back. A null value removes the variable when it was unset
  // or empty before.
  SetEnvironmentVariableA("TEMP", savedTemp[0] ? savedTemp : nullptr);
}

}  // namespace
