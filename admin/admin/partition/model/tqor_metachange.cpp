/*
 * Presents the outline changes recorded for a database as a flat list of rows that can be switched
 * on or off one by one. ReadChanges fetches the change block, Rows turns its linked records into
 * an index on first use, and the text and toggle methods address that index by row number.
 * Toggling writes into the records themselves, so ApplyChanges passes the user's choices along
 * with the same block and handle. A new read or new records drop the index, and row numbers from
 * before are no longer valid.
 */
#include "tqor_metachange.h"

#include "tqor_cube_base.h"
#include "tqor_ids.h"
#include "tqor_regionmap.h"

namespace {

TQorTextSource g_textSource = nullptr;

TQorCubeBase* sideDatabase(const TQorRegion* side) { return side ? side->GetDatabase() : nullptr; }

bool addsOrRenames(const PartitionDimChange* dimension) {
  return (dimension->flags & (QOR_OTL_DIM_ADDED | QOR_OTL_DIM_RENAMED)) != 0;
}

// A dimension whose flags say only that its members changed shows no line of its own.
bool membersOnly(const PartitionDimChange* dimension) { return dimension->flags == QOR_OTL_DIM_MEMBERS; }

}  // namespace

void tqorSetChangeTextSource(TQorTextSource source) { g_textSource = source; }
TQorTextSource tqorChangeTextSource() { return g_textSource; }

const char* const TQorMetaChange::className = "TQorMetaChange";

// The masks given here say what to pull and also serve as the initial selection, so everything
// pulled starts out selected. A reference is taken on each side's database that exists and is
// returned in the destructor.
TQorMetaChange::TQorMetaChange(TQorCubeBase* target, const TQorRegionMap* map, const CString& file,
                               uint32_t targetTime, uint32_t dimensionMask, uint32_t memberMask,
                               uint32_t propertyMask)
    : target_(target),
      file_(file),
      dimensionMask_(dimensionMask),
      memberMask_(memberMask),
      propertyMask_(propertyMask),
      selectedDimensionMask_(dimensionMask),
      selectedMemberMask_(memberMask),
      selectedPropertyMask_(propertyMask),
      targetTime_(targetTime) {
  if (map) {
    targetSide_ = sideDatabase(map->TargetRegion());
    sourceSide_ = sideDatabase(map->SourceRegion());
    kind_ = static_cast<uint32_t>(map->GetKind());
  }
  if (targetSide_) targetSide_->AddRef();
  if (sourceSide_) sourceSide_->AddRef();
}

TQorMetaChange::~TQorMetaChange() {
  // The read is given back first, while the side databases are still referenced: target_ may be
  // one of them, and FreeOtlChanges is called on it.
  ReleaseRead();
  if (targetSide_) targetSide_->Release();
  if (sourceSide_) sourceSide_->Release();
}

// Only a read that succeeded is matched by a free: the connection's other sets keep theirs.
void TQorMetaChange::ReleaseRead() {
  if (holdsRead_ && target_) target_->FreeOtlChanges();
  holdsRead_ = false;
  block_ = PartitionOtlChangeBlock();
  handle_ = 0;
  indexed_ = false;
  rows_.clear();
}

// Any earlier read is released first. The results go into locals, so a failed read leaves the
// object with an empty block and no claim to a free.
int TQorMetaChange::ReadChanges() {
  ReleaseRead();
  if (!target_) return 0;
  PartitionOtlChangeBlock block = {};
  uint32_t handle = 0;
  if (!target_->ReadOtlChangeFile(file_, targetTime_, dimensionMask_, memberMask_, propertyMask_, &block, &handle))
    return 0;
  block_ = block;
  handle_ = handle;
  holdsRead_ = true;
  return 1;
}

int TQorMetaChange::ApplyChanges() {
  if (!target_) return 0;
  return target_->ApplyOtlChangeRecs(file_, &block_, handle_);
}

// Takes over the pointers, not the records: holdsRead_ stays false, so they are not freed here and
// must outlive their use. ToggleChange writes into them.
void TQorMetaChange::SetRecords(const PartitionOtlChangeBlock& block) {
  ReleaseRead();
  block_ = block;
}

// Only bits that were pulled can be selected or cleared. With pulled 6, clearing bit 2 turns a
// selection of 6 into 4, while bit 1 returns 0 and changes nothing.
int TQorMetaChange::Select(uint32_t pulled, uint32_t* selected, uint32_t bit, int on) {
  if ((pulled & bit) != bit || bit == 0) return 0;
  if (on)
    *selected |= bit;
  else
    *selected &= ~bit;
  return 1;
}

// An added or renamed dimension's first member record is the dimension member itself: its
// row shows the dimension line. Without member records the dimension line stays.
void TQorMetaChange::IndexDimension(PartitionDimChange* dimension) {
  const bool ownLine = !membersOnly(dimension);
  if (ownLine) rows_.push_back({ROW_DIMENSION, dimension, nullptr, nullptr});
  PartitionMemberChange* member = dimension->members;
  bool first = true;
  for (uint32_t i = 0; i < dimension->memberCount && member; ++i, member = member->next) {
    // An added dimension with three member records gives one dimension row and two member rows;
    // one flagged only for member changes gives three member rows and no dimension row.
    const bool shownByDimension = first && addsOrRenames(dimension);
    first = false;
    if (!shownByDimension) rows_.push_back({ROW_MEMBER, dimension, member, nullptr});
  }
}

// Builds the index once, dimensions with their members first and alias tables after them. Each
// walk stops at the count or at the end of the chain, whichever comes first.
const std::vector<TQorMetaChange::Row>& TQorMetaChange::Rows() {
  if (indexed_) return rows_;
  rows_.clear();
  PartitionDimChange* dimension = block_.dimensions;
  for (uint32_t i = 0; i < block_.dimensionCount && dimension; ++i, dimension = dimension->next)
    IndexDimension(dimension);
  PartitionAliasTableChange* table = block_.aliasTables;
  for (uint32_t i = 0; i < block_.aliasTableCount && table; ++i, table = table->next)
    rows_.push_back({ROW_ALIAS_TABLE, nullptr, nullptr, table});
  indexed_ = true;
  return rows_;
}

int TQorMetaChange::GetChangeRowCount() { return static_cast<int>(Rows().size()); }

int TQorMetaChange::ToggleChange(int row) {
  const std::vector<Row>& rows = Rows();
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return 0;
  const Row& r = rows[static_cast<size_t>(row)];
  switch (r.kind) {
    case ROW_DIMENSION: {
      PartitionDimChange* dimension = r.dimension;
      dimension->skip = dimension->skip ? 0 : 1;
      // The first member record has no row of its own here, so it must follow the dimension's
      // switch; otherwise the two could disagree when the changes are applied.
      if (addsOrRenames(dimension) && dimension->memberCount > 0 && dimension->members)
        dimension->members->skip = dimension->skip;
      return 1;
    }
    case ROW_MEMBER: r.member->skip = r.member->skip ? 0 : 1; return 1;
    case ROW_ALIAS_TABLE: {
      // An alias table keeps its switch inside its kind: skipping adds QOR_OTL_TABLE_SKIPPED and
      // toggling again subtracts it, which restores the original kind. Other kinds cannot be
      // toggled and return 0.
      uint16_t& kind = r.table->kind;
      switch (kind) {
        case QOR_OTL_TABLE_ADDED:
        case QOR_OTL_TABLE_DELETED: kind = static_cast<uint16_t>(kind + QOR_OTL_TABLE_SKIPPED); return 1;
        case QOR_OTL_TABLE_ADDED + QOR_OTL_TABLE_SKIPPED:
        case QOR_OTL_TABLE_DELETED + QOR_OTL_TABLE_SKIPPED:
          kind = static_cast<uint16_t>(kind - QOR_OTL_TABLE_SKIPPED);
          return 1;
        default: return 0;
      }
    }
  }
  return 0;
}

// The text is emptied before the row is checked, so an invalid row returns 0 with an empty text.
// For dimension and member rows apply is the reverse of the record's skip mark.
int TQorMetaChange::GetChangeText(int row, CString& text, int* apply, int details) {
  text.Empty();
  const std::vector<Row>& rows = Rows();
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return 0;
  const Row& r = rows[static_cast<size_t>(row)];
  switch (r.kind) {
    case ROW_DIMENSION:
      text = tqorDimensionText(r.dimension, details);
      if (apply) *apply = r.dimension->skip == 0 ? 1 : 0;
      return 1;
    case ROW_MEMBER:
      if (details) {
        text = tqorMemberDetails(r.member);
      } else {
        text = tqorMemberSummary(r.member);
        if (apply) *apply = r.member->skip == 0 ? 1 : 0;
      }
      return 1;
    case ROW_ALIAS_TABLE: return tqorAliasTableText(r.table, text, apply);
  }
  return 0;
}

CString TQorMetaChange::GetDescription() const {
  CString text;
  if (g_textSource) {
    switch (kind_) {
      case 1: text = g_textSource(IDS_TQOR_1019); break;
      case 2: text = g_textSource(IDS_TQOR_1017); break;
      case 3: text = g_textSource(IDS_TQOR_1018); break;
      default: break;
    }
  }
  // The line names the opposite side: when the changed database is the definition's target, the
  // path shown is the source's, otherwise the target's. Without a text source the leading kind
  // text is left out.
  if (target_ && target_ == targetSide_) {
    text += " data source: ";
    if (sourceSide_) text += sourceSide_->GetPath();
  } else {
    text += " data target: ";
    if (targetSide_) text += targetSide_->GetPath();
  }
  return text;
}

CString TQorMetaChange::GetCubeName() const { return target_ ? target_->GetPath() : CString(); }
