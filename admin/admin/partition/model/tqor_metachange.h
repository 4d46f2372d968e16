// One pulled set of outline changes: the changes of one partition as they concern one target
// database. It holds the change records a read of the partition's change file returns, shows
// them as numbered rows of text (a summary line or the detailed sentences), lets the user
// switch single rows between apply and skip (the skip flags in the records), and sends the
// records back to the server for applying.
//
// The records belong to the client library and are walked as their counts and next pointers
// both allow: a chain shorter or longer than its count, or a missing name, gives text, never a
// crash. An index from row to record is built once per read, so a row costs no walk.
#ifndef TQOR_METACHANGE_H
#define TQOR_METACHANGE_H

#include <cstdint>
#include <vector>

#include "fw_string.h"
#include "qorapin.h"

class TQorCubeBase;
class TQorRegionMap;

// Where the change texts come from: the program's string table (installed with the model's
// hooks); without a source every text is empty.
typedef CString (*TQorTextSource)(unsigned id);
void tqorSetChangeTextSource(TQorTextSource source);
TQorTextSource tqorChangeTextSource();

class TQorMetaChange {
 public:
  static const char* const className;

  // Holds a reference on both sides' databases of map until destroyed.
  TQorMetaChange(TQorCubeBase* target, const TQorRegionMap* map, const CString& file, uint32_t targetTime,
                 uint32_t dimensionMask, uint32_t memberMask, uint32_t propertyMask);
  ~TQorMetaChange();
  TQorMetaChange(const TQorMetaChange&) = delete;
  TQorMetaChange& operator=(const TQorMetaChange&) = delete;

  // Reads the change file on the target database's connection. A failed read leaves the set
  // without records and holds nothing of the connection's reads.
  int ReadChanges();
  // Sends the records, skip flags included, to the target database.
  int ApplyChanges();

  int GetChangeRowCount();
  // Switches the row's change between apply and skip: 0 for a row out of range or an alias
  // table record of another kind.
  int ToggleChange(int row);
  // The row's summary text (details 0) or detailed text; *apply 1 when the change will be
  // applied (left alone for the detailed text of a member row). 0 for a row out of range or
  // an alias table record of another kind.
  int GetChangeText(int row, CString& text, int* apply, int details);
  // The partition's kind and the other side's database.
  CString GetDescription() const;
  CString GetCubeName() const;

  // The selected masks: a bit is set or cleared only when the pull asked for it.
  int SelectDimensionChange(uint32_t bit, int on) { return Select(dimensionMask_, &selectedDimensionMask_, bit, on); }
  int SelectMemberChange(uint32_t bit, int on) { return Select(memberMask_, &selectedMemberMask_, bit, on); }
  int SelectPropertyChange(uint32_t bit, int on) { return Select(propertyMask_, &selectedPropertyMask_, bit, on); }

  CString GetFileName() const { return file_; }
  TQorCubeBase* GetTarget() const { return target_; }
  // The partition the set was pulled for: its two sides' databases and its kind.
  TQorCubeBase* GetTargetSide() const { return targetSide_; }
  TQorCubeBase* GetSourceSide() const { return sourceSide_; }
  uint32_t GetKind() const { return kind_; }
  const PartitionOtlChangeBlock& GetRecords() const { return block_; }
  // Shows records the set does not own (never freed by it), in place of a read.
  void SetRecords(const PartitionOtlChangeBlock& block);

 private:
  enum RowKind : uint8_t { ROW_DIMENSION, ROW_MEMBER, ROW_ALIAS_TABLE };
  struct Row {
    RowKind kind;
    PartitionDimChange* dimension;
    PartitionMemberChange* member;
    PartitionAliasTableChange* table;
  };

  static int Select(uint32_t pulled, uint32_t* selected, uint32_t bit, int on);
  const std::vector<Row>& Rows();
  void IndexDimension(PartitionDimChange* dimension);
  void ReleaseRead();

  TQorCubeBase* target_;
  TQorCubeBase* targetSide_ = nullptr;
  TQorCubeBase* sourceSide_ = nullptr;
  uint32_t kind_ = 0;
  CString file_;
  uint32_t dimensionMask_;
  uint32_t memberMask_;
  uint32_t propertyMask_;
  uint32_t selectedDimensionMask_;
  uint32_t selectedMemberMask_;
  uint32_t selectedPropertyMask_;
  uint32_t targetTime_;
  uint32_t handle_ = 0;
  PartitionOtlChangeBlock block_ = {};
  bool holdsRead_ = false;
  bool indexed_ = false;
  std::vector<Row> rows_;
};

// The texts of one record (tqor_metachange_text.cpp); the change set picks the record of a row.
CString tqorDimensionText(const PartitionDimChange* dimension, int details);
CString tqorMemberSummary(const PartitionMemberChange* member);
CString tqorMemberDetails(const PartitionMemberChange* member);
// 0 for a kind other than added or deleted (skipped or not).
int tqorAliasTableText(const PartitionAliasTableChange* table, CString& text, int* apply);

#endif
