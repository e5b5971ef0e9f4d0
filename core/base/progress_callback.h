// The progress callback shared by the extractors and the install and uninstall
// procedures: (progress, text). 0..99 report advance in percent, 100 success,
// a negative value a failure described by the text. An empty callback object
// is allowed wherever one is passed; the caller then reports to nobody.
#pragma once

#include <functional>
#include <string>

using ProgressCallback = std::function<void(int progress, const std::wstring& text)>;
