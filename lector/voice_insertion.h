// The voice mixed into a copy of one of the movie's audio tracks and written, as a new
// first audio track, into a new copy of the movie beside it (or in an export folder).
// Runs on the voice request's thread with its installed platform; analysis and mix start
// one thread per part and join them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lector/rozozi_zi_records.h"
#include "lector/voice_insertion_rules.h"

namespace player_core {

struct InsertionTarget {
  std::wstring voice_file;    // the voice's final path
  std::wstring output_movie;  // the "_TTS" copy's final path
  bool export_folder = false; // both lie in a reserved export folder
  unsigned hardware_threads = 0;  // 0: the machine's
};

// Runs every step; true when it ran to its finish ("Ready", the buttons, the new movie
// opened at the request's time), false when it stopped on a cancel. Failures throw
// std::runtime_error with their texts. Only files the job made are removed; the voice
// beside the movie (without an export folder) is replaced whole and stays after a later
// failure.
bool InsertVoiceIntoMovieCopy(const RozoziZIRequest& request, const std::vector<uint8_t>& voice,
                              const InsertionTarget& target);

// Writes the bytes to a new sibling temporary file of `path` and renames it over `path`,
// so a failure leaves the old file whole. False on any failure (nothing is left behind).
bool ReplaceFileWhole(const std::wstring& path, const std::vector<uint8_t>& bytes);

// Result -1 of extraction or mux: the "AiRemuxError" text, ": " and the playback library's
// last error text when there is one.
void CheckRemuxResult(const RozoziZIRequest& request, int result);

// Parallel analysis of the file's first audio track (GetAudioInfo, then one profile part
// per worker). False when any part fails.
bool AnalyzeAudioFullyParallel(const RozoziZIRequest& request, const std::wstring& path, AudioAnalysis* out,
                               unsigned hardware_threads);

// The failure of part `failed` (from 0) of a parted mix: the "AiMixSegmentError" text, a
// space and "<failed + 1>/<parts>".
std::string MixSegmentErrorText(const RozoziZIRequest& request, unsigned failed, unsigned parts);

// The worker count of this machine (or of `hardware_threads` when not 0) for the duration.
unsigned AudioWorkerCountFor(int64_t duration_us, unsigned hardware_threads);

}  // namespace player_core
