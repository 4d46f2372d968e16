// The partition module's single environment: the databases it knows (it owns every
// TQorCube), its own log-ins, the font of its grids, and its side of the console (start-up,
// exit and the notifications of connections, applications and databases).
#ifndef TQOR_ENV_H
#define TQOR_ENV_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "adm_connect.h"
#include "fw_coll.h"
#include "fw_string.h"
#include "qorapin.h"

class CWnd;
class TQorCube;
struct AdmObjectRecord;

// Kinds of NamesMatch.
enum TQorNameKind { TQOR_NAME_SERVER, TQOR_NAME_APPLICATION, TQOR_NAME_DATABASE, TQOR_NAME_USER, TQOR_NAME_EXACT };
// Kinds 0 to 3 compare without regard to case, 4 exactly; other kinds never match.
int NamesMatch(const CString& a, const CString& b, int kind);

class TQorEnv {
 public:
  TQorEnv();
  ~TQorEnv();
  TQorEnv(const TQorEnv&) = delete;
  TQorEnv& operator=(const TQorEnv&) = delete;

  static const char* const className;

  // 0 ends the console's start-up.
  int Init();
  void CleanUpApp();

  // Finds the database (names without regard to case) or makes it; null for an empty name
  // or no memory. A new cube takes the context and log-in of a live cube of its server.
  TQorCube* GetDatabase(const CString& server, const CString& application, const CString& database, QORHCTX context);
  // The record of the console's active window when it is a server browser; null otherwise.
  static const AdmObjectRecord* ActiveFolderRecord();
  // The database of the active server browser when it names one and the login user may work
  // with it; null otherwise (a user without access has been told so, for method).
  TQorCube* GetActiveDatabase(const char* method);
  void AttachServer(const AdmConnection* connection);
  // The key under which names compare as the environment compares them (folded case).
  static std::string PathKey(const CString& server, const CString& application, const CString& database) {
    return Key(server, application, database);
  }
  CString GetServerOfContext(QORHCTX context);
  QORHCTX GetServerContext(const CString& server);
  int IsServerConnected(const CString& server) { return GetServerContext(server) != 0; }
  void UpdateServerLogin(const CString& server, QORHCTX context, const CString& user, const CString& second);
  TQorCube* FindInitialDatabase(const CString& server, const CString& application);
  int ListServerNames(CStringList& out, BOOL connectedOnly);
  int ListApplicationNames(const CString& server, CStringArray& out);
  int ListDatabaseNames(const CString& server, const CString& application, CStringArray& out);

  TQorCube* ConnectCube(TQorCube* cube, CWnd* owner);
  TQorCube* LoginDatabase(CString server, CString application, CString database, CString user, CString password,
                          int option, CWnd* owner);

  const LOGFONTA* GetFont() const { return &font_; }
  LOGFONTA* GetFont() { return &font_; }
  CPtrList& Cubes() { return cubes_; }
  static QORHCTX LocalContext() { return localContext_; }

  // What the console's notifications do to the list.
  void OnServerLogout(const char* server);
  void OnDatabaseCreated(QORHCTX context, const char* application, const char* database);
  void OnDatabaseDeleted(QORHCTX context, const char* application, const char* database);
  void OnDatabaseRenamed(QORHCTX context, const char* application, const char* oldName, const char* newName);
  void OnApplicationDeleted(QORHCTX context, const char* application);
  void OnApplicationRenamed(QORHCTX context, const char* oldName, const char* newName);

  // The fatal path: every cube releases what this console holds for it.
  void ReleaseForExit();

 private:
  void InitState();
  void DeleteAll();
  void Disconnect(TQorCube* cube);
  // Unlinks and deletes the cube at pos.
  void Drop(POSITION pos);
  void Reindex();
  void IndexNew(TQorCube* cube);
  TQorCube* LiveCubeOf(const CString& server);
  static std::string Fold(const CString& text);
  static std::string Key(const CString& server, const CString& application, const CString& database);

  LOGFONTA font_;
  CPtrList cubes_{10};
  QORHINST* apiInstance_ = nullptr;
  AdmConnection** connections_ = nullptr;
  static QORHCTX localContext_;

  // Lookups by name: the first cube of each folded path, and the last live cube of each
  // server, in list order. Rebuilt when a cube is dropped, renamed or disconnected.
  std::unordered_map<std::string, TQorCube*> byPath_;
  std::unordered_map<std::string, TQorCube*> liveByServer_;
  std::unordered_map<TQorCube*, size_t> order_;
  size_t nextOrder_ = 0;
  bool indexed_ = false;
};

extern TQorEnv g_qorEnv;
// The database of a path "server:application:database" (application and database taken from
// the right), found or made by GetDatabase with context 0; null when a part is empty.
TQorCube* GetCubeFromPath(const CString& path);
// What Init answers the console after its work (tests make start-up fail with 0).
extern int g_qorEnvInitResult;

// The Partition Manager window's redisplay when it is open (tqor_browserview.cpp); the hook
// lets tests count the calls.
extern void (*g_tqorRefreshHook)();
void admRefreshPartitionManager();
// Takes the window off the modeless-dialog list and destroys it, when it is open.
void tqorClosePartitionManager();

#endif
