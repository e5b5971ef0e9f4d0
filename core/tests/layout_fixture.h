// Small on-disk installations for the layout tests.
#pragma once

#include <string>

#include "config/product_config.h"
#include "scoped_temp_dir.h"

// The shipped edition's names: executable "Qorvane3.0.exe", version directory
// "app", product key "Software\Mirelo-qorvane", two different data directories.
CProductConfig TestConfig();

// A directory holding exeName; with withManifest also a "manifest.json" that
// names it.
void MakeVersionDir(const std::wstring& path, const std::wstring& exeName, bool withManifest);

// An install root: the launcher under the product's executable name,
// "uninstall.exe" and "tavik.ini" holding versionName (no line break).
void MakeInstallRoot(const std::wstring& root, const std::wstring& versionName);
