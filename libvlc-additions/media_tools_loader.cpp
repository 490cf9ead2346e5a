// The public media tools forward to libtolvane_media_tools.so and, for the voice mix,
// libtolvane_voice_mix.so, which sit beside this library and export the same functions
// under tl_media_tools_* names (distinct names, so neither library's symbols can stand in
// for the other's).
#include "libvlc-additions/media_tools_loader.h"

#include <dlfcn.h>
#include <vlc/libvlc.h>

#include <cerrno>

#include "libvlc-additions/tolvane_media_tools.h"

namespace tl::media_tools {

// Opens the library, then looks up the symbol. On either failure the address stays null and error
// holds some text, falling back to the path or symbol name when the loader gives none. The handle
// is not kept or closed, which is what keeps the returned address valid for the life of the
// process.
EntryPoint ResolveFrom(const char* path, const char* symbol) {
  EntryPoint entry;
  // RTLD_NOW binds every function reference while loading, so an unmet dependency fails here with
  // a message rather than in the middle of a tool's run. RTLD_LOCAL keeps the library's symbols
  // from serving libraries loaded later.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* text = dlerror();
    // Copied into the string at once, because the loader may overwrite its message on the next dl
    // call.
    entry.error = text != nullptr ? text : path;
    return entry;
  }
  // Discards any error left from earlier, so that the text read after dlsym belongs to this
  // lookup.
  dlerror();
  entry.address = dlsym(library, symbol);
  if (entry.address == nullptr) {
    const char* text = dlerror();
    entry.error = text != nullptr ? text : symbol;
  }
  return entry;
}

namespace {

constexpr char kToolsLibrary[] = "libtolvane_media_tools.so";
// Only the voice mix needs FFmpeg's filter library, whose dependencies would otherwise
// slow every tool's first call.
constexpr char kVoiceMixLibrary[] = "libtolvane_voice_mix.so";

// The folder of the object this code is linked into, found from one of its own functions,
// with a slash; empty when unknown.
std::string OwnFolder() {
  Dl_info info{};
  // dladdr reports failure with 0, unlike most calls of its kind, and does not set dlerror.
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  // Keeps the slash: "/usr/lib/libx.so" has its last slash at 8, so erasing from 9 leaves
  // "/usr/lib/". Without a slash everything is erased and the result is empty.
  path.erase(slash == std::string::npos ? 0 : slash + 1);
  return path;
}

// Joins the folder and the library name. The folder is worked out once and shared by all entry
// points, since the place of this code does not change while it is loaded.
EntryPoint Resolve(const char* library, const char* symbol) {
  static const std::string folder = OwnFolder();
  // With a folder the path contains a slash and dlopen opens exactly that file. With an empty
  // folder it is a bare name, which dlopen looks for along its usual search path.
  return ResolveFrom((folder + library).c_str(), symbol);
}

// The extraction and remux tools report through libvlc_errmsg().
int ReportUnavailable(const EntryPoint& entry) {
  // Runs on every failing call, not just the first, because libvlc keeps its error text per thread
  // and each calling thread needs its own copy.
  libvlc_printerr("Tolvane media tools unavailable: %s", entry.error.c_str());
  return -1;
}

// Casts the untyped address to the type the caller names. Callers pass the type of the public
// function, so the library's function must have exactly the same signature; the compiler cannot
// check this, and a change to one has to be made in both. The address must have been tested for
// null first.
template <typename Function>
Function As(const EntryPoint& entry) {
  return reinterpret_cast<Function>(entry.address);
}

}  // namespace
}  // namespace tl::media_tools

using tl::media_tools::As;
using tl::media_tools::EntryPoint;
using tl::media_tools::ReportUnavailable;
using tl::media_tools::kToolsLibrary;
using tl::media_tools::kVoiceMixLibrary;
using tl::media_tools::Resolve;

// Each entry point is resolved once, on its first call (function-local statics are
// initialised once even when threads race).

TOLVANE_VLC_API int libvlc_tolvane_extract_audio_track(const char* src, int audioIndex,
                                                       const char* dst, int64_t* startUs,
                                                       libvlc_tolvane_progress_cb progress,
                                                       libvlc_tolvane_cancel_cb cancel,
                                                       void* user) {
  // A failure is cached as well: if the library is absent on the first call, this function keeps
  // reporting it until the process restarts, even if the file appears later.
  static const EntryPoint entry = Resolve(kToolsLibrary, "tl_media_tools_extract_audio_track");
  if (entry.address == nullptr) return ReportUnavailable(entry);
  // Arguments go through untouched here and in the functions below; checking them is left to the
  // library.
  return As<decltype(&libvlc_tolvane_extract_audio_track)>(entry)(src, audioIndex, dst, startUs,
                                                                  progress, cancel, user);
}

TOLVANE_VLC_API int libvlc_tolvane_mux_audio_track(const char* src, const char* audioFile,
                                                   const char* dst, int64_t offsetUs,
                                                   const char* title, const char* language,
                                                   libvlc_tolvane_progress_cb progress,
                                                   libvlc_tolvane_cancel_cb cancel, void* user) {
  static const EntryPoint entry = Resolve(kToolsLibrary, "tl_media_tools_mux_audio_track");
  // Returns -1 with text for libvlc_errmsg(), the pair that the command line tool prints for
  // extract and mux.
  if (entry.address == nullptr) return ReportUnavailable(entry);
  return As<decltype(&libvlc_tolvane_mux_audio_track)>(entry)(src, audioFile, dst, offsetUs, title,
                                                              language, progress, cancel, user);
}

TOLVANE_VLC_API int libvlc_tolvane_analyze_audio_level(const char* path, int windowMs, int periodMs,
                                                       int maxLoudBlocks, float out[2],
                                                       libvlc_tolvane_progress_cb progress,
                                                       void* user) {
  static const EntryPoint entry = Resolve(kToolsLibrary, "tl_media_tools_analyze_audio_level");
  // The analysis, subtitle and voice tools give an errno-style code instead of text, so the
  // loader's message in entry.error is dropped here. The code is the same whether the library did
  // not load or lacked the symbol.
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_analyze_audio_level)>(entry)(
      path, windowMs, periodMs, maxLoudBlocks, out, progress, user);
}

TOLVANE_VLC_API int libvlc_tolvane_get_audio_info(const char* path, int audioIndex,
                                                  int64_t* durationUs, int* sampleRate,
                                                  int* channels) {
  static const EntryPoint entry = Resolve(kToolsLibrary, "tl_media_tools_get_audio_info");
  // Returns before anything is written to the three outputs, so a caller must test the result
  // before reading them.
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_get_audio_info)>(entry)(path, audioIndex, durationUs,
                                                             sampleRate, channels);
}

TOLVANE_VLC_API int libvlc_tolvane_analyze_audio_profile_segment(
    const char* path, int audioIndex, int64_t startUs, int64_t endUs, int64_t blockUs,
    libvlc_tolvane_audio_profile_block* blocks, int capacity, int* count,
    libvlc_tolvane_progress_cb progress, void* user) {
  static const EntryPoint entry =
      Resolve(kToolsLibrary, "tl_media_tools_analyze_audio_profile_segment");
  // Leaves blocks and count as the caller set them.
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_analyze_audio_profile_segment)>(entry)(
      path, audioIndex, startUs, endUs, blockUs, blocks, capacity, count, progress, user);
}

TOLVANE_VLC_API int libvlc_tolvane_first_video_time(const char* path, int64_t limitUs, int64_t* startUs) {
  static const EntryPoint entry = Resolve(kToolsLibrary, "tl_media_tools_first_video_time");
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_first_video_time)>(entry)(path, limitUs, startUs);
}

TOLVANE_VLC_API int libvlc_tolvane_stream_codec_names(const char* path, char* video, size_t videoSize, char* audio,
                                                      size_t audioSize) {
  static const EntryPoint entry = Resolve(kToolsLibrary, "tl_media_tools_stream_codec_names");
  // Neither buffer is touched on this path, not even with a terminator, so a caller that prints
  // them regardless has to initialise them.
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_stream_codec_names)>(entry)(path, video, videoSize, audio, audioSize);
}

TOLVANE_VLC_API int libvlc_tolvane_get_subtitle_stream_index(const char* path, int n,
                                                             int* streamIndex) {
  static const EntryPoint entry =
      Resolve(kToolsLibrary, "tl_media_tools_get_subtitle_stream_index");
  // streamIndex keeps the caller's value here; the command line tool starts it at -1 and prints
  // that.
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_get_subtitle_stream_index)>(entry)(path, n, streamIndex);
}

TOLVANE_VLC_API int libvlc_tolvane_extract_subtitle(const char* path, int n, const char* dstPath,
                                                    int* streamIndex) {
  static const EntryPoint entry = Resolve(kToolsLibrary, "tl_media_tools_extract_subtitle");
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_extract_subtitle)>(entry)(path, n, dstPath, streamIndex);
}

TOLVANE_VLC_API int libvlc_tolvane_mix_ai_audio(const char* moviePath, const char* voicePath,
                                                const char* outPath, int movieAudioIndex,
                                                int channels, float voiceGain, float movieGain,
                                                float thresholdDb, float maxBoostDb,
                                                const char* language,
                                                libvlc_tolvane_progress_cb progress, void* user) {
  // Comes from the voice mix library, so a failure to load that one leaves the other tools
  // working.
  static const EntryPoint entry = Resolve(kVoiceMixLibrary, "tl_media_tools_mix_ai_audio");
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_mix_ai_audio)>(entry)(
      moviePath, voicePath, outPath, movieAudioIndex, channels, voiceGain, movieGain, thresholdDb,
      maxBoostDb, language, progress, user);
}

TOLVANE_VLC_API int libvlc_tolvane_mix_ai_audio_segment(
    const char* moviePath, const char* voicePath, const char* outPath, int movieAudioIndex,
    int channels, float voiceGain, float movieGain, float thresholdDb, float maxBoostDb,
    const char* language, int64_t startFrame, int64_t lengthFrames, int64_t prerollFrames,
    libvlc_tolvane_progress_cb progress, void* user) {
  // Has its own cached entry beside the plain mix. When both are used the second dlopen finds the
  // library already loaded and only looks up another symbol.
  static const EntryPoint entry = Resolve(kVoiceMixLibrary, "tl_media_tools_mix_ai_audio_segment");
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_mix_ai_audio_segment)>(entry)(
      moviePath, voicePath, outPath, movieAudioIndex, channels, voiceGain, movieGain, thresholdDb,
      maxBoostDb, language, startFrame, lengthFrames, prerollFrames, progress, user);
}

TOLVANE_VLC_API int libvlc_tolvane_concat_ai_audio_chunk_files(const char* const* paths,
                                                               const int64_t* skip,
                                                               const int64_t* count, int n,
                                                               const char* outPath,
                                                               const char* language) {
  // Joining chunks uses the general tools library, so it does not load the filter library that the
  // mix needs. The arrays paths, skip and count are parallel and n is the length of each.
  static const EntryPoint entry =
      Resolve(kToolsLibrary, "tl_media_tools_concat_ai_audio_chunk_files");
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_concat_ai_audio_chunk_files)>(entry)(paths, skip, count, n,
                                                                          outPath, language);
}

TOLVANE_VLC_API int libvlc_tolvane_concat_ai_audio_chunks(const char* listPath, const char* outPath,
                                                          const char* language) {
  // Takes a list file where the function above takes arrays; each has its own symbol in the
  // library, and neither forwards to the other here.
  static const EntryPoint entry = Resolve(kToolsLibrary, "tl_media_tools_concat_ai_audio_chunks");
  if (entry.address == nullptr) return -ELIBACC;
  return As<decltype(&libvlc_tolvane_concat_ai_audio_chunks)>(entry)(listPath, outPath, language);
}
