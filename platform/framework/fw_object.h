// The root of the framework's classes: every object can say what class it is, and classes
// declared creatable can be made from their name.
#ifndef QOR_FW_OBJECT_H
#define QOR_FW_OBJECT_H

#include "fw_types.h"

class CObject;

// A class's name, size and base; creatable classes also carry a factory and are listed by
// name (the list is filled before main by each class's registration object).
struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF when the class is not serialisable
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;

  // The registered class of that exact name, or null.
  static const CRuntimeClass* FromName(const char* className);
  // A new object of the registered creatable class of that name, or null.
  static CObject* CreateObject(const char* className);
};

// Links a creatable class into the name list; one static instance per such class (the
// class record itself stays constant).
struct FW_CLASSINIT {
  explicit FW_CLASSINIT(const CRuntimeClass* newClass);
  const CRuntimeClass* m_pClass;
  const FW_CLASSINIT* m_pNext;
};

class CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* type) const;
  BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
  // Checks an object's invariants in debugging builds; nothing by default.
  virtual void AssertValid() const {}

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)             \
 public:                                  \
  static const CRuntimeClass class##name; \
  const CRuntimeClass* GetRuntimeClass() const override;
#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();
#define DECLARE_SERIAL(name) DECLARE_DYNCREATE(name)

#define FW_IMPLEMENT_RUNTIMECLASS(name, base, schema, factory)                               \
  const CRuntimeClass name::class##name = {#name,   sizeof(name),       schema,             \
                                           factory, RUNTIME_CLASS(base)};          \
  const CRuntimeClass* name::GetRuntimeClass() const { return &name::class##name; }
#define IMPLEMENT_DYNAMIC(name, base) FW_IMPLEMENT_RUNTIMECLASS(name, base, 0xFFFF, nullptr)
#define IMPLEMENT_DYNCREATE(name, base)                                 \
  CObject* name::CreateObject() { return new name; }                    \
  FW_IMPLEMENT_RUNTIMECLASS(name, base, 0xFFFF, name::CreateObject)     \
  static const FW_CLASSINIT fwInit_##name(&name::class##name);
#define IMPLEMENT_SERIAL(name, base, schema)                            \
  CObject* name::CreateObject() { return new name; }                    \
  FW_IMPLEMENT_RUNTIMECLASS(name, base, schema, name::CreateObject)     \
  static const FW_CLASSINIT fwInit_##name(&name::class##name);

#endif
