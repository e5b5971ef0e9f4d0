/*
 * Loads run-time libraries through one process-wide loader pointer that can be replaced; while it
 * is null, the file is loaded by its full path from the system directory.
 */
#include "system_library.h"

#include <atomic>
#include <string>

namespace Toolkit {

namespace {

std::atomic<LibraryLoader> g_loader{nullptr};

HMODULE LoadFromSystemDirectory(const wchar_t* fileName) {
  wchar_t directory[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, with no path written.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(directory, length);
  path += L'\\';
  path += fileName;
  return ::LoadLibraryW(path.c_str());
}

}  // namespace

void SetLibraryLoader(LibraryLoader loader) { g_loader.store(loader); }

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
  const LibraryLoader loader = g_loader.load();
  return loader ? loader(fileName) : LoadFromSystemDirectory(fileName);
}

}  // namespace Toolkit
