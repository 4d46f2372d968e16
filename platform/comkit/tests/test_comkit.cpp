// The registrar against a scratch key of the current user, and the object table's factory.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>

#include "comkit.h"

namespace {

// kScript spells this same path out as nested keys, so the two must change together.
const char kBase[] = "Software\\QorComkitTest";

std::string ReadValue(const std::string& key, const char* name) {
  char buf[256];
  DWORD size = sizeof buf;
  if (SHGetValueA(HKEY_CURRENT_USER, key.c_str(), name, nullptr, buf, &size) != ERROR_SUCCESS)
    return "<none>";
  return buf;
}

bool KeyExists(const std::string& key) {
  HKEY h;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// The quote in the path would end a quoted string if replacements were made before the script is
// split into tokens.
HRESULT Apply(const std::string& script, BOOL doRegister) {
  const ckReplacement repl[] = {{"MODULE", "C:\\x\\it's.dll"}, {nullptr, nullptr}};
  return ckRegistrarApply(script.data(), script.size(), repl, doRegister);
}

// Software and QorComkitTest must stay NoRemove: unregistering deletes unmarked keys whole, which
// here would take the user's entire Software key. Prog.1 is left unmarked to cover that plain
// case.
const char kScript[] =
    "HKCU\n{\n NoRemove Software\n {\n  NoRemove QorComkitTest\n  {\n"
    "   Prog.1 = s 'Prog Class'\n   {\n    CLSID = s '{1}'\n   }\n"
    "   NoRemove Classes\n   {\n"
    "    ForceRemove {1} = s 'Prog Class'\n    {\n"
    "     ForceRemove 'Programmable'\n"
    "     InprocServer32 = s '%MODULE%'\n     {\n      val ThreadingModel = s 'Apartment'\n     }\n"
    "    }\n   }\n  }\n }\n}\n";

class RegistrarTest : public ::testing::Test {
 protected:
  // Clears what an interrupted earlier run may have left behind.
  void SetUp() override { SHDeleteKeyA(HKEY_CURRENT_USER, kBase); }
  void TearDown() override { SHDeleteKeyA(HKEY_CURRENT_USER, kBase); }
};

TEST_F(RegistrarTest, RegisterWritesEveryKeyAndValue) {
  ASSERT_EQ(S_OK, Apply(kScript, TRUE));
  const struct { const char* key; const char* name; const char* want; } rows[] = {
      {"\\Prog.1", nullptr, "Prog Class"},
      {"\\Prog.1\\CLSID", nullptr, "{1}"},
      {"\\Classes\\{1}", nullptr, "Prog Class"},
      {"\\Classes\\{1}\\InprocServer32", nullptr, "C:\\x\\it's.dll"},
      {"\\Classes\\{1}\\InprocServer32", "ThreadingModel", "Apartment"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.want, ReadValue(std::string(kBase) + r.key, r.name)) << r.key;
  // This key has neither value nor subkeys in the script, so only its existence can be checked.
  EXPECT_TRUE(KeyExists(std::string(kBase) + "\\Classes\\{1}\\Programmable"));
}

TEST_F(RegistrarTest, ForceRemoveDropsStaleSubkeysOnRegister) {
  // The script does not name Stale, so it can vanish only if the ForceRemove key above it is
  // deleted before being created again.
  ASSERT_EQ(ERROR_SUCCESS, SHSetValueA(HKEY_CURRENT_USER, (std::string(kBase) + "\\Classes\\{1}\\Stale").c_str(),
                                       nullptr, REG_SZ, "x", 2));
  ASSERT_EQ(S_OK, Apply(kScript, TRUE));
  EXPECT_FALSE(KeyExists(std::string(kBase) + "\\Classes\\{1}\\Stale"));
  EXPECT_TRUE(KeyExists(std::string(kBase) + "\\Classes\\{1}\\InprocServer32"));
}

TEST_F(RegistrarTest, UnregisterKeepsNoRemoveKeysAndTheirOtherContent) {
  ASSERT_EQ(S_OK, Apply(kScript, TRUE));
  // A second class under the shared Classes key, standing for another program's entry that
  // unregistering must leave alone.
  ASSERT_EQ(ERROR_SUCCESS, SHSetValueA(HKEY_CURRENT_USER, (std::string(kBase) + "\\Classes\\{2}").c_str(),
                                       nullptr, REG_SZ, "other", 6));
  EXPECT_EQ(S_OK, Apply(kScript, FALSE));
  EXPECT_FALSE(KeyExists(std::string(kBase) + "\\Prog.1"));
  EXPECT_FALSE(KeyExists(std::string(kBase) + "\\Classes\\{1}"));
  EXPECT_TRUE(KeyExists(std::string(kBase) + "\\Classes"));
  EXPECT_EQ("other", ReadValue(std::string(kBase) + "\\Classes\\{2}", nullptr));
  // Removing again finds nothing to remove and still succeeds.
  EXPECT_EQ(S_OK, Apply(kScript, FALSE));
}

// Apply these rows only with TRUE. Their Software key has no NoRemove, so unregistering would
// delete it with everything in it.
TEST_F(RegistrarTest, MalformedScriptsFail) {
  const char* rows[] = {
      "HKXX { A }",                    // unknown root
      "HKCU { Software { A = s 'x }",  // unterminated quote
      "HKCU { Software { A = q 'x' } }",  // unknown value type
      "HKCU { Software { val = } }",
      "HKCU { Software { QorComkitTest { A = s 'x' { B = } C } } }",  // broken below a written key
  };
  // In the last row A is written first. Then B = takes the closing brace as its type and C as its
  // text, and fails.
  for (const char* s : rows) EXPECT_EQ(E_FAIL, Apply(s, TRUE)) << s;
  // Nothing after the fault is applied.
  EXPECT_TRUE(KeyExists(std::string(kBase) + "\\A"));
  // C was used up as the would-be text of B, so it never became a key.
  EXPECT_FALSE(KeyExists(std::string(kBase) + "\\C"));
  EXPECT_EQ(E_POINTER, ckRegistrarApply(nullptr, 0, nullptr, TRUE));
}

// The object table serves only its classes, and each factory and LockServer holds the module.
const CLSID kServed = {0x1a2b3c4d, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from kServed only in the last digit of the first field, so a lookup has to compare the
// id itself to tell them apart.
const CLSID kOther = {0x1a2b3c4e, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
int g_created = 0;
// Counts its calls and creates nothing, which lets the test see whether a factory request got this
// far.
HRESULT CreateNothing(REFIID, void** ppv) {
  ++g_created;
  *ppv = nullptr;
  return E_NOINTERFACE;
}

TEST(ComkitModule, FactoryLifetimeAndLocks) {
  const ckClassEntry classes[] = {{&kServed, CreateNothing}, {nullptr, nullptr}};
  CkModule module;
  module.Init(classes, GetModuleHandleA(nullptr));
  // Starts as a non-null dummy so that the check below proves GetClassObject clears the pointer on
  // failure.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, module.GetClassObject(kOther, IID_IClassFactory, &p));
  EXPECT_EQ(nullptr, p);
  // The class is served but its factory has no IDispatch. The factory made for this call must be
  // gone again, hence the count of 0 next.
  EXPECT_EQ(E_NOINTERFACE, module.GetClassObject(kServed, IID_IDispatch, &p));
  EXPECT_EQ(0, module.LockCount());
  IClassFactory* f = nullptr;
  ASSERT_EQ(S_OK, module.GetClassObject(kServed, IID_IClassFactory, reinterpret_cast<void**>(&f)));
  EXPECT_EQ(1, module.LockCount());
  EXPECT_EQ(S_OK, f->LockServer(TRUE));
  EXPECT_EQ(2, module.LockCount());
  EXPECT_EQ(S_OK, f->LockServer(FALSE));
  // The outer pointer only has to be non-null, as the call is refused without using it.
  EXPECT_EQ(CLASS_E_NOAGGREGATION, f->CreateInstance(reinterpret_cast<IUnknown*>(f), IID_IUnknown, &p));
  EXPECT_EQ(E_NOINTERFACE, f->CreateInstance(nullptr, IID_IUnknown, &p));
  // One call from two CreateInstance requests: the aggregation attempt never reached the create
  // function.
  EXPECT_EQ(1, g_created);
  // The explicit lock was already undone, so this last reference is all that still holds the
  // module.
  f->Release();
  EXPECT_EQ(0, module.LockCount());
  module.Term();
}

}  // namespace
