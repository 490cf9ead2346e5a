// The host services of the form runtime: files, image decoding, text measuring and caret
// movement, clock and clipboard. The runtime never reaches any of these itself.
// Called only from the thread that owns the scenes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "form/bitmap.h"

namespace ui::fmx {

// Font request of every text operation.
struct TextStyle {
  std::wstring family;
  float size = 12;       // pixels
  float max_width = 0;   // wrapping width in pixels; 0: no limit
  bool bold = false;
  bool wrap = false;     // wrap at max_width
};

// A caret place: `index` into the wide text (0 up to its length); `trailing` true when
// the caret belongs with the character that begins at `index`.
struct TextPosition {
  size_t index = 0;
  bool trailing = true;
};

struct TextSize {
  float width = 0;  // pixels
  float height = 0;
};

class Services {
 public:
  virtual ~Services() = default;

  // The whole file into `out`; false (or an empty result) counts as no file.
  virtual bool read_file(const std::wstring& path, std::string& out) = 0;
  // True with a usable bitmap (premultiplied BGRA) or false; never throws. May set the
  // identity; when it stays 0 the caller assigns one.
  virtual bool decode_image(const uint8_t* bytes, size_t size, detail::Bitmap& out) = 0;
  // Called at most once per identity when a scene goes, and when a fill picture is
  // replaced or cleared; 0 must be ignored.
  virtual void release_bitmap(uint64_t identity);

  // Text operations: pure functions of their arguments. Indices are wide characters.
  virtual TextSize measure_text(const TextStyle& style, const std::wstring& text) = 0;
  // Advance width of the first `count` characters, pixels.
  virtual float measure_text_width(const TextStyle& style, const std::wstring& text,
                                   size_t count) = 0;
  // Default: width of the prefix up to the index; `trailing` ignored.
  virtual float text_caret_x(const TextStyle& style, const std::wstring& text,
                             TextPosition position);
  // Default: the first i whose midpoint (w(i) + w(i+1)) / 2 exceeds x, else the length.
  virtual TextPosition text_position_at_x(const TextStyle& style, const std::wstring& text,
                                          float x);
  // Default: index minus one, not below 0 (index past the end counts as the end).
  virtual size_t text_previous_boundary(const TextStyle& style, const std::wstring& text,
                                        size_t index);
  // Default: index plus one, not past the end.
  virtual size_t text_next_boundary(const TextStyle& style, const std::wstring& text,
                                    size_t index);
  // One step in visual order. Default: a boundary step, trailing true.
  virtual TextPosition text_visual_move(const TextStyle& style, const std::wstring& text,
                                        TextPosition position, bool forward);
  // One step in logical order. Default: text_visual_move.
  virtual TextPosition text_selection_move(const TextStyle& style, const std::wstring& text,
                                           TextPosition position, bool forward);
  // Base direction right to left. Default: false.
  virtual bool text_is_rtl(const TextStyle& style, const std::wstring& text);

  // Milliseconds of a monotonic clock.
  virtual uint64_t tick_count_ms() = 0;
  virtual bool read_clipboard_text(std::wstring& out) = 0;
  virtual bool write_clipboard_text(const std::wstring& text) = 0;

  // A picture of a form file's image lists, from its PNG text: decoded at its first use only,
  // since every scene loaded from a file reads all of the file's lists. Each use has an
  // identity of its own, as each scene releases its own. No usable picture: an empty bitmap.
  detail::Bitmap list_picture(const std::string& png_hex);

 private:
  std::unordered_map<std::string, detail::Bitmap> list_pictures_;
};

}  // namespace ui::fmx
