// Where the toolkit reports problems it tolerates or cannot survive (a missing
// image, an unknown element in a layout, a layout that cannot be loaded). The
// toolkit has no log of its own; the program connects its log here.
#pragma once

namespace Toolkit {

enum class LogLevel { Warning, Error };

using LogHandler = void (*)(LogLevel level, const wchar_t* text);

// Replaces the handler; null silences the toolkit. Set once at start-up.
void SetLogHandler(LogHandler handler);

// printf-style (wide Windows conventions: %s is a wide string); the text is cut
// at 2,048 characters.
void ToolkitLog(LogLevel level, const wchar_t* format, ...);

}  // namespace Toolkit
