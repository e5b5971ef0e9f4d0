#include "ui_settings.h"

#include "string_util.h"

namespace InstallUI {

UISettings ReadUISettings(const cJSON* configuration) {
  UISettings settings;
  const cJSON* members =
      configuration ? cJSON_GetObjectItem(configuration, "installer_ui") : nullptr;
  if (!cJSON_IsObject(members)) return settings;
  for (const cJSON* control = members->child; control; control = control->next) {
    if (!cJSON_IsObject(control) || !control->string || !*control->string) continue;
    std::map<std::wstring, std::wstring> attributes;
    for (const cJSON* attribute = control->child; attribute; attribute = attribute->next) {
      if (!cJSON_IsString(attribute) || !attribute->valuestring || !attribute->string ||
          !*attribute->string) {
        continue;
      }
      attributes[Utils::Utf8ToWide(attribute->string)] = Utils::Utf8ToWide(attribute->valuestring);
    }
    if (!attributes.empty()) settings[Utils::Utf8ToWide(control->string)] = std::move(attributes);
  }
  return settings;
}

}  // namespace InstallUI
