/*
 * Builds the status-line media description piece by piece; an unknown value either drops its piece
 * together with the separator or is replaced by a fallback label. An optional time line comes
 * first. Audio-only media then ends after its title and audio lines, while other media goes on
 * with video, audio and subtitle lines. The helpers turn codec codes, channel counts, frame rates
 * and bitrates into short texts and keep nothing between calls.
 */
#include "core/playback_info_text.h"

#include <cmath>
#include <limits>

#include "core/time_presentation.h"
#include "platform/locale_free_number.h"

namespace player_core {
namespace {

using player::core::playback_presentation::FormatDurationFull;

std::wstring FormatChannels(uint32_t count) {
  if (count == 0) return std::wstring();
  return L" " + FormatInteger(count) + L"ch";
}

std::wstring FormatFrameRate(double fps) {
  // Zeros go before the point: "25.00" becomes "25." and then "25", while "30.00" keeps its first
  // 0 because the point stops the loop.
  std::wstring text = FormatFixedDecimal(fps, 2);
  while (!text.empty() && text.back() == L'0') text.pop_back();
  if (!text.empty() && text.back() == L'.') text.pop_back();
  return text;
}

// floor(size x 8000 / length): bits per second of the whole file.
uint64_t AverageBitrate(uint64_t size_bytes, int64_t length_ms) {
  const auto length = static_cast<uint64_t>(length_ms);
  // 8 bits times 1000 ms gives the 8000. A product beyond 64 bits would wrap, so larger sizes go
  // through long double. The length must be positive: 750,000,000 bytes over 6,000,000 ms give
  // 1,000,000.
  if (size_bytes <= std::numeric_limits<uint64_t>::max() / 8000) return size_bytes * 8000 / length;
  return static_cast<uint64_t>(std::floor(static_cast<long double>(size_bytes) * 8000.0L / static_cast<long double>(length)));
}

std::wstring UnsignedText(uint64_t value) {
  std::wstring digits;
  do {
    digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace

std::wstring FormatPlaybackInfoFourcc(uint32_t code, const std::wstring& fallback) {
  if (code == 0) return fallback;
  std::wstring text;
  for (int i = 0; i < 4; ++i) {
    // 0x34363268 yields h, 2, 6, 4 and so "H264".
    const uint32_t byte = (code >> (8 * i)) & 0xFFu;
    if (byte < 32 || byte > 126) return fallback;
    text.push_back(static_cast<wchar_t>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte));
  }
  return text;
}

std::wstring BuildPlaybackInfoText(const PlaybackInfoInput& in) {
  const PlaybackInfoLabels& labels = in.labels;
  std::wstring text;
  if (!in.no_time_line) {
    text += labels.info_label + L": " + FormatDurationFull(in.time_ms);
    if (in.length_ms > 0) text += L"/" + FormatDurationFull(in.length_ms);
    text += L"\r\n";
  }
  const std::wstring audio_codec =
      FormatPlaybackInfoFourcc(in.audio_fourcc, labels.audio_codec_fallback) + FormatChannels(in.audio_channels);

  if (in.audio_only) {
    text += labels.title_label + L": " + (in.title.empty() ? in.file_name : in.title);
    if (in.has_audio) text += L"\r\n" + labels.audio_label + L": " + audio_codec;
    return text;
  }

  // Code 0 forces the fallback label when no video track is selected.
  text += labels.video_label + L": " +
          FormatPlaybackInfoFourcc(in.has_video ? in.video_fourcc : 0, labels.video_codec_fallback);
  if (in.video_width != 0 && in.video_height != 0) {
    text += L" " + UnsignedText(in.video_width) + L"x" + UnsignedText(in.video_height);
  }
  if (in.has_video && in.video_fps > 0.01) text += L" " + FormatFrameRate(in.video_fps) + L" fps";
  uint64_t bitrate = in.video_bitrate;
  // The whole-file average, which counts every stream, replaces the track's own rate; an average
  // of 0 keeps it.
  if (in.file_size != 0 && in.length_ms > 0) {
    const uint64_t average = AverageBitrate(in.file_size, in.length_ms);
    if (average > 0) bitrate = average;
  }
  if (bitrate > 0) text += L" " + FormatFixedDecimal(static_cast<double>(bitrate) / 1000000.0, 1) + L" mb/s";
  text += L"\r\n";

  if (in.has_audio && in.audio_track_count != 0) {
    text += labels.audio_label + L": " + audio_codec + L" (" + in.audio_track_count_text + L")";
  } else {
    text += labels.audio_label + L": " + labels.no_audio_text;
  }

  text += L"\r\n" + labels.subtitle_label + L": " + in.subtitle_text;
  if (in.subtitle_track_count != 0) text += L" (" + in.subtitle_track_count_text + L")";
  return text;
}

}  // namespace player_core
