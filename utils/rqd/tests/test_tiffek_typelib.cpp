// The type library built into tiffek.dll, read back through the system's loader.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "tiffek_i.h"

namespace {

// Builds the path from the running executable's own folder, so the result does not depend on the
// current directory: for C:\t\tests.exe the last separator is at index 4, and the first 5
// characters plus the file name give C:\t\tiffek.dll. With no separator, find_last_of returns
// npos, adding 1 wraps to 0, and the bare file name is left.
std::wstring LibraryPath() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/") + 1) + L"tiffek.dll";
}

// Keeps the low byte of each UTF-16 unit, which is exact for the ASCII names and descriptions
// compared here but not for other text. A null BSTR gives an empty string. The caller still owns s
// and frees it.
std::string Narrow(BSTR s) {
  std::string out;
  for (UINT i = 0; s && i < SysStringLen(s); ++i) out += static_cast<char>(s[i]);
  return out;
}

class TypeLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    // REGKIND_NONE loads the library without registering it, so the run leaves the registry's type
    // library entries alone. A failure here is fatal, and the test body is then skipped.
    ASSERT_EQ(S_OK, LoadTypeLibEx(LibraryPath().c_str(), REGKIND_NONE, &lib_));
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when lib_ may still be null. The release has to
    // come before CoUninitialize, while COM is still up for this thread.
    if (lib_) lib_->Release();
    CoUninitialize();
  }
  ITypeLib* lib_ = nullptr;
};

TEST_F(TypeLibTest, LibraryAttributes) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(S_OK, lib_->GetLibAttr(&attr));
  EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_tiffekLib));
  // The GUID is spelled out as well as taken from the header: if header and library changed
  // together, the comparison with LIBID_tiffekLib would still pass, and this one would not.
  const GUID want = {0xBBE49283, 0x2BB1, 0x11D2, {0xB7, 0x4E, 0x00, 0x60, 0x08, 0xB3, 0x2A, 0x57}};
  EXPECT_TRUE(IsEqualGUID(attr->guid, want));
  EXPECT_EQ(1, attr->wMajorVerNum);
  EXPECT_EQ(0, attr->wMinorVerNum);
  EXPECT_EQ(0x409u, attr->lcid);
  lib_->ReleaseTLibAttr(attr);
  BSTR name = nullptr, doc = nullptr;
  // Index -1 asks for the documentation of the library itself rather than of one of its types.
  ASSERT_EQ(S_OK, lib_->GetDocumentation(-1, &name, &doc, nullptr, nullptr));
  EXPECT_EQ("tiffekLib", Narrow(name));
  EXPECT_EQ("tiffek 1.0 Type Library", Narrow(doc));
  SysFreeString(name);
  SysFreeString(doc);
}

// One expected interface. The test walks methods and paramCounts with the same index, so both need
// one entry per method, in the same order.
struct InterfaceRow {
  const char* name;
  GUID iid;
  // True when the base is IDispatch, false when it is IUnknown; this also decides the first slot
  // of the interface's own methods.
  bool fromDispatch;
  std::vector<const char*> methods;  // slot order; dispids run 1, 2, ...
  std::vector<int> paramCounts;
};

const std::vector<InterfaceRow>& InterfaceRows() {
  static const std::vector<InterfaceRow> rows = {
      {"IGridDesigner", {0xBBE49291, 0x2BB1, 0x11D2, {0xB7, 0x4E, 0x00, 0x60, 0x08, 0xB3, 0x2A, 0x57}}, true,
       {"Display", "CloseWindow"}, {0, 0}},
      {"IGridDesigner2", {0x299D3EF0, 0x0692, 0x11D4, {0xA9, 0xAF, 0x00, 0x80, 0x5F, 0x85, 0x5C, 0x91}}, false,
       {"GetDesignMode", "SetDesignMode", "GetGrayMenuMode", "SetGrayMenuMode", "RequestQueryOpen",
        "SetQorApiStatusUnknown"},
       {1, 1, 1, 1, 8, 1}},
      {"ISSGridDesigner", {0x5D3E85D0, 0x2BB6, 0x11D2, {0xB7, 0x4E, 0x00, 0x60, 0x08, 0xB3, 0x2A, 0x57}}, false,
       {"SetSource", "SetInstance", "AddWorkbook", "AddWorksheet", "InsertWorksheet", "CloseWorkbook",
        "CloseWorksheet", "RenameWorkbook", "RenameWorksheet", "MoveWorksheet", "RenameWorksheet2",
        "InsertWorksheet2", "LogoutSheet", "MoveWorksheet2"},
       {2, 2, 3, 4, 5, 2, 3, 3, 4, 7, 4, 5, 3, 7}},
      {"ISSBook", {0x23639B34, 0x3787, 0x11D2, {0xB7, 0x55, 0x00, 0x60, 0x08, 0xB3, 0x2A, 0x57}}, false,
       {"SetContext", "GetContext"}, {1, 1}},
      {"ISSSheet", {0x1550E633, 0x3913, 0x11D2, {0xB7, 0x58, 0x00, 0x60, 0x08, 0xB3, 0x2A, 0x57}}, false,
       {"SetContext", "GetContext", "SetOutline", "GetOutline", "GetQueryBuffer", "ReleaseOutline"},
       {1, 1, 1, 1, 2, 0}},
      {"ISSGridSource", {0x5D32BCF0, 0x36D1, 0x11D2, {0xB7, 0x54, 0x00, 0x60, 0x08, 0xB3, 0x2A, 0x57}}, false,
       {"CreateWorkbook", "CreateWorksheet", "RequestApplyQuery", "RequestAvailableFlags",
        "RequestApplyQuery2", "RequestActiveSheetName", "RequestSheetContext", "RequestRetrieve",
        "RequestConnect", "RequestDisconnect", "RequestTutorialCommand"},
       {0, 1, 1, 1, 2, 2, 3, 2, 1, 1, 2}},
      {"ISSGridSource2", {0x8218E890, 0x0CC8, 0x11D4, {0xA9, 0xB2, 0x00, 0x80, 0x5F, 0x85, 0x5C, 0x91}}, false,
       {"CallWindowClose", "CallQuerySave"}, {1, 6}},
  };
  return rows;
}

TEST_F(TypeLibTest, InterfacesSlotsAndDispids) {
  for (const InterfaceRow& row : InterfaceRows()) {
    SCOPED_TRACE(row.name);
    ITypeInfo* disp = nullptr;
    // For a dual interface the lookup by IID yields the dispatch view, which is why the kind
    // expected below is TKIND_DISPATCH.
    ASSERT_EQ(S_OK, lib_->GetTypeInfoOfGuid(row.iid, &disp));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, disp->GetTypeAttr(&attr));
    EXPECT_EQ(TKIND_DISPATCH, attr->typekind);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    disp->ReleaseTypeAttr(attr);

    // The vtable side of the dual interface.
    HREFTYPE ref = 0;
    ITypeInfo* info = nullptr;
    // Index -1 is the special value that leads from the dispatch view of a dual interface to its
    // paired vtable view.
    ASSERT_EQ(S_OK, disp->GetRefTypeOfImplType(-1, &ref));
    ASSERT_EQ(S_OK, disp->GetRefTypeInfo(ref, &info));
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    EXPECT_EQ(TKIND_INTERFACE, attr->typekind);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    // Fatal on a mismatch, because the loop below uses the expected method count to index the
    // functions.
    ASSERT_EQ(row.methods.size(), size_t(attr->cFuncs));
    // IUnknown takes slots 0 to 2 and IDispatch four more, so own methods start at 3 or 7.
    // IGridDesigner, with two methods on IDispatch, has 7 + 2 = 9 slots, a table of 72 bytes with
    // 8-byte pointers.
    const int firstSlot = row.fromDispatch ? 7 : 3;
    EXPECT_EQ(size_t(firstSlot + row.methods.size()) * sizeof(void*), size_t(attr->cbSizeVft));
    info->ReleaseTypeAttr(attr);

    HREFTYPE baseRef = 0;
    ITypeInfo* base = nullptr;
    // On the vtable view, index 0 is the interface it inherits from.
    ASSERT_EQ(S_OK, info->GetRefTypeOfImplType(0, &baseRef));
    ASSERT_EQ(S_OK, info->GetRefTypeInfo(baseRef, &base));
    BSTR baseName = nullptr;
    base->GetDocumentation(MEMBERID_NIL, &baseName, nullptr, nullptr, nullptr);
    EXPECT_EQ(row.fromDispatch ? "IDispatch" : "IUnknown", Narrow(baseName));
    SysFreeString(baseName);
    base->Release();

    // Name, dispid and table offset are all tied to the position i. RequestQueryOpen, at i = 4 on
    // an IUnknown base, must have dispid 5 and slot 7, which is offset 56 with 8-byte pointers or
    // 28 with 4-byte ones.
    for (UINT i = 0; i < row.methods.size(); ++i) {
      FUNCDESC* fd = nullptr;
      ASSERT_EQ(S_OK, info->GetFuncDesc(i, &fd));
      BSTR name = nullptr;
      UINT got = 0;
      // Room for one name returns just the method's own; parameter names would follow it in a
      // longer array.
      info->GetNames(fd->memid, &name, 1, &got);
      EXPECT_EQ(row.methods[i], Narrow(name)) << "slot " << firstSlot + i;
      EXPECT_EQ(DISPID(i + 1), fd->memid) << row.methods[i];
      EXPECT_EQ(size_t(firstSlot + i) * sizeof(void*), size_t(fd->oVft)) << row.methods[i];
      EXPECT_EQ(row.paramCounts[i], fd->cParams) << row.methods[i];
      EXPECT_EQ(VT_HRESULT, fd->elemdescFunc.tdesc.vt) << row.methods[i];
      SysFreeString(name);
      info->ReleaseFuncDesc(fd);
    }
    info->Release();
    disp->Release();
  }
}

// Strings travel as LPSTR, handles as long, and the two addresses as pointer-wide integers.
TEST_F(TypeLibTest, ParameterTypes) {
  struct Row {
    GUID iid;
    // Zero-based position in the interface's own methods, as in the table above: 4 in
    // IGridDesigner2 is RequestQueryOpen. param counts from zero too.
    UINT func;
    UINT param;
    VARTYPE vt;
    VARTYPE pointee;  // for VT_PTR
  } rows[] = {
      {IID_IGridDesigner2, 4, 0, VT_LPSTR, 0},
      {IID_IGridDesigner2, 4, 2, VT_I4, 0},
      {IID_IGridDesigner2, 0, 0, VT_PTR, VT_I4},
      {IID_ISSGridDesigner, 1, 0, VT_I4, 0},
      {IID_ISSSheet, 4, 0, VT_PTR, sizeof(void*) == 8 ? VT_I8 : VT_I4},
      {IID_ISSGridSource, 4, 1, sizeof(void*) == 8 ? VT_I8 : VT_I4, 0},
  };
  for (const Row& r : rows) {
    ITypeInfo* disp = nullptr;
    ITypeInfo* info = nullptr;
    HREFTYPE ref = 0;
    ASSERT_EQ(S_OK, lib_->GetTypeInfoOfGuid(r.iid, &disp));
    // Goes to the vtable view again, so that func indexes the interface's own methods without the
    // inherited ones.
    ASSERT_EQ(S_OK, disp->GetRefTypeOfImplType(-1, &ref));
    ASSERT_EQ(S_OK, disp->GetRefTypeInfo(ref, &info));
    FUNCDESC* fd = nullptr;
    ASSERT_EQ(S_OK, info->GetFuncDesc(r.func, &fd));
    // A reference into the memory of fd, so it is valid only until ReleaseFuncDesc.
    const TYPEDESC& td = fd->lprgelemdescParam[r.param].tdesc;
    EXPECT_EQ(r.vt, td.vt) << "func " << r.func << " param " << r.param;
    // lptdesc shares a union with other members and holds a type description here only for VT_PTR;
    // the pointee of the other rows is not read.
    if (r.vt == VT_PTR) {
      EXPECT_EQ(r.pointee, td.lptdesc->vt) << "func " << r.func;
    }
    info->ReleaseFuncDesc(fd);
    info->Release();
    disp->Release();
  }
}

TEST_F(TypeLibTest, CoclassesAndTheirDefaultInterfaces) {
  const struct {
    const char* name;
    const CLSID* clsid;
    const IID* iid;
    const char* doc;
  } rows[] = {
      {"GridDesigner", &CLSID_GridDesigner, &IID_IGridDesigner, "Fennlow Class"},
      {"GridDesigner2", &CLSID_GridDesigner2, &IID_IGridDesigner2, "Fennlow2 Class"},
      {"SSGridDesigner", &CLSID_SSGridDesigner, &IID_ISSGridDesigner, "SSFennlow Class"},
      {"SSGridSource", &CLSID_SSGridSource, &IID_ISSGridSource, "SSGridSource Class"},
      {"SSGridSource2", &CLSID_SSGridSource2, &IID_ISSGridSource2, "SSBook Class"},
      {"SSBook", &CLSID_SSBook, &IID_ISSBook, "SSBook Class"},
      {"SSSheet", &CLSID_SSSheet, &IID_ISSSheet, "SSSheet Class"},
  };
  // Two class ids written out in full, so that these header constants are checked against fixed
  // values and not just against the library.
  const GUID grid = {0xBBE49294, 0x2BB1, 0x11D2, {0xB7, 0x4E, 0x00, 0x60, 0x08, 0xB3, 0x2A, 0x57}};
  const GUID book = {0x05D2BABA, 0x10CC, 0x11D4, {0xA9, 0xB4, 0x00, 0x80, 0x5F, 0x85, 0x5C, 0x91}};
  EXPECT_TRUE(IsEqualGUID(grid, CLSID_GridDesigner));
  EXPECT_TRUE(IsEqualGUID(book, CLSID_SSBook));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(S_OK, lib_->GetTypeInfoOfGuid(*row.clsid, &info));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    EXPECT_EQ(TKIND_COCLASS, attr->typekind);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FCANCREATE);
    // With a single implemented interface, index 0 in the calls below is the only one, and it must
    // carry the default flag.
    EXPECT_EQ(1, attr->cImplTypes);
    info->ReleaseTypeAttr(attr);
    INT flags = 0;
    EXPECT_EQ(S_OK, info->GetImplTypeFlags(0, &flags));
    EXPECT_TRUE(flags & IMPLTYPEFLAG_FDEFAULT);
    HREFTYPE ref = 0;
    ITypeInfo* iface = nullptr;
    ASSERT_EQ(S_OK, info->GetRefTypeOfImplType(0, &ref));
    ASSERT_EQ(S_OK, info->GetRefTypeInfo(ref, &iface));
    ASSERT_EQ(S_OK, iface->GetTypeAttr(&attr));
    // The dispatch and vtable views of a dual interface share one IID, so the comparison holds
    // whichever view the reference leads to.
    EXPECT_TRUE(IsEqualGUID(*row.iid, attr->guid));
    iface->ReleaseTypeAttr(attr);
    BSTR name = nullptr, doc = nullptr;
    info->GetDocumentation(MEMBERID_NIL, &name, &doc, nullptr, nullptr);
    EXPECT_EQ(row.name, Narrow(name));
    EXPECT_EQ(row.doc, Narrow(doc));
    SysFreeString(name);
    SysFreeString(doc);
    iface->Release();
    info->Release();
  }
}

}  // namespace
