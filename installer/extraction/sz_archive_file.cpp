/*
 * Ties an archive file on disk to the 7z database reader, with the process heap as the SDK's
 * allocator. OpenFile must succeed before the archive is read.
 */
#include "extraction/sz_archive_file.h"

#include "base/parsing_bridge.h"

namespace {

void* HeapAllocate(ISzAllocPtr, size_t size) {
  return size == 0 ? nullptr : ::HeapAlloc(::GetProcessHeap(), 0, size);
}
void HeapRelease(ISzAllocPtr, void* address) {
  if (address) ::HeapFree(::GetProcessHeap(), 0, address);
}

}  // namespace

const ISzAlloc kSzHeapAllocator = {HeapAllocate, HeapRelease};

C7zArchive::C7zArchive() : m_archive(kSzHeapAllocator) {
  File_Construct(&m_file.file);
  FileInStream_CreateVTable(&m_file);
  m_file.wres = 0;
}

C7zArchive::~C7zArchive() {
  // Only a file that OpenFile opened is closed, so a failed or skipped open is fine.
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

bool C7zArchive::Attributes(UInt32 item, DWORD& attributes) const {
  uint32_t value = 0;
  // On false, attributes keeps the caller's value.
  if (!m_archive.Attributes(item, value)) return false;
  attributes = value;
  return true;
}
