/*
 * Compares whole strings, so "FALSE" or "00" leaves awareness on.
 */
#include "ui_options.h"

namespace InstallUI {

bool IsDpiAwareOff(const std::wstring& value) {
  return value == L"false" || value == L"no" || value == L"0";
}

}  // namespace InstallUI
