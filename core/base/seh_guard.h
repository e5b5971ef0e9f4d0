// Runs a call so that a structured exception raised inside it (an access
// violation in a system component, a raised error code) ends only that call
// instead of the process. GCC has no __try/__except, so the guard is a small
// assembler frame with its own exception handler.
#pragma once

namespace Utils {

using GuardedCall = void (*)(void* context);

// Calls call(context). True when it returned normally; false when a structured
// exception left it, in which case the frames it abandoned were unwound and
// whatever it was meant to store in context may be incomplete.
bool CallWithSehGuard(GuardedCall call, void* context);

}  // namespace Utils
