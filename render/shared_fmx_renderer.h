// The scene renderer of the form runtime: draws form scenes into the current frame of the
// drawing target, and is the one implementation of the runtime's host services (files, image
// decoding, text measuring and caret movement, clock, clipboard). Main thread only, except the
// text services, which the engine's own locks make safe anywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/services.h"
#include "render/text_layout_cache_stats.h"

namespace ui::fmx {
struct Scene;
}

namespace tl::skia {

class FontManager;
class GpuBackend;
class Typeface;

struct SharedFmxHostCallbacks {
  // Milliseconds of a monotonic host clock (the caret blink clock).
  std::function<uint64_t()> clock;
  // Fills the text with the clipboard's; false when there is none.
  std::function<bool(std::wstring*)> read_clipboard;
  std::function<bool(const std::wstring&)> write_clipboard;
};

class SharedFmxRenderer final : public ui::fmx::Services {
 public:
  struct Impl;

  // backend: borrowed, outlives the renderer. assetsFolder holds "Vozuzeru.rov" and
  // "DudJetbg.png", loaded here. Throws std::runtime_error when the typeface, the font manager
  // or a callback is missing, or a style asset cannot be read, decoded or is too small.
  SharedFmxRenderer(GpuBackend& backend, const std::filesystem::path& assetsFolder,
                    std::shared_ptr<const Typeface> typeface,
                    std::shared_ptr<FontManager> fontManager, SharedFmxHostCallbacks callbacks);
  ~SharedFmxRenderer() override;
  SharedFmxRenderer(const SharedFmxRenderer&) = delete;
  SharedFmxRenderer& operator=(const SharedFmxRenderer&) = delete;

  // What render and renderLayer return for a drawing in which nothing changes by itself.
  static constexpr uint64_t kHoldsForever = UINT64_MAX;

  // Draws the scene translated by (x, y) target pixels and scaled by `scale` target pixels per
  // scene pixel into the backend's open frame. A scene without a root draws nothing. Throws on
  // a bad placement, outside a frame, for a visible node it cannot draw and for text or image
  // failures; the canvas is restored to its state on entry either way. Returns until when (the
  // host clock's milliseconds) the drawing stays true: the moment a blinking caret shows or
  // hides next, else kHoldsForever; a window that shows nothing else need not be drawn again
  // before then while its scene's paint revision holds.
  uint64_t render(const ui::fmx::Scene& scene, float x, float y, float scale);
  // Draws the scene as render does, from a picture of it kept since it was last drawn with the
  // same revision, scale, sub-pixel place and frame size (a move by whole pixels keeps it).
  // `revision` must change whenever anything the scene draws changes; what changes by itself
  // (a blinking caret) is followed here. For the layers of a window that are drawn again over
  // each new video picture; one picture per scene, let go once the scene is not drawn for a
  // while. Returns what render returns.
  uint64_t renderLayer(const ui::fmx::Scene& scene, float x, float y, float scale, uint64_t revision);

  // Bitmaps copied into images since construction (the two style assets included).
  uint64_t textureUploads() const;
  // Images held, one per bitmap identity drawn and not yet released.
  size_t cachedTextureCount() const;
  // Decoded pixels the renderer keeps beside its images.
  size_t keptBitmapBytes() const;
  // "class:name" of every visible node that could not be drawn, in order of first meeting.
  const std::vector<std::string>& unsupportedNodes() const;
  TextLayoutCacheStats textLayoutCacheStats() const;
  // renderLayer's pictures: drawn from the picture, drawn anew, drawn on the frame directly.
  struct LayerStats {
    uint64_t hits = 0;
    uint64_t misses = 0;
    uint64_t direct = 0;
    size_t bytes = 0;
  };
  LayerStats layerStats() const;

  // Services. Never throw: false for any failure; at most 64 MiB.
  bool read_file(const std::wstring& path, std::string& out) override;
  // PNG or JPEG, told by their bytes. False, with `out` reset, for anything else.
  bool decode_image(const uint8_t* bytes, size_t size, ui::fmx::detail::Bitmap& out) override;
  // Drops the image of the identity; 0 does nothing.
  void release_bitmap(uint64_t identity) override;

  // Text services: the layouts the renderer draws, so measuring agrees with painting. They
  // throw what the text engine throws (invalid text or family, options it refuses).
  ui::fmx::TextSize measure_text(const ui::fmx::TextStyle& style,
                                 const std::wstring& text) override;
  float measure_text_width(const ui::fmx::TextStyle& style, const std::wstring& text,
                           size_t count) override;
  float text_caret_x(const ui::fmx::TextStyle& style, const std::wstring& text,
                     ui::fmx::TextPosition position) override;
  ui::fmx::TextPosition text_position_at_x(const ui::fmx::TextStyle& style,
                                           const std::wstring& text, float x) override;
  size_t text_previous_boundary(const ui::fmx::TextStyle& style, const std::wstring& text,
                                size_t index) override;
  size_t text_next_boundary(const ui::fmx::TextStyle& style, const std::wstring& text,
                            size_t index) override;
  // In screen order, by grapheme clusters; forward is to the right.
  ui::fmx::TextPosition text_visual_move(const ui::fmx::TextStyle& style,
                                         const std::wstring& text,
                                         ui::fmx::TextPosition position, bool forward) override;
  // In logical order, by grapheme clusters; forward is right in left-to-right text.
  ui::fmx::TextPosition text_selection_move(const ui::fmx::TextStyle& style,
                                            const std::wstring& text,
                                            ui::fmx::TextPosition position,
                                            bool forward) override;
  bool text_is_rtl(const ui::fmx::TextStyle& style, const std::wstring& text) override;

  // The host callbacks, results unchanged.
  uint64_t tick_count_ms() override;
  bool read_clipboard_text(std::wstring& out) override;
  bool write_clipboard_text(const std::wstring& text) override;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tl::skia
