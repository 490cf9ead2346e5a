/*
 * Reads the text of a form file line by line and reports constructs that would be skipped, misread
 * or cut off when the form is loaded. LintForm keeps one stack of open objects and one of open
 * collections, while a few flags carry values that run over several lines. The order of the tests
 * in its loop matters: a running value is settled first, then object, item and end lines, and only
 * what remains is read as a property. The helpers judge single string and colour values. Some
 * findings belong to an earlier line than the one being read, so the list is sorted at the end.
 */
#include "tests/assets/form_lint.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "form/node.h"
#include "platform/utf8_codec.h"

namespace test {
namespace {

// Classes without a picture of their own that the loader keeps out of the scene's drawing:
// the form, the glow merged into its parent, menus and image lists, and images.
constexpr std::string_view kNonVisualClasses[] = {"TForm", "TGlowEffect", "TPopupMenu", "TMenuItem",
                                                  "TImageList", "TImage"};
// Entries must be in lower case, because IsColourValue lowers the value before comparing it.
constexpr std::string_view kColourNames[] = {"clawhite", "clablack",   "clawhitesmoke", "clasilver",
                                             "clagray",  "clagrey",    "clared",        "clagreen",
                                             "clalime",  "clablue",    "clayellow",     "claaqua",
                                             "clacyan",  "clamagenta", "clafuchsia",    "clanull"};
constexpr std::string_view kHeaderNumbers[] = {"Left", "Top", "ClientWidth", "ClientHeight"};

// The result is a view into the given text. Stripping "\r" lets files with CRLF line ends match
// the exact comparisons in LintForm.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(first, last - first + 1);
}

// A tab counts as one column. This needs the raw line, since Trim removes the indent.
size_t Indent(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool WellFormedUtf8(std::string_view bytes) {
  // The conversion is asked to give nothing for bad bytes, so an empty result means bad input.
  // Empty input would look the same and is therefore answered first.
  return bytes.empty() || !tl::platform::Utf8ToWide(bytes, tl::platform::Utf8Policy::Empty()).empty();
}

// Checks a string value of the form format: quoted runs, "#" codes and "+" joins.
void CheckStringValue(std::string_view value, size_t line, std::vector<LintFinding>& findings) {
  size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    if (c == '\'') {
      std::string run;
      size_t j = i + 1;
      while (j < value.size()) {
        if (value[j] == '\'') {
          // A doubled quote stands for one quote and does not end the run: 'it''s' gives it's.
          if (j + 1 < value.size() && value[j + 1] == '\'') {
            run += '\'';
            j += 2;
            continue;
          }
          break;
        }
        run += value[j++];
      }
      if (!WellFormedUtf8(run)) findings.push_back({line, "a quoted text is not well-formed UTF-8"});
      // When no closing quote was found, j is the end of the value and i lands past it, which ends
      // the loop; the run has still been checked.
      i = j + 1;
    } else if (c == '#') {
      size_t j = i + 1;
      unsigned long long code = 0;
      bool digits = false;
      while (j < value.size() && std::isdigit(static_cast<unsigned char>(value[j]))) {
        // Capping the code at 0xFFFFFFFF keeps a long row of digits from overflowing, and a capped
        // code still fails the range test below.
        code = std::min<unsigned long long>(code * 10 + static_cast<unsigned>(value[j] - '0'), 0xFFFFFFFFull);
        digits = true;
        ++j;
      }
      // Each code must be a whole character by itself: #128512 (0x1F600) passes, while #55357
      // (0xD83D) is half of a surrogate pair and is reported. A "#" without decimal digits is
      // reported as well.
      if (!digits || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        findings.push_back({line, "the code " + std::string(value.substr(i, j - i)) + " is no character"});
      }
      i = j;
    } else {
      ++i;
    }
  }
}

bool IsColourProperty(std::string_view name) {
  return name.ends_with("Color") && name != "Fill.Kind";
}

bool IsColourValue(std::string_view value) {
  std::string text(value);
  // The prefix is 13 characters long and must match in case; the colour name after it may be in
  // any case.
  if (text.starts_with("TAlphaColors.")) text = text.substr(13);
  const std::string lower = Lower(text);
  for (const std::string_view name : kColourNames) {
    if (lower == name) return true;
  }
  std::string_view digits = text;
  if (digits.starts_with("$") || digits.starts_with("x")) {
    digits.remove_prefix(1);
  } else if (digits.starts_with("0x")) {
    digits.remove_prefix(2);
  } else {
    return false;
  }
  // One to eight hex digits are accepted, so xFF102030 passes, while a lone "$" or nine digits do
  // not.
  return !digits.empty() && digits.size() <= 8 &&
         std::all_of(digits.begin(), digits.end(), [](char d) { return std::isxdigit(static_cast<unsigned char>(d)); });
}

struct OpenObject {
  std::string name;
  std::string class_name;
  size_t line;
  size_t indent;
  bool invisible = false;
};

struct OpenCollection {
  size_t line;
  int items = 0;
  // Tells whether an "end" can close an item of this collection.
  bool in_item = false;
  size_t object_depth;  // number of open objects when it opened
};

}  // namespace

std::vector<LintFinding> LintForm(std::string_view text) {
  std::vector<LintFinding> findings;
  std::vector<std::string_view> lines;
  for (size_t begin = 0; begin <= text.size();) {
    const size_t newline = text.find('\n', begin);
    const size_t end = newline == std::string_view::npos ? text.size() : newline;
    // The last piece counts only if it has text or a newline of its own: "a\nb" gives two lines
    // and "a\n" gives one.
    if (begin < text.size() || newline != std::string_view::npos) lines.push_back(text.substr(begin, end - begin));
    if (newline == std::string_view::npos) break;
    begin = newline + 1;
  }

  std::vector<OpenObject> objects;
  std::vector<OpenCollection> collections;
  std::map<std::string, size_t> names;
  bool in_form_header = false;
  bool in_hex = false;
  bool in_list = false;
  bool text_continues = false;
  std::optional<size_t> image_list_collection;  // a multi-item image list closed the form's visual part

  for (size_t index = 0; index < lines.size(); ++index) {
    const size_t n = index + 1;
    const std::string_view raw = lines[index];
    const std::string_view line = Trim(raw);
    if (in_hex) {
      // Data lines are skipped up to the one with the closing brace, so none is taken for a
      // property or an end.
      if (line.find('}') != std::string_view::npos) in_hex = false;
      continue;
    }
    if (in_list) {
      CheckStringValue(line, n, findings);
      // A quoted entry such as '(one)' ends with a quote, so it does not close the list.
      if (line.ends_with(")")) in_list = false;
      continue;
    }
    if (text_continues && (line.starts_with("'") || line.starts_with("#"))) {
      CheckStringValue(line, n, findings);
      continue;
    }
    text_continues = false;
    if (line.empty()) continue;

    if (line.starts_with("inherited ")) {
      findings.push_back({n, "an inherited object is read as no object"});
      // Nothing is pushed, so the matching "end" will close the object around it here, and further
      // findings can follow from this one.
      continue;
    }
    if (line.starts_with("object ")) {
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) {
        findings.push_back({n, "an object line without a class is skipped"});
        continue;
      }
      OpenObject object{std::string(Trim(line.substr(7, colon - 7))), std::string(Trim(line.substr(colon + 1))), n,
                        Indent(raw)};
      if (objects.empty() && object.indent != 0) findings.push_back({n, "the form's object does not start the line"});
      // The new object is not on the stack yet, so a size of 1 means that only the form is open.
      if (object.class_name == "TImageList" && (objects.size() != 1 || object.indent != 2)) {
        findings.push_back({n, "the image list " + object.name + " is not a direct child of the form"});
      }
      if (objects.size() == 1 && image_list_collection && object.class_name != "TImageList") {
        findings.push_back({n, object.name + " follows an image list and is cut off from the form's objects"});
      }
      // emplace keeps the first entry, so a third object of the same name also refers to the first
      // line. Names stay in the map after their object closes, which makes the check cover the
      // whole form.
      if (const auto [it, fresh] = names.emplace(object.name, n); !fresh) {
        findings.push_back({n, "a second object named " + object.name + " (the first is on line " +
                                   std::to_string(it->second) + ") can never be found by its name"});
      }
      // Set before the push, so it is true only for the form itself. The first child object turns
      // it off, which limits the header check to the lines above that child.
      in_form_header = objects.empty();
      objects.push_back(std::move(object));
      continue;
    }
    if (!collections.empty() && collections.back().in_item == false && line == "item") {
      ++collections.back().items;
      collections.back().in_item = true;
      continue;
    }
    if (line == "end>" || line == "end" ) {
      // The depths are equal only when no object has been opened inside the collection, so this
      // end belongs to the collection and must not pop an object. A plain "end" closes the item;
      // "end>" closes the item and the collection.
      if (!collections.empty() && collections.back().object_depth == objects.size() &&
          (collections.back().in_item || line == "end>")) {
        OpenCollection& collection = collections.back();
        collection.in_item = false;
        if (line == "end>") {
          // One item passes. The lines item, end, item, end> count two, which is reported at the
          // line that opened the collection, unless it is an image list directly under the form:
          // that only matters if another kind of object follows.
          if (collection.items > 1) {
            const bool image_list = objects.size() == 2 && objects.back().class_name == "TImageList";
            if (image_list) {
              image_list_collection = collection.line;
            } else {
              findings.push_back({collection.line, "a collection of " + std::to_string(collection.items) +
                                                       " items inside " + objects.back().name +
                                                       " closes the objects around it"});
            }
          }
          collections.pop_back();
        }
        continue;
      }
      if (line == "end>") continue;
      if (objects.empty()) {
        findings.push_back({n, "an end without an object"});
        continue;
      }
      const OpenObject& object = objects.back();
      // The class is judged when the object closes, because Visible = False may stand on any line
      // of its body. Only the object's own flag excuses it, not that of a parent.
      const bool known = ui::fmx::detail::node_kind_for_class(object.class_name) != ui::fmx::detail::NodeKind::Other;
      const bool non_visual = std::find(std::begin(kNonVisualClasses), std::end(kNonVisualClasses),
                                        object.class_name) != std::end(kNonVisualClasses);
      if (!known && !non_visual && !object.invisible) {
        findings.push_back({object.line, object.name + " of class " + object.class_name +
                                             " is visible but no class the renderer draws"});
      }
      objects.pop_back();
      in_form_header = false;
      continue;
    }
    // Splitting at the first "=" keeps any later ones, such as those in a quoted text, in the
    // value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (in_form_header && objects.size() == 1) {
      for (const std::string_view header : kHeaderNumbers) {
        // The trimmed line must begin with exactly "Left = " or its like: "Left=10" and "Left  =
        // 10" are both reported.
        if (name == header && line.substr(0, header.size() + 3) != std::string(header) + " = ") {
          findings.push_back({n, "the header line " + std::string(header) + " needs one space each side of ="});
        }
      }
    }
    // An empty collection written as "<>" does not match and opens nothing.
    if (value == "<") {
      collections.push_back({n, 0, false, objects.size()});
      continue;
    }
    if (value.starts_with("{") && value.find('}') == std::string_view::npos) {
      in_hex = true;
      continue;
    }
    if (value.starts_with("(")) {
      if (!value.ends_with(")")) in_list = true;
      continue;
    }
    if (!objects.empty() && name == "Visible" && value == "False") objects.back().invisible = true;
    if (IsColourProperty(name) && !IsColourValue(value)) {
      findings.push_back({n, "the colour " + std::string(value) + " is read as white"});
    }
    if (value.starts_with("'") || value.starts_with("#")) {
      CheckStringValue(value, n, findings);
      // Only after these two properties are following lines that start with a quote or "#" checked
      // as more of the same text.
      text_continues = name == "Text" || name == "Caption";
    }
  }
  // Only the innermost open object is named, even when several are open.
  if (!objects.empty()) findings.push_back({objects.back().line, objects.back().name + " is never closed"});
  // The stable sort keeps findings of the same line in the order they were made.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace test
