// The shell's association notification and ending another process.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/path_util.h"
#include "base/unique_resource.h"
#include "process/process_control.h"
#include "shell/shell_notify.h"

namespace {

// Asks the shell helper to announce an association change, then checks which processes the
// termination helper ends: another process, but neither the caller's own nor an unknown id.
TEST(Shell, AssociationChangeIsSentForTheDesktop) { EXPECT_TRUE(Utils::NotifyShellAssocChanged()); }

TEST(Process, TerminatesAnotherProcessWithExitCodeOne) {
  // A suspended copy of this program is a process that does nothing until ended.
  std::wstring commandLine = L"\"" + Utils::GetModulePath() + L"\" --gtest_list_tests";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write to the command line, hence the modifiable buffer. Suspended from the
  // start, the child cannot exit by itself, so the exit code 1 below must come from the
  // termination.
  ASSERT_TRUE(::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &info));
  Utils::UniqueHandle process(info.hProcess);
  Utils::UniqueHandle thread(info.hThread);

  EXPECT_TRUE(Utils::TerminateProcessById(info.dwProcessId));
  // Termination is asynchronous; the exit code is final only once the handle is signalled.
  ASSERT_EQ(::WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(::GetExitCodeProcess(process.get(), &code));
  EXPECT_EQ(code, 1u);
}

TEST(Process, RefusesItselfAndUnknownProcesses) {
  EXPECT_FALSE(Utils::TerminateProcessById(::GetCurrentProcessId()));
  EXPECT_FALSE(Utils::TerminateProcessById(0xFFFFFFF0u));
}

}  // namespace
