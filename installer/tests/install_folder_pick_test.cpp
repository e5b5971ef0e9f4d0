// The folder the install goes into after the user picks one in the browser.
#include <gtest/gtest.h>

#include "install_window.h"

namespace {

TEST(InstallFolderForPick, AddsTheInstallFolderNameUnlessThePickIsAlreadyARoot) {
  const std::wstring legacy = L"C:\\Users\\u\\AppData\\Local\\Tavik\\";
  const struct {
    const wchar_t* picked;
    const wchar_t* expected;
  } cases[] = {
      {L"D:\\Apps", L"D:\\Apps\\Qorvane3.0\\"},
      {L"D:\\Apps\\", L"D:\\Apps\\Qorvane3.0\\"},
      {L"D:\\", L"D:\\Qorvane3.0\\"},
      // Already named after the install folder (any case): taken as it is.
      {L"D:\\Apps\\Qorvane3.0", L"D:\\Apps\\Qorvane3.0\\"},
      {L"D:\\Apps\\QORVANE3.0", L"D:\\Apps\\QORVANE3.0\\"},
      // The legacy install root: taken as it is.
      {L"C:\\Users\\u\\AppData\\Local\\TAVIK", L"C:\\Users\\u\\AppData\\Local\\TAVIK\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallUI::InstallFolderForPick(c.picked, legacy, L"Qorvane3.0"), c.expected)
        << c.picked;
  }
  // Without a legacy root the name rule alone decides.
  EXPECT_EQ(InstallUI::InstallFolderForPick(L"E:\\x", L"", L"Qorvane3.0"), L"E:\\x\\Qorvane3.0\\");
}

}  // namespace
