/*
 * Rewrites a subtitle script's header line by line so that its resolutions and style values stay
 * within the bounds, and gathers what later work on events needs: the effective resolution, the
 * styles and the places of the style and text fields. BoundHeader runs a HeaderReader twice over
 * the same text, the first time to learn the resolution and border mode, the second to hold the
 * styles to them. Within a run, Read cuts the lines, Line tracks the section and hands them on,
 * and Finish settles what depends on the whole header. Text is copied through as it stands except
 * for values beyond a bound and lines that are left out.
 */
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_script.h"

#include <algorithm>
#include <cmath>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_limits.h"
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_numbers.h"

namespace tl::vlc_plugins::ass {
namespace {

// The formats libass assumes without a format line (ASS, and SSA after "[V4 Styles]").
constexpr std::string_view kAssStyleFormat =
    "Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding";
constexpr std::string_view kSsaStyleFormat =
    "Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, BackColour, Bold, Italic, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, AlphaLevel, Encoding";
constexpr std::string_view kEventFormat = "Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";

// A heading outside these sections does not change the current one: its line and those after it
// are handled as part of the section already open.
enum class Section { kNone, kInfo, kStyles, kEvents, kFonts };

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A text shorter than the prefix compares unequal, since substr stops at its end. Line keys such
// as "Style:" are matched with this exact form, section headings without regard to case.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// What a field of a style line holds, as far as the bounds go (the kinds with a bound first).
enum Kind { kOther, kSize, kScaleX, kScaleY, kSpacing, kOutline, kShadow, kKinds = kShadow + 1, kName, kAngle };

// The header being bounded: the text written so far and what libass would have read.
class HeaderReader {
 public:
  // Without limits, styles are held to the values out_.script starts with, because its resolution
  // is filled in only by Finish; that suits a first run whose styles are discarded. The pointed-to
  // script must outlive Read.
  explicit HeaderReader(const Script* limits) : limits_(limits) {}

  // Good for one call per reader: the section, formats and resolutions carry over from line to
  // line and are not reset, and the result is moved out at the end.
  BoundedHeader Read(std::string_view header) {
    // libass reads up to the first NUL and no further.
    header = header.substr(0, header.find('\0'));
    size_t at = 0;
    while (at < header.size()) {
      const size_t end = header.find_first_of("\r\n", at);
      const size_t line_end = end == std::string_view::npos ? header.size() : end;
      std::string_view line = header.substr(at, line_end - at);
      // A whole run of line ends is taken at once and copied back as it was, even after a line
      // that Line left out, so a dropped line leaves its line end behind.
      size_t ends = line_end;
      while (ends < header.size() && (header[ends] == '\r' || header[ends] == '\n')) ++ends;
      // A byte order mark before a line is skipped as the line ends are.
      const std::string_view bom = "\xEF\xBB\xBF";
      std::string prefix;
      while (StartsWith(line, bom)) {
        prefix += bom;
        line.remove_prefix(bom.size());
      }
      out_.text += prefix;
      Line(line);
      out_.text.append(header.substr(line_end, ends - line_end));
      at = ends;
    }
    // Has to come after the last line, since a resolution or an event format may still be replaced
    // until then.
    Finish();
    return std::move(out_);
  }

 private:
  // Falling out of the branches copies the line unchanged; the early returns are for lines that a
  // helper writes itself or that are dropped. InfoLine and StyleLine receive the line without its
  // indent, so the indent is written before they are called.
  void Line(std::string_view line) {
    const std::string_view p = SkipBlanks(line);
    const size_t indent = line.size() - p.size();
    if (StartsWithIgnoringCase(p, "[Script Info]")) {
      section_ = Section::kInfo;
    } else if (StartsWithIgnoringCase(p, "[V4 Styles]")) {
      section_ = Section::kStyles;
      ssa_ = true;
      // Whatever changes ssa_ or style_format_ must also raise this count, or StyleRoles would go
      // on using roles read from the former format. A format line given earlier stays in force
      // across a new style section.
      ++format_changes_;
    } else if (StartsWithIgnoringCase(p, "[V4+ Styles]")) {
      section_ = Section::kStyles;
      ssa_ = false;
      ++format_changes_;
    } else if (StartsWithIgnoringCase(p, "[Events]")) {
      section_ = Section::kEvents;
    } else if (StartsWithIgnoringCase(p, "[Fonts]")) {
      section_ = Section::kFonts;
    } else {
      switch (section_) {
        case Section::kInfo:
          out_.text.append(line.substr(0, indent));
          InfoLine(p);
          return;
        case Section::kStyles:
          if (StartsWith(p, "Format:")) {
            style_format_ = std::string(SkipBlanks(p.substr(7)));
            ++format_changes_;
          } else if (StartsWith(p, "Style:")) {
            out_.text.append(line.substr(0, indent));
            StyleLine(p);
            return;
          }
          break;
        case Section::kEvents:
          if (StartsWith(p, "Format:")) {
            event_format_ = std::string(SkipBlanks(p.substr(7)));
          } else if (StartsWith(p, "Dialogue:")) {
            return;  // left out: see the header
          }
          break;
        case Section::kFonts:
          // The count runs on over all font sections and is not lowered, so once the bound is
          // passed each further font line that has any bytes is dropped too.
          font_bytes_ += line.size();
          if (font_bytes_ > kMaxFontBytes) return;
          break;
        case Section::kNone:
          break;
      }
    }
    out_.text.append(line);
  }

  // "PlayResX: 640" and the like, read with atoi as libass reads them.
  void InfoLine(std::string_view p) {
    const struct {
      std::string_view key;
      int64_t* value;
      int64_t low;  // a value from 1 to below this is raised to it
      int64_t high;
    } kResolutions[] = {
        {"PlayResX:", &play_res_x_, 1, kMaxPlayRes},
        {"PlayResY:", &play_res_y_, 1, kMaxPlayRes},
        {"LayoutResX:", &layout_res_x_, kMinLayoutRes, kMaxLayoutRes},
        {"LayoutResY:", &layout_res_y_, kMinLayoutRes, kMaxLayoutRes},
    };
    for (const auto& resolution : kResolutions) {
      if (!StartsWith(p, resolution.key)) continue;
      const std::string_view rest = p.substr(resolution.key.size());
      size_t end = 0;
      const int64_t read = ReadInteger(rest, &end);
      // Below 1 means "not given" to libass; far below, its int would wrap to a positive value.
      int64_t value = read;
      if (read > resolution.high) value = resolution.high;
      if (read >= 1 && read < resolution.low) value = resolution.low;
      // Zero is written in place of such a value, which Effective treats as not given, just like
      // the negative number it replaces.
      if (read < -resolution.high) value = 0;
      *resolution.value = value;
      // A value within bounds keeps its exact spelling. Otherwise only the number is replaced:
      // "PlayResX: 99999 x" becomes "PlayResX: 16384 x", and "LayoutResY: 100" becomes
      // "LayoutResY: 240".
      if (value == read) {
        out_.text.append(p);
      } else {
        out_.text.append(resolution.key);
        out_.text += ' ' + std::to_string(value);
        if (end > 0) out_.text.append(rest.substr(end));
      }
      return;
    }
    if (StartsWith(p, "ScaledBorderAndShadow:")) {
      const std::string_view value = SkipBlanks(p.substr(22));
      scaled_borders_ = StartsWithIgnoringCase(value, "yes") || ReadInteger(value) > 0;
    }
    out_.text.append(p);
  }

  // Works in two passes over the fields: the first collects the values, the second writes them
  // back bounded. The scale bounds depend on the size, which the format may place after the
  // scales, so nothing can be written until all fields are read.
  void StyleLine(std::string_view p) {
    if (out_.script.styles.size() > kMaxStyles) return;  // the built-in one is not counted
    const std::string_view body = p.substr(6);
    const std::vector<Field> values = SplitFields(body);
    const std::vector<Kind>& roles = StyleRoles();
    Style style;
    bool named = false;  // a name field, even an empty one, is the style's name
    // Fields beyond the format, or format names beyond the fields, are ignored; a value that is
    // missing keeps the default that read is filled with below.
    std::vector<Kind> kinds(std::min(roles.size(), values.size()), kOther);
    double read[kKinds] = {0, style.font_size, style.scale_x, style.scale_y, style.spacing, style.outline, style.shadow};
    for (size_t i = 0; i < kinds.size(); ++i) {
      const std::string_view value = body.substr(values[i].begin, values[i].end - values[i].begin);
      if (roles[i] == kName) {
        std::string_view name = value;
        while (!name.empty() && name.front() == '*') name.remove_prefix(1);
        style.name = std::string(name);
        named = true;
      } else if (roles[i] == kAngle) {
        // The angle is recorded but has no bound, so its kind stays kOther and its text is copied
        // unchanged.
        style.angle = ReadDecimal(value).value;
      } else if (roles[i] != kOther) {
        kinds[i] = roles[i];
        read[kinds[i]] = ReadDecimal(value).value;
      }
    }
    if (!named) style.name = "Default";
    // The bounds of what libass makes of each value (it takes no scale, spacing, outline or
    // shadow below 0); the scales' bounds follow from the size.
    const Script& limits = limits_ != nullptr ? *limits_ : out_.script;
    double high[kKinds] = {0, limits.MaxGlyphHeight(), 0, 0, limits.MaxSpacing(), limits.MaxBorder(), limits.MaxBorder()};
    const double size = std::clamp(read[kSize], -high[kSize], high[kSize]);
    // The floor, a hundredth of the play height, keeps a size of 0 from dividing by zero and a
    // tiny one from allowing a boundless scale. At 1920x1080, size 54 allows ScaleY up to 1080 *
    // 100 / 54 = 2000, while size 0 counts as 10.8 and allows 10000.
    const double counted_size = std::max(std::fabs(size), limits.FontSizeFloor());
    high[kScaleX] = limits.MaxGlyphWidth() * 100 / counted_size;
    high[kScaleY] = limits.MaxGlyphHeight() * 100 / counted_size;
    // A negative size counts by its magnitude, while the other kinds count as 0 when negative and
    // so are within bounds.
    const auto used = [](Kind kind, double value) { return kind == kSize ? std::fabs(value) : std::max(value, 0.0); };
    std::string written(p.substr(0, 6));
    size_t copied = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == kOther) continue;
      // Read again from the field rather than taken from read, because a format may name one kind
      // twice: read holds the last value, yet each field has to be bounded by itself.
      const double value = ReadDecimal(body.substr(values[i].begin, values[i].end - values[i].begin)).value;
      if (used(kinds[i], value) <= high[kinds[i]]) continue;
      written.append(body.substr(copied, values[i].begin - copied));
      // Only a size can be negative here, and it keeps its sign: at 1080 lines, -5000 becomes
      // -1080.
      written += WriteDecimal(value < 0 ? -high[kinds[i]] : high[kinds[i]]);
      // The text between replaced fields, commas and blanks included, is copied in one piece the
      // next time round or after the loop. This relies on the fields being in ascending order.
      copied = values[i].end;
    }
    written.append(body.substr(copied));
    out_.text += written;
    style.font_size = size;
    style.scale_x = std::min(used(kScaleX, read[kScaleX]), high[kScaleX]);
    style.scale_y = std::min(used(kScaleY, read[kScaleY]), high[kScaleY]);
    style.spacing = std::min(used(kSpacing, read[kSpacing]), high[kSpacing]);
    style.outline = std::min(used(kOutline, read[kOutline]), high[kOutline]);
    style.shadow = std::min(used(kShadow, read[kShadow]), high[kShadow]);
    // Evaluated before push_back, so the size is the index this style is about to get. A later
    // "Default" takes the place of an earlier one.
    if (style.name == "Default") out_.script.default_style = out_.script.styles.size();
    out_.script.styles.push_back(std::move(style));
  }

  // What each field of a style line holds, by the format line that applies: read once a
  // format, however many styles follow it.
  const std::vector<Kind>& StyleRoles() {
    const std::string_view format = style_format_ ? std::string_view(*style_format_)
                                                  : (ssa_ ? kSsaStyleFormat : kAssStyleFormat);
    // The added 1 keeps 0 free to mean that no roles have been read. The returned reference is to
    // roles_, which is refilled after a format change.
    if (roles_read_ == format_changes_ + 1) return roles_;
    constexpr std::pair<std::string_view, Kind> kRoleNames[] = {
        {"FontSize", kSize}, {"ScaleX", kScaleX}, {"ScaleY", kScaleY}, {"Spacing", kSpacing},
        {"Outline", kOutline}, {"Shadow", kShadow}, {"Name", kName},     {"Angle", kAngle},
    };
    roles_.clear();
    for (const Field& field : SplitFields(format)) {
      const std::string_view name = format.substr(field.begin, field.end - field.begin);
      Kind role = kOther;
      for (const auto& [role_name, named] : kRoleNames) {
        if (EqualsIgnoringCase(name, role_name)) role = named;
      }
      roles_.push_back(role);
    }
    roles_read_ = format_changes_ + 1;
    return roles_;
  }

  // libass's own choice for a resolution left out or below 1.
  std::pair<int64_t, int64_t> Effective() const {
    // With only a width of 640 the height becomes 480, and with only a height of 480 the width
    // becomes 640. The special cases pair 1280 with 1024, and the lower limit of 1 keeps a width
    // of 1, whose 3/4 truncates to 0, from giving no height.
    int64_t x = play_res_x_, y = play_res_y_;
    if (x > 0 && y > 0) return {x, y};
    if (x <= 0 && y <= 0) return {384, 288};
    if (y <= 0) return {x, x == 1280 ? 1024 : std::max<int64_t>(1, x * 3 / 4)};
    return {y == 1024 ? 1280 : std::max<int64_t>(1, y * 4 / 3), y};
  }
  int64_t EffectiveResX() const { return Effective().first; }
  int64_t EffectiveResY() const { return Effective().second; }

  void Finish() {
    Script& s = out_.script;
    s.play_res_x = EffectiveResX();
    s.play_res_y = EffectiveResY();
    s.scaled_borders = scaled_borders_;
    const std::string_view format = event_format_ ? std::string_view(*event_format_) : kEventFormat;
    const std::vector<Field> names = SplitFields(format);
    std::optional<size_t> text, style;
    // With the default format, Style is name 3 and becomes field 2, and Text is name 9 and becomes
    // field 8. The search ends at Text, so a Style named after it is not found, and either stays
    // empty when the format lacks it.
    for (size_t i = 3; i < names.size(); ++i) {
      const std::string_view name = format.substr(names[i].begin, names[i].end - names[i].begin);
      if (EqualsIgnoringCase(name, "Text")) {
        text = i - 1;  // read order and layer come first, then the format's from the fourth on
        break;
      }
      if (EqualsIgnoringCase(name, "Style")) style = i - 1;
    }
    s.text_field = text;
    s.style_field = style;
  }

  BoundedHeader out_;
  Section section_ = Section::kNone;
  bool ssa_ = false;
  std::optional<std::string> style_format_;
  uint64_t format_changes_ = 0;  // format lines and style sections read so far
  std::vector<Kind> roles_;
  uint64_t roles_read_ = 0;  // 1 + format_changes_ when roles_ were read; 0 before
  std::optional<std::string> event_format_;
  int64_t play_res_x_ = 0;
  int64_t play_res_y_ = 0;
  int64_t layout_res_x_ = 0;
  int64_t layout_res_y_ = 0;
  bool scaled_borders_ = false;
  size_t font_bytes_ = 0;
  // The bounds styles are held to: the header's own resolution, wherever in it that stands.
  const Script* limits_ = nullptr;
};

}  // namespace

// Returns offsets into the line, so that StyleLine can replace a field in place. An empty field
// between commas gives begin == end, but nothing is added after a trailing comma: "a,,b" has three
// fields and "a," one. When the limit stops the split, rest points just past the last comma taken,
// before any blanks.
std::vector<Field> SplitFields(std::string_view line, size_t limit, size_t* rest) {
  std::vector<Field> fields;
  size_t at = 0;
  while (fields.size() < limit) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size()) break;
    const size_t comma = line.find(',', at);
    size_t end = comma == std::string_view::npos ? line.size() : comma;
    const size_t next = comma == std::string_view::npos ? line.size() : comma + 1;
    while (end > at && IsBlank(line[end - 1])) --end;
    fields.push_back({at, end});
    at = next;
  }
  if (rest != nullptr) *rest = std::min(at, line.size());
  return fields;
}

// Searches from the back so that the last of several styles with one name wins, and falls back to
// default_style when none matches. Any casing of "Default" is looked up in that exact spelling;
// other names must match case as well.
size_t Script::EventStyle(std::string_view name) const {
  name = TrimBlanks(name);
  while (!name.empty() && name.front() == '*') name.remove_prefix(1);
  if (EqualsIgnoringCase(name, "Default")) name = "Default";
  for (size_t i = styles.size(); i-- > 0;) {
    if (styles[i].name == name) return i;
  }
  return default_style;
}

// Unlike EventStyle, takes the name exactly as given, without trimming or dropping stars, and
// reports a miss instead of falling back.
std::optional<size_t> Script::NamedStyle(std::string_view name) const {
  for (size_t i = styles.size(); i-- > 0;) {
    if (styles[i].name == name) return i;
  }
  return std::nullopt;
}

double Script::MaxGlyphHeight() const { return kMaxGlyphHeights * static_cast<double>(play_res_y); }
double Script::MaxGlyphWidth() const {
  return kMaxGlyphHeights * static_cast<double>(std::max(play_res_x, play_res_y));
}
// With scaled borders, 288 lines give 36 units, while 1080 would give 135 and is cut to 64.
// Otherwise the bound is in picture pixels and does not depend on the resolution.
double Script::MaxBorder() const {
  if (!scaled_borders) return kMaxUnscaledBorder;
  return std::min(kMaxScaledBorder, kMaxBorderHeights * static_cast<double>(play_res_y));
}
double Script::MaxSpacing() const { return kMaxSpacingWidths * static_cast<double>(std::max(play_res_x, play_res_y)); }
double Script::MaxDrawingExtent() const {
  return kMaxDrawingExtents * static_cast<double>(std::max(play_res_x, play_res_y));
}
double Script::FontSizeFloor() const { return static_cast<double>(play_res_y) / 100; }

BoundedHeader BoundHeader(std::string_view header) {
  // The resolution may stand after the styles, or be given twice: the last one read counts.
  const BoundedHeader first = HeaderReader(nullptr).Read(header);
  // Reads the original header again, not the bounded text of the first run, whose styles were held
  // to the wrong resolution. Only the script of that run is used, and first stays alive until this
  // call returns.
  return HeaderReader(&first.script).Read(header);
}

}  // namespace tl::vlc_plugins::ass
