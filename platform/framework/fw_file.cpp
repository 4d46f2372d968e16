/*
 * Keeps a growing file in memory, in a malloc block or, for CSharedFile, in a global one. Write
 * reserves room through GrowTo, which reaches the virtual Alloc and Realloc, so the derived class
 * changes only where the bytes live.
 */
#include "fw_file.h"

#include <climits>
#include <cstdlib>
#include <cstring>

CMemFile::~CMemFile() {
  // CSharedFile's destructor clears m_buffer first, so its global block never reaches std::free
  // here.
  if (m_buffer) CMemFile::Free(m_buffer);
}

BYTE* CMemFile::Alloc(DWORD bytes) { return static_cast<BYTE*>(std::malloc(bytes)); }

BYTE* CMemFile::Realloc(BYTE* block, DWORD bytes) { return static_cast<BYTE*>(std::realloc(block, bytes)); }

void CMemFile::Free(BYTE* block) { std::free(block); }

BOOL CMemFile::GrowTo(DWORD length) {
  if (length <= m_bufferSize) return TRUE;
  // Rounds up to whole steps: with steps of 1024, a length of 1025 gives 2 steps and 2048 bytes.
  const DWORD steps = (length + m_growBytes - 1) / m_growBytes;
  if (steps > MAXDWORD / m_growBytes) return FALSE;
  const DWORD size = steps * m_growBytes;
  BYTE* block = m_buffer ? Realloc(m_buffer, size) : Alloc(size);
  // The members change only after success, since a failed realloc leaves the old block valid.
  if (!block) return FALSE;
  m_buffer = block;
  m_bufferSize = size;
  return TRUE;
}

BOOL CMemFile::Write(const void* data, UINT count) {
  if (count == 0) return TRUE;
  if (!data || count > MAXDWORD - m_position || !GrowTo(m_position + count)) return FALSE;
  std::memcpy(m_buffer + m_position, data, count);
  m_position += count;
  // Overwriting inside the file keeps its length: 3 bytes at position 4 of 10 move the position to
  // 7 only.
  if (m_position > m_length) m_length = m_position;
  return TRUE;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // Seek may go past the end, and this test keeps the subtraction below from wrapping.
  if (!buffer || m_position >= m_length) return 0;
  if (count > m_length - m_position) count = m_length - m_position;
  std::memcpy(buffer, m_buffer + m_position, count);
  m_position += count;
  return count;
}

LONG CMemFile::Seek(LONG offset, int from) {
  LONGLONG base = from == SEEK_CUR ? m_position : from == SEEK_END ? m_length : 0;
  const LONGLONG target = base + offset;
  // The position is returned as a LONG, hence the upper limit; a refused seek moves nothing.
  if (target < 0 || target > LONG_MAX) return -1;
  m_position = static_cast<DWORD>(target);
  return static_cast<LONG>(target);
}

BYTE* CMemFile::Detach() {
  BYTE* block = m_buffer;
  m_buffer = nullptr;
  // The length is lost here, so callers read GetLength beforehand.
  m_bufferSize = m_length = m_position = 0;
  return block;
}

// The shared file's block stays locked (m_buffer is its address) while the file is written,
// is unlocked to grow, and is handed over unlocked by Detach.
CSharedFile::~CSharedFile() {
  if (m_memory) ::GlobalFree(m_memory);
  m_memory = nullptr;
  m_buffer = nullptr;
}

BYTE* CSharedFile::Alloc(DWORD bytes) {
  m_memory = ::GlobalAlloc(m_allocFlags, bytes);
  return m_memory ? static_cast<BYTE*>(::GlobalLock(m_memory)) : nullptr;
}

BYTE* CSharedFile::Realloc(BYTE* block, DWORD bytes) {
  if (!m_memory) return nullptr;
  (void)block;
  ::GlobalUnlock(m_memory);
  // GMEM_DDESHARE is left out because it applies to allocation only.
  HGLOBAL grown = ::GlobalReAlloc(m_memory, bytes, m_allocFlags & ~GMEM_DDESHARE);
  if (!grown) {
    ::GlobalLock(m_memory);
    return nullptr;
  }
  m_memory = grown;
  return static_cast<BYTE*>(::GlobalLock(m_memory));
}

void CSharedFile::Free(BYTE*) {
  if (!m_memory) return;
  ::GlobalUnlock(m_memory);
  ::GlobalFree(m_memory);
  m_memory = nullptr;
}

HGLOBAL CSharedFile::Detach() {
  HGLOBAL memory = m_memory;
  if (memory) ::GlobalUnlock(memory);
  m_memory = nullptr;
  m_buffer = nullptr;
  m_bufferSize = m_length = m_position = 0;
  return memory;
}
