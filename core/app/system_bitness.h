// The bitness of the running system, as opposed to the program's own (a
// 32-bit program on 64-bit Windows runs under WOW64). Needs no library beyond
// kernel32, so that the safe library loader can ask it.
#pragma once

namespace Utils {

// Whether the native processor architecture is x64 or Itanium (ARM64 and x86
// give false). Computed on the first call and kept; a failure counts as false.
bool Is64BitSystem();

}  // namespace Utils
