#include "unix_link.h"

#include <windows.h>

#include "string_util.h"
#include "unique_resource.h"

namespace {

// Quotes a Unix path for the command line Wine hands the Unix program.
std::wstring Quoted(const std::string& unixPath) {
  return L"\"" + Utils::Utf8ToWide(unixPath) + L"\"";
}

}  // namespace

std::string UnixPathOf(const std::wstring& windowsPath) {
  using ToUnix = char*(__cdecl*)(const wchar_t*);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  const auto toUnix = kernel ? reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
                                   ::GetProcAddress(kernel, "wine_get_unix_file_name")))
                             : nullptr;
  if (toUnix == nullptr) return std::string();
  char* unixPath = toUnix(windowsPath.c_str());
  if (unixPath == nullptr) return std::string();
  std::string result = unixPath;
  ::HeapFree(::GetProcessHeap(), 0, unixPath);
  return result;
}

std::wstring ZDriveName(const std::wstring& windowsPath) {
  const std::string unixPath = UnixPathOf(windowsPath);
  if (unixPath.empty()) return std::wstring();
  std::wstring name = L"Z:" + Utils::Utf8ToWide(unixPath);
  for (wchar_t& c : name) {
    if (c == L'/') c = L'\\';
  }
  return name;
}

bool StartUnixTool(const std::wstring& program, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
    return false;
  }
  // Wine answers with handles that cannot be waited on for a Unix program.
  Utils::UniqueHandle process(info.hProcess);
  Utils::UniqueHandle thread(info.hThread);
  return true;
}

namespace {

// Polls until done() holds, at most 10 s.
template <typename Done>
bool WaitUntil(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    ::Sleep(50);
  }
  return done();
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

ScopedUnixLink::ScopedUnixLink(const std::wstring& target, const std::wstring& link)
    : m_link(link) {
  const std::string unixTarget = UnixPathOf(target);
  const std::string unixLink = UnixPathOf(link);
  if (unixTarget.empty() || unixLink.empty()) return;
  if (StartUnixTool(L"Z:\\bin\\ln", L"-s " + Quoted(unixTarget) + L" " + Quoted(unixLink))) {
    WaitUntil([this] { return made(); });
  }
}

ScopedUnixLink::~ScopedUnixLink() {
  const std::string unixLink = UnixPathOf(m_link);
  // rm without -r removes a symbolic link itself and refuses a real folder.
  if (!unixLink.empty() && StartUnixTool(L"Z:\\bin\\rm", L"-f " + Quoted(unixLink))) {
    WaitUntil([this] { return !Exists(m_link); });
  }
}

bool ScopedUnixLink::made() const {
  const DWORD attributes = ::GetFileAttributesW(m_link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
