/*
 * Checks how program arguments become a CommandLine, and the later step that makes relative file
 * names absolute. Parse builds argc and argv around a list of strings, and Refusal turns the
 * exception raised by a bad argument into its text, so that tables of cases can compare plain
 * strings. The two steps are separate calls: parsing keeps names as they were typed, and
 * MakeLocalNamesAbsolute then changes the media and subtitle names against a given folder.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tl::app::CommandLine;
using tl::app::ParseCommandLine;

CommandLine Parse(std::vector<std::string> arguments) {
  // The program's name takes the first place, which is not read as an option. It goes in before
  // the pointers are collected, because inserting can move the strings they point into.
  arguments.insert(arguments.begin(), "TolvaneX");
  std::vector<const char*> argv;
  // No null pointer is added at the end, so the parser has to keep within the count it is given.
  for (const auto& a : arguments) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The text of the exception the parse stops with; empty when it does not stop.
std::string Refusal(const std::vector<std::string>& arguments) {
  // Only runtime_error counts as a refusal; an exception of another type goes on and fails the
  // test.
  try {
    Parse(arguments);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

// The last two flags start as true because their options, --sdr and --no-autoresume, switch
// something off.
TEST(CommandLine, NothingGivenKeepsEveryDefault) {
  const CommandLine line = Parse({});
  EXPECT_FALSE(line.help);
  EXPECT_TRUE(line.assets_folder.empty());
  EXPECT_TRUE(line.config_dir.empty());
  EXPECT_TRUE(line.media.empty());
  EXPECT_TRUE(line.subtitle.empty());
  EXPECT_FALSE(line.software_decode);
  EXPECT_FALSE(line.require_hardware);
  EXPECT_TRUE(line.edr_output);
  EXPECT_TRUE(line.auto_resume_allowed);
}

TEST(CommandLine, EachOptionSetsItsValueAndValueOptionsConsumeTheNextArgumentWhateverItIs) {
  // Read in pairs: --config-dir takes "--help", --media takes "--sdr" and --subtitle takes the
  // empty text. Only --no-autoresume is left to act as an option without a value.
  const CommandLine line = Parse({"--assets", "rel/assets", "--config-dir", "--help", "--media", "--sdr",
                                  "--subtitle", "", "--no-autoresume"});
  EXPECT_EQ(line.assets_folder, "rel/assets");
  EXPECT_EQ(line.config_dir, "--help") << "a value is taken even when it looks like an option";
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.media, "--sdr");
  EXPECT_TRUE(line.edr_output) << "--sdr was the media's name";
  EXPECT_EQ(line.subtitle, "") << "an empty value is a value";
  EXPECT_FALSE(line.auto_resume_allowed);
  EXPECT_FALSE(Parse({"--sdr"}).edr_output);
}

TEST(CommandLine, ValuesKeepTheirBytesAndTheLastOccurrenceWins) {
  const std::string latin1 = "/m/\xe9t\xe9.mkv";  // not UTF-8: checked where it is used
  // The byte 0xff cannot occur in UTF-8, so finding it unchanged shows that the folder's name was
  // not converted or rejected.
  const CommandLine line = Parse({"--media", "first.mkv", "--media", latin1, "--assets", "\xff"});
  EXPECT_EQ(line.media, latin1);
  EXPECT_EQ(line.assets_folder.native(), "\xff");
}

// Each word writes both flags, not just its own: "cpu" followed by "hardware" ends as false and
// true, never as both true.
TEST(CommandLine, DecodingWordsSetBothFlagsAnew) {
  struct Case {
    std::vector<std::string> arguments;
    bool software, hardware;
  };
  const Case cases[] = {
      {{"--video-decode", "auto"}, false, false},
      {{"--video-decode", "cpu"}, true, false},
      {{"--video-decode", "hardware"}, false, true},
      {{"--video-decode", "cpu", "--video-decode", "hardware"}, false, true},
      {{"--video-decode", "hardware", "--video-decode", "auto"}, false, false},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.arguments);
    EXPECT_EQ(line.software_decode, c.software) << c.arguments.back();
    EXPECT_EQ(line.require_hardware, c.hardware) << c.arguments.back();
  }
}

// The refused argument is repeated as given, so an empty one leaves just the prefix. An option
// without its value is named itself, while a wrong decoding word has its own text; an empty word
// counts as wrong, not as absent. Names must match exactly, and "--media=x" is not split at the
// sign.
TEST(CommandLine, UnknownOrIncompleteArgumentsStopTheParseWithTheirText) {
  const std::string unknown = "Nieznany lub niepełny argument: ";
  const std::string decoding = "--video-decode: wybierz auto, cpu albo hardware";
  struct Case {
    std::vector<std::string> arguments;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--media"}, unknown + "--media"},
      {{"--sdr", "--assets"}, unknown + "--assets"},
      {{"film.mkv"}, unknown + "film.mkv"},
      {{""}, unknown},
      {{"--Media", "x"}, unknown + "--Media"},
      {{"--media=x"}, unknown + "--media=x"},
      {{"-h"}, unknown + "-h"},
      {{"--no-autoresum"}, unknown + "--no-autoresum"},
      {{"--video-decode", "HARDWARE"}, decoding},
      {{"--video-decode", ""}, decoding},
      {{"--video-decode"}, unknown + "--video-decode"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.arguments), c.refusal) << c.arguments.front();
}

// Order decides: a bad argument before --help still stops the parse, while the same argument, or a
// --media without a value, does no harm after it.
TEST(CommandLine, HelpStopsTheParseAfterTheOptionsBeforeIt) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"--sdr", "--help", "bare-name", "--media"}).help) << "nothing after --help is read";
  EXPECT_FALSE(Parse({"--sdr", "--help"}).edr_output);
  EXPECT_EQ(Refusal({"bare-name", "--help"}), "Nieznany lub niepełny argument: bare-name");
}

// What a relative name is remembered as must name the same file from any other folder; what
// the open road does not take as a local relative name stays exactly as given.
TEST(CommandLine, LocalNamesGivenRelativelyAreMadeAbsoluteAgainstTheStartingFolder) {
  const std::string folder = "/home/ola/Filmy";
  struct Case {
    std::string name;
    std::string absolute;
  };
  // Leading ".." steps are taken off the starting folder and stop at the root: four steps from a
  // folder three deep give "/a.mp3". In "link/../a.mkv" the step stays, since a link may lead
  // elsewhere and its parent need not be the folder it lies in. "file:odc.mkv" has no slashes
  // after the colon and is treated as a plain file name, while absolute names and full addresses
  // are kept, even with "./" inside.
  const Case cases[] = {
      {"Wbudowane napisy.mkv", "/home/ola/Filmy/Wbudowane napisy.mkv"},
      {"./sezon 1//odc.mkv", "/home/ola/Filmy/sezon 1/odc.mkv"},
      {"../Muzyka/a.mp3", "/home/ola/Muzyka/a.mp3"},
      {"../../../../a.mp3", "/a.mp3"},
      {"link/../a.mkv", "/home/ola/Filmy/link/../a.mkv"},
      {"\xe9t\xe9.mkv", "/home/ola/Filmy/\xe9t\xe9.mkv"},
      {"file:odc.mkv", "/home/ola/Filmy/file:odc.mkv"},
      {"-- odc.mkv", "/home/ola/Filmy/-- odc.mkv"},
      {"/m/film.mkv", "/m/film.mkv"},
      {"/m/./film.mkv", "/m/./film.mkv"},
      {"file:///m/film%20a.mkv", "file:///m/film%20a.mkv"},
      {"file://localhost/m/a.mkv", "file://localhost/m/a.mkv"},
      {"http://example.invalid/a.mkv", "http://example.invalid/a.mkv"},
      {"rtsp://127.0.0.1/live", "rtsp://127.0.0.1/live"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tl::app::AbsoluteLocalName(c.name, folder), c.absolute) << c.name;
  EXPECT_EQ(tl::app::AbsoluteLocalName("a.mkv", ""), "a.mkv") << "no folder known";
  // The root already ends in a slash, so no second one may be put in.
  EXPECT_EQ(tl::app::AbsoluteLocalName("a.mkv", "/"), "/a.mkv");

  CommandLine line = Parse({"--media", "odc.mkv", "--subtitle", "napisy/odc.srt", "--config-dir", "cfg"});
  tl::app::MakeLocalNamesAbsolute(line, folder);
  EXPECT_EQ(line.media, "/home/ola/Filmy/odc.mkv");
  EXPECT_EQ(line.subtitle, "/home/ola/Filmy/napisy/odc.srt");
  EXPECT_EQ(line.config_dir, "cfg") << "made absolute where the folders are resolved";
}

TEST(CommandLine, TheUsageTextIsTwoLines) {
  // Compared as a whole, line breaks included, so any change to the options or the wording has to
  // be made here too.
  EXPECT_EQ(tl::app::kUsageText,
            "Tolvane [--media <file>] [--subtitle <file>] [--video-decode auto|cpu|hardware] [--sdr]\n"
            "Host SDL/Metal. Spacja: pauza, strzałki: przewijanie. F2: Setup, F3: URL, F11: pełny ekran.\n");
}

}  // namespace
