// The rules of mixing a voice into a movie's audio track: the new track's language, how
// many parts and threads a step uses, the gated loudness of a block profile, the gains
// and where a long mix is split.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lector/rozozi_zi_records.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"

namespace player_core {

// Trimmed, lower-cased two-letter code of the table ("pl" → "pol", "iw" → "heb"); "" else.
std::string Iso639_1_To_2_Supported(const std::string& code);

// Parts of a step over `duration_us`: one per whole 30 s, at most hardware threads − 1 (1
// below 3 threads), at most one per 96 MiB of available memory above 512 MiB (when known).
unsigned AudioWorkerCount(int64_t duration_us, unsigned hardware_threads, std::optional<uint64_t> available_memory);

// The gated loudness of a block profile (400 ms buckets, absolute gate −70 dB, relative
// gate 10 dB below). False without blocks or without an audible bucket.
bool FinishAudioProfileLevel(const std::vector<vlc_lib::AudioProfileBlock>& blocks, vlc_lib::AudioLevel* out);

struct AudioAnalysis {
  vlc_lib::AudioInfo info;
  vlc_lib::AudioLevel level;
  std::vector<vlc_lib::AudioProfileBlock> blocks;  // sorted by start
};

struct MixGains {
  int channels = 2;                 // 6 or 8 kept, anything else mixed as stereo
  double channel_offset_db = 0.0;
  double reference_db = 0.0;        // the movie's level (J)
  double movie_gain_db = 0.0;
  double voice_gain_db = 0.0;
  double movie_gain = 1.0;          // linear
  double voice_gain = 1.0;          // linear
};
MixGains ComputeMixGains(const RozoziZIRequest& request, double movie_level_db, double voice_level_db);

// Split frames Q[0..parts] (AAC frames of 1024 samples at 48 kHz) placed where the mixed
// signal is quietest and steadiest near each nominal point; nullopt when no split fits.
std::optional<std::vector<int64_t>> MixSplitPoints(const AudioAnalysis& movie, const AudioAnalysis& voice,
                                                   const MixGains& gains, unsigned parts);

}  // namespace player_core
