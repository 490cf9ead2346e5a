/*
 * Checks how family names become typefaces: through the shared manager with its alias file,
 * through a manager created without one, and with alias files that cannot be loaded. A failed
 * match is a null typeface, while a failed load is an exception.
 */
#include "render/font_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/render/text_engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FontManager, FormFontsResolveToDejaVuSansThroughTheAliasFile) {
  auto fonts = test::SharedFontManager();
  struct Case {
    const char* family;
    bool bold;
    const char* file;
  };
  // The third name differs from the second in case and in a doubled space, and must still match.
  const Case cases[] = {
      {"Segoe UI", false, "DejaVuSans.ttf"},
      {"Helvetica Neue", false, "DejaVuSans.ttf"},
      {"helvetica  neue", false, "DejaVuSans.ttf"},
      {"Segoe UI", true, "DejaVuSans-Bold.ttf"},
      {"DejaVu Sans", false, "DejaVuSans.ttf"},
  };
  for (const Case& c : cases) {
    auto typeface = fonts->matchFamilyStyle(c.family, c.bold);
    // Stops the test here, since the checks below dereference the typeface.
    ASSERT_NE(typeface, nullptr) << c.family;
    EXPECT_EQ(typeface->familyName(), "DejaVu Sans") << c.family;
    EXPECT_EQ(typeface->file().filename(), c.file) << c.family;
    EXPECT_EQ(typeface->bold(), c.bold);
  }
}

TEST(FontManager, AFamilyNoFontAnswersGivesNoTypeface) {
  EXPECT_EQ(test::SharedFontManager()->matchFamilyStyle("No Such Family 7f3a", false), nullptr);
  // Without the alias file the form fonts are not installed anywhere here.
  auto plain = tl::skia::FontManager::create({});
  EXPECT_EQ(plain->matchFamilyStyle("Segoe UI", false), nullptr);
  EXPECT_NE(plain->matchFamilyStyle("DejaVu Sans", false), nullptr);
}

TEST(FontManager, AnUnreadableAliasFileIsAnError) {
  test::TempDir dir;
  const auto broken = dir.Write("broken.conf", "<fontconfig><match>");
  // One path does not exist; the other holds XML whose elements are never closed.
  for (const auto& path : {dir.path() / "missing.conf", broken}) {
    EXPECT_THROW(tl::skia::FontManager::create(path), std::runtime_error) << path;
  }
}

}  // namespace
