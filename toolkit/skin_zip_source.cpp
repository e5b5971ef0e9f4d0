#include "skin_zip_source.h"

#include <memory>
#include <mutex>

#include "log_sink.h"
#include "zip/zip_reader.h"

namespace Toolkit {

namespace {

struct ZipCloser {
  void operator()(ZipArchive* zip) const { ::CloseZip(zip); }
};
using UniqueZip = std::unique_ptr<ZipArchive, ZipCloser>;

// Entries are looked up by name ('/' and '\' alike, case-insensitive, as the
// file system of a skin folder would) and read whole into memory. A zip handle
// serves one thread at a time, hence the lock.
class CZipSkinSource : public ISkinSource {
 public:
  explicit CZipSkinSource(UniqueZip zip) : m_zip(std::move(zip)) {}

  bool ReadFile(const std::wstring& name, std::string& bytes) const override {
    std::lock_guard<std::mutex> lock(m_mutex);
    int index = -1;
    ZipEntry entry;
    if (::FindZipItem(m_zip.get(), name.c_str(), true, index, entry) != kZipOk) return false;
    if (entry.m_attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    std::string data;
    const ZRESULT result = ::UnzipItemToMemory(m_zip.get(), index, data);
    if (result != kZipOk) {
      ToolkitLog(LogLevel::Warning, L"CZipSkinSource, entry '%s' cannot be read: %s",
                 name.c_str(), ::FormatZipMessage(result).c_str());
      return false;
    }
    bytes.swap(data);
    return true;
  }

  std::wstring Describe() const override { return L"the skin archive in memory"; }

 private:
  mutable std::mutex m_mutex;
  UniqueZip m_zip;
};

}  // namespace

std::shared_ptr<const ISkinSource> OpenZipSkinSource(const void* data, size_t size) {
  UniqueZip zip(::OpenZipMemory(data, size, nullptr));
  if (!zip) {
    ToolkitLog(LogLevel::Error, L"Toolkit::OpenZipSkinSource, the skin archive cannot be opened: %s",
               ::FormatZipMessage(kZipLastResult).c_str());
    return nullptr;
  }
  return std::make_shared<CZipSkinSource>(std::move(zip));
}

}  // namespace Toolkit
