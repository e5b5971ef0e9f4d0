// Making archive entry paths safe to append to a destination directory.
#pragma once

#include <string>

namespace Utils {

// Repeats until nothing changes: drops a leading drive prefix (any character
// followed by ':'), leading '\' and '/', everything up to and including the
// first "\..\", "\../", "/../" or "/..\", the whole path when it ends in "\.."
// or "/..", and a leading ".." component. The
// result never leads outside the directory it is appended to. Used for ZIP and
// 7z item paths alike (Parsing::MakeSafeArchivePath does the work).
std::wstring MakeSafeArchivePath(std::wstring path);

}  // namespace Utils
