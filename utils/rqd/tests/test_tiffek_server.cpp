// tiffek.dll as a host loads it: registration by regsvr32, and the designer object created
// registration-free through DllGetClassObject.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "gui_test.h"
#include "tiffek_i.h"

namespace {

// Gives the folder of the running test executable with its trailing separator, so
// "C:\out\tests.exe" yields "C:\out\". The library under test has to sit in that same folder. With
// no separator in the path, npos + 1 wraps to 0 and the result is empty.
std::string BinDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1);
}

// ---- Registration ----

DWORD RunRegsvr32(const std::string& flags) {
  // /s keeps regsvr32 from showing its result box, which would stall the run, and the quotes let
  // the path contain spaces.
  std::string cmd = "regsvr32.exe /s " + flags + " \"" + BinDir() + "tiffek.dll\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return ~0u;
  // The wait ends after a minute at most. If regsvr32 is still running then, the exit code read
  // next is STILL_ACTIVE (259), which is non-zero and so fails the caller's check for 0.
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = ~0u;
  GetExitCodeProcess(pi.hProcess, &code);
  // CreateProcess hands over both handles, and each has to be closed even though only the process
  // handle was used.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// Reads a string value below HKEY_CLASSES_ROOT, where a null name means the key's default value.
// Failures come back as marker texts in angle brackets, so a failing comparison prints whether the
// key, the value or the string type was wrong.
std::string ReadClassesValue(const std::string& key, const char* name) {
  HKEY h;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
  char buf[MAX_PATH];
  DWORD size = sizeof buf, type = 0;
  // size goes in as the buffer's capacity. A value too long for it makes the call fail and is
  // reported as "<no value>".
  LONG rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS) return "<no value>";
  return type == REG_SZ ? std::string(buf) : "<not a string>";
}

bool ClassesKeyExists(const std::string& key) {
  HKEY h;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// progId is the version-independent name; the registration test appends ".1" to get the versioned
// one.
struct ClassRow {
  const char* clsid;
  const char* description;
  const char* progId;
};
// The registration test also picks these rows by index (0, 1, 2), so their order has to match its
// table of ProgIDs.
const ClassRow kClasses[] = {
    {"{BBE49294-2BB1-11D2-B74E-006008B32A57}", "Fennlow Class", "Qorvane.Fennlow"},
    {"{a19e7ac0-076b-11d4-a9b0-00805f855c91}", "Fennlow2 Class", "Qorvane.Fennlow2"},
    {"{F0479F81-2BB6-11d2-B74E-006008B32A57}", "SSFennlow Class", "Qorvane.SSFennlow"},
};
const char kLibId[] = "TypeLib\\{BBE49283-2BB1-11D2-B74E-006008B32A57}";

// Works on the real registry, so the process needs the right to write there. The second half
// unregisters again, which also removes a registration of these classes that existed before the
// run.
TEST(TiffekRegistration, Regsvr32WritesTheScriptsKeysAndRemovesThem) {
  ASSERT_EQ(0u, RunRegsvr32(""));
  // InprocServer32 is compared with this text exactly, including upper and lower case.
  const std::string module = BinDir() + "tiffek.dll";
  // A null name selects the key's default value. The same rows serve twice: for the values after
  // registration, and for the keys' absence after /u.
  struct { std::string key; const char* name; std::string want; } rows[] = {
      {"Qorvane.Fennlow.1", nullptr, "Fennlow Class"},
      {"Qorvane.Fennlow.1\\CLSID", nullptr, kClasses[0].clsid},
      {"Qorvane.Fennlow", nullptr, "Fennlow Class"},
      {"Qorvane.Fennlow\\CurVer", nullptr, "Qorvane.Fennlow.1"},
      {"Qorvane.Fennlow2.1\\CLSID", nullptr, kClasses[1].clsid},
      {"Qorvane.Fennlow2\\CurVer", nullptr, "Qorvane.Fennlow2.1"},
      {"Qorvane.SSFennlow.1\\CLSID", nullptr, kClasses[2].clsid},
      {"Qorvane.SSFennlow\\CurVer", nullptr, "Qorvane.SSFennlow.1"},
      {"Qorvane.SSFennlow", nullptr, "SSFennlow Class"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.want, ReadClassesValue(r.key, r.name)) << r.key;
  // For the first class this expects CLSID\{BBE49294-...}\ProgID to be "Qorvane.Fennlow.1" and
  // VersionIndependentProgID to be "Qorvane.Fennlow".
  for (const ClassRow& c : kClasses) {
    const std::string key = std::string("CLSID\\") + c.clsid;
    EXPECT_EQ(c.description, ReadClassesValue(key, nullptr)) << key;
    EXPECT_EQ(std::string(c.progId) + ".1", ReadClassesValue(key + "\\ProgID", nullptr)) << key;
    EXPECT_EQ(c.progId, ReadClassesValue(key + "\\VersionIndependentProgID", nullptr)) << key;
    EXPECT_TRUE(ClassesKeyExists(key + "\\Programmable")) << key;
    EXPECT_EQ(module, ReadClassesValue(key + "\\InprocServer32", nullptr)) << key;
    EXPECT_EQ("Apartment", ReadClassesValue(key + "\\InprocServer32", "ThreadingModel")) << key;
  }
  // The unapplied scripts stay unapplied; the type library is registered.
  EXPECT_FALSE(ClassesKeyExists("tiffek.SSBook"));
  EXPECT_FALSE(ClassesKeyExists("tiffek.SSSheet"));
  EXPECT_TRUE(ClassesKeyExists(kLibId));

  ASSERT_EQ(0u, RunRegsvr32("/u"));
  // The wanted values no longer matter here; a key that can still be opened is a failure.
  for (const auto& r : rows) EXPECT_FALSE(ClassesKeyExists(r.key)) << r.key;
  for (const ClassRow& c : kClasses)
    EXPECT_FALSE(ClassesKeyExists(std::string("CLSID\\") + c.clsid)) << c.clsid;
  // The shared CLSID parent must survive: unregistering may delete the classes' own subkeys but
  // not the branch every other COM class lives under.
  EXPECT_TRUE(ClassesKeyExists("CLSID"));
  EXPECT_FALSE(ClassesKeyExists(kLibId));
}

// ---- The library loaded registration-free ----

typedef HRESULT(WINAPI* GetClassObjectFn)(REFCLSID, REFIID, void**);
typedef HRESULT(WINAPI* CanUnloadFn)();

// An export as the function type it has.
template <typename Fn>
Fn Export(HMODULE lib, const char* name) {
  // The step through void* avoids the compiler warning about casting between unrelated function
  // types. A missing export stays null and is caught by SetUp.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

// Loads the library once for the whole suite and shares its handle and exports through static
// members. Its object and lock counts therefore carry over from test to test, so each test has to
// release what it created, or a later check of DllCanUnloadNow fails.
class TiffekTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // OLE is started before the library is loaded and shut down after it is freed, so the library
    // never runs without it.
    OleInitialize(nullptr);
    lib_ = LoadLibraryA((BinDir() + "tiffek.dll").c_str());
    getClassObject_ = Export<GetClassObjectFn>(lib_, "DllGetClassObject");
    canUnload_ = Export<CanUnloadFn>(lib_, "DllCanUnloadNow");
    hook_ = Export<HOOKPROC>(lib_, "RQDMsgHookProc");
  }
  static void TearDownTestSuite() {
    FreeLibrary(lib_);
    OleUninitialize();
  }
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so no test calls through a
    // null export.
    ASSERT_TRUE(lib_ && getClassObject_ && canUnload_ && hook_);
  }

  // Creates a designer through the class factory, without any registration. The caller owns the
  // one reference returned. The result of CreateInstance is not looked at: the pointer starts as
  // null, so callers detect a failure by testing for null.
  static ISSGridDesigner* CreateDesigner() {
    IClassFactory* factory = nullptr;
    if (FAILED(getClassObject_(CLSID_GridDesigner, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
      return nullptr;
    ISSGridDesigner* designer = nullptr;
    factory->CreateInstance(nullptr, IID_ISSGridDesigner, reinterpret_cast<void**>(&designer));
    factory->Release();
    return designer;
  }
  // Tests use this to see whether a designer's main window exists: non-null while the designer
  // that owns it lives, null after its last release.
  static HWND Frame() { return qortest::FindTopWindow("QORRQDFRAME"); }

  static HMODULE lib_;
  static GetClassObjectFn getClassObject_;
  static CanUnloadFn canUnload_;
  static HOOKPROC hook_;
};
HMODULE TiffekTest::lib_ = nullptr;
GetClassObjectFn TiffekTest::getClassObject_ = nullptr;
CanUnloadFn TiffekTest::canUnload_ = nullptr;
HOOKPROC TiffekTest::hook_ = nullptr;

// The last row passes an interface id as a class id, which is refused like any other unknown GUID.
TEST_F(TiffekTest, ClassObjectOnlyForGridDesigner) {
  const struct { const CLSID* clsid; HRESULT want; } rows[] = {
      {&CLSID_GridDesigner, S_OK},
      {&CLSID_GridDesigner2, CLASS_E_CLASSNOTAVAILABLE},
      {&CLSID_SSGridDesigner, CLASS_E_CLASSNOTAVAILABLE},
      {&CLSID_SSGridSource, CLASS_E_CLASSNOTAVAILABLE},
      {&CLSID_SSBook, CLASS_E_CLASSNOTAVAILABLE},
      {&CLSID_SSSheet, CLASS_E_CLASSNOTAVAILABLE},
      {&IID_IGridDesigner, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const auto& r : rows) {
    // The pointer starts as a non-null dummy, so a refusal passes only if the library itself
    // writes null.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(r.want, getClassObject_(*r.clsid, IID_IClassFactory, &p));
    EXPECT_EQ(r.want == S_OK, p != nullptr);
    // The return code is tested too, because after a failed check p could still be the dummy,
    // which must not be called.
    if (p && r.want == S_OK) static_cast<IUnknown*>(p)->Release();
  }
  EXPECT_EQ(S_OK, canUnload_());
}

TEST_F(TiffekTest, QueryInterfaceAndReferenceCounts) {
  ISSGridDesigner* designer = CreateDesigner();
  ASSERT_NE(nullptr, designer);
  IGridDesigner* grid = nullptr;
  IGridDesigner2* grid2 = nullptr;
  ASSERT_EQ(S_OK, designer->QueryInterface(IID_IGridDesigner, reinterpret_cast<void**>(&grid)));
  ASSERT_EQ(S_OK, designer->QueryInterface(IID_IGridDesigner2, reinterpret_cast<void**>(&grid2)));
  // A null want stands for E_NOINTERFACE. IUnknown must give the same pointer as ISSGridDesigner,
  // and IDispatch the same as IGridDesigner.
  const struct { const IID* iid; void* want; } rows[] = {
      {&IID_IUnknown, designer},
      {&IID_ISSGridDesigner, designer},
      {&IID_IGridDesigner2, grid2},
      {&IID_IGridDesigner, grid},
      {&IID_IDispatch, grid},
      {&IID_ISSBook, nullptr},
      {&IID_ISSSheet, nullptr},
      {&IID_ISSGridSource, nullptr},
      {&IID_IClassFactory, nullptr},
  };
  for (const auto& r : rows) {
    // Asked through each of the three interfaces alike.
    IUnknown* through[] = {designer, grid, grid2};
    // COM requires that an object answers alike whichever of its interfaces is asked, and that
    // IUnknown has a single address by which two pointers can be recognised as one object.
    for (IUnknown* u : through) {
      void* p = reinterpret_cast<void*>(1);
      EXPECT_EQ(r.want ? S_OK : E_NOINTERFACE, u->QueryInterface(*r.iid, &p));
      EXPECT_EQ(r.want, p);
      // Each success added a reference; dropping it here keeps the exact counts checked below
      // valid.
      if (p) static_cast<IUnknown*>(p)->Release();
    }
  }
  EXPECT_EQ(E_POINTER, designer->QueryInterface(IID_IUnknown, nullptr));
  // Three references now: the created one and two asked for.
  EXPECT_EQ(4u, grid->AddRef());
  // One counter serves all three interfaces: AddRef through grid made it 4, and the releases
  // through grid, grid2 and grid again bring it to 3, 2 and 1. The frame lasts until the final
  // release through designer.
  EXPECT_EQ(3u, grid->Release());
  EXPECT_EQ(2u, grid2->Release());
  EXPECT_EQ(1u, grid->Release());
  EXPECT_NE(nullptr, Frame());
  EXPECT_EQ(0u, designer->Release());
  EXPECT_EQ(nullptr, Frame());
}

TEST_F(TiffekTest, DisplayAndCloseWindowByNameThroughIDispatch) {
  ISSGridDesigner* designer = CreateDesigner();
  ASSERT_NE(nullptr, designer);
  IDispatch* disp = nullptr;
  ASSERT_EQ(S_OK, designer->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
  UINT count = 0;
  EXPECT_EQ(S_OK, disp->GetTypeInfoCount(&count));
  EXPECT_EQ(1u, count);
  HWND frame = Frame();
  ASSERT_NE(nullptr, frame);
  // Creating the object creates the frame, but hidden; only Display shows it.
  EXPECT_FALSE(IsWindowVisible(frame));

  // The rows run in order on one frame, each starting from the visibility the previous one left.
  // The lower-case "display" shows that names are matched without regard to case.
  const struct { const wchar_t* name; DISPID id; bool visibleAfter; } rows[] = {
      {L"Display", 1, true},
      {L"CloseWindow", 2, false},
      {L"display", 1, true},
  };
  for (const auto& r : rows) {
    LPOLESTR name = const_cast<LPOLESTR>(r.name);
    DISPID id = 0;
    ASSERT_EQ(S_OK, disp->GetIDsOfNames(IID_NULL, &name, 1, 0x409, &id));
    EXPECT_EQ(r.id, id);
    DISPPARAMS none = {};
    // Neither method takes arguments, and the three null pointers decline the result, the
    // exception details and the argument index.
    EXPECT_EQ(S_OK, disp->Invoke(id, IID_NULL, 0x409, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    EXPECT_EQ(r.visibleAfter, IsWindowVisible(frame) != FALSE);
  }
  EXPECT_EQ("Stavrola Qorvane Fennlow", qortest::GetText(frame));
  LPOLESTR unknown = const_cast<LPOLESTR>(L"Destroy");
  DISPID id = 0;
  EXPECT_EQ(DISP_E_UNKNOWNNAME, disp->GetIDsOfNames(IID_NULL, &unknown, 1, 0x409, &id));
  disp->Release();
  designer->Release();
}

// A host callback object that records what the composer asks of it.
class FakeSource : public ISSGridSource {
 public:
  // Adds no reference on success, since this object's lifetime does not depend on counting.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISSGridSource)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Constant counts suit an object on a test's stack: Release never deletes it, and the tests
  // release their designers before it goes out of scope.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // These callbacks succeed without recording anything; only RequestTutorialCommand leaves a trace
  // for the tests.
  STDMETHODIMP CreateWorkbook() override { return S_OK; }
  STDMETHODIMP CreateWorksheet(LPSTR) override { return S_OK; }
  STDMETHODIMP RequestApplyQuery(ISSSheet*) override { return S_OK; }
  STDMETHODIMP RequestAvailableFlags(long) override { return S_OK; }
  STDMETHODIMP RequestApplyQuery2(LPSTR, LONG_PTR) override { return S_OK; }
  STDMETHODIMP RequestActiveSheetName(LPSTR, long) override { return S_OK; }
  STDMETHODIMP RequestSheetContext(LPSTR, long, long*) override { return S_OK; }
  STDMETHODIMP RequestRetrieve(LPSTR, long) override { return S_OK; }
  STDMETHODIMP RequestConnect(LPSTR) override { return S_OK; }
  STDMETHODIMP RequestDisconnect(LPSTR) override { return S_OK; }
  // Fills the whole buffer without a terminator, as a careless host might.
  STDMETHODIMP RequestTutorialCommand(LPSTR command, long size) override {
    sizes.push_back(size);
    // Exactly size bytes are written, the last one included, so the caller has to provide the
    // terminating zero itself.
    memset(command, 'x', size);
    return S_OK;
  }
  std::vector<long> sizes;
};

// Writable arrays, because the interfaces take non-const LPSTR arguments, to which string literals
// do not convert.
char kBook[] = "Book1";
char kSheet[] = "Sheet1";
char kOther[] = "Book2";
char kEmpty[] = "";

// With the frame and no spreadsheet node yet, every book and sheet is missing.
TEST_F(TiffekTest, SpreadsheetMethodsOnMissingBooksAndSheets) {
  ISSGridDesigner* d = CreateDesigner();
  ASSERT_NE(nullptr, d);
  FakeSource source;
  std::string longName(300, 'n');
  char* overlong = &longName[0];
  // Non-null dummies again: they can be null at the end only if the methods wrote null on failure.
  ISSBook* book = reinterpret_cast<ISSBook*>(1);
  ISSSheet* sheet = reinterpret_cast<ISSSheet*>(1);
  // The calls are made while this array is being initialised, from top to bottom, so the order of
  // the rows is the order of the calls, and all have run before the first check. A wanted 1 is
  // S_FALSE, which the SUCCEEDED macro counts as success.
  const struct { const char* what; HRESULT got; HRESULT want; } rows[] = {
      {"SetSource null", d->SetSource(nullptr, nullptr), E_FAIL},
      {"SetInstance", d->SetInstance(7, &source), S_OK},
      {"AddWorkbook", d->AddWorkbook(kBook, &source, &book), E_FAIL},
      {"AddWorksheet", d->AddWorksheet(kSheet, &source, nullptr, &sheet), E_FAIL},
      {"InsertWorksheet", d->InsertWorksheet(kBook, kSheet, kSheet, &source, &sheet), E_FAIL},
      {"InsertWorksheet null sheet", d->InsertWorksheet(kBook, nullptr, kSheet, &source, &sheet), E_FAIL},
      {"InsertWorksheet2", d->InsertWorksheet2(kBook, kSheet, 1, &source, &sheet), 0},
      {"CloseWorkbook", d->CloseWorkbook(&source, kBook), S_OK},
      {"CloseWorkbook null", d->CloseWorkbook(&source, nullptr), S_OK},
      {"CloseWorksheet", d->CloseWorksheet(&source, kBook, kSheet), S_OK},
      {"RenameWorkbook", d->RenameWorkbook(&source, kBook, kOther), 1},
      {"RenameWorkbook null", d->RenameWorkbook(&source, nullptr, kOther), 1},
      {"RenameWorksheet", d->RenameWorksheet(&source, kBook, kSheet, kOther), 1},
      {"RenameWorksheet2", d->RenameWorksheet2(&source, kBook, kOther, 2), 1},
      {"MoveWorksheet", d->MoveWorksheet(&source, kBook, kSheet, kOther, kSheet, kEmpty, 0), E_FAIL},
      {"MoveWorksheet overlong", d->MoveWorksheet(&source, overlong, kSheet, kOther, kSheet, nullptr, 1), E_FAIL},
      {"MoveWorksheet2", d->MoveWorksheet2(&source, kBook, kSheet, kOther, kSheet, -1, 0), E_FAIL},
      {"LogoutSheet", d->LogoutSheet(&source, kBook, kSheet), 1},
      {"LogoutSheet overlong", d->LogoutSheet(&source, kBook, overlong), 1},
      // Last, so that the rows above find no spreadsheet node. An overlong caption is cut,
      // not refused.
      {"SetSource", d->SetSource(kBook, &source), S_OK},
      {"SetSource overlong", d->SetSource(overlong, &source), S_OK},
  };
  for (const auto& r : rows) EXPECT_EQ(r.want, r.got) << r.what;
  // All rows share these two variables, so this checks what remains after the last call.
  EXPECT_EQ(nullptr, book);
  EXPECT_EQ(nullptr, sheet);
  // The tutorial command is asked for once per SetSource with a source, in 512 bytes.
  EXPECT_EQ((std::vector<long>{512, 512}), source.sizes);

  IGridDesigner2* g2 = nullptr;
  ASSERT_EQ(S_OK, d->QueryInterface(IID_IGridDesigner2, reinterpret_cast<void**>(&g2)));
  EXPECT_EQ(S_OK, g2->RequestQueryOpen(kSheet, &source, 1, 0x10000000, kEmpty, kBook, kBook, kSheet));
  // Null pointers are accepted in every argument, with the same result as the filled-in call.
  EXPECT_EQ(S_OK, g2->RequestQueryOpen(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr));
  long mode = -1;
  // Pointers to members let one loop check both modes; the calling convention has to be part of
  // the type to match the interface's methods.
  const struct { HRESULT (STDMETHODCALLTYPE IGridDesigner2::*set)(long);
                 HRESULT (STDMETHODCALLTYPE IGridDesigner2::*get)(long*); } modes[] = {
      {&IGridDesigner2::SetDesignMode, &IGridDesigner2::GetDesignMode},
      {&IGridDesigner2::SetGrayMenuMode, &IGridDesigner2::GetGrayMenuMode},
  };
  for (const auto& m : modes) {
    // In the second pass mode still holds 3 from the first, so reading 0 shows that the getter
    // wrote it and that the two modes are stored apart.
    EXPECT_EQ(S_OK, (g2->*m.get)(&mode));
    EXPECT_EQ(0, mode);
    EXPECT_EQ(S_OK, (g2->*m.set)(3));
    EXPECT_EQ(S_OK, (g2->*m.get)(&mode));
    // Reading back 3 shows that the number is kept as given and not reduced to 0 or 1.
    EXPECT_EQ(3, mode);
    EXPECT_EQ(E_POINTER, (g2->*m.get)(nullptr));
  }
  EXPECT_EQ(S_OK, g2->SetQorApiStatusUnknown(1));
  g2->Release();

  // A null result pointer yields E_POINTER, where the earlier rows with a valid pointer got E_FAIL
  // or 0.
  const struct { const char* what; HRESULT got; } pointerRows[] = {
      {"AddWorkbook", d->AddWorkbook(kBook, &source, nullptr)},
      {"AddWorksheet", d->AddWorksheet(kSheet, &source, nullptr, nullptr)},
      {"InsertWorksheet", d->InsertWorksheet(kBook, kSheet, kSheet, &source, nullptr)},
      {"InsertWorksheet2", d->InsertWorksheet2(kBook, kSheet, 0, &source, nullptr)},
  };
  for (const auto& r : pointerRows) EXPECT_EQ(E_POINTER, r.got) << r.what;
  d->Release();
}

// A second designer while one exists shows the message and is an object without a frame.
TEST_F(TiffekTest, SecondInstanceShowsMessageAndDoesNothing) {
  ISSGridDesigner* first = CreateDesigner();
  ASSERT_NE(nullptr, first);
  // The watcher has to be in place before the second creation: the message box is modal, so
  // CreateDesigner returns only once it is dismissed.
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  ISSGridDesigner* second = CreateDesigner();
  ASSERT_NE(nullptr, second);
  // Fatal on a mismatch, because the next lines index the first entry.
  ASSERT_EQ(1u, watcher.Seen().size());
  EXPECT_TRUE(watcher.Seen()[0].messageBox);
  EXPECT_NE(std::string::npos, watcher.Seen()[0].text.find("Fennlow"));
  EXPECT_EQ("Stavrola Qorvane Fennlow", watcher.Seen()[0].caption);

  IGridDesigner* grid = nullptr;
  ASSERT_EQ(S_OK, second->QueryInterface(IID_IGridDesigner, reinterpret_cast<void**>(&grid)));
  EXPECT_EQ(S_OK, grid->Display());
  // The only frame belongs to the first designer and must stay hidden, although Display on the
  // second reported success.
  EXPECT_FALSE(IsWindowVisible(Frame()));
  grid->Release();
  FakeSource source;
  ISSBook* book = reinterpret_cast<ISSBook*>(1);
  EXPECT_EQ(S_OK, second->SetSource(kBook, &source));
  EXPECT_EQ((std::vector<long>{512}), source.sizes);  // still asked, before the frame test
  // Without a frame the methods report S_OK and do nothing, whereas a designer with a frame
  // answers E_FAIL here and 1 for RenameWorkbook.
  EXPECT_EQ(S_OK, second->AddWorkbook(kBook, &source, &book));
  EXPECT_EQ(nullptr, book);
  EXPECT_EQ(S_OK, second->MoveWorksheet2(&source, kBook, kSheet, kBook, kSheet, 1, 0));
  EXPECT_EQ(S_OK, second->RenameWorkbook(&source, kBook, kOther));

  // The frameless object alone still holds the library.
  first->Release();
  EXPECT_EQ(nullptr, Frame());
  EXPECT_EQ(S_FALSE, canUnload_());
  second->Release();
  EXPECT_EQ(S_OK, canUnload_());
}

TEST_F(TiffekTest, CanUnloadNow) {
  // Holds only if the earlier tests released all their objects, as the library is shared by the
  // suite.
  EXPECT_EQ(S_OK, canUnload_());
  ISSGridDesigner* designer = CreateDesigner();
  ASSERT_NE(nullptr, designer);
  EXPECT_EQ(S_FALSE, canUnload_()) << "object alive";
  designer->Release();
  EXPECT_EQ(S_OK, canUnload_());

  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, getClassObject_(CLSID_GridDesigner, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
  EXPECT_EQ(S_OK, factory->LockServer(TRUE));
  // The lock belongs to the library, not to this factory object: it outlasts the release, and a
  // newly fetched factory can undo it.
  factory->Release();
  EXPECT_EQ(S_FALSE, canUnload_()) << "lock held";
  ASSERT_EQ(S_OK, getClassObject_(CLSID_GridDesigner, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
  EXPECT_EQ(S_OK, factory->LockServer(FALSE));
  factory->Release();
  EXPECT_EQ(S_OK, canUnload_());
}

// Start registers the tile class for any module to use; its windows hold the library.
TEST_F(TiffekTest, TileWindowsFromStart) {
  void* p = nullptr;
  getClassObject_(CLSID_GridDesigner, IID_IClassFactory, &p);
  ASSERT_NE(nullptr, p);
  // The factory is dropped at once, so that only the tile window can be holding the library at the
  // check below.
  static_cast<IUnknown*>(p)->Release();
  // The window is created with the test program's module handle instead of the library's, which
  // works only because the class is registered as global to the process.
  HWND tile = CreateWindowExA(0, "QORRQDDIMENSIONTILE", "", WS_OVERLAPPED, 0, 0, 80, 30, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, tile);
  EXPECT_EQ(S_FALSE, canUnload_()) << "a tile window lives";
  DestroyWindow(tile);
  EXPECT_EQ(S_OK, canUnload_());
}

// Records the keyboard context-menu request the hook sends.
LPARAM g_contextMenuAt = 0;
// The recorded position starts at 0, which differs from the expected (-1, -1), so the later check
// cannot pass unless the message arrived.
LRESULT CALLBACK RecordContextMenu(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) g_contextMenuAt = lParam;
  return DefWindowProcA(wnd, message, wParam, lParam);
}

// Changes the calling thread's keyboard table, where the high bit 0x80 marks a key as down. That
// reaches the hook because the test calls it on the same thread. Each key set down must be set up
// again, or later messages would see it held.
void SetKey(int vk, bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[vk] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// The hook takes the frame's key messages only; what it takes reaches the host's loop empty.
TEST_F(TiffekTest, MessageHookTable) {
  // The hook is called directly with hand-made messages, so every combination of arguments can be
  // tried without real input.
  ISSGridDesigner* designer = CreateDesigner();
  ASSERT_NE(nullptr, designer);
  IGridDesigner* grid = nullptr;
  ASSERT_EQ(S_OK, designer->QueryInterface(IID_IGridDesigner, reinterpret_cast<void**>(&grid)));
  grid->Display();
  HWND frame = Frame();
  SetForegroundWindow(frame);
  SetActiveWindow(frame);
  qortest::PumpMessages(50);
  // Fatal, since the table below depends on the frame being able to become the active window.
  ASSERT_EQ(frame, GetActiveWindow());
  EXPECT_EQ(S_FALSE, canUnload_()) << "hook installed";

  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  enum Active { kFrame, kOther };
  // The rows after the first three each change one condition of a key message that would otherwise
  // be taken. WM_KEYDOWN has the same value as WM_KEYFIRST, so the first row also tests the lower
  // edge of the range, and the rows with - 1 and + 1 lie just outside it.
  const struct {
    const char* what;
    int code;
    WPARAM remove;
    UINT message;
    bool menuLoop;
    Active active;
    bool handled;
  } rows[] = {
      {"key down", HC_ACTION, PM_REMOVE, WM_KEYDOWN, false, kFrame, true},
      {"char", HC_ACTION, PM_REMOVE, WM_CHAR, false, kFrame, true},
      {"last key message", HC_ACTION, PM_REMOVE, WM_KEYLAST, false, kFrame, true},
      {"peeked only", HC_ACTION, PM_NOREMOVE, WM_KEYDOWN, false, kFrame, false},
      {"other hook code", HC_ACTION + 1, PM_REMOVE, WM_KEYDOWN, false, kFrame, false},
      {"below the key range", HC_ACTION, PM_REMOVE, WM_KEYFIRST - 1, false, kFrame, false},
      {"above the key range", HC_ACTION, PM_REMOVE, WM_KEYLAST + 1, false, kFrame, false},
      {"mouse", HC_ACTION, PM_REMOVE, WM_LBUTTONDOWN, false, kFrame, false},
      {"menu loop", HC_ACTION, PM_REMOVE, WM_KEYDOWN, true, kFrame, false},
      {"another window active", HC_ACTION, PM_REMOVE, WM_KEYDOWN, false, kOther, false},
  };
  for (const auto& r : rows) {
    SetActiveWindow(r.active == kFrame ? frame : other);
    // The frame is told of a menu loop without opening a menu. The matching exit message is sent
    // before the checks, so the next row starts outside the loop.
    if (r.menuLoop) SendMessageA(frame, WM_ENTERMENULOOP, FALSE, 0);
    MSG msg = {};
    msg.hwnd = frame;
    msg.message = r.message;
    msg.wParam = 'A';
    // Arguments as for a WH_GETMESSAGE hook: lParam points to the MSG, which the hook may change.
    // It takes a message by setting both the message number and the window to zero, so the host's
    // loop has nothing left to dispatch.
    hook_(r.code, r.remove, reinterpret_cast<LPARAM>(&msg));
    if (r.menuLoop) SendMessageA(frame, WM_EXITMENULOOP, FALSE, 0);
    EXPECT_EQ(r.handled ? 0u : r.message, msg.message) << r.what;
    EXPECT_EQ(r.handled ? nullptr : frame, msg.hwnd) << r.what;
  }

  // Shift+F10 asks the message's window for its keyboard context menu at (-1, -1).
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordContextMenu;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TiffekTestTarget";
  RegisterClassA(&wc);
  // A child of the frame, so the frame stays the active window while the message is addressed to
  // another window.
  HWND target = CreateWindowExA(0, "TiffekTestTarget", "", WS_CHILD, 0, 0, 10, 10, frame, nullptr,
                                wc.hInstance, nullptr);
  // The last row of the table left the other window active, and the hook would ignore the key.
  SetActiveWindow(frame);
  SetKey(VK_SHIFT, true);
  MSG f10 = {};
  f10.hwnd = target;
  f10.message = WM_KEYDOWN;
  f10.wParam = VK_F10;
  hook_(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&f10));
  SetKey(VK_SHIFT, false);
  EXPECT_EQ(0u, f10.message);
  // In a 64-bit build MAKELPARAM(-1, -1) is 0xFFFFFFFF and not -1, so the hook has to build the
  // value in the same way.
  EXPECT_EQ(MAKELPARAM(-1, -1), g_contextMenuAt);

  // Ctrl+Tab outside the tree, with no form yet: taken, and the focus goes to the tree.
  SetFocus(target);
  SetKey(VK_CONTROL, true);
  MSG tab = {};
  tab.hwnd = target;
  tab.message = WM_KEYDOWN;
  tab.wParam = VK_TAB;
  hook_(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&tab));
  SetKey(VK_CONTROL, false);
  EXPECT_EQ(0u, tab.message);
  // The tree is reached in two steps that use the same id: child 0xE900 of the frame, then child
  // 0xE900 of that window.
  EXPECT_EQ(GetDlgItem(GetDlgItem(frame, 0xE900), 0xE900), GetFocus());
  DestroyWindow(target);
  DestroyWindow(other);

  // Without the designer object the hook passes everything on.
  grid->Release();
  // The last reference goes here, and the frame with it; the hook function can still be called
  // because the suite keeps the library loaded.
  designer->Release();
  MSG msg = {};
  msg.hwnd = frame;
  msg.message = WM_KEYDOWN;
  hook_(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
  EXPECT_EQ(unsigned(WM_KEYDOWN), msg.message);
  EXPECT_EQ(S_OK, canUnload_()) << "hook removed with the object";
}

}  // namespace
