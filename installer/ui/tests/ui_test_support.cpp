/*
 * Helpers shared by the window tests. A case first builds a UITestApp, whose language the windows
 * take, then points the resource path at a skin, either its own UITestSkin folder or the shipped
 * one, and only then creates windows. DiscardQuitMessages runs at the end, so that a leftover quit
 * cannot end a later case's message loop.
 */
#include "ui_test_support.h"

#include <filesystem>
#include <fstream>

#include "paint_manager.h"

UITestApp::UITestApp(const wchar_t* commandLine) {
  // Parsed first, so that a --lang option is known when the language is chosen.
  ParseCommandLine(commandLine);
  _ChooseLanguage(0x0409);
}

UITestSkin::UITestSkin() : m_dir(L"ui-skin") {
  Toolkit::CPaintManagerUI::SetResourcePath(m_dir.path());
}

void UITestSkin::AddLayout(const std::wstring& name, const std::string& xml) {
  // Binary mode keeps the bytes as given; the stream closes on return, so a window created next
  // reads the complete file.
  std::ofstream out(std::filesystem::path(m_dir / name), std::ios::binary);
  out << xml;
}

RECT WindowRect(HWND hwnd) {
  // Zeroed, so a failed call gives an empty rectangle.
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  return rc;
}

SIZE ClientSizeOf(HWND hwnd) {
  RECT rc = {};
  ::GetClientRect(hwnd, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void DiscardQuitMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// At 100 % the padding leaves 718 - 39 - 39 = 640 by 538 - 27 - 51 = 460.
const char kFrameLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="718,538" bktrans="true">
  <Font id="0" name="Microsoft YaHei" size="12" default="true"/>
  <VerticalLayout name="background_panel" bkcolor="#40000000">
    <VerticalLayout name="container_panel" padding="39,27,39,51" paddingnoscale="true" bkcolor="#FFFFFFFF">
      <HorizontalLayout name="titlebar" height="40">
        <HorizontalLayout/>
        <HorizontalLayout width="63" padding="0,18">
          <Button name="minbtn" width="8" height="8" padding="18" bkcolor="#FF808080"/>
          <Button name="closebtn" width="8" height="8" padding="12" bkcolor="#FF808080"/>
        </HorizontalLayout>
      </HorizontalLayout>
      <HorizontalLayout name="row" height="40">
        <Button name="button" width="100" text="Install"/>
        <Option name="option" width="100" text="Option"/>
        <Edit name="edit" width="100" text="C:\Program Files"/>
        <Text name="text" width="100" text="text"/>
        <Label name="label" width="100" text="label"/>
        <Progress name="progress" width="100" value="50"/>
      </HorizontalLayout>
      <VerticalLayout name="plain"/>
    </VerticalLayout>
  </VerticalLayout>
</Window>)";
