/*
 * Tells a text subtitle file by its name and lone CR line ends by its first one, then rewrites
 * them; line_end_filter.cpp calls the three in that order.
 */
#include "modules/tolvane_vt_avcodec/line_ends.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tl::vlc_plugins {

bool IsTextSubtitleName(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A slash after the last dot means the dot belongs to a folder, as in "/a.srt/film".
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return false;
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {"srt", "vtt", "sub", "txt", "ass", "ssa"}) {
    if (extension == known) return true;
  }
  return false;
}

bool EndsLinesWithCrAlone(std::string_view head) {
  const size_t end = head.find_first_of("\r\n");
  // A CR last in the head is left undecided, since an LF might follow.
  return end != std::string_view::npos && head[end] == '\r' && end + 1 < head.size() && head[end + 1] != '\n';
}

void CrToLf(char* data, size_t size) { std::replace(data, data + size, '\r', '\n'); }

}  // namespace tl::vlc_plugins
