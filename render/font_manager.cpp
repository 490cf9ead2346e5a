/*
 * Builds a private Fontconfig configuration with a Pango font map on top, and looks up faces in it
 * by family and weight. Creation runs in a fixed order: load the system's rules, add the alias
 * file, scan the fonts, then hand the configuration to the font map. Lookups and the text engine
 * share that configuration, so both work under the one mutex.
 */
#include "render/font_manager.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <stdexcept>
#include <string>

namespace tl::skia {

struct FontManager::Impl {
  FcConfig* config = nullptr;
  PangoFontMap* fontMap = nullptr;
  mutable std::mutex pangoMutex;

  // Also runs when creation throws half-way, hence the null checks. The font map uses the
  // configuration, so it is released first.
  ~Impl() {
    if (fontMap != nullptr) g_object_unref(fontMap);
    if (config != nullptr) FcConfigDestroy(config);
  }
};

namespace {

// Fontconfig's own rule for family names: case and blanks do not count.
bool sameFamily(const FcChar8* a, const FcChar8* b) {
  if (a == nullptr || b == nullptr) return false;
  auto folded = [](const FcChar8* text) {
    std::string out;
    for (; *text != 0; ++text) {
      if (*text == ' ') continue;
      // Only ASCII capitals are folded, so "Form Sans" and "formsans" compare equal, while bytes
      // of accented letters must match exactly.
      out.push_back(static_cast<char>(*text >= 'A' && *text <= 'Z' ? *text + 32 : *text));
    }
    return out;
  };
  return folded(a) == folded(b);
}

}  // namespace

std::shared_ptr<FontManager> FontManager::create(const std::filesystem::path& aliasFile) {
  auto impl = std::make_unique<Impl>();
  // The system's own configuration gives the font folders and the usual fallbacks; the alias
  // file on top of it fixes the faces that form fonts of other systems resolve to.
  impl->config = FcInitLoadConfig();
  if (impl->config == nullptr) {
    throw std::runtime_error("Fontconfig could not load the system configuration");
  }
  if (!aliasFile.empty() &&
      !FcConfigParseAndLoad(impl->config,
                            reinterpret_cast<const FcChar8*>(aliasFile.c_str()), FcTrue)) {
    throw std::runtime_error("Fontconfig could not load " + aliasFile.string());
  }
  // Scans after the alias file is read, so that font folders it names are included.
  if (!FcConfigBuildFonts(impl->config)) {
    throw std::runtime_error("Fontconfig could not scan the fonts");
  }
  // The FreeType kind is asked for by name because the cast below needs a Fontconfig-based map.
  impl->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (impl->fontMap == nullptr) {
    throw std::runtime_error("Pango could not make a FreeType font map");
  }
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(impl->fontMap), impl->config);
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<FontManager>(new FontManager(std::move(impl)));
}

FontManager::FontManager(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is a complete type, as std::unique_ptr needs to delete it.
FontManager::~FontManager() = default;

std::shared_ptr<const Typeface> FontManager::matchFamilyStyle(std::string_view family,
                                                              bool bold) const {
  // Fontconfig wants a terminated string, which a string_view does not promise.
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);

  std::lock_guard lock(impl_->pangoMutex);
  // Both substitutions must come before FcFontMatch, which expects a pattern completed by them.
  FcConfigSubstitute(impl_->config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  // After substitution the first family is the name itself or the alias placed before it;
  // a face of any other family is only the configuration's general fallback.
  FcChar8* firstFamily = nullptr;
  // The string belongs to the pattern, so the pattern is destroyed only after the comparisons
  // below.
  FcPatternGetString(pattern, FC_FAMILY, 0, &firstFamily);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(impl_->config, pattern, &result);
  std::shared_ptr<const Typeface> typeface;
  if (match != nullptr) {
    FcChar8* faceFamily = nullptr;
    bool answers = false;
    // A face can carry several family names, and any one of them may answer. If "Form Sans" has no
    // alias and the match is "Other Sans", neither test holds and the result is null.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &faceFamily) == FcResultMatch; ++i) {
      if (sameFamily(faceFamily, reinterpret_cast<const FcChar8*>(name.c_str())) ||
          sameFamily(faceFamily, firstFamily)) {
        answers = true;
      }
    }
    FcChar8* primary = nullptr;
    FcChar8* file = nullptr;
    if (answers && FcPatternGetString(match, FC_FAMILY, 0, &primary) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      // The weight recorded is the one asked for, not one read from the match. Both strings belong
      // to the match, which is destroyed afterwards.
      typeface = std::make_shared<Typeface>(reinterpret_cast<const char*>(primary),
                                            reinterpret_cast<const char*>(file), bold);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return typeface;
}

PangoFontMap* FontManager::pangoFontMap() const { return impl_->fontMap; }

std::mutex& FontManager::pangoMutex() const { return impl_->pangoMutex; }

}  // namespace tl::skia
