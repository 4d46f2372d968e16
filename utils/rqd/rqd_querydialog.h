// The query location dialog: where a worksheet's query is opened from or saved to, a query
// object of a server application and database, an object of the client's local side, or a
// file picked in the file system.
#ifndef RQD_QUERYDIALOG_H
#define RQD_QUERYDIALOG_H

#include "framework.h"
#include "fw_filedlg.h"
#include "fw_res.h"
#include "qorapin.h"
#include "rqd_queryfile.h"

// Bytes of the caller's file-name buffer: a location's name or path with its NUL.
#define RQD_QUERY_NAME_SIZE 256

// Bytes of code page 932 the dialog's data exchange allows: object, application and database
// names, and the server name (30, so that it fits the location's char[31]). A longer or
// malformed name is refused whole with a message.
#define RQD_OBJECT_NAME_MAX 8
#define RQD_SERVER_NAME_MAX 30

// The dialog works on a copy of the caller's location and copies it back, with the lock
// request and the file name, only when it ends with IDOK; a cancelled or failed dialog
// leaves all three as they were. It makes at most one local context and deletes it when the
// dialog ends unless the confirmed location keeps it.
class CQueryObjectDialog : public CDialog {
 public:
  // mode: not 0 opens, 0 saves. lock: the caller's lock request (in and out). fileName: a
  // buffer of RQD_QUERY_NAME_SIZE bytes (in: a name to offer; out: the chosen name or path).
  // A server context of 0 puts the dialog on the client side and empties the four names.
  CQueryObjectDialog(QueryLocation* location, UINT mode, UINT* lock, const char* application,
                     const char* database, const char* server, const char* user, UINT serverContext,
                     char* fileName, CWnd* parent, UINT clientSide);
  ~CQueryObjectDialog() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Whether the dialog has been ended (its window may still stand until the modal loop sees it).
  bool Ended() const { return m_ended; }

  // The client-library instance the local contexts and the returned lists belong to: the
  // host's, unless a caller sets another before showing the dialog.
  QORHINST m_instance;

  CString m_name;
  CString m_application;
  CString m_database;
  CString m_server;
  CString m_user;
  int m_lock = 0;
  UINT m_mode;
  UINT m_initialised = 0;
  UINT m_clientSide;
  UINT m_serverContext;
  UINT m_objectType = RQD_OBJECT_QUERY;

 private:
  BOOL OnCommand(int id, int code);
  void OnServerSide();
  void OnClientSide();
  void OnKindChanged();
  void OnObjectSelected();
  void OnFileSystem();
  void OnHelp();
  void InitServerSide();
  void InitOpen();
  void InitSave();
  void InitName();
  // A name read by the data exchange against its field: a longer or malformed one is refused
  // with the message naming item, and the exchange fails on its control.
  void CheckName(CDataExchange* dx, const CString& name, size_t limit, UINT item);
  // The listings; false when a failure ended the dialog.
  bool ListApplications();
  bool ListDatabases();
  bool ListObjects();
  bool SwitchToClientSide();
  // A local context for the working location, made once per dialog; false when none.
  bool UseLocalContext();
  // Checks a chosen file against the mode's extension rules; false after a message. path
  // may receive the default extension.
  bool AcceptFile(CString& path, const CString& extension);
  // Selects the first entry of a drop-down list that starts with text (case ignored),
  // searching from the second entry on and then the first.
  void SelectPrefix(int id, const char* text);
  CString SelectedText(int id) const;
  // A message of the composer's strings; its answer.
  int Message(UINT id, UINT type);
  void Refuse(UINT id, int focus);
  void End(int result);

  QueryLocation* m_location;
  UINT* m_lockRequest;
  char* m_fileName;
  QueryLocation m_edit{};
  CString m_chosenName;
  int m_chosenLock = 0;
  QORHCTX m_localContext = 0;
  bool m_ended = false;
};

#endif
