/*
 * Creates the font manager from the assets' fontconfig file and looks up the form font through it,
 * turning a missing result into an exception, so callers never receive null.
 */
#include "platform/desktop/system_fonts.h"

#include <exception>
#include <stdexcept>

namespace tl::platform {

std::shared_ptr<tl::skia::FontManager> makeSystemFontManager(const std::filesystem::path& assetsFolder) {
  std::shared_ptr<tl::skia::FontManager> manager;
  try {
    manager = tl::skia::FontManager::create(assetsFolder / "fonts" / "fonts.conf");
  } catch (const std::runtime_error&) {
    // Nests the error being handled, so its cause can still be read behind the application's own
    // message.
    std::throw_with_nested(std::runtime_error("Fontconfig: nie można utworzyć menedżera fontów"));
  }
  if (!manager) throw std::runtime_error("Fontconfig: nie można utworzyć menedżera fontów");
  return manager;
}

std::shared_ptr<const tl::skia::Typeface> makeSystemTypeface(const std::shared_ptr<tl::skia::FontManager>& manager) {
  std::shared_ptr<const tl::skia::Typeface> typeface;
  if (manager) typeface = manager->matchFamilyStyle("Helvetica Neue", false);
  if (!typeface) throw std::runtime_error("Fontconfig: brak fontu Helvetica Neue");
  return typeface;
}

}  // namespace tl::platform
