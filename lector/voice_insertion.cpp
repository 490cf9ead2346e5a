/*
 * Builds a new copy of the movie with the voice mixed into the chosen audio track.
 * InsertVoiceIntoMovieCopy runs the stages in order: store the voice, extract the track, measure
 * both, mix, mux and rename into place. Measuring and mixing may be split over several threads,
 * whose callbacks reach the job through context structures because the thread-local platform is
 * not set there. Failures throw translated text, a cancel returns false, and guards remove the
 * work files on both ways out.
 */
#include "lector/voice_insertion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "lector/movie_export_folder.h"
#include "lector/rozozi_zi_job_updates.h"
#include "lector/rozozi_zi_worker_platform.h"
#include "lector/temporary_files_guard.h"
#include "lector/text_keys.h"
#include "lector/voice_level.h"
#include "platform/path_primitives.h"
#include "platform/posix_unique_file.h"
#include "settings/setup_form_names.h"

namespace player_core {
namespace {

namespace keys = lector_text_keys;
namespace names = player_setup::core::setup_form;

// One block length serves all parts of an analysis, so that their blocks can be merged into one
// profile.
constexpr int64_t kProfileBlockUs = 21333;
constexpr double kVoiceRaiseLimitDb = 2.0;
// The later parts of a split mix are asked for this many frames ahead of their range; RunPartedMix
// then has them skipped when the parts are joined.
constexpr int64_t kPreRollFrames = 96;

// What the library's callbacks reach the job through: worker threads have no
// thread-local platform.
struct ProgressContext {
  const RozoziZIRequest* request;
  RozoziZIWorkerPlatform* platform;
};

// Serves the stages that run as one call; percentages outside 0 to 100 are clamped, and nothing is
// queued after a cancel.
void MixProgressCallback(void* user, int percent) {
  const auto* context = static_cast<ProgressContext*>(user);
  if (context->platform->IsCancelled(context->request->media_generation)) return;
  context->platform->QueueProgress(*context->request, std::clamp(percent, 0, 100));
}

// A result of 1 asks the library to stop. The extraction and mux callers then take a return value
// of -2 as the cancelled end.
int RemuxCancelled(void* user) {
  const auto* context = static_cast<ProgressContext*>(user);
  return context->platform->IsCancelled(context->request->media_generation) ? 1 : 0;
}

// Shared by the parts of one analysis or mix. It must outlive their threads, which hold pointers
// to it through PartRecord.
struct ParallelProgress {
  ProgressContext context;
  std::mutex mutex;  // guards the fields below: written by the part threads
  std::vector<int> percents;
  int last_average = -1;
};

struct PartRecord {
  ParallelProgress* progress;
  size_t index;
};

// Shows the parts as one bar: four parts at 100, 50, 0 and 0 give 150 / 4 = 37. An unchanged
// average is not queued again. Queueing happens under the lock, so that an older average cannot
// overtake a newer one.
void ParallelAudioProgressCallback(void* user, int percent) {
  const auto* part = static_cast<PartRecord*>(user);
  ParallelProgress& progress = *part->progress;
  if (progress.context.platform->IsCancelled(progress.context.request->media_generation)) return;
  std::lock_guard lock(progress.mutex);
  if (part->index >= progress.percents.size()) return;
  progress.percents[part->index] = std::clamp(percent, 0, 100);
  int sum = 0;
  for (const int p : progress.percents) sum += p;
  const int average = sum / static_cast<int>(progress.percents.size());
  if (average == progress.last_average) return;
  progress.last_average = average;
  progress.context.platform->QueueProgress(*progress.context.request, average);
}

[[noreturn]] void Fail(const RozoziZIRequest& request, const player::platform::KeyedText& text) {
  throw std::runtime_error(WorkerPlatform().WideToUtf8(Text(request, text)));
}

bool Cancelled(const RozoziZIRequest& request) { return WorkerPlatform().IsCancelled(request.media_generation); }

// Opens a stage: the bar goes back to 0, since each stage counts its own progress from the start.
void Step(const RozoziZIRequest& request, const player::platform::KeyedText& status) {
  QueueStatus(request, status, kStatusGrey);
  QueueProgress(request, 0);
}

// Keeps the closing separator, so "/films/a.mkv" gives "/films/". A bare file name gives an empty
// string, for which NewWorkFile makes no file.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// A new work file of the job's own: a user's file or another run's work of a similar name
// is never touched.
std::wstring NewWorkFile(const RozoziZIRequest& request, bool in_private_folder, const wchar_t* name) {
  std::wstring stem;
  if (in_private_folder) {
    stem = WorkerPlatform().TempFilePath(name);
  } else {
    const std::wstring folder = FolderOf(request.media_path);
    if (!folder.empty()) stem = folder + name;
  }
  if (stem.empty()) return {};
  return player::platform::CreateUniqueFile(stem + L"-", L".mka");
}

// The mix in a single call. The output must exist as well, so success does not rest on the
// library's return value alone.
bool RunWholeMix(ProgressContext& context, const std::wstring& source,
                 const std::wstring& voice, const std::wstring& output, const MixGains& gains,
                 const std::string& language) {
  return vlc_lib::MixAiAudio(source, voice, output, 0, gains.channels, gains.voice_gain, gains.movie_gain,
                             gains.reference_db, kVoiceRaiseLimitDb, language, MixProgressCallback, &context) &&
         WorkerPlatform().FileExists(output);
}

// Mixes the movie in ranges on separate threads and then joins the pieces. It depends on the frame
// arithmetic below: what a part produces ahead of its range must be exactly what the join skips.
bool RunPartedMix(const RozoziZIRequest& request, ProgressContext& context, const std::wstring& source,
                  const std::wstring& voice, const std::wstring& output, const MixGains& gains,
                  const std::string& language, const AudioAnalysis& movie, const AudioAnalysis& voice_analysis,
                  unsigned parts) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  // Holds parts + 1 boundaries; part j runs from entry j to entry j + 1.
  const auto q = MixSplitPoints(movie, voice_analysis, gains, parts);
  if (!q) Fail(request, keys::kAiMixBoundariesError);

  TemporaryFilesGuard part_files;
  std::vector<std::wstring> paths(parts);
  std::vector<int64_t> skips(parts), counts(parts);
  // Cuts the four characters of ".mka", so that "x.mka" leads to names starting with "x.part-00-".
  const std::wstring part_stem = output.size() > 4 ? output.substr(0, output.size() - 4) : output;
  for (unsigned j = 0; j < parts; ++j) {
    wchar_t suffix[32];
    std::swprintf(suffix, 32, L".part-%02u-", j);
    paths[j] = player::platform::CreateUniqueFile(part_stem + suffix, L".mka");
    if (paths[j].empty()) Fail(request, keys::kAiTempMovieError);
    part_files.Add(paths[j]);
    // With boundaries 0, 500 and 1000, part 0 skips 0 and keeps 501 frames, and part 1 skips 97
    // and keeps 500: 1001 in all. The minimum covers a boundary closer to the start than the
    // pre-roll: at 50 only 51 frames can precede the range.
    skips[j] = j == 0 ? 0 : std::min<int64_t>((*q)[j] + 1, kPreRollFrames + 1);
    counts[j] = (*q)[j + 1] - (*q)[j] + (j == 0 ? 1 : 0);
  }

  ParallelProgress progress{context, {}, std::vector<int>(parts, 0), -1};
  std::vector<PartRecord> records(parts);
  // Not vector<bool>, which packs several flags into one byte: the threads write their own
  // elements at the same time without a lock.
  std::vector<char> ok(parts, 0);
  {
    // The inner scope joins the threads when it closes, so the results and part files below are
    // read only after the last thread has ended.
    std::vector<std::jthread> threads;
    for (unsigned j = 0; j < parts; ++j) {
      // The vector already has its full size, so the address passed to the callback stays valid
      // while other threads are started.
      records[j] = {&progress, j};
      threads.emplace_back([&, j] {
        ok[j] = vlc_lib::MixAiAudioSegment(source, voice, paths[j], 0, gains.channels, gains.voice_gain,
                                           gains.movie_gain, gains.reference_db, kVoiceRaiseLimitDb, language,
                                           (*q)[j], (*q)[j + 1] - (*q)[j], kPreRollFrames,
                                           ParallelAudioProgressCallback, &records[j]);
      });
    }
  }
  // When several parts failed, the lowest number is the one reported.
  for (unsigned j = 0; j < parts; ++j) {
    if (ok[j]) continue;
    throw std::runtime_error(MixSegmentErrorText(request, j, parts));
  }
  // Removed beforehand so that the existence test below can see only a file made by the join.
  platform.RemoveFile(output);
  if (!vlc_lib::ConcatAiAudioChunks(paths, skips, counts, output, language)) Fail(request, keys::kAiMixConcatError);
  return platform.FileExists(output);
}

bool RunLibvlcMix(const RozoziZIRequest& request, ProgressContext& context, const std::wstring& source,
                  const std::wstring& voice, const std::wstring& output, const AudioAnalysis& movie,
                  const AudioAnalysis& voice_analysis, unsigned hardware_threads) {
  // Worked out once for the whole movie, so that the parts share the same gains and no step in
  // loudness arises at a boundary.
  const MixGains gains = ComputeMixGains(request, movie.level.level_db, voice_analysis.level.level_db);
  const std::string language = Iso639_1_To_2_Supported(request.voice_language);
  const unsigned parts = AudioWorkerCountFor(movie.info.duration_us, hardware_threads);
  if (output.empty()) return false;
  // A single part needs neither boundaries nor a join.
  if (parts <= 1) return RunWholeMix(context, source, voice, output, gains, language);
  return RunPartedMix(request, context, source, voice, output, gains, language, movie, voice_analysis, parts);
}

}  // namespace

// Writes the bytes to a sibling file and renames it over the target. Until the rename succeeds the
// old file stays as it was, and after a failure the sibling is removed.
bool ReplaceFileWhole(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  const std::wstring temp = player::platform::CreateSiblingTempFile(path);
  if (temp.empty()) return false;
  if (platform.WriteFileBytes(temp, bytes) && player::platform::ReplaceFileAtomic(temp, path)) return true;
  platform.RemoveFile(temp);
  return false;
}

// Only -1 is treated as a failure here. The cancelled result -2 passes through, so callers test
// for it next.
void CheckRemuxResult(const RozoziZIRequest& request, int result) {
  if (result != -1) return;
  // The library's own words (FFmpeg's, in English) stay in the log.
  const std::string detail = vlc_lib::LastErrorText();
  if (!detail.empty()) std::fprintf(stderr, "Tolvane: %s\n", detail.c_str());
  throw std::runtime_error(WorkerPlatform().WideToUtf8(Text(request, keys::kAiRemuxError)));
}

// The part index counts from 0 and the message from 1: index 0 of 4 reads "1/4".
std::string MixSegmentErrorText(const RozoziZIRequest& request, unsigned failed, unsigned parts) {
  return WorkerPlatform().WideToUtf8(Text(request, keys::kAiMixSegmentError)) + " " + std::to_string(failed + 1) +
         "/" + std::to_string(parts);
}

// A thread count of 0 means asking the machine. An unreadable memory size is passed on as unknown,
// not as zero.
unsigned AudioWorkerCountFor(int64_t duration_us, unsigned hardware_threads) {
  const unsigned threads = hardware_threads != 0 ? hardware_threads : std::thread::hardware_concurrency();
  uint64_t memory = 0;
  const bool known = WorkerPlatform().TryGetAvailablePhysicalMemory(&memory);
  return AudioWorkerCount(duration_us, threads, known ? std::optional<uint64_t>(memory) : std::nullopt);
}

// Measures a file by splitting its length among threads, then joins their blocks into one profile
// and takes the overall level from it. `out` may be partly filled when the result is false.
bool AnalyzeAudioFullyParallel(const RozoziZIRequest& request, const std::wstring& path, AudioAnalysis* out,
                               unsigned hardware_threads) {
  // A length of zero or less cannot be divided into ranges.
  if (out == nullptr || !vlc_lib::GetAudioInfo(path, 0, &out->info) || out->info.duration_us <= 0) return false;
  const int64_t duration = out->info.duration_us;
  const unsigned parts = AudioWorkerCountFor(duration, hardware_threads);
  ParallelProgress progress{{&request, &WorkerPlatform()}, {}, std::vector<int>(parts, 0), -1};
  std::vector<PartRecord> records(parts);
  std::vector<std::vector<vlc_lib::AudioProfileBlock>> blocks(parts);
  std::vector<char> ok(parts, 0);
  {
    std::vector<std::jthread> threads;
    for (unsigned k = 0; k < parts; ++k) {
      records[k] = {&progress, k};
      threads.emplace_back([&, k] {
        // Neighbouring parts share a boundary, so rounding leaves no gap: 10,000,000 over 3 parts
        // gives the cuts 3,333,333 and 6,666,666, and the last part ends at the full length. The
        // index is widened first because the product would overflow 32 bits.
        ok[k] = vlc_lib::AnalyzeAudioProfileSegment(path, 0, static_cast<int64_t>(k) * duration / parts,
                                                    static_cast<int64_t>(k + 1) * duration / parts, kProfileBlockUs,
                                                    &blocks[k], ParallelAudioProgressCallback, &records[k]);
      });
    }
  }
  // One failed part spoils the whole result, since the profile would have a hole.
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return false;
  out->blocks.clear();
  for (auto& part : blocks) out->blocks.insert(out->blocks.end(), part.begin(), part.end());
  // Later steps get the blocks in time order. The stable sort keeps the order of the parts for
  // blocks that start at the same time.
  std::stable_sort(out->blocks.begin(), out->blocks.end(),
                   [](const auto& a, const auto& b) { return a.start_us < b.start_us; });
  return FinishAudioProfileLevel(out->blocks, &out->level);
}

// Returns true once the new movie is in place and its opening is queued, and false after a cancel;
// failures throw. Each stage needs the files of the one before it, so the cancel state is read
// between stages, when a stop leaves only files the guard knows.
bool InsertVoiceIntoMovieCopy(const RozoziZIRequest& request, const std::vector<uint8_t>& voice,
                              const InsertionTarget& target) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  TemporaryFilesGuard guard;
  ProgressContext context{&request, &platform};

  // 1. The voice file: whole or not at all. Beside the movie it replaces the old voice
  // at once and stays after a later failure; in an export folder it waits for the movie.
  std::wstring voice_path = target.voice_file;
  if (target.export_folder) {
    voice_path = player::platform::CreateSiblingTempFile(target.voice_file);
    if (voice_path.empty()) Fail(request, keys::kAiVoiceWriteError);
    guard.Add(voice_path);
    if (!platform.WriteFileBytes(voice_path, voice)) Fail(request, keys::kAiVoiceWriteError);
  } else if (target.voice_file.empty() || !ReplaceFileWhole(target.voice_file, voice)) {
    Fail(request, keys::kAiVoiceWriteError);
  }
  if (Cancelled(request)) return false;

  // 2. Work files of the job's own, with the ending the tools take the format from.
  const std::wstring source = NewWorkFile(request, target.export_folder, L"Tolvane_SourceAudio");
  // Added before the second file is requested, so that a failure there still removes this one.
  if (!source.empty()) guard.Add(source);
  const std::wstring mixed = NewWorkFile(request, target.export_folder, L"Tolvane_LLTAI");
  if (!mixed.empty()) guard.Add(mixed);
  if (source.empty() || mixed.empty()) Fail(request, keys::kAiTempMovieError);

  // 3. Extraction.
  Step(request, keys::kAiExtractAudio);
  // The extraction fills in this start time, and the mux gets it back unchanged, so the new track
  // can be placed where the old one began.
  int64_t start_us = 0;
  const int extracted = vlc_lib::ExtractAudioTrack(request.media_path, request.audio_track_index, source, &start_us,
                                                   MixProgressCallback, RemuxCancelled, &context);
  CheckRemuxResult(request, extracted);
  // A cancel can arrive after the extraction has finished well, so the flag is read besides the
  // return value.
  if (extracted == -2 || Cancelled(request)) return false;

  // 4. The movie's loudness.
  Step(request, keys::kAiAnalyzeMovie);
  AudioAnalysis movie;
  if (!AnalyzeAudioFullyParallel(request, source, &movie, target.hardware_threads)) {
    Fail(request, keys::kAiMovieAnalysisError);
  }
  if (Cancelled(request)) return false;

  // 5. The voice's loudness: its quick level over the profile's.
  Step(request, keys::kAiAnalyzeVoice);
  vlc_lib::AudioLevel quick;
  AudioAnalysis voice_analysis;
  // The quick measurement supplies the level, while the full analysis that follows is still needed
  // for its blocks and length, which a split mix uses.
  const VoiceLoudness loudness = MeasureVoiceLevel(voice_path, &quick, MixProgressCallback, &context);
  if (loudness == VoiceLoudness::kUnreadable ||
      !AnalyzeAudioFullyParallel(request, voice_path, &voice_analysis, target.hardware_threads)) {
    Fail(request, keys::kAiVoiceAnalysisError);
  }
  // A silent voice has no level of its own: it is mixed as if it matched the movie's.
  voice_analysis.level = loudness == VoiceLoudness::kMeasured ? quick : movie.level;
  if (Cancelled(request)) return false;

  // 6. Mix.
  Step(request, keys::kAiMixAudio);
  if (!RunLibvlcMix(request, context, source, voice_path, mixed, movie, voice_analysis, target.hardware_threads)) {
    Fail(request, keys::kAiMixError);
  }
  if (Cancelled(request)) return false;

  // 7. Room for the new movie, and its temporary file beside it.
  QueueProgress(request, 0);
  QueueSetText(request, names::kLProgressAI, L"0 %");
  QueueStatus(request, keys::kAiMuxAudio, kStatusGrey);
  PrepareMuxOutputFile(request, request.media_path, mixed, target.output_movie);
  // A sibling of the final movie lies in the same folder, which lets the last step be a plain
  // rename.
  const std::wstring temp_movie = player::platform::CreateSiblingTempFile(target.output_movie);
  if (temp_movie.empty()) Fail(request, keys::kAiTempMovieError);
  guard.Add(temp_movie);

  // 8. Mux.
  const int muxed = vlc_lib::MuxAudioTrack(request.media_path, mixed, temp_movie, start_us,
                                           Iso639_1_To_2_Supported(request.voice_language), MixProgressCallback,
                                           RemuxCancelled, &context);
  CheckRemuxResult(request, muxed);
  if (muxed == -2 || Cancelled(request)) return false;

  // 9. Into place: the voice first (export folder), then the movie, each in one rename.
  if (target.export_folder) {
    // After this rename the guard watches the final voice file in place of the temporary one. If
    // the movie's rename then fails, the exported voice is removed too, and the folder does not
    // keep a voice without its movie.
    if (!player::platform::ReplaceFileAtomic(voice_path, target.voice_file)) Fail(request, keys::kAiVoiceWriteError);
    guard.Release(voice_path);
    guard.Add(target.voice_file);
  }
  if (!player::platform::ReplaceFileAtomic(temp_movie, target.output_movie)) Fail(request, keys::kAiMovieWriteError);
  guard.Release(temp_movie);
  // Without an export folder the voice file was not given to the guard, and this call changes
  // nothing.
  guard.Release(target.voice_file);

  // 10. Finish.
  if (Cancelled(request)) return false;
  QueueStatus(request, keys::kReady, kStatusGrey);
  QueueSetEnabled(request, names::kBtnRozoziZIGet, true);
  QueueSetEnabled(request, names::kBtnRozoziZIMyVoice, true);
  RozoziZIUpdate open;
  open.kind = kRozoziZIOpenMediaAtTime;
  open.text = target.output_movie;
  // The new movie is opened at the position the request carries.
  open.time_ms = request.time_ms;
  platform.QueueUpdate(request, std::move(open));
  return true;
}

}  // namespace player_core
