// The system's table of open handles and what can be asked of one handle of
// another process once it is duplicated into ours. The native entry points are
// looked up in ntdll once each; when one is missing the operation that needs
// it finds nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Utils {

// One entry of the handle table, whichever layout the system wrote it in.
struct CSystemHandleEntry {
  ULONG_PTR processId = 0;
  USHORT objectType = 0;
  ULONG attributes = 0;
  ULONG_PTR handleValue = 0;
  void* object = nullptr;
  ACCESS_MASK grantedAccess = 0;
};

// The two layouts the system writes the table in. The extended one (class 64)
// carries full process ids and handle values; the older one (class 16) cuts
// both to 16 bits, so a process with more than 16,383 handles or an id above
// 65,535 is listed wrongly there. Its object address is pointer-sized: an
// entry has 16 bytes in a 32-bit process and 24 in a 64-bit one.
enum class HandleTableLayout { kExtended, kLegacy };

// The handle table read from the block the system wrote: an entry count,
// then the entries. Entries beyond the block are never read.
class SystemHandleTable {
 public:
  SystemHandleTable(const std::vector<unsigned char>& block, HandleTableLayout layout);
  size_t size() const { return m_entries.size(); }
  const CSystemHandleEntry& operator[](size_t index) const { return m_entries[index]; }

 private:
  std::vector<CSystemHandleEntry> m_entries;
};

// Reads the handle table, in the extended layout when the system has it. The
// block grows to the length the system reports, or doubles when the report
// is not larger than the block (Wine reports 0), up to 512 MiB. None when the
// query fails or is missing.
std::optional<SystemHandleTable> QuerySystemHandles();

// The object name of handle in drive-letter form: the device form converted
// with the device map, or a \??\X:\ name taken without its prefix. False for
// an unnamed object, a name no drive maps, or a failed query. On Windows the
// query waits while another thread of the owner has synchronous I/O pending on
// the same file object (a pipe with a read pending waits for ever): callers
// that query handles of other processes run it under a bound
// (bounded_probes.h).
bool GetHandleObjectName(HANDLE handle, std::wstring& path);

}  // namespace Utils
