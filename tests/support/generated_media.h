// Test media made at test time by the ffmpeg command, once per build tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test {

// Returns the path of `file_name` made by
//   ffmpeg -y -hide_banner -loglevel error <ffmpeg_args...> <path>
// e.g. GeneratedMedia("tone.wav", {"-f", "lavfi", "-i", "sine=f=440:d=2", "-ac", "2"}).
// The file is kept under the build tree keyed by its arguments, so a changed recipe
// makes a new file; parallel tests wait for one another. Throws std::runtime_error when
// ffmpeg fails.
std::filesystem::path GeneratedMedia(const std::string& file_name,
                                     const std::vector<std::string>& ffmpeg_args);

// A 30-second AVI: a 160x120 test picture whose codec tag reads "ZQXW", which no decoder
// knows (an MPEG-4 picture with its tag changed), and a tone. Made once per build tree.
std::filesystem::path UndecodableVideoClip();

// `film` copied as `film.mkv` into the new folder `folder`, beside a file `name` that holds
// `bytes` (a subtitle, a list); the copy's path.
std::filesystem::path FilmWithFileBeside(const std::filesystem::path& film, const std::filesystem::path& folder,
                                         const std::string& name, const std::string& bytes);

}  // namespace test
