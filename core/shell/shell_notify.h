// Notifications to the shell.
#pragma once

namespace Utils {

// Tells the shell that file associations changed, naming the desktop folder,
// so that icons are refreshed. False when the desktop cannot be located.
bool NotifyShellAssocChanged();

}  // namespace Utils
