// The fonts the renderer starts with: the system's fontconfig configuration with the
// application's alias file over it, and the form font "Helvetica Neue" as that file
// resolves it. Made once at start-up; the root does not catch what they throw.
#pragma once

#include <filesystem>
#include <memory>

#include "render/font_manager.h"
#include "render/typeface.h"

namespace tl::platform {

// Over "<assets>/fonts/fonts.conf". Throws std::runtime_error "Fontconfig: nie można
// utworzyć menedżera fontów" (the cause nested) when the configuration cannot be made.
std::shared_ptr<tl::skia::FontManager> makeSystemFontManager(const std::filesystem::path& assetsFolder);

// "Helvetica Neue" in the normal style. Throws std::runtime_error "Fontconfig: brak fontu
// Helvetica Neue" for a null manager or when only an unrelated fallback would answer.
std::shared_ptr<const tl::skia::Typeface> makeSystemTypeface(const std::shared_ptr<tl::skia::FontManager>& manager);

}  // namespace tl::platform
