/*
 * Collects the application's product data and localised failure texts, with the run's choices,
 * into one request.
 */
#include "procedure/install_request.h"

#include "app/app.h"
#include "base/format.h"

CInstallRequest MakeInstallRequest(const CTavikApp& app, const CInstallConfig& choices) {
  CInstallRequest request;
  request.product = app.GetConfig();
  request.productName = app.GetProductName();
  request.failureTexts.notEnoughSpace = app.GetString("Tavik_Installer_NoSpaceDiskError");
  // The localised string is itself the format and takes the product name as its argument, so every
  // translation needs a matching placeholder.
  request.failureTexts.alreadyInstalling = Utils::FormatString(
      app.GetString("Tavik_Installer_AlreadyInstallingNote").c_str(), request.productName.c_str());
  request.failureTexts.otherFailure = app.GetString("Tavik_Installer_CloseAntivirusNote");
  request.choices = choices;
  return request;
}
