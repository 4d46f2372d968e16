// The open and save roads on a 10 MB server object against the bare fetch and store they
// wrap (the store is a folder, fetch and store are file copies), and a temporary name in a
// folder where 10,000 names are taken. Goals: the roads add at most 10 %, the name takes
// under 0.5 s. --quick: a 1 MB object, 1,000 names taken, one round.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adm_main.h"
#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_transfer.h"
#include "bench_quick.h"

namespace {
size_t kSize = 10u << 20;
std::string g_store;
// Serves as the source of each write and the target of each read. Its size decides how many bytes
// make a complete transfer.
std::vector<char> g_content;

std::string storePath(const char* object) { return g_store + "\\" + object; }

// FALSE lets CopyFileA replace an existing target, so a temporary file that is already there does
// not make the fetch fail. StoreObject relies on the same to overwrite the object in each round.
QORSTS QORAPI FetchObject(QORHCTX, uint32_t, const char*, const char*, const char* object, const char* file, uint16_t) {
  return CopyFileA(storePath(object).c_str(), file, FALSE) ? 0 : 1;
}
QORSTS QORAPI StoreObject(QORHCTX, uint32_t, const char*, const char*, const char* object, const char* file, uint16_t) {
  return CopyFileA(file, storePath(object).c_str(), FALSE) ? 0 : 1;
}
QORSTS QORAPI Unlock(QORHCTX, uint32_t, const char*, const char*, const char*) { return 0; }

// Reads the whole buffer in one call; a file shorter than g_content counts as a failure.
bool readAll(const char* path) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  BOOL ok = ReadFile(f, g_content.data(), static_cast<DWORD>(g_content.size()), &got, nullptr);
  CloseHandle(f);
  return ok && got == g_content.size();
}
// CREATE_ALWAYS empties an older file, so the result holds exactly the buffer. The handle is
// opened without sharing and must be closed before StoreObject can copy the file.
bool writeAll(const char* path) {
  HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  BOOL ok = WriteFile(f, g_content.data(), static_cast<DWORD>(g_content.size()), &put, nullptr);
  CloseHandle(f);
  return ok && put == g_content.size();
}

HWND g_editor = nullptr;
LRESULT CALLBACK EditorProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
// Reads the fetched file just as the raw half of a round does, so both halves carry the same file
// work. It then hangs the record on the window, where main finds it through admGetRecord and later
// frees it.
int Opener(HWND, AdmObjectRecord* record, HWND* window) {
  readAll(record->fileName);
  SetWindowLongPtrA(g_editor, ADM_WL_RECORD, reinterpret_cast<LONG_PTR>(record));
  *window = g_editor;
  return 0;
}
// Returns 0 on success and 7 if the file could not be written whole.
int Writer(HWND, AdmObjectRecord* target) { return writeAll(target->fileName) ? 0 : 7; }
void Title(HWND, AdmObjectRecord*) {}
const AdmEditorOverride kEditor = {Opener, Writer, Title};

double seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}
LARGE_INTEGER now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}
}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  // Must come before g_content is sized, because the buffer and the stored object take their
  // length from kSize.
  if (quick) kSize = 1u << 20;
  const int taken = quick ? 1000 : 10000;
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string root = std::string(cwd) + "\\bench-transfer";
  g_store = root + "\\store";
  std::string temp = root + "\\temp";
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA(g_store.c_str(), nullptr);
  CreateDirectoryA(temp.c_str(), nullptr);
  // Changes the environment of this process only, and has to happen before the first temporary
  // name is requested.
  SetEnvironmentVariableA("TEMP", temp.c_str());
  g_content.assign(kSize, 'x');
  writeAll(storePath("Big").c_str());

  // 10,000 names taken: the first free one comes after all of them.
  for (int i = 0; i < taken; ++i) {
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%s\\QOR%.5d.TMP", temp.c_str(), i);
    // Only the name matters, so the file stays empty and its handle is closed at once. The names
    // run from QOR00000.TMP to QOR09999.TMP.
    CloseHandle(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  char path[MAX_PATH];
  LARGE_INTEGER t0 = now();
  int made = admMakeTempFileName(path, sizeof path);
  double nameTime = seconds(t0, now());
  DeleteFileA(path);
  // The taken names are removed before the rounds, so a crowded folder does not add to the times
  // of the roads.
  for (int i = 0; i < taken; ++i) {
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%s\\QOR%.5d.TMP", temp.c_str(), i);
    DeleteFileA(name);
  }

  AdmConnection connection = {};
  strcpy(connection.server, "ALPHA");
  strcpy(connection.user, "admin");
  connection.context = 7;
  g_connectionList = &connection;
  AdmTransferApi& api = admTransferApi();
  api.QorGetObject = FetchObject;
  api.QorPutObject = StoreObject;
  api.QorUnlockObject = Unlock;
  admSetEditorOverride(&kEditor);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = EditorProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "BenchEditor";
  // The extra bytes hold the record pointer that Opener stores with SetWindowLongPtrA.
  wc.cbWndExtra = ADM_WL_CHILD_BYTES;
  RegisterClassA(&wc);
  // A message-only window is never shown, which keeps painting out of the measurement.
  g_editor = CreateWindowA("BenchEditor", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (!g_editor) fprintf(stderr, "no editor window\n");

  const int kRounds = quick ? 1 : 5;
  double raw = 0, road = 0;
  bool ok = made == 1;
  for (int round = 0; round < kRounds; ++round) {
    std::string copy = temp + "\\raw.tmp";
    LARGE_INTEGER a = now();
    // The raw half does fetch, read, write and store. After a failure the && chain skips the
    // remaining raw steps, in later rounds too, and the program ends with exit code 1.
    ok = ok && FetchObject(7, 2, "Retail", "Brews", "Big", copy.c_str(), 1) == 0 && readAll(copy.c_str());
    DeleteFileA(copy.c_str());
    ok = ok && writeAll(copy.c_str()) && StoreObject(7, 2, "Retail", "Brews", "Big", copy.c_str(), 0) == 0;
    DeleteFileA(copy.c_str());
    LARGE_INTEGER b = now();
    admOpenObject(nullptr, "ALPHA", "Retail", "Brews", "Big", QOR_OBJ_CALC, 7, 1, 1);
    // The record attached by Opener is the sign that the object was opened. Saving is tried only
    // then, and -1 marks a save that was not attempted.
    bool opened = admGetRecord(g_editor) != nullptr;
    int saved = opened ? admSaveDocument(g_editor, 0) : -1;
    if (!opened || saved != 0) fprintf(stderr, "round %d: opened %d, saved %d\n", round, opened ? 1 : 0, saved);
    ok = ok && opened && saved == 0;
    LARGE_INTEGER c = now();
    raw += seconds(a, b);
    road += seconds(b, c);
    // The file name is freed first because its pointer lies inside the record. Clearing the slot
    // keeps the next round from taking the freed record for a newly opened object.
    if (AdmObjectRecord* record = admGetRecord(g_editor)) {
      memFree(record->fileName, __FILE__, __LINE__);
      memFree(record, __FILE__, __LINE__);
      SetWindowLongPtrA(g_editor, ADM_WL_RECORD, 0);
    }
  }
  printf("temporary name with %s taken: %.3f s (goal < 0.5 s)\n", quick ? "1,000" : "10,000", nameTime);
  // Times are averages per round. The percentage uses the totals: 2.0 s raw against 2.1 s for the
  // roads gives +5.0 %. Neither goal affects the exit code.
  printf("%s open and save: raw get and put %.3f s, the roads %.3f s, %+.1f %% (goal <= 10 %%)\n",
         quick ? "1 MB" : "10 MB", raw / kRounds, road / kRounds, raw > 0 ? (road - raw) * 100.0 / raw : 0.0);
  DeleteFileA(storePath("Big").c_str());
  return ok ? 0 : 1;
}
