// Records what the surface output hands to the display and overlay callbacks.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "libvlc-additions/tolvane_player_hooks.h"
#include "platform/pixel_buffer.h"

namespace test {

struct RecordedFrame {
  uint32_t format = 0;
  unsigned width = 0;  // visible size as reported
  unsigned height = 0;
  unsigned sar_num = 0;
  unsigned sar_den = 0;
  std::optional<tl::platform::TransferFunction> transfer;
  std::optional<tl::platform::YCbCrMatrix> matrix;
  std::vector<uint8_t> mastering;      // empty when absent
  std::vector<uint8_t> content_light;  // empty when absent
  // Visible samples of both planes, rows packed, as FFmpeg writes nv12 or p010le.
  std::vector<uint8_t> pixels;
};

struct RecordedOverlay {
  unsigned display_width = 0;
  unsigned display_height = 0;
  struct Region {
    int32_t x, y;
    uint32_t width, height;
    uint32_t opaque_pixels;  // pixels with non-zero alpha
    uint64_t pixel_hash;
  };
  std::vector<Region> regions;  // empty for the clearing call
};

class FrameRecorder {
 public:
  // Registers both callbacks on the player. The recorder must outlive the player: the
  // video output may call back (a redisplay, a late picture) until the player stops.
  // Declare it before the TestPlayer.
  void Attach(libvlc_media_player_t* player);
  // Keeps the newest `count` buffers referenced, as the screen keeps its pending and
  // current frames. Before Attach.
  void HoldNewest(size_t count) { hold_ = count; }
  // Frames in arrival order with repeats of the same picture (a paused or late redisplay)
  // folded into one.
  std::vector<RecordedFrame> DistinctFrames() const;
  size_t CallCount() const;
  std::vector<RecordedOverlay> Overlays() const;

 private:
  static void OnDisplay(void* opaque, tl::platform::PixelBuffer* buffer, unsigned width,
                        unsigned height, unsigned sar_num, unsigned sar_den);
  static void OnOverlay(void* opaque, unsigned width, unsigned height,
                        const libvlc_cvpx_overlay_region* regions, size_t count);

  mutable std::mutex mutex_;  // guards the fields below: written on the video output thread
  std::vector<RecordedFrame> frames_;
  size_t calls_ = 0;
  std::vector<RecordedOverlay> overlays_;
  size_t hold_ = 0;
  std::deque<tl::platform::PixelBufferRef> held_;
};

// Video frames FFmpeg decodes from the file.
int CountFrames(const std::string& path);

// The frame FFmpeg decodes at `index` (after its own rotation), as nv12 or p010le bytes.
std::vector<uint8_t> FfmpegFrame(const std::string& path, int index, bool ten_bit);

// Where each recorded frame sits among the pictures FFmpeg decodes from the file: the later
// picture it matches best, or -1 where none comes within 35 dB. VLC 3's output skips a
// picture whenever the next one is already due, so a loaded machine shows fewer of them;
// what it shows is still the file's pictures in the file's order, whatever the load.
std::vector<int> PlacesInFile(const std::vector<RecordedFrame>& frames, const std::string& path,
                              bool ten_bit);

// Fails the test unless the shown pictures moved and each is the file's own, in the file's
// order; gives their places in the file (empty for none shown).
std::vector<int> ExpectTheFilesPicturesInOrder(const std::vector<RecordedFrame>& frames,
                                               const std::string& path, bool ten_bit);

}  // namespace test
