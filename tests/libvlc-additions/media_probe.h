// Helpers of the media tool tests: ffprobe results, input files for ffmpeg recipes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test {

using ProbeEntry = std::map<std::string, std::string>;

// Runs "ffprobe -v error -of compact <args> <file>" and returns one entry per output line,
// with the section name under the key "section". Empty when ffprobe fails.
std::vector<ProbeEntry> Probe(const std::filesystem::path& file,
                              const std::vector<std::string>& args);

// Per-packet entries (pts, duration, data_hash) of one stream chosen by specifier ("a:0").
std::vector<ProbeEntry> ProbePackets(const std::filesystem::path& file,
                                     const std::string& stream);

// MD5 of every packet's data, by stream index, in file order.
std::map<int, std::vector<std::string>> PacketHashes(const std::filesystem::path& file);

// A file with this content under the build tree, written once and never changed, so it
// can stand in the arguments of a test::GeneratedMedia recipe.
std::filesystem::path InputFile(const std::string& name, const std::string& content);

// FFmpeg's text for an error code, as the remux tools put it in their error text.
std::string FfmpegErrorText(int code);

}  // namespace test
