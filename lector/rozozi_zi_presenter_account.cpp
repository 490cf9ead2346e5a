// The account check and the service status of the voice-over tab while the settings form
// is open.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "core/player_state.h"
#include "form/node_access.h"
#include "lector/rozozi_zi_presenter.h"
#include "lector/rozozi_zi_reachability.h"
#include "settings/setup_form_names.h"

namespace player_core {

namespace {

namespace names = player_setup::core::setup_form;

constexpr uint64_t kStatusPollMs = 2000;
constexpr uint32_t kOnlineTextColor = 0xFFAFFF40;

}  // namespace

uint64_t RozoziZIPresenter::NowMs() const { return static_cast<uint64_t>(std::max<int64_t>(host_.MonotonicTimeMs(), 0)); }

void RozoziZIPresenter::PollSettingsStatus(bool settingsVisible) {
  ui::fmx::Scene* const form = Form();
  if (!settingsVisible || state_ == nullptr || form == nullptr) {
    // Re-armed for the form's next opening.
    settings_shown_ = false;
    first_check_pending_ = false;
    next_reachability_ms_ = 0;
    next_account_check_ms_ = 0;
    return;
  }
  if (!settings_shown_) {
    settings_shown_ = true;
    first_check_pending_ = true;
  }
  if (first_check_pending_ && !main_controller_.IsWorkerRunning()) {
    first_check_pending_ = false;
    RozoziZIUser(false);
    next_account_check_ms_ = NowMs() + kStatusPollMs;
  }

  const int32_t result = reachability_result_.exchange(-1);
  if (result >= 0) {
    online_ = result != 0;
    ui::fmx::set_node_text(form, names::kBtnOnline, online_ ? L"ONLINE" : L"OFFLINE");
    ui::fmx::set_node_text_color(form, names::kBtnOnline, kOnlineTextColor);
    ui::fmx::set_node_image_index(form, names::kBtnOnline, online_ ? 0 : 1);
    ui::fmx::set_node_opacity(form, names::kBtnOnline, 1.0f);
  }

  const uint64_t now = NowMs();
  if (now >= next_reachability_ms_ && !reachability_controller_.IsWorkerRunning()) {
    next_reachability_ms_ = now + kStatusPollMs;
    StartReachabilityCheck();
  }
  if (online_ && now >= next_account_check_ms_) {
    next_account_check_ms_ = now + kStatusPollMs;
    AutoCheckAccount();
  }
}

void RozoziZIPresenter::StartReachabilityCheck() {
  RozoziZIController* controller = &reachability_controller_;
  const uint64_t generation = controller->CurrentMediaGeneration();
  auto job = [this, controller, generation] {
    bool online = false;
    try {
      std::unique_ptr<RozoziZIWorkerPlatform> platform = host_.CreateWorkerPlatform(*controller);
      if (platform) online = CheckServiceReachable(*platform, generation);
    } catch (const std::exception&) {
      online = false;  // no platform: the service counts as unreachable
    }
    reachability_result_.exchange(online ? 1 : 0);
    try {
      host_.NotifyWorkerUpdate();
    } catch (const std::exception&) {
      // The wake-up only hurries a frame loop that polls the result anyway.
    }
  };
  // A refused start is tried again 2000 ms later.
  StartJob(reachability_controller_, std::move(job));
}

void RozoziZIPresenter::AutoCheckAccount() {
  ui::fmx::Scene* const form = Form();
  if (state_ == nullptr || form == nullptr) return;
  std::wstring code;
  ui::fmx::get_node_text(form, names::kERozoziZIUserCode, &code);
  // "??" is not the "?" that asks for a balance, so nothing is checked without a code.
  if (code.empty()) ui::fmx::set_node_text(form, names::kLRozoziZIMyTotal2, L"??");
  std::wstring total;
  ui::fmx::get_node_text(form, names::kLRozoziZIMyTotal2, &total);
  bool enabled = true;
  if (!ui::fmx::get_node_enabled(form, names::kBtnRozoziZICheck, &enabled)) enabled = true;
  if (total == L"?" && enabled && !code.empty() &&
      !ui::fmx::is_node_focused(form, names::kERozoziZIUserCode)) {
    RozoziZIUser(false);
  }
}

}  // namespace player_core
