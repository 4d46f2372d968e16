// The module's object table, its class factory, the registry-script registrar and the
// type-library registration.
#include "comkit.h"

#include <shlwapi.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A class factory for one table entry; each one alive holds the module.
class TCkFactory : public IClassFactory {
 public:
  // Taken here and given back in the destructor, so the module's count stays right even for a
  // factory that GetClassObject creates and drops at once.
  TCkFactory(CkModule* module, ckCreateFn create) : m_module(module), m_create(create) {
    m_module->Lock();
  }
  virtual ~TCkFactory() { m_module->Unlock(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refs); }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because m_refs is gone once the object has deleted itself.
    LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0) delete this;
    return refs;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The create function has no parameter for an outer object, so aggregation is refused before
    // it is called.
    if (outer) return CLASS_E_NOAGGREGATION;
    return m_create(riid, ppv);
  }
  // Explicit locks share one counter with the live factories: one factory plus one lock makes a
  // count of 2.
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) m_module->Lock();
    else m_module->Unlock();
    return S_OK;
  }

 private:
  // Not owned; the module must outlive its factories, since their destructor calls back into it.
  CkModule* m_module;
  ckCreateFn m_create;
  // Starts at 1 for whoever creates the factory, who must release that reference.
  volatile LONG m_refs = 1;
};

// Gives an empty string on failure. A length of MAX_PATH means the path was cut short, so that
// counts as failure too.
std::wstring ckModulePathW(HINSTANCE instance) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(instance, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  return std::wstring(path, n);
}

// ---- Registry scripts ----

struct TCkToken {
  enum Kind { kWord, kOpen, kClose, kEquals, kEnd, kBad } kind;
  std::string text;
};

// Changes the registry while it parses, with no syntax pass beforehand, so entries ahead of a
// malformed spot stay applied. Run handles the root blocks and Keys the entries inside braces. An
// object is good for one Run, as the read position is not put back.
class TCkScript {
 public:
  TCkScript(const char* text, size_t length, const ckReplacement* replacements)
      : m_p(text), m_end(text + length), m_repl(replacements) {}
  HRESULT Run(BOOL doRegister);

 private:
  TCkToken Next();
  TCkToken Peek();
  std::string Expand(const std::string& raw) const;
  HRESULT Keys(HKEY parent, BOOL doRegister, bool skip);
  static HKEY RootKey(const std::string& name);

  const char* m_p;
  const char* m_end;
  // May be null for no replacements; otherwise the array ends with an entry whose name is null.
  const ckReplacement* m_repl;
  bool m_peeked = false;
  TCkToken m_peek{};
};

HKEY TCkScript::RootKey(const std::string& name) {
  if (name == "HKCR" || name == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (name == "HKCU" || name == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  if (name == "HKLM" || name == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  return nullptr;
}

// Inserted text is not scanned again. A percent sign that starts no known name is copied alone and
// the scan resumes right after it, so in "%a%MODULE%" the second sign can still open MODULE.
std::string TCkScript::Expand(const std::string& raw) const {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '%' && m_repl) {
      size_t close = raw.find('%', i + 1);
      if (close != std::string::npos) {
        std::string name = raw.substr(i + 1, close - i - 1);
        for (const ckReplacement* r = m_repl; r->name; ++r) {
          if (name == r->name) {
            out += r->value;
            // Moves to the closing percent sign; the loop's own increment then steps past it, and
            // the jump avoids copying it.
            i = close;
            goto next;
          }
        }
      }
    }
    out += raw[i];
  next:;
  }
  return out;
}

TCkToken TCkScript::Next() {
  if (m_peeked) {
    m_peeked = false;
    return m_peek;
  }
  while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n')) ++m_p;
  // A zero byte ends the script just as the given length does. The position does not move, so
  // further calls keep returning kEnd.
  if (m_p >= m_end || *m_p == '\0') return {TCkToken::kEnd, ""};
  char c = *m_p;
  // A brace with text right after it opens a key name such as a class id.
  if (c == '{' && (m_p + 1 >= m_end || strchr(" \t\r\n}", m_p[1]))) {
    ++m_p;
    return {TCkToken::kOpen, "{"};
  }
  if (c == '}') { ++m_p; return {TCkToken::kClose, "}"}; }
  if (c == '=') { ++m_p; return {TCkToken::kEquals, "="}; }
  std::string text;
  if (c == '\'') {
    // Quoted: '' stands for one quote.
    for (++m_p;; ++m_p) {
      if (m_p >= m_end) return {TCkToken::kBad, ""};
      if (*m_p == '\'') {
        if (m_p + 1 < m_end && m_p[1] == '\'') { text += '\''; ++m_p; continue; }
        ++m_p;
        break;
      }
      text += *m_p;
    }
  } else {
    // The opening brace of a class id is taken first because the loop below stops at one. The loop
    // ends after a closing brace and keeps it, so {1} is a single word. For the same reason an
    // unquoted word needs a space before a brace that closes a block.
    if (c == '{') text += *m_p++;
    while (m_p < m_end && *m_p && !strchr(" \t\r\n{='", *m_p)) {
      text += *m_p;
      if (*m_p++ == '}') break;
    }
  }
  // Expansion comes after the token has been cut out, so quotes, spaces or braces in a replacement
  // value cannot change the script's structure.
  return {TCkToken::kWord, Expand(text)};
}

TCkToken TCkScript::Peek() {
  if (!m_peeked) {
    m_peek = Next();
    m_peeked = true;
  }
  return m_peek;
}

// Reads keys up to the closing brace. `skip` walks a subtree that unregistration removes whole.
HRESULT TCkScript::Keys(HKEY parent, BOOL doRegister, bool skip) {
  // Keeps the first registry failure while the walk goes on, so one refused key does not stop the
  // rest from being written. Malformed text returns E_FAIL at once instead, and that includes a
  // script ending before its closing brace.
  HRESULT first = S_OK;
  for (;;) {
    TCkToken t = Next();
    if (t.kind == TCkToken::kClose) return first;
    if (t.kind != TCkToken::kWord) return E_FAIL;
    bool forceRemove = false, noRemove = false, isValue = false;
    if (t.text == "ForceRemove") { forceRemove = true; t = Next(); }
    else if (t.text == "NoRemove") { noRemove = true; t = Next(); }
    if (t.kind == TCkToken::kWord && t.text == "val") { isValue = true; t = Next(); }
    if (t.kind != TCkToken::kWord) return E_FAIL;
    std::string name = t.text;
    bool hasValue = false;
    std::string value;
    // The equals sign is optional and the next token may belong to a following entry, so it is
    // only peeked at. For Prog.1 = s 'Prog Class' the three tokens read are the sign, the type s
    // and the text.
    if (Peek().kind == TCkToken::kEquals) {
      Next();
      TCkToken type = Next();
      TCkToken v = Next();
      if (type.kind != TCkToken::kWord || type.text != "s" || v.kind != TCkToken::kWord) return E_FAIL;
      hasValue = true;
      value = v.text;
    }
    if (isValue) {
      if (!hasValue) return E_FAIL;
      // Named values are written only when registering. On unregistration they go with their key
      // if it is deleted, and stay if the key is NoRemove.
      if (doRegister && !skip && parent) {
        // The size counts the terminating zero, as REG_SZ data should: "Apartment" is stored as 10
        // bytes.
        LONG rc = RegSetValueExA(parent, name.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
        if (rc != ERROR_SUCCESS && first == S_OK) first = HRESULT_FROM_WIN32(rc);
      }
      continue;
    }
    bool hasChildren = Peek().kind == TCkToken::kOpen;
    if (hasChildren) Next();
    HKEY key = nullptr;
    bool skipChildren = skip;
    if (!skip && parent) {
      if (doRegister) {
        // The result is ignored because on a first registration there is no old key to delete.
        if (forceRemove) SHDeleteKeyA(parent, name.c_str());
        LONG rc = RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (rc == ERROR_SUCCESS && hasValue)
          rc = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              DWORD(value.size() + 1));
        if (rc != ERROR_SUCCESS && first == S_OK) first = HRESULT_FROM_WIN32(rc);
      } else if (noRemove) {
        // A key that is absent leaves the handle null, so its children are parsed but not touched,
        // and this is not an error.
        if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) key = nullptr;
      } else {
        // Deletes the key with its whole subtree. The children must still be walked to bring the
        // reader to the matching brace.
        SHDeleteKeyA(parent, name.c_str());
        skipChildren = true;
      }
    }
    if (hasChildren) {
      HRESULT hr = Keys(key, doRegister, skipChildren || !key);
      // E_FAIL travels up through each level and ends the run, closing the open key on the way.
      if (hr == E_FAIL) {  // a malformed script; registry failures carry their own codes
        if (key) RegCloseKey(key);
        return hr;
      }
      if (FAILED(hr) && first == S_OK) first = hr;
    }
    if (key) RegCloseKey(key);
  }
}

HRESULT TCkScript::Run(BOOL doRegister) {
  HRESULT first = S_OK;
  // A script may hold several root blocks, one after another; kEnd is accepted only between them.
  for (;;) {
    TCkToken t = Next();
    if (t.kind == TCkToken::kEnd) return first;
    HKEY root = t.kind == TCkToken::kWord ? RootKey(t.text) : nullptr;
    if (!root || Next().kind != TCkToken::kOpen) return E_FAIL;
    HRESULT hr = Keys(root, doRegister, false);
    if (FAILED(hr) && first == S_OK) first = hr;
  }
}

}  // namespace

HRESULT ckRegistrarApply(const char* script, size_t length, const ckReplacement* replacements,
                         BOOL doRegister) {
  if (!script) return E_POINTER;
  return TCkScript(script, length, replacements).Run(doRegister);
}

void CkModule::Init(const ckClassEntry* classes, HINSTANCE instance) {
  m_classes = classes;
  m_instance = instance;
}

// With the table cleared, later GetClassObject calls find no class.
void CkModule::Term() {
  if (m_typeLib) m_typeLib->Release();
  m_typeLib = nullptr;
  m_classes = nullptr;
}

HRESULT CkModule::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (const ckClassEntry* e = m_classes; e && e->clsid; ++e) {
    if (!IsEqualCLSID(*e->clsid, clsid)) continue;
    // The factory is born with one reference and QueryInterface adds the caller's. The Release
    // below drops the first, so success leaves one reference and an unsupported riid destroys the
    // factory.
    TCkFactory* factory = new TCkFactory(this, e->create);
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CkModule::UpdateRegistryFromResource(UINT id, BOOL doRegister) {
  HRSRC res = FindResourceA(m_instance, MAKEINTRESOURCEA(id), "REGISTRY");
  HGLOBAL data = res ? LoadResource(m_instance, res) : nullptr;
  const char* text = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  if (!text) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(m_instance, path, MAX_PATH);
  // Refuses a truncated path rather than writing it into the registry.
  if (n == 0 || n >= MAX_PATH) return E_FAIL;
  const ckReplacement repl[] = {{"MODULE", path}, {nullptr, nullptr}};
  // The length comes from the resource itself, because resource data need not end in a zero byte.
  return ckRegistrarApply(text, SizeofResource(m_instance, res), repl, doRegister);
}

HRESULT CkModule::LoadOwnTypeLib(ITypeLib** lib) {
  std::wstring path = ckModulePathW(m_instance);
  if (path.empty()) return E_FAIL;
  // REGKIND_NONE loads the library without registering it, which leaves that step to
  // RegisterTypeLib.
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib);
}

HRESULT CkModule::RegisterTypeLib() {
  ITypeLib* lib = nullptr;
  HRESULT hr = LoadOwnTypeLib(&lib);
  if (FAILED(hr)) return hr;
  std::wstring path = ckModulePathW(m_instance);
  // The leading :: picks the system function; without it the name would mean this method.
  hr = ::RegisterTypeLib(lib, const_cast<OLECHAR*>(path.c_str()), nullptr);
  lib->Release();
  return hr;
}

HRESULT CkModule::UnregisterTypeLib() {
  ITypeLib* lib = nullptr;
  // The library is loaded only to read the id, version, locale and system kind under which it was
  // registered.
  HRESULT hr = LoadOwnTypeLib(&lib);
  if (FAILED(hr)) return hr;
  TLIBATTR* attr = nullptr;
  hr = lib->GetLibAttr(&attr);
  if (SUCCEEDED(hr)) {
    hr = ::UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid,
                             attr->syskind);
    // The attributes belong to the library, so they are given back before it is released, and
    // after their last use above.
    lib->ReleaseTLibAttr(attr);
  }
  lib->Release();
  return hr;
}

HRESULT CkModule::GetTypeInfo(REFGUID iid, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  // The reference kept in m_typeLib lasts until Term; the ITypeInfo handed out is the caller's to
  // release.
  if (!m_typeLib) {
    HRESULT hr = LoadOwnTypeLib(&m_typeLib);
    if (FAILED(hr)) return hr;
  }
  return m_typeLib->GetTypeInfoOfGuid(iid, info);
}
