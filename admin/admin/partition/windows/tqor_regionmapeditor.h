// One editing session of one partition definition: the working copy next to the definition it
// was opened on, whether it changed and whether it was validated, the servers' validation
// messages, and the session's four ends (commit to both servers, save to a client file,
// validate, discard). The partition wizard makes one session when it opens and deletes it when
// it closes; its pages and dialogs read and change the definition only through the session.
//
// Side flags: 1 the source, 0 the target. Operations answer 1 for success and 0 for failure;
// the model operations they call report their own failures.
#ifndef TQOR_REGIONMAPEDITOR_H
#define TQOR_REGIONMAPEDITOR_H

#include <cstdint>

#include "fw_coll.h"
#include "fw_string.h"
#include "qorapin.h"

class TQorCube;
class TQorMap;
class TQorRegionMap;
class TQorSliceMap;

// The kind and the kind's own fields of a definition, as the connection page and the property
// dialogs edit them.
struct TQorTypeInfo {
  uint32_t kind = 0;               // 1 transparent, 2 replicated, 3 linked
  uint16_t outlineDirection = 0;   // 1 outline changes travel with the data, 2 the opposite
  uint32_t targetUpdatable = 0;    // replicated
  uint32_t replicationFlag = 0;    // replicated; read, never written back
  CString defaultSourceUser;       // linked: the link's user
  CString defaultSourcePassword;   // linked: the link's password
};

class TQorRegionMapEditor {
 public:
  static const char* const className;
  // The text the pages show for an empty side of a mapping; a member-map file field equal to
  // it, byte for byte, stands for an empty side. Every session construction loads it.
  static CString nonMemberText;

  // opened: the definition to edit (the session copies it and owns it), null for a new one.
  // start: the Partition Manager's current database. A session from a client file never
  // reaches the servers at construction; any other opened definition is loaded from both
  // servers, locking as asked, and status is 0 when that fails (nothing of it is left held).
  TQorRegionMapEditor(TQorRegionMap* opened, TQorCube* start, int lockSource, int lockTarget, int fromClientFile);
  ~TQorRegionMapEditor();
  TQorRegionMapEditor(const TQorRegionMapEditor&) = delete;
  TQorRegionMapEditor& operator=(const TQorRegionMapEditor&) = delete;

  // The session's ends.
  int Commit();
  int SaveToFile(const CString& path);
  // Validation fetches both partition objects and, on a database that has none yet, creates
  // an empty one and activates it, as any definition stored there later would.
  int ValidateShRgn();
  int Discard();

  // Queries.
  TQorCube* GetSideCube(int isSource) const;
  int GetSideNames(CString& server, CString& application, CString& database, int isSource) const;
  int IsSideConnected(int isSource) const;
  int GetTypeInfo(TQorTypeInfo& info) const;
  int GetSideNote(CString& text, int isSource) const;
  int GetSideLogin(CString& user, CString& password, int isSource) const;
  int HasValidSides() const;
  int HasCompleteLogins() const;
  int IsAreaMappingComplete() const;
  int GetAreaCount() const;
  int GetAreaSpec(int area, CString& text, int isSource) const;
  int IsAreaComplete(int area) const;
  int GetAreaCellCount(int area, double* cells, int isSource);
  int GetMemberMapCount() const;
  int GetMemberMapEntry(int index, CString& source, CString& target, int* sourceSet, int* targetSet) const;
  int GetMemberMapName(int index, CString& text, int isSource) const;
  int GetAreaMemberMapCount(int area) const;
  int GetAreaMemberMapEntry(int area, int index, CString& source, CString& target, int* sourceSet,
                            int* targetSet) const;
  int GetAreaMemberMapName(int area, int index, CString& text, int isSource) const;
  int GetValidationMessageCount() const;
  // The record (347 bytes, PartitionValidateMessage) and where it comes from: *isTarget 1 for
  // the target's records, which come first, 0 for the source's. The record stays valid until
  // the next validation or the session's end.
  int GetValidationMessage(int index, const PartitionValidateMessage** record, int* isTarget) const;
  // The message text of a record, read within the record only: a text without its NUL ends at
  // the record's end.
  static CString MessageText(const PartitionValidateMessage* record);

  // Changes.
  int SetConnection(const TQorTypeInfo& info, const CString& sourceServer, const CString& sourceApplication,
                    const CString& sourceDatabase, const CString& targetServer, const CString& targetApplication,
                    const CString& targetDatabase);
  int ApplyTypeInfo(const TQorTypeInfo& info);
  int SetSideNote(const CString& text, int isSource);
  int SetSideLogin(const CString& user, const CString& password, int isSource);
  int SetAreaSpec(int area, const CString& text, int isSource);
  // indices and sides are pairs by position; both lists are emptied.
  int ClearAreaSpecs(CDWordArray& indices, CDWordArray& sides);
  int SetMemberMapEntry(int index, const CString& name, int isSource);
  int ClearMemberMapEntries(CDWordArray& indices, CDWordArray& sides);
  int SetAreaMemberMapEntry(int area, int index, const CString& name, int isSource);
  int ClearAreaMemberMapEntries(int area, CDWordArray& indices, CDWordArray& sides);
  // Appends the mappings of a member-map text file (one per line, two fields, the source
  // first when sourceFirst is set); rejected receives the numbers of the lines not taken,
  // counting from 1. 0 only when the file cannot be read.
  int ImportMemberMap(const CString& path, const CString& separators, const CString& nonMember, int sourceFirst,
                      CDWordArray& rejected);

  TQorRegionMap* GetWorking() const { return working; }
  TQorRegionMap* GetPrevious() const { return previous; }

  uint32_t status = 1;
  uint32_t modified = 0;
  TQorRegionMap* working = nullptr;
  TQorRegionMap* previous = nullptr;
  uint32_t fromClientFile = 0;
  uint32_t validationState = 2;
  uint32_t targetMessageCount = 0;
  uint32_t sourceMessageCount = 0;
  void* targetMessages = nullptr;
  void* sourceMessages = nullptr;
  CString separators;
  uint32_t importTargetFirst = 0;

 private:
  void MarkChanged();
  void FreeMessages();
  // Row index of a list of the working copy; null when there is none.
  TQorMap* Row(const CPtrList& list, int index) const;
  TQorSliceMap* Area(int area) const;
  // The access check of Commit and ValidateShRgn for one side: designer access or the kind 7
  // message.
  int CheckDesignerAccess(int isSource, const char* method);
  // Gives back what a failed load took: the cached definitions, the local copies and the locks
  // the sides' databases did not hold before (source first).
  void ReleaseAfterFailedLoad(const uint32_t lockedBefore[2], const bool linkedBefore[2]);

  // The row read last, for the pages' reads in order; any change forgets it.
  mutable const CPtrList* cursorList_ = nullptr;
  mutable int cursorCount_ = 0;
  mutable int cursorIndex_ = -1;
  mutable POSITION cursorPos_ = nullptr;
};

#endif
