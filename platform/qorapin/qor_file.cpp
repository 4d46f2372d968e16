// File framing: header records and opcode records of the client library's files.
#include "qorapin.h"
#include "qor_file_guard.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

// Reads and writes files made of a checked header followed by opcode records, each carrying its
// own body length. The exported calls check their arguments, encode or decode numbers as
// little-endian bytes and pass the data to rawRead and rawWrite. Those two share the handle's
// position, size and last operation, so a record can be begun with an unknown length and patched
// once its body is written. An opened file stays read-only until its first write swaps in a new
// stream. Closing the handle is what completes a written file.
struct QorFramedFile {
  FILE *fp;
  QorClientStream *stream;  // what qorCloseClientStream needs for a file written
  char *path;               // an opened file's name until its first write, which rewrites it whole
  uint32_t position;  // current byte offset
  uint32_t size;      // bytes in the file
  int lastOp;         // 0 none or seek, 1 read, 2 write: stdio needs a seek between the two
  // Lent to stdio by setvbuf, so the stream must be closed before the handle is freed.
  char buffer[65536];
};

namespace {

// Byte by byte, so the file is the same whatever the machine's byte order or alignment: 0x1234 is
// stored as 34 12.
void putU16(unsigned char *p, uint32_t v) {
  p[0] = (unsigned char)(v & 0xFF);
  p[1] = (unsigned char)((v >> 8) & 0xFF);
}

void putU32(unsigned char *p, uint32_t v) {
  putU16(p, v & 0xFFFF);
  putU16(p + 2, v >> 16);
}

uint32_t getU16(const unsigned char *p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }

uint32_t getU32(const unsigned char *p) { return getU16(p) | (getU16(p + 2) << 16); }

bool seekTo(QORHFILE f, uint32_t pos) {
  if (fseek(f->fp, (long)pos, SEEK_SET) != 0) return false;
  f->position = pos;
  // A seek satisfies stdio's rule for switching between reading and writing, so either may follow.
  f->lastOp = 0;
  return true;
}

// An opened file is read where it is; its first write puts the bytes read so far, and the
// rest, into a file written whole (qorCreateClientStream), as a created file is: no file a
// client named is written in place.
bool beginRewrite(QORHFILE f) {
  // The whole content is held in memory before the new stream is made, because without a path rule
  // creating it truncates this same file.
  std::string bytes;
  char part[0x10000];
  if (fseek(f->fp, 0, SEEK_SET) != 0) return false;
  for (size_t n; (n = fread(part, 1, sizeof part, f->fp)) > 0;) bytes.append(part, n);
  if (ferror(f->fp) || bytes.size() != f->size) return false;
  QorClientStream *stream = nullptr;
  FILE *written = qorCreateClientStream(f->path, &stream);
  if (!written) return false;
  // The new stream takes over at the handle's position, so a caller who had seeked before the
  // first write still writes at that place.
  if (fwrite(bytes.data(), 1, bytes.size(), written) != bytes.size() || fseek(written, (long)f->position, SEEK_SET) != 0) {
    qorCloseClientStream(written, stream, false);
    return false;
  }
  fclose(f->fp);
  f->fp = written;
  f->stream = stream;
  free(f->path);
  // A null path marks the rewrite as done; later writes go straight to the new stream.
  f->path = nullptr;
  f->lastOp = 0;
  return true;
}

QORSTS rawWrite(QORHFILE f, const void *data, uint32_t n) {
  // An empty write returns before the rewrite, so it leaves an opened file untouched.
  if (n == 0) return 0;
  if (f->path && !beginRewrite(f)) return QOR_FILE_ERR_WRITE;
  if (f->lastOp == 1 && !seekTo(f, f->position)) return QOR_FILE_ERR_WRITE;
  // Positions are 32-bit: at 0xFFFFFFFE one more byte is accepted, two are refused.
  if ((uint64_t)f->position + n > 0xFFFFFFFFu) return QOR_FILE_ERR_WRITE;
  if (fwrite(data, 1, n, f->fp) != n) return QOR_FILE_ERR_WRITE;
  f->lastOp = 2;
  f->position += n;
  if (f->position > f->size) f->size = f->position;
  return 0;
}

QORSTS rawRead(QORHFILE f, void *data, uint32_t n) {
  if (n == 0) return 0;
  // The position may lie past the end after a seek, so it is tested first; otherwise size -
  // position would wrap to a huge number. A read that reaches beyond the end is refused whole.
  if (f->position > f->size || n > f->size - f->position) return QOR_FILE_ERR_READ;
  if (f->lastOp == 2 && !seekTo(f, f->position)) return QOR_FILE_ERR_READ;
  size_t got = fread(data, 1, n, f->fp);
  f->lastOp = 1;
  // A short read still advances by what was got, keeping the position in step with stdio.
  f->position += (uint32_t)got;
  return got == n ? 0 : QOR_FILE_ERR_READ;
}

// Opens fileName to be read ("rb") or creates it to be written whole ("w+b").
QORSTS openWith(QORHFILE *phFile, const char *fileName, const char *mode) {
  if (!phFile || !fileName) return QOR_FILE_ERR_ARGUMENT;
  *phFile = 0;
  QORHFILE f = (QORHFILE)calloc(1, sizeof(QorFramedFile));
  if (!f) return QOR_FILE_ERR_MEMORY;
  const bool create = mode[0] == 'w';
  f->fp = create ? qorCreateClientStream(fileName, &f->stream) : qorOpenClientFile(fileName, mode);
  if (f->fp && !create) {
    f->path = (char *)malloc(strlen(fileName) + 1);
    if (f->path) memcpy(f->path, fileName, strlen(fileName) + 1);
  }
  if (!f->fp || (!create && !f->path)) {
    // An open stream here means that copying the name failed. That happens only for a file opened
    // to be read, so a plain fclose is enough.
    const QORSTS sts = f->fp ? QOR_FILE_ERR_MEMORY : QOR_FILE_ERR_OPEN;
    if (f->fp) fclose(f->fp);
    free(f);
    return sts;
  }
  // Must come before any other operation on the stream. The stream made by a later rewrite does
  // not use this buffer.
  setvbuf(f->fp, f->buffer, _IOFBF, sizeof f->buffer);
  long end = 0;
  if (fseek(f->fp, 0, SEEK_END) != 0 || (end = ftell(f->fp)) < 0 || fseek(f->fp, 0, SEEK_SET) != 0) {
    if (create) {
      // False keeps a staged file from replacing the client's.
      qorCloseClientStream(f->fp, f->stream, false);
    } else {
      fclose(f->fp);
    }
    free(f->path);
    free(f);
    return QOR_FILE_ERR_OPEN;
  }
  f->size = (uint32_t)end;
  *phFile = f;
  return 0;
}

}  // namespace

// qORCreateFile
QORFUNC(QORSTS) qORCreateFile(void *, QORHFILE *phFile, const char *fileName) {
  return openWith(phFile, fileName, "w+b");
}

// qOROpenFile
QORFUNC(QORSTS) qOROpenFile(void *, QORHFILE *phFile, const char *fileName) {
  return openWith(phFile, fileName, "rb");
}

// qORWriteHeader
QORFUNC(QORSTS) qORWriteHeader(void *, QORHFILE hFile, uint32_t type, const void *header) {
  // The type is stored in 16 bits; a larger one would be cut and fail to match when read.
  if (!hFile || !header || type > 0xFFFF) return QOR_FILE_ERR_ARGUMENT;
  unsigned char prefix[QOR_FILE_PREFIX_SIZE];
  putU32(prefix, QOR_FILE_MAGIC);
  putU16(prefix + 4, type);
  putU16(prefix + 6, QOR_FILE_FORMAT_VERSION);
  putU32(prefix + 8, QOR_FILE_HEADER_SIZE);
  QORSTS sts = rawWrite(hFile, prefix, sizeof prefix);
  return sts ? sts : rawWrite(hFile, header, QOR_FILE_HEADER_SIZE);
}

// qORReadHeader
QORFUNC(QORSTS) qORReadHeader(void *, QORHFILE hFile, uint32_t type, void *header) {
  if (!hFile || !header) return QOR_FILE_ERR_ARGUMENT;
  unsigned char prefix[QOR_FILE_PREFIX_SIZE];
  QORSTS sts = rawRead(hFile, prefix, sizeof prefix);
  if (sts) return sts;
  if (getU32(prefix) != QOR_FILE_MAGIC || getU16(prefix + 4) != type ||
      getU16(prefix + 6) != QOR_FILE_FORMAT_VERSION || getU32(prefix + 8) != QOR_FILE_HEADER_SIZE)
    return QOR_FILE_ERR_HEADER;
  return rawRead(hFile, header, QOR_FILE_HEADER_SIZE);
}

// qORWriteOpcode
QORFUNC(QORSTS) qORWriteOpcode(void *, QORHFILE hFile, uint16_t opcode, uint16_t version) {
  if (!hFile) return QOR_FILE_ERR_ARGUMENT;
  unsigned char head[QOR_OPCODE_HEADER_SIZE];
  putU16(head, opcode);
  putU16(head + 2, version);
  // The length stays 0 until qOREndOpcode patches it, so a record without a body needs no end
  // call.
  putU32(head + 4, 0);
  return rawWrite(hFile, head, sizeof head);
}

// qORBeginOpcode
QORFUNC(QORSTS) qORBeginOpcode(void *hCtx, QORHFILE hFile, uint16_t opcode, uint16_t version,
                               uint32_t *position) {
  if (!hFile || !position) return QOR_FILE_ERR_ARGUMENT;
  // Taken before the header is written, since qOREndOpcode expects the record's start, not its
  // body's.
  uint32_t start = hFile->position;
  QORSTS sts = qORWriteOpcode(hCtx, hFile, opcode, version);
  if (sts == 0) *position = start;
  return sts;
}

// qOREndOpcode
QORFUNC(QORSTS) qOREndOpcode(void *, QORHFILE hFile, uint32_t position) {
  if (!hFile) return QOR_FILE_ERR_ARGUMENT;
  uint32_t end = hFile->position;
  // Keeps the length below from wrapping. With an 8-byte header, a start of 100 and an end of 150
  // give 42, stored at offset 104.
  if ((uint64_t)position + QOR_OPCODE_HEADER_SIZE > end) return QOR_FILE_ERR_ARGUMENT;
  unsigned char len[4];
  putU32(len, end - position - QOR_OPCODE_HEADER_SIZE);
  if (!seekTo(hFile, position + 4)) return QOR_FILE_ERR_WRITE;
  QORSTS sts = rawWrite(hFile, len, sizeof len);
  // Goes back to the record's end even when the patch failed, so the next record does not land
  // inside this one.
  if (!seekTo(hFile, end)) return QOR_FILE_ERR_WRITE;
  return sts;
}

// qORReadOpcode
QORFUNC(QORSTS) qORReadOpcode(void *, QORHFILE hFile, uint16_t *opcode, uint16_t *version,
                              uint32_t *length) {
  if (!hFile || !opcode || !version || !length) return QOR_FILE_ERR_ARGUMENT;
  unsigned char head[QOR_OPCODE_HEADER_SIZE];
  QORSTS sts = rawRead(hFile, head, sizeof head);
  if (sts) return sts;
  uint32_t len = getU32(head + 4);
  // A body running past the file's end is refused before the outputs are set. On success the
  // position is at the body, which the caller reads or skips.
  if (len > hFile->size - hFile->position) return QOR_FILE_ERR_RECORD;
  *opcode = (uint16_t)getU16(head);
  *version = (uint16_t)getU16(head + 2);
  *length = len;
  return 0;
}

// qORLseek
QORFUNC(QORSTS) qORLseek(void *, QORHFILE hFile, int32_t offset, uint32_t origin,
                         uint32_t *newPosition) {
  if (!hFile || origin > 2) return QOR_FILE_ERR_ARGUMENT;
  int64_t base = origin == 0 ? 0 : origin == 1 ? (int64_t)hFile->position : (int64_t)hFile->size;
  // Worked out in 64 bits, so offset -10 from position 4 gives -6 and is refused instead of
  // wrapping. A target past the end is accepted.
  int64_t target = base + offset;
  if (target < 0 || target > 0xFFFFFFFFll) return QOR_FILE_ERR_ARGUMENT;
  if ((uint32_t)target != hFile->position && !seekTo(hFile, (uint32_t)target))
    return QOR_FILE_ERR_WRITE;
  if (newPosition) *newPosition = hFile->position;
  return 0;
}

// qORWrite
QORFUNC(QORSTS) qORWrite(void *, QORHFILE hFile, const void *buffer, uint32_t size) {
  if (!hFile || (!buffer && size)) return QOR_FILE_ERR_ARGUMENT;
  return rawWrite(hFile, buffer, size);
}

// qORRead
QORFUNC(QORSTS) qORRead(void *, QORHFILE hFile, void *buffer, uint32_t size) {
  if (!hFile || (!buffer && size)) return QOR_FILE_ERR_ARGUMENT;
  return rawRead(hFile, buffer, size);
}

// qORCloseFile
QORFUNC(QORSTS) qORCloseFile(void *, QORHFILE hFile) {
  if (!hFile) return QOR_FILE_ERR_ARGUMENT;
  // Buffered bytes are flushed and a staged file takes the client's name here, so a write can
  // still fail at this point. The handle is freed either way.
  const bool ok = qorCloseClientStream(hFile->fp, hFile->stream);
  free(hFile->path);
  free(hFile);
  return ok ? 0 : QOR_FILE_ERR_WRITE;
}
