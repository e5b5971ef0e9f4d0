// Keeps every report a progress callback receives, in order, so a test can
// compare the whole sequence.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/progress_callback.h"

using ProgressReport = std::pair<int, std::wstring>;

struct ProgressRecorder {
  std::vector<ProgressReport> reports;

  // A callback that appends to reports; the recorder must outlive its use.
  ProgressCallback callback() {
    return [this](int progress, const std::wstring& text) { reports.emplace_back(progress, text); };
  }
};
