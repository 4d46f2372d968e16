// Query files: the location record a worksheet keeps of its query. Reading and writing
// the files joins this module later.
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

// The Windows build's file helpers of query files.
// A free "QOR%.5d.TMP" name in TEMP (or the client folder), its empty file already made so
// no one else takes it; buffer of RQD_TEMP_NAME_SIZE. Null when there is none.
char* MakeTempFileName(char* buffer);
// The client folder below the installation root, made when missing: 0, or 1 when there is
// no root or it does not fit the buffer whole.
int GetClientFolder(char* buffer, size_t size);

#endif
