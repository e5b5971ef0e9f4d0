// Asking the system a long series of questions any one of which may never be
// answered, at a bounded cost and without ever ending a thread from outside.
//
// Why this design: which handle's name query blocks cannot be told beforehand.
// Disk files, pipes and devices share one object type and the same access
// masks, and the calls that tell a pipe from a file (file type, mode) go
// through the same per-file lock that makes the name query wait. Ending a
// stuck thread is not safe (it may hold the heap or loader lock, and the
// program then hangs at its next allocation, thread start or exit), and a
// helper process would cost a process start and a copy of every name per
// search. So the questions are asked in order on one worker thread, watched
// from the calling thread: a question unanswered within the bound is given up
// together with its worker, which is left blocked inside the system call
// (where it holds no lock of ours) and exits by itself if the call ever
// returns; a fresh worker goes on with the next question. A stuck question
// thus costs the bound once, one idle thread and what that question itself
// holds, and the rest of the program keeps working.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/cancel_gate.h"

namespace Utils {

// One question: answers true with a text, or false for "nothing to report".
// It runs on a worker thread and may still be running after RunBoundedProbes
// has returned, so it must own (or share) everything it uses.
using Probe = std::function<bool(size_t index, std::wstring& answer)>;

struct CProbeAnswer {
  size_t index = 0;
  std::wstring text;
};

struct CProbeRun {
  // The questions answered true, in index order.
  std::vector<CProbeAnswer> answers;
  // How many questions were given up because they ran past the bound.
  size_t abandoned = 0;
  // False when the run stopped early: cancelled, or no worker could be started.
  bool complete = true;
};

// Asks probe(0) .. probe(count - 1) in order. A question that takes longer
// than boundMs is given up (it costs at most about boundMs plus one polling
// step of at most 25 ms) and the next one is asked on a new worker. Stops
// soon after cancel (when given) is cancelled, with what was answered so far.
CProbeRun RunBoundedProbes(size_t count, const Probe& probe, unsigned long boundMs,
                           const CancelGate* cancel = nullptr);

}  // namespace Utils
