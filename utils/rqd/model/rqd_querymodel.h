// The query objects tree nodes carry (rules, member filters, data restrictions, their
// header and the worksheet's query) and the holder through which a node owns one. The
// objects only know their tree item and copy themselves until their editors fill them.
#ifndef RQD_QUERYMODEL_H
#define RQD_QUERYMODEL_H

#include <cstdint>

#include "rqd_query.h"
#include "rqd_queryfile.h"

// The tree item an object belongs to, kept as an opaque handle.
class CRQDTreeItemOwner {
 public:
  virtual ~CRQDTreeItemOwner() = default;
  void* m_treeItem = nullptr;
};

class CRQDRule : public CRQDTreeItemOwner {
 public:
  virtual CRQDRule* Clone() const { return new CRQDRule(*this); }
};
class CRQDSubset : public CRQDTreeItemOwner {
 public:
  virtual CRQDSubset* Clone() const { return new CRQDSubset(*this); }
};
class CRQDFilter : public CRQDTreeItemOwner {
 public:
  virtual CRQDFilter* Clone() const { return new CRQDFilter(*this); }
};
class CRQDFiltHeader : public CRQDTreeItemOwner {
 public:
  virtual CRQDFiltHeader* Clone() const { return new CRQDFiltHeader(*this); }
  char m_rankDimension[81] = {};
};

// An attribute dimension of a base dimension; its members arrive with the find dialog.
class CAttributeDimension {
 public:
  virtual ~CAttributeDimension() = default;
};

// A node's model object: deleted with the node, or on replacement, only while owned; a
// copy is always owned.
template <class T>
class RqdModelRef {
 public:
  RqdModelRef() = default;
  RqdModelRef(const RqdModelRef&) = delete;
  RqdModelRef& operator=(const RqdModelRef&) = delete;
  ~RqdModelRef() { Set(nullptr, false); }

  T* Get() const { return m_object; }
  bool Owns() const { return m_owns; }
  void Set(T* object, bool owns) {
    if (m_owns && m_object != object) delete m_object;
    m_object = object;
    m_owns = object && owns;
  }
  void CopyFrom(const RqdModelRef& other) { Set(other.m_object ? other.m_object->Clone() : nullptr, true); }

 private:
  T* m_object = nullptr;
  bool m_owns = false;
};

#endif
