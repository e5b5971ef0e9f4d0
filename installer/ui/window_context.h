// What the installer's windows take from the run rather than from their
// layouts: the language of a language-specific layout, the title, the
// screen-reader names of the image caption buttons, and whether the
// "dpiaware" option turned scaling off. Made once at start-up from the
// application and handed to each window.
#pragma once

#include <string>

class CTavikApp;

namespace InstallUI {

struct WindowContext {
  std::wstring language = L"en";  // the suffix of language-specific layouts
  std::wstring title;              // set on every window; empty keeps the layout's
  std::wstring closeName;          // empty leaves the caption button unnamed
  std::wstring minimizeName;
  bool dpiAwareOff = false;  // the window keeps the scale of 100 %
};

// The context of the running program: its language, product name and strings,
// and its "dpiaware" option.
WindowContext WindowContextOf(const CTavikApp& app);

}  // namespace InstallUI
