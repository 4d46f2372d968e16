// The checks of one side of a partition definition (see qor_partition_check.h).
#include "qor_partition_check.h"

#include <stdio.h>
#include <string.h>

#include "adm_text.h"
#include "otl_query.h"
#include "qor_area.h"
#include "qor_member_walk.h"
#include "qorapin_partition.h"

using qor::Msg;

namespace {

const size_t kTextMax = 255;   // the record's text field less its NUL
const size_t kNameMax = 60;

// Text of exactly limit bytes passes unchanged. A longer one gives up three bytes to the dots, so
// 300 bytes at a limit of 255 keep at most 252. The limit must be at least 3, since the
// subtraction is unsigned.
std::string fitted(const std::string &text, size_t limit) {
  if (text.size() <= limit) return text;
  return text.substr(0, admTextFit(text.data(), text.size(), limit - 3)) + "...";
}

// The name of this side in a mapping: the source name where this side is the source.
const char *mappedName(const MemberMapBlock &maps, uint32_t k, uint16_t role) {
  // Any role other than source reads the target names.
  char **names = role == QOR_PARTITION_ROLE_SOURCE ? maps.sourceNames : maps.targetNames;
  return names ? names[k] : nullptr;
}

// A cell count as a whole number, however large.
std::string cellCount(double cells) {
  char buf[64];
  snprintf(buf, sizeof buf, "%.0f", cells);
  return buf;
}

// Null and empty count as equal, so a void side matches however each record holds it.
bool sameText(const char *a, const char *b) { return strcmp(a ? a : "", b ? b : "") == 0; }

// Dereferences both records, so the caller must have checked them. Row 0 marks a finding about the
// definition as a whole.
void compareRecords(const QorPartCheckInput &in, std::vector<QorPartFinding> &out) {
  const PartitionDefRecord &m = *in.mine, &t = *in.theirs;
  if (m.shape.areaCount != t.shape.areaCount)
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, 0, 0, Msg::PartFilesDisagree,
                                 {qor::messageFor(Msg::PartAreaCount, {std::to_string(m.shape.areaCount),
                                                                       std::to_string(t.shape.areaCount)})}));
  // Mappings are compared by position, which only means something when both lists are equally
  // long.
  if (m.memberMaps.count != t.memberMaps.count) {
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, 0, 0, Msg::PartFilesDisagree,
                                 {qor::messageFor(Msg::PartMapCount, {std::to_string(m.memberMaps.count),
                                                                      std::to_string(t.memberMaps.count)})}));
  } else {
    for (uint32_t k = 0; k < m.memberMaps.count; ++k) {
      // 1 and 2 are the source and target roles. Both names of the mapping are compared, whichever
      // side is being checked.
      bool same = sameText(mappedName(m.memberMaps, k, 1), mappedName(t.memberMaps, k, 1)) &&
                  sameText(mappedName(m.memberMaps, k, 2), mappedName(t.memberMaps, k, 2));
      if (same) continue;
      out.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, k + 1, 0, Msg::PartFilesDisagree,
                                   {qor::messageFor(Msg::PartMapDiffers, {std::to_string(k + 1)})}));
      break;  // one is enough: the files are out of step from here on
    }
  }
  // Each record holds its own side's outline role, so equal values are the disagreement here.
  if (m.outlineRole == t.outlineRole)
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, 0, 0, Msg::PartFilesDisagree,
                                 {qor::messageFor(Msg::PartOutlineRoles, {})}));
}

void checkMappings(const QorPartCheckInput &in, std::vector<QorPartFinding> &out) {
  const MemberMapBlock &maps = in.mine->memberMaps;
  const OtlOutline &o = in.myOutline->outline();
  for (uint32_t k = 0; k < maps.count; ++k) {
    const char *name = mappedName(maps, k, in.role);
    if (!name || !*name) continue;  // a void side maps to nothing
    // A negative result means the outline lacks the name. Rows are reported from 1, since 0 stands
    // for no row.
    if (o.find(name) >= 0) continue;
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_MAPPING, k + 1, 0, Msg::PartMappingMissing,
                                 {std::to_string(k + 1), qorPartName(name)}));
  }
}

}  // namespace

std::string qorPartName(const char *name) { return fitted(name ? name : "", kNameMax); }

// The limit applies to the finished message, arguments included, so an overlong name would push
// the words after it out of the text.
QorPartFinding qorPartFinding(uint16_t category, uint32_t row, uint32_t secondRow, Msg id,
                              const std::vector<std::string> &args) {
  QorPartFinding f;
  f.category = category;
  f.row = row;
  f.secondRow = secondRow;
  f.text = fitted(qor::messageFor(id, args), kTextMax);
  return f;
}

// Findings are appended and those already in out stay. Without this side's record or outline
// nothing is checked; without the partner's record only the comparisons are left out.
void qorPartCheck(const QorPartCheckInput &in, std::vector<QorPartFinding> &out) {
  if (!in.mine || !in.myOutline) return;
  if (in.theirs) compareRecords(in, out);
  checkMappings(in, out);

  const PartitionShape &mine = in.mine->shape;
  std::vector<QorArea> areas(mine.areaCount);
  // Marks which entries of areas were read. The later loops must test it before using areas[i], as
  // a failed parse keeps its slot so that indexes still match area numbers.
  std::vector<bool> good(mine.areaCount, false);
  for (uint16_t i = 0; i < mine.areaCount; ++i) {
    const char *text = mine.areas ? mine.areas[i] : nullptr;
    QorMemberSetError error;
    if (qorParseArea(*in.myOutline, text ? text : "", text ? strlen(text) : 0, areas[i], error)) {
      good[i] = true;
      continue;
    }
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_AREA, i + 1u, 0, Msg::PartAreaUnreadable,
                                 {std::to_string(i + 1), error.message()}));
  }

  for (uint16_t i = 0; i < mine.areaCount; ++i) {
    if (!good[i]) continue;
    // Starting past i reports each pair once and never an area against itself: three areas give
    // 1-2, 1-3 and 2-3.
    for (uint16_t j = i + 1; j < mine.areaCount; ++j)
      if (good[j] && qorAreasOverlap(areas[i], areas[j]))
        out.push_back(qorPartFinding(QOR_PARTITION_CHECK_OVERLAP, i + 1u, j + 1u, Msg::PartAreasOverlap,
                                     {std::to_string(i + 1), std::to_string(j + 1)}));
  }

  // Cell counts against the partner's areas, where both sides read.
  if (!in.theirs || !in.theirOutline || in.theirs->shape.areaCount != mine.areaCount) return;
  // The area counts are equal from here on, so one index serves both records and areas pair up by
  // position.
  const PartitionShape &theirs = in.theirs->shape;
  for (uint16_t i = 0; i < mine.areaCount; ++i) {
    if (!good[i]) continue;
    const char *text = theirs.areas ? theirs.areas[i] : nullptr;
    QorArea other;
    QorMemberSetError error;
    // A partner area that cannot be read has no count to compare, so it is passed over without a
    // finding.
    if (!qorParseArea(*in.theirOutline, text ? text : "", text ? strlen(text) : 0, other, error)) continue;
    if (other.cells == areas[i].cells) continue;
    // The message takes the source count first on either side. With the target role, 120 cells
    // here and 100 at the partner give source 100 and target 120.
    double source = in.role == QOR_PARTITION_ROLE_SOURCE ? areas[i].cells : other.cells;
    double target = in.role == QOR_PARTITION_ROLE_SOURCE ? other.cells : areas[i].cells;
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_CELLS, i + 1u, 0, Msg::PartCellCounts,
                                 {std::to_string(i + 1), cellCount(source), cellCount(target)}));
  }
}
