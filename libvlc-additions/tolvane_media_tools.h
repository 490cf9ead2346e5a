// Media tools added to the playback library: audio track extraction and Matroska remux,
// audio level, profile and information, where the pictures begin, subtitle stream lookup and
// SubRip extraction, AI voice mixing and voice chunk concatenation. Declarations for C++
// callers.
//
// Common rules: paths are UTF-8 file names (never URLs); times are microseconds; every
// tool runs synchronously on the calling thread and calls its callbacks there; an input
// that is not a regular file is refused with -EINVAL before anything opens it; an output
// naming the same file as an input is refused with -EINVAL. On failure a partial output
// file may remain; the caller removes it. The text of a -1 result is kept by libvlc only
// while a libvlc instance exists: hold one while calling the tools.
//
// The tools' code loads on first use from libtolvane_media_tools.so (the voice mix from
// libtolvane_voice_mix.so) beside this library; when it cannot, a tool gives -1 with the
// loader's text, or -ELIBACC.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "libvlc-additions/tolvane_export.h"

// Progress in whole percent 0..100. Either callback may be null.
typedef void (*libvlc_tolvane_progress_cb)(void* user, int percent);
// Non-zero asks the tool to stop; once it has answered non-zero the tool stops asking.
typedef int (*libvlc_tolvane_cancel_cb)(void* user);

// One block of the profile analysis.
typedef struct libvlc_tolvane_audio_profile_block {
  int64_t startUs;  // first sample of the block, microseconds from the stream start
  float levelDb;    // 10*log10(channel-weighted mean square); -120 when not positive
  float peakDb;     // 20*log10(largest absolute sample); -120 when not positive
} libvlc_tolvane_audio_profile_block;

// ---- Extraction and remux: result 0, -1 (text in libvlc_errmsg()) or -2 (cancelled) ----

// Copies the audioIndex-th audio stream of src (audio streams counted from 0) into the
// Matroska file dst. startUs (may be null) receives the stream's start time, 0 when unknown.
TOLVANE_VLC_API int libvlc_tolvane_extract_audio_track(const char* src, int audioIndex,
                                                       const char* dst, int64_t* startUs,
                                                       libvlc_tolvane_progress_cb progress,
                                                       libvlc_tolvane_cancel_cb cancel,
                                                       void* user);

// Writes to dst a Matroska copy of src with the one audio stream of audioFile added as the
// first, default track named title and tagged language, starting at offsetUs on src's time
// line. A null audioFile, title or language gives -1 without a message. A Matroska or WebM
// src whose metadata a stream copy would lose is refused before dst is created.
TOLVANE_VLC_API int libvlc_tolvane_mux_audio_track(const char* src, const char* audioFile,
                                                   const char* dst, int64_t offsetUs,
                                                   const char* title, const char* language,
                                                   libvlc_tolvane_progress_cb progress,
                                                   libvlc_tolvane_cancel_cb cancel, void* user);

// ---- Measurement: result 0 or a negative errno / FFmpeg code ----

// Level and peak of the first audio stream: out[0] level dB, out[1] peak dB. periodMs 0:
// gated over the whole file; periodMs > 0: median of windows of windowMs at the start of
// every period. maxLoudBlocks > 0 stops reading after that many loud 400 ms blocks.
TOLVANE_VLC_API int libvlc_tolvane_analyze_audio_level(const char* path, int windowMs,
                                                       int periodMs, int maxLoudBlocks,
                                                       float out[2],
                                                       libvlc_tolvane_progress_cb progress,
                                                       void* user);

// Duration (container, else stream), sample rate and channels of the audioIndex-th audio
// stream. All three outputs are zeroed first; they must not be null.
TOLVANE_VLC_API int libvlc_tolvane_get_audio_info(const char* path, int audioIndex,
                                                  int64_t* durationUs, int* sampleRate,
                                                  int* channels);

// Level and peak per block of blockUs over [startUs, endUs). -ENOSPC when more than
// capacity blocks would be needed. *count is 0 until success; records written before a
// failure stay in blocks.
TOLVANE_VLC_API int libvlc_tolvane_analyze_audio_profile_segment(
    const char* path, int audioIndex, int64_t startUs, int64_t endUs, int64_t blockUs,
    libvlc_tolvane_audio_profile_block* blocks, int capacity, int* count,
    libvlc_tolvane_progress_cb progress, void* user);

// When the file's pictures begin: the time of the first packet of its first video stream (a
// cover picture is none), from its first packet, read with the demuxer alone and only from
// the file itself. 0 with *startUs set; 1 when none comes before limitUs (*startUs: how far
// the look read); 2 when the file holds no picture packet at all; or a negative errno /
// FFmpeg code.
TOLVANE_VLC_API int libvlc_tolvane_first_video_time(const char* path, int64_t limitUs, int64_t* startUs);

// The codecs of the file's first picture stream (a cover picture is none) and of its first
// sound stream, as FFmpeg names them in words, read from the file's header with the demuxer
// alone; a codec FFmpeg knows not by the four characters the file gives it. Each output (may
// be null) holds a NUL-terminated name, cut to its size, or is empty where the file holds no
// such stream or nothing names its codec. 0 or a negative errno / FFmpeg code.
TOLVANE_VLC_API int libvlc_tolvane_stream_codec_names(const char* path, char* video, size_t videoSize, char* audio,
                                                      size_t audioSize);

// ---- Subtitles: result 0 or a negative errno / FFmpeg code ----

// Container index of the n-th subtitle stream (subtitle streams counted from 0);
// *streamIndex is -1 until found.
TOLVANE_VLC_API int libvlc_tolvane_get_subtitle_stream_index(const char* path, int n,
                                                             int* streamIndex);

// Writes the n-th subtitle stream as a SubRip file with CR LF line ends (created or
// truncated). streamIndex (may be null) receives the container index once found. A stream
// that yields no text (a bitmap stream) gives AVERROR_INVALIDDATA.
TOLVANE_VLC_API int libvlc_tolvane_extract_subtitle(const char* path, int n,
                                                    const char* dstPath, int* streamIndex);

// ---- Voice mixing and chunk concatenation: result 0 or a negative errno / FFmpeg code ----

// Mixes the first audio stream of voicePath into the movieAudioIndex-th audio stream of
// moviePath and encodes AAC 48 kHz into outPath (container by its name). channels 6: 5.1,
// 8: 7.1, anything else stereo. Gains are linear; thresholdDb and maxBoostDb drive the
// voice boost (maxBoostDb 0: none). language may be null.
TOLVANE_VLC_API int libvlc_tolvane_mix_ai_audio(const char* moviePath, const char* voicePath,
                                                const char* outPath, int movieAudioIndex,
                                                int channels, float voiceGain,
                                                float movieGain, float thresholdDb,
                                                float maxBoostDb, const char* language,
                                                libvlc_tolvane_progress_cb progress,
                                                void* user);

// As libvlc_tolvane_mix_ai_audio over the units (1024 samples at 48 kHz)
// [startFrame - min(prerollFrames, startFrame), startFrame + lengthFrames); startFrame -1
// mixes the whole file.
TOLVANE_VLC_API int libvlc_tolvane_mix_ai_audio_segment(
    const char* moviePath, const char* voicePath, const char* outPath, int movieAudioIndex,
    int channels, float voiceGain, float movieGain, float thresholdDb, float maxBoostDb,
    const char* language, int64_t startFrame, int64_t lengthFrames, int64_t prerollFrames,
    libvlc_tolvane_progress_cb progress, void* user);

// Joins AAC 48 kHz chunks: of chunk i, skip[i] packets are dropped, then count[i] copied,
// re-stamped back to back from -1024 in 1/48000. language may be null.
TOLVANE_VLC_API int libvlc_tolvane_concat_ai_audio_chunk_files(const char* const* paths,
                                                               const int64_t* skip,
                                                               const int64_t* count, int n,
                                                               const char* outPath,
                                                               const char* language);

// The same with the chunks listed in a text file: "path<TAB>skip<TAB>count" per line.
TOLVANE_VLC_API int libvlc_tolvane_concat_ai_audio_chunks(const char* listPath,
                                                          const char* outPath,
                                                          const char* language);
