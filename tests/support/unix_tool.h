// Unix programs run from tests under Wine. Wine starts a Unix program through
// CreateProcessW and reports success, but what it writes into the process
// information is not the program's: no process handle to wait on (the
// program's end cannot be seen), and a thread handle value that belongs to
// nothing, or to one of the caller's own handles, which closing it would close.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs the Unix program argv[0] (a Unix path) with the rest of argv as its
// arguments, to its end (at most timeoutMs), and returns its exit status;
// none when it could not be started, did not end in time, or an argument
// holds a double quote.
std::optional<int> RunUnixTool(const std::vector<std::string>& argv,
                               unsigned long timeoutMs = 30000);
