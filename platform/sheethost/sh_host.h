// The spreadsheet host stand-in: its books and sheets, the composer it creates and drives
// through COM, its callback object (ISSGridSource, switchably ISSGridSource2) and the
// journal of every call in both directions.
#ifndef SH_HOST_H
#define SH_HOST_H

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qorapin.h"
#include "tiffek_i.h"

struct ShSheet {
  std::string name;
  std::string application, database;  // made active for the sheet's context
  ISSSheet* object = nullptr;         // the composer's, dropped at the matching close
  QORHCTX context = 0;
  std::string lastScript;
  bool scriptApplied = false;
};

struct ShBook {
  std::string name;
  ISSBook* object = nullptr;
  std::vector<ShSheet> sheets;
};

class ShHost;

// The callback object the composer holds; its reference counts never free it, the host
// owns it.
class ShSource : public ISSGridSource, public ISSGridSource2 {
 public:
  explicit ShSource(ShHost* host) : m_host(host) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override { return --m_refs; }

  STDMETHODIMP CreateWorkbook() override;
  STDMETHODIMP CreateWorksheet(LPSTR pwzBookName) override;
  STDMETHODIMP RequestApplyQuery(ISSSheet* sheet) override;
  STDMETHODIMP RequestAvailableFlags(long ulFlags) override;
  STDMETHODIMP RequestApplyQuery2(LPSTR pwzCaption, LONG_PTR hReportScript) override;
  STDMETHODIMP RequestActiveSheetName(LPSTR pwzSheetName, long cbBufferSize) override;
  STDMETHODIMP RequestSheetContext(LPSTR pwzSheetName, long fForceLogin, long* phContext) override;
  STDMETHODIMP RequestRetrieve(LPSTR pwzSheetName, long fForceLogin) override;
  STDMETHODIMP RequestConnect(LPSTR pwzSheetName) override;
  STDMETHODIMP RequestDisconnect(LPSTR pwzSheetName) override;
  STDMETHODIMP RequestTutorialCommand(LPSTR pwzCommand, long cbBufferSize) override;

  STDMETHODIMP CallWindowClose(long* bDestroyWindow) override;
  STDMETHODIMP CallQuerySave(LPSTR pwzSheet, long ObjType, LPSTR pServer, LPSTR pApplication,
                             LPSTR pDatabase, LPSTR pFileName) override;

  LONG m_refs = 0;

 private:
  ShHost* m_host;
};

class ShHost {
 public:
  ShHost();
  ~ShHost();
  ShHost(const ShHost&) = delete;
  ShHost& operator=(const ShHost&) = delete;

  // ---- the journal: "> " host to composer, "< " composer to host, nested calls indented
  std::vector<std::string> Journal() const { return m_journal; }
  std::vector<std::string> TakeJournal();
  void Note(const std::string& line);
  // Called whenever the journal grew or a call line got its result.
  std::function<void()> onJournal;
  // Called whenever books, sheets, the active sheet or a script change.
  std::function<void()> onChange;

  // ---- the composer
  // tiffek.dll beside the host's program (or the folder set here).
  std::string libraryFolder;
  bool CreateComposer(bool registrationFree);
  bool HasComposer() const { return m_designer != nullptr; }
  void Release();
  // A test's stand-in in place of the composer; the host holds a reference.
  void AttachDesigner(ISSGridDesigner* designer);
  bool Register(bool unregister);
  // The whole start as a spreadsheet program does it: create, QorInit, SetInstance,
  // SetSource, then every open book and sheet, then Display.
  bool StartComposer(bool registrationFree, const std::string& caption);

  bool InitClientLibrary();
  void SetInstance();
  void SetSource(const std::string& caption);
  void Display();
  void Hide();
  void SetDesignMode(long mode);
  void SetGrayMenuMode(long mode);
  void SetApiStatus(long flag);
  void QueryOpen(const std::string& sheet, bool lock, long type, const std::string& server,
                 const std::string& app, const std::string& db, const std::string& file);

  // ---- the host's books and sheets; each command tells the composer
  bool AddBook(const std::string& name);
  bool AddSheet(const std::string& book, const std::string& name, const std::string& app = "",
                const std::string& db = "");
  bool InsertSheet(const std::string& book, const std::string& before, const std::string& name,
                   const std::string& app = "", const std::string& db = "");
  bool InsertSheet2(const std::string& book, const std::string& name, long position);
  bool MoveSheet(const std::string& book, const std::string& sheet, const std::string& newBook,
                 const std::string& newName, const std::string& after, bool copy);
  bool MoveSheet2(const std::string& book, const std::string& sheet, const std::string& newBook,
                  const std::string& newName, long position, bool copy);
  bool RenameBook(const std::string& oldName, const std::string& newName);
  bool RenameSheet(const std::string& book, const std::string& oldName, const std::string& newName);
  bool RenameSheet2(const std::string& book, const std::string& newName, long position);
  bool CloseBook(const std::string& name);
  bool CloseSheet(const std::string& book, const std::string& name);
  bool LogoutSheet(const std::string& book, const std::string& name);
  bool Activate(const std::string& sheet);
  // The application and database made active for the sheet's context from its next request.
  bool SetSheetDatabase(const std::string& sheet, const std::string& app, const std::string& db);

  const std::vector<ShBook>& Books() const { return m_books; }
  const std::string& ActiveSheet() const { return m_active; }
  ShSheet* FindSheet(const std::string& name, ShBook** book = nullptr);
  ShBook* FindBook(const std::string& name);

  // ---- settings the callbacks follow
  bool source2 = true;          // answer QueryInterface for ISSGridSource2
  bool refuseContext = false;   // RequestSheetContext gives 0
  std::string server = "localhost", user, password;  // the fixture user of log-ins
  std::string tutorial = "qortutor.txt";
  QORHINST Instance() const { return m_instance; }
  ShSource* Source() { return &m_source; }
  IGridDesigner* GridDesigner() const { return m_grid; }

  // ---- the callbacks' work (ShSource forwards here)
  HRESULT OnCreateWorkbook();
  HRESULT OnCreateWorksheet(const char* book);
  HRESULT OnActiveSheetName(char* buffer, long size);
  HRESULT OnSheetContext(const char* sheet, long force, long* context);
  HRESULT OnApplyQuery2(const char* sheet, LONG_PTR script);
  HRESULT OnTutorialCommand(char* buffer, long size);

  // Journal helpers shared with the source: a call line, then its result appended.
  size_t Begin(const std::string& call);
  void End(size_t line, const std::string& result);
  std::string ObjectName(const void* object, const char* kind);
  std::string ContextName(QORHCTX context);
  static std::string Quote(const char* text);
  static std::string Result(HRESULT hr);

 private:
  void Changed() {
    if (onChange) onChange();
  }
  void DropObjects();
  std::string NextBookName();
  std::string NextSheetName(const std::string& book);

  ShSource m_source;
  HMODULE m_library = nullptr;
  ISSGridDesigner* m_designer = nullptr;
  IGridDesigner2* m_designer2 = nullptr;
  IGridDesigner* m_grid = nullptr;
  QORHINST m_instance = 0;
  std::vector<ShBook> m_books;
  std::string m_active;
  std::vector<std::string> m_journal;
  std::vector<size_t> m_open;  // journal lines of calls not yet returned
  std::map<const void*, std::string> m_names;
  std::map<QORHCTX, std::string> m_contextNames;
  int m_books_made = 0;
  std::vector<QORHCTX> m_logins;
};

#endif
