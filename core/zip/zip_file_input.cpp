/*
 * Gives the ZIP parser random access to a file through a Win32 handle. Open and Borrow both fix
 * the start and size up front, and ReadAt checks each request against that size before it seeks
 * and reads. Each read moves the handle's file pointer, including that of a borrowed handle.
 */
#include "zip/zip_file_input.h"

#include <new>
#include <utility>

namespace {

bool FileSize(HANDLE file, uint64_t& size) {
  LARGE_INTEGER value = {};
  if (!::GetFileSizeEx(file, &value) || value.QuadPart < 0) return false;
  size = static_cast<uint64_t>(value.QuadPart);
  return true;
}

}  // namespace

std::unique_ptr<CFileZipInput> CFileZipInput::Open(const wchar_t* path, ZRESULT& error) {
  Utils::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  uint64_t size = 0;
  if (!file || !FileSize(file.get(), size)) {
    error = kZipErrOpenFile;
    return nullptr;
  }
  // The raw handle is copied first because constructor arguments have no fixed evaluation order:
  // the move could empty file before get() ran.
  const HANDLE handle = file.get();
  std::unique_ptr<CFileZipInput> input(new (std::nothrow)
                                           CFileZipInput(handle, std::move(file), 0, size));
  error = input ? kZipOk : kZipErrAllocate;
  return input;
}

std::unique_ptr<CFileZipInput> CFileZipInput::Borrow(HANDLE file, ZRESULT& error) {
  LARGE_INTEGER position = {};
  const LARGE_INTEGER zero = {};
  if (!::SetFilePointerEx(file, zero, &position, FILE_CURRENT) || position.QuadPart < 0) {
    error = kZipErrSeek;
    return nullptr;
  }
  uint64_t size = 0;
  if (!FileSize(file, size)) {
    error = kZipErrOpenFile;
    return nullptr;
  }
  const uint64_t start = static_cast<uint64_t>(position.QuadPart);
  // For a 1000-byte file positioned at 200, the archive has 800 bytes and its offset 0 is file
  // byte 200. A position past the end gives size 0.
  std::unique_ptr<CFileZipInput> input(new (std::nothrow) CFileZipInput(
      file, Utils::UniqueHandle(), start, size > start ? size - start : 0));
  error = input ? kZipOk : kZipErrAllocate;
  return input;
}

Parsing::ZipResult CFileZipInput::ReadAt(uint64_t offset, void* data, size_t size) {
  // Comparing with the space left avoids computing offset + size, which could wrap.
  if (offset > m_size || size > m_size - offset) return kZipErrRead;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(m_start + offset);
  if (!::SetFilePointerEx(m_file, position, nullptr, FILE_BEGIN)) return kZipErrRead;
  auto* out = static_cast<unsigned char*>(data);
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD read = 0;
    // ReadFile may return fewer bytes than asked, so the loop continues; zero bytes means end of
    // file and would otherwise repeat forever.
    if (!::ReadFile(m_file, out, chunk, &read, nullptr) || read == 0) return kZipErrRead;
    out += read;
    size -= read;
  }
  return kZipOk;
}
