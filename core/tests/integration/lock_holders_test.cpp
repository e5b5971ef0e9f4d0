// The lock-holder search against real processes holding real files, the
// handle table it reads and the device-path conversion it relies on.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cwctype>
#include <filesystem>
#include <thread>

#include "app/os_version.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "files/device_paths.h"
#include "helper_process.h"
#include "install/lock_holders.h"
#include "layout_fixture.h"
#include "log_capture.h"
#include "process/bounded_probes.h"
#include "process/system_handles.h"
#include "scoped_temp_dir.h"
#include "test_paths.h"
#include "unix_link.h"

namespace {

Utils::UniqueHandle OpenHeld(const std::wstring& path) {
  return Utils::UniqueHandle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

std::vector<CLockHolderInfo> HoldersOf(const std::vector<CLockHolderInfo>& all, DWORD pid) {
  std::vector<CLockHolderInfo> result;
  std::copy_if(all.begin(), all.end(), std::back_inserter(result),
               [pid](const CLockHolderInfo& h) { return h.m_processId == pid; });
  return result;
}

std::vector<std::wstring> FilePaths(const std::vector<CLockHolderInfo>& holders) {
  std::vector<std::wstring> paths;
  for (const auto& h : holders) paths.push_back(h.m_filePath);
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(DevicePaths, TheDeviceFollowedByASeparatorWins) {
  const Utils::DeviceMap map = {{L"\\Device\\HarddiskVolume1", L"C:"},
                                {L"\\Device\\HarddiskVolume10", L"E:"},
                                {L"\\Device\\HarddiskVolume2", L"D:"}};
  const struct {
    const wchar_t* in;
    bool converted;
    const wchar_t* out;
  } cases[] = {
      {L"\\Device\\HarddiskVolume10\\Users\\a.txt", true, L"E:\\Users\\a.txt"},
      {L"\\Device\\HarddiskVolume1\\Users\\a.txt", true, L"C:\\Users\\a.txt"},
      {L"\\device\\HARDDISKVOLUME2\\x", true, L"D:\\x"},
      {L"\\Device\\HarddiskVolume1", true, L"C:"},
      {L"\\Device\\HarddiskVolume1/x", true, L"C:/x"},
      {L"\\Device\\HarddiskVolume3\\x", false, L"\\Device\\HarddiskVolume3\\x"},
      {L"\\Device\\HarddiskVolume1x\\y", false, L"\\Device\\HarddiskVolume1x\\y"},
      {L"C:\\already", false, L"C:\\already"},
      {L"", false, L""},
  };
  for (const auto& c : cases) {
    std::wstring path = c.in;
    EXPECT_EQ(Utils::DevicePathToDosPath(path, map), c.converted) << c.in;
    EXPECT_EQ(path, c.out);
  }
}

TEST(DevicePaths, TheProcessMapKnowsTheSystemDrive) {
  wchar_t device[MAX_PATH] = {};
  ASSERT_NE(::QueryDosDeviceW(L"C:", device, MAX_PATH), 0u);
  std::wstring path = std::wstring(device) + L"\\windows\\x.dll";
  EXPECT_TRUE(Utils::DevicePathToDosPath(path));
  EXPECT_EQ(path, L"C:\\windows\\x.dll");
  EXPECT_EQ(Utils::ReadDeviceMap().count(device), 1u);
}

TEST(DevicePaths, DosDevicesNamesLoseTheirPrefix) {
  const struct {
    const wchar_t* in;
    bool stripped;
    const wchar_t* out;
  } cases[] = {
      {L"\\??\\C:\\users\\x.txt", true, L"C:\\users\\x.txt"},
      {L"\\??\\d:", true, L"d:"},
      {L"\\??\\UNC\\server\\share", false, L"\\??\\UNC\\server\\share"},
      {L"\\??\\C:x", false, L"\\??\\C:x"},
      {L"\\Device\\Null", false, L"\\Device\\Null"},
  };
  for (const auto& c : cases) {
    std::wstring path = c.in;
    EXPECT_EQ(Utils::StripDosDevicesPrefix(path), c.stripped) << c.in;
    EXPECT_EQ(path, c.out);
  }
}

TEST(SystemHandles, TheTableListsOurFileHandlesAndTheirNames) {
  ScopedTempDir dir(L"handles");
  const std::wstring path = dir / L"Held File.txt";
  Utils::UniqueHandle file = OpenHeld(path);
  ASSERT_TRUE(file);
  Utils::UniqueHandle nul(
      ::CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(nul);

  const auto table = Utils::QuerySystemHandles();
  ASSERT_TRUE(table.has_value());
  const DWORD self = ::GetCurrentProcessId();
  auto find = [&](HANDLE h) -> const Utils::CSystemHandleEntry* {
    for (size_t i = 0; i < table->size(); ++i) {
      if ((*table)[i].processId == self &&
          (*table)[i].handleValue == static_cast<USHORT>(reinterpret_cast<uintptr_t>(h))) {
        return &(*table)[i];
      }
    }
    return nullptr;
  };
  const auto* fileEntry = find(file.get());
  const auto* nulEntry = find(nul.get());
  ASSERT_NE(fileEntry, nullptr);
  ASSERT_NE(nulEntry, nullptr);
  EXPECT_EQ(fileEntry->objectType, nulEntry->objectType) << "NUL is a file object";

  std::wstring name;
  EXPECT_TRUE(Utils::GetHandleObjectName(file.get(), name));
  EXPECT_EQ(name, path);
  if (!Utils::IsRunningUnderWine()) {  // Wine names the null device \??\Z:\dev\null
    std::wstring nulName = L"unchanged";
    EXPECT_FALSE(Utils::GetHandleObjectName(nul.get(), nulName)) << "no drive maps \\Device\\Null";
    EXPECT_EQ(nulName, L"unchanged");
  }
  Utils::UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_FALSE(Utils::GetHandleObjectName(event.get(), name)) << "an unnamed object";
}

// Questions that block until the test releases them, and a count of those
// that have returned, so that the test can see the workers it left behind
// finish by themselves.
class BlockingQuestions {
 public:
  BlockingQuestions() : m_release(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~BlockingQuestions() { Release(); }

  // A probe answering "answer <i>" for every index not in blocked, which
  // waits for Release() first. It shares this object's state, as a probe must.
  Utils::Probe Probe(std::vector<size_t> blocked) {
    auto state = m_state;
    HANDLE release = m_release.get();
    return [state, release, blocked](size_t index, std::wstring& answer) {
      if (std::find(blocked.begin(), blocked.end(), index) != blocked.end()) {
        ++state->waiting;
        ::WaitForSingleObject(release, INFINITE);
        ++state->returned;
        return true;
      }
      answer = L"answer " + std::to_wstring(index);
      return true;
    };
  }
  void Release() { ::SetEvent(m_release.get()); }
  int waiting() const { return m_state->waiting; }
  // Whether every blocked question returned within timeoutMs.
  bool AllReturned(DWORD timeoutMs) const {
    for (DWORD waited = 0; m_state->returned < m_state->waiting; waited += 10) {
      if (waited >= timeoutMs) return false;
      ::Sleep(10);
    }
    return true;
  }

 private:
  struct State {
    std::atomic<int> waiting{0};
    std::atomic<int> returned{0};
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
  Utils::UniqueHandle m_release;  // outlives the workers: the process keeps it
};

std::vector<size_t> Indexes(const Utils::CProbeRun& run) {
  std::vector<size_t> indexes;
  for (const auto& answer : run.answers) indexes.push_back(answer.index);
  return indexes;
}

TEST(BoundedProbes, QuestionsThatNeverReturnAreGivenUpAndTheRestAnswered) {
  const struct {
    size_t count;
    std::vector<size_t> blocked;
    std::vector<size_t> answered;
  } cases[] = {
      {5, {}, {0, 1, 2, 3, 4}},
      {6, {1, 4}, {0, 2, 3, 5}},
      {4, {0, 1, 2, 3}, {}},
      {3, {2}, {0, 1}},
      {0, {}, {}},
  };
  BlockingQuestions questions;
  for (const auto& c : cases) {
    const Utils::CProbeRun run =
        Utils::RunBoundedProbes(c.count, questions.Probe(c.blocked), 50);
    EXPECT_TRUE(run.complete);
    EXPECT_EQ(run.abandoned, c.blocked.size()) << c.count;
    EXPECT_EQ(Indexes(run), c.answered) << c.count;
    for (const auto& answer : run.answers) {
      EXPECT_EQ(answer.text, L"answer " + std::to_wstring(answer.index));
    }
  }
  // The workers left behind end by themselves once their calls return, and
  // their late answers go nowhere.
  questions.Release();
  EXPECT_TRUE(questions.AllReturned(10000));
}

TEST(BoundedProbes, ACancelledRunStopsWithoutWaitingForItsQuestion) {
  BlockingQuestions questions;
  Utils::CancelGate cancel;
  std::thread canceller([&] {
    ::Sleep(200);
    cancel.Cancel();
  });
  // A bound far beyond the test: only the cancel can end this run.
  const Utils::CProbeRun run = Utils::RunBoundedProbes(3, questions.Probe({1}), 600000, &cancel);
  canceller.join();
  EXPECT_FALSE(run.complete);
  EXPECT_EQ(Indexes(run), (std::vector<size_t>{0}));
  EXPECT_FALSE(cancel.RunUnlessCancelled([] {}));
}

TEST(SystemHandles, BoundedNameQueryOfAnOrdinaryFileAnswers) {
  ScopedTempDir dir(L"probe");
  Utils::UniqueHandle file = OpenHeld(dir / L"a.txt");
  ASSERT_TRUE(file);
  HANDLE handle = file.get();
  const Utils::CProbeRun run = Utils::RunBoundedProbes(
      1, [handle](size_t, std::wstring& name) { return Utils::GetHandleObjectName(handle, name); },
      Utils::kHandleProbeBoundMs);
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_EQ(run.answers[0].text, dir / L"a.txt");
  EXPECT_EQ(run.abandoned, 0u);
}

// A synchronous pipe with a read pending: on Windows a name query of the
// handle waits behind that read, which the bound must give up on.
TEST(SystemHandles, BoundedNameQueryOfAPipeWithAPendingReadIsGivenUp) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  auto reader = std::make_shared<Utils::UniqueHandle>(readEnd);
  Utils::UniqueHandle writer(writeEnd);
  std::thread pending([&] {
    char byte = 0;
    DWORD read = 0;
    ::ReadFile(reader->get(), &byte, 1, &read, nullptr);
  });
  ::Sleep(100);
  const Utils::CProbeRun run = Utils::RunBoundedProbes(
      1,
      [reader](size_t, std::wstring& name) {
        return Utils::GetHandleObjectName(reader->get(), name);
      },
      Utils::kHandleProbeBoundMs);
  DWORD written = 0;
  ::WriteFile(writer.get(), "x", 1, &written, nullptr);
  pending.join();
  if (run.abandoned == 0 && Utils::IsRunningUnderWine()) {
    GTEST_SKIP() << "Wine answers a query of a pipe with a pending read at once";
  }
  EXPECT_EQ(run.abandoned, 1u);
}

class LockHolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::create_directories(m_root));
    ASSERT_TRUE(std::filesystem::create_directories(m_root + L"\\sub dir"));
    ASSERT_TRUE(std::filesystem::create_directories(m_sibling));
  }

  ScopedTempDir m_base{L"locks"};
  const std::wstring m_root = m_base / L"Install";
  // Begins with the root's text: its files are not below the root.
  const std::wstring m_sibling = m_base / L"Install2";
  const std::wstring m_holderExe = TestBinPath(L"tavik_test_file_holder.exe");
};

TEST_F(LockHolders, FindsEveryHandleBelowTheDirectoryAndNothingElse) {
  const std::wstring a = m_root + L"\\a.txt";
  const std::wstring b = m_root + L"\\sub dir\\b.dat";
  HelperProcess holder(m_holderExe, {a, b, m_sibling + L"\\c.txt"});
  ASSERT_TRUE(holder.ready());
  Utils::UniqueHandle own = OpenHeld(m_root + L"\\own.txt");
  ASSERT_TRUE(own);

  std::vector<CLockHolderInfo> holders = {CLockHolderInfo()};
  ASSERT_TRUE(Utils::FindLockHolders(m_root, holders));
  const auto found = HoldersOf(holders, holder.id());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(FilePaths(found), (std::vector<std::wstring>{a, b}));
  for (const auto& h : found) {
    EXPECT_EQ(Utils::ToLower(h.m_processPath), Utils::ToLower(m_holderExe)) << "drive-letter image";
    EXPECT_NE(h.m_grantedAccess & FILE_READ_DATA, 0u);
    EXPECT_NE(h.m_handleValue, 0u);
  }
  // Our own handles are listed too; callers skip them.
  EXPECT_EQ(FilePaths(HoldersOf(holders, ::GetCurrentProcessId())),
            (std::vector<std::wstring>{m_root + L"\\own.txt"}));
  EXPECT_EQ(holders.size(), 3u);

  // The root with its trailing separator, in another case or (under Wine)
  // through its Z: name gives the same: roots compare in canonical form.
  std::vector<CLockHolderInfo> again;
  for (const std::wstring& alias : {m_root + L"\\", Upper(m_root), ZDriveName(m_root)}) {
    if (alias.empty()) continue;
    ASSERT_TRUE(Utils::FindLockHolders(alias, again)) << alias;
    EXPECT_EQ(again.size(), 3u) << alias;
  }
  EXPECT_FALSE(Utils::FindLockHolders(L"", again));
  ASSERT_TRUE(Utils::FindLockHolders(m_base / L"missing", again));
  EXPECT_TRUE(again.empty());
}

// Stands in for the system's process opener: makes one process id name
// another process on demand, as the system does once an ended process's id
// is given to a new one, and can refuse the search the right to end.
struct IdReuse {
  DWORD id = 0;            // the id that now names...
  HANDLE newcomer = nullptr;  // ...this process, when set
  bool readOnly = false;   // the search may read processes, not end them
};
IdReuse g_reuse;

HANDLE OpenWithReuse(DWORD access, DWORD processId) {
  if (g_reuse.newcomer != nullptr && processId == g_reuse.id) {
    HANDLE copy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), g_reuse.newcomer, ::GetCurrentProcess(), &copy,
                      access, FALSE, 0);
    return copy;
  }
  if (g_reuse.readOnly && (access & PROCESS_DUP_HANDLE) && (access & PROCESS_TERMINATE)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return ::OpenProcess(access, FALSE, processId);
}

TEST_F(LockHolders, AHolderIsEndedOnlyWhileItsIdStillNamesIt) {
  ASSERT_TRUE(std::filesystem::create_directories(m_root + L"\\app"));
  const struct {
    bool readOnly;  // the search's own handle may not end the holder
    bool reused;    // the holder exits and its id names another process
    Utils::HolderEnding ending;
  } cases[] = {
      {false, true, Utils::HolderEnding::kEnded},  // through the search's handle: no harm
      {true, true, Utils::HolderEnding::kReplaced},
      {false, false, Utils::HolderEnding::kEnded},
      {true, false, Utils::HolderEnding::kEnded},  // the same creation time
  };
  const Utils::ProcessOpener previous = Utils::SetProcessOpenerForTesting(OpenWithReuse);
  for (const auto& c : cases) {
    const std::string name = std::string(c.readOnly ? "read-only" : "full") +
                             (c.reused ? ", reused" : "");
    g_reuse = IdReuse{0, nullptr, c.readOnly};
    HelperProcess holder(m_holderExe, {m_root + L"\\app\\a.txt"});
    HelperProcess newcomer(m_holderExe, {m_sibling + L"\\c.txt"});
    ASSERT_TRUE(holder.ready());
    ASSERT_TRUE(newcomer.ready());
    std::vector<CLockHolderInfo> holders;
    ASSERT_TRUE(Utils::FindLockHolders(m_root, holders));
    const auto found = HoldersOf(holders, holder.id());
    ASSERT_EQ(found.size(), 1u) << name;

    if (c.reused) {
      ASSERT_TRUE(::TerminateProcess(holder.handle(), 7));
      ASSERT_TRUE(holder.WaitForExit(10000));
      g_reuse.id = holder.id();
      g_reuse.newcomer = newcomer.handle();
    }
    LogCapture log;
    ASSERT_TRUE(log.ok());
    Utils::CEndedProcesses ended;
    EXPECT_EQ(Utils::EndLockHolder(found[0], ended, L"test"), c.ending) << name;
    EXPECT_TRUE(ended.WaitForExit(L"test")) << name;

    EXPECT_FALSE(newcomer.WaitForExit(0)) << name << ": a process that took the id was ended";
    EXPECT_TRUE(holder.WaitForExit(0)) << name;
    EXPECT_EQ(holder.ExitCode(), c.reused ? 7u : 0u) << name;
    EXPECT_EQ(log.Count("WARN", L"test, process " + std::to_wstring(holder.id()) +
                                    L" may no longer be the one that held '" + found[0].m_filePath +
                                    L"', not ended"),
              c.ending == Utils::HolderEnding::kReplaced ? 1 : 0)
        << name;
  }
  g_reuse = IdReuse{};
  Utils::SetProcessOpenerForTesting(previous);
}

TEST_F(LockHolders, KillEndsEachForeignHolderOfAProductEntryAndLogsEachHandle) {
  // The product's own entries: a file of a version directory and the
  // uninstaller. A user's file in the root and one beside it are not.
  ASSERT_TRUE(std::filesystem::create_directories(m_root + L"\\app"));
  const std::wstring a = m_root + L"\\app\\a.txt";
  const std::wstring b = m_root + L"\\uninstall.exe";
  HelperProcess holder(m_holderExe, {a, b});
  HelperProcess userInRoot(m_holderExe, {m_root + L"\\sub dir\\notes.txt"});
  HelperProcess bystander(m_holderExe, {m_sibling + L"\\c.txt"});
  ASSERT_TRUE(holder.ready());
  ASSERT_TRUE(userInRoot.ready());
  ASSERT_TRUE(bystander.ready());
  Utils::UniqueHandle own = OpenHeld(m_root + L"\\app\\own.txt");
  ASSERT_TRUE(own);
  LogCapture log;
  ASSERT_TRUE(log.ok());

  // Named in another case: the same folder.
  CLockHolderSearch search(Upper(m_root), CProductEntries(TestConfig(), Upper(m_root)));
  EXPECT_EQ(Utils::KillLockHolders(&search), 0u);

  // Ended, and gone once the wait for them returns.
  EXPECT_TRUE(search.m_ended.WaitForExit(L"test"));
  EXPECT_TRUE(holder.WaitForExit(0));
  EXPECT_EQ(holder.ExitCode(), 0u);
  EXPECT_FALSE(userInRoot.WaitForExit(0)) << "a holder of a user's file in the root was ended";
  EXPECT_FALSE(bystander.WaitForExit(0)) << "a holder outside the root was ended";
  int kills = 0;
  std::wstring warnings;
  for (const LoggedLine& line : log.Lines()) {
    if (line.level != "WARN") continue;
    warnings += line.message + L"\n";
    if (line.message.find(L"InstallUtils::Install kill process(") == 0) ++kills;
  }
  EXPECT_EQ(kills, 2) << "one line per handle; our own handle is never killed or logged:\n"
                      << Utils::WideToUtf8(warnings);
  for (const std::wstring& file : {a, b}) {
    EXPECT_EQ(log.Count("WARN", L"InstallUtils::Install kill process(" +
                                    std::to_wstring(holder.id()) + L":" + m_holderExe +
                                    L") for lock '" + file + L"'"),
              1)
        << "the holder's image and the file in drive-letter form";
  }
}

}  // namespace
