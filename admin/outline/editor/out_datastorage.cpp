// The dialog "OUT_DATASTORAGE": dense or sparse storage and the category of each dimension,
// the automatic and warning switches, and the scored recommendation.
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_platform.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_storage.h"
#include "out_storage_win.h"
#include "resources/wembrick_ids.h"

namespace {

// Lets the user set storage and category of each dimension on a working copy that reaches the
// outline only in onOk. onInit creates the StorageDialog, keeps it in the dialog's user data and
// fills the lists, whose lines carry pointers to the work entries. onCommand passes control events
// to the handlers, and several of these post a further command so that dependent controls are
// brought up to date by one path. onRecommend hangs scored configurations on the document,
// onConfigure copies the chosen one into the working copy, and onDestroy frees both.
const int kNoCategory = 205, kFirstCategory = 194, kCategoryCount = 11, kTooMany = 211, kNoMemory = 214;
const int kDense = 254, kSparse = 255;
const DWORD kHelpContext = 49326;

// The choices for one dimension as edited so far. They are held in 32 bits here but narrowed to a
// byte when stored in the member.
struct DimensionWork {
  OutlineMember *dimension;
  uint32_t storage, category;
};

struct StorageDialog {
  HWND draw = nullptr;
  OutlineDocument *doc = nullptr;
  // The dimension list's lines point at these elements, so the vector must not grow or shrink once
  // the lines are added.
  std::vector<DimensionWork> work;
  // The number of dimension entries in each configuration, not the number of configurations;
  // onConfigure uses it as its loop bound.
  uint32_t configCount = 0;
  int fullHeight = 0;
};

// Null before onInit has stored the state and again after onDestroy.
StorageDialog *stateOf(HWND dlg) { return reinterpret_cast<StorageDialog *>(GetWindowLongPtrA(dlg, DWLP_USER)); }

std::string text(HINSTANCE lib, int id) {
  char buffer[256] = "";
  LoadStringA(lib, id, buffer, sizeof buffer);
  return buffer;
}

// Either mark is enough: the member's role or its dimension type.
bool isAttributeDimension(const OutlineMember *d) {
  return d->attributeRole == OUT_ROLE_ATTRIBUTE || d->dimensionType == OUT_DIM_ATTRIBUTE;
}

void postCommand(HWND dlg, int id, int code) {
  // Posted, so it is handled after the current handler has returned, and shaped like the control's
  // own notification with its handle in the last parameter.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// The widest of the list's lines becomes its horizontal extent.
void fitExtent(HWND list) {
  HDC dc = GetDC(list);
  // The text has to be measured in the list's own font; the device context gets its former font
  // back before it is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
  int widest = 0, count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence one more character.
    std::string line(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
    SIZE size = {};
    GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(strlen(line.c_str())), &size);
    if (size.cx > widest) widest = size.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // Eight pixels are added as a margin: a widest line of 200 gives an extent of 208.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, widest + 8, 0);
}

std::string dimensionLine(const DimensionWork &w) {
  // The tab separates the name from the storage letter; a member without a name gives an empty
  // first part.
  return std::string(w.dimension->name ? w.dimension->name : "") + "\t" +
         (w.storage == OUT_STORAGE_DENSE ? "D" : "S");
}

void rewriteLine(HWND dlg, int index) {
  HWND list = GetDlgItem(dlg, OUT_DS_DIMENSIONS);
  // A list box cannot change a line's text in place, so the line is deleted and inserted again.
  // Its data pointer and the selection would be lost with it and are therefore read first and put
  // back after.
  LRESULT data = SendMessageA(list, LB_GETITEMDATA, index, 0);
  const auto *w = reinterpret_cast<const DimensionWork *>(data);
  LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  SendMessageA(list, LB_DELETESTRING, index, 0);
  SendMessageA(list, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(dimensionLine(*w).c_str()));
  SendMessageA(list, LB_SETITEMDATA, index, data);
  // Setting the selection by message sends no LBN_SELCHANGE, so onDimensionChanged does not run
  // from here.
  if (selected == index) SendMessageA(list, LB_SETCURSEL, index, 0);
}

DimensionWork *selectedDimension(HWND dlg) {
  HWND list = GetDlgItem(dlg, OUT_DS_DIMENSIONS);
  LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
  return i == LB_ERR ? nullptr : reinterpret_cast<DimensionWork *>(SendMessageA(list, LB_GETITEMDATA, i, 0));
}

void setHeight(HWND dlg, int height) {
  RECT r;
  GetWindowRect(dlg, &r);
  SetWindowPos(dlg, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Height of the dialog down to a control's bottom and a margin.
int heightTo(HWND dlg, int id) {
  RECT window, control;
  GetWindowRect(dlg, &window);
  GetWindowRect(GetDlgItem(dlg, id), &control);
  // In screen pixels: a control ending at 340 in a window starting at 100 gives a height of 250.
  return control.bottom - window.top + 10;
}

void onInit(HWND dlg, HWND draw) {
  auto *s = new StorageDialog;
  s->draw = draw;
  // Used below without a test; outDataStorageDialog opens the dialog only when the draw window has
  // a document.
  s->doc = reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0));
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
  HINSTANCE lib = static_cast<HINSTANCE>(s->doc->resourceLibrary);
  admCenterWindow(dlg);
  // Grown, the dialog shows every figure: the bytes per block sit a line below the rating.
  s->fullHeight = std::max(heightTo(dlg, OUT_DS_RATING), heightTo(dlg, OUT_DS_BLOCK_BYTES));
  // The dialog opens cut off below the dimension list; onRecommend later grows it to fullHeight.
  setHeight(dlg, heightTo(dlg, OUT_DS_DIMENSIONS));
  // Automatic takes precedence, so the two boxes are not both checked at the start.
  if (s->doc->sectionFlag0)
    CheckDlgButton(dlg, OUT_DS_AUTOMATIC, BST_CHECKED);
  else if (s->doc->sectionFlag1)
    CheckDlgButton(dlg, OUT_DS_WARN, BST_CHECKED);
  // Being posted, it reaches onAutomatic after the dimension list is filled, which matters because
  // that handler counts the lines.
  postCommand(dlg, OUT_DS_AUTOMATIC, BN_CLICKED);

  HWND categories = GetDlgItem(dlg, OUT_DS_CATEGORIES);
  LRESULT at = SendMessageA(categories, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text(lib, kNoCategory).c_str()));
  SendMessageA(categories, LB_SETITEMDATA, at, 0);
  // Strings 194 to 204 get the category numbers 1 to 11 as line data; the line added before them
  // carries 0 for no category.
  for (int i = 0; i < kCategoryCount; ++i) {
    at = SendMessageA(categories, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text(lib, kFirstCategory + i).c_str()));
    SendMessageA(categories, LB_SETITEMDATA, at, i + 1);
  }
  fitExtent(categories);

  for (OutlineMember *d = s->doc->root ? s->doc->root->firstChild : nullptr; d; d = d->nextSibling) {
    // The list ends at the first attribute calculation dimension; neither it nor the siblings
    // after it are offered.
    if (d->attributeRole == OUT_ROLE_ATTRIBUTE_CALC) break;
    // Storage other than dense is taken as sparse, so the working copy holds just these two
    // values.
    s->work.push_back({d, d->storage == OUT_STORAGE_DENSE ? OUT_STORAGE_DENSE : OUT_STORAGE_SPARSE, d->category});
  }
  HWND list = GetDlgItem(dlg, OUT_DS_DIMENSIONS);
  // Runs only when work is complete: adding elements could move the earlier ones and leave the
  // lines with stale pointers.
  for (DimensionWork &w : s->work) {
    at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(dimensionLine(w).c_str()));
    SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(&w));
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no notification, so the first dimension's buttons and category are brought
  // up by this posted one.
  postCommand(dlg, OUT_DS_DIMENSIONS, LBN_SELCHANGE);
}

void onAutomatic(HWND dlg) {
  const bool automatic = IsDlgButtonChecked(dlg, OUT_DS_AUTOMATIC) == BST_CHECKED;
  const bool lines = SendDlgItemMessageA(dlg, OUT_DS_DIMENSIONS, LB_GETCOUNT, 0, 0) > 0;
  EnableWindow(GetDlgItem(dlg, OUT_DS_WARN), !automatic);
  // The storage buttons need both a manual choice and at least one dimension to apply it to.
  for (int id : {OUT_DS_DENSE, OUT_DS_SPARSE, OUT_DS_STORAGE_GROUP}) EnableWindow(GetDlgItem(dlg, id), !automatic && lines);
  // Enabling was general; this lets onDimensionChanged disable the buttons again if the current
  // line is an attribute dimension.
  if (!automatic) postCommand(dlg, OUT_DS_DIMENSIONS, LBN_SELCHANGE);
}

void onDimensionChanged(HWND dlg) {
  if (IsDlgButtonChecked(dlg, OUT_DS_AUTOMATIC) == BST_CHECKED) return;
  DimensionWork *w = selectedDimension(dlg);
  if (!w) return;
  // An attribute dimension is shown as sparse with both buttons disabled, and the category list
  // keeps its previous selection.
  if (isAttributeDimension(w->dimension)) {
    CheckRadioButton(dlg, OUT_DS_DENSE, OUT_DS_SPARSE, OUT_DS_SPARSE);
    EnableWindow(GetDlgItem(dlg, OUT_DS_DENSE), FALSE);
    EnableWindow(GetDlgItem(dlg, OUT_DS_SPARSE), FALSE);
    return;
  }
  EnableWindow(GetDlgItem(dlg, OUT_DS_DENSE), TRUE);
  EnableWindow(GetDlgItem(dlg, OUT_DS_SPARSE), TRUE);
  CheckRadioButton(dlg, OUT_DS_DENSE, OUT_DS_SPARSE, w->storage == OUT_STORAGE_DENSE ? OUT_DS_DENSE : OUT_DS_SPARSE);
  HWND categories = GetDlgItem(dlg, OUT_DS_CATEGORIES);
  // line starts at 0, so a category that no line carries selects the first line.
  int count = static_cast<int>(SendMessageA(categories, LB_GETCOUNT, 0, 0)), line = 0;
  for (int i = 0; i < count; ++i)
    if (static_cast<uint32_t>(SendMessageA(categories, LB_GETITEMDATA, i, 0)) == w->category) line = i;
  SendMessageA(categories, LB_SETCURSEL, line, 0);
}

void onStorageClicked(HWND dlg, uint32_t storage) {
  DimensionWork *w = selectedDimension(dlg);
  // onDimensionChanged disables the buttons for attribute dimensions; this keeps their working
  // value unchanged even if a click arrives.
  if (!w || isAttributeDimension(w->dimension)) return;
  w->storage = storage;
  rewriteLine(dlg, static_cast<int>(SendDlgItemMessageA(dlg, OUT_DS_DIMENSIONS, LB_GETCURSEL, 0, 0)));
}

void onCategoryChanged(HWND dlg) {
  DimensionWork *w = selectedDimension(dlg);
  LRESULT line = SendDlgItemMessageA(dlg, OUT_DS_CATEGORIES, LB_GETCURSEL, 0, 0);
  if (w && line != LB_ERR)
    w->category = static_cast<uint32_t>(SendDlgItemMessageA(dlg, OUT_DS_CATEGORIES, LB_GETITEMDATA, line, 0));
}

void freeRecommendations(OutlineDocument *doc) {
  outFreeStorageConfigs(static_cast<StorageConfig *>(doc->storageRecommendations));
  // Cleared so that the next recommendation or onDestroy does not free the same list again.
  doc->storageRecommendations = nullptr;
}

void onRecommend(HWND dlg) {
  StorageDialog *s = stateOf(dlg);
  HINSTANCE lib = static_cast<HINSTANCE>(s->doc->resourceLibrary);
  if (SendDlgItemMessageA(dlg, OUT_DS_DIMENSIONS, LB_GETCOUNT, 0, 0) > OUT_STORAGE_MAX_DIMENSIONS) {
    admMessageBox(dlg, lib, kTooMany, 0, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  setHeight(dlg, s->fullHeight);
  HWND list = GetDlgItem(dlg, OUT_DS_CONFIGURATIONS);
  // The old lines point into the previous recommendations, so they go before that list is freed
  // further down.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::vector<uint32_t> kept;
  // outRecommendStorage is given only the member tree, so the categories chosen in the dialog are
  // lent to the members for the call, with the originals saved in the order of work.
  for (DimensionWork &w : s->work) {
    kept.push_back(w.dimension->category);
    w.dimension->category = static_cast<uint8_t>(w.category);
  }
  uint32_t count = 0;
  StorageConfig *configs = nullptr;
  int sts;
  {
    // The inner block ends the wait cursor before a message box can appear.
    AdmWaitCursor wait;
    sts = outRecommendStorage(s->doc->root, &count, &configs);
  }
  // Restored ahead of the error returns, so a failed or cancelled recommendation leaves the
  // members' categories as they were.
  for (size_t i = 0; i < s->work.size(); ++i) s->work[i].dimension->category = static_cast<uint8_t>(kept[i]);
  if (sts == OUT_ERR_MEMORY) {
    admMessageBox(dlg, lib, kNoMemory, 0, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (sts == OUT_STORAGE_TOO_MANY) {
    admMessageBox(dlg, lib, kTooMany, 0, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The former list is freed only after success; on the two errors above the document keeps it.
  freeRecommendations(s->doc);
  s->doc->storageRecommendations = configs;
  s->configCount = count;
  const std::string dense = text(lib, kDense), sparse = text(lib, kSparse);
  for (StorageConfig *c = configs; c; c = c->next) {
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(outStorageConfigLine(c, count, dense.c_str(), sparse.c_str()).c_str()));
    SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(c));
  }
  fitExtent(list);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // If no configuration came back, nothing is selected, and onConfigChanged then disables the
  // Configure button.
  postCommand(dlg, OUT_DS_CONFIGURATIONS, LBN_SELCHANGE);
}

const StorageConfig *selectedConfig(HWND dlg) {
  LRESULT i = SendDlgItemMessageA(dlg, OUT_DS_CONFIGURATIONS, LB_GETCURSEL, 0, 0);
  return i == LB_ERR ? nullptr
                     : reinterpret_cast<const StorageConfig *>(SendDlgItemMessageA(dlg, OUT_DS_CONFIGURATIONS, LB_GETITEMDATA, i, 0));
}

void setNumber(HWND dlg, int id, const char *format, double value) {
  char buffer[400];
  snprintf(buffer, sizeof buffer, format, value);
  SetDlgItemTextA(dlg, id, buffer);
}

void onConfigChanged(HWND dlg) {
  const StorageConfig *c = selectedConfig(dlg);
  // Done before the early return, so the button is also greyed when no line is selected.
  EnableWindow(GetDlgItem(dlg, OUT_DS_CONFIGURE), c != nullptr);
  if (!c) return;
  // Left-aligned in 15 characters with two decimals: 2.5 becomes 2.50 followed by 11 spaces.
  setNumber(dlg, OUT_DS_RATING, "%-15.2lf", c->score);
  setNumber(dlg, OUT_DS_BLOCKS, "%-15.0lf", c->sparseProduct);
  setNumber(dlg, OUT_DS_BLOCK_BYTES, "%-15.0lf", c->blockBytes);
}

void onConfigure(HWND dlg) {
  StorageDialog *s = stateOf(dlg);
  const StorageConfig *c = selectedConfig(dlg);
  if (!c) return;
  // Entries are matched by dimension pointer, so their order does not matter and a dimension
  // without an entry keeps its storage. The index in work also serves as the line number, so the
  // list must stay in the order of work.
  for (uint32_t i = 0; i < s->configCount; ++i)
    for (size_t k = 0; k < s->work.size(); ++k)
      if (s->work[k].dimension == c->entries[i].dimension) {
        s->work[k].storage = c->entries[i].storage;
        rewriteLine(dlg, static_cast<int>(k));
      }
  // The lines are already rewritten; this brings the radio buttons in step with the current
  // dimension.
  postCommand(dlg, OUT_DS_DIMENSIONS, LBN_SELCHANGE);
}

void onOk(HWND dlg) {
  StorageDialog *s = stateOf(dlg);
  // Under automatic the storage choices made in the dialog are dropped, while the categories
  // further down are stored in both cases.
  if (IsDlgButtonChecked(dlg, OUT_DS_AUTOMATIC) == BST_CHECKED) {
    s->doc->sectionFlag0 = 1;
    s->doc->sectionFlag1 = 0;
  } else {
    s->doc->sectionFlag0 = 0;
    s->doc->sectionFlag1 = IsDlgButtonChecked(dlg, OUT_DS_WARN) == BST_CHECKED;
    for (DimensionWork &w : s->work) w.dimension->storage = static_cast<uint8_t>(w.storage);
  }
  for (DimensionWork &w : s->work) w.dimension->category = static_cast<uint8_t>(w.category);
  outSetModified(GetParent(s->draw), 3);
  EndDialog(dlg, IDOK);
}

void onDrawItem(const DRAWITEMSTRUCT *item) {
  const int width = item->rcItem.right - item->rcItem.left;
  // The second width is the remainder, so rounding loses no pixel: 205 splits into 184 and 21.
  const int widths[2] = {width * 9 / 10, width - width * 9 / 10};
  admDrawListItem(item, 0, 2, widths);
}

void onCommand(HWND dlg, int id, int code) {
  // Lists and check or radio buttons also send other codes, such as focus changes, so those cases
  // test the code before acting.
  switch (id) {
    case OUT_DS_AUTOMATIC: if (code == BN_CLICKED) onAutomatic(dlg); break;
    case OUT_DS_DIMENSIONS: if (code == LBN_SELCHANGE) onDimensionChanged(dlg); break;
    case OUT_DS_DENSE: if (code == BN_CLICKED) onStorageClicked(dlg, OUT_STORAGE_DENSE); break;
    case OUT_DS_SPARSE: if (code == BN_CLICKED) onStorageClicked(dlg, OUT_STORAGE_SPARSE); break;
    case OUT_DS_CATEGORIES: if (code == LBN_SELCHANGE) onCategoryChanged(dlg); break;
    case OUT_DS_RECOMMEND: onRecommend(dlg); break;
    case OUT_DS_CONFIGURATIONS: if (code == LBN_SELCHANGE) onConfigChanged(dlg); break;
    case OUT_DS_CONFIGURE: onConfigure(dlg); break;
    case IDOK: onOk(dlg); break;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); break;
    case OUT_IDC_HELP: admShowHelp(kHelpContext); break;
  }
}

void onDestroy(HWND dlg) {
  StorageDialog *s = stateOf(dlg);
  // The window can be destroyed before onInit stored a state; there is then nothing to free.
  if (!s) return;
  // The document outlives the dialog, so its recommendations are released while s still leads to
  // it.
  freeRecommendations(s->doc);
  delete s;
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
}

}  // namespace

INT_PTR CALLBACK outDataStorageDlgProc(HWND dlg, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_INITDIALOG: onInit(dlg, reinterpret_cast<HWND>(lp)); return TRUE;
    case WM_DRAWITEM: onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT *>(lp)); return TRUE;
    case WM_COMMAND: onCommand(dlg, LOWORD(wp), HIWORD(wp)); return TRUE;
    case WM_DESTROY: onDestroy(dlg); return FALSE;
  }
  return FALSE;
}

INT_PTR outDataStorageDialog(HWND draw) {
  auto *doc = reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0));
  if (!doc) return IDCANCEL;
  // Modal, so the call returns only after EndDialog, with IDOK or IDCANCEL. The draw window is
  // both the owner and the value onInit receives.
  return DialogBoxParamA(static_cast<HINSTANCE>(doc->resourceLibrary), "OUT_DATASTORAGE", draw, outDataStorageDlgProc,
                         reinterpret_cast<LPARAM>(draw));
}
