/*
 * Checks how a plug-in's log line is classified from the module that wrote it and its format
 * string, before arguments are filled in. One test runs a table of module and format pairs through
 * ClassifyPluginLogLine; the other moves a matching text along a long format to find where reading
 * stops.
 */
#include "playback/vlc_lib/plugin_log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace tl::platform {
namespace {

TEST(PluginLogLine, OnlyTheFormatOfTheExpectedModuleCounts) {
  const struct {
    // Either pointer may be null: a null module can still give StrictRefusal, while a null format
    // gives Other.
    const char* module;
    const char* format;
    PluginLogLine want;
  } kCases[] = {
      {"tolvane_vt_avcodec", "Tolvane verified hardware VideoToolbox (FFmpeg %s)", PluginLogLine::HardwareVerified},
      {"tolvane_cvpx", "Tolvane CVPX output: software decode upload via VLC cvpx converter",
       PluginLogLine::SoftwareUpload},
      {"tolvane_cvpx", "Tolvane CVPX output: opaque GPU surfaces", PluginLogLine::Other},
      {"tolvane_vt_avcodec", "Tolvane software test decode (FFmpeg %s)", PluginLogLine::Other},
      // The refusal has no fixed author.
      {"avcodec", "Tolvane strict Metal: only native VideoToolbox video is allowed", PluginLogLine::StrictRefusal},
      {nullptr, "Tolvane strict Metal: only native VideoToolbox video is allowed", PluginLogLine::StrictRefusal},
      // The right words from another module: a media name quoted by a demuxer, say.
      {"mkv", "Tolvane verified hardware VideoToolbox (FFmpeg %s)", PluginLogLine::Other},
      {nullptr, "Tolvane CVPX output: software decode upload via VLC cvpx converter", PluginLogLine::Other},
      {"tolvane_cvpxx", "software decode upload via VLC cvpx converter", PluginLogLine::Other},
      // Media text arrives as an argument, never as the format.
      {"main", "creating access: %s", PluginLogLine::Other},
      {"tolvane_vt_avcodec", "%s", PluginLogLine::Other},
      {"tolvane_vt_avcodec", nullptr, PluginLogLine::Other},
  };
  for (const auto& c : kCases) {
    // Streaming a null char pointer is undefined, so the failure message puts "(null)" in its
    // place.
    EXPECT_EQ(ClassifyPluginLogLine(c.module, c.format), c.want)
        << (c.module ? c.module : "(null)") << ": " << (c.format ? c.format : "(null)");
  }
}

TEST(PluginLogLine, OnlyTheFirst2047CharactersAreRead) {
  const std::string text = "Tolvane strict Metal: only native VideoToolbox video is allowed";
  // The text has 63 characters: after 1984 of padding it ends exactly at character 2047 and is
  // found; after 1985 its last letter falls outside and the line is Other.
  for (const size_t padding : {size_t{0}, 2047 - text.size(), 2048 - text.size(), size_t{3000}}) {
    const std::string format = std::string(padding, 'x') + text;
    const bool whole_text_read = padding + text.size() <= 2047;
    EXPECT_EQ(ClassifyPluginLogLine("any", format.c_str()),
              whole_text_read ? PluginLogLine::StrictRefusal : PluginLogLine::Other)
        << padding;
  }
}

}  // namespace
}  // namespace tl::platform
