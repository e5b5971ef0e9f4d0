// Puts a complete new version in the place of the installed one. The
// installed version directory is parked (parked_dirs.h) and the new one
// renamed into its place; the parked one is deleted afterwards.
//
// On Windows a directory cannot be renamed while any process holds a file in
// it without delete sharing (a virus scan, an Explorer window, a crash
// reporter). Such holds are often brief, so parking is tried again for a
// short while; when the directory stays held, the new version keeps a name of
// its own beside it, "<version dir>-<ticks>", and the caller records that
// name in the version file: the launcher starts it and moves it into the
// usual place once the old directory is free. Nothing that cannot be deleted
// is deleted, and on every path either the old or the new version stays
// complete under a name the installation knows.
#pragma once

#include <windows.h>

#include <string>

namespace InstallUtils {

// Moves staging (a sibling of versionDir) into versionDir's place. Returns the
// directory the new version is in (versionDir, or the name of its own), or an
// empty string when it could not be placed: staging is then left for the
// caller and the installed version is where it was.
std::wstring SwapInVersionDirectory(const std::wstring& staging, const std::wstring& versionDir);

// The rename the swap parks the installed version with: MoveFileExW unless a
// test replaces it (null restores it). It returns false with the last error set.
using DirectoryRename = bool (*)(const std::wstring& from, const std::wstring& to);
void SetParkRenameForTesting(DirectoryRename rename);

}  // namespace InstallUtils
