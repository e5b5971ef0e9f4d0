/*
 * Converts the narrow-string settings returned by Parsing::ReadUISettings into wide-string maps,
 * names and values alike; it does no filtering of its own.
 */
#include "ui_settings.h"

#include "base/parsing_bridge.h"
#include "parsing/ui_documents.h"

namespace InstallUI {

UISettings ReadUISettings(const cJSON* configuration) {
  UISettings settings;
  for (const auto& [control, attributes] : Parsing::ReadUISettings(configuration)) {
    auto& wide = settings[Utils::ToWide(control)];
    for (const auto& [name, value] : attributes) wide[Utils::ToWide(name)] = Utils::ToWide(value);
  }
  return settings;
}

}  // namespace InstallUI
