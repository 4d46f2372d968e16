/*
 * Answers class questions by walking records that link to their base, and makes objects from class
 * names. Registration objects push themselves onto one linked list as they are constructed;
 * FromName searches it newest first, and CreateObject calls the factory of the record found.
 * Kinship is decided by record address, so a class must have exactly one record.
 */
#include "fw_object.h"

#include <cstring>

namespace {
// Head of the list of creatable classes; each registration object pushes its class.
const FW_CLASSINIT*& ClassList() {
  // A function static is initialised on first use, so registrations in different source files can
  // run in any order.
  static const FW_CLASSINIT* head = nullptr;
  return head;
}
}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF,
                                             nullptr,   nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* type) const {
  return GetRuntimeClass()->IsDerivedFrom(type);
}

FW_CLASSINIT::FW_CLASSINIT(const CRuntimeClass* newClass) : m_pClass(newClass), m_pNext(ClassList()) {
  ClassList() = this;
}

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  if (!base) return FALSE;
  // Starting at this makes a class count as derived from itself.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  for (const FW_CLASSINIT* c = ClassList(); c; c = c->m_pNext)
    if (std::strcmp(c->m_pClass->m_lpszClassName, className) == 0) return c->m_pClass;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  const CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}
