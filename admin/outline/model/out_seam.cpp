// Hook tables through which the portable operations reach the editor window and the
// attribute manager, and the recording stand-in that serves until the editor installs its own.
#include <vector>

#include "out_edit.h"

namespace {

OutlineEditorHooks editorHooks;
OutlineAttrEditHooks attrHooks;
std::vector<OutlineEditorCall> recorded;

void record(OutlineEditorCall::Kind kind, uint32_t value, OutlineMember *member) {
  OutlineEditorCall call = {kind, value, member};
  recorded.push_back(call);
}

void recMessageBox(OutlineDocument *, uint32_t id, uint32_t) { record(OutlineEditorCall::MessageBox, id, 0); }
void recModified(OutlineDocument *, uint32_t flags) { record(OutlineEditorCall::Modified, flags, 0); }
void recRefresh(OutlineDocument *) { record(OutlineEditorCall::Refresh, 0, 0); }
// Going to a member selects it alone, as the editor does.
void recGoTo(OutlineDocument *doc, OutlineMember *member, int clear) {
  record(OutlineEditorCall::GoTo, (uint32_t)clear, member);
  if (clear) outClearSelection(doc);
  if (member && !outIsSelected(doc, member)) outAddToSelection(doc, member);
}
void recUndoMenu(OutlineDocument *, uint32_t id, int enabled) {
  // The enabled flag travels in the member slot, 1 for enabled and null for disabled, so this
  // pointer may be compared but not followed.
  record(OutlineEditorCall::UndoMenu, id, enabled ? (OutlineMember *)1 : 0);
}
void recLines(OutlineDocument *) { record(OutlineEditorCall::Lines, 0, 0); }
void recScroll(OutlineDocument *) { record(OutlineEditorCall::Scroll, 0, 0); }
void recCommands(OutlineDocument *) { record(OutlineEditorCall::Commands, 0, 0); }
void recRepaint(OutlineDocument *, OutlineMember *m) { record(OutlineEditorCall::Repaint, 0, m); }
void recButton(OutlineDocument *, uint32_t id) { record(OutlineEditorCall::Button, id, 0); }

}  // namespace

void outSetEditorHooks(const OutlineEditorHooks *hooks) {
  // Null installs an empty table; it does not bring the recorders back.
  editorHooks = hooks ? *hooks : OutlineEditorHooks();
}

const OutlineEditorHooks &outEditorHooks() { return editorHooks; }

void outUseRecordingEditorHooks() {
  OutlineEditorHooks hooks = {recMessageBox, recModified, recRefresh, recGoTo,
                              recUndoMenu,   recLines,    recScroll,  recCommands,
                              recRepaint,    recButton,   0,          0};
  outSetEditorHooks(&hooks);
  recorded.clear();
}

uint32_t outRecordedCallCount() { return (uint32_t)recorded.size(); }

const OutlineEditorCall *outRecordedCall(uint32_t index) {
  // The pointer leads into the vector, so the next recorded call or a clear can invalidate it.
  return index < recorded.size() ? &recorded[index] : 0;
}

void outClearRecordedCalls() { recorded.clear(); }

void outSetAttrEditHooks(const OutlineAttrEditHooks *hooks) {
  attrHooks = hooks ? *hooks : OutlineAttrEditHooks();
}

const OutlineAttrEditHooks &outAttrEditHooks() { return attrHooks; }

int outHasAttrAssociations(const OutlineMember *member) {
  // A member of an attribute dimension yields 0 even with a value set, as does a null member.
  return member && member->dimensionType != OUT_DIM_ATTRIBUTE && member->attributeValue ? 1 : 0;
}
