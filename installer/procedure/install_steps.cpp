/*
 * Adapts the install procedure's free functions to the interface the install window calls; the
 * object holds no state and forwards each call.
 */
#include "procedure/install_steps.h"

#include <utility>

#include "files/known_folders.h"
#include "procedure/install_procedure.h"
#include "procedure/install_space.h"

namespace {

class CInstallProcedureSteps : public IInstallSteps {
 public:
  std::optional<uint64_t> RequiredBytes(const std::wstring& root) const override {
    // The true counts the payload in full, even where an already extracted version directory could
    // be reused.
    return InstallUtils::RequiredInstallBytes(root, Utils::GetTempDir(L"", false), true);
  }
  std::optional<uint64_t> FreeBytes(const std::wstring& folder) const override {
    return InstallUtils::FreeBytesFor(folder);
  }
  int Install(const CInstallRequest& request, ProgressCallback progress) const override {
    return InstallUtils::Install(request, std::move(progress));
  }
};

}  // namespace

std::unique_ptr<IInstallSteps> MakeInstallProcedureSteps() {
  return std::make_unique<CInstallProcedureSteps>();
}
