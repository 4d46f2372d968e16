// Query files: the location record a worksheet keeps of its query, the open query file,
// and the operations that fetch, write and put query files and objects.
#ifndef RQD_QUERYFILE_H
#define RQD_QUERYFILE_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Where a worksheet's query lives: a server object or a local file.
struct QueryLocation {
  uint32_t context;
  uint32_t objectType;
  char server[31];
  char application[9];
  char database[9];
  char name[256];
};
#pragma pack(pop)
static_assert(sizeof(QueryLocation) == 313, "a query location is 313 bytes in files and peers");

// Object types of queries and scripts handed to the client library.
#define RQD_OBJECT_QUERY 0x10000000u
#define RQD_OBJECT_OLD_QUERY 0x10000u
#define RQD_OBJECT_REPORT 4u

// Bytes of a temporary name's buffer.
#define RQD_TEMP_NAME_SIZE 256

// An open query file, made by CreateTempQueryFile or OpenQueryFile and freed by
// CommitQueryFile or DiscardQueryFile.
struct QueryFileHandle {
  void* file;         // the open file (a file handle), null when closed
  uint32_t writing;   // 1: a temporary file written for a save; 0: read
  uint32_t lock;      // the lock request the server operations were given
  uint32_t temporary; // 1: path is a temporary file, deleted with the handle
  char path[256];     // the temporary file, or the local query file read in place
};

// Statuses of the query-file operations; any other value is the client library's.
#define RQD_FILE_OK 0
#define RQD_FILE_REFUSED 1       // a text did not fit its field (the save says which)
#define RQD_FILE_NOT_OPENED 2    // creating, opening, writing or moving a file failed
#define RQD_FILE_NO_TEMP_NAME 3
#define RQD_FILE_NO_HANDLE 4     // no memory, or no file to commit

// One record: its tag (two bytes, little-endian) and the tag's payload. Writing: 0, 1 for an
// unknown tag (only the tag is written) or 2 when the bytes did not all go. Reading into a
// buffer of at least 2 + 540 bytes: 0, 1 for an unknown tag or a record cut short.
int WriteQueryRecord(void* file, const uint8_t* record);
int ReadQueryRecord(void* file, uint8_t* buffer);
// A temporary file open for writing (a handle with writing 1, lock 0).
int CreateTempQueryFile(QueryFileHandle** handle);
// Opens a query for reading: a local file in place, or a server object fetched into a
// temporary file, locked when *lock asks (never an older query; an object this user holds
// already is fetched without asking again, *lock then 0).
int OpenQueryFile(const char* user, const QueryLocation* at, uint32_t* lock, QueryFileHandle** handle);
// Closes the file; after writing, puts it in place: the server object (locked for this
// user, the lock kept) or the local file, replaced only once the new one is whole. The
// temporary file is deleted and the handle freed on every path.
int CommitQueryFile(uint32_t context, QueryLocation* at, QueryFileHandle* handle);
// Closes the file without putting it anywhere; a temporary file is deleted, the handle freed.
void DiscardQueryFile(QueryFileHandle* handle);

// The Windows build's file helpers of query files.
// A free "QOR%.5d.TMP" name in TEMP (or the client folder), its empty file already made so
// no one else takes it; buffer of RQD_TEMP_NAME_SIZE. Null when there is none.
char* MakeTempFileName(char* buffer);
// The client folder below the installation root, made when missing: 0, or 1 when there is
// no root or it does not fit the buffer whole.
int GetClientFolder(char* buffer, size_t size);

#endif
