// A layout that is missing or cannot be parsed ends the program that tries to
// show it: an error box captioned "Duilib", then exit code 1.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "message_pump.h"
#include "test_skin.h"

namespace {

// Travels through the lParam of EnumWindows: processId goes in, box comes out and stays null while
// no window matches.
struct BoxSearch {
  DWORD processId;
  HWND box;
};

BOOL CALLBACK FindDuilibBox(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<BoxSearch*>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  wchar_t title[64] = {};
  ::GetWindowTextW(hwnd, title, 64);
  // The process id keeps out a box with the same caption that belongs to another test running at
  // the same time.
  if (pid == search->processId && std::wstring(title) == L"Duilib" && ::IsWindowVisible(hwnd)) {
    search->box = hwnd;
    // FALSE ends the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}

// Runs the layout host on the skin folder and layout; answers the error box
// it shows (reported through boxShown) and returns its exit code.
DWORD RunHost(const std::wstring& skin, const std::wstring& layout, bool& boxShown) {
  const std::wstring host = Utils::GetModuleDirectory() + L"toolkit_layout_host.exe";
  // The quotes keep paths with spaces whole. The final 1 closes the window after one second, so a
  // layout that loads ends by itself with code 0.
  std::wstring commandLine = L"\"" + host + L"\" \"" + skin + L"\" \"" + layout + L"\" 1";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  boxShown = false;
  // CreateProcessW may write to its command line, hence the pointer into a mutable string.
  if (!::CreateProcessW(host.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    ADD_FAILURE() << "cannot start the layout host, error " << ::GetLastError();
    // Matches neither exit code the tests expect, so a failed start cannot pass as a result.
    return 0xFFFFFFFF;
  }
  Utils::UniqueHandle process(info.hProcess);
  Utils::UniqueHandle thread(info.hThread);
  BoxSearch search = {info.dwProcessId, nullptr};
  const ULONGLONG end = ::GetTickCount64() + 20000;
  // The 50 ms wait is also the polling interval: the loop looks for the box until the process ends
  // or 20 seconds have passed.
  while (::GetTickCount64() < end && ::WaitForSingleObject(process.get(), 50) == WAIT_TIMEOUT) {
    ::EnumWindows(&FindDuilibBox, reinterpret_cast<LPARAM>(&search));
    if (search.box) {
      boxShown = true;
      ::PostMessageW(search.box, WM_COMMAND, IDOK, 0);
      // Cleared so that the next pass searches afresh and answers a box that is still open.
      search.box = nullptr;
    }
  }
  if (::WaitForSingleObject(process.get(), 5000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 99);
    ADD_FAILURE() << "the layout host did not end";
  }
  DWORD code = 0xFFFFFFFF;
  ::GetExitCodeProcess(process.get(), &code);
  return code;
}

}  // namespace

TEST(ToolkitFatalLayout, MissingOrBrokenLayoutEndsWithCodeOne) {
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
  TestSkin skin;
  // Three ways to fail: no file at all, an element that is never closed, and well-formed XML
  // without a root control. The fine layout is the counter-check that the host ends with 0 and no
  // box when nothing is wrong.
  skin.AddLayout(L"broken.xml", "<Window size=\"100,100\"><VerticalLayout></Window>");
  skin.AddLayout(L"empty.xml", "<Window size=\"100,100\"></Window>");
  skin.AddLayout(L"fine.xml", "<Window size=\"100,100\"><VerticalLayout/></Window>");
  for (const wchar_t* layout : {L"missing.xml", L"broken.xml", L"empty.xml"}) {
    bool boxShown = false;
    const std::string name = Utils::WideToUtf8(layout);
    EXPECT_EQ(RunHost(skin.folder(), layout, boxShown), 1u) << name;
    EXPECT_TRUE(boxShown) << "no \"Duilib\" box for " << name;
  }
  bool boxShown = false;
  EXPECT_EQ(RunHost(skin.folder(), L"fine.xml", boxShown), 0u);
  EXPECT_FALSE(boxShown);
}
