/*
 * Computes new full-screen insets from the old ones for zoom, move, vertical stretch and pinch.
 * Zoom and pinch turn the insets into a picture size, scale it, and hand size and position to one
 * helper that converts back and refuses a result outside 32 bits. Move and stretch shift the
 * insets directly and hold them at the 32-bit limits. Sums run in 64 bits, and the output is
 * written last, so it may be the input record.
 */
#include "core/fullscreen_video_geometry.h"

#include <algorithm>
#include <limits>

#include "core/geometry_arithmetic.h"

namespace player_core {
namespace {

using geometry::FitsInt32;
using geometry::IsValidFactor;
using geometry::Round;
using video_composition::Insets;

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

struct PictureSize {
  int64_t width;
  int64_t height;
};

// The right and bottom insets are negative when the picture ends inside the display: W = 1920 with
// left 100 and right -100 gives a width of 1720.
PictureSize Picture(int W, int H, const Insets& in) {
  return {static_cast<int64_t>(W) + in.right - in.left, static_cast<int64_t>(H) + in.bottom - in.top};
}

// The picture resized to `width` x `height` about the given centre offsets.
bool Place(int64_t left, int64_t top, int64_t width, int64_t height, int W, int H, Insets* out) {
  const int64_t right = left + width - W;
  const int64_t bottom = top + height - H;
  // All four edges are checked before anything is written, so a refusal leaves the caller's insets
  // untouched.
  if (!FitsInt32(left) || !FitsInt32(top) || !FitsInt32(right) || !FitsInt32(bottom)) return false;
  *out = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
          static_cast<int32_t>(bottom)};
  return true;
}

}  // namespace

bool ZoomFullscreenVideo(int W, int H, const Insets& in, bool zoom_in, Insets* out) {
  if (W <= 0 || H <= 0 || out == nullptr) return false;
  const PictureSize picture = Picture(W, H, in);
  if (picture.width < 1 || picture.height < 1) return false;
  const double factor = zoom_in ? 1.05 : 0.95;
  const int64_t width = std::max<int64_t>(Round(static_cast<double>(picture.width) * factor), 1);
  const int64_t height = std::max<int64_t>(Round(static_cast<double>(picture.height) * factor), 1);
  // The limits apply to the new size. On 1920 x 1080 the least is 640 x 360; on 300 x 200 it is
  // 120 x 120.
  if (width < std::max(W / 3, 120) || height < std::max(H / 3, 120)) return false;
  if (width > 4 * static_cast<int64_t>(W) || height > 4 * static_cast<int64_t>(H)) return false;
  // Midpoint of the two edges. With zero insets on 1920 x 1080, zooming in gives 2016 x 1134 about
  // (960, 540), so left is -48 and right 48.
  const int64_t centre_x = (static_cast<int64_t>(in.left) + W + in.right) / 2;
  const int64_t centre_y = (static_cast<int64_t>(in.top) + H + in.bottom) / 2;
  return Place(centre_x - width / 2, centre_y - height / 2, width, height, W, H, out);
}

void MoveFullscreenVideo(const Insets& in, int dx, int dy, Insets* out) {
  if (out == nullptr) return;
  *out = {Saturate(static_cast<int64_t>(in.left) + dx), Saturate(static_cast<int64_t>(in.top) + dy),
          Saturate(static_cast<int64_t>(in.right) + dx), Saturate(static_cast<int64_t>(in.bottom) + dy)};
}

bool StretchFullscreenVideoY(int H, const Insets& in, int dy, Insets* out) {
  if (out == nullptr || H < 0) return false;
  if (dy > 0) {
    const int64_t h0 = H <= 120 ? 120 : H;
    if (h0 + in.bottom - in.top - 2 * static_cast<int64_t>(dy) < h0 / 3) return false;
  }
  Insets result = in;
  result.top = Saturate(static_cast<int64_t>(in.top) + dy);
  result.bottom = Saturate(static_cast<int64_t>(in.bottom) - dy);
  *out = result;
  return true;
}

bool PlanFullscreenPinch(PresentationSize display, const Insets& in, double scale, Insets* out) {
  const int W = display.width;
  const int H = display.height;
  if (W <= 0 || H <= 0 || out == nullptr || !IsValidFactor(scale)) return false;
  const PictureSize picture = Picture(W, H, in);
  if (picture.width <= 0 || picture.height <= 0) return false;
  const double pw = static_cast<double>(picture.width);
  const double ph = static_cast<double>(picture.height);
  // The larger lower ratio and the smaller upper one keep both sides within bounds under a single
  // factor.
  const double lower = std::max(std::max(W / 3, 120) / pw, std::max(H / 3, 120) / ph);
  const double upper = std::min(4.0 * W / pw, 4.0 * H / ph);
  // std::clamp needs ordered bounds. A 1920 x 80 picture on 1920 x 1080 gives 4.5 and 4, so no
  // factor fits.
  if (lower > upper) return false;
  // A factor out of range is pulled to the bound, where the zoom would refuse. A scale of 4
  // doubles each side.
  const double factor = std::clamp(std::sqrt(scale), lower, upper);
  const int64_t width = Round(factor * pw);
  const int64_t height = Round(factor * ph);
  return Place(in.left + picture.width / 2 - width / 2, in.top + picture.height / 2 - height / 2, width, height, W, H,
               out);
}

}  // namespace player_core
