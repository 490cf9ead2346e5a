/*
 * Writes the ffmpeg filters that paint a frame number as light and dark bands, and reads those
 * bands back from the X screen. FrameCodeFilter and ReadFrameCode must agree on band count and bit
 * order. The watcher's thread polls from construction on and notes when each number first appears;
 * Stop raises the flag, joins the thread and only then copies the times, so they need no lock.
 */
#include "bench/screen_frame_watcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>

namespace bench_video {
namespace {

constexpr int kBands = 12;
// Ten bits tell 1,024 frames apart; frame 1024 would show the code of frame 0 again.
constexpr int kBits = kBands - 2;

}  // namespace

std::string FrameCodeFilter(int width, int height, int fps, int seconds) {
  // One pixel per band, scaled up without smoothing; a sixteenth of the picture high.
  const std::string bit = "eq(mod(floor(N/pow(2\\,X-1))\\,2)\\,1)";
  // Band X carries bit X-1: frame 5 lights bands 1 and 3, besides band 0. 235 and 16 are white and
  // black in limited-range video.
  return "color=c=black:s=" + std::to_string(kBands) + "x1:r=" + std::to_string(fps) + ":d=" + std::to_string(seconds) +
         ",format=gray,geq=lum='if(eq(X\\,0)\\,235\\,if(eq(X\\," + std::to_string(kBands - 1) + ")\\,16\\,if(" + bit +
         "\\,235\\,16)))',scale=" + std::to_string(width) + ":" + std::to_string(height / 16) +
         ":flags=neighbor,format=yuv420p[bar]";
}

std::string MiddleMarkerFilter(int width, int height) {
  // For a height of 1080 the band is 67 rows high and starts at row 506, so it covers the middle
  // row 540. The colour source has no end of its own; shortest=1 ends it with the clip.
  const int band = height / 16;
  return "color=c=0xFF00FF:s=" + std::to_string(width) + "x" + std::to_string(band) + "[band];[main][band]overlay=0:" +
         std::to_string((height - band) / 2) + ":shortest=1[marked]";
}

bool ShowsMiddleMarker(const std::vector<uint32_t>& row) {
  // Long enough that no interface drawing is taken for it: a picture at least 128 pixels wide.
  constexpr int kLeast = 96;
  int run = 0;
  for (const uint32_t pixel : row) {
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    // The limits leave room for colours shifted by video conversion. One other pixel starts the
    // count again.
    run = red > 180 && blue > 180 && green < 90 ? run + 1 : 0;
    if (run >= kLeast) return true;
  }
  return false;
}

int ScreenFrameWatcher::Seen::FramesSeenBetween(double from, double to) const {
  int count = 0;
  // Both ends are included. Frames never seen hold -1, so a `from` of 0 or more leaves them out.
  for (const double at : frameSeconds) count += at >= from && at <= to ? 1 : 0;
  return count;
}

int ReadFrameCode(const std::vector<uint32_t>& row) {
  if (row.size() < static_cast<size_t>(kBands)) return -1;
  const auto light = [&](int band) -> int {
    // Samples the centre of each band, away from blurred edges: in a row of 1920 pixels that is
    // 80, 240 and so on up to 1840.
    const uint32_t pixel = row[(2 * band + 1) * row.size() / (2 * kBands)];
    const int green = (pixel >> 8) & 0xFF;
    if (green > 160) return 1;
    if (green < 96) return 0;
    // A level between the limits is unclear, and one such band rejects the whole row instead of
    // yielding a wrong number.
    return -1;
  };
  // The two fixed bands keep an evenly light or dark row from passing as a number.
  if (light(0) != 1 || light(kBands - 1) != 0) return -1;
  int number = 0;
  for (int b = 0; b < kBits; ++b) {
    const int v = light(b + 1);
    if (v < 0) return -1;
    number |= v << b;
  }
  return number;
}

ScreenFrameWatcher::ScreenFrameWatcher(std::chrono::steady_clock::time_point launch, int frames, int rowY)
    : launch_(launch), rowY_(rowY), seen_(static_cast<size_t>(frames), -1.0) {
  // Started in the body, when every member Poll uses is already initialised.
  thread_ = std::thread([this] { Poll(); });
}

ScreenFrameWatcher::~ScreenFrameWatcher() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

ScreenFrameWatcher::Seen ScreenFrameWatcher::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  Seen seen;
  for (const double at : seen_) seen.distinctFrames += at >= 0 ? 1 : 0;
  seen.firstFrameSeconds = firstFrameSeconds_;
  seen.firstPictureSeconds = firstPictureSeconds_;
  seen.frameSeconds = seen_;
  return seen;
}

void ScreenFrameWatcher::Poll() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "screen watcher: cannot open the display\n");
    return;
  }
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int middle = DisplayHeight(display, DefaultScreen(display)) / 2;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  // Both reads fill the same `row`, so the code must be decoded before the middle row is fetched.
  const auto read = [&](int y) {
    XImage* image = XGetImage(display, root, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint32_t>(XGetPixel(image, x, 0));
    XDestroyImage(image);
    return true;
  };
  const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - launch_).count(); };
  while (!stop_) {
    if (read(rowY_)) {
      const int number = ReadFrameCode(row);
      // Numbers past the clip's frame count have no slot and are dropped.
      if (number >= 0 && static_cast<size_t>(number) < seen_.size()) {
        const double at = since();
        if (firstFrameSeconds_ < 0) firstFrameSeconds_ = at;
        if (seen_[static_cast<size_t>(number)] < 0) seen_[static_cast<size_t>(number)] = at;
      }
    }
    // Once the time is set, the first test spares the second screen read in each round.
    if (firstPictureSeconds_ < 0 && read(middle) && ShowsMiddleMarker(row)) firstPictureSeconds_ = since();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  XCloseDisplay(display);
}

}  // namespace bench_video
