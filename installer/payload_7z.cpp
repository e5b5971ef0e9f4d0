#include "payload_7z.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>
#include <unordered_set>

#include "path_names.h"
#include "string_util.h"
#include "sz_archive.h"
#include "system_error_text.h"
#include "unique_resource.h"
#include "zip/zip_entry_name.h"

namespace {

// The result of a refused argument.
constexpr int kParameterError = 1;

// The output root is held in a buffer of this many characters.
constexpr size_t kDestinationLimit = 1000;

// SZ_ERROR_FAIL: an output file could not be created, written or closed.
constexpr SRes kOutputFileFailed = SZ_ERROR_FAIL;

// An attribute word whose top four bits are set carries a Unix mode in its
// upper half; only the Windows bits below it are applied.
constexpr DWORD kUnixModeMarkers = 0xF0000000;
constexpr DWORD kWindowsAttributeBits = 0x7FFF;

class CReporter {
 public:
  CReporter(Extract7zReport report, void* context) : m_report(report), m_context(context) {}
  void operator()(int progress, const std::string& text) const {
    if (m_report) m_report(progress, text.c_str(), m_context);
  }

 private:
  Extract7zReport m_report;
  void* m_context;
};

// Writes all of data; false with the system's error code (0 for a short write).
bool WriteAll(HANDLE file, const Byte* data, size_t size, DWORD& error) {
  constexpr size_t kChunk = size_t{1} << 22;
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>((std::min)(size, kChunk));
    DWORD written = 0;
    if (!::WriteFile(file, data, piece, &written, nullptr)) {
      error = ::GetLastError();
      return false;
    }
    if (written != piece) {
      error = 0;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Extracts the items of an open archive; SZ_OK or the result that ended the loop.
class CItemExtractor {
 public:
  CItemExtractor(C7zArchive& archive, const std::wstring& root, const CReporter& report,
                 int progressFrom, int progressTo)
      : m_archive(archive), m_root(root), m_report(report), m_from(progressFrom),
        m_to(progressTo) {}

  SRes Run() {
    const UInt32 count = m_archive.ItemCount();
    for (UInt32 i = 0; i < count; ++i) {
      SRes result = SZ_OK;
      try {
        result = ExtractItem(i, count);
      } catch (const std::bad_alloc&) {
        result = SZ_ERROR_MEM;
      }
      if (result != SZ_OK) return result;
    }
    return SZ_OK;
  }

 private:
  SRes ExtractItem(UInt32 item, UInt32 count) {
    std::wstring relative = Utils::MakeSafeArchivePath(m_archive.ItemPath(item));
    // Under such a name the data would go to a device (CON, NUL, ...) or to a
    // stream of another file, not to a file of its own.
    if (Utils::HasDeviceOrStreamName(relative)) {
      m_report(-1, "cannot extract item '" + Utils::WideToUtf8(relative) +
                       "', its name holds a device name or a ':'");
      return kOutputFileFailed;
    }
    std::replace(relative.begin(), relative.end(), L'\\', L'/');
    std::wstring path = m_root + L"/" + relative;
    const bool directory = m_archive.IsDirectory(item);

    const Byte* data = nullptr;
    size_t size = 0;
    if (!directory) {
      if (const SRes decoded = m_archive.Decode(item, data, size); decoded != SZ_OK) return decoded;
    }

    const long long span = m_to - m_from;
    const int progress = static_cast<int>(m_from + span * (item + 1) / count);
    m_report((std::min)(progress, m_to - 1), Utils::WideToUtf8(path) + (directory ? "/" : ""));

    CreateParents(path);
    if (directory) {
      ::CreateDirectoryW(path.c_str(), nullptr);
      return SZ_OK;
    }
    return WriteItem(item, path, data, size);
  }

  // Creates the directory ending at every '/' and turns it into '\'.
  // Directories made earlier in this run are not asked for again.
  void CreateParents(std::wstring& path) {
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] != L'/') continue;
      const std::wstring parent = path.substr(0, i);
      if (m_created.insert(parent).second) ::CreateDirectoryW(parent.c_str(), nullptr);
      path[i] = L'\\';
    }
  }

  SRes WriteItem(UInt32 item, const std::wstring& path, const Byte* data, size_t size) {
    Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Fail("cannot open output file", ::GetLastError());
    // Only a file on disk counts as extracted, never a device that took the name.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
      return Fail("cannot open output file", ERROR_INVALID_NAME);
    }
    DWORD error = 0;
    if (!WriteAll(file.get(), data, size, error)) return Fail("cannot write output file", error);

    FILETIME modified;
    FILETIME created;
    const bool hasModified = m_archive.ModificationTime(item, modified);
    const bool hasCreated = m_archive.CreationTime(item, created);
    if (hasModified || hasCreated) {
      ::SetFileTime(file.get(), hasCreated ? &created : nullptr, nullptr,
                    hasModified ? &modified : nullptr);
    }
    if (!::CloseHandle(file.release())) return Fail("cannot close output file", ::GetLastError());

    DWORD attributes = 0;
    if (m_archive.Attributes(item, attributes)) {
      if (attributes & kUnixModeMarkers) attributes &= kWindowsAttributeBits;
      ::SetFileAttributesW(path.c_str(), attributes);
    }
    return SZ_OK;
  }

  SRes Fail(const char* message, DWORD error) {
    m_report(-1, SystemErrorText(message, error));
    return kOutputFileFailed;
  }

  C7zArchive& m_archive;
  const std::wstring& m_root;
  const CReporter& m_report;
  const int m_from;
  const int m_to;
  std::unordered_set<std::wstring> m_created;
};

void ReportResult(const CReporter& report, SRes result, WRes readError, int progressTo) {
  switch (result) {
    case SZ_OK: report(progressTo, "Everything is Ok"); break;
    case SZ_ERROR_MEM: report(-1, "cannot allocate memory"); break;
    case SZ_ERROR_CRC: report(-1, "CRC error"); break;
    case SZ_ERROR_UNSUPPORTED: report(-1, "decoder doesn't support this archive"); break;
    case SZ_ERROR_READ: report(-1, SystemErrorText("Read Error", readError)); break;
    default: report(-1, std::to_string(result)); break;
  }
}

}  // namespace

int Extract7z(const std::wstring& archivePath, const std::wstring& destDir, Extract7zReport report,
              int progressFrom, int progressTo, void* context) {
  const CReporter say(report, context);
  if (progressFrom < 0 || progressFrom >= progressTo || progressTo > 100) {
    say(-1, "error parameter");
    return kParameterError;
  }
  // An empty destination would put the items at the root of the current
  // drive; a long one would not fit the output buffer.
  if (destDir.empty()) {
    say(-1, "error parameter, empty dest path");
    return kParameterError;
  }
  if (destDir.size() >= kDestinationLimit) {
    say(-1, "error parameter, dest path has " + std::to_string(destDir.size()) +
                " characters, at most " + std::to_string(kDestinationLimit - 1) + " allowed");
    return kParameterError;
  }
  say(progressFrom, "extract start");

  SRes result = SZ_OK;
  WRes readError = 0;
  {
    C7zArchive archive;
    if (const WRes opened = archive.OpenFile(archivePath); opened != 0) {
      say(-1, SystemErrorText("cannot open input file", opened));
      return static_cast<int>(opened);
    }
    result = archive.OpenDatabase();
    if (result == SZ_OK) {
      std::wstring root = destDir;
      std::replace(root.begin(), root.end(), L'\\', L'/');
      result = CItemExtractor(archive, root, say, progressFrom, progressTo).Run();
    }
    readError = archive.ReadError();
  }
  ReportResult(say, result, readError, progressTo);
  return result;
}

namespace Utils {

bool Un7zFile(const std::wstring& archivePath, const std::wstring& destDir,
              const ProgressCallback& callback, int progressFrom, int progressTo) {
  const Extract7zReport forward = [](int progress, const char* text, void* context) {
    const ProgressCallback& target = *static_cast<const ProgressCallback*>(context);
    if (target) target(progress, Utf8ToWide(text));
  };
  return Extract7z(archivePath, destDir, forward, progressFrom, progressTo,
                   const_cast<ProgressCallback*>(&callback)) == 0;
}

}  // namespace Utils
