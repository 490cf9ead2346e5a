#include "playback/vlc_lib/plugin_warm_up.h"

#include <vlc/vlc.h>

#include "playback/vlc_lib/playback_instance_options.h"
#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace vlc_lib {

PluginWarmUp::PluginWarmUp()
    : thread_([this] {
        // The players' own options, so the renderer is the one their video outputs load.
        instance_ = platform::NewInstance(tl::platform::PlaybackInstanceOptions(true, false));
        if (instance_ == nullptr) return;
        player_ = libvlc_media_player_new(instance_);
        if (player_ != nullptr) textRenderer_ = core::HoldTextRenderer(player_);
      }) {}

PluginWarmUp::~PluginWarmUp() {
  Wait();
  core::ReleaseTextRenderer(textRenderer_);
  if (player_ != nullptr) libvlc_media_player_release(player_);
  if (instance_ != nullptr) libvlc_release(instance_);
}

bool PluginWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
  return instance_ != nullptr;
}

}  // namespace vlc_lib
