/*
 * Translates Windows paths to Unix ones through a function that Wine's kernel32 exports, and makes
 * symbolic links with the Unix tools. On Windows the export is absent, so paths come back empty
 * and no link is attempted.
 */
#include "unix_link.h"

#include <windows.h>

#include "base/string_util.h"
#include "unix_tool.h"

std::string UnixPathOf(const std::wstring& windowsPath) {
  using ToUnix = char*(__cdecl*)(const wchar_t*);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  const auto toUnix = kernel ? reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
                                   ::GetProcAddress(kernel, "wine_get_unix_file_name")))
                             : nullptr;
  if (toUnix == nullptr) return std::string();
  // The returned string is allocated on the process heap and belongs to the caller, so it is
  // copied and then freed.
  char* unixPath = toUnix(windowsPath.c_str());
  if (unixPath == nullptr) return std::string();
  std::string result = unixPath;
  ::HeapFree(::GetProcessHeap(), 0, unixPath);
  return result;
}

// A file at /home/t/a.txt gets the name Z:\home\t\a.txt.
std::wstring ZDriveName(const std::wstring& windowsPath) {
  const std::string unixPath = UnixPathOf(windowsPath);
  if (unixPath.empty()) return std::wstring();
  std::wstring name = L"Z:" + Utils::Utf8ToWide(unixPath);
  for (wchar_t& c : name) {
    if (c == L'/') c = L'\\';
  }
  return name;
}

ScopedUnixLink::ScopedUnixLink(const std::wstring& target, const std::wstring& link)
    : m_link(link) {
  const std::string unixTarget = UnixPathOf(target);
  const std::string unixLink = UnixPathOf(link);
  if (unixTarget.empty() || unixLink.empty()) return;
  // The result is not kept, so callers find out through made() whether the link is there.
  RunUnixTool({"/bin/ln", "-s", unixTarget, unixLink});
}

ScopedUnixLink::~ScopedUnixLink() {
  const std::string unixLink = UnixPathOf(m_link);
  // rm without -r removes a symbolic link itself and refuses a real folder.
  if (!unixLink.empty()) RunUnixTool({"/bin/rm", "-f", unixLink});
}

bool ScopedUnixLink::made() const {
  const DWORD attributes = ::GetFileAttributesW(m_link.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the reparse bit included, so a missing link would
  // pass without the first test.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
