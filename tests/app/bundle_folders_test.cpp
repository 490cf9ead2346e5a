/*
 * Checks how the assets and the plug-in folder are found from the folder the program runs in. The
 * search for the bundle is tried on path names alone; the other tests build real trees in a
 * temporary folder and pass ResolveBundleFolders a base folder and an assets folder, which may be
 * empty. That call can also change two environment variables of the process, so the fixture gives
 * both a known value first and the tests read them afterwards.
 */
#include "app/bundle_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tl::app::FindBundleContents;
using tl::app::ResolveBundleFolders;

// Compared whole with the exception's text, so that another runtime_error raised on the way does
// not pass for this refusal.
constexpr const char* kNoAssets = "Podaj --assets wskazujące źródłowy Player/assets";

// A null from getenv cannot be made into a string, so an unset variable gets a text of its own,
// distinct from an empty value.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "<unset>" : value;
}

// A folder tree with an assets folder holding the main form, and optionally the bundle's
// plug-in folder.
struct Tree {
  test::TempDir dir;
  // Creates the parents as well and accepts a folder that already exists, so one test can build
  // overlapping trees.
  fs::path Make(const fs::path& relative) const {
    fs::create_directories(dir.path() / relative);
    return dir.path() / relative;
  }
  // The form file is what makes a folder count as assets. The returned path is the assets folder,
  // not the form.
  fs::path Assets(const fs::path& relative) const {
    Make(relative / "fmx");
    dir.Write((relative / "fmx" / "UnitMain.fmx").string(), "object PanelTopMenu: TLayout\nend\n");
    return dir.path() / relative;
  }
};

// The environment the plug-in step may change, restored after each test.
class BundleFolders : public ::testing::Test {
 protected:
  // Values that no tree here contains, so an untouched variable can be told from one set to a
  // bundle's folder.
  void SetUp() override {
    env_.Set("VLC_LIB_PATH", "/inherited/lib");
    env_.Set("VLC_PLUGIN_PATH", "/inherited/plugins");
  }
  test::ScopedEnvironment env_;
  Tree tree_;
};

// The nearest .app folder wins, so Inner.app is taken before Outer.app. The ending must be exactly
// .app with a name before it: "TolvaneX.application" and a bare ".app" give an empty path. None of
// these folders is created, so the names alone decide.
TEST(BundleContents, IsFoundByWalkingUpToAFolderNamedApp) {
  struct Case {
    const char* base;
    const char* contents;
  };
  const Case cases[] = {
      {"/opt/TolvaneX.app/Contents/MacOS/", "/opt/TolvaneX.app/Contents"},
      {"/opt/TolvaneX.app/Contents/MacOS", "/opt/TolvaneX.app/Contents"},
      {"/opt/TolvaneX.app", "/opt/TolvaneX.app/Contents"},
      {"/x/Outer.app/Inner.app/Contents/MacOS/", "/x/Outer.app/Inner.app/Contents"},
      {"build/TolvaneX.app/Contents/MacOS/", "build/TolvaneX.app/Contents"},
      {"/opt/TolvaneX/Contents/MacOS/", ""},
      {"/opt/TolvaneX.application/Contents/MacOS/", ""},
      {"/opt/.app/Contents/MacOS/", ""},
      {"/", ""},
      {"", ""},
      {"relative/folder/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindBundleContents(c.base), fs::path(c.contents)) << c.base;
}

TEST_F(BundleFolders, ACompleteBundleGivesItsAssetsAndPointsTheLibraryAtItsPlugins) {
  const fs::path assets = tree_.Assets("X.app/Contents/Resources/assets");
  tree_.Make("X.app/Contents/Frameworks/plugins");
  // Contents/MacOS was not created in this tree: the walk upwards must not depend on the base
  // folder existing.
  const auto folders = ResolveBundleFolders(tree_.dir.path() / "X.app/Contents/MacOS/", {});
  EXPECT_EQ(folders.contents, tree_.dir.path() / "X.app/Contents");
  EXPECT_EQ(folders.assets, assets);
  EXPECT_TRUE(folders.assets.is_absolute());
  EXPECT_EQ(Env("VLC_LIB_PATH"), (tree_.dir.path() / "X.app/Contents/Frameworks").string());
  // The library here reads no VLC_LIB_PATH: the inherited plug-in path is replaced by ours.
  EXPECT_EQ(Env("VLC_PLUGIN_PATH"), (tree_.dir.path() / "X.app/Contents/Frameworks/plugins").string());
}

TEST_F(BundleFolders, AGivenAssetsFolderWinsInsideABundle) {
  tree_.Assets("X.app/Contents/Resources/assets");
  const fs::path own = tree_.Assets("own assets");
  EXPECT_EQ(ResolveBundleFolders(tree_.dir.path() / "X.app/Contents/MacOS/", own).assets, own);
}

// The first call has a bundle without a plugins folder, the second has plugins but no .app name.
// The variables are read after both, so a change made by either would show.
TEST_F(BundleFolders, WithoutPluginsOrOutsideABundleTheEnvironmentIsLeftAlone) {
  tree_.Assets("X.app/Contents/Resources/assets");
  tree_.Make("X.app/Contents/Frameworks");
  ResolveBundleFolders(tree_.dir.path() / "X.app/Contents/MacOS/", {});
  const fs::path assets = tree_.Assets("Y/Contents/Resources/assets");
  tree_.Make("Y/Contents/Frameworks/plugins");
  ResolveBundleFolders(tree_.dir.path() / "Y/Contents/MacOS/", assets);
  EXPECT_EQ(Env("VLC_LIB_PATH"), "/inherited/lib");
  EXPECT_EQ(Env("VLC_PLUGIN_PATH"), "/inherited/plugins");
}

// The tree has the full layout of a bundle, so only the folder's name can cause the refusal.
TEST_F(BundleFolders, AFolderNotNamedAppNeedsAssetsGiven) {
  tree_.Assets("Y/Contents/Resources/assets");
  try {
    ResolveBundleFolders(tree_.dir.path() / "Y/Contents/MacOS/", {});
    FAIL() << "a folder without .app was taken for a bundle";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), kNoAssets);
  }
}

TEST_F(BundleFolders, ARelativeAssetsFolderIsMadeAbsoluteAgainstTheCurrentFolder) {
  tree_.Assets("work/assets");
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back right after the call,
  // before anything is compared.
  fs::current_path(tree_.dir.path() / "work");
  const auto folders = ResolveBundleFolders("/usr/bin/", "../work/assets");
  fs::current_path(before);
  // Paths compare by their elements, so "work/../work/assets" is not equal to "work/assets"
  // although both lead to the same folder.
  EXPECT_EQ(folders.assets, tree_.dir.path() / "work" / "../work/assets") << "no link or '..' is resolved";
  EXPECT_TRUE(folders.contents.empty());
  EXPECT_EQ(Env("VLC_PLUGIN_PATH"), "/inherited/plugins");
}

TEST_F(BundleFolders, TheMainFormMustBeARegularFileOrALinkToOne) {
  // Make creates a folder under the form's own name: the path exists but is not a regular file.
  const fs::path folder_form = tree_.Make("dir-form/fmx/UnitMain.fmx");
  const fs::path linked = tree_.Make("linked/fmx");
  const fs::path real = tree_.Assets("real");
  fs::create_symlink(real / "fmx" / "UnitMain.fmx", linked / "UnitMain.fmx");
  const fs::path dangling = tree_.Make("dangling/fmx");
  // The link itself exists while its target does not, so a check that did not follow links would
  // accept it.
  fs::create_symlink(tree_.dir.path() / "nowhere", dangling / "UnitMain.fmx");
  EXPECT_EQ(ResolveBundleFolders("/usr/bin/", tree_.dir.path() / "linked").assets, tree_.dir.path() / "linked");
  // The empty path stands for no assets given; with a base outside any bundle there is nothing to
  // fall back on.
  for (const fs::path& assets : {tree_.dir.path() / "dir-form", tree_.dir.path() / "dangling",
                                 tree_.dir.path() / "missing", fs::path()}) {
    try {
      ResolveBundleFolders("/usr/bin/", assets);
      ADD_FAILURE() << assets << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), kNoAssets) << assets;
    }
  }
  (void)folder_form;
}

TEST_F(BundleFolders, ABundleWithoutAssetsNeedsThemGiven) {
  tree_.Make("X.app/Contents/MacOS");
  EXPECT_THROW(ResolveBundleFolders(tree_.dir.path() / "X.app/Contents/MacOS/", {}), std::runtime_error);
}

}  // namespace
