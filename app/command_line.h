// The program's command line: eight options, each compared whole and exactly, read before
// anything else is created. Pure; main thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tl::app {

struct CommandLine {
  bool help = false;                    // "--help": print kUsageText, create nothing
  std::filesystem::path assets_folder;  // "--assets", bytes kept; empty when not given
  std::filesystem::path config_dir;     // "--config-dir", bytes kept; empty when not given
  std::string media;                    // "--media", UTF-8 as given (not checked here)
  std::string subtitle;                 // "--subtitle", UTF-8 as given
  bool software_decode = false;         // "--video-decode cpu"
  bool require_hardware = false;        // "--video-decode hardware"; never both true
  bool edr_output = true;               // "--sdr" turns it off
  bool auto_resume_allowed = true;      // "--no-autoresume" turns it off
};

// The usage text of "--help", both lines with their line feeds.
inline constexpr std::string_view kUsageText =
    "Tolvane [--media <file>] [--subtitle <file>] [--video-decode auto|cpu|hardware] [--sdr]\n"
    "Host SDL/Metal. Spacja: pauza, strzałki: przewijanie. F2: Setup, F3: URL, F11: pełny ekran.\n";

// Arguments 1 .. argc-1. "--help" stops the parse at once with `help` set. Throws
// std::runtime_error "Nieznany lub niepełny argument: <arg>" for an unknown argument or a
// value option without its value, and "--video-decode: wybierz auto, cpu albo hardware"
// for another decoding word. A value option takes the next argument whatever it is; the
// last occurrence of an option wins.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// A local name as the open road takes it, made absolute against `folder` (the folder the
// program was started in, absolute, bytes), so that what is opened, remembered and resumed
// names the same file from any folder later. Unchanged: an empty name, a network address
// ("://"), a "file:" URL of an absolute path, an absolute name, and any name when the folder
// is unknown (empty). "." and empty steps of the name are dropped, and its leading ".." steps
// go up from the folder; a ".." after a step of the name stays, as that step may be a link.
std::string AbsoluteLocalName(const std::string& name, const std::string& folder);

// "--media" and "--subtitle" through AbsoluteLocalName.
void MakeLocalNamesAbsolute(CommandLine& line, const std::string& folder);

}  // namespace tl::app
