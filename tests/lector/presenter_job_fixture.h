// A voice-over presenter attached to the committed settings form, with a host whose jobs
// really run (PresenterJobHost), the voice language set and an account at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/player_state.h"
#include "form/node_access.h"
#include "lector/rozozi_zi_presenter.h"
#include "tests/assets/asset_scenes.h"
#include "tests/lector/presenter_job_host.h"

namespace test {

class PresenterJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(settings_, nullptr);
    presenter_.Attach(&state_, settings_.get(), nullptr);
    SetText("cLectorLang", L"Polish (pl)");
  }
  void TearDown() override { presenter_.Shutdown(); }

  void SetText(const char* name, const wchar_t* text) { ui::fmx::set_node_text(settings_.get(), name, text); }
  std::wstring TextOf(const char* name) {
    std::wstring out;
    ui::fmx::get_node_text(settings_.get(), name, &out);
    return out;
  }
  void WithAccount() {
    SetText("eRozoziZIUserEmail", L"ktos@example.com");
    SetText("eRozoziZIUserCode", L"1234");
  }

  AssetFormServices services_;
  SceneHandle settings_ = LoadAssetScene(services_, kSetupForm, "frmSetup");
  PresenterJobHost host_;
  player_core::PlayerState state_;
  player_core::RozoziZIPresenter presenter_{host_};
};

}  // namespace test
