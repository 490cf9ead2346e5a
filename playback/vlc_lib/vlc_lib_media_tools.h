// Wrappers over the media tools of our playback-library additions, for the voice-over and
// the subtitle code: wide paths, checked arguments, double-precision results. Each call
// blocks its thread until the tool is done and calls the callbacks on that thread.
// Paths that do not convert to UTF-8, null outputs and failing tools give false (or the
// remux tools' -1) and leave the outputs untouched unless a line says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libvlc-additions/tolvane_media_tools.h"

struct libvlc_instance_t;

namespace vlc_lib {

struct AudioLevel {
  double level_db = 0.0;
  double peak_db = 0.0;
};

struct AudioInfo {
  int64_t duration_us = 0;
  int32_t sample_rate = 0;  // Hz
  int32_t channels = 0;
};

struct AudioProfileBlock {
  int64_t start_us = 0;
  double level_db = 0.0;
  double peak_db = 0.0;
};

struct AudioCdTrackInfo {
  int32_t number = 0;  // 1-based position in the disc's list
  std::wstring title;
  std::wstring artist;
  std::wstring album;
};

// Level and peak of the first audio stream (window, period and loud-block limit as the tool takes them).
bool AnalyzeAudioLevel(const std::wstring& path, int window_ms, int period_ms, int max_loud_blocks, AudioLevel* out,
                       libvlc_tolvane_progress_cb progress, void* user);
// Where a file's pictures begin, as a look into the file (its demuxer alone) finds them.
struct VideoStart {
  enum class Kind {
    kAt,          // the first picture packet is at `ms` from the file's start
    kNotBefore,   // none up to the limit; `ms`: how far the look read
    kNone,        // the file holds none
    kUnreadable,  // the look could not read the file
  };
  Kind kind = Kind::kUnreadable;
  int64_t ms = 0;
};
// `path` in the program's file-name bytes; limit_ms: how far into the file a look may go.
VideoStart FindVideoStart(const std::string& path, int64_t limit_ms);
// The codecs a file holds in words, as FFmpeg names them from the file's header; each empty
// where the file holds no such stream, FFmpeg knows not its codec or the file cannot be read.
struct StreamCodecNames {
  bool read = false;  // FFmpeg read the file's header: an empty name is one nothing names
  std::string video;  // the first picture stream's (UTF-8)
  std::string audio;  // the first sound stream's (UTF-8)
};
// `path` in the program's file-name bytes.
StreamCodecNames FindStreamCodecNames(const std::string& path);
// A negative ordinal asks for the first audio stream.
bool GetAudioInfo(const std::wstring& path, int audio_ordinal, AudioInfo* out);
// Blocks of block_us over [start_us, end_us); the list is replaced only on success.
bool AnalyzeAudioProfileSegment(const std::wstring& path, int audio_ordinal, int64_t start_us, int64_t end_us,
                                int64_t block_us, std::vector<AudioProfileBlock>* list,
                                libvlc_tolvane_progress_cb progress, void* user);
bool MixAiAudio(const std::wstring& movie_path, const std::wstring& voice_path, const std::wstring& output_path,
                int movie_audio_ordinal, int channels, double voice_gain, double movie_gain, double threshold_db,
                double max_boost_db, const std::string& language, libvlc_tolvane_progress_cb progress, void* user);
// As MixAiAudio over frames of 1024 samples; false unless start >= 0, length > 0, preroll >= 0.
bool MixAiAudioSegment(const std::wstring& movie_path, const std::wstring& voice_path, const std::wstring& output_path,
                       int movie_audio_ordinal, int channels, double voice_gain, double movie_gain,
                       double threshold_db, double max_boost_db, const std::string& language, int64_t start_frame,
                       int64_t length_frames, int64_t preroll_frames, libvlc_tolvane_progress_cb progress,
                       void* user);
// The three lists run in parallel; an empty language is passed as none.
bool ConcatAiAudioChunks(const std::vector<std::wstring>& paths, const std::vector<int64_t>& skips,
                         const std::vector<int64_t>& counts, const std::wstring& output_path,
                         const std::string& language);
// 0, -1 (text in libvlc_errmsg()) or -2 (cancelled). start_us may be null.
int ExtractAudioTrack(const std::wstring& movie_path, int audio_ordinal, const std::wstring& output_path,
                      int64_t* start_us, libvlc_tolvane_progress_cb progress, libvlc_tolvane_cancel_cb cancel,
                      void* user);
// 0, -1 or -2; the new track is titled "Tolvane VUV".
int MuxAudioTrack(const std::wstring& movie_path, const std::wstring& audio_path, const std::wstring& output_path,
                  int64_t offset_us, const std::string& language, libvlc_tolvane_progress_cb progress,
                  libvlc_tolvane_cancel_cb cancel, void* user);
// The playback library's last error text on this thread (what a tool returning -1
// left there); empty when there is none.
std::string LastErrorText();
// *stream_index is -1 first; an ordinal below 1 asks for the first subtitle stream.
bool GetSubtitleStreamIndex(const std::wstring& path, int subtitle_ordinal, int* stream_index);
// stream_index may be null.
bool ExtractSubtitle(const std::wstring& path, int subtitle_ordinal, const std::wstring& output_path,
                     int* stream_index);
// The tracks of an audio CD (or any location whose parse gives items). Blocks up to the
// parse time-out + 500 ms. The list is emptied first.
bool ReadAudioCdTracks(libvlc_instance_t* instance, const std::wstring& location, std::vector<AudioCdTrackInfo>* list,
                       int timeout_ms);

}  // namespace vlc_lib
