/*
 * Reads, writes and deletes registry values and deletes whole keys, opening what it needs for one
 * call and keeping nothing between calls. The Try functions do the work and return a status; the
 * plain readers turn a failure into the caller's default, and the plain writers and RegRemoveKey
 * turn it into false. Both writers check the target and then go through WriteValue, which creates
 * a missing key, while the readers and removers do not create one.
 */
#include "registry/registry_util.h"

#include <shlwapi.h>

#include <vector>

#include "base/unique_resource.h"

namespace Utils {
namespace {

bool ValidTarget(HKEY root, const std::wstring& subKey) {
  return root != nullptr && !subKey.empty();
}

bool ValidTarget(HKEY root, const std::wstring& subKey, const std::wstring& name) {
  return ValidTarget(root, subKey) && !name.empty();
}

// Opens the key with the right to set values only, creating it when missing, and returns the
// status of the first call that fails. Nothing is rolled back: when the key was created but the
// value could not be set, the new key stays. For a string, bytes includes the null.
LSTATUS WriteValue(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD type,
                   const void* data, DWORD bytes) {
  UniqueRegKey key;
  const LSTATUS created = ::RegCreateKeyExW(root, subKey.c_str(), 0, nullptr,
                                            REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                            key.put(), nullptr);
  if (created != ERROR_SUCCESS) return created;
  return ::RegSetValueExW(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                          bytes);
}

}  // namespace

LSTATUS TryRegReadDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                        DWORD& value) {
  if (!ValidTarget(root, subKey, name)) return ERROR_INVALID_PARAMETER;
  DWORD type = 0;
  DWORD read = 0;
  DWORD bytes = sizeof(read);
  const LSTATUS status = ::RegGetValueW(root, subKey.c_str(), name.c_str(), RRF_RT_REG_DWORD,
                                        &type, &read, &bytes);
  if (status != ERROR_SUCCESS) return status;
  if (type != REG_DWORD || bytes != sizeof(read)) return ERROR_UNSUPPORTED_TYPE;
  // Assigned only after the checks, so a failed read leaves the caller's variable as it was.
  value = read;
  return ERROR_SUCCESS;
}

int RegReadDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                 int defaultValue) {
  DWORD value = 0;
  if (TryRegReadDword(root, subKey, name, value) != ERROR_SUCCESS) return defaultValue;
  // Keeps the bits: a stored 0xFFFFFFFF comes back as -1, and RegWriteDword stores -1 as that same
  // number.
  return static_cast<int>(value);
}

LSTATUS TryRegReadString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                         std::wstring& value) {
  if (!ValidTarget(root, subKey, name)) return ERROR_INVALID_PARAMETER;
  // Room for the limit and the value's null; one spare character more, never
  // handed to the reader, ends a value that was stored without its null.
  std::vector<wchar_t> buffer(kRegStringLimit + 2, L'\0');
  DWORD type = 0;
  // In bytes: (10240 + 1) * 2 = 20482, so a string of 10240 characters and its null just fits.
  DWORD bytes = static_cast<DWORD>((kRegStringLimit + 1) * sizeof(wchar_t));
  // RRF_RT_REG_SZ also takes REG_EXPAND_SZ and expands it, as the shell's
  // reader does.
  const LSTATUS status = ::RegGetValueW(root, subKey.c_str(), name.c_str(), RRF_RT_REG_SZ, &type,
                                       buffer.data(), &bytes);
  if (status != ERROR_SUCCESS) return status;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_UNSUPPORTED_TYPE;
  // Cuts at the first null, so the string carries neither its terminator nor what follows an
  // embedded null.
  value.assign(buffer.data(), ::wcsnlen(buffer.data(), kRegStringLimit));
  return ERROR_SUCCESS;
}

std::wstring RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                           const std::wstring& defaultValue) {
  std::wstring value;
  if (TryRegReadString(root, subKey, name, value) != ERROR_SUCCESS) return defaultValue;
  return value;
}

LSTATUS TryRegWriteDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                         DWORD value) {
  if (!ValidTarget(root, subKey, name)) return ERROR_INVALID_PARAMETER;
  return WriteValue(root, subKey, name, REG_DWORD, &value, sizeof(value));
}

bool RegWriteDword(HKEY root, const std::wstring& subKey, const std::wstring& name, int value) {
  return TryRegWriteDword(root, subKey, name, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

LSTATUS TryRegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                          const std::wstring& value) {
  if (!ValidTarget(root, subKey, name)) return ERROR_INVALID_PARAMETER;
  // The null is stored too: "abc" gives (3 + 1) * 2 = 8 bytes.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return WriteValue(root, subKey, name, REG_SZ, value.c_str(), bytes);
}

bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                    const std::wstring& value) {
  return TryRegWriteString(root, subKey, name, value) == ERROR_SUCCESS;
}

bool RegRemoveValue(HKEY root, const std::wstring& subKey, const std::wstring& name) {
  if (!ValidTarget(root, subKey, name)) return false;
  UniqueRegKey key;
  // Opened, not created: a missing key gives false and leaves no empty key behind.
  if (::RegOpenKeyExW(root, subKey.c_str(), 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) {
    return false;
  }
  return ::RegDeleteValueW(key.get(), name.c_str()) == ERROR_SUCCESS;
}

LSTATUS TryRegRemoveKey(HKEY root, const std::wstring& subKey) {
  // An empty sub-key would name root itself, and the delete below is recursive.
  if (!ValidTarget(root, subKey)) return ERROR_INVALID_PARAMETER;
  return ::SHDeleteKeyW(root, subKey.c_str());
}

bool RegRemoveKey(HKEY root, const std::wstring& subKey) {
  return TryRegRemoveKey(root, subKey) == ERROR_SUCCESS;
}

}  // namespace Utils
