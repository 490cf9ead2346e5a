/*
 * Wraps a libvlc instance and a player in owning objects, and reaches below the public API into
 * the player's VLC objects to read and set their variables. A test makes the instance first, then
 * a player on it, installs callbacks or variables, calls Play and polls state or statistics from
 * its own thread. Log lines arrive on library threads and are shared with the test under a mutex.
 * The instance must outlive its players, because a player's destructor still calls into the
 * library.
 */
#include "tests/modules/vlc_test_player.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>

#include <vlc/vlc.h>

#include <vlc_common.h>

#include "libvlc-additions/tolvane_player_hooks.h"

namespace test {
namespace {

vlc_object_t* Object(libvlc_media_player_t* player) {
  return libvlc_tolvane_get_player_object(player);
}

// Looks at direct children only and returns the first one of the given type, or null. The result
// carries its own reference, which the caller must release.
vlc_object_t* HoldChild(vlc_object_t* parent, const char* type) {
  vlc_list_t* children = vlc_list_children(parent);
  vlc_object_t* found = nullptr;
  for (int i = 0; children != nullptr && i < children->i_count; ++i) {
    auto* child = static_cast<vlc_object_t*>(children->p_values[i].p_address);
    if (std::strcmp(child->obj.object_type, type) == 0) {
      // The extra reference has to be taken before the list is released, since releasing the list
      // gives up the references that it holds on the children.
      found = static_cast<vlc_object_t*>(vlc_object_hold(child));
      break;
    }
  }
  if (children != nullptr) vlc_list_release(children);
  return found;
}

// Searches depth first. Setting `found` ends the loop at each level on the way back up, and each
// level still releases its own list.
bool SearchTree(vlc_object_t* parent, const char* type, const char* name) {
  vlc_list_t* children = vlc_list_children(parent);
  bool found = false;
  for (int i = 0; children != nullptr && i < children->i_count && !found; ++i) {
    auto* child = static_cast<vlc_object_t*>(children->p_values[i].p_address);
    // var_Type gives 0 for a variable that does not exist. A child of the right type without the
    // variable is not the end of the search: its own children are still visited.
    found = (std::strcmp(child->obj.object_type, type) == 0 && var_Type(child, name) != 0) ||
            SearchTree(child, type, name);
  }
  if (children != nullptr) vlc_list_release(children);
  return found;
}

}  // namespace

VlcTestInstance::VlcTestInstance(const std::vector<std::string>& extra) {
  // VLC 3 scans this folder in addition to its own.
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  // Late pictures are never dropped: not by the output, and not by VLC's FFmpeg decoder,
  // whose "hurry up" mode silently stops handing out pictures once a few are late, which
  // a loaded machine turns into missing frames and smaller decoded counts.
  std::vector<std::string> args = {"--ignore-config", "--aout=adummy", "--no-video-title-show",
                                   "--no-drop-late-frames", "--no-skip-frames",
                                   "--no-avcodec-hurry-up", "--quiet"};
  // The extra options come after the defaults, so a later "--aout=afile" overrides
  // "--aout=adummy".
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<const char*> argv;
  // The pointers refer to the strings in `args`, which must therefore stay unchanged until
  // libvlc_new has returned.
  for (const auto& a : args) argv.push_back(a.c_str());
  instance_ = libvlc_new(static_cast<int>(argv.size()), argv.data());
  if (instance_ == nullptr) throw std::runtime_error("libvlc_new failed");
  // Messages sent while libvlc_new was running came before this call and are not in the recorded
  // log.
  libvlc_log_set(instance_, reinterpret_cast<libvlc_log_cb>(&VlcTestInstance::OnLog), this);
}

VlcTestInstance::~VlcTestInstance() {
  // Waits for log callbacks that are still running, so none of them can touch the mutex or the log
  // once the members are destroyed.
  libvlc_log_unset(instance_);
  libvlc_release(instance_);
}

void VlcTestInstance::OnLog(void* data, int, const void* context, const char* format,
                            va_list args) {
  auto* self = static_cast<VlcTestInstance*>(data);
  char text[2048];
  // Text beyond 2047 characters is cut off. Formatting happens before the lock is taken, which
  // keeps the lock short.
  std::vsnprintf(text, sizeof text, format, args);
  const char* module = nullptr;
  libvlc_log_get_context(static_cast<const libvlc_log_t*>(context), &module, nullptr, nullptr);
  std::lock_guard lock(self->mutex_);
  self->log_.push_back(std::string(module ? module : "?") + ": " + text);
}

std::vector<std::string> VlcTestInstance::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

size_t VlcTestInstance::CountLog(std::string_view needle) const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  // Adds 1 for a matching line, however often the text occurs in it.
  for (const auto& line : log_) count += line.find(needle) != std::string::npos;
  return count;
}

TestPlayer::TestPlayer(VlcTestInstance& instance, const std::filesystem::path& media,
                       const std::vector<std::string>& media_options) {
  player_ = libvlc_tolvane_media_player_new(instance.get());
  if (player_ == nullptr) throw std::runtime_error("player creation failed");
  media_ = libvlc_media_new_path(instance.get(), media.c_str());
  if (media_ == nullptr) throw std::runtime_error("media creation failed");
  for (const auto& option : media_options) libvlc_media_add_option(media_, option.c_str());
  // The player takes its own reference to the media. The one kept in `media_` serves the
  // statistics and is released in the destructor.
  libvlc_media_player_set_media(player_, media_);
}

TestPlayer::~TestPlayer() {
  // Stopping comes first because the library's threads may still be writing to `vmem_frame_` or
  // calling the test's callbacks.
  libvlc_media_player_stop(player_);
  libvlc_tolvane_media_player_release(player_);
  libvlc_media_release(media_);
}

void TestPlayer::Play() { libvlc_media_player_play(player_); }

bool TestPlayer::WaitForEnd(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto state = libvlc_media_player_get_state(player_);
    // A failed playback also gives true, so a caller that needs success must check the outcome
    // itself.
    if (state == libvlc_Ended || state == libvlc_Error) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool TestPlayer::WaitForPlaying(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    // Only the current state is seen. A clip that has played and ended between two polls is
    // missed, and the wait then runs to its time-out.
    if (libvlc_media_player_get_state(player_) == libvlc_Playing) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

namespace {

libvlc_media_stats_t StatsOf(libvlc_media_t* media) {
  // Starts at zero, so the counts read 0 if the library has no statistics to fill in.
  libvlc_media_stats_t stats{};
  libvlc_media_get_stats(media, &stats);
  return stats;
}

}  // namespace

int TestPlayer::DecodedVideo() const { return StatsOf(media_).i_decoded_video; }

int TestPlayer::DisplayedVideo() const { return StatsOf(media_).i_displayed_pictures; }

namespace {

// Asks for planar 4:2:0 and sizes the one frame buffer for it, rounding the chroma planes up for
// odd sizes. A 64x48 picture needs 3072 + 2 * 768 = 4608 bytes, plus 64 spare ones. The return
// value is the number of picture buffers.
unsigned VmemFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                    unsigned* lines) {
  auto* frame = static_cast<std::vector<uint8_t>*>(*opaque);
  std::memcpy(chroma, "I420", 4);
  pitches[0] = *width;
  pitches[1] = pitches[2] = (*width + 1) / 2;
  lines[0] = *height;
  lines[1] = lines[2] = (*height + 1) / 2;
  frame->resize(size_t{pitches[0]} * lines[0] + 2 * size_t{pitches[1]} * lines[1] + 64);
  return 1;
}

void* VmemLock(void* opaque, void** planes) {
  auto* frame = static_cast<std::vector<uint8_t>*>(opaque);
  // This is the size of all three planes together, without the 64 spare bytes. With even width and
  // height, luma takes two thirds and each chroma plane one sixth: of 4608 bytes, the planes start
  // at 0, 3072 and 3840.
  const size_t luma = frame->size() - 64;
  planes[0] = frame->data();
  planes[1] = frame->data() + luma * 2 / 3;
  planes[2] = frame->data() + luma * 5 / 6;
  return nullptr;
}

void DiscardSurfaceFrame(void*, tl::platform::PixelBuffer*, unsigned, unsigned, unsigned, unsigned) {}

}  // namespace

void TestPlayer::UseVlcMemoryOutput() {
  libvlc_video_set_format_callbacks(player_, &VmemFormat, nullptr);
  libvlc_video_set_callbacks(player_, &VmemLock, nullptr, nullptr, &vmem_frame_);
}

void TestPlayer::DiscardSurfaceFrames() { libvlc_video_set_cvpx_callbacks(player_, DiscardSurfaceFrame, nullptr); }

void SetPlayerBool(libvlc_media_player_t* player, const char* name, bool value) {
  vlc_object_t* object = Object(player);
  // Creating an existing variable again would add another use of it, so this happens only when it
  // is missing.
  if (var_Type(object, name) == 0) var_Create(object, name, VLC_VAR_BOOL);
  var_SetBool(object, name, value);
}

std::string PlayerString(libvlc_media_player_t* player, const char* name, bool audio_output) {
  vlc_object_t* object = Object(player);
  // From here `object` is a held child that must be released below. The player's own object was
  // not held and must not be released.
  if (audio_output) object = HoldChild(object, "audio output");
  if (object == nullptr) return "<no audio output>";
  char* value = var_GetString(object, name);
  std::string result = value ? value : "";
  // var_GetString hands over a heap copy, which is freed once it is in the result.
  free(value);
  if (audio_output) vlc_object_release(object);
  return result;
}

void* PlayerAddress(libvlc_media_player_t* player, const char* name) {
  return var_GetAddress(Object(player), name);
}

void SetPlayerString(libvlc_media_player_t* player, const char* name, const char* value) {
  var_SetString(Object(player), name, value);
}

bool DescendantHasVariable(libvlc_media_player_t* player, const char* object_type,
                           const char* name) {
  return SearchTree(Object(player), object_type, name);
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Unequal or empty inputs give 0 dB, so a test that demands a minimum quality fails on them.
  if (a.size() != b.size() || a.empty()) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  if (sum == 0.0) return std::numeric_limits<double>::infinity();
  // 255 squared over the mean squared error: if every byte is off by 1, the mean is 1 and the
  // result about 48.1 dB.
  return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

}  // namespace test
