#include "procedure/install_space.h"

#include <windows.h>

#include <new>

#include "app/resource_util.h"
#include "base/path_util.h"
#include "extraction/sz_archive_file.h"
#include "files/disk_space.h"
#include "parsing/sz/sz_archive.h"
#include "parsing/sz/sz_memory_input.h"
#include "procedure/installer_resources.h"

namespace InstallUtils {
namespace {

// The bytes of one of the installer's own resources; size 0 when missing.
const uint8_t* ResourceBytes(WORD id, const wchar_t* type, DWORD& size) {
  return Utils::FindResourceBytes(::GetModuleHandleW(nullptr), id, type, size);
}

uint64_t ResourceSize(WORD id, const wchar_t* type) {
  DWORD size = 0;
  ResourceBytes(id, type, size);
  return size;
}

std::wstring VolumeOf(const std::wstring& path) {
  wchar_t volume[MAX_PATH + 1] = {};
  if (!::GetVolumePathNameW(path.c_str(), volume, MAX_PATH)) return std::wstring();
  return volume;
}

// Reads the payload's item list; PayloadUnpackedBytes keeps the answer.
std::optional<uint64_t> ReadPayloadUnpackedBytes() {
  DWORD size = 0;
  const uint8_t* bytes = ResourceBytes(kPayloadResourceId, L"ZIP", size);
  if (bytes == nullptr || size == 0) return std::nullopt;
  try {
    Parsing::EnsureSzCrcTable();
    Parsing::SzMemoryInput input(bytes, size);
    Parsing::SzArchive archive(kSzHeapAllocator);
    if (archive.Open(input.Stream()) != SZ_OK) return std::nullopt;
    uint64_t total = 0;
    for (uint32_t item = 0; item < archive.ItemCount(); ++item) {
      if (!archive.IsDirectory(item)) total += archive.ItemSize(item);
    }
    return total;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<uint64_t> PayloadUnpackedBytes() {
  // The embedded payload never changes, and the install window asks again
  // whenever the folder changes.
  static const std::optional<uint64_t> unpacked = ReadPayloadUnpackedBytes();
  return unpacked;
}

std::optional<uint64_t> RequiredInstallBytes(const std::wstring& root, const std::wstring& temp,
                                             bool extractsPayload) {
  uint64_t needed = ResourceSize(kUninstallerResourceId, L"BIN") +
                    ResourceSize(kLauncherResourceId, L"BIN") +
                    // icon.ico is at most its archive's size again
                    2 * ResourceSize(kIconArchiveResourceId, L"ZIP");
  if (extractsPayload) {
    const std::optional<uint64_t> unpacked = PayloadUnpackedBytes();
    if (!unpacked) return std::nullopt;
    needed += *unpacked;
    // The archive is released into the temporary folder while it is extracted.
    const std::wstring volume = VolumeOf(root);
    if (!volume.empty() && _wcsicmp(volume.c_str(), VolumeOf(temp).c_str()) == 0) {
      needed += ResourceSize(kPayloadResourceId, L"ZIP");
    }
  }
  return needed;
}

std::optional<uint64_t> FreeBytesFor(const std::wstring& folder) {
  for (std::wstring existing = Utils::AppendSlash(folder); !existing.empty();) {
    uint64_t freeBytes = 0;
    if (Utils::GetDiskFreeBytes(existing, freeBytes)) return freeBytes;
    const std::wstring parent = Utils::GetDirectory(existing);
    if (parent == existing) break;
    existing = parent;
  }
  return std::nullopt;
}

}  // namespace InstallUtils
