// Watches the X screen for the frame code the benchmark clips carry in their top rows: a
// row of twelve bands, the first always light, the last always dark, the ten between the
// frame number's bits (light for a set bit). Any player that shows the picture 1920 pixels
// wide at the screen's top left is followed the same way: which frames reached the screen,
// and when. The clips also carry a magenta band across their middle, found on the screen's
// middle row wherever a window shows the picture: the first picture of a player that starts
// in a window of its own size.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace bench_video {

// How the benchmark clips draw the code (an ffmpeg filter for a WxH picture at `fps`,
// `seconds` long, output labelled [bar]).
std::string FrameCodeFilter(int width, int height, int fps, int seconds);

// The magenta band across the middle of a WxH picture (input [main], output [marked]).
std::string MiddleMarkerFilter(int width, int height);

// The frame number a row of 0x00RRGGBB pixels shows; -1 when the row shows no code.
int ReadFrameCode(const std::vector<uint32_t>& row);
// True when a row of 0x00RRGGBB pixels crosses the middle band of a picture.
bool ShowsMiddleMarker(const std::vector<uint32_t>& row);

class ScreenFrameWatcher {
 public:
  struct Seen {
    int distinctFrames = 0;           // frame numbers below `frames` seen at least once
    double firstFrameSeconds = -1;    // from `launch` to the first code seen; -1 for none
    double firstPictureSeconds = -1;  // from `launch` to the first middle band; -1 for none
    std::vector<double> frameSeconds;  // per frame number: when first seen; -1 for never
    // Frame numbers first seen from `from` to `to` seconds after the launch.
    int FramesSeenBetween(double from, double to) const;
  };
  // Polls the screen named by DISPLAY every two milliseconds until Stop. `frames`: the
  // clip's frame count; `rowY`: the screen row read for the code; the middle row is read
  // for the band until it was seen.
  ScreenFrameWatcher(std::chrono::steady_clock::time_point launch, int frames, int rowY);
  ~ScreenFrameWatcher();
  ScreenFrameWatcher(const ScreenFrameWatcher&) = delete;
  ScreenFrameWatcher& operator=(const ScreenFrameWatcher&) = delete;

  Seen Stop();

 private:
  void Poll();

  std::chrono::steady_clock::time_point launch_;
  int rowY_;
  std::vector<double> seen_;  // per frame number, as Seen::frameSeconds
  double firstFrameSeconds_ = -1;
  double firstPictureSeconds_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace bench_video
