// The installer's build-time archive commands: pack, unpack and unzip.
#include <errno.h>
#include <stdio.h>

#include <memory>
#include <new>

#include "base/log.h"
#include "base/path_util.h"
#include "base/unique_resource.h"
#include "files/file_util.h"
#include "install_app.h"
#include "packing/packed_installer.h"
#include "results/installer_exit_codes.h"

namespace {

// pack appends the archive in pieces of this size.
constexpr size_t kPackPiece = 1024 * 1024;

// "tavik.zip" in the folder two levels above directory.
std::wstring DefaultPackArchive(const std::wstring& directory) {
  // For C:\src\installer\out this gives C:\src\tavik.zip.
  return Utils::PathJoin(Utils::GetDirectory(Utils::GetDirectory(directory)), L"tavik.zip");
}

// A path beside this program: its name without extension plus suffix.
std::wstring BesideProgram(const wchar_t* suffix) {
  // For a program named setup.exe, ".zip" gives setup.zip and "_Unzip" gives setup_Unzip, both in
  // the program's folder.
  return Utils::PathJoin(Utils::GetModuleDirectory(), Utils::GetModuleName(false) + suffix);
}

}  // namespace

// Negative progress means failure and 100 means success; values between are not logged. The
// callback keeps the command pointer, not a copy of the text, so callers must pass a string that
// outlives it, as the literals below do.
ProgressCallback CInstallApp::_LogCallback(const wchar_t* command, bool successWithText) {
  return [command, successWithText](int progress, const std::wstring& text) {
    if (progress < 0) {
      LogError(L"CApplication::%s faied, %s", command, text.c_str());
    } else if (progress == 100) {
      if (successWithText) {
        LogInfo(L"CApplication::%s success, %s", command, text.c_str());
      } else {
        LogInfo(L"CApplication::%s success", command);
      }
    }
  };
}

int CInstallApp::_RunPackZip() {
  LogInfo(L"CApplication::_RunPackZip");
  const std::wstring currentDir = Utils::GetCurrentDir();
  const std::wstring output = Utils::PathJoin(currentDir, L"output.exe");
  std::wstring archive = GetOption(L"tavik_zip");
  if (archive.empty()) archive = DefaultPackArchive(currentDir);

  // Checked before the copy, so a wrong archive path does not touch an existing output.exe.
  if (::GetFileAttributesW(archive.c_str()) == INVALID_FILE_ATTRIBUTES) {
    LogError(L"CApplication::_RunPackZip, tavikZipPath not exists, %s", archive.c_str());
    return InstallerExit::kPackArchiveMissing.result;
  }
  const std::wstring self = Utils::GetModulePath();
  // FALSE lets the copy replace an earlier output.exe, so a repeated pack starts from this program
  // alone instead of adding to the last result.
  if (!::CopyFileW(self.c_str(), output.c_str(), FALSE)) {
    LogError(L"CApplication::_RunPackZip, copy failed, '%s' -> '%s', error=%d", self.c_str(),
             output.c_str(), static_cast<int>(::GetLastError()));
    return InstallerExit::kPackCopyFailed.result;
  }
  Utils::UniqueStdioFile in(_wfopen(archive.c_str(), L"rb"));
  if (!in) {
    LogError(L"CApplication::_RunPackZip, _wfopen failed, '%s', errno=%d", archive.c_str(), errno);
    return InstallerExit::kPackArchiveOpenFailed.result;
  }
  // Append mode keeps the copied program and sends each write to the end, wherever measuring the
  // size leaves the position.
  Utils::UniqueStdioFile out(_wfopen(output.c_str(), L"a+b"));
  if (!out) {
    LogError(L"CApplication::_RunPackZip, _wfopen failed, '%s', errno=%d", output.c_str(), errno);
    return InstallerExit::kPackOutputOpenFailed.result;
  }
  const long archiveSize = Utils::GetStreamSize(in.get());
  // Measured before anything is appended, so it is also the offset at which the archive begins;
  // the trailer stores it.
  const long exeSize = Utils::GetStreamSize(out.get());
  // An empty archive is refused as well. A long has 32 bits on Windows, so a size accepted here
  // fits the four-byte trailer.
  if (archiveSize <= 0 || exeSize <= 0) {
    LogError(L"CApplication::_RunPackZip, GetFileSize failed, errno=%d", errno);
    return InstallerExit::kPackSizeFailed.result;
  }

  // The nothrow form turns a lack of memory into a result code instead of an exception.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kPackPiece]);
  if (!buffer) {
    LogError(L"CApplication::_RunPackZip, fread zip failed, '%s', errno=%d", archive.c_str(),
             ENOMEM);
    return InstallerExit::kPackReadFailed.result;
  }
  // An archive of 2,500,000 bytes goes in pieces of 1,048,576, 1,048,576 and 402,848.
  for (long remaining = archiveSize; remaining > 0;) {
    const size_t piece = remaining < static_cast<long>(kPackPiece) ? static_cast<size_t>(remaining)
                                                                   : kPackPiece;
    // The size is already known, so a short read is a failure here and not the end of the file.
    if (fread(buffer.get(), 1, piece, in.get()) != piece) {
      LogError(L"CApplication::_RunPackZip, fread zip failed, '%s', errno=%d", archive.c_str(),
               errno);
      return InstallerExit::kPackReadFailed.result;
    }
    if (fwrite(buffer.get(), 1, piece, out.get()) != piece) {
      LogError(L"CApplication::_RunPackZip, fwrite exe zip failed, '%s', errno=%d",
               output.c_str(), errno);
      return InstallerExit::kPackWriteFailed.result;
    }
    remaining -= static_cast<long>(piece);
  }
  // Written byte by byte, low byte first: a program of 0x00123456 bytes gives 56 34 12 00. As the
  // last four bytes of the file, the trailer can be found without knowing the archive's size.
  const unsigned long size = static_cast<unsigned long>(exeSize);
  const unsigned char trailer[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                    static_cast<unsigned char>(size >> 16),
                                    static_cast<unsigned char>(size >> 24)};
  // The flush belongs to the check: buffered data that cannot reach the file
  // must not be reported as written.
  if (fwrite(trailer, 1, sizeof(trailer), out.get()) != sizeof(trailer) || fflush(out.get()) != 0 ||
      fclose(out.release()) != 0) {
    LogError(L"CApplication::_RunPackZip, fwrite exe size failed, errno=%d", errno);
    return InstallerExit::kPackTrailerFailed.result;
  }
  return 0;
}

int CInstallApp::_RunUnpack() {
  std::wstring destination = GetOption(L"dest_path");
  // An option given without a value counts as absent and takes the default path.
  if (destination.empty()) destination = BesideProgram(L".zip");
  return InstallUtils::ReleaseZip(destination, _LogCallback(L"_RunUnpack", false));
}

int CInstallApp::_RunUnzip() {
  std::wstring destination = GetOption(L"dest_dir");
  if (destination.empty()) destination = BesideProgram(L"_Unzip");
  // Passing true to _LogCallback keeps the text that comes with the final report, which _RunUnpack
  // leaves out of its log.
  return InstallUtils::UnzipFiles(destination, _LogCallback(L"_RunUnzip", true), 0, 100);
}
