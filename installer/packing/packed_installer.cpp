/*
 * Finds the archive appended to an installer file and either copies it out or extracts it. Both
 * paths open the installer for reading, let SeekAppendedArchive check the trailer and set the file
 * position to the archive's first byte, and then go on with the same handle from there. That
 * position is the state the steps share, so nothing may move it between the seek and the copy or
 * extraction. A failure found here goes through Fail, which reports -1 with a text and yields the
 * result handed back to the caller.
 */
#include "packing/packed_installer.h"

#include <cstdint>
#include <memory>
#include <new>

#include "base/format.h"
#include "base/path_util.h"
#include "base/unique_resource.h"
#include "packing/signed_tail.h"
#include "parsing/packed_trailer.h"
#include "results/installer_exit_codes.h"
#include "zip/unzip_file.h"

namespace InstallUtils {
namespace {

constexpr DWORD kCopyPiece = 1024 * 1024;

// The two sides define the same numbers separately, so the build stops when one is changed without
// the other.
static_assert(InstallerExit::kTrailerSizeFailed.result == Parsing::kPackedSizeInvalid &&
                  InstallerExit::kTrailerInvalid.result == Parsing::kPackedTrailerInvalid,
              "the parsing core gives the programs' trailer results");

int Fail(const ProgressCallback& callback, const InstallerExit::PackedFailure& failure,
         const std::wstring& text) {
  if (callback) callback(-1, text);
  return failure.result;
}

// Callers use it while building the message text, so the error is read before Fail runs the
// callback, which could overwrite it.
int LastError() { return static_cast<int>(::GetLastError()); }

// Takes a 64-bit position, so a DWORD offset between 2 and 4 GiB stays positive.
bool MoveTo(HANDLE file, LONGLONG position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

// A failure is already reported when the empty handle comes back; the caller only turns it into
// kPackedOpenFailed's result.
Utils::UniqueHandle OpenInstaller(const std::wstring& path, const ProgressCallback& callback) {
  Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    Fail(callback, InstallerExit::kPackedOpenFailed,
         Utils::FormatString(L"CreateFile '%s' failed, error=%d", path.c_str(), LastError()));
  }
  return file;
}

// Copies size bytes from the current position of in to the new file destPath.
int CopyArchive(HANDLE in, DWORD size, const std::wstring& destPath,
                const ProgressCallback& callback) {
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kCopyPiece]);
  if (!buffer) {
    return Fail(callback, InstallerExit::kArchiveUseFailed,
                Utils::FormatString(L"copy to '%s' failed, out of memory", destPath.c_str()));
  }
  Utils::UniqueHandle out(::CreateFileW(destPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) {
    return Fail(callback, InstallerExit::kArchiveUseFailed,
                Utils::FormatString(L"CreateFile '%s' failed, error=%d", destPath.c_str(),
                                    LastError()));
  }
  std::wstring failure;
  while (size > 0 && failure.empty()) {
    // Only the last piece can be shorter: 2.5 MiB is copied as 1 MiB, 1 MiB and 0.5 MiB.
    const DWORD piece = size < kCopyPiece ? size : kCopyPiece;
    DWORD read = 0;
    DWORD written = 0;
    // ReadFile succeeds with fewer bytes at the end of the file, so the count is compared too.
    if (!::ReadFile(in, buffer.get(), piece, &read, nullptr) || read != piece) {
      failure = Utils::FormatString(L"ReadFile failed, error=%d", LastError());
    } else if (!::WriteFile(out.get(), buffer.get(), piece, &written, nullptr) ||
               written != piece) {
      failure = Utils::FormatString(L"WriteFile '%s' failed, error=%d", destPath.c_str(),
                                    LastError());
    }
    size -= piece;
  }
  // A close can still reveal a failed write, so success is reported only after it. release() gives
  // up ownership first, so out does not close the handle a second time.
  if (failure.empty() && !::CloseHandle(out.release())) {
    failure = Utils::FormatString(L"CloseHandle '%s' failed, error=%d", destPath.c_str(),
                                  LastError());
  }
  if (!failure.empty()) {
    // The file was opened without sharing, so a handle still open after a read or write failure
    // must be closed before DeleteFileW can work.
    out.reset();
    ::DeleteFileW(destPath.c_str());
    return Fail(callback, InstallerExit::kArchiveUseFailed, failure);
  }
  if (callback) callback(100, destPath);
  return 0;
}

}  // namespace

int SeekAppendedArchive(HANDLE file, const ProgressCallback& callback) {
  LARGE_INTEGER fileSize = {};
  if (!::GetFileSizeEx(file, &fileSize) ||
      !Parsing::PackedFileSizeValid(static_cast<uint64_t>(fileSize.QuadPart))) {
    return Fail(callback, InstallerExit::kTrailerSizeFailed,
                Utils::FormatString(L"GetFileSize failed, error=%d", LastError()));
  }
  // A file signed after packing carries its signature after the trailer.
  const DWORD size = PackedContentEnd(file, static_cast<DWORD>(fileSize.QuadPart));
  // The trailer is the last 4 bytes of the packed content. With E = 1000 and Z = 500 the content
  // ends at 1504, the trailer is read at 1500 and the archive fills bytes 1000 to 1499.
  if (!MoveTo(file, size - 4)) {
    return Fail(callback, InstallerExit::kTrailerSeekFailed,
                Utils::FormatString(L"SetFilePointer %d failed, error=%d",
                                    static_cast<int>(size - 4), LastError()));
  }
  uint8_t trailer[4] = {};
  DWORD read = 0;
  if (!::ReadFile(file, trailer, sizeof(trailer), &read, nullptr) || read < sizeof(trailer)) {
    return Fail(callback, InstallerExit::kTrailerReadFailed,
                Utils::FormatString(L"ReadFile failed, error=%d", LastError()));
  }
  const DWORD exeSize = Parsing::TrailerValue(trailer);
  switch (Parsing::CheckTrailer(exeSize, size)) {
    case Parsing::TrailerCheck::kBeyondContent:
      return Fail(callback, InstallerExit::kTrailerInvalid,
                  Utils::FormatString(L"invalid exeSize %d >= %d", static_cast<int>(exeSize),
                                      static_cast<int>(size)));
    case Parsing::TrailerCheck::kTooLarge:
      return Fail(callback, InstallerExit::kTrailerInvalid,
                  Utils::FormatString(L"invalid exeSize %u, an archive must start below 2 GiB",
                                      static_cast<unsigned>(exeSize)));
    case Parsing::TrailerCheck::kValid:
      break;
  }
  if (!MoveTo(file, exeSize)) {
    return Fail(callback, InstallerExit::kArchiveSeekFailed,
                Utils::FormatString(L"SetFilePointer offset %d failed, error=%d",
                                    static_cast<int>(exeSize), LastError()));
  }
  return static_cast<int>(exeSize);
}

int ReleaseZipFrom(const std::wstring& installerPath, const std::wstring& destPath,
                   const ProgressCallback& callback) {
  Utils::UniqueHandle file = OpenInstaller(installerPath, callback);
  if (!file) return InstallerExit::kPackedOpenFailed.result;
  LARGE_INTEGER fileSize = {};
  ::GetFileSizeEx(file.get(), &fileSize);
  // PackedContentEnd takes a DWORD, so the cast would cut off a larger size; such a file is left
  // for SeekAppendedArchive to refuse.
  if (fileSize.QuadPart <= 0xFFFFFFFFLL) {
    fileSize.QuadPart = PackedContentEnd(file.get(), static_cast<DWORD>(fileSize.QuadPart));
  }
  // Must come after PackedContentEnd, which moves the file position, since CopyArchive reads from
  // wherever the position stands.
  const int exeSize = SeekAppendedArchive(file.get(), callback);
  if (exeSize < 0) return exeSize;
  // The trailer check allows E up to the last byte; an archive needs E + 4 < size.
  const DWORD archiveSize =
      Parsing::AppendedArchiveSize(static_cast<uint32_t>(exeSize),
                                   static_cast<uint32_t>(fileSize.QuadPart));
  // With E = 1000 and a content end of 1004 only the trailer follows the program, so the run ends
  // before destPath is created or replaced.
  if (archiveSize == 0) {
    return Fail(callback, InstallerExit::kTrailerInvalid,
                Utils::FormatString(L"no archive before the trailer, exeSize %d, size %d",
                                    exeSize, static_cast<int>(fileSize.QuadPart)));
  }
  return CopyArchive(file.get(), archiveSize, destPath, callback);
}

int UnzipFilesFrom(const std::wstring& installerPath, const std::wstring& destDir,
                   const ProgressCallback& callback, int progressFrom, int progressTo) {
  Utils::UniqueHandle file = OpenInstaller(installerPath, callback);
  if (!file) return InstallerExit::kPackedOpenFailed.result;
  const int exeSize = SeekAppendedArchive(file.get(), callback);
  if (exeSize < 0) return exeSize;
  return Utils::UnzipHandle(file.get(), destDir, callback, progressFrom, progressTo)
             ? 0
             : InstallerExit::kArchiveUseFailed.result;
}

int ReleaseZip(const std::wstring& destPath, const ProgressCallback& callback) {
  return ReleaseZipFrom(Utils::GetModulePath(), destPath, callback);
}

int UnzipFiles(const std::wstring& destDir, const ProgressCallback& callback, int progressFrom,
               int progressTo) {
  return UnzipFilesFrom(Utils::GetModulePath(), destDir, callback, progressFrom, progressTo);
}

}  // namespace InstallUtils
