/*
 * Runs an archive through three stages that stop at the first fault: the item names, the decoding
 * of the blocks, and the manifest. The name stage records comparable paths and finds the manifest
 * item; decoding then collects that item's bytes, and the last stage looks up the launch name
 * among the recorded paths. The stages share their findings through Checker's members, so their
 * order matters. Running out of memory is reported as a fault too, not thrown to the caller.
 */
#include "parsing/sz/sz_payload_check.h"

#include <new>
#include <string_view>
#include <vector>

#include "parsing/archive_path.h"
#include "parsing/install_files.h"
#include "parsing/path_names.h"
#include "parsing/sz/sz_archive.h"
#include "parsing/sz/sz_failure_text.h"

namespace Parsing {
namespace {

// A relative path as the file system compares it: components split at either
// separator, empty and "." ones dropped, A-Z in lower case. (The file
// system's case folding covers more than ASCII; payload names are ASCII in
// practice.)
Text ComparablePath(TextView path) {
  // Both sides of a comparison go through this function, so "Bin/./App.EXE" and "bin\\app.exe"
  // both become "bin\app.exe".
  Text result;
  size_t start = 0;
  // The bound includes size() because the last component may be empty; start then becomes size() +
  // 1 and ends the loop.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    const TextView component = path.substr(start, end - start);
    if (!component.empty() && component != u".") {
      if (!result.empty()) result += u'\\';
      result += AsciiLower(component);
    }
    start = end + 1;
  }
  return result;
}

// Keeps the manifest's bytes and which item is being decoded.
class PayloadSink final : public SzItemSink {
 public:
  // Takes the index of the manifest item, or Checker's kNone when there is none, in which case no
  // item's bytes are kept.
  explicit PayloadSink(uint32_t manifestItem) : m_manifestItem(manifestItem) {}

  SRes BeginItem(uint32_t item) override {
    m_current = item;
    m_inItem = true;
    return SZ_OK;
  }
  SRes ItemData(const Byte* data, size_t size) override {
    // Data may arrive in several pieces, so it is appended; the other items' bytes are dropped
    // once decoded.
    if (m_current == m_manifestItem) manifest.append(reinterpret_cast<const char*>(data), size);
    return SZ_OK;
  }
  SRes EndItem(uint32_t) override {
    m_inItem = false;
    return SZ_OK;
  }

  // The item begun last and not ended, if any.
  bool CurrentItem(uint32_t& item) const {
    // Leaves item untouched when none is open, so the caller can preset a fallback.
    if (m_inItem) item = m_current;
    return m_inItem;
  }

  std::string manifest;

 private:
  const uint32_t m_manifestItem;
  uint32_t m_current = 0;
  bool m_inItem = false;
};

// One check of one archive. Run is meant for a single call, because the counts and the manifest
// index are not reset.
class Checker {
 public:
  Checker(SzByteSource& source, SzPayloadFault& fault) : m_source(source), m_fault(fault) {}

  bool Run(ISeekInStreamPtr input) {
    const SRes opened = m_archive.Open(input);
    if (opened != SZ_OK) return Fail("", "the archive does not open: " + SzResultText(opened));
    // CheckNames has to run first: DecodeBlocks needs m_manifestItem to know which bytes to keep,
    // and CheckManifest needs m_paths and m_manifest.
    return CheckNames() && DecodeBlocks() && CheckManifest();
  }

 private:
  // Every name is one the installer writes, as its extraction plan decides.
  bool CheckNames() {
    const uint32_t count = m_archive.ItemCount();
    m_paths.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      const Text safe = MakeSafeArchivePath(m_archive.ItemPath(i));
      if (HasDeviceOrStreamName(safe)) return Fail(i, "its name holds a device name or a ':'");
      // A folder's name is checked above, but its path stays empty and it does not count as a
      // file.
      if (m_archive.IsDirectory(i)) continue;
      m_paths[i] = ComparablePath(safe);
      if (m_paths[i].empty()) return Fail(i, "its name leaves no file name");
      ++m_files;
      // The whole path is compared, so a manifest.json inside a folder does not match.
      if (m_paths[i] == u"manifest.json") m_manifestItem = i;  // the last one is the one kept
    }
    return true;
  }

  bool DecodeBlocks() {
    const CSzArEx& db = m_archive.Database();
    // The first file stored in each block, which also marks the blocks worth decoding. kNoBlock
    // means that no file uses the block.
    std::vector<uint32_t> firstItem(m_archive.BlockCount(), SzArchive::kNoBlock);
    for (uint32_t i = 0; i < m_archive.ItemCount(); ++i) {
      const uint32_t block = m_archive.ItemBlock(i);
      if (m_archive.IsDirectory(i) || block == SzArchive::kNoBlock) continue;
      if (firstItem[block] == SzArchive::kNoBlock) firstItem[block] = i;
    }
    SzBlockDecoder decoder(m_archive, kSzMallocAllocator);
    for (uint32_t block = 0; block < firstItem.size(); ++block) {
      if (firstItem[block] == SzArchive::kNoBlock) continue;  // the installer decodes no such block
      PayloadSink sink(m_manifestItem);
      const SRes result = decoder.Decode(block, m_source, sink);
      // The sink lives for one block only, so the manifest has to be moved out before the next one
      // starts.
      if (m_manifestItem != kNone && block == m_archive.ItemBlock(m_manifestItem)) {
        m_manifest = std::move(sink.manifest);
      }
      if (result == SZ_OK) continue;
      // Blames the item that was open when decoding stopped, or the block's first file if it
      // stopped between items or before any began.
      uint32_t item = firstItem[block];
      sink.CurrentItem(item);
      return Fail(item, result == SZ_ERROR_UNSUPPORTED ? SzUnsupportedBlockText(db, block)
                                                       : SzResultText(result));
    }
    return true;
  }

  bool CheckManifest() {
    if (m_files == 0) return Fail("", "the archive holds no files");
    if (m_manifestItem == kNone) return Fail("", "no manifest.json at the archive's root");
    Text launchName;
    switch (ReadManifestLaunchName(m_manifest, launchName)) {
      case ManifestResult::kNotJson:
        return Fail(m_manifestItem, "not a JSON document");
      case ManifestResult::kNoLaunchName:
        return Fail(m_manifestItem, "no \"launchName\" text in it");
      case ManifestResult::kOk:
        break;
    }
    const std::string shown = "\"launchName\" '" + TextToUtf8(launchName) + "'";
    if (!IsPathInsideFolder(launchName)) {
      return Fail(m_manifestItem, shown + " is not a file inside the version folder");
    }
    // The launch name gets the same normalization as the item names, so letter case and the kind
    // of separator do not matter.
    const Text wanted = ComparablePath(launchName);
    for (const Text& path : m_paths) {
      if (path == wanted) return true;
    }
    return Fail(m_manifestItem, shown + " names no file of the archive");
  }

  bool Fail(uint32_t item, std::string reason) {
    return Fail(TextToUtf8(m_archive.ItemPath(item)), std::move(reason));
  }
  bool Fail(std::string item, std::string reason) {
    m_fault.item = std::move(item);
    m_fault.reason = std::move(reason);
    return false;
  }

  // Marks that no manifest was found; being the largest uint32_t, it equals no index that the loop
  // in CheckNames reaches.
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  SzByteSource& m_source;
  SzPayloadFault& m_fault;
  SzArchive m_archive;
  std::vector<Text> m_paths;  // of the files, comparable; empty for folders
  uint32_t m_files = 0;
  uint32_t m_manifestItem = kNone;
  std::string m_manifest;
};

}  // namespace

bool CheckSzPayload(ISeekInStreamPtr input, SzByteSource& source, SzPayloadFault& fault) {
  try {
    return Checker(source, fault).Run(input);
  } catch (const std::bad_alloc&) {
    // Memory may run out at any stage, so no single item is blamed.
    fault.item.clear();
    fault.reason = SzResultText(SZ_ERROR_MEM);
    return false;
  }
}

}  // namespace Parsing
