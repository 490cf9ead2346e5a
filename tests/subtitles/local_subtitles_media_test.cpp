// A subtitle beside a real clip reaches the player state's list the way the open routine
// fetches it: a scan on a thread of its own, its result taken through a future.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <vector>

#include "core/player_state.h"
#include "subtitles/local_subtitle_scan.h"
#include "subtitles/posix_local_subtitle_services.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(LocalSubtitlesBesideAClip, AppearInThePlayerStatesList) {
  const fs::path generated = test::GeneratedMedia(
      "subtitle_scan_clip.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1",
                                 "-c:v", "mpeg4"});
  test::TempDir dir;
  const fs::path clip = dir.path() / "Wakacje nad morzem.mkv";
  fs::copy_file(generated, clip);
  dir.Write("Wakacje nad morzem.srt", "1\n00:00:00,000 --> 00:00:01,000\nMorze\n");
  // Windows-1250 frames, as old Polish subtitle files are.
  dir.Write("Wakacje nad morzem.txt", "{1}{10}Pla\xBF\x61\n{11}{20}Fale\n{21}{30}Koniec\n");
  dir.Write("opis.txt", "Film z wakacji.\nNagrany latem.\nBez napisów.\nKoniec.\n");

  const std::wstring media = clip.wstring();
  std::future<std::vector<player_core::LocalSubtitleFile>> scan = std::async(std::launch::async, [media] {
    tl::PosixLocalSubtitleServices services;
    std::vector<player_core::LocalSubtitleFile> found;
    player_core::ScanLocalSubtitles(media, services, &found);
    return found;
  });
  player_core::PlayerState state;
  state.media_path = media;
  for (auto& file : scan.get()) state.local_subtitles.push_back(std::move(file));

  const std::vector<player_core::LocalSubtitleFile> wanted = {
      {(dir.path() / "Wakacje nad morzem.srt").wstring(), L"Wakacje nad morzem.srt"},
      {(dir.path() / "Wakacje nad morzem.txt").wstring(), L"Wakacje nad morzem.txt"},
  };
  EXPECT_EQ(state.local_subtitles, wanted);
}

}  // namespace
