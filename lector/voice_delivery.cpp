/*
 * Takes the finished voice bytes to one of two ends. DeliverVoice either has
 * InsertVoiceIntoMovieCopy build a new movie, or lets QueueDownloadedVoice write a separate file
 * and queue it for playing. Both ways meet again to clear the rebuild box and run a quiet account
 * check, since the figures may have changed. Failures travel as exceptions that carry the
 * translated text, and a cancel is a plain return.
 */
#include "lector/voice_delivery.h"

#include <cmath>
#include <stdexcept>

#include "lector/rozozi_zi_job_updates.h"
#include "lector/rozozi_zi_user_worker.h"
#include "lector/rozozi_zi_worker_platform.h"
#include "lector/temporary_files_guard.h"
#include "lector/text_keys.h"
#include "lector/voice_level.h"
#include "platform/path_primitives.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"
#include "settings/setup_form_names.h"

namespace player_core {
namespace {

namespace keys = lector_text_keys;
namespace names = player_setup::core::setup_form;

// The translated text travels as UTF-8 inside the exception, because what() holds bytes and not
// wide characters.
[[noreturn]] void Fail(const RozoziZIRequest& request, const player::platform::KeyedText& text) {
  throw std::runtime_error(WorkerPlatform().WideToUtf8(Text(request, text)));
}

bool Cancelled(const RozoziZIRequest& request) { return WorkerPlatform().IsCancelled(request.media_generation); }

}  // namespace

void QueueDownloadedVoice(const RozoziZIRequest& request, const std::vector<uint8_t>& bytes) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  // The fixed name serves only as a base for a new sibling file, so an earlier voice that may
  // still be playing is not overwritten.
  const std::wstring base = platform.TempFilePath(L"TolvaneAIVoice.mp3");
  const std::wstring file = base.empty() ? std::wstring() : player::platform::CreateSiblingTempFile(base);
  if (file.empty()) Fail(request, keys::kAiVoiceWriteError);
  TemporaryFilesGuard guard;
  // Registered before the write, so that a half-written file is removed as well.
  guard.Add(file);
  if (!platform.WriteFileBytes(file, bytes)) Fail(request, keys::kAiVoiceWriteError);
  if (Cancelled(request)) return;

  RozoziZIUpdate update;
  update.kind = kRozoziZIAddAiVoice;
  update.text = file;
  update.value = request.ai_volume;
  update.flag = true;
  update.track_index = request.voice_track_index;
  if (request.level_matching) {
    vlc_lib::AudioLevel level;
    const VoiceLoudness loudness = MeasureVoiceLevel(file, &level, nullptr, nullptr);
    vlc_lib::AudioInfo info;
    // The channel count is asked for only after a real measurement, because a silent voice does
    // not need it. Zero or fewer channels is refused, since the logarithm below needs a positive
    // number.
    if (loudness == VoiceLoudness::kUnreadable ||
        (loudness == VoiceLoudness::kMeasured && (!vlc_lib::GetAudioInfo(file, 0, &info) || info.channels <= 0))) {
      Fail(request, keys::kAiVoiceAnalysisError);
    }
    // A silent voice has no level to match: it plays as it is.
    if (loudness == VoiceLoudness::kMeasured) {
      update.level_measured = true;
      // Takes the channel count out of the level: two channels lower it by about 3.01 dB, so -20
      // becomes -23.01, and one channel leaves it as it is.
      update.level_db = level.level_db - 10.0 * std::log10(static_cast<double>(info.channels));
    }
  }
  platform.QueueUpdate(request, std::move(update));
  // Released only after the update is queued: if queueing throws, the guard still removes the
  // file, and afterwards the update's receiver needs it.
  guard.Release(file);
}

void DeliverVoice(const RozoziZIRequest& request, const std::vector<uint8_t>& voice, bool voice_existed,
                  const InsertionTarget& target) {
  if (Cancelled(request)) return;
  QueueProgress(request, 100);
  QueueStatus(request, keys::kAiVoiceDownloaded, kStatusGrey);
  if (request.insert_audio_track) {
    // False means cancelled, because failures throw; the box and the figures are then left alone.
    if (!InsertVoiceIntoMovieCopy(request, voice, target)) return;
  } else {
    if (Cancelled(request)) return;
    // Only a rebuild replaces the voice kept beside the movie, and then whole or not at all.
    if (request.rebuild && voice_existed && !ReplaceFileWhole(target.voice_file, voice)) {
      Fail(request, keys::kAiVoiceReplaceError);
    }
    QueueDownloadedVoice(request, voice);
    // The insertion enables this button itself at its end, so only this branch does it here.
    QueueSetEnabled(request, names::kBtnRozoziZIGet, true);
  }
  QueueSetChecked(request, names::kChkLectorRebuild, false);
  // Quiet and without an `available` target, since only the queued figures matter here. An empty
  // subtitle hash is passed, as in the account job.
  if (!Cancelled(request)) RozoziZIUserCore(request, true, nullptr, std::string());
}

}  // namespace player_core
