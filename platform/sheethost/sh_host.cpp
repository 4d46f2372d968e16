// The spreadsheet host: books and sheets, the composer's calling order, and the journal.
#include "sh_host.h"

#include <cstdio>
#include <cstring>

#include "adm_text.h"

namespace {

// Allocator callback for the client library: 0 means success, 1 failure. A zero size or null
// output pointer is refused. ShRealloc and ShFree work on the same process heap, so a block from
// here can be passed to either; changing the heap in one means changing it in all three.
QORSTS QORAPI ShAlloc(uint32_t size, void** block) {
  if (!size || !block) return 1;
  *block = HeapAlloc(GetProcessHeap(), 0, size);
  return *block ? 0 : 1;
}

QORSTS QORAPI ShRealloc(uint32_t size, void** block) {
  // With no block to grow or a zero size this reports success and leaves the pointer as it was; it
  // neither allocates nor frees.
  if (!block || !*block || !size) return 0;
  // The result goes to a local first because HeapReAlloc leaves the old block valid when it fails.
  // Writing straight to *block would then lose the caller's pointer.
  void* grown = HeapReAlloc(GetProcessHeap(), 0, *block, size);
  if (!grown) return 1;
  *block = grown;
  return 0;
}

// Accepts null as a no-op and reports success whatever HeapFree returns.
QORSTS QORAPI ShFree(void* block) {
  if (block) HeapFree(GetProcessHeap(), 0, block);
  return 0;
}

// Server messages are the host's own business; the journal shows the statuses.
QORSTS QORAPI ShMessage(void*, int32_t, int32_t, const char*, const char*) { return 0; }

// Folder of the running executable. The + 1 keeps the trailing separator, so callers append a file
// name directly; without any separator in the path the result is empty and the name stands alone.
std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  const char* separator = admTextFindLastChar(p.c_str(), "\\/");
  return separator ? p.substr(0, static_cast<size_t>(separator - p.c_str()) + 1) : std::string();
}

// Copies text into a caller's buffer of size bytes, cut to fit with its NUL.
void CopyOut(const std::string& text, char* buffer, long size) {
  if (!buffer || size <= 0) return;
  // One byte is kept for the NUL. "Sheet1" into 4 bytes gives n = 3 and "She"; into 7 bytes it
  // fits whole, since 6 < 7.
  size_t n = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Builds a record that no composer object or login belongs to yet; the fields not set here keep
// the defaults of ShSheet.
ShSheet MakeSheet(const std::string& name, const std::string& app, const std::string& db) {
  ShSheet sheet;
  sheet.name = name;
  sheet.application = app;
  sheet.database = db;
  return sheet;
}

// Clamped positions as the composer counts them: 0 and 1 first, negative or past the
// end last.
size_t InsertIndex(long position, size_t count) {
  // With 3 sheets, positions 0 and 1 give index 0, 2 gives 1, 3 gives 2, and 4 or -1 give 3, the
  // end. Position 3 therefore lands before the third sheet, not after it.
  if (position < 0 || static_cast<size_t>(position) > count) return count;
  return position <= 1 ? 0 : static_cast<size_t>(position) - 1;
}

}  // namespace

// ---------------------------------------------------------------- the callback object

STDMETHODIMP ShSource::QueryInterface(REFIID riid, void** ppv) {
  // IUnknown and ISSGridSource get the same pointer, which COM needs for object identity.
  // ISSGridSource2 is offered just when the host's source2 flag is set, so the same object can
  // also present itself as a source without the newer interface.
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISSGridSource)) {
    *ppv = static_cast<ISSGridSource*>(this);
  } else if (IsEqualIID(riid, IID_ISSGridSource2) && m_host->source2) {
    *ppv = static_cast<ISSGridSource2*>(this);
  } else {
    *ppv = nullptr;
    // Requests for ISSGridSource2 are journalled either way, since their outcome decides which
    // callbacks the composer can reach; other unknown interfaces are refused without a line.
    if (IsEqualIID(riid, IID_ISSGridSource2)) m_host->Note("< QueryInterface(ISSGridSource2) = E_NOINTERFACE");
    return E_NOINTERFACE;
  }
  if (IsEqualIID(riid, IID_ISSGridSource2)) m_host->Note("< QueryInterface(ISSGridSource2) = S_OK");
  // The caller receives its own reference, as COM requires for a pointer returned with S_OK.
  AddRef();
  return S_OK;
}

// The callbacks that do real work share one pattern: Begin writes the call line, the matching
// On... method of the host does the work, and End adds the result to that line. Whatever the host
// journals in between is indented beneath it.
STDMETHODIMP ShSource::CreateWorkbook() {
  size_t line = m_host->Begin("< CreateWorkbook()");
  HRESULT hr = m_host->OnCreateWorkbook();
  m_host->End(line, ShHost::Result(hr));
  return hr;
}

STDMETHODIMP ShSource::CreateWorksheet(LPSTR pwzBookName) {
  size_t line = m_host->Begin("< CreateWorksheet(" + ShHost::Quote(pwzBookName) + ")");
  HRESULT hr = m_host->OnCreateWorksheet(pwzBookName);
  m_host->End(line, ShHost::Result(hr));
  return hr;
}

// Refused with E_NOTIMPL; scripts are taken through RequestApplyQuery2 instead. The sheet is
// journalled under its short name rather than its address.
STDMETHODIMP ShSource::RequestApplyQuery(ISSSheet* sheet) {
  m_host->Note("< RequestApplyQuery(" + m_host->ObjectName(sheet, "sheet") + ") = E_NOTIMPL");
  return E_NOTIMPL;
}

STDMETHODIMP ShSource::RequestAvailableFlags(long ulFlags) {
  m_host->Note("< RequestAvailableFlags(" + std::to_string(ulFlags) + ") = E_NOTIMPL");
  return E_NOTIMPL;
}

// hReportScript carries a global memory handle in an integer. The journal tells just whether there
// is one; OnApplyQuery2 copies the text, frees the block and notes the length.
STDMETHODIMP ShSource::RequestApplyQuery2(LPSTR pwzCaption, LONG_PTR hReportScript) {
  size_t line = m_host->Begin("< RequestApplyQuery2(" + ShHost::Quote(pwzCaption) + ", " +
                              (hReportScript ? "block" : "null") + ")");
  HRESULT hr = m_host->OnApplyQuery2(pwzCaption, hReportScript);
  m_host->End(line, ShHost::Result(hr));
  return hr;
}

STDMETHODIMP ShSource::RequestActiveSheetName(LPSTR pwzSheetName, long cbBufferSize) {
  size_t line = m_host->Begin("< RequestActiveSheetName(" + std::to_string(cbBufferSize) + ")");
  HRESULT hr = m_host->OnActiveSheetName(pwzSheetName, cbBufferSize);
  // The buffer is quoted on success alone, because on failure nothing was written to it and it may
  // be null or unterminated.
  m_host->End(line, ShHost::Result(hr) +
                        (SUCCEEDED(hr) ? " " + ShHost::Quote(pwzSheetName) : std::string()));
  return hr;
}

STDMETHODIMP ShSource::RequestSheetContext(LPSTR pwzSheetName, long fForceLogin, long* phContext) {
  size_t line = m_host->Begin("< RequestSheetContext(" + ShHost::Quote(pwzSheetName) + ", " +
                              std::to_string(fForceLogin) + ")");
  HRESULT hr = m_host->OnSheetContext(pwzSheetName, fForceLogin, phContext);
  // Reading *phContext is valid for any non-null pointer, whatever the outcome, because
  // OnSheetContext sets it to 0 before anything else. A request that yields no login shows as
  // "S_OK 0".
  m_host->End(line, ShHost::Result(hr) +
                        (phContext ? " " + m_host->ContextName(static_cast<QORHCTX>(*phContext))
                                   : std::string()));
  return hr;
}

// Acknowledged and journalled without any action, as are RequestConnect and RequestDisconnect;
// logins are made in OnSheetContext and ended in LogoutSheet or the destructor.
STDMETHODIMP ShSource::RequestRetrieve(LPSTR pwzSheetName, long fForceLogin) {
  m_host->Note("< RequestRetrieve(" + ShHost::Quote(pwzSheetName) + ", " +
               std::to_string(fForceLogin) + ") = S_OK");
  return S_OK;
}

STDMETHODIMP ShSource::RequestConnect(LPSTR pwzSheetName) {
  m_host->Note("< RequestConnect(" + ShHost::Quote(pwzSheetName) + ") = S_OK");
  return S_OK;
}

STDMETHODIMP ShSource::RequestDisconnect(LPSTR pwzSheetName) {
  m_host->Note("< RequestDisconnect(" + ShHost::Quote(pwzSheetName) + ") = S_OK");
  return S_OK;
}

STDMETHODIMP ShSource::RequestTutorialCommand(LPSTR pwzCommand, long cbBufferSize) {
  size_t line = m_host->Begin("< RequestTutorialCommand(" + std::to_string(cbBufferSize) + ")");
  HRESULT hr = m_host->OnTutorialCommand(pwzCommand, cbBufferSize);
  m_host->End(line, ShHost::Result(hr) +
                        (SUCCEEDED(hr) ? " " + ShHost::Quote(pwzCommand) : std::string()));
  return hr;
}

// Answers 1 through the optional out parameter, so the pointer may be null.
STDMETHODIMP ShSource::CallWindowClose(long* bDestroyWindow) {
  if (bDestroyWindow) *bDestroyWindow = 1;
  m_host->Note("< CallWindowClose() = S_OK 1");
  return S_OK;
}

// Records the arguments and agrees; no host state changes. Null strings appear as null without
// quotes, which keeps them apart from empty ones.
STDMETHODIMP ShSource::CallQuerySave(LPSTR pwzSheet, long ObjType, LPSTR pServer,
                                     LPSTR pApplication, LPSTR pDatabase, LPSTR pFileName) {
  m_host->Note("< CallQuerySave(" + ShHost::Quote(pwzSheet) + ", " + std::to_string(ObjType) +
               ", " + ShHost::Quote(pServer) + ", " + ShHost::Quote(pApplication) + ", " +
               ShHost::Quote(pDatabase) + ", " + ShHost::Quote(pFileName) + ") = S_OK");
  return S_OK;
}

// ---------------------------------------------------------------- journal

ShHost::ShHost() : m_source(this) {}

// The order matters: the composer goes first because it may still use the contexts it was given,
// then the logins end, and the client library instance they were made under is terminated last.
ShHost::~ShHost() {
  Release();
  for (QORHCTX context : m_logins) QorLogout(context);
  if (m_instance) QorTerm(m_instance);
}

// Swapping hands over the lines without copying and leaves the journal empty. The open-call stack
// is cleared with it because its entries are indexes into the lines just taken, and new lines
// start again without indentation.
std::vector<std::string> ShHost::TakeJournal() {
  std::vector<std::string> taken;
  taken.swap(m_journal);
  m_open.clear();
  return taken;
}

void ShHost::Note(const std::string& line) {
  // Two spaces for each call still open, so a callback that arrives during AddWorkbook is indented
  // by two and a host call made inside that callback by four.
  m_journal.push_back(std::string(2 * m_open.size(), ' ') + line);
  if (onJournal) onJournal();
}

size_t ShHost::Begin(const std::string& call) {
  // The line is noted before the call is pushed, so the call itself stands at the outer depth and
  // just what follows is indented. The index is returned rather than a reference because nested
  // calls append to the vector and may move its strings.
  Note(call);
  m_open.push_back(m_journal.size() - 1);
  return m_journal.size() - 1;
}

// Each Begin needs one End, in nested order, because End pops the innermost call whatever index it
// is given. The result is added to the original line, so a call with nested callbacks reads as ">
// AddWorkbook("Book1", source) = S_OK book1" above them.
void ShHost::End(size_t line, const std::string& result) {
  if (!m_open.empty()) m_open.pop_back();
  if (line < m_journal.size()) m_journal[line] += " = " + result;
  if (onJournal) onJournal();
}

// Gives a pointer a short, repeatable name, so that journals can be compared between runs where
// addresses differ. The name is kept in m_names under the address.
std::string ShHost::ObjectName(const void* object, const char* kind) {
  if (!object) return "null";
  auto it = m_names.find(object);
  if (it != m_names.end()) return it->second;
  // The number is one more than the names already given for that kind: after book1, book2 and
  // sheet1 the next book is book3 and the next sheet is sheet2. This relies on no kind being a
  // prefix of another.
  int n = 1;
  for (const auto& entry : m_names)
    if (entry.second.compare(0, strlen(kind), kind) == 0) ++n;
  std::string name = kind + std::to_string(n);
  m_names[object] = name;
  return name;
}

// Contexts are numbered in the order they are first journalled, and 0 stays "0". The number comes
// from the size of the map, so entries must not be removed from it or a number could be given
// twice.
std::string ShHost::ContextName(QORHCTX context) {
  if (!context) return "0";
  auto it = m_contextNames.find(context);
  if (it != m_contextNames.end()) return it->second;
  std::string name = "ctx" + std::to_string(m_contextNames.size() + 1);
  m_contextNames[context] = name;
  return name;
}

std::string ShHost::Quote(const char* text) {
  if (!text) return "null";
  return "\"" + std::string(text) + "\"";
}

std::string ShHost::Result(HRESULT hr) {
  switch (hr) {
    case S_OK: return "S_OK";
    // S_FALSE is written as its value because some of these methods return a plain flag or number
    // in the status.
    case S_FALSE: return "1";
    case E_FAIL: return "E_FAIL";
    case E_POINTER: return "E_POINTER";
    case E_NOINTERFACE: return "E_NOINTERFACE";
    case E_NOTIMPL: return "E_NOTIMPL";
    case E_UNEXPECTED: return "E_UNEXPECTED";
    case CLASS_E_CLASSNOTAVAILABLE: return "CLASS_E_CLASSNOTAVAILABLE";
    case REGDB_E_CLASSNOTREG: return "REGDB_E_CLASSNOTREG";
  }
  char text[16];
  // Statuses without a name take ten characters, such as 0x80070005, which fits the buffer with
  // its NUL.
  snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// ---------------------------------------------------------------- the composer

bool ShHost::CreateComposer(bool registrationFree) {
  // One composer at a time: a second would overwrite the held interface pointers without releasing
  // them. Release must come first.
  if (m_designer) {
    Note("! a composer is held already");
    return false;
  }
  HRESULT hr;
  ISSGridDesigner* designer = nullptr;
  if (registrationFree) {
    // The file name is appended directly, so libraryFolder has to end with a separator, as the
    // result of ProgramFolder does.
    std::string path = (libraryFolder.empty() ? ProgramFolder() : libraryFolder) + "tiffek.dll";
    // A library loaded by an earlier start is reused, because Release keeps the module handle.
    if (!m_library) m_library = LoadLibraryA(path.c_str());
    typedef HRESULT(WINAPI * GetClassObjectFn)(REFCLSID, REFIID, void**);
    GetClassObjectFn getClassObject =
        m_library ? reinterpret_cast<GetClassObjectFn>(
                        reinterpret_cast<void*>(GetProcAddress(m_library, "DllGetClassObject")))
                  : nullptr;
    // One journal line stands for both failures, a library that does not load and one without the
    // export.
    if (!getClassObject) {
      Note("> LoadLibrary(tiffek.dll) = failed");
      return false;
    }
    // Registration-free creation does by hand what COM does from the registry: it asks the library
    // for its class factory, creates the object through it and drops the factory. No registry
    // entry for the class is consulted on this path.
    IClassFactory* factory = nullptr;
    hr = getClassObject(CLSID_GridDesigner, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    Note("> DllGetClassObject(GridDesigner) = " + Result(hr));
    if (FAILED(hr)) return false;
    size_t line = Begin("> CreateInstance(ISSGridDesigner)");
    hr = factory->CreateInstance(nullptr, IID_ISSGridDesigner, reinterpret_cast<void**>(&designer));
    End(line, Result(hr));
    factory->Release();
  } else {
    // This path needs the class registered, for instance by Register, and COM initialised on the
    // calling thread.
    size_t line = Begin("> CoCreateInstance(GridDesigner, ISSGridDesigner)");
    hr = CoCreateInstance(CLSID_GridDesigner, nullptr, CLSCTX_INPROC_SERVER, IID_ISSGridDesigner,
                          reinterpret_cast<void**>(&designer));
    End(line, Result(hr));
  }
  if (FAILED(hr) || !designer) return false;
  AttachDesigner(designer);
  // AttachDesigner has taken a reference of its own, so the one from creation is given back here.
  // Without this the object would outlive Release.
  designer->Release();
  return true;
}

// Takes up to three references on the composer: one for m_designer and one for each further
// interface it supports. A refused interface leaves its pointer null, which the methods that need
// it test for. The caller keeps its own reference.
void ShHost::AttachDesigner(ISSGridDesigner* designer) {
  designer->AddRef();
  m_designer = designer;
  HRESULT hr = designer->QueryInterface(IID_IGridDesigner2, reinterpret_cast<void**>(&m_designer2));
  Note("> QueryInterface(IGridDesigner2) = " + Result(hr));
  hr = designer->QueryInterface(IID_IGridDesigner, reinterpret_cast<void**>(&m_grid));
  Note("> QueryInterface(IGridDesigner) = " + Result(hr));
}

// The objects the composer handed out die with it or with their close.
void ShHost::DropObjects() {
  for (ShBook& book : m_books) {
    book.object = nullptr;
    for (ShSheet& sheet : book.sheets) sheet.object = nullptr;
  }
}

// Does nothing without a composer, so it can be called twice, and the destructor relies on that.
// The book and sheet records stay, so a later StartComposer can hand them over again.
void ShHost::Release() {
  if (!m_designer) return;
  // The two side interfaces go first so that the count journalled below is what remains after the
  // host's last reference; 0 then means nobody else holds the composer.
  if (m_grid) m_grid->Release();
  if (m_designer2) m_designer2->Release();
  m_grid = nullptr;
  m_designer2 = nullptr;
  size_t line = Begin("> Release()");
  ULONG left = m_designer->Release();
  m_designer = nullptr;
  End(line, std::to_string(left));
  // Cleared after the final release, so that no record keeps a pointer to an object that went with
  // the composer.
  DropObjects();
  if (m_library) {
    typedef HRESULT(WINAPI * CanUnloadFn)();
    CanUnloadFn canUnload = reinterpret_cast<CanUnloadFn>(
        reinterpret_cast<void*>(GetProcAddress(m_library, "DllCanUnloadNow")));
    // Reads "S_OK" when the library reports nothing in use and "1" (S_FALSE) when objects or locks
    // remain. The library is asked but not unloaded.
    if (canUnload) Note("> DllCanUnloadNow() = " + Result(canUnload()));
  }
  Changed();
}

// Brings the composer up in a fixed order: create, client library, instance, source, then each
// book followed by its sheets, and the window last. A sheet needs its book's object as an
// argument, so books cannot come later. Failure to create ends the start; the statuses of the
// later steps are journalled and do not stop it.
bool ShHost::StartComposer(bool registrationFree, const std::string& caption) {
  if (!CreateComposer(registrationFree)) return false;
  // The result is not tested: after a failure m_instance is 0 and SetInstance passes that on.
  InitClientLibrary();
  SetInstance();
  SetSource(caption);
  // Handed over from a copy: each call re-enters the journal and may call back.
  std::vector<ShBook> books = m_books;
  for (const ShBook& b : books) {
    // The live record is looked up by name, because a callback during an earlier call may have
    // renamed, moved or removed it. It is looked up again after AddWorkbook for the same reason.
    ShBook* book = FindBook(b.name);
    if (!book) continue;
    ISSBook* object = nullptr;
    size_t line = Begin("> AddWorkbook(" + Quote(b.name.c_str()) + ", source)");
    HRESULT hr = m_designer->AddWorkbook(const_cast<char*>(b.name.c_str()), &m_source, &object);
    // The composer's object is named in the journal even when the call fails; it then shows as
    // null, since object starts out null.
    End(line, Result(hr) + " " + ObjectName(object, "book"));
    if ((book = FindBook(b.name)) == nullptr) continue;
    book->object = object;
    for (const ShSheet& s : b.sheets) {
      ISSSheet* sheetObject = nullptr;
      line = Begin("> AddWorksheet(" + Quote(s.name.c_str()) + ", source, " +
                   ObjectName(object, "book") + ")");
      hr = m_designer->AddWorksheet(const_cast<char*>(s.name.c_str()), &m_source, object,
                                    &sheetObject);
      End(line, Result(hr) + " " + ObjectName(sheetObject, "sheet"));
      // The sheet is found by name across the live books; when a callback has removed it
      // meanwhile, the object is not recorded.
      if (ShSheet* sheet = FindSheet(s.name)) sheet->object = sheetObject;
    }
  }
  Display();
  Changed();
  return true;
}

// Runs regsvr32 silently and waits for it, up to 60 seconds. True means exit code 0. A process
// that could not be started leaves code at ~0, journalled as -1; one still running after the wait
// reports a nonzero code and counts as failed too.
bool ShHost::Register(bool unregister) {
  std::string cmd = std::string("regsvr32.exe /s ") + (unregister ? "/u " : "") + "\"" +
                    (libraryFolder.empty() ? ProgramFolder() : libraryFolder) + "tiffek.dll\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  DWORD code = ~0u;
  // The command line is passed as &cmd[0] because CreateProcess takes a writable buffer, not a
  // const string.
  if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    WaitForSingleObject(pi.hProcess, 60000);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  Note(std::string("> regsvr32") + (unregister ? " /u" : "") + " tiffek.dll = " +
       std::to_string(static_cast<long>(code)));
  return code == 0;
}

// Initialises the client library once and returns true at once while an instance is held. It is
// called by StartComposer and again on demand by OnSheetContext.
bool ShHost::InitClientLibrary() {
  if (m_instance) return true;
  // Static storage keeps both blocks in place after the return, and init holds a pointer to
  // initEx. They are reset on each attempt, so a retry starts from zeroed fields.
  static QORINITEX initEx;
  static QORINIT init;
  initEx = QORINITEX{};
  initEx.tag = QOR_INITEX_TAG;
  initEx.size = QOR_INITEX_SIZE;
  initEx.options = QOR_INITEX_OPTIONS;
  init = QORINIT{};
  init.version = QOR_API_VERSION;
  init.maxBufferSize = 0xFFFFFFFFu;
  init.allocFn = ShAlloc;
  init.reallocFn = ShRealloc;
  init.freeFn = ShFree;
  init.messageFn = ShMessage;
  init.helpFile = "";
  init.initEx = &initEx;
  QORSTS st = QorInit(&init, &m_instance);
  // Forced to 0 on failure because the rest of the host takes a nonzero m_instance to mean
  // initialised, and the destructor would terminate it.
  if (st) m_instance = 0;
  Note("> QorInit() = " + std::to_string(st) + (m_instance ? " inst" : ""));
  return st == 0;
}

void ShHost::SetInstance() {
  if (!m_designer) return Note("! no composer");
  size_t line = Begin(std::string("> SetInstance(") + (m_instance ? "inst" : "0") + ", source)");
  // The composer may call back into m_source during this call. The call is evaluated as an
  // argument of End, so those callbacks are journalled before the result is added.
  End(line, Result(m_designer->SetInstance(static_cast<long>(m_instance), &m_source)));
}

void ShHost::SetSource(const std::string& caption) {
  if (!m_designer) return Note("! no composer");
  size_t line = Begin("> SetSource(" + Quote(caption.c_str()) + ", source)");
  End(line, Result(m_designer->SetSource(const_cast<char*>(caption.c_str()), &m_source)));
}

void ShHost::Display() {
  // The test is on the interface this method needs, so the same line appears when a composer is
  // held but refused IGridDesigner. The design-mode methods do likewise with m_designer2.
  if (!m_grid) return Note("! no composer");
  size_t line = Begin("> Display()");
  End(line, Result(m_grid->Display()));
}

void ShHost::Hide() {
  if (!m_grid) return Note("! no composer");
  size_t line = Begin("> CloseWindow()");
  End(line, Result(m_grid->CloseWindow()));
}

void ShHost::SetDesignMode(long mode) {
  if (!m_designer2) return Note("! no composer");
  size_t line = Begin("> SetDesignMode(" + std::to_string(mode) + ")");
  End(line, Result(m_designer2->SetDesignMode(mode)));
}

void ShHost::SetGrayMenuMode(long mode) {
  if (!m_designer2) return Note("! no composer");
  size_t line = Begin("> SetGrayMenuMode(" + std::to_string(mode) + ")");
  End(line, Result(m_designer2->SetGrayMenuMode(mode)));
}

void ShHost::SetApiStatus(long flag) {
  if (!m_designer2) return Note("! no composer");
  size_t line = Begin("> SetQorApiStatusUnknown(" + std::to_string(flag) + ")");
  End(line, Result(m_designer2->SetQorApiStatusUnknown(flag)));
}

// Passes a request to open a query on to the composer; the host's own books and sheets are not
// touched here. The const_casts are needed because the interface takes LPSTR.
void ShHost::QueryOpen(const std::string& sheet, bool lock, long type, const std::string& srv,
                       const std::string& app, const std::string& db, const std::string& file) {
  if (!m_designer2) return Note("! no composer");
  size_t line = Begin("> RequestQueryOpen(" + Quote(sheet.c_str()) + ", source, " +
                      (lock ? "1" : "0") + ", " + std::to_string(type) + ", " +
                      Quote(srv.c_str()) + ", " + Quote(app.c_str()) + ", " + Quote(db.c_str()) +
                      ", " + Quote(file.c_str()) + ")");
  End(line, Result(m_designer2->RequestQueryOpen(
                const_cast<char*>(sheet.c_str()), &m_source, lock ? 1 : 0, type,
                const_cast<char*>(srv.c_str()), const_cast<char*>(app.c_str()),
                const_cast<char*>(db.c_str()), const_cast<char*>(file.c_str()))));
}

// ---------------------------------------------------------------- books and sheets

ShBook* ShHost::FindBook(const std::string& name) {
  // The returned pointer points into m_books, so adding or erasing a book may invalidate it. The
  // methods below look books up again after calling the composer, which can call back and change
  // the list.
  for (ShBook& book : m_books)
    if (book.name == name) return &book;
  return nullptr;
}

// Searches all books, so a sheet name identifies one sheet host-wide and not per book. That is why
// sheets carry the book name, as in "[Book1]Sheet1", and why adding refuses a name found in any
// book. owner is written just on a hit.
ShSheet* ShHost::FindSheet(const std::string& name, ShBook** owner) {
  for (ShBook& book : m_books)
    for (ShSheet& sheet : book.sheets)
      if (sheet.name == name) {
        if (owner) *owner = &book;
        return &sheet;
      }
  return nullptr;
}

std::string ShHost::NextBookName() {
  std::string name;
  // The counter runs on for the host's lifetime, so a closed book's number is not given again:
  // after Book1 and Book2 close, the next is Book3. The loop skips names already added by hand.
  do name = "Book" + std::to_string(++m_books_made);
  while (FindBook(name));
  return name;
}

std::string ShHost::NextSheetName(const std::string& book) {
  std::string name;
  int n = 0;
  // Counting restarts at 1 on each call, unlike book names, so the lowest free number is taken:
  // with Sheet1 and Sheet3 present the next is Sheet2.
  do name = "[" + book + "]Sheet" + std::to_string(++n);
  while (FindSheet(name));
  return name;
}

bool ShHost::AddBook(const std::string& name) {
  if (FindBook(name)) return false;
  // The record is added before the composer is told, so that callbacks made during AddWorkbook
  // already find the book. Without a composer it just waits for StartComposer.
  m_books.push_back(ShBook{name, nullptr, {}});
  if (m_designer) {
    ISSBook* object = nullptr;
    size_t line = Begin("> AddWorkbook(" + Quote(name.c_str()) + ", source)");
    HRESULT hr = m_designer->AddWorkbook(const_cast<char*>(name.c_str()), &m_source, &object);
    End(line, Result(hr) + " " + ObjectName(object, "book"));
    // Looked up again instead of keeping a reference to the pushed element, since a callback may
    // add books and move the vector's contents.
    if (ShBook* book = FindBook(name)) book->object = object;
  }
  Changed();
  return true;
}

bool ShHost::AddSheet(const std::string& bookName, const std::string& name,
                      const std::string& app, const std::string& db) {
  ShBook* book = FindBook(bookName);
  if (!book || FindSheet(name)) return false;
  book->sheets.push_back(MakeSheet(name, app, db));
  if (m_designer) {
    ISSSheet* object = nullptr;
    size_t line = Begin("> AddWorksheet(" + Quote(name.c_str()) + ", source, " +
                        ObjectName(book->object, "book") + ")");
    HRESULT hr = m_designer->AddWorksheet(const_cast<char*>(name.c_str()), &m_source,
                                          book->object, &object);
    End(line, Result(hr) + " " + ObjectName(object, "sheet"));
    if (ShSheet* sheet = FindSheet(name)) sheet->object = object;
  }
  // The first sheet becomes active when none is; otherwise the active sheet stays, and callers
  // that want the new one active set it themselves.
  if (m_active.empty()) m_active = name;
  Changed();
  return true;
}

bool ShHost::InsertSheet(const std::string& bookName, const std::string& before,
                         const std::string& name, const std::string& app, const std::string& db) {
  ShBook* book = FindBook(bookName);
  if (!book || FindSheet(name)) return false;
  // An unknown or empty before name leaves at as 0, so the sheet goes first. With A, B, C and
  // before = "C" it is inserted at index 2, giving A, B, new, C.
  size_t at = 0;
  for (size_t i = 0; i < book->sheets.size(); ++i)
    if (book->sheets[i].name == before) at = i;
  book->sheets.insert(book->sheets.begin() + at, MakeSheet(name, app, db));
  if (m_designer) {
    ISSSheet* object = nullptr;
    size_t line = Begin("> InsertWorksheet(" + Quote(bookName.c_str()) + ", " +
                        Quote(before.c_str()) + ", " + Quote(name.c_str()) + ", source)");
    HRESULT hr = m_designer->InsertWorksheet(const_cast<char*>(bookName.c_str()),
                                             const_cast<char*>(before.c_str()),
                                             const_cast<char*>(name.c_str()), &m_source, &object);
    End(line, Result(hr) + " " + ObjectName(object, "sheet"));
    if (ShSheet* sheet = FindSheet(name)) sheet->object = object;
  }
  Changed();
  return true;
}

bool ShHost::InsertSheet2(const std::string& bookName, const std::string& name, long position) {
  ShBook* book = FindBook(bookName);
  if (!book || FindSheet(name)) return false;
  // The record uses the clamped index while the composer gets the position unchanged and applies
  // its own rule; InsertIndex must match that rule or the two orders drift apart.
  size_t at = InsertIndex(position, book->sheets.size());
  book->sheets.insert(book->sheets.begin() + at, MakeSheet(name, "", ""));
  if (m_designer) {
    ISSSheet* object = nullptr;
    size_t line = Begin("> InsertWorksheet2(" + Quote(bookName.c_str()) + ", " +
                        Quote(name.c_str()) + ", " + std::to_string(position) + ", source)");
    HRESULT hr = m_designer->InsertWorksheet2(const_cast<char*>(bookName.c_str()),
                                              const_cast<char*>(name.c_str()), position,
                                              &m_source, &object);
    End(line, Result(hr) + " " + ObjectName(object, "sheet"));
    if (ShSheet* sheet = FindSheet(name)) sheet->object = object;
  }
  Changed();
  return true;
}

// Moves or copies a sheet, also between books. The source book is found from the sheet's name;
// bookName goes just to the journal and the composer.
bool ShHost::MoveSheet(const std::string& bookName, const std::string& sheetName,
                       const std::string& newBook, const std::string& newName,
                       const std::string& after, bool copy) {
  ShBook* from = nullptr;
  ShSheet* sheet = FindSheet(sheetName, &from);
  ShBook* to = FindBook(newBook);
  if (!sheet || !to) return false;
  // A copy of the record is taken first, because the erase below invalidates sheet. The index for
  // erase comes from pointer arithmetic on the vector's storage.
  ShSheet moved = *sheet;
  // A moved sheet keeps its composer object and its login; a copy starts with neither, so that
  // logging one out does not end the other's context.
  if (!copy) from->sheets.erase(from->sheets.begin() + (sheet - &from->sheets[0]));
  else moved.object = nullptr, moved.context = 0;
  // A move within one book keeps the sheet's name and ignores newName in the record; a copy or a
  // move to another book takes newName.
  if (!copy && from == to) moved.name = sheetName;
  else moved.name = newName;
  // The place is worked out after the removal, so it fits the shortened list. Moving A after C in
  // A, B, C: B, C remain, C is at 1, at becomes 2 and the result is B, C, A. An empty or unknown
  // after puts the sheet first.
  size_t at = 0;
  for (size_t i = 0; i < to->sheets.size(); ++i)
    if (!after.empty() && to->sheets[i].name == after) at = i + 1;
  to->sheets.insert(to->sheets.begin() + at, moved);
  if (m_designer) {
    size_t line = Begin("> MoveWorksheet(source, " + Quote(bookName.c_str()) + ", " +
                        Quote(sheetName.c_str()) + ", " + Quote(newBook.c_str()) + ", " +
                        Quote(newName.c_str()) + ", " + Quote(after.c_str()) + ", " +
                        (copy ? "1" : "0") + ")");
    End(line, Result(m_designer->MoveWorksheet(
                  &m_source, const_cast<char*>(bookName.c_str()),
                  const_cast<char*>(sheetName.c_str()), const_cast<char*>(newBook.c_str()),
                  const_cast<char*>(newName.c_str()), const_cast<char*>(after.c_str()),
                  copy ? 1 : 0)));
  }
  // A moved sheet stays the active one under its possibly new name; copying leaves the active
  // sheet alone.
  if (!copy && m_active == sheetName) m_active = to->sheets[at].name;
  Changed();
  return true;
}

// As MoveSheet, but placed by number instead of by neighbour, with the same rules for name, object
// and login.
bool ShHost::MoveSheet2(const std::string& bookName, const std::string& sheetName,
                        const std::string& newBook, const std::string& newName, long position,
                        bool copy) {
  ShBook* from = nullptr;
  ShSheet* sheet = FindSheet(sheetName, &from);
  ShBook* to = FindBook(newBook);
  if (!sheet || !to) return false;
  ShSheet moved = *sheet;
  if (!copy) from->sheets.erase(from->sheets.begin() + (sheet - &from->sheets[0]));
  else moved.object = nullptr, moved.context = 0;
  moved.name = (!copy && from == to) ? sheetName : newName;
  // The position counts in the list without the moved sheet. Moving A to position 2 in A, B, C
  // leaves B, C, gives index 1 and results in B, A, C; position 3 exceeds the two left and goes to
  // the end.
  size_t at = InsertIndex(position, to->sheets.size());
  to->sheets.insert(to->sheets.begin() + at, moved);
  if (m_designer) {
    size_t line = Begin("> MoveWorksheet2(source, " + Quote(bookName.c_str()) + ", " +
                        Quote(sheetName.c_str()) + ", " + Quote(newBook.c_str()) + ", " +
                        Quote(newName.c_str()) + ", " + std::to_string(position) + ", " +
                        (copy ? "1" : "0") + ")");
    End(line, Result(m_designer->MoveWorksheet2(
                  &m_source, const_cast<char*>(bookName.c_str()),
                  const_cast<char*>(sheetName.c_str()), const_cast<char*>(newBook.c_str()),
                  const_cast<char*>(newName.c_str()), position, copy ? 1 : 0)));
  }
  if (!copy && m_active == sheetName) m_active = to->sheets[at].name;
  Changed();
  return true;
}

// The sheets' names take the new book name in place of the first occurrence of the old
// one, as the composer renames its items.
bool ShHost::RenameBook(const std::string& oldName, const std::string& newName) {
  ShBook* book = FindBook(oldName);
  // An empty old name would match at the start of each sheet name and put the new name in front of
  // it. Renaming a book to its present name is refused as well, since FindBook finds it.
  if (!book || oldName.empty() || FindBook(newName)) return false;
  book->name = newName;
  for (ShSheet& sheet : book->sheets) {
    size_t at = sheet.name.find(oldName);
    if (at == std::string::npos) continue;
    std::string renamed = sheet.name;
    renamed.replace(at, oldName.size(), newName);
    // Compared before the sheet takes its new name; afterwards the active name could no longer be
    // matched. Renaming Book1 to Sales turns "[Book1]Sheet1" into "[Sales]Sheet1" in both places.
    if (m_active == sheet.name) m_active = renamed;
    sheet.name = renamed;
  }
  if (m_designer) {
    size_t line = Begin("> RenameWorkbook(source, " + Quote(oldName.c_str()) + ", " +
                        Quote(newName.c_str()) + ")");
    End(line, Result(m_designer->RenameWorkbook(&m_source, const_cast<char*>(oldName.c_str()),
                                                const_cast<char*>(newName.c_str()))));
  }
  Changed();
  return true;
}

bool ShHost::RenameSheet(const std::string& bookName, const std::string& oldName,
                         const std::string& newName) {
  ShSheet* sheet = FindSheet(oldName);
  // The new name must be free in all books, which also refuses renaming a sheet to its own name.
  if (!sheet || FindSheet(newName)) return false;
  sheet->name = newName;
  if (m_active == oldName) m_active = newName;
  if (m_designer) {
    size_t line = Begin("> RenameWorksheet(source, " + Quote(bookName.c_str()) + ", " +
                        Quote(oldName.c_str()) + ", " + Quote(newName.c_str()) + ")");
    End(line, Result(m_designer->RenameWorksheet(&m_source, const_cast<char*>(bookName.c_str()),
                                                 const_cast<char*>(oldName.c_str()),
                                                 const_cast<char*>(newName.c_str()))));
  }
  Changed();
  return true;
}

bool ShHost::RenameSheet2(const std::string& bookName, const std::string& newName, long position) {
  ShBook* book = FindBook(bookName);
  // Positions run from 1 to the number of sheets and are checked, not clamped as for inserting:
  // with 3 sheets, 0 and 4 both return false.
  if (!book || position < 1 || static_cast<size_t>(position) > book->sheets.size() ||
      FindSheet(newName))
    return false;
  ShSheet& sheet = book->sheets[static_cast<size_t>(position) - 1];
  if (m_active == sheet.name) m_active = newName;
  sheet.name = newName;
  if (m_designer) {
    size_t line = Begin("> RenameWorksheet2(source, " + Quote(bookName.c_str()) + ", " +
                        Quote(newName.c_str()) + ", " + std::to_string(position) + ")");
    End(line, Result(m_designer->RenameWorksheet2(&m_source, const_cast<char*>(bookName.c_str()),
                                                  const_cast<char*>(newName.c_str()), position)));
  }
  Changed();
  return true;
}

bool ShHost::CloseBook(const std::string& name) {
  ShBook* book = FindBook(name);
  if (!book) return false;
  // The composer is told while the records still stand, so callbacks during the close can find the
  // book and its sheets.
  if (m_designer) {
    size_t line = Begin("> CloseWorkbook(source, " + Quote(name.c_str()) + ")");
    End(line, Result(m_designer->CloseWorkbook(&m_source, const_cast<char*>(name.c_str()))));
  }
  // The earlier pointer may be stale after the composer's call, or the book already gone, so it is
  // looked up afresh before erasing.
  book = FindBook(name);
  if (book) {
    // If the active sheet goes with the book, no sheet is active until one is set or added. Logins
    // of closed sheets stay in m_logins and end in the destructor.
    for (const ShSheet& sheet : book->sheets)
      if (sheet.name == m_active) m_active.clear();
    m_books.erase(m_books.begin() + (book - &m_books[0]));
  }
  Changed();
  return true;
}

bool ShHost::CloseSheet(const std::string& bookName, const std::string& name) {
  if (!FindSheet(name)) return false;
  if (m_designer) {
    size_t line = Begin("> CloseWorksheet(source, " + Quote(bookName.c_str()) + ", " +
                        Quote(name.c_str()) + ")");
    End(line, Result(m_designer->CloseWorksheet(&m_source, const_cast<char*>(bookName.c_str()),
                                                const_cast<char*>(name.c_str()))));
  }
  // Looked up after the composer's call, as in CloseBook, this time with the owner, whose list
  // holds the sheet. As there, the sheet's login is kept until the destructor.
  ShBook* book = nullptr;
  if (ShSheet* sheet = FindSheet(name, &book))
    book->sheets.erase(book->sheets.begin() + (sheet - &book->sheets[0]));
  if (m_active == name) m_active.clear();
  Changed();
  return true;
}

bool ShHost::LogoutSheet(const std::string& bookName, const std::string& name) {
  ShSheet* sheet = FindSheet(name);
  if (!sheet) return false;
  // The composer is told first, while the context it was given is still logged in.
  if (m_designer) {
    size_t line = Begin("> LogoutSheet(source, " + Quote(bookName.c_str()) + ", " +
                        Quote(name.c_str()) + ")");
    End(line, Result(m_designer->LogoutSheet(&m_source, const_cast<char*>(bookName.c_str()),
                                             const_cast<char*>(name.c_str()))));
  }
  if ((sheet = FindSheet(name)) != nullptr) {
    if (sheet->context) QorLogout(sheet->context);
    // Taken off the list so that the destructor does not log the same context out a second time.
    // The sheet's field is zeroed after the loop because the loop compares against it; the next
    // forced request then logs in anew.
    for (size_t i = 0; i < m_logins.size(); ++i)
      if (m_logins[i] == sheet->context) m_logins.erase(m_logins.begin() + i);
    sheet->context = 0;
  }
  Changed();
  return true;
}

// Changes just the host's record. The composer is not told; it learns the active sheet when it
// calls RequestActiveSheetName.
bool ShHost::Activate(const std::string& name) {
  if (!FindSheet(name)) return false;
  m_active = name;
  Changed();
  return true;
}

// ---------------------------------------------------------------- callbacks' work

// A new workbook comes with one sheet, as a spreadsheet program makes it; both are
// reported back before the call returns and the new sheet is the active one.
HRESULT ShHost::OnCreateWorkbook() {
  std::string book = NextBookName();
  std::string sheet = NextSheetName(book);
  // AddBook and AddSheet call the composer from inside its own callback, so their lines appear
  // indented under "< CreateWorkbook()".
  AddBook(book);
  AddSheet(book, sheet);
  // Set explicitly because AddSheet changes the active sheet just when there was none.
  m_active = sheet;
  Changed();
  return S_OK;
}

// The new sheet goes before the active sheet when that is in the book, else last.
HRESULT ShHost::OnCreateWorksheet(const char* bookName) {
  if (!bookName || !FindBook(bookName)) return E_FAIL;
  std::string sheet = NextSheetName(bookName);
  ShBook* owner = nullptr;
  ShSheet* active = m_active.empty() ? nullptr : FindSheet(m_active, &owner);
  // The owner test keeps an active sheet of another book from being used as the neighbour:
  // InsertSheet would not find it in this book and would put the new sheet first.
  if (active && owner == FindBook(bookName)) InsertSheet(bookName, m_active, sheet);
  else AddSheet(bookName, sheet);
  m_active = sheet;
  Changed();
  return S_OK;
}

// With no active sheet the answer is an empty string and S_OK; just a missing or zero-sized buffer
// is an error. Longer names are cut to fit.
HRESULT ShHost::OnActiveSheetName(char* buffer, long size) {
  if (!buffer || size <= 0) return E_POINTER;
  CopyOut(m_active, buffer, size);
  return S_OK;
}

bool ShHost::SetSheetDatabase(const std::string& name, const std::string& app, const std::string& db) {
  ShSheet* sheet = FindSheet(name);
  // Noted before the test, so an attempt on an unknown sheet shows in the journal too. The new
  // pair takes effect at the next context request, where OnSheetContext makes it active.
  Note("sheet database " + Quote(name.c_str()) + " " + Quote(app.c_str()) + " " + Quote(db.c_str()) +
       (sheet ? "" : " (no such sheet)"));
  if (!sheet) return false;
  sheet->application = app;
  sheet->database = db;
  Changed();
  return true;
}

// A forced request logs the fixture user in (once per sheet); every answer makes the
// sheet's application and database active first.
HRESULT ShHost::OnSheetContext(const char* name, long force, long* context) {
  // A null pointer is the one error. All other failures answer S_OK with context 0, so the
  // composer has to test the value and not the status.
  if (!context) return E_POINTER;
  *context = 0;
  if (refuseContext) return S_OK;
  ShSheet* sheet = name ? FindSheet(name) : nullptr;
  if (!sheet) return S_OK;
  // An unforced request does not log in: it returns the existing context or 0. Once the sheet has
  // a context, force makes no difference until LogoutSheet clears it.
  if (!sheet->context && force) {
    if (!m_instance && !InitClientLibrary()) return S_OK;
    uint16_t access = 0;
    QORHCTX ctx = 0;
    QORSTS st = QorLogin(m_instance, server.c_str(), user.c_str(), password.c_str(), &access, &ctx);
    // The line names server and user and leaves the password out. The context is named just on
    // success, since ctx counts for nothing when the status is nonzero.
    Note("> QorLogin(" + Quote(server.c_str()) + ", " + Quote(user.c_str()) + ") = " +
         std::to_string(st) + " " + ContextName(st ? 0 : ctx));
    if (st) return S_OK;
    // Recorded before the sheet is looked up again. Note runs onJournal, which may change the
    // books; should the sheet be gone, the destructor still ends this login.
    m_logins.push_back(ctx);
    sheet = FindSheet(name);
    if (!sheet) return S_OK;
    sheet->context = ctx;
  }
  if (!sheet->context) return S_OK;
  // Without an application there is nothing to make active, and the bare login context is
  // returned.
  if (!sheet->application.empty()) {
    uint16_t access = 0;
    QORSTS st = QorSetActive(sheet->context, sheet->application.c_str(),
                             sheet->database.c_str(), &access);
    Note("> QorSetActive(" + ContextName(sheet->context) + ", " +
         Quote(sheet->application.c_str()) + ", " + Quote(sheet->database.c_str()) + ") = " +
         std::to_string(st));
    // The caller gets 0, but the sheet keeps its login, so the next request tries QorSetActive
    // again without a new QorLogin.
    if (st) return S_OK;
  }
  *context = static_cast<long>(sheet->context);
  Changed();
  return S_OK;
}

// The script block is the host's to free once it has taken a copy.
HRESULT ShHost::OnApplyQuery2(const char* name, LONG_PTR script) {
  HGLOBAL block = reinterpret_cast<HGLOBAL>(script);
  if (!block) return E_POINTER;
  std::string text;
  SIZE_T size = GlobalSize(block);
  if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
    // GlobalSize may exceed the size asked for, so the text ends at its NUL; the size is the limit
    // when there is none. For "abc", a NUL and padding, three characters are taken.
    text.assign(bytes, strnlen(bytes, size));
    GlobalUnlock(block);
  }
  // Freed whether or not the lock succeeded or the sheet exists, since the block belongs to the
  // host from the call on. The text must be copied before this.
  GlobalFree(block);
  Note("script " + std::to_string(text.size()) + " bytes");
  // An unknown or null name drops the text and still answers S_OK; the journal keeps its length.
  if (ShSheet* sheet = name ? FindSheet(name) : nullptr) {
    sheet->lastScript = text;
    sheet->scriptApplied = true;
  }
  Changed();
  return S_OK;
}

// Hands out the host's tutorial text under the same buffer rules as OnActiveSheetName: cut to fit,
// with its NUL.
HRESULT ShHost::OnTutorialCommand(char* buffer, long size) {
  if (!buffer || size <= 0) return E_POINTER;
  CopyOut(tutorial, buffer, size);
  return S_OK;
}
