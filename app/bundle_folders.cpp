/*
 * Locates the enclosing bundle by walking up the path, then derives the assets folder and the
 * plug-in environment from it. Nothing is returned until the main form file has been found, so a
 * caller that gets a result can load from it.
 */
#include "app/bundle_folders.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace tl::app {

std::filesystem::path FindBundleContents(const std::filesystem::path& base) {
  for (std::filesystem::path path = base; !path.empty();) {
    if (path.extension() == ".app") return path / "Contents";
    std::filesystem::path parent = path.parent_path();
    // The root is its own parent, so without this test an absolute path outside a bundle would
    // loop forever; a relative one runs out to empty instead.
    if (parent == path) break;
    path = std::move(parent);
  }
  return {};
}

BundleFolders ResolveBundleFolders(const std::filesystem::path& base, const std::filesystem::path& assets_option) {
  std::error_code ec;
  BundleFolders folders;
  folders.contents = FindBundleContents(base);
  folders.assets = assets_option;
  // The error code overload makes a missing folder read as false instead of throwing.
  if (folders.assets.empty() && !folders.contents.empty() &&
      std::filesystem::is_directory(folders.contents / "Resources" / "assets", ec)) {
    folders.assets = folders.contents / "Resources" / "assets";
  }
  if (!folders.contents.empty() && std::filesystem::is_directory(folders.contents / "Frameworks" / "plugins", ec)) {
    setenv("VLC_LIB_PATH", (folders.contents / "Frameworks").c_str(), 1);
    // VLC 3 never reads VLC_LIB_PATH; it scans VLC_PLUGIN_PATH beside its own plug-in
    // folder, so that is where the bundle's plug-ins are named.
    setenv("VLC_PLUGIN_PATH", (folders.contents / "Frameworks" / "plugins").c_str(), 1);
  }
  if (folders.assets.empty() || !std::filesystem::is_regular_file(folders.assets / "fmx" / "UnitMain.fmx", ec)) {
    throw std::runtime_error("Podaj --assets wskazujące źródłowy Player/assets");
  }
  // This call sets the code anew, so errors left by the probes above do not count below.
  folders.assets = std::filesystem::absolute(folders.assets, ec);
  if (ec) throw std::runtime_error("Podaj --assets wskazujące źródłowy Player/assets");
  return folders;
}

}  // namespace tl::app
