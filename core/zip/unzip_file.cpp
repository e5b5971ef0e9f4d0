#include "zip/unzip_file.h"

#include <algorithm>
#include <memory>

#include "base/format.h"
#include "base/log.h"
#include "base/parsing_bridge.h"
#include "base/path_util.h"
#include "files/directory_util.h"
#include "zip/zip_reader.h"

namespace Utils {
namespace {

struct ZipCloser {
  void operator()(ZipArchive* zip) const { ::CloseZip(zip); }
};
using UniqueZip = std::unique_ptr<ZipArchive, ZipCloser>;

// Whether an empty entry that could not be written is there all the same: a
// folder entry whose folder exists, or an empty file entry whose target is an
// empty file (an archive may list the same folder or empty file twice). A name
// made empty by the reader's safety rules ("..") names the destination itself.
bool IsAlreadyInPlace(const std::wstring& destDir, const ZipEntry& entry) {
  std::wstring name = entry.m_name;
  std::replace(name.begin(), name.end(), L'/', L'\\');
  const bool folder = (entry.m_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name.empty() ||
                      name.back() == L'\\';
  WIN32_FILE_ATTRIBUTE_DATA target = {};
  if (!::GetFileAttributesExW(PathJoin(destDir, name).c_str(), GetFileExInfoStandard, &target)) {
    return false;
  }
  const bool isFolder = (target.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder) return isFolder;
  return !isFolder && target.nFileSizeLow == 0 && target.nFileSizeHigh == 0;
}

// Logs, in words, why the reader refused what function asked of it (the
// report that follows carries the system's last-error code, which rarely
// says it). Call right after the failing reader operation.
void LogRefusal(const wchar_t* function, const std::wstring& what) {
  LogError(L"%s, the ZIP reader refused %s: %s", function, what.c_str(),
           DescribeZipRefusal().c_str());
}

// Extracts every entry of an open archive; the shared part of both entries.
// *systemError is set before a failure is reported.
bool ExtractAll(const wchar_t* function, HZIP zip, const std::wstring& destDir,
                const ProgressCallback& report, int progressFrom, int progressTo,
                DWORD* systemError) {
  auto fail = [&report, systemError](const std::wstring& text, DWORD error = ERROR_SUCCESS) {
    *systemError = error;
    report(-1, text);
    return false;
  };
  if (destDir.empty()) return fail(L"empty dest path");
  if (!EnsureDirectory(destDir, false)) {
    const DWORD error = ::GetLastError();
    return fail(FormatString(L"create target dir failed,path='%s', error=%d", destDir.c_str(),
                             static_cast<int>(error)),
                error);
  }
  if (::SetUnzipBaseDir(zip, destDir.c_str()) != kZipOk) {
    const DWORD error = ::GetLastError();
    LogRefusal(function, L"the destination '" + destDir + L"'");
    return fail(FormatString(L"SetUnzipBaseDir '%s' failed, error=%d", destDir.c_str(),
                             static_cast<int>(error)),
                error);
  }
  ZipEntry entry;
  if (::GetZipItem(zip, -1, entry) != kZipOk) {
    const DWORD error = ::GetLastError();
    LogRefusal(function, L"the entry count");
    return fail(FormatString(L"GetZipItem -1 failed, error=%d", static_cast<int>(error)), error);
  }
  const int count = entry.m_index;
  if (count <= 0) {
    report(progressTo, L"");
    return true;
  }
  const double step = static_cast<double>(progressTo - progressFrom) / count;
  for (int i = 0; i < count; ++i) {
    // A directory record that cannot be read would leave the previous entry's
    // description in place: it ends the extraction instead.
    if (::GetZipItem(zip, i, entry) != kZipOk) {
      const DWORD error = ::GetLastError();
      LogRefusal(function, FormatString(L"entry %d", i));
      return fail(FormatString(L"GetZipItem %d failed, error=%d", i, static_cast<int>(error)),
                  error);
    }
    // Written under such a name, the data would go to a device (CON, NUL, ...)
    // or a stream of another file, not to a file of its own: refused whatever
    // the entry's size.
    if (HasDeviceOrStreamName(entry.m_name)) {
      return fail(FormatString(L"UnzipItem '%s' failed, the name holds a device name or a ':'",
                               entry.m_name.c_str()));
    }
    const ZRESULT result = ::UnzipItem(zip, i, entry.m_name.c_str());
    if (result != kZipOk) {
      const DWORD error = ::GetLastError();
      if (result == kZipErrCorrupt) {
        LogRefusal(function, L"entry '" + entry.m_name + L"'");
        return fail(FormatString(L"UnzipItem '%s' failed, corrupt data: CRC-32 or size mismatch",
                                 entry.m_name.c_str()));
      }
      if (entry.m_uncompressedSize > 0 || !IsAlreadyInPlace(destDir, entry)) {
        LogRefusal(function, L"entry '" + entry.m_name + L"'");
        return fail(FormatString(L"UnzipItem '%s' failed, error=%d", entry.m_name.c_str(),
                                 static_cast<int>(error)),
                    error);
      }
    }
    report((std::min)(progressFrom + static_cast<int>(i * step), progressTo - 1), L"");
  }
  *systemError = ERROR_SUCCESS;
  report(progressTo, L"");
  return true;
}

ProgressCallback OrNothing(const ProgressCallback& callback) {
  if (callback) return callback;
  return [](int, const std::wstring&) {};
}

}  // namespace

bool UnzipFile(const std::wstring& zipPath, const std::wstring& destDir,
               const ProgressCallback& callback, int progressFrom, int progressTo,
               DWORD* systemError) {
  const ProgressCallback report = OrNothing(callback);
  DWORD unused = ERROR_SUCCESS;
  DWORD& cause = systemError != nullptr ? *systemError : unused;
  cause = ERROR_SUCCESS;
  if (zipPath.empty()) {
    report(-1, FormatString(L"empty path, zipPath='%s'", zipPath.c_str()));
    return false;
  }
  if (::GetFileAttributesW(zipPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    cause = ::GetLastError();
    report(-1, FormatString(L"zip not found, path='%s'", zipPath.c_str()));
    return false;
  }
  UniqueZip zip(::OpenZip(zipPath.c_str(), nullptr));
  if (!zip) {
    cause = ::GetLastError();
    LogRefusal(L"Utils::UnzipFile", L"'" + zipPath + L"'");
    report(-1, FormatString(L"OpenZip '%s' failed, error=%d", zipPath.c_str(),
                            static_cast<int>(cause)));
    return false;
  }
  return ExtractAll(L"Utils::UnzipFile", zip.get(), destDir, report, progressFrom, progressTo,
                    &cause);
}

bool UnzipHandle(HANDLE file, const std::wstring& destDir, const ProgressCallback& callback,
                 int progressFrom, int progressTo, DWORD* systemError) {
  const ProgressCallback report = OrNothing(callback);
  DWORD unused = ERROR_SUCCESS;
  DWORD& cause = systemError != nullptr ? *systemError : unused;
  cause = ERROR_SUCCESS;
  if (file == INVALID_HANDLE_VALUE) {
    report(-1, L"invalid file handle");
    return false;
  }
  UniqueZip zip(::OpenZipHandle(file, nullptr));
  if (!zip) {
    cause = ::GetLastError();
    LogRefusal(L"Utils::UnzipHandle", L"the archive");
    report(-1, FormatString(L"OpenZipHandle '0x%08x' failed, error=%d",
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(file)),
                            static_cast<int>(cause)));
    return false;
  }
  return ExtractAll(L"Utils::UnzipHandle", zip.get(), destDir, report, progressFrom, progressTo,
                    &cause);
}

}  // namespace Utils
