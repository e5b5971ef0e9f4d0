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

// One entry of the handle table (system information class 16) in the layout of
// this process's bitness: the object address is pointer-sized, so an entry has
// 16 bytes in a 32-bit process and 24 in a 64-bit one.
struct CSystemHandleEntry {
  ULONG processId;
  BYTE objectType;
  BYTE attributes;
  USHORT handleValue;
  void* object;
  ACCESS_MASK grantedAccess;
};

// The handle table as the system wrote it: an entry count followed by the
// entries. Owns its block.
class SystemHandleTable {
 public:
  explicit SystemHandleTable(std::vector<unsigned char> block);
  size_t size() const { return m_count; }
  const CSystemHandleEntry& operator[](size_t index) const { return m_entries[index]; }

 private:
  std::vector<unsigned char> m_block;
  const CSystemHandleEntry* m_entries = nullptr;
  size_t m_count = 0;
};

// Reads the handle table. The block grows to the length the system reports,
// or doubles when the report is not larger than the block (Wine reports 0),
// up to 512 MiB. None when the query fails or is missing.
std::optional<SystemHandleTable> QuerySystemHandles();

// The object name of handle in drive-letter form: the device form converted
// with the device map, or a \??\X:\ name taken without its prefix. False for
// an unnamed object, a name no drive maps, or a failed query.
bool GetHandleObjectName(HANDLE handle, std::wstring& path);

// Asks for the handle's file name on a separate thread and waits 100 ms. True
// when the query did not finish in time (the thread is then terminated), and
// also when no probe could be made; false when it finished.
bool IsHandleProbeHanging(HANDLE handle);

}  // namespace Utils
