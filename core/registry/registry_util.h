// Registry values under an open root key (in practice HKEY_CURRENT_USER or
// HKEY_LOCAL_MACHINE). A null root, an empty sub-key or an empty value name
// fails at once without touching the registry. No registry view is chosen, so
// a 32-bit build sees the redirected view of the machine's software branch.
#pragma once

#include <windows.h>

#include <string>

namespace Utils {

// Longest string RegReadString returns, in characters.
constexpr size_t kRegStringLimit = 10240;

// The REG_DWORD value, or defaultValue when it cannot be read.
int RegReadDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                 int defaultValue);
// Reads the REG_DWORD value as RegReadDword does and says why it could not:
// ERROR_SUCCESS with value set, otherwise value untouched and the registry's
// status (ERROR_UNSUPPORTED_TYPE for a value of another type);
// ERROR_INVALID_PARAMETER for an invalid target.
LSTATUS TryRegReadDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                        DWORD& value);

// The string value (REG_SZ, or REG_EXPAND_SZ expanded) of at most
// kRegStringLimit characters, or defaultValue when it cannot be read.
std::wstring RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                           const std::wstring& defaultValue);

// Reads the string value as RegReadString does and says why it could not:
// the registry's own status, ERROR_SUCCESS with value set, otherwise value
// untouched and, for example, ERROR_FILE_NOT_FOUND (no such key or value),
// ERROR_UNSUPPORTED_TYPE (a value that is not a string), ERROR_MORE_DATA
// (longer than kRegStringLimit), ERROR_ACCESS_DENIED; ERROR_INVALID_PARAMETER
// for a null root, an empty sub-key or an empty name.
LSTATUS TryRegReadString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                         std::wstring& value);

// Write a REG_DWORD or REG_SZ value, creating missing keys.
bool RegWriteDword(HKEY root, const std::wstring& subKey, const std::wstring& name, int value);
bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                    const std::wstring& value);
// RegWriteDword and RegWriteString with the status of the call that failed
// (creating the key or setting the value), ERROR_SUCCESS when written,
// ERROR_INVALID_PARAMETER for an invalid target.
LSTATUS TryRegWriteDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                         DWORD value);
LSTATUS TryRegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& name,
                          const std::wstring& value);

// Deletes one value; false when it does not exist or cannot be deleted.
bool RegRemoveValue(HKEY root, const std::wstring& subKey, const std::wstring& name);

// Deletes the key with all its sub-keys and values.
bool RegRemoveKey(HKEY root, const std::wstring& subKey);
// RegRemoveKey with the registry's status: ERROR_FILE_NOT_FOUND when there is
// no such key, ERROR_INVALID_PARAMETER for an invalid target.
LSTATUS TryRegRemoveKey(HKEY root, const std::wstring& subKey);

}  // namespace Utils
