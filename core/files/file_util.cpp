/*
 * Reads and writes whole files as bytes and checks for the 7z signature. Streams are opened in
 * binary mode, so no line ends are translated and the sizes found by seeking match the bytes read.
 * Each function opens its own stream, and UniqueStdioFile closes it on the early returns.
 */
#include "files/file_util.h"

#include <cstring>
#include <new>

#include "base/unique_resource.h"

namespace Utils {

long GetStreamSize(FILE* stream) {
  if (stream == nullptr) return -1;
  const long position = std::ftell(stream);
  if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(stream);
  std::fseek(stream, position, SEEK_SET);
  return size;
}

int ReadFileToString(const std::wstring& path, std::string& out) {
  UniqueStdioFile file(::_wfopen(path.c_str(), L"rb"));
  if (!file) return -1;
  const long size = GetStreamSize(file.get());
  if (size == 0) return 0;
  if (size < 0) return -2;
  // Filled locally and swapped in only when complete, so a short read leaves out unchanged.
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return -2;
  }
  if (std::fread(&bytes[0], 1, bytes.size(), file.get()) != bytes.size()) return -2;
  out.swap(bytes);
  return static_cast<int>(size);
}

int WriteStringToFile(const std::wstring& path, const std::string& data,
                      unsigned long* systemError) {
  unsigned long unused = ERROR_SUCCESS;
  // Always refers to something, so the failure paths below need no null test.
  unsigned long& cause = systemError != nullptr ? *systemError : unused;
  cause = ERROR_SUCCESS;
  // The C library's file calls leave the failed system call's error behind.
  UniqueStdioFile file(::_wfopen(path.c_str(), L"wb"));
  if (!file) {
    cause = ::GetLastError();
    return -1;
  }
  // Opening with "wb" has already emptied the file.
  if (data.empty()) return 0;
  if (std::fwrite(data.data(), 1, data.size(), file.get()) != data.size()) {
    cause = ::GetLastError();
    return -2;
  }
  // A buffered write fails only when the bytes reach the disk.
  if (std::fclose(file.release()) != 0) {
    cause = ::GetLastError();
    return -2;
  }
  return static_cast<int>(data.size());
}

bool Is7zFile(const std::wstring& path) {
  static const unsigned char kSignature[6] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};
  UniqueStdioFile file(::_wfopen(path.c_str(), L"rb"));
  if (!file) return false;
  unsigned char head[6] = {};
  // The length is tested first, so a shorter file never reaches the comparison.
  return std::fread(head, 1, sizeof(head), file.get()) == sizeof(head) &&
         std::memcmp(head, kSignature, sizeof(head)) == 0;
}

}  // namespace Utils
