// The fonts text is laid out with: a fontconfig configuration of our own (the system's
// configuration plus the application's alias file) and the Pango font map over it.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "render/typeface.h"

typedef struct _PangoFontMap PangoFontMap;

namespace tl::skia {

class FontManager {
 public:
  // Reads the system's fontconfig configuration, then aliasFile over it (none when the path is
  // empty), and scans the fonts. Throws std::runtime_error when a file cannot be loaded. Slow
  // (milliseconds): made once at start-up.
  static std::shared_ptr<FontManager> create(const std::filesystem::path& aliasFile);
  ~FontManager();
  FontManager(const FontManager&) = delete;
  FontManager& operator=(const FontManager&) = delete;

  // The face fontconfig gives for the family (aliases included) in the normal or bold weight;
  // null when only an unrelated fallback face would answer. Any thread.
  std::shared_ptr<const Typeface> matchFamilyStyle(std::string_view family, bool bold) const;

  // For the text engine: Pango's font map over this configuration. Owned by the manager.
  // Every Pango call on it, or on layouts and fonts made from it, holds pangoMutex(); the mutex
  // is taken last and never held while another lock is taken.
  PangoFontMap* pangoFontMap() const;
  std::mutex& pangoMutex() const;

 private:
  struct Impl;
  explicit FontManager(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tl::skia
