#include "process/system_handles.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "files/device_paths.h"

namespace Utils {
namespace {

constexpr NTSTATUS kStatusSuccess = 0;
constexpr NTSTATUS kStatusInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
constexpr NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr ULONG kSystemHandleInformation = 16;
constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr ULONG kObjectNameInformation = 1;

using NtQuerySystemInformationFn = NTSTATUS(NTAPI*)(ULONG, void*, ULONG, ULONG*);
using NtQueryObjectFn = NTSTATUS(NTAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

struct NtEntryPoints {
  NtQuerySystemInformationFn querySystemInformation = nullptr;
  NtQueryObjectFn queryObject = nullptr;
};

template <typename Fn>
Fn Lookup(HMODULE ntdll, const char* name) {
  return ntdll ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, name)))
               : nullptr;
}

const NtEntryPoints& Nt() {
  static std::once_flag once;
  static NtEntryPoints entries;
  std::call_once(once, [] {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    entries.querySystemInformation =
        Lookup<NtQuerySystemInformationFn>(ntdll, "NtQuerySystemInformation");
    entries.queryObject = Lookup<NtQueryObjectFn>(ntdll, "NtQueryObject");
  });
  return entries;
}

// The next block size for a query that answered "too small": the reported
// length when it is larger, else twice the block (never below 64 KiB). Zero
// once the limit is passed.
ULONG NextBlockSize(ULONG current, ULONG reported, ULONG floor, ULONG limit) {
  ULONG next = reported > current ? reported : std::max<ULONG>(floor, current * 2);
  return next > limit ? 0 : next;
}

// The entry layouts as the system writes them.
struct LegacyEntry {
  ULONG processId;
  BYTE objectType;
  BYTE attributes;
  USHORT handleValue;
  void* object;
  ACCESS_MASK grantedAccess;
};
static_assert(sizeof(LegacyEntry) == 8 + 2 * sizeof(void*), "handle entry layout of this bitness");

struct ExtendedEntry {
  void* object;
  ULONG_PTR processId;
  ULONG_PTR handleValue;
  ACCESS_MASK grantedAccess;
  USHORT creatorBackTraceIndex;
  USHORT objectType;
  ULONG attributes;
  ULONG reserved;
};

// Reads count entries of type Entry after a header of headerSize bytes whose
// first field is the count, as many as the block holds.
template <typename Count, typename Entry, typename Convert>
void ReadEntries(const std::vector<unsigned char>& block, size_t headerSize,
                 std::vector<CSystemHandleEntry>& entries, Convert convert) {
  if (block.size() < headerSize) return;
  Count count = 0;
  std::memcpy(&count, block.data(), sizeof(count));
  const size_t room = (block.size() - headerSize) / sizeof(Entry);
  const size_t n = std::min<size_t>(count, room);
  entries.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Entry raw;
    std::memcpy(&raw, block.data() + headerSize + i * sizeof(Entry), sizeof(Entry));
    entries.push_back(convert(raw));
  }
}

// Reads the table of one information class into a block; none when the
// system does not answer it.
std::optional<std::vector<unsigned char>> QueryTable(ULONG informationClass) {
  const auto query = Nt().querySystemInformation;
  if (query == nullptr) return std::nullopt;
  constexpr ULONG kProbeSize = 20;
  constexpr ULONG kFloor = 256 * 1024;
  constexpr ULONG kLimit = 512u * 1024 * 1024;
  std::vector<unsigned char> block(kProbeSize);
  ULONG reported = 0;
  NTSTATUS status = query(informationClass, block.data(), kProbeSize, &reported);
  if (status != kStatusInfoLengthMismatch) return std::nullopt;
  // The table can grow between calls: keep growing while the answer is "too small".
  ULONG size = kProbeSize;
  while (status == kStatusInfoLengthMismatch) {
    size = NextBlockSize(size, reported, kFloor, kLimit);
    if (size == 0) return std::nullopt;
    block.assign(size, 0);
    reported = 0;
    status = query(informationClass, block.data(), size, &reported);
  }
  if (status != kStatusSuccess) return std::nullopt;
  return block;
}

}  // namespace

SystemHandleTable::SystemHandleTable(const std::vector<unsigned char>& block,
                                     HandleTableLayout layout) {
  if (layout == HandleTableLayout::kExtended) {
    ReadEntries<ULONG_PTR, ExtendedEntry>(
        block, 2 * sizeof(ULONG_PTR), m_entries, [](const ExtendedEntry& raw) {
          return CSystemHandleEntry{raw.processId, raw.objectType,  raw.attributes,
                                    raw.handleValue, raw.object, raw.grantedAccess};
        });
  } else {
    ReadEntries<ULONG, LegacyEntry>(block, alignof(LegacyEntry), m_entries,
                                    [](const LegacyEntry& raw) {
                                      return CSystemHandleEntry{
                                          raw.processId,   raw.objectType, raw.attributes,
                                          raw.handleValue, raw.object,     raw.grantedAccess};
                                    });
  }
}

std::optional<SystemHandleTable> QuerySystemHandles() {
  if (auto block = QueryTable(kSystemExtendedHandleInformation)) {
    return SystemHandleTable(*block, HandleTableLayout::kExtended);
  }
  if (auto block = QueryTable(kSystemHandleInformation)) {
    return SystemHandleTable(*block, HandleTableLayout::kLegacy);
  }
  return std::nullopt;
}

bool GetHandleObjectName(HANDLE handle, std::wstring& path) {
  const auto query = Nt().queryObject;
  if (query == nullptr) return false;
  // Most names fit the first block, so most handles cost one query: a search
  // asks every file handle of the system.
  constexpr ULONG kFirstSize = 2048;
  constexpr ULONG kLimit = 1024 * 1024;
  std::vector<unsigned char> block(kFirstSize);
  ULONG reported = 0;
  NTSTATUS status = query(handle, kObjectNameInformation, block.data(), kFirstSize, &reported);
  // Windows answers "buffer overflow" when the name does not fit; a buffer
  // smaller than the header itself gets "length mismatch" (Wine answers that
  // way for any short buffer).
  auto tooSmall = [](NTSTATUS s) {
    return s == kStatusBufferOverflow || s == kStatusInfoLengthMismatch;
  };
  ULONG size = kFirstSize;
  while (tooSmall(status)) {
    size = NextBlockSize(size, reported, kFirstSize, kLimit);
    if (size == 0) return false;
    block.assign(size, 0);
    reported = 0;
    status = query(handle, kObjectNameInformation, block.data(), size, &reported);
  }
  if (status != kStatusSuccess) return false;
  const auto* name = reinterpret_cast<const UNICODE_STRING*>(block.data());
  if (name->Buffer == nullptr || name->Length == 0) return false;
  std::wstring text(name->Buffer, name->Length / sizeof(wchar_t));
  if (!StripDosDevicesPrefix(text) && !DevicePathToDosPath(text)) return false;
  path = text;
  return true;
}

}  // namespace Utils
