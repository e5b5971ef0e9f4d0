// A file as the input of the ZIP parser (owned or borrowed, with the archive
// starting at a given position). Offsets are relative to the archive's first
// byte; archives in memory use Parsing::MemoryZipInput.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/unique_resource.h"
#include "parsing/zip/zip_input.h"
#include "zip/zip_results.h"

// A file the reader opened itself (owned) or a caller's handle (borrowed).
// Size and position are taken once, when the input is made.
class CFileZipInput : public Parsing::ZipInput {
 public:
  // Null unless the file can be opened; error receives the open's result.
  static std::unique_ptr<CFileZipInput> Open(const wchar_t* path, ZRESULT& error);
  // Borrows file; the archive starts at the handle's current position.
  static std::unique_ptr<CFileZipInput> Borrow(HANDLE file, ZRESULT& error);

  uint64_t Size() const override { return m_size; }
  Parsing::ZipResult ReadAt(uint64_t offset, void* data, size_t size) override;

 private:
  CFileZipInput(HANDLE file, Utils::UniqueHandle owned, uint64_t start, uint64_t size)
      : m_file(file), m_owned(std::move(owned)), m_start(start), m_size(size) {}

  HANDLE m_file;
  Utils::UniqueHandle m_owned;  // empty when the handle is borrowed
  uint64_t m_start;
  uint64_t m_size;
};
