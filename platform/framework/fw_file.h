// Files in memory: CMemFile grows a heap block as it is written; CSharedFile keeps its bytes
// in a global memory block that Detach hands over (to the clipboard).
#ifndef QOR_FW_FILE_H
#define QOR_FW_FILE_H

#include <windows.h>

class CMemFile {
 public:
  explicit CMemFile(UINT growBytes = 1024) : m_growBytes(growBytes ? growBytes : 1024) {}
  virtual ~CMemFile();
  CMemFile(const CMemFile&) = delete;
  CMemFile& operator=(const CMemFile&) = delete;

  // Appends at the position, growing the block by whole steps; FALSE when it cannot grow
  // (nothing is written then).
  BOOL Write(const void* data, UINT count);
  UINT Read(void* buffer, UINT count);
  // From the start (SEEK_SET), the position (SEEK_CUR) or the end (SEEK_END); the new
  // position, or -1 for a position before the start.
  LONG Seek(LONG offset, int from);
  DWORD GetLength() const { return m_length; }
  DWORD GetPosition() const { return m_position; }
  UINT GetGrowBytes() const { return m_growBytes; }
  // The bytes written so far; the file is empty afterwards and the caller owns the block.
  BYTE* Detach();

 protected:
  virtual BYTE* Alloc(DWORD bytes);
  virtual BYTE* Realloc(BYTE* block, DWORD bytes);
  virtual void Free(BYTE* block);
  BOOL GrowTo(DWORD length);

  UINT m_growBytes;
  BYTE* m_buffer = nullptr;
  DWORD m_bufferSize = 0;
  DWORD m_length = 0;
  DWORD m_position = 0;
};

class CSharedFile : public CMemFile {
 public:
  explicit CSharedFile(UINT allocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT growBytes = 4096)
      : CMemFile(growBytes), m_allocFlags(allocFlags) {}
  ~CSharedFile() override;

  // The global block holding the bytes written (unlocked); the caller owns it and the file
  // is empty afterwards. Null when nothing was ever written.
  HGLOBAL Detach();

 protected:
  BYTE* Alloc(DWORD bytes) override;
  BYTE* Realloc(BYTE* block, DWORD bytes) override;
  void Free(BYTE* block) override;

 private:
  UINT m_allocFlags;
  HGLOBAL m_memory = nullptr;
};

#endif
