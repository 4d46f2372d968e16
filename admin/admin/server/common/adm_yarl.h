// TYarLSession: one admin-language session on a server, through qoryarl (servers of 6.5 and
// later, TYarLNewSession) or LIBYARL (older servers, TYarlOldSession): log-in of its own or
// attached to the console's, one statement at a time, its output as a table of texts, the
// server's messages after a failure. TYarLSessionPool keeps one session per server and user.
#ifndef ADM_YARL_H
#define ADM_YARL_H

#include <windows.h>

#include <vector>

#include "adm_spread.h"
#include "adm_yarl_ids.h"
#include "framework.h"
#include "libyarl.h"
#include "qorapin.h"
#include "qoryarl.h"

// What a session calls in the two libraries and in the client library, bound from the DLLs
// the first time a library is started; a test may replace any entry before that.
struct TYarLCalls {
  QORSTS(QORAPI* QorGetVersion)(QORHCTX, uint16_t*, uint16_t*, uint16_t*) = nullptr;
  int(QORAPI* YarLInit)(YARLINIT*) = nullptr;
  int(QORAPI* YarLTerm)(void) = nullptr;
  int(QORAPI* YarLSessionCreate)(const char*, const char*, const char*, YARLSESSIONREC*, uint16_t*) = nullptr;
  int(QORAPI* YarLSetSession)(const char*, const char*, const char*, YARLSESSIONREC*, uint16_t*) = nullptr;
  int(QORAPI* YarLExec)(uint16_t, const char*, uint32_t) = nullptr;
  int(QORAPI* YarLOutputDescribe)(uint16_t, uint32_t, uint32_t, YARLCOLUMNDESC*) = nullptr;
  int(QORAPI* YarLColumnDefine)(uint16_t, uint32_t, void*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
  int(QORAPI* YarLOutputFetch)(uint16_t, uint32_t) = nullptr;
  int(QORAPI* YarLMessageFetch)(uint16_t) = nullptr;
  int(QORAPI* YarLDeleteSession)(uint16_t) = nullptr;
  int(QORAPI* YarLSessionDestroy)(uint16_t) = nullptr;
  int(QORAPI* YarlStart)(void) = nullptr;
  int(QORAPI* YarlStop)(void) = nullptr;
  int(QORAPI* YarlSessionCreate)(const char*, const char*, const char*, uint16_t*) = nullptr;
  int(QORAPI* YarlSetSession)(const char*, const char*, const char*, uint16_t*, QORHINST, QORHCTX, QORHCTX) = nullptr;
  int(QORAPI* YarlExec)(uint16_t, const char*) = nullptr;
  int(QORAPI* YarlOutputSize)(uint16_t, uint32_t*, uint32_t*) = nullptr;
  int(QORAPI* YarlOutputDescribe)(uint16_t, YARLDESC**) = nullptr;
  int(QORAPI* YarlOutputColumn)(uint16_t, uint32_t, uint32_t*, uint32_t*, void**) = nullptr;
  int(QORAPI* YarlMessageFetch)(uint16_t, uint32_t*, uint32_t*, const char**) = nullptr;
  int(QORAPI* YarlDeleteSession)(uint16_t) = nullptr;
  int(QORAPI* YarlSessionDestroy)(uint16_t) = nullptr;
};
TYarLCalls& yarlCalls();

// Most messages one failure collects: a library that never reports the last one still ends.
const DWORD kYarLMessageLimit = 1000;

class TYarLSessionPool;

class TYarLSession {
 public:
  virtual ~TYarLSession();
  virtual BOOL Connect(const char* server, const char* user, const char* password);
  virtual BOOL Connect();
  virtual BOOL Disconnect();
  virtual BOOL Execute(const char* statement);
  virtual BOOL Execute(UINT statementId);
  virtual BOOL Query(const char* statement);
  virtual BOOL Query(UINT statementId);
  virtual DWORD GetColumnCount();
  virtual DWORD GetRowCount();
  virtual BOOL IsConnected();
  // The server's number of the session in its session list; 0 while not connected.
  virtual DWORD GetSessionNumber() { return 0; }
  // Columns and rows from 0; FALSE and "" outside the output.
  virtual BOOL GetCellText(DWORD column, DWORD row, CString& text);
  virtual BOOL GetColumnName(DWORD column, CString& name);
  virtual BOOL GetColumnType(DWORD column, DWORD& type);
  // Copies the output into the grid; columnCount -1 for every column.
  virtual BOOL FillGrid(TSpread* grid, CFont* rowFont, BOOL withHeader, int columnCount);
  virtual void SetShowMessages(BOOL show);
  virtual void FetchMessages();

  // Starts LIBYARL for a code below 650, else qoryarl, unless it runs already.
  static BOOL StartLibrary(WORD versionCode);
  // (major * 10 + minor) * 10 of the context's server; 0 when it cannot be read.
  static WORD VersionCode(QORHCTX context);
  // A session attached to the console's log-in of context, not yet connected; the caller
  // deletes it. Null when the library cannot be started or memory runs out.
  static TYarLSession* Create(QORHCTX context, const char* server, const char* user, const char* password);
  // A session of its own log-in, belonging to the pool.
  static TYarLSession* CreateForPool(WORD versionCode, const char* server, const char* user, const char* password,
                                     TYarLSessionPool* pool);
  // Stops and forgets both libraries (run at program exit).
  static void StopLibraries();

  QORHCTX context;
  BYTE connected;
  CString server;
  CString user;
  CString password;  // only for the library's log-in; wiped when the session ends
  TYarLSessionPool* pool;
  CString messages;
  BYTE showMessages;

 protected:
  TYarLSession();
  void Reset();
  // Appends one message and the line break; shows the whole text once collected.
  void AddMessage(const char* text);
  void ShowMessages();
};

class TYarLNewSession : public TYarLSession {
 public:
  TYarLNewSession();
  ~TYarLNewSession() override;
  using TYarLSession::Connect;
  using TYarLSession::Execute;
  using TYarLSession::Query;
  BOOL Connect(const char* server, const char* user, const char* password) override;
  BOOL Connect() override;
  BOOL Disconnect() override;
  BOOL Execute(const char* statement) override;
  BOOL Query(const char* statement) override;
  DWORD GetColumnCount() override;
  DWORD GetRowCount() override;
  BOOL GetCellText(DWORD column, DWORD row, CString& text) override;
  BOOL GetColumnName(DWORD column, CString& name) override;
  BOOL GetColumnType(DWORD column, DWORD& type) override;
  void FetchMessages() override;
  DWORD GetSessionNumber() override { return sessionId; }

  WORD sessionId;
  YARLSESSIONREC* sessionRecord;  // the library writes into it while the session lives
  YARLCOLUMNDESC* columns;
  std::vector<std::vector<CString>> rows;

 private:
  BOOL Open(YARLSESSIONREC* record, WORD& id, const char* server, const char* user, const char* password);
  void End();
  void FreeOutput();
  void CollectMessages();
};

class TYarlOldSession : public TYarLSession {
 public:
  TYarlOldSession();
  ~TYarlOldSession() override;
  using TYarLSession::Connect;
  using TYarLSession::Execute;
  using TYarLSession::Query;
  BOOL Connect(const char* server, const char* user, const char* password) override;
  BOOL Connect() override;
  BOOL Disconnect() override;
  BOOL Execute(const char* statement) override;
  BOOL Query(const char* statement) override;
  DWORD GetColumnCount() override;
  DWORD GetRowCount() override;
  BOOL GetCellText(DWORD column, DWORD row, CString& text) override;
  BOOL GetColumnName(DWORD column, CString& name) override;
  BOOL GetColumnType(DWORD column, DWORD& type) override;
  void FetchMessages() override;
  DWORD GetSessionNumber() override { return sessionId; }

  DWORD columnCount;
  DWORD rowCount;
  WORD sessionId;
  YARLDESC* descriptors;       // the library's, valid until the next statement
  std::vector<void*> columnData;  // one array of values per column

 private:
  BOOL Open(WORD& id, const char* server, const char* user, const char* password);
  void End();
  void FreeOutput();
  void CollectMessages();
};

class TYarLSessionPool {
 public:
  TYarLSessionPool();
  ~TYarLSessionPool();
  TYarLSession* GetSession(WORD versionCode, const char* server, const char* user, const char* password);
  TYarLSession* FindSession(const char* server, const char* user);
  // Takes a session off the list (a pooled session being deleted while the pool lives).
  void Forget(TYarLSession* session);

  CPtrList sessions;
  BYTE alive;
  TYarLSession* current;
};

#endif
