/*
 * Connects the 7z decoder to Windows: file access, heap allocation, and item paths and times
 * converted to Windows types. Item queries go to m_archive, which is given the allocator on
 * construction; this code owns the file handle.
 */
#include "sz_archive.h"

#include "text_bridge.h"
#include "time_util.h"

namespace {

// The decoder allocates from the process heap.
void* HeapAllocate(ISzAllocPtr, size_t size) {
  return size == 0 ? nullptr : ::HeapAlloc(::GetProcessHeap(), 0, size);
}
void HeapRelease(ISzAllocPtr, void* address) {
  if (address) ::HeapFree(::GetProcessHeap(), 0, address);
}
const ISzAlloc kHeapAllocator = {HeapAllocate, HeapRelease};

}  // namespace

C7zArchive::C7zArchive() : m_archive(kHeapAllocator) {
  File_Construct(&m_file.file);
  FileInStream_CreateVTable(&m_file);
  m_file.wres = 0;
}

// m_fileOpen is set by a successful OpenFile, so an archive that never opened is not closed.
C7zArchive::~C7zArchive() {
  if (m_fileOpen) File_Close(&m_file.file);
}

WRes C7zArchive::OpenFile(const std::wstring& path) {
  const WRes result = InFile_OpenW(&m_file.file, path.c_str());
  m_fileOpen = result == 0;
  return result;
}

std::wstring C7zArchive::ItemPath(UInt32 item) const {
  return Utils::ToWide(m_archive.ItemPath(item));
}

// When the archive gives no time, the result is false and time keeps its old value; CreationTime
// and Attributes do the same.
bool C7zArchive::ModificationTime(UInt32 item, FILETIME& time) const {
  uint64_t value = 0;
  if (!m_archive.ModificationTime(item, value)) return false;
  time = Utils::FileTimeFromTicks(value);
  return true;
}

bool C7zArchive::CreationTime(UInt32 item, FILETIME& time) const {
  uint64_t value = 0;
  if (!m_archive.CreationTime(item, value)) return false;
  time = Utils::FileTimeFromTicks(value);
  return true;
}

bool C7zArchive::Attributes(UInt32 item, DWORD& attributes) const {
  uint32_t value = 0;
  if (!m_archive.Attributes(item, value)) return false;
  attributes = value;
  return true;
}
