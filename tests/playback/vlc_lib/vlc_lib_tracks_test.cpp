// Track lists, selection and added subtitle files, with the real libvlc.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vlc/vlc.h>

#include "playback/vlc_lib/vlc_lib.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib_private.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace vlc_lib;
using vlc_test::kHang;
using vlc_test::Recorder;
using vlc_test::WaitUntil;

// Adds subtitle polling to the player fixture. Track lists fill in while the media plays, so the
// tests poll for the tracks they need before they check them.
class VlcLibTracks : public vlc_test::PlayerFixture {
 protected:
  std::vector<TrackInfo> Subtitles() {
    std::vector<TrackInfo> list;
    GetSubtitleTracks(player_, &list);
    return list;
  }
  // Returns a pointer into the caller's `list`, or null when the time runs out. Each call replaces
  // the contents of `list`, so a pointer from an earlier call with the same vector must not be
  // used afterwards.
  const TrackInfo* WaitForSubtitleWithPrefix(const std::string& prefix, std::vector<TrackInfo>& list) {
    WaitUntil([&] {
      list = Subtitles();
      for (const auto& t : list) if (t.id.rfind(prefix, 0) == 0) return true;
      return false;
    }, kHang);
    // The polling lambda reports just true or false, so the matching element is looked up again in
    // the last list it stored.
    for (const auto& t : list) if (t.id.rfind(prefix, 0) == 0) return &t;
    return nullptr;
  }
};

TEST_F(VlcLibTracks, MultiTrackFileListsNamesLanguagesAndDetails) {
  ASSERT_TRUE(OpenMediaPath(player_, vlc_test::MultiTrackClip().wstring(), nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  SetPause(player_, true);
  std::vector<TrackInfo> audio, video, subtitles;
  // Waiting for three audio tracks comes first, because the checks below index the list directly.
  ASSERT_TRUE(WaitUntil([&] { GetAudioTracks(player_, &audio); return audio.size() == 3; }, kHang));
  GetVideoTracks(player_, &video);
  GetSubtitleTracks(player_, &subtitles);

  // A track with a title and a language is named "title (language)"; with a language alone, as for
  // the next track, the name is the language.
  EXPECT_EQ(audio[0].name, L"Polski (pol)");
  EXPECT_EQ(audio[0].language, L"pol");
  EXPECT_EQ(audio[1].name, L"eng");
  // The clip gives this track neither title nor language, so both the numbered fallback and a bare
  // language reported for the track are accepted.
  EXPECT_TRUE(audio[2].name == L"Audio #3" || audio[2].name == audio[2].language) << audio[2].language;
  // The clip's sine sources name no sample rate, so ffmpeg's default of 44100 Hz mono comes
  // through.
  EXPECT_EQ(audio[0].sample_rate, 44100u);
  EXPECT_EQ(audio[0].channels, 1u);
  EXPECT_EQ(std::count_if(audio.begin(), audio.end(), [](const TrackInfo& t) { return t.selected; }), 1);
  for (const auto& t : audio) EXPECT_EQ(t.id.rfind("audio/", 0), 0u) << t.id;

  ASSERT_EQ(video.size(), 1u);
  EXPECT_EQ(video[0].name, L"Video #1 (720x576)");
  EXPECT_EQ(video[0].width, 720u);
  // The display aspect is the pixel ratio times the sample aspect: 720/576 = 1.25, times 16/11
  // gives about 1.818.
  EXPECT_NEAR(video[0].aspect_ratio, 720.0 / 576.0 * 16.0 / 11.0, 0.01);
  EXPECT_NEAR(video[0].frame_rate, 25.0, 0.01);
  // The codec is a four-character code with the first letter in the lowest byte, so "h264" is
  // 0x34363268.
  EXPECT_EQ(video[0].codec, static_cast<uint32_t>('h' | '2' << 8 | '6' << 16 | '4' << 24));

  ASSERT_EQ(subtitles.size(), 2u);
  EXPECT_EQ(subtitles[0].name, L"Napisy wymuszone (pol)");
  // The clip's arguments set no forced disposition; the title, Polish for "forced subtitles", is
  // what marks this track.
  EXPECT_TRUE(subtitles[0].forced);
  EXPECT_EQ(subtitles[1].name, L"English (eng)");
  EXPECT_FALSE(subtitles[1].forced);

  // Selection by id: the other audio track, then the same again (nothing to change).
  ASSERT_TRUE(SelectAudioTrack(player_, audio[1].id));
  // Selection takes effect some time after the call returns, so the list is polled until the new
  // track is selected and the old one is not.
  EXPECT_TRUE(WaitUntil([&] { GetAudioTracks(player_, &audio); return audio[1].selected && !audio[0].selected; }, kHang));
  EXPECT_TRUE(SelectAudioTrack(player_, audio[1].id));
  // An unknown id, an empty id and the id of a video track are all refused.
  EXPECT_FALSE(SelectAudioTrack(player_, "audio/999"));
  EXPECT_FALSE(SelectAudioTrack(player_, ""));
  EXPECT_FALSE(SelectAudioTrack(player_, video[0].id));
  ASSERT_TRUE(SelectSubtitleTrack(player_, subtitles[1].id));
  EXPECT_TRUE(WaitUntil([&] { GetSubtitleTracks(player_, &subtitles); return subtitles[1].selected; }, kHang));
  DisableSubtitles(player_);
  EXPECT_TRUE(WaitUntil([&] {
    GetSubtitleTracks(player_, &subtitles);
    return !subtitles[0].selected && !subtitles[1].selected;
  }, kHang));
}

TEST_F(VlcLibTracks, AddedSubtitleFileGetsTheFileUriIdAndMapsBack) {
  test::TempDir dir;
  // The two escaped bytes are the UTF-8 form of one Polish letter. A hex escape runs on through
  // following hex digits; here the "t" ends it. The letter and the space both need escaping in the
  // file URI that the id is built from.
  const auto srt = vlc_test::WriteSrt(dir.path(), "zewn\xC4\x99trzne napisy.srt");
  const std::wstring srt_path = platform::Utf8ToWide(srt.c_str());
  ASSERT_TRUE(OpenMediaPath(player_, vlc_test::Clip(5).wstring(), nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  ASSERT_TRUE(AddSubtitleFile(player_, srt_path, true));
  // The id of an external track starts with the MD5 of the file's URI and a slash, so a test can
  // work out the prefix from the path alone.
  const std::string prefix = Md5Hex(FileUriFromPath(srt_path)) + "/";
  std::vector<TrackInfo> list;
  const TrackInfo* added = WaitForSubtitleWithPrefix(prefix, list);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(GetExternalSubtitleFile(player_, added->id), srt_path);
  EXPECT_TRUE(SubtitleTrackMatchesFile(added->id, srt_path));
  EXPECT_FALSE(SubtitleTrackMatchesFile(added->id, (dir.path() / "other.srt").wstring()));
  EXPECT_TRUE(SelectSubtitleTrack(player_, added->id));
  // An id of the embedded form belongs to no added file, so the lookup gives an empty path.
  EXPECT_EQ(GetExternalSubtitleFile(player_, "spu/2"), L"");

  // A second file gets its own id, and the first keeps its own.
  const auto second = vlc_test::WriteSrt(dir.path(), "second.srt");
  ASSERT_TRUE(AddSubtitleFile(player_, second.wstring(), false));
  const std::string second_prefix = Md5Hex(FileUriFromPath(second.wstring())) + "/";
  // This refills `list`, so `added` from above is no longer valid; the next line searches for the
  // first file again.
  ASSERT_NE(WaitForSubtitleWithPrefix(second_prefix, list), nullptr);
  EXPECT_NE(WaitForSubtitleWithPrefix(prefix, list), nullptr);
  EXPECT_FALSE(AddSubtitleFile(player_, L"", true));
}

// A subtitle file whose name is no UTF-8 is added by its bytes and maps back to its path.
TEST_F(VlcLibTracks, AnAddedSubtitleFileWhoseNameIsNoUtf8KeepsItsBytes) {
  test::TempDir dir;
  // The byte 0xFF cannot occur in valid UTF-8, so this name has no regular decoding. NameToWide
  // must keep the byte recoverable, which the URI check below shows by expecting it back as %FF.
  const auto srt = vlc_test::WriteSrt(dir.path(), "napisy\xff.srt");
  const std::wstring srt_path = tl::platform::NameToWide(srt.string());
  EXPECT_EQ(FileUriFromPath(srt_path), "file://" + dir.path().string() + "/napisy%FF.srt");
  ASSERT_TRUE(OpenMediaPath(player_, vlc_test::Clip(5).wstring(), nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  ASSERT_TRUE(AddSubtitleFile(player_, srt_path, true));
  std::vector<TrackInfo> list;
  const TrackInfo* added = WaitForSubtitleWithPrefix(Md5Hex(FileUriFromPath(srt_path)) + "/", list);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(GetExternalSubtitleFile(player_, added->id), srt_path);
  EXPECT_TRUE(SubtitleTrackMatchesFile(added->id, srt_path));
}

TEST_F(VlcLibTracks, FileAddedBeforeStartIsTellApartFromAFoundSidecar) {
  test::TempDir dir;
  const auto movie = dir.path() / "movie.mkv";
  // The movie is copied so that the sidecar can lie next to it in a temporary directory, away from
  // the shared generated clip.
  std::filesystem::copy_file(vlc_test::Clip(5), movie);
  vlc_test::WriteSrt(dir.path(), "movie.srt");  // found by the library on its own
  const auto chosen = vlc_test::WriteSrt(dir.path(), "chosen.srt");

  // The media is set by hand here, not through OpenMediaPath, so that the subtitle file can be
  // added before playback starts. The player holds its own reference after set_media, so the test
  // releases its own at once.
  libvlc_media_t* media = CreateMediaForPlayback(instance_, movie.string());
  ASSERT_NE(media, nullptr);
  ExpectPlayerMedia(player_, media);
  libvlc_media_player_set_media(player_, media);
  libvlc_media_release(media);
  ASSERT_TRUE(AddSubtitleFile(player_, chosen.wstring(), true));
  ASSERT_TRUE(Play(player_));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  const std::string prefix = Md5Hex(FileUriFromPath(chosen.wstring())) + "/";
  std::vector<TrackInfo> list;
  const TrackInfo* added = WaitForSubtitleWithPrefix(prefix, list);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(GetExternalSubtitleFile(player_, added->id), chosen.wstring());
  // The sidecar the library found gets its own file id, not the added file's.
  const auto sidecar = dir.path() / "movie.srt";
  // The search refills `list`, which ends the validity of `added`; the checks that used it are
  // done by now.
  const TrackInfo* found = WaitForSubtitleWithPrefix(Md5Hex(FileUriFromPath(sidecar.wstring())) + "/", list);
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(SubtitleTrackMatchesFile(found->id, sidecar.wstring()));
  EXPECT_FALSE(SubtitleTrackMatchesFile(found->id, chosen.wstring()));
  // Both the chosen file and the sidecar must count as external, giving two.
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const TrackInfo& t) { return IsExternalTrackId(t.id); }), 2);
}

// A subtitle file beside the movie with the same base name, opened by the library on its
// own, gets the file-URI id of that file; the movie's own subtitle tracks keep "spu/<n>".
TEST_F(VlcLibTracks, SidecarFoundByTheLibraryGetsTheFileUriId) {
  struct Case {
    const char* label;
    std::filesystem::path (*source)();
    size_t embedded;
  };
  // Lambdas without captures convert to plain function pointers, which lets Clip, which takes a
  // length, fit the argument-free `source` member.
  const Case cases[] = {
      {"clip without subtitles", [] { return vlc_test::Clip(5); }, 0},
      {"clip with two subtitle tracks", [] { return vlc_test::MultiTrackClip(); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    const auto movie = dir.path() / "clip.mkv";
    std::filesystem::copy_file(c.source(), movie);
    const auto srt = vlc_test::WriteSrt(dir.path(), "clip.srt");
    // The player is reused for both cases. Without this, the state event left from the first case
    // would satisfy the second wait at once.
    recorder_->Clear();
    ASSERT_TRUE(OpenMediaPath(player_, movie.wstring(), nullptr, nullptr, false, false, false, nullptr));
    ASSERT_TRUE(recorder_->WaitForState(2, kHang));
    // The library lists the embedded tracks and the sidecar as it meets them: all of them first.
    ASSERT_TRUE(WaitUntil([&] { return Subtitles().size() >= c.embedded + 1; }, kHang));
    std::vector<TrackInfo> list;
    const TrackInfo* found = WaitForSubtitleWithPrefix(Md5Hex(FileUriFromPath(srt.wstring())) + "/", list);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(IsExternalTrackId(found->id)) << found->id;
    EXPECT_TRUE(SubtitleTrackMatchesFile(found->id, srt.wstring()));
    EXPECT_FALSE(SubtitleTrackMatchesFile(found->id, (dir.path() / "other.srt").wstring()));
    EXPECT_EQ(GetExternalSubtitleFile(player_, found->id), srt.wstring());
    ASSERT_EQ(list.size(), c.embedded + 1);
    for (const auto& t : list) {
      // `found` points into `list`, so comparing addresses is enough to skip the sidecar and leave
      // the embedded tracks.
      if (&t == found) continue;
      EXPECT_EQ(t.id.rfind("spu/", 0), 0u) << t.id;
      EXPECT_FALSE(IsExternalTrackId(t.id)) << t.id;
    }
    EXPECT_TRUE(SelectSubtitleTrack(player_, found->id));
  }
}

TEST_F(VlcLibTracks, SubtitleDelayAndTextSettings) {
  ASSERT_TRUE(OpenMediaPath(player_, vlc_test::Clip(5).wstring(), nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  SetSubtitleDelay(player_, 250000);
  EXPECT_EQ(GetSubtitleDelay(player_), 250000);
  SetAudioDelay(player_, -40000);
  EXPECT_EQ(GetAudioDelay(player_), -40000);
  // The scale is stored as a whole percentage with a lower bound: 0.05 would be 5 but is raised to
  // 10, while 2.0 becomes 200.
  const struct {
    float scale;
    int64_t percent;
  } scales[] = {{0.05f, 10}, {2.0f, 200}, {1.0f, 100}};
  for (const auto& s : scales) {
    SetSubtitleTextScale(player_, s.scale);
    int64_t percent = 0;
    ASSERT_TRUE(core::GetPlayerInteger(player_, "sub-text-scale", &percent));
    EXPECT_EQ(percent, s.percent) << s.scale;
  }
  // The top byte of the colour is dropped: 0xFF123456 is stored as 0x123456.
  SetSubtitleTextColor(player_, 0xFF123456u);
  int64_t color = 0;
  ASSERT_TRUE(core::GetPlayerInteger(player_, "freetype-color", &color));
  EXPECT_EQ(color, 0x123456);
  // The test makes no seek of its own, so the Seeked event awaited below has to come from this
  // refresh.
  RefreshExternalSubtitleCue(player_);
  EXPECT_TRUE(recorder_->WaitForKind(Seeked, kHang));
}

}  // namespace
