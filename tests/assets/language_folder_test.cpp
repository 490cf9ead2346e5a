// The language folder: every UI language the settings offer (Polish and one per translation
// file) has the test voice the voice-over tab plays, named after the language.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/assets/asset_scenes.h"

namespace test {
namespace {

bool LooksLikeMp3(const std::string& bytes) {
  if (bytes.size() < 4) return false;
  if (bytes.compare(0, 3, "ID3") == 0) return true;
  return static_cast<unsigned char>(bytes[0]) == 0xFF && (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

TEST(LanguageFolder, EveryUiLanguageHasItsTestVoice) {
  std::vector<std::string> languages = {"Polski"};
  for (const auto& entry : std::filesystem::directory_iterator(AssetsFolder() / "Lang")) {
    if (entry.path().extension() == ".ini") languages.push_back(entry.path().stem().string());
  }
  ASSERT_GE(languages.size(), 2u) << "no translation file";
  for (const std::string& language : languages) {
    const std::string voice = AssetBytes("Lang/" + language + ".mp3");
    EXPECT_GT(voice.size(), 4096u) << language;
    EXPECT_TRUE(LooksLikeMp3(voice)) << language;
  }
}

}  // namespace
}  // namespace test
