// Where the program is installed: the application folder (a folder named "*.app" holding
// "Contents") that encloses the program, its assets folder, and the playback library's
// plug-in environment. Runs before SDL is initialised; main thread.
#pragma once

#include <filesystem>

namespace tl::app {

struct BundleFolders {
  std::filesystem::path contents;  // "<bundle>.app/Contents"; empty outside a bundle
  std::filesystem::path assets;    // absolute; holds "fmx/UnitMain.fmx"
};

// The "Contents" folder of the bundle enclosing `base` (the program's folder as SDL reports
// it, usually with a trailing separator): `base` and then each parent is examined until one
// is named "*.app", or the root or an empty path is reached (no bundle: empty result).
std::filesystem::path FindBundleContents(const std::filesystem::path& base);

// The assets folder: `assets_option` when given, else the bundle's "Resources/assets" when
// that is a folder; made absolute (against the current folder, links and ".." kept) once
// "fmx/UnitMain.fmx" is a regular file in it. Inside a bundle whose "Frameworks/plugins" is
// a folder, points the playback library at it: VLC_LIB_PATH becomes "Frameworks" and, since
// the library here reads only VLC_PLUGIN_PATH and scans it beside its own folder,
// VLC_PLUGIN_PATH becomes "Frameworks/plugins", replacing an inherited value. Otherwise the
// environment is left as inherited. Throws std::runtime_error
// "Podaj --assets wskazujące źródłowy Player/assets" when no main form file is found.
BundleFolders ResolveBundleFolders(const std::filesystem::path& base, const std::filesystem::path& assets_option);

}  // namespace tl::app
