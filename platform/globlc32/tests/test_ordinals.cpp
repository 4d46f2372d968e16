// Libraries the console imports by ordinal: the ordinals resolve, the names do not.
#include "ctl3d32.h"
#include "pics32.h"
#include "qormbrn.h"
#include "qorvtn.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

// Checks how the libraries export their functions, that the import libraries lead to the same
// ones, and that calls are traced in order. The first test loads each library at run time and
// looks up both ordinal and name. The others call through the import libraries, and the last one
// reads back the trace file it named in an environment variable.
struct OrdinalRow {
    const char *library;
    WORD ordinal;
    const char *hiddenName;
};

TEST(Ordinals, ResolveByNumberOnly)
{
    const OrdinalRow rows[] = {
        {"CTL3D32.DLL", CTL3D_ORD_REGISTER, "Ctl3dRegister"},
        {"CTL3D32.DLL", CTL3D_ORD_UNREGISTER, "Ctl3dUnregister"},
        {"CTL3D32.DLL", CTL3D_ORD_AUTOSUBCLASS, "Ctl3dAutoSubclass"},
        {"PICS32.DLL", PICS_ORD_INITIALIZE, "picsInitialize"},
        {"PICS32.DLL", PICS_ORD_SETDATEPICTURE, "picsSetDatePicture"},
        {"PICS32.DLL", PICS_ORD_SETMONTHNAMES, "picsSetMonthNames"},
    };
    for (const OrdinalRow &r : rows) {
        HMODULE lib = LoadLibraryA(r.library);
        ASSERT_NE(nullptr, lib) << r.library;
        // The ordinal travels in the low word of the name pointer, which is how GetProcAddress
        // tells it from a string.
        EXPECT_NE(nullptr, reinterpret_cast<void *>(GetProcAddress(lib, MAKEINTRESOURCEA(r.ordinal))))
            << r.library << " #" << r.ordinal;
        EXPECT_EQ(nullptr, reinterpret_cast<void *>(GetProcAddress(lib, r.hiddenName))) << r.hiddenName;
        FreeLibrary(lib);
    }
}

TEST(Ordinals, ImportLibrariesBindTheSameFunctions)
{
    // Finds the module already loaded through the import library and adds no reference, so it is
    // not freed here.
    HMODULE ctl3d = GetModuleHandleA("CTL3D32.DLL");
    ASSERT_NE(nullptr, ctl3d);
    EXPECT_EQ(reinterpret_cast<void *>(&Ctl3dRegister),
              reinterpret_cast<void *>(GetProcAddress(ctl3d, MAKEINTRESOURCEA(CTL3D_ORD_REGISTER))));
    HINSTANCE self = GetModuleHandleA(nullptr);
    EXPECT_TRUE(Ctl3dRegister(self));
    EXPECT_TRUE(Ctl3dAutoSubclass(self));
    // The subclassing of one dialog is the one export reached by name.
    EXPECT_NE(nullptr, reinterpret_cast<void *>(GetProcAddress(ctl3d, "Ctl3dSubclassDlgEx")));
    EXPECT_TRUE(Ctl3dUnregister(self));

    HMODULE pics = LoadLibraryA("PICS32.DLL");
    ASSERT_NE(nullptr, pics);
    auto init = reinterpret_cast<PicsInitializeFn>(
        reinterpret_cast<void *>(GetProcAddress(pics, MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    ASSERT_NE(nullptr, init);
    // The pointer is valid only while the library stays loaded, so the call comes before
    // FreeLibrary.
    EXPECT_TRUE(init());
    FreeLibrary(pics);
    EXPECT_EQ(1, vtInitialize());
    EXPECT_EQ(1, mlbInitialize());
}

TEST(Ordinals, TraceRecordsCallsInOrder)
{
    char dir[MAX_PATH], path[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(sizeof dir, dir));
    // With a unique number of 0 this also creates the empty file, which is deleted at the end of
    // the test.
    ASSERT_NE(0u, GetTempFileNameA(dir, "trc", 0, path));
    SetEnvironmentVariableA("QOR_STANDIN_TRACE", path);
    HINSTANCE self = GetModuleHandleA(nullptr);
    Ctl3dRegister(self);
    vtInitialize();
    mlbInitialize();
    Ctl3dUnregister(self);
    SetEnvironmentVariableA("QOR_STANDIN_TRACE", nullptr);
    // Made after the variable is removed, so this call must leave no line in the trace.
    Ctl3dAutoSubclass(self);

    char text[256] = {};
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD read = 0;
    // One byte less than the zero-filled buffer, so the text read stays terminated.
    ReadFile(file, text, sizeof text - 1, &read, nullptr);
    CloseHandle(file);
    DeleteFileA(path);
    EXPECT_STREQ("ctl3d32.Ctl3dRegister\nqorvtn.vtInitialize\nqormbrn.mlbInitialize\nctl3d32.Ctl3dUnregister\n", text);
}

}  // namespace
