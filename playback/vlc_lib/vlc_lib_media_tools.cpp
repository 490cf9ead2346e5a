// Wrappers over the media tools of our playback-library additions.
#include "playback/vlc_lib/vlc_lib_media_tools.h"

#include <vlc/vlc.h>

#include <climits>
#include <cstdint>

#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace vlc_lib {
namespace {

using platform::WideToUtf8;

constexpr char kVoiceTrackTitle[] = "Tolvane VUV";
// The capacity n + 256 must fit a signed 32-bit count.
constexpr int64_t kMaxProfileBlocks = INT_MAX - 256;

// The pointer borrows the string's own buffer, so it is valid only while `language` lives
// unchanged.
const char* LanguageOrNone(const std::string& language) { return language.empty() ? nullptr : language.c_str(); }

// Reads one meta field as wide text; a field that is not set gives an empty string. The library
// hands over a heap string, so it is copied first and then freed with the library's own function.
std::wstring MetaText(libvlc_media_t* item, libvlc_meta_t meta) {
  char* text = libvlc_media_get_meta(item, meta);
  std::wstring out = text != nullptr ? platform::Utf8ToWide(text) : std::wstring();
  libvlc_free(text);
  return out;
}

}  // namespace

bool AnalyzeAudioLevel(const std::wstring& path, int window_ms, int period_ms, int max_loud_blocks, AudioLevel* out,
                       libvlc_tolvane_progress_cb progress, void* user) {
  if (out == nullptr) return false;
  const std::string utf8 = WideToUtf8(path);
  if (utf8.empty()) return false;
  // The tool writes into this local pair, level first and peak second. `*out` is filled only after
  // success, so a failed run leaves the caller's earlier values standing.
  float values[2] = {0.0f, 0.0f};
  if (libvlc_tolvane_analyze_audio_level(utf8.c_str(), window_ms, period_ms, max_loud_blocks, values, progress, user) != 0) {
    return false;
  }
  out->level_db = values[0];
  out->peak_db = values[1];
  return true;
}

bool GetAudioInfo(const std::wstring& path, int audio_ordinal, AudioInfo* out) {
  if (out == nullptr) return false;
  const std::string utf8 = WideToUtf8(path);
  if (utf8.empty()) return false;
  int64_t duration_us = 0;
  int sample_rate = 0;
  int channels = 0;
  // Ordinals count from 0, and a negative one is turned into 0 before the tool sees it. The
  // results land in locals, so a failure leaves `*out` as it was.
  if (libvlc_tolvane_get_audio_info(utf8.c_str(), audio_ordinal < 0 ? 0 : audio_ordinal, &duration_us, &sample_rate,
                                    &channels) != 0) {
    return false;
  }
  *out = AudioInfo{duration_us, sample_rate, channels};
  return true;
}

// Turns the tool's result code into a kind. A refused argument or an unlisted code returns the
// default, kUnreadable with 0 ms.
VideoStart FindVideoStart(const std::string& path, int64_t limit_ms) {
  VideoStart start;
  // The limit is multiplied by 1000 below, so anything above INT64_MAX / 1000, which is
  // 9223372036854775 ms, is refused before it can overflow.
  if (path.empty() || limit_ms < 0 || limit_ms > INT64_MAX / 1000) return start;
  int64_t start_us = 0;
  switch (libvlc_tolvane_first_video_time(path.c_str(), limit_ms * 1000, &start_us)) {
    case 0:
      start.kind = VideoStart::Kind::kAt;
      break;
    case 1:
      start.kind = VideoStart::Kind::kNotBefore;
      break;
    case 2:
      start.kind = VideoStart::Kind::kNone;
      break;
    default:
      return start;
  }
  // Microseconds are cut down to whole milliseconds: 41999 becomes 41. The three recognised
  // results all pass through here.
  start.ms = start_us / 1000;
  return start;
}

StreamCodecNames FindStreamCodecNames(const std::string& path) {
  StreamCodecNames names;
  if (path.empty()) return names;
  // Zero-filled, so a name the tool leaves unwritten reads as an empty string. The sizes passed
  // along bound what it may write.
  char video[128] = {};
  char audio[128] = {};
  if (libvlc_tolvane_stream_codec_names(path.c_str(), video, sizeof video, audio, sizeof audio) != 0) return names;
  // Set only after success; it lets the caller tell a file without a named codec from one that
  // could not be read.
  names.read = true;
  names.video = video;
  names.audio = audio;
  return names;
}

bool AnalyzeAudioProfileSegment(const std::wstring& path, int audio_ordinal, int64_t start_us, int64_t end_us,
                                int64_t block_us, std::vector<AudioProfileBlock>* list,
                                libvlc_tolvane_progress_cb progress, void* user) {
  // With start at 0 or above and end after it, the subtraction below cannot overflow, and a
  // positive block length rules out a division by zero.
  if (list == nullptr || start_us < 0 || start_us >= end_us || block_us <= 0) return false;
  const std::string utf8 = WideToUtf8(path);
  if (utf8.empty()) return false;
  // The division rounds down: 1050000 us in blocks of 100000 us gives 10, and the half block left
  // over must fit in the 256 spare entries, here a capacity of 266.
  const int64_t blocks = (end_us - start_us) / block_us;
  // Must come before the cast to int, which would otherwise cut a larger count short.
  if (blocks > kMaxProfileBlocks) return false;
  const int capacity = static_cast<int>(blocks + 256);
  std::vector<libvlc_tolvane_audio_profile_block> buffer(static_cast<size_t>(capacity));
  int count = 0;
  const int result = libvlc_tolvane_analyze_audio_profile_segment(utf8.c_str(), audio_ordinal < 1 ? 0 : audio_ordinal,
                                                                  start_us, end_us, block_us, buffer.data(), capacity,
                                                                  &count, progress, user);
  // The reported count is checked against the capacity before it is used, since the loop below
  // indexes the buffer with it.
  if (result != 0 || count < 0 || count > capacity) return false;
  // The old list is dropped only now, when the tool has succeeded and its count has been checked.
  list->clear();
  for (int i = 0; i < count; ++i) list->push_back(AudioProfileBlock{buffer[i].startUs, buffer[i].levelDb, buffer[i].peakDb});
  return true;
}

bool MixAiAudio(const std::wstring& movie_path, const std::wstring& voice_path, const std::wstring& output_path,
                int movie_audio_ordinal, int channels, double voice_gain, double movie_gain, double threshold_db,
                double max_boost_db, const std::string& language, libvlc_tolvane_progress_cb progress, void* user) {
  const std::string movie = WideToUtf8(movie_path);
  const std::string voice = WideToUtf8(voice_path);
  const std::string output = WideToUtf8(output_path);
  if (movie.empty() || voice.empty() || output.empty()) return false;
  // The tool takes single-precision gains and levels, hence the casts. An empty language goes in
  // as an empty string, not as null as in ConcatAiAudioChunks.
  return libvlc_tolvane_mix_ai_audio(movie.c_str(), voice.c_str(), output.c_str(),
                                     movie_audio_ordinal < 0 ? 0 : movie_audio_ordinal, channels,
                                     static_cast<float>(voice_gain), static_cast<float>(movie_gain),
                                     static_cast<float>(threshold_db), static_cast<float>(max_boost_db),
                                     language.c_str(), progress, user) == 0;
}

bool MixAiAudioSegment(const std::wstring& movie_path, const std::wstring& voice_path, const std::wstring& output_path,
                       int movie_audio_ordinal, int channels, double voice_gain, double movie_gain,
                       double threshold_db, double max_boost_db, const std::string& language, int64_t start_frame,
                       int64_t length_frames, int64_t preroll_frames, libvlc_tolvane_progress_cb progress,
                       void* user) {
  // The tool reads a start of -1 as the whole file; a segment never asks for that.
  if (start_frame < 0 || length_frames <= 0 || preroll_frames < 0) return false;
  // Start, length and preroll count frames of 1024 samples, not time: at 48000 Hz a start of 375
  // is sample 384000, or 8 s.
  const std::string movie = WideToUtf8(movie_path);
  const std::string voice = WideToUtf8(voice_path);
  const std::string output = WideToUtf8(output_path);
  if (movie.empty() || voice.empty() || output.empty()) return false;
  return libvlc_tolvane_mix_ai_audio_segment(movie.c_str(), voice.c_str(), output.c_str(),
                                             movie_audio_ordinal < 0 ? 0 : movie_audio_ordinal, channels,
                                             static_cast<float>(voice_gain), static_cast<float>(movie_gain),
                                             static_cast<float>(threshold_db), static_cast<float>(max_boost_db),
                                             language.c_str(), start_frame, length_frames, preroll_frames, progress,
                                             user) == 0;
}

bool ConcatAiAudioChunks(const std::vector<std::wstring>& paths, const std::vector<int64_t>& skips,
                         const std::vector<int64_t>& counts, const std::wstring& output_path,
                         const std::string& language) {
  // The tool gets one count for all three arrays, so lists of unequal length would make it read
  // past the end of the shorter one.
  if (paths.empty() || paths.size() != skips.size() || paths.size() != counts.size()) return false;
  if (paths.size() > static_cast<size_t>(INT_MAX)) return false;
  const std::string output = WideToUtf8(output_path);
  if (output.empty()) return false;
  std::vector<std::string> utf8;
  utf8.reserve(paths.size());
  for (const auto& p : paths) {
    utf8.push_back(WideToUtf8(p));
    // One path that does not convert fails the whole join; leaving it out would shift the later
    // paths against their skips and counts.
    if (utf8.back().empty()) return false;
  }
  std::vector<const char*> pointers;
  // Pointers are taken in a second pass, once `utf8` has stopped growing: a reallocation moves the
  // strings, and a short one keeps its text inside the object, so an earlier pointer would dangle.
  for (const auto& p : utf8) pointers.push_back(p.c_str());
  return libvlc_tolvane_concat_ai_audio_chunk_files(pointers.data(), skips.data(), counts.data(),
                                                    static_cast<int>(pointers.size()), output.c_str(),
                                                    LanguageOrNone(language)) == 0;
}

int ExtractAudioTrack(const std::wstring& movie_path, int audio_ordinal, const std::wstring& output_path,
                      int64_t* start_us, libvlc_tolvane_progress_cb progress, libvlc_tolvane_cancel_cb cancel,
                      void* user) {
  const std::string movie = WideToUtf8(movie_path);
  const std::string output = WideToUtf8(output_path);
  // The tool's code is returned as it is, so success is 0 and the result must not be tested as a
  // bool. The ordinal is passed on unchanged, with no clamping as in GetAudioInfo.
  return libvlc_tolvane_extract_audio_track(movie.c_str(), audio_ordinal, output.c_str(), start_us, progress, cancel,
                                            user);
}

int MuxAudioTrack(const std::wstring& movie_path, const std::wstring& audio_path, const std::wstring& output_path,
                  int64_t offset_us, const std::string& language, libvlc_tolvane_progress_cb progress,
                  libvlc_tolvane_cancel_cb cancel, void* user) {
  const std::string movie = WideToUtf8(movie_path);
  const std::string audio = WideToUtf8(audio_path);
  const std::string output = WideToUtf8(output_path);
  // The UTF-8 strings are locals; their pointers hold because the call blocks until the tool is
  // done.
  return libvlc_tolvane_mux_audio_track(movie.c_str(), audio.c_str(), output.c_str(), offset_us, kVoiceTrackTitle,
                                        language.c_str(), progress, cancel, user);
}

// Copies the text, since the library owns the buffer and a later error can replace it. Call it on
// the thread that ran the failed tool, before other library calls there.
std::string LastErrorText() {
  const char* text = libvlc_errmsg();
  return text != nullptr ? std::string(text) : std::string();
}

bool GetSubtitleStreamIndex(const std::wstring& path, int subtitle_ordinal, int* stream_index) {
  // Set ahead of the path check, so a path that does not convert still leaves -1 rather than an
  // old index.
  if (stream_index != nullptr) *stream_index = -1;
  if (stream_index == nullptr) return false;
  const std::string utf8 = WideToUtf8(path);
  if (utf8.empty()) return false;
  return libvlc_tolvane_get_subtitle_stream_index(utf8.c_str(), subtitle_ordinal < 1 ? 0 : subtitle_ordinal,
                                                  stream_index) == 0;
}

bool ExtractSubtitle(const std::wstring& path, int subtitle_ordinal, const std::wstring& output_path,
                     int* stream_index) {
  if (stream_index != nullptr) *stream_index = -1;
  const std::string utf8 = WideToUtf8(path);
  const std::string output = WideToUtf8(output_path);
  if (utf8.empty() || output.empty()) return false;
  // Stands in when the caller wants no index, so the tool is always given a valid place to write.
  int local_index = -1;
  return libvlc_tolvane_extract_subtitle(utf8.c_str(), subtitle_ordinal < 1 ? 0 : subtitle_ordinal, output.c_str(),
                                         stream_index != nullptr ? stream_index : &local_index) == 0;
}

bool ReadAudioCdTracks(libvlc_instance_t* instance, const std::wstring& location, std::vector<AudioCdTrackInfo>* list,
                       int timeout_ms) {
  // Emptied before the arguments are checked, so no failure leaves tracks of an earlier disc in
  // the list.
  if (list != nullptr) list->clear();
  if (instance == nullptr || location.empty() || list == nullptr) return false;
  const std::string utf8 = WideToUtf8(location);
  if (utf8.empty()) return false;
  libvlc_media_t* media = libvlc_media_new_location(instance, utf8.c_str());
  if (media == nullptr) return false;
  // The items exist only after the parse. From here on each way out has to release `media`.
  if (!platform::ParseMedia(instance, media, timeout_ms)) {
    libvlc_media_release(media);
    return false;
  }
  // Returns a list with a reference of its own, or null when there is none; it is released
  // separately from the media.
  libvlc_media_list_t* items = libvlc_media_subitems(media);
  if (items != nullptr) {
    // The library requires this lock around both the count and the item access, and holding it
    // across the loop keeps the count true.
    libvlc_media_list_lock(items);
    const int count = libvlc_media_list_count(items);
    for (int k = 0; k < count; ++k) {
      libvlc_media_t* item = libvlc_media_list_item_at_index(items, k);
      if (item == nullptr) continue;
      // The number comes from the position, not from the list's size, so a skipped entry leaves a
      // gap: with the second of three missing, the numbers are 1 and 3.
      list->push_back(AudioCdTrackInfo{k + 1, MetaText(item, libvlc_meta_Title), MetaText(item, libvlc_meta_Artist),
                                       MetaText(item, libvlc_meta_Album)});
      // Fetching an item by index adds a reference, which is given back here.
      libvlc_media_release(item);
    }
    libvlc_media_list_unlock(items);
    libvlc_media_list_release(items);
  }
  libvlc_media_release(media);
  // A location that parses but yields no items counts as a failure too.
  return !list->empty();
}

}  // namespace vlc_lib
