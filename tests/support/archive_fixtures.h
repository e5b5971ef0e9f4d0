// The archives made for the extraction tests by real tools (7zz, zip, Python's
// zipfile; see make_archive_fixtures.py, run by CTest before the tests that
// need them), the trees their reference tools extracted, and a comparison of
// extracted trees.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Full Windows path of a fixture, relative to the fixture folder ('/' allowed):
// "zip/infozip.zip", "7z/lzma.7z", "embedded.bin".
std::wstring ArchiveFixture(const std::wstring& relativePath);

// The tree the reference tool extracted from a fixture archive
// ("infozip.zip", "lzma.7z", ...).
std::wstring ReferenceTree(const std::wstring& archiveName);

// Differences between two directory trees, one readable line each; empty when
// both hold the same names (case-sensitive) of the same kinds, files with the
// same bytes, last-write times and read-only attribute.
std::vector<std::wstring> CompareTrees(const std::wstring& expected, const std::wstring& actual);

// Attributes and times of a path; false when it cannot be queried.
bool GetFileData(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& data);

// Whether a file with the read-only attribute can be opened for replacing in
// dir. Windows refuses; Wine run as root lets it through, so tests of that
// refusal skip there.
bool ReadOnlyFilesAreReplaceable(const std::wstring& dir);

// Seconds since 1970 of a FILETIME.
long long UnixSeconds(const FILETIME& time);
