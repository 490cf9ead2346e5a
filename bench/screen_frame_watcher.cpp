#include "bench/screen_frame_watcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>

namespace bench_video {
namespace {

constexpr int kBands = 12;
constexpr int kBits = kBands - 2;

}  // namespace

std::string FrameCodeFilter(int width, int height, int fps, int seconds) {
  // One pixel per band, scaled up without smoothing; a sixteenth of the picture high.
  const std::string bit = "eq(mod(floor(N/pow(2\\,X-1))\\,2)\\,1)";
  return "color=c=black:s=" + std::to_string(kBands) + "x1:r=" + std::to_string(fps) + ":d=" + std::to_string(seconds) +
         ",format=gray,geq=lum='if(eq(X\\,0)\\,235\\,if(eq(X\\," + std::to_string(kBands - 1) + ")\\,16\\,if(" + bit +
         "\\,235\\,16)))',scale=" + std::to_string(width) + ":" + std::to_string(height / 16) +
         ":flags=neighbor,format=yuv420p[bar]";
}

int ReadFrameCode(const std::vector<uint32_t>& row) {
  if (row.size() < static_cast<size_t>(kBands)) return -1;
  const auto light = [&](int band) -> int {
    const uint32_t pixel = row[(2 * band + 1) * row.size() / (2 * kBands)];
    const int green = (pixel >> 8) & 0xFF;
    if (green > 160) return 1;
    if (green < 96) return 0;
    return -1;
  };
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
    : launch_(launch), rowY_(rowY), seen_(static_cast<size_t>(frames), false) {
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
  for (bool s : seen_) seen.distinctFrames += s ? 1 : 0;
  seen.firstFrameSeconds = firstFrameSeconds_;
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
  std::vector<uint32_t> row(static_cast<size_t>(width));
  while (!stop_) {
    XImage* image = XGetImage(display, root, 0, rowY_, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (image != nullptr) {
      for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint32_t>(XGetPixel(image, x, 0));
      XDestroyImage(image);
      const int number = ReadFrameCode(row);
      if (number >= 0 && static_cast<size_t>(number) < seen_.size()) {
        if (firstFrameSeconds_ < 0) {
          firstFrameSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - launch_).count();
        }
        seen_[static_cast<size_t>(number)] = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  XCloseDisplay(display);
}

}  // namespace bench_video
