// How an installation looks on disk and how it is recognised: the install
// root with its launcher and version file "tavik.ini", and version directories
// that hold the application's main executable (named by their
// "manifest.json", by the product's executable name or by one of the known
// main executable names).
#pragma once

#include <string>

#include "config/product_config.h"

namespace Utils {

constexpr wchar_t kVersionFileName[] = L"tavik.ini";
constexpr wchar_t kManifestFileName[] = L"manifest.json";
constexpr wchar_t kUninstallerFileName[] = L"uninstall.exe";
constexpr wchar_t kIconFileName[] = L"icon.ico";

// Appended to a program's name while the installer writes it, before it is
// renamed into place.
constexpr wchar_t kPartialFileSuffix[] = L".partial";

// Main executable names of this and older editions, in the order they are tried.
constexpr const wchar_t* kKnownMainExeNames[] = {L"Tavik.exe", L"Tavik-oversea.exe", L"Mirelo.exe",
                                                 L"Qorvane3.0.exe"};

// Reads directory's "manifest.json" and, when its "launchName" names an
// existing entry of directory or of a subfolder of it, gives that path. Each
// failure (manifest unreadable or empty, not JSON, no launchName, a name that
// leads outside the directory or to a device or stream, named file missing) is logged
// at error level and answers false with exePath untouched.
bool ReadLaunchName(const std::wstring& directory, std::wstring& exePath);

// Whether directory holds a product executable: the manifest's launchName
// (fromManifest set), else exe_file_name, else the first known main executable
// name present. directory may be a link. fromManifest is cleared first;
// exePath is left unchanged when the answer is no.
bool HoldsProductExecutable(const std::wstring& directory, const CProductConfig& config,
                            std::wstring& exePath, bool& fromManifest);

// HoldsProductExecutable, except that a link (junction or symbolic link) is
// never a version directory: what the listings return is moved or deleted.
bool IsVersionDir(const std::wstring& directory, const CProductConfig& config,
                  std::wstring& exePath, bool& fromManifest);

// Whether directory holds "tavik.ini"; its path goes to versionFilePath when given.
bool HasVersionFile(const std::wstring& directory, std::wstring* versionFilePath = nullptr);

// A version directory (the launcher under exe_file_name satisfies that) that
// holds "tavik.ini".
bool IsInstallRoot(const std::wstring& directory, const CProductConfig& config);

// The version directory name stored in installRoot's "tavik.ini": the whole
// file decoded from UTF-8, not trimmed. Empty when the file is missing, empty
// or unreadable, and when its text is not a single path component, so the
// name can never lead out of the install root.
std::wstring ReadVersionFile(const std::wstring& installRoot);

}  // namespace Utils
