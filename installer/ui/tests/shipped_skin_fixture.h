// The fixture of cases on the installer's shipped skin: they need a display,
// start and end at the system's scale, read their layouts from the skin's
// source folder and leave no quit message behind. Base is the gtest fixture
// (plain or parameterised) the cases build on.
#pragma once

#include <gtest/gtest.h>

#include "dpi.h"
#include "message_pump.h"
#include "paint_manager.h"
#include "ui_test_support.h"

template <typename Base = ::testing::Test>
class ShippedSkinFixture : public Base {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    Toolkit::CDPI::ResetForTests();
    Toolkit::CPaintManagerUI::SetResourcePath(TAVIK_INSTALLER_SKIN_DIR);
  }
  void TearDown() override {
    DiscardQuitMessages();
    Toolkit::CDPI::ResetForTests();
  }
};
