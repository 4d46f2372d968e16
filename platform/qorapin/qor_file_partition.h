// The partition definition file format: a definition context to bytes and back.
//
// Portable: the blocks of a read context come from an allocator the caller hands in (the
// library's QorAlloc in the DLL, the heap in native tests), and password fields go through
// a cipher the caller hands in, so the format builds and is tested without Windows.
//
// Layout (little-endian):
//   "QPDF", u16 version 1, u8 key kind (1 store key, 2 the Windows user's key), u8 0,
//   owner server char[31], application char[9], database char[9], u16 record count,
//   then each record:
//     partner server char[31], application char[9], database char[9], user char[31],
//     sealed password, u8 has description [, text], u16 area count, area texts,
//     u16 type, u16 data role, u16 outline role, member maps, u8 has area maps
//     [, area count member maps], u32 replication value, u8 replication flag,
//     u8 target updatable, link user char[31], sealed link password,
//     u32 retained state, u32 outline state
//   and nothing after the last record.
//   char[n]: n bytes, NUL-terminated, zero after the NUL. text: u32 length, that many bytes,
//   no NUL. member maps: u32 count, count pairs of texts (source, target). sealed password:
//   u16 length, that many bytes of the cipher's output; length 0 for an empty password.
//   Each sealed password is bound to the header (magic to record count, 59 bytes), its
//   record's partner names and user (80 bytes) and which of the two passwords it is: a file
//   whose owner or header was edited, or a password moved to another record, no longer opens:
//   under the store's key the file is refused; under the Windows user's key (a client file,
//   whose owner grants nothing) the password reads as empty, as for another user, who types it
//   again.
#ifndef QOR_FILE_PARTITION_H
#define QOR_FILE_PARTITION_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "qorapin.h"

// Where the blocks of a read context come from and go back to.
class QorPartBlocks {
 public:
  virtual ~QorPartBlocks() {}
  // A zeroed block of size bytes, or null.
  virtual void *alloc(uint32_t size) = 0;
  // A null block is allowed and does nothing.
  virtual void release(void *block) = 0;
};

// Seals and opens password fields, each bound to the bytes of the file that place it (the
// cipher authenticates them without storing them). open fails for a blob that another key
// sealed, that was changed, or whose bound bytes differ from those it was sealed with.
class QorPartCipher {
 public:
  virtual ~QorPartCipher() {}
  virtual bool seal(const std::string &clear, const std::string &bound, std::string *blob) = 0;
  virtual bool open(const std::string &blob, const std::string &bound, std::string *clear) = 0;
};

enum QorPartKey : uint8_t { QOR_PART_KEY_STORE = 1, QOR_PART_KEY_USER = 2 };

enum QorPartStatus {
  QOR_PART_OK = 0,
  QOR_PART_TRUNCATED,   // a field runs past the end of the data
  QOR_PART_MAGIC,       // not a definition file, or a version this code does not read
  QOR_PART_COUNT,       // a count larger than the rest of the data can hold
  QOR_PART_TEXT,        // a text without its NUL, with a NUL inside, or over its limit
  QOR_PART_TRAILING,    // bytes after the last record
  QOR_PART_MEMORY,      // an allocation failed
  QOR_PART_RECORD,      // (writing) a record whose counts and pointers disagree
  QOR_PART_SEAL,        // (writing) the cipher failed
  QOR_PART_UNSEALED,    // a password sealed with the store's key does not open: another key
                        // sealed it, or the file's header, its record or the password changed
};

// The longest password, in bytes (a record's password field less its NUL).
const uint32_t kQorPartPasswordMax = 100;

// Appends the file's bytes for ctx to *out. Fixed text fields are written up to their NUL
// (the rest zero), so nothing of memory beyond a text reaches the file.
QorPartStatus qorPartEncode(const PartitionDefContext &ctx, QorPartKey key, QorPartCipher &cipher,
                            std::string *out);

// Reads a file's bytes into ctx's owner names, record count and records, every block from
// blocks. On failure nothing stays allocated and ctx holds no records. *key receives the
// file's key kind (may be null).
QorPartStatus qorPartDecode(const unsigned char *data, size_t size, QorPartCipher &cipher,
                            QorPartBlocks &blocks, PartitionDefContext *ctx, QorPartKey *key);

// Reads only a file's owner names into ctx (its records untouched).
QorPartStatus qorPartReadOwner(const unsigned char *data, size_t size, PartitionDefContext *ctx);

// Frees ctx's record array and every block its records point to, tolerating null pointers
// and null elements; passwords are zeroed first. ctx then holds no records.
void qorPartFreeRecords(PartitionDefContext *ctx, QorPartBlocks &blocks);

#endif  // QOR_FILE_PARTITION_H
