// The get-voice job: checks the account and the subtitle, asks the voice service for the
// movie's voice (sending the subtitles when it asks), polls until the voice is ready and
// delivers it to the narrator or into a new copy of the movie.
#pragma once

#include <chrono>

#include "lector/rozozi_zi_records.h"
#include "lector/rozozi_zi_worker_platform.h"

namespace player_core {

// How long a request may keep going without an answer that moves it on, and at all, and
// how many hardware threads the audio steps assume (0: the machine's). Tests shorten them.
struct RozoziZIGetLimits {
  // Replies outside the grammar (garbage, empty) are no answer; a progress reply is one.
  std::chrono::milliseconds unlisted_replies{std::chrono::minutes(5)};
  std::chrono::milliseconds overall{std::chrono::hours(6)};
  // A service that asks for the subtitles again after accepting them would otherwise keep
  // the job uploading for ever.
  int subtitle_uploads = 3;
  // Polls after unlisted replies: the first wait, doubled after each up to the last.
  std::chrono::milliseconds first_unlisted_wait{1000};
  std::chrono::milliseconds longest_unlisted_wait{15000};
  unsigned hardware_threads = 0;
};

// On a controller's worker thread: installs `platform` for the run and restores the one
// before on every way out. Failures show "Błąd:" and their text in red; a cancel shows
// nothing. Lets no exception escape.
void RunRozoziZIGetWorker(RozoziZIRequest request, RozoziZIWorkerPlatform& platform,
                          const RozoziZIGetLimits& limits = {});

// The paths a voice request derives from the movie.
struct MovieOutputPaths {
  std::wstring folder;      // through the last separator; empty without one
  std::wstring stem;        // the name up to its last "."; empty for ".name"
  std::wstring extension;   // the rest, dot included
  std::wstring voice_file;  // folder + stem + "_TolvaneAIVoice.mp3"
  std::wstring output_movie;  // folder + stem + "_TTS" + extension
};
MovieOutputPaths DeriveMovieOutputPaths(const std::wstring& movie, const std::wstring& folder_override = {});

}  // namespace player_core
