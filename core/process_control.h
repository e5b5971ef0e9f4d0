// Ending another process.
#pragma once

namespace Utils {

// Terminates the process with exit code 1. Refuses the own process (false).
// True when the process could be opened for termination, whatever the
// termination itself answered.
bool TerminateProcessById(unsigned long processId);

}  // namespace Utils
