// Where a ZIP reader takes its bytes from: a file (owned or borrowed, with the
// archive starting at a given position) or a buffer in memory. Offsets are
// relative to the archive's first byte.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "unique_resource.h"
#include "zip/zip_reader.h"

class CZipInput {
 public:
  virtual ~CZipInput() = default;

  // Bytes from the archive's first byte to the end of the input.
  virtual uint64_t Size() const = 0;

  // Reads exactly size bytes at offset: kZipOk, or kZipErrRead when the
  // input fails or ends first.
  virtual ZRESULT ReadAt(uint64_t offset, void* data, size_t size) = 0;
};

// A file the reader opened itself (owned) or a caller's handle (borrowed).
// Size and position are taken once, when the input is made.
class CFileZipInput : public CZipInput {
 public:
  // Null unless the file can be opened; error receives the open's result.
  static std::unique_ptr<CFileZipInput> Open(const wchar_t* path, ZRESULT& error);
  // Borrows file; the archive starts at the handle's current position.
  static std::unique_ptr<CFileZipInput> Borrow(HANDLE file, ZRESULT& error);

  uint64_t Size() const override { return m_size; }
  ZRESULT ReadAt(uint64_t offset, void* data, size_t size) override;

 private:
  CFileZipInput(HANDLE file, Utils::UniqueHandle owned, uint64_t start, uint64_t size)
      : m_file(file), m_owned(std::move(owned)), m_start(start), m_size(size) {}

  HANDLE m_file;
  Utils::UniqueHandle m_owned;  // empty when the handle is borrowed
  uint64_t m_start;
  uint64_t m_size;
};

// A caller's buffer, not copied.
class CMemoryZipInput : public CZipInput {
 public:
  CMemoryZipInput(const void* data, size_t size)
      : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}

  uint64_t Size() const override { return m_size; }
  ZRESULT ReadAt(uint64_t offset, void* data, size_t size) override;

 private:
  const unsigned char* m_data;
  size_t m_size;
};
