#include "playback/vlc_lib/plugin_warm_up.h"

#include <vlc/vlc.h>

namespace vlc_lib {

PluginWarmUp::PluginWarmUp()
    : thread_([this] {
        // Options change nothing of what is loaded; quiet, as the players' instances are.
        const char* const args[] = {"--ignore-config", "--quiet"};
        instance_ = libvlc_new(2, args);
      }) {}

PluginWarmUp::~PluginWarmUp() {
  Wait();
  if (instance_ != nullptr) libvlc_release(instance_);
}

bool PluginWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
  return instance_ != nullptr;
}

}  // namespace vlc_lib
