// The monkey's media folder: short clips made by ffmpeg under names a user's disk holds and a
// test written in ASCII never meets: Polish letters, spaces, quotes, a leading dash, bytes that
// are no UTF-8, a subtitle beside a film.
#pragma once

#include <filesystem>
#include <vector>

namespace monkey {

// Fills `folder` and gives the media files in it (subtitles not listed), always in one order.
std::vector<std::filesystem::path> MakeMediaFolder(const std::filesystem::path& folder);

}  // namespace monkey
