// The custom function and macro editors: the definition's fields, the "create or replace"
// statement rebuilt as they are typed and shown in a preview that can be hidden, and OK's
// checks before the statement runs on the manager's session.
#include "adm_customdef.h"

#include <string.h>

#include "adm_customdef_ids.h"
#include "adm_editor.h"

namespace {

// Copies the characters, so the result stays good when the CString it came from is assigned again,
// as Assemble does with the fields.
std::string text(const CString& s) { return std::string(static_cast<const char*>(s)); }

// The buttons TogglePreview moves as one line; a button left out of this list would stay where it
// was when the dialog shrinks or grows.
const int kEditorButtons[] = {IDOK, IDCANCEL, IDC_CD_HELP, IDC_CDE_TOGGLE_PREVIEW};
// The preview edit and its labels, shown and hidden together.
const int kPreviewControls[] = {IDC_CDE_PREVIEW, IDC_CDE_PREVIEW_LABEL1, IDC_CDE_PREVIEW_LABEL2};

// GetWindowRect answers in screen coordinates, while a child window is placed in its parent's
// client coordinates. The RECT is mapped as two points, its upper left and lower right corners.
RECT childRect(HWND dialog, HWND child) {
  RECT r;
  ::GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// ----- What both editors share -----

CCustomDefEditorDlg::CCustomDefEditorDlg(UINT templateId, UINT topic, QORHCTX ctx, TYarLSession* s,
                                         const char* serverName, const char* scopeText, UINT editorMode, CWnd* parent)
    : CDialog(templateId, parent, g_hInstance),
      scope(scopeText ? scopeText : ""),
      context(ctx),
      server(serverName ? serverName : ""),
      initialScope(scopeText ? scopeText : ""),
      session(s),
      mode(editorMode),
      previewShown(1),
      initialising(1),
      helpTopic(topic) {}

// The order matters here: line ends are normalised first, the opening values are remembered next,
// and only then does the first preview read the controls back into the fields.
BOOL CCustomDefEditorDlg::OnInitDialog() {
  NormaliseFields();
  CDialog::OnInitDialog();
  HWND serverBox = GetDlgItem(IDC_CD_SERVER);
  // The combo only displays the server and is disabled below, because the session handed in
  // already belongs to it.
  if (!server.IsEmpty()) {
    SendMessageA(serverBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(server)));
    SendMessageA(serverBox, CB_SETCURSEL, 0, 0);
  }
  HWND scopeBox = GetDlgItem(IDC_CDE_SCOPE);
  SendMessageA(scopeBox, CB_RESETCONTENT, 0, 0);
  // A new definition may be global or belong to the manager's scope; an edited one gets its own
  // scope as the only entry.
  if (mode == kNew) SendMessageA(scopeBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kAdmGlobalScope));
  SendMessageA(scopeBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(scope)));
  // The search ignores letter case and finds the first equal entry.
  const LRESULT at = SendMessageA(scopeBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(static_cast<const char*>(scope)));
  // A scope that is not found falls back to the first entry, so the combo has a selection either
  // way.
  SendMessageA(scopeBox, CB_SETCURSEL, at == CB_ERR ? 0 : at, 0);
  EnableWindow(serverBox, FALSE);
  // Scope and name identify the definition. Were they editable here, "create or replace" would
  // write another definition while the manager updated the row of this one.
  if (mode == kEdit) {
    EnableWindow(scopeBox, FALSE);
    EnableWindow(GetDlgItem(IDC_CDE_NAME), FALSE);
    ::SetFocus(GetDlgItem(EditFocusId()));
    // This must come before RebuildPreview, whose Assemble puts trimmed values into the same
    // fields.
    RememberOpening();
  } else {
    // The constructor has set the name to "@"; a selection from 1 to 1 is a bare caret behind that
    // character, so typing continues the name instead of replacing it.
    HWND nameEdit = GetDlgItem(IDC_CDE_NAME);
    ::SetFocus(nameEdit);
    SendMessageA(nameEdit, EM_SETSEL, 1, 1);
  }
  RebuildPreview();
  // Until here OnCommand ignores field notifications, so filling the controls does not rebuild the
  // preview over and over. The call above is direct and not held back by the flag.
  initialising = 0;
  // FALSE tells the dialog manager that the focus has been set already; TRUE would move it to the
  // default control.
  return FALSE;
}

// OK and Cancel go on to the base class, which leads to OnOK and the normal closing; other
// commands end in OnCommand.
LRESULT CCustomDefEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) {
    OnCommand(LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// Help and the preview button are handled before the initialising check, since neither depends on
// the fields being filled.
void CCustomDefEditorDlg::OnCommand(int id, int code) {
  if (id == IDC_CD_HELP) {
    admShowHelp(helpTopic);
    return;
  }
  if (id == IDC_CDE_TOGGLE_PREVIEW) {
    TogglePreview();
    return;
  }
  if (initialising) return;
  bool rebuild = false;
  if (id == IDC_CDE_SCOPE) {
    HWND box = GetDlgItem(id);
    // While the list is open, moving through it rebuilds nothing; the closing of the list does it
    // once. With the list closed, as when the arrow keys are used, each selection change counts.
    // Leaving the combo counts too, unless edit mode has disabled it.
    rebuild = (code == CBN_KILLFOCUS && IsWindowEnabled(box)) || code == CBN_CLOSEUP ||
              (code == CBN_SELCHANGE && !SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0));
  } else if (id == IDC_CDE_RUNTIME) {
    rebuild = code == BN_CLICKED;
  } else if (code == EN_CHANGE && IsLiveEdit(id)) {
    // A disabled edit, such as the name in edit mode, cannot be typed in, so a change notice from
    // it is ignored.
    rebuild = IsWindowEnabled(GetDlgItem(id)) != FALSE;
  }
  if (rebuild) RebuildPreview();
}

void CCustomDefEditorDlg::FocusField(int id) {
  HWND field = GetDlgItem(id);
  ::SetFocus(field);
  // The range 0 to -1 selects the whole text of an edit, so the next key replaces the refused
  // value.
  SendMessageA(field, EM_SETSEL, 0, -1);
}

// Reads the controls into the fields and lets the derived editor assemble the text. On failure the
// statement member keeps its earlier text, so callers must go by the return value and not by the
// member.
bool CCustomDefEditorDlg::BuildStatement(bool checks) {
  if (!UpdateData(TRUE)) return false;
  std::string out;
  const AdmCdBuildResult result = Assemble(checks, out);
  if (result == ADM_CD_BUILT) {
    statement = out.c_str();
    return true;
  }
  // The preview calls without checks on each keystroke; moving the focus or showing a message then
  // would interrupt the typing.
  if (!checks) return false;
  switch (result) {
    case ADM_CD_NAME_SHORT: FocusField(IDC_CDE_NAME); break;
    case ADM_CD_EXPANSION_EMPTY: FocusField(IDC_CDE_EXPANSION); break;
    case ADM_CD_CLASS_EMPTY: FocusField(IDC_CDE_CLASS); break;
    case ADM_CD_METHOD_EMPTY: FocusField(IDC_CDE_METHOD); break;
    // An empty field explains itself once it has the focus; a malformed signature does not, so
    // this case alone also shows a message.
    case ADM_CD_SIGNATURE_BAD:
      fwMessageBox(admLoadString(IDS_CD_SIGNATURE_REFUSED), MB_OK | MB_ICONEXCLAMATION);
      FocusField(IDC_CDE_SIGNATURE);
      break;
    default: break;
  }
  return false;
}

void CCustomDefEditorDlg::RebuildPreview() {
  // A statement that cannot be built is not shown: an old one would no longer be what OK runs.
  SetDlgItemTextA(m_hWnd, IDC_CDE_PREVIEW, BuildStatement(false) ? static_cast<const char*>(statement) : "");
}

// Each check that fails returns before the statement runs. The text that runs is the one built in
// the first step, so nothing after it changes what the server receives.
void CCustomDefEditorDlg::OnOK() {
  if (!BuildStatement(true)) return;
  // An edit without changes closes as Cancel: no statement is run and the manager leaves its row
  // alone.
  if (mode == kEdit && !ChangedSinceOpening()) {
    EndDialog(IDCANCEL);
    return;
  }
  if (!admCheckServerContext(context)) {
    EndDialog(IDCANCEL);
    return;
  }
  // A definition in an application needs that application running; a global one skips this. If the
  // application is not started the editor closes, but after a failed start it stays open with the
  // fields intact.
  if (!admCdIsGlobal(text(scope))) {
    switch (admIsApplicationRunning(context, scope, true, m_hWnd)) {
      case ADM_APP_RUNNING: break;
      case ADM_APP_NOT_STARTED: EndDialog(IDCANCEL); return;
      case ADM_APP_START_FAILED: return;
    }
  }
  // The statement exists already, so this trimming serves the test below and the values the
  // manager stores through Value().
  spec.TrimLeft();
  spec.TrimRight();
  comment.TrimLeft();
  comment.TrimRight();
  if (!comment.IsEmpty() && spec.IsEmpty()) {
    fwMessageBox(admLoadString(IDS_CD_COMMENT_NEEDS_SPEC), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // When the statement fails the editor stays open, so the typed values can be corrected and run
  // again.
  if (!session || !session->Execute(statement)) return;
  // IDOK is the manager's sign that the server has accepted the definition; it stores the values
  // only on this result.
  EndDialog(IDOK);
}

// Shows or hides the preview, moves the buttons under the control that is now lowest and fits the
// window's height to them. The width and the position of the window stay the same.
void CCustomDefEditorDlg::TogglePreview() {
  previewShown = previewShown ? 0 : 1;
  SetDlgItemTextA(m_hWnd, IDC_CDE_TOGGLE_PREVIEW,
                  admLoadString(previewShown ? IDS_CD_HIDE_PREVIEW : IDS_CD_SHOW_PREVIEW));
  for (int id : kPreviewControls) ::ShowWindow(GetDlgItem(id), previewShown ? SW_SHOW : SW_HIDE);
  const int margin = GetSystemMetrics(SM_CYHSCROLL) / 2;
  // With the preview hidden, the comment field is the lowest control left.
  const RECT lowest = childRect(m_hWnd, GetDlgItem(previewShown ? IDC_CDE_PREVIEW : IDC_CDE_COMMENT));
  const int top = lowest.bottom + margin;
  int bottom = top;
  for (int id : kEditorButtons) {
    HWND button = GetDlgItem(id);
    const RECT r = childRect(m_hWnd, button);
    ::SetWindowPos(button, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The tallest button decides the lower edge. With the lowest control ending at 200 and a
    // margin of 8, the buttons start at 208; if they are 23 high, bottom is 231 and the client
    // area becomes 239 high.
    if (top + (r.bottom - r.top) > bottom) bottom = top + (r.bottom - r.top);
  }
  RECT window, client;
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  // The height of caption and borders, which SetWindowPos needs on top of the client height. A
  // client rectangle starts at 0, so its bottom is its height.
  const int frame = (window.bottom - window.top) - client.bottom;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, frame + bottom + margin,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ----- Functions -----

CCustomFunctionEditorDlg::CCustomFunctionEditorDlg(QORHCTX ctx, TYarLSession* s, const char* serverName,
                                                   const AdmCustomFunction& f, CWnd* parent)
    : CCustomDefEditorDlg(IDD_CUSTOM_FUNCTION_EDITOR, ADM_HELP_FUNCTION_EDITOR, ctx, s, serverName, f.scope.c_str(),
                          kEdit, parent),
      className(f.className.c_str()),
      method(f.method.c_str()),
      runtime(f.runtime ? 1 : 0) {
  // These members belong to the base class, so they cannot stand in this constructor's initialiser
  // list.
  name = f.name.c_str();
  spec = f.spec.c_str();
  comment = f.comment.c_str();
}

// The position of the session argument tells the new-mode constructor from the edit-mode one. The
// manager's EditNew and EditRow templates rely on both editors keeping these two argument orders.
CCustomFunctionEditorDlg::CCustomFunctionEditorDlg(QORHCTX ctx, const char* serverName, const char* scopeText,
                                                   TYarLSession* s, CWnd* parent)
    : CCustomDefEditorDlg(IDD_CUSTOM_FUNCTION_EDITOR, ADM_HELP_FUNCTION_EDITOR, ctx, s, serverName, scopeText, kNew,
                          parent),
      runtime(0) {
  name = "@";
}

void CCustomFunctionEditorDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_CDE_SCOPE, scope);
  DDX_Text(dx, IDC_CDE_NAME, name);
  DDX_Text(dx, IDC_CDE_SPEC, spec);
  DDX_Text(dx, IDC_CDE_COMMENT, comment);
  DDX_Text(dx, IDC_CDE_CLASS, className);
  DDX_Text(dx, IDC_CDE_METHOD, method);
  DDX_Check(dx, IDC_CDE_RUNTIME, runtime);
}

// The status is left out because the editor does not know it; the manager fills it in when it
// stores the value.
AdmCustomFunction CCustomFunctionEditorDlg::Value() const {
  AdmCustomFunction f;
  f.scope = text(scope);
  f.name = text(name);
  f.className = text(className);
  f.method = text(method);
  f.spec = text(spec);
  f.comment = text(comment);
  f.runtime = runtime != 0;
  return f;
}

// Works on a copy that the builder may trim, then takes the result back. Only the members change,
// not the controls, so text and caret stay put while the user types. The comment is not taken back
// here; OnOK trims it.
AdmCdBuildResult CCustomFunctionEditorDlg::Assemble(bool checks, std::string& out) {
  AdmCustomFunction f = Value();
  const AdmCdBuildResult result = admCdFunctionStatement(f, checks, out);
  // The fields keep the trimmed values the statement was built from.
  name = f.name.c_str();
  className = f.className.c_str();
  method = f.method.c_str();
  scope = f.scope.c_str();
  spec = f.spec.c_str();
  return result;
}

void CCustomFunctionEditorDlg::NormaliseFields() {
  spec = admNormalizeLineEnds(text(spec)).c_str();
  comment = admNormalizeLineEnds(text(comment)).c_str();
}

// Scope and name are missing because edit mode, the only mode that calls this, has them locked.
void CCustomFunctionEditorDlg::RememberOpening() {
  openClass = className;
  openMethod = method;
  openComment = comment;
  openSpec = spec;
  openRuntime = runtime;
}

// The comparison is exact, so a change of letter case alone counts as a change. The constructor
// reduces runtime to 0 or 1, which makes it comparable with the check box value.
bool CCustomFunctionEditorDlg::ChangedSinceOpening() const {
  return strcmp(className, openClass) != 0 || strcmp(method, openMethod) != 0 || strcmp(comment, openComment) != 0 ||
         strcmp(spec, openSpec) != 0 || runtime != openRuntime;
}

int CCustomFunctionEditorDlg::EditFocusId() const { return IDC_CDE_CLASS; }

// The ids used here are not one unbroken run (1405, then 1408 to 1411), so they are named singly.
// The runtime check box is not an edit and is handled by its click in OnCommand.
bool CCustomFunctionEditorDlg::IsLiveEdit(int id) const {
  return id == IDC_CDE_NAME || id == IDC_CDE_SPEC || id == IDC_CDE_COMMENT || id == IDC_CDE_CLASS ||
         id == IDC_CDE_METHOD;
}

// ----- Macros -----

CCustomMacroEditorDlg::CCustomMacroEditorDlg(QORHCTX ctx, TYarLSession* s, const char* serverName,
                                             const AdmCustomMacro& m, CWnd* parent)
    : CCustomDefEditorDlg(IDD_CUSTOM_MACRO_EDITOR, ADM_HELP_MACRO_EDITOR, ctx, s, serverName, m.scope.c_str(), kEdit,
                          parent),
      signature(m.signature.c_str()),
      expansion(m.expansion.c_str()) {
  name = m.name.c_str();
  spec = m.spec.c_str();
  comment = m.comment.c_str();
}

// Takes its arguments in the same order as the function editor's new-mode constructor, as EditNew
// requires.
CCustomMacroEditorDlg::CCustomMacroEditorDlg(QORHCTX ctx, const char* serverName, const char* scopeText,
                                             TYarLSession* s, CWnd* parent)
    : CCustomDefEditorDlg(IDD_CUSTOM_MACRO_EDITOR, ADM_HELP_MACRO_EDITOR, ctx, s, serverName, scopeText, kNew,
                          parent) {
  name = "@";
}

void CCustomMacroEditorDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_CDE_SCOPE, scope);
  DDX_Text(dx, IDC_CDE_NAME, name);
  DDX_Text(dx, IDC_CDE_SPEC, spec);
  DDX_Text(dx, IDC_CDE_COMMENT, comment);
  DDX_Text(dx, IDC_CDE_SIGNATURE, signature);
  DDX_Text(dx, IDC_CDE_EXPANSION, expansion);
}

AdmCustomMacro CCustomMacroEditorDlg::Value() const {
  AdmCustomMacro m;
  m.scope = text(scope);
  m.name = text(name);
  m.signature = text(signature);
  m.expansion = text(expansion);
  m.spec = text(spec);
  m.comment = text(comment);
  return m;
}

// As in the function editor, the trimmed values return to the members but not to the controls, and
// the comment is left to OnOK.
AdmCdBuildResult CCustomMacroEditorDlg::Assemble(bool checks, std::string& out) {
  AdmCustomMacro m = Value();
  const AdmCdBuildResult result = admCdMacroStatement(m, checks, out);
  name = m.name.c_str();
  signature = m.signature.c_str();
  expansion = m.expansion.c_str();
  scope = m.scope.c_str();
  spec = m.spec.c_str();
  return result;
}

// The expansion can span lines like the specification and the comment, so it is normalised with
// them.
void CCustomMacroEditorDlg::NormaliseFields() {
  spec = admNormalizeLineEnds(text(spec)).c_str();
  comment = admNormalizeLineEnds(text(comment)).c_str();
  expansion = admNormalizeLineEnds(text(expansion)).c_str();
}

void CCustomMacroEditorDlg::RememberOpening() {
  openComment = comment;
  openExpansion = expansion;
  openSignature = signature;
  openSpec = spec;
}

// Must cover the same fields as RememberOpening: a field missing here could be edited and OK would
// still close as Cancel.
bool CCustomMacroEditorDlg::ChangedSinceOpening() const {
  return strcmp(comment, openComment) != 0 || strcmp(expansion, openExpansion) != 0 ||
         strcmp(signature, openSignature) != 0 || strcmp(spec, openSpec) != 0;
}

int CCustomMacroEditorDlg::EditFocusId() const { return IDC_CDE_SIGNATURE; }

// Relies on the ids from name to comment being consecutive: 1405 to 1409 are name, signature,
// expansion, specification and comment. A control numbered into that range would become live as
// well.
bool CCustomMacroEditorDlg::IsLiveEdit(int id) const { return id >= IDC_CDE_NAME && id <= IDC_CDE_COMMENT; }
