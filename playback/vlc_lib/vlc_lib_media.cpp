// Instances, players and media, and the translation of the newer library's options.
#include <vlc/vlc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "playback/files/avi_sound.h"
#include "playback/files/file_bytes.h"
#include "playback/files/iso_media_cut.h"
#include "playback/files/matroska_nesting.h"
#include "playback/files/media_fingerprint.h"
#include "platform/player_version.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {
namespace {

constexpr char kApplicationId[] = "org.tolvane.TolvaneX";
constexpr char kIconName[] = "Tolvane";
constexpr char kApplicationName[] = "TolvaneX-next";
constexpr char kSurfaceOutputPlugin[] = "libtolvane_cvpx_plugin.so";

std::mutex g_instances_mutex;  // guards g_hardware_decoding
// The decoding choice per instance made here. An address reused by a later instance is
// overwritten when that instance is made.
std::map<libvlc_instance_t*, bool> g_hardware_decoding;

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// The surface output's options exist only when our plug-in folder is on the plug-in path.
bool SurfaceOutputPluginAvailable() {
  const char* path = std::getenv("VLC_PLUGIN_PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    std::error_code ec;
    if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / kSurfaceOutputPlugin, ec)) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

libvlc_instance_t* NewFromArgs(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return libvlc_new(static_cast<int>(argv.size()), argv.data());
}

// FFmpeg 5.1's dav1d wrapper dates its pictures by the packet's presentation time only, and
// VLC 3's MP4 reader leaves AV1 samples undated but for their decoding time: behind
// "avcodec" every such picture comes out undated and is dropped. VLC's own AV1 decoder dates
// by either, so it goes ahead of "avcodec" (it takes nothing but AV1). And VLC 3 reads a
// Matroska file again from the video key frame before a seek's time, which loses a text cue
// begun before that key frame: our "tolvane_subs" (VLC's own "subsdec" inside, with that cue
// handed over again) goes ahead of "subsdec", and our "tolvane_ass" (VLC's own "libass" inside,
// handed the script held to bounds: libass limits no size of what it draws) ahead of "libass".
// Our "tolvane_threads" goes ahead of the core's
// software decoders: it decodes nothing, but has them decode very large pictures one at a
// time (a frame thread holds a picture and a decoding state of its own). So does our
// "tolvane_dirac", which has FFmpeg's Dirac decoder write into frames of its own size: the
// core's direct rendering gives it pictures smaller than it asks for, and it writes past them.
// Our "tolvane_sound_pieces" ("avcodec" inside, for TTA and WavPack only) goes ahead of
// "avcodec": the core hands such sound, a second to a frame, to the output too early.
std::string MapDecoderList(const std::string& option) {
  constexpr std::string_view kPrefix = "--codec=";
  std::vector<std::string> names;
  std::string_view rest = std::string_view(option).substr(kPrefix.size());
  while (true) {
    const size_t comma = rest.find(',');
    names.emplace_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  const auto insertBefore = [&names](const std::string& name, const std::string& before) {
    if (std::find(names.begin(), names.end(), name) != names.end()) return;
    const auto at = std::find(names.begin(), names.end(), before);
    if (at != names.end()) names.insert(at, name);
  };
  insertBefore("dav1d", "avcodec");
  for (const char* ours : {"tolvane_threads", "tolvane_dirac"}) {
    const auto software = std::find_if(names.begin(), names.end(),
                                       [](const std::string& name) { return name == "dav1d" || name == "avcodec"; });
    if (software != names.end() && std::find(names.begin(), names.end(), ours) == names.end()) {
      names.insert(software, ours);
    }
  }
  insertBefore("tolvane_sound_pieces", "avcodec");
  insertBefore("tolvane_subs", "subsdec");
  insertBefore("tolvane_ass", "libass");
  // Ahead of every video decoder: declines every player but one that keeps the times of its
  // pictures, which it then serves with whichever of them follows.
  const auto first_video = std::find_if(names.begin(), names.end(), [](const std::string& name) {
    return name == "videotoolbox" || name == "tolvane_vt_avcodec" || name == "tolvane_threads" ||
           name == "tolvane_dirac" || name == "dav1d" || name == "avcodec";
  });
  if (first_video != names.end() && std::find(names.begin(), names.end(), "tolvane_frame_times") == names.end()) {
    names.insert(first_video, "tolvane_frame_times");
  }
  std::string mapped(kPrefix);
  for (size_t i = 0; i < names.size(); ++i) mapped += (i == 0 ? "" : ",") + names[i];
  return mapped;
}

}  // namespace

const std::vector<std::string>& ConfiguredInstanceOptions() {
  static const std::vector<std::string> options = {
      "--ignore-config",
      "--codec=videotoolbox,tolvane_vt_avcodec,avcodec,libass,subsdec,any",
      "--hw-dec",
      "--videotoolbox-hw-decoder-only",
      "--no-tl-cvpx-hardware-only",
      "--text-renderer=freetype",
      "--no-video-title-show",
      "--quiet",
  };
  return options;
}

unsigned Av1DecoderThreads(unsigned cores) {
  return std::max(std::min(cores, 2u), cores / 4);
}

MappedInstanceOptions MapInstanceOptions(const std::vector<std::string>& options) {
  MappedInstanceOptions mapped;
  for (const auto& option : options) {
    if (option == "--hw-dec") {
      mapped.hardware_decoding = true;  // becomes the players' "hw-dec" variable
    } else if (option == "--no-hw-dec") {
      mapped.hardware_decoding = false;
    } else if (option == "--videotoolbox-hw-decoder-only" || option == "--no-videotoolbox-hw-decoder-only") {
      // No such decoder here: the option has nothing to act on.
    } else if (StartsWith(option, "--tl-cvpx-hardware-only") || StartsWith(option, "--no-tl-cvpx-hardware-only")) {
      if (SurfaceOutputPluginAvailable()) mapped.args.push_back(option);
    } else if (StartsWith(option, "--codec=")) {
      mapped.args.push_back(MapDecoderList(option));
    } else {
      mapped.args.push_back(option);
    }
  }
  // The library's own hardware decoders hand over GPU surfaces the surface output refuses;
  // hardware decoding is our decoder module's business.
  mapped.args.push_back("--avcodec-hw=none");
  // Our defaults below give way to an option the caller names itself.
  const auto given = [&options](std::string_view name) {
    return std::any_of(options.begin(), options.end(),
                       [name](const std::string& option) { return StartsWith(option, name); });
  };
  if (!given("--dav1d-thread-frames")) {
    mapped.args.push_back("--dav1d-thread-frames=" +
                          std::to_string(Av1DecoderThreads(std::thread::hardware_concurrency())));
  }
  // The core runs its resampler on every block, rates equal or not: SoX passes a block
  // through when there is nothing to convert, where libsamplerate filters it all the same
  // (about 2% of a processor for a film's sound), and converts at least as well when needed.
  if (!given("--audio-resampler")) mapped.args.push_back("--audio-resampler=soxr,any");
  // A Matroska file that links other segments would make the reader open every ".mkv" of
  // its folder, and one hostile neighbour would bring down an innocent file's playback.
  mapped.args.push_back("--no-mkv-preload-local-dir");
  mapped.args.push_back(std::string("--aout=") + AudioOutputModules());
  return mapped;
}

bool InstanceHardwareDecoding(libvlc_instance_t* instance) {
  std::lock_guard lock(g_instances_mutex);
  const auto it = g_hardware_decoding.find(instance);
  return it != g_hardware_decoding.end() && it->second;
}

std::string platform::MapMediaOption(const std::string& option) {
  // Per-media decoding choices have no option here; the player's "hw-dec" variable,
  // set from the instance's choice, is what the decoder module reads.
  if (StartsWith(option, ":hw-dec") || StartsWith(option, ":no-hw-dec")) return {};
  return option;
}

libvlc_instance_t* platform::NewInstance(const std::vector<std::string>& options) {
  MappedInstanceOptions mapped = MapInstanceOptions(options);
  libvlc_instance_t* instance = NewFromArgs(mapped.args);
  if (instance == nullptr) {
    // A plug-in option the library did not load must not cost the whole instance.
    std::vector<std::string> plain;
    for (const auto& a : mapped.args) {
      if (a.find("tl-cvpx") == std::string::npos) plain.push_back(a);
    }
    if (plain.size() != mapped.args.size()) instance = NewFromArgs(plain);
  }
  if (instance == nullptr) return nullptr;
  std::lock_guard lock(g_instances_mutex);
  g_hardware_decoding[instance] = mapped.hardware_decoding;
  return instance;
}

libvlc_instance_t* platform::CreateConfiguredInstance() { return NewInstance(ConfiguredInstanceOptions()); }

libvlc_instance_t* CreateInstance() {
  libvlc_instance_t* instance = platform::CreateConfiguredInstance();
  if (instance == nullptr) return nullptr;
  libvlc_set_app_id(instance, kApplicationId, player_version::kText, kIconName);
  libvlc_set_user_agent(instance, kApplicationName, player_version::kUserAgent);
  return instance;
}

void ReleaseInstance(libvlc_instance_t* instance) {
  if (instance != nullptr) libvlc_release(instance);
}

libvlc_media_player_t* CreateMediaPlayer(libvlc_instance_t* instance) {
  if (instance == nullptr) return nullptr;
  return NewPlayer(instance);
}

void ReleaseMediaPlayer(libvlc_media_player_t* player) { DeletePlayer(player); }

void SetKeyInputEnabled(libvlc_media_player_t* player, bool enabled) {
  if (player != nullptr) libvlc_video_set_key_input(player, enabled ? 1 : 0);
}

void SetMouseInputEnabled(libvlc_media_player_t* player, bool enabled) {
  if (player != nullptr) libvlc_video_set_mouse_input(player, enabled ? 1 : 0);
}

bool RegisterOutputCallbacks(libvlc_media_player_t*, int, void*, void*, void*, void*, void*, void*,
                             void*, void*, void*, void*) {
  // libvlc 3 has no GPU output-callback registration; video reaches the application
  // through the surface callbacks of our own video output instead.
  return false;
}

void SetSubtitleRegionCallback(libvlc_media_player_t* player, libvlc_video_subtitle_region_cb callback, void* opaque) {
  if (player != nullptr) libvlc_video_set_subtitle_region_callback(player, callback, opaque);
}

void SetCompositionCallback(libvlc_media_player_t* player, libvlc_video_composition_cb callback, void* opaque) {
  if (player != nullptr) libvlc_video_set_composition_callback(player, callback, opaque);
}

bool NormalizeMediaLocation(const std::wstring& text, std::wstring* out) {
  if (out == nullptr || text.empty()) return false;
  if (!IsMediaLocationUri(text)) {
    *out = text;
    return true;
  }
  const std::string utf8 = platform::WideToUtf8(text);
  if (utf8.empty()) return false;
  const std::string fixed = core::FixupUri(utf8);
  if (fixed.empty()) return false;
  std::wstring wide = platform::Utf8ToWide(fixed.c_str());
  if (wide.empty()) return false;
  *out = std::move(wide);
  return true;
}

LocalMediaHeader ReadLocalMediaHeader(const std::string& pathUtf8) {
  LocalMediaHeader header;
  // Opened and its head read once, for every check below.
  const std::unique_ptr<media_files::LocalFile> file = media_files::LocalFile::Open(pathUtf8);
  if (file == nullptr) return header;
  const media_files::FileBytesReader& read = file->reader();
  // The library's Matroska reader overflows its stack on deeply nested chapters or tags.
  header.readable = media_files::MatroskaNestingIsReadable(read, file->size());
  // The hash is made beside the playback; only the text header decides how it opens.
  if (header.readable) {
    header.textPrefix = media_fingerprint::StartPreparingForPlayback(tl::platform::NameToWide(pathUtf8), *file);
  }
  // The library's own AVI reader ends the program on a seek in FLAC or Vorbis sound.
  if (header.readable && header.textPrefix == 0) header.aviSoundUnseekable = media_files::AviHasUnseekableSound(read);
  // The library's own MP4 reader drops what it read ahead of a cut.
  if (header.readable && header.textPrefix == 0 && !header.aviSoundUnseekable) {
    header.cutShort = media_files::IsoMediaIsCutShort(read, file->size());
  }
  return header;
}

libvlc_media_t* CreateMediaForPlayback(libvlc_instance_t* instance, const std::string& text,
                                       const LocalMediaHeader* known) {
  if (instance == nullptr || text.empty()) return nullptr;
  if (IsMediaLocationUtf8(text)) return libvlc_media_new_location(instance, text.c_str());
  const LocalMediaHeader header = known != nullptr ? *known : ReadLocalMediaHeader(text);
  if (!header.readable) return nullptr;
  const size_t textPrefix = header.textPrefix;
  libvlc_media_t* media = libvlc_media_new_path(instance, text.c_str());
  if (media != nullptr && textPrefix != 0) {
    libvlc_media_add_option(media, ":demux=ps");
  } else if (media != nullptr && (header.aviSoundUnseekable || header.cutShort)) {
    libvlc_media_add_option(media, ":demux=avformat");
  }
  return media;
}

bool OpenMediaPath(libvlc_media_player_t* player, const std::wstring& location, std::string* opened,
                   const std::string* audio_device_id, bool, bool passthrough_spdif, bool passthrough_hdmi,
                   const std::vector<std::string>* media_options) {
  if (player == nullptr || location.empty()) return false;
  if (!platform::SelectAudioOutput(player)) return false;
  const std::string utf8 = platform::WideToUtf8(location);
  if (utf8.empty()) return false;
  const auto cdda = SplitCddaTrack(utf8);
  if (!cdda) return false;

  libvlc_media_t* media = CreateMediaForPlayback(PlayerInstance(player), cdda->location);
  if (media == nullptr) return false;
  if (!cdda->track.empty()) libvlc_media_add_option(media, (":cdda-track=" + cdda->track).c_str());
  if (!platform::ConfigureMediaAudio(media, passthrough_spdif, passthrough_hdmi, nullptr)) {
    libvlc_media_release(media);
    return false;
  }
  if (media_options != nullptr) {
    for (const auto& option : *media_options) AddMediaOption(media, option);
  }
  SetPlayerMedia(player, media);
  if (audio_device_id != nullptr) SetAudioOutputDevice(player, *audio_device_id);
  if (!Play(player)) return false;
  if (opened != nullptr) *opened = utf8;
  return true;
}

namespace {

struct ParseWait {
  std::mutex mutex;  // guards the fields below: written on a library thread
  std::condition_variable done_cv;
  bool done = false;
  int status = 0;
};

void OnParsed(const libvlc_event_t* event, void* opaque) {
  auto* wait = static_cast<ParseWait*>(opaque);
  std::lock_guard lock(wait->mutex);
  wait->status = event->u.media_parsed_changed.new_status;
  wait->done = true;
  wait->done_cv.notify_all();
}

}  // namespace

bool platform::ParseMedia(libvlc_instance_t* instance, libvlc_media_t* media, int timeout_ms) {
  if (instance == nullptr || media == nullptr) return false;
  ParseWait wait;
  libvlc_event_manager_t* events = libvlc_media_event_manager(media);
  if (libvlc_event_attach(events, libvlc_MediaParsedChanged, OnParsed, &wait) != 0) return false;
  const int library_timeout = timeout_ms > 0 ? timeout_ms : 0;  // 0: no limit
  const bool submitted =
      libvlc_media_parse_with_options(media, libvlc_media_parse_network, library_timeout) == 0;
  bool waited = false;
  if (submitted) {
    std::unique_lock lock(wait.mutex);
    if (timeout_ms > 0) {
      wait.done_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms + 500), [&] { return wait.done; });
    } else {
      wait.done_cv.wait(lock, [&] { return wait.done; });
    }
    waited = wait.done;
  }
  if (submitted && !waited) libvlc_media_parse_stop(media);
  // Detaching takes the event lock, so no callback can touch `wait` afterwards.
  libvlc_event_detach(events, libvlc_MediaParsedChanged, OnParsed, &wait);
  std::lock_guard lock(wait.mutex);
  // This library's "done" is 4; its 3 means the parser timed out.
  return waited && wait.status == libvlc_media_parsed_status_done;
}

}  // namespace vlc_lib
