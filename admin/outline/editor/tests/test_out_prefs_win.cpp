// The editor's preferences in the registry under Wine: a fresh profile, a view toggle that
// holds in the next editor, values as a registry editor leaves them, the font and storage
// values written in full, and the confirmations dialog driven by its check boxes. With
// QOR_SHOT_DIR set the dialog is saved there for the screenshot scene.
#include <gtest/gtest.h>

#include <string>

#include "gui_test.h"
#include "out_model.h"
#include "out_prefs_win.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

// The fixture deletes this key under HKEY_CURRENT_USER before and after a test, and stored() and
// storeRaw() open it directly, so it must stay the section that the preference code uses.
const char kKey[] = "SOFTWARE\\Stavrola\\Qorvane\\Outline";

// The result is ignored on purpose: on a fresh profile the key does not exist, and that failure is
// the state wanted.
void clearSection() { RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }

// The raw value as stored, or "<none>".
std::string stored(const char *value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
  char text[400] = "";
  DWORD type = 0, size = sizeof text - 1;
  LONG rc = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE *>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return "<none>";
  // strnlen ends at the terminator or at the stored size, so a string stored without its
  // terminator reads the same. Another type gives "<type>", which keeps a wrongly typed value
  // apart from an absent one.
  return type == REG_SZ ? std::string(text, strnlen(text, size)) : "<type>";
}

// The size is passed on as given, so for a string the caller counts the terminator: "0" takes 2
// bytes. A failed ASSERT leaves this helper only; the test goes on after it.
void storeRaw(const char *value, DWORD type, const void *data, DWORD size) {
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
  RegSetValueExA(key, value, 0, type, static_cast<const BYTE *>(data), size);
  RegCloseKey(key);
}

void saveShot(HWND dialog, const char *file) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  // The call returns 0 when the variable is unset and the needed size when the buffer is too
  // small; in both cases the shot is skipped and nothing fails.
  if (n == 0 || n >= sizeof dir) return;
  SetForegroundWindow(dialog);
  UpdateWindow(dialog);
  qortest::PumpMessages(300);
  EXPECT_TRUE(qortest::SaveWindowBitmap(dialog, (std::string(dir) + "\\" + file).c_str()));
}

struct Doc {
  OutlineDocument *doc = outNewOutlineDocument();
  Doc() {
    doc->resourceLibrary = outtest::wembrick();
    doc->menu = LoadMenuA(outtest::wembrick(), "MDIMENUOUTLINE");
  }
  // The menu belongs to this struct, so it is destroyed here. Both pointers are cleared first so
  // that the document is freed without referring to either resource.
  ~Doc() {
    DestroyMenu(static_cast<HMENU>(doc->menu));
    doc->menu = nullptr;
    doc->resourceLibrary = nullptr;
    outFreeOutlineDocument(doc);
  }
  bool checked(UINT id) const {
    return (GetMenuState(static_cast<HMENU>(doc->menu), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
};

class OutlinePrefs : public ::testing::Test {
 protected:
  // Clearing beforehand as well removes values that an aborted earlier run may have left.
  void SetUp() override { clearSection(); }
  void TearDown() override { clearSection(); }
};

TEST_F(OutlinePrefs, FreshProfileShowsEverythingAndAsksEveryQuestion) {
  Doc d;
  outApplyEditorPrefs(d.doc);
  for (int i = 0; i < OUT_VIEW_PREF_COUNT; ++i) {
    EXPECT_EQ(1u, d.doc->viewOptions[i]) << kOutViewPrefs[i].value;
    EXPECT_TRUE(d.checked(kOutViewPrefs[i].menuId)) << kOutViewPrefs[i].value;
  }
  for (int i = 0; i < OUT_CONFIRM_PREF_COUNT; ++i) EXPECT_EQ(1u, d.doc->confirmOptions[i]);
  // Applying defaults must not write them: the value is still absent after the read.
  EXPECT_EQ("<none>", stored("ShowComments"));
}

TEST_F(OutlinePrefs, ViewToggleHoldsInTheNextEditor) {
  {
    Doc d;
    outApplyEditorPrefs(d.doc);
    outtest::EditorWindows w(d.doc);
    // The return value tells whether the command was a view option: 1 for the comments command, 0
    // further down for the confirmations command, which this function leaves to others.
    EXPECT_EQ(1, outToggleViewOption(w.draw, OUT_CMD_VIEW_COMMENTS));
    EXPECT_EQ(0u, d.doc->viewOptions[7]);
    EXPECT_FALSE(d.checked(OUT_CMD_VIEW_COMMENTS));
    EXPECT_EQ(0, outToggleViewOption(w.draw, OUT_CMD_CONFIRMATIONS));
  }
  // The first document and its windows are gone here, so the next document can get the 0 from the
  // registry alone.
  EXPECT_EQ("0", stored("ShowComments"));
  Doc next;
  outApplyEditorPrefs(next.doc);
  EXPECT_EQ(0u, next.doc->viewOptions[7]);
  EXPECT_FALSE(next.checked(OUT_CMD_VIEW_COMMENTS));
  EXPECT_EQ(1u, next.doc->viewOptions[5]);
  outtest::EditorWindows w(next.doc);
  outToggleViewOption(w.draw, OUT_CMD_VIEW_COMMENTS);
  // Toggling back stores "1"; the value is not removed, although 1 is also the default.
  EXPECT_EQ("1", stored("ShowComments"));
}

// A string that holds no number counts as 0, while an absent value or one of another type gives
// the default. So the empty string and "junk" switch their options off, but the DWORD 0 leaves its
// option on.
TEST_F(OutlinePrefs, ValuesAsARegistryEditorLeavesThem) {
  storeRaw("ShowToolBar", REG_SZ, "", 1);  // an empty string with its terminator
  DWORD number = 0;
  storeRaw("ShowAttrBar", REG_DWORD, &number, sizeof number);  // the wrong type: the default
  storeRaw("ShowFormula", REG_SZ, "0", 2);
  storeRaw("ShowAliases", REG_SZ, "junk", 5);
  uint32_t view[OUT_VIEW_PREF_COUNT];
  outReadViewPrefs(view);
  EXPECT_EQ(0u, view[0]);
  EXPECT_EQ(1u, view[1]);
  EXPECT_EQ(0u, view[3]);
  EXPECT_EQ(0u, view[5]);
  EXPECT_EQ(1u, view[2]);
  // The default 7 is neither 0 nor 1, so the result shows whether the stored text or the default
  // was used.
  EXPECT_EQ(0, outPrefGetInt(OUT_PREF_SECTION, "ShowToolBar", 7));
  EXPECT_EQ(7, outPrefGetInt(OUT_PREF_SECTION, "Missing", 7));
  EXPECT_EQ(7, outPrefGetInt(OUT_PREF_SECTION, "ShowAttrBar", 7));
}

TEST_F(OutlinePrefs, FontReadsResourceDefaultsAndWritesAllNineValues) {
  Doc d;
  LOGFONTA font;
  outReadFontPrefs(d.doc, &font);
  // Face and character set come from string resources 348 and 349, so the expected values are read
  // from there too; the other defaults are plain numbers.
  EXPECT_EQ(outtest::resourceString(348), font.lfFaceName);
  EXPECT_EQ(atoi(outtest::resourceString(349).c_str()), font.lfCharSet);
  EXPECT_EQ(-13, font.lfHeight);
  EXPECT_EQ(400, font.lfWeight);
  EXPECT_EQ(34, font.lfPitchAndFamily);

  font.lfHeight = -16;  // only the size changes; all nine values are written
  EXPECT_EQ(1, outWriteFontPrefs(&font));
  const struct {
    const char *value;
    std::string text;
  } expected[] = {{"FontFace", outtest::resourceString(348)},
                  {"FontHeight", "-16"},
                  {"FontWidth", "0"},
                  {"FontWeight", "400"},
                  {"FontItalic", "0"},
                  {"FontCharSet", outtest::resourceString(349)},
                  {"FontOutPrec", "3"},
                  {"FontClipPrec", "2"},
                  {"FontPitch", "34"}};
  for (const auto &e : expected) EXPECT_EQ(e.text, stored(e.value)) << e.value;

  // lfFaceName has room for 31 characters and a terminator. A name of 34 is refused as a whole and
  // the resource's face is used, rather than a cut name.
  storeRaw("FontFace", REG_SZ, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh", 35);  // 34 characters
  storeRaw("FontWeight", REG_SZ, "5000", 5);
  LOGFONTA back;
  outReadFontPrefs(d.doc, &back);
  EXPECT_EQ(outtest::resourceString(348), back.lfFaceName);
  EXPECT_EQ(400, back.lfWeight);
  // A bad value falls back on its own: the height written earlier is still read beside the refused
  // face and weight.
  EXPECT_EQ(-16, back.lfHeight);
}

TEST_F(OutlinePrefs, StorageWeightsAllStoredAfterTheFirstRun) {
  StorageWeights w;
  // The section is empty, so this read yields the defaults; writing them back then has to create
  // all the values, including those that nobody changed.
  outReadStoragePrefs(&w);
  EXPECT_EQ(1, outWriteStoragePrefs(&w));
  for (const auto &p : kOutStorageWeightPrefs) EXPECT_NE("<none>", stored(p.value)) << p.value;
  for (const auto &p : kOutStorageCountPrefs) EXPECT_NE("<none>", stored(p.value)) << p.value;
  // Weights are stored as text with two decimals, counts as whole numbers.
  EXPECT_EQ("8.00", stored("StoreTime"));
  EXPECT_EQ("-1000.00", stored("StoreBlocksizeIllegal"));
  EXPECT_EQ("200", stored("StoreAccountsFairCount"));
}

TEST_F(OutlinePrefs, ConfirmDialogKeepsItsBoxesOnOkOnly) {
  Doc d;
  outApplyEditorPrefs(d.doc);
  outtest::EditorWindows w(d.doc);
  {
    // The dialog is modal and blocks the test, so its answer is queued before it opens.
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog &seen) {
      EXPECT_EQ(w.draw, GetPropA(seen.hwnd, "ConfirmDlg"));
      for (int id : {OUT_CF_RENAME, OUT_CF_DELETE, OUT_CF_ADD, OUT_CF_MOVE})
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(seen.hwnd, id)) << id;
      saveShot(seen.hwnd, "confirm.bmp");
      // The box is cleared before Cancel, so the checks below prove that a real change is dropped
      // from both the document and the registry.
      SendDlgItemMessageA(seen.hwnd, OUT_CF_DELETE, BM_CLICK, 0, 0);
      qortest::ClickButton(seen.hwnd, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, outRunConfirmDialog(w.child, w.draw));
  }
  EXPECT_EQ(1u, d.doc->confirmOptions[1]);
  EXPECT_EQ("<none>", stored("ConfirmDelete"));
  {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog &seen) {
      SendDlgItemMessageA(seen.hwnd, OUT_CF_DELETE, BM_CLICK, 0, 0);
      SendDlgItemMessageA(seen.hwnd, OUT_CF_MOVE, BM_CLICK, 0, 0);
      qortest::ClickButton(seen.hwnd, IDOK);
    });
    EXPECT_EQ(IDOK, outRunConfirmDialog(w.child, w.draw));
  }
  // The slots run rename, delete, add, move. With delete and move cleared they must read 1, 0, 1,
  // 0.
  EXPECT_EQ(1u, d.doc->confirmOptions[0]);
  EXPECT_EQ(0u, d.doc->confirmOptions[1]);
  EXPECT_EQ(1u, d.doc->confirmOptions[2]);
  EXPECT_EQ(0u, d.doc->confirmOptions[3]);
  EXPECT_EQ("0", stored("ConfirmDelete"));
  // OK stores the untouched boxes as well, not just the two that changed.
  EXPECT_EQ("1", stored("ConfirmRename"));
  EXPECT_EQ("0", stored("ConfirmMove"));
  Doc next;
  outApplyEditorPrefs(next.doc);
  EXPECT_EQ(0u, next.doc->confirmOptions[1]);
}

}  // namespace
