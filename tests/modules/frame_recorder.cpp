/*
 * Records what the cvpx output hands to the screen and compares it with what ffmpeg decodes from
 * the same file. The display and overlay callbacks turn borrowed buffers into plain copies and
 * append them under a mutex, and the getters return copies taken under the same mutex. The
 * functions below run ffprobe or ffmpeg and match recorded pictures to the file's own. That match
 * works because both sides use the same packed layout: luma rows, then interleaved chroma rows,
 * without padding.
 */
#include "tests/modules/frame_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "tests/modules/vlc_test_player.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace test {

// The player gets a bare pointer to this recorder, so the recorder must stay alive until the
// callbacks have stopped.
void FrameRecorder::Attach(libvlc_media_player_t* player) {
  libvlc_video_set_cvpx_callbacks(player, &FrameRecorder::OnDisplay, this);
  libvlc_video_set_cvpx_overlay_callbacks(player, &FrameRecorder::OnOverlay, this);
}

// The pixels are copied before the mutex is taken, so a getter does not wait for the copying.
void FrameRecorder::OnDisplay(void* opaque, tl::platform::PixelBuffer* buffer, unsigned width,
                              unsigned height, unsigned sar_num, unsigned sar_den) {
  auto* self = static_cast<FrameRecorder*>(opaque);
  RecordedFrame frame;
  frame.format = buffer->format();
  frame.width = width;
  frame.height = height;
  frame.sar_num = sar_num;
  frame.sar_den = sar_den;
  frame.transfer = buffer->transfer_function();
  frame.matrix = buffer->matrix();
  using tl::platform::DataAttachment;
  // A missing attachment comes back as null and leaves the vector empty.
  if (auto* m = buffer->data_attachment(DataAttachment::MasteringDisplayColorVolume)) frame.mastering = *m;
  if (auto* c = buffer->data_attachment(DataAttachment::ContentLightLevelInfo)) frame.content_light = *c;
  const unsigned word = tl::platform::IsTenBit(buffer->format()) ? 2 : 1;
  if (tl::platform::IsPlanar420(buffer->format()) && buffer->plane_count() == 3) {
    // Recorded in the two-plane layout, so every frame compares with the same reference.
    const auto& luma = buffer->plane(0);
    for (uint32_t row = 0; row < luma.height; ++row) {
      const uint8_t* start = luma.data + size_t{row} * luma.stride;
      // Only the visible width is copied, as the stride may be longer.
      frame.pixels.insert(frame.pixels.end(), start, start + luma.width);
    }
    const auto& cb = buffer->plane(1);
    const auto& cr = buffer->plane(2);
    for (uint32_t row = 0; row < cb.height; ++row) {
      // Cr is read with Cb's dimensions, so the two planes must be of equal size.
      for (uint32_t i = 0; i < cb.width; ++i) {
        frame.pixels.push_back(cb.data[size_t{row} * cb.stride + i]);
        frame.pixels.push_back(cr.data[size_t{row} * cr.stride + i]);
      }
    }
  }
  // The format test keeps planar pictures out of this loop; they were recorded above.
  for (size_t p = 0; p < buffer->plane_count() && !tl::platform::IsPlanar420(buffer->format()); ++p) {
    const auto& plane = buffer->plane(p);
    // The chroma plane's width counts Cb/Cr pairs, hence two samples each. A ten-bit picture 320
    // wide has 320 * 2 = 640 luma bytes and 160 * 2 * 2 = 640 chroma bytes per row.
    const size_t row_bytes = size_t{plane.width} * (p == 0 ? 1 : 2) * word;
    for (uint32_t row = 0; row < plane.height; ++row) {
      const uint8_t* start = plane.data + size_t{row} * plane.stride;
      frame.pixels.insert(frame.pixels.end(), start, start + row_bytes);
    }
  }
  std::lock_guard lock(self->mutex_);
  ++self->calls_;
  if (self->hold_ > 0) {
    // The new buffer is added before the oldest goes, so with a limit of 4 the fifth arrival
    // briefly makes five.
    self->held_.push_back(tl::platform::PixelBufferRef::Share(buffer));
    if (self->held_.size() > self->hold_) self->held_.pop_front();
  }
  // Only the previous picture is compared: A, A, B, A is kept as A, B, A, while the call count
  // still rises by four.
  if (self->frames_.empty() || self->frames_.back().pixels != frame.pixels) {
    self->frames_.push_back(std::move(frame));
  }
}

void FrameRecorder::OnOverlay(void* opaque, unsigned width, unsigned height,
                              const libvlc_cvpx_overlay_region* regions, size_t count) {
  auto* self = static_cast<FrameRecorder*>(opaque);
  // A call without regions is recorded as well, with an empty list, so that clearing shows up in
  // the sequence.
  RecordedOverlay overlay{width, height, {}};
  for (size_t i = 0; i < count; ++i) {
    const auto& r = regions[i];
    RecordedOverlay::Region region{r.x, r.y, r.placeWidth, r.placeHeight, 0, 1469598103934665603ULL};
    for (uint32_t y = 0; y < r.sourceHeight; ++y) {
      const uint8_t* row = r.pixels + size_t{y} * r.pitch;
      // The source size bounds the pixels read, while the place size is only recorded; the pitch's
      // padding stays out of the hash.
      for (uint32_t x = 0; x < r.sourceWidth * 4; ++x) {
        region.pixel_hash = (region.pixel_hash ^ row[x]) * 1099511628211ULL;
      }
      // Byte 3 of each pixel is its alpha, and anything above zero counts, even a faint pixel.
      for (uint32_t x = 0; x < r.sourceWidth; ++x) region.opaque_pixels += row[4 * x + 3] != 0;
    }
    overlay.regions.push_back(region);
  }
  std::lock_guard lock(self->mutex_);
  self->overlays_.push_back(std::move(overlay));
}

std::vector<RecordedFrame> FrameRecorder::DistinctFrames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

size_t FrameRecorder::CallCount() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<RecordedOverlay> FrameRecorder::Overlays() const {
  std::lock_guard lock(mutex_);
  return overlays_;
}

// Has ffprobe decode the first video stream to count its frames; gives -1 if the run fails.
int CountFrames(const std::string& path) {
  const auto result = RunProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                  "v:0", "-show_entries", "stream=nb_read_frames", "-of",
                                  "csv=p=0", path});
  return result.exit_code == 0 ? std::atoi(result.output.c_str()) : -1;
}

std::vector<uint8_t> FfmpegFrame(const std::string& path, int index, bool ten_bit) {
  TempDir dir;
  const auto out = dir.path() / "frame.raw";
  // The index counts from zero, and the backslash keeps the comma from ending the filter. The
  // pixel format matches the recorded layout.
  const auto result = RunProcess({"ffmpeg", "-hide_banner", "-loglevel", "error", "-i", path,
                                  "-map", "0:v:0", "-vf", "select=eq(n\\," + std::to_string(index) + ")",
                                  "-frames:v", "1", "-pix_fmt", ten_bit ? "p010le" : "nv12",
                                  "-f", "rawvideo", out.string()},
                                 true);
  if (result.exit_code != 0) throw std::runtime_error("ffmpeg: " + result.output);
  const std::string bytes = ReadAll(out);
  return {bytes.begin(), bytes.end()};
}

// Gives one index into the file per recorded frame, or -1 where nothing matches; throws if ffmpeg
// fails.
std::vector<int> PlacesInFile(const std::vector<RecordedFrame>& frames, const std::string& path,
                              bool ten_bit) {
  if (frames.empty()) return {};
  TempDir dir;
  const auto out = dir.path() / "frames.raw";
  // Each picture once: a raw output otherwise repeats pictures to fill its constant rate.
  const auto result = RunProcess({"ffmpeg", "-hide_banner", "-loglevel", "error", "-i", path,
                                  "-map", "0:v:0", "-fps_mode", "passthrough", "-pix_fmt",
                                  ten_bit ? "p010le" : "nv12", "-f", "rawvideo", out.string()},
                                 true);
  if (result.exit_code != 0) throw std::runtime_error("ffmpeg: " + result.output);
  const std::string bytes = ReadAll(out);
  // The first frame sets the size for cutting up the raw output. At 320x240 in eight bits that is
  // 76800 + 38400 = 115200 bytes.
  const size_t frame_bytes = frames.front().pixels.size();
  // A size of zero would keep the loop below from advancing.
  if (frame_bytes == 0) return std::vector<int>(frames.size(), -1);
  std::vector<std::vector<uint8_t>> file;
  for (size_t at = 0; at + frame_bytes <= bytes.size(); at += frame_bytes) {
    file.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + frame_bytes));
  }
  std::vector<int> places;
  int next = 0;
  for (const auto& frame : frames) {
    int best = -1;
    double best_psnr = 0.0;
    // The search starts after the last match, so the places found strictly rise. A picture shown
    // out of order gets -1 unless a later one resembles it.
    for (int i = next; i < static_cast<int>(file.size()); ++i) {
      const double psnr = Psnr(frame.pixels, file[static_cast<size_t>(i)]);
      // Encoded neighbours can look alike, so the best match of at least 35 wins, not the first; a
      // tie goes to the earlier picture.
      if (psnr >= 35.0 && psnr > best_psnr) {
        best = i;
        best_psnr = psnr;
      }
    }
    places.push_back(best);
    // A frame without a match leaves the starting point alone, so one bad picture does not spoil
    // the rest.
    if (best >= 0) next = best + 1;
  }
  return places;
}

std::vector<int> ExpectTheFilesPicturesInOrder(const std::vector<RecordedFrame>& frames,
                                               const std::string& path, bool ten_bit) {
  // An empty recording would pass the count of -1 below, so a minimum is demanded first.
  EXPECT_GE(frames.size(), 2u);
  const auto places = PlacesInFile(frames, path, ten_bit);
  EXPECT_EQ(std::count(places.begin(), places.end(), -1), 0) << "a shown picture is not the file's";
  return places;
}

}  // namespace test
