/*
 * Copies the run's language, title, button names and DPI choice into one value, so windows need
 * not ask the application for them again.
 */
#include "window_context.h"

#include "app/app.h"
#include "ui_options.h"

namespace InstallUI {

WindowContext WindowContextOf(const CTavikApp& app) {
  WindowContext context;
  context.language = app.GetLanguage();
  context.title = app.GetProductName();
  context.closeName = app.GetString("Tavik_Installer_CloseName");
  context.minimizeName = app.GetString("Tavik_Installer_MinimizeName");
  context.dpiAwareOff = IsDpiAwareOff(app.GetOption(L"dpiaware"));
  return context;
}

}  // namespace InstallUI
