// The one lock that every run changing an installation holds: the installer's
// install (window or quiet), the uninstaller's copy and the launcher's layout
// repairs and tidy-up. Two such runs at once extract into the same staging
// folder and delete each other's files; with the lock the second one waits or
// stands back.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"

namespace Utils {

// How long a quiet run waits for the lock before it ends with "another
// install is running". A launcher's tidy-up or the last steps of an install
// end within this; a whole install does not, and a deployment tool is better
// served by the "try again later" exit code than by a run that hangs.
constexpr DWORD kInstallLockWaitMs = 5000;

class CInstallLock {
 public:
  enum class Outcome {
    kAcquired,  // held until the object goes (also when its last owner was killed)
    kBusy,      // another run held it for the whole wait
    kFailed,    // the lock could not be made; the error is logged
  };

  CInstallLock() = default;
  ~CInstallLock();
  CInstallLock(const CInstallLock&) = delete;
  CInstallLock& operator=(const CInstallLock&) = delete;

  // Takes the lock of product (its registry name, product_info_key) for the
  // current user, waiting at most waitMs (0: only a try). who names the
  // caller in the log lines.
  Outcome Acquire(const std::wstring& product, DWORD waitMs, const wchar_t* who);
  bool Held() const { return m_held; }
  // Lets the lock go before the object does.
  void Release();

  // The lock's object name for product and the user's SID in text form.
  static std::wstring Name(const std::wstring& product, const std::wstring& userSid);

 private:
  UniqueHandle m_mutex;
  bool m_held = false;
};

// The current process's user SID in text form ("S-1-5-21-..."); empty when it
// cannot be read.
std::wstring CurrentUserSid();

}  // namespace Utils
