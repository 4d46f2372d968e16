// What a dimension item reads from its sheet's outline for the member-selection forms:
// generation and level names, user-defined attributes, and for a time dimension the enabled
// period-to-date members and the members a latest period can be.
#include <cstring>

#include "qorapin.h"
#include "qorotln.h"
#include "rqd_designer.h"
#include "rqd_node.h"

namespace {

// A fixed name field of the library's records, cut at its width when it holds no NUL.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  const void* nul = std::memchr(field, '\0', N);
  return std::string(field, nul ? static_cast<const char*>(nul) - field : N);
}

// A list block of the library: the names of `count` records, which are only believed as far
// as a block came back; the block goes back to the instance whatever happened.
template <typename Record>
void takeNames(QORSTS status, uint16_t count, Record* records, QORHINST instance, std::vector<std::string>* list) {
  if (status == 0 && records)
    for (uint16_t i = 0; i < count; ++i) list->push_back(fieldText(records[i].name));
  if (records) QorFree(instance, records);
}

// The latest-period candidates of a time dimension: a handle array and one record per
// member. Any failure leaves the list empty.
void loadTimeMembers(QOROTLHANDLE outline, const char* dimension, std::vector<std::string>* list) {
  QORMBRQUERY query = {QOR_MBRQ_LATEST, QOR_MBRQ_NAMES, nullptr, nullptr, nullptr};
  QORMBRCOUNTS counts = {};
  QORMBRHANDLE* members = nullptr;
  if (QorOtlQueryMembersByName(outline, dimension, &query, &counts, &members) != 0) {
    if (members) QorOtlFreeMembers(outline, counts.returned, members);
    return;
  }
  const uint32_t returned = members ? counts.returned : 0;
  std::vector<std::string> names;
  bool whole = true;
  for (uint32_t i = 0; i < returned && whole; ++i) {
    QORMBRINFO* info = nullptr;
    whole = QorOtlGetMemberInfo(outline, members[i], &info) == 0 && info;
    if (whole) names.push_back(fieldText(info->name));
    if (info) QorOtlFreeStructure(outline, 1, QOR_OTL_STRUCT_RECORD, info);
  }
  if (members) QorOtlFreeMembers(outline, returned, members);
  if (whole) list->swap(names);
}

}  // namespace

void CRQDDimItemNode::LoadOutlineInfo(QOROTLHANDLE outline) {
  LoadOutlineInfo(outline, g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0);
}

void CRQDDimItemNode::LoadOutlineInfo(QOROTLHANDLE outline, QORHINST instance) {
  const char* dimension = m_name;
  uint16_t count = 0;
  if (m_generationNames.empty()) {
    QORGENLEVELNAME* names = nullptr;
    const QORSTS status = QorOtlGetGenNames(outline, dimension, &count, &names);
    takeNames(status, count, names, instance, &m_generationNames);
  }
  if (m_levelNames.empty()) {
    QORGENLEVELNAME* names = nullptr;
    const QORSTS status = QorOtlGetLevelNames(outline, dimension, &count, &names);
    takeNames(status, count, names, instance, &m_levelNames);
  }
  if (m_userAttributes.empty()) {
    QORUDAQUERY query = {QOR_UDAQ_DIMENSION, dimension};
    QORUDANAME* names = nullptr;
    const QORSTS status = QorOtlGetDimensionUserAttributes(outline, &query, &count, &names);
    takeNames(status, count, names, instance, &m_userAttributes);
  }
  // The attribute dimensions come with the find-member dialog's CAttributeDimension.
  if (m_dimensionType == 3 && m_periodToDate.empty()) {
    QORDTSMEMBER* dts = nullptr;
    const QORSTS status = QorOtlGetEnabledDTSMembers(outline, &count, &dts);
    takeNames(status, count, dts, instance, &m_periodToDate);
    loadTimeMembers(outline, dimension, &m_timeMembers);
  }
}
