// Carrying out, on the main thread, what the voice-over's jobs queued.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/player_state.h"
#include "form/node_access.h"
#include "lector/rozozi_zi_presenter.h"
#include "lector/text_keys.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "settings/setup_form_names.h"

namespace player_core {

namespace {

namespace names = player_setup::core::setup_form;
namespace keys = lector_text_keys;

constexpr uint32_t kStatusRed = 0xFFFF0000;

// The key must not be null, because the lookup builds a std::string from it; Text, used for
// requests, accepts a null key.
std::wstring TranslationOf(const std::map<std::string, std::wstring>& texts, const player::platform::KeyedText& text) {
  const auto it = texts.find(text.key);
  return it != texts.end() ? it->second : std::wstring(text.polish);
}

}  // namespace

// Drains both job queues. Notice updates are handled first, because a downloaded voice found there
// is passed on to the main list and applied in the same pass.
void RozoziZIPresenter::ApplyPendingUiUpdates() {
  std::vector<RozoziZIUpdate> main_list = main_controller_.TakePendingUpdates();
  if (state_ == nullptr) return;
  std::vector<RozoziZIUpdate> notice_list = notice_controller_.TakePendingUpdates();
  // Every pass runs this: the snapshot (a copy of the text map among it) only when needed.
  if (main_list.empty() && notice_list.empty()) return;
  const Snapshot snapshot = BuildSnapshot(false);

  for (auto& update : notice_list) {
    // A notice result must match the generation, the movie and the account, since the same movie
    // under another account may not own the voice.
    const bool current = update.media_generation == notice_controller_.CurrentMediaGeneration() &&
                         update.media_path == state_->media_path && snapshot.email == notice_email_ &&
                         snapshot.code == notice_code_;
    if (!current) {
      RemoveVoiceFileOf(update);
      continue;
    }
    if (update.kind == kRozoziZIShowMessage) {
      owned_download_running_ = false;
      if (update.flag) host_.ShowMessage(update.text, RozoziZIMessageKind::Failure);
    } else if (update.kind == kRozoziZIOwnedVoiceResult) {
      // A negative answer empties the id, which makes HasOwnedMovie false and withdraws the offer.
      owned_voice_id_ = update.flag ? host_.WideToUtf8(update.text) : std::string();
      owned_track_index_ = update.track_index;
    } else {
      owned_download_running_ = false;
      // The two controllers count generations separately, so the number is replaced before the
      // check below. With notice generation 3 and main generation 7, an update still stamped 3
      // would be thrown away there.
      update.media_generation = main_controller_.CurrentMediaGeneration();
      main_list.push_back(std::move(update));
    }
  }

  for (const auto& update : main_list) {
    // Compared afresh for each update, so if an earlier one in the list changes the movie, the
    // rest are dropped rather than applied to the wrong one.
    if (update.media_generation != main_controller_.CurrentMediaGeneration() ||
        update.media_path != state_->media_path) {
      RemoveVoiceFileOf(update);
      continue;
    }
    ApplyUpdate(update);
  }
}

void RozoziZIPresenter::ApplyUpdate(const RozoziZIUpdate& update) {
  switch (update.kind) {
    case kRozoziZISetText:
    case kRozoziZISetValue:
    case kRozoziZISetEnabled:
    case kRozoziZISetVisible:
    case kRozoziZISetTextColor:
    case kRozoziZISetChecked:
      form_writes_.Put(Form(), update);
      break;
    case kRozoziZIAddAiVoice:
      ApplyAddAiVoice(update);
      break;
    case kRozoziZIOpenMediaAtTime:
      // The location is kept until the refresh after the open consumes it: a local file
      // opens passes later, after its probe.
      opening_media_path_ = update.text;
      if (!host_.OpenMediaAtTime(*state_, update.text, update.time_ms)) opening_media_path_.clear();
      break;
    default:
      break;
  }
}

void RozoziZIPresenter::ApplyAddAiVoice(const RozoziZIUpdate& update) {
  // A negative index leaves the current audio track alone. Otherwise the original track must be
  // selected before the voice is added, and the range test comes first because it guards the
  // indexing.
  if (update.track_index >= 0) {
    const size_t index = static_cast<size_t>(update.track_index);
    auto& tracks = state_->audio_tracks;
    if (index >= tracks.size() || state_->player == nullptr ||
        !vlc_lib::SelectAudioTrack(state_->player, tracks[index].id)) {
      RemoveVoiceFileOf(update);
      host_.ShowMessage(TranslationOf(state_->settings.translations, keys::kAiRestoreAudioError),
                        RozoziZIMessageKind::Failure);
      return;
    }
    // Brings the state's own list in line with the player, leaving exactly one track marked.
    for (size_t i = 0; i < tracks.size(); ++i) tracks[i].selected = i == index;
  }
  // Clamping before the cast keeps the value within int, where an out-of-range conversion would be
  // undefined. 79.6 becomes 80, 2.5e6 becomes 1000000, and NaN or infinity becomes 0.
  const double rounded = std::isfinite(update.value) ? std::round(std::clamp(update.value, -1e6, 1e6)) : 0.0;
  if (AddAiVoiceToCurrentMedia(update.text, static_cast<int>(rounded), update.flag, update.level_measured,
                               update.level_db)) {
    return;
  }
  // The voice was not taken over, so its file is given up, the error goes to both the status line
  // and a message, and the button is enabled for another attempt.
  RemoveVoiceFileOf(update);
  PutTextColor(names::kLRozoziZIStatus, kStatusRed);
  const Snapshot snapshot = BuildSnapshot(false);
  const std::wstring text = Text(snapshot, keys::kUnknownError);
  PutText(names::kLRozoziZIStatus, text);
  host_.ShowMessage(text, RozoziZIMessageKind::Failure);
  PutFlag(kRozoziZISetEnabled, names::kBtnRozoziZIGet, true);
}

}  // namespace player_core
