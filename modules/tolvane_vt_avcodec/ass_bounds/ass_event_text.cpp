#include "modules/tolvane_vt_avcodec/ass_bounds/ass_event_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_limits.h"
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_numbers.h"
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_script.h"

namespace tl::vlc_plugins::ass {
namespace {

// libass keeps at most this many arguments of a tag (its MAX_VALID_NARGS + 1).
constexpr size_t kMaxArguments = 8;
// Override tags of an event read from more characters than this many times its length take
// libass as long at every moment it draws the event.
constexpr size_t kMaxWorkPerByte = 64;
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Drawing coordinates are turned into 26.6 fixed point by libass: beyond this they overflow.
constexpr double kMaxCoordinate = double{1 << 24};

struct Span {
  size_t begin = 0;
  size_t end = 0;
};

// A replacement of [begin, end) of the event text; an insertion where begin == end.
struct Edit {
  size_t begin = 0;
  size_t end = 0;
  std::string text;
};

// What libass holds while it reads the event, as upper bounds where an animation or a
// relative size leaves the value open.
struct Sizes {
  double font_size = 0;
  double scale_x = 100;
  double scale_y = 100;
};

class EventReader {
 public:
  EventReader(const Script& script, size_t style, std::string_view text)
      : script_(script), style_(script.styles[style]), text_(text) {
    Reset(style_, false);
  }

  BoundedText Read() {
    size_t at = 0;
    while (at < text_.size()) {
      if (text_[at] == '{') {
        const size_t close = NextClose(at + 1);
        if (close != std::string_view::npos) {
          Tags(at + 1, close, false);
          if (too_costly_) break;
          at = close + 1;
          continue;
        }
      }
      if (drawing_scale_ > 0) {
        size_t end = text_.find('{', at + (text_[at] == '{' ? 1 : 0));
        if (end == std::string_view::npos) end = text_.size();
        Drawing({at, end});
        at = end;
        continue;
      }
      at = Character(at);
    }
    EndLine();
    BoundedText out;
    std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    size_t copied = 0;
    for (const Edit& edit : edits_) {
      if (edit.begin < copied) continue;  // never two edits of one place; kept to be sure
      out.text.append(text_.substr(copied, edit.begin - copied));
      out.text += edit.text;
      copied = edit.end;
    }
    out.text.append(text_.substr(copied));
    const double height = static_cast<double>(script_.play_res_y);
    out.area = area_ / (height * height);
    out.glyphs = glyphs_;
    out.line_breaks = line_breaks_;
    out.too_costly = too_costly_;
    return out;
  }

 private:
  // The first '}' at or after `from`, found once for all the '{' before it.
  size_t NextClose(size_t from) {
    if (close_ != std::string_view::npos && close_ < from) close_ = text_.find('}', from);
    return close_;
  }

  // ---- Text ----

  size_t Character(size_t at) {
    const char c = text_[at];
    if (c == '\\' && at + 1 < text_.size()) {
      const char next = text_[at + 1];
      if (next == 'N') {
        ++line_breaks_;
        EndLine();
        return at + 2;
      }
      if (next == 'n') {
        // A line break only under wrap style 2; counted as one, measured as a glyph.
        ++line_breaks_;
        Glyph(at);
        return at + 2;
      }
      if (next == 'h' || next == '{' || next == '}') {
        Glyph(at);
        return at + 2;
      }
    }
    if (c == '\n') {
      ++line_breaks_;
      EndLine();
      return at + 1;
    }
    Glyph(at);
    return at + Utf8Length(at);
  }

  size_t Utf8Length(size_t at) const {
    const auto lead = static_cast<unsigned char>(text_[at]);
    const size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
    if (length == 1 || at + length > text_.size()) return 1;
    for (size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text_[at + i]) & 0xC0) != 0x80) return 1;
    }
    return length;
  }

  // A glyph of the text at `at`, at the sizes reached: set anew right before it where they
  // exceed the bounds together.
  void Glyph(size_t at) {
    const double max_height = script_.MaxGlyphHeight();
    const double max_width = script_.MaxGlyphWidth();
    std::string reset;
    const auto set = [&reset](const char* tag, double& held, double value) {
      const std::string written = WriteDecimal(value);
      reset += tag + written;
      held = ReadDecimal(written).value;
    };
    if (sizes_.font_size > max_height) set("\\fs", sizes_.font_size, max_height);
    const double counted = std::max(sizes_.font_size, script_.FontSizeFloor());
    if (counted * sizes_.scale_x / 100 > max_width) set("\\fscx", sizes_.scale_x, max_width * 100 / counted);
    if (counted * sizes_.scale_y / 100 > max_height) set("\\fscy", sizes_.scale_y, max_height * 100 / counted);
    if (!reset.empty()) edits_.push_back({at, at, "{" + reset + "}"});
    const double width = counted * sizes_.scale_x / 100 + spacing_;
    const double height = counted * sizes_.scale_y / 100;
    Item(width + shear_x_ * height, height + shear_y_ * width);
  }

  void Item(double width, double height) {
    ++glyphs_;
    line_width_ += width;
    line_height_ = std::max(line_height_, height);
  }

  void EndLine() {
    if (line_width_ > 0 || line_height_ > 0) {
      const double pad = 2 * (border_ + shadow_ + 3 * blur_ + edge_blur_);
      const double w = line_width_ + pad, h = line_height_ + pad;
      area_ += rotated_ ? (w + h) * (w + h) / 2 : w * h;
    }
    line_width_ = 0;
    line_height_ = 0;
  }

  // ---- Drawings ----

  // The bound of a drawing's coordinates at scale `scale` (1 << (scale - 1) units a pixel)
  // and the glyph scales reached.
  double CoordinateBound(int64_t scale, double scale_percent) const {
    const double units = std::ldexp(1.0, static_cast<int>(scale - 1));
    return std::min(kMaxCoordinate, script_.MaxDrawingExtent() * units * 100 / std::max(scale_percent, 1.0));
  }

  // Bounds every number libass would read from [span) as a coordinate; the extent of the
  // points (with the origin) in drawing units.
  struct Extent {
    double width = 0;
    double height = 0;
  };
  Extent Coordinates(Span span, double bound) {
    double low[2] = {0, 0}, high[2] = {0, 0};
    size_t axis = 0;
    size_t at = span.begin;
    while (at < span.end) {
      // libass tries a number at every character, the way this reads one; the white space
      // before a number reads as the number, once.
      while (at + 1 < span.end && IsSpace(text_[at]) && IsSpace(text_[at + 1])) ++at;
      const ReadNumber number = ReadDecimal(text_.substr(at, span.end - at));
      if (!number.found()) {
        ++at;
        continue;
      }
      double value = number.value;
      if (!(std::fabs(value) <= bound)) {
        value = value < 0 ? -bound : bound;
        value = Replace(at + number.begin, at + number.end, WriteDecimal(value));
      }
      low[axis] = std::min(low[axis], value);
      high[axis] = std::max(high[axis], value);
      axis ^= 1;
      at += number.end;
    }
    return {high[0] - low[0], high[1] - low[1]};
  }

  void Drawing(Span span) {
    const double bound = CoordinateBound(drawing_scale_, std::max(sizes_.scale_x, sizes_.scale_y));
    const Extent extent = Coordinates(span, bound);
    const double units = std::ldexp(1.0, static_cast<int>(drawing_scale_ - 1));
    const double width = extent.width * sizes_.scale_x / 100 / units;
    const double height = (extent.height + std::fabs(baseline_offset_)) * sizes_.scale_y / 100 / units;
    Item(width + shear_x_ * height, height + shear_y_ * width);
  }

  // \clip and \iclip with a drawing: its scale 1..16, its coordinates bounded; the mask
  // libass makes of it covers the drawing.
  void VectorClip(const std::vector<Span>& arguments) {
    if (arguments.size() != 1 && arguments.size() != 2) return;
    int64_t scale = 1;
    if (arguments.size() == 2) scale = IntegerArgument(arguments[0], 1, kMaxDrawingScale, 1, true);
    const Extent extent = Coordinates(arguments.back(), CoordinateBound(scale, 100));
    const double units = std::ldexp(1.0, static_cast<int>(scale - 1));
    area_ += extent.width / units * extent.height / units;
  }

  // ---- Override tags ----

  // [begin, end) written as `number`; the value libass reads from it. The new number must not
  // run on into what followed the old one ("1e999e5" read as 1e999, written back as "768"
  // before "e5"), nor the number before it into the new one ("1+920" read as 1 and 920,
  // written back as "1768"): a blank parts them where they could.
  double Replace(size_t begin, size_t end, std::string number) {
    const double value = ReadDecimal(number).value;
    const auto digit = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    if (end < text_.size() && (digit(text_[end]) || text_[end] == 'e' || text_[end] == 'E')) number += ' ';
    if (begin > 0 && digit(text_[begin - 1])) number = " " + number;
    edits_.push_back({begin, end, std::move(number)});
    return value;
  }

  // A tag's argument as libass reads it with argtod; bounded to [low, high] in place.
  double Bounded(Span argument, double low, double high) {
    const std::string_view text = text_.substr(argument.begin, argument.end - argument.begin);
    const ReadNumber number = ReadDecimal(text);
    if (number.value >= low && number.value <= high) return number.value;
    const double value = number.value < low ? low : high;
    if (number.found()) return Replace(argument.begin + number.begin, argument.begin + number.end, WriteDecimal(value));
    return Replace(argument.begin, argument.begin, WriteDecimal(value));
  }

  // As argtoi (a number rounded to an int): bounded to [low, high] in place. An argument
  // without a number reads as `none`, or is written as it when `write_none`.
  int64_t IntegerArgument(Span argument, int64_t low, int64_t high, int64_t none, bool write_none) {
    const std::string_view text = text_.substr(argument.begin, argument.end - argument.begin);
    const ReadNumber number = ReadDecimal(text);
    if (!number.found()) {
      if (write_none) Replace(argument.begin, argument.end, std::to_string(none));
      return none;
    }
    const double rounded = std::floor(number.value + 0.5);
    if (rounded >= static_cast<double>(low) && rounded <= static_cast<double>(high)) {
      return static_cast<int64_t>(rounded);
    }
    const int64_t value = rounded < static_cast<double>(low) ? low : high;
    Replace(argument.begin + number.begin, argument.begin + number.end, std::to_string(value));
    return value;
  }

  double Number(Span argument) const {
    return ReadDecimal(text_.substr(argument.begin, argument.end - argument.begin)).value;
  }

  // \r, and the event's start: the style's sizes; its outline, shadow, spacing and angle join
  // what the lines are measured with.
  void Reset(const Style& style, bool animated) {
    const Sizes reset{std::fabs(style.font_size), style.scale_x, style.scale_y};
    if (animated) {
      sizes_.font_size = std::max(sizes_.font_size, reset.font_size);
      sizes_.scale_x = std::max(sizes_.scale_x, reset.scale_x);
      sizes_.scale_y = std::max(sizes_.scale_y, reset.scale_y);
    } else {
      sizes_ = reset;
    }
    spacing_ = std::max(spacing_, style.spacing);
    border_ = std::max(border_, style.outline);
    shadow_ = std::max(shadow_, style.shadow);
    rotated_ = rotated_ || style.angle != 0;
  }

  // A size reached: set outside \t, reached at some moment within it.
  static void Reach(double& held, double value, bool animated) { held = animated ? std::max(held, value) : value; }

  bool Name(std::string_view& rest, std::string_view name) const {
    if (rest.substr(0, name.size()) != name) return false;
    rest.remove_prefix(name.size());
    return true;
  }

  void Push(std::vector<Span>& arguments, size_t from, size_t to) const {
    if (arguments.size() >= kMaxArguments) return;
    while (to > from && IsBlank(text_[to - 1])) --to;
    if (to > from) arguments.push_back({from, to});
  }

  // The tags of [begin, end), as libass's parse_tags reads them. A \t whose tags run to the
  // end goes on in this loop, animated (libass does the same), so nested ones cost no depth.
  void Tags(size_t begin, size_t end, bool animated, int depth = 0) {
    size_t p = begin;
    while (p < end) {
      while (p < end && text_[p] != '\\') ++p;
      if (p >= end) return;
      ++p;
      while (p < end && IsBlank(text_[p])) ++p;
      size_t q = p;
      while (q < end && text_[q] != '(' && text_[q] != '\\') ++q;
      if (q == p) continue;
      const size_t name_end = q;
      std::vector<Span> arguments;
      const size_t scanned_from = p;
      if (q < end && text_[q] == '(') {
        ++q;
        while (true) {
          while (q < end && IsBlank(text_[q])) ++q;
          size_t r = q;
          while (r < end && text_[r] != ',' && text_[r] != '\\' && text_[r] != ')') ++r;
          if (r < end && text_[r] == ',') {
            Push(arguments, q, r);
            q = r + 1;
          } else {
            while (r < end && text_[r] != ')') ++r;
            Push(arguments, q, r);
            q = r;
            if (q < end) ++q;
            break;
          }
        }
      }
      // A \t whose tags run to the end is read again from them: many nested ones would read
      // the rest of the event once each, as libass would at every moment it draws.
      work_ += q - scanned_from;
      if (work_ > kMaxWorkPerByte * text_.size() + kMaxWorkPerByte) {
        too_costly_ = true;
        return;
      }
      // No tag libass checks before \t begins with 't'.
      if (text_[p] == 't') {
        if (arguments.empty() || arguments.size() > 4) {
          p = q;
          continue;
        }
        const size_t count = arguments.size() - 1;
        // An acceleration below 0 would carry the tags beyond their values.
        if (count == 3) Bounded(arguments[2], 0, 1e300);
        if (count == 1) Bounded(arguments[0], 0, 1e300);
        const Span tags = arguments[count];
        if (tags.end >= end || depth > 0) {
          p = tags.begin;
          end = std::max(end, tags.end);
          animated = true;
          continue;
        }
        Tags(tags.begin, tags.end, true, depth + 1);
        p = q;
        continue;
      }
      Tag(p, name_end, arguments, animated);
      p = q;
    }
  }

  void Tag(size_t p, size_t name_end, std::vector<Span>& arguments, bool animated) {
    std::string_view name = text_.substr(p, name_end - p);
    // A simple tag's own argument follows its name, after those in parentheses.
    const auto tag = [&](std::string_view tag_name) {
      if (!Name(name, tag_name)) return false;
      Push(arguments, p + tag_name.size(), name_end);
      return true;
    };
    const auto complex = [&](std::string_view tag_name) { return Name(name, tag_name); };
    const double border = script_.MaxBorder();
    if (tag("xbord") || tag("ybord")) {
      if (!arguments.empty()) border_ = std::max(border_, Bounded(arguments[0], -1e300, border));
    } else if (tag("xshad") || tag("yshad")) {
      if (!arguments.empty()) shadow_ = std::max(shadow_, std::fabs(Bounded(arguments[0], -border, border)));
    } else if (tag("fax")) {
      if (!arguments.empty()) shear_x_ = std::max(shear_x_, std::fabs(Bounded(arguments[0], -kMaxShear, kMaxShear)));
    } else if (tag("fay")) {
      if (!arguments.empty()) shear_y_ = std::max(shear_y_, std::fabs(Bounded(arguments[0], -kMaxShear, kMaxShear)));
    } else if (complex("iclip")) {
      if (arguments.size() != 4) VectorClip(arguments);
    } else if (tag("blur")) {
      if (!arguments.empty()) blur_ = std::max(blur_, Bounded(arguments[0], -1e300, kMaxBlur));
    } else if (tag("fscx")) {
      Reach(sizes_.scale_x, arguments.empty() ? style_.scale_x : std::max(Number(arguments[0]), 0.0), animated);
    } else if (tag("fscy")) {
      Reach(sizes_.scale_y, arguments.empty() ? style_.scale_y : std::max(Number(arguments[0]), 0.0), animated);
    } else if (tag("fsc")) {
      Reach(sizes_.scale_x, style_.scale_x, animated);
      Reach(sizes_.scale_y, style_.scale_y, animated);
    } else if (tag("fsp")) {
      if (!arguments.empty()) {
        const double spacing = script_.MaxSpacing();
        spacing_ = std::max(spacing_, std::fabs(Bounded(arguments[0], -spacing, spacing)));
      }
    } else if (tag("fs")) {
      FontSize(arguments, animated);
    } else if (tag("bord")) {
      if (!arguments.empty()) border_ = std::max(border_, Bounded(arguments[0], -1e300, border));
    } else if (complex("move")) {
    } else if (tag("frx") || tag("fry") || tag("frz") || tag("fr")) {
      if (animated || (!arguments.empty() && Number(arguments[0]) != 0)) rotated_ = true;
    } else if (tag("fn") || tag("alpha") || tag("an") || tag("a")) {
    } else if (complex("pos") || complex("fade") || complex("fad") || complex("org")) {
    } else if (complex("clip")) {
      if (arguments.size() != 4) VectorClip(arguments);
    } else if (tag("c") || tag("1c") || tag("2c") || tag("3c") || tag("4c") || tag("1a") || tag("2a") ||
               tag("3a") || tag("4a")) {
    } else if (tag("r")) {
      std::optional<size_t> named;
      if (!arguments.empty()) {
        named = script_.NamedStyle(text_.substr(arguments[0].begin, arguments[0].end - arguments[0].begin));
      }
      Reset(named ? script_.styles[*named] : style_, animated);
    } else if (tag("be")) {
      if (!arguments.empty()) edge_blur_ = std::max(edge_blur_, Bounded(arguments[0], -1e300, kMaxEdgeBlur));
    } else if (tag("b") || tag("i") || tag("kf") || tag("K") || tag("ko") || tag("k")) {
    } else if (tag("shad")) {
      if (!arguments.empty()) shadow_ = std::max(shadow_, Bounded(arguments[0], -1e300, border));
    } else if (tag("s") || tag("u")) {
    } else if (tag("pbo")) {
      if (!arguments.empty()) {
        const double bound = CoordinateBound(drawing_scale_, std::max(sizes_.scale_y, 1.0));
        baseline_offset_ = std::max(baseline_offset_, std::fabs(Bounded(arguments[0], -bound, bound)));
      }
    } else if (tag("p")) {
      const int64_t scale =
          arguments.empty() ? 0 : IntegerArgument(arguments[0], -kMaxDrawingScale, kMaxDrawingScale, 0, false);
      drawing_scale_ = std::max<int64_t>(scale, 0);
    }
  }

  // \fs: absolute, relative (+ or - first: a tenth of the size per unit) or the style's.
  void FontSize(const std::vector<Span>& arguments, bool animated) {
    const double style_size = std::fabs(style_.font_size);
    if (arguments.empty()) {
      Reach(sizes_.font_size, style_size, animated);
      return;
    }
    const Span argument = arguments[0];
    const char sign = text_[argument.begin];
    double value = Number(argument);
    if (sign == '+' || sign == '-') {
      value = sizes_.font_size * (1 + value / 10);
      // Within \t the factor runs from 1 to this: below 0 on the way it gives the style's.
      if (animated) value = std::max(value, style_size);
    } else if (value > script_.MaxGlyphHeight()) {
      value = Bounded(argument, -1e300, script_.MaxGlyphHeight());
    }
    if (!(value > 0)) value = style_size;
    if (animated) value = std::max(value, style_size);
    Reach(sizes_.font_size, value, animated);
  }

  const Script& script_;
  const Style& style_;
  std::string_view text_;
  std::vector<Edit> edits_;
  size_t close_ = 0;
  size_t work_ = 0;  // characters the tags were read from, counting each reading
  bool too_costly_ = false;

  Sizes sizes_;
  int64_t drawing_scale_ = 0;
  double baseline_offset_ = 0;
  // The largest of each through the event: what its lines are measured with.
  double spacing_ = 0;
  double border_ = 0;
  double shadow_ = 0;
  double blur_ = 0;
  double edge_blur_ = 0;
  double shear_x_ = 0;
  double shear_y_ = 0;
  bool rotated_ = false;

  double line_width_ = 0;
  double line_height_ = 0;
  double area_ = 0;
  size_t glyphs_ = 0;
  size_t line_breaks_ = 0;
};

}  // namespace

BoundedText BoundEventText(const Script& script, size_t style, std::string_view text) {
  if (style >= script.styles.size()) style = 0;
  return EventReader(script, style, text).Read();
}

}  // namespace tl::vlc_plugins::ass
