#include "ui_options.h"

#include "app/app.h"

namespace InstallUI {

bool IsDpiAwareOff(const std::wstring& value) {
  return value == L"false" || value == L"no" || value == L"0";
}

bool IsDpiAwareOptionOff() { return g_app && IsDpiAwareOff(g_app->GetOption(L"dpiaware")); }

}  // namespace InstallUI
