/*
 * Classifies a voice file as measured, silent or unreadable. The level tool is asked first, and
 * only when it gives no finite level is the file decoded again in one-second blocks to tell
 * silence from a real fault.
 */
#include "lector/voice_level.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace player_core {
namespace {

// The level tool's absolute gate: a voice whose every second stays below it has no level.
constexpr double kSilenceDb = -70.0;
constexpr int64_t kBlockUs = 1'000'000;

bool DecodesAsSilence(const std::wstring& path) {
  vlc_lib::AudioInfo info;
  if (!vlc_lib::GetAudioInfo(path, 0, &info) || info.channels <= 0 || info.duration_us <= 0) return false;
  std::vector<vlc_lib::AudioProfileBlock> blocks;
  if (!vlc_lib::AnalyzeAudioProfileSegment(path, -1, 0, info.duration_us, kBlockUs, &blocks, nullptr, nullptr)) {
    return false;
  }
  // The empty check is needed because std::all_of is true for an empty range, which would pass a
  // file without blocks off as silence.
  return !blocks.empty() && std::all_of(blocks.begin(), blocks.end(), [](const vlc_lib::AudioProfileBlock& block) {
    return block.level_db < kSilenceDb;
  });
}

}  // namespace

// `level` is written only on success, so the caller's value survives the other two results.
VoiceLoudness MeasureVoiceLevel(const std::wstring& path, vlc_lib::AudioLevel* level,
                                libvlc_tolvane_progress_cb progress, void* user) {
  vlc_lib::AudioLevel measured;
  if (vlc_lib::AnalyzeAudioLevel(path, 0, 0, 12, &measured, progress, user) && std::isfinite(measured.level_db)) {
    *level = measured;
    return VoiceLoudness::kMeasured;
  }
  return DecodesAsSilence(path) ? VoiceLoudness::kSilent : VoiceLoudness::kUnreadable;
}

}  // namespace player_core
