/*
 * Edits form text by line offsets and indentation instead of parsing the format fully. Both
 * setters split the text into lines, find an object header, work out the span to change and then
 * splice in freshly built text once. The offsets describe the text before that splice, so every
 * lookup has to come first. A setter that returns false has not touched the text.
 */
#include "tools/form_pictures/fmx_picture_text.h"

namespace tl::form_pictures {
namespace {

constexpr size_t kHexPerLine = 64;

// Lines adjoin without gaps, so the begin of one line is the end of the one before.
struct Line {
  size_t begin = 0;  // offset of the first character
  size_t end = 0;    // offset after the newline (or the end of the text)
};

// "a\nb" gives {0, 2} and {2, 3}; an empty text gives no lines.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t newline = text.find('\n', begin);
    const size_t end = newline == std::string::npos ? text.size() : newline + 1;
    lines.push_back({begin, end});
    begin = end;
  }
  return lines;
}

// The line without its newline or carriage return, so both line-ending styles compare alike. The
// view points into the text and is invalid once that changes.
std::string_view Content(const std::string& text, const Line& line) {
  std::string_view view(text.data() + line.begin, line.end - line.begin);
  while (!view.empty() && (view.back() == '\n' || view.back() == '\r')) view.remove_suffix(1);
  return view;
}

// Counts spaces only; a tab ends the count.
size_t Indent(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

std::string_view Trimmed(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

// The object name of an "object Name: TClass" line, empty for any other line.
std::string_view ObjectName(std::string_view line) {
  const std::string_view trimmed = Trimmed(line);
  if (!trimmed.starts_with("object ")) return {};
  const size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos) return {};
  // 7 is the length of "object ", so "object BtPlay: TButton" yields "BtPlay".
  return Trimmed(trimmed.substr(7, colon - 7));
}

}  // namespace

std::string PictureBlock(std::string_view name, std::string_view png, size_t indent) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string block(indent, ' ');
  block += name;
  block += " = {\n";
  const std::string inner(indent + 2, ' ');
  size_t column = 0;
  for (size_t i = 0; i < png.size(); ++i) {
    if (column == 0) block += inner;
    // Without the unsigned cast a byte above 127 could become a negative index into the digits.
    const auto byte = static_cast<unsigned char>(png[i]);
    block += kDigits[byte >> 4];
    block += kDigits[byte & 15];
    column += 2;
    // Breaks the line only if more bytes follow. 32 bytes fill one line of 64 digits and the brace
    // closes that same line; a 33rd byte starts a second line.
    if (column == kHexPerLine && i + 1 < png.size()) {
      block += '\n';
      column = 0;
    }
  }
  if (png.empty()) block += inner;
  block += "}\n";
  return block;
}

// One pass finds the header, a second finds both the old block and the place where a new one would
// go. Also returns false when the object has neither a child nor an end line after its header.
bool SetObjectPicture(std::string& form, std::string_view object_name, std::string_view property,
                      std::string_view png) {
  const std::vector<Line> lines = SplitLines(form);
  size_t header = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (ObjectName(Content(form, lines[i])) == object_name) {
      header = i;
      break;
    }
  }
  if (header == lines.size()) return false;
  const size_t indent = Indent(Content(form, lines[header]));
  const std::string opening = std::string(property) + " = {";
  // Walk the object's own property lines: up to its first child object or its end.
  size_t insert_at = lines.size();
  // Staying at lines.size() means that the property was not found.
  size_t old_begin = lines.size();
  size_t old_end = lines.size();
  for (size_t i = header + 1; i < lines.size(); ++i) {
    const std::string_view content = Content(form, lines[i]);
    const std::string_view trimmed = Trimmed(content);
    // Properties sit two spaces deeper than their header: for a header at 2, anything beyond 4
    // belongs to something nested.
    const bool own_level = Indent(content) <= indent + 2;
    // An "end" deeper than the header closes a nested item, not this object, so the walk goes on
    // past it.
    if ((own_level && trimmed.starts_with("object ")) || (Indent(content) <= indent && trimmed == "end")) {
      insert_at = i;
      break;
    }
    if (own_level && trimmed.starts_with(opening) && old_begin == lines.size()) {
      old_begin = i;
      size_t last = i;
      // Hex digits contain no brace, so the first line with "}" closes the block, which may be the
      // opening line itself.
      while (last < lines.size() && Content(form, lines[last]).find('}') == std::string_view::npos) {
        ++last;
      }
      old_end = last < lines.size() ? last + 1 : last;
      // The loop's own increment then lands on the first line after the block.
      i = old_end - 1;
    }
  }
  if (insert_at == lines.size()) return false;
  const std::string block = PictureBlock(property, png, indent + 2);
  // An existing picture is replaced where it stands; a new one goes in front of the first child or
  // the end line.
  if (old_begin != lines.size()) {
    const size_t begin = lines[old_begin].begin;
    const size_t end = old_end < lines.size() ? lines[old_end].begin : form.size();
    form.replace(begin, end - begin, block);
  } else {
    form.insert(lines[insert_at].begin, block);
  }
  return true;
}

// The header must match both the name and the TImageList class. Header and end line stay, and
// everything between them is replaced.
bool SetImageList(std::string& form, std::string_view list_name,
                  const std::vector<ImageListEntry>& entries) {
  const std::vector<Line> lines = SplitLines(form);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view content = Content(form, lines[i]);
    if (ObjectName(content) != list_name || Trimmed(content).find("TImageList") == std::string_view::npos) {
      continue;
    }
    // The text built below has fixed indents that fit only a list at indent 2.
    if (Indent(content) != 2) return false;
    size_t end = i + 1;
    // The ends of items lie deeper than 2, so they do not stop the search.
    while (end < lines.size() && !(Trimmed(Content(form, lines[end])) == "end" &&
                                   Indent(Content(form, lines[end])) <= 2)) {
      ++end;
    }
    if (end == lines.size()) return false;
    std::string body = "    Source = <\n";
    for (size_t e = 0; e < entries.size(); ++e) {
      body += "      item\n";
      body += "        MultiResBitmap = <\n";
      body += "          item\n";
      body += PictureBlock("PNG", entries[e].second, 12);
      body += "          end>\n";
      body += "        Name = '" + entries[e].first + "'\n";
      // The last item's end also carries the ">" that closes the collection.
      body += e + 1 < entries.size() ? "      end\n" : "      end>\n";
    }
    if (entries.empty()) body = "    Source = <>\n";
    form.replace(lines[i + 1].begin, lines[end].begin - lines[i + 1].begin, body);
    return true;
  }
  return false;
}

}  // namespace tl::form_pictures
