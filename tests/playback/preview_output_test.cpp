/*
 * Drives the preview's output by hand, without a player, and checks which frames it holds on to. A
 * frame is kept only while a capture is armed; accepting it disarms the capture and sets the frame
 * aside until it is taken. Buffer reference counts show ownership: 1 means that only the test
 * holds the buffer, 2 that the output holds it too.
 */
#include "playback/preview_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/pixel_buffer.h"
#include "playback/video/metal_video_surface.h"

namespace tl::platform {
namespace {

// The default buffer is larger than the 60 by 40 visible size that Show passes by default, as
// decoded buffers may have padding.
PixelBufferRef Buffer(uint32_t width = 64, uint32_t height = 48) {
  return PixelBuffer::CreateBiPlanar420(kPixelFormat420v, width, height);
}

// Hands a frame to the output as the surface output would; the caller keeps its own reference.
void Show(PreviewOutput& output, const PixelBufferRef& buffer, unsigned width = 60, unsigned height = 40) {
  PreviewOutput::Frame(&output, buffer.get(), width, height, 1, 1);
}

TEST(PreviewOutput, FramesWhileNoCaptureIsArmedAreCountedButNotKept) {
  PreviewOutput output(true);
  int wakes = 0;
  output.RegisterVideoOutput(nullptr, [&] { ++wakes; });
  const auto buffer = Buffer();
  for (int i = 0; i < 3; ++i) Show(output, buffer);
  EXPECT_EQ(output.Received(), 3u);
  // Still 1: the output took no reference to the buffer, although it counted all three frames.
  EXPECT_EQ(buffer->reference_count(), 1u);
  EXPECT_EQ(wakes, 0);
  EXPECT_FALSE(output.CaptureOutput().hasFrame);
}

TEST(PreviewOutput, AnArmedCaptureKeepsTheNewestFrameAndWakesTheWorkerOutsideItsLock) {
  PreviewOutput output(true);
  std::vector<player_core::PreviewCaptureState> seen;
  // The worker asks the output from inside the wake; with the output's lock held this would
  // never return.
  output.RegisterVideoOutput(nullptr, [&] { seen.push_back(output.CaptureOutput()); });
  output.BeginCapture();
  const auto first = Buffer();
  const auto second = Buffer(96, 64);
  Show(output, first, 60, 40);
  EXPECT_EQ(first->reference_count(), 2u);
  Show(output, second, 90, 60);
  EXPECT_EQ(first->reference_count(), 1u) << "the older pending frame is let go";
  EXPECT_EQ(second->reference_count(), 2u);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].armed);
  EXPECT_TRUE(seen[1].hasFrame);
  EXPECT_EQ(seen[1].width, 90u) << "the visible size, not the buffer's";
  EXPECT_EQ(seen[1].height, 60u);

  ASSERT_TRUE(output.AcceptOutputFrame());
  EXPECT_FALSE(output.CaptureOutput().armed) << "accepting disarms";
  EXPECT_FALSE(output.AcceptOutputFrame());
  Show(output, first);
  EXPECT_EQ(first->reference_count(), 1u) << "disarmed again";
  // Taking hands the frame and its reference to the caller. The second take finds nothing, and
  // resetting the taken frame brings the count back to 1.
  auto accepted = output.TakeAcceptedFrame();
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(accepted->pixelBuffer(), second.get());
  EXPECT_EQ(output.TakeAcceptedFrame(), nullptr);
  accepted.reset();
  EXPECT_EQ(second->reference_count(), 1u);
}

TEST(PreviewOutput, EachOperationDropsWhatItShould) {
  enum Op { Discard, Suspend, Invalidate, Begin, Clear };
  // Discard drops the pending frame and stays armed for the next one; Suspend also disarms.
  // Invalidate and Clear let go of the accepted frame as well. Begin arms afresh, so a pending
  // frame from before is dropped.
  const struct {
    Op op;
    bool armed_after, pending_kept, accepted_kept;
  } kCases[] = {
      {Discard, true, false, true},      {Suspend, false, false, true}, {Invalidate, false, false, false},
      {Begin, true, false, true},        {Clear, false, false, false},
  };
  for (const auto& c : kCases) {
    PreviewOutput output(false);
    int wakes = 0;
    output.RegisterVideoOutput(nullptr, [&] { ++wakes; });
    const auto accepted = Buffer();
    const auto pending = Buffer();
    // Two rounds put the output in its fullest state: the first frame accepted and not yet taken,
    // the second pending, capture armed. Both buffers then have a count of 2.
    output.BeginCapture();
    Show(output, accepted);
    ASSERT_TRUE(output.AcceptOutputFrame());
    output.BeginCapture();
    Show(output, pending);
    switch (c.op) {
      case Discard: output.DiscardOutputFrame(); break;
      case Suspend: output.SuspendCapture(); break;
      case Invalidate: output.InvalidateOutput(); break;
      case Begin: output.BeginCapture(); break;
      case Clear: output.ClearVideoOutputCallbacks(); break;
    }
    EXPECT_EQ(output.CaptureOutput().armed, c.armed_after) << c.op;
    EXPECT_EQ(pending->reference_count(), c.pending_kept ? 2u : 1u) << c.op;
    EXPECT_EQ(accepted->reference_count(), c.accepted_kept ? 2u : 1u) << c.op;
    if (c.op == Clear) {
      // Arming again makes the next frame one that would normally wake the worker. The count stays
      // at the 2 wakes from the setup.
      output.BeginCapture();
      Show(output, pending);
      EXPECT_EQ(wakes, 2) << "no wake function after clearing";
    }
  }
}

TEST(PreviewOutput, PathsBecomeUtf8AndAnUnconvertiblePathIsRefused) {
  PreviewOutput output(true);
  std::string mrl = "untouched";
  EXPECT_TRUE(output.ConvertMediaPath(L"/filmy/Źdźbło ćma.mkv", mrl));
  // Letters outside ASCII become two bytes each, such as C5 B9 for the first one after the slash.
  EXPECT_EQ(mrl, "/filmy/\xC5\xB9\x64\xC5\xBA\x62\xC5\x82o \xC4\x87ma.mkv");
  std::wstring broken = L"/filmy/x";
  // A surrogate on its own has no valid UTF-8 form, so the conversion has to fail. An empty path
  // is refused as well.
  broken.push_back(static_cast<wchar_t>(0xD800));  // a lone surrogate
  EXPECT_FALSE(output.ConvertMediaPath(broken, mrl));
  EXPECT_FALSE(output.ConvertMediaPath(L"", mrl));
  EXPECT_TRUE(output.HardwareDecodingEnabled());
  EXPECT_FALSE(PreviewOutput(false).HardwareDecodingEnabled());
  EXPECT_FALSE(output.InitializeThread());
  EXPECT_EQ(output.Decoded(), 0u) << "no media yet";
}

}  // namespace
}  // namespace tl::platform
