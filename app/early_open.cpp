#include "app/early_open.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "app/start_trace.h"
#include "app/startup_media.h"
#include "app/stored_startup_media.h"
#include "core/password_controller.h"
#include "core/playback_flow_controller.h"
#include "platform/detached_work.h"
#include "platform/posix_password_file_services.h"
#include "platform/sandbox_access.h"
#include "platform/utf8_codec.h"
#include "platform/wide_path.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "subtitles/subtitle_code_page.h"

namespace tl::app {
namespace {

// A lock or unlock the program did not finish is settled by the password road before the
// file opens, and a film an ended run left waiting for its lock is locked at the start; while
// the journal or the waiting locks name any, nothing opens ahead of them.
bool LockChangeUnderWay(const player_setup::State& settings) {
  std::string folder;
  if (!player::platform::WidePathToUtf8(settings.settings_dir, folder) || folder.empty()) return true;
  for (const char* name : {"PasswordLock.journal", "PasswordLock.waiting"}) {
    std::error_code error;
    const auto size = std::filesystem::file_size(folder + name, error);
    if (error ? error != std::errc::no_such_file_or_directory : size > 0) return true;
  }
  return false;
}

}  // namespace

std::optional<EarlyOpenChoice> ChooseEarlyOpen(const CommandLine& commandLine, const player_setup::State& settings,
                                               bool storedSettings) {
  if (!storedSettings) return std::nullopt;
  std::string media = commandLine.media;
  if (media.empty()) {
    media = tl::platform::WideToName(
        player_core::PlaybackFlowController::SelectStartupMedia(settings, std::wstring(), commandLine.auto_resume_allowed));
    if (!IsStoredMediaOpenable(media)) return std::nullopt;
  }
  const StartupOpen startup = ChooseStartupOpen(std::string(), media, commandLine.subtitle);
  if (startup.kind != StartupOpenKind::kMedia || startup.path.find("://") != std::string::npos) return std::nullopt;
  const std::string& path = startup.path;
  // The film itself is looked at only by the thread that builds its player.
  if (LockChangeUnderWay(settings)) return std::nullopt;

  EarlyOpenChoice choice;
  choice.path = path;
  choice.deviceId = tl::platform::WideToUtf8(settings.audio_out_id, tl::platform::Utf8Policy::Replace());
  if (!vlc_lib::HasSystemAudioOutputId(choice.deviceId)) return std::nullopt;
  // The subtitles beside it are looked at on the early open's thread, not here: the first
  // window waits for this one.
  choice.codePageFallback = player::core::subtitle_services::UiLanguageCodePage(settings.sel_lang);
  choice.start.volume = settings.volume;
  choice.start.paused = true;
  choice.resume = settings.auto_resume;
  return choice;
}

bool OpensWithoutQuestion(const std::string& path) {
  // A plain local file: one on a network volume opens by its file URL.
  if (tl::platform::PlaybackLocationForFile(path) != path) return false;
  player::platform::PosixPasswordFileServices files;
  player_core::ProtectedFileInfo lock;
  return player_core::PasswordController::InspectFile(files, tl::platform::NameToWide(path), &lock) &&
         !lock.isProtected;
}

void EarlyOpen::Start(EarlyOpenChoice choice, const LookBesideFunction& lookBeside,
                      std::shared_future<std::optional<int64_t>> resumeAt, bool edrOutput, bool softwareDecode,
                      bool requireHardware, std::shared_ptr<player_core::PcmLevelMeter> meter) {
  location_ = choice.path;
  deviceId_ = choice.deviceId;
  codePageFallback_ = choice.codePageFallback;
  // Beside the film on a thread of its own, which the film waits for a moment only: a subtitle
  // on a slow disk holds neither it nor the window.
  look_ = StartLookBeside(lookBeside, choice.path, choice.codePageFallback);
  // No thread to spare: the open road opens it as any other.
  if (!look_.valid()) return;
  // The surface output reads no device token: the window host's is not made yet. The thread
  // is not joined: a file on a disk that stops answering keeps it for as long as the disk does.
  // No thread to spare: the open road opens it as any other; the look goes on for its probe.
  building_ = tl::platform::TryRunDetached(
      [choice = std::move(choice), resumeAt = std::move(resumeAt), edrOutput, softwareDecode, requireHardware,
       meter = std::move(meter), beside = look_]() mutable -> std::unique_ptr<tl::platform::MetalPlayback> {
    // Looked at here, where a film whose first bytes never come holds no window.
    if (!OpensWithoutQuestion(choice.path)) return nullptr;
    // So is its place, in turn with the other work on the settings folder.
    if (resumeAt.valid()) {
      if (const std::optional<int64_t>& position = resumeAt.get(); position && *position > 0) {
        choice.start.startMs = *position;
      }
    }
    // Its subtitle opens with it when looked at before it is due; else it joins once looked at.
    beside.WaitUntilDue();
    beside.OpenWith(choice.start);
    try {
      auto playback = std::make_unique<tl::platform::MetalPlayback>(nullptr, choice.path, edrOutput, choice.deviceId,
                                                                    softwareDecode, requireHardware, meter,
                                                                    choice.start);
      MarkStartStep("early open");
      return playback;
    } catch (const std::runtime_error& failure) {
      // The open road opens it again and reports a failure as for any other open.
      std::fprintf(stderr, "Tolvane: cannot open %s ahead: %s\n", choice.path.c_str(), failure.what());
      return nullptr;
    }
  });
}

LookBeside EarlyOpen::TakeLook(const std::string& path, const std::string& codePageFallback) {
  if (path != location_ || codePageFallback != codePageFallback_) return {};
  return std::exchange(look_, {});
}

std::unique_ptr<tl::platform::MetalPlayback> EarlyOpen::Take(const std::string& location, const std::string& deviceId,
                                                             StoppingRemotePlayers& stopping) {
  if (!building_.valid() || !wanted_) return nullptr;
  if (building_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    Drop(stopping);
    return nullptr;
  }
  std::unique_ptr<tl::platform::MetalPlayback> playback = building_.get();
  if (!playback) return nullptr;
  if (location != location_ || deviceId != deviceId_) {
    tl::platform::AccessToken none;
    stopping.stop(playback, none);
    return nullptr;
  }
  vlc_lib::SetPause(playback->player(), false);
  return playback;
}

void EarlyOpen::Drop(StoppingRemotePlayers& stopping) {
  wanted_ = false;
  Reap(stopping);
}

void EarlyOpen::Reap(StoppingRemotePlayers& stopping) {
  if (wanted_ || !building_.valid() || building_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  std::unique_ptr<tl::platform::MetalPlayback> playback = building_.get();
  if (!playback) return;
  tl::platform::AccessToken none;
  stopping.stop(playback, none);
}

}  // namespace tl::app
