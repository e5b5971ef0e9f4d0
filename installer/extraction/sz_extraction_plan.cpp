#include "extraction/sz_extraction_plan.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "base/parsing_bridge.h"
#include "base/string_util.h"
#include "zip/zip_entry_name.h"

namespace {

// An attribute word whose top four bits are set carries a Unix mode in its
// upper half; only the Windows bits below it are applied.
constexpr DWORD kUnixModeMarkers = 0xF0000000;
constexpr DWORD kWindowsAttributeBits = 0x7FFF;

class CPlanner {
 public:
  CPlanner(const C7zArchive& archive, const std::wstring& root, SzExtractionPlan& plan)
      : m_archive(archive), m_root(root), m_plan(plan) {}

  SRes Run(std::string& failure) {
    const UInt32 count = m_archive.ItemCount();
    m_plan.items.resize(count);
    std::vector<bool> blockHasItems(m_archive.Parsed().BlockCount(), false);
    for (UInt32 i = 0; i < count; ++i) {
      SzItemPlan& item = m_plan.items[i];
      std::wstring relative = Utils::MakeSafeArchivePath(m_archive.ItemPath(i));
      // Under such a name the data would go to a device (CON, NUL, ...) or to
      // a stream of another file, not to a file of its own.
      if (Utils::HasDeviceOrStreamName(relative)) {
        failure = "cannot extract item '" + Utils::WideToUtf8(relative) +
                  "', its name holds a device name or a ':'";
        return SZ_ERROR_FAIL;
      }
      std::replace(relative.begin(), relative.end(), L'\\', L'/');
      std::wstring path = m_root + L"/" + relative;
      item.directory = m_archive.IsDirectory(i);
      item.reportText = Utils::WideToUtf8(path) + (item.directory ? "/" : "");
      AddParents(path);
      if (item.directory) AddFolder(path);
      std::replace(path.begin(), path.end(), L'/', L'\\');
      item.path = std::move(path);
      if (item.directory) continue;
      Describe(i, item);
      if (item.block != Parsing::SzArchive::kNoBlock) blockHasItems[item.block] = true;
    }
    for (uint32_t b = 0; b < blockHasItems.size(); ++b) {
      if (blockHasItems[b]) m_plan.blocks.push_back(b);
    }
    // The largest first: the last block to start is then a small one, and
    // the decoders finish close together.
    const Parsing::SzArchive& parsed = m_archive.Parsed();
    std::stable_sort(m_plan.blocks.begin(), m_plan.blocks.end(), [&](uint32_t a, uint32_t b) {
      return parsed.BlockSize(a) > parsed.BlockSize(b);
    });
    return SZ_OK;
  }

 private:
  // Every folder ending at a '/' of path.
  void AddParents(const std::wstring& path) {
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] == L'/') AddFolder(path.substr(0, i));
    }
  }

  // A folder to create, each once.
  void AddFolder(std::wstring folder) {
    if (!m_seen.insert(folder).second) return;
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    m_plan.folders.push_back(std::move(folder));
  }

  void Describe(UInt32 i, SzItemPlan& item) const {
    const Parsing::SzArchive& parsed = m_archive.Parsed();
    item.block = parsed.ItemBlock(i);
    uint32_t crc = 0;
    item.checkedAlone = item.block == Parsing::SzArchive::kNoBlock || parsed.ItemCrc(i, crc) ||
                        !parsed.BlockCrc(item.block, crc);
    item.hasModified = parsed.ModificationTime(i, item.modified);
    item.hasCreated = parsed.CreationTime(i, item.created);
    item.hasAttributes = m_archive.Attributes(i, item.attributes);
    if (item.attributes & kUnixModeMarkers) item.attributes &= kWindowsAttributeBits;
  }

  const C7zArchive& m_archive;
  const std::wstring& m_root;
  SzExtractionPlan& m_plan;
  std::unordered_set<std::wstring> m_seen;
};

}  // namespace

SRes PlanExtraction(const C7zArchive& archive, const std::wstring& root, SzExtractionPlan& plan,
                    std::string& failure) {
  try {
    return CPlanner(archive, root, plan).Run(failure);
  } catch (const std::bad_alloc&) {
    return SZ_ERROR_MEM;
  }
}
