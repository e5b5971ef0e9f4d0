#include "sz_archive.h"

#include <new>
#include <vector>

extern "C" {
#include <7zCrc.h>
}

namespace {

// The decoder allocates from the process heap.
void* HeapAllocate(ISzAllocPtr, size_t size) {
  return size == 0 ? nullptr : ::HeapAlloc(::GetProcessHeap(), 0, size);
}
void HeapRelease(ISzAllocPtr, void* address) {
  if (address) ::HeapFree(::GetProcessHeap(), 0, address);
}
const ISzAlloc kHeapAllocator = {HeapAllocate, HeapRelease};

bool BitValue(const CSzBitUi64s& bits, UInt32 item, FILETIME& time) {
  if (!SzBitWithVals_Check(&bits, item)) return false;
  time.dwLowDateTime = bits.Vals[item].Low;
  time.dwHighDateTime = bits.Vals[item].High;
  return true;
}

}  // namespace

C7zArchive::C7zArchive() {
  File_Construct(&m_file.file);
  FileInStream_CreateVTable(&m_file);
  m_file.wres = 0;
  LookToRead2_CreateVTable(&m_look, False);
  m_look.buf = nullptr;
  m_look.bufSize = 0;
  SzArEx_Init(&m_db);
}

C7zArchive::~C7zArchive() {
  ISzAlloc_Free(&kHeapAllocator, m_block);
  SzArEx_Free(&m_db, &kHeapAllocator);  // safe on an empty or partly read database
  ISzAlloc_Free(&kHeapAllocator, m_look.buf);
  if (m_fileOpen) File_Close(&m_file.file);
}

WRes C7zArchive::OpenFile(const std::wstring& path) {
  const WRes result = InFile_OpenW(&m_file.file, path.c_str());
  m_fileOpen = result == 0;
  return result;
}

SRes C7zArchive::OpenDatabase() {
  m_look.buf = static_cast<Byte*>(ISzAlloc_Alloc(&kHeapAllocator, kLookBufferSize));
  if (m_look.buf == nullptr) return SZ_ERROR_MEM;
  m_look.bufSize = kLookBufferSize;
  m_look.realStream = &m_file.vt;
  LookToRead2_INIT(&m_look);
  CrcGenerateTable();
  return SzArEx_Open(&m_db, &m_look.vt, &kHeapAllocator, &kHeapAllocator);
}

std::wstring C7zArchive::ItemPath(UInt32 item) const {
  const size_t length = SzArEx_GetFileNameUtf16(&m_db, item, nullptr);
  std::vector<UInt16> name(length + 1, 0);
  SzArEx_GetFileNameUtf16(&m_db, item, name.data());
  return std::wstring(reinterpret_cast<const wchar_t*>(name.data()));
}

bool C7zArchive::ModificationTime(UInt32 item, FILETIME& time) const {
  return BitValue(m_db.MTime, item, time);
}

bool C7zArchive::CreationTime(UInt32 item, FILETIME& time) const {
  return BitValue(m_db.CTime, item, time);
}

bool C7zArchive::Attributes(UInt32 item, DWORD& attributes) const {
  if (!SzBitWithVals_Check(&m_db.Attribs, item)) return false;
  attributes = m_db.Attribs.Vals[item];
  return true;
}

SRes C7zArchive::Decode(UInt32 item, const Byte*& data, size_t& size) {
  data = nullptr;
  size = 0;
  // The SDK drops its block cache for an item without data; the next item of
  // the same block would decode the whole block again.
  if (m_db.FileToFolder[item] == static_cast<UInt32>(-1)) return SZ_OK;
  size_t offset = 0;
  const SRes result = SzArEx_Extract(&m_db, &m_look.vt, item, &m_blockIndex, &m_block,
                                     &m_blockSize, &offset, &size, &kHeapAllocator,
                                     &kHeapAllocator);
  if (result == SZ_OK && m_block != nullptr) data = m_block + offset;
  return result;
}
