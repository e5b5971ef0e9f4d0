// A concrete application object for tests, with the protected start-up
// operations made reachable.
#pragma once

#include "app/app.h"

class TestApp : public CTavikApp {
 public:
  int Run(const wchar_t*) override { return 0; }
  using CTavikApp::_ChooseLanguage;
  using CTavikApp::_InitCommon;
  using CTavikApp::_InitConfigInfo;
  using CTavikApp::_InitLanguage;
  using CTavikApp::_InitLog;
  using CTavikApp::m_config;
};
