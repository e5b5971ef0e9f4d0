// GDI+ as the toolkit loads it: from the program's loader, all functions or
// none; a library that is missing or lacks a function leaves every GDI+ call
// answering "not initialised" and the windows drawing without it, never a
// crash. Each case is its own process, so each sees the first start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdiplus_session.h"
#include "log_sink.h"
#include "message_pump.h"
#include "system_library.h"
#include "test_skin.h"
#include "test_window.h"

using namespace Toolkit;

namespace {

std::vector<std::wstring> g_errors;

void RecordError(LogLevel level, const wchar_t* text) {
  if (level == LogLevel::Error) g_errors.push_back(text);
}

class GdiplusLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    g_errors.clear();
    SetLogHandler(&RecordError);
  }
  void TearDown() override {
    SetLibraryLoader(nullptr);
    SetLogHandler(nullptr);
  }
};

// Every GDI+ call answers without reaching a library.
void ExpectGdiplusUnavailable() {
  Gdiplus::Bitmap bitmap(4, 4, PixelFormat32bppARGB);
  EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::GdiplusNotInitialized);
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, 1, 2, 3));
  EXPECT_EQ(brush.GetLastStatus(), Gdiplus::GdiplusNotInitialized);
  EXPECT_EQ(Gdiplus::DllExports::GdipAlloc(16), nullptr);
}

}  // namespace

TEST_F(GdiplusLibrary, TheSystemsLibraryStartsIt) {
  ASSERT_TRUE(EnsureGdiplus());
  Gdiplus::Bitmap bitmap(4, 4, PixelFormat32bppARGB);
  EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(bitmap.GetWidth(), 4u);
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(GdiplusLibrary, AMissingLibraryIsReportedAndNothingIsCalled) {
  SetLibraryLoader([](const wchar_t*) -> HMODULE {
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  });
  EXPECT_FALSE(EnsureGdiplus());
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_EQ(g_errors[0], L"GDI+ is not available: gdiplus.dll could not be loaded (error 126)");
  ExpectGdiplusUnavailable();
  EXPECT_FALSE(EnsureGdiplus()) << "the first answer holds";
  EXPECT_EQ(g_errors.size(), 1u) << "reported once";
}

TEST_F(GdiplusLibrary, ALibraryWithoutAFunctionIsRefusedWholeAndWindowsStillWork) {
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
  // For gdiplus.dll a library that exports none of its functions; the others
  // (XmlLite for the layout) from the system folder.
  SetLibraryLoader([](const wchar_t* fileName) -> HMODULE {
    if (::lstrcmpiW(fileName, L"gdiplus.dll") == 0) return ::GetModuleHandleW(L"kernel32.dll");
    wchar_t path[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + ::lstrlenW(fileName) >= MAX_PATH) return nullptr;
    ::lstrcatW(path, L"\\");
    ::lstrcatW(path, fileName);
    return ::LoadLibraryW(path);
  });
  EXPECT_FALSE(EnsureGdiplus());
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_EQ(g_errors[0].rfind(L"GDI+ is not available: gdiplus.dll has no Gdip", 0), 0u)
      << std::string(g_errors[0].begin(), g_errors[0].end());
  ExpectGdiplusUnavailable();

  // A window with text and colours opens, paints and closes without GDI+.
  TestSkin skin;
  skin.AddLayout(L"w.xml", R"(<Window size="200,100"><VerticalLayout bkcolor="#FF336699">
      <Label name="l" text="hello" textcolor="#FF000000"/><Button name="b" text="ok"/>
    </VerticalLayout></Window>)");
  TestWindow window(L"w.xml");
  ASSERT_NE(window.Open(), nullptr);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  PumpMessages(100);
  EXPECT_TRUE(::IsWindow(window));
}
