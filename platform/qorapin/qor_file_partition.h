// The partition definition file format: a definition context to bytes and back.
//
// Portable: the blocks of a read context come from an allocator the caller hands in (the
// library's QorAlloc in the DLL, the heap in native tests), and password fields go through
// a cipher the caller hands in, so the format builds and is tested without Windows.
//
// Layout (little-endian):
//   "QPDF", u16 version 2, u8 key kind (1 store key, 2 the Windows user's key), u8 0,
//   owner server char[31], application char[9], database char[9], owner id u8[16],
//   key id u8[8], u16 record count,
//   then each record:
//     partner server char[31], application char[9], database char[9], user char[31],
//     sealed password, u8 has description [, text], u16 area count, area texts,
//     u16 type, u16 data role, u16 outline role, member maps, u8 has area maps
//     [, area count member maps], u32 replication value, u8 replication flag,
//     u8 target updatable, link user char[31], sealed link password,
//     u32 retained state, u32 outline state
//   and nothing after the last record.
//   char[n]: n bytes, NUL-terminated, zero after the NUL; a name, well-formed code page 932
//   (adm_text.h's rule, as the server takes names). text: u32 length, that many bytes, no NUL.
//   member maps: u32 count, count pairs of texts (source, target). sealed password: u16
//   length, that many bytes of the cipher's output; length 0 for an empty password; opened,
//   well-formed code page 932 too.
//   The owner id is the identity of the owning database (made with it, kept through renames,
//   new for a copy; zero in a client file), so a later database of the same name opens none
//   of an earlier one's files. The key id names the key the store's seals are under (zero
//   under the Windows user's key).
//   Each sealed password is bound to the whole header (83 bytes), every byte of its record
//   but the two sealed passwords, and which of the two it is: a file whose header or a
//   record's names, areas, mappings, numbers or link user were edited, or a password moved to
//   another record, no longer opens. Under the store's key such a file is refused, unless
//   the key id is not the cipher's: then the key that sealed the passwords is not here (a
//   moved store, a lost key) and they read as empty, to be entered again. Under the Windows
//   user's key (a client file, whose owner grants nothing) a password that does not open reads
//   as empty, as for another user, who types it again.
//   Version 1 (read, never written) had no owner id and key id (a 59-byte header); its seals
//   were bound to that header, the record's names and user and the field, or (the first files)
//   to nothing, under the key the cipher opens with openEarlier. A password of it that opens
//   under neither reads as empty.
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

enum QorPartKey : uint8_t { QOR_PART_KEY_STORE = 1, QOR_PART_KEY_USER = 2 };

// Seals and opens password fields, each bound to associated data made of the file's bytes
// that place it (the cipher authenticates them without storing them). open fails for a blob
// that another key sealed, that was changed, or whose associated data differ from those it
// was sealed with.
class QorPartCipher {
 public:
  virtual ~QorPartCipher() {}
  virtual bool seal(const std::string &clear, const std::string &associated, std::string *blob) = 0;
  virtual bool open(const std::string &blob, const std::string &associated, std::string *clear) = 0;
  // Opens a blob of a version 1 file, under the key that version sealed with.
  virtual bool openEarlier(const std::string &blob, const std::string &associated, std::string *clear) {
    return open(blob, associated, clear);
  }
  // Names the key seal uses (up to kQorPartKeyIdBytes bytes; empty for none).
  virtual std::string keyId() { return std::string(); }
};

const size_t kQorPartIdBytes = 16, kQorPartKeyIdBytes = 8;

// What a file's header says beyond its owner's names, and how its passwords read.
struct QorPartFacts {
  QorPartKey key = QOR_PART_KEY_STORE;
  uint16_t version = 0;
  std::string ownerId;            // kQorPartIdBytes bytes; zeros in a client file and in version 1
  bool passwordsDropped = false;  // store-key passwords sealed under a key the cipher does not hold
};

enum QorPartStatus {
  QOR_PART_OK = 0,
  QOR_PART_TRUNCATED,   // a field runs past the end of the data
  QOR_PART_MAGIC,       // not a definition file
  QOR_PART_VERSION,     // a definition file of a version this code does not read
  QOR_PART_COUNT,       // a count larger than the rest of the data can hold
  QOR_PART_TEXT,        // a text without its NUL, with a NUL inside, or over its limit; a name
                        // or password that is not well-formed code page 932 (read or written)
  QOR_PART_TRAILING,    // bytes after the last record
  QOR_PART_MEMORY,      // an allocation failed
  QOR_PART_RECORD,      // (writing) a record whose counts and pointers disagree
  QOR_PART_SEAL,        // (writing) the cipher failed
  QOR_PART_UNSEALED,    // a password sealed with the store's key named in the header does not
                        // open: the file's header, its record or the password changed
};

// The longest password, in bytes (a record's password field less its NUL).
const uint32_t kQorPartPasswordMax = 100;

// Appends the file's bytes for ctx to *out, in the current version, owned by the database of
// ownerId (kQorPartIdBytes bytes, or empty for zeros). Fixed text fields are written up to
// their NUL (the rest zero), so nothing of memory beyond a text reaches the file.
QorPartStatus qorPartEncode(const PartitionDefContext &ctx, QorPartKey key, const std::string &ownerId,
                            QorPartCipher &cipher, std::string *out);

// Reads a file's bytes into ctx's owner names, record count and records, every block from
// blocks. On failure nothing stays allocated and ctx holds no records. *facts receives what
// the header says and whether passwords were dropped (may be null).
QorPartStatus qorPartDecode(const unsigned char *data, size_t size, QorPartCipher &cipher,
                            QorPartBlocks &blocks, PartitionDefContext *ctx, QorPartFacts *facts);

// Reads only a file's owner names into ctx (its records untouched), and its header's facts
// (may be null; passwordsDropped stays false).
QorPartStatus qorPartReadOwner(const unsigned char *data, size_t size, PartitionDefContext *ctx,
                               QorPartFacts *facts = nullptr);

// Frees ctx's record array and every block its records point to, tolerating null pointers
// and null elements; passwords are zeroed first. ctx then holds no records.
void qorPartFreeRecords(PartitionDefContext *ctx, QorPartBlocks &blocks);

#endif  // QOR_FILE_PARTITION_H
