#include "subtitles/camera_recording_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsCameraRecordingName, RecognisesTheNamesCamerasAndPhonesGive) {
  const struct {
    const wchar_t* path;
    bool camera;
  } cases[] = {
      {L"/Videos/GOPR0001.MP4", true},
      {L"/Videos/GOPR001.MP4", false},  // three digits
      {L"img_0001.mov", true},          // letter case does not matter
      {L"IMG_00001.mov", false},
      {L"C0012.MP4", true},
      {L"C12345.MP4", false},
      {L"DSC01234.JPG", true},
      {L"GX010123.MP4", true},
      {L"GL010123.LRV", true},
      {L"GX01012.MP4", false},
      {L"DJI_0042.MP4", true},
      {L"DSCN0042.AVI", true},
      {L"MVI_1234.MOV", true},
      {L"20240229_120000.mp4", true},
      {L"20240229120000.mp4", true},
      {L"20230229_120000.mp4", false},  // 2023 is no leap year
      {L"21000229_120000.mp4", false},  // a century is no leap year ...
      {L"20000229_120000.mp4", true},   // ... unless it divides by 400
      {L"19691231_235959.mp4", false},  // before 1970
      {L"22000101_000000.mp4", false},  // after 2199
      {L"20240431_120000.mp4", false},  // April has 30 days
      {L"20240131_240000.mp4", false},
      {L"20240131_236000.mp4", false},
      {L"20240131_235960.mp4", false},
      {L"20240131-235959.mp4", false},
      {L"VID_20240131_235959.mp4", true},
      {L"PRO_VID_20240131_235959.mp4", true},
      {L"LRV_20240131235959.lrv", true},
      {L"VID_20240131_235959_01_123.insv", true},
      {L"VID_20240131_235959_02_123.insv", false},  // only 0 or 1
      {L"VID_20240131_235959_00_12.insv", false},
      {L"VID_20240131235959_00_123.insv", false},   // the tail needs the 15-character stamp
      {L"GOPR0001.LRV.mp4", false},  // only the last dot ends the stem
      {L"/DCIM/GOPR0001/movie.mp4", false},  // folders do not count
      {L"C:\\DCIM\\GOPR0001.MP4", true},
      {L"GOPR0001", true},
      {L".mp4", false},
      {L"", false},
      {L"Film o kotach.mkv", false},
      {L"GOPR\x0661\x0662\x0663\x0664.MP4", false},  // digits are ASCII digits only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(player_core::IsCameraRecordingName(c.path), c.camera) << std::wstring(c.path).size();
  }
}

TEST(IsCameraRecordingName, StemsLongerThan64CharactersNeverMatch) {
  // "IMG_" and 60 more characters: pattern-shaped names are only checked up to 64.
  EXPECT_FALSE(player_core::IsCameraRecordingName(L"IMG_" + std::wstring(61, L'1') + L".mp4"));
  EXPECT_FALSE(player_core::IsCameraRecordingName(std::wstring(65, L'C') + L".mp4"));
}

TEST(CameraNameTimestamp, NeedsAllDigitsAndARealMoment) {
  using player_core::camera_name_detail::Timestamp;
  EXPECT_TRUE(Timestamp(L"19700101000000"));
  EXPECT_TRUE(Timestamp(L"21991231_235959"));
  EXPECT_FALSE(Timestamp(L"2024013123595"));
  EXPECT_FALSE(Timestamp(L"2024013a_235959"));
  EXPECT_FALSE(Timestamp(L"20240100_120000"));
  EXPECT_FALSE(Timestamp(L"20241301_120000"));
  EXPECT_FALSE(Timestamp(L"202401311235959"));  // 15 characters without "_"
}

}  // namespace
