// Shows one layout of a skin in a window, as a program of its own:
//   toolkit_layout_host <skin folder or .zip file> <layout file> [seconds] [surface.png]
// The window closes after the given seconds (default 30) or on Escape. With a
// PNG path the drawn surface (with its alpha) is also saved there once it is
// painted: under Wine, which shows a layered window's pixels opaque, that is
// where the shadow can be looked at. Used by the tests of a layout that cannot
// be loaded (the process must end with exit code 1) and to look at a skin.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "toolkit.h"

namespace {

// The PNG encoder of GDI+.
const CLSID kPngEncoder = {
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

bool SaveSurface(Toolkit::CPaintManagerUI& pm, const std::wstring& path) {
  std::vector<uint32_t> pixels;
  SIZE size = {};
  if (!pm.CopySurface(pixels, size)) return false;
  Gdiplus::Bitmap bitmap(size.cx, size.cy, size.cx * 4, PixelFormat32bppPARGB,
                         reinterpret_cast<BYTE*>(pixels.data()));
  return bitmap.Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

class HostWindow : public Toolkit::WindowImplBase {
 public:
  HostWindow(std::wstring layout, std::wstring surfacePng)
      : m_layout(std::move(layout)), m_surfacePng(std::move(surfacePng)) {}

  void Notify(Toolkit::TNotifyUI& msg) override {
    if (msg.sType == Toolkit::kNotifyWindowInit && !m_surfacePng.empty()) {
      m_pm.PaintNow();
      if (!SaveSurface(m_pm, m_surfacePng)) std::fputws(L"cannot save the surface\n", stderr);
    }
  }

 protected:
  std::wstring GetSkinFile() override { return m_layout; }
  const wchar_t* GetWindowClassName() const override { return L"ToolkitLayoutHost"; }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
    if (msg == WM_KEYUP && wParam == VK_ESCAPE) {
      ::DestroyWindow(m_hwnd);
      return 0;
    }
    if (msg == WM_TIMER) {
      ::DestroyWindow(m_hwnd);
      return 0;
    }
    return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
  }
  void OnFinalMessage(HWND) override { ::PostQuitMessage(0); }

 private:
  std::wstring m_layout;
  std::wstring m_surfacePng;
};

bool EndsWith(const std::wstring& text, const wchar_t* suffix) {
  const size_t n = wcslen(suffix);
  return text.size() >= n && _wcsicmp(text.c_str() + text.size() - n, suffix) == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputws(
        L"usage: toolkit_layout_host <skin folder or .zip> <layout> [seconds] [surface.png]\n",
        stderr);
    return 2;
  }
  Utils::ComApartment com;
  Toolkit::CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
  const std::wstring skin = argv[1];
  static std::string zipBytes;  // the toolkit reads from it until the process ends
  if (EndsWith(skin, L".zip")) {
    if (!Toolkit::ReadWholeFileBytes(skin, zipBytes) ||
        !Toolkit::CPaintManagerUI::SetResourceZip(zipBytes.data(), zipBytes.size())) {
      std::fputws(L"cannot open the skin archive\n", stderr);
      return 3;
    }
  } else {
    Toolkit::CPaintManagerUI::SetResourcePath(skin);
  }
  const int seconds = argc > 3 ? _wtoi(argv[3]) : 30;
  auto* window = new HostWindow(argv[2], argc > 4 ? argv[4] : L"");
  window->Create(nullptr, L"layout host", WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100);
  ::SetTimer(window->GetHWND(), 1, static_cast<UINT>(seconds > 0 ? seconds : 30) * 1000, nullptr);
  Toolkit::CPaintManagerUI::MessageLoop();
  delete window;
  return 0;
}
