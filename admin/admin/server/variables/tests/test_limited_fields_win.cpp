// The limited text fields of the administration dialogs in the running console against a
// seeded server, on the road a user takes: a paste (WM_PASTE from the clipboard) of a text
// exactly at the field's limit in double-byte characters, one character over it, and one
// ending in a lone lead byte; then OK. What reaches the server is the text whole or what it
// held before, never a cut text and never malformed text.
#include "adm_dbsettings_ids.h"
#include "adm_substvars_ids.h"
#include "qorapin_dbinfo.h"
#include "objects_fixture.h"

#include <functional>

#include "adm_text.h"
#include "tollrick_dbinfo_ids.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
variable Retail Brews Month Jan
)";

const std::string kKanji = "\x97\x5C";  // 予, its trail byte is "\"
const std::string kKana = "\x82\xA0";   // あ

struct FieldClient {
  decltype(&::QorGetApplicationState) getSettings;
  decltype(&::QorListVariables) listVariables;
  decltype(&::QorGetDatabaseState) getDatabaseState;
};
const FieldClient& fieldClient() {
  static FieldClient c;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, c.getSettings, "QorGetApplicationState");
    bindCall(m, c.listVariables, "QorListVariables");
    bindCall(m, c.getDatabaseState, "QorGetDatabaseState");
  }
  return c;
}

void pressIn(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  settle();
}

// The dialog's control, or the one on a property sheet's current page.
HWND controlIn(HWND dlg, int id) {
  if (HWND control = GetDlgItem(dlg, id)) return control;
  return GetDlgItem(reinterpret_cast<HWND>(SendMessageA(dlg, PSM_GETCURRENTPAGEHWND, 0, 0)), id);
}

void pasteInto(HWND dlg, int id, const std::string& text) {
  HWND edit = controlIn(dlg, id);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  qortest::EnterText(edit, text, qortest::TextRoad::PasteMessage);
  settle();
}

// One limited field: the command that opens its dialog, the edit, its limit in bytes, how
// the dialog's OK is reached, and what the server holds of the field afterwards.
struct LimitedField {
  const char* what;
  int command;
  int id;
  size_t limit;
  std::function<void(HWND)> beforeOk;  // what the field's OK needs besides the field
  std::function<void(HWND)> ok;
  std::function<std::string(QORHCTX)> stored;
};

std::string storedDescription(QORHCTX context) {
  QORAPPSTATE* got = nullptr;
  std::string text = "(none)";
  if (fieldClient().getSettings(context, "Retail", &got) == 0 && got)
    text.assign(got->description, strnlen(got->description, sizeof got->description));
  if (got) lib().free(g_hApiInstance, got);
  return text;
}

std::string storedDatabaseDescription(QORHCTX context) {
  QORDBSTATE* got = nullptr;
  std::string text = "(none)";
  if (fieldClient().getDatabaseState(context, "Retail", "Brews", &got) == 0 && got)
    text.assign(got->description, strnlen(got->description, sizeof got->description));
  if (got) lib().free(g_hApiInstance, got);
  return text;
}

// The variables of Retail:Brews whose value is "1" (the name row's) or the value of "Week"
// (the value row's): the field as the server holds it, "(none)" without one.
std::string storedVariableField(QORHCTX context, bool names) {
  QorSubstVar scope = {};
  strcpy(scope.application, "Retail");
  strcpy(scope.database, "Brews");
  uint32_t n = 0;
  QorSubstVar* list = nullptr;
  std::string out;
  bool found = false;
  if (fieldClient().listVariables(context, &scope, &n, &list) == 0)
    for (uint32_t i = 0; i < n; ++i) {
      const QorSubstVar& v = list[i];
      if (strcmp(v.application, "Retail") || strcmp(v.database, "Brews")) continue;
      if (names && !strcmp(v.value, "1")) out += std::string(found ? ";" : "") + v.name, found = true;
      if (!names && !strcmp(v.name, "Week")) out = v.value, found = true;
    }
  if (list) lib().free(g_hApiInstance, list);
  return found ? out : "(none)";
}

class LimitedFields : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  // Runs the field's command; inDialog works in its dialog, which is cancelled afterwards
  // when still open. The message boxes seen are counted.
  int run(int command, const std::function<void(HWND)>& inDialog) {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& d) {
      showNow(d.hwnd);
      settle();
      inDialog(d.hwnd);
      if (IsWindow(d.hwnd) && IsWindowVisible(d.hwnd)) PostMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    qortest::SendCommand(g_hwndFrame, command);
    settle();
    int boxes = 0;
    for (const qortest::SeenDialog& d : watcher.Seen()) boxes += d.messageBox;
    return boxes;
  }
};

std::string times(const std::string& text, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += text;
  return out;
}

TEST_F(LimitedFields, APasteReachesTheServerWholeOrNotAtAll) {
  HWND browser = logIn();
  ASSERT_NE(nullptr, browser);
  activate(browser);
  browse(browser, "Retail", "Brews");
  const LimitedField fields[] = {
      {"application description", 222, IDC_APE_DESCRIPTION, 79, [](HWND) {},
       [](HWND dlg) { pressIn(dlg, IDOK); }, storedDescription},
      {"variable name", 36, IDC_SUBST_NAME, 80, [](HWND dlg) { pasteInto(dlg, IDC_SUBST_VALUE, "1"); },
       [](HWND dlg) {
         pressIn(dlg, IDC_SUBST_SET);
         pressIn(dlg, IDOK);
       },
       [](QORHCTX c) { return storedVariableField(c, true); }},
      {"variable value", 36, IDC_SUBST_VALUE, 255, [](HWND dlg) { pasteInto(dlg, IDC_SUBST_NAME, "Week"); },
       [](HWND dlg) {
         pressIn(dlg, IDC_SUBST_SET);
         pressIn(dlg, IDOK);
       },
       [](QORHCTX c) { return storedVariableField(c, false); }},
      {"database description", 202, IDC_DBS_DESCRIPTION, sizeof(QORDBSTATE::description) - 1, [](HWND) {},
       [](HWND dlg) { pressIn(dlg, IDOK); }, storedDatabaseDescription},
  };
  for (const LimitedField& f : fields) {
    // At the limit in double-byte characters (an ASCII letter fills an odd limit).
    const std::string atLimit = times(kKanji, f.limit / 2) + (f.limit % 2 ? "A" : "");
    const struct {
      const char* what;
      std::string text;
    } cases[] = {
        {"one character over", atLimit + kKana},
        {"at the limit", atLimit},
        {"ending in a lone lead byte", times(kKana, (f.limit - 1) / 2) + "\x97"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(f.what) + ": " + c.what);
      const std::string before = f.stored(adminContext());
      std::string inEdit;
      run(f.command, [&](HWND dlg) {
        f.beforeOk(dlg);
        pasteInto(dlg, f.id, c.text);
        inEdit = qortest::GetText(controlIn(dlg, f.id));
        f.ok(dlg);
      });
      const std::string after = f.stored(adminContext());
      EXPECT_TRUE(admTextIsValid(after.data(), after.size())) << "never malformed";
      EXPECT_TRUE(admTextIsValid(inEdit.data(), inEdit.size()) || inEdit.empty());
      const bool fits = admTextCheckField(c.text.data(), c.text.size(), f.limit) == ADM_FIELD_FITS;
      if (fits) {
        EXPECT_EQ(c.text, inEdit);
        EXPECT_EQ(c.text, after) << "stored whole";
      } else if (c.text.size() > f.limit) {
        EXPECT_EQ("", inEdit) << "the paste is refused whole";
        // The server keeps what it had, or takes what the edit held: nothing.
        EXPECT_TRUE(after == before || after.empty()) << after;
      }
      if (!admTextIsValid(c.text.data(), c.text.size())) {
        // The edit holds what the system's conversion made of the lone byte; the server gets
        // exactly that, or keeps what it had.
        EXPECT_TRUE(after == before || after == inEdit) << after;
        continue;
      }
      const bool cut = !after.empty() && after.size() < c.text.size() && c.text.compare(0, after.size(), after) == 0;
      EXPECT_FALSE(cut && after != before) << "a cut text reached the server: " << after.size() << " of "
                                           << c.text.size() << " bytes";
    }
  }
}

}  // namespace
