// The playback library loads its plug-ins once for all its instances and keeps them while
// any instance lives. A warm-up makes one instance on a thread of its own while the
// program starts up, so the first player's instance finds the plug-ins loaded instead of
// loading them on the way to its first picture, and a player replaced by the next one
// does not unload and reload them.
#pragma once

#include <thread>

struct libvlc_instance_t;

namespace vlc_lib {

class PluginWarmUp {
 public:
  // Starts at once; the plug-in path (VLC_PLUGIN_PATH) must be set before.
  PluginWarmUp();
  // Waits for the loading to end, then lets go of its instance.
  ~PluginWarmUp();
  PluginWarmUp(const PluginWarmUp&) = delete;
  PluginWarmUp& operator=(const PluginWarmUp&) = delete;

  // Waits for the loading to end; false when the library made no instance.
  bool Wait();

 private:
  libvlc_instance_t* instance_ = nullptr;  // written by the thread until it is joined
  std::thread thread_;
};

}  // namespace vlc_lib
