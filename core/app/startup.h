// Process start-up hardening and marks shared by the three programs.
#pragma once

namespace Utils {

// From Windows 8 on, restricts the default library search to the system
// directory for the rest of the process. Does nothing on older systems.
void SetSafeDllSearchMode();

// Marks the running executable as handled in the user's Program Compatibility
// Assistant key, so no "re-run with recommended settings" offer follows the
// program's exit. False when the key does not exist or the write fails; the
// key is never created.
bool SetCompatAssistantPersisted();

}  // namespace Utils
