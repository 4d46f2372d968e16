// What the composer frame's Wine tests share: the folder of the test program (tiffek.dll beside it),
// removing a registry tree, a spreadsheet host that asks nothing, and suites that replace the
// frame's entry points for their run.
#ifndef TIFFEK_TEST_H
#define TIFFEK_TEST_H

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "rqd_frame.h"

namespace tiffektest {

inline std::string BinDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1);
}

inline void DeleteKeyTree(HKEY root, const char* path) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    char name[256];
    DWORD size = sizeof name;
    while (RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
      DeleteKeyTree(key, name);
      size = sizeof name;
    }
    RegCloseKey(key);
  }
  RegDeleteKeyA(root, path);
}

// A spreadsheet host that grants every request: the active sheet is "Sheet1" in the context the
// test sets, and an applied script's block is freed, as a host takes it over.
class QuietHost : public ISSGridSource {
 public:
  long context = 0;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISSGridSource) ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateWorkbook() override { return S_OK; }
  STDMETHODIMP CreateWorksheet(LPSTR) override { return S_OK; }
  STDMETHODIMP RequestApplyQuery(ISSSheet*) override { return S_OK; }
  STDMETHODIMP RequestAvailableFlags(long) override { return S_OK; }
  STDMETHODIMP RequestApplyQuery2(LPSTR, LONG_PTR script) override {
    GlobalFree(reinterpret_cast<HGLOBAL>(script));
    return S_OK;
  }
  STDMETHODIMP RequestActiveSheetName(LPSTR name, long) override {
    strcpy(name, "Sheet1");
    return S_OK;
  }
  STDMETHODIMP RequestSheetContext(LPSTR, long, long* out) override {
    *out = context;
    return S_OK;
  }
  STDMETHODIMP RequestRetrieve(LPSTR, long) override { return S_OK; }
  STDMETHODIMP RequestConnect(LPSTR) override { return S_OK; }
  STDMETHODIMP RequestDisconnect(LPSTR) override { return S_OK; }
  STDMETHODIMP RequestTutorialCommand(LPSTR, long) override { return S_OK; }
};

// tiffek.dll held for the whole suite, so that replaced entry points outlive every host; the
// entry points as the library had them are put back when the suite ends.
class EntryPointsSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lib_ = LoadLibraryA((BinDir() + "tiffek.dll").c_str());
    auto get = reinterpret_cast<RQDFrameEntries* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(lib_, "RQDFrameEntryPoints")));
    entries_ = get ? get() : nullptr;
    if (entries_) saved_ = *entries_;
  }
  static void TearDownTestSuite() {
    if (entries_) *entries_ = saved_;
    FreeLibrary(lib_);
  }

  static inline HMODULE lib_ = nullptr;
  static inline RQDFrameEntries* entries_ = nullptr;
  static inline RQDFrameEntries saved_ = {};
};

}  // namespace tiffektest

#endif
