// What a dimension item reads from its sheet's outline for the member-selection forms:
// generation and level names, user-defined attributes, the attribute dimensions with their
// members and the date format, and for a time dimension the enabled period-to-date members
// and the members a latest period can be.
#include <cstring>

#include "qorapin.h"
#include "qorotln.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_node.h"
#include "rqd_querymodel.h"
#include "tiffek_res.h"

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

// The attribute associations of a dimension: for a base dimension its attribute dimensions,
// for an attribute dimension its base. The handles go back with QorOtlFreeMembers.
struct DimensionAssociations {
  QOROTLHANDLE outline;
  uint32_t count = 0;
  QORMBRHANDLE* members = nullptr;
  DimensionAssociations(QOROTLHANDLE o, const char* dimension) : outline(o) {
    QORATTRQUERY query = {};
    query.name = dimension;
    query.input = QOR_ATTRQ_DIMENSION;
    query.output = QOR_ATTRQ_DIMENSIONS;
    query.operation = QOR_ATTRQ_ASSOCIATIONS;
    if (QorOtlQueryAttributes(outline, &query, &count, &members) != 0 || !members) count = 0;
  }
  ~DimensionAssociations() {
    if (members) QorOtlFreeMembers(outline, count, members);
  }
  DimensionAssociations(const DimensionAssociations&) = delete;
  DimensionAssociations& operator=(const DimensionAssociations&) = delete;
};

QORHINST designerInstance() { return g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0; }

}  // namespace

void CAttributeDimension::LoadMembers(uint32_t outline) { LoadMembers(outline, designerInstance()); }

void CAttributeDimension::LoadMembers(uint32_t outline, uint32_t instance) {
  QORMBRQUERY query = {QOR_MBRQ_ATTRIBUTE, QOR_MBRQ_NAMES, nullptr, nullptr, nullptr};
  QORMBRCOUNTS counts = {};
  QORMBRHANDLE* members = nullptr;
  const QORSTS status = QorOtlQueryMembersByName(outline, m_name.c_str(), &query, &counts, &members);
  const uint32_t returned = members ? counts.returned : 0;
  if (status == 0) {
    for (uint32_t i = 0; i < returned; ++i) {
      QORMBRINFO* info = nullptr;
      if (QorOtlGetMemberInfo(outline, members[i], &info) == 0 && info)
        m_members.emplace_back(reinterpret_cast<const unsigned char*>(info));
      if (info) QorFree(instance, info);
    }
  }
  if (members) QorOtlFreeMembers(outline, returned, members);
}

CString CRQDDimItemNode::AttributeLabel(QOROTLHANDLE outline) const {
  if (!outline) return CString();
  DimensionAssociations base(outline, m_name);
  if (base.count == 0) return CString();
  QORMBRINFO* info = nullptr;
  CString label;
  if (QorOtlGetMemberInfo(outline, base.members[0], &info) == 0 && info) {
    label = m_name;
    label += " (";
    label += rqdString(IDS_RQD_BASE_LABEL);
    label += fieldText(info->name).c_str();
    label += ")";
  }
  if (info) QorOtlFreeStructure(outline, 1, QOR_OTL_STRUCT_RECORD, info);
  return label;
}

void CRQDDimItemNode::LoadOutlineInfo(QOROTLHANDLE outline) {
  LoadOutlineInfo(outline, designerInstance());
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
  if (outline && m_dimensionType != 6 && m_dimensionType != 7 && m_attributeDimensions.empty()) {
    DimensionAssociations associated(outline, dimension);
    for (uint32_t i = 0; i < associated.count; ++i) {
      QORATTRINFO* info = nullptr;
      if (QorOtlGetAttributeInfo(outline, associated.members[i], &info) == 0 && info) {
        CAttributeDimension* attribute = new CAttributeDimension;
        attribute->SetName(fieldText(info->dimension));
        attribute->SetAttributeType(info->attributeType);
        attribute->LoadMembers(outline, instance);
        m_attributeDimensions.push_back(attribute);
      }
      if (info) QorFree(instance, info);
    }
    QORATTRSPEC* spec = nullptr;
    if (QorOtlGetAttributeSpecifications(outline, &spec) == 0 && spec) m_dateFormat = spec->dateFormat;
    if (spec) QorFree(instance, spec);
  }
  if (m_dimensionType == 3 && m_periodToDate.empty()) {
    QORDTSMEMBER* dts = nullptr;
    const QORSTS status = QorOtlGetEnabledDTSMembers(outline, &count, &dts);
    takeNames(status, count, dts, instance, &m_periodToDate);
    loadTimeMembers(outline, dimension, &m_timeMembers);
  }
}
