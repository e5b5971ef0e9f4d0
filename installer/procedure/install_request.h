// What one install is asked to do, made once by the program at start-up and
// handed to the install procedure: the product as configured, its display
// name, the texts a failure reports, and the choices of the run.
#pragma once

#include <string>

#include "config/product_config.h"
#include "procedure/install_config.h"

class CTavikApp;

// The localised texts the procedure reports a failure with (progress -1).
struct CInstallFailureTexts {
  std::wstring notEnoughSpace;     // the target drive is too small
  std::wstring alreadyInstalling;  // another run holds the install lock
  std::wstring otherFailure;       // every other failure
};

struct CInstallRequest {
  CProductConfig product;
  std::wstring productName;
  CInstallFailureTexts failureTexts;
  CInstallConfig choices;
};

// The request of the running program: its configuration, its product name and
// its strings in the chosen language, with the given choices.
CInstallRequest MakeInstallRequest(const CTavikApp& app, const CInstallConfig& choices);
