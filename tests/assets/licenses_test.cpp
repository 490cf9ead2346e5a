// The licences folder the settings form opens: one text per library and font the program ships
// with, and every common licence those texts refer to, so the folder stands on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/assets/asset_scenes.h"

namespace test {
namespace {

TEST(Licenses, EveryShippedLibraryHasItsLicenceText) {
  for (const char* name : {"vlc", "ffmpeg", "dav1d", "sdl2", "cairo", "pixman", "pango", "harfbuzz", "icu",
                           "freetype", "fontconfig", "libpng", "libjpeg-turbo", "zlib", "curl", "openssl", "glib",
                           "dejavu-fonts"}) {
    const std::string text = AssetBytes(std::string("licenses/") + name + ".txt");
    EXPECT_NE(text.find("Copyright"), std::string::npos) << name;
  }
}

TEST(Licenses, EveryCommonLicenceATextRefersToIsInTheFolder) {
  const std::regex reference("/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+-])");
  int references = 0;
  for (const auto& entry : std::filesystem::directory_iterator(AssetsFolder() / "licenses")) {
    if (!entry.is_regular_file()) continue;
    const std::string text = AssetBytes("licenses/" + entry.path().filename().string());
    for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
      std::string name = (*it)[1];
      if (!std::filesystem::exists(AssetsFolder() / "licenses" / "common" / (name + ".txt")) &&
          name.ends_with(".0")) {
        name.resize(name.size() - 2);
      }
      EXPECT_FALSE(AssetBytes("licenses/common/" + name + ".txt").empty())
          << entry.path().filename() << " refers to " << name;
      ++references;
    }
  }
  EXPECT_GT(references, 0);
}

}  // namespace
}  // namespace test
