// The playback library loads its plug-ins once for all its instances and keeps them while
// any instance lives, and its text renderers share one font configuration while any of
// them lives. A warm-up makes an instance and a text renderer on a thread of its own while
// the program starts up, so the first player finds both loaded instead of loading them on
// the way to its first picture (each video output the decoder tries would load the fonts
// anew), and a player replaced by the next one does not unload and reload them. It also
// loads the plug-ins an open loads one by one on the way to its first picture.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_player_t;

namespace vlc_lib {

class PluginWarmUp {
 public:
  // Whether the plug-ins an open loads are loaded ahead at once or only once the start is
  // known to open something (StartOpens): loaded and let go again they would leave behind
  // the libraries the loader may not unload (the codec library's encoders among them).
  enum class OpenPlugins { kLoad, kWhenTheStartOpens };

  // Starts at once; the plug-in path (VLC_PLUGIN_PATH) must be set before.
  explicit PluginWarmUp(OpenPlugins openPlugins = OpenPlugins::kLoad);
  // Waits for the loading to end, then lets go of what it holds.
  ~PluginWarmUp();
  PluginWarmUp(const PluginWarmUp&) = delete;
  PluginWarmUp& operator=(const PluginWarmUp&) = delete;

  // Tells a warm-up made with kWhenTheStartOpens whether the start opens media; until told it
  // waits after the instance and the text renderer. The first word counts. Any thread.
  void StartOpens(bool opens);
  // Waits for the loading to end (a start not yet known to open anything opens nothing); false
  // when the library made no instance.
  bool Wait();
  // The loading ended; never waits.
  bool Ready() const { return ready_.load(std::memory_order_acquire); }
  // Lets go of the plug-ins loaded ahead for an open, with their libraries; the instance and
  // the text renderer stay. A program with nothing to open holds them for nothing, and an
  // open loads what it needs itself. Waits for the loading to end.
  void LetPluginsGo();

 private:
  // Written by the thread until it is joined.
  libvlc_instance_t* instance_ = nullptr;
  libvlc_media_player_t* player_ = nullptr;  // the text renderer's parent
  void* textRenderer_ = nullptr;
  std::vector<void*> plugins_;  // handles of the plug-ins loaded ahead
  std::mutex verdictMutex_;
  std::condition_variable verdictTold_;
  std::optional<bool> startOpens_;  // guarded by verdictMutex_
  std::atomic<bool> ready_{false};
  std::thread thread_;
};

}  // namespace vlc_lib
