/*
 * Checks the text that describes current playback, built from a plain input record, and the codec
 * names inside it. Film() supplies a complete video input; the tests change single fields of it
 * and compare the resulting lines, which are joined by CRLF with none after the last.
 * FormatPlaybackInfoFourcc is also called directly, for the choice between a code and its fallback
 * word.
 */
#include "core/playback_info_text.h"

#include <gtest/gtest.h>

#include "tests/core/locale_guard.h"

namespace player_core {
namespace {

// Puts the first character in the lowest byte, so "avc1" gives 0x31637661. The array type accepts
// only four characters plus the terminator, and the unsigned casts keep a negative char from
// spreading sign bits over the other bytes.
constexpr uint32_t Fourcc(const char (&c)[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(c[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(c[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c[2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(c[3])) << 24;
}

PlaybackInfoLabels PolishLabels() {
  return {L"Informacje", L"Obraz", L"Dźwięk", L"brak ścieżki audio", L"Tytuł", L"Napisy"};
}

// A 1.5 GB, 100-minute AVC film with two audio tracks and three subtitle tracks.
PlaybackInfoInput Film() {
  PlaybackInfoInput in;
  in.time_ms = 61000;
  in.length_ms = 6000000;
  in.file_name = L"film.mkv";
  in.video_width = 1920;
  in.video_height = 1080;
  in.has_video = true;
  in.video_fourcc = Fourcc("avc1");
  in.video_fps = 23.976;
  in.video_bitrate = 8000000;
  in.file_size = 1500000000;
  in.has_audio = true;
  in.audio_track_count = 2;
  in.audio_track_count_text = L"2";
  in.audio_fourcc = Fourcc("mp4a");
  in.audio_channels = 6;
  in.subtitle_text = L"Polski";
  in.subtitle_track_count = 3;
  in.subtitle_track_count_text = L"3";
  in.labels = PolishLabels();
  return in;
}

TEST(BuildPlaybackInfoText, AFilmUnderAPolishLocale) {
  test::ProcessLocale polish("pl_PL.UTF-8");  // numbers keep "." whether or not it exists
  // The rate comes from file size over length: 1500000000 * 8 bits / 6000 s = 2000000 b/s, shown
  // as 2.0 although the track states 8000000. The frame rate 23.976 rounds to 23.98.
  EXPECT_EQ(BuildPlaybackInfoText(Film()),
            L"Informacje: 00:01:01/01:40:00\r\n"
            L"Obraz: AVC1 1920x1080 23.98 fps 2.0 mb/s\r\n"
            L"Dźwięk: MP4A 6ch (2)\r\n"
            L"Napisy: Polski (3)");
}

TEST(BuildPlaybackInfoText, PictureLineCases) {
  struct Case {
    const char* what;
    void (*change)(PlaybackInfoInput&);
    const wchar_t* line;
  } cases[] = {
      {"25 fps loses its zeros", [](PlaybackInfoInput& in) { in.video_fps = 25.0; }, L"Obraz: AVC1 1920x1080 25 fps 2.0 mb/s"},
      {"29.5 keeps one decimal", [](PlaybackInfoInput& in) { in.video_fps = 29.5; }, L"Obraz: AVC1 1920x1080 29.5 fps 2.0 mb/s"},
      {"0.01 fps shows nothing", [](PlaybackInfoInput& in) { in.video_fps = 0.01; }, L"Obraz: AVC1 1920x1080 2.0 mb/s"},
      {"unknown size: the track's rate", [](PlaybackInfoInput& in) { in.file_size = 0; }, L"Obraz: AVC1 1920x1080 23.98 fps 8.0 mb/s"},
      {"unknown length: the track's rate", [](PlaybackInfoInput& in) { in.length_ms = 0; }, L"Obraz: AVC1 1920x1080 23.98 fps 8.0 mb/s"},
      {"no rate at all", [](PlaybackInfoInput& in) { in.file_size = 0; in.video_bitrate = 0; }, L"Obraz: AVC1 1920x1080 23.98 fps"},
      {"no video track", [](PlaybackInfoInput& in) { in.has_video = false; }, L"Obraz: video 1920x1080 2.0 mb/s"},
      {"unprintable code", [](PlaybackInfoInput& in) { in.video_fourcc = 0x31637601; }, L"Obraz: video 1920x1080 23.98 fps 2.0 mb/s"},
      {"no size", [](PlaybackInfoInput& in) { in.video_height = 0; }, L"Obraz: AVC1 23.98 fps 2.0 mb/s"},
  };
  for (const auto& c : cases) {
    // A fresh film per case keeps one change from leaking into the next. Clearing has_video hides
    // the frame rate too, while the picture size and the file's rate stay.
    PlaybackInfoInput in = Film();
    c.change(in);
    const std::wstring text = BuildPlaybackInfoText(in);
    const size_t start = text.find(L"Obraz:");
    ASSERT_NE(start, std::wstring::npos) << c.what;
    EXPECT_EQ(text.substr(start, text.find(L"\r\n", start) - start), c.line) << c.what;
  }
}

TEST(BuildPlaybackInfoText, AudioAndSubtitleLines) {
  PlaybackInfoInput in = Film();
  // Without audio one label replaces codec, channels and count. A zero subtitle count drops the
  // brackets even though the count text still holds "3".
  in.has_audio = false;
  in.subtitle_track_count = 0;
  in.subtitle_text = L"wyłączone";
  in.no_time_line = true;
  EXPECT_EQ(BuildPlaybackInfoText(in),
            L"Obraz: AVC1 1920x1080 23.98 fps 2.0 mb/s\r\nDźwięk: brak ścieżki audio\r\nNapisy: wyłączone");
  in = Film();
  // Zero channels drop the "ch" part, but the track count stays.
  in.audio_channels = 0;
  in.audio_fourcc = 0;
  EXPECT_NE(BuildPlaybackInfoText(in).find(L"\r\nDźwięk: audio (2)\r\n"), std::wstring::npos);
}

// With no length set, the time stands alone. The file name fills in while the title is empty, and
// a missing audio track drops its line instead of showing the label a film gets.
TEST(BuildPlaybackInfoText, AudioOnlyMediaShowTitleOrFileName) {
  PlaybackInfoInput in;
  in.audio_only = true;
  in.time_ms = 5000;
  in.file_name = L"song.mp3";
  in.has_audio = true;
  in.audio_fourcc = Fourcc("mpga");
  in.audio_channels = 2;
  in.labels = PolishLabels();
  EXPECT_EQ(BuildPlaybackInfoText(in), L"Informacje: 00:00:05\r\nTytuł: song.mp3\r\nDźwięk: MPGA 2ch");
  in.title = L"Radio Jazz";
  in.has_audio = false;
  EXPECT_EQ(BuildPlaybackInfoText(in), L"Informacje: 00:00:05\r\nTytuł: Radio Jazz");
}

TEST(FormatPlaybackInfoFourcc, LowestByteFirstUpperCased) {
  EXPECT_EQ(FormatPlaybackInfoFourcc(Fourcc("avc1"), L"video"), L"AVC1");
  EXPECT_EQ(FormatPlaybackInfoFourcc(Fourcc("h264"), L"video"), L"H264");
  EXPECT_EQ(FormatPlaybackInfoFourcc(Fourcc("s16l"), L"audio"), L"S16L");
  EXPECT_EQ(FormatPlaybackInfoFourcc(0, L"audio"), L"audio");
  EXPECT_EQ(FormatPlaybackInfoFourcc(0x7F616161, L"audio"), L"audio");  // DEL is not printable
  // Spaces count as printable, so the fallback is not used; a single unprintable byte rejects the
  // whole code.
  EXPECT_EQ(FormatPlaybackInfoFourcc(0x20202020, L"x"), L"    ");
}

}  // namespace
}  // namespace player_core
