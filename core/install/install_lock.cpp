#include "install/install_lock.h"

#include <sddl.h>

#include <vector>

#include "base/log.h"

namespace Utils {
namespace {

// Only the user (any of their sessions, elevated or not) and the system may
// open the lock. The medium label lets an elevated run's lock be opened by a
// later unelevated one of the same user.
std::wstring SecurityDescriptorText(const std::wstring& userSid) {
  return L"D:P(A;;GA;;;" + userSid + L")(A;;GA;;;SY)S:(ML;;NW;;;ME)";
}

}  // namespace

std::wstring CurrentUserSid() {
  UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
    return {};
  }
  UniqueLocalMem owner(text);
  return text;
}

std::wstring CInstallLock::Name(const std::wstring& product, const std::wstring& userSid) {
  // Global, not Local: Local is per session, and one user may be signed in
  // twice (console and remote desktop) over the same profile and install
  // folder. The SID keeps other users' installs apart.
  return L"Global\\TavikInstallLock-" + product + L"-" + userSid;
}

CInstallLock::~CInstallLock() { Release(); }

void CInstallLock::Release() {
  if (m_held) ::ReleaseMutex(m_mutex.get());
  m_held = false;
  m_mutex.reset();
}

CInstallLock::Outcome CInstallLock::Acquire(const std::wstring& product, DWORD waitMs,
                                            const wchar_t* who) {
  const std::wstring sid = CurrentUserSid();
  if (sid.empty()) {
    const DWORD error = ::GetLastError();
    LogError(L"%s, install lock failed, user SID unknown, error=%d", who, static_cast<int>(error));
    return Outcome::kFailed;
  }
  const std::wstring name = Name(product, sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          SecurityDescriptorText(sid).c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    const DWORD error = ::GetLastError();
    LogError(L"%s, install lock '%s' failed, security descriptor, error=%d", who, name.c_str(),
             static_cast<int>(error));
    return Outcome::kFailed;
  }
  UniqueLocalMem descriptorOwner(descriptor);
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
  m_mutex.reset(::CreateMutexW(&attributes, FALSE, name.c_str()));
  if (!m_mutex) {
    const DWORD error = ::GetLastError();
    LogError(L"%s, install lock '%s' failed, error=%d", who, name.c_str(), static_cast<int>(error));
    return Outcome::kFailed;
  }
  const DWORD waited = ::WaitForSingleObject(m_mutex.get(), waitMs);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    // Abandoned: its owner was ended part-way. What it left is repaired by
    // this run, as after any interrupted install.
    if (waited == WAIT_ABANDONED) LogWarn(L"%s, install lock was abandoned by its owner", who);
    m_held = true;
    return Outcome::kAcquired;
  }
  if (waited == WAIT_TIMEOUT) {
    LogWarn(L"%s, another install is running, install lock busy after %lu ms", who,
            static_cast<unsigned long>(waitMs));
    return Outcome::kBusy;
  }
  const DWORD error = ::GetLastError();
  LogError(L"%s, install lock '%s' wait failed, error=%d", who, name.c_str(),
           static_cast<int>(error));
  return Outcome::kFailed;
}

}  // namespace Utils
