// Skeleton: every operation answers failure until the session is built.
#include "tqor_regionmapeditor.h"

#include "tqor_cube.h"
#include "tqor_regionmap.h"

const char* const TQorRegionMapEditor::className = "TQorRegionMapEditor";
// One text shared by all editors, empty at program start.
CString TQorRegionMapEditor::nonMemberText;

// Takes ownership of opened and deletes it before returning, so the caller must neither use nor
// delete that pointer afterwards. A null pointer does no harm.
TQorRegionMapEditor::TQorRegionMapEditor(TQorRegionMap* opened, TQorCube* start, int lockSource, int lockTarget,
                                         int fromClientFile) {
  (void)start; (void)lockSource; (void)lockTarget; (void)fromClientFile;
  // Deleting needs the full TQorRegionMap type; tqor_cube.h only declares its name.
  delete opened;
  status = 0;
}

// The editor owns both maps. Each must be null or a separate object, since one map held in both
// members would be deleted twice.
TQorRegionMapEditor::~TQorRegionMapEditor() {
  delete working;
  delete previous;
}

int TQorRegionMapEditor::Commit() { return 0; }
// The path is not opened, so a file already there keeps its contents.
int TQorRegionMapEditor::SaveToFile(const CString& path) { (void)path; return 0; }
int TQorRegionMapEditor::ValidateShRgn() { return 0; }
int TQorRegionMapEditor::Discard() { return 0; }
// Null for either side, so a caller must test the pointer before using the cube.
TQorCube* TQorRegionMapEditor::GetSideCube(int isSource) const { (void)isSource; return nullptr; }
// The three strings keep what the caller had in them; they mean something only after a nonzero
// answer.
int TQorRegionMapEditor::GetSideNames(CString& server, CString& application, CString& database, int isSource) const { (void)server; (void)application; (void)database; (void)isSource; return 0; }
int TQorRegionMapEditor::IsSideConnected(int isSource) const { (void)isSource; return 0; }
// info is left as passed in, so test the answer before reading it.
int TQorRegionMapEditor::GetTypeInfo(TQorTypeInfo& info) const { (void)info; return 0; }
int TQorRegionMapEditor::GetSideNote(CString& text, int isSource) const { (void)text; (void)isSource; return 0; }
int TQorRegionMapEditor::GetSideLogin(CString& user, CString& password, int isSource) const { (void)user; (void)password; (void)isSource; return 0; }
// With this, HasCompleteLogins and IsAreaMappingComplete all 0, tqorValidateStatus in the state
// not asked yet joins texts 1167, 1098 and 1105 and leaves canValidate false.
int TQorRegionMapEditor::HasValidSides() const { return 0; }
int TQorRegionMapEditor::HasCompleteLogins() const { return 0; }
int TQorRegionMapEditor::IsAreaMappingComplete() const { return 0; }
// A loop over the areas makes no pass, so the calls that take an area index are not reached that
// way.
int TQorRegionMapEditor::GetAreaCount() const { return 0; }
int TQorRegionMapEditor::GetAreaSpec(int area, CString& text, int isSource) const { (void)area; (void)text; (void)isSource; return 0; }
int TQorRegionMapEditor::IsAreaComplete(int area) const { (void)area; return 0; }
// *cells is not written; a caller that adds it to a total must check the answer or set the value
// first.
int TQorRegionMapEditor::GetAreaCellCount(int area, double* cells, int isSource) { (void)area; (void)cells; (void)isSource; return 0; }
int TQorRegionMapEditor::GetMemberMapCount() const { return 0; }
// Neither the strings nor the two flags are written, so flags the caller did not initialise stay
// indeterminate.
int TQorRegionMapEditor::GetMemberMapEntry(int index, CString& source, CString& target, int* sourceSet, int* targetSet) const { (void)index; (void)source; (void)target; (void)sourceSet; (void)targetSet; return 0; }
int TQorRegionMapEditor::GetMemberMapName(int index, CString& text, int isSource) const { (void)index; (void)text; (void)isSource; return 0; }
int TQorRegionMapEditor::GetAreaMemberMapCount(int area) const { (void)area; return 0; }
int TQorRegionMapEditor::GetAreaMemberMapEntry(int area, int index, CString& source, CString& target, int* sourceSet, int* targetSet) const { (void)area; (void)index; (void)source; (void)target; (void)sourceSet; (void)targetSet; return 0; }
int TQorRegionMapEditor::GetAreaMemberMapName(int area, int index, CString& text, int isSource) const { (void)area; (void)index; (void)text; (void)isSource; return 0; }
int TQorRegionMapEditor::GetValidationMessageCount() const { return 0; }
// *record and *isSource stay as they were. This agrees with a message count of 0, for which no
// index is valid.
int TQorRegionMapEditor::GetValidationMessage(int index, const PartitionValidateMessage** record, int* isSource) const { (void)index; (void)record; (void)isSource; return 0; }
// Empty for each record, null included, as the record is not read.
CString TQorRegionMapEditor::MessageText(const PartitionValidateMessage* record) { (void)record; return CString(); }
int TQorRegionMapEditor::SetConnection(const TQorTypeInfo& info, const CString& sourceServer, const CString& sourceApplication, const CString& sourceDatabase, const CString& targetServer, const CString& targetApplication, const CString& targetDatabase) { (void)info; (void)sourceServer; (void)sourceApplication; (void)sourceDatabase; (void)targetServer; (void)targetApplication; (void)targetDatabase; return 0; }
int TQorRegionMapEditor::ApplyTypeInfo(const TQorTypeInfo& info) { (void)info; return 0; }
int TQorRegionMapEditor::SetSideNote(const CString& text, int isSource) { (void)text; (void)isSource; return 0; }
int TQorRegionMapEditor::SetSideLogin(const CString& user, const CString& password, int isSource) { (void)user; (void)password; (void)isSource; return 0; }
int TQorRegionMapEditor::SetAreaSpec(int area, const CString& text, int isSource) { (void)area; (void)text; (void)isSource; return 0; }
// Both arrays come back as passed in, neither emptied nor shortened.
int TQorRegionMapEditor::ClearAreaSpecs(CDWordArray& indices, CDWordArray& sides) { (void)indices; (void)sides; return 0; }
int TQorRegionMapEditor::SetMemberMapEntry(int index, const CString& name, int isSource) { (void)index; (void)name; (void)isSource; return 0; }
int TQorRegionMapEditor::ClearMemberMapEntries(CDWordArray& indices, CDWordArray& sides) { (void)indices; (void)sides; return 0; }
int TQorRegionMapEditor::SetAreaMemberMapEntry(int area, int index, const CString& name, int isSource) { (void)area; (void)index; (void)name; (void)isSource; return 0; }
int TQorRegionMapEditor::ClearAreaMemberMapEntries(int area, CDWordArray& indices, CDWordArray& sides) { (void)area; (void)indices; (void)sides; return 0; }
// The file is not read and rejected gets no entries, so an empty rejected list does not mean
// success; only the answer tells.
int TQorRegionMapEditor::ImportMemberMap(const CString& path, const CString& separators, const CString& nonMember, int sourceFirst, CDWordArray& rejected) { (void)path; (void)separators; (void)nonMember; (void)sourceFirst; (void)rejected; return 0; }
void TQorRegionMapEditor::MarkChanged() { }
void TQorRegionMapEditor::FreeMessages() { }
// Null for each index, 0 included, so callers must test the pointer before using the area.
TQorSliceMap* TQorRegionMapEditor::Area(int area) const { (void)area; return nullptr; }
// Returns nothing, so a caller can learn the outcome only from the list itself, which stays
// unchanged.
void TQorRegionMapEditor::SetMapEntry(CPtrList& list, int index, const CString& name, int isSource) { (void)list; (void)index; (void)name; (void)isSource; }
void TQorRegionMapEditor::ClearMapEntries(CPtrList& list, CDWordArray& indices, CDWordArray& sides) { (void)list; (void)indices; (void)sides; }
int TQorRegionMapEditor::CheckDesignerAccess(int isSource) { (void)isSource; return 0; }
void TQorRegionMapEditor::ReleaseAfterFailedLoad(int lockSource, int lockTarget) { (void)lockSource; (void)lockTarget; }
