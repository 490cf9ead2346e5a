// Runs without any other instance in the program: the library's plug-ins are loaded only
// while an instance lives.
#include "playback/vlc_lib/plugin_warm_up.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <vlc/vlc.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "playback/vlc_lib/vlc3_core_objects.h"
#include "tests/support/process.h"

namespace {

// Bytes this thread reads while making and releasing one instance.
uint64_t InstanceCost() {
  const char* const args[] = {"--ignore-config", "--quiet"};
  const uint64_t before = test::BytesReadByThisThread();
  libvlc_instance_t* instance = libvlc_new(2, args);
  const uint64_t read = test::BytesReadByThisThread() - before;
  EXPECT_NE(instance, nullptr);
  if (instance != nullptr) libvlc_release(instance);
  return read;
}

TEST(PluginWarmUp, AnInstanceMadeWhileItLivesFindsThePluginsLoaded) {
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  const uint64_t cold = InstanceCost();
  ASSERT_GT(cold, 0u) << "the first instance loads the plug-ins";
  {
    vlc_lib::PluginWarmUp warmUp;
    ASSERT_TRUE(warmUp.Wait());
    const uint64_t warm = InstanceCost();
    EXPECT_LT(warm * 8, cold) << "the plug-ins were loaded by the warm-up, not again here";
    EXPECT_LT(InstanceCost() * 8, cold) << "a released instance leaves them loaded";
  }
  EXPECT_GT(InstanceCost() * 8, cold) << "the warm-up let go of them when it ended";
}

// Bytes this thread reads while a text renderer is loaded and let go, with the instance's
// plug-ins already loaded.
uint64_t TextRendererCost() {
  const char* const args[] = {"--ignore-config", "--quiet", "--text-renderer=freetype"};
  libvlc_instance_t* instance = libvlc_new(3, args);
  libvlc_media_player_t* player = libvlc_media_player_new(instance);
  const uint64_t before = test::BytesReadByThisThread();
  void* renderer = vlc_lib::core::HoldTextRenderer(player);
  const uint64_t read = test::BytesReadByThisThread() - before;
  EXPECT_NE(renderer, nullptr);
  vlc_lib::core::ReleaseTextRenderer(renderer);
  libvlc_media_player_release(player);
  libvlc_release(instance);
  return read;
}

TEST(PluginWarmUp, ATextRendererMadeWhileItLivesFindsTheFontsLoaded) {
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  const char* const args[] = {"--ignore-config", "--quiet"};
  libvlc_instance_t* keeper = libvlc_new(2, args);  // keeps the plug-ins, not the fonts
  const uint64_t cold = TextRendererCost();
  ASSERT_GT(cold, 0u) << "the first renderer loads the fonts";
  {
    vlc_lib::PluginWarmUp warmUp;
    ASSERT_TRUE(warmUp.Wait());
    const uint64_t warm = TextRendererCost();
    EXPECT_LT(warm * 8, cold) << "the font configuration was loaded by the warm-up";
  }
  EXPECT_GT(TextRendererCost() * 8, cold) << "the warm-up let go of the fonts when it ended";
  libvlc_release(keeper);
}

bool Loaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

TEST(PluginWarmUp, LettingThePluginsGoUnloadsThemAndKeepsTheInstance) {
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  const uint64_t cold = InstanceCost();
  vlc_lib::PluginWarmUp warmUp;
  ASSERT_TRUE(warmUp.Wait());
  const std::string demuxer = vlc_lib::core::PluginFolder() + "/demux/libmkv_plugin.so";
  ASSERT_TRUE(Loaded(demuxer)) << "loaded ahead for an open";
  warmUp.LetPluginsGo();
  EXPECT_FALSE(Loaded(demuxer)) << "nothing else held it";
  EXPECT_TRUE(warmUp.Ready());
  EXPECT_LT(InstanceCost() * 8, cold) << "the instance's plug-in bank stays loaded";
}

// The application's own plug-ins are described by the cache beside them: an instance loads
// none of them (nor the codec library one of them links) until an open needs it.
TEST(PluginWarmUp, TheApplicationPluginsWaitForAnOpen) {
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  const char* const args[] = {"--ignore-config", "--quiet"};
  libvlc_instance_t* instance = libvlc_new(2, args);
  ASSERT_NE(instance, nullptr);
  for (const char* plugin : {"libtolvane_vt_avcodec_plugin.so", "libtolvane_cvpx_plugin.so"}) {
    EXPECT_FALSE(Loaded(std::string(TL_APP_PLUGINS_DIR) + "/" + plugin)) << plugin;
  }
  libvlc_release(instance);
}

// Made to wait for the start's verdict, the warm-up loads the open's plug-ins only for a
// start that opens something: loaded and let go, the codec library's plug-in would leave its
// encoders' libraries mapped for good. Never told, it ends as for a start that opens nothing.
TEST(PluginWarmUp, TheOpensPluginsAreLoadedAheadOnlyForAStartThatOpens) {
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  const std::string folder = vlc_lib::core::PluginFolder();
  struct Case {
    const char* name;
    std::optional<bool> opens;
    bool loaded;
  };
  // The start that opens comes last: what it loads ahead stays mapped in this process.
  const Case cases[] = {{"opens nothing", false, false}, {"never told", std::nullopt, false},
                        {"opens", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlc_lib::PluginWarmUp warmUp(vlc_lib::PluginWarmUp::OpenPlugins::kWhenTheStartOpens);
    if (c.opens.has_value()) warmUp.StartOpens(*c.opens);
    ASSERT_TRUE(warmUp.Wait());
    EXPECT_TRUE(warmUp.Ready());
    for (const char* plugin : {"/demux/libmkv_plugin.so", "/codec/libavcodec_plugin.so"}) {
      EXPECT_EQ(Loaded(folder + plugin), c.loaded) << plugin;
    }
  }
}

TEST(PluginWarmUp, EndingWhileStillLoadingWaitsForIt) {
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  { vlc_lib::PluginWarmUp warmUp; }
  vlc_lib::PluginWarmUp again;
  EXPECT_TRUE(again.Wait());
  EXPECT_TRUE(again.Wait());
}

}  // namespace
