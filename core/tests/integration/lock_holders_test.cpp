// The lock-holder search against real processes holding real files, the
// handle table it reads and the device-path conversion it relies on.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <thread>

#include "device_paths.h"
#include "helper_process.h"
#include "layout_fixture.h"
#include "lock_holders.h"
#include "log_capture.h"
#include "scoped_temp_dir.h"
#include "string_util.h"
#include "system_handles.h"
#include "test_paths.h"
#include "unique_resource.h"
#include "unix_link.h"
#include "os_version.h"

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

TEST(SystemHandles, ProbeOfAnOrdinaryFileFinishes) {
  ScopedTempDir dir(L"probe");
  Utils::UniqueHandle file = OpenHeld(dir / L"a.txt");
  ASSERT_TRUE(file);
  EXPECT_FALSE(Utils::IsHandleProbeHanging(file.get()));
}

// A synchronous pipe with a read pending: on Windows any other query of the
// handle waits behind that read, which is what the probe must detect.
TEST(SystemHandles, ProbeOfAPipeWithAPendingReadHangs) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  Utils::UniqueHandle reader(readEnd);
  Utils::UniqueHandle writer(writeEnd);
  std::thread pending([&] {
    char byte = 0;
    DWORD read = 0;
    ::ReadFile(reader.get(), &byte, 1, &read, nullptr);
  });
  ::Sleep(100);
  const bool hanging = Utils::IsHandleProbeHanging(reader.get());
  DWORD written = 0;
  ::WriteFile(writer.get(), "x", 1, &written, nullptr);
  pending.join();
  if (!hanging && Utils::IsRunningUnderWine()) {
    GTEST_SKIP() << "Wine answers a query of a pipe with a pending read at once";
  }
  EXPECT_TRUE(hanging);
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
  CLockHolderSearch search{Upper(m_root), CProductEntries(TestConfig(), Upper(m_root)), {}};
  EXPECT_EQ(InstallUtils::KillLockHolders(&search), 0u);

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
