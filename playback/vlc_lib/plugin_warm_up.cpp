#include "playback/vlc_lib/plugin_warm_up.h"

#include <dlfcn.h>

#include <vlc/vlc.h>

#include "playback/vlc_lib/playback_instance_options.h"
#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace vlc_lib {
namespace {

// What an open of a local file loads one plug-in at a time on its way to the first picture
// (VLC 3.0 as Debian builds it): the access, stream filter and extractor probes (disc
// readers, playlists and their scripts, archives), the common containers' demuxers, the
// software decoders and the tag reader, then the video output's chroma converters and the
// audio output's filters. Found loaded, each costs the open a look-up instead of loading it
// and its libraries; about a tenth of a second together. One the library lacks is skipped.
constexpr const char* kOpenedPlugins[] = {
    "access/liblibbluray_plugin.so",         "access/libdvdnav_plugin.so",
    "access/libvdr_plugin.so",               "access/libfilesystem_plugin.so",
    "stream_filter/libprefetch_plugin.so",   "stream_filter/libcache_read_plugin.so",
    "stream_filter/libhds_plugin.so",        "stream_filter/libinflate_plugin.so",
    "stream_filter/libadf_plugin.so",        "stream_filter/libskiptags_plugin.so",
    "stream_filter/libdecomp_plugin.so",     "stream_filter/librecord_plugin.so",
    "stream_extractor/libarchive_plugin.so", "demux/libplaylist_plugin.so",
    "lua/liblua_plugin.so",                  "demux/libmkv_plugin.so",
    "demux/libmp4_plugin.so",                "demux/libes_plugin.so",
    "codec/libdav1d_plugin.so",              "codec/libavcodec_plugin.so",
    "meta_engine/libtaglib_plugin.so",       "video_chroma/libi420_yuy2_sse2_plugin.so",
    "video_chroma/libi420_nv12_plugin.so",   "video_chroma/libi420_yuy2_mmx_plugin.so",
    "video_chroma/libswscale_plugin.so",     "video_chroma/libi420_rgb_sse2_plugin.so",
    "video_chroma/libi422_yuy2_sse2_plugin.so", "video_chroma/libi420_rgb_mmx_plugin.so",
    "video_chroma/libi422_yuy2_mmx_plugin.so", "video_chroma/libyuy2_i420_plugin.so",
    "video_chroma/libi420_yuy2_plugin.so",   "video_chroma/libi422_yuy2_plugin.so",
    "video_chroma/libgrey_yuv_plugin.so",    "video_chroma/libyuy2_i422_plugin.so",
    "video_chroma/libi420_rgb_plugin.so",    "video_chroma/libi422_i420_plugin.so",
    "video_chroma/libyuvp_plugin.so",        "video_filter/libscale_plugin.so",
    "audio_mixer/libfloat_mixer_plugin.so",  "audio_filter/libscaletempo_plugin.so",
    "audio_filter/libsoxr_plugin.so",
};

std::vector<void*> LoadOpenedPlugins() {
  std::vector<void*> handles;
  const std::string folder = core::PluginFolder();
  if (folder.empty()) return handles;
  for (const char* plugin : kOpenedPlugins) {
    if (void* handle = dlopen((folder + "/" + plugin).c_str(), RTLD_NOW | RTLD_LOCAL)) handles.push_back(handle);
  }
  return handles;
}

}  // namespace

PluginWarmUp::PluginWarmUp(OpenPlugins openPlugins)
    : thread_([this, openPlugins] {
        // The players' own options, so the renderer is the one their video outputs load.
        instance_ = platform::NewInstance(tl::platform::PlaybackInstanceOptions(true, false));
        if (instance_ == nullptr) {
          ready_.store(true, std::memory_order_release);
          return;
        }
        player_ = libvlc_media_player_new(instance_);
        if (player_ != nullptr) textRenderer_ = core::HoldTextRenderer(player_);
        bool load = true;
        if (openPlugins == OpenPlugins::kWhenTheStartOpens) {
          std::unique_lock lock(verdictMutex_);
          verdictTold_.wait(lock, [this] { return startOpens_.has_value(); });
          load = *startOpens_;
        }
        if (load) plugins_ = LoadOpenedPlugins();
        ready_.store(true, std::memory_order_release);
      }) {}

PluginWarmUp::~PluginWarmUp() {
  Wait();
  core::ReleaseTextRenderer(textRenderer_);
  if (player_ != nullptr) libvlc_media_player_release(player_);
  if (instance_ != nullptr) libvlc_release(instance_);
  LetPluginsGo();
}

void PluginWarmUp::LetPluginsGo() {
  Wait();
  for (void* handle : plugins_) dlclose(handle);
  plugins_.clear();
}

void PluginWarmUp::StartOpens(bool opens) {
  {
    std::lock_guard lock(verdictMutex_);
    if (startOpens_.has_value()) return;
    startOpens_ = opens;
  }
  verdictTold_.notify_all();
}

bool PluginWarmUp::Wait() {
  StartOpens(false);
  if (thread_.joinable()) thread_.join();
  return instance_ != nullptr;
}

}  // namespace vlc_lib
