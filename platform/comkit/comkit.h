// A thin in-process COM server kit: the module's object table (lock count, class objects),
// a class factory, a registry-script registrar and type-library registration.
#ifndef QOR_COMKIT_H
#define QOR_COMKIT_H

#include <windows.h>
#include <ole2.h>

// Creates one object of a served class and answers riid on it.
typedef HRESULT (*ckCreateFn)(REFIID riid, void** ppv);

struct ckClassEntry {
  const CLSID* clsid;
  ckCreateFn create;
};

// The module: its instance, lock count and served classes. One per server DLL.
class CkModule {
 public:
  void Init(const ckClassEntry* classes, HINSTANCE instance);
  void Term();
  LONG Lock() { return InterlockedIncrement(&m_locks); }
  LONG Unlock() { return InterlockedDecrement(&m_locks); }
  LONG LockCount() const { return m_locks; }
  HINSTANCE Instance() const { return m_instance; }
  // CLASS_E_CLASSNOTAVAILABLE for a class id not in the table.
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
  // Applies (or removes) REGISTRY resource `id`, %MODULE% standing for the module's path.
  HRESULT UpdateRegistryFromResource(UINT id, BOOL doRegister);
  // Registers (or unregisters) the module's TYPELIB 1.
  HRESULT RegisterTypeLib();
  HRESULT UnregisterTypeLib();
  // The module's type library, loaded once, for IDispatch.
  HRESULT GetTypeInfo(REFGUID iid, ITypeInfo** info);

 private:
  HRESULT LoadOwnTypeLib(ITypeLib** lib);
  const ckClassEntry* m_classes = nullptr;
  HINSTANCE m_instance = nullptr;
  volatile LONG m_locks = 0;
  ITypeLib* m_typeLib = nullptr;
};

// Registry scripts: a list of keys under a root, each with an optional default value,
// named string values and subkeys; ForceRemove keys are removed before they are written
// and NoRemove keys are never removed. `replacements` maps %NAME% to text.
struct ckReplacement {
  const char* name;
  const char* value;
};
HRESULT ckRegistrarApply(const char* script, size_t length, const ckReplacement* replacements,
                         BOOL doRegister);

#endif
