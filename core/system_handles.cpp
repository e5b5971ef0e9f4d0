/*
 * Lists the handles open in the system, turns a handle into a DOS path and tests whether querying
 * a handle gets stuck, all through ntdll functions that Nt looks up once and shares. The two
 * variable-length queries start with a tiny probe, then take a new block from NextBlockSize until
 * the answer fits or the limit is passed. GetHandleObjectName queries on the calling thread with
 * no time limit; IsHandleProbeHanging uses a second thread so that its caller waits only briefly.
 */
#include "system_handles.h"

#include <winternl.h>

#include <algorithm>
#include <mutex>

#include "device_paths.h"
#include "unique_resource.h"

namespace Utils {
namespace {

constexpr NTSTATUS kStatusSuccess = 0;
constexpr NTSTATUS kStatusInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
constexpr NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr ULONG kSystemHandleInformation = 16;
constexpr ULONG kObjectNameInformation = 1;
constexpr ULONG kFileNameInformation = 9;

using NtQuerySystemInformationFn = NTSTATUS(NTAPI*)(ULONG, void*, ULONG, ULONG*);
using NtQueryObjectFn = NTSTATUS(NTAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);
using NtQueryInformationFileFn = NTSTATUS(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, ULONG);

struct NtEntryPoints {
  NtQuerySystemInformationFn querySystemInformation = nullptr;
  NtQueryObjectFn queryObject = nullptr;
  NtQueryInformationFileFn queryInformationFile = nullptr;
};

template <typename Fn>
Fn Lookup(HMODULE ntdll, const char* name) {
  return ntdll ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, name)))
               : nullptr;
}

// The first caller fills the table while others wait; after that it is only read. A function that
// is not found stays null, so callers test before use. ntdll is mapped in every process and needs
// no loading here.
const NtEntryPoints& Nt() {
  static std::once_flag once;
  static NtEntryPoints entries;
  std::call_once(once, [] {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    entries.querySystemInformation =
        Lookup<NtQuerySystemInformationFn>(ntdll, "NtQuerySystemInformation");
    entries.queryObject = Lookup<NtQueryObjectFn>(ntdll, "NtQueryObject");
    entries.queryInformationFile =
        Lookup<NtQueryInformationFileFn>(ntdll, "NtQueryInformationFile");
  });
  return entries;
}

// The next block size for a query that answered "too small": the reported
// length when it is larger, else twice the block (never below 64 KiB). Zero
// once the limit is passed.
ULONG NextBlockSize(ULONG current, ULONG reported, ULONG floor, ULONG limit) {
  // From 20 with 100000 reported the next size is 100000; with 0 reported and a floor of 65536 it
  // is max(65536, 40) = 65536. The result is larger than current or 0, so the callers' loops end,
  // and their limits keep the doubling from overflowing.
  ULONG next = reported > current ? reported : std::max<ULONG>(floor, current * 2);
  return next > limit ? 0 : next;
}

struct HandleTableHeader {
  ULONG count;
  CSystemHandleEntry entries[1];
};
static_assert(sizeof(CSystemHandleEntry) == 8 + 2 * sizeof(void*),
              "handle entry layout of this bitness");

}  // namespace

SystemHandleTable::SystemHandleTable(std::vector<unsigned char> block) : m_block(std::move(block)) {
  const size_t header = offsetof(HandleTableHeader, entries);
  if (m_block.size() < header) return;
  const auto* table = reinterpret_cast<const HandleTableHeader*>(m_block.data());
  const size_t room = (m_block.size() - header) / sizeof(CSystemHandleEntry);
  // The count is capped by what the block can hold: with an 8-byte header and 24-byte entries, 100
  // bytes have room for (100 - 8) / 24 = 3. m_entries points into m_block and is valid only as
  // long as that storage.
  m_count = std::min<size_t>(table->count, room);
  m_entries = table->entries;
}

std::optional<SystemHandleTable> QuerySystemHandles() {
  const auto query = Nt().querySystemInformation;
  if (query == nullptr) return std::nullopt;
  constexpr ULONG kProbeSize = 20;
  constexpr ULONG kFloor = 64 * 1024;
  constexpr ULONG kLimit = 512u * 1024 * 1024;
  std::vector<unsigned char> block(kProbeSize);
  ULONG reported = 0;
  NTSTATUS status = query(kSystemHandleInformation, block.data(), kProbeSize, &reported);
  // The probe block is too small for a real table, so any other answer is a failure.
  if (status != kStatusInfoLengthMismatch) return std::nullopt;
  // The table can grow between calls: keep growing while the answer is "too small".
  ULONG size = kProbeSize;
  while (status == kStatusInfoLengthMismatch) {
    size = NextBlockSize(size, reported, kFloor, kLimit);
    if (size == 0) return std::nullopt;
    block.assign(size, 0);
    reported = 0;
    status = query(kSystemHandleInformation, block.data(), size, &reported);
  }
  if (status != kStatusSuccess) return std::nullopt;
  return SystemHandleTable(std::move(block));
}

bool GetHandleObjectName(HANDLE handle, std::wstring& path) {
  const auto query = Nt().queryObject;
  if (query == nullptr) return false;
  constexpr ULONG kProbeSize = 12;
  constexpr ULONG kFloor = 1024;
  constexpr ULONG kLimit = 1024 * 1024;
  std::vector<unsigned char> block(std::max<size_t>(kProbeSize, sizeof(UNICODE_STRING)));
  ULONG reported = 0;
  NTSTATUS status = query(handle, kObjectNameInformation, block.data(), kProbeSize, &reported);
  // Windows answers "buffer overflow" when the name does not fit; a buffer
  // smaller than the header itself gets "length mismatch" (always on x64, and
  // Wine answers that way too).
  auto tooSmall = [](NTSTATUS s) {
    return s == kStatusBufferOverflow || s == kStatusInfoLengthMismatch;
  };
  // In a 32-bit build the 8-byte header fits in 12 bytes, so an unnamed object can succeed at
  // once; that counts as no name.
  if (!tooSmall(status)) return false;
  ULONG size = kProbeSize;
  while (tooSmall(status)) {
    size = NextBlockSize(size, reported, kFloor, kLimit);
    if (size == 0) return false;
    block.assign(size, 0);
    reported = 0;
    status = query(handle, kObjectNameInformation, block.data(), size, &reported);
  }
  if (status != kStatusSuccess) return false;
  const auto* name = reinterpret_cast<const UNICODE_STRING*>(block.data());
  if (name->Buffer == nullptr || name->Length == 0) return false;
  // Length is in bytes, so 24 means 12 characters. The conversion works on this copy, and path
  // changes only on success.
  std::wstring text(name->Buffer, name->Length / sizeof(wchar_t));
  if (!StripDosDevicesPrefix(text) && !DevicePathToDosPath(text)) return false;
  path = text;
  return true;
}

namespace {

DWORD WINAPI ProbeFileName(void* handle) {
  IO_STATUS_BLOCK status = {};
  unsigned char answer[1024];
  // The answer is dropped; only whether the call returns matters.
  Nt().queryInformationFile(static_cast<HANDLE>(handle), &status, answer, sizeof(answer),
                            kFileNameInformation);
  return 0;
}

}  // namespace

bool IsHandleProbeHanging(HANDLE handle) {
  // Answers true when the probe cannot run. Calling Nt here also fills the table before the thread
  // starts, so ending the thread cannot cut off that one-time setup.
  if (Nt().queryInformationFile == nullptr) return true;
  UniqueHandle thread(::CreateThread(nullptr, 0, ProbeFileName, handle, 0, nullptr));
  if (!thread) return true;
  // A query that comes back with an error within 100 ms still counts as not hanging.
  if (::WaitForSingleObject(thread.get(), 100) == WAIT_OBJECT_0) return false;
  // Stuck inside the system (a pipe with a pending read, for one): give up on it.
  ::TerminateThread(thread.get(), 0);
  return true;
}

}  // namespace Utils
