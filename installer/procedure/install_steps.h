// What the install window asks of the install procedure, and nothing more:
// the room an install into a folder needs and finds there, and the install
// itself. The program gives the window the procedure's own steps; the window
// never includes the procedure, and a test can give it stand-ins.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/progress_callback.h"
#include "procedure/install_request.h"

class IInstallSteps {
 public:
  virtual ~IInstallSteps() = default;

  // Bytes an install into root needs, the payload extracted there; empty
  // when the payload's size cannot be read.
  virtual std::optional<uint64_t> RequiredBytes(const std::wstring& root) const = 0;
  // Free bytes for the user on the volume of folder, or of its nearest
  // existing parent; empty when none can be queried.
  virtual std::optional<uint64_t> FreeBytes(const std::wstring& folder) const = 0;
  // Runs the install of request on the calling thread, reporting to
  // progress, and returns the procedure's result.
  virtual int Install(const CInstallRequest& request, ProgressCallback progress) const = 0;
};

// The install procedure's own steps (install_procedure.h, install_space.h).
std::unique_ptr<IInstallSteps> MakeInstallProcedureSteps();
