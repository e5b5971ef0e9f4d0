// How a quiet run of the installed uninstaller learns its copy's result, and
// how the file it ran from leaves the temporary folder.
//
// The installed program moves its file out of the install root (to
// "<tag>-installed.exe" beside the copy, a rename that Windows allows for a
// running program) so that the copy can remove the root, and waits for the
// copy. Neither program can delete the file it runs from, so the copy has to
// outlive the installed program to delete its file: it sets the named signal
// "the installation was removed" instead of ending, the installed program ends
// with success, and the copy then deletes the moved file once the installed
// program has ended. The copy's own file goes at the next restart. A copy that
// ends without the signal (it refused, or could not start up) reports through
// its exit code, and the installed program moves its file back.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"

namespace UninstallUtils {

// How long the installed program waits for its copy, and the copy for the
// installed program to end: generous, as ending the product's processes and
// removing a large tree may take minutes, yet never for ever.
constexpr DWORD kCopyWaitMs = 10 * 60 * 1000;

// The wait of a run whose --copy_wait_ms option is option: a number of
// milliseconds below kCopyWaitMs shortens it (tests use this to reach the end
// of the wait); anything else, and any larger number, gives kCopyWaitMs. It can
// only shorten the wait, and then the run reports 11 while the copy carries on.
DWORD CopyWaitBound(const std::wstring& option);

// The installed program's end of the hand-over.
class CopyHandover {
 public:
  // Creates the signal for the copy "<tag>-copied.exe"; empty (logged) when
  // it cannot be created or another program already holds its name.
  static CopyHandover Create(const std::wstring& tag);

  bool valid() const { return static_cast<bool>(m_removed); }

  enum class Outcome {
    kRemoved,   // the copy removed the installation (result 0)
    kEnded,     // the copy ended; *exitCode holds its code
    kTimedOut,  // neither within the bound
    kFailed,    // the wait or the exit code could not be read (logged)
  };
  // Waits at most boundMs for the copy to signal or to end.
  Outcome Wait(HANDLE copy, DWORD boundMs, DWORD* exitCode) const;

 private:
  Utils::UniqueHandle m_removed;
};

// The copy's end: when ownPath is "<tag>-copied.exe" and the installed
// program moved itself to "<tag>-installed.exe" beside it, tells the installed
// program that the installation was removed, waits (at most boundMs) until it
// has ended and deletes its file; when that fails, the file goes at the next
// restart. Does nothing when there is no moved file.
void ReleaseInstalledProgram(const std::wstring& ownPath, DWORD boundMs);

}  // namespace UninstallUtils
